#!/usr/bin/python3
"""Draws every sprite strip of Morvane and the window icon.

Faces and the hit splatter are painted at 4x (200 x 200 per frame) with masks,
sphere shading and noise, then shrunk with LANCZOS so the 50 x 50 bricks get
smooth edges. The BMP and ICO bytes are written by hand so every header field
is exactly what the loader expects. Fixed seeds: reruns give identical files.
"""
import os
import struct

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')

S = 200                      # working size of one face frame (4x of 50)
YY, XX = np.mgrid[0:S, 0:S].astype(np.float64)
FONT_DIR = '/usr/share/fonts/opentype/urw-base35'


# ---------------------------------------------------------------- file output

def write_bmp(name, img, ppm):
    """24-bit bottom-up BMP with a plain BITMAPINFOHEADER."""
    a = np.asarray(img.convert('RGB'), dtype=np.uint8)
    h, w, _ = a.shape
    stride = (w * 3 + 3) & ~3
    rows = bytearray()
    pad = bytes(stride - w * 3)
    for y in range(h - 1, -1, -1):
        rows += a[y, :, ::-1].tobytes() + pad
    size = 54 + len(rows)
    head = struct.pack('<2sIHHI', b'BM', size, 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, len(rows),
                       ppm, ppm, 0, 0)
    with open(os.path.join(OUT, name), 'wb') as f:
        f.write(head + info + bytes(rows))


def write_ico(name, idx, mask, palette):
    """One 32 x 32 image, 4 bits per pixel, with its AND mask (1 = clear)."""
    w = h = 32
    xor = bytearray()
    for y in range(h - 1, -1, -1):
        for x in range(0, w, 2):
            xor.append((int(idx[y, x]) << 4) | int(idx[y, x + 1]))
    andm = bytearray()
    for y in range(h - 1, -1, -1):
        bits = 0
        for x in range(w):
            bits = (bits << 1) | (1 if mask[y, x] else 0)
        andm += struct.pack('>I', bits)
    pal = b''.join(bytes((b, g, r, 0)) for r, g, b in palette)
    info = struct.pack('<IiiHHIIiiII', 40, w, h * 2, 1, 4, 0,
                       len(xor) + len(andm), 0, 0, 0, 0)
    res = info + pal + bytes(xor) + bytes(andm)
    head = struct.pack('<HHH', 0, 1, 1)
    entry = struct.pack('<BBBBHHII', w, h, 16, 0, 1, 4, len(res), 22)
    with open(os.path.join(OUT, name), 'wb') as f:
        f.write(head + entry + res)


# ---------------------------------------------------------------- painting kit

def c3(rgb):
    return np.array(rgb, dtype=np.float64) / 255.0


def mask(fn, blur=0.0, size=(S, S)):
    im = Image.new('L', size, 0)
    fn(ImageDraw.Draw(im))
    if blur:
        im = im.filter(ImageFilter.GaussianBlur(blur))
    return np.asarray(im, dtype=np.float64) / 255.0


def ell(box, blur=0.6):
    return mask(lambda d: d.ellipse(box, fill=255), blur)


def poly(pts, blur=0.6):
    return mask(lambda d: d.polygon(pts, fill=255), blur)


def line(pts, width, blur=0.6):
    def fn(d):
        d.line(pts, fill=255, width=width, joint='curve')
        r = width / 2.0
        for x, y in (pts[0], pts[-1]):
            d.ellipse((x - r, y - r, x + r, y + r), fill=255)
    return mask(fn, blur)


def curve(p0, p1, p2, n=24):
    """Points of a quadratic Bezier, for brows, lips and hair strands."""
    t = np.linspace(0, 1, n)[:, None]
    p = (1 - t) ** 2 * np.array(p0) + 2 * (1 - t) * t * np.array(p1) + t * t * np.array(p2)
    return [tuple(q) for q in p]


def smooth_noise(rng, nx, ny=None, size=(S, S)):
    ny = ny or nx
    small = rng.random((ny, nx)).astype(np.float32)
    im = Image.fromarray(small, 'F').resize(size, Image.BICUBIC)
    return np.asarray(im, dtype=np.float64)


def fbm(rng, size=(S, S)):
    n = (0.5 * smooth_noise(rng, 5, size=size) + 0.25 * smooth_noise(rng, 11, size=size)
         + 0.15 * smooth_noise(rng, 25, size=size) + 0.10 * smooth_noise(rng, 70, size=size))
    return np.clip(n, 0, 1)


def sphere(cx, cy, rx, ry, amb=0.38, light=(-0.45, -0.55, 0.70)):
    """Lambert shading of an ellipsoid seen head-on; light from upper left."""
    lx, ly, lz = np.array(light) / np.linalg.norm(light)
    nx = (XX - cx) / rx
    ny = (YY - cy) / ry
    r2 = nx * nx + ny * ny
    k = np.where(r2 > 1, 1 / np.sqrt(np.maximum(r2, 1e-9)), 1.0)
    nx, ny = nx * k, ny * k
    nz = np.sqrt(np.clip(1 - nx * nx - ny * ny, 0, 1))
    d = np.clip(nx * lx + ny * ly + nz * lz, 0, 1)
    return amb + (1 - amb) * d


class Canvas:
    def __init__(self, bg=(0, 0, 0), size=(S, S)):
        self.a = np.zeros((size[1], size[0], 3))
        self.a[:] = c3(bg)

    def paint(self, m, colour, alpha=1.0):
        m = np.clip(m * alpha, 0, 1)[..., None]
        if not isinstance(colour, np.ndarray):
            colour = c3(colour)
        self.a = self.a * (1 - m) + colour * m

    def glow(self, m, colour, amount=1.0):
        self.a = self.a + m[..., None] * c3(colour) * amount

    def shade(self, f):
        self.a = self.a * f[..., None]

    def image(self):
        return Image.fromarray((np.clip(self.a, 0, 1) * 255 + 0.5).astype(np.uint8), 'RGB')


def skin(rgb, shading, tex, amount=0.22):
    """A colour field: base colour x shading x mottling."""
    base = c3(rgb)[None, None, :]
    t = (1 - amount / 2 + amount * tex)[..., None]
    return np.clip(base * shading[..., None] * t, 0, 1)


def hair_field(rgb, rng, strands=70, rows=3, wave=0.0, light=0.55, hi=None):
    """Long hair: vertical streaks of light and dark, optionally wavy."""
    st = smooth_noise(rng, strands, rows)
    st2 = smooth_noise(rng, strands * 2, rows + 1)
    if wave:
        shift = (np.sin(YY / 14.0) * wave).astype(int)
        st = st[YY.astype(int), np.clip(XX.astype(int) + shift, 0, S - 1)]
        st2 = st2[YY.astype(int), np.clip(XX.astype(int) + shift, 0, S - 1)]
    v = 0.45 + 0.45 * st + 0.3 * (st2 - 0.5)
    shade = sphere(100, 70, 95, 110, amb=light)
    out = c3(rgb)[None, None, :] * (v * shade)[..., None]
    if hi is not None:
        out = out + c3(hi)[None, None, :] * (np.clip(st2 - 0.72, 0, 1) * 2.0 * shade)[..., None]
    return np.clip(out, 0, 1)


