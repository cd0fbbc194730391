// The base identifier's alignment rule: which bits it covers and the message that refuses a
// base, with an aligned example.
#include "application/projectitems/canbus_mob_rules.h"

#include <gtest/gtest.h>

namespace {

TEST(CanbusMobRules, MaskAndMessages)
{
    struct Case {
        uint8_t rangeBits, minShift, maxShift;
        uint32_t mask;
        uint32_t id;
        const char* message;
    };
    const Case cases[] = {
        {2, 0, 0, 0x3, 0x104, ""},
        {2, 0, 0, 0x3, 0x106, "Base ID must be multiple of 4 (e.g. 0x104)"},
        {0, 0, 0, 0x0, 0x7FF, ""},
        {1, 3, 3, 0x8, 0x608, "Bit b3 of Base ID must be zero (e.g. 0x600)"},
        {0, 2, 3, 0x4, 0x604, "Bit b2 of Base ID must be zero (e.g. 0x600)"},
        {2, 2, 3, 0x1C, 0x61C, "Bits b4..b2 of Base ID must be zero (e.g. 0x600)"},
        {3, 0, 5, 0xFF, 0x6FF, "Bits b7..b0 of Base ID must be zero (e.g. 0x600)"},
        // Shifts from a file may be anything: the mask stays within 32 bits.
        {3, 0, 31, 0xFFFFFFFF, 0x1, "Bits b33..b0 of Base ID must be zero (e.g. 0x0)"},
        {0, 200, 255, 0x0, 0x1, ""},
    };
    for (const Case& c : cases) {
        const std::string at = std::to_string(c.rangeBits) + "," + std::to_string(c.minShift) + "," +
                               std::to_string(c.maxShift) + " " + std::to_string(c.id);
        EXPECT_EQ(mobBaseIdMask(c.rangeBits, c.minShift, c.maxShift), c.mask) << at;
        EXPECT_EQ(isMobBaseIdAligned(c.id, c.rangeBits, c.minShift, c.maxShift), *c.message == 0) << at;
        EXPECT_EQ(mobBaseIdMessage(c.id, c.rangeBits, c.minShift, c.maxShift), c.message) << at;
    }
}

} // namespace
