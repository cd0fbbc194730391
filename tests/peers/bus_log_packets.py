#!/usr/bin/python3
"""Reassembles the packets that the program sent in a bus log of tools/sim_bench and prints
them as JSON.

Bus log lines: sender (8 columns, "adapter" for the program's frames), "0x" and the
identifier in three hex digits, "[length]", then the data bytes in hex.

A packet starts with a frame on 0x012 whose first byte is 0xE3 with the channel in bits 2-4;
byte 1 is sequence A, bytes 2-3 the length (header of 7 bytes plus payload, big-endian),
bytes 4-5 the CRC-16/MODBUS over the packet with that field zeroed (stored high byte first),
byte 6 sequence B. The packet's later frames follow on 0x013, 8 bytes each, up to the length
rounded up to 8. Items: a code byte; codes 0x90 and above carry a big-endian 16-bit length and
that many bytes. Codes below have sizes the decoder does not know: it stops at the first.

Output: {"packets": [{"channel", "seqA", "seqB", "crcOk", "items": [{"code", "data"}],
"opaque"}]}; with --clock the clock items (163) instead, decoded as
"YYYY-MM-DD hh:mm:ss.t", one per line.
"""
import json
import sys


def crc16(data):
    value = 0xFFFF
    for byte in data:
        value ^= byte
        for _ in range(8):
            value = (value >> 1) ^ 0xA001 if value & 1 else value >> 1
    return value


def frames(path):
    with open(path, encoding="ascii", errors="replace") as f:
        for line in f:
            fields = line.split()
            if len(fields) < 3 or not fields[1].startswith("0x"):
                continue
            yield fields[0], int(fields[1], 16), [int(b, 16) for b in fields[3:]]


def packets(path):
    out = []
    current = None
    for sender, identifier, data in frames(path):
        if sender != "adapter":
            continue
        if identifier == 0x012 and len(data) == 8 and data[0] & 0xE3 == 0xE3:
            current = {"bytes": list(data), "length": data[2] << 8 | data[3]}
        elif identifier == 0x013 and current is not None:
            current["bytes"] += data
        else:
            continue
        if current is not None and len(current["bytes"]) >= max(8, (current["length"] + 7) // 8 * 8):
            out.append(decode(current["bytes"], current["length"]))
            current = None
    return out


def decode(raw, length):
    body = raw[:length]
    zeroed = body[:4] + [0, 0] + body[6:]
    packet = {"channel": (raw[0] >> 2) & 7, "seqA": raw[1], "seqB": raw[6],
              "crcOk": len(body) == length and crc16(zeroed) == (raw[4] << 8 | raw[5]), "items": [],
              "opaque": False}
    at = 7
    while at < length:
        code = body[at]
        if code < 0x90 or at + 3 > length:
            packet["opaque"] = True
            break
        size = body[at + 1] << 8 | body[at + 2]
        packet["items"].append({"code": code, "data": body[at + 3:at + 3 + size]})
        at += 3 + size
    return packet


def main():
    args = sys.argv[1:]
    clock = "--clock" in args
    paths = [a for a in args if a != "--clock"]
    if len(paths) != 1:
        sys.stderr.write("usage: bus_log_packets.py [--clock] BUS_LOG\n")
        return 2
    found = packets(paths[0])
    if not clock:
        print(json.dumps({"packets": found}))
        return 0
    for p in found:
        for item in p["items"]:
            d = item["data"]
            if item["code"] == 163 and len(d) == 8 and p["crcOk"]:
                print("%04d-%02d-%02d %02d:%02d:%02d.%d" % (d[0] << 8 | d[1], d[2], d[3], d[4], d[5], d[6], d[7]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
