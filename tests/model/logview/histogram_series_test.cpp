// The histogram's computation over the sample store: ranges, bins, filters, statistics, bit
// counts and chart points, and its counts and statistics beside numpy's.
#include "model/logmap/log_map_test_support.h"
#include "model/logview/histogram_series.h"
#include "model/logview/log_store_fill.h"
#include "model/logview/plain_log_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numeric>
#include <sstream>
#include <vector>

namespace {

// This number is at once the store slot, the index into g_logMap.entries and the channel given to
// setIndex, so a test can change the divider of entries[dataSlot] and see it in the series built
// from that slot.
constexpr uint16_t dataSlot = 5;
constexpr uint16_t filterSlot = 6;

class HistogramSeries : public ::testing::Test {
protected:
    // edgeCases calls this again before each of its cases, so it has to clear the store and make
    // both slots anew, and cannot count on a new fixture object.
    void SetUp() override
    {
        fillPlainLogMap(16);
        theLogStore.clear();
        freshStoreSlot(dataSlot, true, eLogSlotGroup::x32);
        freshStoreSlot(filterSlot, true, eLogSlotGroup::x32);
    }
    // The store and the map are globals that outlive the fixture, so both are emptied here to keep
    // samples, dividers and units from reaching the next test.
    void TearDown() override
    {
        theLogStore.clear();
        g_logMap.entries.clear();
    }

