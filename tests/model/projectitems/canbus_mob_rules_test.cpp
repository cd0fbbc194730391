// The base identifier's alignment rule: which bits it covers and the message that refuses a
// base, with an aligned example.
#include "model/projectitems/canbus_mob_adapter.h"
#include "model/projectitems/canbus_mob_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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


// One object's alignment by its type and width code, as the message object dialog refuses it.
TEST(CanbusMobRules, AlignmentByTypeAndWidth)
{
    struct Case {
        uint32_t type, width, base, written;
        const char* message;
    };
    const Case cases[] = {
        {0, 3, 0x101, 0x100, "Base ID must be multiple of 8 (e.g. 0x100)"},
        {2, 2, 0x104, 0x100, "Bits b3..b2 of Base ID must be zero (e.g. 0x100)"},
        {3, 1, 0x108, 0x100, "Bit b3 of Base ID must be zero (e.g. 0x100)"},
        {34, 2, 0x102, 0x100, "Base ID must be multiple of 4 (e.g. 0x100)"},
        {0, 0, 0x101, 0x101, ""},
        {5, 0, 0x1FF, 0x1FF, ""},
        {32, 3, 0x101, 0x101, ""},
        {33, 2, 0x103, 0x103, ""},
        {208, 3, 0x107, 0x107, ""},
        {0x85, 1, 0x101, 0x101, ""},
    };
    for (const Case& c : cases) {
        const std::string at = std::to_string(c.type) + "/" + std::to_string(c.width);
        EXPECT_EQ(mobAlignmentMessage(c.base, c.type, c.width), c.message) << at;
        EXPECT_EQ(mobAlignedId(c.base, c.type, c.width), c.written) << at;
    }
}

TEST(CanbusMobRules, FrameLabels)
{
    struct Case {
        uint32_t id, type, width;
        bool multiplexed;
        uint32_t muxStart, muxBits;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {0x100, 1, 2, false, 0, 8, {"0x100:", "0x102:", "0x104:", "0x106:"}},
        {0x100, 34, 2, false, 0, 8, {"0x100:", "0x101:", "0x102:", "0x103:"}},
        {0x208, 208, 2, true, 0xFE, 8, {"m=0xFE:", "m=0xFF:", "N/A:", "N/A:"}},
        {0x20000321, 32, 1, false, 0, 8, {"0x321:", "0x321:"}},
        {0x7FF, 0, 0, false, 0, 8, {"0x7FF:"}},
    };
    for (const Case& c : cases) {
        const wxArrayString got = mobFrameLabels(c.id, c.type, c.width, c.multiplexed, c.muxStart, c.muxBits);
        std::vector<std::string> shown;
        for (const wxString& l : got)
            shown.push_back(l.utf8_string());
        EXPECT_EQ(shown, c.labels) << c.type;
    }
}

TEST(CanbusMobRules, MultiplexerTypesAndChecks)
{
    EXPECT_EQ(muxKindOf(1, 8, 56), eMuxKind::bits8);
    EXPECT_EQ(muxKindOf(1, 4, 60), eMuxKind::bits4);
    EXPECT_EQ(muxKindOf(1, 16, 48), eMuxKind::bits16);
    EXPECT_EQ(muxKindOf(1, 8, 0), eMuxKind::custom);
    EXPECT_EQ(muxKindOf(0, 8, 56), eMuxKind::custom);

    const eCanbusMuxSettings fixed4 = muxSettingsOf(eMuxKind::bits4, 0x10, 0, 12, 3);
    EXPECT_EQ(fixed4.endian, 1);
    EXPECT_EQ(fixed4.bitCount, 4);
    EXPECT_EQ(fixed4.bitPosition, 60);
    wxString message;
    EXPECT_EQ(checkMux(eMuxKind::bits4, fixed4, message), eMuxFault::startValue);
    EXPECT_EQ(message, "'Multiplexer start (hex)' is out of possible range 0x0..0xF.");

    const eCanbusMuxSettings custom = muxSettingsOf(eMuxKind::custom, 0, 0, 16, 56);
    EXPECT_EQ(checkMux(eMuxKind::custom, custom, message), eMuxFault::startBit);
    EXPECT_EQ(message, "Start bit is out of range [0..48] when Bit count is 16.");
    EXPECT_EQ(checkMux(eMuxKind::custom, muxSettingsOf(eMuxKind::custom, 0xFFFF, 1, 16, 48), message),
              eMuxFault::none);
    EXPECT_EQ(message, "");
}

TEST(CanbusMobRules, CaptureRequestAndRecords)
{
    EXPECT_EQ(mobCaptureRequest(3, 84), 0x8030);
    EXPECT_EQ(mobCaptureRequest(3, 65), 0x0230);
    EXPECT_EQ(mobCaptureRequest(15, 66), 0x80F0);

    const uint8_t row2[12] = {0x02, 0x30, 0xA1, 0x0B, 0xFF, 0x44, 0x55, 0x66, 0x77, 0x88, 0x01, 0x2C};
    eMobCaptureRecord r;
    ASSERT_TRUE(parseMobCaptureRecord(row2, 12, r));
    EXPECT_EQ(r.row, 2);
    EXPECT_EQ(r.length, 3);
    EXPECT_EQ(r.counter, 300);
    const eMobCaptureTexts t = mobCaptureTexts(r, 2.0);
    EXPECT_EQ(t.length, "3");
    EXPECT_EQ(t.data[0], "A1");
    EXPECT_EQ(t.data[1], "0B");
    EXPECT_EQ(t.data[2], "FF");
    for (int i = 3; i < 8; i++)
        EXPECT_EQ(t.data[i], "") << i;
    EXPECT_EQ(t.rate, "150.0");
    // Right after the upload the rate is not known yet.
    EXPECT_EQ(mobCaptureTexts(r, 0.02).rate, "?");

    const uint8_t tooLong[12] = {0x01, 0xC0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 9};
    ASSERT_TRUE(parseMobCaptureRecord(tooLong, 12, r));
    const eMobCaptureTexts dash = mobCaptureTexts(r, 1.0);
    EXPECT_EQ(dash.length, "-");
    EXPECT_EQ(dash.data[0], "");
    EXPECT_EQ(dash.rate, "");

    // A short record is ignored.
    EXPECT_FALSE(parseMobCaptureRecord(row2, 11, r));
    EXPECT_FALSE(parseMobCaptureRecord(nullptr, 12, r));
}

} // namespace
