// The scope pane's view: fitting a capture, zoom steps and their ends, scrolling limits, the
// zoom to a selection (centred), the axis steps, the readouts and the default file name.
#include "model/logview/scope_view.h"

#include <gtest/gtest.h>
#include <wx/datetime.h>

// These tests drive a small view object holding position, range and zoom in milliseconds and
// pixels per millisecond, and check the texts shown beside it. Scrolling is clamped to the range,
// and zoom moves through a fixed table of levels by index. Fitting a capture and zooming to a
// selection both pick a level from the pane's width.
TEST(ScopeView, scrollingStaysInsideTheRange)
{
    eScopeView v;
    // The expected end positions below rest on this default range, so a different one stops the
    // test.
    ASSERT_EQ(v.range, 10);
    v.scrollTo(40000);
    EXPECT_EQ(v.position, 10) << "End";
    v.scrollTo(0);
    EXPECT_EQ(v.position, 0) << "Home";
    v.scrollTo(5);
    v.scrollBy(-1, true);
    EXPECT_EQ(v.position, 0) << "Shift+Left at 5";
    v.scrollBy(1, false);
    EXPECT_EQ(v.position, 1);
    v.scrollBy(1, true);
    EXPECT_EQ(v.position, 10);
}

TEST(ScopeView, zoomStepsStopAtTheTableEnds)
{
    eScopeView v;
    EXPECT_EQ(v.zoom, 16.0);
    // Twenty steps are more than the table's 13 levels, so both loops run against an end.
    for (int i = 0; i < 20; ++i)
        v.zoomIn();
    EXPECT_EQ(v.zoomIndex, 12);
    EXPECT_EQ(v.zoom, 4000.0);
    for (int i = 0; i < 20; ++i)
        v.zoomOut();
    EXPECT_EQ(v.zoomIndex, 0);
    EXPECT_EQ(v.zoom, 1.0);
}

TEST(ScopeView, fitPicksTheLevelBelowThreeQuartersOfTheWidth)
{
    // v is width / (1.2 x length): 1000 / (1.2 x 263) = 3.17, and the highest level below it is
    // taken. The range is the length plus a tenth, cut to whole milliseconds: 263 x 1.1 = 289.3
    // gives 289.
    const struct {
        double length;
        int width;
        int index;
        int range;
    } cases[] = {
        {263.0, 1000, 1, 289},   // v = 3.17: 2 pixels per ms
        {10.0, 1000, 6, 11},     // v = 83.3: 64
        {0.0, 1000, 9, 1},       // taken as 1 ms: v = 833: 500
        {5000.0, 100, 4, 5500},  // v = 0.017: no level below, the present one kept
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        eScopeView v;
        // A position left from an earlier capture must go back to 0.
        v.position = 7;
        v.fitToData(cases[i].length, cases[i].width);
        EXPECT_EQ(v.zoomIndex, cases[i].index) << i;
        EXPECT_EQ(v.range, cases[i].range) << i;
        EXPECT_EQ(v.position, 0) << i;
    }
}

TEST(ScopeView, zoomToASelectionCentresItEitherWay)
{
    for (const bool leftward : {false, true}) {
        SCOPED_TRACE(leftward);
        eScopeView v;
        // The default range of 10 would clamp the expected position of 97.
        v.range = 300;
        // A selection dragged to the left has its start after its end; both directions must give
        // the same view.
        v.ts = leftward ? 110 : 100;
        v.te = leftward ? 100 : 110;
        v.zoomToSelection(1000);
        // v = 75 pixels per ms: level 6 (64).
        EXPECT_EQ(v.zoom, 64.0);
        // The selection's centre, 105 ms, at the middle of the 1000 pixels (7.8 ms each side).
        EXPECT_EQ(v.position, 97);
    }
    eScopeView empty;
    empty.zoomToSelection(1000);
    EXPECT_EQ(empty.zoom, 4000.0) << "no selection: the highest level";
    EXPECT_EQ(empty.position, 0);
}

TEST(ScopeView, axisStepsAndGridByZoom)
{
    // Step times zoom keeps the labels at least 80 pixels apart: 20 x 4 = 80, 5 x 16 = 80. The
    // minor grid starts at zoom 10.
    const struct {
        double zoom;
        int step;
        bool minor;
    } cases[] = {{1, 100, false}, {2, 50, false}, {4, 20, false}, {5, 20, false}, {8, 10, false}, {10, 10, true},
                 {16, 5, true},   {32, 5, true},  {64, 2, true},  {128, 1, true}, {4000, 1, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(scopeLabelStepMs(c.zoom), c.step) << c.zoom;
        EXPECT_EQ(scopeMinorGridShown(c.zoom), c.minor) << c.zoom;
    }
}

TEST(ScopeView, readoutsCountsAndTheDefaultName)
{
    // Equal marks give dt = 0, and the speed reads 0.0 instead of dividing by it.
    const eScopeReadouts none = scopeReadouts(1.5, 2, 2, 0);
    EXPECT_EQ(none.t, "  t = 1.500 ms");
    EXPECT_EQ(none.dt, " dt = 0.000 ms");
    EXPECT_EQ(none.rpm, " RPM = 0.0");
    EXPECT_EQ(none.ne, " NE = 0");
    // dt is taken without sign although the end lies before the start, and one turn in 20 ms is
    // 60000 / 20 = 3000 RPM.
    const eScopeReadouts turn = scopeReadouts(0, 40, 20, 35);
    EXPECT_EQ(turn.ts, " ts = 40.000 ms");
    EXPECT_EQ(turn.te, " te = 20.000 ms");
    EXPECT_EQ(turn.dt, " dt = 20.000 ms");
    EXPECT_EQ(turn.rpm, " RPM = 3000.0");
    EXPECT_EQ(turn.ne, " NE = 35");

    wxString tens, units;
    scopeToothCountTexts(36, tens, units);
    EXPECT_EQ(tens, "3");
    EXPECT_EQ(units, "6");
    scopeToothCountTexts(7, tens, units);
    // Below ten the tens text is empty, not "0".
    EXPECT_EQ(tens, "");
    EXPECT_EQ(units, "7");

    const wxDateTime march7(7, wxDateTime::Mar, 2024, 9, 5);
    // The numbers are joined without leading zeros: 2024, 3, 7 gives 202437 and 9:05 gives 95.
    // wxDateTime counts months from 0, so one is added.
    EXPECT_EQ(scopeDefaultFileName(march7), "scope_202437_95");
    const wxDateTime late(31, wxDateTime::Dec, 2025, 23, 59);
    EXPECT_EQ(scopeDefaultFileName(late), "scope_20251231_2359");
}
