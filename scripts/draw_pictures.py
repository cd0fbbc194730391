#!/usr/bin/python3
"""Draws the splash and thanks pictures of the program (our own artwork) as PNG files.
Usage: draw_pictures.py OUTPUT_FOLDER"""
import math
import os
import struct
import sys
import zlib


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def mix(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(3))


def inside(poly, x, y):
    hit = False
    j = len(poly) - 1
    for i in range(len(poly)):
        xi, yi = poly[i]
        xj, yj = poly[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            hit = not hit
        j = i
    return hit


# A kestrel in flight, wings spread, as a polygon in a 0..100 box.
BIRD = [(50, 30), (56, 34), (70, 28), (92, 20), (100, 22), (84, 34), (66, 44), (60, 50),
        (64, 70), (58, 68), (50, 80), (42, 68), (36, 70), (40, 50), (34, 44), (16, 34),
        (0, 22), (8, 20), (30, 28), (44, 34)]


def splash(width, height):
    top, bottom = (8, 24, 52), (10, 88, 112)
    accent = (240, 128, 32)
    bird = [(430 + x * 2.1, 40 + y * 2.1) for x, y in BIRD]
    bx0, by0 = min(p[0] for p in bird), min(p[1] for p in bird)
    bx1, by1 = max(p[0] for p in bird), max(p[1] for p in bird)
    rows = []
    for y in range(height):
        base = mix(top, bottom, y / (height - 1))
        row = []
        for x in range(width):
            c = base
            # Faint bus lines: the CAN pair running across the picture.
            for k, y0 in enumerate((250, 262)):
                wave = y0 + 6 * math.sin(x / 45.0 + k)
                if abs(y - wave) < 1.2:
                    c = mix(c, (120, 200, 220), 0.5)
            # Nodes on the bus.
            for nx in (80, 200, 320, 440, 560):
                if (x - nx) ** 2 + (y - 256) ** 2 < 36:
                    c = (200, 230, 240)
            if 276 <= y < 280:
                c = accent
            if bx0 <= x <= bx1 and by0 <= y <= by1 and inside(bird, x, y):
                c = mix(accent, (255, 220, 160), (y - by0) / (by1 - by0))
            row.extend(c)
        rows.append(row)
    return rows


def thanks(width, height):
    top, bottom = (30, 12, 48), (12, 60, 70)
    rows = []
    for y in range(height):
        base = mix(top, bottom, y / (height - 1))
        row = []
        for x in range(width):
            c = base
            # A quiet starfield from a fixed pattern.
            h = (x * 73856093 ^ y * 19349663) & 0xFFFF
            if h < 12:
                c = (230, 230, 255)
            # A frame around the list of names.
            if (60 <= y <= 470 and x in (100, 101, width - 102, width - 101)) or \
               (100 <= x <= width - 101 and y in (60, 61, 469, 470)):
                c = (240, 128, 32)
            row.extend(c)
        rows.append(row)
    return rows


def main():
    out = sys.argv[1]
    write_png(os.path.join(out, "splash.png"), 680, 483, splash(680, 483))
    write_png(os.path.join(out, "thanks.png"), 681, 485, thanks(681, 485))


if __name__ == "__main__":
    main()
