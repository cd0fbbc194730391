/*
 * Checks the model that presents a table to its views: value range, normalised and scaled cells,
 * resampling, axis facts and column or row edits. SetUp loads a definition with a one-row curve
 * and a 3 x 2 map into the global memory map, and the tests reach both by index. A test changes
 * the entry directly, binds it with setTable and reads it back through the model. Direct cell
 * changes made after binding reach the range once updateValueRange runs.
 */
#include "model/memorymap/table_model.h"
#include "image_test_support.h"
#include "memory_map_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class TableModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testPrompt().clear();
        eTestDefinition d(84);
        d.scope("general");
        curve = d.table("curve", varTypeU16, 3, 0);  // x 0 10 20
        map = d.table("map", varTypeU16, 3, 2);      // x 0 10 20, y 0 100
        d.load();
    }
    void TearDown() override
    {
        eTestDefinition reset;
        testPrompt().clear();
    }
    // These are indices into the memory map's tables, not pointers; -1 stands until SetUp has run.
    int32_t curve = -1, map = -1;
};

TEST_F(TableModelTest, ValueRanges)
{
    eTableModel model;
    EXPECT_EQ(model.minValue, 0.0f);
    EXPECT_EQ(model.maxValue, 100.0f);
    model.updateValueRange();
    EXPECT_EQ(model.maxValue, 100.0f);

    table(map).divider = 10;
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 3; x++)
            table(map).setRawCell(x, y, 125);
    // All cells hold 125 / 10 = 12.5, so the range would be empty; the maximum is raised by 1 to
    // 13.5 to keep a span.
    model.setTable(&table(map));
    EXPECT_EQ(model.getColumnCount(), 3);
    EXPECT_EQ(model.getRowCount(), 2);
    EXPECT_FLOAT_EQ(model.minValue, 12.5f);
    EXPECT_FLOAT_EQ(model.maxValue, 13.5f);
    table(map).setRawCell(2, 1, 300);
    model.updateValueRange();
    EXPECT_FLOAT_EQ(model.maxValue, 30.0f);

    // Without cells nothing narrows the range, so it keeps its inverted start values, while the
    // row count still answers 1.
    ASSERT_TRUE(g_memoryMap.resizeTable(curve, 0, 0, ""));
    model.setTable(&table(curve));
    EXPECT_EQ(model.minValue, 1e9f);
    EXPECT_EQ(model.maxValue, -1e9f);
    EXPECT_EQ(model.getRowCount(), 1);
}

TEST_F(TableModelTest, NormalizedValuesAndTheDivisor)
{
    eTableModel model;
    eMemoryMapTblEntry& t = table(curve);
    t.min = 0;
    t.max = 255;
    t.setRawCell(0, 0, 51);
    model.setTable(&t);
    // With an empty range the entry's own limits serve instead: 51 / 255 = 0.2. With the range 0
    // to 102, the same cell gives 0.5.
    model.minValue = model.maxValue = 4.0f;
    EXPECT_FLOAT_EQ(model.getNormalizedCellValue(0, 0), 0.2f);
    model.minValue = 0.0f;
    model.maxValue = 102.0f;
    EXPECT_FLOAT_EQ(model.getNormalizedCellValue(0, 0), 0.5f);

    t.min = 0;
    // The limit has to rise first, as 1234 would otherwise be cut to 255.
    t.max = 65535;
    t.setRawCell(1, 0, 1234);
    model.setDivisor(100);
    model.setPrecisionOverride(2);
    EXPECT_FLOAT_EQ(model.getCellValue(1, 0), 12.34f);
    model.setCellValue(2, 0, 12.34f);
    EXPECT_EQ(t.getRawCell(2, 0), 1234);
    EXPECT_EQ(model.getPrecision(), 2);
    // Binding again drops the divisor and the override.
    model.setTable(&t);
    EXPECT_EQ(model.getCellValue(1, 0), 1234.0f);
    EXPECT_EQ(model.getPrecision(), t.precision);
}

TEST_F(TableModelTest, FractionalBinIndex)
{
    const float bins[] = {10, 20, 40};
    struct eCase {
        float x, index;
    };
    // 30 lies halfway between 20 and 40, hence 1.5. From the last bin upwards the index stays just
    // below 2, so its whole part still has a bin after it to interpolate with.
    for (const eCase& c : std::vector<eCase>{{20, 1.0f}, {30, 1.5f}, {40, 1.9999f}, {90, 1.9999f}, {5, 0.0f},
                                              {10, 0.0f}, {15, 0.5f}}) {
        EXPECT_FLOAT_EQ(fractionalBinIndex(bins, 3, c.x), c.index) << c.x;
    }
    EXPECT_EQ(fractionalBinIndex(bins, 1, 30), 0.0f);
}

