#!/usr/bin/python3
"""Reads a DBC file with canmatrix and prints what it found, one record a line:

    ERROR <text>                                   canmatrix reported a problem
    F <id> <extended 0|1> <name> <size>            a message
    S <name> <start> <length> <little 0|1> <signed 0|1> <factor> <offset> <mux> <min> <max> <unit>
                                                   a signal of the message before (start bit as
                                                   the DBC numbers it; mux "M", a number or "-";
                                                   unit as hex of its UTF-8 bytes, "-" for none)
    V <signal> <value> <text>                      a value-table entry of the signal before
    D <line> <signal> <physical value>             with frames to decode: frames.txt lines
                                                   "<id> <extended> <hex digits, two a byte>"
    ERROR decode <line> <text>                     a frame canmatrix could not decode

usage: canmatrix_dbc.py file.dbc [frames.txt]
"""
import logging
import sys

import canmatrix.formats


class Errors(logging.Handler):
    def __init__(self):
        super().__init__(logging.WARNING)
        self.lines = []

    def emit(self, record):
        self.lines.append(record.getMessage().replace("\n", " "))


def main():
    errors = Errors()
    logging.getLogger().addHandler(errors)
    db = canmatrix.formats.loadp_flat(sys.argv[1], import_type="dbc", dbcImportEncoding="utf8")
    out = []
    for frame in db.frames:
        out.append("F %d %d %s %d" % (frame.arbitration_id.id, 1 if frame.arbitration_id.extended else 0,
                                      frame.name, frame.size))
        for s in frame.signals:
            if s.is_multiplexer:
                mux = "M"
            elif s.mux_val is not None:
                mux = str(s.mux_val)
            else:
                mux = "-"
            out.append("S %s %d %d %d %d %s %s %s %s %s %s" % (
                s.name, s.get_startbit(bit_numbering=1), s.size, 1 if s.is_little_endian else 0,
                1 if s.is_signed else 0, repr(float(s.factor)), repr(float(s.offset)), mux,
                repr(float(s.min)) if s.min is not None else "nan", repr(float(s.max)) if s.max is not None else "nan",
                s.unit.encode("utf-8").hex() if s.unit else "-"))
            for value in sorted(s.values):
                out.append("V %s %d %s" % (s.name, value, s.values[value]))
    if len(sys.argv) > 2:
        with open(sys.argv[2]) as frames:
            for number, line in enumerate(frames):
                ident, extended, data = line.split()
                frame = db.frame_by_id(canmatrix.ArbitrationId(int(ident), extended=extended == "1"))
                if frame is None:
                    out.append("ERROR no frame %s" % ident)
                    continue
                try:
                    values = frame.decode(bytes.fromhex(data))
                except Exception as error:  # a signal outside the frame's bytes, say
                    out.append("ERROR decode %d %s" % (number, str(error).replace("\n", " ")))
                    continue
                for name, decoded in values.items():
                    out.append("D %d %s %r" % (number, name, float(decoded.phys_value)))
    for line in errors.lines:
        print("ERROR " + line)
    print("\n".join(out))


main()
