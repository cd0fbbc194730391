// Operation rows: which rows belong to which number, function and output, the older
// definitions' constant fields, the channel families, and the row-block operations.
#include "model/projectitems/formula_text.h"
#include "core/packet_buffer.h"
#include "operation_rows_fixture.h"

#include <string>
#include <vector>

namespace {

// The rows as "type/flags" pairs.
std::string shape(const eArray<eOperationRow>& rows)
{
    std::string out;
    for (const eOperationRow& r : rows)
        out += (out.empty() ? "" : " ") + std::to_string(r.type) + "/" + std::to_string(r.flags);
    return out;
}

// Leaving the numbers out of the layout gives a definition with no number variable (-1), so
// function f sits at table index f instead of numberCount + f. Each block here ends at the row
// whose flags contain 4: row 0 (flags 5) is function 0, rows 1 and 2 (flags 1, then 7) are
// function 1.
TEST_F(OperationRows, WithoutNumbersFunctionsStartAtTableIndexZero)
{
    eRowsLayout layout;
    layout.numbers = 0;
    define(84, layout);
    use(functionKind, 2);
    putRows(0, {row(1, 5, chX), row(7, 1, chY, chNone, 3), row(9, 7, chX, chY)});
    const eOperationTables& o = g_operationTables;
    EXPECT_EQ(o.numberCount, 0);
    EXPECT_EQ(o.numberVariable, -1);
    EXPECT_EQ(o.functionCount, 2);
    EXPECT_EQ(o.elementCount, 2);
    EXPECT_EQ(o.firstRow[0], 0);
    EXPECT_EQ(o.rowCount[0], 1);
    EXPECT_EQ(o.firstRow[1], 1);
    EXPECT_EQ(o.rowCount[1], 2);
    // firstRow has one entry past the last element. It holds the first row after the blocks: 1 + 2
    // = 3.
    EXPECT_EQ(o.firstRow[2], 3);
    ASSERT_EQ(shape(getFunctionRows(1)), "7/1 9/7");
    EXPECT_EQ(getFunctionRows(1)[0].const1, 3);
    EXPECT_EQ(o.usedRows, 3);
}

// Table index 0 is the number, 1 is function 0 and 2 is function 1, so function f is looked up at
// numberCount + f.
TEST_F(OperationRows, NumbersComeFirstAndAPlaceholderRowCountsNoRows)
{
    define(84);
    use(numberKind, 1);
    use(functionKind, 2);
    // Number 0: one row; function 0: the placeholder; function 1: two rows.
    putRows(0, {row(65, 5, chX), placeholderRow(), row(1, 1, chY), row(2, 7, chZ)});
    const eOperationTables& o = g_operationTables;
    EXPECT_EQ(o.numberCount, 1);
    EXPECT_EQ(o.functionCount, 2);
    // The placeholder takes up row 1, which is why function 1 starts at row 2, but it is not
    // counted as a row of function 0.
    EXPECT_EQ(o.rowCount[1], 0);
    EXPECT_EQ(o.firstRow[1], 1);
    EXPECT_EQ(getFunctionRows(0).getCount(), 0);
    EXPECT_EQ(shape(getFunctionRows(1)), "1/1 2/7");
    EXPECT_EQ(shape(getNumberRows(0)), "65/5");
    EXPECT_EQ(o.firstRow[3], 4);
    // The argument is a row of the whole array, not an element; row 1 is the placeholder itself.
    const eOperationRow p = readOperationRow(1);
    EXPECT_EQ(p.type, 1);
    EXPECT_EQ(p.flags, 4);
    EXPECT_EQ(p.channel1, 0);
    // A function without rows still has a formula text.
    EXPECT_EQ(getFunctionFormula(0), "false");
}

TEST_F(OperationRows, ARowWithoutFlagsEndsTheScan)
{
    define(84);
    use(numberKind, 0);
    use(functionKind, 3);
    // The gap keeps a type and a channel, so the zero flags alone are what stop the scan.
    eOperationRow gap = row(1, 0, chY);
    putRows(0, {row(1, 5, chX), gap, row(1, 5, chZ)});
    const eOperationTables& o = g_operationTables;
    // usedRows is not cut short by the gap: it reaches the last row in use, although the elements
    // only got row 0.
    ASSERT_EQ(o.usedRows, 3);
    EXPECT_EQ(o.rowCount[0], 1);
    EXPECT_EQ(o.rowCount[1], 0);
    EXPECT_EQ(o.rowCount[2], 0);
    // The later elements point at the start of the first block not taken.
    EXPECT_EQ(o.firstRow[1], 1);
    EXPECT_EQ(o.firstRow[2], 1);
    EXPECT_EQ(o.firstRow[3], 1);
}

// The versions lie on both sides of each limit. channel3 reads as 2 up to version 8 and from the
// image from 9 on; the multipliers read as 0 up to version 30 and from the image from 31 on. The
// same raw values, 7 and 3, are written in each case, so a constant in the result shows that the
// stored field was not used.
TEST_F(OperationRows, OlderDefinitionsReadConstantsForTheFieldsTheyLack)
{
    const struct {
        uint16_t version;
        int channel3;
        int multiplier;
    } cases[] = {{8, 2, 0}, {9, 7, 0}, {30, 7, 0}, {31, 7, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        define(c.version);
        rowField("channel3")->setRaw(7, rowOffset(0));
        for (const char* m : {"multiplier1", "multiplier2", "multiplier3"})
            rowField(m)->setRaw(3, rowOffset(0));
        const eOperationRow r = readOperationRow(0);
        EXPECT_EQ(r.channel3, c.channel3);
        EXPECT_EQ(r.multiplier1, c.multiplier);
        EXPECT_EQ(r.multiplier2, c.multiplier);
        EXPECT_EQ(r.multiplier3, c.multiplier);
    }
}

TEST_F(OperationRows, OutputFamiliesStayUnboundAndOutputsAbsent)
{
    define(84);
    // 0xC000 is the base each output channel family keeps while it is bound to no output.
    for (uint16_t base : g_operationTables.outputChannels)
        EXPECT_EQ(base, 0xC000);
    EXPECT_EQ(g_operationTables.outputCount, 0);
    EXPECT_EQ(g_operationTables.outputVariable, -1);
    EXPECT_FALSE(kind(outputKind).present);
    EXPECT_EQ(g_operationTables.deletedChannel, 6);
    // The row array is written by its kinds, not as a plain array.
    EXPECT_TRUE(g_adapterManager.ownsVariable(g_operationTables.operationsVariable));
}

// The tables have room for 202 elements, indices 0 to 201. With 210 functions of one row each,
// functionCount keeps the full 210 while elementCount stops at 202, and the end entry
// firstRow[202] is still filled. A function past the limit, such as 205, gives an empty list
// instead of reading beyond the tables, and the user is told once.
TEST_F(OperationRows, MoreElementsWithRowsThanTheTablesHoldStopAtTheirSize)
{
    eRowsLayout layout;
    layout.numbers = 0;
    layout.functions = 210;
    // More rows than functions, so the table size is the limit reached and not the row array.
    layout.rows = 256;
    define(84, layout);
    use(functionKind, 210);
    for (int r = 0; r < 210; r++)
        writeOperationRow(uint16_t(r), row(1, 5, chX));
    rebuildOperationTables();
    const eOperationTables& o = g_operationTables;
    EXPECT_EQ(o.functionCount, 210);
    EXPECT_EQ(o.elementCount, 202);
    EXPECT_EQ(o.firstRow[201], 201);
    EXPECT_EQ(o.rowCount[201], 1);
    EXPECT_EQ(o.firstRow[202], 202);
    EXPECT_EQ(getFunctionRows(205).getCount(), 0);
    EXPECT_EQ(promptMessages(), std::vector<wxString>{"More than 202 numbers, functions and outputs have operation "
                                                      "rows: the rest get none."});
}

TEST_F(OperationRows, FreeBytesCountTheRowsLeft)
{
    define(84);
    use(functionKind, 1);
    putRows(0, {row(1, 5, chX), row(1, 5, chY)});
    // 32 rows of 18 bytes, 2 used.
    EXPECT_EQ(g_operationTables.rowSize, 18);
    EXPECT_EQ(getFreeOperationBytes(), 30 * 18);
    const uint8_t* data = getRowData(1);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data, g_memoryMap.working().bytes + rowOffset(1));
    // The rows are 0 to 31, so 32 is the first index without data. Flags read past the end come
    // back as 0, the same value that marks a row not in use.
    EXPECT_EQ(getRowData(32), nullptr);
    EXPECT_EQ(getRowFlags(40), 0);
}

// Each step edits the image through the packet and then rebuilds the tables, because ownership of
// rows follows from their order alone. The steps build on each other: the used rows go 3, 5, 4, 6,
// 5 and back to 6.
TEST_F(OperationRows, RowBlocksAreInsertedReplacedAndRemoved)
{
    define(84);
    use(numberKind, 1);
    use(functionKind, 2);
    putRows(0, {row(65, 5, chX), row(1, 5, chX), row(1, 5, chZ)});
    ePacketBuffer packet;
    eArray<eOperationRow> two;
    two.add(row(3, 1, chY));
    two.add(row(4, 7, chY));
    // Function 0 gets two rows before its own.
    ASSERT_TRUE(insertOperationRows(packet, 1, two, false));
    rebuildOperationTables();
    EXPECT_EQ(shape(getNumberRows(0)), "65/5");
    EXPECT_EQ(g_operationTables.usedRows, 5);
    // The old rows 1 and 2 moved up by the two inserted rows, to 3 and 4. With only two functions,
    // the chZ row now belongs to no element but still counts as used.
    EXPECT_EQ(readOperationRow(3).channel1, chX);
    EXPECT_EQ(readOperationRow(4).channel1, chZ);
    // The new block is taken by function 0; the old rows follow.
    EXPECT_EQ(shape(getFunctionRows(0)), "3/1 4/7");
    ASSERT_EQ(shape(getFunctionRows(1)), "1/5");
    EXPECT_EQ(getFunctionRows(1)[0].channel1, chX);

    // Function 0 shrinks to its placeholder row.
    ASSERT_TRUE(replaceOperationRows(packet, 1, eArray<eOperationRow>(), true));
    rebuildOperationTables();
    EXPECT_EQ(g_operationTables.usedRows, 4);
    EXPECT_EQ(getFunctionRows(0).getCount(), 0);
    EXPECT_EQ(readOperationRow(1).flags, 4);
    ASSERT_EQ(getFunctionRows(1).getCount(), 1);
    EXPECT_EQ(getFunctionRows(1)[0].channel1, chX);
    // Two rows became one, so the tail moved down and the row it left at the end was cleared.
    EXPECT_EQ(readOperationRow(4).flags, 0);

    // Function 1 grows to three rows.
    eArray<eOperationRow> three;
    three.add(row(1, 1, chY));
    three.add(row(2, 1, chZ));
    three.add(row(1, 7, chX));
    // The position is a row index: row 0 is the number and row 1 the placeholder, so function 1
    // starts at row 2. One row becomes three and usedRows goes from 4 to 6.
    ASSERT_TRUE(replaceOperationRows(packet, 2, three, false));
    rebuildOperationTables();
    EXPECT_EQ(shape(getFunctionRows(1)), "1/1 2/1 1/7");
    EXPECT_EQ(g_operationTables.usedRows, 6);

    ASSERT_TRUE(removeOperationRows(packet, 0, 1));
    rebuildOperationTables();
    EXPECT_EQ(g_operationTables.usedRows, 5);
    // With the number's row gone, the placeholder has moved to row 0 and would be read as the
    // number's block. The free row inserted next restores the alignment.
    EXPECT_EQ(readOperationRow(0).flags, 4);
    ASSERT_TRUE(insertFreeRows(packet, 0, 1));
    writeOperationRow(0, row(64, 5, chNone, chNone, 9));
    rebuildOperationTables();
    EXPECT_EQ(getNumberFormula(0), "9");
    EXPECT_EQ(getFunctionFormula(1), "{(y) and (not z)}  or  (x)");
    // Growing past the array is refused with nothing moved.
    eArray<eOperationRow> many;
    for (int i = 0; i < 40; i++)
        many.add(row(1, 1, chX));
    // 6 used rows plus 40 do not fit into 32.
    EXPECT_FALSE(insertOperationRows(packet, 1, many, false));
    EXPECT_EQ(g_memoryMap.getUsedArrayLength(g_operationTables.operationsVariable), 6);
}

} // namespace