    // Dereferences the store's pointer unchecked, so freshStoreSlot must have made the slot first.
    eLogChannelData& slot(uint16_t channel) { return *theLogStore.slot(channel); }
    // Values at 500 Hz from tick 0; the store ends at the last one.
    void fill(uint16_t channel, const std::vector<int32_t>& values, int freqCode = 0, int32_t start = 0)
    {
        addSamples(slot(channel), freqCode, start, values);
        // The maximum keeps an earlier, longer channel from being cut by a shorter one. Five
        // samples of 4 ticks from tick 0 end at 20, and two of 10 ticks from tick 20 then move the
        // end to 40.
        theLogStore.tickCount = std::max<int32_t>(theLogStore.tickCount,
                                                  start + int32_t(values.size()) * g_logFreqPeriod[freqCode]);
    }
    // Turns both autoscale flags off so that lo and hi are used as given. A width of 0 selects bin
    // count mode, and the caller then sets binCount itself.
    static eHistogramSettings fixedRange(double lo, double hi, double width)
    {
        eHistogramSettings s;
        s.dataChannel.setIndex(dataSlot);
        s.autoscaleX = false;
        s.autoscaleXAndBins = false;
        s.xMin = lo;
        s.xMax = hi;
        s.setBinWidth = width > 0;
        s.binWidth = width;
        return s;
    }
    // The settings are copied into the series, and build writes the bin width it derives into that
    // copy. Tests therefore read binWidth from the returned series, while the caller's settings
    // stay as they were.
    static eHistogramSeries built(const eHistogramSettings& s)
    {
        eHistogramSeries series;
        series.settings = s;
        series.build(false);
        return series;
    }
};

// Both ends are included, so ramp(0, 99) gives 100 values; from above to gives an empty vector.
std::vector<int32_t> ramp(int32_t from, int32_t to)
{
    std::vector<int32_t> v;
    for (int32_t i = from; i <= to; ++i)
        v.push_back(i);
    return v;
}

TEST(HistogramNiceStep, stepsAndExponents)
{
    struct eCase {
        double x;
        bool allowTwo;
        double step;
        int exponent;
    };
    // Each x is a mantissa times a power of ten, and the step is 0.1, 0.2 or 0.5 of that power. 37
    // is 3.7 x 10^1, so the step is 0.2 x 10 = 2, or 5 where the two is not allowed. The values 2,
    // 5 and 10 sit on the boundaries: 2 already takes 0.2, 5 takes 0.5, and 10 is 1 x 10^1 with
    // exponent 1.
    const std::vector<eCase> cases = {
        {37, true, 2, 1},     {37, false, 5, 1},       {0.37, true, 0.02, -1}, {0.37, false, 0.05, -1},
        {1.5, true, 0.1, 0},  {1.5, false, 0.1, 0},    {10, true, 1, 1},       {99999, true, 5000, 4},
        {5, true, 0.5, 0},    {2, false, 0.5, 0},      {2, true, 0.2, 0},
    };
    for (const eCase& c : cases) {
        // No case expects -1 or 99, so an output that the function leaves unwritten shows up as a
        // failure.
        double step = -1;
        int exponent = 99;
        ASSERT_TRUE(histogramNiceStep(c.x, c.allowTwo, step, exponent)) << c.x;
        // The tolerance is relative, which holds 0.02 and 5000 to the same number of digits; a
        // step such as 0.02 has no exact binary form.
        EXPECT_NEAR(step, c.step, c.step * 1e-12) << c.x << " allowTwo " << c.allowTwo;
        EXPECT_EQ(exponent, c.exponent) << c.x;
    }
    // Widths the scaling loop cannot bring into 1..10 are refused, not looped on.
    for (double bad : {0.0, -3.0, double(INFINITY), -double(INFINITY), double(NAN)}) {
        double step = -1;
        int exponent = 99;
        EXPECT_FALSE(histogramNiceStep(bad, true, step, exponent)) << bad;
        // A refused width must leave the caller's step as it was, hence the check against the
        // value set before the call.
        EXPECT_EQ(step, -1) << bad;
    }
}

struct eEdgeCase {
    const char* what;
    eHistogramSettings settings;
    std::vector<int32_t> data;
    std::vector<int32_t> filter;  // empty: no filter samples
    std::vector<uint32_t> bins;
    int32_t total;
    std::vector<std::pair<double, double>> points;  // empty: not checked
};

TEST_F(HistogramSeries, edgeCases)
{
    // Data and filter both start at tick 0 at 500 Hz, so they pair up sample by sample. Of the
    // filter values 0..9, those from 3 to 6 pass, which counts 4 data samples. They make 100
    // percent, as the percentage is taken of the counted samples and not of the ten stored ones.
    eHistogramSettings filtered = fixedRange(0, 9, 5);
    filtered.filterChannel.setIndex(filterSlot);
    filtered.discardBelow = true;
    filtered.belowValue = 3;
    filtered.discardAbove = true;
    filtered.aboveValue = 7;
    // With 40 samples of 42 the span is zero, so the entered width of 100 is what gives the single
    // bin its size. The second point, at 42 + 100 = 142 with height 0, closes the bar on its
    // right.
    eHistogramSettings allEqual;
    allEqual.dataChannel.setIndex(dataSlot);
    allEqual.binWidth = 100;
    eHistogramSettings byCount = fixedRange(0, 99, 0);
    byCount.binCount = 13;
    // The range 0..1 holds no whole width of 5, so the quotient 0 plus 1 gives one bin. With
    // percent off and unit 0 the height is in seconds: 250 samples x 2 ms = 0.5.
    eHistogramSettings timeMode = fixedRange(0, 1, 5);
    timeMode.percent = false;
    timeMode.yAxisUnit = 0;
    // Both limits are now 3, and no filter value is at least 3 and below 3. The total is 0, and
    // the percentages must come out as 0 and not as the result of a division by zero.
    eHistogramSettings nothingCounted = filtered;
    nothingCounted.aboveValue = 3;

    const std::vector<eEdgeCase> cases = {
        {"the top of the range counts, one above does not", fixedRange(0, 9, 5), ramp(0, 10), {},
         {5, 5}, 10, {{0, 50}, {5, 50}}},
        {"filter: = above discarded, = below counted", filtered, std::vector<int32_t>(10, 1), ramp(0, 9),
         {4, 0}, 4, {{0, 100}, {5, 0}}},
        {"exact multiple: quotient + 1 bins", fixedRange(0, 10, 5), ramp(0, 10), {}, {5, 5, 1}, 11, {}},
        {"all equal: one bin of the entered width, two points", allEqual, std::vector<int32_t>(40, 42), {},
         {40}, 40, {{42, 100}, {142, 0}}},
        {"time mode: 250 samples at 500 Hz are half a second", timeMode, std::vector<int32_t>(250, 1), {},
         {250}, 250, {{0, 0.5}, {5, 0}}},
        {"nothing counted: zero bars", nothingCounted, std::vector<int32_t>(10, 1), ramp(0, 9), {0, 0}, 0,
         {{0, 0}, {5, 0}}},
    };
    for (const eEdgeCase& c : cases) {
        // Drops the samples of the previous case, which would otherwise stay in the slots and be
        // counted again.
        SetUp();
        fill(dataSlot, c.data);
        if (!c.filter.empty())
            fill(filterSlot, c.filter);
        const eHistogramSeries s = built(c.settings);
        EXPECT_EQ(s.bins, c.bins) << c.what;
        EXPECT_EQ(s.total, c.total) << c.what;
        if (!c.points.empty()) {
            const eHistogramPoints points = s.makePoints();
            // The loop below indexes c.points by the position in points, so a different size has
            // to end the test here.
            ASSERT_EQ(points.size(), c.points.size()) << c.what;
            for (size_t i = 0; i < points.size(); ++i) {
                EXPECT_DOUBLE_EQ(points[i].first, c.points[i].first) << c.what << " point " << i;
                EXPECT_DOUBLE_EQ(points[i].second, c.points[i].second) << c.what << " point " << i;
            }
        }
    }
}

// The width is (99 - 0 + 1) / 13 = 7.69. The added one keeps the top value inside the last bin:
// with 99 / 13 the value 99 would lie exactly on the end of bin 12.
TEST_F(HistogramSeries, binCountModeWidthIsRangePlusOneOverCount)
{
    fill(dataSlot, ramp(0, 99));
    eHistogramSettings s = fixedRange(0, 99, 0);
    s.binCount = 13;
    const eHistogramSeries series = built(s);
    EXPECT_DOUBLE_EQ(series.settings.binWidth, 100.0 / 13);
    ASSERT_EQ(series.bins.size(), 13u);
    EXPECT_EQ(series.bins[0], 8u);   // 0..7 below 7.69
    EXPECT_EQ(series.bins[1], 8u);   // 8..15 below 15.38
    EXPECT_EQ(series.bins[12], 7u);  // 93..99 from 92.3
    EXPECT_EQ(series.total, 100);
}

TEST_F(HistogramSeries, strideOfFourAndTenTickBuffersIsTwenty)
{
    fill(dataSlot, {1, 2, 3, 4, 5}, 2, 0);  // 4 ticks
    fill(dataSlot, {6, 7}, 3, 20);          // 10 ticks
    eHistogramSeries s = built(fixedRange(0, 10, 1));
    // The stride is the least common multiple of the two sample periods, 4 and 10 ticks. Ticks 0
    // and 20 hold the values 1 and 6; the 7 at tick 30 is passed over.
    EXPECT_EQ(s.stride, 20u);
    EXPECT_EQ(s.total, 2);  // ticks 0 and 20
}

// Statistics read the samples at index 0 and 20, here 100 and 300, while the bins take all 40. The
// deviation divides by the count, not by the count less one: sqrt((100^2 + 100^2) / 2) = 100,
// where the other form would give 141.4.
TEST_F(HistogramSeries, fiveHundredHertzTakesEveryTwentiethForStatisticsButEverySampleForCounts)
{
    std::vector<int32_t> v(40, 0);
    v[0] = 100;
    v[20] = 300;
    fill(dataSlot, v);
    const eHistogramSeries s = built(fixedRange(0, 300, 100));
    EXPECT_EQ(s.stride, 1u);
    EXPECT_EQ(s.statisticsCount, 2u);
    EXPECT_DOUBLE_EQ(s.mean, 200);
    EXPECT_DOUBLE_EQ(s.standardDeviation, 100);
    EXPECT_EQ(s.total, 40);
    EXPECT_EQ(s.bins, (std::vector<uint32_t>{38, 1, 0, 1}));
}

// Every sample width, signed and not, over many pages; a 250 Hz buffer after a 500 Hz one makes
// the stride 2, so the first buffer is read every second sample across its page ends.
TEST_F(HistogramSeries, everySampleWidthCountsAcrossPagesAtAStride)
{
    // One sample width with the range its values are spread over; lo and hi are both included.
    struct eCase {
        eLogSlotGroup group;
        bool isSigned;
        int32_t lo, hi;  // the width's range
    };
    const eCase cases[] = {
        {eLogSlotGroup::x8, true, -128, 127},       {eLogSlotGroup::x8, false, 0, 255},
        {eLogSlotGroup::x16, true, -32768, 32767},  {eLogSlotGroup::x16, false, 0, 65535},
        {eLogSlotGroup::x32, true, -2000000, 2000000},
    };
    for (const eCase& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.group) << (c.isSigned ? " signed" : " unsigned"));
        theLogStore.clear();
        freshStoreSlot(dataSlot, c.isSigned, c.group);
        const int64_t span = int64_t(c.hi) - c.lo + 1;
        std::vector<int32_t> first, second;
        for (int64_t i = 0; i < 9001; ++i)
            first.push_back(int32_t(c.lo + (i * 7919 + i / 3) % span));
        for (int64_t i = 0; i < 5003; ++i)
            second.push_back(int32_t(c.lo + (i * 104729 + 17) % span));
        // 9001 samples of one tick fill ticks 0..9000, so the second buffer starts at 9001,
        // directly after the first.
        fill(dataSlot, first, 0, 0);
        fill(dataSlot, second, 1, 9001);
        // The middle half of the range in 7 bins: the values outside are not counted.
        const int32_t lo = int32_t(c.lo + span / 4), hi = int32_t(c.lo + 3 * span / 4);
        eHistogramSettings settings = fixedRange(lo, hi, 0);
        // For signed 8-bit samples the span is 256, so the range is -64..64 and a bin is 129 / 7 =
        // 18.4 wide. Samples on both sides of the range must be left out.
        settings.binCount = 7;
        const eHistogramSeries s = built(settings);
        ASSERT_EQ(s.stride, 2u);
        // The count below uses positions in s.edges to index the 7 expected bins, so the two sizes
        // must agree before it runs.
        ASSERT_EQ(s.edges.size(), 7u);
        std::vector<uint32_t> expected(7, 0);
        // Finds the bin by walking the edges, as an independent check of the counting in build.
        // Using the series' own edges means that both sides judge a value on a boundary by the
        // same double. A value equal to an edge belongs to the bin that starts there.
        auto count = [&](int32_t v) {
            if (v < lo || v > hi)
                return;
            size_t bin = 0;
            while (bin + 1 < s.edges.size() && s.edges[bin + 1] <= double(v))
                ++bin;
            ++expected[bin];
        };
        // At a stride of 2 ticks the even samples of the 500 Hz buffer are read, 4501 of 9001. A
        // 250 Hz sample lasts 2 ticks, so the second buffer is counted in full.
        for (size_t i = 0; i < first.size(); i += 2)
            count(first[i]);
        for (int32_t v : second)
            count(v);
        EXPECT_EQ(s.bins, expected);
        EXPECT_EQ(s.total, int32_t(std::accumulate(expected.begin(), expected.end(), 0u)));
        // About half of the 9504 samples read lie in the range. The limit keeps the comparison
        // from passing on empty bins.
        EXPECT_GT(s.total, 3000);
    }
}

