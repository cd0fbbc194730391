// The wipers module's derived names and records, the park input's pull codes, the selector's
// positions and the pin clashes with the module's other motor, other outputs and analog inputs.
#include "model/projectitems/wipers_module_rules.h"
#include "can_kinds_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The first two characters of the module name are replaced by the new prefix and the suffix is
// appended: "w_front" gives "o_" + "front" + "_slow". A bare "w_" leaves nothing in the middle,
// hence the double underscore.
TEST(WipersModuleRules, DerivedNamesDropThePrefixOfTheModule)
{
    struct eCase {
        const char *prefix, *module, *suffix, *expected;
    } const cases[] = {
        {"o_", "w_x", "_slow", "o_x_slow"},
        {"o_", "w_x", "_fast", "o_x_fast"},
        {"a_", "w_x", "_parkSw", "a_x_parkSw"},
        {"o_", "w_front", "_slow", "o_front_slow"},
        {"o_", "w_", "_fast", "o__fast"},
    };
    for (const eCase& c : cases)
        EXPECT_EQ(wipersDerivedName(c.prefix, c.module, c.suffix), c.expected) << c.module << c.suffix;
}

// A typed name stands if it starts with a lower-case "w_" and has at least one more character, so
// "w_r" is the shortest that is kept. Anything else gives "w_wipers".
TEST(WipersModuleRules, ProposalFallsBackToWipersForShortOrForeignNames)
{
    struct eCase {
        const char *typed, *expected;
    } const cases[] = {
        {"w", "w_wipers"}, {"w_", "w_wipers"}, {"", "w_wipers"}, {"x_rear", "w_wipers"},
        {"W_rear", "w_wipers"}, {"w_r", "w_r"}, {"w_rear", "w_rear"},
    };
    for (const eCase& c : cases)
        EXPECT_EQ(wipersProposalBase(c.typed), c.expected) << c.typed;
    // Taking the proposal first gives the derivation a name that has its two-character prefix; a
    // typed "w" is too short for that.
    EXPECT_EQ(wipersDerivedName("o_", wipersProposalBase("w"), "_slow"), "o_wipers_slow");
}

TEST(WipersModuleRules, NewMotorOutputHasTheModulesDefaults)
{
    // The channel and the pin come from the caller; the other values are fixed.
    const eOutputSettings s = defaultWipersMotorOutput(0x1234, 8);
    EXPECT_EQ(s.group, 0);
    EXPECT_EQ(s.minCurrent, 10);
    EXPECT_EQ(s.maxCurrent, 150);
    EXPECT_EQ(s.inrushCurrent, 200);
    EXPECT_EQ(s.inrushTime, 100);
    EXPECT_EQ(s.retryDelay, 50);
    EXPECT_EQ(s.retryCount, 3);
    EXPECT_EQ(s.channel, 0x1234);
    EXPECT_EQ(s.output1, 8);
    EXPECT_EQ(s.output2, 0);
    EXPECT_EQ(s.output3, 0);
    EXPECT_FALSE(s.softStartEnabled);
    EXPECT_EQ(s.softStartDuration, 150);
    EXPECT_FALSE(s.pwmEnabled);
    EXPECT_EQ(s.pwmFrequency, 100);
    // The same code the device fixture uses as the operand of no channel.
    EXPECT_EQ(s.pwmDCChannel, 2);
    EXPECT_EQ(s.pwmDCRange, 100);
    // Pin 0 means that no pin is chosen yet, and it is passed through unchanged.
    EXPECT_EQ(defaultWipersMotorOutput(7, 0).output1, 0);
}

