#!/usr/bin/python3
"""Draws the display's system texture bank pictures from simple shapes: the fixed gauge frames,
bar gradients, gear digits and lines under Bitmaps/Dashboard/system/, one picture per texture
and icon name of the shipped definition under Bitmaps/Dashboard/textures/ and icons/, and the
two digit fonts (".raw": a 148-byte metrics block, then 15 glyph cells of L2 bits) under
Bitmaps/fonts/. Run it from the source tree (with Debian's python3, which has Pillow); the
output is byte-for-byte reproducible. Afterwards the program's carried tables follow:
the SystemBankTables test prints where it wrote the regenerated pair."""
import math
import os
import re
import struct
import sys

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))


def save(img, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    # No text chunks, fixed compression: the same bytes every run.
    img.save(path, format="PNG", optimize=False, compress_level=9)


def grey_alpha(w, h):
    return Image.new("LA", (w, h), (0, 0))


def horizontal_gradient(w, h, stops, alpha=255):
    img = Image.new("RGBA", (w, h))
    px = img.load()
    for x in range(w):
        t = x / max(1, w - 1)
        seg = min(int(t * (len(stops) - 1)), len(stops) - 2)
        u = t * (len(stops) - 1) - seg
        c = tuple(int(round(stops[seg][k] + (stops[seg + 1][k] - stops[seg][k]) * u)) for k in range(3))
        for y in range(h):
            px[x, y] = c + (alpha,)
    return img


def vertical(img):
    return img.transpose(Image.Transpose.ROTATE_90)


def bar_frame(w, h, radius, width):
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((0, 0, w - 1, h - 1), radius=radius, outline=(255, 255, 255, 255), width=width)
    return img


def stencil(w, h):
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    # A rising bar: thin at the left, full height at the right.
    d.polygon([(0, h - 1), (w - 1, 0), (w - 1, h - 1)], fill=(255, 255, 255, 255))
    return img


def triangle(size, up):
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    pts = [(size / 2, 2), (size - 3, size - 3), (2, size - 3)]
    if not up:
        pts = [(x, size - 1 - y) for x, y in pts]
    d.polygon(pts, fill=(255, 255, 255, 255))
    return img


def tire(w, h):
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((2, 2, w - 3, h - 3), radius=w // 4, fill=(60, 60, 60, 255), outline=(255, 255, 255, 255), width=3)
    for y in range(10, h - 10, 12):
        d.line((8, y, w - 9, y + 6), fill=(160, 160, 160, 255), width=2)
    return img


def axles(size):
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.line((size // 2, 12, size // 2, size - 13), fill=(255, 255, 255, 255), width=6)
    for y in (20, size - 21):
        d.line((16, y, size - 17, y), fill=(255, 255, 255, 255), width=6)
    return img


def overlay(w, h):
    # Read from its green channel: a soft vignette.
    img = Image.new("RGBA", (w, h))
    px = img.load()
    for y in range(h):
        for x in range(w):
            dx = (x - w / 2) / (w / 2)
            dy = (y - h / 2) / (h / 2)
            g = int(max(0.0, 1.0 - math.sqrt(dx * dx + dy * dy)) * 255)
            px[x, y] = (0, g, 0, 255)
    return img


def gauge(size, ticks=12):
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    c = size / 2
    d.ellipse((2, 2, size - 3, size - 3), outline=(255, 255, 255, 255), width=4)
    for i in range(ticks + 1):
        a = math.radians(135 + 270 * i / ticks)
        r0, r1 = c - 24, c - 8
        d.line((c + r0 * math.cos(a), c + r0 * math.sin(a), c + r1 * math.cos(a), c + r1 * math.sin(a)),
               fill=(255, 255, 255, 255), width=3)
    return img


# Seven segments (a b c d e f g) in a unit cell: x 0..1, y 0..2.
SEGMENTS = {
    "a": ((0.1, 0.0), (0.9, 0.0)), "b": ((1.0, 0.1), (1.0, 0.9)), "c": ((1.0, 1.1), (1.0, 1.9)),
    "d": ((0.1, 2.0), (0.9, 2.0)), "e": ((0.0, 1.1), (0.0, 1.9)), "f": ((0.0, 0.1), (0.0, 0.9)),
    "g": ((0.1, 1.0), (0.9, 1.0)),
}
DIGITS = {"0": "abcdef", "1": "bc", "2": "abged", "3": "abgcd", "4": "fgbc", "5": "afgcd", "6": "afgedc",
          "7": "abc", "8": "abcdefg", "9": "abcdfg", "-": "g"}


def draw_glyph(d, ch, x0, y0, w, h, colour):
    """A glyph into the box (x0, y0, w, h)."""
    m = max(2, w // 8)
    sx, sy = (w - 2 * m) / 1.0, (h - 2 * m) / 2.0
    t = max(2, w // 9)

    def seg_line(p, q):
        d.line((x0 + m + p[0] * sx, y0 + m + p[1] * sy, x0 + m + q[0] * sx, y0 + m + q[1] * sy), fill=colour, width=t)

    if ch in DIGITS:
        for s in DIGITS[ch]:
            seg_line(*SEGMENTS[s])
    elif ch == "N":
        seg_line((0, 0), (0, 2))
        seg_line((0, 0), (1, 2))
        seg_line((1, 0), (1, 2))
    elif ch == "R":
        seg_line((0, 0), (0, 2))
        seg_line((0, 0), (0.9, 0))
        seg_line((1, 0.1), (1, 0.9))
        seg_line((0, 1), (0.9, 1))
        seg_line((0.4, 1), (1, 2))
    elif ch == ".":
        r = t
        d.ellipse((x0 + w / 2 - r, y0 + h - m - 2 * r, x0 + w / 2 + r, y0 + h - m), fill=colour)
    elif ch == ":":
        r = t
        for cy in (h * 0.3, h * 0.7):
            d.ellipse((x0 + w / 2 - r, y0 + cy - r, x0 + w / 2 + r, y0 + cy + r), fill=colour)


def big_gear(ch, w=80, h=120):
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    draw_glyph(ImageDraw.Draw(img), ch, 4, 4, w - 8, h - 8, (255, 255, 255, 255))
    return img


def bubbles(size):
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    for i, (x, y, r) in enumerate([(16, 16, 10), (44, 20, 8), (30, 44, 14), (54, 52, 6)]):
        d.ellipse((x - r, y - r, x + r, y + r), fill=(80 + 40 * i, 160, 255 - 30 * i, 255))
    return img


def background(w, h):
    img = Image.new("RGBA", (w, h), (0, 0, 0, 255))
    d = ImageDraw.Draw(img)
    for i in range(0, w + h, 24):
        d.line((i, 0, i - h, h), fill=(40, 40, 40, 255), width=8)
    return img


def track(size, colour=(255, 255, 255, 255)):
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    pts = []
    for i in range(64):
        a = 2 * math.pi * i / 64
        r = size * (0.35 + 0.08 * math.sin(3 * a))
        pts.append((size / 2 + r * math.cos(a), size / 2 + r * math.sin(a)))
    d.line(pts + [pts[0]], fill=colour, width=6)
    return img


def watermark(w, h):
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.polygon([(w * 0.1, h * 0.9), (w * 0.5, h * 0.1), (w * 0.9, h * 0.9)], outline=(255, 255, 255, 255), width=5)
    d.line((w * 0.3, h * 0.6, w * 0.7, h * 0.6), fill=(255, 255, 255, 255), width=5)
    return img


def line_h(w, h):
    img = Image.new("RGBA", (w, h), (255, 255, 255, 255))
    return img


def fade(w, h, two_sided):
    img = Image.new("LA", (w, h))
    px = img.load()
    for x in range(w):
        t = x / max(1, w - 1)
        a = 1 - abs(2 * t - 1) if two_sided else t
        for y in range(h):
            px[x, y] = (255, int(round(a * 255)))
    return img.convert("RGBA")


def needle(w, h):
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.polygon([(w / 2, 0), (w - 2, h - 10), (w / 2, h - 1), (1, h - 10)], fill=(230, 40, 30, 255))
    return img


def dial(size):
    img = gauge(size, 8)
    d = ImageDraw.Draw(img)
    d.ellipse((size * 0.4, size * 0.4, size * 0.6, size * 0.6), fill=(200, 200, 200, 255))
    return img


def glyph_strip(w, h):
    img = Image.new("RGBA", (w, h), (255, 255, 255, 0))
    d = ImageDraw.Draw(img)
    cw = w // 8
    for i, ch in enumerate("01234567"):
        draw_glyph(d, ch, i * cw, 0, cw, h, (255, 255, 255, 255))
    return img


def shade(size):
    img = Image.new("L", (size, size))
    px = img.load()
    for y in range(size):
        for x in range(size):
            px[x, y] = (x * 255 // (size - 1) + y * 255 // (size - 1)) // 2
    return img.convert("RGBA")


def many_colours(size):
    img = Image.new("RGBA", (size, size))
    px = img.load()
    for y in range(size):
        for x in range(size):
            px[x, y] = (x * 4 % 256, y * 4 % 256, (x * y) % 256, 255)
    return img


def icon(kind, size=64):
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    if kind == "warning":
        d.polygon([(32, 4), (60, 58), (4, 58)], fill=(240, 200, 0, 255))
        d.line((32, 22, 32, 42), fill=(0, 0, 0, 255), width=6)
        d.ellipse((29, 47, 35, 53), fill=(0, 0, 0, 255))
    elif kind == "fuel":
        d.rectangle((14, 10, 40, 58), outline=(255, 255, 255, 255), width=5)
        d.rectangle((20, 16, 34, 28), fill=(255, 255, 255, 255))
        d.line((40, 24, 52, 32, 52, 50), fill=(255, 255, 255, 255), width=4)
    elif kind == "oil":
        d.polygon([(8, 40), (40, 40), (56, 28), (40, 52), (8, 52)], fill=(255, 255, 255, 255))
        d.ellipse((52, 40, 60, 48), fill=(255, 255, 255, 255))
    elif kind == "battery":
        d.rectangle((6, 18, 58, 54), fill=(60, 60, 60, 255), outline=(255, 255, 255, 255), width=3)
        d.rectangle((14, 10, 22, 18), fill=(255, 255, 255, 255))
        d.rectangle((42, 10, 50, 18), fill=(255, 255, 255, 255))
        d.line((14, 36, 24, 36), fill=(255, 80, 80, 255), width=4)
        d.line((40, 36, 50, 36), fill=(80, 200, 80, 255), width=4)
        d.line((45, 31, 45, 41), fill=(80, 200, 80, 255), width=4)
    elif kind == "light":
        d.pieslice((8, 12, 48, 52), 90, 270, fill=(80, 220, 80, 255))
        for y in (18, 30, 42):
            d.line((34, y, 58, y), fill=(80, 220, 80, 255), width=4)
    else:
        d.ellipse((8, 8, 56, 56), outline=(255, 255, 255, 255), width=5)
    return img


# (file, picture) in bank order; the formats live in the generator's table.
def system_pictures():
    pics = [
        ("rpmBarStencil.png", stencil(400, 60)),
        ("rpmBarFrame.png", bar_frame(400, 60, 8, 3)),
        ("rpmBarFrame2.png", bar_frame(400, 60, 20, 4)),
        ("rpmBarFrame3.png", bar_frame(400, 60, 2, 2)),
        ("triangleUp.png", triangle(32, True)),
        ("triangleDown.png", triangle(32, False)),
        ("tire.png", tire(64, 96)),
        ("axles.png", axles(128)),
        ("overlay.png", overlay(200, 120)),
        ("gaugeClassic.png", gauge(240)),
        ("big_r.png", big_gear("R")),
        ("big_n.png", big_gear("N")),
    ]
    pics += [("big_%d.png" % i, big_gear(str(i))) for i in range(1, 9)]
    green_red = [(40, 200, 40), (230, 210, 30), (220, 30, 30)]
    pics += [
        ("rpmBarGradient.png", horizontal_gradient(400, 8, green_red)),
        ("barGradient.png", vertical(horizontal_gradient(200, 32, green_red))),
        ("lineV1.png", line_h(4, 200)),
        ("bubles.png", bubbles(64)),
        ("theme1Bkg2.png", background(400, 240)),
        ("track.png", track(200)),
        ("logoWatermark.png", watermark(160, 80)),
        ("lineH1.png", line_h(200, 4)),
        ("barGradientH.png", horizontal_gradient(200, 32, green_red)),
        ("barGradient_top.png", horizontal_gradient(32, 16, [(255, 255, 255), (120, 120, 120)])),
        ("barGradientH_top.png", horizontal_gradient(16, 32, [(255, 255, 255), (120, 120, 120)])),
        ("meter2.png", gauge(200, 20)),
        ("pointer2.png", needle(16, 100)),
        ("trackBkg4bits_v2.png", track(200, (120, 120, 120, 255))),
        ("trackBkgRed.png", horizontal_gradient(200, 8, [(120, 0, 0), (255, 40, 40)])),
        ("checkerFlag4bit.png", checker(64, 48, 8)),
        ("gradient.png", fade(256, 16, False)),
        ("lineGradient.png", fade(128, 4, False)),
        ("lineGradientTwoSided.png", fade(128, 4, True)),
        ("lineGradientV.png", vertical(fade(128, 4, False))),
        ("lineGradientTwoSidedV.png", vertical(fade(128, 4, True))),
    ]
    return pics


def checker(w, h, cell):
    img = Image.new("RGBA", (w, h), (255, 255, 255, 255))
    d = ImageDraw.Draw(img)
    for y in range(0, h, cell):
        for x in range(0, w, cell):
            if (x // cell + y // cell) % 2:
                d.rectangle((x, y, x + cell - 1, y + cell - 1), fill=(0, 0, 0, 255))
    return img


TEXTURE_PICTURES = {"needle": lambda: needle(16, 120), "dial": lambda: dial(128), "glyphs": lambda: glyph_strip(128, 64),
                    "shade": lambda: shade(128), "palette": lambda: many_colours(64)}

# Digit fonts: the 15 cells and the widths of each character.
FONT_CELLS = "0123456789NR.:-"
FONTS = [("Roboto190.raw", 136, 251, {"d": 107, "N": 125, "R": 115, ".": 55, ":": 55, "-": 61}),
         ("Roboto150.raw", 108, 198, {"d": 84, "N": 100, "R": 90, ".": 40, ":": 40, "-": 44})]


def font_bytes(w, h, widths):
    stride = (w + 3) // 4
    metrics = bytearray(128)
    for ch in FONT_CELLS:
        metrics[ord(ch)] = widths["d"] if ch.isdigit() else widths[ch]
    metrics += struct.pack("<IIIII", 17, stride, w, h, 0)
    assert len(metrics) == 148
    bits = bytearray()
    for ch in FONT_CELLS:
        cell = Image.new("L", (w, h), 0)
        gw = metrics[ord(ch)]
        draw_glyph(ImageDraw.Draw(cell), ch, 0, 0, gw, h, 255)
        px = cell.load()
        for y in range(h):
            row = bytearray(stride)
            for x in range(w):
                level = px[x, y] >> 6  # 2 bits, the first pixel in the high bits
                row[x // 4] |= level << (6 - 2 * (x % 4))
            bits += row
    return bytes(metrics + bits)


def definition_lists(definition):
    text = open(definition, encoding="utf-8").read()
    block = re.search(r"<textures>\s*<textures>(.*?)</textures>\s*<icons>(.*?)</icons>", text, re.S)
    names = lambda part: re.findall(r'<file name="([^"]+)"', part)
    return names(block.group(1)), names(block.group(2))


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "resources")
    bitmaps = os.path.join(root, "Resources", "Bitmaps")
    for name, img in system_pictures():
        save(img, os.path.join(bitmaps, "Dashboard", "system", name))
    textures, icons = definition_lists(os.path.join(root, "Xml", "KestrelDesk", "project", "project0_084.xml"))
    for name in textures:
        save(TEXTURE_PICTURES.get(name, lambda: many_colours(64))(), os.path.join(bitmaps, "Dashboard", "textures", name))
    for name in icons:
        save(icon(name), os.path.join(bitmaps, "Dashboard", "icons", name))
    os.makedirs(os.path.join(bitmaps, "fonts"), exist_ok=True)
    for name, w, h, widths in FONTS:
        with open(os.path.join(bitmaps, "fonts", name), "wb") as f:
            f.write(font_bytes(w, h, widths))
    print("%d system, %d textures, %d icons, %d fonts" % (len(system_pictures()), len(textures), len(icons), len(FONTS)))


if __name__ == "__main__":
    main()
