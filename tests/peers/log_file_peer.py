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
With --sums: the packet count, then "sum CHANNEL TOTAL COUNT" of every channel below 512 (one
byte per value; a range of entry word first << 4 | frequency code, count; 20, 10, 5, 2, 1, 1, 1
or 0 sets by the code).

--scope-write OUT VERSION FIRMWARE FILL / --scope-read FILE: scope files (see write_scope).

--write OUT [--plain] [--format N] [--platform N] [--reserved N] [--firmware N]: writes a log
file from stdin lines "blob HEX", "packet HEX" or "raw HEX" (bytes as they stand), gzip unless
--plain. The header: magic, format 3, platform 2, 01 D6, the count of lines big-endian, the
firmware big-endian, 03 4D, the reserved count at 16, zeros.
"""
import gzip
import json
import struct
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


SETS = [20, 10, 5, 2, 1, 1, 1, 0]


def channel_sums(packets):
    sums = {}
    for hexed in packets:
        p = bytes.fromhex(hexed)
        entries = p[3]
        pos = 4 + 4 * entries
        for e in range(entries):
            word = p[4 + 4 * e] << 8 | p[5 + 4 * e]
            count = p[6 + 4 * e] << 8 | p[7 + 4 * e]
            first, freq = word >> 4, word & 7
            width = 1 if first < 512 else 2
            for s in range(SETS[freq]):
                for k in range(count):
                    if first < 512:
                        total, n = sums.get(first + k, (0, 0))
                        sums[first + k] = (total + p[pos], n + 1)
                    pos += width
    return sums


def write_log(out, lines, plain, fmt, platform, reserved, firmware):
    body = b""
    count = 0
    for line in lines:
        kind, _, hexed = line.strip().partition(" ")
        if not kind:
            continue
        body += bytes.fromhex(hexed)
        count += kind != "raw"
    header = bytearray(128)
    header[0:4] = b"\xef\x65\x6d\x6c"
    header[4] = fmt
    header[5] = platform
    header[6:8] = b"\x01\xd6"
    header[8:12] = struct.pack(">I", count)
    header[12:14] = struct.pack(">H", firmware)
    header[14:16] = b"\x03\x4d"
    header[16] = reserved
    data = bytes(header) + b"\x00" * (16 * reserved) + body
    if not plain:
        data = gzip.compress(data)
    with open(out, "wb") as f:
        f.write(data)


def option(args, name, default):
    if name in args:
        i = args.index(name)
        value = args[i + 1]
        del args[i:i + 2]
        return int(value, 0)
    return default


def write_scope(out, version, firmware, fill):
    """A scope file: gzip of EF 65 6D 73, the version, 7 zeros, the firmware big-endian, 00 19,
    zeros to 128, then the 4,096-byte block (every byte `fill`)."""
    header = bytearray(128)
    header[0:4] = b"\xef\x65\x6d\x73"
    header[4] = version
    header[12:14] = struct.pack(">H", firmware)
    header[14:16] = b"\x00\x19"
    with open(out, "wb") as f:
        f.write(gzip.compress(bytes(header) + bytes([fill]) * 4096))


def main():
    args = sys.argv[1:]
    if "--scope-write" in args:
        out, version, firmware, fill = args[1], int(args[2]), int(args[3]), int(args[4])
        write_scope(out, version, firmware, fill)
        return
    if "--scope-read" in args:
        with open(args[1], "rb") as f:
            data = gzip.decompress(f.read())
        print("size", len(data))
        print("head", data[:16].hex())
        print("flags", data[16:21].hex())
        print("blocksum", sum(data[128:]))
        return
    if "--write" in args:
        i = args.index("--write")
        out = args[i + 1]
        del args[i:i + 2]
        plain = "--plain" in args
        write_log(out, sys.stdin.readlines(), plain, option(args, "--format", 3), option(args, "--platform", 2),
                  option(args, "--reserved", 0), option(args, "--firmware", 453))
        return
    if "--sums" in args:
        args.remove("--sums")
        with open(args[0], "rb") as f:
            log = read_log(f.read())
        print("packets", len(log["packets"]))
        print("blobs", len(log["blobs"]))
        for channel, (total, n) in sorted(channel_sums(log["packets"]).items()):
            print("sum", channel, total, n)
        return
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
