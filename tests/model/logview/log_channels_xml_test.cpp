// The channel settings file: what it holds, how it reads back, what a hostile or broken file
// leaves behind, and the alarm list rebuilt from the channels.
#include "model/logmap/log_map_test_support.h"
#include "model/logview/log_channels_xml.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace {

// Channels 0 "zero", 1 "rpm", 2 "lambda" (divider 1000), 3 "placeholder.x", 4 "Placeholder.y",
// 5 "oil" [V].
class LogChannelsFile : public eLogMapTest {
protected:
    // The tests address channels by fixed position. The check on entry 5 confirms that the
    // definition gave the positions they rely on.
    void SetUp() override
    {
        eLogMapTest::SetUp();
        ASSERT_TRUE(loadDefinition(definitionWith(R"(<group name="g">
            <symbol name="zero" type="u8"/>
            <symbol name="rpm" type="u8"/>
            <symbol name="lambda" type="u8" divider="1000"/>
            <symbol name="placeholder.x" type="u8"/>
            <symbol name="Placeholder.y" type="u8"/>
            <symbol name="oil" type="u8" unit="V"/></group>)")));
        ASSERT_EQ(g_logMap.entries[5].name, "oil");
        folder = eTestEnv::freshFolder("logchannels");
    }
    // One test switches the process to a decimal comma. Resetting it here also covers the case
    // where that test stops early.
    void TearDown() override
    {
        std::setlocale(LC_NUMERIC, "C");
        eLogMapTest::TearDown();
    }
    // The root element's spelling belongs to the file format: the writer puts out the same name,
    // so it must not be corrected here.
    bool load(const std::string& body)
    {
        const std::string xml = "<?xml version=\"1.0\"?><LogChannelsConfiuguration version=\"1.0\">" + body +
                                "</LogChannelsConfiuguration>";
        return loadLogChannels(g_logMap, xml.data(), xml.size());
    }
    wxString path(const char* name) const { return wxString::FromUTF8((folder + "/" + name).c_str()); }
    // Returns the map's own entry, so assignments through it change what is saved and what a load
    // compares against.
    eLogMapEntry& ch(int i) { return g_logMap.entries[i]; }
    std::string folder;
};

} // namespace

TEST_F(LogChannelsFile, writtenFileIsWellFormedAndHoldsNamedChannelsFromOne)
{
    ch(1).graphMin = -12.5;
    ch(1).graphMax = 7000;
    ch(1).alarmEnabled = 1;
    ch(1).alarmCondition = 2;
    ch(1).alarmValue = 6500.25f;
    ch(1).color = 9;
    ch(1).filterSamples = 40;
    ch(1).autoscale = 1;
    // 0.125 needs a third decimal. The divider of 1000 gives lambda's min and max three decimals,
    // while its redline and alarm keep two.
    ch(2).graphMin = 0.125;
    ch(2).graphMax = 1.5;
    ch(2).color = 0;
    ASSERT_EQ(saveLogChannels(g_logMap, path("logChannels.xml")), eSaveResult::ok);

    const std::string file = folder + "/logChannels.xml";
    std::string out;
    EXPECT_EQ(eTestEnv::run("xmllint --noout '" + file + "'", &out), 0) << out;
    // Prints the root's tag and version, then one line of name=value pairs per channel in file
    // order, so the expected text also fixes the order of the attributes.
    const std::string script = eTestEnv::python() +
        " -c \"import xml.etree.ElementTree as E,sys;r=E.parse(sys.argv[1]).getroot();"
        "print(r.tag,r.get('version'));"
        "[print(' '.join(k+'='+v for k,v in c.attrib.items())) for c in r]\" '" + file + "'";
    ASSERT_EQ(eTestEnv::run(script, &out), 0) << out;
    const int count = g_logMap.getChannelCount();
    ASSERT_GE(count, 6);
    std::string expected = "LogChannelsConfiuguration 1.0\n"
        "name=rpm autoscale=1 min=-12.50 max=7000.00 redline=0.00 alarm=6500.25 alarmEnabled=1 "
        "alarmCondition=2 color=9 filterSamples=40\n"
        "name=lambda autoscale=0 min=0.125 max=1.500 redline=0.00 alarm=0.00 alarmEnabled=0 "
        "alarmCondition=1 color=0 filterSamples=0\n";
    // Everything past "oil" is the map's own padding, named "placeholder..." as well.
    const std::string tail = out.substr(out.find("name=Placeholder.y"));
    out = out.substr(0, out.find("name=Placeholder.y"));
    EXPECT_EQ(out, expected);
    // rfind with position 0 can match at the start alone, which makes this a check for the
    // beginning of the line.
    EXPECT_EQ(tail.substr(0, tail.find('\n')).rfind("name=Placeholder.y autoscale=0", 0), 0u) << tail;
    EXPECT_NE(tail.find("\nname=oil autoscale=0"), std::string::npos) << tail;
    EXPECT_EQ(tail.find("name=placeholder"), std::string::npos);
    EXPECT_EQ(out.find("name=zero"), std::string::npos);
}

TEST_F(LogChannelsFile, decimalCommaLocaleWritesPointsAndReadsThemBack)
{
    // Under this locale the C library prints 12.5 with a comma. The assertion needs the locale to
    // be installed, as the test would prove nothing without the switch.
    ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
    ch(1).graphMin = 12.5;
    const std::string text = formatLogChannels(g_logMap);
    EXPECT_NE(text.find("name=\"rpm\" autoscale=\"0\" min=\"12.50\""), std::string::npos) << text.substr(0, 400);
    // Cleared so that the 12.5 checked below can come from the text alone.
    ch(1).graphMin = 0;
    ASSERT_TRUE(loadLogChannels(g_logMap, text.data(), text.size()));
    EXPECT_DOUBLE_EQ(ch(1).graphMin, 12.5);
}

// The body is loaded over the fixed start values set in the loop; the other fields are what
// channel "rpm" must hold afterwards.
struct eLoadCase {
    const char* what;
    const char* body;
    double min;
    uint8_t autoscale;
    uint8_t alarmEnabled;
    int condition;
    uint16_t filter;
};

TEST_F(LogChannelsFile, readsAttributesOverTheMapsSettings)
{
    // In the duplicate case the second min="x" is no number, so the 4 from the first element
    // stays, while autoscale comes from the second. The filter value 65537 is cut to 16 bits and
    // becomes 1. The channel inside a group is ignored, as it is no direct child of the root.
    const eLoadCase cases[] = {
        {"unknown names change nothing", R"(<channel name="boost" min="5" autoscale="1"/><channel name="RPM" min="5"/>)",
         -1, 0, 0, 1, 3},
        {"a later duplicate wins attribute by attribute",
         R"(<channel name="rpm" min="4" alarmCondition="2"/><channel name="rpm" min="x" autoscale="1"/>)", 4, 1, 0,
         2, 3},
        {"autoscale other than 0 and 1 is ignored", R"(<channel name="rpm" autoscale="2"/>)", -1, 0, 0, 1, 3},
        {"any non-zero alarmEnabled enables", R"(<channel name="rpm" alarmEnabled="2"/>)", -1, 0, 1, 1, 3},
        {"empty and broken numbers keep the map's", R"(<channel name="rpm" min="" filterSamples="ten"/>)", -1, 0, 0,
         1, 3},
        {"only elements named channel count", R"(<item name="rpm" min="9"/><group><channel name="rpm" min="9"/></group>)",
         -1, 0, 0, 1, 3},
        {"comma decimals read in the C locale too", R"(<channel name="rpm" min="2,5" filterSamples="65537"/>)", 2.5,
         0, 0, 1, 1},
    };
    for (const eLoadCase& c : cases) {
        // Each case starts from the same values, so an attribute that is ignored shows as -1, 0,
        // 0, 1 and 3.
        ch(1).graphMin = -1;
        ch(1).autoscale = 0;
        ch(1).alarmEnabled = 0;
        ch(1).alarmCondition = 1;
        ch(1).filterSamples = 3;
        EXPECT_TRUE(load(c.body)) << c.what;
        EXPECT_DOUBLE_EQ(ch(1).graphMin, c.min) << c.what;
        EXPECT_EQ(ch(1).autoscale, c.autoscale) << c.what;
        EXPECT_EQ(ch(1).alarmEnabled, c.alarmEnabled) << c.what;
        EXPECT_EQ(ch(1).alarmCondition, c.condition) << c.what;
        EXPECT_EQ(ch(1).filterSamples, c.filter) << c.what;
    }
    ch(1).alarmEnabled = 0;
    ASSERT_TRUE(load(R"(<channel name="rpm" alarmEnabled="2"/>)"));
    const std::string text = formatLogChannels(g_logMap);
    const size_t at = text.find("name=\"rpm\"");
    ASSERT_NE(at, std::string::npos);
    // Cut down to the one element, so that another channel's alarmEnabled cannot satisfy the
    // search.
    const std::string element = text.substr(at, text.find('>', at) - at);
    EXPECT_NE(element.find(" alarmEnabled=\"1\" "), std::string::npos) << element;
}

TEST_F(LogChannelsFile, brokenFilesLeaveTheMapAndTheAlarmList)
{
    ch(5).alarmEnabled = 1;
    updateAlarmChannelsList(g_logMap);
    ASSERT_EQ(alarmChannels(), std::vector<uint16_t>({5}));
    // Enabled without rebuilding the list, which still holds 5 alone. A failed load that rebuilt
    // it would give 1 and 5, so the check further down can tell the difference.
    ch(1).alarmEnabled = 1;
    ch(1).graphMin = -1;

    std::string deep;
    for (int i = 0; i < 300; ++i)
        deep += "<g>";
    // The second and fourth inputs hold a readable min="3" before the point where they fail. A
    // loader that applied values while still parsing would change graphMin from -1.
    const std::string inputs[] = {
        "",
        "<LogChannelsConfiuguration><channel name=\"rpm\" min=\"3\"/>",
        "<LogChannelsConfiuguration>" + deep + "<channel name=\"rpm\" min=\"3\"/>",
        "<LogChannelsConfiuguration><channel name=\"rpm\" min=\"3\" x=\"" + std::string(1100000, 'y') +
            "\"/></LogChannelsConfiuguration>",
    };
    for (const std::string& in : inputs) {
        EXPECT_FALSE(loadLogChannels(g_logMap, in.data(), in.size())) << in.substr(0, 60);
        EXPECT_DOUBLE_EQ(ch(1).graphMin, -1);
    }
    EXPECT_FALSE(loadLogChannels(g_logMap, path("missing.xml")));
    EXPECT_EQ(alarmChannels(), std::vector<uint16_t>({5}));

    // A readable file rebuilds the list from the map.
    ASSERT_TRUE(load(R"(<channel name="oil" alarmEnabled="0"/>)"));
    // Channel 1 enters the list and "oil" leaves it, which shows that the list comes from the
    // map's state after the load and not from the channels the file names.
    EXPECT_EQ(alarmChannels(), std::vector<uint16_t>({1}));
}

TEST_F(LogChannelsFile, failedSaveKeepsTheOldFileAndSaysSo)
{
    ASSERT_EQ(saveLogChannels(g_logMap, path("logChannels.xml")), eSaveResult::ok);
    const std::string before = eTestEnv::readFile(folder + "/logChannels.xml");
    EXPECT_EQ(saveLogChannels(g_logMap, path("absent/logChannels.xml")), eSaveResult::cannotCreate);
    // Changes what a save would write, so that a touched old file would differ from the text kept
    // in before.
    ch(1).graphMin = 50;
    // A folder where the file should be cannot be replaced.
    ASSERT_EQ(eTestEnv::run("mkdir -p '" + folder + "/dir.xml'"), 0);
    // The exact failure is left open; what counts is that the caller is told and the other file
    // stays.
    EXPECT_NE(saveLogChannels(g_logMap, path("dir.xml")), eSaveResult::ok);
    EXPECT_EQ(eTestEnv::readFile(folder + "/logChannels.xml"), before);
}
