#pragma once
// Sample inputs for the codec tests and the benchmark: text, zeros, random bytes and device
// packet streams. Deterministic, so that failures repeat. Header only: the benchmark uses
// it without the test library.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace eCompressionCorpus {

using eBytes = std::vector<uint8_t>;

struct eSample {
    std::string name;
    eBytes bytes;
};

// text: readable text from a small vocabulary (repeats at every distance).
// packets: a 16-byte leading block (first byte 0xE3), then packets of 0xE3, frame count b
// and 8 x (b + 1) - 2 bytes of slowly changing samples.


inline eBytes text(size_t length, uint32_t seed = 1)
{
    static const char* const words[] = {"the",     "device",  "sends",   "its",    "log",     "memory",
                                        "page",    "by",      "page",    "while",  "channel", "values",
                                        "change",  "slowly",  "output",  "current", "voltage", "of",
                                        "KVQ16",   "firmware", "version", "84.5",  "CAN",     "frame",
                                        "0x012",   "and",     "a",       "table",  "with",    "rows"};
    std::mt19937 rng(seed);
    eBytes out;
    out.reserve(length + 16);
    size_t sinceBreak = 0;
    while (out.size() < length) {
        const char* w = words[rng() % (sizeof words / sizeof words[0])];
        for (const char* c = w; *c; ++c)
            out.push_back(uint8_t(*c));
        sinceBreak += 1;
        if (sinceBreak > 9 && rng() % 4 == 0) {
            out.push_back('.');
            out.push_back('\n');
            sinceBreak = 0;
        } else {
            out.push_back(' ');
        }
    }
    out.resize(length);
    return out;
}

inline eBytes zeros(size_t length) { return eBytes(length, 0); }

inline eBytes random(size_t length, uint32_t seed = 2)
{
    std::mt19937 rng(seed);
    eBytes out(length);
    for (auto& b : out)
        b = uint8_t(rng());
    return out;
}

inline eBytes packets(size_t packetCount, uint32_t seed = 3)
{
    std::mt19937 rng(seed);
    eBytes out = {0xE3, 0x01, 0x00, 0x19, 0x01, 0xD6, 0x00, 0x00, 'K', 'V', 'Q', '1', '6', 0x00, 0x00, 0x10};
    uint16_t channel[32] = {};
    for (auto& c : channel)
        c = uint16_t(rng() % 4000);
    for (size_t p = 0; p < packetCount; ++p) {
        const uint8_t frames = uint8_t(rng() % 12);
        const size_t size = 8u * (frames + 1u);
        out.push_back(0xE3);
        out.push_back(frames);
        for (size_t i = 2; i < size; i += 2) {
            uint16_t& c = channel[(i / 2) % 32];
            if (rng() % 8 == 0)
                c = uint16_t(c + int(rng() % 5) - 2);
            out.push_back(uint8_t(c >> 8));
            if (i + 1 < size)
                out.push_back(uint8_t(c));
        }
    }
    return out;
}

inline std::vector<eSample> standardSamples()
{
    return {
        {"text", text(40000)},
        {"zeros", zeros(20000)},
        {"random", random(20000)},
        {"packets", packets(600)},
        {"long text", text(300000, 7)},
        {"short", {'a', 'b', 'c'}},
        {"one byte", {0x42}},
    };
}

} // namespace eCompressionCorpus
