"""Packets of the full front end's device protocol from recorded frames.

FRAMES files: one frame a line, "ID DATA" in hexadecimal (ID 012 or 013, DATA 8 bytes or a
4-byte command). Packets start on 0x012 with a header byte E3 (channel in bits 2-4),
sequence A, big-endian length (header and payload), big-endian CRC-16/MODBUS (computed with
the field zero), sequence B; the rest of the packet follows in 8-byte frames on 0x013.
"""
import crcmod.predefined

CRC = crcmod.predefined.mkCrcFun("modbus")


def frames(path):
    with open(path) as f:
        for line in f:
            parts = line.split()
            if len(parts) == 2:
                yield int(parts[0], 16), bytes.fromhex(parts[1])


def packets(path, report):
    """Yields ((sequence A, sequence B), payload) of each packet whose CRC holds; counts the
    others in report["badCrc"] and appends 4-byte commands to report["commands"]."""
    pending = None
    need = 0
    for ident, data in frames(path):
        if ident == 0x012 and len(data) == 4:
            report["commands"].append(data.hex())
            continue
        if ident == 0x012 and len(data) == 8 and (data[0] & 0xF3) == 0xE3:
            pending = bytearray(data)
            need = ((data[2] << 8 | data[3]) + 7) // 8 * 8
        elif ident == 0x013 and pending is not None:
            pending += data
        else:
            continue
        if len(pending) >= need:
            packet = finish(pending, report)
            if packet is not None:
                yield packet
            pending = None


def finish(buffer, report):
    length = buffer[2] << 8 | buffer[3]
    packet = bytearray(buffer[:length])
    sent = packet[4] << 8 | packet[5]
    packet[4] = packet[5] = 0
    if CRC(bytes(packet)) != sent:
        report["badCrc"] += 1
        return None
    return (packet[1], packet[6]), bytes(packet[7:])
