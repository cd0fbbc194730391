/*
 * Checks how table entries and their axes read and write the raw bytes of table blocks. The
 * fixture empties the global memory map and log store, swaps in its own channel lookups and log
 * layout, and hands out a 1024-byte area. makeTable writes a block into that area and attaches an
 * entry to it. The tests then go through cells, bins, names, texts or XML, often comparing the
 * result with the bytes underneath. Lookups and layout are global, so TearDown puts back what
 * SetUp saved.
 */
#include "model/memorymap/channel_lookup.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/migration_report.h"
#include "model/memorymap/table_entry.h"
#include "core/log/log_store.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"
#include "support/ui/test_operand_parser.h"

#include <gtest/gtest.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace {
using Bytes = std::vector<uint8_t>;

// Channels the tests bind: 300 signed 16-bit, 301 unsigned, 302 scaled (multiplier 5,
// offset -40, divider 10), 303 divider 0.5, 304 multiplier 0; "rpmIn" is 17 with range 0..8000.
bool testRecords(uint32_t number, eChannelRecord& r)
{
    // The reset drops whatever an earlier lookup left in the caller's record. Numbers without a
    // case, such as 2 or 5, keep the defaults, which the axis tests see as an unsigned channel,
    // and the lookup still succeeds for them.
    r = eChannelRecord();
    switch (number) {
    case 300: r.type = varTypeS16; break;
    case 301: r.type = varTypeU16; break;
    case 302:
        r.type = varTypeS16;
        r.multiplier = 5;
        r.offset = -40;
        r.divider = 10;
        r.unit = "degC";
        break;
    case 303: r.divider = 0.5; break;
    case 304: r.multiplier = 0; break;
    case 17:
        r.type = varTypeU16;
        r.lowerLimit = 0;
        r.upperLimit = 8000;
        break;
    default: break;
    }
    return true;
}

// Stores one 25 Hz sample of an 8-bit channel as the device sends it: a 16-byte sample packet
// (E8, one data frame, one range entry, the byte, fillers).
void storeSample(uint16_t channel, uint8_t raw)
{
    // The two leading bytes count the 16 that follow. The channel number is split over two bytes:
    // 301 is 0x12D, so 0x12 comes first and 0xD4 carries its last digit above the 4. Bytes not
    // listed are zero.
    uint8_t record[2 + 16] = {16, 0, 0xE8, 1, 0, 1, uint8_t(channel >> 4), uint8_t(channel << 4 | 4), 0, 1, raw};
    ASSERT_TRUE(theLogStore.addPacket(record, sizeof record));
}

// The physical values the axis tests ask for, by raw sample (the log map's scaling stands in).
double testPhysical(uint16_t, int32_t raw)
{
    // Raw samples 1 to 4 give 150, 400, -1 and 60. The range check turns other samples into 0, so
    // the array is not read past its end.
    static const double values[] = {0, 150, 400, -1, 60};
    return raw >= 1 && raw <= 4 ? values[raw] : 0;
}

// A single name resolves; the rest give noChannelNumber, which is how the tests reach the
// not-found paths.
int32_t testChannels(const wxString& name) { return name == "rpmIn" ? 17 : noChannelNumber; }

class Tables : public ::testing::Test {
protected:
    // The 0xAA filling marks bytes that no block has claimed, so a write past the end of a block
    // shows as a changed byte.
    std::vector<uint8_t> area = std::vector<uint8_t>(1024, 0xAA);
    eChannelLookup savedLookup = nullptr;
    eChannelRecordLookup savedRecords = nullptr;

