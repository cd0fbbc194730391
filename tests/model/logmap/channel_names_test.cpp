// Operand codes and their texts: reading typed constants, channels and members, printing them
// back, and constants through a channel's scaling.
#include "model/logmap/channel_names.h"
#include "model/logmap/log_map_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Channels 0-9: unlinked ones with and without paramlists, a duplicate name, linked ones with
// a name, without a name and with an enumeration.
class ChannelNames : public eLogMapTest {
protected:
    void SetUp() override
    {
        eLogMapTest::SetUp();
        host.symbols["functions.x0"] = 40;
        host.symbols["functions.x1"] = 41;
        host.symbols["functions.x2"] = 42;
        host.symbols["functions.x3"] = 43;
        host.symbolNames[40] = "Oil";
        host.symbolNames[42] = "Gear";
        host.symbolNames[43] = "Gear";
        ASSERT_TRUE(loadDefinition(definitionWith(R"(<group name="g">
            <symbol name="ecu.rpm" type="u8"/>
            <symbol name="Ecu.Case" type="u8"/>
            <symbol name="two" type="u8"/>
            <symbol name="mode" type="u8" paramList="modes"/>
            <symbol name="dup" type="u8"/>
            <symbol name="dup" type="u8"/>
            <array name="x$" type="u8" count="4" link="functions.x$" suffix=".t"/></group>)",
                                                   R"(<paramlist name="modes"><item name="Off" value="0"/></paramlist>)")));
        // Two items of one name (the definition reader refuses those) and a value without a name.
        eParamList& modes = g_logMap.paramlists[0];
        modes.values.clear();
        modes.texts.clear();
        for (int value : {0, 15, 16, 2, 3, -1, 7})
            modes.values.add(value);
        for (const char* text : {"Off", "Late", "Big", "Big", "", "Neg"})
            modes.texts.add(text);
        ++g_logMap.revision;
        ASSERT_EQ(g_logMap.entries[6].linkedSymbol, 40);
        // The two "Gear" channels count as enumerations (enumeration 1 of the host).
        for (int c : {8, 9}) {
            g_logMap.entries[c].quantity = eUnitTable::enumerationQuantity;
            g_logMap.entries[c].unitIndex = 1;
        }
        host.items[1] = {{0, "N"}, {16, "R"}, {15, "Top"}};
            }
};

struct eParseCase {
    const char* text;
    uint16_t code;
    const char* error;
};

} // namespace

