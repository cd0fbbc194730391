#!/usr/bin/env python3
"""Draws the program's named icons (16 x 16 RGBA PNG), the two 64 x 64 pictures of the
dashboard resource lists and the keypads' 64 x 64 key images (key faces, grey templates, the
colour dot). Everything is drawn here from simple shapes; run it from the source tree to
regenerate resources/Resources/Bitmaps/. The output is byte-for-byte
reproducible (no time stamps, fixed compression level)."""
import os
import re
import struct
import sys
import zlib

SS = 4  # supersampling per axis

COMPACT = ["undefined", "vrn_add", "vrn_delete", "vrn_edit", "vrn_start", "vrn_pause", "dots", "new", "open",
           "save", "vrn_active"]

FULL = """undefined undo redo table build tableView constans start enrichment vertical horizontal diagonal wizard
table3d table2d structure splitHorizontal splitVertical listView generalSetup sensor variableView new open save
saveCanx help configuration config log logGraph logCategory compare gauge graph loggedChannels zoomIn zoomOut
zoomExtent clearLog startLog stopLog logList spark knock sport fuel outputs nitrous boost idle mkPerm default
saveDesktops openDesktops addPane jqtIcon 3dGraphView etc scope blueArrowDown extensionPort vvti presetList
followCursor dyno flexFuel puls copyIcon pasteIcon tc exportCSV exportPNG home back forward varmelo automodify
group group_locked group_unlocked switch function graphView kogenerator quickTune timers availableStrategies
keyboard outputList inputsList logBook autotune sum ve diff veDiff equalize applyVe50 applyVe100 lambda condition
hamburger kvq_inputAnalog kvq_inputDigital kvq_inputCAN kvq_mob kvq_table kvq_fn kvq_counter kvq_sw kvq_output
kvq_outputCAN kvq_timer kvq_enumeration dash_page dash_alarm kvq_greenLight kvq_redLight kvq_brokenLight kvq_bug
kvq_tool kvq_blinkers kvq_wipers kvq_mono_hold kvq_mono_press kvq_keyboard kvq_symbolView kvq_pinView zdx_setup
kvq_setup kvq_variables kvq_compact kvq_large kvq_keyboardButton kvq_canxFile dots kvq_emulator lock tuningGroup
dash_custom dash_BarGraph dash_Circle dash_ClassicGauge dash_Gauge dash_Group dash_Image dash_Line dash_Rect
dash_Text dash_SimpleIndicator dash_Time editTrack track trackDisabled vrn_add vrn_delete warning overlay
exportText clickStart centerOnTrack arrow arrowAndFlag""".split()

FONT = {  # 3 x 5, rows top to bottom
    "A": ["010", "101", "111", "101", "101"], "B": ["110", "101", "110", "101", "110"],
    "C": ["011", "100", "100", "100", "011"], "D": ["110", "101", "101", "101", "110"],
    "E": ["111", "100", "110", "100", "111"], "F": ["111", "100", "110", "100", "100"],
    "G": ["011", "100", "101", "101", "011"], "H": ["101", "101", "111", "101", "101"],
    "I": ["111", "010", "010", "010", "111"], "J": ["001", "001", "001", "101", "010"],
    "K": ["101", "101", "110", "101", "101"], "L": ["100", "100", "100", "100", "111"],
    "M": ["101", "111", "111", "101", "101"], "N": ["110", "101", "101", "101", "101"],
    "O": ["010", "101", "101", "101", "010"], "P": ["110", "101", "110", "100", "100"],
    "Q": ["010", "101", "101", "110", "011"], "R": ["110", "101", "110", "101", "101"],
    "S": ["011", "100", "010", "001", "110"], "T": ["111", "010", "010", "010", "010"],
    "U": ["101", "101", "101", "101", "111"], "V": ["101", "101", "101", "101", "010"],
    "W": ["101", "101", "111", "111", "101"], "X": ["101", "101", "010", "101", "101"],
    "Y": ["101", "101", "010", "010", "010"], "Z": ["111", "001", "010", "100", "111"],
    "0": ["111", "101", "101", "101", "111"], "1": ["010", "110", "010", "010", "111"],
    "2": ["110", "001", "010", "100", "111"], "3": ["110", "001", "010", "001", "110"],
    "4": ["101", "101", "111", "001", "001"], "5": ["111", "100", "110", "001", "110"],
    "6": ["011", "100", "111", "101", "111"], "7": ["111", "001", "010", "010", "010"],
    "8": ["111", "101", "111", "101", "111"], "9": ["111", "101", "111", "001", "110"],
    "?": ["110", "001", "010", "000", "010"],
}

