#!/usr/bin/env python3
"""Draws the program's icons: a window with a title bar and a smaller pane tucked into it.

Writes app.ico (enabled, blue) and app_disabled.ico (the same shape, greyed) with 16, 32 and 48
pixel images, 32-bit colour with alpha. Usage: make_icons.py OUTPUT_FOLDER
"""
import struct
import sys


# The shapes on a 48-pixel grid; the 16-pixel image has its own grid, since scaling the large one
# down leaves uneven one-pixel borders.
SHAPES_48 = (
    ((3, 6, 45, 42), 0),    # outer frame
    ((5, 8, 43, 15), 1),    # title bar
    ((5, 15, 43, 40), 2),   # client area
    ((20, 20, 40, 36), 0),  # the pane being placed
    ((22, 22, 38, 34), 3),
    ((36, 10, 41, 13), 2),  # a caption button
)
SHAPES_16 = (
    ((0, 2, 16, 15), 0),
    ((1, 3, 15, 6), 1),
    ((1, 6, 15, 14), 2),
    ((6, 7, 14, 13), 0),
    ((7, 8, 13, 12), 3),
    ((12, 4, 14, 5), 2),
)


def draw(size, palette):
    px = [[(0, 0, 0, 0)] * size for _ in range(size)]
    shapes, s = (SHAPES_16, 1.0) if size == 16 else (SHAPES_48, size / 48.0)
    for (x0, y0, x1, y1), colour in shapes:
        for y in range(max(0, round(y0 * s)), min(size, round(y1 * s))):
            for x in range(max(0, round(x0 * s)), min(size, round(x1 * s))):
                px[y][x] = palette[colour]
    return px


def bmp(px):
    size = len(px)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    rows = b"".join(
        b"".join(struct.pack("BBBB", b, g, r, a) for (r, g, b, a) in px[y]) for y in reversed(range(size)))
    mask_row = ((size + 31) // 32) * 4
    return header + rows + b"\0" * (mask_row * size)


def ico(palette):
    images = [bmp(draw(n, palette)) for n in (16, 32, 48)]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for n, data in zip((16, 32, 48), images):
        out += struct.pack("<BBBBHHII", n, n, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(images)


ENABLED = ((24, 60, 120, 255), (40, 110, 220, 255), (235, 242, 252, 255), (255, 170, 40, 255))
DISABLED = ((90, 90, 90, 255), (150, 150, 150, 255), (228, 228, 228, 255), (185, 185, 185, 255))

if __name__ == "__main__":
    folder = sys.argv[1]
    with open(folder + "/app.ico", "wb") as f:
        f.write(ico(ENABLED))
    with open(folder + "/app_disabled.ico", "wb") as f:
        f.write(ico(DISABLED))
