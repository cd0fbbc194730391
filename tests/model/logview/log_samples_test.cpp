// Samples as the graph log reads them: stored widths and bits, the sample shown at a tick,
// value ranges and axes of a panel, and whole channels as columns for the exports.
#include "model/logmap/log_map_test_support.h"
#include "model/logview/log_samples.h"
#include "model/logview/log_store_fill.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

namespace {

// The code holds the channel in its low 10 bits; 0x4000 marks a single bit, whose number sits from
// bit 10 up. The cell is written as stored and must come back as read.
struct eSampleCase {
    eLogSlotGroup group;
    bool isSigned;
    uint16_t code;
    int32_t stored;
    int32_t read;
};

// Signedness decides how a narrow cell widens: 0xF0 in 8 bits is 240 or 240 - 256 = -16. For a bit
// code the result is 0 or 1 even on a signed channel, so bit 3 of 0xFFF8 gives 1, not -1.
TEST(LogSamples, readLogSampleByWidthSignAndBit)
{
    const std::vector<eSampleCase> cases = {
        {eLogSlotGroup::x8, false, 0, 0xF0, 240},
        {eLogSlotGroup::x8, true, 0, 0xF0, -16},
        {eLogSlotGroup::x8, true, 0, 0x7F, 127},
        {eLogSlotGroup::x16, false, 700, 0xFFFE, 65534},
        {eLogSlotGroup::x16, true, 700, 0xFFFE, -2},
        {eLogSlotGroup::x16, true, 700, 0x1234, 0x1234},
        {eLogSlotGroup::x32, false, 600, -5, -5},  // 32-bit cells are always signed
        {eLogSlotGroup::x32, true, 600, 0x7FFFFFFF, 0x7FFFFFFF},
        {eLogSlotGroup::x8, false, 0x4000 | (3 << 10), 0x08, 1},
        {eLogSlotGroup::x8, false, 0x4000 | (3 << 10), 0xF7, 0},
        {eLogSlotGroup::x16, true, 0x4000 | (3 << 10) | 700, 0xFFF8, 1},
    };
    for (const eSampleCase& c : cases) {
        eLogChannelData slot(c.code & 0x3FF, c.isSigned, c.group);
        // The tested value is the second sample, so a read with the wrong cell width would also
        // land on the wrong offset.
        eLogBuffer& b = addSamples(slot, 0, 0, {1, c.stored});
        EXPECT_EQ(readLogSample(b, c.code, c.isSigned, 1), c.read) << c.stored << " code " << c.code;
    }
}

TEST(LogSamples, wideSamplesAcrossPages)
{
    eLogChannelData slot(512, false, eLogSlotGroup::x128);
    std::vector<std::array<uint8_t, 16>> values(300);
    // Byte j of sample i is (i + j) mod 256, so a read shifted by a sample or a byte gives a
    // different value.
    for (size_t i = 0; i < values.size(); ++i)
        for (size_t j = 0; j < 16; ++j)
            values[i][j] = uint8_t(i + j);
    eLogBuffer& b = addWideSamples(slot, 0, 0, values);
    ASSERT_EQ(b.pages.size(), 2u);
    EXPECT_EQ(getWideSample(b, 0)[15], 15);
    EXPECT_EQ(getWideSample(b, 257)[0], 1);  // 257 mod 256
    EXPECT_EQ(getWideSample(b, 257)[3], 4);
    // Index 300 is one past the last sample and reads as all zeros.
    EXPECT_EQ(getWideSample(b, 300), (std::array<uint8_t, 16>{}));
}

// Within a buffer the cases follow index (tick - start) / 10 - 1 in whole steps, clamped to the
// samples there. Tick 119 gives 1 - 1 = 0, value 10; tick 120 gives index 1, value 20. The clamp
// makes tick 100 show the first sample and holds the last one through gaps and past the end. A
// filter of n averages n samples backwards from that index: at tick 130, 2 gives (30 + 20) / 2 =
// 25.
TEST(LogSamples, sampleAtTickIsTheLastOneDrawnBeforeIt)
{
    eLogChannelData slot(3, false, eLogSlotGroup::x8);
    addSamples(slot, 3, 100, {10, 20, 30, 40});  // 50 Hz: ticks 100, 110, 120, 130
    addSamples(slot, 3, 200, {50, 60});
    struct eAt {
        int32_t tick;
        int filter;
        bool found;
        double value;
    };
    const std::vector<eAt> cases = {
        {99, 0, false, 0},  {100, 0, true, 10}, {110, 0, true, 10}, {119, 0, true, 10},
        {120, 0, true, 20}, {199, 0, true, 40}, {200, 0, true, 50}, {5000, 0, true, 60},
        {130, 2, true, 25}, {130, 4, true, 17.5},  // 30, 20, 10, 10: the first index repeats
    };
    for (const eAt& c : cases) {
        double value = -1;
        EXPECT_EQ(findSampleAtTick(slot, 3, c.tick, c.filter, value), c.found) << c.tick;
        if (c.found)
            EXPECT_DOUBLE_EQ(value, c.value) << c.tick;
    }
}

// The configured range -7..7 is unlike the sample ranges in the cases, so a result that falls back
// to it is easy to tell. Passing FLT_MAX and -FLT_MAX, a minimum above the maximum, means no
// limits.
eLogMapEntry autoscaled(double divider, float minLimit, float maxLimit)
{
    eLogMapEntry e;
    e.divider = divider;
    e.multiplier = 1;
    e.autoscale = 1;
    e.graphMin = -7;
    e.graphMax = 7;
    e.hotspotMin = minLimit;
    e.hotspotMax = maxLimit;
    return e;
}

TEST(LogSamples, panelValueRanges)
{
    struct eRange {
        const char* what;
        eLogMapEntry entry;
        uint16_t code;
        std::vector<int32_t> samples;  // empty: the channel has no slot
        double lo, hi;
    };
    eLogMapEntry configured = autoscaled(1, FLT_MAX, -FLT_MAX);
    configured.autoscale = 0;
    // A minimum above the maximum is unusable as a range: the result is 0..1, and the sample of
    // 100 does not widen it.
    eLogMapEntry reversed = configured;
    reversed.graphMin = 9;
    reversed.graphMax = 3;
    // A 0-5 V input in tenths of a volt.
    eLogMapEntry volts = configured;
    volts.divider = 10;
    volts.graphMin = 0;
    volts.graphMax = 5;
    eLogMapEntry voltsOffset = volts;
    // The offset is added after the division: raw 0 becomes -30 and raw 100 becomes 10 - 30 = -20,
    // so only the lower end of 0..5 moves.
    voltsOffset.offsetValue = -30;
    // Samples are scaled before the range is taken, so raw 50 with divider 10 is 5, and a flat
    // line gets a range of one unit, 5..6. Without limits any margin goes on top only: 0..17
    // becomes 0..19. A bit code gives 0..1 whatever the samples hold; here neither 1 nor 2 has bit
    // 3 set.
    const std::vector<eRange> cases = {
        {"all 5, no limits", autoscaled(10, FLT_MAX, -FLT_MAX), 1, {50, 50, 50}, 5, 6},
        {"limits 0..100 around 20..40", autoscaled(10, 0, 100), 1, {200, 300, 400}, 0, 100},
        {"integers 0..3: no margin", autoscaled(1, FLT_MAX, -FLT_MAX), 1, {0, 1, 2, 3}, 0, 3},
        {"integers 0..17: margin 2", autoscaled(1, FLT_MAX, -FLT_MAX), 1, {0, 17}, 0, 19},
        {"scaled 0..8: margin 1", autoscaled(2, FLT_MAX, -FLT_MAX), 1, {0, 16}, 0, 9},
        {"a bit", autoscaled(1, FLT_MAX, -FLT_MAX), 0x4C01, {1, 2}, 0, 1},
        {"no slot: configured", autoscaled(1, FLT_MAX, -FLT_MAX), 1, {}, -7, 7},
        {"not autoscaled, samples inside", volts, 1, {10, 40}, 0, 5},
        {"not autoscaled, samples above: widened to them", volts, 1, {0, 250}, 0, 25},
        {"not autoscaled, samples below: widened to them", voltsOffset, 1, {0, 100}, -30, 5},
        {"not autoscaled, one sample above", configured, 1, {100}, -7, 100},
        {"reversed configured range", reversed, 1, {100}, 0, 1},
    };
    for (const eRange& c : cases) {
        eLogChannelData slot(1, false, eLogSlotGroup::x8);
        if (!c.samples.empty())
            addSamples(slot, 0, 0, c.samples);
        // A null slot yields the configured range even for an autoscaled entry, unlike the slot
        // without samples checked at the end.
        const auto range = panelValueRange(c.code, c.entry, c.samples.empty() ? nullptr : &slot);
        EXPECT_DOUBLE_EQ(range.first, c.lo) << c.what;
        EXPECT_DOUBLE_EQ(range.second, c.hi) << c.what;
    }
    // A slot without samples: the limits themselves, none here, so 0..1.
    eLogChannelData empty(1, false, eLogSlotGroup::x8);
    const auto none = panelValueRange(1, autoscaled(1, FLT_MAX, -FLT_MAX), &empty);
    EXPECT_EQ(none, (std::pair<double, double>{0, 1}));
}

// The indices are multiples of the step that lie inside the range: for -55..1020 at step 50 they
// run from -1 (-50) to 20 (1000). A divider of one keeps the step at 1 or more, since such a
// channel has no fractions to label.
TEST(LogSamples, valueAxisSteps)
{
    struct eAxisCase {
        double lo, hi;
        int panelHeight;
        bool dividerIsOne;
        double step;
        const char* format;
        int64_t first, last;
    };
    const std::vector<eAxisCase> cases = {
        {0, 1, 250, false, 0.1, "%.1f", 0, 10},
        {0, 1, 250, true, 1, "%.0f", 0, 1},
        {0, 100, 250, false, 10, "%.0f", 0, 10},
        {0, 100, 100, false, 50, "%.0f", 0, 2},  // H 72: n 3, e 1; 10 and 20 are too close
        {-0.003, 0.002, 250, false, 0.001, "%.3f", -3, 2},
        {0, 1e-6, 250, false, 0.001, "%.3f", 0, 0},  // e raised to -3
        {-55, 1020, 300, true, 50, "%.0f", -1, 20},
    };
    for (const eAxisCase& c : cases) {
        const eValueAxis axis = valueAxisSteps(c.lo, c.hi, plotHeightOf(c.panelHeight), c.dividerIsOne);
        EXPECT_DOUBLE_EQ(axis.step, c.step) << c.lo << ".." << c.hi;
        EXPECT_STREQ(axis.format, c.format) << c.lo << ".." << c.hi;
        EXPECT_EQ(axis.firstIndex, c.first) << c.lo << ".." << c.hi;
        EXPECT_EQ(axis.lastIndex, c.last) << c.lo << ".." << c.hi;
    }
    // The plot is 28 pixels lower than its panel. Its top edge is at y 20 and y grows downwards,
    // so the low end of the range lands at 20 + 222 = 242.
    EXPECT_DOUBLE_EQ(plotHeightOf(250), 222);
    EXPECT_DOUBLE_EQ(valueY(1, 0, 1, 222), 20);
    EXPECT_DOUBLE_EQ(valueY(0, 0, 1, 222), 242);
}

// Channels: 0 "byte" (divider 10, offset 1) and 1 "flags".
class ExportColumns : public eLogMapTest {
protected:
    void SetUp() override
    {
        eLogMapTest::SetUp();
        ASSERT_TRUE(loadDefinition(definitionWith(R"(<group name="g">
            <symbol name="byte" type="u8" divider="10" offset="1"/>
            <symbol name="flags" type="u8"/></group>)")));
        // The store is global, so it is emptied on both sides of a test. The tick count of 12
        // fixes the rows at ticks 0 to 11.
        theLogStore.clear();
        theLogStore.tickCount = 12;
    }
    void TearDown() override
    {
        theLogStore.clear();
        eLogMapTest::TearDown();
    }
    static eChannelReference channel(uint16_t code)
    {
        eChannelReference r;
        r.setIndex(code);
        return r;
    }
};

// Marks a row that has no sample.
constexpr double none = DBL_MAX;

TEST_F(ExportColumns, sampleColumnPerTick)
{
    eLogChannelData& byte = freshStoreSlot(0, false, eLogSlotGroup::x8);
    addSamples(byte, 1, -2, {10, 20, 30});  // 250 Hz from tick -2: ticks -2, 0, 2
    addSamples(byte, 1, 10, {40, 50, 60});  // ticks 10, 12 (past the end), 14
    std::vector<double> column;
    double divider = 0;
    fetchSampleColumn(channel(0), column, divider, 16);
    EXPECT_DOUBLE_EQ(divider, 10);
    // Values are raw / divider + offset, so raw 20 gives 20 / 10 + 1 = 3. Raw 10 at tick -2 and
    // the samples at ticks 12 and 14 fall outside the rows and are dropped.
    EXPECT_EQ(column, (std::vector<double>{3, none, 4, none, none, none, none, none, none, none, 5, none}));

    eLogChannelData& flags = freshStoreSlot(1, false, eLogSlotGroup::x8);
    addSamples(flags, 0, 0, {0x08, 0x00, 0xFF});
    // Code 0x4C01 is bit 3 of channel 1, so 0x08, 0x00 and 0xFF export as 1, 0, 1.
    fetchSampleColumn(channel(0x4C01), column, divider, 16);
    EXPECT_EQ(std::vector<double>(column.begin(), column.begin() + 4), (std::vector<double>{1, 0, 1, none}));

    // An unresolved reference still fills the column to full length, replacing the earlier
    // content, so export columns stay equally long.
    fetchSampleColumn(eChannelReference("nothing"), column, divider, 16);
    EXPECT_DOUBLE_EQ(divider, 1);
    EXPECT_EQ(column, std::vector<double>(12, none));
}

TEST_F(ExportColumns, resampledRowsTakeTheirOwnTick)
{
    eLogChannelData& byte = freshStoreSlot(0, false, eLogSlotGroup::x8);
    // 125 Hz (4 ticks) from tick 3: samples at 3, 7, 11.
    addSamples(byte, 2, 3, {10, 30, 50});
    std::vector<double> column;
    double divider = 0;
    // Step 2: rows at ticks 0, 2, .. 10; the buffer covers 3..14.
    fetchResampledColumn(channel(0), column, divider, 2, false, 16);
    // Each row holds the latest sample at or before its tick: rows 4 and 6 take raw 10 from tick
    // 3, rows 8 and 10 raw 30 from tick 7. Rows 0 and 2 precede the buffer.
    EXPECT_EQ(column, (std::vector<double>{none, none, 2, 2, 4, 4}));
    // Interpolated: tick 4 is a quarter from 10 to 30, 6 three quarters, 8 a quarter to 50.
    fetchResampledColumn(channel(0), column, divider, 2, true, 16);
    // Row 4 is 2 + (4 - 2) / 4 = 2.5. Rows before the first sample stay empty, as there is nothing
    // to interpolate from.
    EXPECT_EQ(column, (std::vector<double>{none, none, 2.5, 3.5, 4.5, 5.5}));
    // A step of 0 acts as 1, one row per tick.
    fetchResampledColumn(channel(0), column, divider, 0, false, 16);
    EXPECT_EQ(column.size(), 12u);
}

} // namespace