    void SetUp() override
    {
        // Both setters return the lookup that was installed before, and the layout is read before
        // it is replaced, so TearDown can restore all three.
        savedLookup = setChannelLookup(testChannels);
        savedRecords = setChannelRecordLookup(testRecords);
        g_memoryMap.tables.clear();
        g_memoryMap.variables.clear();
        g_memoryMap.scopes.clear();
        theLogStore.clear();
        savedLayout = theLogStore.layout();
        eLogStoreLayout layout;
        layout.toPhysical = testPhysical;
        theLogStore.setLayout(layout);
    }
    void TearDown() override
    {
        setChannelLookup(savedLookup);
        setChannelRecordLookup(savedRecords);
        g_memoryMap.tables.clear();
        g_memoryMap.variables.clear();
        g_memoryMap.scopes.clear();
        theLogStore.clear();
        theLogStore.setLayout(savedLayout);
    }
    eLogStoreLayout savedLayout;
    // Writes a block header (and zero axis words and cells) at position at, as the block
    // writer does, and attaches a table to it.
    eMemoryMapTblEntry makeTable(uint16_t at, uint8_t w, uint8_t h, uint8_t type, const char* name = "")
    {
        const uint8_t n = uint8_t(std::strlen(name));
        const int32_t size = tableBlockSize(w, h, type, n);
        std::memset(area.data() + at, 0, size_t(size));
        area[at] = 0xE3;
        area[at + 1] = w;
        area[at + 2] = h;
        // The type takes the low three bits and the name length the five above, so a name can have
        // at most 31 characters.
        area[at + 3] = uint8_t((n << 3) | type);
        eMemoryMapTblEntry t;
        t.type = type;
        // Limits this wide let the cell type be the bound that values meet first. Tests that need
        // narrower limits set them on the returned entry.
        t.min = -100000;
        t.max = 100000;
        t.attach(area.data(), at);
        // The index comes down to the size of the same block without a name. For a 4 x 0 signed
        // 16-bit table called boost it is 28 - 5 - (28 - 22 - 5) = 22, so the name starts right
        // behind the cells and padding follows it.
        std::memcpy(area.data() + at + size - n - (size - tableBlockSize(w, h, type, 0) - n), name, n);
        return t;
    }
    Bytes bytes(size_t from, size_t n) const { return Bytes(area.begin() + long(from), area.begin() + long(from + n)); }
};

// A block is four header bytes, then a channel word and one word per bin for each axis present,
// the cells, and the name rounded up to an even length. Four signed 16-bit cells named boost give
// 4 + 10 + 8 + 6 = 28. Height 0 still means one row of cells, but no y axis.
TEST(TableSizes, DataAndBlockSizes)
{
    struct Case {
        int32_t w, h, type, nameLength, data, block;
    };
    // Nine 8-bit cells take 10 bytes, a single 12-bit cell takes 4, and the 32-bit type has no
    // cell storage, so its block ends after the x axis.
    const Case cases[] = {
        {3, 2, varTypeU12, 0, 12, 4 + 8 + 6 + 12},
        {4, 0, varTypeS16, 5, 8, 28},
        {4, 0, varTypeS16, 0, 8, 22},
        {0, 0, varTypeU8, 5, 0, 10},
        {0, 0, varTypeU8, 0, 0, 4},
        {3, 3, varTypeU8, 0, 10, 4 + 8 + 8 + 10},
        {1, 0, varTypeS12, 0, 4, 4 + 4 + 4},
        {2, 2, varTypeU16, 1, 8, 4 + 6 + 6 + 8 + 2},
        {5, 0, varTypeU32, 0, 0, 4 + 12},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tableDataSize(c.w, c.h, c.type), c.data) << c.w << "x" << c.h << " type " << c.type;
        EXPECT_EQ(tableBlockSize(c.w, c.h, c.type, c.nameLength), c.block) << c.w << "x" << c.h << " type " << c.type;
    }
}

TEST_F(Tables, PackedTwelveBitCells)
{
    // Two packed cells share three bytes and a row of three occupies five, so row 1 starts at byte
    // 5. Cell (2,1) fills byte 8 and the upper half of byte 9; cell (1,1) takes the lower half of
    // byte 6 and all of byte 7.
    eMemoryMapTblEntry t = makeTable(2, 3, 2, varTypeU12);
    const size_t cells = 2 + 4 + 8 + 6;
    EXPECT_EQ(t.offset, int32_t(cells));
    t.setRawCell(2, 1, 0xABC);
    EXPECT_EQ(bytes(cells + 8, 2), (Bytes{0xAB, 0xC0}));
    t.setRawCell(1, 1, 0x123);
    EXPECT_EQ(bytes(cells + 5, 3), (Bytes{0x00, 0x01, 0x23}));
    EXPECT_EQ(t.getRawCell(2, 1), 0xABC);
    EXPECT_EQ(t.getRawCell(1, 1), 0x123);
    EXPECT_EQ(t.getRawCell(0, 1), 0);
    // 5000 does not fit into twelve bits and stops at 4095 instead of wrapping.
    t.setRawCell(0, 0, 5000);
    EXPECT_EQ(t.getRawCell(0, 0), 4095);
    EXPECT_EQ(bytes(cells + 12, 1), Bytes{0xAA});  // block ends before

    eMemoryMapTblEntry s = makeTable(100, 3, 0, varTypeS12);
    // -3000 stops at -2048, which is 0x800 in twelve bits: the 8 goes into the lower half of byte
    // 1 and 00 into byte 2.
    s.setRawCell(1, 0, -3000);
    EXPECT_EQ(s.getRawCell(1, 0), -2048);
    EXPECT_EQ(area[size_t(s.offset) + 1] & 0x0F, 0x08);
    EXPECT_EQ(area[size_t(s.offset) + 2], 0x00);
    // Cells 0 and 1 share byte 1, so this write may replace just its upper half. Reading cell 1
    // again shows that its half survived.
    s.setRawCell(0, 0, -1);
    EXPECT_EQ(s.getRawCell(0, 0), -1);
    EXPECT_EQ(s.getRawCell(1, 0), -2048);

    // The entry's own limits hold in addition to those of the type: 1000 would fit into twelve
    // signed bits but stops at 100.
    s.max = 100;
    s.setRawCell(2, 0, 1000);
    EXPECT_EQ(s.getRawCell(2, 0), 100);
}

