/*
 * Checks how eTableContent, an editable copy of a table, is changed in memory, packed into a block
 * of the global memory map and read back. The block tests compare raw bytes with those a Python
 * peer encodes from the same description. The editing tests work on contents alone, where slots
 * outside the counts hold a fill pattern. Axis words and value conversion depend on channel
 * records, so the fixture installs its own lookup before each test and restores the former one
 * afterwards.
 */
#include "model/memorymap/channel_lookup.h"
#include "model/memorymap/table_content.h"
#include "image_test_support.h"
#include "memory_map_support.h"
#include "table_block_peer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
using Bytes = std::vector<uint8_t>;

// 300 signed 16-bit; 310 offset 0, multiplier 1, divider 10; 311 signed, divider 10;
// 312 offset -40, multiplier 5, divider 10.
bool contentRecords(uint32_t number, eChannelRecord& r)
{
    // The record is reset first, so each case sets only what differs. Every number is answered
    // with true, and one without a case, such as 301, is a plain unsigned 16-bit channel.
    r = eChannelRecord();
    switch (number) {
    case 300: r.type = varTypeS16; break;
    case 310: r.type = varTypeU16; r.divider = 10; break;
    case 311: r.type = varTypeS16; r.divider = 10; break;
    case 312: r.type = varTypeS16; r.multiplier = 5; r.offset = -40; r.divider = 10; break;
    default: r.type = varTypeU16; break;
    }
    return true;
}

class TableContentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testPrompt().clear();
        // The lookup is shared by the whole process, so the former one is kept for TearDown.
        saved = setChannelRecordLookup(contentRecords);
    }
    void TearDown() override
    {
        setChannelRecordLookup(saved);
        eTestDefinition reset;
        testPrompt().clear();
    }
    // A definition of one table of the cell type, laid out; returns its index.
    static int32_t oneTable(int32_t cellType)
    {
        // The definition object ends with this function, but the loaded table stays reachable
        // through table(t).
        eTestDefinition d(84);
        d.scope("general");
        const int32_t t = d.table("t", cellType, 2, 2);
        d.load();
        return t;
    }
    eChannelRecordLookup saved = nullptr;
};

// A copy to write, and the block the peer must encode from the same description.
struct eBlockCase {
    const char* what;
    int32_t cellType;
    uint32_t cols, rows;
    uint16_t xChannel, yChannel;
    std::vector<int32_t> x, y;
    std::vector<std::vector<int32_t>> cells;
    wxString name;
    std::string expected;  // the table as the peer prints it
};

// The order matters: clear sets the counts to 0 and fills every slot, then resize opens the wanted
// area with zeros, and only then are values stored. Values a case leaves out therefore stay 0.
eTableContent contentOf(const eBlockCase& c)
{
    eTableContent content;
    content.clear();
    content.resize(c.cols, c.rows);
    content.setXAxisChannel(c.xChannel);
    content.setYAxisChannel(c.yChannel);
    for (size_t i = 0; i < c.x.size(); i++)
        content.x.breakpoints[i] = c.x[i];
    for (size_t i = 0; i < c.y.size(); i++)
        content.y.breakpoints[i] = c.y[i];
    for (size_t r = 0; r < c.cells.size(); r++)
        for (size_t k = 0; k < c.cells[r].size(); k++)
            content.cells[r][k] = c.cells[r][k];
    content.name = c.name;
    return content;
}

