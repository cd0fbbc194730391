// Channel records: effective divider, precision, scaling and formatting, owners, names,
// settings records; paramlists, counters and header variables; lookups and channel choices.
#include "model/logmap/channel_names.h"
#include "model/logmap/log_map_test_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

// The fixture adds only a record builder. Tests on scaling and formatting use standalone
// eLogMapEntry objects, while the others load XML into the global g_logMap first and read the
// result there. The inherited host stands in for the surrounding program: symbol numbers and
// names, owners' decimal places and units, and enumeration items.
class LogChannel : public eLogMapTest {
protected:
    // Multiplier and offset keep their defaults of 1 and 0, so a test that needs other values sets
    // them on the returned record.
    static eLogMapEntry channelOf(const char* type, double divider, int precision, uint8_t radix = 10)
    {
        eLogMapEntry e;
        e.setTypeName(type);
        e.divider = divider;
        e.precision = precision;
        e.radix = radix;
        return e;
    }
};

} // namespace

TEST_F(LogChannel, ownerDecimalPlacesScaleTheDivider)
{
    eLogMapEntry e = channelOf("s16", 1, 0);
    e.setAnalogInputIndex(3);
    // The two decimal places replace both the divider of 1 and the precision of 0 set above: the
    // divider becomes 100, so raw 1234 reads as 12.34.
    host.decimals[{int(eChannelOwner::analogInput), 3}] = 2;
    EXPECT_FLOAT_EQ(e.getDivider(), 100);
    EXPECT_EQ(e.getPrecision(), 2);
    EXPECT_DOUBLE_EQ(e.toPhysical(1234), 12.34);
    EXPECT_EQ(e.formatRaw(1234), "12.34");
    EXPECT_EQ(e.getDecimalExponent(), 2);
    // Four places are not applied: the record's own divider of 1 comes back, not 10000.
    host.decimals[{int(eChannelOwner::analogInput), 3}] = 4;
    EXPECT_FLOAT_EQ(e.getDivider(), 1);
    // The CAN input owner is asked first.
    e.setCanbusInputIndex(1);
    // The analog input index and its entry are still set, so a divider of 10 can only come from
    // the CAN input.
    host.decimals[{int(eChannelOwner::canbusInput), 1}] = 1;
    EXPECT_FLOAT_EQ(e.getDivider(), 10);
    // The pair holds the quantity first, then the unit index.
    host.ownerUnits[{int(eChannelOwner::canbusInput), 1}] = {2, 1};
    EXPECT_EQ(e.getQuantity(), 2);
    EXPECT_EQ(e.getUnitIndex(), 1);
}

