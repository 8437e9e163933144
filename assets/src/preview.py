#!/usr/bin/python3
"""Lays every strip frame, result picture and the icon on one sheet.

Everything is shown 1:1 (the icon also at 4x) so the art can be judged as the
game shows it. Reads the committed files back, so the sheet shows what ships;
result pictures that are not there yet are skipped.
"""
import os
import struct

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
BG = (22, 18, 20)
INK = (200, 190, 180)
DIM = (120, 110, 105)
FONT = ImageFont.truetype('/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf', 11)
BOLD = ImageFont.truetype('/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf', 13)
GAP = 8

# (file, frame width or None for the whole picture, title)
STRIPS = [
    ('BitmapList1.bmp', 50, 'BitmapList1: brick faces, kinds 0..6 x three expressions'),
    ('Bitmap_hit.bmp', 50, 'Bitmap_hit: hit animation'),
    ('Bitmap_ball.bmp', 10, 'Bitmap_ball'),
    ('Bitmap_bar.bmp', 132, 'Bitmap_bar'),
    ('click_E.bmp', 150, 'click_E: menu button, frames 0..5'),
    ('click_N.bmp', 150, 'click_N'),
    ('click_H.bmp', 150, 'click_H'),
    ('BitmapList2.bmp', None, 'BitmapList2: "Click and Start" (carried, never drawn)'),
]


def load(name):
    path = os.path.join(HERE, name)
    if not os.path.exists(path):
        return None
    with Image.open(path) as im:
        return im.convert('RGB')


def read_icon(name):
    """The one 32 x 32, 4-bit image of the icon, its AND mask as alpha."""
    path = os.path.join(HERE, name)
    if not os.path.exists(path):
        return None
    data = open(path, 'rb').read()
    w, h, _, _, _, bpp, size, off = struct.unpack_from('<BBBBHHII', data, 6)
    hdr = struct.unpack_from('<IiiHHIIiiII', data, off)
    pal_at = off + hdr[0]
    pal = [tuple(data[pal_at + 4 * i + 2 - k] for k in range(3)) for i in range(16)]
    xor_at = pal_at + 64
    and_at = xor_at + (w * 4 // 8) * h
    im = Image.new('RGBA', (w, h))
    for row in range(h):
        y = h - 1 - row
        for x in range(w):
            byte = data[xor_at + row * (w // 2) + x // 2]
            idx = byte >> 4 if x % 2 == 0 else byte & 15
            bits = data[and_at + row * 4 + x // 8]
            clear = (bits >> (7 - x % 8)) & 1
            im.putpixel((x, y), pal[idx] + ((0,) if clear else (255,)))
    return im


def main():
    blocks = []          # (title, image, frame width)
    for name, fw, title in STRIPS:
        im = load(name)
        if im is not None:
            blocks.append((title, im, fw))
    pictures = []
    for i in range(1, 7):
        im = load('Image%d.jpg' % i)
        if im is not None:
            pictures.append(('Image%d.jpg' % i, im))
    icon = read_icon('MAINICON.ico')

    cols = 3
    pic_w = max([im.width for _, im in pictures] + [500])
    pic_h = max([im.height for _, im in pictures] + [420])
    def drawn_width(im, fw):
        if fw is None or fw >= im.width:
            return im.width
        return im.width + (im.width // fw - 1) * 4   # 4 pixels between frames

    width = max([1100] + [drawn_width(im, fw) + 2 * GAP for _, im, fw in blocks]
                + [cols * (pic_w + GAP) + GAP])
    height = 40
    for _, im, fw in blocks:
        height += 18 + 14 + im.height + 14
    height += 18 + 32 * 4 + 20
    rows = (len(pictures) + cols - 1) // cols
    height += rows * (pic_h + 22) + 20

    sheet = Image.new('RGB', (width, height), BG)
    d = ImageDraw.Draw(sheet)
    d.text((GAP, 10), 'Morvane assets: every frame at 1:1', font=BOLD, fill=INK)
    y = 40
    for title, im, fw in blocks:
        d.text((GAP, y), title, font=BOLD, fill=INK)
        y += 18
        if fw is None or fw >= im.width:
            sheet.paste(im, (GAP, y + 14))
            d.text((GAP, y), '%d x %d' % im.size, font=FONT, fill=DIM)
        else:
            x = GAP
            for i in range(im.width // fw):
                d.text((x, y), str(i), font=FONT, fill=DIM)
                # a thin frame line, so all-black frames still show their size
                d.rectangle((x - 1, y + 13, x + fw, y + 14 + im.height), outline=(60, 52, 56))
                sheet.paste(im.crop((i * fw, 0, (i + 1) * fw, im.height)), (x, y + 14))
                x += fw + 4
        y += 14 + im.height + 14
    if icon is not None:
        d.text((GAP, y), 'MAINICON.ico: 1x and 4x', font=BOLD, fill=INK)
        y += 18
        for scale, x in ((1, GAP), (4, GAP + 48)):
            im = icon.resize((32 * scale, 32 * scale), Image.NEAREST)
            sheet.paste(im, (x, y), im)
        # the same on a light backdrop, to show what the mask leaves clear
        light = Image.new('RGB', (32 * 4, 32 * 4), (200, 200, 205))
        big = icon.resize((128, 128), Image.NEAREST)
        light.paste(big, (0, 0), big)
        sheet.paste(light, (GAP + 48 + 140, y))
        y += 32 * 4 + 20
    for i, (name, im) in enumerate(pictures):
        x = GAP + (i % cols) * (pic_w + GAP)
        yy = y + (i // cols) * (pic_h + 22)
        d.text((x, yy), name, font=BOLD, fill=INK)
        sheet.paste(im, (x, yy + 18))
    sheet.save(os.path.join(HERE, 'preview.png'), optimize=True)


if __name__ == '__main__':
    main()