TEST_F(TableContentTest, BlocksEqualThePeersAndReadBack)
{
    const wxString forty(40, 'n');
    const std::string thirtyOne(31, 'n');
    // The expected text is compared as a string, so its keys are in alphabetical order without
    // spaces, just as the peer prints them. A curve is written with rows 0 and a y word of 0, even
    // where the content had channel 9. For signed channel 300 the axis word is 32768 + 300 =
    // 33068.
    const std::vector<eBlockCase> cases = {
        {"a curve (rows 1) has no y word", varTypeU16, 3, 1, 7, 9, {10, 20, 30}, {}, {{100, 200, 300}}, "",
         R"({"cells":[[100,200,300]],"cols":3,"name":"","rows":0,"type":4,"x":[10,20,30],"xWord":7,"y":[],"yWord":0})"},
        {"no columns: the header and the name", varTypeU8, 0, 1, 7, 0, {}, {}, {}, "abc",
         R"({"cells":[],"cols":0,"name":"abc","rows":0,"type":0,"x":[],"xWord":0,"y":[],"yWord":0})"},
        {"3 x 1 packed 12-bit: cells size 6", varTypeU12, 3, 1, 5, 0, {1, 2, 3}, {}, {{1, 2, 4095}}, "ab",
         R"({"cells":[[1,2,4095]],"cols":3,"name":"ab","rows":0,"type":2,"x":[1,2,3],"xWord":5,"y":[],"yWord":0})"},
        {"40 characters stored as 31", varTypeS8, 1, 1, 4, 0, {0}, {}, {{-3}}, forty,
         (R"({"cells":[[-3]],"cols":1,"name":")" + thirtyOne +
          R"(","rows":0,"type":1,"x":[0],"xWord":4,"y":[],"yWord":0})")},
        {"a signed channel sets bit 15", varTypeS16, 2, 2, 300, 300, {-5, 7}, {-100, 100}, {{-1, 2}, {3, -32768}}, "",
         R"({"cells":[[-1,2],[3,-32768]],"cols":2,"name":"","rows":2,"type":5,"x":[-5,7],"xWord":33068,"y":[-100,100],"yWord":33068})"},
        {"signed packed 12-bit, odd columns, 3 rows", varTypeS12, 3, 3, 8, 9, {0, 1, 2}, {5, 6, 7},
         {{-2048, 2047, -1}, {0, 1, -2}, {100, -100, 7}}, "map",
         R"({"cells":[[-2048,2047,-1],[0,1,-2],[100,-100,7]],"cols":3,"name":"map","rows":3,"type":3,"x":[0,1,2],"xWord":8,"y":[5,6,7],"yWord":9})"},
        {"cells past the cell type are limited", varTypeU8, 2, 2, 8, 9, {0, 1}, {0, 1}, {{-5, 300}, {255, 0}}, "",
         R"({"cells":[[0,255],[255,0]],"cols":2,"name":"","rows":2,"type":0,"x":[0,1],"xWord":8,"y":[0,1],"yWord":9})"},
        {"a character outside Latin-1 is one '?'", varTypeU16, 1, 1, 8, 0, {0}, {}, {{1}},
         wxString::FromUTF8("\xC3\xA9\xE2\x82\xAC!"),
         R"({"cells":[[1]],"cols":1,"name":"\u00e9?!","rows":0,"type":4,"x":[0],"xWord":8,"y":[],"yWord":0})"},
    };
    std::vector<std::string> expected;
    std::vector<Bytes> ours;
    for (const eBlockCase& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t t = oneTable(c.cellType);
        const eTableContent content = contentOf(c);
        ASSERT_TRUE(content.writeToObject(table(t)));
        // Offset and size are read after the write, because the table was defined as 2 x 2 and the
        // write gives the block a new size.
        ours.push_back(tableBytes(table(t).blockOffset, table(t).blockSize));
        expected.push_back(c.expected);
        // Read back: the counts, a curve's empty y axis, the cut name.
        eTableContent back;
        // back is not cleared beforehand, so the read itself has to set the counts, axes, name and
        // fill.
        back.readFromObject(table(t));
        EXPECT_EQ(back.cols, c.cols);
        // A block without columns stores 0 rows but reads back with 1, the same as a curve.
        EXPECT_EQ(back.rows, c.cols == 0 ? 1u : c.rows);
        EXPECT_EQ(back.y.count, c.rows == 1 ? 0u : c.rows);
        // The channel comes back without the sign bit: the word 33068 reads as 300 again.
        EXPECT_EQ(back.y.channel, c.rows == 1 ? 0 : c.yChannel);
        EXPECT_EQ(back.name.length(), std::min<size_t>(c.name.length(), 31));
        EXPECT_EQ(back.x.count, c.cols);
        // With no columns the first breakpoint is outside the axis and must hold the fill, not 0.
        EXPECT_EQ(back.x.breakpoints[0], c.cols > 0 ? c.x[0] : int32_t(tableContentFill));
    }
    // The peer is started once for all cases in each direction, after the loop has collected them.
    // The size checks guard the indexing below.
    const std::vector<Bytes> encoded = tableBlockPeer::encode(expected);
    ASSERT_EQ(encoded.size(), cases.size());
    const std::vector<std::string> decoded = tableBlockPeer::decode(ours);
    ASSERT_EQ(decoded.size(), cases.size());
    for (size_t i = 0; i < cases.size(); i++) {
        // Both directions are compared: our bytes with the peer's encoding, and the peer's reading
        // of our bytes with the description.
        EXPECT_EQ(ours[i], encoded[i]) << cases[i].what;
        EXPECT_EQ(decoded[i], expected[i]) << cases[i].what;
    }
    // Literal spot checks of the layout the cases rely on.
    EXPECT_EQ(ours[1], (Bytes{0xE3, 0, 0, 0x18, 'a', 'b', 'c', 0}));
    EXPECT_EQ(ours[2].size(), 4u + 8u + 6u + 2u);  // header, x axis, cells 6, name
    // The name follows the cells directly, at 4 + 8 + 6 = 18. Three 12-bit cells need 4.5 bytes
    // and take up 6.
    EXPECT_EQ(ours[2][18], 'a');
    // The fourth header byte holds the name length in its upper five bits and the cell type in the
    // lower three: 31 << 3 is 0xF8, and type 1 is varTypeS8. Five bits are also why a name ends at
    // 31 characters.
    EXPECT_EQ(ours[3][3], 0xF8 | 1);
    EXPECT_EQ(ours[0][2], 0);
    // The x axis takes 8 bytes, a channel word and three 16-bit breakpoints. The empty name adds
    // nothing.
    EXPECT_EQ(ours[0].size(), 4u + 8u + 6u);
}

