#!/usr/bin/env python3
"""Draws the program's icons: a window with a title bar and a smaller pane tucked into it.

Writes app.ico (enabled, blue) and app_disabled.ico (the same shape, greyed) with 16, 20, 24, 32
and 48 pixel images, 32-bit colour with alpha, and the pictures of the framework's window menu
with 16, 20, 24 and 32 pixel images. The sizes between 16 and 32 are the small icons at 120 and
144 DPI (125 % and 150 %): without them the system shrinks the next larger image, blurred. Usage: make_icons.py OUTPUT_FOLDER
"""
import struct
import sys


# The shapes on a 48-pixel grid; the 16, 20 and 24-pixel images have their own grids, since
# scaling the large one down leaves uneven or lost one-pixel borders.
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

SHAPES_20 = (
    ((1, 2, 19, 18), 0),
    ((2, 3, 18, 6), 1),
    ((2, 6, 18, 17), 2),
    ((8, 8, 17, 15), 0),
    ((9, 9, 16, 14), 3),
    ((15, 4, 17, 5), 2),
)
SHAPES_24 = (
    ((1, 3, 23, 21), 0),
    ((2, 4, 22, 8), 1),
    ((2, 8, 22, 20), 2),
    ((10, 10, 20, 18), 0),
    ((11, 11, 19, 17), 3),
    ((18, 5, 21, 6), 2),
)
OWN_GRIDS = {16: SHAPES_16, 20: SHAPES_20, 24: SHAPES_24}


def draw(size, palette):
    px = [[(0, 0, 0, 0)] * size for _ in range(size)]
    shapes, s = (OWN_GRIDS[size], 1.0) if size in OWN_GRIDS else (SHAPES_48, size / 48.0)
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


APP_SIZES = (16, 20, 24, 32, 48)
MENU_SIZES = (16, 20, 24, 32)


def ico(palette):
    images = [bmp(draw(n, palette)) for n in APP_SIZES]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for n, data in zip(APP_SIZES, images):
        out += struct.pack("<BBBBHHII", n, n, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(images)


ENABLED = ((24, 60, 120, 255), (40, 110, 220, 255), (235, 242, 252, 255), (255, 170, 40, 255))
DISABLED = ((90, 90, 90, 255), (150, 150, 150, 255), (228, 228, 228, 255), (185, 185, 185, 255))

# The window menu's pictures (16-pixel grid): caption styles, colours, locks, always on top,
# taskbar, transparency, and two arrows of the bars' overflow.
MENU_ICONS = {
    "caption.ico": (((1, 2, 15, 14), 0), ((2, 3, 14, 6), 1), ((2, 6, 14, 13), 2), ((11, 4, 13, 5), 2)),
    "color.ico": (((1, 1, 8, 8), 4), ((8, 1, 15, 8), 5), ((1, 8, 8, 15), 6), ((8, 8, 15, 15), 7)),
    "lock.ico": (((4, 2, 12, 4), 0), ((4, 4, 6, 8), 0), ((10, 4, 12, 8), 0), ((2, 7, 14, 15), 0),
                 ((3, 8, 13, 14), 3), ((7, 10, 9, 13), 0)),
    "ontop.ico": (((1, 6, 11, 15), 0), ((2, 7, 10, 14), 2), ((5, 1, 15, 10), 0), ((6, 2, 14, 4), 1),
                  ((6, 4, 14, 9), 2)),
    "taskbar.ico": (((0, 11, 16, 16), 0), ((1, 12, 15, 15), 1), ((2, 12, 7, 15), 2), ((3, 2, 13, 9), 0),
                    ((4, 3, 12, 8), 2)),
    "transparency.ico": (((1, 1, 15, 15), 0),) + tuple(
        ((x, y, x + 2, y + 2), 2 if (x // 2 + y // 2) % 2 else 3) for x in range(2, 14, 2) for y in range(2, 14, 2)),
    "arrow_down.ico": (((4, 5, 12, 7), 0), ((5, 7, 11, 9), 0), ((6, 9, 10, 11), 0), ((7, 11, 9, 12), 0)),
    "arrow_right.ico": (((5, 4, 7, 12), 0), ((7, 5, 9, 11), 0), ((9, 6, 11, 10), 0), ((11, 7, 12, 9), 0)),
}
MENU_PALETTE = ((40, 48, 64, 255), (40, 110, 220, 255), (245, 248, 252, 255), (255, 196, 60, 255),
                (220, 60, 50, 255), (60, 170, 70, 255), (50, 110, 220, 255), (250, 200, 40, 255))


def draw_shapes(size, shapes, palette):
    px = [[(0, 0, 0, 0)] * size for _ in range(size)]
    s = size / 16.0
    for (x0, y0, x1, y1), colour in shapes:
        for y in range(max(0, round(y0 * s)), min(size, round(y1 * s))):
            for x in range(max(0, round(x0 * s)), min(size, round(x1 * s))):
                px[y][x] = palette[colour]
    return px


def bmp_masked(px):
    """Like bmp, with an AND mask that marks the pixels of alpha 0 as transparent."""
    size = len(px)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    rows = b"".join(
        b"".join(struct.pack("BBBB", b, g, r, a) for (r, g, b, a) in px[y]) for y in reversed(range(size)))
    mask_row = ((size + 31) // 32) * 4
    mask = b""
    for y in reversed(range(size)):
        bits = bytearray(mask_row)
        for x in range(size):
            if px[y][x][3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    return header + rows + mask


def ico_of(shapes, palette):
    images = [bmp_masked(draw_shapes(n, shapes, palette)) for n in MENU_SIZES]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for n, data in zip(MENU_SIZES, images):
        out += struct.pack("<BBBBHHII", n, n, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(images)


if __name__ == "__main__":
    folder = sys.argv[1]
    with open(folder + "/app.ico", "wb") as f:
        f.write(ico(ENABLED))
    with open(folder + "/app_disabled.ico", "wb") as f:
        f.write(ico(DISABLED))
    for name, shapes in MENU_ICONS.items():
        with open(folder + "/" + name, "wb") as f:
            f.write(ico_of(shapes, MENU_PALETTE))