// Selection 0 is the default for the switch type and sets bit 3 over the pull code: 8 + 2 = 10 for
// active low, 8 + 1 = 9 for active high. Selections 1 to 3 give 0 to 2 whatever the type.
TEST(WipersModuleRules, PullCodesMarkTheDefaultInBitThree)
{
    struct eCase {
        eParkSwitchType type;
        int selection;
        uint8_t code;
    } const cases[] = {
        {parkActiveLow, 0, 10},  {parkActiveHigh, 0, 9}, {parkActiveLow, 1, 0}, {parkActiveLow, 2, 1},
        {parkActiveLow, 3, 2},   {parkActiveHigh, 3, 2}, {parkActiveHigh, 1, 0},
    };
    for (const eCase& c : cases)
        EXPECT_EQ(parkPullCode(c.type, c.selection), c.code) << c.type << " " << c.selection;

    struct eBack {
        uint8_t code;
        // Going back, codes 0 to 2 give selection code + 1. Codes with bit 3 set give the default,
        // and so does 7, which no selection produces.
        int selection;
    } const back[] = {{10, 0}, {9, 0}, {8, 0}, {0, 1}, {1, 2}, {2, 3}, {7, 0}};
    for (const eBack& b : back)
        EXPECT_EQ(parkPullSelection(b.code), b.selection) << int(b.code);
}

// The two switch types exchange value1 and value2: active low reads 1 at voltage1 and 0 at
// voltage2, active high the reverse. The pull code and the pin are taken as given.
TEST(WipersModuleRules, ParkInputRecordFollowsTheSwitchType)
{
    const eAnalogInputSettings low = wipersParkInput("w_x", parkActiveLow, 4, 10);
    EXPECT_EQ(low.name, "a_x_parkSw");
    EXPECT_EQ(low.type, 0);
    EXPECT_EQ(low.group, 0);
    EXPECT_EQ(low.pullUpDown, 10);
    EXPECT_EQ(low.inputPin, 4);
    EXPECT_EQ(low.voltage1, 714);
    EXPECT_EQ(low.voltage2, 306);
    EXPECT_EQ(low.value1, 1);
    EXPECT_EQ(low.value2, 0);
    EXPECT_EQ(low.time1, 1);
    EXPECT_EQ(low.time2, 1);
    const eAnalogInputSettings high = wipersParkInput("w_rear", parkActiveHigh, 15, 1);
    EXPECT_EQ(high.name, "a_rear_parkSw");
    EXPECT_EQ(high.type, 1);
    EXPECT_EQ(high.value1, 0);
    EXPECT_EQ(high.value2, 1);
    EXPECT_EQ(high.inputPin, 15);
}

TEST(WipersModuleRules, SelectorRangesFromZeroOrOneUpToEightPositionsStand)
{
    struct eCase {
        bool hasRange;
        int32_t minimum, maximum;
        int minValue, numValues;
    } const cases[] = {
        {true, 0, 3, 0, 4},  {true, 1, 8, 1, 8},   {true, 2, 5, 0, 8},   {true, 0, 9, 0, 8},
        {true, 0, 7, 0, 8},  {true, 0, 0, 0, 1},   {true, 1, 0, 0, 8},   {false, 0, 3, 0, 8},
        {true, -1, 3, 0, 8}, {true, 0, INT32_MAX, 0, 8}, {true, 1, INT32_MIN, 0, 8},
    };
    for (const eCase& c : cases) {
        const eRotaryPositions p = wipersRotaryPositions(c.hasRange, c.minimum, c.maximum);
        EXPECT_EQ(p.minValue, c.minValue) << c.minimum << ".." << c.maximum;
        EXPECT_EQ(p.numValues, c.numValues) << c.minimum << ".." << c.maximum;
    }
}

// Output pins count from 1, and 0 marks an unused place.
eOutputSettings pins(uint8_t a, uint8_t b = 0, uint8_t c = 0)
{
    eOutputSettings s;
    s.output1 = a;
    s.output2 = b;
    s.output3 = c;
    return s;
}

TEST(WipersModuleRules, MultiplePinsAreNamedInTheirOrder)
{
    EXPECT_EQ(wipersMultiplePinsText(pins(1, 2)), "O1, O2");
    EXPECT_EQ(wipersMultiplePinsText(pins(3, 9, 16)), "O3, O9, O16");
    // Numbers up to 16 are O pins; 17 is the first of the L pins.
    EXPECT_EQ(wipersMultiplePinsText(pins(8, 17)), "O8, L1");
    // The text is meant for outputs on several pins, so one pin or none gives an empty string.
    EXPECT_EQ(wipersMultiplePinsText(pins(5)), "");
    EXPECT_EQ(wipersMultiplePinsText(pins(0)), "");
}