PALETTE = [(52, 101, 164), (78, 154, 6), (196, 160, 0), (206, 92, 0), (117, 80, 123), (193, 125, 17),
           (32, 74, 135), (143, 89, 2), (92, 53, 102), (46, 52, 54), (204, 0, 0), (6, 152, 154)]

GREEN = (52, 160, 40)
RED = (200, 30, 30)
BLUE = (40, 90, 180)
GREY = (110, 110, 110)
WHITE = (255, 255, 255)
DARK = (50, 50, 50)
YELLOW = (230, 190, 40)


class Canvas:
    def __init__(self, size):
        self.size = size
        self.n = size * SS
        self.px = [(0, 0, 0, 0)] * (self.n * self.n)

    def fill(self, inside, colour, alpha=255):
        n = self.n
        for j in range(n):
            y = (j + 0.5) / SS
            row = j * n
            for i in range(n):
                if inside((i + 0.5) / SS, y):
                    self.px[row + i] = colour + (alpha,)

    def rect(self, x0, y0, x1, y1, colour):
        self.fill(lambda x, y: x0 <= x < x1 and y0 <= y < y1, colour)

    def rounded(self, x0, y0, x1, y1, r, colour):
        def inside(x, y):
            if not (x0 <= x < x1 and y0 <= y < y1):
                return False
            cx = min(max(x, x0 + r), x1 - r)
            cy = min(max(y, y0 + r), y1 - r)
            return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
        self.fill(inside, colour)

    def circle(self, cx, cy, r, colour, inner=0.0):
        self.fill(lambda x, y: inner * inner <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r, colour)

    def polygon(self, points, colour):
        def inside(x, y):
            c = False
            k = len(points) - 1
            for m in range(len(points)):
                xi, yi = points[m]
                xj, yj = points[k]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    c = not c
                k = m
            return c
        self.fill(inside, colour)

    def line(self, x0, y0, x1, y1, width, colour):
        dx, dy = x1 - x0, y1 - y0
        ll = dx * dx + dy * dy
        h = width / 2.0

        def inside(x, y):
            t = ((x - x0) * dx + (y - y0) * dy) / ll if ll else 0.0
            t = min(max(t, 0.0), 1.0)
            px, py = x0 + t * dx, y0 + t * dy
            return (x - px) ** 2 + (y - py) ** 2 <= h * h
        self.fill(inside, colour)

    def text(self, letters, x0, y0, scale, colour):
        x = x0
        for ch in letters:
            rows = FONT.get(ch, FONT["?"])
            for r, bits in enumerate(rows):
                for c, b in enumerate(bits):
                    if b == "1":
                        self.rect(x + c * scale, y0 + r * scale, x + (c + 1) * scale, y0 + (r + 1) * scale, colour)
            x += 4 * scale

    def png(self):
        out = bytearray()
        size = self.size
        for y in range(size):
            out.append(0)
            for x in range(size):
                r = g = b = a = 0
                for j in range(SS):
                    for i in range(SS):
                        pr, pg, pb, pa = self.px[(y * SS + j) * self.n + x * SS + i]
                        r += pr * pa
                        g += pg * pa
                        b += pb * pa
                        a += pa
                if a:
                    out += bytes((round(r / a), round(g / a), round(b / a), round(a / (SS * SS))))
                else:
                    out += bytes((0, 0, 0, 0))

        def chunk(kind, data):
            c = struct.pack(">I", len(data)) + kind + data
            return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
        header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(out), 9)) +
                chunk(b"IEND", b""))


