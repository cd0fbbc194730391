#!/usr/bin/env python3
"""Reads a VBO text file (a GPS data logger's format) as another tool would, and prints what it
found: the blocks in order, the channels of the header block, the data rows and their field
count. Exits with an error for a file that breaks the format: a line end other than CR LF, a
missing or misplaced block, a column-names line that does not repeat the header, a data row
whose field count is not 1 + the header's channels, or a time field that is not hhmmss.mmm."""
import re
import sys

EXPECTED_BLOCKS = ["header", "channel units", "comments", "module Information", "column names", "data"]


def fail(message):
    sys.exit("vbo_reader: " + message)


def main(path):
    with open(path, "rb") as f:
        raw = f.read()
    text = raw.decode("utf-8")
    if not text.endswith("\r\n"):
        fail("the file does not end with CR LF")
    lines = text.split("\r\n")[:-1]
    for line in lines:
        if "\n" in line or "\r" in line:
            fail("a line end other than CR LF: %r" % line)
    if not re.fullmatch(r"File created on \d\d/\d\d/\d{4} @ \d\d:\d\d", lines[0]):
        fail("first line %r" % lines[0])
    blocks = []
    content = {}
    current = None
    for line in lines[1:]:
        m = re.fullmatch(r"\[([^\]]+)\] ?", line)
        if m:
            current = m.group(1)
            blocks.append(current)
            content[current] = []
        elif current is not None:
            content[current].append(line)
        elif line != "":
            fail("text before the first block: %r" % line)
    if blocks != EXPECTED_BLOCKS:
        fail("blocks %r" % blocks)
    header = [l for l in content["header"] if l != ""]
    if not header or header[0] != "time":
        fail("the header block does not start with time: %r" % header)
    names = content["column names"]
    if len(names) != 1 or names[0] != " ".join(header) + " ":
        fail("column names %r do not repeat the header %r" % (names, header))
    comments = content["comments"]
    if "Log Rate (Hz) : 10.00" not in comments:
        fail("no log rate in %r" % comments)
    fields = len(header)
    rows = content["data"]
    for row in rows:
        parts = row.split(" ")
        if len(parts) != fields:
            fail("row %r has %d fields, not %d" % (row, len(parts), fields))
        if not re.fullmatch(r"\d{6,}\.\d{3}", parts[0]):
            fail("time field %r" % parts[0])
        for value in parts[1:]:
            if value != "#####" and not re.fullmatch(r"[+-]?\d+(\.\d+)?", value):
                fail("value %r" % value)
    print("blocks: " + ", ".join(blocks))
    print("columns: " + ", ".join(header))
    if rows:
        print("rows: %d of %d fields" % (len(rows), fields))
        print("first: " + rows[0].split(" ")[0])
    else:
        print("rows: 0")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: vbo_reader.py FILE")
    main(sys.argv[1])