def eye(cv, cx, cy, w, h, iris, skin_field=None, iris_r=None, pupil=0.45,
        sclera=(225, 220, 215), lid=0.0, look=(0, 0), glow=None, glow_amt=1.0,
        slant=0.0, lash=(20, 12, 12), whole=False, glow_size=1.0):
    """An almond eye: sclera, iris, pupil, highlight, lash line, optional lid/glow."""
    x0, x1 = cx - w / 2, cx + w / 2
    up = [(x0, cy + slant)] + curve((x0, cy + slant), (cx, cy - h * 1.15), (x1, cy - slant))[1:]
    lo = curve((x1, cy - slant), (cx, cy + h * 0.95), (x0, cy + slant))[1:]
    shape = poly(up + lo, blur=0.5)
    # socket shadow
    cv.paint(ell((x0 - 6, cy - h - 8, x1 + 6, cy + h + 6), blur=5), (0, 0, 0), 0.35)
    ir = iris_r or h * 0.85
    ix, iy = cx + look[0], cy + look[1]
    if whole:
        cv.paint(shape, iris)
    else:
        cv.paint(shape, sclera)
        cv.paint(shape * ell((ix - ir, iy - ir, ix + ir, iy + ir), 0.5), iris)
        if pupil:
            pr = ir * pupil
            cv.paint(shape * ell((ix - pr, iy - pr, ix + pr, iy + pr), 0.5), (5, 3, 3))
    # upper shadow inside the eye, gives depth
    cv.paint(shape * np.clip((cy - YY + h * 0.2) / (h * 1.2), 0, 1), (0, 0, 0), 0.45)
    if lid and skin_field is not None:
        lm = shape * (YY < cy - h + lid * 2 * h)
        cv.paint(lm.astype(float), skin_field)
        lid_y = cy - h + lid * 2 * h
        cv.paint(shape * ell((x0 - 2, lid_y - 2, x1 + 2, lid_y + 3), 0.6), lash, 0.9)
    if glow is not None:
        gw, gh = w * 1.1 * glow_size, h * 2.2 * glow_size
        g = ell((cx - gw, cy - gh, cx + gw, cy + gh), blur=8 * glow_size)
        cv.glow(g, glow, 0.55 * glow_amt)
        cv.glow(shape * ell((ix - ir, iy - ir, ix + ir, iy + ir), 2), glow, 0.6 * glow_amt)
    # lash line along the upper lid
    cv.paint(line(up, 4, blur=0.7), lash, 0.9)
    hx, hy = ix - ir * 0.35, iy - ir * 0.4
    cv.paint(shape * ell((hx - 2.2, hy - 2.2, hx + 2.2, hy + 2.2), 0.5), (255, 255, 255), 0.85)
    return shape


def teeth_row(cv, x0, x1, y0, y1, n, colour=(225, 215, 180), clip=None, gap=(40, 10, 8),
              pointed=False, up=False):
    """A row of teeth between x0..x1; rounded blocks or points."""
    step = (x1 - x0) / n
    m = np.zeros((S, S))
    for i in range(n):
        a, b = x0 + i * step + 0.8, x0 + (i + 1) * step - 0.8
        mid = (a + b) / 2
        if pointed:
            pts = [(a, y0), (b, y0), (mid, y1)] if not up else [(a, y1), (b, y1), (mid, y0)]
            m = np.maximum(m, poly(pts, 0.5))
        else:
            m = np.maximum(m, mask(lambda d, a=a, b=b: d.rounded_rectangle(
                (a, y0, b, y1), radius=min(3, (b - a) / 2), fill=255), 0.5))
    if clip is not None:
        m = m * clip
    shade = np.clip(1.0 - 0.5 * np.abs((YY - (y0 + y1) / 2) / max(1, abs(y1 - y0))), 0.4, 1)
    col = c3(colour)[None, None, :] * shade[..., None]
    cv.paint(m, col)
    return m


def blood_drips(cv, rng, x0, x1, y, n, length=(8, 26), width=(3, 6), clip=None,
                dark=(95, 0, 0), bright=(200, 10, 10)):
    m = np.zeros((S, S))
    for _ in range(n):
        x = rng.uniform(x0, x1)
        ln = rng.uniform(*length)
        wd = rng.uniform(*width)
        m = np.maximum(m, line([(x, y), (x + rng.uniform(-1.5, 1.5), y + ln)], int(wd), 0.6))
        m = np.maximum(m, ell((x - wd * 0.75, y + ln - wd * 0.6, x + wd * 0.75, y + ln + wd * 0.9), 0.6))
    if clip is not None:
        m = m * clip
    cv.paint(m, dark)
    cv.paint(m * np.clip(1 - (YY - y) / 30, 0, 1), bright, 0.6)
    return m


def vignette(cv, strength=0.9):
    nx = (XX - S / 2 + 0.5) / (S / 2)
    ny = (YY - S / 2 + 0.5) / (S / 2)
    r = np.sqrt(nx * nx + ny * ny)
    edge = np.maximum(np.abs(nx), np.abs(ny))
    f = 1 - strength * np.clip((r - 0.62) / 0.75, 0, 1) ** 1.4
    f = f * (1 - 0.55 * np.clip((edge - 0.86) / 0.14, 0, 1))
    cv.shade(f)


def shrink(cv):
    im = cv.image().resize((50, 50), Image.LANCZOS)
    return im.filter(ImageFilter.UnsharpMask(radius=1.0, percent=45, threshold=1))


# ---------------------------------------------------------------- the faces
# Each kind draws the same face for all three variants: all randomness comes
# from a generator seeded by the kind alone and is drawn before any branch on
# the variant, so only the expression changes between the frames.

def womans_head(cv, tex, rgb, amount=0.12):
    """A young face: oval skull, tapered jaw and chin, a neck in shadow."""
    neck = skin(rgb, np.full((S, S), 0.5) + 0.25 * np.clip((YY - 165) / 35, 0, 1), tex)
    cv.paint(poly([(86, 140), (114, 140), (120, 200), (80, 200)], 1.0), neck)
    cv.paint(ell((82, 150, 118, 176), 5), (0, 0, 0), 0.35)
    sk = skin(rgb, sphere(100, 92, 46, 70, amb=0.5), tex, amount)
    m = np.maximum(ell((57, 30, 143, 146), 0.8),
                   poly([(58, 96), (142, 96), (138, 128), (122, 154), (108, 166), (92, 166),
                         (78, 154), (62, 128)], 1.0))
    cv.paint(m, sk)
    return sk, m


