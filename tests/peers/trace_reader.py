#!/usr/bin/python3
"""Reads a CAN trace file of the compact front end and prints its frames as JSON.

Two formats: ';'-separated values (a header row beginning "Number;") and ".trace" text with
fixed columns:
    number (6, right-aligned) ':' offset in ms (12, one decimal) two blanks, "Rx"/"Tx",
    five blanks, identifier (8: eight hex digits for an extended identifier, otherwise five
    blanks and three hex digits), two blanks, DLC, two blanks, "RTR" or the data bytes.
Lines beginning with ';' are comments. Lines end with CR LF. The CSV offset may carry a
decimal comma. Output: {"format": "csv"|"trace", "frames": [{"number", "offset", "type",
"id", "extended", "dlc", "remote", "data"}]}; exit status 1 with a message on a bad line.
"""
import csv
import io
import json
import sys


def fail(message):
    sys.stderr.write(message + "\n")
    sys.exit(1)


def data_bytes(fields):
    return [int(f, 16) for f in fields]


def read_csv(lines):
    frames = []
    rows = csv.reader(io.StringIO("\n".join(lines)), delimiter=";")
    for row in rows:
        if not row or row[0].startswith(";") or row[0] == "" or row[0] == "Number":
            continue
        if len(row) != 13:
            fail("csv row with %d columns: %r" % (len(row), row))
        word = int(row[3], 16)
        remote = row[5] == "RTR"
        frames.append({
            "number": int(row[0]),
            "offset": float(row[1].replace(",", ".")),
            "type": row[2],
            "id": word & 0x1FFFFFFF,
            "extended": bool(word & 0x20000000),
            "dlc": int(row[4]),
            "remote": remote,
            "data": [] if remote else data_bytes([f for f in row[5:] if f != ""]),
        })
    return frames


def read_text(lines):
    frames = []
    for line in lines:
        if line.startswith(";") or line == "":
            continue
        if len(line) < 41 or line[6] != ":" or line[19:21] != "  " or line[23:28] != "     ":
            fail("bad trace line: %r" % line)
        id_field = line[28:36]
        extended = not id_field.startswith(" ")
        rest = line[38:]
        dlc_text, _, payload = rest.partition("  ")
        remote = payload == "RTR"
        frames.append({
            "number": int(line[0:6]),
            "offset": float(line[7:19]),
            "type": line[21:23],
            "id": int(id_field.strip(), 16),
            "extended": extended,
            "dlc": int(dlc_text),
            "remote": remote,
            "data": [] if remote or payload == "" else data_bytes(payload.split(" ")),
        })
    return frames


def main():
    if len(sys.argv) != 2:
        fail("usage: trace_reader.py FILE")
    with open(sys.argv[1], "rb") as f:
        raw = f.read()
    text = raw.decode("utf-8")
    if "\n" in text.replace("\r\n", ""):
        fail("a line ends without CR LF")
    lines = text.split("\r\n")
    is_csv = any(l.startswith("Number;") for l in lines)
    frames = read_csv(lines) if is_csv else read_text(lines)
    # dumps uses the C encoder; dump to a stream would not.
    sys.stdout.write(json.dumps({"format": "csv" if is_csv else "trace", "frames": frames}))


if __name__ == "__main__":
    main()
