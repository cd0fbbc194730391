#!/usr/bin/python3
"""Layout check value of a configuration, computed with crcmod's CRC-16/MODBUS.

With --definition FILE [VERSION] it lays out the definition file itself (structures, the
configuration's scopes and variables, the default tables) and prints the value, then
"variablesUsed storedVariableCount defaultTablesSize" on a second line.

Otherwise it reads the layout a test describes (JSON on stdin or in the file named first):
  {"version": 84, "variablesUsed": n, "storedVariableCount": n,
   "defaultTablesSize": n, "userTablesSize": n,
   "structures": [{"id": "...", "fields": [{"id": "...", "size": n, "offset": n, "category": false}]}],
   "variables": [{"id": "...", "size": n, "offset": n, "category": false}],   # image order
   "tables": [{"id": "...", "defaultHeight": n}]}
builds the byte sequence of the layout check and prints the value as 0x%04X.
Texts are ISO-8859-1 bytes, one per character (others count as '?').
"""
import json
import sys

import crcmod.predefined


def u8(n):
    return bytes([n & 0xFF])


def u16(n):
    return bytes([(n >> 8) & 0xFF, n & 0xFF])


def text(s):
    return s.encode("latin-1", errors="replace")


def sequence(layout):
    out = bytearray()
    structures = layout.get("structures", [])
    out += u16(len(structures))
    for s in structures:
        out += text(s["id"])
        for f in s.get("fields", []):
            if f.get("category"):
                continue
            out += u8(f["size"]) + u16(f["offset"]) + text(f["id"])
    out += u16(layout["variablesUsed"]) + u16(layout["storedVariableCount"])
    for v in layout.get("variables", []):
        if v.get("category"):
            continue
        out += u8(v["size"]) + u16(v["offset"]) + text(v["id"])
    out += u16(layout["defaultTablesSize"])
    out += u16(layout["userTablesSize"] if layout["version"] < 73 else 0)
    tables = layout.get("tables", [])
    out += u16(len(tables))
    for t in tables:
        out += u8(1 if t["defaultHeight"] != 0 else 0) + text(t["id"])
    return bytes(out)


# Type name: (size, placement class). Class 0 needs 4-byte alignment; 5 is variable length.
BASIC_TYPES = {
    "u8": (1, 4), "s8": (1, 4), "u12": (2, 2), "s12": (2, 2), "u16": (2, 2), "s16": (2, 2),
    "u32": (4, 0), "s32": (4, 0), "u8x16": (16, 4), "string8": (8, 3), "string16": (16, 3),
    "string32": (32, 3), "string64": (64, 3), "percent7": (1, 4), "zero": (0, 4),
    "channel": (2, 2), "name": (0, 4), "bool": (1, 4), "color3": (4, 1), "color4": (4, 1),
    "stringv": (1, 5), "gradientv": (1, 5), "texture": (1, 4), "canbusid16": (2, 2),
    "canbusid32": (4, 0), "category": (0, 4),
}
# Table cells: the type's code in the block header (low three bits).
CELL_CODES = {"u8": 0, "s8": 1, "u12": 2, "s12": 3, "u16": 4, "s16": 5, "u32": 6, "s32": 7}


def round_up(n, step):
    return (n + step - 1) // step * step


def number(text, default):
    text = (text or "").strip()
    try:
        return int(text, 16) if text.lower().startswith("0x") else int(text)
    except ValueError:
        return default


