// The log map: the shipped definition, loading and layout, attribute readings, groups,
// failed loads and the mends of the reader.
#include "model/logmap/log_map_test_support.h"
#include "support/log_capture.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

using LogMap = eLogMapTest;

// Widths are mixed so that the definition order differs from the channel order: the loader places
// the u8x16 channel "g", written last, before "f", "d" and "e". With one channel each of 32 and
// 128 bits, both of those blocks need padding, which makes their limits visible. The definition
// has one group and neither a "user" nor a "client" element; tests that load it again as a known
// starting state rely on that single group.
const std::string kLayout = R"(<group name="basic">
    <symbol name="a" type="u8"/><symbol name="b" type="u8"/><symbol name="c" type="u8"/>
    <symbol name="d" type="u16"/><symbol name="e" type="u16"/>
    <symbol name="f" type="u32"/><symbol name="g" type="u8x16"/></group>)";

} // namespace

// Runs on the real definition rather than a made-up one, so it fails when a channel, group or
// preset that the program looks up by name is renamed in the XML. Positions are mostly compared
// with each other, because absolute numbers shift when channels are added.
TEST_F(LogMap, shippedDefinitionLoadsWithoutWarningAndHoldsTheNamedChannels)
{
    ASSERT_TRUE(g_logMap.parseXMLFile(wxString::FromUTF8(shippedDefinition().c_str())));
    // front() is reached only when the expectation fails, since gtest evaluates the streamed
    // message in the failure branch; an empty list is therefore never asked for its first element.
    EXPECT_TRUE(warningsShown().empty()) << warningsShown().front();
    EXPECT_EQ(g_logMap.getChannelCount(), 1024);
    // 8-bit channels are numbered from 0 in definition order, so these two must stay the first
    // 8-bit symbols in the shipped file.
    EXPECT_EQ(g_logMap.findChannel("zero"), 0);
    EXPECT_EQ(g_logMap.findChannel("one"), 1);
    EXPECT_NE(g_logMap.findChannel("deleted"), noChannel);
    // specialChannels and g_specialChannelNames run in parallel: index i of one belongs to index i
    // of the other. A name that the definition lacks leaves noChannel in its slot.
    for (int i = 0; i < specialChannelCount; ++i) {
        SCOPED_TRACE(g_specialChannelNames[i]);
        EXPECT_NE(g_logMap.specialChannels[i], noChannel);
    }
    // The lap timing channels, and the GPS speed in 0.01 m/s shown in km/h.
    for (const char* name : {"zdx.track.lap", "gps.accY", "zdx.latG", "gps.status", "zdx.track.startLineLatitiude",
                             "zdx.track.startLineLongitude"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(g_logMap.findChannel(name), noChannel);
    }
    const eLogMapEntry* gpsSpeed = g_logMap.findEntry("gps.speed");
    ASSERT_NE(gpsSpeed, nullptr);
    // Shown value = raw * multiplier / divider. A raw 1000 is 10 m/s, and 1000 * 36 / 1000 gives
    // 36 km/h.
    EXPECT_EQ(gpsSpeed->multiplier, 36);
    EXPECT_DOUBLE_EQ(gpsSpeed->divider, 1000);
    // These names carry no device prefix; findDeviceChannel finds the channel from the bare name,
    // as the comparison with "kvq.a8.voltage" below shows.
    for (const char* bare : {"a1.voltage", "o1.current", "o1.peakCurrent", "o1.voltage", "outActiveMask",
                             "outFaultMask", "outOvercurrentMask", "outShutdownMask", "lsoutActiveMask",
                             "lsoutShutdownMask", "diag.logLzufSize"}) {
        SCOPED_TRACE(bare);
        EXPECT_NE(g_logMap.findDeviceChannel(bare), noChannel);
    }
    // Elements of an array get consecutive channel numbers, so element n lies n - 1 above the
    // first: a8 is a1 + 7 and o16 is o1 + 15. Code that steps from one input or output to the next
    // by adding to a channel number depends on this.
    const uint16_t a1 = g_logMap.findDeviceChannel("a1.voltage");
    EXPECT_EQ(g_logMap.findChannel("kvq.a8.voltage"), a1 + 7);
    EXPECT_EQ(g_logMap.findChannel("kvq.o16.current"), g_logMap.findDeviceChannel("o1.current") + 15);
    // The lookup goes by the linked variable, counted from 0, plus a suffix that tells apart
    // several channels of one source, such as the current of an output. An empty suffix asks for
    // the source's plain channel.
    EXPECT_NE(g_logMap.findChannelBySource("functions.analogInputs0", ""), noChannel);
    EXPECT_NE(g_logMap.findChannelBySource("functions.outputs0", ".current"), noChannel);
    EXPECT_NE(g_logMap.findChannelBySource("functions.functions0", ""), noChannel);
    EXPECT_NE(g_logMap.findChannelBySource("functions.numbers0", ""), noChannel);
    EXPECT_EQ(g_logMap.findChannelBySource("functions.outputs1", ".current"),
              g_logMap.findChannelBySource("functions.outputs0", ".current") + 1);
    EXPECT_GE(g_logMap.paramlists.getCount(), 2);
    EXPECT_GE(g_logMap.counters.getCount(), 1);
    EXPECT_GE(g_logMap.headerVariables.getCount(), 1);
    EXPECT_GE(g_logMap.presets.getCount(), 1);
    // The position in the quantity table is fixed here, not just the name: channels store the
    // quantity as an index, so inserting one before it would change what stored indices mean.
    EXPECT_EQ(theUnitTable.quantities()[24].name, "Enumeration");
    // Every preset names a channel of the map.
    for (const eLogPreset& p : g_logMap.presets)
        for (const wxString& name : p.channelNames)
            EXPECT_NE(g_logMap.findChannel(name), noChannel) << name;
}

// The loader reads unknown attributes without complaint as far as these tests go, so the RELAX NG
// schema is what catches a misspelt one. Needs xmllint on the path of the test machine.
TEST_F(LogMap, shippedFileAndFixturesPassTheSchemaAndMisspeltAttributesFail)
{
    const std::string schema = eTestEnv::binDir() + "/Xml/KestrelDesk/log/log0.rng";
    // The paths go through a command line, hence the single quotes around them. xmllint returns 0
    // only for a file that is both well formed and valid; its output is kept to explain a failure.
    for (const std::string& file : {shippedDefinition(), fixture("log0_002.xml")}) {
        std::string out;
        EXPECT_EQ(eTestEnv::run("xmllint --noout --relaxng '" + schema + "' '" + file + "'", &out), 0) << out;
    }
    // Two different kinds of failure lead to a nonzero result: one file is tested for a misspelt
    // attribute, the other for an element left open. The loop above has already shown that the
    // tool and the schema work, so a nonzero result here comes from the file.
    for (const char* broken : {"broken_misspelt.xml", "broken_unclosed.xml"}) {
        std::string out;
        EXPECT_NE(eTestEnv::run("xmllint --noout --relaxng '" + schema + "' '" + fixture(broken) + "'", &out), 0)
            << broken;
    }
}

TEST_F(LogMap, layoutByWidthWithLimitsAndTheInternalChannel)
{
    // The capture has to exist before the load, because the summary lines checked further down are
    // written while the definition is read.
    eTraceCapture trace;
    ASSERT_TRUE(loadDefinition(definitionWith(kLayout)));
    const std::string& text = trace.text();
    // The 8-bit block takes numbers 0 to 511 whether filled or not. 128-bit channels start at 512
    // and their block is padded to a multiple of 8: one channel ends at 513, rounded up to 520.
    // The 32-bit block follows and is padded to an even number: 521 becomes 522, where the 16-bit
    // channels begin.
    EXPECT_EQ(g_logMap.limit128End, 520);
    EXPECT_EQ(g_logMap.limit32End, 522);
    ASSERT_EQ(g_logMap.getChannelCount(), 1024);
    // The numbers are picked at the block edges: last real channel, first and last placeholder,
    // then the first channel of the next block. An error of one in a limit shows up in two
    // neighbouring rows.
    const struct {
        int number;
        const char* name;
    } expected[] = {{0, "a"},           {1, "b"},           {2, "c"},           {3, "placeholder#3"},
                    {511, "placeholder#511"}, {512, "g"},   {513, "placeholder#513"}, {519, "placeholder#519"},
                    {520, "f"},         {521, "placeholder#521"}, {522, "d"}, {523, "e"},
                    {524, "cl.timeSlip"}, {525, "placeholder#525"}, {1023, "placeholder#1023"}};
    for (const auto& e : expected)
        EXPECT_EQ(g_logMap.entries[e.number].name, e.name) << e.number;
    // Gaps are filled with full records, so code that walks the entries by number needs no check
    // for holes. The type varTypeZero gives them no bytes in a log record, and the user name is
    // the name with an "x" in front.
    const eLogMapEntry& p = g_logMap.entries[3];
    EXPECT_EQ(p.userName, "xplaceholder#3");
    EXPECT_EQ(p.groupName, "placeholder");
    EXPECT_EQ(p.type, varTypeZero);
    EXPECT_EQ(p.gaugeRedline, 50);
    EXPECT_EQ(p.alarmCondition, 0);
    // The loader adds this channel itself, right behind the last 16-bit channel of the definition:
    // "e" is 523, so it gets 524.
    const eLogMapEntry& slip = g_logMap.entries[524];
    EXPECT_EQ(slip.type, varTypeS16);
    EXPECT_EQ(slip.userName, "cl.timeSlip");
    EXPECT_EQ(slip.groupName, "Log internal");
    EXPECT_EQ(slip.unit, "s");
    // The scaling fits the graph range below: a signed 16-bit value reaches 32767, and 32767 / 500
    // is about 65.5 s, cut to 65.
    EXPECT_EQ(slip.divider, 500);
    EXPECT_EQ(slip.precision, 3);
    EXPECT_EQ(slip.graphMin, -65);
    EXPECT_EQ(slip.graphMax, 65);
    EXPECT_EQ(slip.definedLowerLimit, -65);
    EXPECT_EQ(slip.upperLimit, 65);
    EXPECT_EQ(slip.autoscale, 1);
    EXPECT_EQ(slip.hidden, 1);
    EXPECT_EQ(slip.interpolate, 0);
    EXPECT_EQ(slip.hotspotMax, 1);
    // The loader enters its own channel in the special channel table too, so it can be found
    // without a search by name.
    EXPECT_EQ(g_logMap.specialChannels[specialTimeSlip], 524);
    // No "user" or "client" element: their counts stay at the values before any load.
    EXPECT_NE(text.find("1024 log variables found: "), std::string::npos) << text;
    EXPECT_NE(text.find(" client\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" client x16\n"), std::string::npos) << text;
    // Channel numbers of the log base map agree for what it holds.
    const eLogBaseMap& base = g_logMap.logBaseMap;
    // The base map keeps the order of the definition, while the log map is ordered by width. So
    // "f" is variable 5 and "g" variable 6, though "g" has the lower channel number. It holds the
    // seven symbols written in the XML, without placeholders or the internal channel.
    ASSERT_EQ(base.variables.getCount(), 7);
    EXPECT_EQ(base.variables[5].channelNumber, 520);
    EXPECT_EQ(base.variables[6].channelNumber, 512);
}

// The "user" and "client" elements are markers between groups. At each one the loader stores how
// many channels of each width it has met so far, and the trace line prints the differences between
// these stored counts.
TEST_F(LogMap, userAndClientCountsAndTheirTraceLines)
{
    eTraceCapture trace;
    ASSERT_TRUE(loadDefinition(definitionWith(R"(<group name="a"><symbol name="b1" type="u8"/><symbol name="w1" type="u16"/></group>
        <user/><group name="u"><symbol name="b2" type="u8"/><symbol name="w2" type="s16"/><symbol name="l2" type="u32"/></group>
        <client/><group name="c"><symbol name="b3" type="u8"/><symbol name="w3" type="u16"/></group>)")));
    const std::string& text = trace.text();
    // Each sum lists the widths as 8, 16, 32 and 128 bits. The client part counts two 16-bit
    // channels although the definition has one: the second is cl.timeSlip, which the loader adds
    // after everything else.
    EXPECT_NE(text.find("1024 log variables found: 1+1+0+0 basics, 1+1+1+0 user, 1+2+0+0 client\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("2 x8, 4 x16/x32/x128, 2 client x16\n"), std::string::npos) << text;
    // These counts are running totals, not counts per section. Index 0 is the 8-bit and index 1
    // the 16-bit width, so countsAtClient[1] is 2 for "w1" and "w2" together.
    EXPECT_EQ(g_logMap.countsAtUser[0], 1);
    EXPECT_EQ(g_logMap.countsAtClient[1], 2);
    EXPECT_EQ(g_logMap.findEntry("b3")->clientFlag, 1);
    EXPECT_EQ(g_logMap.findEntry("b2")->clientFlag, 0);
    // The log base map stops at "client".
    EXPECT_EQ(g_logMap.logBaseMap.findGroup("c"), nullptr);
    EXPECT_NE(g_logMap.logBaseMap.findGroup("u"), nullptr);
}

// One load covers the readings side by side, each symbol trying one kind of attribute text. The
// order of the symbols matters, since default colours follow the position among the 8-bit
// channels, and so does the order of the two parameter lists.
TEST_F(LogMap, attributeReadings)
{
    ASSERT_TRUE(loadDefinition(definitionWith(R"(<group name="g">
        <symbol name="hex" type="u8" index="0x10" radix="0X10"/>
        <symbol name="comma" type="u16" divider="2,5" hotspotMin="1,25" tick="0,5"/>
        <symbol name="flags" type="u8" gauge="yes" interpolate="2" hidden="true" autoscale="1"/>
        <symbol name="bad" type="u8" gaugeDiv="x" precision="" color="12"/>
        <symbol name="f500" type="u8" freq="500" groupFreq="1"/>
        <symbol name="f100" type="u8" freq="100" groupFreq=""/>
        <symbol name="f25" type="u8" freq="25" groupFreq="5"/>
        <symbol name="band" type="u8"/>
        <symbol name="hotMax" type="u8" hotspotMax="7"/>
        <symbol name="cel" type="s8" unit="C"/>
        <symbol name="bool" type="bool"/>
        <symbol name="scaled" type="u16" multiplier="2" divider="10"/>
        <symbol name="state" type="u8" paramList="onOff"/>
        <symbol name="nolist" type="u8" paramList="none" unit="V"/>
      </group>)",
                                               R"(<paramlist name="first"><item name="x" value="0"/></paramlist>
        <paramlist name="onOff"><item name="Off" value="0"/><item name="On" value="1"/></paramlist>)")));
    EXPECT_TRUE(warningsShown().empty());
    const eLogMapEntry* e = g_logMap.findEntry("hex");
    // A 0x or 0X prefix makes the number hexadecimal; plain digits are read as decimal.
    EXPECT_EQ(e->elementIndex, 16);
    EXPECT_EQ(e->radix, 16);
    e = g_logMap.findEntry("comma");
    // A comma works as decimal point like a full stop. Had reading stopped at the comma, the
    // divider would be 2 and the tick 0.
    EXPECT_DOUBLE_EQ(e->divider, 2.5);
    EXPECT_FLOAT_EQ(e->hotspotMin, 1.25f);
    // Giving just one hotspot bound brings in a default for the other: 1 for the upper, and 0 for
    // the lower as in "hotMax" below. Here the lower bound of 1.25 ends above the default upper
    // one, and the reader leaves it so.
    EXPECT_FLOAT_EQ(e->hotspotMax, 1.0f);
    EXPECT_FLOAT_EQ(e->tick, 0.5f);
    e = g_logMap.findEntry("flags");
    // Flags are numbers, so words such as "yes" and "true" read as 0 and leave the flag off. The 2
    // for interpolate ends as 1.
    EXPECT_EQ(e->gauge, 0);
    EXPECT_EQ(e->interpolate, 1);
    EXPECT_EQ(e->hidden, 0);
    EXPECT_EQ(e->autoscale, 1);
    e = g_logMap.findEntry("bad");
    // Unreadable text gives a gauge 1 division, while an empty precision gives 0. Neither causes a
    // warning, as the check after the load shows.
    EXPECT_EQ(e->gaugeDivisions, 1);
    EXPECT_EQ(e->precision, 0);
    EXPECT_EQ(e->color, 12u);
    // Without a color attribute a channel takes its index within its own width modulo 8. "comma"
    // is 16 bits wide and does not count here, so "f500" follows "hex", "flags" and "bad" with
    // index 3.
    EXPECT_EQ(g_logMap.findEntry("hex")->color, 0u);  // first 8-bit channel: 0 % 8
    EXPECT_EQ(g_logMap.findEntry("f500")->color, 3u); // fourth 8-bit channel
    // Frequencies are stored as codes that do not follow the rate: 500 gives 0, 25 gives 4, 5
    // gives 5, 1 gives 6 and 100 gives 7. Comparing two codes by size therefore says nothing about
    // which is faster. An empty groupFreq ends at 7, the same code as 100.
    const struct {
        const char* name;
        int freq, groupFreq;
    } frequencies[] = {{"f500", 0, 6}, {"f100", 7, 7}, {"f25", 4, 5}};
    for (const auto& f : frequencies) {
        EXPECT_EQ(g_logMap.findEntry(f.name)->logFrequency, f.freq) << f.name;
        EXPECT_EQ(g_logMap.findEntry(f.name)->groupLogFrequency, f.groupFreq) << f.name;
    }
    e = g_logMap.findEntry("band");
    // With neither bound given, the band is turned inside out: the lower bound is the largest
    // float and the upper the most negative one. No value lies between them, so no separate "has a
    // hotspot" flag is needed.
    EXPECT_EQ(e->hotspotMin, std::numeric_limits<float>::max());
    EXPECT_EQ(e->hotspotMax, -std::numeric_limits<float>::max());
    // -1 stands for no slot, since 0 is a valid slot number.
    EXPECT_EQ(e->groupFrequencyIndex, -1);
    EXPECT_EQ(e->interpolate, 1);
    EXPECT_EQ(e->userName, "band");
    EXPECT_FLOAT_EQ(g_logMap.findEntry("hotMax")->hotspotMin, 0.0f);
    EXPECT_FLOAT_EQ(g_logMap.findEntry("hotMax")->hotspotMax, 7.0f);
    e = g_logMap.findEntry("cel");
    // The literal is split because a hex escape takes in as many hex digits as follow; joined, the
    // C would become part of the escape. The two bytes are the degree sign in UTF-8, which the
    // reader puts in front of a plain "C".
    EXPECT_EQ(e->unit, wxString::FromUTF8("\xC2\xB0" "C"));
    EXPECT_EQ(e->quantity, 3);
    // Without limits in the XML the graph range comes from the type, here the lowest signed 8-bit
    // value.
    EXPECT_EQ(e->graphMin, -128);
    e = g_logMap.findEntry("bool");
    // "bool" is stored as an ordinary 8-bit channel; just its range of 0 to 1 tells it from u8.
    EXPECT_EQ(e->type, varTypeU8);
    EXPECT_EQ(e->graphMin, 0);
    EXPECT_EQ(e->graphMax, 1);
    e = g_logMap.findEntry("scaled");
    // The range of the type is scaled like a value: 65535 * 2 / 10 = 13107.
    EXPECT_EQ(e->graphMax, 13107);
    EXPECT_EQ(e->upperLimit, 13107);
    e = g_logMap.findEntry("state");
    // The index counts the lists in file order from 0, so "onOff", the second one, is 1. A channel
    // with a list gets the enumeration quantity, and its unit index selects the list.
    EXPECT_EQ(e->paramList, 1);
    EXPECT_EQ(e->paramListName, "onOff");
    EXPECT_EQ(e->quantity, eUnitTable::enumerationQuantity);
    EXPECT_EQ(e->unitIndex, 1);
    e = g_logMap.findEntry("nolist");
    // An unknown list name is passed over without a warning, and the unit given beside it stays in
    // force.
    EXPECT_EQ(e->paramList, -1);
    EXPECT_EQ(e->quantity, 1);
}

// Enumerations of the project come first among the units of the enumeration quantity, and the
// lists of the log map follow. With 5 in the project, list "b" (index 1) becomes unit 5 + 1 = 6.
// The host count has to be set before the load, because the unit index is worked out while
// reading.
TEST_F(LogMap, paramlistUnitsCountTheProjectEnumerations)
{
    host.enumerations = 5;
    ASSERT_TRUE(loadDefinition(definitionWith(R"(<group name="g"><symbol name="s" type="u8" paramList="b"/></group>)",
                                               R"(<paramlist name="a"/><paramlist name="b"/>)")));
    EXPECT_EQ(g_logMap.findEntry("s")->unitIndex, 6);
    EXPECT_EQ(g_logMap.projectEnumerationCount, 5);
}

// Each array is followed by the symbol "after". Its channel number equals the number of elements
// the array produced, as both are 8-bit and numbering starts at 0, so one lookup shows whether a
// bad array was skipped, empty or read.
TEST_F(LogMap, arraysAndTheirWarnings)
{
    struct Case {
        const char* name;
        const char* array;
        const char* warning;  // empty: no warning
        int defined;
    } cases[] = {
        {"three", R"(<array name="ch$" userName="Ch $" link="functions.x$" type="u8" count="3"/>)", "", 3},
        {"count missing", R"(<array name="ch$" type="u8"/>)", "ch$: Attribute 'count' should be defined\n", 0},
        {"count empty", R"(<array name="ch$" type="u8" count=""/>)", "ch$: Attribute 'count' should be defined\n", 0},
        {"count zero", R"(<array name="ch$" type="u8" count="0"/>)", "", 0},
        {"count unreadable", R"(<array name="ch$" type="u8" count="many"/>)", "", 1},
        {"name without $", R"(<array name="ch" type="u8" count="2"/>)",
         "ch: Attribute 'name' should contain '$' character.\n", 0},
        {"userName without $", R"(<array name="ch$" userName="Ch" type="u8" count="2"/>)",
         "ch$: Attribute 'userName' should contain '$' character.\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Warnings collect over loads until cleared; without this the messages of an earlier case
        // would be counted in the next.
        testPrompt().clear();
        ASSERT_TRUE(loadDefinition(definitionWith(std::string("<group name='g'>") + c.array +
                                                  "<symbol name='after' type='u8'/></group>")));
        const std::vector<std::string> warnings = warningsShown();
        if (*c.warning) {
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_EQ(warnings[0], c.warning);
        } else {
            EXPECT_TRUE(warnings.empty());
        }
        EXPECT_EQ(g_logMap.findChannel("after"), c.defined);
    }
    testPrompt().clear();
    ASSERT_TRUE(loadDefinition(definitionWith(std::string("<group name='g'>") + cases[0].array + "</group>")));
    // The "$" is replaced differently by attribute: names and user names count from 1 for the
    // reader of the display, links from 0 like the elements of the linked array. Element 0 is
    // "ch1", "Ch 1" and "functions.x0".
    for (int i = 0; i < 3; ++i) {
        const eLogMapEntry& e = g_logMap.entries[i];
        EXPECT_EQ(e.name, wxString::Format("ch%d", i + 1));
        EXPECT_EQ(e.userName, wxString::Format("Ch %d", i + 1));
        EXPECT_EQ(e.link, wxString::Format("functions.x%d", i));
        EXPECT_EQ(e.elementIndex, i);
    }
}

// Whether an unknown unit is reported depends on the firmware configuration version in the unit
// table. At version 2 the channel quietly gets quantity 0.
TEST_F(LogMap, unknownUnitWarnsAt84NotAt2)
{
    ASSERT_TRUE(loadDefinition(definitionWith(R"(<group name="g"><symbol name="a" type="u8" unit="furlong"/></group>)")));
    ASSERT_EQ(warningsShown().size(), 1u);
    EXPECT_EQ(warningsShown()[0], "Unit 'furlong' not found.");
    testPrompt().clear();
    // Has to be set before the parse, since units are looked up while the file is read.
    theUnitTable.firmwareConfigVersion = 2;
    ASSERT_TRUE(g_logMap.parseXMLFile(wxString::FromUTF8(fixture("log0_002.xml").c_str())));
    EXPECT_TRUE(warningsShown().empty());
    EXPECT_EQ(g_logMap.findEntry("kvq.oldUnit")->quantity, 0);
    EXPECT_EQ(g_logMap.findDeviceChannel("a4.voltage"), 515);
}

// Seven groups of which three are listed. "Debug", "hidden", the empty name and "placeholder" get
// no group record, but their channels still take numbers and bytes in the log record.
TEST_F(LogMap, groupsInNaturalOrderWithSlotsOffsetsAndScaling)
{
    ASSERT_TRUE(loadDefinition(definitionWith(R"(
        <group name="G10"><symbol name="a" type="u8" groupFreq="25" groupFreqIndex="3"/></group>
        <group name="g9"><symbol name="b" type="u16" divider="500" multiplier="3" offset="-2"/></group>
        <group name="Debug"><symbol name="c" type="u8"/></group>
        <group name="hidden"><symbol name="d" type="u8" hidden="1"/></group>
        <group name=""><symbol name="e" type="u8"/></group>
        <group name="placeholder"><symbol name="f" type="u8"/></group>
        <group name="abc"><symbol name="g" type="u32" divider="0,5"/><symbol name="h" type="u8"/></group>)")));
    ASSERT_EQ(g_logMap.groups.getCount(), 3);
    EXPECT_EQ(g_logMap.groups[0].name, "G10");
    // The group takes its frequency from its channel: 25 is stored as code 4.
    EXPECT_EQ(g_logMap.groups[0].groupLogFrequency, 4);
    EXPECT_EQ(g_logMap.groups[0].groupFrequencyIndex, 3);
    // The highest slot used plus one, not the number of groups with a slot: slot 3 is taken, so 4.
    EXPECT_EQ(g_logMap.groupSlotCount, 4);
    // Records in channel order: G10 (channel 0), abc (5), g9 (520); sorted abc, g9, G10.
    EXPECT_EQ(g_logMap.groups[1].name, "abc");
    // groupOrder holds record indices in display order and leaves the records where they are. The
    // order ignores case and compares digits as numbers: "g9" comes before "G10", where a plain
    // text comparison would put "G10" first.
    EXPECT_EQ(g_logMap.groupOrder[0], 1);
    EXPECT_EQ(g_logMap.groupOrder[1], 2);
    EXPECT_EQ(g_logMap.groupOrder[2], 0);
    // Group lookups use noChannel as their "not found" value too.
    EXPECT_EQ(g_logMap.findGroupIndex("Debug"), noChannel);
    EXPECT_EQ(g_logMap.firstChannelOfGroup(2)->name, "b");
    // Offsets: six u8 at 0..5, placeholders take nothing, u32 "g" (512), u16 "b" (514), cl.timeSlip.
    EXPECT_EQ(g_logMap.findEntry("h")->offset, 5);
    // Offsets are sums of the widths before a channel, without alignment: six bytes of u8, then
    // four for "g" put "b" at 10 and cl.timeSlip at 12. The total of 14 includes that internal
    // channel.
    EXPECT_EQ(g_logMap.findEntry("g")->offset, 6);
    EXPECT_EQ(g_logMap.findEntry("b")->offset, 10);
    EXPECT_EQ(g_logMap.totalSize, 6 + 4 + 2 + 2);
    const uint16_t b = g_logMap.findChannel("b");
    EXPECT_EQ(g_logChannelScaling[b].multiplier, 3);
    // The divider is split into a mantissa and a power of ten: 500 is 5 * 10^2, and dividing by it
    // gives the negative exponent -2.
    EXPECT_EQ(g_logChannelScaling[b].dividerMantissa, 5);
    EXPECT_EQ(g_logChannelScaling[b].dividerExponent, -2);
    // The offset is kept as one byte in two's complement, so -2 reads as 0xFE.
    EXPECT_EQ(g_logChannelScaling[b].offset, 0xFE);
    const uint16_t g = g_logMap.findChannel("g");
    // A divider of 0.5 has no whole mantissa; both fields stay 0, so code using this table has to
    // expect a mantissa of 0.
    EXPECT_EQ(g_logChannelScaling[g].dividerMantissa, 0);
    EXPECT_EQ(g_logChannelScaling[g].dividerExponent, 0);
    // This question is wider than having a group record: "Debug" and the empty name pass although
    // findGroupIndex knows no "Debug".
    EXPECT_TRUE(g_logMap.isListedGroupName("Debug"));
    EXPECT_TRUE(g_logMap.isListedGroupName(""));
    EXPECT_TRUE(g_logMap.isListedGroupName("g9"));
    EXPECT_FALSE(g_logMap.isListedGroupName("hidden"));
}

// The first load sets the counts, the second has no markers. If the loader did not reset them, the
// old section borders would be applied to the new channels.
TEST_F(LogMap, countsAtUserAndClientStartAgainWithEveryLoad)
{
    ASSERT_TRUE(loadDefinition(definitionWith(R"(<group name="a"><symbol name="b1" type="u8"/></group>
        <user/><group name="u"><symbol name="w2" type="s16"/><symbol name="q2" type="u32"/></group>
        <client/><group name="c"><symbol name="b3" type="u8"/></group>)")));
    ASSERT_EQ(g_logMap.countsAtUser[0], 1);
    ASSERT_EQ(g_logMap.countsAtClient[1], 1);
    eTraceCapture trace;
    ASSERT_TRUE(loadDefinition(definitionWith(R"(<group name="g"><symbol name="only" type="u8"/></group>)")));
    // The value before a marker is met: 0xFFFF for 8 and 16 bits, 0 for 32 and 128 bits. The trace
    // prints the first set as the basics, hence 65535, and the user part is the difference of two
    // equal sets, hence 0.
    const uint16_t initial[4] = {0xFFFF, 0xFFFF, 0, 0};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(g_logMap.countsAtUser[k], initial[k]) << k;
        EXPECT_EQ(g_logMap.countsAtClient[k], initial[k]) << k;
    }
    EXPECT_NE(trace.text().find("1024 log variables found: 65535+65535+0+0 basics, 0+0+0+0 user, "), std::string::npos)
        << trace.text();
}

TEST_F(LogMap, numbersOf1024AndMoreNameNoChannel)
{
    ASSERT_TRUE(loadDefinition(definitionWith(R"(<group name="g"><symbol name="zero" type="u8"/>
        <symbol name="one" userName="One" type="u8" unit="V"/></group>)")));
    ASSERT_EQ(g_logMap.channel(1).name, "one");
    // Member selectors (bits 10-14), constants (bit 15), "no channel" and the widest number.
    for (uint32_t number : {1024u, 1025u, 0x4000u | (3u << 10) | 1u, 0x8001u, 0xC000u, 0xFFFFu, 0x10001u}) {
        SCOPED_TRACE(number);
        // The const reference selects the read access; the assignment further down goes through
        // the non-const one. Both need the range check.
        const eLogMap& map = g_logMap;
        EXPECT_TRUE(map.channel(number).isPlaceholder());
        EXPECT_NE(map.channel(number).name, "one");
        // A write through such a number goes nowhere: channel 1 keeps its record.
        g_logMap.channel(number).userName = "changed";
        EXPECT_EQ(g_logMap.channel(1).userName, "One");
        EXPECT_EQ(g_logMap.entries[1].unit, "V");
    }
}

// A failed load clears the channels, special channels and name lookup but leaves the block limits
// and group records of the last good load. Code that reads limits or groups should therefore look
// at the channel count first.
TEST_F(LogMap, missingOrMalformedFileLeavesAnEmptyMapAndKeepsLimitsAndGroups)
{
    ASSERT_TRUE(loadDefinition(definitionWith(kLayout)));
    ASSERT_EQ(g_logMap.groups.getCount(), 1);
    // The second round starts from the map the first one emptied, so the limits have to survive
    // two failures in a row.
    for (const std::string& path : {std::string("/nonexistent/log0_999.xml"), fixture("broken_unclosed.xml")}) {
        SCOPED_TRACE(path);
        eLogCapture log;
        EXPECT_FALSE(g_logMap.parseXMLFile(wxString::FromUTF8(path.c_str())));
        bool logged = false;
        // The same message is logged for both paths, so "not found" also covers a file that exists
        // but cannot be parsed.
        for (const auto& r : log.records)
            if (r.first == wxLOG_Status && r.second == "XML file " + path + " not found! eLogMap::parseXMLFile aborted")
                logged = true;
        EXPECT_TRUE(logged);
        EXPECT_EQ(g_logMap.getChannelCount(), 0);
        EXPECT_EQ(g_logMap.limit128End, 520);
        EXPECT_EQ(g_logMap.limit32End, 522);
        EXPECT_EQ(g_logMap.groups.getCount(), 1);
        for (uint16_t s : g_logMap.specialChannels)
            EXPECT_EQ(s, noChannel);
        EXPECT_EQ(g_logMap.findChannel("a"), noChannel);
        // Numbers outside the empty map read a placeholder record.
        EXPECT_TRUE(g_logMap.channel(5).isPlaceholder());
        EXPECT_TRUE(g_logMap.channel(5000).isPlaceholder());
    }
}

// g_logMap is one object reused by each load. Names, source links, parameter lists, groups and the
// base map are each checked, because a leftover in one of them would point to a channel number
// that now means something else.
TEST_F(LogMap, secondLoadLeavesNothingOfTheFirst)
{
    ASSERT_TRUE(loadDefinition(definitionWith(R"(<group name="one"><symbol name="first" type="u8" link="functions.x0"/></group>)",
                                               R"(<paramlist name="p"/>)")));
    ASSERT_TRUE(loadDefinition(definitionWith(R"(<group name="two"><symbol name="second" type="u8"/></group>)")));
    EXPECT_EQ(g_logMap.findChannel("first"), noChannel);
    EXPECT_EQ(g_logMap.findChannelBySource("functions.x0", ""), noChannel);
    EXPECT_EQ(g_logMap.findChannel("second"), 0);
    EXPECT_EQ(g_logMap.paramlists.getCount(), 0);
    EXPECT_EQ(g_logMap.findGroupIndex("one"), noChannel);
    EXPECT_EQ(g_logMap.groups.getCount(), 1);
    EXPECT_EQ(g_logMap.logBaseMap.findGroup("one"), nullptr);
}

// 8-bit channels are limited to 512, channel numbers to 1024. As 16-bit channels start at 512, 513
// of them would end at 1025, although the 8-bit block is empty.
TEST_F(LogMap, definitionsBeyondTheLayoutAreRefused)
{
    struct Case {
        const char* name;
        std::string variables;
    } cases[] = {
        {"513 8-bit channels", R"(<group name="g"><array name="b$" type="u8" count="513"/></group>)"},
        {"1025 numbers", R"(<group name="g"><array name="w$" type="u16" count="513"/></group>)"},
        {"65 groups", [] {
             std::string s;
             for (int i = 0; i < 65; ++i)
                 s += "<group name='g" + std::to_string(i) + "'><symbol name='s" + std::to_string(i) + "' type='u8'/></group>";
             return s;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Loads a valid map before each case, so that the group count of 1 checked below is known
        // to come from it and not from the refused file.
        ASSERT_TRUE(loadDefinition(definitionWith(kLayout)));
        testPrompt().clear();
        EXPECT_FALSE(loadDefinition(definitionWith(c.variables)));
        EXPECT_EQ(warningsShown().size(), 1u);
        EXPECT_EQ(g_logMap.getChannelCount(), 0);
        EXPECT_EQ(g_logMap.groups.getCount(), 1);  // the previous load's
    }
    // 512 8-bit channels and 1024 numbers exactly still load (arrays of at most 255 elements).
    testPrompt().clear();
    // 255 + 255 + 2 fills the 8-bit block, so "d2" is 511. The 16-bit channels number 255 + 255 +
    // 1 = 511 and end with "y" at 1022, which leaves 1023, the last number, for cl.timeSlip.
    EXPECT_TRUE(loadDefinition(definitionWith(R"(<group name="g"><array name="b$" type="u8" count="255"/>
        <array name="c$" type="u8" count="255"/><array name="d$" type="u8" count="2"/>
        <array name="w$" type="u16" count="255"/><array name="x$" type="u16" count="255"/>
        <symbol name="y" type="u16"/></group>)")));
    EXPECT_TRUE(warningsShown().empty());
    EXPECT_EQ(g_logMap.findChannel("d2"), 511);
    EXPECT_EQ(g_logMap.findChannel("y"), 1022);
}

// Hostile definitions are refused at the first channel past the limits, before their
// channels are built: the message counts up to that channel.
TEST_F(LogMap, channelsAreCountedAsTheyArrive)
{
    struct Case {
        const char* name;
        std::string variables;
        const char* message;
    } cases[] = {
        {"12 groups of 250 arrays of 255 8-bit channels (765,000)", [] {
             std::string s;
             for (int g = 0; g < 12; ++g) {
                 s += "<group name='g" + std::to_string(g) + "'>";
                 for (int a = 0; a < 250; ++a)
                     s += "<array name='a" + std::to_string(g) + "_" + std::to_string(a) +
                          "_$' type='u8' count='255'/>";
                 s += "</group>";
             }
             return s;
         }(),
         "Log map defines 513 8-bit channels (at most 512) and 513 channel numbers (at most 1024): file not "
         "loaded."},
        {"200 arrays of 255 32-bit channels", [] {
             std::string s = "<group name='g'>";
             for (int a = 0; a < 200; ++a)
                 s += "<array name='w" + std::to_string(a) + "_$' type='u32' count='255'/>";
             return s + "</group>";
         }(),
         "Log map defines 0 8-bit channels (at most 512) and 1026 channel numbers (at most 1024): file not "
         "loaded."},
        {"long names copied into every element", [] {
             // 255 channels are within both number limits, so this case needs its own limit on
             // text. Each element copies two names of about 20,000 characters, which passes
             // 4,194,304 after a little over 100 elements.
             const std::string name(20000, 'n');
             return "<group name='g'><array name='" + name + "$' userName='" + name + "$' type='u8' count='255'/>"
                    "</group>";
         }(),
         "Log map channel texts take more than 4194304 characters: file not loaded."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testPrompt().clear();
        EXPECT_FALSE(loadDefinition(definitionWith(c.variables)));
        ASSERT_EQ(warningsShown().size(), 1u);
        EXPECT_EQ(warningsShown()[0], c.message);
        EXPECT_EQ(g_logMap.getChannelCount(), 0);
    }
}

// The log base map (log file headers, log streams, the firmware's export) keeps 8-bit counts:
// what it cannot describe would be numbered differently from the log map, so the file is
// refused as a whole.
TEST_F(LogMap, definitionsTheLogBaseMapCannotNumberAreRefused)
{
    // Builds a definition from n numbered pieces; the index keeps the symbol, prefix or unit names
    // apart where a case needs them to differ.
    const auto repeat = [](int n, const std::function<std::string(int)>& piece) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += piece(i);
        return s;
    };
    struct Case {
        const char* name;
        std::string variables;
        const char* reason;
    } cases[] = {
        {"a group of 256 variables",
         "<group name='g'>" + repeat(256, [](int i) { return "<symbol name='s" + std::to_string(i) + "' type='u8'/>"; }) +
             "</group>",
         "group 'g' has more than 255 variables"},
        {"an array of 256 elements", "<group name='g'><array name='a$' type='u8' count='256'/></group>",
         "array 'a$' has 256 elements, more than 255"},
        {"256 groups of one name",
         repeat(256, [](int i) { return "<group name='g'><symbol name='s" + std::to_string(i) + "' type='u8'/></group>"; }),
         "more than 255 groups"},
        {"255 prefixes besides none", repeat(255, [](int i) {
             return "<group name='g' prefix='p" + std::to_string(i) + ".'><symbol name='s' type='u8'/></group>";
         }),
         "more than 255 prefixes"},
        {"256 units", "<group name='g'>" + repeat(256, [](int i) {
             return "<symbol name='s" + std::to_string(i) + "' type='u8' unit='u" + std::to_string(i) + "'/>";
         }) + "</group>",
         "more than 255 units"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testPrompt().clear();
        // Writes the file itself instead of using loadDefinition, because the message contains the
        // path and the comparison needs to know it.
        const std::string folder = eTestEnv::freshFolder("logmap");
        const std::string path = folder + "/log0_test.xml";
        eTestEnv::writeFile(path, definitionWith(c.variables));
        EXPECT_FALSE(g_logMap.parseXMLFile(wxString::FromUTF8(path.c_str())));
        ASSERT_EQ(warningsShown().size(), 1u);
        EXPECT_EQ(warningsShown()[0], "Log map '" + path + "': " + c.reason + ": file not loaded.");
        EXPECT_EQ(g_logMap.getChannelCount(), 0);
        // The base map is emptied along with the log map, so the two never disagree after a
        // refusal.
        EXPECT_EQ(g_logMap.logBaseMap.variables.getCount(), 0);
    }
    // At the limits: 255 variables in a group, 255 elements in an array.
    testPrompt().clear();
    // In the base map an array is one variable whatever its count: 1 + 254 symbols make 255. In
    // the log map the same array takes 255 channel numbers.
    EXPECT_TRUE(loadDefinition(definitionWith(
        "<group name='g'><array name='a$' type='u8' count='255'/>" +
        repeat(254, [](int i) { return "<symbol name='s" + std::to_string(i) + "' type='u16'/>"; }) + "</group>")));
    EXPECT_TRUE(warningsShown().empty());
    EXPECT_EQ(g_logMap.logBaseMap.variables.getCount(), 255);
    // The symbols are 16-bit, so their numbers start at 512 and not behind the 255 array elements.
    EXPECT_EQ(g_logMap.findChannel("s253"), 512 + 253);
}

// One box for all the warnings of a load, however many bad channels the file has.
TEST_F(LogMap, oneWarningBoxPerLoad)
{
    std::string symbols = "<group name='g'>";
    // 41 bad channels against 20 lines shown: d0 to d19 are listed, and the remaining 21 are
    // summed up in the last line.
    for (int i = 0; i < 41; ++i)
        symbols += "<symbol name='d" + std::to_string(i) + "' type='u16' divider='0'/>";
    symbols += "</group>";
    ASSERT_TRUE(loadDefinition(definitionWith(symbols)));
    ASSERT_EQ(warningsShown().size(), 1u);
    const std::string box = warningsShown()[0];
    // Position 0 means that the box starts with this text, without a heading before the first
    // warning.
    EXPECT_EQ(box.find("Channel 'd0': a multiplier or divider of 0 is taken as 1.\nChannel 'd1': "), 0u) << box;
    EXPECT_NE(box.find("Channel 'd19': a multiplier or divider of 0 is taken as 1.\n... and 21 more (see the trace)"),
              std::string::npos)
        << box;
    EXPECT_EQ(box.find("'d20'"), std::string::npos) << box;
}

// Bad values are replaced and reported, and the load still succeeds. The loop checks each message
// alone; the loads after it check the values that were put in place and how several messages share
// a box.
TEST_F(LogMap, readerMends)
{
    struct Case {
        const char* name;
        const char* symbol;
        const char* warning;
    } cases[] = {
        {"divider 0", R"(<symbol name="d0" type="u16" divider="0"/>)",
         "Channel 'd0': a multiplier or divider of 0 is taken as 1."},
        {"multiplier 0", R"(<symbol name="m0" type="u16" multiplier="0"/>)",
         "Channel 'm0': a multiplier or divider of 0 is taken as 1."},
        {"group slot 32", R"(<symbol name="gs" type="u8" groupFreqIndex="32"/>)",
         "Channel 'gs': groupFreqIndex 32 is outside 0..31."},
        {"group slot -2", R"(<symbol name="gn" type="u8" groupFreqIndex="-2"/>)",
         "Channel 'gn': groupFreqIndex -2 is outside 0..31."},
        {"link to nothing", R"(<symbol name="ln" type="u8" link="functions.nothing"/>)",
         "Channel 'ln': link 'functions.nothing' names no variable."},
        {"multiplier 65536", R"(<symbol name="mb" type="u16" multiplier="65536"/>)",
         "Channel 'mb': multiplier 65536 is outside 1..65535, taken as 1."},
        {"multiplier -1", R"(<symbol name="mn" type="u16" multiplier="-1"/>)",
         "Channel 'mn': multiplier -1 is outside 1..65535, taken as 1."},
    };
    // Registered before the loop for the link cases. "functions.nothing" is reported here, whereas
    // the arrays test, which registers no symbol itself, loads its links to "functions.x$" without
    // a warning.
    host.symbols["functions.known"] = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testPrompt().clear();
        ASSERT_TRUE(loadDefinition(definitionWith(std::string("<group name='g'>") + c.symbol + "</group>")));
        ASSERT_EQ(warningsShown().size(), 1u);
        EXPECT_EQ(warningsShown()[0], c.warning);
    }
    const eLogMapEntry* d0 = nullptr;
    testPrompt().clear();
    ASSERT_TRUE(loadDefinition(definitionWith(R"(<group name='g'><symbol name="d0" type="u16" divider="0" multiplier="0"/>
        <symbol name="gs" type="u8" groupFreqIndex="40"/><symbol name="ok" type="u8" link="functions.known"/></group>)")));
    d0 = g_logMap.findEntry("d0");
    // With both values 0 each becomes 1, yet the channel gets a single line in the box. A divider
    // left at 0 would break the scaling.
    EXPECT_EQ(d0->divider, 1);
    EXPECT_EQ(d0->multiplier, 1);
    // A slot out of range falls back to -1, the value for no slot, rather than to the nearest
    // valid one.
    EXPECT_EQ(g_logMap.findEntry("gs")->groupFrequencyIndex, -1);
    EXPECT_EQ(g_logMap.findEntry("ok")->linkedSymbol, 3);
    ASSERT_EQ(warningsShown().size(), 1u) << "one box per load";
    EXPECT_EQ(warningsShown()[0], "Channel 'd0': a multiplier or divider of 0 is taken as 1.\n"
                                  "Channel 'gs': groupFreqIndex 40 is outside 0..31.");

    testPrompt().clear();
    // 65535 is the largest value 16 bits hold and is kept. Cut to 16 bits, 65536 would become 0
    // and -1 would become 65535, so the check has to come before the value is stored.
    ASSERT_TRUE(loadDefinition(definitionWith(R"(<group name='g'><symbol name="big" type="u16" multiplier="65536"/>
        <symbol name="neg" type="u16" multiplier="-1"/><symbol name="top" type="u16" multiplier="65535"/></group>)")));
    ASSERT_EQ(warningsShown().size(), 1u);
    EXPECT_EQ(warningsShown()[0], "Channel 'big': multiplier 65536 is outside 1..65535, taken as 1.\n"
                                  "Channel 'neg': multiplier -1 is outside 1..65535, taken as 1.");
    testPrompt().clear();
    EXPECT_EQ(g_logMap.findEntry("big")->multiplier, 1);
    EXPECT_EQ(g_logMap.findEntry("neg")->multiplier, 1);
    EXPECT_EQ(g_logMap.findEntry("top")->multiplier, 65535);
    // The base map must apply the same correction; otherwise a log header would describe a scaling
    // different from the one shown.
    EXPECT_EQ(g_logMap.logBaseMap.variables[0].multiplier, 1) << "the base map alike";
    EXPECT_EQ(g_logMap.logBaseMap.variables[1].multiplier, 1);
    EXPECT_EQ(g_logMap.logBaseMap.variables[2].multiplier, 65535);
}

// The "$" of the link is replaced first, counting from 0, and the resulting name is then looked
// up: "ai1" links to analogInputs0.
TEST_F(LogMap, linksResolveThroughTheMemoryMapSymbols)
{
    host.symbols["functions.analogInputs0"] = 10;
    host.symbols["functions.analogInputs1"] = 11;
    ASSERT_TRUE(loadDefinition(definitionWith(
        R"(<group name="g"><array name="ai$" type="s16" count="2" link="functions.analogInputs$"/></group>)")));
    EXPECT_TRUE(warningsShown().empty());
    EXPECT_EQ(g_logMap.findEntry("ai1")->linkedSymbol, 10);
    EXPECT_EQ(g_logMap.findEntry("ai2")->linkedSymbol, 11);
    // The base map has one variable for the array and stores the symbol of its first element.
    EXPECT_EQ(g_logMap.logBaseMap.variables[0].link, 10);
    // 0xFFFF means no symbol, for an empty link as well as an unknown one. The name has to match
    // as a whole: "functions" alone finds nothing, although registered names begin with it.
    EXPECT_EQ(linkSymbol(""), 0xFFFF);
    EXPECT_EQ(linkSymbol("functions.analogInputs1"), 11);
    EXPECT_EQ(linkSymbol("functions"), 0xFFFF);
}
