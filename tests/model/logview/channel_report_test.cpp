// The channel report's statistics over the sample store: the engine speed gates the other
// channels above 500 (500 itself does not count), averages truncate toward zero on raw
// values, an empty store and a never-running engine give "-".
#include "model/logmap/log_map_entry.h"
#include "model/logview/channel_report.h"
#include "model/logview/log_store_fill.h"
#include "core/log/log_store.h"

#include <gtest/gtest.h>

namespace {

class ChannelReport : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = theLogStore.layout();
        theLogStore.clear();
        eLogStoreLayout l = previous;
        // The ten channels on slots 0 to 9, in the report's order.
        l.findChannel = [](const wxString& name) -> uint16_t {
            const std::vector<eReportChannel> rows = defaultReportChannels();
            for (size_t i = 0; i < rows.size(); ++i)
                if (rows[i].name == name)
                    return uint16_t(i);
            return logNoChannel;
        };
        theLogStore.setLayout(l);
    }
    void TearDown() override
    {
        theLogStore.clear();
        theLogStore.setLayout(previous);
    }
    // One sample a report step (25 Hz) of slot k from tick 0; the store as long as the longest.
    static void fill(uint16_t k, const std::vector<int32_t>& values)
    {
        addSamples(freshStoreSlot(k, true, eLogSlotGroup::x32), 4, 0, values);
        theLogStore.tickCount = std::max<int32_t>(theLogStore.tickCount, int32_t(values.size()) * logTicksPerFrame);
    }
    eLogStoreLayout previous;
};

} // namespace

TEST_F(ChannelReport, theEngineSpeedGatesTheOthersAbove500)
{
    fill(0, {500, 501, 400, 900});
    fill(1, {10, 1, 2, -7});  // counted at 501 and 900 only
    fill(2, {-1, -1, 5, -2});
    std::vector<eReportChannel> rows = defaultReportChannels();
    computeChannelReport(theLogStore, rows);
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[0].name, "ecu.rpm");
    EXPECT_EQ(rows[0].count, 4u);
    EXPECT_EQ(rows[0].minimum, 400);
    EXPECT_EQ(rows[0].maximum, 900);
    EXPECT_EQ(rows[0].average(), 575);
    const struct {
        size_t row;
        int32_t min, max, avg;
    } cases[] = {{1, -7, 1, -3}, {2, -2, -1, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(rows[c.row].name);
        EXPECT_EQ(rows[c.row].count, 2u);
        EXPECT_EQ(rows[c.row].minimum, c.min);
        EXPECT_EQ(rows[c.row].maximum, c.max);
        EXPECT_EQ(rows[c.row].average(), c.avg);
    }
    // A channel the store does not hold reads 0 at every counted step.
    EXPECT_EQ(rows[9].count, 2u);
    EXPECT_EQ(rows[9].maximum, 0);
}

TEST_F(ChannelReport, averagesTruncateTowardZero)
{
    const struct {
        std::vector<int32_t> values;
        int32_t average;
    } cases[] = {{{1, 2}, 1}, {{-1, -2}, -1}, {{3, 4, 4}, 3}, {{-3, -4, -4}, -3}};
    for (const auto& c : cases) {
        theLogStore.clear();
        fill(0, std::vector<int32_t>(c.values.size(), 1000));
        fill(3, c.values);
        std::vector<eReportChannel> rows = defaultReportChannels();
        computeChannelReport(theLogStore, rows);
        EXPECT_EQ(rows[3].average(), c.average) << c.values[0];
    }
}

TEST_F(ChannelReport, emptyStoreAndAnEngineThatNeverRan)
{
    eLogMapEntry plain;
    std::vector<eReportChannel> rows = defaultReportChannels();
    computeChannelReport(theLogStore, rows);
    for (const eReportChannel& r : rows) {
        const eReportTexts t = channelReportTexts(r, plain);
        EXPECT_EQ(t.minimum, "-") << r.name;
        EXPECT_EQ(t.average, "-") << r.name;
    }
    fill(0, {100, 500, 200});
    fill(4, {12, 13, 14});
    rows = defaultReportChannels();
    computeChannelReport(theLogStore, rows);
    EXPECT_EQ(rows[0].count, 3u);
    EXPECT_NE(channelReportTexts(rows[0], plain).maximum, "-");
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_EQ(channelReportTexts(rows[i], plain).maximum, "-") << rows[i].name;
}
