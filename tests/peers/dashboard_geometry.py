#!/usr/bin/python3
"""Recomputes the boxes of a dashboard page's controls from its XML layout alone.

Reads the page's "layout" (ElementTree; every control an "item" of its structure's name with
its "variable" members) and geometry.csv (type;members;bounds;marks;hit, boxes "x y w h",
several split by ","), and checks the bounds, selection-mark and hit boxes of rectangles,
circles, lines, bar graphs, RPM bars, tyres and big gear digits. Prints "ok N".
"""
import csv
import sys
import xml.etree.ElementTree as ElementTree


def trunc(v):
    return int(v)


def f32(v):
    import struct
    return struct.unpack("f", struct.pack("f", v))[0]


def boxes(kind, m):
    x, y = m["posX"], m["posY"]
    if kind == "eUIRectangle":
        b = (x, y, m["width"], m["height"])
        return b, [b], [b]
    if kind == "eUICircle":
        r = m["radius"]
        b = (x - r, y - r, 2 * r, 2 * r)
        return b, [b], [b]
    if kind == "eUILine":
        def norm(w, h):
            return (min(x, x + w), min(y, y + h), abs(w), abs(h))
        w, h, style = m["width"], m["height"], m["style"]
        mw, mh = w, h
        hw, hh = w, h
        if style in (1, 2):
            mh = hh = 2
        elif style in (3, 4):
            mw = hw = 2
        elif mw < 2:
            mw = 2
        hit = norm(hw, hh)
        return norm(w, h), [norm(mw, mh)], [(hit[0] - 10, hit[1] - 10, hit[2] + 20, hit[3] + 20)]
    if kind == "eUIBarGraph":
        styled, upright = m["barStyle"] & 1, m["barType"] & 1
        length, width = m["length"], m["width"]
        if styled and upright:
            b = (x - 20, y - 15, trunc(f32(width * 1.5) + 40), length + 35)
        elif styled:
            b = (x, y, length + 35, trunc(f32(f32(width * f32(1.55)) + 40)))
        elif upright:
            b = (x, y, width, length)
        else:
            b = (x, y, length, width)
        return b, [b], [b]
    if kind == "eUIRpmBar":
        t = m["type"]
        if t == 0:
            b = m_ = (x, y, 800, 200)
        elif t == 1:
            b, m_ = (x, y, m["w"], m["h"] + 10), (x, y, m["w"], m["h"])
        elif t == 2:
            b = m_ = (x, y, 444, 412)
        else:
            b = m_ = (x, y, 520, 390)
        hit = [b] if t <= 2 else [(x + 210, y + 11, 300, 80), (x + 130, y + 91, 260, 100),
                                  (x + 80, y + 190, 190, 100), (x + 40, y + 290, 80, 80)]
        return b, [m_], hit
    if kind == "eUITyres":
        if m["style"] == 0:
            s = m["scale"] / 100.0
            parts = [(x, trunc(y + s * 210 * i), trunc(250 * s), trunc(128 * s)) for i in (0, 1)]
        else:
            cw = m["h"] if m["rotate"] else m["w"]
            ch = m["w"] if m["rotate"] else m["h"]
            dx, dy = m["spacingX"] + cw, m["spacingY"] + ch
            parts = [(x, y, cw, ch), (x + dx, y, cw, ch), (x, y + dy, cw, ch), (x + dx, y + dy, cw, ch)]
        return (x, y, 254, 328), parts, parts
    if kind == "eUIGearIndicator" and m["font"] > 9:
        f = m["font"]
        b = (x, y + 2 * f + 42, 32 * f - 224, 24 * f - 144)
        return b, [b], [b]
    return None


def parse_boxes(text):
    return [tuple(int(v) for v in part.split()) for part in text.split(",") if part.strip()]


def main(layout_file, geometry_file):
    root = ElementTree.parse(layout_file).getroot()
    layout = root if root.tag == "layout" else root.find("layout")
    items = []
    for item in layout.iter("item"):
        members = {}
        for v in item.findall("variable"):
            try:
                members[v.get("id")] = int(v.get("value"), 0)
            except (TypeError, ValueError):
                pass
        items.append((item.get("type"), members))
    with open(geometry_file, newline="") as f:
        rows = list(csv.DictReader(f, delimiter=";"))
    if len(rows) != len(items):
        print("%d controls in the layout, %d rows" % (len(items), len(rows)))
        return 1
    faults, checked = [], 0
    for (kind, members), row in zip(items, rows):
        if kind != row["type"]:
            faults.append("%s against row %s" % (kind, row["type"]))
            continue
        expected = boxes(kind, members)
        if expected is None:
            continue
        bounds, marks, hit = expected
        got = (parse_boxes(row["bounds"])[0], parse_boxes(row["marks"]), parse_boxes(row["hit"]))
        if got != (tuple(bounds), [tuple(b) for b in marks], [tuple(b) for b in hit]):
            faults.append("%s: %s, expected %s" % (kind, got, (bounds, marks, hit)))
        checked += 1
    for fault in faults:
        print(fault)
    if faults or checked < 7:
        print("checked", checked)
        return 1
    print("ok", checked)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
