#!/usr/bin/python3
"""Draws the desktop icons of Morvane: the window icon's skull at every size
(192 and 512 are the page's, for installing it from a browser), as PNG files,
and up to 256 as the Windows program's icon (morvane.ico).

The skull is one list of shapes on a 128 x 128 grid, the same drawing the
window icon is shrunk from (strips.icon_image). Each size is rendered on its
own from the shapes, supersampled and box-filtered, so edges stay sharp;
below 48 pixels the shapes are simplified and snapped to the pixel grid,
since teeth and a trickle of blood one pixel wide turn to mud when shrunk.
"""
import os
import struct
import zlib

import numpy as np
from PIL import Image, ImageDraw

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'icons')
SIZES = (16, 24, 32, 48, 64, 128, 192, 256, 512)
GRID = 128
OUTLINE = (20, 16, 16)
HOLE = (8, 4, 4)
BLOOD = (180, 10, 10)
DARK_BLOOD = (30, 0, 0)
CHEEK = (60, 50, 45)


def bone_shade(n):
    """Bone colour lit from the upper left, as a sphere round the cranium."""
    yy, xx = (np.mgrid[0:n, 0:n].astype(float) + 0.5) * GRID / n - 0.5
    lx, ly, lz = np.array([-0.5, -0.6, 0.62]) / np.linalg.norm([-0.5, -0.6, 0.62])
    nx, ny = (xx - 56) / 50, (yy - 52) / 50
    nz = np.sqrt(np.clip(1 - nx * nx - ny * ny, 0, 1))
    shade = 0.45 + 0.6 * np.clip(nx * lx + ny * ly + nz * lz, 0, 1)
    return np.clip(np.array((232, 224, 205)) / 255.0 * shade[..., None], 0, 1)


BONE = 'bone'


def full_shapes():
    """The skull as the window icon has it, in paint order."""
    s = [('ell', (6, 4, 106, 96), OUTLINE),
         ('poly', [(28, 70), (84, 70), (82, 112), (30, 112)], OUTLINE),
         ('ell', (10, 8, 102, 92), BONE),
         ('poly', [(32, 70), (80, 70), (78, 108), (34, 108)], BONE),
         ('ell', (10, 60, 44, 88), CHEEK),
         ('ell', (68, 60, 102, 88), CHEEK)]
    for ex in (36, 76):
        s += [('ell', (ex - 17, 38, ex + 17, 70), HOLE),
              ('ell', (ex - 9, 46, ex + 9, 64), (200, 10, 10)),
              ('ell', (ex - 4, 50, ex + 4, 58), (255, 130, 100))]
    s.append(('poly', [(56, 68), (49, 84), (63, 84)], HOLE))
    s.append(('poly', [(34, 88), (78, 88), (76, 106), (36, 106)], HOLE))
    for i in range(5):
        x0 = 36 + i * 8.2
        s.append(('rect', (x0 + 1, 89, x0 + 7, 104), BONE))
    s += [('poly', [(84, 64), (90, 64), (89, 88), (85, 88)], (175, 8, 8)),
          ('poly', [(104, 60), (92, 90), (116, 90)], DARK_BLOOD),
          ('ell', (90, 80, 118, 110), DARK_BLOOD),
          ('poly', [(104, 64), (94, 90), (114, 90)], BLOOD),
          ('ell', (93, 83, 115, 107), BLOOD),
          ('ell', (97, 88, 103, 96), (255, 120, 90))]
    return s


def small_shapes(n):
    """The same skull for 16 to 32 pixels: every edge on a whole pixel, a
    pixel-wide outline, no cheek shadows, fewer and wider teeth, a bolder drop."""
    u = GRID / n

    def p(v):  # a 128-grid coordinate moved to the nearest pixel edge
        return int(v / u + 0.5) * u

    def box(x0, y0, x1, y1):
        return (p(x0), p(y0), p(x1), p(y1))

    skull = box(10, 8, 102, 92)
    jaw = box(32, 70, 80, 108)
    s = [('ell', (skull[0] - u, skull[1] - u, skull[2] + u, skull[3] + u), OUTLINE),
         ('rect', (jaw[0] - u, jaw[1], jaw[2] + u, jaw[3] + u), OUTLINE),
         ('ell', skull, BONE),
         ('rect', jaw, BONE)]
    for ex in (36, 76):
        socket = box(ex - 17, 38, ex + 17, 70)
        s.append(('ell', socket, HOLE))
        eye = box(ex - 9, 46, ex + 9, 64)
        s.append(('ell' if n >= 24 else 'rect', eye, (215, 12, 10)))
        if n >= 24:  # at 16 a glint would leave no red
            gx = int((eye[0] + eye[2]) / 2 / u) * u
            gy = int((eye[1] + eye[3]) / 2 / u) * u
            s.append(('rect', (gx, gy, gx + u, gy + u), (255, 140, 110)))
    s.append(('rect', (p(54), p(72), p(54) + u, p(72) + 2 * u), HOLE))
    mouth = box(34, 88, 78, 106)
    s.append(('rect', mouth, HOLE))
    teeth = 3 if n < 32 else 4
    width = (mouth[2] - mouth[0] - (teeth + 1) * u) / teeth
    for i in range(teeth):
        x0 = p(mouth[0] + u + i * (width + u))
        s.append(('rect', (x0, mouth[1] + (u if n >= 24 else 0), p(x0 + width), mouth[3] - u), BONE))
    s += [('rect', (p(85), p(62), p(85) + u, p(88)), (175, 8, 8)),
          ('poly', [(p(104), p(58)), (p(90), p(92)), (p(118), p(92))], DARK_BLOOD),
          ('ell', box(88, 78, 120, 112), DARK_BLOOD),
          ('poly', [(p(104), p(64)), (p(94), p(92)), (p(114), p(92))], BLOOD),
          ('ell', box(92, 82, 116, 108), BLOOD),
          ('rect', (p(98), p(90), p(98) + u, p(90) + u), (255, 120, 90))]
    return s


