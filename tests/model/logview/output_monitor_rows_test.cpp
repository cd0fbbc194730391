// The output monitor's refresh passes over a small simulated log: channels by name with their
// newest samples, a project of outputs, bound families. Pin states from the masks, readings,
// the outputs on their pins, the power estimate and the status bar total.
#include "model/logview/output_monitor_rows.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// A log of its own: channel numbers handed out by name, samples set by the test.
class eFakeLog {
public:
    // Hands out the next number from the count of names, so the first name gets 100 and the second
    // 101. The name must be new: adding a known one would renumber it without raising the count,
    // and the next name would get the same number. set() checks for this first.
    uint16_t add(const wxString& name)
    {
        // The count is taken before the name is inserted, since the insertion raises it. The
        // numbers stay below the family channels, which start at 500, as long as a test uses fewer
        // than 400 names.
        const uint16_t n = uint16_t(100 + names.size());
        names[name] = n;
        return n;
    }
    // Sets the newest sample by name and registers an unknown name on the way, so a test makes a
    // channel exist simply by giving it a value.
    void set(const wxString& name, double v) { samples[names.count(name) ? names[name] : add(name)] = v; }
    // Goes by number alone, for the family channels, which the refresh reaches through a base
    // number and not through a name.
    void setChannel(uint16_t channel, double v) { samples[channel] = v; }
    // An unknown name gives 0xC000, the same number the fixture uses for an unbound family.
    uint16_t find(const wxString& name) const
    {
        const auto it = names.find(name);
        return it == names.end() ? 0xC000 : it->second;
    }
    // Returns false and leaves v untouched when the channel has no sample, so callers must set v
    // beforehand. A channel can have a name and still no sample.
    bool get(uint16_t channel, double& v) const
    {
        const auto it = samples.find(channel);
        if (it == samples.end())
            return false;
        v = it->second;
        return true;
    }
    std::map<wxString, uint16_t> names;
    std::map<uint16_t, double> samples;
};

// A project's outputs held in memory. names and records run in parallel, one entry of each per
// output, so outputs must be entered through add(). An index out of range throws from at() instead
// of reading past the end.
class eOutputs : public eOutputSettingsAccess {
public:
    int32_t getOutputCount() const override { return int32_t(records.size()); }
    wxString getOutputName(int32_t i) const override { return names.at(size_t(i)); }
    eOutputSettings getOutputSettings(int32_t i) const override { return records.at(size_t(i)); }
    // The interface requires this method; writes are dropped, so the records stay as the test
    // entered them.
    void setOutputSettings(int32_t, const eOutputSettings&) override {}
    // Pin 0 means no pin, so leaving out pin2 gives an output on a single pin.
    void add(const wxString& name, uint8_t pin1, uint8_t pin2 = 0)
    {
        eOutputSettings s;
        s.output1 = pin1;
        s.output2 = pin2;
        names.push_back(name);
        records.push_back(s);
    }
    std::vector<wxString> names;
    std::vector<eOutputSettings> records;
};

class OutputMonitorRows : public ::testing::Test {
protected:
    // Binds the sources to the fixture's own log and outputs. The lambdas look a value up when a
    // refresh calls them, so samples and outputs added later in a test are seen. Tests may still
    // change single fields of the sources before they refresh.
    void SetUp() override
    {
        // Output families at 500 + 32 * family; ".dc" and ".timeAboveMax" unbound.
        for (int f = 0; f < ofCount; ++f)
            sources.families[size_t(f)] = uint16_t(500 + 32 * f);
        // This must follow the loop, which has just given these two families a regular base
        // number.
        sources.families[ofDc] = 0xC000;
        sources.families[ofTimeAboveMax] = 0xC000;
        sources.deviceChannel = [this](const wxString& n) { return log.find(n); };
        // The raw reading is the sample cut to a whole number. Without a sample it is 0 with valid
        // false, and the flag is what tells it from a real 0.
        sources.lastRaw = [this](uint16_t c, bool& valid) {
            double v = 0;
            valid = log.get(c, v);
            return int32_t(v);
        };
        sources.lastValue = [this](uint16_t c, bool& valid) {
            double v = 0;
            valid = log.get(c, v);
            return v;
        };
        sources.outputs = &outputs;
        // Version 30 is the one at which the tests expect the trip column to be filled; 29 leaves
        // it blank.
        sources.definitionVersion = 30;
    }
    // Output e's channel of a family as the device numbers it here.
    static uint16_t ch(int family, int e) { return uint16_t(500 + 32 * family + e); }
    std::vector<eMonitorRow> rows(size_t n) { return std::vector<eMonitorRow>(n); }

