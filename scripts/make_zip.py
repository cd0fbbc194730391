#!/usr/bin/python3
"""Writes a zip of the given files (relative to the current folder) with fixed time stamps
and permissions, so that the same sources always give the same bytes.
Usage: make_zip.py OUTPUT FILE..."""
import os
import sys
import zipfile


def main():
    out, names = sys.argv[1], sorted(sys.argv[2:])
    tmp = out + ".tmp"
    with zipfile.ZipFile(tmp, "w", zipfile.ZIP_DEFLATED) as z:
        for name in names:
            info = zipfile.ZipInfo(name, date_time=(2026, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            info.create_system = 3
            with open(name, "rb") as f:
                z.writestr(info, f.read(), compresslevel=9)
    os.replace(tmp, out)


if __name__ == "__main__":
    main()