def face_sad_woman(v):
    rng = np.random.default_rng(100)
    tex = fbm(rng)
    hair = hair_field((170, 172, 182), rng, strands=60, hi=(90, 90, 100))
    cv = Canvas((4, 4, 8))
    cv.paint(poly([(62, 20), (138, 20), (178, 80), (192, 200), (8, 200), (22, 80)], 1.0), hair)
    cv.paint(ell((40, 8, 160, 120), 1.0), hair)
    sk, _ = womans_head(cv, tex, (230, 228, 238), 0.16)
    cv.paint(ell((66, 112, 96, 138), 7), (210, 150, 170), 0.12)
    cv.paint(ell((104, 112, 134, 138), 7), (210, 150, 170), 0.12)
    # dark rings under the eyes
    for x in (81, 119):
        cv.paint(ell((x - 15, 92, x + 15, 112), 4), (90, 70, 110), 0.35)
    red = v >= 1
    for x, s in ((81, 1.5), (119, -1.5)):
        eye(cv, x, 94, 27, 9, (200, 20, 20) if red else (110, 125, 140), skin_field=sk,
            iris_r=7.5, pupil=0.45 if not red else 0.3, slant=s, lid=0.22 if v == 0 else 0.0,
            glow=(255, 30, 20) if red else None, glow_amt=1.0 if v == 1 else 0.8, glow_size=0.6,
            sclera=(222, 222, 228) if not red else (235, 200, 200))
    # sad brows: inner ends lifted
    cv.paint(line(curve((66, 82), (80, 78), (93, 71)), 4), (120, 118, 128))
    cv.paint(line(curve((134, 82), (120, 78), (107, 71)), 4), (120, 118, 128))
    cv.paint(line(curve((100, 100), (97, 116), (95, 121)), 3, 1.5), (120, 110, 125), 0.5)
    cv.paint(ell((93, 120, 107, 126), 2), (150, 130, 150), 0.5)
    if v == 2:
        mouth = ell((86, 128, 114, 162), 0.6)
        cv.paint(ell((82, 125, 118, 165), 1.5), (150, 70, 90))
        cv.paint(mouth, (28, 0, 4))
        cv.paint(mouth * ell((88, 146, 112, 168), 3), (130, 10, 20), 0.8)
        teeth_row(cv, 88, 112, 128, 134, 4, clip=mouth, colour=(225, 220, 210))
    else:
        cv.paint(line(curve((86, 144), (100, 136), (114, 144)), 4), (150, 95, 115))
        cv.paint(line(curve((90, 148), (100, 151), (110, 148)), 3, 1.2), (190, 140, 160), 0.5)
    # a fringe of hair: long side locks over the cheeks
    cv.paint(poly([(100, 26), (58, 42), (50, 110), (42, 200), (30, 200), (36, 90), (52, 30)], 1.0), hair)
    cv.paint(poly([(100, 26), (142, 42), (150, 110), (158, 200), (170, 200), (164, 90), (148, 30)], 1.0), hair)
    cv.paint(poly([(100, 24), (70, 40), (62, 64), (84, 44), (100, 34)], 1.0), hair)
    cv.paint(poly([(100, 24), (130, 40), (138, 64), (116, 44), (100, 34)], 1.0), hair)
    vignette(cv)
    return cv


def face_skull(v):
    rng = np.random.default_rng(101)
    tex = fbm(rng)
    rot = smooth_noise(rng, 9)
    cracks = [(rng.uniform(60, 140), rng.uniform(20, 60)) for _ in range(3)]
    cv = Canvas((6, 4, 4))
    cran = ell((34, 10, 166, 150), 0.8)
    jaw = poly([(56, 110), (144, 110), (138, 170), (118, 190), (82, 190), (62, 170)], 1.0)
    head = np.maximum(cran, jaw)
    base = skin((196, 186, 150), sphere(100, 88, 70, 90, amb=0.3), tex, 0.3)
    cv.paint(head, base)
    # rotten patches
    rp = np.clip((rot - 0.55) * 4, 0, 1) * head
    cv.paint(rp, (70, 80, 40), 0.55)
    cv.paint(np.clip((tex - 0.62) * 5, 0, 1) * head, (60, 30, 20), 0.5)
    # cheek hollows
    for x in (58, 142):
        cv.paint(ell((x - 20, 112, x + 20, 150), 7) * head, (20, 10, 5), 0.6)
    for (x, y) in cracks:
        pts = [(x, y)]
        for _ in range(5):
            x += rng.uniform(-7, 7)
            y += rng.uniform(4, 9)
            pts.append((x, y))
        cv.paint(line(pts, 2, 0.5) * head, (40, 25, 15), 0.8)
    # huge dark sockets
    for x in (70, 130):
        cv.paint(ell((x - 27, 56, x + 27, 112), 2.5), (8, 2, 2))
    looks = {0: [(0, 0), (0, 0)], 1: [(-3, 1), (-3, 1)], 2: [(0, -1), (0, -1)]}[v]
    irs = {0: 10, 1: 9, 2: 11.5}[v]
    for i, x in enumerate((70, 130)):
        ball = ell((x - 20, 64, x + 20, 104), 0.6)
        cv.paint(ball, skin((230, 215, 190), sphere(x, 84, 20, 20, amb=0.5), tex, 0.1))
        # blood veins across the eyeball
        for k in range(4):
            ang = k * 1.6 + i
            cv.paint(line([(x + 19 * np.cos(ang), 84 + 19 * np.sin(ang)),
                           (x + 11 * np.cos(ang + 0.3), 84 + 11 * np.sin(ang + 0.3))], 1, 0.4) * ball,
                     (170, 20, 20), 0.8)
        lx, ly = x + looks[i][0], 84 + looks[i][1]
        cv.paint(ball * ell((lx - irs, ly - irs, lx + irs, ly + irs), 0.5), (215, 20, 15))
        cv.glow(ball * ell((lx - irs, ly - irs, lx + irs, ly + irs), 3), (255, 60, 30), 0.35)
        pr = 4.5 if v != 1 else 3
        cv.paint(ball * ell((lx - pr, ly - pr, lx + pr, ly + pr), 0.5), (0, 0, 0))
        cv.paint(ball * ell((lx - 6, ly - 7, lx - 2, ly - 3), 0.5), (255, 255, 255), 0.8)
        cv.glow(ell((x - 30, 54, x + 30, 114), 9), (255, 20, 10), 0.25 + 0.1 * v)
    # nose hole
    cv.paint(poly([(100, 112), (90, 132), (100, 128), (110, 132)], 1.0), (10, 2, 2))
    # mouth full of teeth, blood
    mouth = ell((64, 136, 136, 180), 0.8)
    cv.paint(ell((60, 132, 140, 184), 2.5), (110, 10, 10))
    cv.paint(mouth, (30, 0, 0))
    teeth_row(cv, 66, 134, 136, 154, 9, clip=mouth, colour=(215, 200, 150))
    teeth_row(cv, 70, 130, 162, 180, 8, clip=mouth, colour=(200, 185, 140))
    cv.paint(mouth * ell((70, 150, 130, 166), 3), (150, 0, 0), 0.7)
    blood_drips(cv, np.random.default_rng(201), 72, 128, 176, 6, length=(6, 20), clip=head)
    vignette(cv)
    return cv