    eFakeLog log;
    eOutputs outputs;
    eOutputMonitorSources sources;
};

// The family channels supply the readings here, addressed by output index and not by pin.
TEST_F(OutputMonitorRows, SymbolViewTwoPinsAtTenAmperes)
{
    outputs.add("Fan", 1, 2);
    log.setChannel(ch(ofCurrent, 0), 10.0);
    log.setChannel(ch(ofPeakCurrent, 0), 12.5);
    log.setChannel(ch(ofStatus, 0), 1);
    log.setChannel(ch(ofLoad, 0), 251);
    log.setChannel(ch(ofTrip, 0), 40);
    std::vector<eMonitorRow> r = rows(1);
    const eMonitorTotal total = refreshSymbolViewRows(sources, r);
    EXPECT_EQ(r[0].cells[omFirst], "Fan");
    EXPECT_EQ(r[0].cells[omSecond], "O1, O2");
    // Both pins are reckoned at the full 10 A, not at half of it: 2 x 300 mW. At 5 A per pin the
    // sum would be 150 mW.
    EXPECT_EQ(r[0].cells[omHeating], "600 mW");
    EXPECT_EQ(r[0].cells[omStatus], "Active");
    EXPECT_EQ(r[0].icon, 0);
    EXPECT_EQ(r[0].cells[omCurrent], "10.00");
    EXPECT_EQ(r[0].cells[omPeak], "12.50");
    EXPECT_EQ(r[0].cells[omLoad], "250+");
    EXPECT_EQ(r[0].cells[omTrip], "40%");
    // The value family is bound but has no sample, hence "?". The voltage cell is empty instead,
    // since this view does not show a voltage.
    EXPECT_EQ(r[0].cells[omValue], "?");
    EXPECT_EQ(r[0].cells[omVoltage], "");
    EXPECT_EQ(total.text(), "0.60 W");
}

// Pin 18 is low-side, so its load, trip and current cells stay empty although samples exist for
// them, and its loss counts as 0 mW. Pump has no current sample, so its loss is unknown.
TEST_F(OutputMonitorRows, SymbolViewLowSideOutputAndAMissingCurrent)
{
    outputs.add("Horn", 18);
    outputs.add("Pump", 3);
    log.setChannel(ch(ofCurrent, 0), 2.0);
    log.setChannel(ch(ofPeakCurrent, 0), 2.0);
    log.setChannel(ch(ofLoad, 0), 50);
    log.setChannel(ch(ofTrip, 0), 50);
    std::vector<eMonitorRow> r = rows(2);
    const eMonitorTotal total = refreshSymbolViewRows(sources, r);
    EXPECT_EQ(r[0].cells[omHeating], "0 mW");
    for (int column : {omLoad, omTrip, omCurrent, omPeak})
        EXPECT_EQ(r[0].cells[size_t(column)], "") << column;
    EXPECT_EQ(r[1].cells[omHeating], "?");
    EXPECT_EQ(r[1].cells[omCurrent], "?");
    // One unknown loss makes the whole total unknown, even though Horn's 0 mW is known; a partial
    // sum would look like a complete one.
    EXPECT_EQ(total.text(), "?");
}