TEST_F(ChannelNames, parseOperandReadsConstantsChannelsAndMembers)
{
    const std::vector<eParseCase> cases = {
        {"", 2, ""},
        {"0", 0x8000, ""},
        {"-0", 0x8000, ""},
        {"100", 0x8064, ""},
        {"16383", 0xBFFF, ""},
        {"-16383", 0xC001, ""},
        {"-1", 0xFFFF, ""},
        {"16384", 0xC000, "Constant '16384' is outside of valid range [-16383..16383]."},
        {"-16384", 0xC000, "Constant '-16384' is outside of valid range [-16383..16383]."},
        {"000000001", 0x8001, ""},
        {"0000000001", 0xC000, "Constant '0000000001' is outside of valid range [-16383..16383]."},
        {"99999999999999999999", 0xC000,
         "Constant '99999999999999999999' is outside of valid range [-16383..16383]."},
        {"0x10", 0x8010, ""},
        {"0X3FFF", 0xBFFF, ""},
        {"-0x10", 0xFFF0, ""},
        {"0x4000", 0xC000, "Constant '0x4000' is outside of valid range [-16383..16383]."},
        {"0x", 0xC000, "Channel '0x' not found."},
        {"+x", 0xC000, "Channel '+x' not found."},
        {"+1", 0xC000, "Channel '+1' not found."},
        {"-", 0xC000, "Value '-' is not valid negative constant."},
        {"-ab", 0xC000, "Value '-ab' is not valid negative constant."},
        {"-ecu.rpm", 0xC000, "Value '-ecu.rpm' is not valid negative constant."},
        {"ecu.rpm", 0, ""},
        {"ECU.RPM", 0xC000, "Channel 'ECU.RPM' not found."},
        {"ecu.case", 0xC000, "Channel 'ecu.case' not found."},
        {"Ecu.Case", 1, ""},
        {"dup", 4, ""},
        {"mode", 3, ""},
        {"mode.Off", 0x4003, ""},
        // Value 15: the highest member.
        {"mode.Late", 0x7C03, ""},
        // The first "Big" has value 16 and cannot be referenced; the search goes on to value 2.
        {"mode.Big", 0x4803, ""},
        // Items without a name: the first one with a usable value.
        {"mode.", 0x4C03, ""},
        {"mode.On", 0xC000, "Channel 'mode.On' not found."},
        // A negative value does not fit the member bits either.
        {"mode.Neg", 0xC000, "Channel 'mode.Neg' not found."},
        {"Oil.t", 6, ""},
        {"Oil", 0xC000, "Channel 'Oil' not found."},
        {"x0", 0xC000, "Channel 'x0' not found."},
        // An element without a name can be shown but never typed back.
        {"unnamed2.t", 0xC000, "Channel 'unnamed2.t' not found."},
        {".t", 0xC000, "Channel '.t' not found."},
        {"Gear.t", 8, ""},
        {"Gear.t.N", 0x4008, ""},
        {"Gear.t.Top", 0x7C08, ""},
        {"Gear.t.R", 0xC000, "Channel 'Gear.t.R' not found."},
        {"nothing", 0xC000, "Channel 'nothing' not found."},
    };
    for (const eParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        wxString error = "left over";
        EXPECT_EQ(parseOperand(wxString::FromUTF8(c.text), error), c.code);
        EXPECT_EQ(error.utf8_string(), c.error);
    }
}