def render(shapes, n, ss):
    """RGBA of the shapes at n x n pixels, drawn at ss x ss samples a pixel."""
    big = n * ss
    k = big / GRID
    rgb = np.zeros((big, big, 3))
    alpha = np.zeros((big, big))
    bone = bone_shade(big)
    for kind, geo, colour in shapes:
        im = Image.new('L', (big, big), 0)
        d = ImageDraw.Draw(im)
        if kind == 'poly':
            d.polygon([(x * k, y * k) for x, y in geo], fill=255)
        else:
            box = [v * k for v in geo]
            # PIL's boxes include their far edge; at 1 sample a pixel that is the window icon's own drawing
            if ss > 1 or k != 1:
                box = [box[0], box[1], box[2] - 1, box[3] - 1]
            (d.ellipse if kind == 'ell' else d.rectangle)(box, fill=255)
        m = np.asarray(im, float)[..., None] / 255.0
        c = bone if colour == BONE else np.array(colour) / 255.0
        rgb = rgb * (1 - m) + c * m
        alpha = np.maximum(alpha, m[..., 0])
    # Average the samples with premultiplied colour, so the clear outside does not darken the edges.
    pre = np.concatenate([rgb * alpha[..., None], alpha[..., None]], -1)
    pre = pre.reshape(n, ss, n, ss, 4).mean((1, 3))
    a = pre[..., 3:]
    out = np.where(a > 0, pre[..., :3] / np.maximum(a, 1e-9), 0)
    return np.concatenate([out, a], -1)


def to_image(rgba, rounding=0.5):
    return Image.fromarray((np.clip(rgba, 0, 1) * 255 + rounding).astype(np.uint8), 'RGBA')


def png_bytes(img):
    """Plain RGBA PNG with no time stamp or other chunk, so reruns give identical files."""
    a = np.asarray(img, dtype=np.uint8)
    h, w, _ = a.shape
    raw = b''.join(b'\x00' + a[y].tobytes() for y in range(h))

    def chunk(tag, data):
        return struct.pack('>I', len(data)) + tag + data + struct.pack('>I', zlib.crc32(tag + data))
    png = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0))
           + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))
    return png


def write_png(path, img):
    with open(path, 'wb') as f:
        f.write(png_bytes(img))


def ico_image(img):
    """One icon image as Windows reads it below 256 pixels: a 32-bit bitmap,
    rows bottom first, then the one-bit mask of the clear pixels."""
    a = np.asarray(img, dtype=np.uint8)
    n = a.shape[0]
    xor = a[::-1][..., [2, 1, 0, 3]].tobytes()
    clear = (a[::-1, :, 3] == 0).astype(np.uint8)
    stride = (n + 31) // 32 * 4
    mask = b''.join(np.packbits(row).tobytes().ljust(stride, b'\0') for row in clear)
    header = struct.pack('<IiiHHIIiiII', 40, n, 2 * n, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return header + xor + mask


def write_ico(path, images):
    """The program's icon for Windows: every size in one file, 256 as PNG."""
    datas = [png_bytes(img) if n == 256 else ico_image(img) for n, img in images]
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for (n, _), data in zip(images, datas):
        out += struct.pack('<BBBBHHII', n % 256, n % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(path, 'wb') as f:
        f.write(out + b''.join(datas))


def main():
    os.makedirs(OUT, exist_ok=True)
    images = []
    for n in SIZES:
        shapes = small_shapes(n) if n <= 32 else full_shapes()
        # 8 samples a pixel, fewer past 256 pixels, where 4 are as smooth and far lighter.
        img = to_image(render(shapes, n, min(8, 2048 // n)))
        write_png(os.path.join(OUT, 'morvane-%d.png' % n), img)
        if n <= 256:  # the most an icon file holds
            images.append((n, img))
    write_ico(os.path.join(OUT, 'morvane.ico'), images)


if __name__ == '__main__':
    main()