// A cell outside the table is another table's byte, or past the area: never written, read 0.
TEST_F(Tables, CellsOutsideTheTableAreNeitherWrittenNorRead)
{
    // One-byte, packed and two-byte cells find their bytes differently, so the bounds have to hold
    // for each.
    for (uint8_t type : {uint8_t(varTypeU8), uint8_t(varTypeU12), uint8_t(varTypeS16)}) {
        SCOPED_TRACE(int(type));
        std::fill(area.begin(), area.end(), 0xAA);
        eMemoryMapTblEntry t = makeTable(2, 3, 2, type);
        const int32_t end = 2 + tableBlockSize(3, 2, type, 0);
        // The copy reaches 64 bytes past the block, so a stray write into whatever follows is
        // noticed too.
        const Bytes before = bytes(0, size_t(end) + 64);
        // With two-byte cells, (200, 200) would lie (200 x 3 + 200) x 2 = 1600 bytes behind the
        // first cell, outside the whole area.
        for (const auto& [x, y] : std::vector<std::pair<int, int>>{{3, 0}, {3, 1}, {-1, 0}, {0, 2}, {0, -1}, {200, 200}})
            t.setRawCell(x, y, 77);
        EXPECT_EQ(bytes(0, size_t(end) + 64), before);
        t.setRawCell(2, 1, 9);
        EXPECT_EQ(t.getRawCell(2, 1), 9);
        // Past the last column the next row's first cell would be read.
        t.setRawCell(0, 1, 5);
        EXPECT_EQ(t.getRawCell(3, 0), 0);
        EXPECT_EQ(t.getRawCell(0, 2), 0);
        EXPECT_EQ(t.getRawCell(-1, 1), 0);
    }
    // A table without cells (0 x 0) takes none.
    std::fill(area.begin(), area.end(), 0xAA);
    eMemoryMapTblEntry empty = makeTable(2, 0, 0, varTypeU16);
    const Bytes before = bytes(0, 64);
    empty.setRawCell(0, 0, 1234);
    EXPECT_EQ(bytes(0, 64), before);
    EXPECT_EQ(empty.getRawCell(0, 0), 0);
}

TEST_F(Tables, CellTypesAndPhysicalValues)
{
    eMemoryMapTblEntry u8 = makeTable(2, 2, 0, varTypeU8);
    // 8-bit cells saturate, 300 to 255 and -300 to -128, whereas the 16-bit cell below wraps 70000
    // to 4464.
    u8.setRawCell(1, 0, 300);
    EXPECT_EQ(u8.getRawCell(1, 0), 255);
    eMemoryMapTblEntry s8 = makeTable(20, 2, 0, varTypeS8);
    s8.setRawCell(0, 0, -300);
    EXPECT_EQ(s8.getRawCell(0, 0), -128);
    eMemoryMapTblEntry u16 = makeTable(40, 2, 2, varTypeU16);
    u16.setRawCell(1, 1, 70000);  // 16-bit cells keep the low bits
    EXPECT_EQ(u16.getRawCell(1, 1), 70000 & 0xFFFF);
    u16.divider = 10;
    // 2.25 times the divider is 22.5, which is stored as 23 and therefore reads back as 2.3.
    u16.setCellValue(0, 1, 2.25);
    EXPECT_EQ(u16.getRawCell(0, 1), 23);
    EXPECT_DOUBLE_EQ(u16.getCellValue(0, 1), 2.3);
    // Without a block there is no memory to use: reading gives 0, and writing has to return
    // without storing.
    eMemoryMapTblEntry unattached;
    unattached.type = varTypeU8;
    EXPECT_EQ(unattached.getRawCell(0, 0), 0);
    unattached.setRawCell(0, 0, 5);
}

