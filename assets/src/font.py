#!/usr/bin/python3
"""Draws the notice font: printable ASCII in one strip, Font_notice.bmp.

The platform writes its short notices ("Paused", "Sound off", the volume) with
it, over the presented picture. The face is DejaVu Serif at 12 pixels,
rendered by FreeType with the font's own hinting (stems land on whole pixels,
so the letters stay sharp when the window enlarges them), then cleaned: faint
fringes go, near-solid pixels become solid.

The strip (a 24-bit BMP; the game's own BMP reader loads it):
  - row 0, the top row, marks the glyphs: white (255,255,255) at the first
    column of each glyph, black elsewhere; exactly 95 marks, the first at
    column 0, for the characters 32..126 in order. Glyph i spans from mark i
    to mark i+1, the last one to the picture's right edge; a glyph is at
    least 2 columns wide, since its width holds its ink and its spacing to
    the next glyph.
  - rows 1..H: the glyphs' coverage as grey (R = G = B = 0..255), every glyph
    on one baseline.
Fixed input, no randomness: reruns give identical files.
"""
import numpy as np
from PIL import Image, ImageDraw, ImageFont

from strips import write_bmp  # the same BMP writer as the sprites'

FACE = '/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf'
SIZE = 12
FIRST, LAST = 32, 126


def clean(cov):
    """Pushes coverage towards ink or paper: fringes under about 12 % vanish,
    pixels over about 80 % become solid, the rest keep their order."""
    c = cov.astype(np.float64) / 255.0
    c = np.clip((c - 0.12) / (0.80 - 0.12), 0, 1)
    return (c * 255 + 0.5).astype(np.uint8)


def glyphs():
    """Each character's coverage, all cut to the same rows round one baseline."""
    font = ImageFont.truetype(FACE, SIZE)
    base = 2 * SIZE                      # baseline inside the working canvas
    cells = []
    for code in range(FIRST, LAST + 1):
        ch = chr(code)
        advance = int(round(font.getlength(ch)))
        im = Image.new('L', (4 * SIZE, 4 * SIZE), 0)
        ImageDraw.Draw(im).text((SIZE, base), ch, font=font, fill=255, anchor='ls')
        a = clean(np.asarray(im))
        cols = np.nonzero(a.max(axis=0))[0]
        if len(cols):
            # The ink, and one clear column after it: the face's own side
            # bearings round to 0 or 1 pixel at this size, unevenly.
            left, right = cols[0] - SIZE, cols[-1] - SIZE + 2
        else:
            left, right = 0, advance
        cells.append(a[:, SIZE + left:SIZE + right])
    rows = np.nonzero(np.concatenate(cells, axis=1).max(axis=1))[0]
    top, bottom = rows[0], rows[-1] + 1
    return [c[top:bottom] for c in cells], base - top


def strip():
    cells, _ = glyphs()
    h = cells[0].shape[0]
    w = sum(c.shape[1] for c in cells)
    a = np.zeros((h + 1, w), dtype=np.uint8)
    x = 0
    for c in cells:
        a[0, x] = 255
        a[1:, x:x + c.shape[1]] = c
        x += c.shape[1]
    return Image.fromarray(a, 'L')


def main():
    write_bmp('Font_notice.bmp', strip(), 2835)


if __name__ == '__main__':
    main()
