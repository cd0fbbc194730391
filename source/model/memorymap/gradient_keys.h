#pragma once
// The compact form of a colour gradient ("gradientv" fields): a leading byte, then per key
// a big-endian 16-bit position and a 16-bit colour (alpha bit 15, five bits each of red,
// green, blue). An empty gradient is stored as nothing at all.
#include <wx/string.h>

#include <cstddef>
#include <cstdint>

constexpr int maxGradientKeys = 10;
constexpr size_t maxGradientBytes = 1 + 4 * maxGradientKeys;

struct eGradientKey {
    int16_t position = 0;
    uint16_t colour = 0;
};

struct eGradientKeys {
    uint8_t count = 0;
    uint8_t lead = 0;
    eGradientKey keys[maxGradientKeys];
};

// At most 10 keys are taken from longer data.
eGradientKeys unpackPairList(const uint8_t* bytes, size_t length);
// Writes 1 + 4 x count bytes (at most maxGradientBytes), 0 for an empty list.
size_t packPairList(const eGradientKeys& list, uint8_t* out);
// Refused (false) into a full list or outside 0..count.
bool insertPairAt(eGradientKeys& list, int index, const eGradientKey& key);
// Refused (false) outside 0..count - 1.
bool removePairAt(eGradientKeys& list, int index);
// "", "1 key", "3 keys".
wxString keyCountText(const eGradientKeys& list);
