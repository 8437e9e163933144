#!/usr/bin/python3
"""Paints the six result pictures (Image1.jpg .. Image6.jpg).

Each one is a 500 x 420 scene with its caption across the middle. Scenes are
painted at twice the size and reduced with Lanczos, so edges come out smooth.
The JPEG files are progressive with 14 scans and full-resolution chroma; the
game's loader expects exactly that layout, so it is checked after writing.

Run from the assets/ directory: /usr/bin/python3 src/pictures.py
"""
import io
import math
import os
import struct
import subprocess
import sys
import tempfile

import numpy as np
from PIL import Image, ImageCms, ImageDraw, ImageFilter, ImageFont

W, H = 1000, 840                      # working size, twice the final one
OUT_W, OUT_H = 500, 420
HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.dirname(HERE)
SCANS = os.path.join(HERE, "pictures_scans.txt")
URW = "/usr/share/fonts/opentype/urw-base35/"
QUALITY = 92
PREVIEW = (160, 134)                  # the editor preview in APP13, the picture's shape

YY, XX = np.mgrid[0:H, 0:W].astype(np.float32)


# ---------------------------------------------------------------- basics

def rgb(c):
    return np.array(c, np.float32) / 255.0


def blur(a, r):
    """Gaussian-like blur of a float array (three box passes per axis)."""
    if r <= 0:
        return a
    a = a.astype(np.float32)
    k = max(1, int(round(r * 0.87)))
    for axis in (0, 1):
        for _ in range(3):
            pad = [(0, 0)] * a.ndim
            pad[axis] = (k + 1, k)
            c = np.cumsum(np.pad(a, pad, mode="edge"), axis=axis, dtype=np.float64)
            n = a.shape[axis]
            hi = np.take(c, np.arange(2 * k + 1, 2 * k + 1 + n), axis=axis)
            lo = np.take(c, np.arange(0, n), axis=axis)
            a = ((hi - lo) / (2 * k + 1)).astype(np.float32)
    return a


