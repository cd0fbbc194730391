// The compact number code, name fields, identifier roles and experimental names.
#include "model/compact/compact_helpers.h"

#include <gtest/gtest.h>

#include <cstring>

// Tables pin the exact results of small helper functions, and SCOPED_TRACE names the failing row.
TEST(CompactHelpers, decodeLargeNumber)
{
    // Codes up to 50000 stand for themselves. Above that, the last digit of code - 50000 is a
    // power of ten and the digits before it the factor: 50123 gives 12 x 10^3, 65535 gives 1553 x
    // 10^5, and 50005 gives 0 x 10^5.
    const struct {
        uint16_t code;
        uint32_t value;
    } cases[] = {
        {0, 0},           {1, 1},         {50000, 50000}, {50011, 10},     {50012, 100},
        {50013, 1000},    {50023, 2000},  {50102, 1000},  {50123, 12000},  {50005, 0},
        {65535, 155300000}, {65529, 0xFFFFFFFFu},  // 1552 x 10^9 does not fit: saturates
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(decodeLargeNumber(c.code), c.value);
    }
    // 50001 decodes to 0 x 10, so a divider has to be raised to 1.
    EXPECT_EQ(nonZeroDivider(decodeLargeNumber(50001)), 1u);
}

TEST(CompactHelpers, splitFirstLine)
{
    // The length bounds the scan, since a full field has no terminator.
    const struct {
        const char* bytes;
        size_t length;
        const char* first;
        const char* second;
    } cases[] = {
        {"speed\nkm/h\0\0\0\0\0\0\0", 18, "speed", "km/h"},
        {"current\nA", 9, "current", "A"},
        {"no unit\0\0\0\0\0", 12, "no unit", ""},
        {"temp\n\xC2\xB0" "C\0\0", 10, "temp", "\xC2\xB0" "C"},           // unit in UTF-8
        {"caf\xE9\nx", 6, "caf\xC3\xA9", "x"},                            // first line 8-bit
        {"exactlytwentybytes!!", 20, "exactlytwentybytes!!", ""},
        {"", 0, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        const auto [first, second] = splitFirstLine(c.bytes, c.length);
        EXPECT_EQ(first, wxString::FromUTF8(c.first));
        EXPECT_EQ(second, wxString::FromUTF8(c.second));
    }
}

TEST(CompactHelpers, canIdRoles)
{
    // The rows sit on both edges of the ranges 0x20..0x2F and 0x50..0x7F.
    const struct {
        uint8_t role;
        bool id;
    } cases[] = {{0x00, false}, {0x1F, false}, {0x20, true},  {0x2F, true},  {0x30, false},
                 {0x4F, false}, {0x50, true},  {0x7F, true},  {0x80, false}, {0xFF, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.role));
        EXPECT_EQ(isCanIdRole(c.role), c.id);
    }
}

TEST(CompactHelpers, experimentalNames)
{
    // Only a lower-case ending after '-' or '_' counts.
    const struct {
        const char* text;
        bool experimental;
    } cases[] = {
        {"KVQ16-1.5-experimental", true}, {"x_experimental", true}, {"fw-beta", true},  {"fw_beta", true},
        {"fw-Beta", false},               {"fw-beta.bin", false},   {"beta", false},    {"", false},
        {"-EXPERIMENTAL", false},         {"fw beta", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(isExperimentalName(c.text), c.experimental);
    }
}