// The result is a pin found in both records at whatever place, as 6 is third in one and first in
// the other. Unused places are 0 in both records and must not count as shared, so 0 means no
// clash.
TEST(WipersModuleRules, SharedPinOfTheTwoMotors)
{
    struct eCase {
        eOutputSettings slow, fast;
        int shared;
    } const cases[] = {
        {pins(8), pins(8), 8},       {pins(8), pins(1), 0},       {pins(0), pins(0), 0},
        {pins(1, 2), pins(3, 2), 2}, {pins(4, 5, 6), pins(6), 6}, {pins(0), pins(8), 0},
    };
    for (const eCase& c : cases)
        EXPECT_EQ(sharedMotorPin(c.slow, c.fast), c.shared);
}

// Three outputs as a project holds them.
class ThreeOutputs : public eOutputSettingsAccess {
public:
    int32_t getOutputCount() const override { return 3; }
    wxString getOutputName(int32_t i) const override { return std::vector<wxString>{"o_lamp", "o_x_slow", "o_horn"}[size_t(i)]; }
    eOutputSettings getOutputSettings(int32_t i) const override
    {
        // O2 belongs to both the first and the third output, so one pin can give two messages.
        return std::vector<eOutputSettings>{pins(1, 2), pins(8), pins(2, 5)}[size_t(i)];
    }
    void setOutputSettings(int32_t, const eOutputSettings&) override {}
};

TEST(WipersModuleRules, OutputClashesNameEveryOtherOutputOnAPin)
{
    const ThreeOutputs outputs;
    struct eCase {
        eOutputSettings record;
        // Indexes of the module's own outputs, whose pins are no clash; 255 stands for none. With
        // ownSlow 1 the record on O8 is free, with 255 it clashes with 'o_x_slow'.
        uint8_t ownSlow, ownFast;
        std::vector<std::string> messages;
    } const cases[] = {
        {pins(8), 1, 255, {}},
        {pins(8), 255, 255, {"Pin O8 already used by output 'o_x_slow'."}},
        {pins(2), 1, 255, {"Pin O2 already used by output 'o_lamp'.", "Pin O2 already used by output 'o_horn'."}},
        {pins(5, 1), 1, 255, {"Pin O5 already used by output 'o_horn'.", "Pin O1 already used by output 'o_lamp'."}},
        {pins(2), 0, 2, {}},
        {pins(0), 255, 255, {}},
        {pins(9), 255, 255, {}},
    };
    for (const eCase& c : cases) {
        std::vector<std::string> got;
        for (const ePinClash& clash : outputPinClashes(c.record, outputs, c.ownSlow, c.ownFast))
            got.push_back(clash.message.utf8_string());
        EXPECT_EQ(got, c.messages) << int(c.record.output1);
    }
}

// Analog input pins count from 0, so pin 3 is shown as A4 and pin 0 is a real pin that can clash,
// unlike pin 0 of an output.
TEST_F(CanKinds, ParkPinClashesNameOtherAnalogInputsOnThePin)
{
    load(84);
    add(analog(), "a_oil", {{"inputPin", 3}});
    add(analog(), "a_x_parkSw", {{"inputPin", 3}});
    add(analog(), "a_fuel", {{"inputPin", 0}});
    struct eCase {
        uint8_t pin, ownPark;
        std::vector<std::string> messages;
    } const cases[] = {
        {3, 1, {"Pin A4 already used by analog input 'a_oil'."}},
        {3, 255, {"Pin A4 already used by analog input 'a_oil'.", "Pin A4 already used by analog input 'a_x_parkSw'."}},
        {0, 255, {"Pin A1 already used by analog input 'a_fuel'."}},
        {15, 255, {}},
    };
    for (const eCase& c : cases) {
        std::vector<std::string> got;
        for (const ePinClash& clash : parkPinClashes(c.pin, analog(), c.ownPark))
            got.push_back(clash.message.utf8_string());
        EXPECT_EQ(got, c.messages) << int(c.pin);
    }
}

} // namespace
