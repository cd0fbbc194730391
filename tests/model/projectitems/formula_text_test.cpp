// The formula texts of operation rows, one table of exact strings, and the joins of rows.
#include "model/projectitems/element_settings.h"
#include "model/projectitems/formula_text.h"
#include "operation_rows_fixture.h"

#include <string>

namespace {

struct eRowCase {
    uint16_t version;
    eOperationRow row;
    const char* text;
};

eOperationRow r(uint8_t type, uint16_t c1, uint16_t c2 = chNone, uint16_t c3 = chNone, int16_t const1 = 0,
                uint16_t time1 = 0, uint16_t time2 = 0, uint8_t edge = 0, uint8_t m1 = 1, uint8_t m2 = 1,
                uint8_t m3 = 1)
{
    eOperationRow row;
    row.type = type;
    row.flags = 5;
    row.channel1 = c1;
    row.channel2 = c2;
    row.channel3 = c3;
    row.const1 = const1;
    row.time1 = time1;
    row.time2 = time2;
    row.edgeFlags = edge;
    row.multiplier1 = m1;
    row.multiplier2 = m2;
    row.multiplier3 = m3;
    return row;
}

TEST_F(OperationRows, EachFunctionRowTypePrintsItsText)
{
    const eRowCase cases[] = {
        {84, r(1, chY), "y"},
        {84, r(2, chY), "not y"},
        {84, r(3, chY, chNone, chNone, 125), "y == 125"},
        {84, r(4, chY, chNone, chNone, -3), "y != -3"},
        {84, r(5, chY, chNone, chNone, 1), "y < 1"},
        {84, r(6, chY, chNone, chNone, 1), "y <= 1"},
        {84, r(7, chY, chNone, chNone, 125), "y > 125"},
        {84, r(8, chY, chNone, chNone, 1), "y >= 1"},
        // Divider 10: the value with two decimals and the unit text.
        {84, r(7, chX, chNone, chNone, 125), "x > 12.50V"},
        // A member or a constant first operand compares in channel 1's scaling.
        {84, r(7, uint16_t(0x4000 | chY), chNone, chNone, 125), "y.? > 12.50V"},
        {84, r(7, constant(4), chNone, chNone, 125), "4 > 12.50V"},
        {84, r(8, chT, chNone, chNone, 10), "t >= 25.00"},
        {84, r(9, chY, chZ), "y and z"},
        {84, r(10, chY, chZ), "y or z"},
        {84, r(11, chY, chZ), "y xor z"},
        {84, r(9, chY, chZ, chNone, 0, 50), "y and z, delay true for 0.5s"},
        {84, r(9, chY, chZ, chNone, 0, 50, 155), "y and z, delay true for 0.5s, delay false for 1.55s"},
        {41, r(9, chY, chZ, chNone, 0, 50), "y and z"},
        {42, r(1, chY, chNone, chNone, 0, 0, 200), "y, delay false for 2s"},
        {84, r(12, chY, chNone, chNone, 0, 50, 150), "flash y:0.5s|1.5s"},
        {84, r(13, chY, chZ, chX, 1, 0, 0, 1), "toggle y.rising; default: 1"},
        {84, r(13, chY, chNone, chNone, 0, 0, 0, 0), "toggle y.falling; default: 0"},
        {84, r(14, chY, chNone, chNone, 1, 0, 0, 1), "y.rising"},
        {84, r(14, chY, chNone, chNone, 0x101, 30, 0, 1), "pulse y.rising:0.3s (retrigger)"},
        {84, r(14, chY, chNone, chNone, 1, 30, 0, 0), "pulse y.falling:0.3s"},
        {42, r(14, chY, chNone, chNone, 0x0103, 30, 40, 1), "pulse y.rising:0.3s|0.4s (3x, retrigger)"},
        {41, r(14, chY, chNone, chNone, 0x0103, 30, 40, 1), "pulse y.rising:0.3s|0.4s (3x)"},
        {84, r(15, chY, chZ, chNone, 1), "set if z; reset if y; default: 1"},
        {84, r(15, chNone, chZ, chNone, 0), "set if z; default: 0"},
        {84, r(15, chNone, chNone, chNone, 0), "default: 0"},
        {84, r(16, chX, constant(100), constant(200), 0, 0, 0, 1), "hysteresis/above(x,10.0,20.0)"},
        {84, r(16, chY, chZ, constant(3), 0, 0, 0, 0), "hysteresis/below(y,z,3)"},
        {84, r(17, chY, chNone, chNone, 1, 100), "changed y:1s"},
        {84, r(17, chY, chNone, chNone, 4, 100), "changed y(threshold=4):1s"},
        {84, r(17, chX, chNone, chNone, 4, 100), "changed x(threshold=0.40):1s"},
        // No delay suffix from type 12 on.
        {84, r(17, chY, chNone, chNone, 1, 100, 100), "changed y:1s"},
        {84, r(12, chY, chNone, chNone, 0, 10, 10), "flash y:0.1s|0.1s"},
        {84, r(0, chY), "??? not-implemented ???"},
        {84, r(18, chY), "??? not-implemented ???"},
        {84, r(64, chY), "??? not-implemented ???"},
        {84, r(9, chNone, chY), "?? and y"},
    };
    for (const eRowCase& c : cases) {
        SCOPED_TRACE(c.text);
        define(c.version);
        EXPECT_EQ(formatFunctionRow(c.row), c.text);
    }
    EXPECT_FALSE(supportsSetReset());
}

TEST_F(OperationRows, EachNumberRowTypePrintsItsText)
{
    define(84);
    const struct {
        eOperationRow row;
        const char* text;
    } cases[] = {
        {r(64, chY, chNone, chNone, -7), "-7"},
        {r(65, chY), "y"},
        {r(67, chY), "y"},
        {r(76, chY), "y"},
        {r(65, chX, chNone, chNone, 0, 0, 0, 0, 0), "raw x"},
        {r(65, chY, chNone, chNone, 0, 0, 0, 0, 0), "y"},
        {r(65, chY, chNone, chNone, 0, 0, 0, 0, 2), "y_*10"},
        {r(65, chY, chNone, chNone, 0, 0, 0, 0, 3), "y_*100"},
        {r(65, chY, chNone, chNone, 0, 0, 0, 0, 9), "y_*1000"},
        {r(66, chY, chZ, chX), "choose(y,z,x)"},
        {r(66, chY, chNone, chNone), "choose(y,??,??)"},
        {r(68, chY, chZ), "(y + z)"},
        {r(69, chY, constant(-2)), "(y - -2)"},
        {r(70, chY, chZ), "min(y, z)"},
        {r(71, chY, chZ), "max(y, z)"},
        {r(72, chY, chZ, chX), "clamp(y, z, x)"},
        {r(73, chY, chZ, chX, 5), "lookup2(y-5, [z,x])"},
        {r(74, chY, chZ, chX, 5, 6), "lookup3(y-5, [z,x,6])"},
        {r(75, chY, chZ, chX, 5, 6, 7), "lookup4(y-5, [z,x,6,7])"},
        {r(77, chY, chNone, chNone, 2), "getTemperatureElement(y[3])"},
        {r(78, chY), "??? not-implemented ???"},
        {r(1, chY), "??? not-implemented ???"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formatNumberRow(c.row), c.text);
    }
}

TEST_F(OperationRows, RowsJoinIntoFormulas)
{
    define(84);
    use(numberKind, 4);
    use(functionKind, 4);
    const auto with = [](eOperationRow row, uint8_t flags) {
        row.flags = flags;
        return row;
    };
    // Numbers: none; a lone 1 / x; x * y / z mod t; groups added.
    putRows(0, {placeholderRow(), with(r(67, chX), 5), with(r(65, chX), 1), with(r(65, chY), 1),
                with(r(67, chZ), 1), with(r(76, chT), 5), with(r(67, chY), 3), with(r(65, chZ), 1),
                with(r(64, chY, chNone, chNone, 4), 7),
                // Functions: none; one row; rows whose first carries the alternative flag; groups.
                placeholderRow(), with(r(1, chX), 5), with(r(1, chY), 3), with(r(2, chZ), 5), with(r(1, chX), 1),
                with(r(2, chY), 1), with(r(1, chZ), 7)});
    EXPECT_EQ(getNumberFormula(0), "0");
    EXPECT_EQ(getNumberFormula(1), "1 / x");
    EXPECT_EQ(getNumberFormula(2), "(x) * (y) / (z) mod (t)");
    EXPECT_EQ(getNumberFormula(3), "{1 / (y) * (z)}  +  (4)");
    EXPECT_EQ(getFunctionFormula(0), "false");
    EXPECT_EQ(getFunctionFormula(1), "x");
    EXPECT_EQ(getFunctionFormula(2), "(y) and (not z)");
    EXPECT_EQ(getFunctionFormula(3), "{(x) and (not y)}  or  (z)");
    EXPECT_EQ(kind(functionKind).getFormulaText(3), "{(x) and (not y)}  or  (z)");
    EXPECT_EQ(kind(numberKind).getFormulaText(1), "1 / x");
    EXPECT_EQ(formatFunctionRowAt(11), "y");
    EXPECT_EQ(formatNumberRowAt(1), "x");
}

TEST_F(OperationRows, ValuesAndOperatorsFormatAsShown)
{
    const struct {
        uint16_t value;
        const char* time;
        const char* current;
    } cases[] = {{150, "1.5s", "15A"}, {155, "1.55s", "15.5A"}, {200, "2s", "20A"},
                 {125, "1.25s", "12.5A"}, {120, "1.2s", "12A"},  {0, "0s", "0A"}};
    for (const auto& c : cases) {
        EXPECT_EQ(formatTime(c.value), c.time);
        EXPECT_EQ(formatCurrent(c.value), c.current);
    }
    EXPECT_EQ(formatTimePair(50, 200), "0.5s|2s");
    EXPECT_EQ(compareOperatorText(3), "==");
    EXPECT_EQ(compareOperatorText(8), ">=");
    EXPECT_EQ(compareOperatorText(9), "???");
    EXPECT_EQ(logicOperatorText(10), "or");
    EXPECT_EQ(logicOperatorText(2), "???");
}

} // namespace