TEST_F(Tables, WholeRowsOfSixteenBitCellsAreClampedAndBigEndian)
{
    // 11 cells: one run of eight and three after it.
    eMemoryMapTblEntry t = makeTable(200, 11, 2, varTypeS16);
    t.min = -1000;
    t.max = 30000;
    const int32_t row[11] = {-3000, -2000, -1000, 0, 1000, 2000, 3000, 4000, 5000, 6000, 40000};
    const int32_t expected[11] = {-1000, -1000, -1000, 0, 1000, 2000, 3000, 4000, 5000, 6000, 30000};
    // The row is clamped to the entry's limits before it is stored, so 40000 becomes 30000 rather
    // than a wrapped negative number. Row 0 staying zero shows that the start offset takes the row
    // into account.
    t.setRawRow(0, 1, row, 11);
    for (int c = 0; c < 11; c++) {
        EXPECT_EQ(t.getRawCell(c, 1), expected[c]) << c;
        EXPECT_EQ(t.getRawCell(c, 0), 0) << c;
    }
    // Eleven two-byte cells make a row of 22 bytes, and the last cell starts 20 bytes into it.
    const size_t first = size_t(t.offset) + 2 * 11;  // row 1
    EXPECT_EQ(bytes(first, 2), (Bytes{0xFC, 0x18}));            // -1000
    EXPECT_EQ(bytes(first + 20, 2), (Bytes{0x75, 0x30}));       // 30000
    // A run starting inside the row writes only its cells.
    const int32_t two[2] = {7, 8};
    t.setRawRow(8, 0, two, 2);
    EXPECT_EQ(t.getRawCell(7, 0), 0);
    EXPECT_EQ(t.getRawCell(8, 0), 7);
    EXPECT_EQ(t.getRawCell(9, 0), 8);
    EXPECT_EQ(t.getRawCell(10, 0), 0);
}

TEST_F(Tables, NamesAndEmptyTables)
{
    eMemoryMapTblEntry boost = makeTable(2, 4, 0, varTypeS16, "boost");
    EXPECT_EQ(boost.blockSize, 28);
    EXPECT_EQ(boost.getUserName(), "boost");
    EXPECT_EQ(boost.getDisplayName(), "boost");
    eMemoryMapTblEntry plain = makeTable(40, 4, 0, varTypeS16);
    EXPECT_EQ(plain.blockSize, 22);
    EXPECT_EQ(plain.getUserName(), "");
    EXPECT_EQ(plain.getDisplayName(), "default");
    // Without cells or axes, the four header bytes and abc padded to four make 8.
    eMemoryMapTblEntry empty = makeTable(80, 0, 0, varTypeU8, "abc");
    EXPECT_EQ(empty.blockSize, 8);
    EXPECT_EQ(empty.getUserName(), "abc");
    EXPECT_FALSE(empty.xAxis.present());
    empty.id = "idle";
    empty.typeName = "u8";
    // The caller owns the node that toXML returns, hence the delete. With no axes and no cells it
    // has no children but still carries the name.
    wxXmlNode* node = empty.toXML();
    EXPECT_EQ(node->GetChildren(), nullptr);
    EXPECT_EQ(node->GetAttribute("userName"), "abc");
    delete node;
}

