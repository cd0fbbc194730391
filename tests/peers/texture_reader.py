#!/usr/bin/python3
"""Checks the texture files a test kept, from the display's formats alone.

In FOLDER: source.png; per format tag (L1 L2 L4 L8 565 1555 PAL8) <tag>.bin, the texture of
source.png (grey formats from luminance), and <tag>.png, that texture decoded; bank.bin, a
packed user bank; dashboardSystemBank.h and .cpp, the system bank sources. Prints one line
per check: "<name> ok" or "<name> FAIL <why>".

Usage: texture_reader.py FOLDER
"""
import os
import re
import subprocess
import sys
import tempfile
import zlib

import crcmod
import numpy as np
from PIL import Image

L2 = np.array([0, 85, 170, 255])
L4 = np.array([0, 17, 33, 50, 67, 84, 101, 118, 135, 152, 169, 186, 203, 220, 237, 254])
SIZE_CODE = {"1555": 0, "L1": 1, "L4": 2, "L8": 3, "565": 7, "PAL8": 16, "L2": 17}


def size4(n):
    return (n + 3) // 4 * 4


def byte_size(w, h, code):
    rows = {0: 2 * w, 7: 2 * w, 1: (w + 7) // 8, 17: (w + 3) // 4, 2: (w + 1) // 2}.get(code, w)
    return size4(rows * h + (1024 if code == 16 else 0))


def nearest(v, levels):
    return np.argmin(np.abs(v[..., None].astype(int) - levels[None, None, :]), axis=2)


def pack(idx, bits):
    h, w = idx.shape
    per = 8 // bits
    stride = (w + per - 1) // per
    out = np.zeros((h, stride), dtype=np.uint8)
    for x in range(w):
        out[:, x // per] |= (idx[:, x] << (8 - bits * (x % per + 1))).astype(np.uint8)
    return out.tobytes()


def unpack(data, w, h, bits):
    per = 8 // bits
    stride = (w + per - 1) // per
    rows = np.frombuffer(data[: stride * h], dtype=np.uint8).reshape(h, stride)
    idx = np.zeros((h, w), dtype=int)
    for x in range(w):
        idx[:, x] = (rows[:, x // per] >> (8 - bits * (x % per + 1))) & ((1 << bits) - 1)
    return idx


def expected(tag, rgba):
    r, g, b, a = (rgba[..., i].astype(np.uint32) for i in range(4))
    lum = ((19633 * r + 38544 * g + 7485 * b) >> 16).astype(int)
    if tag == "L1":
        return pack(lum >> 7, 1)
    if tag == "L2":
        return pack(nearest(lum, L2), 2)
    if tag == "L4":
        return pack(nearest(lum, L4), 4)
    if tag == "L8":
        return lum.astype(np.uint8).tobytes()
    if tag == "565":
        return ((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3)).astype("<u2").tobytes()
    if tag == "1555":
        return ((a >> 7) << 15 | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3)).astype("<u2").tobytes()
    return None


def decoded(tag, data, w, h):
    """RGB and alpha (None without) of the texture."""
    if tag in ("L1", "L2", "L4"):
        bits = {"L1": 1, "L2": 2, "L4": 4}[tag]
        idx = unpack(data, w, h, bits)
        grey = {1: np.array([0, 255]), 2: L2, 4: L4}[bits][idx]
        return np.stack([grey] * 3, axis=2), None
    if tag == "L8":
        grey = np.frombuffer(data[: w * h], dtype=np.uint8).reshape(h, w).astype(int)
        return np.stack([grey] * 3, axis=2), None
    if tag in ("565", "1555"):
        v = np.frombuffer(data[: 2 * w * h], dtype="<u2").reshape(h, w).astype(int)
        if tag == "565":
            rgb = [(v >> 11 & 31) * 255 // 31, (v >> 5 & 63) * 255 // 63, (v & 31) * 255 // 31]
            return np.stack(rgb, axis=2), None
        rgb = [(v >> 10 & 31) * 255 // 31, (v >> 5 & 31) * 255 // 31, (v & 31) * 255 // 31]
        return np.stack(rgb, axis=2), np.where(v & 0x8000, 255, 0)
    idx = np.frombuffer(data[: w * h], dtype=np.uint8).reshape(h, w)
    pal = np.frombuffer(data[size4(w * h): size4(w * h) + 1024], dtype=np.uint8).reshape(256, 4).astype(int)
    e = pal[idx]
    return np.stack([e[..., 2], e[..., 1], e[..., 0]], axis=2), e[..., 3]


def report(name, ok, why=""):
    print(f"{name} ok" if ok else f"{name} FAIL {why}")


def check_formats(folder):
    src = Image.open(os.path.join(folder, "source.png")).convert("RGBA")
    rgba = np.array(src)
    h, w = rgba.shape[:2]
    colours = len({tuple(p) for p in rgba[..., :3].reshape(-1, 3)})
    report("source", colours >= 1000, f"{colours} colours")
    for tag in ("L1", "L2", "L4", "L8", "565", "1555", "PAL8"):
        data = open(os.path.join(folder, tag + ".bin"), "rb").read()
        size = byte_size(w, h, SIZE_CODE[tag])
        want = expected(tag, rgba)
        if want is None:  # PAL8: its structure; its colours are the quantizer's
            ok = len(data) == size and max(data[: w * h]) < 256 and data[w * h: size4(w * h)] == bytes(size4(w * h) - w * h)
        else:
            ok = len(data) == size and data[: len(want)] == want and data[len(want):] == b"\xff" * (size - len(want))
        report(tag + ".bin", ok, f"{len(data)} bytes, want {size}")
        rgb, alpha = decoded(tag, data, w, h)
        png = Image.open(os.path.join(folder, tag + ".png"))
        got = np.array(png.convert("RGBA")).astype(int)
        ok = (got[..., :3] == rgb).all() and (alpha is None or (got[..., 3] == alpha).all())
        report(tag + ".png", ok, png.mode)


def check_bank(folder):
    block = open(os.path.join(folder, "bank.bin"), "rb").read()
    crc = crcmod.predefined.mkCrcFun("modbus")
    signed = block[:4] + b"\0\0" + block[6:]
    report("bank crc", int.from_bytes(block[4:6], "big") == crc(signed))
    report("bank header", block[0] == 0x7D and block[1] == 30)
    uncompressed = int.from_bytes(block[8:12], "big")
    compressed = int.from_bytes(block[12:16], "big")
    contents = zlib.decompress(block[376: 376 + compressed])
    report("bank zlib", len(contents) == uncompressed and len(block) == 376 + compressed)
    pos, names = 0, []
    for _ in range(30):
        n = contents[pos]
        names.append(contents[pos + 1: pos + 1 + n].decode())
        pos += 1 + n
    offset = size4(pos)
    ok = True
    for i in range(30):
        d = block[16 + 12 * i: 28 + 12 * i]
        word = int.from_bytes(d[:4], "big")
        w, h = int.from_bytes(d[4:6], "big"), int.from_bytes(d[6:8], "big")
        ok = ok and (word & 0xFFFFFF) == offset
        offset += byte_size(w, h, word >> 24)
    report("bank offsets", ok and offset == uncompressed)
    print("bank names " + " ".join(n for n in names if n))


def check_system_bank(folder):
    header = open(os.path.join(folder, "dashboardSystemBank.h"), "rb").read()
    source = open(os.path.join(folder, "dashboardSystemBank.cpp"), "rb").read()
    report("system crlf", b"\n" not in header.replace(b"\r\n", b"") and b"\n" not in source.replace(b"\r\n", b""))
    with tempfile.TemporaryDirectory() as stub:
        os.makedirs(os.path.join(stub, "Shared"))
        os.makedirs(os.path.join(stub, "Generated"))
        open(os.path.join(stub, "stdafx.h"), "w").write("#include <stdint.h>\n")
        open(os.path.join(stub, "Shared", "dashboard_data.h"), "w").write(
            "struct eTextureDescription { uint32_t type_offset; uint16_t w, h; uint8_t boundingRect[4]; };\n"
            "enum { eRAMG_SYSTEM_TEXTURES_START = 0x40400 };\n")
        open(os.path.join(stub, "Generated", "dashboardSystemBank.h"), "wb").write(header)
        cpp = os.path.join(stub, "bank.cpp")
        open(cpp, "wb").write(source)
        result = subprocess.run(["gcc", "-fsyntax-only", "-x", "c++", "-I", stub, cpp], capture_output=True, text=True)
        report("system syntax", result.returncode == 0, result.stderr[:300])
    text = source.decode()
    used = int(re.search(r"//    (\d+) B uncompressed", text).group(1))
    m = re.search(r"g_systemTexturesZlibData\[(\d+)\] = \{(.*?)\};", text, re.S)
    data = bytes(int(v) for v in m.group(2).replace("\r\n", "").replace("\t", "").split(","))
    report("system array", len(data) == int(m.group(1)) and len(zlib.decompress(data)) == used)


def main():
    folder = sys.argv[1]
    check_formats(folder)
    check_bank(folder)
    check_system_bank(folder)


if __name__ == "__main__":
    main()
