#!/usr/bin/python3
"""Reads an exported track data header and its three companions and checks them against the
values the test put into the log store (a JSON file: per channel name, the value at each
sample step; tyre channels as lists of 16 bytes).

Usage: track_data_reader.py HEADER [VALUES.json]
Without the values only the files' agreement is checked. Prints "ok <samples>" or exits non-zero with the first difference.

The compressed file is decoded here from the codec's token description:
  control 0x00-0x1F   literal run of control + 1 bytes
  control 0x20-0xF7   back reference of (control >> 3) - 1 bytes, then the offset's low byte
  control 0xF8-0xFF   extension byte x (length x + 30), then the offset's low byte
  the control's low 3 bits are the offset's high bits; the copy starts offset + 1 bytes back.
"""
import json
import re
import sys

RECORD = 216


def lzuf_decode(data):
    out = bytearray()
    i = 0
    n = len(data)
    while i < n:
        c = data[i]
        i += 1
        if c < 0x20:
            run = c + 1
            if i + run > n:
                raise ValueError('literal run cut off at %d' % i)
            out += data[i:i + run]
            i += run
            continue
        if c >= 0xF8:
            if i >= n:
                raise ValueError('extension cut off at %d' % i)
            length = data[i] + 30
            i += 1
        else:
            length = (c >> 3) - 1
        if i >= n:
            raise ValueError('offset cut off at %d' % i)
        distance = (((c & 7) << 8) | data[i]) + 1
        i += 1
        start = len(out) - distance
        if start < 0:
            raise ValueError('reference before the start at %d' % i)
        for k in range(length):
            out.append(out[start + k])
    return bytes(out)


def trunc_div(a, b):
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b > 0) else -q


def record_for(values, i, last_fix):
    """The 216 bytes of sample i by the export's byte tables."""
    r = bytearray(RECORD)

    def v(name):
        series = values.get(name)
        if series is None or i >= len(series):
            return 0
        return series[i]

    def le16(off, x):
        r[off] = x & 0xFF
        r[off + 1] = (x >> 8) & 0xFF

    def be16(off, x):
        r[off] = (x >> 8) & 0xFF
        r[off + 1] = x & 0xFF

    def be32(off, x):
        x &= 0xFFFFFFFF
        r[off:off + 4] = x.to_bytes(4, 'big')

    le16(0, v('ecu.rpm'))
    r[2] = trunc_div(v('ecu.tps'), 10) & 0xFF
    r[3] = trunc_div(v('ecu.iat'), 10) & 0xFF
    le16(4, trunc_div(v('ecu.map'), 10))
    le16(6, v('ecu.injPW'))
    for k in range(4):
        le16(8 + 2 * k, v('ecu.analog%d' % (k + 1)))
    le16(16, trunc_div(v('ecu.speed'), 10))
    r[19] = trunc_div(v('ecu.oilTemp'), 10) & 0xFF
    r[20] = trunc_div(v('ecu.oilPress') * 16, 100) & 0xFF
    r[21] = trunc_div(v('ecu.fuelPress') * 16, 100) & 0xFF
    le16(22, trunc_div(v('ecu.clt'), 10))
    r[26] = trunc_div(v('ecu.lambda1') * 128, 1000) & 0xFF
    r[32] = v('ecu.gear') & 0xFF
    le16(34, trunc_div(v('ecu.battery') * 10, 27))
    le16(36, v('ecu.errorFlags'))

    unit = 'kvq1' if i % 2 == 0 else 'kvq2'
    b = 56
    r[b + 0] = v(unit + '.status') & 0xFF
    r[b + 1] = v(unit + '.totalCurrent') & 0xFF
    r[b + 2] = v(unit + '.battery') & 0xFF
    r[b + 3] = v(unit + '.boardTemperatureL') & 0xFF
    r[b + 4] = v(unit + '.boardTemperatureR') & 0xFF
    r[b + 5] = (r[b + 3] + r[b + 4]) // 2
    for k in range(8):
        a, c = 2 * k + 1, 2 * k + 2
        packed = ((v('%s.o%d.status' % (unit, a)) << 5) | (v('%s.o%d.active' % (unit, a)) << 4)
                  | (v('%s.o%d.status' % (unit, c)) << 1) | v('%s.o%d.active' % (unit, c)))
        r[b + 8 + k] = packed & 0xFF
    for k in range(16):
        r[b + 32 + k] = v('%s.o%d.current' % (unit, k + 1)) & 0xFF

    g = 120
    for key, off in (('gps.latitude', 0), ('gps.longitude', 4)):
        x = v(key)
        if x != 0:
            last_fix[key] = x
        be32(g + off, last_fix.get(key, 0))
    be16(g + 8, v('gps.speed'))
    r[g + 15] = ((v('gps.fusionStatus') << 3) | v('gps.status')) & 0xFF
    be16(g + 26, v('gps.accX'))
    be16(g + 28, v('gps.accY'))
    be16(g + 30, v('gps.accZ'))

    for t, name in enumerate(('qln.tireTempFL', 'qln.tireTempFR', 'qln.tireTempRL', 'qln.tireTempRR')):
        series = values.get(name)
        wide = series[i] if series and i < len(series) else [0] * 16
        for k in range(16):
            r[152 + 16 * t + k] = wide[k] >> 1
    return bytes(r)