def face_ghoul(v):
    rng = np.random.default_rng(102)
    tex = fbm(rng)
    warts = [(rng.uniform(60, 140), rng.uniform(30, 80), rng.uniform(2, 4)) for _ in range(7)]
    cv = Canvas((4, 3, 2))
    earcol = skin((120, 78, 44), sphere(100, 90, 100, 70, amb=0.4), tex, 0.3)
    # big pointed ears sweeping up and out
    for sgn in (-1, 1):
        pts = [(100 + sgn * 44, 70), (100 + sgn * 96, 14), (100 + sgn * 88, 30), (100 + sgn * 50, 118)]
        cv.paint(poly(pts, 1.0), earcol)
        inner = [(100 + sgn * 52, 80), (100 + sgn * 86, 32), (100 + sgn * 56, 104)]
        cv.paint(poly(inner, 2.5), (50, 20, 12), 0.8)
    headm = ell((50, 24, 150, 176), 0.8)
    head = skin((138, 92, 52), sphere(100, 96, 50, 76, amb=0.32), tex, 0.35)
    cv.paint(poly([(76, 150), (124, 150), (130, 200), (70, 200)], 1.0), skin((90, 58, 32), sphere(100, 190, 30, 40), tex))
    cv.paint(headm, head)
    for (x, y, r) in warts:
        cv.paint(ell((x - r, y - r, x + r, y + r), 1.0), (90, 55, 30), 0.7)
    # heavy brow ridge and wrinkles
    cv.paint(ell((60, 66, 140, 96), 5) * headm, (30, 15, 5), 0.45)
    cv.paint(line(curve((62, 74), (82, 64), (98, 80)), 7, 1.5), (160, 110, 65), 0.7)
    cv.paint(line(curve((138, 74), (118, 64), (102, 80)), 7, 1.5), (160, 110, 65), 0.7)
    for k in range(3):
        cv.paint(line(curve((78, 44 + 8 * k), (100, 40 + 8 * k), (122, 44 + 8 * k)), 2, 0.8), (60, 35, 18), 0.6)
    red = v == 2
    for x, s in ((80, -3), (120, 3)):
        eye(cv, x, 90, 24, 7.5, (250, 235, 230) if red else (235, 200, 40), iris_r=7, pupil=0.25 if red else 0.6,
            sclera=(255, 200, 190) if red else (200, 170, 60), slant=s,
            glow=(255, 40, 20) if red else None, glow_amt=1.4, lash=(30, 10, 5))
        if not red:
            cv.paint(ell((x - 1.5, 84, x + 1.5, 97), 0.5), (0, 0, 0))
    # flat nose
    cv.paint(ell((88, 104, 112, 124), 3), (60, 30, 12), 0.5)
    cv.paint(ell((91, 114, 98, 120), 0.8), (20, 5, 0))
    cv.paint(ell((102, 114, 109, 120), 0.8), (20, 5, 0))
    if v == 1:
        maw = ell((74, 128, 126, 172), 0.7)
        cv.paint(ell((70, 125, 130, 175), 2), (70, 25, 15))
        cv.paint(maw, (45, 0, 4))
        cv.paint(maw * ell((82, 150, 118, 174), 4), (150, 20, 30), 0.8)
        teeth_row(cv, 76, 124, 128, 146, 6, pointed=True, clip=maw, colour=(235, 225, 200))
        teeth_row(cv, 80, 120, 156, 172, 5, pointed=True, up=True, clip=maw, colour=(220, 210, 185))
    else:
        cv.paint(line(curve((72, 140), (100, 134), (128, 140)), 5), (35, 10, 5))
        cv.paint(line(curve((76, 146), (100, 150), (124, 146)), 3, 1.5), (170, 110, 70), 0.4)
        for x in (84, 116):
            cv.paint(poly([(x - 5, 138), (x + 5, 138), (x, 158)], 0.6), (240, 232, 210))
            cv.paint(poly([(x - 1, 140), (x + 5, 138), (x, 158)], 0.6), (170, 160, 140), 0.6)
    vignette(cv)
    return cv


def face_red_hair(v):
    rng = np.random.default_rng(103)
    tex = fbm(rng)
    hair = hair_field((225, 95, 25), rng, strands=50, wave=3.5, light=0.45, hi=(255, 190, 90))
    cv = Canvas((6, 3, 2))
    cv.paint(poly([(60, 16), (140, 16), (184, 70), (198, 200), (2, 200), (16, 70)], 1.0), hair)
    cv.paint(ell((36, 4, 164, 120), 1.0), hair)
    sk, _ = womans_head(cv, tex, (250, 212, 186))
    cv.paint(ell((64, 112, 94, 136), 7), (240, 130, 120), 0.25)
    cv.paint(ell((106, 112, 136, 136), 7), (240, 130, 120), 0.25)
    for x, s in ((81, -1.5), (119, 1.5)):
        eye(cv, x, 94, 27, 9, (50, 200, 80), skin_field=sk, iris_r=8, pupil=0.4,
            slant=s, lid=0.35 if v == 1 else 0.0, sclera=(245, 240, 235), lash=(30, 10, 5),
            glow=None)
    cv.paint(line(curve((67, 79), (80, 72), (94, 77)), 3), (150, 60, 20))
    cv.paint(line(curve((133, 79), (120, 72), (106, 77)), 3), (150, 60, 20))
    cv.paint(line(curve((101, 100), (99, 114), (95, 121)), 2, 1.5), (180, 120, 100), 0.5)
    cv.paint(ell((93, 118, 107, 125), 2), (200, 140, 120), 0.5)
    if v == 2:
        mouth = ell((84, 133, 116, 156), 0.6)
        cv.paint(ell((80, 130, 120, 159), 1.2), (190, 30, 40))
        cv.paint(mouth, (40, 0, 5))
        teeth_row(cv, 86, 114, 133, 138, 5, clip=mouth, colour=(240, 235, 225))
        for x in (89.5, 110.5):
            cv.paint(poly([(x - 3.5, 135), (x + 3.5, 135), (x, 150)], 0.5), (250, 248, 240))
        blood_drips(cv, np.random.default_rng(203), 86, 114, 152, 4, length=(6, 22), width=(3, 5))
    else:
        smirk = 3 if v == 1 else 0
        cv.paint(line(curve((86, 142), (100, 146 + smirk), (114, 140 - smirk)), 5), (185, 40, 50))
        cv.paint(line(curve((89, 140), (100, 137), (111, 139 - smirk)), 4), (205, 70, 75))
    # side-swept fringe
    cv.paint(poly([(98, 22), (52, 40), (46, 110), (36, 200), (24, 200), (30, 90), (48, 26)], 1.0), hair)
    cv.paint(poly([(98, 22), (148, 40), (154, 110), (164, 200), (176, 200), (168, 90), (152, 26)], 1.0), hair)
    cv.paint(poly([(150, 30), (120, 30), (84, 44), (62, 72), (66, 52), (96, 24)], 1.0), hair)
    vignette(cv)
    return cv