TEST_F(OutputMonitorRows, SymbolViewWithoutOutputsAndOldDefinitions)
{
    std::vector<eMonitorRow> none;
    // With no outputs the sum is a known zero, not an unknown.
    EXPECT_EQ(refreshSymbolViewRows(sources, none).text(), "0.00 W");
    outputs.add("Fan", 1);
    log.setChannel(ch(ofTrip, 0), 40);
    // The older version blanks the trip cell although a sample of 40 is present.
    sources.definitionVersion = 29;
    sources.compact = false;
    log.setChannel(ch(ofCurrent, 0), 2.5);
    std::vector<eMonitorRow> r = rows(1);
    refreshSymbolViewRows(sources, r);
    EXPECT_EQ(r[0].cells[omTrip], "");
    EXPECT_EQ(r[0].cells[omCurrent], "2.50 A");
    // An unbound trip family reads invalid.
    sources.definitionVersion = 30;
    // Unbound differs from too old: the column applies to this version, so the cell shows "?" and
    // not an empty text.
    sources.families[ofTrip] = 0xC000;
    refreshSymbolViewRows(sources, r);
    EXPECT_EQ(r[0].cells[omTrip], "?");
}

// Bit n of a mask belongs to pin n + 1, and the low-side masks start again at bit 0 for L1. With
// the low side on there are 22 rows, O1 to O16 followed by L1 to L6, so bit 3 of a low-side mask
// lands on row 16 + 3 = 19.
TEST_F(OutputMonitorRows, PinViewStatesFromTheMasks)
{
    log.set("outActiveMask", 0x0011);       // O1, O5 on
    log.set("outFaultMask", 0x0006);        // O2, O3
    log.set("outOvercurrentMask", 0x0004);  // O3
    log.set("lsoutActiveMask", 0x01);       // L1
    log.set("lsoutShutdownMask", 0x08);     // L4
    log.set("o1.current", 1.25);
    log.set("o1.voltage", 12.344);
    sources.lowSide = true;
    std::vector<eMonitorRow> r = rows(22);
    refreshPinViewRows(sources, r);
    struct Case {
        size_t row;
        const char* pin;
        const char* status;
        int icon;
        const char* active;
    };
    // O3 shows "Over current" because its fault and overcurrent bits are set while no shutdown
    // mask exists yet. O2 has the fault alone, which reads as "Under current".
    const Case cases[] = {{0, "O1", "Active", 0, "1"},          {1, "O2", "Under current", 2, "0"},
                          {2, "O3", "Over current", 1, "0"},    {3, "O4", "Off", -1, "0"},
                          {16, "L1", "Active", 0, "1"},         {19, "L4", "Shutdown/overheat", 1, "0"},
                          {21, "L6", "Off", -1, "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pin);
        EXPECT_EQ(r[c.row].cells[omFirst], c.pin);
        EXPECT_EQ(r[c.row].cells[omStatus], c.status);
        EXPECT_EQ(r[c.row].icon, c.icon);
        EXPECT_EQ(r[c.row].cells[omActive], c.active);
    }
    EXPECT_EQ(r[0].cells[omCurrent], "1.25");
    EXPECT_EQ(r[0].cells[omVoltage], "12.34");
    // O2 could have a current but has no channel, so it reads "?". The low-side rows show no
    // current or voltage, so theirs are empty.
    EXPECT_EQ(r[1].cells[omCurrent], "?");
    EXPECT_EQ(r[19].cells[omCurrent], "");
    EXPECT_EQ(r[19].cells[omVoltage], "");
    // The shutdown mask now valid with O3's bit: shut down.
    log.set("outShutdownMask", 0x0004);
    // The second pass writes over the same rows, so no old status may remain in them.
    refreshPinViewRows(sources, r);
    EXPECT_EQ(r[2].cells[omStatus], "Shutdown/overheat");
}

// Without an active mask the state is unknown, which must not look like "Off" with a "0".
TEST_F(OutputMonitorRows, PinViewWithoutMasksReadsUnknown)
{
    std::vector<eMonitorRow> r = rows(16);
    refreshPinViewRows(sources, r);
    EXPECT_EQ(r[0].cells[omStatus], "?");
    EXPECT_EQ(r[0].icon, -1);
    EXPECT_EQ(r[0].cells[omActive], "?");
}

// Here the loss of a pin comes from that pin's own current channel, while load and value come from
// the output's family channels. Fan on pins 2 and 4 fills rows 1 and 3.
TEST_F(OutputMonitorRows, PinViewOutputsOnTheirPins)
{
    outputs.add("Fan", 2, 4);
    outputs.add("Light", 17);
    log.set("o2.current", 10.0);
    log.set("o4.current", 5.0);
    log.setChannel(ch(ofLoad, 0), 40);
    log.setChannel(ch(ofValue, 0), 1);
    sources.lowSide = true;
    std::vector<eMonitorRow> r = rows(22);
    const eMonitorTotal total = refreshPinOutputRows(sources, r);
    EXPECT_EQ(r[1].cells[omSecond], "Fan");
    EXPECT_EQ(r[1].item, 0);
    // An output's rows carry its index as item and a colour above 0. A pin without an output keeps
    // item -1 and colour 0.
    EXPECT_EQ(r[1].colour, 1);
    EXPECT_EQ(r[1].cells[omHeating], "300 mW");
    // Half the current gives a quarter of the loss: 300 mW at 10 A, 75 mW at 5 A.
    EXPECT_EQ(r[3].cells[omHeating], "75 mW");
    EXPECT_EQ(r[1].cells[omLoad], "40%");
    EXPECT_EQ(r[1].cells[omValue], "1");
    EXPECT_EQ(r[4].cells[omSecond], "");
    EXPECT_EQ(r[4].item, -1);
    EXPECT_EQ(r[4].colour, 0);
    // The low-side output: its pin has no current channel in this map, so the total is open.
    EXPECT_EQ(r[16].cells[omSecond], "Light");
    EXPECT_EQ(r[16].cells[omHeating], "?");
    EXPECT_EQ(r[16].cells[omLoad], "");
    EXPECT_EQ(total.text(), "?");
    // A row count of the other variant is left alone.
    std::vector<eMonitorRow> standard = rows(22);
    // With the low side off, 22 rows no longer match the expected count, so the pass leaves them
    // untouched and returns an empty total.
    sources.lowSide = false;
    EXPECT_EQ(refreshPinOutputRows(sources, standard).text(), "0.00 W");
    EXPECT_EQ(standard[1].cells[omSecond], "");
}

TEST_F(OutputMonitorRows, PinChannelsPastTheMapReadInvalid)
{
    // Only O1..O8 have a current channel; the channel after o8.current belongs to another array.
    for (int p = 1; p <= 8; ++p)
        log.set(wxString::Format("o%i.current", p), 1.0);
    // The eight current channels take numbers 100 to 107, so this one gets 108. Counting on from
    // o1.current would reach it for O9 and show 4.0 as a current; the expected cell is "?".
    log.set("a1.voltage", 4.0);
    outputs.add("Fan", 9);
    std::vector<eMonitorRow> r = rows(16);
    refreshPinViewRows(sources, r);
    EXPECT_EQ(r[7].cells[omCurrent], "1.00");
    EXPECT_EQ(r[8].cells[omCurrent], "?");
    EXPECT_EQ(r[8].cells[omHeating], "?");
}

// The check for an unbound family applies to the base number. Base 0xBFFE plus 2 comes to 0xC000
// through plain addition. A negative output index must give 0xC000 too, not the channel before the
// base.
TEST(OutputFamilyChannel, BaseTestedNotTheSum)
{
    eOutputMonitorSources s;
    s.families.fill(0xC000);
    s.families[ofCurrent] = 0xBFFE;
    EXPECT_EQ(outputFamilyChannel(s, ofCurrent, 1), 0xBFFF);
    EXPECT_EQ(outputFamilyChannel(s, ofCurrent, 2), 0xC000);
    EXPECT_EQ(outputFamilyChannel(s, ofLoad, 0), 0xC000);
    EXPECT_EQ(outputFamilyChannel(s, ofCurrent, -1), 0xC000);
}

} // namespace
