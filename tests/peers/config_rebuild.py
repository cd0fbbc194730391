#!/usr/bin/python3
"""Rebuilds a device's configuration image from the frames a program sent to it.

  config_rebuild.py FRAMES OUTDIR

FRAMES: recorded frames (recorded_packets.py). A packet sent again with the same sequence
numbers is a retry and is applied once. Items: a code byte, then for codes 0x90 and above a
big-endian 16-bit length; codes 0x06 and 0x07 carry nothing, 0x20 two bytes.

Image (340,472 bytes, zero at the start): variables at 0, tables at 0x7800 (their used size
in the first two bytes), names at 0x10880.
  0x97: runs of (offset16, length16, bytes) at absolute offsets;
  0x94: table index16, offset16 in the tables area, the block; the used size becomes the
        end of the block;
  0x9A: symbol count16, length16, the names block;
  0x96: range count8, group count8, 6-byte ranges, group words low byte first: into
        logrequests.bin (1,024 bytes: ranges at 0, group words big-endian at 768).
Writes image.bin and logrequests.bin; prints JSON: item codes in order, commands (4-byte
frames), packets with a bad CRC, retries skipped.
"""
import json
import os
import sys

from recorded_packets import packets

IMAGE_SIZE = 340472
TABLES = 0x7800
TABLES_AREA = 0x8000
NAMES = 0x10880
NAMES_AREA = 9216
SHORT_ITEMS = {0x06: 0, 0x07: 0, 0x20: 2}


def apply(code, body, image, requests, report):
    if code == 0x97:
        pos = 0
        while pos + 4 <= len(body):
            at = body[pos] << 8 | body[pos + 1]
            n = body[pos + 2] << 8 | body[pos + 3]
            if pos + 4 + n > len(body) or at + n > IMAGE_SIZE:
                report["refused"] += 1
                return
            image[at:at + n] = body[pos + 4:pos + 4 + n]
            pos += 4 + n
    elif code == 0x94 and len(body) >= 4:
        at = body[2] << 8 | body[3]
        block = body[4:]
        if at + len(block) > TABLES_AREA:
            report["refused"] += 1
            return
        image[TABLES + at:TABLES + at + len(block)] = block
        end = at + len(block)
        image[TABLES:TABLES + 2] = bytes([end >> 8, end & 0xFF])
    elif code == 0x9A and len(body) >= 4:
        n = body[2] << 8 | body[3]
        if n != len(body) - 4 or n > NAMES_AREA:
            report["refused"] += 1
            return
        image[NAMES:NAMES + n] = body[4:]
    elif code == 0x96 and len(body) >= 2:
        ranges, groups = body[0], body[1]
        if 2 + 6 * ranges + 2 * groups > len(body) or ranges > 128:
            report["refused"] += 1
            return
        requests[:] = bytes(1024)
        requests[0:6 * ranges] = body[2:2 + 6 * ranges]
        words = body[2 + 6 * ranges:]
        for g in range(groups):
            requests[768 + 2 * g] = words[2 * g + 1]
            requests[768 + 2 * g + 1] = words[2 * g]


def main():
    source, out = sys.argv[1], sys.argv[2]
    image = bytearray(IMAGE_SIZE)
    requests = bytearray(1024)
    report = {"items": [], "commands": [], "badCrc": 0, "retries": 0, "refused": 0}
    last = None
    for sequence, payload in packets(source, report):
        if sequence == last:
            report["retries"] += 1
            continue
        last = sequence
        pos = 0
        while pos < len(payload):
            code = payload[pos]
            pos += 1
            if code in SHORT_ITEMS:
                size = SHORT_ITEMS[code]
            elif code >= 0x90 and pos + 2 <= len(payload):
                size = payload[pos] << 8 | payload[pos + 1]
                pos += 2
            else:
                break
            body = payload[pos:pos + size]
            pos += size
            report["items"].append("%02X" % code)
            apply(code, body, image, requests, report)
    os.makedirs(out, exist_ok=True)
    for name, blob in (("image.bin", image), ("logrequests.bin", requests)):
        with open(os.path.join(out, name), "wb") as f:
            f.write(blob)
    json.dump(report, sys.stdout)


if __name__ == "__main__":
    main()