TEST_F(Tables, AxisWordsFollowTheChannelsSign)
{
    eMemoryMapTblEntry t = makeTable(2, 3, 0, varTypeU8);
    // The channel word is the number with the top bit set for a signed channel: 300 is 0x012C and
    // is stored as 0x812C. It follows the four header bytes of the block at 2, so it lies at 6.
    t.xAxis.setChannel(300);
    EXPECT_EQ(bytes(6, 2), (Bytes{0x81, 0x2C}));
    EXPECT_TRUE(t.xAxis.isSigned());
    t.xAxis.setRawBin(0, -5);
    EXPECT_EQ(t.xAxis.rawBin(0), -5);
    // Binding another channel leaves the bins' bytes alone. The word written as -5 is 0xFFFB,
    // which an unsigned channel reads as 65531.
    t.xAxis.setChannel(301);
    EXPECT_EQ(bytes(6, 2), (Bytes{0x01, 0x2D}));
    EXPECT_EQ(t.xAxis.rawBin(0), 65531);
    EXPECT_EQ(t.xAxis.channel, 301);
    EXPECT_EQ(t.xAxis.headerOffset(), 6);
    // This lookup gives a default record for any number, so 300 loses its sign bit although the
    // number stays the same. The previous lookup is kept and put back below.
    const eChannelRecordLookup signedOnes = setChannelRecordLookup([](uint32_t, eChannelRecord& r) {
        r = eChannelRecord();
        return true;
    });
    t.xAxis.setChannel(300);  // the same number unsigned
    EXPECT_EQ(bytes(6, 2), (Bytes{0x01, 0x2C}));
    setChannelRecordLookup(signedOnes);
    t.xAxis.setChannel(301);

    eMemoryMapTblEntry copy;  // attaching reads the binding back from the word
    copy.attach(area.data(), 2);
    EXPECT_EQ(copy.xAxis.channel, 301);
    EXPECT_EQ(copy.xAxis.count, 3);
}

TEST_F(Tables, OrderedBinsAndCursor)
{
    eMemoryMapTblEntry t = makeTable(2, 3, 0, varTypeU8);
    t.xAxis.setChannel(301);
    struct Case {
        int bin;
        double value;
        int32_t stored;
    };
    // An end bin stops one raw step before its neighbour: 25 in bin 0 becomes 19, and 15 in bin 2
    // becomes 21. The middle bin keeps its 20 when asked for 35 but accepts 12, which lies between
    // 10 and 30. On this unsigned channel -4 ends at 0.
    const Case cases[] = {{1, 35, 20}, {0, 25, 19}, {2, 15, 21}, {1, 12, 12}, {0, -4, 0}};
    for (const Case& c : cases) {
        // The bins go back to 10 20 30 before each case, because the accepted value depends on the
        // neighbours.
        t.xAxis.setRawBins(eArray<int32_t>{});
        for (int i = 0; i < 3; i++)
            t.xAxis.setRawBin(i, 10 * (i + 1));
        t.xAxis.setBinValue(c.bin, c.value);
        EXPECT_EQ(t.xAxis.rawBin(c.bin), c.stored) << "bin " << c.bin << " value " << c.value;
    }

    eMemoryMapTblEntry five = makeTable(100, 5, 0, varTypeU8);
    five.xAxis.setChannel(301);
    for (int i = 0; i < 5; i++)
        five.xAxis.setRawBin(i, 100 * i);
    // The newest sample is placed along the axis: 150 on bins 0 to 400 gives 0.375. At the last
    // bin the position stops at 0.995 instead of 1, and below the first bin it is 0. An axis
    // without a channel answers -1.
    storeSample(301, 1);  // 150
    EXPECT_DOUBLE_EQ(five.xAxis.currentPosition(), 0.375);
    storeSample(301, 2);  // 400
    EXPECT_DOUBLE_EQ(five.xAxis.currentPosition(), 0.995);
    storeSample(301, 3);  // -1
    EXPECT_DOUBLE_EQ(five.xAxis.currentPosition(), 0.0);
    EXPECT_DOUBLE_EQ(five.xAxis.binPosition(1), 0.25);
    eTableAxis unbound;
    EXPECT_DOUBLE_EQ(unbound.currentPosition(), -1.0);
}

TEST_F(Tables, ScalingAndOneBinAxes)
{
    eMemoryMapTblEntry t = makeTable(2, 2, 0, varTypeU8);
    t.xAxis.setChannel(302);  // raw x 5 / 10 - 40
    t.xAxis.setRawBin(0, 100);
    EXPECT_FLOAT_EQ(t.xAxis.binValue(0), 10.0f);
    // (-41.25 + 40) x 10 / 5 is -2.5, which rounds away from zero to -3.
    EXPECT_EQ(t.xAxis.valueToRawBin(-41.25), -3);
    EXPECT_TRUE(t.xAxis.hasScaledChannel());
    // A channel without a description shows its number and unit; once desc is set, it takes their
    // place.
    EXPECT_EQ(t.xAxis.getChannelName(), "302[degC]");
    t.xAxis.desc = "Coolant";
    EXPECT_EQ(t.xAxis.getChannelName(), "Coolant");

    t.xAxis.setChannel(303);  // divider 0.5 counts as 1
    EXPECT_FLOAT_EQ(t.xAxis.binValue(0), 100.0f);
    EXPECT_EQ(t.xAxis.valueToRawBin(7), 7);
    t.xAxis.setChannel(304);  // multiplier 0 counts as 1 when converting back
    EXPECT_EQ(t.xAxis.valueToRawBin(7), 7);

    t.xAxis.setChannel(301);
    t.xAxis.setRawBin(0, 50);
    t.xAxis.setRawBin(1, 50);
    EXPECT_DOUBLE_EQ(t.xAxis.binPosition(1), 0.0);  // equal first and last bins

    eMemoryMapTblEntry one = makeTable(100, 1, 0, varTypeU8);
    // A single bin has no neighbours to hold it back, so 44 is accepted as it is, and both
    // positions are 0.
    one.xAxis.setChannel(301);
    one.xAxis.setRawBin(0, 9);
    one.xAxis.setBinValue(0, 44);
    EXPECT_EQ(one.xAxis.rawBin(0), 44);
    EXPECT_DOUBLE_EQ(one.xAxis.binPosition(0), 0.0);
    storeSample(301, 4);  // 60
    EXPECT_DOUBLE_EQ(one.xAxis.currentPosition(), 0.0);
}