def initials(name):
    base = re.sub(r"^(kvq|dash|zdx|vrn)_", "", name)
    words = re.findall(r"[A-Z]?[a-z]+|[A-Z]+(?![a-z])|\d+", base.replace("_", " "))
    if not words:
        return "?"
    if len(words) == 1:
        w = words[0]
        return (w[:2] if not w.isdigit() else w[:2]).upper()
    return (words[0][0] + words[1][0]).upper()


def tile_colour(name):
    return PALETTE[zlib.crc32(name.encode()) % len(PALETTE)]


def draw_generic(c, name):
    colour = tile_colour(name)
    c.rounded(0.5, 0.5, 15.5, 15.5, 3, colour)
    letters = initials(name)[:2]
    if len(letters) == 1:
        c.text(letters, 5, 3, 2, WHITE)
    else:
        c.text(letters, 1, 3, 2, WHITE)
    if name.startswith("kvq_"):
        c.rect(2, 14, 14, 15, WHITE)  # a device element: underlined


def draw_named(c, name):
    if name == "undefined":
        c.rounded(0.5, 0.5, 15.5, 15.5, 3, GREY)
        c.text("?", 5, 3, 2, WHITE)
    elif name == "vrn_add":
        c.circle(8, 8, 7.5, GREEN)
        c.rect(7, 3.5, 9, 12.5, WHITE)
        c.rect(3.5, 7, 12.5, 9, WHITE)
    elif name == "vrn_delete":
        c.circle(8, 8, 7.5, RED)
        c.line(5, 5, 11, 11, 2, WHITE)
        c.line(11, 5, 5, 11, 2, WHITE)
    elif name == "vrn_edit":
        c.polygon([(3, 13), (4, 10), (11, 3), (13, 5), (6, 12)], YELLOW)
        c.polygon([(3, 13), (4, 10), (6, 12)], DARK)
        c.line(11, 3, 13, 5, 1.2, RED)
    elif name == "vrn_start":
        c.polygon([(4, 2.5), (13.5, 8), (4, 13.5)], GREEN)
    elif name == "vrn_pause":
        c.rect(3.5, 3, 6.5, 13, BLUE)
        c.rect(9.5, 3, 12.5, 13, BLUE)
    elif name == "dots":
        for x in (3.5, 8, 12.5):
            c.circle(x, 9, 1.6, DARK)
    elif name == "new":
        c.polygon([(3, 1.5), (10, 1.5), (13, 4.5), (13, 14.5), (3, 14.5)], DARK)
        c.polygon([(4, 2.5), (9.5, 2.5), (12, 5), (12, 13.5), (4, 13.5)], WHITE)
        c.polygon([(9.5, 2.5), (12, 5), (9.5, 5)], GREY)
    elif name == "open":
        c.polygon([(1, 4), (6, 4), (7, 5.5), (13, 5.5), (13, 13), (1, 13)], (170, 120, 30))
        c.polygon([(3, 8), (15, 8), (13, 13), (1, 13)], YELLOW)
    elif name == "save":
        c.rounded(1.5, 1.5, 14.5, 14.5, 1.5, BLUE)
        c.rect(4, 1.5, 12, 6, WHITE)
        c.rect(9, 2.5, 11, 5, BLUE)
        c.rect(3.5, 9, 12.5, 14.5, (220, 220, 220))
    elif name == "vrn_active":
        c.circle(8, 8, 7.5, (30, 110, 30))
        c.circle(8, 8, 5.5, (120, 220, 90))
    elif name == "warning":
        c.polygon([(8, 1), (15.5, 14.5), (0.5, 14.5)], YELLOW)
        c.rect(7.2, 5, 8.8, 10.5, DARK)
        c.rect(7.2, 11.5, 8.8, 13, DARK)
    elif draw_track_icon(c, name):
        pass
    else:
        return False
    return True


def oval_ring(c, colour):
    c.fill(lambda x, y: 0.45 <= ((x - 8) / 7.2) ** 2 + ((y - 8) / 4.8) ** 2 <= 1.0, colour)


