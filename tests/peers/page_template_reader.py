#!/usr/bin/python3
"""Reads a page template file and a project file as an outside program would, from the XML
alone. The template: root "element" with "version", "minimumClientVersion" "0.050",
"clientVersion" "0.084.5", "type" "eDashboardPage", a "layout" of "item" elements and a
"preview" whose "image" attribute is a Base64 PNG of 400 x 240. The project (a zip archive of
its XML, or the XML): every "layout"
with its items. Prints "template N" (the template's items) and "project P L" (pages with a
layout, their items in all); exits non-zero with the reason otherwise."""
import base64
import io
import sys
import xml.etree.ElementTree as ET
import zipfile

from PIL import Image


def check_template(path):
    root = ET.parse(path).getroot()
    if root.tag != "element":
        sys.exit("root is %s" % root.tag)
    want = {"minimumClientVersion": "0.050", "clientVersion": "0.084.5", "type": "eDashboardPage"}
    for key, value in want.items():
        if root.get(key) != value:
            sys.exit("%s is %r" % (key, root.get(key)))
    if not root.get("version"):
        sys.exit("no version")
    layout = root.find("layout")
    if layout is None:
        sys.exit("no layout")
    items = layout.findall("item")
    if not items or any(not i.get("type", "").startswith("eUI") for i in items):
        sys.exit("layout items wrong")
    preview = root.find("preview")
    if preview is None:
        sys.exit("no preview")
    data = base64.b64decode(preview.get("image", ""))
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit("preview is no PNG")
    size = Image.open(io.BytesIO(data)).size
    if size != (400, 240):
        sys.exit("preview is %r" % (size,))
    return len(items)


def check_project(path):
    # A project file is a zip archive holding its XML, or the XML itself.
    if zipfile.is_zipfile(path):
        with zipfile.ZipFile(path) as archive:
            names = [n for n in archive.namelist() if n.endswith(".xml")] or archive.namelist()
            root = ET.fromstring(archive.read(names[0]))
    else:
        root = ET.parse(path).getroot()
    layouts = list(root.iter("layout"))
    return len(layouts), sum(len(l.findall("item")) for l in layouts)


def main(template, project):
    print("template %d" % check_template(template))
    pages, items = check_project(project)
    print("project %d %d" % (pages, items))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