TEST_F(Tables, CellAndBinTexts)
{
    eMemoryMapTblEntry t = makeTable(2, 4, 0, varTypeS16);
    struct Case {
        const char* text;
        std::vector<int32_t> cells;
        bool ok;
    };
    // A word that is no number, or one too big for 32 bits, becomes 0 and makes the result false.
    // Runs of spaces separate once, but a leading space counts as an empty first cell. Missing
    // cells become 0 and surplus words are dropped, both without an error.
    const Case cases[] = {
        {"1 2 x 4", {1, 2, 0, 4}, false},
        {"1   2  3    4", {1, 2, 3, 4}, true},
        {" 1 2 3", {0, 1, 2, 3}, true},
        {"5 6", {5, 6, 0, 0}, true},
        {"1 2 3 4 5", {1, 2, 3, 4}, true},
        {"-7 +8 99999999999 4", {-7, 8, 0, 4}, false},
    };
    for (const Case& c : cases) {
        eMigrationReport report;
        EXPECT_EQ(t.parseCells(c.text, &report, "Boost"), c.ok) << c.text;
        std::vector<int32_t> got;
        for (int x = 0; x < 4; x++)
            got.push_back(t.getRawCell(x, 0));
        EXPECT_EQ(got, c.cells) << c.text;
        if (c.ok) {
            EXPECT_EQ(report.reportText, "");
        } else {
            EXPECT_EQ(report.errorCount, 1);
            EXPECT_EQ(report.reportText,
                      "Error: Content of the table 'Boost' is not valid. Default value 0 will be assigned.\n");
        }
    }
    // The report may be null.
    t.parseCells("1 -2 3 4", nullptr, "Boost");
    EXPECT_EQ(t.cellsText(), "1 -2 3 4");

    t.xAxis.setChannel(300);
    EXPECT_TRUE(t.xAxis.parseBins("-10  0 10 20"));
    EXPECT_EQ(t.xAxis.binsText(), "-10 0 10 20");
    // Too few bins count as a failure, unlike too few cells, though the missing ones are set to 0
    // as well.
    EXPECT_FALSE(t.xAxis.parseBins("1 2"));
    EXPECT_EQ(t.xAxis.binsText(), "1 2 0 0");
}

TEST_F(Tables, SwitchBinsNameTablesAndVariables)
{
    eMemoryMapTblEntry sw = makeTable(2, 1, 3, varTypeU8);
    sw.id = "switch";
    sw.isSwitch = 1;
    eMemoryMapTblEntry fuel = makeTable(100, 2, 0, varTypeU8);
    fuel.id = "fuel";
    g_memoryMap.tables.add(sw);
    g_memoryMap.tables.add(fuel);
    eMemoryMapVarEntry gear;
    gear.id = "gear";
    gear.setTypeName("u8");
    gear.offset = 0x40;
    g_memoryMap.addVariable(gear);
    g_memoryMap.scopes.add(eMemoryMapScope{"general", 0, 1});

    eTableAxis& y = g_memoryMap.tables[0].yAxis;
    // Each bin word names its target: a table by its index, so fuel is 1; a variable by its offset
    // with the top bit set, so gear at 0x40 is 0x8040; an unknown name by 0xFFFF. Unknown names do
    // not make the parse fail.
    EXPECT_TRUE(y.parseSwitchBins("fuel gear unknown"));
    EXPECT_EQ(y.rawBin(0), 1);
    EXPECT_EQ(uint16_t(y.rawBin(1)), 0x8040);
    EXPECT_EQ(uint16_t(y.rawBin(2)), 0xFFFF);
    EXPECT_EQ(y.switchBinsText(), "fuel gear unknown");
    EXPECT_TRUE(y.parseSwitchBins("nothing"));
    EXPECT_EQ(uint16_t(y.rawBin(0)), 0xFFFF);
    y.setRawBin(0, 7);       // no such table
    y.setRawBin(1, 0x8041);  // no variable at that offset
    EXPECT_EQ(y.switchBinsText(), "unknown unknown unknown");
}

