#!/usr/bin/env python3
"""Draws the window icon of 主窗口: jade mountains under a drifting cloud.

Writes a 48 x 48 RGBA PNG (8 bits per channel) with only the standard
library. Every pixel is averaged over a grid of samples so the edges are
smooth. With --ico it writes the program's icon file instead: the same
drawing at 16, 32 and 48 pixels, each drawn at its own size rather than
shrunk from the large one, as 32-bit images with an AND mask.

With --size N it writes the drawing at N x N (the Linux icons in
assets/icons/, one per hicolor size).

    python3 assets/tools/make_icon.py assets/data/icon48.png
    python3 assets/tools/make_icon.py --ico qinglan.ico
    python3 assets/tools/make_icon.py --size 128 assets/icons/qinglan-128.png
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
    """One pixel of the drawing at `size` pixels: the drawing is made in
    48-pixel units, so a smaller image samples it more coarsely."""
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


ICO_SIZES = (16, 32, 48)


def dib(size, rows):
    """An icon image: a BITMAPINFOHEADER twice as high as the image (colour
    and mask), BGRA rows bottom up, then the AND mask, 1 where transparent."""
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for r, g, b, a in row)
    stride = (size + 31) // 32 * 4
    mask = b""
    for row in reversed(rows):
        bits = bytearray(stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    return header + colour + mask


def ico(images):
    """An .ico file of (size, image bytes) pairs."""
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    body = b""
    for size, data in images:
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data),
                                 offset + len(body))
        body += data
    return directory + body


def image_rows(size):
    return [[pixel(x, y, size) for x in range(size)] for y in range(size)]


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--ico":
        data = ico([(size, dib(size, image_rows(size))) for size in ICO_SIZES])
    elif len(sys.argv) == 4 and sys.argv[1] == "--size" and sys.argv[2].isdigit():
        size = int(sys.argv[2])
        data = png(size, size, image_rows(size))
    elif len(sys.argv) == 2:
        data = png(SIZE, SIZE, image_rows(SIZE))
    else:
        sys.exit("usage: make_icon.py OUTPUT.png | make_icon.py --ico OUTPUT.ico"
                 " | make_icon.py --size N OUTPUT.png")
    with open(sys.argv[-1], "wb") as out:
        out.write(data)


if __name__ == "__main__":
    main()