// With a deviation of 0, an outlier limit measured in deviations has no width, and samples equal
// to the mean must still pass it. Minimum and maximum stay at -7, which leaves one edge.
TEST_F(HistogramSeries, allEqualSamplesExcludeNothingAndKeepTheRange)
{
    fill(dataSlot, std::vector<int32_t>(100, -7));
    eHistogramSettings s;
    s.dataChannel.setIndex(dataSlot);
    const eHistogramSeries series = built(s);
    EXPECT_DOUBLE_EQ(series.standardDeviation, 0);
    EXPECT_EQ(series.min, -7);
    EXPECT_EQ(series.max, -7);
    EXPECT_EQ(series.edges, (std::vector<double>{-7}));
    EXPECT_EQ(series.total, 100);
}

TEST_F(HistogramSeries, autoscaleWidensToWholeSteps)
{
    // 3..44 physical: step 2 for a width of 41, range 2..46, bins of 2.
    g_logMap.entries[dataSlot].divider = 10;
    std::vector<int32_t> v = ramp(30, 440);
    fill(dataSlot, v);
    eHistogramSettings s;
    s.dataChannel.setIndex(dataSlot);
    const eHistogramSeries series = built(s);
    // Range and width are in raw units, ten times the physical ones: 2 becomes 20 and 46 becomes
    // 460. The bottom goes down to a whole step, and the top goes one step on even from 44, itself
    // a multiple of 2. That gives 440 / 20 + 1 = 23 bins, while makePoints divides back to 2 and
    // 46.
    EXPECT_EQ(series.min, 20);
    EXPECT_EQ(series.max, 460);
    EXPECT_DOUBLE_EQ(series.settings.binWidth, 20);
    EXPECT_EQ(series.bins.size(), 23u);
    EXPECT_EQ(series.total, 411);
    const eHistogramPoints points = series.makePoints();
    EXPECT_DOUBLE_EQ(points.front().first, 2);
    EXPECT_DOUBLE_EQ(points.back().first, 46);
}

