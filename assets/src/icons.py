#!/usr/bin/python3
"""Makes the desktop icons of Morvane from the window icon, MAINICON.ico:
the game has that one 32 x 32 icon, so every larger size a launcher or a
shell asks for is MAINICON enlarged by a whole number, each of its pixels a
square block, never another drawing. 192 and 512 are the page's, for
installing it from a browser; up to 256 they also make the Windows program's
icon (morvane.ico), whose 32-pixel image is MAINICON's own, byte for byte.

Only the standard library, and every byte follows from MAINICON.ico: a rerun
gives identical files.
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
MAINICON = os.path.join(HERE, '..', 'MAINICON.ico')
OUT = os.path.join(HERE, '..', 'icons')
BASE = 32
SIZES = (32, 64, 128, 192, 256, 512)
ICO_SIZES = (32, 64, 128, 256)  # 256 is the most an icon file holds


def read_mainicon(path):
    """MAINICON's one image: its directory entry, its bytes, and its pixels
    as rows of (r, g, b, a), top row first."""
    data = open(path, 'rb').read()
    _, kind, count = struct.unpack_from('<HHH', data, 0)
    assert kind == 1 and count == 1, 'MAINICON.ico holds one icon image'
    entry = data[6:22]
    w, h, _, _, _, bits, size, offset = struct.unpack('<BBBBHHII', entry)
    assert (w, h, bits) == (BASE, BASE, 4), 'MAINICON is 32 x 32 in 16 colours'
    image = data[offset:offset + size]
    header = struct.calcsize('<IiiHHIIiiII')
    palette = [tuple(image[header + 4 * i + k] for k in (2, 1, 0)) for i in range(16)]
    xor = image[header + 64:header + 64 + BASE * BASE // 2]
    mask = image[header + 64 + BASE * BASE // 2:]
    rows = []
    for y in range(BASE - 1, -1, -1):  # stored bottom row first
        row = []
        for x in range(BASE):
            byte = xor[(y * BASE + x) // 2]
            index = byte >> 4 if x % 2 == 0 else byte & 15
            clear = mask[y * 4 + x // 8] >> (7 - x % 8) & 1
            row.append((0, 0, 0, 0) if clear else palette[index] + (255,))
        rows.append(row)
    return entry, image, rows


def enlarge(rows, n):
    """The pixels at n x n, each of MAINICON's a block of n / 32 squared."""
    k = n // BASE
    assert k * BASE == n
    return [[p for p in row for _ in range(k)] for row in rows for _ in range(k)]


def png_bytes(rows):
    """Plain RGBA PNG with no time stamp or other chunk, so reruns give identical files."""
    h, w = len(rows), len(rows[0])
    raw = b''.join(b'\x00' + bytes(c for p in row for c in p) for row in rows)

    def chunk(tag, data):
        return struct.pack('>I', len(data)) + tag + data + struct.pack('>I', zlib.crc32(tag + data))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def ico_image(rows):
    """One icon image as Windows reads it below 256 pixels: a 32-bit bitmap,
    rows bottom first, then the one-bit mask of the clear pixels."""
    n = len(rows)
    xor = b''.join(bytes((b, g, r, a)) for row in reversed(rows) for r, g, b, a in row)
    stride = (n + 31) // 32 * 4
    mask = b''
    for row in reversed(rows):
        bits = bytearray(stride)
        for x, p in enumerate(row):
            if p[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    header = struct.pack('<IiiHHIIiiII', 40, n, 2 * n, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return header + xor + mask


def write_ico(path, entry, image, rows):
    """The program's icon for Windows: MAINICON's image as it is, then its
    enlargements, 256 as PNG."""
    parts = [(entry, image)]
    for n in ICO_SIZES[1:]:
        big = enlarge(rows, n)
        data = png_bytes(big) if n == 256 else ico_image(big)
        parts.append((struct.pack('<BBBBHHII', n % 256, n % 256, 0, 0, 1, 32, len(data), 0), data))
    out = struct.pack('<HHH', 0, 1, len(parts))
    offset = 6 + 16 * len(parts)
    for e, data in parts:
        out += e[:12] + struct.pack('<I', offset)
        offset += len(data)
    with open(path, 'wb') as f:
        f.write(out + b''.join(data for _, data in parts))


def main():
    os.makedirs(OUT, exist_ok=True)
    entry, image, rows = read_mainicon(MAINICON)
    for n in SIZES:
        with open(os.path.join(OUT, 'morvane-%d.png' % n), 'wb') as f:
            f.write(png_bytes(enlarge(rows, n)))
    write_ico(os.path.join(OUT, 'morvane.ico'), entry, image, rows)


if __name__ == '__main__':
    main()
