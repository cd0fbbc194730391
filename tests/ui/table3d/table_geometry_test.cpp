/*
 * Checks the arithmetic behind the table grid and the breakpoint wizard with plain numbers,
 * without a window or a table. The first group covers cell sizes, hit testing, byte ranges to
 * upload, following the live point, the selection and the texts. The second follows new
 * breakpoints through the wizard: the range is fitted to the channel, the entries are checked, the
 * values are spread and then tested for rising once stored. Only that last step needs channel
 * records, so its test installs a lookup of its own.
 */
#include "ui/table3d/axis_bins.h"
#include "ui/table3d/table_geometry.h"

#include "model/memorymap/channel_lookup.h"
#include "model/memorymap/var_type.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(TableGeometry, CellsShareTheAreaWithTheLabels)
{
    // The labels count as extra cells: 300 / (4 + 1.5) = 54.5 and 200 / (3 + 1.95) = 40.4. Results
    // below 24 in width or 15 in height are raised to those minimums.
    EXPECT_NEAR(tableCellWidth(300, 4, 1.5f), 54.5f, 0.05f);
    EXPECT_NEAR(tableCellHeight(200, 0, 3, 1.95f), 40.4f, 0.05f);
    EXPECT_FLOAT_EQ(tableCellWidth(500, 32, 1.5f), 24.0f) << "500 / 33.5 = 14.9 is raised";
    EXPECT_FLOAT_EQ(tableCellHeight(100, 0, 32, 1.95f), 15.0f);
    EXPECT_NEAR(tableCellHeight(200, 100, 3, 1.95f), 300 / 4.95f, 0.01f) << "the scrolled part counts";
}

TEST(TableGeometry, HitTestRowsGrowUpwardsWithTheLabelsBelow)
{
    struct Case {
        int px, py;
        int x, y;
    };
    // Three rows of 20 pixels from y = 10, columns of 30 from x = 5.
    const Case cases[] = {{6, 11, 0, 2}, {40, 55, 1, 0}, {40, 69, 1, 0}, {40, 72, 1, -1}, {40, 89, 1, -1},
                          {40, 91, 1, -2}, {125, 30, 4, 2}};
    for (const Case& c : cases) {
        // For the point (40, 55), (40 - 5) / 30 gives column 1 and (55 - 10) / 20 gives the third
        // row from the top, which is y = 0. Below the last row y goes on to -1 and -2, the label
        // rows. No column count is passed, so x is not held to the table and the caller has to
        // check it.
        const eTableHit h = tableHitTest(c.px, c.py, 5, 10, 30.0f, 20.0f, 3);
        EXPECT_EQ(h.x, c.x) << c.px << "," << c.py;
        EXPECT_EQ(h.y, c.y) << c.px << "," << c.py;
    }
}

TEST(TableGeometry, DefaultCellSizesBySetting)
{
    // Settings 2 and 3 give equal sizes in all four lists.
    const int w3[] = {26, 29, 32, 32}, h3[] = {17, 19, 21, 21}, w2[] = {25, 28, 31, 31}, h2[] = {20, 22, 22, 22};
    for (int s = 0; s < 4; s++) {
        EXPECT_EQ(defaultTableCellWidth(true, s), w3[s]) << s;
        EXPECT_EQ(defaultTableCellHeight(true, s), h3[s]) << s;
        EXPECT_EQ(defaultTableCellWidth(false, s), w2[s]) << s;
        EXPECT_EQ(defaultTableCellHeight(false, s), h2[s]) << s;
    }
}

