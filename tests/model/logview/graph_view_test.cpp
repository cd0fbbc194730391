// The graph log's view of time: zoom label, scroll limits, the view's first tick, the zoom and
// scroll commands, the time axis step and the label texts.
#include "model/logview/graph_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(GraphView, zoomLabels)
{
    const std::vector<std::pair<double, const char*>> cases = {
        {1, "zoom: 100%"},     {0.375, "zoom: 37.5%"}, {1.0 / 512, "zoom: 0.2%"}, {16, "zoom: 1600%"},
        {0.125, "zoom: 12.5%"}, {2.5, "zoom: 250%"},   {0.25, "zoom: 25%"},        {0.0005, "zoom: 0.05%"},
        {100, "zoom: 10000%"},
    };
    for (const auto& [zoom, text] : cases)
        EXPECT_EQ(zoomLabelText(zoom), text) << zoom;
}

TEST(GraphView, limitsOfScrollAndLoadedZoom)
{
    EXPECT_EQ(clampScrollPosition(-5), 0);
    EXPECT_EQ(clampScrollPosition(12345), 9000);
    EXPECT_EQ(clampScrollPosition(4500.5), 4500.5);
    EXPECT_EQ(clampScrollPosition(NAN), 0);
    // stored, current, applied
    const std::vector<std::array<double, 3>> layouts = {
        {0, 2, 2}, {5000, 2, 2}, {1, 0.5, 1}, {0.25, 1, 0.25}, {100, 1, 16}, {0.001, 1, 1.0 / 512}, {NAN, 3, 3},
    };
    for (const auto& c : layouts)
        EXPECT_EQ(layoutZoom(c[0], c[1]), c[2]) << c[0];
    EXPECT_EQ(clampGraphZoom(100), 16);
    EXPECT_EQ(clampGraphZoom(0), 1.0 / 512);
}

TEST(GraphView, firstVisibleTickAndMaxStart)
{
    eGraphView view;
    view.logLength = 10000;
    view.plotWidth = 1000;
    view.zoom = 1;
    view.scrollPosition = 9000;
    EXPECT_EQ(view.maxStart(), 9000);
    EXPECT_EQ(view.firstVisibleTick(), 9000);
    view.scrollPosition = 4500;
    EXPECT_EQ(view.firstVisibleTick(), 4500);
    // Above zoom 8 one tick fewer can be scrolled into view.
    view.zoom = 8;
    EXPECT_EQ(view.maxStart(), 10000 - 125);
    view.zoom = 10;
    EXPECT_EQ(view.maxStart(), 10000 - 1 - 100);
    // A log shorter than the view starts at 0.
    view.logLength = 50;
    EXPECT_EQ(view.maxStart(), 0);
    EXPECT_EQ(view.firstVisibleTick(), 0);
    EXPECT_DOUBLE_EQ(view.tickAtX(25), 2.5);
}

TEST(GraphView, zoomByKeepsTheTickUnderTheAnchor)
{
    for (double anchor : {0.0, 250.0, 500.0, 999.0}) {
        eGraphView view;
        view.logLength = 100000;
        view.plotWidth = 1000;
        view.zoom = 1;
        view.scrollPosition = 3000;
        const double before = view.tickAtX(anchor);
        view.zoomBy(anchor, false, 2);
        EXPECT_EQ(view.zoom, 2);
        EXPECT_NEAR(double(view.scrollPosition * (100000 - 500) / 9000) + anchor / 2, before, 1e-6) << anchor;
    }
    eGraphView view;
    view.logLength = 1000;
    view.plotWidth = 500;
    view.zoomBy(0, true, 100);
    EXPECT_EQ(view.zoom, 16);
    view.zoomBy(0, false, 1e-9);
    EXPECT_EQ(view.zoom, 1.0 / 512);
}

TEST(GraphView, zoomToSelectionDurationAndScroll)
{
    eGraphView view;
    view.logLength = 100000;
    view.plotWidth = 1000;
    EXPECT_FALSE(view.zoomToRange(500, 500));
    EXPECT_EQ(view.zoom, 1);
    ASSERT_TRUE(view.zoomToRange(2000, 3000));
    EXPECT_DOUBLE_EQ(view.zoom, 0.95);
    // Centre 2500 in the middle of the plot.
    const double first = view.scrollPosition * (100000 - std::ceil(float(1000 / 0.95))) / 9000;
    EXPECT_NEAR(first + 500 / 0.95, 2500, 1e-6);

    view.showDuration(200000);  // 2000 ticks
    EXPECT_DOUBLE_EQ(view.zoom, 1000.0 / 2000 * 0.95);

    eGraphView scroll;
    scroll.logLength = 10000;
    scroll.plotWidth = 1000;
    scroll.scrollPosition = 0;
    scroll.moveBy(3);
    EXPECT_DOUBLE_EQ(scroll.scrollPosition, 30.0 * 9000 / 9000);
    scroll.scrollPosition = 0;
    scroll.pan(100, 40);  // dragged 60 pixels left: 60 ticks later
    EXPECT_DOUBLE_EQ(scroll.scrollPosition, 60.0);
}

TEST(GraphView, timeAxisSteps)
{
    struct eStep {
        double zoom;
        bool byDistance;
        int64_t step;
        bool fractions;
    };
    const std::vector<eStep> cases = {
        {0.005, false, 30000, false}, {1, false, 100, true},  {1.0 / 512, false, 60000, false},
        {16, false, 5, true},         {0.1, false, 1000, false}, {1, true, 10000, false},
        {1000, false, 1, true},  // beyond the container's limits a step stays at least 1
    };
    for (const eStep& c : cases) {
        const eTimeAxisStep s = timeAxisStep(c.zoom, c.byDistance);
        EXPECT_EQ(s.step, c.step) << c.zoom;
        EXPECT_EQ(s.fractions, c.fractions) << c.zoom;
    }
}

TEST(GraphView, labelTexts)
{
    const std::vector<std::tuple<int64_t, bool, const char*>> times = {
        {0, false, "0:00"},           {0, true, "0:00.000"},     {200, false, "0:00.200"},
        {61000, false, "1:01"},       {3600000, false, "1:00:00"}, {3600000, true, "1:00:00.000"},
        {3599999, false, "59:59.999"}, {1000, true, "0:01.000"},
    };
    for (const auto& [ms, forced, text] : times)
        EXPECT_EQ(formatTimeLabel(ms, forced), text) << ms;
    EXPECT_EQ(formatDistanceLabel(12000, false), " 12");
    EXPECT_EQ(formatDistanceLabel(1500, false), "  1.500");
    EXPECT_EQ(formatDistanceLabel(0, true), "  0.000");
    EXPECT_EQ(formatLapDuration(30123), "1:00:25");
    EXPECT_EQ(formatLapDuration(500), "0:01:00");
}

} // namespace