class Definition:
    def __init__(self, root):
        memorymap = root.find("memorymap")
        self.list_sizes = {}
        self.structures = []  # dicts: id, base, fields [(id, type)], laid out later
        self.by_id = {}
        if memorymap is not None:
            lists = memorymap.find("paramlists")
            for pl in (lists if lists is not None else []):
                if pl.tag == "paramlist":
                    self.list_sizes[pl.get("name", "undefined paramlist name")] = 2 if pl.get("type") == "u16" else 1
            structures = memorymap.find("structures")
            for st in (structures if structures is not None else []):
                if st.tag != "struct":
                    continue
                name = st.get("name", "undefined structure")
                s = {"id": st.get("id", name), "base": st.get("base"), "fields": [], "laid": False,
                     "size": 0, "fixed": 0, "aligned": False, "variable": 0, "ordered": []}
                for c in st:
                    if c.tag == "variable":
                        s["fields"].append((c.get("id", "undefined id"), c.get("type", "unknown type")))
                    elif c.tag == "array":
                        for i in range(number(c.get("count"), 10)):
                            s["fields"].append((c.get("id", "undefined name") + str(i), c.get("type", "unknown type")))
                    elif c.tag == "category":
                        s["fields"].append((c.get("name", ""), "category"))
                self.structures.append(s)
                self.by_id.setdefault(s["id"], s)

    def type_of(self, name):
        """(size, class) of a type name as the memory map resolves it."""
        if name in BASIC_TYPES:
            return BASIC_TYPES[name]
        if name in self.list_sizes:
            return (2, 2) if self.list_sizes[name] == 2 else (1, 4)
        s = self.by_id.get(name)
        if s is not None:
            return (s["size"], 0 if s["aligned"] else 2)
        return (0, 4)

    def lay_out_structures(self):
        for s in self.structures:
            base = self.by_id.get(s["base"]) if s["base"] else None
            start, aligned, variable = 0, False, 0
            if base is not None:
                start, aligned, variable = round_up(base["fixed"], 2), base["aligned"], base["variable"]
            typed = [(fid, ftype) + self.type_of(ftype) for fid, ftype in s["fields"]]
            if any(cls == 0 for _, _, _, cls in typed):
                aligned = True
            if aligned:
                start = round_up(start, 4)
            variable += sum(1 for _, _, _, cls in typed if cls == 5)
            nxt = fixed = start
            ordered = []
            for placement in range(6):
                if placement == 5 and variable > 0 and (nxt + variable) & 1:
                    nxt += 1
                for fid, ftype, size, cls in typed:
                    if cls == placement:
                        ordered.append((fid, ftype, size, nxt))
                        nxt += size
                        if placement < 5:
                            fixed += size
            total = round_up(fixed + variable, 2)
            if aligned:
                total = round_up(total, 4)
            s.update(size=total, fixed=fixed, aligned=aligned, variable=variable, ordered=ordered)


def configuration_layout(definition, root):
    """Scopes of (id, type) in definition order, and tables of (id, type, width, height, sub)."""
    scopes, tables = [], []

    def controls(block, out):
        for c in block:
            if c.tag == "variable":
                out.append((c.get("id", "undefined id"), c.get("type", "unknown type")))
            elif c.tag == "category":
                out.append((c.get("name", ""), "category"))
            elif c.tag == "array":
                for i in range(number(c.get("count"), 10)):
                    out.append((c.get("id", "undefined name") + str(i), c.get("type", "unknown type")))

    def sub_tables(tid, ttype, width, height, n):
        for k in range(max(n, 1)):
            tables.append((tid, ttype, width, height, k))

    def blocks(node, out):
        for c in node:
            if c.tag in ("paramblock", "wizard"):
                controls(c, out)
            elif c.tag == "table":
                xs = c.find("x")
                ys = c.find("y")
                width = len((xs.get("data") or "").split()) if xs is not None and (xs.get("data") or "").split() \
                    else min(max(number(c.get("width"), 1), 0), 32)
                height = len((ys.get("data") or "").split()) if ys is not None and (ys.get("data") or "").split() \
                    else min(max(number(c.get("height"), 0), 0), 32)
                sub_tables(c.get("id", "undefined id"), c.get("type", "unknown type"), width, height,
                           number(c.get("numSubTables"), 1))
            elif c.tag == "switch":
                n = number(c.get("numSwitches"), 10)
                sub_tables(c.get("tableId", "undefined tableId"), "u8", 1, 1, n)
                for k in range(n):
                    out.append((c.get("stateId", "undefined stateId") + str(k), "eSwitchInput"))
            elif c.tag == "array":
                n = number(c.get("count"), 10)
                for j in range(max(n, 1)):
                    out.append((c.get("id", "undefined id") + str(j), c.get("type", "undefined type")))
                if c.get("table") in ("1", "true"):
                    sub_tables(c.get("id", "undefined id"), "s16", 0, 0, n)
            elif c.tag == "group":
                blocks(c, out)

    for configuration in root.findall("configuration"):
        for item in configuration.findall("item"):
            out = []
            blocks(item, out)
            scopes.append(out)
    return scopes, tables


