// The scatter plot's settings and arithmetic: channel paths, the colour window, point
// positions for full 32-bit values, brushes and axis ticks with their labels.
#include "model/logview/scatter_geometry.h"
#include "model/logview/scatter_settings.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// These tests check the scatter plot's settings and pure arithmetic without drawing anything. A
// path string names the X, Y and colour channels; a colour window then decides which samples are
// kept and which of 240 brushes they get. Offsets map values to pixels, and an axis call returns
// ticks with position, label and line kind. Several inputs lie at the ends of the 32-bit range or
// make a span empty, where careless arithmetic would overflow or divide by zero.
TEST(ScatterSettings, channelPaths)
{
    struct eCase {
        const char* path;
        const char* x;
        const char* y;
        const char* colour;
    };
    // Only the first two slashes separate, so whatever follows the second, slashes included,
    // belongs to the colour channel. Missing parts become empty names, and an empty part does not
    // shift the ones after it.
    const std::vector<eCase> cases = {
        {"a/b/c", "a", "b", "c"}, {"a", "a", "", ""},     {"a/b", "a", "b", ""},
        {"a/b/c/d", "a", "b", "c/d"}, {"", "", "", ""}, {"/b/", "", "b", ""},
    };
    for (const eCase& c : cases) {
        eScatterPlotSettings s;
        // The window is given other values first, to show that setting a path resets it to no
        // discarding and limits of 0 and 100.
        s.discardBelow = s.discardAbove = true;
        s.belowValue = 7;
        s.aboveValue = 8;
        s.setChannelsFromPath(c.path);
        EXPECT_EQ(s.channelX.getName(), c.x) << c.path;
        EXPECT_EQ(s.channelY.getName(), c.y) << c.path;
        EXPECT_EQ(s.channelColour.getName(), c.colour) << c.path;
        // A path sets names only; 0xC000 shows that no channel number has been looked up yet.
        EXPECT_EQ(s.channelX.getIndex(), 0xC000) << c.path;
        EXPECT_FALSE(s.discardBelow);
        EXPECT_FALSE(s.discardAbove);
        EXPECT_EQ(s.belowValue, 0);
        EXPECT_EQ(s.aboveValue, 100);
    }
    eScatterPlotSettings s;
    // The names joined again must give the path they came from, dots inside a name included.
    s.setChannelsFromPath("gps.lat/gps.lon/ecu.rpm");
    EXPECT_EQ(s.channelPath(), "gps.lat/gps.lon/ecu.rpm");
}

TEST(ScatterColour, windowKeepsLowUpToTopExclusive)
{
    // The data runs from -500 to 5000, but both limits are on and narrow it to 10 up to 20. The
    // low end is kept and the top is not.
    const eScatterColourRange limited = scatterColourRange(-500, 5000, false, true, 10, true, 20);
    EXPECT_EQ(limited.low, 10);
    EXPECT_EQ(limited.top, 20);
    for (int32_t v : {9, 20, 21, -500})
        EXPECT_FALSE(limited.keeps(v)) << v;
    for (int32_t v : {10, 15, 19})
        EXPECT_TRUE(limited.keeps(v)) << v;
    EXPECT_EQ(limited.brushOf(10), 0);
    EXPECT_EQ(limited.brushOf(19), 215);  // 9 x 239 / 10

    // Equal limits would leave a span of 0 to divide by. The top is moved to at least low + 1,
    // here 31, so the value 30 itself is still kept.
    const eScatterColourRange inverted = scatterColourRange(0, 100, false, true, 30, true, 30);
    EXPECT_EQ(inverted.top, 31);
    EXPECT_TRUE(inverted.keeps(30));
    EXPECT_FALSE(inverted.keeps(31));

    // The third argument selects the engine speed rule: the window starts at 0 and reaches at
    // least 1000. Data up to 900 is therefore widened, while data up to 7000 keeps its own top.
    const eScatterColourRange rpm = scatterColourRange(800, 900, true, false, 0, false, 0);
    EXPECT_EQ(rpm.low, 0);
    EXPECT_EQ(rpm.top, 1000);
    EXPECT_EQ(scatterColourRange(800, 7000, true, false, 0, false, 0).top, 7000);
}