def chequer(c, x0, y0, cols, rows, cell):
    for j in range(rows):
        for i in range(cols):
            colour = DARK if (i + j) % 2 else WHITE
            c.rect(x0 + i * cell, y0 + j * cell, x0 + (i + 1) * cell, y0 + (j + 1) * cell, colour)


def draw_track_icon(c, name):
    """The track window's tools and pictures."""
    if name == "track":
        oval_ring(c, GREEN)
    elif name == "trackDisabled":
        oval_ring(c, (190, 190, 190))
    elif name == "editTrack":
        oval_ring(c, GREEN)
        c.polygon([(6, 14), (7, 11), (13, 5), (15, 7), (9, 13)], YELLOW)
        c.polygon([(6, 14), (7, 11), (9, 13)], DARK)
    elif name == "centerOnTrack":
        oval_ring(c, GREY)
        c.circle(8, 8, 2.2, RED)
        c.line(8, 1, 8, 5, 1.2, RED)
        c.line(8, 11, 8, 15, 1.2, RED)
        c.line(1, 8, 5, 8, 1.2, RED)
        c.line(11, 8, 15, 8, 1.2, RED)
    elif name == "clickStart":
        c.rect(2, 1, 3.5, 15, DARK)
        c.rect(3.5, 1.5, 15, 10.5, DARK)
        chequer(c, 4, 2, 5, 4, 2.2)
    elif name == "arrowAndFlag":
        c.polygon([(8, 0.5), (14.5, 7), (10.5, 7), (10.5, 15.5), (5.5, 15.5), (5.5, 7), (1.5, 7)], DARK)
        c.polygon([(8, 2), (12.5, 6.3), (9.7, 6.3), (9.7, 14.7), (6.3, 14.7), (6.3, 6.3), (3.5, 6.3)], WHITE)
    else:
        return False
    return True


def draw_undo_redo(name):
    c = Canvas(16)
    # an arc from the left, open to the right, with an arrow head
    c.fill(lambda x, y: 3.5 ** 2 <= (x - 8) ** 2 + (y - 9) ** 2 <= 5.5 ** 2 and y < 9, BLUE)
    c.polygon([(0.5, 8.5), (5.5, 8.5), (3, 12.5)], BLUE)
    if name == "redo":
        c.px = mirror(c.px, c.n)
    return c


def mirror(px, n):
    return [px[j * n + (n - 1 - i)] for j in range(n) for i in range(n)]


def icon(name):
    if name in ("undo", "redo"):
        return draw_undo_redo(name)
    c = Canvas(16)
    if not draw_named(c, name):
        draw_generic(c, name)
    return c


def media(kind):
    c = Canvas(64)
    c.rounded(2, 2, 62, 62, 10, (235, 235, 235))
    c.rounded(2, 2, 62, 4, 1, (200, 200, 200))
    if kind == "add":
        c.rect(28, 12, 36, 52, GREEN)
        c.rect(12, 28, 52, 36, GREEN)
    else:
        c.line(16, 16, 48, 48, 8, RED)
        c.line(48, 16, 16, 48, 8, RED)
    return c


def key_face(label, colour):
    """A key of the maker's keypads: a coloured key cap with its code."""
    c = Canvas(64)
    c.rounded(3, 3, 61, 61, 9, DARK)
    c.rounded(6, 6, 58, 58, 7, colour)
    width = 4 * 3 * len(label) - 3
    c.text(label, (64 - width) / 2.0, 22, 3, WHITE)
    return c


def key_template(number):
    """A grey key template of the other makers' keypads: its red is the blend from colour A
    (black) to colour B (white) of each colour variant."""
    c = Canvas(64)
    c.rect(0, 0, 64, 64, (0, 0, 0))
    c.rounded(4, 4, 60, 60, 8, (255, 255, 255))
    c.rounded(8, 8, 56, 56, 6, (0, 0, 0))
    label = "%02d" % number
    c.text(label, (64 - (4 * 4 * len(label) - 4)) / 2.0, 22, 4, (255, 255, 255))
    return c


