#!/usr/bin/env python3
"""Draws the window icon of 主窗口: jade mountains under a drifting cloud.

Writes an RGBA PNG (8 bits per channel) with only the standard library,
48 x 48 unless --size says otherwise; the drawing is made for 48 and scaled.
Every pixel is averaged over a 4 x 4 grid of samples so the edges are smooth.
With --ico it writes a Windows icon file instead: 16, 32 and 48 px images as
32-bit bitmaps (what every Windows version reads) and a 256 px PNG image.

    python3 assets/tools/make_icon.py assets/data/icon48.png
    python3 assets/tools/make_icon.py --size 128 assets/icons/hicolor/128x128/apps/qinglan.png
    python3 assets/tools/make_icon.py --ico assets/icons/qinglan.ico
"""
import math
import struct
import sys
import zlib

SIZE = 48
GRID = 4

SKY_TOP = (226, 243, 236)
SKY_BOTTOM = (176, 219, 203)
TILE_EDGE = (38, 104, 84)
SUN = (246, 226, 160)
FAR_PEAKS = (104, 172, 146)
NEAR_PEAKS = (30, 112, 86)
MIST = (250, 253, 251)


def inside_rounded_tile(x, y, margin=1.5, radius=10.0):
    lo, hi = margin, SIZE - margin
    cx = min(max(x, lo + radius), hi - radius)
    cy = min(max(y, lo + radius), hi - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def ridge(x, peaks):
    """Height of a mountain ridge at x: the highest of several cones."""
    return min(py + abs(x - px) * slope for px, py, slope in peaks)


def cloud(x, y):
    puffs = ((9, 29, 3.5), (14, 27, 4.5), (20, 28, 4.0), (25, 29.5, 3.0))
    if any((x - px) ** 2 + (y - py) ** 2 <= r * r for px, py, r in puffs):
        return y <= 30.5
    return False


def colour_at(x, y):
    """Colour of one sample point, or None outside the tile."""
    if not inside_rounded_tile(x, y):
        return None
    if not inside_rounded_tile(x, y, margin=3.0, radius=8.5):
        return TILE_EDGE + (255,)
    t = y / SIZE
    colour = tuple(round(a + (b - a) * t) for a, b in zip(SKY_TOP, SKY_BOTTOM))
    if (x - 35) ** 2 + (y - 13) ** 2 <= 5.0 ** 2:
        colour = SUN
    if y >= ridge(x, ((17, 14, 1.25), (31, 19, 1.1))):
        colour = FAR_PEAKS
    near = ridge(x, ((10, 31, 0.9), (27, 25, 1.2), (41, 32, 0.8)))
    if y >= near:
        # a lighter stroke along the near ridge, like light on a jade edge
        colour = (72, 150, 120) if y < near + 1.2 else NEAR_PEAKS
    if cloud(x, y):
        colour = MIST
    return colour + (255,)


def pixel(px, py, size=SIZE):
    scale = SIZE / size
    total = [0.0, 0.0, 0.0, 0.0]
    for sy in range(GRID):
        for sx in range(GRID):
            c = colour_at((px + (sx + 0.5) / GRID) * scale, (py + (sy + 0.5) / GRID) * scale)
            if c is None:
                continue
            alpha = c[3] / 255.0
            for i in range(3):
                total[i] += c[i] * alpha
            total[3] += alpha
    n = GRID * GRID
    if total[3] == 0:
        return (0, 0, 0, 0)
    rgb = [round(total[i] / total[3]) for i in range(3)]
    return tuple(rgb) + (round(255 * total[3] / n),)


def png(width, height, rows):
    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def image(size):
    return [[pixel(x, y, size) for x in range(size)] for y in range(size)]


def bitmap(size, rows):
    """An icon image as a 32-bit DIB: header, bottom-up BGRA, empty AND mask."""
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for r, g, b, a in row)
    mask_row = ((size + 31) // 32) * 4
    return header + colour + bytes(mask_row * size)


def ico(sizes):
    images = [bitmap(n, image(n)) if n < 256 else png(n, n, image(n)) for n in sizes]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for n, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", n % 256, n % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(images)


def main():
    args = sys.argv[1:]
    if len(args) == 2 and args[0] == "--ico":
        data = ico((16, 32, 48, 256))
    elif len(args) == 3 and args[0] == "--size" and args[1].isdigit():
        size = int(args[1])
        data = png(size, size, image(size))
    elif len(args) == 1:
        data = png(SIZE, SIZE, image(SIZE))
    else:
        sys.exit("usage: make_icon.py [--size N | --ico] OUTPUT")
    with open(args[-1], "wb") as out:
        out.write(data)


if __name__ == "__main__":
    main()
