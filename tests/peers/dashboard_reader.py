#!/usr/bin/python3
"""Checks a dashboard attribute table (attributes.csv) against a definition file.

Lays the definition's "eUI" structures out by the placement rule itself (layout_crc's
Definition) and compares each present attribute of the "shipped" rows with the member's
offset (or, for texts and gradients, its index among the variable-length members). Every
shipped row must be present; prints "ok N" with the rows checked.
"""
import csv
import sys
import xml.etree.ElementTree as ElementTree

import layout_crc


def main(definition_file, table_file):
    root = ElementTree.parse(definition_file).getroot()
    d = layout_crc.Definition(root)
    d.lay_out_structures()
    structures = [s for s in d.structures if s["id"].startswith("eUI")]
    if len(structures) != 23:
        print("expected 23 eUI structures, found", len(structures))
        return 1

    def members(s):
        chain = []
        while s is not None:
            chain.append(s)
            s = d.by_id.get(s["base"]) if s["base"] else None
        offsets, variable = {}, []
        for level in reversed(chain):
            for fid, ftype, size, offset in level["ordered"]:
                if ftype in ("stringv", "gradientv"):
                    variable.append(fid)
                else:
                    offsets.setdefault(fid, offset)
        # The nearest declaration wins.
        for fid, ftype, size, offset in chain[0]["ordered"]:
            if ftype not in ("stringv", "gradientv"):
                offsets[fid] = offset
        return offsets, variable

    checked, faults = 0, []
    with open(table_file, newline="") as f:
        for row in csv.DictReader(f):
            if row["definition"] != "shipped":
                continue
            t = int(row["type"])
            s = structures[t]
            if s["id"] != row["structure"]:
                faults.append("type %d is %s, not %s" % (t, s["id"], row["structure"]))
                continue
            offsets, variable = members(s)
            name = row["attribute"]
            if row["present"] != "1":
                faults.append("%s.%s absent" % (s["id"], name))
                continue
            if row["kind"] in ("text", "gradient"):
                want = variable.index(name) if name in variable else None
            else:
                want = offsets.get(name)
            if want is None or int(row["value"]) != want:
                faults.append("%s.%s at %s, expected %s" % (s["id"], name, row["value"], want))
            checked += 1
    for fault in faults:
        print(fault)
    if faults or checked == 0:
        return 1
    print("ok", checked)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