def header_numbers(text):
    m = re.search(r'const uint32_t TLD_SAMPLE_CNT = (\d+);\r\n', text)
    if not m:
        raise ValueError('no TLD_SAMPLE_CNT')
    body = text.split('const uint8_t TrackLogData[TLD_SAMPLE_CNT][TLD_FRAME_CNT][8] = {\r\n', 1)[1]
    body = body.split('};\r\n\r\n#endif /* TRACKLOGDATA_H_ */\r\n', 1)[0]
    samples = re.findall(r'\t\{\r\n((?:\t\t\{ [^}]* \},\r\n)*)\t\},\r\n', body)
    out = bytearray()
    for s in samples:
        lines = s.split('\r\n')[:-1]
        if len(lines) != 27:
            raise ValueError('a sample block has %d frame lines' % len(lines))
        for line in lines:
            nums = [int(x) for x in line.strip().strip('{},').strip(' }').split(', ')]
            if len(nums) != 8 or any(x < 0 or x > 255 for x in nums):
                raise ValueError('bad frame line %r' % line)
            out += bytes(nums)
    return int(m.group(1)), len(samples), bytes(out)


def main():
    header = sys.argv[1]
    values = None
    if len(sys.argv) > 2:
        with open(sys.argv[2]) as f:
            values = json.load(f)
        steps = values.pop('#steps')
    raw = open(header, 'rb').read()
    text = raw.decode('ascii')
    if '\n' in text.replace('\r\n', ''):
        sys.exit('a line of the header does not end in CR LF')
    count, blocks, numbers = header_numbers(text)
    if count != blocks or (values is not None and count != steps):
        sys.exit('TLD_SAMPLE_CNT %d, %d blocks' % (count, blocks))
    binary = open(header + '.bin', 'rb').read()
    if len(binary) != count * RECORD:
        sys.exit('.bin holds %d bytes for %d samples' % (len(binary), count))
    if binary != numbers:
        sys.exit('.bin differs from the header numbers')
    last_fix = {}
    for i in range(count if values is not None else 0):
        expected = record_for(values, i, last_fix)
        got = binary[i * RECORD:(i + 1) * RECORD]
        if got != expected:
            k = next(j for j in range(RECORD) if got[j] != expected[j])
            sys.exit('record %d byte %d: %d, expected %d' % (i, k, got[k], expected[k]))
    packed = open(header + '.cmpr', 'rb').read()
    if lzuf_decode(packed) != binary:
        sys.exit('.cmpr does not decode to .bin')
    array = open(header + 'h', 'rb').read().decode('ascii')
    m = re.search(r'const uint8_t g_compressedData\[(\d+)\] = \{(.*?)\};', array, re.S)
    if not m:
        sys.exit('no g_compressedData array')
    listed = [int(x) for x in re.findall(r'\d+', m.group(2))]
    if int(m.group(1)) != len(packed) or bytes(listed) != packed:
        sys.exit('g_compressedData differs from .cmpr (%s listed, %d bytes)' % (m.group(1), len(packed)))
    print('ok %d' % count)


if __name__ == '__main__':
    main()