def table_block_size(width, height, code):
    if width == 0:
        return 4
    rows = height if height else 1
    size = 4 + 2 + 2 * width + (2 + 2 * height if height else 0)
    if code in (0, 1):
        data = round_up(width * rows, 2)
    elif code in (2, 3):
        data = round_up(rows * ((12 * width + 7) // 8) + (width & 1), 2)
    elif code in (4, 5):
        data = 2 * width * rows
    else:
        data = 0
    return round_up(size + data, 2)


def layout_of_definition(path, version):
    import xml.etree.ElementTree as ElementTree

    root = ElementTree.parse(path).getroot()
    definition = Definition(root)
    definition.lay_out_structures()
    scopes, tables = configuration_layout(definition, root)
    pos, stored, variables = 4, 0, []
    for scope in scopes:
        typed = [(vid, vtype) + definition.type_of(vtype) for vid, vtype in scope]
        aligned = any(cls == 0 for _, _, _, cls in typed)
        if aligned:
            pos = round_up(pos, 4)
        for placement in range(6):
            for vid, vtype, size, cls in typed:
                if cls != placement:
                    continue
                variables.append({"id": vid, "size": size, "offset": pos, "category": vtype == "category"})
                pos += size
                stored += 0 if vtype == "category" else 1
        pos = round_up(pos, 2)
        if aligned:
            pos = round_up(pos, 4)
    tables_size = 2
    for tid, ttype, width, height, sub in tables:
        w = width if sub == 0 else 0
        h = height if w > 0 else 0
        tables_size += table_block_size(w, h, CELL_CODES.get(ttype, 0))
    user_tables = 8192
    memorymap = root.find("memorymap")
    element = memorymap.find("userTablesSize") if memorymap is not None else None
    if element is not None and element.get("value"):
        text = element.get("value").upper()
        before, _, after = text.partition("K")
        user_tables = number(before, 0) * 1024 + number(after, 0) if "K" in text else number(text, 0)
    return {
        "version": version, "variablesUsed": pos, "storedVariableCount": stored,
        "defaultTablesSize": tables_size, "userTablesSize": user_tables,
        "structures": [{"id": s["id"], "fields": [{"id": fid, "size": size, "offset": off,
                                                    "category": ftype == "category"}
                                                   for fid, ftype, size, off in s["ordered"]]}
                       for s in definition.structures],
        "variables": variables,
        "tables": [{"id": tid, "defaultHeight": height} for tid, _, _, height, _ in tables],
    }


def main():
    if len(sys.argv) > 2 and sys.argv[1] == "--definition":
        layout = layout_of_definition(sys.argv[2], int(sys.argv[3]) if len(sys.argv) > 3 else 84)
        crc = crcmod.predefined.mkCrcFun("modbus")
        print("0x%04X" % crc(sequence(layout)))
        print(layout["variablesUsed"], layout["storedVariableCount"], layout["defaultTablesSize"])
        return
    source = open(sys.argv[1], encoding="utf-8") if len(sys.argv) > 1 else sys.stdin
    layout = json.load(source)
    crc = crcmod.predefined.mkCrcFun("modbus")
    print("0x%04X" % crc(sequence(layout)))


if __name__ == "__main__":
    main()
