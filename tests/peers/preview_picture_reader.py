#!/usr/bin/python3
"""Reads a folder holding screenshot.png (800 x 480) and template.xml (a "preview" element whose
"image" attribute is a Base64 PNG of 400 x 240) and checks, from the formats alone, that each
preview pixel is the rounded mean of the screenshot's 2 x 2 block: (sum + 2) // 4 per channel."""
import base64
import io
import sys
import xml.etree.ElementTree as ET

from PIL import Image


def main(folder):
    shot = Image.open(folder + "/screenshot.png").convert("RGB")
    if shot.size != (800, 480):
        sys.exit("screenshot is %r" % (shot.size,))
    node = ET.parse(folder + "/template.xml").getroot().find("preview")
    if node is None:
        sys.exit("no preview element")
    data = base64.b64decode(node.get("image", ""))
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit("preview is no PNG")
    preview = Image.open(io.BytesIO(data)).convert("RGB")
    if preview.size != (400, 240):
        sys.exit("preview is %r" % (preview.size,))
    s, p = shot.load(), preview.load()
    for j in range(240):
        for i in range(400):
            block = [s[2 * i, 2 * j], s[2 * i + 1, 2 * j], s[2 * i, 2 * j + 1], s[2 * i + 1, 2 * j + 1]]
            want = tuple((sum(b[c] for b in block) + 2) // 4 for c in range(3))
            if p[i, j] != want:
                sys.exit("pixel %d,%d is %r, the mean %r" % (i, j, p[i, j], want))
    print("preview is the 2 x 2 mean of the screenshot")


if __name__ == "__main__":
    main(sys.argv[1])