TEST_F(HistogramSeries, outliersDoNotWidenTheRangeAndStayUncounted)
{
    std::vector<int32_t> v;
    for (int i = 0; i < 2000; ++i)
        v.push_back(i % 2 ? 10 : 12);
    // Index 1000 is a multiple of 20, so the value is among the 100 read for statistics. Even with
    // itself included it is an outlier: the mean is about 1012 and the deviation about 9949, so
    // three deviations end near 30,900.
    v[1000] = 100000;  // read for statistics, far outside 3 deviations of the rest
    fill(dataSlot, v);
    eHistogramSettings s;
    s.dataChannel.setIndex(dataSlot);
    const eHistogramSeries series = built(s);
    EXPECT_LT(series.max, 100);
    EXPECT_EQ(series.total, 1999);
}

// The divider turns raw 0..50 into physical 0..-50, a negative width of the kind histogramNiceStep
// refuses. The series must then report an unusable range and hold no edges, points or counts.
TEST_F(HistogramSeries, unusableScalingGivesAnEmptyChart)
{
    g_logMap.entries[dataSlot].divider = -1;  // physical width negative
    fill(dataSlot, ramp(0, 50));
    eHistogramSettings s;
    s.dataChannel.setIndex(dataSlot);
    const eHistogramSeries series = built(s);
    EXPECT_FALSE(series.usableRange);
    EXPECT_TRUE(series.edges.empty());
    EXPECT_TRUE(series.makePoints().empty());
    EXPECT_EQ(series.total, 0);
}

