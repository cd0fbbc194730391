#include "image_test_support.h"
#include "memory_map_support.h"

#include <gtest/gtest.h>

namespace {
using Bytes = std::vector<uint8_t>;

class TableBlocks : public ::testing::Test {
protected:
    void SetUp() override
    {
        testPrompt().clear();
        eTestDefinition d(84);
        d.scope("general");
        d.variable("speed", varTypeU16);
        first = d.table("first", varTypeU16, 4, 0);
        maps = d.table("maps", varTypeU8, 2, 2, 0, 3);
        d.table("maps", varTypeU8, 2, 2, 1, 3);
        d.table("maps", varTypeU8, 2, 2, 2, 3);
        last = d.table("last", varTypeU12, 3, 2);
        d.load();
        table(last).setRawCell(2, 1, 0x123);
    }
    void TearDown() override
    {
        eTestDefinition reset;
        testPrompt().clear();
    }
    uint16_t used() const { return g_memoryMap.working().tablesSize(); }
    // Unpacking the image again must find the same blocks.
    void expectUnpacksClean()
    {
        std::vector<std::pair<int, int>> blocks;
        for (const eMemoryMapTblEntry& t : g_memoryMap.tables)
            blocks.emplace_back(t.blockOffset, t.blockSize);
        wxString errors;
        g_memoryMap.unpackTables(errors);
        EXPECT_EQ(errors, "");
        std::vector<std::pair<int, int>> again;
        for (const eMemoryMapTblEntry& t : g_memoryMap.tables)
            again.emplace_back(t.blockOffset, t.blockSize);
        EXPECT_EQ(again, blocks);
    }
    int32_t first = -1, maps = -1, last = -1;
};

TEST_F(TableBlocks, NamesDefaultAndLongNames)
{
    // "default" stores no name; 40 characters store 31.
    ASSERT_TRUE(g_memoryMap.resizeTable(first, 4, 0, "default"));
    EXPECT_EQ(tableBytes(table(first).blockOffset, 4), (Bytes{0xE3, 4, 0, 0x04}));
    EXPECT_EQ(table(first).blockSize, 22);
    EXPECT_EQ(table(first).getDisplayName(), "default");
    expectUnpacksClean();
    const wxString forty(40, 'n');
    ASSERT_TRUE(g_memoryMap.resizeTable(first, 4, 0, forty));
    EXPECT_EQ(tableBytes(table(first).blockOffset, 4), (Bytes{0xE3, 4, 0, 0xFC}));
    EXPECT_EQ(table(first).getUserName(), wxString(31, 'n'));
    EXPECT_EQ(table(first).blockSize, 22 + 32);
    expectUnpacksClean();
    EXPECT_EQ(table(last).getRawCell(2, 1), 0x123);
}

TEST_F(TableBlocks, ClearTableLeavesAnEmptyBlockAndMovesTheLaterOnesDown)
{
    const uint16_t usedBefore = used();
    const uint16_t lastBefore = table(last).blockOffset;
    const int32_t freed = table(maps).blockSize - 4;
    ASSERT_TRUE(g_memoryMap.clearTable(maps));
    EXPECT_EQ(tableBytes(table(maps).blockOffset, 4), (Bytes{0xE3, 0x00, 0x00, 0x00}));
    EXPECT_EQ(table(maps).blockSize, 4);
    EXPECT_FALSE(table(maps).xAxis.present());
    EXPECT_EQ(table(last).blockOffset, lastBefore - freed);
    EXPECT_EQ(used(), usedBefore - freed);
    EXPECT_EQ(table(last).getRawCell(2, 1), 0x123);
    expectUnpacksClean();
    // initSubTable brings the default block back with its name.
    ASSERT_TRUE(g_memoryMap.initSubTable(maps, "again"));
    EXPECT_EQ(table(maps).width(), 2);
    EXPECT_EQ(table(maps).getUserName(), "again");
    EXPECT_EQ(used(), usedBefore + 6);
    expectUnpacksClean();
}

TEST_F(TableBlocks, ResizeKeepsTheAxisChannelsAndRefusesPastTheArea)
{
    table(maps).xAxis.setChannel(7);
    table(maps).yAxis.setChannel(9);
    ASSERT_TRUE(g_memoryMap.resizeTable(maps, 5, 3, ""));
    EXPECT_EQ(table(maps).xAxis.channel, 7);
    EXPECT_EQ(table(maps).yAxis.channel, 9);
    EXPECT_EQ(table(maps).width(), 5);
    // The 2D form clears the y axis.
    ASSERT_TRUE(g_memoryMap.resizeTable(maps, 3, 0, ""));
    EXPECT_FALSE(table(maps).yAxis.present());
    EXPECT_EQ(table(maps).xAxis.channel, 7);
    expectUnpacksClean();

    const uint16_t usedBefore = used();
    const Bytes before = tableBytes(0, usedBefore);
    const int32_t tooLarge = 0x8000 - usedBefore + table(first).blockSize + 2;
    EXPECT_FALSE(g_memoryMap.resizeTableBlock(first, tooLarge));
    EXPECT_EQ(tableBytes(0, usedBefore), before);
    EXPECT_TRUE(g_memoryMap.resizeTableBlock(first, tooLarge - 2));
    EXPECT_EQ(used(), 0x8000);
    EXPECT_EQ(table(last).getRawCell(2, 1), 0x123);
    // A table whose block is gone past the area cannot grow either.
    EXPECT_FALSE(g_memoryMap.resizeTable(maps, 32, 32, ""));
}

TEST_F(TableBlocks, SwappingTablesExchangesTheBlocksAndRepointsTheEntries)
{
    ePacketBuffer packet;
    // maps[0] 3 x 2 named "a", maps[1] empty, maps[2] at its default 2 x 2.
    ASSERT_TRUE(g_memoryMap.resizeTable(maps, 3, 2, "a"));
    ASSERT_TRUE(g_memoryMap.initSubTable(maps + 2, ""));
    table(maps).setRawCell(0, 0, 11);
    table(maps + 2).setRawCell(1, 1, 22);
    const uint16_t at = table(maps).blockOffset;
    const int32_t sizeA = table(maps).blockSize;
    ASSERT_TRUE(g_memoryMap.swapAdjacentTables(packet, maps, 1, 2, true));
    EXPECT_EQ(payloadOf(packet), (Bytes{0x98, 0x00, 0x06, 0x00, uint8_t(maps), 0x00, 0x01, 0x00, 0x02}));
    EXPECT_EQ(table(maps).blockOffset, at);
    EXPECT_EQ(table(maps).width(), 0);  // the former second block
    EXPECT_EQ(table(maps + 1).blockOffset, at + 4);
    EXPECT_EQ(table(maps + 1).getRawCell(1, 1), 22);
    EXPECT_EQ(table(maps + 2).getUserName(), "a");
    EXPECT_EQ(table(maps + 2).getRawCell(0, 0), 11);
    EXPECT_EQ(table(maps + 2).blockSize, sizeA);
    expectUnpacksClean();
}

TEST_F(TableBlocks, ColumnsAndRowsThroughTheTableContent)
{
    // maps: 2 x 2 u8, x bins 0 10, y bins 0 100.
    eMemoryMapTblEntry& t = table(maps);
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 2; x++)
            t.setRawCell(x, y, 10 * (y + 1) + x);
    ASSERT_TRUE(g_memoryMap.insertTableColumn(maps, 2));
    EXPECT_EQ(t.width(), 3);
    EXPECT_EQ(t.xAxis.binsText(), "0 10 20");
    EXPECT_EQ(t.cellsText(), "10 11 11 20 21 21");
    ASSERT_TRUE(g_memoryMap.insertTableColumn(maps, 1));
    EXPECT_EQ(t.xAxis.binsText(), "0 5 10 20");
    EXPECT_EQ(t.cellsText(), "10 10 11 11 20 20 21 21");
    ASSERT_TRUE(g_memoryMap.deleteTableColumn(maps, 0));
    EXPECT_EQ(t.xAxis.binsText(), "5 10 20");
    ASSERT_TRUE(g_memoryMap.insertTableRow(maps, 0));
    EXPECT_EQ(t.height(), 3);
    // Extrapolated below 0 on an unsigned axis: the low 16 bits.
    EXPECT_EQ(t.yAxis.binsText(), "65436 0 100");
    ASSERT_TRUE(g_memoryMap.deleteTableRow(maps, 2));
    ASSERT_TRUE(g_memoryMap.deleteTableRow(maps, 1));
    // One row left: a one-dimensional block.
    EXPECT_EQ(t.height(), 0);
    EXPECT_FALSE(t.yAxis.present());
    EXPECT_FALSE(g_memoryMap.deleteTableColumn(maps, 3));
    EXPECT_FALSE(g_memoryMap.insertTableRow(maps, 0));
    expectUnpacksClean();
    EXPECT_EQ(table(last).getRawCell(2, 1), 0x123);
}

TEST_F(TableBlocks, ClearingATableResizesItToItsDefaults)
{
    ASSERT_TRUE(g_memoryMap.resizeTable(maps + 1, 6, 5, "mine"));
    table(maps + 1).defaultCells.add(42);
    table(maps + 1).clear();
    EXPECT_EQ(table(maps + 1).width(), 2);
    EXPECT_EQ(table(maps + 1).height(), 2);
    EXPECT_EQ(table(maps + 1).getUserName(), "mine");
    EXPECT_EQ(table(maps + 1).getRawCell(0, 0), 42);
    expectUnpacksClean();
}
} // namespace
