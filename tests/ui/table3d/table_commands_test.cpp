/*
 * Drives the table commands against one table in the global memory map and checks the cells, the
 * breakpoints, the undo steps and the bytes sent. A case builds a table, fills it from the top row
 * down, sets a block or a cursor, runs a command and reads the model back. Cases with a simulated
 * device connect after building, so that the device starts with the same tables and what follows
 * is the command's own traffic. The copy buffer, the undo history and the prompt are globals,
 * which the fixture resets between tests.
 */
#include "table_fixture.h"

#include <wx/intl.h>

namespace {
using Grid = std::vector<std::vector<float>>;

// With a divider of 1000 the cell 1.234 is held as 1234, so three decimals survive the way through
// storage, the copy buffer and back.
TEST_F(TableFixture, CopiedValuesPasteBackUnchanged)
{
    build(varTypeS16, {0, 10}, {0, 10}, 1000, 3);
    fill({{1.234f, -1.239f}, {0.5f, 2.0f}});
    commands.liveUpload = false;
    commands.selectAll();
    commands.copyCells();
    EXPECT_FLOAT_EQ(tableCopyBuffer.values[0][0], 1.234f);
    EXPECT_FLOAT_EQ(tableCopyBuffer.values[0][1], -1.239f);
    fill({{0, 0}, {0, 0}});
    // y = 1 is the top row of two. The paste runs right and down from the cursor, so from this
    // cell both copied rows fit.
    select(0, 1, 0, 1, 0, 1);
    ASSERT_TRUE(commands.pasteCells());
    EXPECT_EQ(cells(), (Grid{{1.234f, -1.239f}, {0.5f, 2.0f}}));
    EXPECT_EQ(g_undoManager.stepCount(), 1) << "paste records even without live upload";
    EXPECT_EQ(g_undoManager.stepName(0), "Paste cells fuel");
}

TEST_F(TableFixture, CopiedTextRowsFromTheTopInTheUsersNotation)
{
    build(varTypeU8, {0, 10}, {0, 10});
    fill({{1, 2}, {3, 4}});
    commands.selectAll();
    // A tab follows each cell, the last of a row included, and each row ends in CR LF. The row
    // listed first is the one with the highest y.
    EXPECT_EQ(commands.copyCells(), "1\t2\t\r\n3\t4\t\r\n");

    build(varTypeU16, {0}, {}, 10, 1);
    model.setCellValue(0, 0, 1234.5f);
    // The thousands comma expected below comes from this locale. It is a local object, so the
    // locale before it returns when the test ends.
    wxLocale english(wxLANGUAGE_ENGLISH_US, wxLOCALE_DONT_LOAD_DEFAULT);
    commands.selectAll();
    EXPECT_EQ(commands.copyCells(), "1,234.5\t\r\n");
    const std::vector<uint8_t> block = tableClipboardBlock(tableCopyBuffer);
    // A single copied cell still gives a block of full length: 4096 bytes of values behind 16 of
    // header, not cut down to the size of the table.
    ASSERT_EQ(block.size(), 16u + 4096u);
    const uint8_t header[] = {0x66, 0x88, 0x12, 0xFF, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(std::equal(header, header + 16, block.begin()));
}

TEST_F(TableFixture, PasteAtTheCursorIsCutAtTheTableEdges)
{
    build(varTypeU8, {0, 10, 20, 30, 40}, {0, 10, 20, 30});
    tableCopyBuffer.columns = 3;
    tableCopyBuffer.rows = 4;
    for (int j = 0; j < 4; j++)
        for (int i = 0; i < 3; i++)
            tableCopyBuffer.values[j][i] = float(10 * (j + 1) + i);
    commands.liveUpload = false;
    // The cursor stands at column 3 of 5 and row 2 of 4. Of the buffer's three columns two fit (3
    // and 4), and of its four rows three fit (y = 2, 1, 0), so the values 12, 22, 32 and the whole
    // row from 40 are dropped. The selection afterwards covers just the cells written.
    select(3, 2, 3, 2, 3, 2);
    ASSERT_TRUE(commands.pasteCells());
    EXPECT_EQ(cells(), (Grid{{0, 0, 0, 0, 0}, {0, 0, 0, 10, 11}, {0, 0, 0, 20, 21}, {0, 0, 0, 30, 31}}));
    const eTableSelection& s = commands.selection;
    EXPECT_EQ((std::vector<int>{s.x0, s.y0, s.x1, s.y1}), (std::vector<int>{3, 0, 4, 2}));
}

TEST_F(TableFixture, PasteBeforeAnyCopyDoesNothing)
{
    build(varTypeU8, {0, 10}, {0, 10});
    fill({{7, 7}, {7, 7}});
    // The buffer is a default one here because TearDown replaces it after each test. The refusal
    // must also leave no undo step behind.
    EXPECT_FALSE(commands.pasteCells());
    EXPECT_EQ(g_undoManager.stepCount(), 0);
    EXPECT_EQ(cells(), (Grid{{7, 7}, {7, 7}}));
}

TEST_F(TableFixture, StepsAreRawStepsOverTheDivider)
{
    build(varTypeU16, {0, 10}, {}, 10, 1);
    model.setCellValue(0, 0, 10.0f);
    model.setCellValue(1, 0, 10.0f);
    select(0, 0, 0, 0, 0, 0);
    // At a divider of 10 the cell 10.0 is held as 100. Five steps make 105, shown as 10.5; one
    // step down from 100 gives 99, shown as 9.9.
    commands.stepSelection(5);
    EXPECT_FLOAT_EQ(model.getCellValue(0, 0), 10.5f);
    select(1, 0, 1, 0, 1, 0);
    commands.stepSelection(-1);
    EXPECT_FLOAT_EQ(model.getCellValue(1, 0), 9.9f);
    ASSERT_EQ(g_undoManager.stepCount(), 2);
    EXPECT_EQ(g_undoManager.stepName(1), "Modify table fuel");
}

TEST_F(TableFixture, TypedValuesWithTheirOperators)
{
    struct Case {
        double x;
        wchar_t op;
        float expected;
    };
    // Each case starts from 8. Dividing by zero leaves the 8 as it was, and a negative number
    // under typedSet is stored as -5 and not taken as a subtraction.
    const Case cases[] = {{5, typedSet, 5}, {10, typedMultiply, 80}, {2, typedDivide, 4}, {0, typedDivide, 8},
                          {5, typedSubtract, 3}, {-5, typedSet, -5}, {1.5, typedAdd, 9.5}};
    for (const Case& c : cases) {
        build(varTypeS16, {0, 10}, {}, 10, 1);
        fill({{8, 8}});
        commands.selectAll();
        commands.applyTypedValue(c.x, c.op);
        EXPECT_EQ(cells(), (Grid{{c.expected, c.expected}})) << c.x << " " << char(c.op ? c.op : '=');
    }
}

TEST_F(TableFixture, InterpolationFollowsTheBreakpoints)
{
    build(varTypeU8, {0, 10, 40, 60}, {});
    // Only the end cells count; the 99s between are overwritten. Values go by breakpoint and not
    // by column number: from 0 to 30 over the span 0..60, breakpoint 10 gets 5 and breakpoint 40
    // gets 20.
    fill({{0, 99, 99, 30}});
    commands.selectAll();
    commands.interpolateHorizontally();
    EXPECT_EQ(cells(), (Grid{{0, 5, 20, 30}}));

    build(varTypeU8, {0, 10, 20}, {0, 10, 40, 60});
    // The first row listed lies at breakpoint 60 and the last at 0. The row at 40 therefore gets
    // 30 x 40 / 60 = 20, and the one at 10 gets 5.
    fill({{30, 30, 30}, {9, 9, 9}, {9, 9, 9}, {0, 0, 0}});
    commands.selectAll();
    commands.interpolateVertically();
    EXPECT_EQ(cells(), (Grid{{30, 30, 30}, {20, 20, 20}, {5, 5, 5}, {0, 0, 0}}));

    build(varTypeU8, {0, 10, 20}, {0, 10, 20});
    // The four corners 20, 40, 0 and 20 set the rest. Middles of the sides are halfway between
    // their corners, such as 30 between 20 and 40, and the centre comes to 20.
    fill({{20, 0, 40}, {0, 0, 0}, {0, 0, 20}});
    commands.selectAll();
    commands.interpolateDiagonally();
    EXPECT_EQ(cells(), (Grid{{20, 30, 40}, {10, 20, 30}, {0, 10, 20}}));
}

TEST_F(TableFixture, EqualizeAveragesWithTheNeighbours)
{
    build(varTypeS16, {0, 10, 20}, {0, 10, 20}, 10, 1);
    fill({{0, 0, 0}, {0, 9, 0}, {0, 0, 0}});
    commands.selectAll();
    commands.equalizeSelection();
    // Each cell becomes the mean of itself and the average of its neighbours, diagonal ones
    // included. A corner has three neighbours: (0 + 9 / 3) / 2 = 1.5. A side has five: 9 / 5 / 2 =
    // 0.9. The centre has eight zeros round it: 9 / 2 = 4.5. The figures hold only if all cells
    // are worked out from the values before the command.
    EXPECT_EQ(cells(), (Grid{{1.5f, 0.9f, 1.5f}, {0.9f, 4.5f, 0.9f}, {1.5f, 0.9f, 1.5f}}));
    EXPECT_EQ(g_undoManager.stepName(0), "Equalize fuel");
}

TEST_F(TableFixture, InsertingNeedsRoomOnTheAxis)
{
    build(varTypeU8, {5000, 6000}, {});
    commands.selection.cursorX = 1;
    EXPECT_FALSE(commands.insertColumnAfter()) << "6000 is the channel's maximum";
    EXPECT_EQ(model.getColumnCount(), 2);
    EXPECT_EQ(g_undoManager.stepCount(), 0);

    build(varTypeU8, {5000, 5500}, {});
    commands.selection.cursorX = 1;
    ASSERT_TRUE(commands.insertColumnAfter());
    ASSERT_EQ(model.getColumnCount(), 3);
    // The spacing of 500 carried on from 5500 gives 6000, exactly the channel's limit, so a
    // breakpoint on the limit is still accepted. The cursor moves on to the new column.
    EXPECT_EQ(entry().xAxis.rawBin(2), 6000);
    EXPECT_EQ(commands.selection.cursorX, 2);
    EXPECT_EQ(g_undoManager.stepName(0), "Insert Column After in table fuel");

    // Past the axis word the new breakpoint would wrap below the others.
    build(varTypeU8, {64000, 65000}, {});
    // Channel 13 allows values up to 70000, so its limit does not stop the next breakpoint, 66000.
    // The 16-bit word does: 66000 would be stored as 464.
    entry().xAxis.setChannel(13);
    entry().xAxis.setRawBin(0, 64000);
    entry().xAxis.setRawBin(1, 65000);
    commands.selection.cursorX = 1;
    EXPECT_FALSE(commands.insertColumnAfter());
    EXPECT_EQ(model.getColumnCount(), 2);
}

TEST_F(TableFixture, DeletingKeepsTwoColumns)
{
    build(varTypeU8, {0, 10, 20}, {0, 10, 20});
    commands.selection.cursorX = 2;
    ASSERT_TRUE(commands.deleteColumn());
    EXPECT_EQ(model.getColumnCount(), 2);
    // The deleted column was the last one, so the cursor steps back from 2 to 1 to stay inside the
    // table.
    EXPECT_EQ(commands.selection.cursorX, 1);
    EXPECT_FALSE(commands.deleteColumn());
    EXPECT_EQ(model.getColumnCount(), 2);
    ASSERT_TRUE(commands.deleteRow());
    EXPECT_FALSE(commands.deleteRow());
    EXPECT_EQ(model.getRowCount(), 2);
}

TEST_F(TableFixture, SwapTransposesAndMovesTheCursor)
{
    build(varTypeU8, {0, 10, 20}, {0, 100, 200});
    fill({{7, 8, 9}, {4, 5, 6}, {1, 2, 3}});
    select(2, 0, 2, 0, 2, 0);
    ASSERT_TRUE(commands.swapAxes());
    // The value at (x, y) moves to (y, x). The 3 under the cursor at (2, 0), bottom right, lands
    // at (0, 2), top left, and the cursor goes with it. The breakpoints change axes too, hence 200
    // as the last one on X.
    EXPECT_EQ(cells(), (Grid{{3, 6, 9}, {2, 5, 8}, {1, 4, 7}}));
    EXPECT_EQ(commands.selection.cursorX, 0);
    EXPECT_EQ(commands.selection.cursorY, 2);
    EXPECT_EQ(entry().xAxis.rawBin(2), 200);
}

TEST_F(TableFixture, BinsWizardOnTheYAxisMakesA2DTable)
{
    build(varTypeU8, {0, 10, 20}, {0, 100, 200});
    eAxisWizardValues v;
    v.tableType = axisTable2D;
    // Choosing a 2D table on the Y axis drops that axis, so the height becomes 0, while X keeps
    // its breakpoints and channel.
    ASSERT_TRUE(commands.applyBinsWizard(tableAxisY, v));
    EXPECT_EQ(entry().height(), 0);
    EXPECT_EQ(entry().width(), 3);
    EXPECT_EQ((std::vector<int32_t>{entry().xAxis.rawBin(0), entry().xAxis.rawBin(1), entry().xAxis.rawBin(2)}),
              (std::vector<int32_t>{0, 10, 20}));
    EXPECT_EQ(entry().xAxis.channel, 10);
    EXPECT_EQ(g_undoManager.stepName(0), "Modify table's breakpoint by wizard in table fuel");

    build(varTypeU8, {0, 10, 20}, {});
    v = eAxisWizardValues();
    v.channel = 11;
    v.creation = binsLinear;
    v.maxValue = 100;
    v.bins = 5;
    ASSERT_TRUE(commands.applyBinsWizard(tableAxisX, v));
    ASSERT_EQ(entry().width(), 5);
    // Five bins up to 100 lie 25 apart. At a divider of 10 they are held 250 apart, and the last
    // one is 1000.
    EXPECT_EQ(entry().xAxis.rawBin(4), 1000) << "channel 11 stores tenths";
    EXPECT_FLOAT_EQ(model.getXBinValue(1), 25.0f);
}

TEST_F(TableFixture, BinsThatCannotBeStoredRisingChangeNothing)
{
    build(varTypeU8, {0, 10, 20}, {});
    eAxisWizardValues v;
    v.channel = 10;
    v.creation = binsLinear;
    // Five bins from 0 to 3 are 0.75 apart, but channel 10 stores whole numbers. Both 1.5 and 2.25
    // would become 2, so the breakpoints would not rise. The command refuses before touching the
    // table and tells the user once.
    v.maxValue = 3;
    v.bins = 5;
    EXPECT_FALSE(commands.applyBinsWizard(tableAxisX, v));
    EXPECT_EQ(entry().width(), 3);
    EXPECT_EQ(g_undoManager.stepCount(), 0);
    ASSERT_EQ(testPrompt().records().size(), 1u);
    EXPECT_EQ(testPrompt().records()[0].message, "Invalid parameters entered! No bins were generated.\n");
    EXPECT_EQ(testPrompt().records()[0].caption, "Error");
}

// Every command's change reaches the simulated device as one packet of exactly its bytes.
class TableUpload : public TableFixture {
protected:
    void connect() { peer.connect(); }
    void TearDown() override
    {
        peer.disconnect();
        TableFixture::TearDown();
    }
    std::vector<std::vector<uint8_t>> tableItems() const { return peer.tableItems(); }
    std::vector<uint8_t> ourTables() const { return peer.ourTables(); }
    std::vector<uint8_t> theirTables() const { return peer.theirTables(); }

    eTableDevice peer;
    eSimDeviceImage& device = peer.device;
};

using Bytes = std::vector<uint8_t>;

TEST_F(TableUpload, EachEditIsOnePacketOfTheSelectedBytes)
{
    // 4 x 2 of 12-bit cells: rows of 6 bytes; a cell at an even column starts on a byte,
    // one at an odd column ends on one.
    struct Case {
        int32_t x0, y0, x1, y1;
        bool automodify;
        int32_t from, size;
    };
    // A row takes 4 x 12 bits = 6 bytes. Cell 1 covers bits 12 to 23, so it needs bytes 1 and 2.
    // The block (1, 0)..(2, 1) runs from byte 1 to byte 10 without a gap, unselected cells between
    // the rows included. With automodify on, one selected cell still sends all 12 bytes.
    const Case cases[] = {
        {1, 0, 1, 0, false, 1, 2}, {2, 0, 2, 0, false, 3, 2}, {0, 0, 3, 0, false, 0, 6},
        {1, 0, 2, 1, false, 1, 10}, {2, 0, 2, 0, true, 0, 12},
    };
    for (const Case& c : cases) {
        build(varTypeU12, {0, 10, 20, 30}, {0, 10});
        connect();
        // Marker, sizes, type; X word and four bins; Y word and two bins.
        const int32_t cells = entry().blockOffset + 4 + 10 + 6;
        select(c.x0, c.y0, c.x1, c.y1, c.x0, c.y0);
        commands.automodifyAbove = c.automodify;
        commands.stepSelection(3);
        const std::vector<Bytes> items = tableItems();
        ASSERT_EQ(items.size(), 1u) << c.x0 << "," << c.y0;
        // The packet opens with 0x03FF where a whole-block packet has the table's index. Then
        // comes the offset of the first changed byte in the tables area, high byte first, and
        // after it the cell bytes.
        Bytes expected = {0x03, 0xFF, uint8_t((cells + c.from) >> 8), uint8_t(cells + c.from)};
        const Bytes data = tableBytes(uint32_t(cells + c.from), uint32_t(c.size));
        expected.insert(expected.end(), data.begin(), data.end());
        EXPECT_EQ(items[0], expected) << c.x0 << "," << c.y0;
        EXPECT_EQ(theirTables(), ourTables());
        EXPECT_EQ(device.refusedItems, 0);
    }
}

TEST_F(TableUpload, UndoGivesTheOldCellsBackOnTheDevice)
{
    build(varTypeU8, {0, 10, 20}, {0, 10, 20});
    fill({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    connect();
    // Taken once both sides agree, so it serves as the expected state of the device as well as of
    // our own map after the undo.
    const Bytes before = ourTables();
    commands.selectAll();
    commands.applyTypedValue(2, typedMultiply);
    EXPECT_EQ(cells(), (Grid{{2, 4, 6}, {8, 10, 12}, {14, 16, 18}}));
    EXPECT_EQ(theirTables(), ourTables());
    ASSERT_EQ(g_undoManager.stepCount(), 1);
    EXPECT_EQ(g_undoManager.stepName(0), "Set value(s) in table fuel");
    g_undoManager.undo();
    EXPECT_EQ(cells(), (Grid{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}));
    EXPECT_EQ(ourTables(), before);
    // The undo has to send the old cells as well as restore them here; otherwise the device would
    // keep the doubled values.
    EXPECT_EQ(theirTables(), before);
}

TEST_F(TableUpload, ShapeChangesSendTheWholeBlockWithItsIndex)
{
    build(varTypeU8, {0, 10, 20}, {0, 10, 20});
    connect();
    commands.selection.cursorX = 1;
    ASSERT_TRUE(commands.insertColumnAfter());
    std::vector<Bytes> items = tableItems();
    ASSERT_EQ(items.size(), 1u);
    // A changed shape moves the cells within the block, so the whole block goes out: index, then
    // offset, both high byte first, then blockSize bytes. The size is read after the insertion and
    // so includes the new column.
    EXPECT_EQ(items[0][0] << 8 | items[0][1], index);
    EXPECT_EQ(items[0][2] << 8 | items[0][3], entry().blockOffset);
    EXPECT_EQ(items[0].size(), 4u + entry().blockSize);
    EXPECT_EQ(theirTables(), ourTables());
    g_undoManager.undo();
    EXPECT_EQ(entry().width(), 3);
    EXPECT_EQ(theirTables(), ourTables());
}

TEST_F(TableUpload, NothingIsSentWithoutLiveUpload)
{
    build(varTypeU8, {0, 10}, {0, 10});
    connect();
    commands.liveUpload = false;
    commands.selectAll();
    commands.stepSelection(1);
    EXPECT_TRUE(tableItems().empty());
    // Stepping without live upload leaves no undo step either, unlike pasting, which records one
    // in both modes.
    EXPECT_EQ(g_undoManager.stepCount(), 0);
}
} // namespace