TEST_F(HistogramSeries, bitfieldsCountEachBitOrOneMember)
{
    eTestLogMapHost host;
    host.bitfields[3] = true;
    // Each item is a bit number and its name. Key 3 must equal the unitIndex set on the channel
    // below, which is how the channel finds its names.
    host.items[3] = {{0, "armed"}, {2, "fault"}};
    g_logMap.entries[dataSlot].quantity = 24;
    g_logMap.entries[dataSlot].unitIndex = 3;
    // Bit 0 is set in 5 and 1, bit 2 in 4, 4 and 5, so the bars are 2 and 3. The sample 5 adds to
    // both bars and 0 to neither. The values 4 and 5 count although the settings ask for the range
    // 0..1.
    fill(dataSlot, {4, 0, 4, 5, 1});

    const eHistogramSeries whole = built(fixedRange(0, 1, 1));
    ASSERT_TRUE(whole.bitfield);
    ASSERT_EQ(whole.bitItems.size(), 2u);
    EXPECT_EQ(whole.bitItems[1].name, "fault");
    EXPECT_EQ(whole.bitItems[1].bit, 2);
    EXPECT_EQ(whole.bins, (std::vector<uint32_t>{2, 3}));
    EXPECT_EQ(whole.total, 5);
    const eHistogramPoints points = whole.makePoints();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_DOUBLE_EQ(points[0].second, 40);
    EXPECT_DOUBLE_EQ(points[1].second, 60);

    eHistogramSettings member = fixedRange(0, 1, 1);
    // A member is packed into the channel index: the flag 0x4000, the bit number from bit 10 up,
    // and the channel in the low bits. The 2 is the bit number of "fault", not its position in the
    // item list, which is 1.
    member.dataChannel.setIndex(uint16_t(0x4000 | (2 << 10) | dataSlot));
    const eHistogramSeries one = built(member);
    ASSERT_EQ(one.bitItems.size(), 1u);
    EXPECT_EQ(one.bitItems[0].name, "fault");
    EXPECT_EQ(one.bins, (std::vector<uint32_t>{3}));
}

