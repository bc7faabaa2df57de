#!/usr/bin/env python3
"""Draws the window icon of 主窗口: jade mountains under a drifting cloud.

Writes a 48 x 48 RGBA PNG (8 bits per channel) with only the standard
library. Every pixel is averaged over a 4 x 4 grid of samples so the edges
are smooth.

    python3 assets/tools/make_icon.py assets/data/icon48.png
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


def pixel(px, py):
    total = [0.0, 0.0, 0.0, 0.0]
    for sy in range(GRID):
        for sx in range(GRID):
            c = colour_at(px + (sx + 0.5) / GRID, py + (sy + 0.5) / GRID)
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


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_icon.py OUTPUT.png")
    rows = [[pixel(x, y) for x in range(SIZE)] for y in range(SIZE)]
    with open(sys.argv[1], "wb") as out:
        out.write(png(SIZE, SIZE, rows))


if __name__ == "__main__":
    main()
