// DBC signals laid out as CAN inputs: the fixed-point scaling, the byte window and data format
// in both byte orders, free bit fields of newer firmware, truncation on older firmware, and
// the signals that cannot be laid out.
#include "model/candatabase/dbc_to_canx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The columns up to version feed layoutDbcSignal, and those from multiplier on are what it must
// produce. The output holds the physical value times ten to the power of decimals. Factor 0.1 with
// offset -40 thus becomes multiplier 1, divider 1, one decimal and offset -400.
struct eLayoutCase {
    const char* what;
    int position, bitCount;
    bool bigEndian, isSigned;
    double factor, offset;
    uint16_t version;
    int multiplier, divider, decimals, offsetOut;
    int format, byteOffset, bitCountOut, bitPosition;
    bool truncated;
    size_t warnings;
};

TEST(DbcLayout, Cases)
{
    // The same factor gives different fractions by width: 0.05 is 1/2 with one decimal for 16 bits
    // but 5/1 with two decimals for 8 bits. Big-endian positions count from the end of the eight
    // bytes, so position 48 with 16 bits is bytes 0-1 and with 8 bits is byte 1. Twelve bits at
    // bit 6 reach into a third byte: version 84 takes the 32-bit format, version 79 keeps the 10
    // bits that fit in 16.
    const eLayoutCase cases[] = {
        {"0.1/-40", 0, 16, false, false, 0.1, -40, 84, 1, 1, 1, -400, 2, 0, 16, 0, false, 0},
        {"0.05 16 bits", 0, 16, false, false, 0.05, 0, 84, 1, 2, 1, 0, 2, 0, 16, 0, false, 0},
        {"0.05 8 bits", 0, 8, false, false, 0.05, 0, 84, 5, 1, 2, 0, 0, 0, 8, 0, false, 0},
        {"0.125", 0, 16, false, false, 0.125, 0, 84, 1, 8, 0, 0, 2, 0, 16, 0, false, 0},
        {"100", 0, 8, false, false, 100, 0, 84, 100, 1, 0, 0, 0, 0, 8, 0, false, 0},
        {"-0.5", 0, 16, false, true, -0.5, 0, 84, -1, 2, 0, 0, 3, 0, 16, 0, false, 0},
        {"LE 12@4", 4, 12, false, false, 1, 0, 84, 1, 1, 0, 0, 2, 0, 12, 4, false, 0},
        {"LE 12@6 v84", 6, 12, false, false, 1, 0, 84, 1, 1, 0, 0, 4, 0, 12, 6, false, 0},
        {"LE 12@6 v79", 6, 12, false, false, 1, 0, 79, 1, 1, 0, 0, 2, 0, 10, 6, true, 1},
        {"LE 24@8 v84", 8, 24, false, false, 1, 0, 84, 1, 1, 0, 0, 4, 0, 16, 8, false, 1},
        {"BE 16 start 7", 48, 16, true, false, 1, 0, 84, 1, 1, 0, 0, 2, 0, 16, 0, false, 0},
        {"BE 8 start 15", 48, 8, true, false, 1, 0, 84, 1, 1, 0, 0, 0, 1, 8, 0, false, 0},
        {"BE s8", 56, 8, true, true, 1, 0, 84, 1, 1, 0, 0, 1, 0, 8, 0, false, 0},
        {"LE s8", 8, 8, false, true, 1, 0, 84, 1, 1, 0, 0, 1, 1, 8, 0, false, 0},
        {"position 249", 249, 8, true, false, 1, 0, 84, 1, 1, 0, 0, 0, 0, 1, 7, false, 2},
        {"LE 4@60", 60, 8, false, false, 1, 0, 84, 1, 1, 0, 0, 0, 7, 4, 4, false, 1},
    };
    for (const eLayoutCase& c : cases) {
        eDbcSignal signal;
        signal.name = c.what;
        signal.position = uint8_t(c.position);
        signal.bitCount = uint8_t(c.bitCount);
        signal.isBigEndian = c.bigEndian;
        signal.isSigned = c.isSigned;
        signal.factor = c.factor;
        signal.offset = c.offset;
        eUnitMap units;
        eCanbusInputSettings s;
        bool truncated = false;
        std::vector<wxString> warnings;
        // A refused layout ends the whole test here, because the fields checked below would mean
        // nothing; the mismatches below let the loop go on.
        ASSERT_TRUE(layoutDbcSignal(s, signal, units, truncated, c.version, &warnings)) << c.what;
        // The cast reads the low 16 bits as a signed number, so a stored 65535 compares equal to
        // the expected -1.
        EXPECT_EQ(int16_t(s.multiplier), c.multiplier) << c.what;
        EXPECT_EQ(s.divider, c.divider) << c.what;
        EXPECT_EQ(s.decimalPlaces, c.decimals) << c.what;
        EXPECT_EQ(int16_t(s.offset), c.offsetOut) << c.what;
        EXPECT_EQ(s.dataFormat, c.format) << c.what;
        EXPECT_EQ(s.byteOffset, c.byteOffset) << c.what;
        EXPECT_EQ(s.bitCount, c.bitCountOut) << c.what;
        EXPECT_EQ(s.bitPosition, c.bitPosition) << c.what;
        EXPECT_EQ(s.dataEndian, c.bigEndian ? 1 : 0) << c.what;
        // The flag and the warnings are separate results: 24 bits cut to 16 on version 84 give a
        // warning but leave the flag false, and only the version 79 case sets it.
        EXPECT_EQ(truncated, c.truncated) << c.what;
        EXPECT_EQ(warnings.size(), c.warnings) << c.what;
        // These three hold for every case, whatever the byte order, width or version, so they have
        // no column in the table.
        EXPECT_EQ(s.mobIndex, 0xFF) << c.what;
        EXPECT_EQ(s.holdPrevious, 1) << c.what;
        EXPECT_EQ(s.overrideChannel, 2) << c.what;
    }
}