TEST_F(Tables, AxisChannelsFromProjectTexts)
{
    eMemoryMapTblEntry t = makeTable(2, 2, 0, varTypeU8);
    t.xAxis.setChannel(301);
    eMigrationReport report;
    // A channel that cannot be resolved leaves the old binding in place and adds a note, not an
    // error.
    EXPECT_FALSE(t.xAxis.readXml("1 2", "rpmX", false, &report));
    EXPECT_EQ(t.xAxis.channel, 301);
    EXPECT_EQ(report.noteCount, 1);
    EXPECT_EQ(report.reportText, "Note: Axis channel 'rpmX' not found.\n");
    EXPECT_TRUE(t.xAxis.readXml("3 4", "rpmIn", false, &report));
    EXPECT_EQ(t.xAxis.channel, 17);
    EXPECT_EQ(t.xAxis.binsText(), "3 4");
    // The channel resolves here, so the false comes from the z among the bins.
    EXPECT_FALSE(t.xAxis.readXml("3 z", "rpmIn", false, &report));
}

TEST_F(Tables, ChannelTextsGoThroughTheOperandParser)
{
    // The object is not passed to anything; having it in place is enough. testChannels does not
    // know kvq.a1, so the 5 below has to come from the parser.
    eTestOperandParser parser;
    eMemoryMapTblEntry t = makeTable(2, 2, 0, varTypeU8);
    eMigrationReport report;
    EXPECT_TRUE(t.xAxis.readXml("1 2", "kvq.a1", false, &report));
    EXPECT_EQ(t.xAxis.channel, 5);
    EXPECT_EQ(t.xAxis.getChannelName(), "kvq.a1");
    wxXmlNode* x = t.xAxis.toXML("x", false);
    EXPECT_EQ(x->GetAttribute("channel"), "kvq.a1");
    delete x;
    EXPECT_FALSE(t.xAxis.readXml("1 2", "kvq.zz", false, &report));
    EXPECT_EQ(t.xAxis.channel, 5);
    EXPECT_EQ(report.noteCount, 1);
    EXPECT_EQ(report.reportText, "Note: Axis channel 'kvq.zz' not found.\n");
}

TEST_F(Tables, ProjectElementIsWellFormed)
{
    // The angle brackets in the name would break the saved document if they were written
    // unescaped, which the xmllint run at the end would report.
    eMemoryMapTblEntry t = makeTable(2, 2, 2, varTypeS16, "my <map>");
    t.id = "ign";
    t.typeName = "s16";
    t.subIndex = 1;
    t.subCount = 2;
    t.isSwitch = 0;
    t.xAxis.setChannel(300);
    t.yAxis.setChannel(301);
    t.parseCells("1 2 3 -4", nullptr, "ign");
    wxXmlNode* node = t.toXML();
    std::vector<wxString> names;
    for (const wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext())
        names.push_back(a->GetName());
    EXPECT_EQ(names, (std::vector<wxString>{"id", "sub", "type", "userName"}));
    const wxXmlNode* x = node->GetChildren();
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->GetName(), "x");
    std::vector<wxString> axisNames;
    for (const wxXmlAttribute* a = x->GetAttributes(); a; a = a->GetNext())
        axisNames.push_back(a->GetName());
    EXPECT_EQ(axisNames, (std::vector<wxString>{"size", "signed", "channel", "data"}));
    EXPECT_EQ(x->GetAttribute("signed"), "1");
    ASSERT_NE(x->GetNext(), nullptr);
    EXPECT_EQ(x->GetNext()->GetName(), "y");
    EXPECT_EQ(x->GetNext()->GetAttribute("signed"), "0");
    ASSERT_NE(x->GetNext()->GetNext(), nullptr);
    EXPECT_EQ(x->GetNext()->GetNext()->GetAttribute("data"), "1 2 3 -4");

    wxXmlDocument doc;
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, "project");
    // The root takes over the node and the document takes over the root, so this test must not
    // delete the node itself.
    root->AddChild(node);
    doc.SetRoot(root);
    const std::string path = eTestEnv::freshFolder("table-xml") + "/table.xml";
    ASSERT_TRUE(doc.Save(path));
    std::string output;
    EXPECT_EQ(eTestEnv::run("xmllint --noout " + path, &output), 0) << output;
}

