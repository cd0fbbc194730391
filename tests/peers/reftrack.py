#!/usr/bin/python3
"""Reads and writes reference track files (".zdxreftrack").

A file is one gzip stream. Little-endian: a 72-byte header (magic 0xAABB1234, version 2,
section count S, point count P, then seven doubles: start longitude, start latitude, centre x,
centre y, width, height, total length in m), P points (longitude, latitude as doubles), P step
lengths (doubles), S sections of 24 bytes (start int32, end int32, length double, kind byte,
7 reserved bytes), then the sector-end count E and E uint32 sector ends.

Usage:
  reftrack.py read FILE            prints the track as JSON
  reftrack.py write JSON FILE      writes a track described by JSON (as "read" prints it)
"""
import gzip
import json
import struct
import sys

MAGIC = 0xAABB1234
HEADER = struct.Struct("<IIII7d")
SECTION = struct.Struct("<iid B7s")


def read(path):
    with gzip.open(path, "rb") as f:
        data = f.read()
    magic, version, s, p, *doubles = HEADER.unpack_from(data, 0)
    at = HEADER.size
    points = [list(struct.unpack_from("<dd", data, at + 16 * i)) for i in range(p)]
    at += 16 * p
    steps = list(struct.unpack_from("<%dd" % p, data, at))
    at += 8 * p
    sections = []
    for i in range(s):
        start, end, length, kind, reserved = SECTION.unpack_from(data, at)
        sections.append({"start": start, "end": end, "length": length, "kind": kind,
                         "reserved": reserved.hex()})
        at += SECTION.size
    sector_ends = None
    if at < len(data):
        (e,) = struct.unpack_from("<I", data, at)
        at += 4
        sector_ends = list(struct.unpack_from("<%dI" % e, data, at))
        at += 4 * e
    names = ["startLongitude", "startLatitude", "centreX", "centreY", "width", "height", "totalLength"]
    out = {"magic": magic, "version": version, "S": s, "P": p, "points": points, "steps": steps,
           "sections": sections, "sectorEnds": sector_ends, "trailing": len(data) - at}
    out.update(dict(zip(names, doubles)))
    return out


def write(track, path):
    names = ["startLongitude", "startLatitude", "centreX", "centreY", "width", "height", "totalLength"]
    out = bytearray(HEADER.pack(track.get("magic", MAGIC), track.get("version", 2), len(track["sections"]),
                                len(track["points"]), *[float(track.get(n, 0.0)) for n in names]))
    for lon, lat in track["points"]:
        out += struct.pack("<dd", lon, lat)
    for step in track["steps"]:
        out += struct.pack("<d", step)
    for sec in track["sections"]:
        out += SECTION.pack(sec["start"], sec["end"], sec["length"], sec["kind"], bytes(7))
    if track.get("sectorEnds") is not None:
        ends = track["sectorEnds"]
        out += struct.pack("<I", len(ends))
        out += struct.pack("<%dI" % len(ends), *ends)
    with gzip.open(path, "wb") as f:
        f.write(bytes(out))


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "read":
        print(json.dumps(read(sys.argv[2])))
    elif len(sys.argv) == 4 and sys.argv[1] == "write":
        with open(sys.argv[2]) as f:
            write(json.load(f), sys.argv[3])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