TEST_F(TableContentTest, ClearFillsAndEmpties)
{
    eTableContent c;
    c.cols = 5;
    c.x.count = 3;
    c.name = "x";
    c.clear();
    EXPECT_EQ(c.cols, 0u);
    EXPECT_EQ(c.rows, 0u);
    EXPECT_EQ(c.x.count, 0);
    EXPECT_EQ(c.y.channel, 0);
    EXPECT_EQ(c.name, "");
    // The last cell of the 32 x 32 grid is checked because clear must fill the whole array, not
    // just the 5 columns in use. The cast is needed since cells are signed.
    EXPECT_EQ(uint32_t(c.cells[31][31]), 0xE3E3E3E3u);
    EXPECT_EQ(uint32_t(c.x.breakpoints[0]), 0xE3E3E3E3u);
    EXPECT_EQ(c.guard3, 0xE3E3E3E3u);
}

struct eAxisCase {
    const char* what;
    std::vector<int32_t> before;
    int at;
    std::vector<int32_t> after;
};

TEST_F(TableContentTest, BreakpointInsertsExtrapolateAtTheEdgesAndAverageInside)
{
    // At an edge the nearest step is repeated: 100 - (200 - 100) = 0 in front and 400 + (400 -
    // 200) = 600 at the end. Inside it is the mean, and (-5 + 0) / 2 gives -2, not -3. A single
    // breakpoint has no step to repeat, so the new one is 0.
    const std::vector<eAxisCase> cases = {
        {"front", {100, 200, 400}, 0, {0, 100, 200, 400}},
        {"end", {100, 200, 400}, 3, {100, 200, 400, 600}},
        {"middle", {100, 200, 400}, 1, {100, 150, 200, 400}},
        {"truncated toward zero", {-5, 0}, 1, {-5, -2, 0}},
        {"into one", {50}, 1, {50, 0}},
    };
    for (const eAxisCase& c : cases) {
        eTableContentAxis a;
        a.count = uint16_t(c.before.size());
        for (size_t i = 0; i < c.before.size(); i++)
            a.breakpoints[i] = c.before[i];
        a.insertBreakpoint(c.at);
        ASSERT_EQ(a.count, c.after.size()) << c.what;
        // Only the first count entries are compared; insertBreakpoint raises the count itself.
        EXPECT_EQ(std::vector<int32_t>(a.breakpoints, a.breakpoints + a.count), c.after) << c.what;
    }
}