TEST_F(ChannelNames, parseOperandFollowsRenamesAndReloads)
{
    wxString error;
    EXPECT_EQ(parseOperand("Oil.t", error), 6);
    // A renamed element: its old name is gone, the new one found, no reload needed.
    host.symbolNames[40] = "Fuel";
    EXPECT_EQ(parseOperand("Oil.t", error), 0xC000);
    EXPECT_EQ(parseOperand("Fuel.t", error), 6);
    // An unlinked channel named like a later linked one comes first.
    host.symbolNames[41] = "ecu";
    EXPECT_EQ(parseOperand("ecu.t", error), 7);
    g_logMap.entries[7].suffix = ".rpm";
    EXPECT_EQ(parseOperand("ecu.rpm", error), 0);
    // Another map, where a linked channel comes before an unlinked one of its name; the names of
    // the map before are gone.
    ASSERT_TRUE(loadDefinition(definitionWith(R"(<group name="g">
        <symbol name="lnk" type="u8" link="functions.x0"/><symbol name="Fuel" type="u8"/>
        <symbol name="ecu.rpm2" type="u8"/></group>)")));
    EXPECT_EQ(parseOperand("Fuel", error), 0);
    EXPECT_EQ(parseOperand("ecu.rpm", error), 0xC000);
    EXPECT_EQ(parseOperand("ecu.rpm2", error), 2);
    host.symbolNames[40] = "Oil";
    EXPECT_EQ(parseOperand("Fuel", error), 1);
}

TEST_F(ChannelNames, parseOperandOfArbitraryUnicodeFindsNothing)
{
    wxString error;
    EXPECT_EQ(parseOperand(wxString::FromUTF8("\xC3\xA9" "cu.rpm"), error), 0xC000);
    EXPECT_EQ(error.utf8_string(), "Channel '\xC3\xA9" "cu.rpm' not found.");
    EXPECT_EQ(parseOperand(wxString::FromUTF8("\xEF\xBC\x91"), error), 0xC000);  // a full-width digit
}

TEST_F(ChannelNames, formatOperandPrintsWhatParseReadsAndMarksUnknownMembers)
{
    const std::vector<std::pair<uint16_t, const char*>> cases = {
        {2, ""},
        {0x8000, "0"},
        {0xBFFF, "16383"},
        {0xC001, "-16383"},
        // The invalid code reads as the constant -16384, which parses back to invalid.
        {0xC000, "-16384"},
        {0, "ecu.rpm"},
        {6, "Oil.t"},
        {7, ""},
        {0x7C08, "Gear.t.Top"},
        // A member of a channel that is no enumeration.
        {0x4C00, "ecu.rpm.?"},
        // An enumeration member without an item of that value.
        {0x4408, "Gear.t.?"},
    };
    for (const auto& [code, text] : cases) {
        SCOPED_TRACE(code);
        EXPECT_EQ(formatOperand(code, false).utf8_string(), text);
    }
    EXPECT_EQ(formatOperand(7, true), "unnamed2.t");
    wxString error;
    EXPECT_EQ(parseOperand(formatOperand(0xC000, true), error), 0xC000);
}

TEST_F(ChannelNames, constantsThroughTheChannelScaling)
{
    eLogMapEntry plain;
    eLogMapEntry scaled;
    scaled.divider = 10;
    scaled.multiplier = 2;
    scaled.offsetValue = -40;
    // raw = 10 x (x + 40) / 2
    EXPECT_EQ(encodeConstantOperand(scaled, 0.0f), 0x8000 | 200);
    EXPECT_EQ(encodeConstantOperand(scaled, -50.0f), 0x8000 | (-50 & 0x7FFF));
    EXPECT_EQ(encodeConstantOperand(plain, 20000.0f), 0xBFFF);
    EXPECT_EQ(encodeConstantOperand(plain, -20000.0f), 0xC001);
    EXPECT_EQ(encodeConstantOperand(plain, 16383.0f), 0xBFFF);
    EXPECT_EQ(encodeConstantOperand(plain, -16383.0f), 0xC001);
    EXPECT_FLOAT_EQ(operandToPhysical(scaled, 0x8000 | 200, 7.5f), 0.0f);
    EXPECT_FLOAT_EQ(operandToPhysical(scaled, 0xFFFF, 7.5f), -40.2f);
    EXPECT_FLOAT_EQ(operandToPhysical(scaled, 5, 7.5f), 7.5f);
}

TEST_F(ChannelNames, numberOperandsShowRawAndTheirMultiplier)
{
    g_logMap.entries[3].divider = 10;  // "mode" is scaled
    EXPECT_FALSE(operandIsScaled(0));
    EXPECT_TRUE(operandIsScaled(3));
    EXPECT_TRUE(operandIsScaled(0x4803));
    EXPECT_FALSE(operandIsScaled(0x8003));
    g_logMap.entries[4].multiplier = 3;
    EXPECT_TRUE(operandIsScaled(4));
    g_logMap.entries[5].offsetValue = 1;
    EXPECT_TRUE(operandIsScaled(5));

    const std::vector<std::tuple<uint16_t, uint8_t, const char*>> numberCases = {
        {3, 0, "raw mode"},   {3, 1, "mode"},          {3, 2, "mode_*10"},     {3, 3, "mode_*100"},
        {3, 4, "mode_*1000"}, {3, 9, "mode_*1000"},    {0, 0, "ecu.rpm"},      {0, 2, "ecu.rpm_*10"},
        {2, 1, "none"},       {0x8005, 0, "5"},        {7, 1, "unnamed2.t"},
    };
    for (const auto& [code, m, text] : numberCases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(formatNumberOperand(code, "none", m).utf8_string(), text);
    }
    const std::vector<std::tuple<uint16_t, uint16_t, const char*>> factorCases = {
        {3, 0, "raw mode"}, {3, 1, "mode"}, {3, 7, "mode_*7"}, {2, 1, "0"}, {0, 0, "ecu.rpm"}, {0, 250, "ecu.rpm_*250"},
    };
    for (const auto& [code, f, text] : factorCases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(formatOperandWithFactor(code, f).utf8_string(), text);
    }
}