def bug_picture(size):
    c = Canvas(size)
    k = size / 64.0
    for y in (22, 32, 42):
        c.line(12 * k, y * k, 52 * k, y * k, 3 * k, DARK)
    c.circle(32 * k, 34 * k, 14 * k, RED)
    c.circle(32 * k, 16 * k, 7 * k, DARK)
    c.line(32 * k, 22 * k, 32 * k, 48 * k, 2 * k, DARK)
    return c


def colour_dot():
    c = Canvas(32)
    c.rect(0, 0, 32, 32, (255, 255, 255))
    c.circle(16, 16, 13, (0, 0, 0))
    return c


def write_keys(root):
    keys = os.path.join(root, "Resources", "Bitmaps", "Keys")
    keys_lr = os.path.join(root, "Resources", "Bitmaps", "KeysLR")
    os.makedirs(keys, exist_ok=True)
    os.makedirs(keys_lr, exist_ok=True)
    faces = [("%03d" % n, str(n), PALETTE[n % len(PALETTE)]) for n in range(1, 17)]
    faces += [("B%03d" % n, "B%d" % n, PALETTE[(n + 5) % len(PALETTE)]) for n in range(1, 5)]
    for name, label, colour in faces:
        with open(os.path.join(keys, name + ".png"), "wb") as f:
            f.write(key_face(label, colour).png())
    for n in range(1, 53):
        with open(os.path.join(keys_lr, "%03d.png" % n), "wb") as f:
            f.write(key_template(n).png())
    for folder in (keys, keys_lr):
        with open(os.path.join(folder, "bug.png"), "wb") as f:
            f.write(bug_picture(64).png())
    with open(os.path.join(root, "Resources", "Bitmaps", "Icons", "dot32.png"), "wb") as f:
        f.write(colour_dot().png())


def app_icon(size):
    """The program's own icon: a kestrel's wing over a blue tile."""
    c = Canvas(size)
    k = size / 16.0
    c.rounded(0.5 * k, 0.5 * k, 15.5 * k, 15.5 * k, 3 * k, (32, 74, 135))
    c.polygon([(2 * k, 11 * k), (9 * k, 4 * k), (14 * k, 3 * k), (11 * k, 7 * k), (6 * k, 12 * k)], (230, 150, 60))
    c.polygon([(6 * k, 12 * k), (11 * k, 7 * k), (12.5 * k, 10 * k), (8 * k, 13.5 * k)], (250, 220, 170))
    c.circle(12 * k, 4.6 * k, 0.8 * k, DARK)
    return c


def write_app_icon_source(path):
    lines = ["// Generated by tools/draw_icons.py: the program's icon as PNG bytes.",
             '#include "foundation/application_icon.h"', ""]
    for size in (16, 32):
        data = app_icon(size).png()
        lines.append("const unsigned char applicationIconPng%d[] = {" % size)
        for i in range(0, len(data), 16):
            lines.append("    " + ", ".join("0x%02x" % b for b in data[i:i + 16]) + ",")
        lines.append("};")
        lines.append("const unsigned applicationIconPng%dSize = %d;" % (size, len(data)))
        lines.append("")
    with open(path, "w") as f:
        f.write("\n".join(lines))


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources")
    icons = os.path.join(root, "Resources", "Bitmaps", "Icons")
    zdx = os.path.join(root, "Resources", "Bitmaps", "Media", "ZDX")
    os.makedirs(icons, exist_ok=True)
    os.makedirs(zdx, exist_ok=True)
    names = []
    for n in COMPACT + FULL:
        if n not in names:
            names.append(n)
    for n in names:
        with open(os.path.join(icons, n + ".png"), "wb") as f:
            f.write(icon(n).png())
    for kind in ("add", "clear"):
        with open(os.path.join(zdx, kind + "64.png"), "wb") as f:
            f.write(media(kind).png())
    write_keys(root)
    source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "source", "foundation")
    if len(sys.argv) <= 1 and os.path.isdir(source):
        write_app_icon_source(os.path.join(source, "application_icon_data.cpp"))
    print("%d icons" % len(names))


if __name__ == "__main__":
    main()