TEST_F(HistogramSeries, appendedFilesCompareOnOneRangeOrAppendAsOne)
{
    const uint8_t header[logFileHeaderBytes] = {};
    theLogStore.addFileRecord("a.log", header, false);
    freshStoreSlot(dataSlot, true, eLogSlotGroup::x32);
    // The order repeats for both files: the file record, its samples, then the laps over its
    // ticks. The second file goes into the same slot from tick 100, where the first ended, and the
    // slot is not made anew.
    fill(dataSlot, ramp(0, 9), 3, 0);  // 10 ticks a sample: ticks 0..99
    theLogStore.buildLaps(0, 100);
    theLogStore.addFileRecord("b.log", header, true);
    fill(dataSlot, ramp(50, 59), 3, 100);
    theLogStore.buildLaps(100, 200);
    ASSERT_EQ(theLogStore.files().size(), 2u);

    eHistogramSettings s;
    s.dataChannel.setIndex(dataSlot);
    // Comparing gives one series per file, all on the range of both files together, so that bars
    // of the same value line up. The range 0..60 in steps of 5 has 13 edges. The second file's
    // 50..54 fall into bin 10 and its 55..59 into bin 11.
    const std::vector<eHistogramSeries> compared = buildHistogramSeries(s, true);
    ASSERT_EQ(compared.size(), 2u);
    for (const eHistogramSeries& series : compared) {
        EXPECT_EQ(series.min, 0);
        EXPECT_EQ(series.max, 60);  // 0..59 to whole steps of 5
        EXPECT_EQ(series.edges.size(), 13u);
        EXPECT_EQ(series.total, 10) << "segment " << series.segment;
    }
    EXPECT_EQ(compared[0].bins[0], 5u);
    EXPECT_EQ(compared[0].bins[1], 5u);
    EXPECT_EQ(compared[1].bins[10], 5u);
    EXPECT_EQ(compared[1].bins[11], 5u);
    EXPECT_EQ(compared[1].bins[0], 0u);

    const std::vector<eHistogramSeries> appended = buildHistogramSeries(s, false);
    ASSERT_EQ(appended.size(), 1u);
    EXPECT_EQ(appended[0].segment, -1);
    EXPECT_EQ(appended[0].total, 20);
}

TEST(HistogramYMaximum, niceTopLimitedInPercent)
{
    EXPECT_DOUBLE_EQ(histogramYMaximum({{{0, 37}}}, true), 45);  // step 5: (7 + 2) x 5
    // 97 also has step 5, so the top would be (19 + 2) x 5 = 105. In percent it stops at 100; the
    // next line shows the same data without that limit.
    EXPECT_DOUBLE_EQ(histogramYMaximum({{{0, 97}}}, true), 100);
    EXPECT_DOUBLE_EQ(histogramYMaximum({{{0, 97}}}, false), 105);
    // Zero heights and an empty series give no step to build on, so the axis falls back to 1.
    EXPECT_DOUBLE_EQ(histogramYMaximum({{{0, 0}}, {}}, false), 1);
}

// A 500 Hz channel of a deterministic spread, with a filter channel beside it.
void spreadSamples(std::vector<int32_t>& data, std::vector<int32_t>& filter, size_t n)
{
    // A fixed start value makes the numbers the same on each run, and the unsigned product wraps
    // by definition. The top 20 bits are used because the low bits of such a generator repeat
    // early. The mean of four draws, less 300000, lies in -300000..748575 and gathers around the
    // middle; the filter lies in 0..999.
    uint64_t x = 0x9E3779B97F4A7C15ull;
    for (size_t i = 0; i < n; ++i) {
        int64_t sum = 0;
        for (int k = 0; k < 4; ++k) {
            x = x * 6364136223846793005ull + 1442695040888963407ull;
            sum += int64_t(x >> 44);  // 20 bits
        }
        data.push_back(int32_t(sum / 4) - 300000);
        filter.push_back(int32_t((x >> 20) % 1000));
    }
}