TEST(ScatterColour, brushesRunBlueToRedAndClampOverFullRanges)
{
    // The hue is 240 degrees less the brush number: 0 is blue, 120 is green. Brush 239 stops at 1
    // degree, which leaves a green part of 255 / 60, cut to 4.
    const eScatterRgb blue = scatterBrushColour(0), red = scatterBrushColour(239), green = scatterBrushColour(120);
    EXPECT_EQ((std::vector<int>{blue.red, blue.green, blue.blue}), (std::vector<int>{0, 0, 255}));
    EXPECT_EQ((std::vector<int>{red.red, red.green, red.blue}), (std::vector<int>{255, 4, 0}));  // 1 degree
    EXPECT_EQ((std::vector<int>{green.red, green.green, green.blue}), (std::vector<int>{0, 255, 0}));
    // A 32-bit colour channel: (cv - low) x 239 overflows 32 bits, yet every brush is in range.
    const eScatterColourRange wide = scatterColourRange(INT32_MIN, INT32_MAX, false, false, 0, false, 0);
    EXPECT_EQ(wide.brushOf(INT32_MIN), 0);
    // The middle of the full range is 2147483648 x 239 / 4294967295 = 119.5, cut to 119. The span
    // itself already needs more than 32 bits.
    EXPECT_EQ(wide.brushOf(0), 119);
    EXPECT_EQ(wide.brushOf(INT32_MAX - 1), 238);
    const eScatterColourRange narrow = scatterColourRange(0, 10, false, false, 0, false, 0);
    // Unclamped, 500 x 239 / 10 would be 11950, far past the last brush.
    EXPECT_EQ(narrow.brushOf(500), 239);
    EXPECT_EQ(narrow.brushOf(-500), 0);
}

TEST(ScatterPoints, gpsSizedValuesLieWhere64BitArithmeticPutsThem)
{
    const int32_t low = 473000000, high = 474500000;  // latitude x 1e7
    const int64_t pixels = 1689;
    for (int32_t v : {low, 473000001, 473333333, 474000000, 474499999, high}) {
        const int64_t from = int64_t(v) - 473000000;
        // Adding 750000, half the span, rounds to the nearest pixel: 473333333 lies at 375.3 and
        // gives 375. At the top the product is 1500000 x 1689 = 2533500000, more than a signed
        // 32-bit number holds.
        const int64_t expected = (from * 1689 + 750000) / 1500000;
        EXPECT_EQ(scatterOffset(v, low, high, pixels), expected) << v;
        EXPECT_LE(scatterOffset(v, low, high, pixels), pixels) << v;
    }
    EXPECT_EQ(scatterOffset(high, low, high, pixels), 1689);
    // The span of 4000000000 does not fit a signed 32-bit number, so the difference must be
    // widened before subtracting.
    EXPECT_EQ(scatterOffset(-2000000000, -2000000000, 2000000000, 1000), 0);
    EXPECT_EQ(scatterOffset(2000000000, -2000000000, 2000000000, 1000), 1000);
    // The cursor offset cuts instead of rounding: 999999 x 1500 / 1500000 = 999.999 gives 999.
    EXPECT_EQ(scatterCursorOffset(473999999, low, high, 1500), 999);
}

