#!/usr/bin/python3
"""Rebuilds a device's flash from the frames a program sent during a firmware upgrade.

  flash_rebuild.py FRAMES OUTDIR

FRAMES: recorded frames (recorded_packets.py). Payload items: a code byte, then for codes
0x90 and above a big-endian 16-bit length.

Items rebuilt: 0x90 (page16, 512 bytes) into text.bin (1 MiB), 0xAC (offset32, 256 bytes)
into texture.bin (512 KiB), 0x91 (page8, 256 bytes) into data.bin (64 KiB), all erased to
0xFF first. Prints JSON: the page items in order, the commands, packets with a bad CRC and
the number of end items (0x01).
"""
import json
import os
import sys

from recorded_packets import packets


def main():
    source, out = sys.argv[1], sys.argv[2]
    text = bytearray(b"\xff" * 0x100000)
    texture = bytearray(b"\xff" * 0x80000)
    data = bytearray(b"\xff" * 0x10000)
    report = {"pages": [], "commands": [], "badCrc": 0, "ends": 0}
    last = None
    for _, payload in packets(source, report):
        # A retry carries the same payload again: it is written once.
        if payload == last:
            continue
        last = payload
        pos = 0
        while pos < len(payload):
            code = payload[pos]
            pos += 1
            if code == 0x01:
                report["ends"] += 1
                continue
            if code < 0x90 or pos + 2 > len(payload):
                break
            size = payload[pos] << 8 | payload[pos + 1]
            pos += 2
            body = payload[pos:pos + size]
            pos += size
            if code == 0x90 and size == 514:
                page = body[0] << 8 | body[1]
                text[page * 512:page * 512 + 512] = body[2:]
                report["pages"].append(["90", page])
            elif code == 0xAC and size == 260:
                offset = int.from_bytes(body[:4], "big")
                texture[offset:offset + 256] = body[4:]
                report["pages"].append(["AC", offset])
            elif code == 0x91 and size == 257:
                data[body[0] * 256:body[0] * 256 + 256] = body[1:]
                report["pages"].append(["91", body[0]])
    os.makedirs(out, exist_ok=True)
    for name, blob in (("text.bin", text), ("texture.bin", texture), ("data.bin", data)):
        with open(os.path.join(out, name), "wb") as f:
            f.write(blob)
    json.dump(report, sys.stdout)


if __name__ == "__main__":
    main()