TEST(TableGeometry, UploadRangeByCellType)
{
    struct Case {
        int32_t type, columns, x0, y0, x1, y1;
        bool automodify;
        int32_t from, to;
    };
    // The range is in bytes from the first cell, with the end not included. In the case with five
    // 12-bit columns a row is 60 bits, rounded up to 8 bytes, so row 1 starts at 8. Column 2
    // begins 3 bytes in, at 11, and column 4 ends with the row, at 16. Types 4 and 5 take two
    // bytes a cell. Automodify ignores the selection and gives the whole size passed last, 0 to
    // 64.
    const Case cases[] = {
        {0, 4, 1, 0, 2, 0, false, 1, 3},    {1, 4, 0, 1, 3, 2, false, 4, 12},
        {2, 4, 0, 0, 0, 0, false, 0, 2},    {3, 4, 1, 0, 1, 0, false, 1, 3},
        {2, 5, 2, 1, 4, 1, false, 11, 16},  {2, 4, 3, 0, 3, 0, false, 4, 6},
        {4, 3, 1, 1, 2, 1, false, 8, 12},   {5, 3, 0, 0, 0, 2, false, 0, 14},
        {2, 4, 1, 1, 1, 1, true, 0, 64},
    };
    for (const Case& c : cases) {
        eTableSelection s;
        s.set(c.x0, c.y0, c.x1, c.y1);
        const eTableByteRange r = tableUploadRange(c.type, c.columns, s, c.automodify, 64);
        EXPECT_EQ(r.from, c.from) << "type " << c.type << " at " << c.x0 << "," << c.y0;
        EXPECT_EQ(r.to, c.to) << "type " << c.type << " at " << c.x0 << "," << c.y0;
    }
}

TEST(TableGeometry, FollowingTheLivePoint)
{
    struct Case {
        double fx;
        int x0, x1, cursor;
    };
    // Five columns: fx = 4 x px.
    const Case cases[] = {{2.3, 2, 3, 2}, {2.1, 2, 2, 2}, {2.7, 2, 3, 3}, {2.9, 3, 3, 3}, {0.0, 0, 0, 0},
                          {4.0, 4, 4, 4}};
    for (const Case& c : cases) {
        const eTableFollow f = tableFollowPoint(c.fx / 4.0, 0.0, 5, 3, eTableSelection());
        EXPECT_EQ(f.selection.x0, c.x0) << c.fx;
        EXPECT_EQ(f.selection.x1, c.x1) << c.fx;
        EXPECT_EQ(f.selection.cursorX, c.cursor) << c.fx;
        EXPECT_EQ(f.selection.y0, 0) << c.fx;
    }
    EXPECT_TRUE(tableFollowPoint(2.1 / 4.0, 0.0, 5, 3, {}).near);
    EXPECT_FALSE(tableFollowPoint(2.25 / 4.0, 0.0, 5, 3, {}).near);
    // With three rows fy is 2 x 0.15 = 0.3. The point is near only when both axes are close to a
    // cell, and here fx alone is.
    EXPECT_FALSE(tableFollowPoint(2.1 / 4.0, 0.5 * 0.3, 5, 3, {}).near) << "fy = 0.3 lies between";
    // No live value (-1) stays inside the table.
    const eTableFollow none = tableFollowPoint(-1.0, -1.0, 5, 3, {});
    EXPECT_EQ(none.selection.x0, 0);
    EXPECT_EQ(none.selection.y0, 0);
    EXPECT_EQ(none.selection.cursorX, 0);
}

TEST(TableGeometry, SelectionFollowsTheCursorInsideTheTable)
{
    eTableSelection s;
    s.cursorX = s.anchorX = 1;
    s.cursorY = s.anchorY = 1;
    s.cursorX = 2;
    // With true the anchor stays at (1, 1), so the block stretches from it to the cursor.
    s.update(true, 4, 3);
    EXPECT_EQ((std::vector<int>{s.x0, s.y0, s.x1, s.y1}), (std::vector<int>{1, 1, 2, 1}));
    s.cursorY = 5;
    s.cursorX = -3;
    // With false the block shrinks to the cursor and the anchor follows. The cursor (-3, 5) is
    // first brought into the table of 4 x 3, to (0, 2).
    s.update(false, 4, 3);
    EXPECT_EQ((std::vector<int>{s.x0, s.y0, s.x1, s.y1, s.anchorX, s.anchorY}),
              (std::vector<int>{0, 2, 0, 2, 0, 2}));
}