TEST_F(TableModelTest, ResamplingAfterTheBreakpointsMoved)
{
    eTableModel model;
    eMemoryMapTblEntry& t = table(map);
    for (int x = 0; x < 3; x++) {
        t.setRawCell(x, 0, 100 * x);
        t.setRawCell(x, 1, 1000 + 100 * x);
    }
    model.setTable(&t);
    // The snapshot must be taken before a breakpoint moves, since resampling reads the old cells
    // and bins from it. With the middle bin moved from 10 to 5, the old row 0 gives 50 there and
    // row 1 gives 1050.
    model.takeSnapshot();
    EXPECT_EQ(model.snapshot().columns, 3);
    EXPECT_EQ(model.snapshot().rows, 2);
    EXPECT_EQ(model.snapshot().y[1], 100.0f);
    t.xAxis.setRawBin(1, 5);
    model.resampleFromSnapshot();
    EXPECT_EQ(t.getRawCell(1, 0), 50);
    EXPECT_EQ(t.getRawCell(1, 1), 1050);
    EXPECT_EQ(t.getRawCell(0, 1), 1000);
    EXPECT_EQ(t.getRawCell(2, 1), 1200);
    // Halfway between the rows at x 10 lie 100 and 1100, so the result is 600.
    EXPECT_FLOAT_EQ(model.interpolateSnapshot(10, 50), 600.0f);

    // A curve: one row.
    eMemoryMapTblEntry& c = table(curve);
    for (int x = 0; x < 3; x++)
        c.setRawCell(x, 0, 10 * x);
    model.setTable(&c);
    model.takeSnapshot();
    c.xAxis.setRawBin(1, 5);
    model.resampleFromSnapshot();
    EXPECT_EQ(c.getRawCell(1, 0), 5);
}

TEST_F(TableModelTest, AxisChannelsAndBlockFacts)
{
    eTableModel model;
    EXPECT_FALSE(model.hasAxisChannels());
    eMemoryMapTblEntry& t = table(map);
    t.xAxis.setChannel(5);
    // A map needs a real channel on both axes, and 2 counts as none; the curve below gets by with
    // its x axis.
    t.yAxis.setChannel(2);
    model.setTable(&t);
    EXPECT_FALSE(model.hasAxisChannels());
    t.yAxis.setChannel(6);
    EXPECT_TRUE(model.hasAxisChannels());
    t.xAxis.setChannel(2);
    EXPECT_FALSE(model.hasAxisChannels());
    table(curve).xAxis.setChannel(5);
    model.setTable(&table(curve));
    EXPECT_TRUE(model.hasAxisChannels());
    EXPECT_EQ(model.getYBinValue(0), 0.0f);
    EXPECT_EQ(model.getXBinValue(2), 20.0f);

    model.setTable(&t);
    EXPECT_EQ(model.getBlockOffset(), t.blockOffset);
    EXPECT_EQ(model.getBlockSize(), 4 + 8 + 6 + 12);
    EXPECT_EQ(model.getCellsOffset(), t.blockOffset + 4 + 8 + 6);
    EXPECT_EQ(model.getCellsSize(), 12);
    model.setXAxisCaption("Speed");
    EXPECT_EQ(model.getXAxisCaption(), "Speed");
    // Flags run row by row, so index 4 in three columns is column 1 of row 1. A null second list
    // flags nothing.
    const int flags[6] = {0, 0, 0, 0, 1, 0};
    model.setCellFlags(flags, nullptr);
    EXPECT_TRUE(model.isFlaggedA(1, 1));
    EXPECT_FALSE(model.isFlaggedA(0, 1));
    EXPECT_FALSE(model.isFlaggedB(1, 1));

    // A column through the memory map, then a new range.
    t.setRawCell(2, 1, 900);
    // Inserting behind the last column repeats it, which is why the new cell also holds 900.
    ASSERT_TRUE(model.insertColumn(3));
    EXPECT_EQ(model.getColumnCount(), 4);
    EXPECT_EQ(t.getRawCell(3, 1), 900);
    EXPECT_FLOAT_EQ(model.maxValue, 900.0f);
    ASSERT_TRUE(model.deleteRow(0));
    EXPECT_EQ(model.getRowCount(), 1);
}
} // namespace