TEST_F(Tables, DefaultBinsFromDefinitionTexts)
{
    struct Case {
        const char* text;
        uint8_t count;
        uint16_t channel;
        std::vector<int32_t> bins;
    };
    // Two numbers are start and step, and one number alone steps by 1. A channel name spreads its
    // range over the bins: 0..8000 over five gives steps of 2000, and a single bin gets the lower
    // limit. Numbers and an empty text bind channel 2, an unknown name channel 3 with zero bins.
    const Case cases[] = {
        {"0,100", 5, 2, {0, 100, 200, 300, 400}},
        {"-50,25", 3, 2, {-50, -25, 0}},
        {"10", 4, 2, {10, 11, 12, 13}},
        {"rpmIn", 5, 17, {0, 2000, 4000, 6000, 8000}},
        {"rpmIn", 1, 17, {0}},
        {"", 2, 2, {0, 0}},
        {"rpmX", 2, 3, {0, 0}},
    };
    for (const Case& c : cases) {
        // Room for the channel word, the bins and two spare bytes that must keep their 0xAA.
        std::vector<uint8_t> word(2 + 2 * c.count + 2, 0xAA);
        eTableAxis axis;
        EXPECT_EQ(axis.initDefaultBins(word.data(), word.data(), c.text, c.count), 2 + 2 * c.count) << c.text;
        EXPECT_EQ(axis.channel, c.channel) << c.text;
        // Channel 2 is unsigned here, so -50 would read as 65486 without the cast to 16 signed
        // bits.
        std::vector<int32_t> got;
        for (int i = 0; i < c.count; i++)
            got.push_back(int16_t(axis.rawBin(i)));
        EXPECT_EQ(got, c.bins) << c.text;
        EXPECT_EQ(word[size_t(2 + 2 * c.count)], 0xAA) << c.text;
    }
}

TEST_F(Tables, ClearTakesTheDefaultLists)
{
    eMemoryMapTblEntry t = makeTable(2, 3, 2, varTypeU8);
    t.defaultValue = 7;
    t.defaultXBins = eArray<int32_t>();
    for (int32_t v : {1, 2, 3, 4})  // longer than the axis: cut
        t.defaultXBins.add(v);
    t.defaultYBins.add(9);          // shorter: the rest stays
    t.yAxis.setRawBin(1, 55);
    // The list covers two cells, and the second is clamped to 255; the other four take
    // defaultValue.
    t.defaultCells.add(100);
    t.defaultCells.add(300);
    t.clear();
    EXPECT_EQ(t.xAxis.binsText(), "1 2 3");
    EXPECT_EQ(t.yAxis.binsText(), "9 55");
    EXPECT_EQ(t.cellsText(), "100 255 7 7 7 7");
    EXPECT_EQ(area[size_t(2 + 4 + 8)], 0);  // the y axis word is not a bin
}

TEST_F(Tables, MovesKeepTheViewOnTheBlock)
{
    eMemoryMapTblEntry t = makeTable(2, 2, 0, varTypeU8, "ab");
    t.xAxis.setChannel(301);
    t.setRawCell(1, 0, 42);
    const int32_t size = t.blockSize;
    // The block is 14 bytes long and moves by 10, so source and target overlap and memmove is
    // required. The bytes go first, then moveBy makes the entry follow them.
    std::memmove(area.data() + 2 + 10, area.data() + 2, size_t(size));
    t.moveBy(10);
    EXPECT_EQ(t.blockOffset, 12);
    EXPECT_EQ(t.header, area.data() + 12);
    EXPECT_EQ(t.getRawCell(1, 0), 42);
    EXPECT_EQ(t.getUserName(), "ab");
    EXPECT_EQ(t.xAxis.headerOffset(), 16);
    EXPECT_EQ(t.xAxis.channel, 301);
    EXPECT_TRUE(t.hasAxisChannels());
    // Channel 2 counts as no channel, although it is a valid word in the block.
    t.xAxis.setChannel(2);
    EXPECT_FALSE(t.hasAxisChannels());
}
} // namespace