TEST(TableGeometry, CellAndLabelTexts)
{
    // 1.25 is exact in binary and so a true tie, which goes to the even digit, 1.2. The last
    // argument matters only at precision 0: with it the fraction is cut, 7.9 to 7, and without it
    // two decimals are shown.
    EXPECT_EQ(formatTableCell(1.25f, 1, false), "1.2");
    EXPECT_EQ(formatTableCell(1.2344f, 3, false), "1.234");
    EXPECT_EQ(formatTableCell(7.9f, 0, true), "7");
    EXPECT_EQ(formatTableCell(7.9f, 0, false), "7.90");
    EXPECT_EQ(formatTableCell(7.9f, 2, true), "7.90");
    // The divider sets the decimals of a label: none for 1, where the fraction is cut and not
    // rounded, one for 10 and two for 100.
    EXPECT_EQ(formatTableLabel(1500.7f, 1), "1500");
    EXPECT_EQ(formatTableLabel(2.25f, 10), "2.2");
    EXPECT_EQ(formatTableLabel(2.25f, 100), "2.25");
    EXPECT_FLOAT_EQ(tableCellCharacters(10, 5.0f, 3), 4.5f);
    EXPECT_FLOAT_EQ(tableCellCharacters(1, 500.0f, 3), 3.3f);
    EXPECT_FLOAT_EQ(tableCellCharacters(10, 500.0f, 1), 3.7f);
    EXPECT_FLOAT_EQ(tableCellCharacters(10, 50.0f, 1), 3.3f);
    // The smaller of two sizes wins: the width gives 33 / 3.3 = 10, the height 0.7 of its pixels.
    // A height of 20 allows 14, so the width decides; a height of 10 allows 7, so the height does.
    // The result is scaled by 1.05 and by 96 over the resolution.
    EXPECT_NEAR(tableCellFontSize(33.0f, 20.0f, 3.3f, 96.0), 10.0 * 1.05, 1e-4);
    EXPECT_NEAR(tableCellFontSize(33.0f, 10.0f, 3.3f, 144.0), 7.0 * 1.05 * 96 / 144, 1e-4);
}

TEST(AxisBins, StepAndInterpolatedSpreads)
{
    // Whole steps that fit, plus one for the start: 10 / 0.3 gives 33 and so 34 bins. A range that
    // falls gives a negative count, -30 / 5 + 1 = -5, which callers have to expect.
    EXPECT_EQ(stepBinCount(0, 10, 2.5f), 5);
    EXPECT_EQ(stepBinCount(0, 10, 0.3f), 34);
    EXPECT_EQ(stepBinCount(50, 20, 5), -5);
    struct Case {
        int32_t creation;
        std::vector<float> expected;
    };
    // The two exponential spreads match the position raised to 1.4 and 1.6: a quarter of the way
    // gives 14.36 and 10.88. They and the linear one end on the maximum and ignore the step of 7.
    // The spread by step ignores the maximum and stops at 28.
    const Case cases[] = {
        {binsLinear, {0, 25, 50, 75, 100}},
        {binsExponential1, {0, 14.36f, 37.89f, 66.85f, 100}},
        {binsExponential2, {0, 10.88f, 32.99f, 63.11f, 100}},
        {binsByStep, {0, 7, 14, 21, 28}},
    };
    for (const Case& c : cases) {
        const std::vector<float> v = makeBinValues(c.creation, 0, 100, 7, 5);
        ASSERT_EQ(v.size(), 5u);
        for (size_t i = 0; i < 5; i++)
            EXPECT_NEAR(v[i], c.expected[i], 0.006) << c.creation << " bin " << i;
    }
}

TEST(AxisBins, RangeFitsTheChannelLimits)
{
    struct Case {
        float min, max, fitMin, fitMax;
    };
    // Reversed ends are swapped, then each is held to the limits. Where nothing is left between
    // them the whole range of the channel is taken: 120..150 shrinks to 100..100 and so becomes
    // 0..100.
    const Case cases[] = {{50, 20, 20, 50}, {-10, 200, 0, 100}, {120, 150, 0, 100}, {-10, 60, 0, 60},
                          {40, 40, 0, 100}, {-20, -10, 0, 100}};
    for (const Case& c : cases) {
        float a = c.min, b = c.max;
        fitBinsRange(a, b, 0, 100);
        EXPECT_EQ(a, c.fitMin) << c.min << ".." << c.max;
        EXPECT_EQ(b, c.fitMax) << c.min << ".." << c.max;
    }
}