void writeLines(const std::string& path, const std::vector<double>& values)
{
    std::ofstream out(path);
    // 17 significant digits bring a double back unchanged, so numpy works on exactly the same
    // values and edges.
    out.precision(17);
    for (double v : values)
        out << v << "\n";
}

TEST_F(HistogramSeries, countsAndStatisticsAgreeWithNumpy)
{
    std::vector<int32_t> data, filter;
    spreadSamples(data, filter, 60000);
    fill(dataSlot, data);
    fill(filterSlot, filter);
    const std::string folder = eTestEnv::freshFolder("histogram_numpy");
    writeLines(folder + "/data.txt", std::vector<double>(data.begin(), data.end()));
    writeLines(folder + "/filter.txt", std::vector<double>(filter.begin(), filter.end()));
    const std::string script = folder + "/check.py";
    // The slice d[::20] takes the same samples as the series' statistics, and numpy's std divides
    // by the count as the series does. The mask keeps the filter's rule, below included and above
    // excluded. Adding hi closes the last bin, and numpy counts values equal to that final edge.
    // An edge already equal to hi is accepted, since the edges need not strictly rise.
    eTestEnv::writeFile(script,
                        "import sys, numpy\n"
                        "d = numpy.loadtxt(sys.argv[1] + '/data.txt')\n"
                        "f = numpy.loadtxt(sys.argv[1] + '/filter.txt')\n"
                        "e = list(numpy.loadtxt(sys.argv[1] + '/edges.txt', ndmin=1))\n"
                        "lo, hi, below, above = [float(a) for a in sys.argv[2:6]]\n"
                        "s = d[::20]\n"
                        "print('%.17g %.17g' % (s.mean(), s.std()))\n"
                        "m = (f >= below) & (f < above)\n"
                        "c, _ = numpy.histogram(d[m], bins=e + [hi], range=(lo, hi))\n"
                        "print(' '.join(str(int(k)) for k in c))\n");
    struct eRun {
        const char* what;
        bool filtered;
        int32_t binCount;
        double below, above;
    };
    // The unfiltered runs pass limits of -1e9 and 1e9, far outside the filter's 0..999, so the
    // script's mask lets everything through. A binCount of 0 leaves the autoscaling defaults on.
    for (const eRun& run : {eRun{"13 bins", false, 13, -1e9, 1e9}, eRun{"autoscaled", false, 0, -1e9, 1e9},
                            eRun{"filtered", true, 13, 250, 700}}) {
        eHistogramSettings s;
        s.dataChannel.setIndex(dataSlot);
        if (run.binCount > 0) {
            s.autoscaleXAndBins = false;
            s.binCount = run.binCount;
        }
        if (run.filtered) {
            s.filterChannel.setIndex(filterSlot);
            s.discardBelow = s.discardAbove = true;
            s.belowValue = run.below;
            s.aboveValue = run.above;
        }
        const eHistogramSeries series = built(s);
        ASSERT_GT(series.edges.size(), 2u) << run.what;
        // Rewritten in each run before the script starts, since the script bins by the series' own
        // edges.
        writeLines(folder + "/edges.txt", series.edges);
        std::ostringstream command;
        command.precision(17);
        command << eTestEnv::python() << " '" << script << "' '" << folder << "' " << series.min << " "
                << series.max << " " << run.below << " " << run.above;
        std::string output;
        ASSERT_EQ(eTestEnv::run(command.str(), &output), 0) << output;
        std::istringstream in(output);
        double mean = 0, deviation = 0;
        in >> mean >> deviation;
        EXPECT_NEAR(series.mean, mean, std::fabs(mean) * 1e-9) << run.what;
        EXPECT_NEAR(series.standardDeviation, deviation, deviation * 1e-9) << run.what;
        std::vector<uint32_t> counts;
        uint64_t sum = 0;
        // Mean and deviation have already been taken from the stream, so what is left up to its
        // end is one count per bin.
        for (uint32_t k = 0; in >> k;) {
            counts.push_back(k);
            sum += k;
        }
        EXPECT_EQ(series.bins, counts) << run.what;
        EXPECT_EQ(uint64_t(series.total), sum) << run.what;
    }
}

} // namespace