def value_noise(seed, cells, w=W, h=H):
    """Smooth noise in 0..1 from a random grid of cells x cells, bicubic upscaled."""
    rng = np.random.RandomState(seed)
    cw, ch = cells, max(2, int(cells * h / w))
    g = (rng.rand(ch + 3, cw + 3) * 255).astype(np.uint8)
    im = Image.fromarray(g).resize((w + w * 3 // cw, h + h * 3 // ch), Image.BICUBIC)
    a = np.asarray(im, np.float32)[h // ch:h // ch + h, w // cw:w // cw + w] / 255.0
    return a


def fbm(seed, base=4, octaves=5, w=W, h=H):
    acc = np.zeros((h, w), np.float32)
    amp, tot = 1.0, 0.0
    for i in range(octaves):
        acc += amp * value_noise(seed * 31 + i, base * 2 ** i, w, h)
        tot += amp
        amp *= 0.5
    acc /= tot
    return np.clip((acc - acc.mean()) * 2.2 + 0.5, 0, 1)


def grain(seed, amount):
    rng = np.random.RandomState(seed)
    return (rng.rand(H, W).astype(np.float32) - 0.5) * amount


def lerp(a, b, t):
    t = np.asarray(t, np.float32)
    if t.ndim == 2:
        t = t[..., None]
    return a + (b - a) * t


def vgrad(c0, c1, y0=0, y1=H):
    t = np.clip((YY - y0) / float(y1 - y0), 0, 1)
    return lerp(rgb(c0), rgb(c1), t)


def radial(cx, cy, r, sx=1.0, sy=1.0):
    """1 at the centre falling to 0 at radius r."""
    d = np.sqrt(((XX - cx) / sx) ** 2 + ((YY - cy) / sy) ** 2) / r
    return np.clip(1 - d, 0, 1)


def comp(img, mask, color):
    """Blend color (tuple 0..255, or HxWx3 array in 0..1) over img by mask."""
    if isinstance(color, tuple):
        color = rgb(color)
    m = np.clip(mask, 0, 1)[..., None]
    img[:] = img * (1 - m) + color * m


def add_light(img, mask, color, strength=1.0):
    c = rgb(color) if isinstance(color, tuple) else color
    img[:] = img + np.clip(mask, 0, None)[..., None] * c * strength


def screen(img, mask, color):
    c = rgb(color) if isinstance(color, tuple) else color
    m = np.clip(mask, 0, 1)[..., None]
    img[:] = 1 - (1 - img) * (1 - c * m)


# ---------------------------------------------------------------- masks

def new_mask():
    im = Image.new("L", (W, H), 0)
    return im, ImageDraw.Draw(im)


def to_arr(im, r=0):
    a = np.asarray(im, np.float32) / 255.0
    return blur(a, r) if r else a


def poly_mask(pts, r=0):
    im, d = new_mask()
    d.polygon([tuple(map(float, p)) for p in pts], fill=255)
    return to_arr(im, r)


def ellipse_mask(cx, cy, rx, ry, r=0, angle=0.0):
    if angle == 0.0:
        im, d = new_mask()
        d.ellipse([cx - rx, cy - ry, cx + rx, cy + ry], fill=255)
        return to_arr(im, r)
    t = np.linspace(0, 2 * math.pi, 120, endpoint=False)
    return poly_mask(rot_pts(np.c_[rx * np.cos(t), ry * np.sin(t)], angle, cx, cy), r)


def rot_pts(pts, angle, cx, cy):
    ca, sa = math.cos(angle), math.sin(angle)
    pts = np.asarray(pts, np.float64)
    return np.c_[cx + pts[:, 0] * ca - pts[:, 1] * sa, cy + pts[:, 0] * sa + pts[:, 1] * ca]


def bezier(p0, p1, p2, p3, n=60):
    t = np.linspace(0, 1, n)[:, None]
    p0, p1, p2, p3 = (np.asarray(p, np.float64) for p in (p0, p1, p2, p3))
    return ((1 - t) ** 3) * p0 + 3 * ((1 - t) ** 2) * t * p1 + 3 * (1 - t) * t * t * p2 + t ** 3 * p3


def stroke_outline(pts, widths):
    """Polygon around a polyline whose half-width varies along it."""
    pts = np.asarray(pts, np.float64)
    widths = np.broadcast_to(np.asarray(widths, np.float64), (len(pts),))
    d = np.gradient(pts, axis=0)
    n = np.c_[-d[:, 1], d[:, 0]]
    n /= np.maximum(np.linalg.norm(n, axis=1, keepdims=True), 1e-6)
    left = pts + n * widths[:, None]
    right = pts - n * widths[:, None]
    return np.r_[left, right[::-1]]


def stroke_mask(pts, widths, r=0, draw=None):
    poly = [tuple(p) for p in stroke_outline(pts, widths)]
    if draw is not None:
        draw.polygon(poly, fill=255)
        return None
    im, d = new_mask()
    d.polygon(poly, fill=255)
    return to_arr(im, r)


def taper(n, w0, w1, power=1.0):
    t = np.linspace(0, 1, n)
    return w0 + (w1 - w0) * t ** power


def relief(mask, r, light=(-0.5, -0.7), depth=6.0):
    """Lambert shading of a mask treated as a soft height field: flat cut-outs
    read as rounded forms."""
    h = blur(mask, r)
    gy, gx = np.gradient(h)
    nx, ny = -gx * depth * r, -gy * depth * r
    nz = np.ones_like(nx)
    ln = np.array([light[0], light[1], 0.75])
    ln = ln / np.linalg.norm(ln)
    return np.clip((nx * ln[0] + ny * ln[1] + nz * ln[2]) / np.sqrt(nx * nx + ny * ny + 1), 0, 1)


def shaded_fill(img, mask, base, lit, dark, r=18, light=(-0.5, -0.7), depth=6.0, shine=0.0):
    """Paint a mask with a rounded look: dark..base..lit colours from relief."""
    s = relief(mask, r, light, depth)
    col = lerp(rgb(dark), rgb(base), np.clip(s * 1.6, 0, 1))
    col = lerp(col, rgb(lit), np.clip((s - 0.75) * 4, 0, 1))
    if shine:
        col = col + shine * (np.clip(s - 0.9, 0, 1) * 10)[..., None] ** 2
    comp(img, mask, col)
    return s


def vignette(img, strength=0.75, power=2.2):
    d = np.sqrt(((XX - W / 2) / (W * 0.62)) ** 2 + ((YY - H / 2) / (H * 0.62)) ** 2)
    img *= (1 - strength * np.clip(d, 0, 1) ** power)[..., None]


# ---------------------------------------------------------------- text

def fit_font(path, text, max_w, size):
    while size > 20:
        f = ImageFont.truetype(path, size)
        b = f.getbbox(text, features=["-liga"])
        if b[2] - b[0] <= max_w:
            return f
        size -= 4
    return ImageFont.truetype(path, size)


def text_mask(text, font, cy, cx=W / 2):
    im, d = new_mask()
    # no ligatures: "fi" must read as two letters
    b = d.textbbox((0, 0), text, font=font, features=["-liga"])
    x = cx - (b[0] + b[2]) / 2
    y = cy - (b[1] + b[3]) / 2
    d.text((x, y), text, font=font, fill=255, features=["-liga"])
    return im, (x + b[0], y + b[1], x + b[2], y + b[3])


def dilate(mask, px):
    im = Image.fromarray((np.clip(mask, 0, 1) * 255).astype(np.uint8))
    size = px * 2 + 1
    return np.asarray(im.filter(ImageFilter.MaxFilter(size)), np.float32) / 255.0


def blood_text(img, text, cy, seed, max_w=880, size=150, backing=0.0):
    """Red letters wet with blood: drips run down from the lower edges,
    a glossy highlight on top and a black rim so they read on any scene."""
    font = fit_font(URW + "URWBookman-Demi.otf", text, max_w, size)
    im, box = text_mask(text, font, cy)
    rng = np.random.RandomState(seed)
    base = np.asarray(im, np.float32) / 255.0
    d = ImageDraw.Draw(im)
    # drips hang only from the lower edges of the letters, where nothing of
    # the text lies below, so counters and serifs stay clean
    below = np.zeros_like(base)
    below[:-6] = base[6:]
    clear_below = np.flipud(np.cumsum(np.flipud(base > 0.5), axis=0)) <= 1
    edge = (base > 0.5) & (below < 0.5) & clear_below & (YY > box[1] + 0.55 * (box[3] - box[1]))
    # flat bottoms only: a drip off the side of a round letter turns an o into a p
    edge = edge & np.roll(edge, 5, axis=1) & np.roll(edge, -5, axis=1)
    ys, xs = np.nonzero(edge)
    if len(xs):
        for _ in range(int((box[2] - box[0]) / 34)):
            i = rng.randint(len(xs))
            x0, y0 = xs[i], ys[i]
            length = rng.choice([rng.uniform(10, 35), rng.uniform(35, 100)], p=[0.55, 0.45])
            w = rng.uniform(3.0, 6.5)
            n = 24
            t = np.linspace(0, 1, n)
            pts = np.c_[x0 + np.sin(t * 3 + i) * 1.5, y0 - 4 + t * length]
            wid = w * (1 - 0.45 * t) + 0.6
            stroke_mask(pts, wid, draw=d)
            rb = w * 1.15
            d.ellipse([x0 - rb, y0 + length - rb * 1.1, x0 + rb, y0 + length + rb * 1.3], fill=255)
            d.ellipse([x0 - w * 1.5, y0 - 6, x0 + w * 1.5, y0 + 3], fill=255)
    m = to_arr(im, 0.8)
    if backing:
        # a dark smear behind the words keeps busy detail out of the counters
        bm, bd = new_mask()
        bd.rounded_rectangle([box[0] - 20, box[1] - 12, box[2] + 20, box[3] + 22], 40, fill=255)
        band = np.maximum(to_arr(bm, 22), blur(dilate(base, 14), 10))
        comp(img, np.clip(band * 1.3, 0, 1) * backing, (8, 0, 0))
    # rim and shadow
    shadow = blur(dilate(m, 7), 6)
    sh = np.zeros_like(shadow)
    sh[8:, 6:] = shadow[:-8, :-6]
    comp(img, np.clip(sh * 0.85, 0, 1), (0, 0, 0))
    comp(img, np.clip(blur(dilate(m, 5), 1.5) * 1.2, 0, 1), (12, 0, 0))
    # body: deep red, brighter at the top of each letter, rounded by relief
    top, bot = box[1], box[3] + 60
    t = np.clip((YY - top) / (bot - top), 0, 1)
    col = lerp(rgb((240, 30, 22)), rgb((150, 0, 8)), t ** 0.8)
    s = relief(m, 5, light=(-0.4, -0.9), depth=9)
    col = col * (0.72 + 0.45 * s)[..., None]
    tex = fbm(seed + 7, 18, 3)
    col = col * (0.85 + 0.3 * tex)[..., None]
    gloss = np.clip((s - 0.86) * 9, 0, 1) ** 1.5
    col = col + gloss[..., None] * rgb((255, 200, 190))
    comp(img, m, np.clip(col, 0, 1))


def glow_text(img, text, cy, max_w=860, size=190, glow=(60, 255, 90)):
    """White script letters on a blurred green glow."""
    font = fit_font(URW + "Z003-MediumItalic.otf", text, max_w, size)
    im, box = text_mask(text, font, cy)
    m = to_arr(im, 0.6)
    fat = dilate(m, 6)
    g1 = blur(fat, 26)
    g2 = blur(fat, 9)
    # darken behind the glow a touch so it holds on a bright sky
    comp(img, np.clip(g1 * 1.6, 0, 1) * 0.55, (0, 60, 20))
    screen(img, np.clip(g1 * 2.2, 0, 1), glow)
    comp(img, np.clip(g2 * 2.0, 0, 1), tuple(int(c * 0.75) for c in glow))
    comp(img, np.clip(blur(dilate(m, 3), 1.2) * 1.3, 0, 1), (10, 110, 30))
    s = relief(m, 4, light=(-0.4, -0.9), depth=6)
    col = lerp(rgb((205, 235, 210)), rgb((255, 255, 255)), s)
    comp(img, m, col)


# ---------------------------------------------------------------- figure parts

def hair_strands(img, rng, roots, ends, colors, width=(2.5, 0.6), wave=14, n=300, alpha=0.85, clip=None):
    """Many thin curved strands from roots to ends; the colour spread gives sheen."""
    layers = {}
    for k in range(n):
        i = rng.randint(len(roots))
        p0 = np.asarray(roots[i], np.float64) + rng.randn(2) * 6
        p3 = np.asarray(ends[i], np.float64) + rng.randn(2) * 14
        v = p3 - p0
        nrm = np.array([-v[1], v[0]]) / (np.linalg.norm(v) + 1e-6)
        p1 = p0 + v * 0.33 + nrm * rng.uniform(-wave, wave)
        p2 = p0 + v * 0.66 + nrm * rng.uniform(-wave, wave)
        pts = bezier(p0, p1, p2, p3, 40)
        ci = rng.randint(len(colors))
        if ci not in layers:
            layers[ci] = new_mask()
        stroke_mask(pts, taper(40, width[0], width[1]), draw=layers[ci][1])
    for ci, (im, _) in sorted(layers.items()):
        m = to_arr(im, 0.7) * alpha
        comp(img, m if clip is None else m * clip, colors[ci])


def patch_of(pts, pad, r=0.0):
    """Rasterise a polygon into a small patch around it: (y0, y1, x0, x1, mask).
    Wings are made of a hundred feathers; full-frame masks would be slow."""
    pts = np.asarray(pts, np.float64)
    x0 = int(max(0, math.floor(pts[:, 0].min() - pad)))
    y0 = int(max(0, math.floor(pts[:, 1].min() - pad)))
    x1 = int(min(W, math.ceil(pts[:, 0].max() + pad)))
    y1 = int(min(H, math.ceil(pts[:, 1].max() + pad)))
    if x1 - x0 < 2 or y1 - y0 < 2:
        return None
    im = Image.new("L", (x1 - x0, y1 - y0), 0)
    ImageDraw.Draw(im).polygon([(p[0] - x0, p[1] - y0) for p in pts], fill=255)
    a = np.asarray(im, np.float32) / 255.0
    return y0, y1, x0, x1, (blur(a, r) if r else a)


def comp_patch(img, y0, y1, x0, x1, mask, color):
    c = rgb(color) if isinstance(color, tuple) else color
    sub = img[y0:y1, x0:x1]
    m = np.clip(mask, 0, 1)[..., None]
    sub[:] = sub * (1 - m) + c * m


def feather(img, p0, ang, L, wid, pal, bend=0.0, shadow=(5, 9), pointed=0.0, rng=None):
    """One feather from its quill at p0 along ang: a soft shadow on whatever lies
    below, a vane darker at the quill and lighter at the tip, a paler rim and shaft."""
    n = 26
    t = np.linspace(0, 1, n)
    d = np.array([math.cos(ang), math.sin(ang)])
    nrm = np.array([-d[1], d[0]])
    centre = np.asarray(p0, np.float64) + np.outer(t * L, d) + np.outer(np.sin(t * math.pi * 0.8) * bend * L, nrm)
    # narrow at the quill, full through the middle, rounded or pointed at the tip
    prof = np.clip(t / 0.25, 0, 1) ** 0.6 * 0.55 + 0.45
    tip = np.clip((1 - t) / 0.3, 0, 1)
    prof = prof * np.sqrt(tip) ** (1 + pointed * 1.5)
    outline = stroke_outline(centre, wid * prof + 0.5)
    sh = patch_of(outline + np.array(shadow), 16, 6)
    if sh is not None:
        comp_patch(img, *sh[:4], sh[4] * pal.get("shadow_a", 0.32), pal["shadow"])
    p = patch_of(outline, 6, 0.9)
    if p is None:
        return
    y0, y1, x0, x1, m = p
    yy, xx = np.mgrid[y0:y1, x0:x1].astype(np.float32)
    rel_x, rel_y = xx - p0[0], yy - p0[1]
    along = np.clip((rel_x * d[0] + rel_y * d[1]) / L, 0, 1)
    across = (rel_x * nrm[0] + rel_y * nrm[1] - np.sin(along * math.pi * 0.8) * bend * L) / (wid + 1)
    col = lerp(rgb(pal["base"]), rgb(pal["tip"]), along ** 0.7)
    # one vane a shade darker than the other, the shaft between them
    col = col * (1 - 0.13 * np.clip(across * 1.5, 0, 1))[..., None]
    inner = blur(m, 3.5)
    rim = np.clip((m - inner) * 2.6, 0, 1) * m
    col = lerp(col, rgb(pal["edge"]), rim * 0.75)
    shaft = np.clip(1 - np.abs(across) * wid / 1.6, 0, 1) * (along < 0.9) * (along > 0.03)
    col = lerp(col, rgb(pal["shaft"]), shaft * 0.55)
    if rng is not None and L > 90:
        # a few splits in the vane, slanting to the tip
        for _ in range(rng.randint(0, 3)):
            a0 = rng.uniform(0.35, 0.85)
            sgn = rng.choice([-1, 1])
            split = np.abs(across - sgn * (0.2 + (along - a0) * 6)) < 0.09
            split &= (along > a0) & (along < a0 + 0.12)
            col = lerp(col, rgb(pal["shadow"]), split * 0.15)
    comp_patch(img, y0, y1, x0, x1, m, col)


def angel_wing(img, root, lift, span, side, seed, pal, fold=0.0, spread=1.0, tilt=0.0):
    """A layered angel wing from the shoulder blade at root.
    lift: angle of the leading edge above the horizontal; side +1 right, -1 left;
    fold 0 spread open .. 1 feathers hanging down; tilt turns the whole wing."""
    rng = np.random.RandomState(seed)
    S = np.asarray(root, np.float64)
    th = -lift
    bend = 0.3 + 0.8 * fold

    def mir(p):
        p = np.asarray(p, np.float64)
        q = rot_pts(p - S, side * tilt, 0, 0) if tilt else p - S
        q = np.atleast_2d(q).copy()
        q[:, 0] *= side
        return q + S

    def mang(a):
        a = a + tilt
        return a if side > 0 else math.pi - a
    wrist = S + 0.42 * span * np.array([math.cos(th), math.sin(th)])
    tipp = wrist + 0.5 * span * np.array([math.cos(th + bend * 0.55), math.sin(th + bend * 0.55)])
    arch = S + 0.25 * span * np.array([math.cos(th - 0.25), math.sin(th - 0.25)])
    bone = np.r_[bezier(S, arch, wrist, wrist, 40), bezier(wrist, wrist + (tipp - wrist) * 0.4,
                                                           tipp - (tipp - wrist) * 0.2, tipp, 40)[1:]]
    seg = np.r_[0, np.cumsum(np.linalg.norm(np.diff(bone, axis=0), axis=1))]
    seg /= seg[-1]

    def at(u):
        return np.array([np.interp(u, seg, bone[:, 0]), np.interp(u, seg, bone[:, 1])])
    a_in = math.pi / 2 - 0.32 * spread + 0.1 * fold
    a_out = th + bend * 0.55 + 0.3 + 0.5 * fold

    def smooth(x):
        x = min(1.0, max(0.0, x))
        return x * x * (3 - 2 * x)

    def direction(u):
        return a_in + (a_out - a_in) * smooth(u) ** 0.9

    def flight_len(u):
        L = span * (0.5 + 0.2 * smooth((u - 0.35) / 0.45))
        return L * (1 - 0.2 * smooth((u - 0.88) / 0.12))
    # a soft underside fills any gap between the quills
    under = stroke_outline(mir(bone), np.linspace(span * 0.035, span * 0.015, len(bone)))
    p = patch_of(under, 10, 2)
    if p is not None:
        comp_patch(img, *p[:4], p[4], pal["base"])
    # flight feathers: outermost first, every inner one lying on top
    n = 22
    for k in range(n - 1, -1, -1):
        u = 0.02 + 0.98 * k / (n - 1)
        a = direction(u) + rng.uniform(-0.03, 0.03)
        L = flight_len(u) * rng.uniform(0.95, 1.04)
        prim = u > 0.55
        w = L * (0.1 if prim else 0.13) + 5
        base = mir(at(u) + rng.randn(2) * 2)[0]
        feather(img, base, mang(a), L, w, pal, bend=side * (0.05 if prim else 0.03), pointed=0.6 if prim else 0.0,
                rng=rng)
    # coverts in rows, shorter and brighter towards the leading edge
    for frac, cnt, umax, lit in ((0.52, 18, 0.92, 0.25), (0.33, 17, 0.85, 0.45), (0.19, 19, 0.9, 0.65)):
        cpal = dict(pal)
        cpal["base"] = tuple(int(b + (t - b) * lit) for b, t in zip(pal["base"], pal["tip"]))
        for k in range(cnt - 1, -1, -1):
            u = umax * k / (cnt - 1)
            a = direction(u) + rng.uniform(-0.04, 0.04) - 0.08
            L = flight_len(u) * frac * rng.uniform(0.92, 1.06)
            # covert quills sit a little behind the leading edge
            off = np.array([math.cos(direction(u)), math.sin(direction(u))]) * span * 0.012 * (1 - frac)
            base = mir(at(u) - off * 0.5)[0]
            feather(img, base, mang(a), L, L * 0.19 + 3, cpal, bend=side * 0.04, shadow=(3, 6), pointed=0.3, rng=None)
    # small scale-like feathers along the arm of the wing
    spal = dict(pal)
    spal["base"] = tuple(int(b + (t - b) * 0.8) for b, t in zip(pal["base"], pal["tip"]))
    for k in range(17, -1, -1):
        u = 0.93 * k / 17 + rng.uniform(-0.01, 0.01)
        a = direction(u) - 0.2 + rng.uniform(-0.1, 0.1)
        L = span * 0.1 * (1 - 0.45 * u) * rng.uniform(0.85, 1.15)
        base = mir(at(u) + rng.randn(2) * 2)[0]
        feather(img, base, mang(a), L, L * 0.3 + 3, spal, shadow=(2, 5), rng=None)


def eye(img, cx, cy, w, h, iris, angle=0.0, lid=0.0, glow=False):
    """Almond eye: shaded white, iris with a dark rim, pupil, two catch-lights,
    the upper lid's shadow and lash line. lid closes it (0..1)."""
    t = np.linspace(0, 2 * math.pi, 80, endpoint=False)
    pts = np.c_[w * np.cos(t), h * np.sin(t) * (1 - 0.25 * np.cos(t) ** 2)]
    pts[:, 1] = np.where(pts[:, 1] < 0, pts[:, 1] * (1 - lid), pts[:, 1])
    shape = poly_mask(rot_pts(pts, angle, cx, cy), 0.8)
    white = lerp(rgb((150, 130, 130)), rgb((236, 228, 222)), np.clip(radial(cx, cy + h * 0.3, w * 1.1) * 1.8, 0, 1))
    comp(img, shape, white)
    ir = ellipse_mask(cx, cy + h * 0.05, h * 0.95, h * 0.95, 0.8) * shape
    irc = lerp(rgb(iris) * 0.35, np.clip(rgb(iris) * 1.35, 0, 1), radial(cx, cy + h * 0.45, h * 1.3) ** 0.7)
    comp(img, ir, irc)
    ring = np.clip(ellipse_mask(cx, cy + h * 0.05, h * 0.95, h * 0.95, 1.0)
                   - ellipse_mask(cx, cy + h * 0.05, h * 0.75, h * 0.75, 1.0), 0, 1) * shape
    comp(img, ring * 0.6, tuple(int(c * 0.3) for c in iris))
    comp(img, ellipse_mask(cx, cy + h * 0.05, h * 0.42, h * 0.42, 0.8) * shape, (10, 8, 8))
    # the upper lid shades the top of the eyeball
    top = shape * np.clip((cy - h * 0.1 - YY) / (h * 0.9) + 0.6, 0, 1)
    comp(img, blur(top, 1.5) * 0.45, (60, 35, 35))
    comp(img, ellipse_mask(cx - h * 0.32, cy - h * 0.25, h * 0.2, h * 0.2, 0.6) * shape, (255, 255, 255))
    comp(img, ellipse_mask(cx + h * 0.3, cy + h * 0.35, h * 0.09, h * 0.09, 0.5) * shape * 0.8, (255, 255, 255))
    arc = np.linspace(math.pi, 2 * math.pi, 30)
    lash = stroke_mask(rot_pts(np.c_[w * np.cos(arc) * 1.05,
                                     h * np.sin(arc) * (1 - lid) * 1.05 - 1], angle, cx, cy),
                       np.sin(np.linspace(0.35, math.pi - 0.15, 30)) * 2.6 + 0.6, 0.8)
    comp(img, lash, (25, 12, 10))
    # lid crease above and a faint lower lid line
    crease = stroke_mask(rot_pts(np.c_[w * np.cos(arc) * 0.9, h * np.sin(arc) * 1.9 - h * 0.35], angle, cx, cy),
                         1.4, 1.2)
    comp(img, crease * 0.3, (70, 40, 40))
    low = stroke_mask(rot_pts(np.c_[w * np.cos(arc) * 0.95, -h * np.sin(arc) * 0.95 + 1], angle, cx, cy), 1.0, 1.0)
    comp(img, low * 0.3, (90, 50, 50))


def face(img, cx, cy, rx, ry, angle, skin, shadow, seed, eyes=(60, 40, 30), lid=0.0,
         lips=(170, 40, 50), light=(-0.5, -0.6), turn=0.0):
    """An oval face painted in soft light and shade: sockets, cheekbones, nose,
    lips and chin are modelled, not outlined. turn (radians) looks sideways:
    features slide round the head as on a cylinder."""
    t = np.linspace(0, 2 * math.pi, 120, endpoint=False)
    # narrower chin than crown; a turned face bulges at the cheek it shows
    px = rx * np.cos(t) * (1 - 0.22 * np.clip(np.sin(t), 0, 1) ** 2)
    px = px * (1 + 0.12 * turn * np.sign(px) * np.sign(turn) - 0.12 * abs(turn))
    pts = np.c_[px, ry * np.sin(t)]
    fm = poly_mask(rot_pts(pts, angle, cx, cy), 1.0)
    lit_c = tuple(min(255, c + 25) for c in skin)
    shaded_fill(img, fm, skin, lit_c, shadow, r=rx * 0.35, light=light, depth=5)

    def fx(x):
        th = math.asin(max(-0.99, min(0.99, x))) + turn
        return math.sin(max(-1.45, min(1.45, th))), max(0.25, math.cos(th) / max(0.2, math.cos(math.asin(max(-0.99, min(0.99, x))))))

    def at(x, y):
        p = rot_pts([[x, y]], angle, cx, cy)[0]
        return p[0], p[1]

    def ft(x, y):
        """A point on the face surface, x and y in face radii."""
        u, _ = fx(x)
        return at(u * rx, y * ry)

    def soft(x, y, sx, sy, r, a, color, rot=0.0):
        px_, py_ = ft(x, y)
        _, k = fx(x)
        comp(img, ellipse_mask(px_, py_, rx * sx * k, ry * sy, r, angle + rot) * fm * a, color)
    lx = -1 if light[0] < 0 else 1
    # the shadow side of the face and under the jaw
    side = np.clip(rot_pts(np.c_[XX.ravel() - cx, YY.ravel() - cy], -angle, 0, 0)[:, 0].reshape(H, W) * -lx / rx, 0, 1)
    comp(img, blur(fm * side ** 1.6, rx * 0.15) * fm * 0.35, shadow)
    soft(0, 0.95, 0.75, 0.15, rx * 0.15, 0.35, shadow)
    # forehead and brow-ridge light
    soft(lx * 0.15, -0.58, 0.42, 0.2, rx * 0.18, 0.22, lit_c)
    for sx in (-1, 1):
        soft(sx * 0.42, -0.1, 0.36, 0.2, rx * 0.12, 0.5, shadow)                 # eye sockets
        soft(sx * 0.42, -0.3, 0.3, 0.06, rx * 0.08, 0.18, lit_c)                  # under the brow
        soft(sx * 0.52, 0.2, 0.26, 0.1, rx * 0.14, 0.24 if sx == lx else 0.12, lit_c)   # cheekbone
        soft(sx * 0.62, 0.45, 0.2, 0.16, rx * 0.16, 0.2 if sx != lx else 0.1, shadow)   # hollow below it
        soft(sx * 0.45, 0.32, 0.24, 0.12, rx * 0.16, 0.22, (225, 120, 120))          # blush
    for sx in (-1, 1):
        ex, ey = ft(sx * 0.4, -0.08)
        _, k = fx(sx * 0.4)
        eye(img, ex, ey, rx * 0.22 * k, ry * 0.075, eyes, angle, lid)
        b = [ft(sx * (0.18 + 0.42 * u), -(0.24 + 0.06 * math.sin(u * math.pi))) for u in np.linspace(0, 1, 20)]
        comp(img, stroke_mask(b, taper(20, 4.5, 1.5), 1.0) * 0.6, shadow)
    # nose: the bridge in shadow on the far side, a lit ridge, nostrils and its shadow below
    br = [ft(-lx * 0.1, -0.05 + 0.3 * u) for u in np.linspace(0, 1, 14)]
    comp(img, stroke_mask(br, taper(14, 2.0, 6.0), 4) * fm * 0.3, shadow)
    ridge = [ft(lx * 0.015, -0.02 + 0.26 * u) for u in np.linspace(0, 1, 12)]
    comp(img, stroke_mask(ridge, taper(12, 1.5, 3.0), 2.5) * 0.35, lit_c)
    soft(0, 0.37, 0.17, 0.035, 3, 0.45, shadow)
    for sx in (-1, 1):
        nx_, ny_ = ft(sx * 0.08, 0.32)
        comp(img, ellipse_mask(nx_, ny_, rx * 0.04, ry * 0.018, 1.5, angle + sx * 0.3) * 0.7, tuple(int(c * 0.6) for c in shadow))
    tx, ty = ft(lx * 0.02, 0.27)
    comp(img, ellipse_mask(tx, ty, rx * 0.05, ry * 0.025, 2.5, angle) * 0.45, (255, 240, 230))
    # lips: a darker upper lip with its bow, a fuller lit lower lip, shade beneath
    mx, my = ft(0, 0.52)
    _, k = fx(0)
    mw = rx * 0.24 * k
    up = rot_pts([(-mw, 0), (-mw * 0.5, -ry * 0.04), (-mw * 0.12, -ry * 0.055), (0, -ry * 0.04),
                  (mw * 0.12, -ry * 0.055), (mw * 0.5, -ry * 0.04), (mw, 0), (0, ry * 0.008)], angle, mx, my)
    lo = rot_pts([(-mw, 0), (-mw * 0.5, ry * 0.065), (0, ry * 0.085), (mw * 0.5, ry * 0.065), (mw, 0),
                  (0, ry * 0.005)], angle, mx, my)
    soft(0, 0.64, 0.16, 0.04, 4, 0.3, shadow)
    comp(img, poly_mask(lo, 1.2), lips)
    comp(img, poly_mask(up, 1.2), tuple(int(c * 0.72) for c in lips))
    comp(img, stroke_mask(rot_pts(np.c_[np.linspace(-mw, mw, 20), -np.sin(np.linspace(0, math.pi, 20)) * ry * 0.004],
                                  angle, mx, my), 1.4, 0.8) * 0.85, (70, 15, 20))
    hx, hy = ft(-0.04, 0.555)
    comp(img, ellipse_mask(hx, hy, rx * 0.09, ry * 0.012, 2.0, angle) * 0.55, (255, 215, 210))
    soft(0, 0.78, 0.14, 0.06, 6, 0.14, lit_c)            # chin
    return fm, at


def halo(img, cx, cy, rx, ry, color, width=10, glow=1.0, dark=False):
    ring = np.clip(ellipse_mask(cx, cy, rx, ry, 1.5) - ellipse_mask(cx, cy, rx - width, ry - width * ry / rx, 1.5), 0, 1)
    g = blur(ring, 22)
    if dark:
        comp(img, np.clip(g * 2.5, 0, 1) * 0.7 * glow, (20, 0, 0))
        comp(img, ring, color)
        inner = np.clip(ellipse_mask(cx, cy, rx - 3, ry - 3, 2) - ellipse_mask(cx, cy, rx - width + 3, ry - width * ry / rx + 3, 2), 0, 1)
        comp(img, inner * 0.6, (150, 20, 20))
    else:
        screen(img, np.clip(g * 3.0, 0, 1) * glow, color)
        comp(img, ring, color)
        comp(img, blur(ring, 2) * 0.5, (255, 250, 220))


# ---------------------------------------------------------------- output

def segment(marker, body):
    return bytes((0xFF, marker)) + struct.pack(">H", len(body) + 2) + body


def editor_segment(pic):
    """APP13 as an image editor writes it: one resource block holding a small
    JPEG preview of the picture itself."""
    small = pic.resize(PREVIEW, Image.LANCZOS)
    buf = io.BytesIO()
    small.save(buf, "JPEG", quality=80)
    thumb = buf.getvalue()
    w, h = PREVIEW
    row = (w * 24 + 31) // 32 * 4
    data = struct.pack(">IIIIIIHH", 1, w, h, row, row * h, len(thumb), 24, 1) + thumb
    block = b"8BIM" + struct.pack(">H", 0x040C) + b"\0\0" + struct.pack(">I", len(data)) + data
    if len(data) % 2:
        block += b"\0"
    return segment(0xED, b"Photoshop 3.0\0" + block)


def icc_segment():
    """APP2: littlecms's sRGB profile, dated once and for all so reruns match."""
    prof = bytearray(ImageCms.ImageCmsProfile(ImageCms.createProfile("sRGB")).tobytes())
    prof[24:36] = struct.pack(">6H", 2025, 1, 1, 0, 0, 0)
    return segment(0xE2, b"ICC_PROFILE\0" + bytes((1, 1)) + bytes(prof))


def adobe_segment():
    """APP14: version 100, no flags, colour transform 1 = YCbCr."""
    return segment(0xEE, b"Adobe" + struct.pack(">HHHB", 100, 0, 0, 1))


def save_jpeg(img, name, dpi):
    """Reduce, write through cjpeg with the 14-scan script, stamp the JFIF
    header and put the editor preview, colour profile and colour-transform
    segments after it, before the tables."""
    arr = (np.clip(img, 0, 1) * 255 + 0.5).astype(np.uint8)
    pic = Image.fromarray(arr, "RGB").resize((OUT_W, OUT_H), Image.LANCZOS)
    path = os.path.join(ASSETS, name)
    with tempfile.TemporaryDirectory() as tmp:
        ppm = os.path.join(tmp, "in.ppm")
        pic.save(ppm)
        subprocess.run(["cjpeg", "-quality", str(QUALITY), "-sample", "1x1,1x1,1x1",
                        "-scans", SCANS, "-outfile", path, ppm], check=True)
    data = bytearray(open(path, "rb").read())
    assert data[2:4] == b"\xff\xe0" and data[6:11] == b"JFIF\0", "cjpeg wrote no JFIF header"
    data[11:13] = b"\x01\x02"                          # JFIF 1.02
    data[13] = 1                                       # dots per inch
    data[14:18] = struct.pack(">HH", dpi, dpi)
    data[18:20] = b"\x00\x00"                          # no thumbnail
    end = data.rfind(b"\xff\xd9")
    del data[end + 2:]
    app0_end = 4 + struct.unpack(">H", data[4:6])[0]
    data[app0_end:app0_end] = editor_segment(pic) + icc_segment() + adobe_segment()
    with open(path, "wb") as f:
        f.write(data)
    check_jpeg(path, dpi)
    return pic


def check_jpeg(path, dpi):
    """Walk the markers and insist on the layout the game's loader relies on."""
    d = open(path, "rb").read()
    assert d[:2] == b"\xff\xd8" and d[-2:] == b"\xff\xd9"
    pos, sos, sof, app0 = 2, 0, None, None
    apps = []
    while pos < len(d):
        assert d[pos] == 0xFF, "marker expected at %d" % pos
        m = d[pos + 1]
        if m == 0xD9:
            assert pos + 2 == len(d), "bytes after the end marker"
            break
        ln = struct.unpack(">H", d[pos + 2:pos + 4])[0]
        seg = d[pos + 4:pos + 2 + ln]
        if 0xE0 <= m <= 0xEF:
            assert not sof and not sos, "application segment after the frame"
            apps.append(m)
        if m == 0xE0:
            app0 = seg
        elif m in (0xC0, 0xC1, 0xC2, 0xC3):
            assert m == 0xC2, "not progressive"
            sof = seg
        pos += 2 + ln
        if m == 0xDA:
            sos += 1
            # skip entropy-coded data: stuffed FF00 and restart markers stay inside
            while not (d[pos] == 0xFF and d[pos + 1] not in (0x00,) and not 0xD0 <= d[pos + 1] <= 0xD7):
                pos += 1
    assert sos == 14, "%d scans" % sos
    assert apps == [0xE0, 0xED, 0xE2, 0xEE], "segments before the frame: %s" % apps
    p, hh, ww, nc = struct.unpack(">BHHB", sof[:6])
    assert (p, ww, hh, nc) == (8, OUT_W, OUT_H, 3)
    comps = [tuple(sof[6 + 3 * i:9 + 3 * i]) for i in range(3)]
    assert [c[0] for c in comps] == [1, 2, 3] and all(c[1] == 0x11 for c in comps)
    assert comps[0][2] == 0 and comps[1][2] == comps[2][2] == 1
    assert app0[:5] == b"JFIF\0" and tuple(app0[5:7]) == (1, 2) and app0[7] == 1
    assert struct.unpack(">HH", app0[8:12]) == (dpi, dpi) and app0[12:14] == b"\0\0" and len(app0) == 14
    im = Image.open(path)
    im.load()
    assert im.size == (OUT_W, OUT_H) and im.mode == "RGB"


# ---------------------------------------------------------------- scenes

def stone_wall(seed, tint=(52, 46, 48)):
    """Dark dressed-stone blocks with mortar, pitted by noise."""
    rng = np.random.RandomState(seed)
    img = np.zeros((H, W, 3), np.float32)
    tex = fbm(seed, 6, 6)
    fine = fbm(seed + 1, 40, 3)
    im, d = new_mask()
    shade = np.zeros((H, W), np.float32)
    y, row = -30, 0
    while y < H:
        bh = rng.randint(95, 125)
        x = -rng.randint(0, 200)
        while x < W:
            bw = rng.randint(150, 260)
            blk = Image.new("L", (W, H), 0)
            ImageDraw.Draw(blk).rounded_rectangle([x + 5, y + 5, x + bw - 5, y + bh - 5], 10, fill=255)
            a = np.asarray(blk, np.float32) / 255.0
            shade += a * rng.uniform(0.7, 1.15)
            d.rounded_rectangle([x + 5, y + 5, x + bw - 5, y + bh - 5], 10, fill=255)
            x += bw
        y += bh
        row += 1
    stones = to_arr(im, 2.5)
    rel = relief(stones, 8, light=(-0.6, -0.6), depth=5)
    base = rgb(tint) * (0.55 + 0.6 * tex)[..., None] * (0.8 + 0.4 * fine)[..., None]
    img[:] = base * (blur(shade, 2) * (0.5 + 0.7 * rel))[..., None]
    img += (1 - stones)[..., None] * rgb((8, 6, 6))
    return img


def blood_splat(img, rng, cx, cy, size, color=(105, 0, 4), drips=True):
    im, d = new_mask()
    d.ellipse([cx - size, cy - size * 0.8, cx + size, cy + size * 0.8], fill=255)
    for _ in range(int(size / 2.5)):
        a = rng.uniform(0, 2 * math.pi)
        r = size * rng.uniform(0.6, 2.4)
        s = size * rng.uniform(0.04, 0.22) * (1.6 - r / (size * 2.4))
        x, y = cx + math.cos(a) * r, cy + math.sin(a) * r * 0.8
        d.ellipse([x - s, y - s, x + s, y + s], fill=255)
        if r < size * 1.3:
            d.line([(cx, cy), (x, y)], fill=255, width=max(2, int(s)))
    if drips:
        for _ in range(rng.randint(3, 7)):
            x = cx + rng.uniform(-size * 0.8, size * 0.8)
            ln = rng.uniform(size * 0.6, size * 3.0)
            w = rng.uniform(3, 8)
            stroke_mask(np.c_[np.full(20, x), np.linspace(cy, cy + ln, 20)], taper(20, w, w * 0.5), draw=d)
            d.ellipse([x - w * 0.9, cy + ln - w, x + w * 0.9, cy + ln + w * 1.2], fill=255)
    m = to_arr(im, 1.2)
    s = relief(m, 4, depth=5)
    col = rgb(color) * (0.5 + 0.7 * s)[..., None] + (np.clip(s - 0.9, 0, 1) * 6)[..., None] * rgb((200, 90, 80))
    comp(img, m * 0.92, col)


def scene_chained():
    """Image1: the chained pale woman on bloodied stone."""
    rng = np.random.RandomState(11)
    img = stone_wall(101)
    # cold light from above-left, darkness pooling low and at the sides
    img *= (0.35 + 0.9 * radial(470, 260, 700))[..., None]
    for cx, cy, s in [(170, 330, 60), (840, 180, 75), (760, 610, 50), (120, 700, 45), (905, 460, 35), (300, 120, 30)]:
        blood_splat(img, rng, cx, cy, s)

    # chain from a wall ring to the collar, sagging
    ring_x, ring_y = 150, 95
    halo_m = np.clip(ellipse_mask(ring_x, ring_y, 34, 34, 1) - ellipse_mask(ring_x, ring_y, 22, 22, 1), 0, 1)
    shaded_fill(img, halo_m, (80, 78, 80), (190, 185, 180), (15, 12, 12), r=4)
    comp(img, ellipse_mask(ring_x, ring_y + 40, 22, 14, 1), (35, 32, 34))

    cxn, cyn = 507, 418                      # front ring of the collar
    n = 17
    pts = []
    for i in range(n + 1):
        t = i / n
        x = ring_x + 20 + (cxn - ring_x - 20) * t
        y = ring_y + 30 + (cyn - ring_y - 30) * t + 120 * math.sin(math.pi * t)
        pts.append((x, y))
    back = []
    for i in range(n):
        (x0, y0), (x1, y1) = pts[i], pts[i + 1]
        a = math.atan2(y1 - y0, x1 - x0)
        L = math.hypot(x1 - x0, y1 - y0) * 0.75
        mx, my = (x0 + x1) / 2, (y0 + y1) / 2
        if i % 2 == 0:
            o = np.clip(ellipse_mask(mx, my, L, 15, 1, a) - ellipse_mask(mx, my, L - 9, 6, 1, a), 0, 1)
        else:
            o = ellipse_mask(mx, my, L, 5, 1, a)
        back.append(o)
    chain = np.clip(sum(back), 0, 1)
    comp(img, blur(chain, 5) * 0.8, (0, 0, 0))

    # back hair, a white veil down past the shoulders
    hx, hy, tilt = 515, 225, 0.2
    fr, fry = 92, 122
    hair_back = poly_mask([(400, 150), (450, 95), (545, 85), (640, 135), (670, 250), (690, 400), (725, 560),
                           (650, 610), (600, 520), (540, 430), (470, 430), (420, 540), (335, 600), (300, 565),
                           (345, 420), (372, 270)], 6)
    shaded_fill(img, hair_back, (175, 175, 184), (240, 240, 248), (50, 50, 62), r=22)
    hair_strands(img, rng, [(515, 100)] * 4, [(330, 590), (360, 600), (690, 600), (720, 560)],
                 [(225, 225, 232), (150, 150, 162), (250, 250, 255), (95, 95, 110)], n=300, wave=60, clip=hair_back)

    # neck
    neck = poly_mask([(468, 320), (548, 330), (556, 470), (458, 470)], 2)
    shaded_fill(img, neck, (220, 210, 206), (245, 238, 235), (120, 105, 110), r=14, light=(-0.7, -0.3))
    comp(img, ellipse_mask(505, 395, 50, 30, 10) * 0.45, (80, 60, 70))

    # white blouse: sloping shoulders and puffed sleeves
    body = poly_mask([(455, 455), (400, 470), (345, 500), (310, 560), (290, 660), (280, 840), (735, 840),
                      (722, 660), (700, 560), (665, 500), (610, 470), (558, 455), (505, 490)], 3)
    shaded_fill(img, body, (228, 226, 232), (255, 255, 255), (100, 100, 118), r=34)
    folds = np.zeros((H, W), np.float32)
    for k in range(14):
        x0 = 310 + k * 30 + rng.uniform(-8, 8)
        pts_f = bezier((x0 + (505 - x0) * 0.45, 480), (x0, 560), (x0 - 8, 620), (x0 + (x0 - 505) * 0.12, 700), 30)
        folds += stroke_mask(pts_f, taper(30, 1.5, 5), 5)
    comp(img, np.clip(folds, 0, 1) * body * 0.3, (90, 90, 110))
    for sx in (-1, 1):
        sl = ellipse_mask(505 + sx * 190, 560, 70, 85, 3, sx * 0.35)
        shaded_fill(img, sl, (225, 224, 230), (255, 255, 255), (100, 100, 118), r=22)
        seam = stroke_mask(bezier((505 + sx * 140, 500), (505 + sx * 160, 540), (505 + sx * 165, 600),
                                  (505 + sx * 150, 640), 20), 2.5, 3)
        comp(img, seam * 0.35, (90, 90, 110))
    # lace jabot down the front
    for k in range(6):
        comp(img, ellipse_mask(505 + (k % 2) * 6 - 3, 485 + k * 22, 34 - k * 2, 14, 2), (240, 238, 240))
        comp(img, ellipse_mask(505 + (k % 2) * 6 - 3, 493 + k * 22, 30 - k * 2, 3, 2) * 0.5, (140, 140, 150))
    # dark laced bodice and skirt
    dress = poly_mask([(350, 610), (450, 640), (505, 700), (560, 640), (660, 610), (705, 840), (305, 840)], 2)
    shaded_fill(img, dress, (46, 24, 38), (105, 66, 88), (6, 2, 6), r=24)
    lace = np.zeros((H, W), np.float32)
    for k in range(7):
        y = 655 + k * 26
        lace += stroke_mask([(505 - 22, y), (505 + 22, y + 14)], 2.2, 0.8) + stroke_mask([(505 + 22, y), (505 - 22, y + 14)], 2.2, 0.8)
    comp(img, np.clip(lace, 0, 1) * 0.7, (150, 120, 110))
    # a red stain spreading from the collar
    stain = np.clip(ellipse_mask(470, 505, 40, 70, 14) * (0.5 + 0.6 * fbm(5, 20, 3)), 0, 1) * body
    comp(img, stain * 0.9, (120, 4, 10))

    # face, tilted towards her shoulder, eyes half shut
    fm, at = face(img, hx, hy, fr, fry, tilt, (232, 222, 220), (120, 100, 112), 3,
                  eyes=(120, 30, 30), lid=0.45, lips=(140, 20, 35), light=(-0.6, -0.4))
    for sx in (-1, 1):
        ex, ey = at(sx * fr * 0.4, fry * 0.04)
        comp(img, ellipse_mask(ex, ey, 22, 8, 5, tilt) * 0.35, (90, 50, 80))
    mx, my = at(28, fry * 0.55)
    drip = stroke_mask(bezier((mx, my), (mx + 2, my + 30), (mx - 3, my + 50), (mx + 2, my + 78), 30),
                       taper(30, 4.5, 2.5), 1)
    comp(img, drip, (140, 0, 10))
    comp(img, ellipse_mask(mx + 2, my + 80, 5, 7, 1), (140, 0, 10))

    # fringe and the locks that frame the face and fall over the shoulders
    hair_cols = [(235, 235, 240), (170, 170, 182), (255, 255, 255), (120, 120, 135)]
    part = at(-10, -fry * 1.02)
    fringe = poly_mask([part, at(-fr * 1.05, -fry * 0.75), at(-fr * 1.1, -fry * 0.2), at(-fr * 0.75, -fry * 0.45),
                        at(-fr * 0.3, -fry * 0.62), at(fr * 0.3, -fry * 0.55), at(fr * 0.8, -fry * 0.35),
                        at(fr * 1.1, -fry * 0.1), at(fr * 1.05, -fry * 0.8)], 3)
    shaded_fill(img, fringe, (215, 215, 222), (255, 255, 255), (90, 90, 105), r=12)
    lock_l = poly_mask([at(-fr * 0.9, -fry * 0.6), at(-fr * 1.15, -fry * 0.1), at(-fr * 1.05, fry * 0.5),
                        (410, 480), (360, 600), (440, 590), (450, 470), at(-fr * 0.8, fry * 0.45),
                        at(-fr * 0.92, -fry * 0.1)], 3)
    lock_r = poly_mask([at(fr * 0.85, -fry * 0.6), at(fr * 1.15, -fry * 0.1), at(fr * 1.0, fry * 0.6),
                        (640, 470), (690, 610), (610, 580), (580, 470), at(fr * 0.78, fry * 0.5),
                        at(fr * 0.9, -fry * 0.1)], 3)
    for hm in (lock_l, lock_r):
        shaded_fill(img, hm, (205, 205, 212), (250, 250, 255), (80, 80, 95), r=12)
    strands_clip = np.clip(fringe + lock_l + lock_r, 0, 1)
    hair_strands(img, rng, [part] * 3, [at(-fr * 1.05, -fry * 0.3), at(-fr * 0.3, -fry * 0.6), at(fr * 1.0, -fry * 0.2)],
                 hair_cols, n=150, wave=12, clip=strands_clip)
    hair_strands(img, rng, [at(-fr * 0.95, -fry * 0.5)] * 2, [(380, 600), (430, 590)], hair_cols, n=120, wave=20,
                 clip=strands_clip)
    hair_strands(img, rng, [at(fr * 0.95, -fry * 0.5)] * 2, [(670, 605), (620, 580)], hair_cols, n=120, wave=20,
                 clip=strands_clip)

    # iron collar clamped round the neck, its ring and the chain on top
    arc_t = np.linspace(-0.15, math.pi + 0.15, 50)
    band = np.c_[507 + 54 * np.cos(arc_t), 392 + 20 * np.sin(arc_t)]
    collar = stroke_mask(band, 12, 1)
    back_band = stroke_mask(np.c_[507 + 54 * np.cos(-arc_t), 392 + 20 * np.sin(-arc_t)], 9, 1) * (1 - collar)
    shaded_fill(img, back_band, (40, 38, 42), (90, 88, 90), (8, 6, 8), r=5)
    shaded_fill(img, collar, (75, 72, 76), (210, 205, 200), (12, 10, 12), r=5, shine=0.4)
    for k in range(-2, 3):
        rx_ = 507 + 48 * math.cos(math.pi / 2 + k * 0.45)
        ry_ = 392 + 20 * math.sin(math.pi / 2 + k * 0.45)
        comp(img, ellipse_mask(rx_, ry_, 4.5, 4.5, 0.8), (175, 170, 165))
    shaded_fill(img, np.clip(ellipse_mask(cxn, cyn + 6, 20, 22, 1) - ellipse_mask(cxn, cyn + 6, 11, 13, 1), 0, 1),
                (80, 76, 78), (215, 210, 205), (15, 12, 12), r=4, shine=0.4)
    for o in back:
        shaded_fill(img, o, (78, 75, 78), (215, 210, 205), (10, 8, 10), r=4, shine=0.35)
    comp(img, chain * np.clip(fbm(44, 30, 3) - 0.55, 0, 1) * 1.5, (90, 40, 20))

    # cold rim light on her and the room sinking into darkness
    vignette(img, 0.85)
    img += grain(1, 0.05)[..., None]
    blood_text(img, "Lets fight again!", 640, seed=21, max_w=900)
    vignette(img, 0.25)
    return img


def ghoul(img, cx, cy, s, tilt, seed, fog):
    """One rotting ghoul head screaming with a bloody, tooth-filled mouth.
    fog (0..1) sinks the heads at the back into the murk."""
    rng = np.random.RandomState(seed)
    skin = np.array([rng.uniform(150, 190), rng.uniform(165, 195), rng.uniform(140, 165)])
    skin_c = tuple(int(c) for c in skin)
    dark = tuple(int(c * 0.28) for c in skin)
    t = np.linspace(0, 2 * math.pi, 90, endpoint=False)
    # long skull, hollow temples, jaw hanging open
    pts = np.c_[s * 0.62 * np.cos(t) * (1 - 0.18 * np.clip(np.sin(t), 0, 1)),
                s * np.sin(t) * np.where(np.sin(t) > 0, 1.12, 0.82)]
    head = poly_mask(rot_pts(pts, tilt, cx, cy), 1.2)
    shaded_fill(img, head, skin_c, tuple(min(255, int(c * 1.25)) for c in skin), dark, r=s * 0.3, depth=5)

    def at(x, y):
        p = rot_pts([[x * s, y * s]], tilt, cx, cy)[0]
        return p[0], p[1]
    rot = np.clip(fbm(seed, 12, 4) - 0.45, 0, 1) * 2.2 * head
    comp(img, rot * 0.8, (70, 80, 40))
    comp(img, np.clip(fbm(seed + 3, 24, 3) - 0.6, 0, 1) * 2.5 * head, (60, 20, 25))
    # hollow cheeks and a heavy brow
    for sx in (-1, 1):
        hx_, hy_ = at(sx * 0.4, 0.22)
        comp(img, ellipse_mask(hx_, hy_, s * 0.12, s * 0.22, s * 0.08, tilt) * 0.55 * head, dark)
        bx_, by_ = at(sx * 0.25, -0.36)
        comp(img, ellipse_mask(bx_, by_, s * 0.2, s * 0.05, s * 0.04, tilt + sx * 0.25) * 0.35 * head,
             tuple(min(255, int(c * 1.3)) for c in skin))
    # sunken sockets with pin-point eyes
    for sx in (-1, 1):
        ex, ey = at(sx * 0.24, -0.22)
        comp(img, ellipse_mask(ex, ey, s * 0.2, s * 0.15, s * 0.06, tilt + sx * 0.3), (10, 6, 6))
        comp(img, ellipse_mask(ex, ey + s * 0.01, s * 0.045, s * 0.045, 1.0), (255, 230, 150))
        add_light(img, radial(ex, ey, s * 0.12), (120, 90, 20), 0.8)
    # nose hole
    nx, ny = at(0, 0.05)
    comp(img, ellipse_mask(nx - s * 0.04, ny, s * 0.035, s * 0.06, 1.5, tilt) + ellipse_mask(nx + s * 0.04, ny, s * 0.035, s * 0.06, 1.5, tilt), (20, 8, 8))
    # gaping mouth
    mx, my = at(0, 0.55)
    mw, mh = s * 0.33, s * 0.36
    mouth = ellipse_mask(mx, my, mw, mh, 1.2, tilt)
    comp(img, blur(mouth, 6) * 0.8, (40, 0, 0))
    inside = lerp(rgb((25, 0, 2)), rgb((150, 10, 15)), radial(mx, my + mh * 0.3, mh * 1.4))
    comp(img, mouth, inside)
    # tongue
    comp(img, ellipse_mask(mx, my + mh * 0.6, mw * 0.6, mh * 0.3, 2, tilt) * mouth, (170, 40, 50))
    # teeth, jagged along both jaws
    im, d = new_mask()
    n = rng.randint(6, 9)
    for row, sign in ((-1, 1), (1, -1)):
        for k in range(n):
            u = (k + 0.5) / n * 2 - 1
            bx = u * mw * 0.92
            by = row * mh * math.sqrt(max(0.0, 1 - u * u)) * 0.95
            L = s * rng.uniform(0.1, 0.2) * (1.2 - abs(u) * 0.5)
            wd = mw / n * 0.95
            p = rot_pts([[bx - wd, by - row * 2], [bx + wd, by - row * 2], [bx + rng.uniform(-3, 3), by + sign * L]],
                        tilt, mx, my)
            d.polygon([tuple(q) for q in p], fill=255)
    teeth = to_arr(im, 0.8) * np.clip(blur(mouth, 2) * 1.3, 0, 1)
    tcol = lerp(rgb((235, 225, 180)), rgb((120, 100, 50)), fbm(seed + 5, 30, 2))
    comp(img, teeth, tcol)
    comp(img, teeth * np.clip(fbm(seed + 9, 18, 2) - 0.5, 0, 1) * 2.5, (150, 0, 5))
    # blood running from the lower lip and chin
    im, d = new_mask()
    for _ in range(rng.randint(3, 6)):
        u = rng.uniform(-0.8, 0.8)
        x0, y0 = at(u * 0.33, 0.55 + 0.34 * math.sqrt(1 - u * u))
        L = s * rng.uniform(0.2, 0.8)
        w = s * rng.uniform(0.02, 0.045)
        stroke_mask(np.c_[np.full(16, x0), np.linspace(y0 - 4, y0 + L, 16)], taper(16, w, w * 0.6), draw=d)
        d.ellipse([x0 - w, y0 + L - w, x0 + w, y0 + L + w * 1.3], fill=255)
    comp(img, to_arr(im, 1), (130, 0, 6))
    comp(img, np.clip(ellipse_mask(mx, my + mh, mw * 1.1, mh * 0.35, 5, tilt) - mouth, 0, 1) * 0.7, (110, 0, 5))
    # fog of depth
    comp(img, head * fog, (12, 14, 10))


def scene_ghouls():
    """Image2: a crowd of ghouls pressing towards the viewer."""
    rng = np.random.RandomState(22)
    img = vgrad((20, 26, 18), (8, 6, 6))
    img *= (0.6 + 0.8 * fbm(2, 5, 5))[..., None]
    rows = [  # y, size, count, fog
        (120, 95, 7, 0.62),
        (290, 120, 6, 0.42),
        (470, 150, 5, 0.2),
        (700, 190, 4, 0.0),
    ]
    seed = 200
    for y, s, count, fog in rows:
        xs = np.linspace(0, W, count + 1)[:-1] + W / count / 2 + rng.uniform(-40, 40)
        for x in xs:
            seed += 1
            ghoul(img, x + rng.uniform(-30, 30), y + rng.uniform(-30, 30), s * rng.uniform(0.9, 1.1),
                  rng.uniform(-0.35, 0.35), seed, fog)
        # mist rolling between the rows
        mist = fbm(seed, 6, 4) * np.clip(1 - abs(YY - (y + s * 1.1)) / (s * 0.8), 0, 1)
        comp(img, mist * 0.45, (25, 35, 28))
    add_light(img, radial(500, 380, 520), (60, 50, 20), 0.35)
    vignette(img, 0.85)
    img += grain(2, 0.06)[..., None]
    blood_text(img, "What a knucklehead!", 420, seed=22, max_w=930, backing=0.7)
    vignette(img, 0.2)
    return img


def veins(img, rng, count, color, width=7.0):
    """Branching blood vessels across a surface."""
    im, d = new_mask()

    def branch(x, y, a, w, depth):
        if depth == 0 or w < 0.8:
            return
        L = rng.uniform(60, 140)
        pts = [(x, y)]
        for _ in range(8):
            a += rng.uniform(-0.35, 0.35)
            x += math.cos(a) * L / 8
            y += math.sin(a) * L / 8
            pts.append((x, y))
        stroke_mask(pts, taper(len(pts), w, w * 0.75), draw=d)
        branch(x, y, a + rng.uniform(-0.5, 0.5), w * 0.8, depth - 1)
        if rng.rand() < 0.7:
            branch(x, y, a + rng.choice([-1, 1]) * rng.uniform(0.6, 1.2), w * 0.55, depth - 1)
    for _ in range(count):
        branch(rng.uniform(-50, W + 50), rng.uniform(-50, H + 50), rng.uniform(0, 2 * math.pi), width, 6)
    m = to_arr(im, 1.2)
    comp(img, blur(m, 6) * 0.5, (30, 0, 0))
    shaded_fill(img, m, color, tuple(min(255, int(c * 1.8) + 20) for c in color), (25, 0, 2), r=3, depth=4)


def scene_skull():
    """Image3: the skull-faced giant takes its victim."""
    rng = np.random.RandomState(33)
    img = vgrad((170, 14, 12), (50, 0, 2))
    img *= (0.6 + 0.7 * fbm(3, 5, 5))[..., None]
    veins(img, rng, 16, (95, 0, 8), 7)
    veins(img, rng, 20, (200, 30, 30), 3)
    img *= (0.4 + 0.8 * radial(500, 330, 720))[..., None]

    # the head: cranium, cheekbones narrowing to a long jaw
    cx = 500
    # domed cranium, pinched temples, flaring cheekbones, then the long jaw
    skull = poly_mask([(262, 230), (285, 120), (375, 38), (500, 12), (625, 38), (715, 120), (738, 230),
                       (712, 290), (765, 330), (735, 385), (665, 415), (655, 540), (600, 645), (500, 668),
                       (400, 645), (345, 540), (335, 415), (265, 385), (235, 330), (288, 290)], 4)
    comp(img, blur(skull, 30) * 0.8, (20, 0, 0))
    bone = lerp(rgb((235, 215, 190)), rgb((150, 90, 80)), fbm(34, 10, 5))
    s = relief(skull, 40, light=(-0.3, -0.8), depth=5)
    edge = np.clip(blur(skull, 45) * 1.6, 0, 1) ** 1.4
    col = bone * (0.2 + 0.9 * s * edge)[..., None]
    col = col + (1 - edge)[..., None] * rgb((120, 10, 5)) * 0.5          # red rim from the background
    comp(img, skull, col)
    for sx in (-1, 1):
        comp(img, ellipse_mask(cx + sx * 215, 230, 45, 110, 30, sx * 0.2) * 0.55, (40, 5, 5))   # temples
        comp(img, ellipse_mask(cx + sx * 110, 135, 95, 22, 12, sx * 0.3) * 0.45, (255, 235, 210))  # brow ridge
    comp(img, np.clip(fbm(35, 30, 3) - 0.55, 0, 1) * 2.0 * skull, (80, 30, 20))     # stains
    cracks = np.zeros((H, W), np.float32)
    for k in range(5):
        x0, y0 = rng.uniform(350, 650), rng.uniform(30, 120)
        pts = [(x0, y0)]
        for _ in range(7):
            x0 += rng.uniform(-18, 18)
            y0 += rng.uniform(8, 22)
            pts.append((x0, y0))
        cracks += stroke_mask(pts, taper(len(pts), 2.5, 0.6), 0.8)
    comp(img, np.clip(cracks, 0, 1) * 0.8, (40, 10, 8))
    # cheekbone hollows
    for sx in (-1, 1):
        comp(img, ellipse_mask(cx + sx * 150, 380, 60, 90, 25, sx * 0.3) * 0.6, (40, 5, 5))
    # eye sockets with burning eyes
    for sx in (-1, 1):
        ex, ey = cx + sx * 115, 215
        sock = ellipse_mask(ex, ey, 85, 70, 4, sx * 0.35)
        comp(img, blur(sock, 10), (40, 5, 5))
        comp(img, sock, (8, 0, 0))
        add_light(img, radial(ex, ey, 90) ** 2, (255, 30, 10), 1.3)
        comp(img, ellipse_mask(ex, ey + 5, 28, 22, 3, sx * 0.3), (255, 60, 20))
        comp(img, ellipse_mask(ex, ey + 5, 12, 10, 2), (255, 230, 160))
        add_light(img, radial(ex, ey, 220) ** 3, (255, 40, 0), 0.6)
    # nasal cavity
    comp(img, poly_mask([(cx, 290), (cx - 40, 340), (cx - 30, 370), (cx, 355), (cx + 30, 370), (cx + 40, 340)], 3),
         (15, 0, 0))
    # the maw, gaping
    maw = poly_mask([(360, 420), (440, 400), (560, 400), (640, 420), (650, 520), (600, 610), (500, 640),
                     (400, 610), (350, 520)], 6)
    comp(img, maw, lerp(rgb((10, 0, 0)), rgb((110, 0, 10)), radial(500, 560, 200)))
    # long fangs: upper row hanging, lower row rising
    im, d = new_mask()
    for k in range(9):
        u = (k + 0.5) / 9
        x = 370 + u * 260
        L = 110 - abs(u - 0.5) * 120 + rng.uniform(-10, 10)
        if k in (1, 7):
            L += 55
        y0 = 405 + abs(u - 0.5) * 30
        d.polygon([(x - 15, y0), (x + 15, y0), (x + 2, y0 + L)], fill=255)
    for k in range(8):
        u = (k + 0.5) / 8
        x = 385 + u * 230
        L = 80 - abs(u - 0.5) * 60 + rng.uniform(-8, 8)
        y0 = 620 - abs(u - 0.5) * 60
        d.polygon([(x - 14, y0), (x + 14, y0), (x - 1, y0 - L)], fill=255)
    teeth = to_arr(im, 1.0)
    ts = relief(teeth, 5, light=(-0.5, -0.5), depth=4)
    tcol = lerp(rgb((130, 100, 70)), rgb((245, 235, 205)), ts)
    comp(img, teeth, tcol)
    comp(img, teeth * np.clip(YY - 470, 0, 60)[:] / 60 * (YY < 560) * 0.7, (150, 0, 5))

    # the victim, lying across the foreground
    body_col, body_lit, body_dark = (225, 205, 200), (255, 240, 235), (110, 70, 75)
    tongue_pts = np.r_[
        bezier((500, 600), (520, 680), (440, 700), (330, 690), 40),
        bezier((330, 690), (280, 690), (300, 800), (380, 810), 30)[1:],
        bezier((380, 810), (460, 815), (470, 660), (560, 660), 30)[1:],
        bezier((560, 660), (650, 660), (620, 815), (700, 815), 30)[1:],
        bezier((700, 815), (780, 815), (800, 690), (860, 700), 30)[1:],
        bezier((860, 700), (900, 705), (920, 660), (905, 640), 20)[1:],
    ]
    n = len(tongue_pts)
    wid = np.r_[np.full(n - 40, 26.0), np.linspace(26, 9, 40)]
    dirs = np.gradient(tongue_pts, axis=0)
    # segments heading upward pass behind the body, downward ones in front
    behind = dirs[:, 1] < 0

    def tongue_part(sel):
        im, d = new_mask()
        idx = np.nonzero(sel)[0]
        if len(idx) == 0:
            return np.zeros((H, W), np.float32)
        runs = np.split(idx, np.nonzero(np.diff(idx) > 1)[0] + 1)
        for r in runs:
            lo, hi = max(0, r[0] - 1), min(n, r[-1] + 2)
            if hi - lo >= 2:
                stroke_mask(tongue_pts[lo:hi], wid[lo:hi], draw=d)
                d.ellipse([tongue_pts[lo][0] - wid[lo], tongue_pts[lo][1] - wid[lo],
                           tongue_pts[lo][0] + wid[lo], tongue_pts[lo][1] + wid[lo]], fill=255)
        return to_arr(im, 1.2)

    def paint_tongue(m):
        s = relief(m, 9, light=(-0.4, -0.8), depth=6)
        col = lerp(rgb((70, 0, 8)), rgb((215, 35, 45)), np.clip(s * 1.3, 0, 1))
        col = col + (np.clip(s - 0.88, 0, 1) * 8)[..., None] ** 2 * rgb((255, 190, 190))
        col = col * (0.85 + 0.3 * fbm(36, 40, 2))[..., None]
        comp(img, blur(m, 8) * 0.6, (20, 0, 0))
        comp(img, m, col)

    paint_tongue(tongue_part(behind))
    # shadow under the body
    comp(img, ellipse_mask(520, 810, 360, 30, 18) * 0.8, (20, 0, 0))
    legs = np.clip(stroke_mask(bezier((560, 745), (650, 740), (760, 760), (860, 770), 30), taper(30, 38, 16), 2)
                   + stroke_mask(bezier((560, 760), (650, 770), (760, 790), (850, 800), 30), taper(30, 36, 15), 2), 0, 1)
    torso = ellipse_mask(420, 750, 150, 52, 2, 0.02)
    head = ellipse_mask(235, 725, 48, 42, 2, -0.2)
    neck = ellipse_mask(285, 740, 30, 22, 2)
    arm = stroke_mask(bezier((330, 760), (300, 800), (260, 805), (220, 800), 20), taper(20, 16, 11), 2)
    hand = ellipse_mask(212, 800, 16, 11, 2)
    fig = np.clip(legs + torso + head + neck + arm + hand, 0, 1)
    shaded_fill(img, fig, body_col, body_lit, body_dark, r=16, light=(-0.3, -0.9), depth=5)
    add_light(img, fig * radial(500, 300, 800), (120, 10, 0), 0.4)
    # dark hair spilling from the head, closed eye
    hair = ellipse_mask(215, 708, 52, 40, 3, -0.3) * (1 - ellipse_mask(250, 740, 40, 34, 3))
    comp(img, hair, (35, 20, 18))
    hair_strands(img, rng, [(200, 700)] * 3, [(150, 770), (170, 790), (130, 760)], [(35, 20, 18), (60, 35, 28)],
                 width=(3, 1), wave=12, n=50)
    comp(img, stroke_mask(bezier((245, 725), (252, 730), (260, 730), (266, 724), 10), 1.8, 0.8), (80, 40, 40))
    comp(img, stroke_mask(bezier((270, 758), (278, 760), (283, 758), (286, 754), 10), 1.8, 0.8) * 0.6, (140, 40, 50))
    paint_tongue(tongue_part(~behind))

    vignette(img, 0.8)
    img += grain(3, 0.05)[..., None]
    blood_text(img, "You lose!", 470, seed=33, max_w=800, size=190, backing=0.92)
    vignette(img, 0.2)
    return img


def sky(seed, top, bottom, cloud, cloud_amount, sun=None):
    img = vgrad(top, bottom)
    c = fbm(seed, 3, 6)
    c2 = fbm(seed + 1, 8, 4)
    clouds = np.clip((c * 0.75 + c2 * 0.35 - 0.55) * 3.0, 0, 1) * cloud_amount
    lit = relief(clouds, 20, light=(0.3, -0.9), depth=3)
    comp(img, clouds, lerp(rgb(cloud) * 0.78, rgb(cloud), lit))
    if sun is not None:
        sx, sy, sr, scol = sun
        screen(img, radial(sx, sy, sr) ** 1.6, scol)
        ang = np.arctan2(YY - sy, XX - sx)
        rays = (np.sin(ang * 13) * 0.5 + 0.5) ** 4 * (np.sin(ang * 7 + 1) * 0.5 + 0.5)
        screen(img, rays * radial(sx, sy, sr * 2.2) * 0.55, scol)
    return img


def winged_figure(img, seed, cx, hy, hair, hair_len, eyes, lid, wing, halo_kind, outfit, sword=False,
                  skin=(240, 214, 196), wing_span=430, wing_lift=0.55):
    """A frontal winged woman: wings, hair, body, face, halo, in painting order."""
    rng = np.random.RandomState(seed)
    fr, fry = 78, 100
    light_c, mid_c, dark_c = wing
    # wings from the shoulder blades
    pal = dict(base=dark_c, tip=light_c, edge=tuple(min(255, int(c * 1.6) + 30) for c in light_c), shaft=mid_c,
               shadow=(0, 0, 0), shadow_a=0.45)
    angel_wing(img, (cx - 70, hy + 200), wing_lift + 0.25, wing_span * 0.85, -1, seed + 1, pal)
    angel_wing(img, (cx + 70, hy + 200), wing_lift + 0.25, wing_span * 0.85, 1, seed + 2, pal)
    if halo_kind == "gold":
        halo(img, cx, hy - 120, 120, 34, (255, 205, 70), width=13)
    elif halo_kind == "dark":
        halo(img, cx, hy - 10, 150, 150, (30, 20, 24), width=18, dark=True)
    # long hair behind the body
    hc = [tuple(int(min(255, c * k)) for c in hair) for k in (1.0, 0.7, 1.25, 0.5)]
    back = poly_mask([(cx - 95, hy - 60), (cx - 60, hy - 115), (cx + 60, hy - 115), (cx + 95, hy - 60),
                      (cx + 125, hy + 100), (cx + 150, hy + hair_len), (cx + 60, hy + hair_len + 30),
                      (cx - 60, hy + hair_len + 30), (cx - 150, hy + hair_len), (cx - 125, hy + 100)], 6)
    shaded_fill(img, back, hc[0], hc[2], hc[3], r=24)
    hair_strands(img, rng, [(cx, hy - 105)] * 2, [(cx - 140, hy + hair_len), (cx + 140, hy + hair_len)], hc,
                 n=260, wave=40, clip=back)
    # neck and body
    neck = poly_mask([(cx - 32, hy + 60), (cx + 32, hy + 60), (cx + 40, hy + 170), (cx - 40, hy + 170)], 2)
    shaded_fill(img, neck, skin, tuple(min(255, c + 15) for c in skin), tuple(int(c * 0.55) for c in skin), r=12)
    torso = [(cx - 40, hy + 150), (cx - 130, hy + 185), (cx - 175, hy + 240), (cx - 170, H + 10),
             (cx + 170, H + 10), (cx + 175, hy + 240), (cx + 130, hy + 185), (cx + 40, hy + 150), (cx, hy + 190)]
    if outfit == "robe":
        m = poly_mask(torso, 3)
        shaded_fill(img, m, (236, 236, 242), (255, 255, 255), (140, 140, 165), r=34)
        folds = np.zeros((H, W), np.float32)
        for k in range(12):
            x0 = cx - 150 + k * 27 + rng.uniform(-6, 6)
            folds += stroke_mask(bezier((cx + (x0 - cx) * 0.4, hy + 200), (x0, hy + 300), (x0 + 10, hy + 420),
                                        (x0 + (x0 - cx) * 0.25, H), 30), taper(30, 1.5, 6), 6)
        comp(img, np.clip(folds, 0, 1) * m * 0.35, (120, 120, 150))
        # golden girdle and neckline
        comp(img, stroke_mask(bezier((cx - 150, hy + 330), (cx - 50, hy + 350), (cx + 50, hy + 350),
                                     (cx + 150, hy + 330), 30), 8, 1.5) * m, (220, 180, 70))
        comp(img, stroke_mask(bezier((cx - 70, hy + 165), (cx - 30, hy + 215), (cx + 30, hy + 215),
                                     (cx + 70, hy + 165), 30), 4, 1.5) * 0.8, (215, 175, 70))
    else:
        m = poly_mask(torso, 3)
        shaded_fill(img, m, (45, 40, 48), (150, 140, 160), (6, 5, 8), r=20, shine=0.5)
        # breastplate plates and pauldrons, trimmed in red
        trim = np.zeros((H, W), np.float32)
        for y in (hy + 330, hy + 380, hy + 430):
            trim += stroke_mask(bezier((cx - 150, y - 10), (cx - 50, y + 15), (cx + 50, y + 15), (cx + 150, y - 10), 30), 5, 1)
        trim += stroke_mask(bezier((cx - 120, hy + 190), (cx - 60, hy + 300), (cx + 60, hy + 300), (cx + 120, hy + 190), 30), 6, 1)
        trim += stroke_mask([(cx, hy + 215), (cx, hy + 330)], 4, 1)
        comp(img, np.clip(trim, 0, 1) * m, (190, 20, 25))
        for sx in (-1, 1):
            p = ellipse_mask(cx + sx * 150, hy + 225, 75, 55, 2, sx * 0.35)
            shaded_fill(img, p, (50, 45, 55), (170, 160, 180), (6, 5, 8), r=12, shine=0.6)
            ring = np.clip(p - ellipse_mask(cx + sx * 150, hy + 232, 65, 45, 2, sx * 0.35), 0, 1)
            comp(img, ring, (180, 20, 25))
            for k in range(3):
                comp(img, ellipse_mask(cx + sx * (110 + k * 35), hy + 200 + k * 10, 4, 4, 0.8), (220, 200, 180))
    # arms down along the sides
    for sx in (-1, 1):
        arm = stroke_mask(bezier((cx + sx * 165, hy + 230), (cx + sx * 190, hy + 360), (cx + sx * 185, hy + 470),
                                 (cx + sx * 150, hy + 560), 30), taper(30, 40, 26), 2)
        if outfit == "robe":
            shaded_fill(img, arm, (232, 232, 240), (255, 255, 255), (135, 135, 160), r=16)
        else:
            shaded_fill(img, arm, (40, 36, 44), (150, 140, 160), (6, 5, 8), r=12, shine=0.5)
            comp(img, stroke_mask([(cx + sx * 196, hy + 440), (cx + sx * 168, hy + 452)], 5, 1), (190, 20, 25))
    if sword:
        # a long sword held upright in her right hand, point to the sky
        hx_, hy_ = cx - 150, hy + 560
        blade = poly_mask([(hx_ - 16, hy_ - 55), (hx_ + 16, hy_ - 55), (hx_ + 12, 60), (hx_, 10), (hx_ - 12, 60)], 1.5)
        bs = np.clip((XX - (hx_ - 16)) / 32, 0, 1)
        bcol = lerp(rgb((110, 115, 130)), rgb((240, 245, 255)), np.abs(np.sin(bs * math.pi * 0.9)))
        comp(img, blur(blade, 14) * 0.6, (255, 255, 255))
        comp(img, blade, bcol)
        comp(img, stroke_mask([(hx_, hy_ - 60), (hx_, 70)], 2, 1) * 0.6, (80, 85, 100))
        guard = stroke_mask(bezier((hx_ - 75, hy_ - 70), (hx_ - 30, hy_ - 50), (hx_ + 30, hy_ - 50), (hx_ + 75, hy_ - 70), 20), 10, 1)
        shaded_fill(img, guard, (60, 50, 55), (200, 180, 170), (10, 6, 8), r=5, shine=0.5)
        grip = stroke_mask([(hx_, hy_ - 48), (hx_, hy_ + 50)], 10, 1)
        shaded_fill(img, grip, (90, 15, 20), (200, 60, 60), (20, 0, 0), r=5)
        comp(img, ellipse_mask(hx_, hy_ + 58, 15, 15, 1), (170, 20, 30))
        hand = ellipse_mask(hx_, hy_ + 5, 30, 26, 2)
        shaded_fill(img, hand, (40, 36, 44), (150, 140, 160), (6, 5, 8), r=8, shine=0.5)
    # face and front hair
    fm, at = face(img, cx, hy, fr, fry, 0.0, skin, tuple(int(c * 0.62) for c in skin), seed + 3,
                  eyes=eyes, lid=lid, lips=(200, 80, 90), light=(-0.4, -0.7))
    fringe = poly_mask([(cx, hy - 112), at(-fr * 1.1, -fry * 0.6), at(-fr * 1.08, -fry * 0.05), at(-fr * 0.8, -fry * 0.5),
                        at(-fr * 0.2, -fry * 0.7), at(fr * 0.6, -fry * 0.5), at(fr * 1.08, -fry * 0.05),
                        at(fr * 1.1, -fry * 0.6)], 3)
    locks = np.zeros((H, W), np.float32)
    for sx in (-1, 1):
        locks += poly_mask([at(sx * fr * 0.95, -fry * 0.5), at(sx * fr * 1.2, 0), at(sx * fr * 1.25, fry * 0.8),
                            (cx + sx * 165, hy + 260), (cx + sx * 135, hy + 360), (cx + sx * 110, hy + 240),
                            at(sx * fr * 0.85, fry * 0.4), at(sx * fr * 0.9, -fry * 0.2)], 3)
    front = np.clip(fringe + locks, 0, 1)
    shaded_fill(img, front, hc[0], hc[2], hc[3], r=12)
    hair_strands(img, rng, [(cx, hy - 105)], [at(-fr * 1.1, -fry * 0.1)], hc, n=100, wave=15, clip=front)
    hair_strands(img, rng, [(cx, hy - 105)], [at(fr * 1.1, -fry * 0.1)], hc, n=100, wave=15, clip=front)
    for sx in (-1, 1):
        hair_strands(img, rng, [at(sx * fr, -fry * 0.6)], [(cx + sx * 140, hy + 360)], hc, n=110, wave=18, clip=front)
    if halo_kind == "gold_front":
        halo(img, cx, hy - 125, 115, 30, (255, 210, 80), width=12)


def scene_angel_normal():
    """Image5: the dark-winged warrior."""
    img = sky(51, (200, 196, 205), (150, 140, 150), (240, 236, 240), 1.0)
    winged_figure(img, 51, 520, 225, (190, 40, 20), 360, (60, 110, 60), 0.15,
                  ((70, 65, 75), (40, 35, 45), (5, 4, 8)), "dark", "armour", sword=True, wing_lift=0.65,
                  skin=(238, 212, 200))
    vignette(img, 0.7)
    img += grain(5, 0.04)[..., None]
    glow_text(img, "You win!", 560)
    return img


def god_rays(img, cx, cy, seed, color, strength=0.6, reach=900):
    """Shafts of light fanning out from a point behind the figure."""
    rng = np.random.RandomState(seed)
    ang = np.arctan2(YY - cy, XX - cx)
    rays = np.zeros((H, W), np.float32)
    for k, amp in ((9, 0.5), (15, 0.35), (23, 0.25)):
        ph = rng.uniform(0, 2 * math.pi)
        rays += amp * (np.sin(ang * k + ph) * 0.5 + 0.5) ** 3
    rays = np.clip(rays / 1.1, 0, 1) ** 1.5
    fall = np.clip(1 - np.sqrt((XX - cx) ** 2 + (YY - cy) ** 2) / reach, 0, 1)
    screen(img, rays * fall * strength, color)
    screen(img, radial(cx, cy, reach * 0.5) ** 1.8, color)


def hand(img, x, y, size, angle, skin, lit, dark, spread=0.35, curl=0.0):
    """An open hand, palm to the viewer: palm, four fingers fanned, thumb."""
    m = ellipse_mask(x, y, size * 0.55, size * 0.62, 1.2, angle)
    im, d = new_mask()
    for k in range(4):
        a = angle - math.pi / 2 + (k - 1.5) * spread * 0.45
        L = size * (0.95, 1.05, 1.0, 0.8)[k]
        b = np.array([x, y]) + np.array([math.cos(a), math.sin(a)]) * size * 0.45
        e = b + np.array([math.cos(a + curl), math.sin(a + curl)]) * L
        stroke_mask(bezier(b, b + (e - b) * 0.4, e - (e - b) * 0.2, e, 12), taper(12, size * 0.15, size * 0.11), draw=d)
        d.ellipse([e[0] - size * 0.11, e[1] - size * 0.11, e[0] + size * 0.11, e[1] + size * 0.11], fill=255)
    fingers = to_arr(im, 1.2)
    ta = angle + math.pi * 0.05
    tb = np.array([x, y]) + np.array([math.cos(ta), math.sin(ta)]) * size * 0.35
    te = tb + np.array([math.cos(ta - 0.6), math.sin(ta - 0.6)]) * size * 0.7
    thumb = stroke_mask(bezier(tb, tb + (te - tb) * 0.5, te, te, 10), taper(10, size * 0.2, size * 0.13), 1.2)
    hm = np.clip(m + fingers + thumb, 0, 1)
    shaded_fill(img, hm, skin, lit, dark, r=size * 0.18, depth=5)
    comp(img, fingers * (1 - blur(m, 2)) * 0.0 + np.clip(blur(fingers, 1.5) - fingers, 0, 1) * 0.5, dark)
    return hm


def lily(img, base, ang, L, rng):
    """A white trumpet lily: petals curling open round a green throat, stamens."""
    pal = dict(base=(170, 200, 120), tip=(255, 255, 250), edge=(255, 255, 255), shaft=(235, 240, 215),
               shadow=(90, 110, 120), shadow_a=0.25)
    for k in (-2, 2, -1, 1, 0):
        a = ang + k * 0.28 + rng.uniform(-0.05, 0.05)
        feather(img, base, a, L * (1 - 0.08 * abs(k)), L * 0.2, pal, bend=-np.sign(k) * 0.12 if k else 0.0,
                shadow=(3, 5), pointed=0.8)
    im, d = new_mask()
    for k in range(5):
        a = ang + (k - 2) * 0.12
        e = (base[0] + math.cos(a) * L * 0.85, base[1] + math.sin(a) * L * 0.85)
        d.line([tuple(base), e], fill=255, width=2)
        comp(img, ellipse_mask(e[0], e[1], 4, 7, 1, a + math.pi / 2), (215, 120, 30))
    comp(img, to_arr(im, 0.6) * 0.8, (200, 210, 140))
    comp(img, ellipse_mask(base[0], base[1], L * 0.1, L * 0.1, 3) * 0.7, (120, 160, 70))


def scene_angel_easy():
    """Image4: a blonde angel flies out of the bright sky towards the viewer."""
    rng = np.random.RandomState(41)
    img = sky(41, (255, 238, 200), (252, 214, 150), (255, 250, 238), 0.8)
    god_rays(img, 500, 250, 41, (255, 246, 215), 0.75)
    cx, hy = 500, 250
    pal = dict(base=(205, 188, 168), tip=(255, 253, 246), edge=(255, 255, 255), shaft=(255, 248, 230),
               shadow=(150, 115, 80), shadow_a=0.35)
    # wings thrown wide and high behind her
    angel_wing(img, (cx - 50, hy + 170), 1.0, 440, -1, 42, pal, spread=1.2)
    angel_wing(img, (cx + 50, hy + 170), 1.0, 440, 1, 43, pal, spread=1.2)
    hair = [(246, 206, 110), (200, 150, 60), (255, 232, 150), (150, 100, 40)]
    # hair streaming back behind the head in the wind of her flight
    back = poly_mask([(cx - 60, hy - 95), (cx - 150, hy - 150), (cx - 250, hy - 120), (cx - 200, hy - 60),
                      (cx - 290, hy + 10), (cx - 190, hy + 40), (cx - 240, hy + 130), (cx - 110, hy + 90),
                      (cx - 60, hy + 120), (cx + 60, hy + 120), (cx + 110, hy + 90), (cx + 240, hy + 130),
                      (cx + 190, hy + 40), (cx + 290, hy + 10), (cx + 200, hy - 60), (cx + 250, hy - 120),
                      (cx + 150, hy - 150), (cx + 60, hy - 95)], 22)
    back = np.clip(back * 1.4, 0, 1)
    shaded_fill(img, back, hair[0], hair[2], hair[1], r=24)
    ends = [(cx - 250, hy - 120), (cx - 290, hy + 10), (cx - 240, hy + 130), (cx + 250, hy - 120),
            (cx + 290, hy + 10), (cx + 240, hy + 130), (cx - 150, hy - 150), (cx + 150, hy - 150)]
    hair_strands(img, rng, [(cx - (cx - e[0]) * 0.2, hy - 20) for e in ends], ends, hair[:3],
                 n=420, wave=30, alpha=0.6, clip=back)
    # neck and a body foreshortened as she dives forward: broad shoulders,
    # the robe narrowing as it trails away behind her
    skin = (244, 218, 198)
    lit_s, dark_s = (255, 238, 222), (170, 125, 105)
    neck = poly_mask([(cx - 30, hy + 60), (cx + 30, hy + 60), (cx + 38, hy + 150), (cx - 38, hy + 150)], 2)
    shaded_fill(img, neck, skin, lit_s, dark_s, r=12)
    comp(img, ellipse_mask(cx, hy + 95, 38, 28, 12) * 0.45, dark_s)
    robe = poly_mask([(cx - 40, hy + 135), (cx - 120, hy + 150), (cx - 150, hy + 200), (cx - 120, hy + 300),
                      (cx - 95, hy + 400), (cx - 120, hy + 500), (cx - 70, hy + 470), (cx - 60, hy + 560),
                      (cx - 10, hy + 500), (cx + 30, hy + 590), (cx + 55, hy + 480), (cx + 130, hy + 520),
                      (cx + 95, hy + 400), (cx + 120, hy + 300), (cx + 150, hy + 200), (cx + 120, hy + 150),
                      (cx + 40, hy + 135), (cx, hy + 170)], 3)
    robe = robe * np.clip((hy + 600 - YY) / 220, 0, 1)
    shaded_fill(img, robe, (240, 236, 230), (255, 255, 255), (175, 160, 150), r=30)
    folds = np.zeros((H, W), np.float32)
    for k in range(9):
        x0 = cx - 90 + k * 22 + rng.uniform(-5, 5)
        folds += stroke_mask(bezier((cx + (x0 - cx) * 1.2, hy + 170), (x0, hy + 280), (x0 * 0.9 + cx * 0.1, hy + 400),
                                    (cx + (x0 - cx) * 0.9, hy + 540), 30), taper(30, 1.5, 5), 5)
    comp(img, np.clip(folds, 0, 1) * robe * 0.3, (170, 150, 140))
    comp(img, stroke_mask(bezier((cx - 70, hy + 150), (cx - 30, hy + 200), (cx + 30, hy + 200), (cx + 70, hy + 150), 30),
                          4, 1.5) * 0.85, (225, 180, 70))
    comp(img, stroke_mask(bezier((cx - 115, hy + 300), (cx - 40, hy + 320), (cx + 40, hy + 320), (cx + 115, hy + 300), 30),
                          7, 1.5) * robe, (225, 180, 70))
    # arms flung open and reaching forward, wide sleeves streaming back
    for sx in (-1, 1):
        sh = (cx + sx * 130, hy + 180)
        el = (cx + sx * 235, hy + 215)
        wr = (cx + sx * 285, hy + 170)
        sleeve = poly_mask([sh, (cx + sx * 190, hy + 160), (el[0], el[1] - 30), (wr[0] + sx * 5, wr[1] - 20),
                            (wr[0] + sx * 15, wr[1] + 25), (cx + sx * 300, hy + 290), (cx + sx * 250, hy + 330),
                            (cx + sx * 215, hy + 290), (cx + sx * 180, hy + 330), (cx + sx * 140, hy + 260)], 3)
        shaded_fill(img, sleeve, (238, 234, 228), (255, 255, 255), (170, 155, 145), r=22)
        comp(img, stroke_mask(bezier((cx + sx * 215, hy + 200), (cx + sx * 225, hy + 250), (cx + sx * 240, hy + 290),
                                     (cx + sx * 250, hy + 320), 20), taper(20, 2, 4), 4) * sleeve * 0.3, (170, 150, 140))
        hand(img, wr[0] + sx * 20, wr[1] - 15, 52, sx * 0.45, skin, lit_s, dark_s)
    halo(img, cx, hy - 130, 112, 30, (255, 200, 60), width=12)
    face(img, cx, hy, 70, 90, 0.0, skin, tuple(int(c * 0.62) for c in skin), 44,
         eyes=(40, 165, 70), lid=0.0, lips=(205, 85, 95), light=(-0.2, -0.8))
    # hair swept back off the brow, parted in the middle
    cap = np.clip(ellipse_mask(cx, hy - 52, 86, 62, 3) * (1 - ellipse_mask(cx, hy + 12, 66, 62, 6)), 0, 1)
    shaded_fill(img, cap, hair[0], hair[2], hair[1], r=14, light=(-0.2, -0.9))
    for sx in (-1, 1):
        hair_strands(img, rng, [(cx, hy - 110)], [(cx + sx * 95, hy - 20)], hair[:3], n=90, wave=8, alpha=0.5,
                     clip=cap)
    # bloom: the light she comes from spills over everything
    screen(img, radial(500, 150, 650) ** 2 * 0.35, (255, 240, 205))
    vignette(img, 0.35)
    img += grain(4, 0.025)[..., None]
    glow_text(img, "You win!", 560)
    return img


def scene_angel_hard():
    """Image6: a calm angel in three-quarter view with a lily, her hair in the wind."""
    rng = np.random.RandomState(61)
    img = sky(61, (125, 170, 222), (214, 231, 247), (252, 253, 255), 0.7)
    img = lerp(img, blur(img, 6), 0.6)
    cx, hy = 420, 235
    pal = dict(base=(168, 178, 205), tip=(255, 255, 255), edge=(255, 255, 255), shaft=(245, 248, 255),
               shadow=(80, 95, 140), shadow_a=0.35)
    # wings half folded behind her back, the far one peeking over her shoulder
    angel_wing(img, (cx + 60, hy + 190), 1.45, 330, 1, 62, pal, fold=0.9, spread=0.6)
    angel_wing(img, (cx - 70, hy + 200), 1.25, 430, -1, 63, pal, fold=0.75, spread=0.7)
    hair = [(240, 205, 120), (195, 150, 70), (255, 230, 160), (140, 100, 45)]
    # long hair blown out sideways behind her
    flow = poly_mask([(cx + 20, hy - 105), (cx - 70, hy - 110), (cx - 170, hy - 80), (cx - 300, hy - 40),
                      (cx - 420, hy + 10), (cx - 340, hy + 50), (cx - 400, hy + 130), (cx - 290, hy + 120),
                      (cx - 360, hy + 220), (cx - 230, hy + 190), (cx - 150, hy + 200), (cx - 60, hy + 170),
                      (cx - 40, hy + 60)], 8)
    shaded_fill(img, flow, hair[0], hair[2], hair[1], r=22)
    ends = [(cx - 420, hy + 10), (cx - 400, hy + 130), (cx - 360, hy + 220), (cx - 300, hy - 40), (cx - 230, hy + 190)]
    hair_strands(img, rng, [(cx - 40, hy - 60), (cx - 50, hy), (cx - 60, hy + 80), (cx - 20, hy - 90),
                            (cx - 60, hy + 140)], ends, hair[:3], n=420, wave=35, alpha=0.55,
                 clip=np.clip(flow * 1.3, 0, 1))
    skin = (242, 218, 202)
    lit_s, dark_s = (255, 236, 224), (165, 125, 112)
    neck = poly_mask([(cx - 25, hy + 60), (cx + 35, hy + 60), (cx + 45, hy + 165), (cx - 35, hy + 165)], 2)
    shaded_fill(img, neck, skin, lit_s, dark_s, r=12)
    comp(img, ellipse_mask(cx + 5, hy + 95, 38, 26, 12) * 0.4, dark_s)
    # robe turned three-quarters: the near shoulder on the right
    robe = poly_mask([(cx - 30, hy + 150), (cx - 100, hy + 165), (cx - 140, hy + 230), (cx - 150, H + 10),
                      (cx + 200, H + 10), (cx + 180, hy + 300), (cx + 150, hy + 190), (cx + 50, hy + 150),
                      (cx + 15, hy + 180)], 3)
    shaded_fill(img, robe, (238, 240, 248), (255, 255, 255), (150, 155, 185), r=32, light=(0.4, -0.7))
    folds = np.zeros((H, W), np.float32)
    for k in range(11):
        x0 = cx - 130 + k * 30 + rng.uniform(-6, 6)
        folds += stroke_mask(bezier((cx + (x0 - cx) * 0.5, hy + 220), (x0, hy + 320), (x0 + 8, hy + 450),
                                    (x0 + (x0 - cx) * 0.2, H), 30), taper(30, 1.5, 6), 6)
    comp(img, np.clip(folds, 0, 1) * robe * 0.32, (130, 135, 170))
    comp(img, stroke_mask(bezier((cx - 55, hy + 160), (cx - 15, hy + 215), (cx + 45, hy + 215), (cx + 85, hy + 160), 30),
                          4, 1.5) * 0.85, (215, 175, 70))
    # the lily she holds, its stem rising from her folded hands
    stem = bezier((cx + 90, hy + 470), (cx + 180, hy + 330), (cx + 260, hy + 200), (cx + 330, hy + 90), 40)
    comp(img, stroke_mask(stem, taper(40, 5, 3.5), 1.2), (70, 120, 50))
    for u, sgn in ((0.35, 1), (0.55, -1), (0.72, 1)):
        i = int(u * 39)
        b = stem[i]
        e = b + np.array([sgn * 80, -40 + sgn * 10])
        leaf = stroke_mask(bezier(b, b + (e - b) * 0.3 + [0, -15], e - (e - b) * 0.2, e, 20),
                           np.sin(np.linspace(0.1, math.pi, 20)) * 10 + 1, 1.2)
        shaded_fill(img, leaf, (80, 140, 60), (150, 200, 110), (30, 70, 30), r=4)
    lily(img, (cx + 290, hy + 135), -1.2, 85, rng)
    lily(img, (cx + 335, hy + 95), -0.5, 95, rng)
    lily(img, (cx + 250, hy + 200), 0.1, 80, rng)
    # near arm bent, hands folded round the stem
    arm = stroke_mask(bezier((cx + 150, hy + 200), (cx + 200, hy + 320), (cx + 170, hy + 420), (cx + 100, hy + 480), 30),
                      taper(30, 42, 30), 2)
    shaded_fill(img, arm, (236, 238, 246), (255, 255, 255), (145, 150, 180), r=16, light=(0.4, -0.7))
    hands = np.clip(ellipse_mask(cx + 88, hy + 478, 26, 20, 2, -0.5) + ellipse_mask(cx + 68, hy + 492, 24, 19, 2, 0.3), 0, 1)
    shaded_fill(img, hands, skin, lit_s, dark_s, r=7)
    for k in range(3):
        comp(img, stroke_mask([(cx + 62 + k * 9, hy + 474 + k * 3), (cx + 80 + k * 9, hy + 496 + k * 3)], 1.2, 0.8) * 0.45,
             dark_s)
    halo(img, cx + 15, hy - 125, 105, 30, (255, 205, 80), width=11)
    face(img, cx, hy, 72, 92, -0.06, skin, tuple(int(c * 0.62) for c in skin), 64,
         eyes=(70, 115, 175), lid=0.3, lips=(200, 85, 95), light=(0.45, -0.7), turn=0.38)
    # side-swept fringe; the near lock lifts and follows the wind
    fringe = poly_mask([(cx + 72, hy - 80), (cx + 88, hy - 40), (cx + 50, hy - 55), (cx + 10, hy - 50),
                        (cx - 40, hy - 30), (cx - 75, hy + 10), (cx - 88, hy - 60), (cx - 60, hy - 105),
                        (cx - 10, hy - 118), (cx + 40, hy - 110)], 3)
    shaded_fill(img, fringe, hair[0], hair[2], hair[1], r=12)
    hair_strands(img, rng, [(cx + 60, hy - 95)] * 2, [(cx - 85, hy - 20), (cx - 60, hy - 100)], hair[:3], n=160,
                 wave=10, alpha=0.6, clip=fringe)
    lock = poly_mask([(cx - 70, hy - 60), (cx - 85, hy + 30), (cx - 110, hy + 90), (cx - 200, hy + 110),
                      (cx - 160, hy + 60), (cx - 120, hy - 20)], 3)
    shaded_fill(img, lock, hair[0], hair[2], hair[1], r=10)
    hair_strands(img, rng, [(cx - 75, hy - 40)], [(cx - 190, hy + 100)], hair[:3], n=90, wave=14, alpha=0.6, clip=lock)
    screen(img, radial(700, 80, 600) ** 2 * 0.35, (255, 250, 235))
    vignette(img, 0.4)
    img += grain(6, 0.025)[..., None]
    glow_text(img, "You win!", 560)
    return img


SCENES = [
    ("Image1", 96, scene_chained),
    ("Image2", 96, scene_ghouls),
    ("Image3", 96, scene_skull),
    ("Image4", 96, scene_angel_easy),
    ("Image5", 272, scene_angel_normal),
    ("Image6", 326, scene_angel_hard),
]


def main():
    only = sys.argv[1:]
    for name, dpi, fn in SCENES:
        if only and name not in only:
            continue
        img = fn()
        pic = save_jpeg(img, name + ".jpg", dpi)
        if os.environ.get("PICTURES_PREVIEW"):
            pic.save(os.path.join(os.environ["PICTURES_PREVIEW"], name + ".png"))
        print("%s.jpg %d bytes" % (name, os.path.getsize(os.path.join(ASSETS, name + ".jpg"))))


if __name__ == "__main__":
    main()