TEST(AxisBins, OkRefusalsInTheirOrder)
{
    struct Case {
        eAxisWizardValues v;
        uint16_t version;
        const char* message;
        eAxisWizardRow row;
    };
    const auto make = [](int type, uint16_t channel, int creation, float step, int bins) {
        eAxisWizardValues v;
        v.tableType = type;
        v.channel = channel;
        v.creation = creation;
        v.step = step;
        v.bins = bins;
        return v;
    };
    // A 2D choice passes with no channel, step or bins entered. Otherwise the channel is judged
    // first, then a missing step, then the number of bins. The version counts for channel 1023,
    // refused at 47 and accepted at 48. Too few bins are reported on the step row even for a
    // linear spread.
    const Case cases[] = {
        {make(axisTable2D, 2, binsByStep, 0, 0), 84, "", wizardRowNone},
        {make(axisTable3D, 2, binsLinear, 0, 5), 84, "Please specify channel.", wizardRowChannel},
        {make(axisTable3D, 0x8005, binsLinear, 0, 5), 84, "Constant not allowed here.", wizardRowChannel},
        {make(axisTable3D, 1023, binsLinear, 0, 5), 47, "Bitfield requires firmware 48.0 or later.", wizardRowChannel},
        {make(axisTable3D, 1023, binsLinear, 0, 5), 48, "", wizardRowNone},
        {make(axisTable3D, 10, binsByStep, 0, 5), 84, "Please specify step.", wizardRowStep},
        {make(axisTable3D, 10, binsByStep, 0.3f, 34), 84, "Too many bins (max 32).", wizardRowStep},
        {make(axisTable3D, 10, binsByStep, 5, -5), 84, "Not enough bins (a least 2).", wizardRowStep},
        {make(axisTable3D, 10, binsLinear, 0, 1), 84, "Not enough bins (a least 2).", wizardRowStep},
    };
    for (const Case& c : cases) {
        const eAxisWizardRefusal r = checkAxisWizard(c.v, 32, c.version);
        EXPECT_EQ(r.message, c.message) << c.v.channel;
        EXPECT_EQ(r.row, c.row) << c.message;
    }
    eAxisWizardValues red = make(axisTable3D, 10, binsByStep, 0.3f, 34);
    EXPECT_TRUE(binsRowTooMany(red, 32));
    // The same 34 bins no longer mark the row once the spread is not by step.
    red.creation = binsLinear;
    EXPECT_FALSE(binsRowTooMany(red, 32));
}

// The record is filled for unknown numbers too; only the return value tells whether the channel
// exists.
bool plainChannels(uint32_t number, eChannelRecord& r)
{
    r = eChannelRecord();
    r.type = number == 12 ? varTypeS16 : varTypeU16;
    r.divider = number == 11 ? 10 : 1;
    return number >= 10 && number <= 12;
}

TEST(AxisBins, StoredBreakpointsMustRise)
{
    const eChannelRecordLookup saved = setChannelRecordLookup(plainChannels);
    struct Case {
        uint16_t channel;
        std::vector<float> values;
        bool rising;
    };
    // Values are compared as stored. On channel 10 both 1.5 and 2.25 become 2, so the list fails,
    // while channel 11 keeps tenths and passes. A value outside the stored type also fails: 65536
    // or -1 in an unsigned word, 32768 in a signed one.
    const Case cases[] = {
        {10, {0, 0.75f, 1.5f, 2.25f, 3}, false},
        {11, {0, 0.75f, 1.5f, 2.25f, 3}, true},
        // Integer parts 0 and 1 rise, but both are stored as 1.
        {10, {0.6f, 1.4f}, false},
        {10, {0, 30000, 65535}, true},
        {10, {0, 30000, 65536}, false},
        {12, {-32768, 0, 32767}, true},
        {12, {0, 32768}, false},
        {10, {-1, 5}, false},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> raw;
        EXPECT_EQ(binsStoreRising(c.channel, c.values, &raw), c.rising) << c.channel << " " << c.values.back();
    }
    std::vector<int32_t> raw;
    ASSERT_TRUE(binsStoreRising(11, {0, 1.5f, 3}, &raw));
    // The raw list holds the values times the divider, so 1.5 comes out as 15.
    EXPECT_EQ(raw, (std::vector<int32_t>{0, 15, 30}));
    setChannelRecordLookup(saved);
}
} // namespace
