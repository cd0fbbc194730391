#pragma once
// Builds sample packet records as a device lays them out: kind E8, the frame count byte, the
// condition/stamp byte, the entry count, 4-byte range entries (first channel << 4 | frequency
// code, count; both big-endian), the sample sets of each entry, custom items, 00 fillers up to
// a multiple of 8. Written from the wire format alone.
#include <cstdint>
#include <string>
#include <vector>

struct eTestRange {
    uint16_t first;
    uint8_t freq;  // 0 = 500 Hz .. 6 = 1 Hz
    uint16_t count;
    std::vector<uint8_t> data;  // every set, as it goes on the wire
};

inline int testSamplesPerFrame(int freq)
{
    static const int samples[8] = {20, 10, 5, 2, 1, 1, 1, 0};
    return samples[freq & 7];
}

// The record: u16 size (little-endian), then the packet.
inline std::vector<uint8_t> makeSampleRecord(const std::vector<eTestRange>& ranges, uint8_t conditionStamp = 0,
                                             const std::vector<uint8_t>& custom = {}, size_t padTo = 0)
{
    std::vector<uint8_t> p = {0xE8, 0, conditionStamp, uint8_t(ranges.size())};
    for (const auto& r : ranges) {
        const uint16_t word = uint16_t(r.first << 4 | (r.freq & 7));
        p.insert(p.end(), {uint8_t(word >> 8), uint8_t(word), uint8_t(r.count >> 8), uint8_t(r.count)});
    }
    for (const auto& r : ranges)
        p.insert(p.end(), r.data.begin(), r.data.end());
    p.insert(p.end(), custom.begin(), custom.end());
    while (p.size() % 8 || p.size() < padTo)
        p.push_back(0);
    p[1] = uint8_t(p.size() / 8 - 1);
    std::vector<uint8_t> record = {uint8_t(p.size()), uint8_t(p.size() >> 8)};
    record.insert(record.end(), p.begin(), p.end());
    return record;
}

inline void putBig16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

inline void putBig32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8)
        out.push_back(uint8_t(v >> s));
}

// Lowercase hex of bytes, as the peers print them.
inline std::string testHex(const std::vector<uint8_t>& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}