TEST(ScatterAxis, stepsDecimalsAndLabelThinning)
{
    struct eCase {
        const char* what;
        double lo, hi;
        bool dividerIsOne;
        int m, minPx;
        bool allLabels;
        int multiplier;
        double step;
        std::vector<const char*> labels;  // "" for a tick without its label
    };
    // The multiplier grows through 1, 2 and 5 until ticks lie minPx apart: over 0 to 100 on 300
    // pixels, steps of 10 are 30 pixels apart, steps of 20 are 60. Over 0 to 300 on 200 pixels,
    // even steps of 50 are only 33 apart, so every second label goes. Counted in units of step /
    // multiplier, the unlabelled ticks end in 5. In C++ a remainder keeps the sign, so -5 is not
    // 5: -50 keeps its label and 50 loses it.
    const std::vector<eCase> cases = {
        {"multiplier 1: K ending in 5 unlabelled", 0, 100, true, 500, 50, false, 1, 10,
         {"0", "10", "20", "30", "40", "", "60", "70", "80", "90", "100"}},
        {"multiplier 2: every label", 0, 100, true, 300, 50, false, 2, 20, {"0", "20", "40", "60", "80", "100"}},
        {"multiplier 5: every second label", 0, 300, true, 200, 50, false, 5, 50,
         {"0", "", "100", "", "200", "", "300"}},
        {"multiplier 5 with all labels", 0, 300, true, 200, 50, true, 5, 50,
         {"0", "50", "100", "150", "200", "250", "300"}},
        {"divider 1: no decimals", 0, 1, true, 500, 50, false, 1, 1, {"0", "1"}},
        {"scaled: one decimal", 0, 1, false, 500, 50, false, 1, 0.1,
         {"0.0", "0.1", "0.2", "0.3", "0.4", "", "0.6", "0.7", "0.8", "0.9", "1.0"}},
        {"scaled: at most three decimals", 0, 0.001, false, 500, 50, false, 1, 0.001, {"0.000", "0.001"}},
        {"negative start: the signed remainder -5 keeps its label", -50, 50, true, 500, 50, false, 1, 10,
         {"-50", "-40", "-30", "-20", "-10", "0", "10", "20", "30", "40", ""}},
    };
    for (const eCase& c : cases) {
        const eScatterAxis axis = scatterAxis(c.lo, c.hi, c.dividerIsOne, 50, c.m, true, c.minPx, c.allLabels);
        EXPECT_EQ(axis.multiplier, c.multiplier) << c.what;
        // The tolerance is relative to the step, since steps here range from 0.001 to 50.
        EXPECT_NEAR(axis.step, c.step, c.step * 1e-9) << c.what;
        std::vector<wxString> labels;
        for (const eScatterTick& t : axis.ticks)
            labels.push_back(t.labelled ? t.text : wxString());
        EXPECT_EQ(labels, std::vector<wxString>(c.labels.begin(), c.labels.end())) << c.what;
    }
}

TEST(ScatterAxis, positionsAndLines)
{
    const eScatterAxis x = scatterAxis(-50, 50, true, 50, 500, true, 50, false);
    // Stops the test here on a wrong count, since the lines below index up to tick 10.
    ASSERT_EQ(x.ticks.size(), 11u);
    EXPECT_EQ(x.ticks[0].position, 50);
    EXPECT_EQ(x.ticks[1].position, 100);  // 50 + 10 x 500 / 100
    EXPECT_EQ(x.ticks[5].position, 300);
    // Tick 5 is the value 0, which gets a line kind of its own ahead of major or minor.
    EXPECT_EQ(x.ticks[5].line, eScatterLine::zero);
    EXPECT_EQ(x.ticks[1].line, eScatterLine::minor);
    EXPECT_EQ(x.ticks[10].line, eScatterLine::minor);
    const eScatterAxis y = scatterAxis(0, 100, true, 40, 500, false, 50, false);
    // The vertical axis runs upwards while pixels count downwards, so the minimum lies at 40 + 500
    // = 540.
    EXPECT_EQ(y.ticks.front().position, 540);  // the minimum at the bottom
    EXPECT_EQ(y.ticks.back().position, 40);
    EXPECT_EQ(y.ticks.back().line, eScatterLine::major);  // K = 10
    // An empty range has no scale to divide by and gives no ticks.
    EXPECT_TRUE(scatterAxis(5, 5, true, 0, 500, true, 50, false).ticks.empty());
}

} // namespace