def face_scarred(v):
    rng = np.random.default_rng(104)
    tex = fbm(rng)
    rot = smooth_noise(rng, 8)
    clumps = [(rng.uniform(30, 170), rng.uniform(0, 40), rng.uniform(10, 22)) for _ in range(12)]
    strands = [(rng.uniform(40, 160), rng.uniform(18, 40), rng.uniform(-14, 14), rng.uniform(40, 110))
               for _ in range(16)]
    hair = hair_field((150, 148, 136), rng, strands=25, rows=6, light=0.45, hi=(60, 60, 50))
    cv = Canvas((3, 4, 3))
    cv.paint(poly([(50, 20), (150, 20), (180, 110), (168, 200), (32, 200), (20, 110)], 2.0), hair)
    cv.paint(poly([(80, 150), (120, 150), (126, 200), (74, 200)], 1.0),
             skin((110, 115, 90), sphere(100, 190, 30, 40), tex))
    headm = ell((50, 30, 150, 172), 0.8)
    sk = skin((172, 180, 138), sphere(100, 96, 50, 72, amb=0.42), tex, 0.35)
    cv.paint(headm, sk)
    cv.paint(np.clip((rot - 0.5) * 4, 0, 1) * headm, (90, 60, 90), 0.55)
    cv.paint(np.clip((tex - 0.6) * 5, 0, 1) * headm, (60, 50, 20), 0.6)
    # scars with stitches: forehead to cheek, and across the other cheek
    for pts in ([(70, 50), (88, 78), (96, 100), (92, 128)], [(112, 112), (130, 124), (142, 120)]):
        cv.paint(line(pts, 5, 0.8) * headm, (110, 20, 25))
        cv.paint(line(pts, 2, 0.5) * headm, (50, 5, 8))
        for i in range(len(pts) - 1):
            for t in (0.3, 0.75):
                x = pts[i][0] + (pts[i + 1][0] - pts[i][0]) * t
                y = pts[i][1] + (pts[i + 1][1] - pts[i][1]) * t
                dx, dy = pts[i + 1][0] - pts[i][0], pts[i + 1][1] - pts[i][1]
                n = np.hypot(dx, dy)
                px, py = -dy / n * 6, dx / n * 6
                cv.paint(line([(x - px, y - py), (x + px, y + py)], 2, 0.4) * headm, (20, 15, 10), 0.9)
    glowc = (60, 255, 70) if v == 2 else (255, 25, 15)
    for x in (80, 120):
        cv.paint(ell((x - 18, 78, x + 18, 108), 3), (5, 3, 3))
        r = 6.5 if v != 1 else 5
        e = ell((x - r, 93 - r, x + r, 93 + r), 0.7)
        cv.paint(e, glowc)
        cv.glow(ell((x - 14, 80, x + 14, 106), 6), glowc, 0.5 if v == 1 else 0.9)
        cv.paint(ell((x - 2.5, 90.5, x + 2.5, 95.5), 0.6), (255, 255, 220) if v != 2 else (230, 255, 230), 0.9)
    cv.paint(poly([(100, 104), (92, 124), (108, 124)], 2), (30, 25, 15), 0.7)
    cv.paint(ell((92, 120, 99, 126), 0.8), (10, 5, 5))
    cv.paint(ell((101, 120, 108, 126), 0.8), (10, 5, 5))
    # rotted lips: a grimace of bare teeth
    mouth = ell((72, 134, 128, 160), 0.7)
    cv.paint(ell((68, 131, 132, 163), 2), (70, 25, 30))
    cv.paint(mouth, (20, 5, 5))
    tcol = (150, 255, 140) if v == 2 else (190, 180, 130)
    tm = teeth_row(cv, 74, 126, 134, 147, 8, clip=mouth, colour=tcol)
    tm2 = teeth_row(cv, 76, 124, 147, 160, 8, clip=mouth, colour=tcol)
    if v == 2:
        cv.glow(ell((66, 126, 134, 168), 7), (40, 255, 60), 0.5)
    else:
        cv.paint((tm + tm2) * np.clip((tex - 0.45) * 3, 0, 1), (90, 70, 30), 0.6)
    # matted clumps and strands hanging over the face
    for (x, y, r) in clumps:
        cv.paint(ell((x - r, y - r * 0.7, x + r, y + r * 0.9), 1.0), hair)
    for (x, y, dx, ln) in strands[:9]:
        side = 1 if x > 100 else -1
        x2 = x + side * 10 + dx
        if 64 < x2 < 136:
            x2 = 64 if side < 0 else 136
        pts = curve((x, y), (x + dx, y + ln * 0.5), (x2, y + ln))
        cv.paint(line(pts, 6, 0.8), hair)
    vignette(cv)
    return cv


def face_swollen(v):
    rng = np.random.default_rng(105)
    tex = fbm(rng)
    rot = smooth_noise(rng, 7)
    veins = []
    for _ in range(6):
        x, y = rng.uniform(40, 160), rng.uniform(30, 170)
        pts = [(x, y)]
        for _ in range(6):
            x += rng.uniform(-8, 8)
            y += rng.uniform(-8, 8)
            pts.append((x, y))
        veins.append(pts)
    strands = [(rng.uniform(70, 130), rng.uniform(-20, 20)) for _ in range(7)]
    cv = Canvas((3, 3, 5))
    headm = ell((24, 22, 176, 192), 0.8)
    sk = skin((214, 206, 222), sphere(100, 100, 76, 85, amb=0.3), tex, 0.3)
    cv.paint(headm, sk)
    cv.paint(np.clip((rot - 0.45) * 3, 0, 1) * headm, (120, 90, 140), 0.45)
    cv.paint(np.clip((tex - 0.58) * 5, 0, 1) * headm, (110, 130, 70), 0.5)
    for pts in veins:
        cv.paint(line(pts, 2, 0.6) * headm, (70, 60, 130), 0.55)
    # bloated cheeks catch the light
    for x in (58, 142):
        cv.paint(ell((x - 22, 104, x + 22, 142), 9), (255, 245, 255), 0.25)
    for (x, dx) in strands:
        cv.paint(line(curve((x, 24), (x + dx, 40), (x + dx * 1.5, 60)), 2, 0.6), (40, 35, 40), 0.8)
    # puffy eyes
    for x in (72, 128):
        cv.paint(ell((x - 24, 68, x + 24, 108), 5), (90, 60, 100), 0.55)
        cv.paint(ell((x - 20, 70, x + 20, 102), 1.0), skin((200, 180, 210), sphere(x, 80, 20, 16, amb=0.4), tex, 0.2))
        if v == 2:
            e = poly(curve((x - 16, 89), (x, 74), (x + 16, 89)) + curve((x + 16, 89), (x, 100), (x - 16, 89))[1:], 0.6)
            cv.paint(e, (248, 250, 255))
            cv.glow(e * ell((x - 10, 80, x + 10, 98), 3), (255, 255, 255), 0.3)
            cv.paint(line(curve((x - 16, 89), (x, 74), (x + 16, 89)), 3), (40, 20, 40))
        elif v == 1:
            e = poly(curve((x - 15, 90), (x, 84), (x + 15, 90)) + curve((x + 15, 90), (x, 95), (x - 15, 90))[1:], 0.6)
            cv.paint(e, (30, 10, 20))
            cv.paint(e * ell((x - 4, 86, x + 4, 93), 0.6), (235, 235, 240))
        else:
            cv.paint(line(curve((x - 16, 90), (x, 96), (x + 16, 90)), 4), (50, 25, 50))
    cv.paint(ell((86, 104, 114, 128), 3), skin((225, 200, 220), sphere(100, 112, 14, 12, amb=0.5), tex, 0.2))
    cv.paint(ell((90, 120, 98, 127), 0.8), (40, 15, 30))
    cv.paint(ell((102, 120, 110, 127), 0.8), (40, 15, 30))
    # clenched teeth: lips pulled back, gums bloody
    mouth = mask(lambda d: d.rounded_rectangle((62, 138, 138, 170), radius=14, fill=255), 0.8)
    cv.paint(mask(lambda d: d.rounded_rectangle((58, 134, 142, 174), radius=16, fill=255), 2), (120, 50, 80))
    cv.paint(mouth, (150, 20, 30))
    teeth_row(cv, 66, 134, 142, 154, 9, clip=mouth, colour=(230, 222, 190))
    teeth_row(cv, 66, 134, 154, 166, 9, clip=mouth, colour=(215, 205, 170))
    cv.paint(line([(64, 154), (136, 154)], 2, 0.4) * mouth, (60, 0, 0))
    blood_drips(cv, np.random.default_rng(205), 70, 130, 166, 5, length=(8, 24), clip=headm)
    cv.paint(np.clip((tex - 0.5) * 4, 0, 1) * mouth * (np.abs(YY - 154) > 8), (140, 0, 0), 0.5)
    vignette(cv)
    return cv


