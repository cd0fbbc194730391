// Analog inputs of the shipped definition: their tree texts, the channel range from their
// calibration tables, default names and pins.
#include "model/logmap/log_map_host.h"
#include "model/memorymap/table_entry.h"
#include "can_kinds_fixture.h"

namespace {

// Voltages are stored at 204 counts per volt and times in hundredths of a second, so 714 reads as
// 3.5 V, 1020 as 5.0 V and 150 as 1.50 s.
struct eAnalogCase {
    int32_t type, voltage1, voltage2, time1, time2, value1, value2, decimals;
    const char* formula;
};

TEST_F(CanKinds, AnalogFormulaTextsFollowTheTypeAndLeaveOutTheDefaults)
{
    load(84);
    // The defaults are matched on the stored numbers, not on the printed ones: 305 instead of 306
    // also prints as 1.5 V, yet brings the voltage part back with both ends. A rotary switch
    // leaves out 0 and 1020, while a linear sensor shows its voltages even then.
    const eAnalogCase cases[] = {
        {0, 714, 306, 1, 1, 0, 0, 0, "switch: active low"},
        {1, 714, 306, 1, 1, 0, 0, 0, "switch: active high"},
        {0, 1020, 204, 1, 1, 0, 0, 0, "switch: active low;  voltage: 5.0 - 1.0V"},
        {1, 714, 306, 5, 150, 0, 0, 0, "switch: active high;  time: 0.05s, 1.50s"},
        {0, 714, 305, 1, 2, 0, 0, 0, "switch: active low;  voltage: 3.5 - 1.5V;  time: 0.01s, 0.02s"},
        {2, 0, 1020, 1, 1, 0, 5, 0, "rotary: states: 0 - 5"},
        {2, 102, 1020, 1, 1, 1, 4, 0, "rotary: states: 1 - 4;  voltage: 0.5 - 5.0V"},
        {2, 0, 918, 1, 1, 0, 5, 0, "rotary: states: 0 - 5;  voltage: 0.0 - 4.5V"},
        {3, 102, 918, 1, 1, -50, 1500, 1, "linear sensor: range: -5.0 - 150.0;  voltage: 0.5 - 4.5V"},
        {3, 0, 1020, 1, 1, 0, 100, 0, "linear sensor: range: 0 - 100;  voltage: 0.0 - 5.0V"},
        {4, 0, 1020, 1, 1, 0, 0, 0, "calibrated sensor"},
        {5, 0, 1020, 1, 1, 0, 0, 0, ""},
    };
    for (const eAnalogCase& c : cases) {
        add(analog(), "a", {{"type", c.type}, {"voltage1", c.voltage1}, {"voltage2", c.voltage2}, {"time1", c.time1},
                            {"time2", c.time2}, {"value1", c.value1}, {"value2", c.value2},
                            {"decimalPlaces", c.decimals}});
        // The elements pile up over the loop, so the one just added is the last.
        EXPECT_EQ(analog().getFormulaText(int32_t(analog().getCount()) - 1), c.formula) << c.formula;
    }
}

TEST_F(CanKinds, AnalogDetailsNameThePinAndThePullResistor)
{
    load(84);
    // Pins are stored from zero and shown from one, so pin 2 reads A3. Pull code 2 is up 10K, 1 is
    // down 10K and 0 is down 1M.
    add(analog(), "a", {{"inputPin", 2}, {"pullupdn", 2}});
    add(analog(), "b", {{"inputPin", 0}, {"pullupdn", 1}});
    add(analog(), "c", {{"inputPin", 15}, {"pullupdn", 0}});
    // 0x0A is code 2 with bit 3 set on top; the text ignores that bit.
    add(analog(), "d", {{"inputPin", 4}, {"pullupdn", 0x0A}});
    EXPECT_EQ(analog().getDetailsText(0), "A3, pu 10K");
    EXPECT_EQ(analog().getDetailsText(1), "A1, pd 10K");
    EXPECT_EQ(analog().getDetailsText(2), "A16, pd 1M");
    EXPECT_EQ(analog().getDetailsText(3), "A5, pu 10K");
    EXPECT_EQ(analog().findByInputPin(15), 2);
    // 255 is the answer when no element uses the pin.
    EXPECT_EQ(analog().findByInputPin(9), 255);
}

// Element 0 is a linear sensor with the range 0 to 100. Element 1 is a calibrated sensor with two
// decimal places, whose table of three columns and two rows holds the cells the cases measure.
class AnalogCalibration : public CanKinds {
protected:
    void SetUp() override
    {
        CanKinds::SetUp();
        load(84);
        // A negative index would make table() reach in front of the table list.
        ASSERT_GE(analog().firstTableIndex, 0);
        add(analog(), "level", {{"type", 3}, {"value1", 0}, {"value2", 100}});
        add(analog(), "oil", {{"type", 4}, {"decimalPlaces", 2}});
        eMemoryMapTblEntry& t = table(1);
        ASSERT_TRUE(g_memoryMap.resizeTable(t, 3, 2, "default"));
        // The smallest cell is in the first row and the largest in the second, so a scan that
        // stops after one row gives a wrong range.
        const int32_t cells[2][3] = {{-150, 0, 400}, {1234, 7, -3}};
        for (int y = 0; y < 2; y++)
            for (int x = 0; x < 3; x++)
                t.setRawCell(x, y, cells[y][x]);
    }
    // The tables and the channels of the analog inputs lie in element order, so the element index
    // is simply added to the first one.
    static eMemoryMapTblEntry& table(int32_t i) { return g_memoryMap.tables[analog().firstTableIndex + i]; }
    static const eLogMapEntry& channel(int32_t i) { return g_logMap.channel(uint32_t(analog().firstChannel + i)); }
};

TEST_F(AnalogCalibration, TheChannelRangeFollowsTheCellsScaledDownAndRoundedOutwards)
{
    eChannelRange raw;
    ASSERT_TRUE(analog().getItemRange(raw, 1));
    EXPECT_EQ(raw.minimum, -150);
    EXPECT_EQ(raw.maximum, 1234);
    analog().updateChannelInfo(1);
    // With two decimal places the cells mean -1.50 and 12.34. The limits are whole numbers, so the
    // lower one goes down to -2 and the upper one up to 13, and no cell falls outside.
    EXPECT_EQ(channel(1).lowerLimit, -2);
    EXPECT_EQ(channel(1).upperLimit, 13);
    analog().updateChannelInfo(0);
    // The linear sensor takes its limits from value1 and value2.
    EXPECT_EQ(channel(0).lowerLimit, 0);
    EXPECT_EQ(channel(0).upperLimit, 100);
    // The manager asks the owning kind.
    const eChannelRange viaManager = g_adapterManager.getChannelRange(uint32_t(analog().firstChannel + 1));
    // The manager hands out raw cell values too, before any scaling by decimal places.
    EXPECT_EQ(viaManager.minimum, -150);
    EXPECT_EQ(viaManager.maximum, 1234);
}

TEST_F(AnalogCalibration, DecimalPlacesFromAnImageCountAsThreeAtMost)
{
    put(analog(), 1, "decimalPlaces", 7);
    EXPECT_EQ(analog().getDecimalPlaces(1), 3);
    analog().updateChannelInfo(1);
    // Three places turn the cells into -0.150 and 1.234, which round outwards to -1 and 2.
    EXPECT_EQ(channel(1).lowerLimit, -1);
    EXPECT_EQ(channel(1).upperLimit, 2);
    // The log map's owner of the channel answers the same.
    EXPECT_EQ(channel(1).analogInputIndex, 1);
    EXPECT_EQ(theLogMapHost().ownerDecimalPlaces(eChannelOwner::analogInput, 1), 3);
}

TEST_F(AnalogCalibration, AHeaderClaimingMoreThanItsBlockReadsNoCellOutsideIt)
{
    // The next table's block follows; its cells must not count.
    ASSERT_TRUE(g_memoryMap.resizeTable(table(2), 2, 1, "default"));
    // Values far beyond the cells of table 1 would show up in the range at once if the scan ran on
    // into this block.
    table(2).setRawCell(0, 0, -30000);
    table(2).setRawCell(1, 0, 30000);
    table(1).header[1] = 32;
    table(1).header[2] = 32;
    eChannelRange range;
    ASSERT_TRUE(analog().getItemRange(range, 1));
    // The result is an empty range, with the minimum above the maximum, although getItemRange
    // returns true. A caller has to allow for that.
    EXPECT_EQ(range.minimum, INT32_MAX);
    EXPECT_EQ(range.maximum, INT32_MIN);
}

TEST_F(CanKinds, AnalogChannelsAreOwnedByTheirElements)
{
    load(84);
    for (int32_t i : {0, 3, 15})
        EXPECT_EQ(g_logMap.channel(uint32_t(analog().firstChannel + i)).analogInputIndex, i);
    EXPECT_EQ(analog().firstVoltageChannel, g_logMap.findDeviceChannel("a1.voltage"));
    // Two failed lookups could also be equal, so the channel must exist as well.
    EXPECT_NE(analog().firstVoltageChannel, noChannel);
}

TEST_F(CanKinds, AnalogNewPreselectsThePinItComesFrom)
{
    load(84);
    // The element dialog answers Cancel: no element is added either way.
    EXPECT_EQ(analog().newItem(3), -1);
    // The argument counts pins from one and zero means no pin, which is kept as 255. The second
    // call must also replace the 2 left by the first.
    EXPECT_EQ(analog().preselectedPin, 2);
    EXPECT_EQ(analog().newItem(0), -1);
    EXPECT_EQ(analog().preselectedPin, 255);
    EXPECT_EQ(analog().getCount(), 0u);
}

TEST_F(CanKinds, AnalogDefaultNamesTakeTheNextFreeLetter)
{
    load(84);
    add(analog(), "left", {});
    add(analog(), "right", {});
    EXPECT_EQ(analog().makeDefaultName(), "a_inputC");
    // The count stays at two, so C is still the first letter tried; it is taken now and the search
    // moves on to D.
    analog().nameMember->setString(wxString("a_inputC"), analog().getElementData(1));
    EXPECT_EQ(analog().makeDefaultName(), "a_inputD");
}

TEST_F(CanKinds, AnalogAddInputWritesEverySetting)
{
    load(84);
    eAnalogInputSettings s;
    s.name = "fuel";
    s.group = 0;
    s.type = 3;
    s.pullUpDown = 2;
    s.inputPin = 6;
    s.voltage1 = 102;
    s.voltage2 = 918;
    s.value1 = -10;
    s.value2 = 90;
    s.time1 = 3;
    s.time2 = 4;
    EXPECT_EQ(analog().addInput(s), 0);
    EXPECT_EQ(analog().getName(0), "fuel");
    EXPECT_EQ(analog().getFormulaText(0), "linear sensor: range: -10 - 90;  voltage: 0.5 - 4.5V");
    EXPECT_EQ(analog().getDetailsText(0), "A7, pu 10K");
    // The text of a linear sensor leaves out the times, so they are read back directly.
    EXPECT_EQ(analog().getTime1(0), 3);
    EXPECT_EQ(analog().getTime2(0), 4);
}

} // namespace
