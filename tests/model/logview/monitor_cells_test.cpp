// The monitors' cell texts: pin states from the device masks, output status codes, loads,
// currents, the power loss estimate with its total, raw values by decimals, the Alt key codes
// and the output monitor's column widths.
#include "model/logview/monitor_cells.h"
#include "foundation/dialog_sizing.h"
#include "support/ui/screen_dpi.h"

#include <gtest/gtest.h>

namespace {

// These tests feed fixed inputs to free functions that turn raw readings into table cells, and
// compare the resulting text, icon, number or width. Most walk a table of cases under
// SCOPED_TRACE, so a failure names the row that broke. A reading travels with a validity flag, and
// "?" is the text expected where a needed reading is invalid. The helper here builds the output
// settings for the power and pin tests, where pin 0 stands for an unused slot. The last test also
// changes the screen scale and sets it back at its end.
eOutputSettings outputOn(uint8_t pin1, uint8_t pin2 = 0, uint8_t pin3 = 0, bool pwm = false, uint16_t hz = 0)
{
    eOutputSettings s;
    s.output1 = pin1;
    s.output2 = pin2;
    s.output3 = pin3;
    s.pwmEnabled = pwm;
    s.pwmFrequency = hz;
    return s;
}

// The loss without PWM follows the square of the current: 300 mW at 10 A is 3 milliohms, 700 mW is
// 7. Pins 1, 5 and 12 fall in the first group here, pins 6 and 11 in the second.
TEST(MonitorCells, PowerLossAtTenAmperes)
{
    struct Case {
        uint8_t pin;
        bool pwm;
        uint16_t hz;
        float milliwatts;
    };
    // PWM at 100 Hz adds the same 480 mW to either pin group: 300 becomes 780 and 700 becomes
    // 1180. The last case has PWM on at 0 Hz and must add nothing.
    const Case cases[] = {
        {1, false, 0, 300.0f},   {1, true, 100, 780.0f}, {6, false, 0, 700.0f},
        {6, true, 100, 1180.0f}, {12, false, 0, 300.0f}, {11, false, 0, 700.0f},
        {5, false, 0, 300.0f},   {11, true, 0, 700.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.pin));
        EXPECT_NEAR(estimatePinPowerLoss(outputOn(c.pin, 0, 0, c.pwm, c.hz), 10.0f, float(c.pin - 1)), c.milliwatts,
                    0.01f);
    }
    EXPECT_EQ(formatHeatingCell(estimatePinPowerLoss(outputOn(1), 10.0f, 0.0f)), "300 mW");
}

TEST(MonitorCells, PinStatusFirstMatchWins)
{
    // The pair is set, then valid. A bad bit is neither, so it must not be taken for an off bit.
    const eMaskBit on{true, true}, off{false, true}, bad{false, false};
    struct Case {
        eMaskBit active, fault, over, shut;
        const char* text;
        int icon;
    };
    // Shutdown counts only together with fault and overcurrent: with overcurrent off, the shutdown
    // bit still gives "Under current" or "Active". An invalid active, fault or overcurrent bit
    // gives "?", but an invalid shutdown bit does not, so a device without that mask can still
    // show "Over current". Overcurrent without a fault stays "Off".
    const Case cases[] = {
        {on, on, on, on, "Shutdown/overheat", 1}, {bad, on, on, on, "?", -1},
        {on, bad, on, on, "?", -1},               {on, on, bad, on, "?", -1},
        {off, on, on, bad, "Over current", 1},    {off, on, on, off, "Over current", 1},
        {off, on, off, on, "Under current", 2},   {on, off, off, on, "Active", 0},
        {off, off, off, off, "Off", -1},          {off, off, on, bad, "Off", -1},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const eMonitorStatus s = decodePinStatus(cases[i].active, cases[i].fault, cases[i].over, cases[i].shut);
        EXPECT_EQ(s.text, cases[i].text);
        EXPECT_EQ(s.icon, cases[i].icon);
    }
}