TEST_F(TableContentTest, ColumnsRowsAndSwappingTheAxes)
{
    eTableContent c;
    c.clear();
    c.resize(1, 2);
    c.cells[0][0] = 40;
    c.cells[1][0] = 50;
    c.insertColumn(1);
    EXPECT_EQ(c.cols, 2u);
    EXPECT_EQ(c.cells[0][1], 0);  // a column into one column is 0
    EXPECT_EQ(c.cells[1][1], 0);

    c.clear();
    c.resize(4, 2);
    // Each cell holds 10 * row + column, so its value tells where it came from after a move.
    for (int r = 0; r < 2; r++)
        for (int k = 0; k < 4; k++)
            c.cells[r][k] = 10 * r + k;
    // The columns to the right move one to the left, so 13 from column 3 is now in column 2. The
    // freed last column must become fill again, not keep its old values.
    c.deleteColumn(0);
    EXPECT_EQ(c.cols, 3u);
    EXPECT_EQ(c.cells[0][0], 1);
    EXPECT_EQ(c.cells[1][2], 13);
    EXPECT_EQ(uint32_t(c.cells[0][3]), 0xE3E3E3E3u);
    EXPECT_EQ(uint32_t(c.cells[1][3]), 0xE3E3E3E3u);

    // Edge cells copy their neighbour, inner ones take the truncated mean.
    c.clear();
    c.resize(3, 1);
    c.cells[0][0] = 10;
    c.cells[0][1] = 15;
    c.cells[0][2] = 30;
    // Positions refer to the table as it stands at each call: 10 15 30 becomes 10 10 15 30, then
    // 10 10 15 30 30, and last (10 + 15) / 2 = 12 goes in at position 2.
    c.insertColumn(0);
    c.insertColumn(4);
    c.insertColumn(2);
    EXPECT_EQ(std::vector<int32_t>(c.cells[0], c.cells[0] + 6), (std::vector<int32_t>{10, 10, 12, 15, 30, 30}));

    c.clear();
    c.resize(3, 3);
    for (int r = 0; r < 3; r++)
        for (int k = 0; k < 3; k++)
            c.cells[r][k] = 10 * r + k;
    c.setXAxisChannel(7);
    c.setYAxisChannel(9);
    c.x.breakpoints[0] = 1;
    c.y.breakpoints[0] = 2;
    // The cells are mirrored about the diagonal, and each axis moves with its channel and
    // breakpoints, so the y breakpoint 2 ends up on x.
    c.swapAxes();
    EXPECT_EQ(c.cells[0][1], 10);  // (column 0, row 1) now at (column 1, row 0)
    EXPECT_EQ(c.cells[1][0], 1);
    EXPECT_EQ(c.cells[2][2], 22);
    EXPECT_EQ(c.x.channel, 9);
    EXPECT_EQ(c.y.channel, 7);
    EXPECT_EQ(c.x.breakpoints[0], 2);

    // A 4 x 2 table swapped is 2 x 4; the cells outside become the fill.
    c.clear();
    c.resize(4, 2);
    for (int r = 0; r < 2; r++)
        for (int k = 0; k < 4; k++)
            c.cells[r][k] = 10 * r + k;
    c.swapAxes();
    EXPECT_EQ(c.cols, 2u);
    EXPECT_EQ(c.rows, 4u);
    // The 13 was at row 1, column 3, and is now at row 3, column 1.
    EXPECT_EQ(c.cells[3][1], 13);
    EXPECT_EQ(uint32_t(c.cells[0][2]), 0xE3E3E3E3u);

    // Resizing grows with 0 and fills what it drops.
    c.clear();
    c.resize(2, 2);
    c.cells[1][1] = 5;
    c.resize(3, 3);
    EXPECT_EQ(c.cells[1][1], 5);
    EXPECT_EQ(c.cells[1][2], 0);
    EXPECT_EQ(c.cells[2][0], 0);
    EXPECT_EQ(c.x.breakpoints[2], 0);
    // The 5 at row 1, column 1 is dropped by shrinking and must not survive outside the table.
    c.resize(1, 1);
    EXPECT_EQ(uint32_t(c.cells[1][1]), 0xE3E3E3E3u);
    EXPECT_EQ(uint32_t(c.x.breakpoints[1]), 0xE3E3E3E3u);
}

