#!/usr/bin/env python3
"""Reads a log file on its own and prints it as JSON.

A log file is a 128-byte header (magic EF 65 6D 6C, then format, platform, ...), a reserved
area of header[16] x 16 bytes, then packets one after the other: kind E8 takes
(byte 1 + 1) x 8 bytes; kinds E9 and EB take their big-endian length (bytes 2-3) rounded up to
a multiple of 8; any other 8 bytes are skipped. The whole file may be gzip-compressed.

Output: {"header": hex, "blobs": [hex of each E9/EB packet], "packets": [hex of each E8 packet],
"order": "kinds in file order", "skipped": n, "truncated": bool}
With --lines: one "header HEX", "blob HEX", "packet HEX" line each, then "skipped N" and
"truncated 0|1".
"""
import gzip
import json
import sys

MAGIC = bytes([0xEF, 0x65, 0x6D, 0x6C])


def read_log(data):
    if data[:4] != MAGIC:
        data = gzip.decompress(data)
    if len(data) < 128 or data[:4] != MAGIC:
        raise ValueError("not a log file")
    header = data[:128]
    pos = 128 + header[16] * 16
    blobs, packets, order = [], [], []
    skipped = 0
    truncated = False
    while pos + 8 <= len(data):
        kind = data[pos]
        if kind == 0xE8:
            length = (data[pos + 1] + 1) * 8
        elif kind in (0xE9, 0xEB):
            length = (data[pos + 2] << 8 | data[pos + 3])
            length = (length + 7) // 8 * 8
        else:
            skipped += 1
            pos += 8
            continue
        if length < 8 or pos + length > len(data):
            truncated = True
            break
        packet = data[pos:pos + length]
        (packets if kind == 0xE8 else blobs).append(packet.hex())
        order.append("%02X" % kind)
        pos += length
    if pos != len(data) and not truncated:
        truncated = True
    return {"header": header.hex(), "blobs": blobs, "packets": packets, "order": " ".join(order),
            "skipped": skipped, "truncated": truncated}


def main():
    args = sys.argv[1:]
    lines = "--lines" in args
    args = [a for a in args if a != "--lines"]
    with open(args[0], "rb") as f:
        data = f.read()
    log = read_log(data)
    if not lines:
        json.dump(log, sys.stdout)
        sys.stdout.write("\n")
        return
    print("header", log["header"])
    for b in log["blobs"]:
        print("blob", b)
    for p in log["packets"]:
        print("packet", p)
    print("skipped", log["skipped"])
    print("truncated", int(log["truncated"]))


if __name__ == "__main__":
    main()