// The arguments are the mask, its validity and the bit number. Bit 31 must read as set although
// the mask is then a negative number. An invalid mask reports its bits as not set, even where the
// raw value has them. Bit numbers 32 and -1 lie outside the mask, where a plain shift would be
// undefined, and must read as not set.
TEST(MonitorCells, MaskBitsShiftWithTheSign)
{
    EXPECT_TRUE(maskBit(0x4, true, 2).set);
    EXPECT_FALSE(maskBit(0x4, true, 1).set);
    EXPECT_TRUE(maskBit(int32_t(0x80000000u), true, 31).set);
    EXPECT_FALSE(maskBit(0x4, false, 2).set);
    EXPECT_FALSE(maskBit(0x4, false, 2).valid);
    EXPECT_FALSE(maskBit(-1, true, 32).set);
    EXPECT_FALSE(maskBit(-1, true, -1).set);
}

TEST(MonitorCells, OutputStatusCodes)
{
    struct Case {
        int32_t raw;
        bool valid;
        const char* text;
        int icon;
    };
    // Validity is tested before the code, so a valid-looking 1 still gives "?". Codes outside 0 to
    // 3, here 4 and -1, share the shutdown text and icon.
    const Case cases[] = {{1, false, "?", -1},           {0, true, "Off", -1},           {1, true, "Active", 0},
                          {2, true, "Under current", 2}, {3, true, "Over current", 1},   {4, true, "Shutdown/overheat", 1},
                          {-1, true, "Shutdown/overheat", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(decodeOutputStatus(c.raw, c.valid).text, c.text);
        EXPECT_EQ(decodeOutputStatus(c.raw, c.valid).icon, c.icon);
    }
}

TEST(MonitorCells, CellTexts)
{
    // Loads are capped in the text only above 250, so 250 itself keeps its percent sign and 251
    // becomes "250+".
    EXPECT_EQ(formatLoadCell(251, true), "250+");
    EXPECT_EQ(formatLoadCell(250, true), "250%");
    EXPECT_EQ(formatLoadCell(40, true), "40%");
    EXPECT_EQ(formatLoadCell(40, false), "?");
    EXPECT_EQ(formatCountCell(-3, true), "-3");
    EXPECT_EQ(formatCountCell(3, false), "?");
    // The last flag asks for the compact form, which drops the unit because the cell is narrow.
    EXPECT_EQ(formatAmpereCell(2.5, true, true), "2.50");
    EXPECT_EQ(formatAmpereCell(2.5, true, false), "2.50 A");
    EXPECT_EQ(formatAmpereCell(2.5, false, false), "?");
    EXPECT_EQ(formatVoltCell(12.344, true, true), "12.34");
    EXPECT_EQ(formatVoltCell(12.344, true, false), "12.34 V");
    // The total comes in milliwatts and is shown in watts: 600 becomes 0.60.
    EXPECT_EQ(formatPowerTotal(600.0, true), "0.60 W");
    EXPECT_EQ(formatPowerTotal(0.0, true), "0.00 W");
    EXPECT_EQ(formatPowerTotal(600.0, false), "?");
}

TEST(MonitorCells, RawByDecimals)
{
    struct Case {
        int32_t raw;
        int decimals;
        const char* text;
    };
    // A decimals value outside the supported range, here 7 and -1, falls back to three decimals.
    // The sign must survive when the whole part is zero: -1 with two decimals is "-0.01", not
    // "0.01".
    const Case cases[] = {{-5, 1, "-0.5"},    {1234, 0, "1234"}, {1234, 2, "12.34"}, {1234, 3, "1.234"},
                          {1234, 7, "1.234"}, {-1, 2, "-0.01"},  {5, -1, "0.005"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.decimals);
        EXPECT_EQ(formatRawByDecimals(c.raw, c.decimals), c.text);
    }
}

TEST(MonitorCells, LogFrequencyKeys)
{
    struct Case {
        int key;
        bool alt;
        int code;
    };
    // With Alt, the digit keys 1 to 7 (49 to 55) count down, code = 55 - key, so 49 gives 6 and 55
    // gives 0. Their neighbours 48 and 56 give -1. Key 96 needs Alt for code 7, while 127 gives it
    // without.
    const Case cases[] = {{49, true, 6}, {50, true, 5}, {52, true, 3}, {55, true, 0}, {96, true, 7},
                          {49, false, -1}, {56, true, -1}, {48, true, -1}, {96, false, -1}, {127, false, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(monitorLogFrequencyKey(c.key, c.alt), c.code);
    }
}

TEST(MonitorCells, OutputPins)
{
    EXPECT_EQ(formatOutputPins(outputOn(3, 4)), "O3, O4");
    // Pins above 16 are low-side and are numbered from L1, so 18 is L2. The empty middle slot is
    // skipped without leaving a stray comma.
    EXPECT_EQ(formatOutputPins(outputOn(18, 0, 16)), "L2, O16");
    EXPECT_EQ(formatOutputPins(outputOn(0)), "");
    EXPECT_EQ(countOutputPins(outputOn(1, 0, 2)), 2);
}

// The flag selects the symbol view, where the name moves to column 0 and the pins to column 1. A
// column number therefore maps to a stored width only together with the view.
TEST(MonitorCells, OutputMonitorColumns)
{
    EXPECT_STREQ(outputMonitorColumn(0, false).large, "Pin");
    EXPECT_STREQ(outputMonitorColumn(1, false).large, "Name");
    EXPECT_STREQ(outputMonitorColumn(0, true).large, "Name");
    EXPECT_STREQ(outputMonitorColumn(3, true).compact, "A");
    EXPECT_STREQ(outputMonitorColumn(10, false).compact, "Vltg");
    EXPECT_TRUE(outputMonitorColumn(7, false).right);
    EXPECT_FALSE(outputMonitorColumn(2, false).right);
    EXPECT_STREQ(outputMonitorWidthKey(outputMonitorWidthOfColumn(0, false)), "cw.pinPinMode");
    EXPECT_STREQ(outputMonitorWidthKey(outputMonitorWidthOfColumn(1, false)), "cw.name");
    EXPECT_STREQ(outputMonitorWidthKey(outputMonitorWidthOfColumn(1, true)), "cw.pinsSymbolMode");
    EXPECT_STREQ(outputMonitorWidthKey(outputMonitorWidthOfColumn(9, true)), "cw.heatEnergy");
    EXPECT_STREQ(outputMonitorWidthKey(outputMonitorWidthOfColumn(11, true)), "cw.trip");
    EXPECT_EQ(outputMonitorDefaultWidth(owPinPinMode), 28);
    EXPECT_EQ(outputMonitorDefaultWidth(owHeating), 0);
}

TEST(MonitorCells, OutputMonitorWidthsAtTwoScales)
{
    useScreenDpi(96);
    // Column 0 gets 20 extra pixels on top of its stored width: 28 + 20 = 48.
    EXPECT_EQ(outputMonitorDisplayWidth(0, 28, false, 30), 48);
    // Column 10 is the voltage, which the symbol view hides by giving it width 0. Column 11, the
    // trip level, is hidden likewise for definition version 29.
    EXPECT_EQ(outputMonitorDisplayWidth(10, 42, true, 30), 0);
    EXPECT_EQ(outputMonitorDisplayWidth(10, 42, false, 30), 42);
    EXPECT_EQ(outputMonitorDisplayWidth(11, 40, false, 29), 0);
    EXPECT_EQ(outputMonitorStoredWidth(0, 100), 80);
    // 10 pixels are fewer than the 20 extra ones, so the stored width stops at 0 instead of going
    // negative.
    EXPECT_EQ(outputMonitorStoredWidth(0, 10), 0);
    EXPECT_EQ(outputMonitorStoredWidth(2, 100), 100);
    useScreenDpi(144);
    // Only the stored part scales with the screen; the 20 pixels do not: 28 x 1.5 + 20 = 62.
    // Storing reverses this, (62 - 20) / 1.5 = 28, so a width survives the round trip.
    EXPECT_EQ(outputMonitorDisplayWidth(0, 28, false, 30), 62);
    EXPECT_EQ(outputMonitorDisplayWidth(7, 42, false, 30), 63);
    EXPECT_EQ(outputMonitorStoredWidth(0, 62), 28);
    // The scale is not tied to this test's objects, so it is put back for the tests that run
    // afterwards.
    useScreenDpi(96);
}

} // namespace