TEST_F(TableContentTest, IncreasingNamesAndBreakpointValues)
{
    eTableContent c;
    c.clear();
    // An empty axis counts as increasing.
    EXPECT_TRUE(c.isXAxisIncreasing());
    c.resize(3, 2);
    c.x.breakpoints[0] = -5;
    c.x.breakpoints[1] = 0;
    // Two equal breakpoints are enough to fail: the order must be strict.
    c.x.breakpoints[2] = 0;
    EXPECT_FALSE(c.isXAxisIncreasing());
    c.x.breakpoints[2] = 1;
    EXPECT_TRUE(c.isXAxisIncreasing());
    c.y.breakpoints[0] = 3;
    c.y.breakpoints[1] = 2;
    EXPECT_FALSE(c.isYAxisIncreasing());

    // The exact text default stands for no name: it is stored as empty and comes back only for
    // display. The comparison is case-sensitive, so Default is kept as a real name.
    c.setName("default");
    EXPECT_EQ(c.name, "");
    EXPECT_EQ(c.getDisplayName(), "default");
    c.setName("Default");
    EXPECT_EQ(c.name, "Default");
    EXPECT_EQ(c.getDisplayName(), "Default");

    struct eValueCase {
        uint16_t channel;
        float value;
        int32_t raw;
    };
    // The raw number is (value - offset) * divider / multiplier, rounded and then limited to the
    // channel's type. For 312 a value of 0 gives (0 + 40) * 10 / 5 = 80; for 310 a value of 12.46
    // gives 124.6, stored as 125. Negative values on an unsigned channel become 0.
    const std::vector<eValueCase> values = {
        {0x4000 | 5, 0.5f, 1},   {0x4000 | 5, 0.0f, 0},   {310, 12.46f, 125},     {311, -12.46f, -125},
        {312, 0.0f, 80},         {310, -12.46f, 0},       {310, 1.0e6f, 65535},   {311, 4000.0f, 32767},
        {311, -4000.0f, -32768}, {300, 70000.0f, 32767},  {301, 70000.0f, 65535},
    };
    for (const eValueCase& v : values) {
        eTableContentAxis a;
        a.channel = v.channel;
        a.count = 1;
        a.setBreakpointValue(0, v.value);
        EXPECT_EQ(a.breakpoints[0], v.raw) << v.channel << " " << v.value;
    }
}

