#!/usr/bin/python3
"""Rebuilds a device's flash from the frames a program sent during a firmware upgrade.

  flash_rebuild.py FRAMES OUTDIR

FRAMES: one frame a line, "ID DATA" in hexadecimal (ID 012 or 013, DATA 8 bytes or a
4-byte command). Packets start on 0x012 with a header byte E3 (channel in bits 2-4),
sequence A, big-endian length (header and payload), big-endian CRC-16/MODBUS (computed with
the field zero), sequence B; the rest of the packet follows in 8-byte frames on 0x013.
Payload items: a code byte, then for codes 0x90 and above a big-endian 16-bit length.

Items rebuilt: 0x90 (page16, 512 bytes) into text.bin (1 MiB), 0xAC (offset32, 256 bytes)
into texture.bin (512 KiB), 0x91 (page8, 256 bytes) into data.bin (64 KiB), all erased to
0xFF first. Prints JSON: the page items in order, the commands, packets with a bad CRC and
the number of end items (0x01).
"""
import json
import os
import sys

import crcmod.predefined

CRC = crcmod.predefined.mkCrcFun("modbus")


def frames(path):
    with open(path) as f:
        for line in f:
            parts = line.split()
            if len(parts) == 2:
                yield int(parts[0], 16), bytes.fromhex(parts[1])


def packets(path, report):
    pending = None
    need = 0
    for ident, data in frames(path):
        if ident == 0x012 and len(data) == 4:
            report["commands"].append(data.hex())
            continue
        if ident == 0x012 and len(data) == 8 and (data[0] & 0xF3) == 0xE3:
            length = data[2] << 8 | data[3]
            pending = bytearray(data)
            need = (length + 7) // 8 * 8
            if len(pending) >= need:
                yield finish(pending, length, report)
                pending = None
            continue
        if ident == 0x013 and pending is not None:
            pending += data
            if len(pending) >= need:
                length = pending[2] << 8 | pending[3]
                packet = finish(pending, length, report)
                if packet is not None:
                    yield packet
                pending = None


def finish(buffer, length, report):
    packet = bytearray(buffer[:length])
    sent = packet[4] << 8 | packet[5]
    packet[4] = packet[5] = 0
    if CRC(bytes(packet)) != sent:
        report["badCrc"] += 1
        return None
    return bytes(packet[7:])


def main():
    source, out = sys.argv[1], sys.argv[2]
    text = bytearray(b"\xff" * 0x100000)
    texture = bytearray(b"\xff" * 0x80000)
    data = bytearray(b"\xff" * 0x10000)
    report = {"pages": [], "commands": [], "badCrc": 0, "ends": 0}
    last = None
    for payload in packets(source, report):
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
