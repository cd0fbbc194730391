#!/usr/bin/python3
"""Table blocks of a configuration image's tables area, encoded and decoded from the block
layout alone.

  table_block.py encode FILE   FILE: a JSON list of tables; prints one hex block per line
  table_block.py decode FILE   FILE: hex blocks, one per line; prints one table per line
  table_block.py area FILE     FILE: the hex bytes of a tables area (used size in its first
                               two bytes, blocks from byte 2); prints one table per line

Tables print as compact JSON with sorted keys.

A table: {"cols": W, "rows": byte 2 (0 for a curve), "type": 0..5, "name": text,
"xWord": channel word, "x": [raw], "yWord": word, "y": [raw], "cells": [[row 0], ...]}.
Breakpoints and cells are signed where the block says so. Names are Latin-1.
"""
import json
import sys

MAGIC = 0xE3
SIGNED_WORD = 0x8000


def pad_even(n):
    return n + (n & 1)


def cells_size(cols, rows, kind):
    height = max(rows, 1)
    if kind in (0, 1):
        return pad_even(cols * height)
    if kind in (2, 3):
        row_bytes = (12 * cols + 7) // 8
        return pad_even(height * row_bytes + (cols % 2))
    if kind in (4, 5):
        return 2 * cols * height
    return 0


def block_size(cols, rows, kind, name_length):
    if cols == 0:
        return pad_even(4 + name_length)
    size = 4 + 2 + 2 * cols
    if rows:
        size += 2 + 2 * rows
    return pad_even(size + cells_size(cols, rows, kind) + name_length)


def put16(out, value):
    value &= 0xFFFF
    out.append(value >> 8)
    out.append(value & 0xFF)


def encode(table):
    cols, rows, kind = table["cols"], table["rows"], table["type"]
    name = table.get("name", "").encode("latin-1")
    out = bytearray([MAGIC, cols, rows, (len(name) << 3) | kind])
    if cols:
        put16(out, table["xWord"])
        for v in table["x"]:
            put16(out, v)
        if rows:
            put16(out, table["yWord"])
            for v in table["y"]:
                put16(out, v)
        cells = bytearray(cells_size(cols, rows, kind))
        for y, row in enumerate(table["cells"]):
            for x, v in enumerate(row):
                if kind in (0, 1):
                    cells[cols * y + x] = v & 0xFF
                elif kind in (4, 5):
                    at = 2 * (cols * y + x)
                    cells[at] = (v >> 8) & 0xFF
                    cells[at + 1] = v & 0xFF
                elif kind in (2, 3):
                    at = y * ((12 * cols + 7) // 8) + 3 * (x // 2)
                    group = (cells[at] << 16) | (cells[at + 1] << 8) | cells[at + 2]
                    if x % 2 == 0:
                        group = (group & 0x000FFF) | ((v & 0xFFF) << 12)
                    else:
                        group = (group & 0xFFF000) | (v & 0xFFF)
                    cells[at:at + 3] = bytes([group >> 16, (group >> 8) & 0xFF, group & 0xFF])
        out += cells
    out += name
    if len(out) % 2:
        out.append(0)
    assert len(out) == block_size(cols, rows, kind, len(name))
    return bytes(out)


def get16(data, at, signed):
    v = (data[at] << 8) | data[at + 1]
    if signed and v & 0x8000:
        v -= 0x10000
    return v


def decode(data, at=0):
    """The table of the block at offset at, and its size."""
    if data[at] != MAGIC:
        raise ValueError("no block magic at %d" % at)
    cols, rows, kind, name_length = data[at + 1], data[at + 2], data[at + 3] & 7, data[at + 3] >> 3
    size = block_size(cols, rows, kind, name_length)
    if at + size > len(data):
        raise ValueError("block at %d runs past the data" % at)
    table = {"cols": cols, "rows": rows, "type": kind, "xWord": 0, "x": [], "yWord": 0, "y": [], "cells": []}
    pos = at + 4
    if cols:
        table["xWord"] = get16(data, pos, False)
        signed = bool(table["xWord"] & SIGNED_WORD)
        table["x"] = [get16(data, pos + 2 + 2 * k, signed) for k in range(cols)]
        pos += 2 + 2 * cols
        if rows:
            table["yWord"] = get16(data, pos, False)
            signed = bool(table["yWord"] & SIGNED_WORD)
            table["y"] = [get16(data, pos + 2 + 2 * k, signed) for k in range(rows)]
            pos += 2 + 2 * rows
        for y in range(max(rows, 1)):
            row = []
            for x in range(cols):
                if kind in (0, 1):
                    v = data[pos + cols * y + x]
                    if kind == 1 and v & 0x80:
                        v -= 0x100
                elif kind in (4, 5):
                    v = get16(data, pos + 2 * (cols * y + x), kind == 5)
                elif kind in (2, 3):
                    g = pos + y * ((12 * cols + 7) // 8) + 3 * (x // 2)
                    group = (data[g] << 16) | (data[g + 1] << 8) | data[g + 2]
                    v = (group >> 12) if x % 2 == 0 else (group & 0xFFF)
                    if kind == 3 and v & 0x800:
                        v -= 0x1000
                else:
                    v = 0
                row.append(v)
            table["cells"].append(row)
        pos += cells_size(cols, rows, kind)
    table["name"] = bytes(data[pos:pos + name_length]).decode("latin-1")
    return table, size


def decode_area(data):
    used = (data[0] << 8) | data[1]
    if used > len(data):
        raise ValueError("used size %d past the area" % used)
    tables, at = [], 2
    while at < used:
        table, size = decode(data, at)
        tables.append(table)
        at += size
    if at != used:
        raise ValueError("last block ends at %d, used size %d" % (at, used))
    return tables


def main(argv):
    if len(argv) != 3 or argv[1] not in ("encode", "decode", "area"):
        sys.stderr.write(__doc__)
        return 2
    with open(argv[2], encoding="utf-8") as f:
        text = f.read()
    if argv[1] == "encode":
        for table in json.loads(text):
            print(encode(table).hex())
    else:
        if argv[1] == "decode":
            tables = [decode(bytes.fromhex(line))[0] for line in text.split()]
        else:
            tables = decode_area(bytes.fromhex(text.strip()))
        for table in tables:
            print(json.dumps(table, sort_keys=True, separators=(",", ":")))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
