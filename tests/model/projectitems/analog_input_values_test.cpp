// What the analog input dialog stores: the member encodings, the pull-resistor codes, the
// threshold labels, the value fields moved by decimal places, the default table and the
// pressure wizard's table on the shipped log map's voltage channels, the grid's sizes.
#include "model/logmap/log_map.h"
#include "model/projectitems/analog_input_values.h"
#include "can_kinds_fixture.h"

#include <gtest/gtest.h>

namespace {

TEST(AnalogInputValues, FieldsEncodeAsTheDeviceStoresThem)
{
    struct Case {
        double volts;
        uint16_t voltage;
    };
    // Volts times 204, rounded: 3.8 gives 775.2 and is stored as 775, 3.2 gives 652.8 and becomes
    // 653. Results outside 16 unsigned bits stop at the ends, so -1 V is stored as 0 and 400 V as
    // 65535.
    for (const Case& c : {Case{3.8, 775}, Case{3.2, 653}, Case{5.0, 1020}, Case{0.0, 0}, Case{0.5, 102},
                          Case{-1.0, 0}, Case{400.0, 65535}})
        EXPECT_EQ(encodeAnalogVoltage(c.volts), c.voltage) << c.volts;
    struct Time {
        double seconds;
        uint16_t stored;
    };
    // Hundredths of a second, with a half rounded up: 0.005 s becomes 1, while 0.004 s becomes 0.
    for (const Time& t : {Time{0.01, 1}, Time{1.5, 150}, Time{655.0, 65500}, Time{0.004, 0}, Time{0.005, 1}})
        EXPECT_EQ(encodeAnalogTime(t.seconds), t.stored) << t.seconds;
    struct Value {
        double value;
        int32_t decimals;
        int16_t stored;
    };
    // The value is multiplied by ten for each decimal place and a half is rounded away from zero,
    // so 1.25 with one place is 12.5 and becomes 13, and -1.25 becomes -13. What does not fit a
    // signed 16-bit number stops at its ends.
    for (const Value& v : {Value{12, 0, 12}, Value{0.12, 2, 12}, Value{1.25, 1, 13}, Value{-1.25, 1, -13},
                           Value{-327.68, 2, -32768}, Value{40000, 0, 32767}, Value{-40000, 0, -32768}})
        EXPECT_EQ(encodeAnalogValue(v.value, v.decimals), v.stored) << v.value << " " << v.decimals;
}

TEST(AnalogInputValues, PullChoicesAndStoredCodes)
{
    // The default entry keeps the type's own code with bit 3.
    const int32_t defaults[5] = {10, 9, 8, 8, 8};
    for (int32_t type = 0; type < 5; type++)
        EXPECT_EQ(encodePullChoice(0, type), defaults[type]) << type;
    // An explicit choice is stored as its list position less one, whatever the type, and without
    // bit 3.
    for (int32_t type = 0; type < 5; type++) {
        EXPECT_EQ(encodePullChoice(1, type), 0);
        EXPECT_EQ(encodePullChoice(2, type), 1);
        EXPECT_EQ(encodePullChoice(3, type), 2);
    }
    struct Case {
        int32_t stored;
        bool reload;
        int32_t choice;
    };
    // Codes 0 to 2 go back to positions 1 to 3. Codes with bit 3, unknown ones such as 5 or 255,
    // and a reload all select the default entry at position 0.
    for (const Case& c : {Case{0, false, 1}, Case{1, false, 2}, Case{2, false, 3}, Case{10, false, 0},
                          Case{8, false, 0}, Case{2, true, 0}, Case{5, false, 0}, Case{255, false, 0}})
        EXPECT_EQ(pullChoiceOf(c.stored, c.reload), c.choice) << c.stored << " " << c.reload;
}

TEST(AnalogInputValues, EachThresholdLabelNamesTheStateItSelects)
{
    // Type 0 is active low, so a voltage above the upper threshold gives 0; type 1 swaps the two
    // states. The stored value1 and value2 of a switch follow the same pairing.
    EXPECT_EQ(upperThresholdLabel(0), "0 if voltage > [V]:");
    EXPECT_EQ(lowerThresholdLabel(0), "1 if voltage < [V]:");
    EXPECT_EQ(upperThresholdLabel(1), "1 if voltage > [V]:");
    EXPECT_EQ(lowerThresholdLabel(1), "0 if voltage < [V]:");
}

TEST(AnalogInputValues, TheFormStoresItsTypesMembers)
{
    struct Case {
        const char* what;
        eAnalogInputForm form;
        eAnalogInputMembers stored;
    };
    // The form carries the fields of all types at once, and the type decides which are stored.
    // Switches ignore the 7 and 9 in the value fields and store the states 0 and 1 with no decimal
    // places. The other types ignore the thresholds and store zero times. The rotary switch drops
    // its two decimal places, so 3 stays 3, while the sensor turns 0.12 into 12.
    const Case cases[] = {
        {"active low", {0, 2, 3.8, 0.01, 3.2, 0.01, 7, 0, 9, 5}, {775, 653, 0, 1, 1, 1, 0}},
        {"active high", {1, 0, 4.0, 0.5, 1.0, 1.25, 7, 0, 9, 5}, {816, 204, 1, 0, 50, 125, 0}},
        {"rotary: no decimals", {2, 2, 3.8, 0.01, 3.2, 0.01, 3, 0.5, 7, 4.5}, {102, 918, 3, 7, 0, 0, 0}},
        {"sensor", {3, 2, 3.8, 0.01, 3.2, 0.01, 0.12, 0.5, -1.5, 4.5}, {102, 918, 12, -150, 0, 0, 2}},
        {"table sensor", {4, 1, 3.8, 0.01, 3.2, 0.01, 1, 0, 3, 5}, {0, 1020, 10, 30, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        const eAnalogInputMembers m = encodeAnalogInput(c.form);
        EXPECT_EQ(m.voltage1, c.stored.voltage1) << c.what;
        EXPECT_EQ(m.voltage2, c.stored.voltage2) << c.what;
        EXPECT_EQ(m.value1, c.stored.value1) << c.what;
        EXPECT_EQ(m.value2, c.stored.value2) << c.what;
        EXPECT_EQ(m.time1, c.stored.time1) << c.what;
        EXPECT_EQ(m.time2, c.stored.time2) << c.what;
        EXPECT_EQ(m.decimalPlaces, c.stored.decimalPlaces) << c.what;
    }
}

TEST(AnalogInputValues, StoredMembersShowInTheFields)
{
    const eAnalogInputForm sw = decodeAnalogInput(1, 0, {775, 653, 1, 0, 1, 150, 0});
    // Rounding to whole counts loses a little: 3.8 V was stored as 775, and 775 / 204 is 3.79902.
    // The thresholds are therefore compared with a tolerance.
    EXPECT_NEAR(sw.upperThreshold, 3.799, 0.001);
    EXPECT_NEAR(sw.lowerThreshold, 3.201, 0.001);
    EXPECT_DOUBLE_EQ(sw.upperTime, 0.01);
    EXPECT_DOUBLE_EQ(sw.lowerTime, 1.5);
    // These counts divide evenly: 102 / 204 is 0.5 V. The values go back through the two decimal
    // places, so -150 shows as -1.5.
    const eAnalogInputForm sensor = decodeAnalogInput(3, 2, {102, 1020, 12, -150, 0, 0, 2});
    EXPECT_DOUBLE_EQ(sensor.minValue, 0.12);
    EXPECT_DOUBLE_EQ(sensor.maxValue, -1.5);
    EXPECT_DOUBLE_EQ(sensor.minVoltage, 0.5);
    EXPECT_DOUBLE_EQ(sensor.maxVoltage, 5.0);
}

TEST(AnalogInputValues, DecimalPlacesMoveThePointAndKeepTheStoredInteger)
{
    struct Case {
        double shown;
        int32_t from, to;
        double value, minimum, maximum;
    };
    // The shown value is first turned into its integer with the old places and then divided with
    // the new ones: 12 with none is 12, which two places show as 0.12. The limits are the ends of
    // a signed 16-bit number under the new places.
    for (const Case& c : {Case{12, 0, 2, 0.12, -327.68, 327.67}, Case{12, 0, 1, 1.2, -3276.8, 3276.7},
                          Case{1.2, 1, 0, 12, -32768, 32767}, Case{0.125, 3, 3, 0.125, -32.768, 32.767},
                          Case{-5, 0, 3, -0.005, -32.768, 32.767}}) {
        const eRescaledValue r = rescaleValueField(c.shown, c.from, c.to);
        EXPECT_DOUBLE_EQ(r.value, c.value) << c.shown << " " << c.from << "->" << c.to;
        EXPECT_DOUBLE_EQ(r.minimum, c.minimum);
        EXPECT_DOUBLE_EQ(r.maximum, c.maximum);
    }
}

TEST(AnalogInputValues, TheGridTakesItsSizeFromTheTable)
{
    struct Case {
        int32_t columns, rows;
        int32_t columnWidth, width, height;
    };
    // Columns are 80 wide up to ten of them, 77 at eleven and 50 at twenty. They get no narrower
    // after that, so 21 columns make the grid 1050 wide. The height is 82 for one row plus 25 for
    // each further one, so 21 rows need 582, and no rows count as one.
    for (const Case& c : {Case{2, 1, 80, 160, 82}, Case{6, 1, 80, 480, 82}, Case{10, 0, 80, 800, 82},
                          Case{11, 1, 77, 847, 82}, Case{20, 1, 50, 1000, 82}, Case{21, 21, 50, 1050, 582},
                          Case{21, 2, 50, 1050, 107}}) {
        EXPECT_EQ(analogTableColumnWidth(c.columns), c.columnWidth) << c.columns;
        const eAnalogTableLayout l = layoutAnalogTable(c.columns, c.rows);
        EXPECT_EQ(l.gridWidth, c.width) << c.columns;
        EXPECT_EQ(l.gridHeight, c.height) << c.rows;
    }
}

// The shipped log map: "a$.voltage" in millivolts, eight of them.
class AnalogInputTables : public CanKinds {
protected:
    void SetUp() override
    {
        CanKinds::SetUp();
        load(84);
        // An ASSERT inside load() only returns from load(). A fatal failure in SetUp makes
        // googletest skip the test body, so no case runs on a half-loaded definition.
        ASSERT_FALSE(HasFatalFailure());
    }
};

TEST_F(AnalogInputTables, EachPinHasItsVoltageChannelAndNoneBeyondTheMap)
{
    const uint16_t a1 = g_logMap.findDeviceChannel("a1.voltage");
    ASSERT_LT(a1, 1024);
    EXPECT_EQ(analogPinVoltageChannel(0), a1);
    EXPECT_EQ(analogPinVoltageChannel(2), g_logMap.findDeviceChannel("a3.voltage"));
    EXPECT_EQ(analogPinVoltageChannel(7), g_logMap.findDeviceChannel("a8.voltage"));
    // 255 stands for no pin, and the axis then falls back to the first pin's channel.
    EXPECT_EQ(analogPinVoltageChannel(255), a1);
    // A9 has no voltage channel: the channel after A8's belongs to the outputs.
    EXPECT_EQ(analogPinVoltageChannel(8), analogAxisWithoutChannel);
    EXPECT_EQ(analogPinVoltageChannel(15), analogAxisWithoutChannel);
}

TEST_F(AnalogInputTables, TheDefaultTableRunsFromZeroToFiveVolts)
{
    const uint16_t a3 = g_logMap.findDeviceChannel("a3.voltage");
    const eTableContent t = makeDefaultAnalogTable(a3);
    EXPECT_EQ(t.cols, 6u);
    EXPECT_EQ(t.rows, 1u);
    EXPECT_EQ(t.x.channel, a3);
    // The breakpoints are in the channel's unit, millivolts, so five volts is 5000.
    const int32_t millivolts[6] = {0, 1000, 2000, 3000, 4000, 5000};
    const int32_t cells[6] = {0, 20, 40, 60, 80, 100};
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(t.x.breakpoints[i], millivolts[i]) << i;
        EXPECT_EQ(t.cells[0][i], cells[i]) << i;
    }
    // Written into an analog input's table it has storage.
    eMemoryMapTblEntry& table = g_memoryMap.tables[analog().firstTableIndex + 2];
    // The table starts without any cells, so writeToObject has to give it a size before it stores
    // the content.
    EXPECT_EQ(table.width(), 0);
    ASSERT_TRUE(t.writeToObject(table));
    EXPECT_EQ(table.width(), 6);
    EXPECT_EQ(table.getRawCell(5, 0), 100);
    EXPECT_EQ(table.xAxis.channel, a3);
}

TEST_F(AnalogInputTables, PressurePointsBecomeTwoCellsInHundredths)
{
    const uint16_t a1 = g_logMap.findDeviceChannel("a1.voltage");
    struct Case {
        float v0, v1, p0, p1;
        bool made;
        int32_t x0, x1, c0, c1;
    };
    // Volts become millivolts on the axis and pressures become hundredths in the cells, so 4.5 V
    // is 4500 and 10.0 is 1000. The float 0.29f lies slightly below 0.29, yet its cell must be 29
    // and not 28. The voltages must rise, as they are the axis breakpoints, and two equal
    // pressures are refused.
    const Case cases[] = {
        {0.5f, 4.5f, 0.0f, 10.0f, true, 500, 4500, 0, 1000},
        {0.5f, 4.5f, 0.29f, 7.0f, true, 500, 4500, 29, 700},
        // A falling characteristic is a sensor too.
        {0.2f, 4.8f, 10.0f, 0.5f, true, 200, 4800, 1000, 50},
        {1.0f, 1.0f, 0.0f, 7.0f, false, 0, 0, 0, 0},
        {4.5f, 0.5f, 0.0f, 7.0f, false, 0, 0, 0, 0},
        {0.5f, 4.5f, 3.0f, 3.0f, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        eTableContent t;
        t.clear();
        // A mark to recognise later: a refused call must leave the caller's table as it was.
        t.cols = 99;
        EXPECT_EQ(makePressureTable(c.v0, c.v1, c.p0, c.p1, a1, t), c.made) << c.v0 << " " << c.p0;
        if (!c.made) {
            EXPECT_EQ(t.cols, 99u) << "untouched";
            continue;
        }
        EXPECT_EQ(t.cols, 2u);
        EXPECT_EQ(t.rows, 1u);
        EXPECT_EQ(t.x.channel, a1);
        EXPECT_EQ(t.x.breakpoints[0], c.x0);
        EXPECT_EQ(t.x.breakpoints[1], c.x1);
        EXPECT_EQ(t.cells[0][0], c.c0);
        EXPECT_EQ(t.cells[0][1], c.c1);
    }
}

TEST_F(AnalogInputTables, ASavedProjectKeepsTheDefaultPullAndTheTable)
{
    add(analog(), "a_oil", {{"type", 4}, {"inputPin", 2}, {"pullupdn", 10}});
    add(analog(), "a_fuel", {{"type", 3}, {"inputPin", 3}, {"pullupdn", 1}});
    eMemoryMapTblEntry& table = g_memoryMap.tables[analog().firstTableIndex];
    ASSERT_TRUE(makeDefaultAnalogTable(g_logMap.findDeviceChannel("a3.voltage")).writeToObject(table));
    const std::string path = eTestEnv::freshFolder("analog-project") + "/inputs.kvq";
    ASSERT_TRUE(g_memoryMap.saveProjectFile(wxString::FromUTF8(path), false));
    // The image is changed after saving, so the values checked below can only come from the file.
    put(analog(), 0, "pullupdn", 0);
    put(analog(), 1, "pullupdn", 0);
    ASSERT_TRUE(g_memoryMap.resizeTable(table, 0, 0, "default"));
    // Drops what was recorded so far, so the check after opening sees the messages of openProject
    // alone.
    testPrompt().clear();
    ASSERT_TRUE(g_memoryMap.openProject(wxString::FromUTF8(path), true));
    EXPECT_EQ(promptMessages(), std::vector<wxString>());
    // Bit 3 must survive the file. Without it the 10 would come back as 2, and the dialog would
    // show an explicit choice instead of the default entry.
    EXPECT_EQ(analog().getPullUpDown(0), 10);
    EXPECT_EQ(analog().getPullUpDown(1), 1);
    EXPECT_EQ(table.width(), 6);
    EXPECT_EQ(table.getRawCell(5, 0), 100);
}

} // namespace