def face_grin(v):
    rng = np.random.default_rng(106)
    tex = fbm(rng)
    smear = smooth_noise(rng, 14, 6)
    hair = hair_field((28, 24, 34), rng, strands=55, light=0.5, hi=(80, 80, 120))
    cv = Canvas((3, 2, 4))
    cv.paint(poly([(62, 16), (138, 16), (180, 80), (194, 200), (6, 200), (20, 80)], 1.0), hair)
    cv.paint(ell((40, 4, 160, 120), 1.0), hair)
    sk, face = womans_head(cv, tex, (242, 238, 236))
    # blood smeared over both cheeks, streaked sideways
    for x0, x1 in ((58, 88), (112, 142)):
        m = ell((x0, 106, x1, 140), 3) * np.clip((smear - 0.3) * 3, 0, 1) * face
        cv.paint(m, (150, 5, 10), 0.85)
        cv.paint(m * np.clip((tex - 0.5) * 4, 0, 1), (210, 20, 20), 0.6)
    full = v == 2
    for x, s in ((81, -2.5), (119, 2.5)):
        cv.paint(ell((x - 17, 84, x + 17, 106), 4), (40, 10, 20), 0.45)
        eye(cv, x, 95, 27, 8.5 if v != 1 else 7, (230, 20, 20), skin_field=sk, iris_r=7.5, pupil=0.35,
            slant=s, whole=full, sclera=(240, 230, 230), glow=(255, 30, 20), glow_size=0.9 if full else 0.55,
            glow_amt=1.2 if full else 0.3, lash=(10, 5, 8))
    cv.paint(line(curve((66, 83), (80, 74), (95, 84)), 3), (30, 20, 30))
    cv.paint(line(curve((134, 83), (120, 74), (105, 84)), 3), (30, 20, 30))
    cv.paint(line(curve((101, 102), (99, 114), (96, 119)), 2, 1.5), (170, 150, 150), 0.5)
    # a wide crescent grin, corners pulled up into the cheeks
    up = 2 if v == 1 else 0
    top = curve((72, 128 - up), (100, 140), (128, 128 - up))
    bot = curve((128, 128 - up), (100, 166 + up), (72, 128 - up))[1:]
    grin = poly(top + bot, 0.6)
    cv.paint(line(top + bot + [top[0]], 5, 1.0), (170, 20, 30))
    cv.paint(grin, (35, 0, 5))
    teeth_row(cv, 74, 126, 128, 146, 9, clip=grin, colour=(245, 240, 225))
    teeth_row(cv, 78, 122, 148, 162, 8, clip=grin, colour=(220, 215, 200))
    blood_drips(cv, np.random.default_rng(206), 84, 116, 150, 3, length=(8, 18), width=(2, 4))
    # straight black hair framing the face, centre parting
    cv.paint(poly([(100, 24), (60, 40), (52, 110), (46, 200), (30, 200), (38, 90), (54, 28)], 1.0), hair)
    cv.paint(poly([(100, 24), (140, 40), (148, 110), (154, 200), (170, 200), (162, 90), (146, 28)], 1.0), hair)
    cv.paint(poly([(100, 24), (66, 36), (58, 70), (80, 42), (100, 32)], 1.0), hair)
    cv.paint(poly([(100, 24), (134, 36), (142, 70), (120, 42), (100, 32)], 1.0), hair)
    vignette(cv)
    return cv


FACES = [face_sad_woman, face_skull, face_ghoul, face_red_hair,
         face_scarred, face_swollen, face_grin]


def brick_strip():
    strip = Image.new('RGB', (1050, 50))
    for k, fn in enumerate(FACES):
        for v in range(3):
            strip.paste(shrink(fn(v)), ((3 * k + v) * 50, 0))
    return strip


# ---------------------------------------------------------------- hit splatter

def splatter(seed, stage):
    """A face bursting: stage 0 cracks open, 1 bursts, 2 sprays apart."""
    rng = np.random.default_rng(seed)
    cv = Canvas((10, 3, 3))
    tex = fbm(rng)
    cx, cy = 100 + rng.uniform(-6, 6), 100 + rng.uniform(-6, 6)
    spread = (0.55, 0.85, 1.0)[stage]
    gore = np.zeros((S, S))
    # central mass: blobs clustered round the centre
    for _ in range((14, 18, 10)[stage]):
        a = rng.uniform(0, 2 * np.pi)
        d = rng.uniform(0, 40 * spread)
        r = rng.uniform(14, 30) * (1.15 - 0.35 * stage)
        x, y = cx + d * np.cos(a), cy + d * np.sin(a)
        gore = np.maximum(gore, ell((x - r, y - r, x + r, y + r), 1.5))
    # radiating spikes ending in droplets
    for _ in range((16, 24, 28)[stage]):
        a = rng.uniform(0, 2 * np.pi)
        l0 = rng.uniform(20, 45) * spread
        l1 = l0 + rng.uniform(25, 70) * spread
        w = rng.uniform(3, 9)
        p0 = (cx + l0 * np.cos(a), cy + l0 * np.sin(a))
        p1 = (cx + l1 * np.cos(a), cy + l1 * np.sin(a))
        gore = np.maximum(gore, poly([(p0[0] - w * np.sin(a), p0[1] + w * np.cos(a)),
                                      (p0[0] + w * np.sin(a), p0[1] - w * np.cos(a)), p1], 0.8))
        rr = rng.uniform(2.5, 6)
        d2 = l1 + rng.uniform(4, 16)
        q = (cx + d2 * np.cos(a), cy + d2 * np.sin(a))
        gore = np.maximum(gore, ell((q[0] - rr, q[1] - rr, q[0] + rr, q[1] + rr), 0.7))
    # loose droplets flung far
    for _ in range((20, 40, 60)[stage]):
        a = rng.uniform(0, 2 * np.pi)
        d = rng.uniform(30, 110) * spread
        rr = rng.uniform(1.5, 4.5)
        q = (cx + d * np.cos(a), cy + d * np.sin(a))
        gore = np.maximum(gore, ell((q[0] - rr, q[1] - rr, q[0] + rr, q[1] + rr), 0.6))
    if stage == 2:
        gore = gore * (0.55 + 0.45 * np.clip(np.hypot(XX - cx, YY - cy) / 40, 0, 1))
    dist = np.hypot(XX - cx, YY - cy) / 90
    deep = c3((70, 0, 0))
    bright = c3((235, 20, 15))
    t = np.clip(0.35 + 0.55 * tex - 0.3 * dist, 0, 1)[..., None]
    col = deep * (1 - t) + bright * t
    cv.paint(gore, col)
    # wet highlights on the upper left of each blob
    hl = np.clip(gore - np.roll(np.roll(gore, 3, 0), 3, 1), 0, 1)
    cv.paint(hl, (255, 140, 120), 0.55)
    if stage == 0:
        # the last of the face: pale shards and the eyes, breaking apart
        shard = ell((cx - 34, cy - 42, cx + 34, cy + 44), 1.0) * np.clip((tex - 0.5) * 6, 0, 1)
        cv.paint(shard, (215, 200, 195), 0.85)
        for ex in (-14, 14):
            cv.paint(ell((cx + ex - 6, cy - 14, cx + ex + 6, cy - 4), 0.8), (255, 40, 30))
        cv.paint(line([(cx - 30, cy - 30), (cx - 6, cy), (cx + 8, cy + 4), (cx + 30, cy + 34)], 3, 0.5),
                 (40, 0, 0))
    cv.glow(ell((cx - 60, cy - 60, cx + 60, cy + 60), 20), (160, 0, 0), 0.25 - 0.07 * stage)
    vignette(cv, 0.7)
    return cv


