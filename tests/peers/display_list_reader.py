#!/usr/bin/python3
"""Decodes a file of little-endian 32-bit FT81x display-list words into the glyphs it draws:
"<character>@x,y" for each VERTEX2II (cell and position in the word) or CELL + VERTEX2F
(position in sixteenths of a pixel). Cells of a digit font: 0-9 the digits, 10 N, 11 R,
12 '.', 13 ':', 14 '-'."""
import struct
import sys

CELLS = "0123456789NR.:-"


def main(path):
    data = open(path, "rb").read()
    words = struct.unpack("<%dI" % (len(data) // 4), data)
    if not words or words[0] != 0xFFFFFF00:
        sys.exit("no CMD_DLSTART first")
    cell, out = 0, []
    for w in words[1:]:
        if w >> 30 == 2:  # VERTEX2II
            x, y, c = (w >> 21) & 511, (w >> 12) & 511, w & 127
            out.append("%s@%d,%d" % (CELLS[c], x, y))
        elif w >> 24 == 6:  # CELL
            cell = w & 127
        elif w >> 30 == 1:  # VERTEX2F
            x, y = (w >> 15) & 32767, w & 32767
            out.append("%s@%d,%d" % (CELLS[cell], x // 16, y // 16))
    print(" ".join(out))


if __name__ == "__main__":
    main(sys.argv[1])
