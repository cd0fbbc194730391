// The analog monitor's rows over a log of its own: pin labels and voltages, the input on each
// pin (the later of two wins, a stored pin past the rows is skipped), the symbol view with an
// input without a pin, voltages past the map's array.
#include "model/logview/analog_monitor_rows.h"

#include <gtest/gtest.h>

#include <map>

namespace {

class AnalogMonitorRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two pins have voltage channels (10, 11); channel 12 follows them and is something else.
        names = {{"a1.voltage", 10}, {"a2.voltage", 11}, {"other", 12}};
        samples = {{10, 12.344}, {11, 0.5}, {12, 99.0}};
        s.deviceChannel = [this](const wxString& n) {
            const auto it = names.find(n);
            return it == names.end() ? uint16_t(0xC000) : it->second;
        };
        s.lastValue = [this](uint16_t c, bool& valid) {
            const auto it = samples.find(c);
            valid = it != samples.end();
            return valid ? it->second : 0.0;
        };
        s.lastRaw = [this](uint16_t c, bool& valid) {
            const auto it = samples.find(c);
            valid = it != samples.end();
            return valid ? int32_t(it->second) : 0;
        };
        s.pinCount = 4;
        s.inputChannelBase = 40;
    }
    std::map<wxString, uint16_t> names;
    std::map<uint16_t, double> samples;
    eAnalogMonitorSources s;
};

TEST_F(AnalogMonitorRows, PinRowsWithoutInputs)
{
    std::vector<eAnalogRow> rows(4);
    refreshAnalogPinRows(s, rows);
    const char* pins[] = {"A1", "A2", "A3", "A4"};
    const char* volts[] = {"12.34", "0.50", "?", "?"};
    for (size_t p = 0; p < 4; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(rows[p].cells[amFirst], pins[p]);
        EXPECT_EQ(rows[p].cells[amVoltage], volts[p]);
        EXPECT_EQ(rows[p].cells[amSecond], "");
        EXPECT_EQ(rows[p].item, -1);
        EXPECT_EQ(rows[p].colour, 0);
    }
    s.compact = false;
    refreshAnalogPinRows(s, rows);
    EXPECT_EQ(rows[0].cells[amVoltage], "12.34 V");
}

TEST_F(AnalogMonitorRows, InputsOnTheirPins)
{
    s.inputs = {{"Oil", 1, 1, "pu 10K"}, {"Fuel", 1, 2, "pd 1M"}, {"Far", 7, 0, "pd 10K"}, {"None", 255, 0, ""}};
    samples[40] = -5;
    samples[41] = 1234;
    std::vector<eAnalogRow> rows(4);
    refreshAnalogPinRows(s, rows);
    EXPECT_EQ(rows[1].cells[amSecond], "Fuel");
    EXPECT_EQ(rows[1].cells[amValue], "12.34");
    EXPECT_EQ(rows[1].cells[amPull], "pd 1M");
    EXPECT_EQ(rows[1].item, 1);
    EXPECT_EQ(rows[1].colour, 1);
    for (size_t p : {size_t(0), size_t(2), size_t(3)})
        EXPECT_EQ(rows[p].item, -1) << p;

    // Rows of another count than the pins keep what they had, voltages go on.
    std::vector<eAnalogRow> other(3);
    other[0].cells[amSecond] = "kept";
    refreshAnalogPinRows(s, other);
    EXPECT_EQ(other[0].cells[amSecond], "kept");
    EXPECT_EQ(other[0].cells[amVoltage], "12.34");
}

TEST_F(AnalogMonitorRows, SymbolRows)
{
    s.inputs = {{"Oil", 1, 1, "pu 10K"}, {"None", 255, 0, "pd 10K"}, {"Gone", 2, 0, ""}};
    samples[40] = -5;
    std::vector<eAnalogRow> rows(2);
    refreshAnalogSymbolRows(s, rows);
    EXPECT_EQ(rows[0].cells[amFirst], "Oil");
    EXPECT_EQ(rows[0].cells[amSecond], "A2");
    EXPECT_EQ(rows[0].cells[amValue], "-0.5");
    EXPECT_EQ(rows[0].cells[amVoltage], "0.50");
    EXPECT_EQ(rows[1].cells[amSecond], "-");
    EXPECT_EQ(rows[1].cells[amVoltage], "-");
    EXPECT_EQ(rows[1].cells[amValue], "?");
    EXPECT_EQ(rows[1].cells[amPull], "pd 10K");
    std::vector<eAnalogRow> none;
    refreshAnalogSymbolRows(s, none);
    EXPECT_TRUE(none.empty());
    s.inputChannelBase = 0xC000;
    refreshAnalogSymbolRows(s, rows);
    EXPECT_EQ(rows[0].cells[amValue], "?");
}

} // namespace