def hit_strip():
    strip = Image.new('RGB', (150, 50))
    for i in range(3):
        strip.paste(shrink(splatter(300 + i, i)), (50 * i, 0))
    return strip


# ---------------------------------------------------------------- ball

def ball_image():
    """10 x 10 pale yellow ring; corners and the 4 x 4 hole keep the grey."""
    grey = np.array([36, 36, 36], float)
    n = 8                                   # subsamples per pixel side
    out = np.zeros((10, 10, 3))
    for y in range(10):
        for x in range(10):
            hole = 3 <= x <= 6 and 3 <= y <= 6
            cover = 0.0
            for sy in range(n):
                for sx in range(n):
                    px = x + (sx + 0.5) / n - 5
                    py = y + (sy + 0.5) / n - 5
                    if np.hypot(px, py) <= 5.0:
                        cover += 1
            cover /= n * n
            # light from upper left: brighter there, deeper yellow lower right
            lit = 1.0 - 0.028 * ((x - 4.5) + (y - 4.5))
            ring = np.clip(np.array([226, 212, 128]) * lit, 0, 255)
            if hole or cover < 0.5:
                out[y, x] = grey
            else:
                out[y, x] = grey + (ring - grey) * min(1.0, cover * 1.15)
    return Image.fromarray(np.round(out).astype(np.uint8), 'RGB')


# ---------------------------------------------------------------- bar (wings)

def wings_image():
    """Two spread feathered wings, white and grey on black: the player's bar.

    Drawn at 4x (528 x 96). Each wing is three rows of rounded feathers
    hanging from a solid white arm; the arm runs the full width so the bar
    reads as one solid shape. Where the wings meet, their innermost feathers
    cross under a grey pearl. No colour anywhere: every pixel is a grey.
    """
    W, H = 528, 96
    rng = np.random.default_rng(400)
    yy, xx = np.mgrid[0:H, 0:W].astype(float)
    cv = Canvas((0, 0, 0), size=(W, H))
    cx = W / 2

    def m_poly(pts, blur=1.0):
        return mask(lambda d: d.polygon(pts, fill=255), blur, size=(W, H))

    def feather(ax, ay, ang, length, width):
        """A feather from its root (ax, ay) pointing along ang, rounded tip."""
        ux, uy = np.cos(ang), np.sin(ang)
        px, py = -uy, ux
        t = np.linspace(0, np.pi, 14)
        pts = []
        for s in np.linspace(0, 1, 8):          # one side, root to tip
            w = width * (0.55 + 0.45 * np.sin(min(1, s * 1.6) * np.pi / 2))
            pts.append((ax + ux * length * s * 0.8 + px * w, ay + uy * length * s * 0.8 + py * w))
        for a in t:                             # rounded tip
            cx_, cy_ = ax + ux * length * 0.8, ay + uy * length * 0.8
            pts.append((cx_ + px * width * np.cos(a) + ux * width * 1.2 * np.sin(a),
                        cy_ + py * width * np.cos(a) + uy * width * 1.2 * np.sin(a)))
        for s in np.linspace(1, 0, 8):
            w = width * (0.55 + 0.45 * np.sin(min(1, s * 1.6) * np.pi / 2))
            pts.append((ax + ux * length * s * 0.8 - px * w, ay + uy * length * s * 0.8 - py * w))
        m = m_poly(pts, 0.8)
        # along the feather: light at the root, greyer toward the tip
        along = np.clip(((xx - ax) * ux + (yy - ay) * uy) / (length + width), 0, 1)
        across = ((xx - ax) * px + (yy - ay) * py) / width
        return m, along, across

    def paint_feather(m, along, across, grey, dark, tilt):
        shade = grey * (1.08 - 0.35 * along) * (1 - 0.12 * across * tilt)
        cv.paint(np.clip(m, 0, 1), np.clip(np.repeat(shade[..., None], 3, -1), 0, 1))
        # a darker rim and a pale shaft make each feather separate
        rim = np.clip(m - np.asarray(Image.fromarray((m * 255).astype(np.uint8)).filter(
            ImageFilter.MinFilter(5)), float) / 255, 0, 1)
        cv.paint(rim, (0, 0, 0), dark)
        cv.paint(m * np.clip(1 - np.abs(across) * 3, 0, 1) * (along < 0.8), (255, 255, 255), 0.35)

    def arm_y(d):
        # the leading edge rises gently toward the wing tip
        return 14 - 8 * (d / 250) ** 1.5

    rows = [   # count, length near body, length at tip, width, grey, outline
        (13, 86, 70, 13, 0.62, 0.34),
        (12, 58, 48, 12, 0.80, 0.42),
        (11, 34, 28, 11, 0.95, 0.55),
    ]
    for side in (-1, 1):
        for r, (count, l0, l1, fw, grey, dark) in enumerate(rows):
            for i in range(count):
                t = (count - 1 - i) / (count - 1)        # draw the tip first, body last
                d = 22 + t * (232 - 12 * r) + rng.uniform(-3, 3)
                ax = cx + side * d
                ay = arm_y(d) + 6 + r * 2
                # near the body feathers hang down; at the tip they sweep outward
                ang_down = np.radians(90 - 48 * t ** 1.5)
                ang = ang_down if side > 0 else np.pi - ang_down
                length = (l0 + (l1 - l0) * t) * (1 + rng.uniform(-0.06, 0.06))
                length = min(length, (H - 4 - ay) / max(0.35, np.sin(ang_down)) * 0.95)
                m, along, across = feather(ax, ay, ang, length, fw * (1 - 0.25 * t))
                paint_feather(m, along, across, grey + rng.uniform(-0.03, 0.03), dark, side)
        # the arm: solid white leading edge along the top
        top = [(cx + side * dd, arm_y(dd) - 4) for dd in np.linspace(0, 262, 20)]
        bot = [(cx + side * dd, arm_y(dd) + 10 + 6 * (1 - dd / 262)) for dd in np.linspace(262, 0, 20)]
        arm = m_poly(top + bot, 1.2)
        cv.paint(arm, (240, 240, 240))
        cv.paint(arm * np.clip((yy - 10) / 14, 0, 1), (150, 150, 150), 0.6)
    # where the wings meet: the two innermost coverts cross under a grey pearl
    for ang in (70, 110):
        m, along, across = feather(cx, 14, np.radians(ang), 62, 12)
        paint_feather(m, along, across, 0.9, 0.5, 1 if ang < 90 else -1)
    pearl = mask(lambda d: d.ellipse((cx - 13, 1, cx + 13, 27), fill=255), 1.0, (W, H))
    cv.paint(pearl, (30, 30, 30), 0.9)
    lit = np.clip(1 - np.hypot((xx - cx + 4) / 12, (yy - 10) / 12), 0, 1)
    inner = mask(lambda d: d.ellipse((cx - 10, 4, cx + 10, 24), fill=255), 1.0, (W, H))
    cv.paint(inner, np.repeat((0.45 + 0.55 * lit)[..., None], 3, -1))
    cv.paint(mask(lambda d: d.ellipse((cx - 6, 7, cx - 1, 12), fill=255), 1.2, (W, H)), (255, 255, 255), 0.9)
    tex = fbm(np.random.default_rng(401), size=(W, H))
    cv.shade(1.02 - 0.22 * (yy / H) + 0.08 * (tex - 0.5))
    im = cv.image().convert('L').resize((132, 24), Image.LANCZOS)
    return im.filter(ImageFilter.UnsharpMask(radius=1.0, percent=40, threshold=1)).convert('RGB')