// Factors 0 or not finite, and scalings a CAN input would hold other than the file says: a
// factor off by more than 0.1% once clamped or rounded, an offset past 16 bits.
TEST(DbcLayout, SignalsThatCannotBeLaidOut)
{
    // 40000 is past the signed 16-bit limit of 32767. Offset -98304 is chosen because it wraps to
    // -32768 in 16 bits, which would look like a valid offset if the range were checked after
    // narrowing.
    const struct {
        double factor, offset;
        int bitCount;
    } cases[] = {
        {0.0, 0, 8},    {std::nan(""), 0, 8}, {HUGE_VAL, 0, 8}, {-HUGE_VAL, 0, 8}, {40000, 0, 8},
        {1, 1e6, 8},    {1, -98304, 16},      {1e-8, 0, 16},    {2.5e-9, 0, 16},
    };
    for (const auto& c : cases) {
        const double factor = c.factor;
        eDbcSignal signal;
        signal.name = "S";
        signal.bitCount = uint8_t(c.bitCount);
        signal.factor = factor;
        signal.offset = c.offset;
        signal.line = 12;
        eUnitMap units;
        eCanbusInputSettings s;
        // A marker value: finding 77 again after the call shows that a refused signal leaves the
        // multiplier as it was.
        s.multiplier = 77;
        bool truncated = false;
        std::vector<wxString> warnings;
        EXPECT_FALSE(layoutDbcSignal(s, signal, units, truncated, 84, &warnings)) << factor;
        EXPECT_EQ(s.multiplier, 77) << factor;
        ASSERT_EQ(warnings.size(), 1u) << factor;
        EXPECT_TRUE(warnings[0].StartsWith("line 12: signal 'S'")) << warnings[0];
    }
}

// The fraction is not reduced, so 0.5 stays 5000/10000. The denominator drops by tens until the
// numerator is below 32767: 3.2766 keeps 32766/10000, while 3.2767 would reach the limit and is
// rounded to 3277/1000. 4000.5 would need 40005/10 and so rounds to 4001/1. A value past 64 bits
// stops at the largest int64_t instead of overflowing.
TEST(DbcLayout, DecimalFractions)
{
    EXPECT_EQ(toDecimalFraction(0.5), std::make_pair(int64_t(5000), int64_t(10000)));
    EXPECT_EQ(toDecimalFraction(3.2766), std::make_pair(int64_t(32766), int64_t(10000)));
    EXPECT_EQ(toDecimalFraction(3.2767), std::make_pair(int64_t(3277), int64_t(1000)));
    EXPECT_EQ(toDecimalFraction(4000.5), std::make_pair(int64_t(4001), int64_t(1)));
    EXPECT_EQ(toDecimalFraction(1e300).first, std::numeric_limits<int64_t>::max());
}

} // namespace