// Radix 16 drops the fraction and pads to the width of the type, so 10.9 gives 0x0A for s8 and 10
// gives 0x000A for s16. Radix 10 with divider 1 and precision 0 cuts towards zero, so -7.9 prints
// as -7. Other dividers print decimals.
TEST_F(LogChannel, formatting)
{
    struct Case {
        const char* type;
        double divider;
        // Zero or a negative number means the digits follow from the divider: 1000 gives three,
        // 500 two, and 2 or 10 one. A positive number is used as it stands, up to six, so 7 prints
        // as 1.500000.
        int precision;
        uint8_t radix;
        // This is the physical value, already scaled: 1.5 with divider 10 prints as 1.5 and is not
        // divided again.
        double value;
        const char* text;
    } cases[] = {
        {"u8", 1, 0, 16, 10, "0x0A"},       {"s8", 1, 0, 16, 10.9, "0x0A"},   {"s16", 1, 0, 16, 10, "0x000A"},
        {"u8", 1, 0, 10, 10, "10"},         {"s16", 1, 0, 10, -7.9, "-7"},    {"u16", 10, 7, 10, 1.5, "1.500000"},
        {"u16", 1000, 0, 10, 1.5, "1.500"}, {"u16", 10, 1, 10, 1.25, "1.2"},  {"u16", 10, -3, 10, 1.25, "1.2"},
        {"u16", 10, 4, 10, 1.5, "1.5000"},  {"u16", 1e6, 0, 10, 1, "1.000000"}, {"u16", 2, 0, 10, 1.25, "1.2"},
        {"u16", 500, 0, 10, 1, "1.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(channelOf(c.type, c.divider, c.precision, c.radix).formatValue(c.value), c.text);
    }
}

TEST_F(LogChannel, scalingRoundingAndSaturation)
{
    eLogMapEntry e = channelOf("s16", 10, 0);
    e.multiplier = 3;
    e.offsetValue = -40;
    // Multiplier and divider apply before the offset: 100 x 3 / 10 - 40 = -10.
    EXPECT_DOUBLE_EQ(e.toPhysical(100), 100 * 3 / 10.0 - 40);
    // 1.5 steps of 0.3 above the offset: half-way rounds away from zero.
    EXPECT_EQ(e.toRaw(-40 + 0.45), 2);
    EXPECT_EQ(e.toRaw(-40 - 0.45), -2);
    // Not-a-number has no raw value and becomes 0, while values beyond the int range stop at its
    // ends. Converting such doubles to int directly would be undefined behaviour.
    EXPECT_EQ(e.toRaw(std::nan("")), 0);
    EXPECT_EQ(e.toRaw(1e300), INT_MAX);
    EXPECT_EQ(e.toRaw(-1e300), INT_MIN);
    // The product in 64 bits.
    eLogMapEntry wide = channelOf("u32", 1, 0);
    // INT_MAX x 1000 does not fit in 32 bits, so a product taken in int would overflow before the
    // division.
    wide.multiplier = 1000;
    EXPECT_DOUBLE_EQ(wide.toPhysical(INT_MAX), double(INT_MAX) * 1000);
    // Only a power of ten has a decimal exponent. 500 is none and gives the marker 0xFF, while
    // 1000 gives 3.
    EXPECT_EQ(channelOf("u16", 500, 0).getDecimalExponent(), 0xFF);
    EXPECT_EQ(channelOf("u16", 1000, 0).getDecimalExponent(), 3);
    const struct {
        double divider;
        // The expected digits step up at each power of ten, so 99 still gives 1 and 100 gives 2.
        // Divider 1 also gives 1, although formatValue prints whole numbers for it.
        uint8_t precision;
    } precisions[] = {{1e6, 6}, {1e5, 5}, {1e4, 4}, {1000, 3}, {100, 2}, {99, 1}, {1, 1}};
    for (const auto& p : precisions)
        EXPECT_EQ(channelOf("u16", p.divider, 0).getPrecision(), p.precision) << p.divider;
    // A precision set in the record wins over the six digits the divider would give.
    EXPECT_EQ(channelOf("u16", 1e6, 3).getPrecision(), 3);
}

TEST_F(LogChannel, namesOfLinkedAndUnlinkedChannels)
{
    host.symbols["functions.x0"] = 5;
    host.symbols["functions.x1"] = 6;
    host.symbols["functions.x2"] = 7;
    host.symbolNames[5] = "Oil";
    // Symbol 6 gets no name at all and symbol 7 only a dot. Channels 2 and 3, which link to them,
    // both count as unnamed.
    host.symbolNames[7] = ".";
    ASSERT_TRUE(loadDefinition(definitionWith(R"(<group name="g">
        <symbol name="plain" userName="Plain channel" type="u8"/>
        <array name="x$" type="u8" count="3" link="functions.x$" suffix=".t"/></group>)")));
    EXPECT_EQ(g_logMap.entries[0].getDisplayName(), "Plain channel");
    EXPECT_EQ(g_logMap.entries[1].getDisplayName(), "Oil.t");
    // The replacement name counts elements from one, so x1 becomes unnamed2. With the second
    // argument false, getChannelDisplayName gives an empty text instead.
    EXPECT_EQ(g_logMap.entries[2].getDisplayName(), "unnamed2.t");
    EXPECT_EQ(getChannelDisplayName(2, false), "");
    EXPECT_TRUE(g_logMap.entries[0].isNamed());
    EXPECT_TRUE(g_logMap.entries[1].isNamed());
    EXPECT_FALSE(g_logMap.entries[2].isNamed());
    EXPECT_FALSE(g_logMap.entries[3].isNamed());
    EXPECT_TRUE(g_logMap.entries[600].isPlaceholder());
    // Operands print the channel's name, not the user name that getDisplayName shows.
    EXPECT_EQ(formatOperand(0, true), "plain");
    EXPECT_EQ(formatOperand(1, true), "Oil.t");
    EXPECT_EQ(formatOperand(noOperand, true), "");
    // The top bit marks a constant and the lower 15 bits are its signed value: 0xC001 leaves
    // 0x4001, which is 16385 - 32768 = -16383.
    EXPECT_EQ(formatOperand(0xC001, true), "-16383");
    EXPECT_EQ(formatOperand(0xBFFF, true), "16383");
    EXPECT_EQ(formatOperand(0xC000, true), "-16384");
    // Bit 14 marks a member, the four bits from bit 10 hold its value and the low ten bits the
    // channel. This is member 3 of channel 0, which has no enumeration, hence the question mark.
    EXPECT_EQ(formatOperand(0x4000 | (3 << 10) | 0, true), "plain.?");
    // 1024 and more name no channel: not channel 1's record.
    EXPECT_TRUE(g_logMap.channel(1024).isPlaceholder());
    // 49152 is 0xC000, the code that parseOperand gives for text it cannot read. If the number
    // were cut to ten bits, 1025 would show channel 1's name, Oil.t.
    EXPECT_EQ(getChannelDisplayName(1024 | 1, true), "xplaceholder#49152");
}

TEST_F(LogChannel, settingsRecordsMoveAndSwap)
{
    ASSERT_TRUE(loadDefinition(definitionWith(R"(<group name="g"><array name="c$" type="u8" count="6"/></group>)")));
    for (int i = 0; i < 6; ++i) {
        eLogChannelSettings s;
        s.graphMax = float(100 + i);
        // Each record carries its own channel number, so the checks below can tell where every
        // record went.
        s.filterSamples = uint16_t(i);
        g_logMap.entries[i].setSettings(s);
    }
    // Delete 2 of the elements 1..4 (base 1, end 5): 3, 4 move down; the freed tail gets the first removed.
    g_logMap.moveChannelSettings(1, 2, 1, 5);
    // The first argument counts from the base, so the removal starts at channel 2. The records of
    // channels 4 and 5 move to 2 and 3, and then 4 and 5 both hold the old record of channel 2.
    const int expected[6] = {0, 1, 4, 5, 2, 2};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(g_logMap.entries[i].filterSamples, expected[i]) << i;
    g_logMap.swapChannelSettings(0, 5);
    EXPECT_EQ(g_logMap.entries[0].filterSamples, 2);
    EXPECT_FLOAT_EQ(float(g_logMap.entries[5].graphMax), 100);
    eArray<eLogChannelSettings> all;
    g_logMap.getAllChannelSettings(all);
    // The array covers the whole map, not just the six channels defined here.
    EXPECT_EQ(all.getCount(), 1024);
    all[3].autoscale = 1;
    g_logMap.setAllChannelSettings(all);
    EXPECT_EQ(g_logMap.entries[3].autoscale, 1);
    // Out of the map: nothing moves.
    g_logMap.moveChannelSettings(0, 3, 1020, 10);
    g_logMap.swapChannelSettings(0, 4000);
    EXPECT_EQ(g_logMap.entries[0].filterSamples, 2);
}

TEST_F(LogChannel, paramlistsCountersHeaderVariablesPresets)
{
    const std::string xml = R"(<?xml version="1.0"?><logMap><frameData><paramlists>
        <paramlist name="onOff"><item name="Off" value="0" color="#80FF0000"/><item name="On" value="1" color="#00FF00"/>
          <item name="?" value="default" color="#01020304"/></paramlist>
        <paramlist name="late" base="later"/>
        <paramlist name="later" type="u16" bitfield="1" export="0"><item name="A" value="0x10"/></paramlist>
        <paramlist name="dup"><item name="x" value="1"/><item name="y" value="1"/><item name="x" value="2"/></paramlist>
        <paramlist name="derived" base="onOff"><item name="Err" short="E" value="2"/></paramlist>
      </paramlists><variables/></frameData>
      <header><counters><counter name="flags"><item name="a" value="0"/><item name="b" value="3"/><item name="c" value="5"/>
        <item name="big" value="17"/><item name="wrap" value="256"/></counter></counters>
        <variables><variable name="v1" type="u16" divider="10"/><variable name="v2"/></variables></header>
      <presets><preset name="P"><symbol name="one"/><symbol/></preset></presets></logMap>)";
    ASSERT_TRUE(loadDefinition(xml));
    // The load gathers its warnings into one text, so the test compares a single string and the
    // order of the lines matters.
    const std::vector<std::string> warnings = warningsShown();
    // One box for the whole load.
    const std::vector<std::string> expectedWarnings = {
        "Base paramlist 'later' for 'late' not found.\nParamlist 'dup' has duplicated value '1'.\n"
        "Paramlist 'dup' has duplicated entry 'x'.\nUnit 's' not found.\nCounter 'flags': bit index 17 is out of range.\n"
        "Counter 'flags' has duplicated bit index '0'."};
    EXPECT_EQ(warnings, expectedWarnings);
    const eParamList* onOff = g_logMap.findParamListRecord("onOff");
    ASSERT_NE(onOff, nullptr);
    // The item whose value is "default" is not counted among the values. Its name becomes
    // defaultText.
    EXPECT_EQ(onOff->values.getCount(), 2);
    EXPECT_EQ(onOff->defaultText, "?");
    const uint8_t expectedColour[4] = {0x80, 0xFF, 0x00, 0x00};
    EXPECT_EQ(memcmp(&onOff->attributes[0], expectedColour, 4), 0);
    // Eight colour digits are stored in the order written, while six get 0xFF in front.
    const uint8_t opaque[4] = {0xFF, 0x00, 0xFF, 0x00};
    EXPECT_EQ(memcmp(&onOff->attributes[1], opaque, 4), 0);
    EXPECT_EQ(onOff->shortNames[0], "Off");
    // A base must stand before the list that names it. "later" follows "late", so "late" stays
    // empty and a warning is given.
    EXPECT_EQ(g_logMap.findParamListRecord("late")->values.getCount(), 0);
    const eParamList* later = g_logMap.findParamListRecord("later");
    EXPECT_EQ(later->wide, 1);
    EXPECT_EQ(later->bitSet, 1);
    EXPECT_EQ(later->exportFlag, 0);
    EXPECT_EQ(later->values[0], 16);
    // Duplicate values and names are only reported: all three items stay in the list.
    EXPECT_EQ(g_logMap.findParamListRecord("dup")->values.getCount(), 3);
    const eParamList* derived = g_logMap.findParamListRecord("derived");
    // The derived list takes over the two values and the default text of its base, then adds its
    // own item.
    EXPECT_EQ(derived->values.getCount(), 3);
    EXPECT_EQ(derived->defaultText, "?");
    EXPECT_EQ(derived->shortNames[2], "E");
    EXPECT_EQ(g_logMap.findParamList("nothing"), -1);
    EXPECT_EQ(g_logMap.findParamList("Onoff"), -1);

    ASSERT_EQ(g_logMap.counters.getCount(), 1);
    const eLogCounter& c = g_logMap.counters[0];
    // Bit 17 is reported as out of range and stored as 0. The value 256 also ends up as 0, and the
    // warning on duplicates names that index.
    EXPECT_EQ(c.bitIndexes[3], 0);
    EXPECT_EQ(c.bitIndexes[4], 0);
    eLogCounter three;
    three.addBit("a", 0);
    three.addBit("b", 3);
    three.addBit("c", 5);
    // 0x0029 has bits 0, 3 and 5 set, and the names come out in that order with a space between
    // them.
    EXPECT_EQ(three.getSetBitNames(0x0029), "a b c");
    EXPECT_EQ(three.getSetBitNames(0x0008), "b");
    EXPECT_EQ(three.getSetBitNames(0), "");
    ASSERT_EQ(g_logMap.headerVariables.getCount(), 2);
    EXPECT_EQ(g_logMap.headerVariables[0].isUnsigned, 1);
    EXPECT_EQ(g_logMap.headerVariables[0].divider, 10);
    EXPECT_EQ(g_logMap.headerVariables[1].isUnsigned, 0);
    EXPECT_EQ(g_logMap.headerVariables[1].name, "v2");
    EXPECT_EQ(g_logMap.headerVariables[1].divider, 1);
    ASSERT_EQ(g_logMap.presets.getCount(), 1);
    // A preset entry without a name keeps its place and gets this text.
    EXPECT_EQ(g_logMap.presets[0].channelNames[1], "undefined symbol");
}

TEST_F(LogChannel, displayTablesStopAtTheirSize)
{
    std::string lists;
    // 130 lists of two values need 260 items. The 128 lists that fit use 128 x 2 = 256 items, so
    // both tables fill up at the same list.
    for (int i = 0; i < 130; ++i)
        lists += "<paramlist name='l" + std::to_string(i) + "'><item name='a' value='0'/><item name='b' value='1'/>"
                 "<item name='longer than sixteen chars' value='default' color='#11223344'/></paramlist>";
    // The family is set before the load, since the display tables are checked right after it.
    g_logMapFamily.zdx = true;
    ASSERT_TRUE(loadDefinition(definitionWith("", lists)));
    const std::vector<std::string> warnings = warningsShown();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "The display tables hold 128 enumerations and 256 items; the rest are left out.");
    // Byte 6 of a list record holds its item count. The default text follows from byte 7, cut to
    // 16 characters, with a zero at byte 23.
    EXPECT_EQ(g_displayEnumLists[0][6], 2);
    EXPECT_EQ(memcmp(g_displayEnumLists[0] + 7, "longer than sixt", 16), 0);
    EXPECT_EQ(g_displayEnumLists[0][23], 0);
    // Bytes 4 and 5 hold the index of the list's first item, high byte first: list 127 starts at
    // 127 x 2 = 254, so item 255 is its second one, "b" with value 1.
    EXPECT_EQ(g_displayEnumLists[127][4] << 8 | g_displayEnumLists[127][5], 254);
    EXPECT_EQ(g_displayEnumItems[255][4], 1);
    EXPECT_EQ(g_displayEnumItems[255][6], 'b');
    // The display family shows the internal channel.
    EXPECT_EQ(g_logMap.findEntry("cl.timeSlip")->hidden, 0);
}

TEST_F(LogChannel, deviceChannelByFamily)
{
    ASSERT_TRUE(loadDefinition(definitionWith(R"(<group name="g">
        <symbol name="bare" type="u8"/><symbol name="kvq.both" type="u8"/><symbol name="both" type="u8"/>
        <symbol name="zdx.both" type="u8"/><symbol name="jqt.both" type="u8"/></group>)")));
    struct Case {
        const char* name;
        // The first flag is zdx, the second jqt. With neither set, the "kvq." name is tried first
        // and then the bare name. With a flag set, only that family's prefix counts, and zdx wins
        // over jqt.
        eLogMapFamily family;
        const char* bare;
        uint16_t number;
    } cases[] = {
        {"kvq prefix first", {}, "both", 1},
        {"kvq falls back to bare", {}, "bare", 0},
        {"kvq none", {}, "none", noChannel},
        {"zdx prefix only", {true, false}, "both", 3},
        {"zdx no bare fallback", {true, false}, "bare", noChannel},
        {"jqt prefix only", {false, true}, "both", 4},
        {"jqt no bare fallback", {false, true}, "bare", noChannel},
        {"zdx over jqt", {true, true}, "both", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_logMapFamily = c.family;
        EXPECT_EQ(g_logMap.findDeviceChannel(c.bare), c.number);
    }
}

TEST_F(LogChannel, lookupsAndStepping)
{
    ASSERT_TRUE(loadDefinition(definitionWith(R"(<group name="g">
        <symbol name="dup" type="u8" link="functions.a0" suffix=".s"/><symbol name="dup" type="u8" link="functions.a0" suffix=".s"/>
        <symbol name="x" type="u8" link="functions.a0"/></group>
        <group name="w"><symbol name="u" type="u32"/><symbol name="v" type="u8x16"/><symbol name="h" type="u16"/></group>)")));
    // Of two channels with the same name the first is found, and upper and lower case differ.
    EXPECT_EQ(g_logMap.findChannel("dup"), 0);
    EXPECT_EQ(g_logMap.findChannel("Dup"), noChannel);
    EXPECT_EQ(g_logMap.findChannel(""), noChannel);
    EXPECT_EQ(g_logMap.findEntry("x"), &g_logMap.entries[2]);
    EXPECT_EQ(g_logMap.findEntry("nothing"), nullptr);
    EXPECT_EQ(g_logMap.findChannelBySource("functions.a0", ".s"), 0);
    // Link and suffix must both match. Channels 0 and 1 share the link but have a suffix, so the
    // empty suffix leads to channel 2.
    EXPECT_EQ(g_logMap.findChannelBySource("functions.a0", ""), 2);
    EXPECT_EQ(g_logMap.findChannelBySource("functions.a0", ".t"), noChannel);
    EXPECT_EQ(g_logMap.findChannelByScan("h"), g_logMap.findChannel("h"));
    // A channel from 512 on takes one number per 16 bits: the u8x16 takes eight, 512 to 519, and
    // the u32 two, 520 and 521. The u16 follows at 522, whatever the order in the XML.
    ASSERT_EQ(g_logMap.limit128End, 520);
    ASSERT_EQ(g_logMap.limit32End, 522);
    // The step depends only on the region of the given number, not on whether a channel starts
    // there: 519 gives 527 and 521 gives 523.
    const uint16_t steps[][2] = {{0, 1}, {511, 512}, {512, 520}, {519, 527}, {520, 522}, {521, 523}, {522, 523}, {1023, 1024}};
    for (const auto& s : steps)
        EXPECT_EQ(g_logMap.nextChannel(s[0]), s[1]) << s[0];
}

TEST_F(LogChannel, channelChoices)
{
    // The items come from the host under the paramlist's index, here 1 for "b", as the lists in
    // the XML are empty. Only "b" is a bitfield, so "off" of list "a" is not offered as a member.
    host.items[1] = {{0, "low"}, {3, "high"}, {20, "far"}};
    host.bitfields[1] = true;
    host.items[0] = {{0, "off"}};
    ASSERT_TRUE(loadDefinition(definitionWith(R"(<group name="g">
        <symbol name="chan10" type="u8"/><symbol name="Chan9" type="u8"/>
        <symbol name="two" type="u8"/>
        <symbol name="bits" type="u8" paramList="b"/><symbol name="plain" type="u8" paramList="a"/>
        <symbol name="hid" type="u8" hidden="1"/><symbol name="deleted" type="u8"/>
        <symbol name="nobody" userName="None" type="u8"/></group>
        <group name="Debug"><symbol name="dbg" type="u8"/></group>)",
                                               R"(<paramlist name="a"/><paramlist name="b" bitfield="1"/>)")));
    std::vector<eChannelChoice> choices;
    buildChannelChoices(choices, 0, 2000);
    std::vector<std::pair<std::string, int>> got;
    for (const eChannelChoice& c : choices)
        got.emplace_back(c.text.utf8_string(), c.code);
    // Channel 2 is the "no operand" code and shows no text; cl.timeSlip is hidden; a member
    // value of 16 or more has no code.
    const std::vector<std::pair<std::string, int>> expected = {
        {"bits", 3}, {"bits.high", ((3 | 0x10) << 10) | 3}, {"bits.low", (0x10 << 10) | 3},
        {"Chan9", 1}, {"chan10", 0}, {"plain", 4}};
    EXPECT_EQ(got, expected);
}
