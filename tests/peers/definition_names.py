#!/usr/bin/python3
"""Checks that a firmware definition file declares every name of a list.

Usage: definition_names.py DEFINITION NAMES

NAMES holds one name a line: "SCOPE VARIABLE" for a variable of a configuration item's
scope, "struct STRUCTURE FIELD" for a member of a structure (its bases included), "table ID"
for a table and "paramlist NAME" for a parameter list; "#" starts a comment. Prints every
name the definition lacks and exits 1 when one is missing.
"""
import sys
import xml.etree.ElementTree as ET


def count_of(text, default):
    """A count as the loader reads it: decimal, or hexadecimal after 0x."""
    if text is None:
        return default
    try:
        if text[:2] in ("0x", "0X"):
            return int(text[2:], 16)
        return int(text, 10)
    except ValueError:
        return default


def collect_block(block, variables):
    for child in block:
        if child.tag == "variable":
            variables.add(child.get("id", "undefined id"))
        elif child.tag == "category":
            variables.add(child.get("name", ""))
        elif child.tag == "array":
            name = child.get("id", "undefined name")
            for i in range(count_of(child.get("count"), 10)):
                variables.add("%s%d" % (name, i))


def collect_tree(node, variables, tables):
    for child in node:
        if child.tag in ("paramblock", "wizard"):
            collect_block(child, variables)
        elif child.tag == "table":
            tables.add(child.get("id", "undefined id"))
        elif child.tag == "switch":
            tables.add(child.get("tableId", "undefined tableId"))
            state = child.get("stateId", "undefined stateId")
            for k in range(max(count_of(child.get("numSwitches"), 10), 1)):
                variables.add("%s%d" % (state, k))
        elif child.tag == "array":
            name = child.get("id", "undefined id")
            n = count_of(child.get("count"), 10)
            for j in range(max(n, 1)):
                variables.add("%s%d" % (name, j))
            if child.get("table") == "1":
                tables.add(name)
        elif child.tag == "group":
            collect_tree(child, variables, tables)


def main():
    root = ET.parse(sys.argv[1]).getroot()
    scopes = {}
    tables = set()
    structs = {}
    bases = {}
    lists = set()
    for memorymap in root.findall("memorymap"):
        for paramlists in memorymap.findall("paramlists")[:1]:
            for paramlist in paramlists.findall("paramlist"):
                lists.add(paramlist.get("name"))
        for structures in memorymap.findall("structures")[:1]:
            for struct in structures.findall("struct"):
                sid = struct.get("id", struct.get("name"))
                fields = set()
                for child in struct:
                    if child.tag == "variable":
                        fields.add(child.get("id"))
                    elif child.tag == "array":
                        for i in range(count_of(child.get("count"), 10)):
                            fields.add("%s%d" % (child.get("id"), i))
                    elif child.tag == "category":
                        fields.add(child.get("name", ""))
                structs[sid] = fields
                bases[sid] = struct.get("base")
    for configuration in root.findall("configuration"):
        for item in configuration.findall("item"):
            collect_tree(item, scopes.setdefault(item.get("scope", ""), set()), tables)

    def has_field(sid, field, depth=0):
        while sid is not None and sid in structs and depth < 32:
            if field in structs[sid]:
                return True
            sid = bases[sid]
            depth += 1
        return False

    missing = []
    checked = 0
    with open(sys.argv[2], encoding="utf-8") as names:
        for line in names:
            words = line.split("#", 1)[0].split()
            if not words:
                continue
            checked += 1
            if words[0] == "struct" and len(words) == 3:
                found = has_field(words[1], words[2])
            elif words[0] == "table" and len(words) == 2:
                found = words[1] in tables
            elif words[0] == "paramlist" and len(words) == 2:
                found = words[1] in lists
            elif len(words) == 2:
                found = words[1] in scopes.get(words[0], set())
            else:
                found = False
            if not found:
                missing.append(" ".join(words))
    for name in missing:
        print("missing: " + name)
    print("%d names checked, %d missing" % (checked, len(missing)))
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
