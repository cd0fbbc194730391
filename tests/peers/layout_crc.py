#!/usr/bin/python3
"""Layout check value of a configuration, computed with crcmod's CRC-16/MODBUS.

Reads the layout a test describes (JSON on stdin or in the file named first):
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


def main():
    source = open(sys.argv[1], encoding="utf-8") if len(sys.argv) > 1 else sys.stdin
    layout = json.load(source)
    crc = crcmod.predefined.mkCrcFun("modbus")
    print("0x%04X" % crc(sequence(layout)))


if __name__ == "__main__":
    main()
