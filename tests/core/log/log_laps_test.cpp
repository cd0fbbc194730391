// Laps cut by the lap channel, the distance table from a speed channel, the time slip.
#include "core/log/log_store.h"
#include "log_store_samples.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>

namespace {

constexpr uint16_t lapChannel = 20, speedChannel = 21, slipChannel = 600;

class LogLaps : public ::testing::Test {
protected:
    void SetUp() override
    {
        eLogStoreLayout layout;
        layout.lapChannel = lapChannel;
        layout.ecuSpeedChannel = speedChannel;
        layout.timeSlipChannel = slipChannel;
        layout.limit128End = 512;
        layout.limit32End = 512;  // 600 is a 16-bit slot
        layout.scale = [](uint16_t) { return eLogChannelScale{}; };  // km/h as logged
        store.setLayout(layout);
        const uint8_t header[128] = {};
        store.addFileRecord("a", header, false);
    }
    // A channel at 500 Hz holding value(tick) for every tick below ticks.
    template <typename F>
    void fill(uint16_t channel, int32_t ticks, F value)
    {
        store.addClientSample(channel, 0);  // makes the slot
        eLogChannelData* s = store.slot(channel);
        ASSERT_NE(s, nullptr);
        s->releaseBuffers();
        eLogBuffer* b = s->newBuffer(0, 0);
        for (int32_t t = 0; t < ticks; ++t)
            s->appendValue(*b, value(t));
        store.tickCount = ticks;
    }
    std::vector<int> slip() const
    {
        std::vector<int> v;
        if (const eLogChannelData* s = store.slot(slipChannel))
            for (const eLogBuffer* b : s->buffers)
                for (int32_t i = 0; i < b->count; ++i)
                    v.push_back(readLogSample(*b, 0, true, i));
        return v;
    }
    eLogStore store;
};

TEST_F(LogLaps, ChangesOfTheLapChannelCutLaps)
{
    fill(lapChannel, 130000, [](int32_t t) { return t < 1000 ? 7 : t < 61000 ? 8 : t < 121000 ? 9 : 10; });
    eTraceCapture trace;
    store.buildLaps(0, 130000);
    ASSERT_EQ(store.laps.size(), 2u);
    EXPECT_EQ(store.laps[0].startTick, 1000);
    EXPECT_EQ(store.laps[0].endTick, 61000);
    EXPECT_EQ(store.laps[0].lapNumber, 8);
    EXPECT_EQ(store.laps[1].startTick, 61000);
    EXPECT_EQ(store.laps[1].endTick, 121000);
    EXPECT_EQ(store.files()[0].lapCount, 2);
    EXPECT_EQ(store.findLapAt(500), 0u);
    EXPECT_EQ(store.findLapAt(61000), 1u);
    EXPECT_EQ(store.findLapAt(125000), 2u);
    EXPECT_NE(trace.text().find("lap:A8, duration:120.00 range:    2.00..  122.00  [1000..61000]\n"), std::string::npos)
        << trace.text();
    EXPECT_NE(trace.text().find("lap:A9, duration:120.00 range:  122.00..  242.00  [61000..121000]\n"),
              std::string::npos);
}

// A channel that changes at every sample is no lap counter: at most one lap per half second,
// and the trace counts a long table instead of writing a line per lap.
TEST_F(LogLaps, AChannelChangingEverySampleMakesNoLapShorterThanHalfASecond)
{
    const int32_t ticks = 10 * 500 + 1;  // ten seconds
    fill(lapChannel, ticks, [](int32_t t) { return t & 0xFF; });
    eTraceCapture trace;
    store.buildLaps(0, ticks);
    // Changes at every tick from 1: laps [1, 251), [251, 501), ... [4501, 4751); the one from
    // 4751 would need a change at 5001, past the end.
    ASSERT_EQ(store.laps.size(), 19u);
    for (size_t i = 0; i < store.laps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(store.laps[i].startTick, int32_t(1 + 250 * i));
        EXPECT_EQ(store.laps[i].endTick, int32_t(251 + 250 * i));
        EXPECT_EQ(store.laps[i].lapNumber, uint8_t(1 + 250 * i));
    }
    EXPECT_EQ(store.files()[0].lapCount, 19);

    // Five hours of it: two laps a second, and the trace writes 64 of them and a count.
    const int32_t hours = 5 * 3600 * 500;
    fill(lapChannel, hours, [](int32_t t) { return t & 0xFF; });
    eTraceCapture longTrace;
    store.laps.clear();
    store.buildLaps(0, hours);
    EXPECT_EQ(store.laps.size(), size_t(2 * 5 * 3600 - 1));
    size_t lines = 0;
    for (size_t at = longTrace.text().find("lap:A"); at != std::string::npos; at = longTrace.text().find("lap:A", at + 1))
        ++lines;
    EXPECT_EQ(lines, 64u);
    EXPECT_NE(longTrace.text().find("... and 35935 laps more\n"), std::string::npos);
}

TEST_F(LogLaps, DistanceTimeSlipAndSearch)
{
    // Laps [100, 600) and [600, 1000) at 36 km/h throughout: 20 mm per tick.
    fill(lapChannel, 1200, [](int32_t t) { return t < 100 ? 1 : t < 600 ? 2 : t < 1000 ? 3 : 4; });
    store.buildLaps(0, 1200);
    ASSERT_EQ(store.laps.size(), 2u);
    fill(speedChannel, 1200, [](int32_t) { return 36; });
    store.compareLaps(0, 0, 1, true, 0);
    ASSERT_EQ(store.distanceTable.size(), 1201u);
    EXPECT_EQ(store.distanceTable[500] - store.distanceTable[0], 10000) << "10 m/s for a second";
    EXPECT_EQ(store.getLapDuration(0), 10000u);
    EXPECT_EQ(slip(), std::vector<int>(500, 0)) << "a lap against itself";

    // Lap B (400 ticks) against the longer lap A: B is never behind A at the same distance.
    EXPECT_EQ(store.compareLaps(0, 1, 1, true, 0), slipChannel);
    const std::vector<int> s = slip();
    ASSERT_EQ(s.size(), 900u);
    EXPECT_EQ(std::vector<int>(s.begin(), s.begin() + 500), std::vector<int>(500, 0));
    EXPECT_EQ(s[500], 0);
    EXPECT_EQ(s[899], 0);
    // A shorter lap A: j holds at A's end, so B falls behind by the ticks beyond it.
    const std::vector<int> shorter = (store.compareLaps(1, 0, 1, true, 0), slip());
    ASSERT_EQ(shorter.size(), 900u);
    EXPECT_EQ(shorter[0], 0);
    EXPECT_EQ(shorter[400], 0);
    EXPECT_EQ(shorter[401], 1);
    EXPECT_EQ(shorter[499], 99);

    // 20 mm per tick: distance 20 t at tick t; beyond the end: tickCount - 1.
    const struct {
        uint32_t distance;
        int32_t tick;
    } cases[] = {{0, 0}, {20, 1}, {2000, 100}, {23980, 1199}, {10000000, 1199}};
    for (const auto& c : cases)
        EXPECT_EQ(store.findSampleIndex(c.distance), c.tick) << c.distance;
    store.endLapComparison();
    EXPECT_EQ(store.comparing, 0);
}

// The time slip channel is made afresh by every comparison: its summary tells what it holds.
TEST_F(LogLaps, theTimeSlipsSummaryFollowsEveryComparison)
{
    fill(lapChannel, 30000, [](int32_t t) { return t < 100 ? 1 : t < 12000 ? 2 : t < 20000 ? 3 : t < 28000 ? 4 : 5; });
    store.buildLaps(0, 30000);
    ASSERT_GE(store.laps.size(), 3u);
    fill(speedChannel, 30000, [](int32_t t) { return 20 + (t / 700) % 40; });
    for (const auto& [a, b] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{1, 2}, std::pair{0, 0}}) {
        SCOPED_TRACE(testing::Message() << a << " against " << b);
        EXPECT_EQ(store.compareLaps(a, b, 1, true, 0), slipChannel);
        EXPECT_GT(slip().size(), 1000u);
        EXPECT_EQ(summaryMismatches(store, slipChannel), 0);
    }
}

TEST_F(LogLaps, ALogPastFiveHoursComparesWhole)
{
    const int32_t ticks = 9000000 + 5000;
    fill(speedChannel, ticks, [](int32_t) { return 36; });
    store.calculateTimeVsDistanceTables();
    ASSERT_EQ(store.distanceTable.size(), size_t(ticks) + 1);
    EXPECT_NEAR(store.distanceTable[size_t(ticks)], 20.0 * ticks, 2.0);
}

} // namespace
