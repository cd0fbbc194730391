#!/usr/bin/python3
"""Reads a packed user texture bank as the display device keeps it, and a saved project.

The bank: byte 0 0x7D, byte 1 the slot count (30), 2-3 the configuration version, 4-5 a
CRC-16 (MODBUS, over the bank with these two bytes as zero), 8-11 the unpacked length, 12-15
the packed length, from 16 thirty 12-byte slot records (32-bit word: format in the top byte,
offset into the unpacked data below; 16-bit width, height; 4 bytes of bounding box), from 376
the zlib stream. The unpacked data starts with thirty names (a length byte, the UTF-8 bytes).
The project (a zip archive) holds each filled slot as "<slot + 10>_<tag>_<name>" (".png" added
when the name lacks it), a PNG of the slot's size.

Prints "slot N NAME WxH TAG ok" per filled slot, or "FAIL ..." and exits 1.
Usage: user_bank_reader.py BANK PROJECT
"""
import io
import struct
import sys
import zipfile
import zlib

import crcmod
from PIL import Image

TAGS = {0: "1555", 1: "L1", 2: "L4", 3: "L8", 7: "565", 16: "PAL8", 17: "L2"}
HEADER = 376


def texture_bytes(w, h, code):
    per_row = {0: 2 * w, 7: 2 * w, 1: (w + 7) // 8, 17: (w + 3) // 4, 2: (w + 1) // 2}.get(code, w)
    n = per_row * h + (1024 if code == 16 else 0)
    return (n + 3) // 4 * 4


def fail(why):
    print("FAIL " + why)
    sys.exit(1)


def main():
    bank = open(sys.argv[1], "rb").read()
    if len(bank) < HEADER or bank[0] != 0x7D or bank[1] != 30:
        fail("header")
    stored_crc, = struct.unpack(">H", bank[4:6])
    unpacked, packed = struct.unpack(">II", bank[8:16])
    if HEADER + packed != len(bank):
        fail("length %d + %d != %d" % (HEADER, packed, len(bank)))
    crc = crcmod.predefined.mkCrcFun("modbus")
    if crc(bank[:4] + b"\0\0" + bank[6:]) != stored_crc:
        fail("crc")
    d = zlib.decompressobj()
    data = d.decompress(bank[HEADER:])
    if len(data) != unpacked:
        fail("unpacked %d != %d" % (len(data), unpacked))
    names, at = [], 0
    for _ in range(30):
        n = data[at]
        names.append(data[at + 1:at + 1 + n].decode("utf-8"))
        at += 1 + n
    archive = zipfile.ZipFile(sys.argv[2])
    entries = set(archive.namelist())
    filled = 0
    for slot in range(30):
        word, w, h = struct.unpack(">IHH", bank[16 + 12 * slot:24 + 12 * slot])
        if w == 0 or h == 0:
            continue
        filled += 1
        code, offset = word >> 24, word & 0xFFFFFF
        if code not in TAGS:
            fail("slot %d format %d" % (slot, code))
        if offset < at or offset + texture_bytes(w, h, code) > unpacked:
            fail("slot %d offset %d" % (slot, offset))
        entry = "%d_%s_%s" % (slot + 10, TAGS[code], names[slot])
        if not entry.lower().endswith(".png"):
            entry += ".png"
        if entry not in entries:
            fail("slot %d: no entry %s in %s" % (slot, entry, sorted(entries)))
        picture = Image.open(io.BytesIO(archive.read(entry)))
        if picture.size != (w, h):
            fail("slot %d picture %s, slot %dx%d" % (slot, picture.size, w, h))
        print("slot %d %s %dx%d %s ok" % (slot, names[slot], w, h, TAGS[code]))
    if filled == 0:
        fail("no filled slot")


main()
