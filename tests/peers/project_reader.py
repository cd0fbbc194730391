#!/usr/bin/python3
"""Prints a project file as JSON: its root attributes, the scopes with their variables and
arrays, each array's items (members, "program" rows, "enumerationItems", "layout" widgets),
the tables and the logged channels and groups.

A project file is a ZIP archive ("PK") whose entry "project.KESTREL" holds the project XML,
or the project XML itself. Enciphered projects ("EE") are deciphered first with
blowfish_peer.py.

Usage: project_reader.py FILE
"""
import io
import json
import sys
import xml.etree.ElementTree as ElementTree
import zipfile

PROJECT_ENTRY = "project.KESTREL"


def member(node):
    """A "variable" or "array" child of a structured value."""
    if node.tag == "array":
        return {"id": node.get("id", ""), "type": node.get("type"), "items": [item(i) for i in node if i.tag == "item"]}
    out = {"id": node.get("id", "")}
    if "value" in node.attrib:
        out["value"] = node.get("value")
    if "type" in node.attrib:
        out["type"] = node.get("type")
    children = [member(c) for c in node if c.tag in ("variable", "array")]
    if children:
        out["members"] = children
    return out


def item(node):
    """One element of an array: its value or members and what its kind adds."""
    out = {}
    if "value" in node.attrib:
        out["value"] = node.get("value")
    if "type" in node.attrib:
        out["type"] = node.get("type")
    members = [member(c) for c in node if c.tag in ("variable", "array")]
    if members:
        out["members"] = members
    programs = [c for c in node if c.tag == "program"]
    if programs:
        out["program"] = [{"id": p.get("id", ""), "type": p.get("type"), "rows": [item(r) for r in p if r.tag == "item"]}
                          for p in programs]
    for name in ("enumerationItems", "layout"):
        lists = [c for c in node if c.tag == name]
        if lists:
            out[name] = [item(i) for lst in lists for i in lst if i.tag == "item"]
    return out


def scope(node):
    variables = []
    arrays = []
    for child in node:
        if child.tag == "variable":
            variables.append(member(child))
        elif child.tag == "array":
            arrays.append({"id": child.get("id", ""), "type": child.get("type"),
                           "items": [item(i) for i in child if i.tag == "item"]})
    return {"id": node.get("id", ""), "variables": variables, "arrays": arrays}


def project(root):
    if root.tag != "project":
        raise ValueError("root element is <%s>, not <project>" % root.tag)
    out = {"attributes": dict(root.attrib), "scopes": [], "tables": [], "loggedChannels": [], "loggedGroups": []}
    for part in root:
        if part.tag == "variables":
            out["scopes"] = [scope(s) for s in part if s.tag == "scope"]
        elif part.tag == "tables":
            out["tables"] = [{k: t.get(k) for k in ("id", "sub", "type", "userName") if k in t.attrib}
                             for t in part if t.tag == "table"]
        elif part.tag == "loggedChannels":
            out["loggedChannels"] = [c.get("id", "") for c in part if c.tag == "channel"]
        elif part.tag == "loggedGroups":
            out["loggedGroups"] = [g.get("id", g.get("name", "")) for g in part if g.tag == "group"]
    return out


def read(data):
    if data[:2] == b"EE":
        raise ValueError("enciphered project: decipher it with blowfish_peer.py first")
    if data[:2] == b"PK":
        with zipfile.ZipFile(io.BytesIO(data)) as archive:
            if PROJECT_ENTRY not in archive.namelist():
                raise ValueError("no %s entry in the archive" % PROJECT_ENTRY)
            data = archive.read(PROJECT_ENTRY)
    return project(ElementTree.fromstring(data))


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    try:
        with open(argv[1], "rb") as f:
            result = read(f.read())
    except (OSError, ValueError, zipfile.BadZipFile, ElementTree.ParseError) as error:
        sys.stderr.write("project_reader: %s\n" % error)
        return 1
    json.dump(result, sys.stdout, indent=1, ensure_ascii=False)
    sys.stdout.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