TEST_F(TableContentTest, RowsOfCellsAreLimitedByTheRecordThenTheCellType)
{
    struct eLimitCase {
        int32_t cellType, min, max;
        std::vector<int32_t> raw, stored;
    };
    // The record's limits apply first and the cell type's range last, so the result always fits
    // the cell. With limits 300 to 400 on a byte, 0 is raised to 300 and then cut to 255; the
    // other order would end at 300, which a byte cannot hold.
    const std::vector<eLimitCase> cases = {
        {varTypeU8, -1000, 1000, {-5, 0, 255, 300}, {0, 0, 255, 255}},
        {varTypeS8, -100, 1000, {-128, -101, 127, 500}, {-100, -100, 127, 127}},
        {varTypeU12, 0, 5000, {4096, 4095, 7, -1}, {4095, 4095, 7, 0}},
        {varTypeS12, -3000, 3000, {-2049, 2048, -7, 0}, {-2048, 2047, -7, 0}},
        {varTypeS16, -40000, 40000, {-32768, 32767, -1, 12}, {-32768, 32767, -1, 12}},
        {varTypeU8, 300, 400, {0, 350, 500, 1}, {255, 255, 255, 255}},   // limits above the type's
        {varTypeS8, -500, -300, {0, 1, -400, 7}, {-128, -128, -128, -128}},  // and below
    };
    for (const eLimitCase& c : cases) {
        const int32_t t = oneTable(c.cellType);
        eMemoryMapTblEntry& tb = table(t);
        // Each case writes four values, so the 2 x 2 table is widened to four columns first.
        ASSERT_TRUE(g_memoryMap.resizeTable(t, 4, 2, ""));
        tb.min = c.min;
        tb.max = c.max;
        tb.setRawRow(0, 1, c.raw.data(), 4);
        std::vector<int32_t> back;
        for (int x = 0; x < 4; x++)
            back.push_back(tb.getRawCell(x, 1));
        EXPECT_EQ(back, c.stored) << c.cellType << " " << c.min << ".." << c.max;
        // Past the table nothing is written.
        const Bytes before = tableBytes(tb.blockOffset, tb.blockSize + 8);
        // The single cells lie just outside: column 4, row 2 and column -1. The last call starts
        // inside but would reach column 4, and the whole row must be refused, not just its tail.
        // Eight bytes behind the block are compared too.
        tb.setRawCell(4, 0, 9);
        tb.setRawCell(0, 2, 9);
        tb.setRawCell(-1, 0, 9);
        tb.setRawRow(2, 0, c.raw.data(), 3);
        EXPECT_EQ(tableBytes(tb.blockOffset, tb.blockSize + 8), before);
    }
}

TEST_F(TableContentTest, CountsPastThirtyTwoAreCutWhenRead)
{
    // A 40 x 33 block of bytes, as a device or file could hold it.
    const int32_t t = oneTable(varTypeU8);
    eMemoryMapTblEntry& tb = table(t);
    ASSERT_TRUE(g_memoryMap.resizeTableBlock(t, tableBlockSize(40, 33, varTypeU8, 0)));
    // The pointer is taken only after the resize, so that it follows the block if that has moved.
    uint8_t* p = tb.base + tb.blockOffset;
    p[1] = 40;
    p[2] = 33;
    p[3] = varTypeU8;
    // The header was changed by hand, so the entry must be attached again to take up the new
    // counts.
    tb.attach(tb.base, tb.blockOffset);
    eTableContent c;
    c.readFromObject(tb);
    EXPECT_EQ(c.cols, 32u);
    EXPECT_EQ(c.rows, 32u);
    EXPECT_EQ(c.x.count, 32);
    EXPECT_EQ(c.y.count, 32);
    // Writing it back gives a block of 32 x 32.
    ASSERT_TRUE(c.writeToObject(tb));
    EXPECT_EQ(tb.width(), 32);
    EXPECT_EQ(tb.height(), 32);
    // Each axis takes 2 + 32 * 2 = 66 bytes, and the cells 32 * 32 = 1024 of one byte each.
    EXPECT_EQ(tb.blockSize, 4 + 66 + 66 + 1024);

    // A cell type past 5 holds no cells: they read as 0, and the record's type is written.
    ASSERT_TRUE(g_memoryMap.resizeTableBlock(t, 4 + 6 + 6));
    p = tb.base + tb.blockOffset;
    // A header with 2 columns, 2 rows and type 7, then two axes of three big-endian words: the
    // channel and the breakpoints 0 and 1. That makes 4 + 6 + 6 bytes, with no room for cells.
    const uint8_t odd[] = {0xE3, 2, 2, 7, 0, 1, 0, 0, 0, 1, 0, 2, 0, 0, 0, 1};
    std::memcpy(p, odd, sizeof odd);
    tb.attach(tb.base, tb.blockOffset);
    c.readFromObject(tb);
    EXPECT_EQ(c.cols, 2u);
    EXPECT_EQ(c.cells[1][1], 0);
    EXPECT_EQ(c.x.breakpoints[1], 1);
    ASSERT_TRUE(c.writeToObject(tb));
    EXPECT_EQ(tableBytes(tb.blockOffset, 4), (Bytes{0xE3, 2, 2, varTypeU8}));
    // Writing with a valid type brings the cells back: four of one byte each.
    EXPECT_EQ(tb.blockSize, 4 + 6 + 6 + 4);
}
} // namespace
