#!/usr/bin/env python3
"""Draws the picker's crosshair: a 32 x 32 cross of four arrows in the
Windows cursor format (one 8-bit image with a 256-colour palette and a 1-bit
mask), hot spot at the top-left corner. Usage: make_crosshair_cur.py OUT"""
import struct
import sys

SIZE = 32
CENTRE = 15
TRANSPARENT, DARK, LIGHT = 0, 1, 2
PALETTE = {DARK: (0x20, 0x20, 0x20), LIGHT: (0xF4, 0xF4, 0xF4)}


def in_fill(x, y):
    dx, dy = x - CENTRE, y - CENTRE
    shaft = (abs(dx) <= 1 and 3 <= y <= 27) or (abs(dy) <= 1 and 3 <= x <= 27)
    # Arrow heads: triangles whose tips lie 14 pixels out from the centre.
    heads = any(abs(across) <= 14 - along and 9 <= along <= 14
                for along, across in ((-dy, dx), (dy, dx), (-dx, dy), (dx, dy)))
    return shaft or heads


def draw():
    fill = {(x, y) for x in range(SIZE) for y in range(SIZE) if in_fill(x, y)}
    pixels = {}
    for x in range(SIZE):
        for y in range(SIZE):
            if (x, y) in fill:
                pixels[x, y] = LIGHT
            elif any((x + i, y + j) in fill for i in (-1, 0, 1) for j in (-1, 0, 1)):
                pixels[x, y] = DARK
            else:
                pixels[x, y] = TRANSPARENT
    return pixels


def encode(pixels):
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in
                       (PALETTE.get(i, (0, 0, 0)) for i in range(256)))
    rows = range(SIZE - 1, -1, -1)  # bottom-up
    colours = bytes(pixels[x, y] for y in rows for x in range(SIZE))
    mask = b""
    for y in rows:
        bits = 0
        for x in range(SIZE):
            bits = bits << 1 | (pixels[x, y] == TRANSPARENT)
        mask += struct.pack(">I", bits)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, 8, 0,
                       len(colours) + len(mask), 0, 0, 0, 0)
    image = info + palette + colours + mask
    header = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 0, 0, len(image), 6 + 16)
    return header + entry + image


if __name__ == "__main__":
    with open(sys.argv[1], "wb") as out:
        out.write(encode(draw()))
