#!/usr/bin/python3
"""Replays the page editor's packets on a configuration image.

Reads the variables area before an edit (start_image.bin), the payloads sent
(packets.bin: each payload after its 4-byte big-endian length) and applies their
write (0x97: offset, length, bytes) and block exchange (0x9C: offset, first and
second length) items in order; every item code of 0x90 or above carries a 16-bit
big-endian length, below that only the notify item (0x20, two bytes) is expected.
The result must equal the program's image after the edit (end_image.bin) and the
simulated device's (device_image.bin). Prints "ok W S" with the writes and swaps.
"""
import sys


def be16(data, at):
    return data[at] << 8 | data[at + 1]


def apply(image, payload, counts):
    at = 0
    while at < len(payload):
        code = payload[at]
        if code >= 0x90:
            length = be16(payload, at + 1)
            body = payload[at + 3:at + 3 + length]
            at += 3 + length
        elif code == 0x20:
            body = payload[at + 1:at + 3]
            at += 3
        else:
            raise ValueError("unknown item 0x%02X at %d" % (code, at))
        if code == 0x97:
            offset, n = be16(body, 0), be16(body, 2)
            if offset + n > len(image) or n != len(body) - 4:
                raise ValueError("write past the image at %d" % offset)
            image[offset:offset + n] = body[4:4 + n]
            counts[0] += 1
        elif code == 0x9C:
            offset, n1, n2 = be16(body, 0), be16(body, 2), be16(body, 4)
            if offset + n1 + n2 > len(image):
                raise ValueError("swap past the image at %d" % offset)
            first = image[offset:offset + n1]
            image[offset:offset + n2] = image[offset + n1:offset + n1 + n2]
            image[offset + n2:offset + n1 + n2] = first
            counts[1] += 1


def main(folder):
    read = lambda name: bytearray(open(folder + "/" + name, "rb").read())
    image = read("start_image.bin")
    packets = read("packets.bin")
    counts = [0, 0]
    at = 0
    while at < len(packets):
        n = int.from_bytes(packets[at:at + 4], "big")
        apply(image, packets[at + 4:at + 4 + n], counts)
        at += 4 + n
    for name in ("end_image.bin", "device_image.bin"):
        if read(name) != image:
            wanted = read(name)
            first = next(k for k in range(len(image)) if k >= len(wanted) or image[k] != wanted[k])
            print("differs from %s at byte %d" % (name, first))
            return 1
    print("ok", counts[0], counts[1])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