# ---------------------------------------------------------------- menu buttons

def hand_letters(text, size, box, rng, font='URWBookman-Demi.otf', fit=0.86):
    """Letters as if painted by hand: each one tilted, nudged and wobbled."""
    W, H = box
    fnt = ImageFont.truetype(os.path.join(FONT_DIR, font), size)
    widths = [fnt.getlength(ch) for ch in text]
    spacing = size * 0.04
    total = sum(widths) + spacing * (len(text) - 1)
    if total > W * fit:
        return hand_letters(text, int(size * W * fit / total), box, rng, font, fit)
    m = Image.new('L', (W, H), 0)
    x = (W - total) / 2
    for ch, w in zip(text, widths):
        if ch != ' ':
            tile = Image.new('L', (int(w + size), int(size * 2)), 0)
            ImageDraw.Draw(tile).text((size / 2, size / 2), ch, font=fnt, fill=255)
            tile = tile.rotate(rng.uniform(-7, 7), resample=Image.BICUBIC)
            dy = rng.uniform(-size * 0.05, size * 0.05)
            asc, desc = fnt.getmetrics()
            top = (H - asc - desc) / 2 - size / 2 + dy + size * 0.06
            m.paste(tile, (int(round(x - size / 2)), int(round(top))), tile)
        x += w + spacing
    a = np.asarray(m, float) / 255
    # wobble the strokes with a smooth displacement field
    dx = (smooth_noise(rng, 12, 4, size=(W, H)) - 0.5) * size * 0.10
    dy = (smooth_noise(rng, 12, 4, size=(W, H)) - 0.5) * size * 0.10
    yy, xx = np.mgrid[0:H, 0:W]
    sx = np.clip((xx + dx).astype(int), 0, W - 1)
    sy = np.clip((yy + dy).astype(int), 0, H - 1)
    return a[sy, sx]


def button(text, W, H, rng, size_frac=0.68, fit=0.86):
    """Red hand-drawn capitals on a glowing bright green patch, on black."""
    k = 4
    w, h = W * k, H * k
    yy, xx = np.mgrid[0:h, 0:w].astype(float)
    cv = Canvas((0, 0, 0), size=(w, h))
    # the green patch: a soft, ragged rounded blob with a glow around it
    nx = (xx - w / 2) / (w * 0.46)
    ny = (yy - h / 2) / (h * 0.40)
    r = (np.abs(nx) ** 4 + np.abs(ny) ** 4) ** 0.25
    rag = (smooth_noise(rng, 20, 5, size=(w, h)) - 0.5) * 0.16
    core = np.clip((1.0 + rag - r) / 0.10, 0, 1)
    halo = np.clip(1.35 - r, 0, 1) ** 1.6
    tex = fbm(rng, size=(w, h))
    green = np.stack([0.25 + 0.2 * tex, 0.85 + 0.15 * tex, 0.18 + 0.1 * tex], -1)
    green = green * (1.05 - 0.25 * np.clip(r, 0, 1) ** 2)[..., None]
    cv.glow(halo, (40, 170, 30), 0.7)
    cv.paint(core, np.clip(green, 0, 1))
    letters = hand_letters(text, int(h * size_frac), (w, h), rng, fit=fit)
    outline = np.asarray(Image.fromarray((letters * 255).astype(np.uint8)).filter(
        ImageFilter.MaxFilter(9)).filter(ImageFilter.GaussianBlur(2)), float) / 255
    cv.paint(outline, (25, 0, 0), 0.85)
    redtex = fbm(rng, size=(w, h))
    red = np.stack([0.72 + 0.28 * redtex, 0.02 + 0.05 * redtex, 0.03 + 0.04 * redtex], -1)
    red = red * (1.1 - 0.35 * (yy / h))[..., None]
    cv.paint(letters, np.clip(red, 0, 1))
    return cv.image().resize((W, H), Image.LANCZOS)


def fade(img, num, den):
    a = np.asarray(img, dtype=np.int32)
    return Image.fromarray((a * num // den).astype(np.uint8), 'RGB')


def menu_strip(text, seed):
    rng = np.random.default_rng(seed)
    f0 = button(text, 150, 40, rng)
    strip = Image.new('RGB', (900, 40))
    for k in range(6):
        strip.paste(fade(f0, 5 - k, 5), (150 * k, 0))
    return strip


def click_start_strip():
    rng = np.random.default_rng(520)
    f = button('Click and Start', 200, 50, rng, size_frac=0.50, fit=0.80)
    strip = Image.new('RGB', (1000, 50))
    for i in range(5):
        strip.paste(fade(f, i + 1, 5), (200 * i, 0))
    return strip


# ---------------------------------------------------------------- icon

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
    """The window icon's skull on a 128 x 128 grid, in paint order."""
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



ICON_PALETTE = [
    (0, 0, 0), (36, 30, 30), (74, 64, 60), (120, 110, 100),
    (170, 160, 145), (215, 208, 190), (245, 242, 230), (60, 0, 0),
    (115, 0, 0), (175, 8, 8), (235, 30, 20), (255, 120, 90),
    (255, 220, 160), (52, 44, 40), (95, 80, 65), (255, 255, 255),
]


def icon_image():
    """A red-eyed skull with a drop of blood, on transparent background: the
    skull's shapes drawn at 128 pixels, shrunk to 32 and put on the icon's
    palette. The desktop icons are this picture enlarged (icons.py)."""
    big = to_image(render(full_shapes(), GRID, 1), rounding=0)
    a = np.asarray(big.resize((32, 32), Image.LANCZOS), float)
    pal = np.array(ICON_PALETTE, float)
    # un-premultiply is unnecessary: the edge pixels are near-black outline anyway
    idx = ((a[..., None, :3] - pal[None, None]) ** 2).sum(-1).argmin(-1)
    clear = a[..., 3] < 110
    idx[clear] = 0
    return idx, clear


# ---------------------------------------------------------------- main

def main():
    write_bmp('BitmapList1.bmp', brick_strip(), 15744)
    write_bmp('Bitmap_hit.bmp', hit_strip(), 15744)
    write_bmp('Bitmap_ball.bmp', ball_image(), 3779)
    write_bmp('Bitmap_bar.bmp', wings_image(), 3779)
    for name, text, seed in (('click_E.bmp', 'EASY', 510), ('click_N.bmp', 'NORMAL', 511),
                             ('click_H.bmp', 'HARD', 512)):
        write_bmp(name, menu_strip(text, seed), 6455)
    write_bmp('BitmapList2.bmp', click_start_strip(), 2834)
    idx, clear = icon_image()
    write_ico('MAINICON.ico', idx, clear, ICON_PALETTE)


if __name__ == '__main__':
    main()
