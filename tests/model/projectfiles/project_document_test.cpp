/*
 * Checks how the memory map writes a project's XML document and reads its parts back, and how log
 * frequency texts turn into codes. Writing tests change variables, tables or rates in the global
 * g_memoryMap, take the text from written() and look into it with parse() and child(). Reading
 * tests hand a parsed part to a load function together with an eMigrationReport, then compare the
 * map and the report's lines. The map is shared state, so a test sets the starting values it
 * depends on before it writes or reads.
 */
#include "model/logmap/log_frequency.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/migration_report.h"
#include "project_fixture.h"

#include <gtest/gtest.h>
#include <wx/mstream.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <memory>
#include <string>

namespace {
// Resolves a scope and id to an index into g_memoryMap.variables. The elements of an array follow
// each other there, so the tests take the index of levels0 and add 0 to 7 for the rest.
int32_t indexOf(const char* scope, const char* id) { return g_memoryMap.findVarIndex(scope, id); }

class ProjectXml : public ProjectFixture {
protected:
    // EXPECT_TRUE is used because ASSERT_TRUE can only stand in a function that returns void.
    // After a failed write the text gathered so far is still returned, and the caller's checks run
    // on it.
    static std::string written()
    {
        wxMemoryOutputStream out;
        EXPECT_TRUE(g_memoryMap.writeProjectXML(out));
        std::string text(size_t(out.GetLength()), '\0');
        out.CopyTo(text.data(), text.size());
        return text;
    }
    // The returned root belongs to the caller's document and is valid only as long as that lives.
    // The input stream reads straight from text without copying it, which is enough because Load
    // finishes before this returns.
    static wxXmlNode* parse(const std::string& text, wxXmlDocument& document)
    {
        wxMemoryInputStream in(text.data(), text.size());
        EXPECT_TRUE(document.Load(in));
        return document.GetRoot();
    }
    // Looks at direct children only and returns the first match, or null. A null node is accepted,
    // so calls can be nested and a missing step comes out as one null at the end. Without an id
    // the name alone decides.
    static wxXmlNode* child(wxXmlNode* node, const char* name, const char* id = nullptr)
    {
        for (wxXmlNode* c = node ? node->GetChildren() : nullptr; c; c = c->GetNext())
            if (c->GetName() == name && (!id || c->GetAttribute("id") == id))
                return c;
        return nullptr;
    }
    // A null array counts as 0, the same as an empty one, so a test that expects 0 first asserts
    // that the array exists.
    static int items(wxXmlNode* array)
    {
        int n = 0;
        for (wxXmlNode* c = array ? array->GetChildren() : nullptr; c; c = c->GetNext())
            n += c->GetName() == "item";
        return n;
    }
};

TEST_F(ProjectXml, RootPartsEncodingAndIndentation)
{
    var("passwordStr").setString(wxString("secret"));
    var("passwordEnabled").setRaw(1);
    g_memoryMap.variables[indexOf("general", "scratch")].setRaw(3);
    // Five of the eight elements get values from 10 to 14 and the last three stay as they were.
    // Five items are expected in the text, so the unset tail is not written.
    const int32_t levels = indexOf("general", "levels0");
    for (int i = 0; i < 5; i++)
        g_memoryMap.variables[levels + i].setRaw(10 + i);
    const std::string text = written();
    // Calling rfind with position 0 tests for a prefix: it can only match at the very start, where
    // find would go on searching through the whole text.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<project version=\"0.084\" "
                         "minimumClientVersion=\"0.050\" clientVersion=\"0.084.5\" platform=\"KESTREL\">\n"
                         "  <variables>\n    <scope id=\"general\">\n      <variable id=\"projectName\"",
                         0),
              0u)
        << text;
    EXPECT_EQ(text.find("passwordStr"), std::string::npos);
    EXPECT_EQ(text.find("passwordEnabled"), std::string::npos);
    EXPECT_EQ(text.find("secret"), std::string::npos);
    EXPECT_EQ(text.find("scratch"), std::string::npos);
    wxXmlDocument document;
    wxXmlNode* root = parse(text, document);
    std::vector<wxString> parts;
    for (wxXmlNode* c = root->GetChildren(); c; c = c->GetNext())
        if (c->GetType() == wxXML_ELEMENT_NODE)
            parts.push_back(c->GetName());
    EXPECT_EQ(parts, (std::vector<wxString>{"variables", "tables", "loggedChannels", "loggedGroups"}));
    wxXmlNode* general = child(child(root, "variables"), "scope", "general");
    wxXmlNode* array = child(general, "array", "levels");
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->GetAttribute("type"), "u8");
    EXPECT_EQ(items(array), 5);
    // Element kinds: the keypads' array in "functions", empty while none is in use.
    wxXmlNode* keypads = child(child(child(root, "variables"), "scope", "functions"), "array", "canbusKeyboards");
    ASSERT_NE(keypads, nullptr);
    EXPECT_EQ(items(keypads), 0);
    // All defaults: an empty array.
    for (int i = 0; i < 8; i++)
        g_memoryMap.variables[levels + i].clear();
    wxXmlDocument again;
    wxXmlNode* empty = child(child(child(parse(written(), again), "variables"), "scope", "general"), "array",
                             "levels");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(items(empty), 0);
}

TEST_F(ProjectXml, TheWrittenTextHasTheToolkitsLayout)
{
    var("projectName").setString(wxString::FromUTF8("\xC3\x84pfel & <Birnen>"));
    var("offset").setRaw(-5);
    g_memoryMap.fillChannelFrequency(g_logMap.findChannel("kvq.temp"), 4);
    const std::string text = written();
    wxXmlDocument document;
    parse(text, document);
    wxMemoryOutputStream out;
    // Saving the parsed document again with an indent of 2 gives the layout of wxWidgets itself.
    // Equal bytes mean that line breaks, indentation and escapes agree.
    ASSERT_TRUE(document.Save(out, 2));
    std::string theirs(size_t(out.GetLength()), '\0');
    out.CopyTo(theirs.data(), theirs.size());
    EXPECT_EQ(text, theirs);
    EXPECT_NE(text.find("value=\"\xC3\x84pfel &amp; &lt;Birnen&gt;\""), std::string::npos);
}

TEST_F(ProjectXml, SkipNotesOnlyAtTheCurrentVersion)
{
    // Three unknown items for the variables and three for the tables. The two items of levels fit
    // and must leave no note. The sub-table number 0x2 is read as hexadecimal, and its note says
    // sub=2.
    const std::string text =
        "<project><variables>"
        "<scope id=\"nowhere\"/>"
        "<scope id=\"general\"><variable id=\"ghost\" value=\"1\"/><array id=\"phantom\"/>"
        "<array id=\"levels\"><item value=\"1\"/><item value=\"2\"/></array></scope>"
        "</variables><tables>"
        "<table id=\"absent\"/><table id=\"map\" sub=\"1\"/><table id=\"grid\" sub=\"0x2\"/>"
        "</tables></project>";
    const std::vector<wxString> expected = {
        "Note: Scope 'nowhere' not found. Skipped.",
        "Note: Variable 'ghost' not found. Skipped.",
        "Note: Array variable 'phantom' not found. Skipped.",
        "Note: Table 'absent' not found. Skipped.",
        "Note: Table 'map' sub=1 is out of range. Skipped.",
        "Note: Table 'grid' sub=2 is out of range. Skipped.",
    };
    // 84 is the current version and gives one named note for each item. 80 is an upgrade and gives
    // one count per load call: 3 from the variables, then 3 from the tables.
    for (uint16_t version : {uint16_t(84), uint16_t(80)}) {
        SCOPED_TRACE(version);
        wxXmlDocument document;
        wxXmlNode* root = parse(text, document);
        eMigrationReport report(50, version);
        g_memoryMap.loadProjectVariables(child(root, "variables"), &report, true);
        g_memoryMap.loadProjectTables(child(root, "tables"), &report);
        std::vector<wxString> lines(report.lines.begin(), report.lines.end());
        // During an upgrade the items are not named, but counted once per part.
        const std::vector<wxString> counted = {
            "Note: 3 settings of the project are not known to this firmware configuration and were not carried over",
            "Note: 3 settings of the project are not known to this firmware configuration and were not carried over",
        };
        EXPECT_EQ(lines, version == 84 ? expected : counted);
    }
}

TEST_F(ProjectXml, SurplusItemsAreDroppedAndMissingOnesKept)
{
    const int32_t levels = indexOf("general", "levels0");
    for (int i = 0; i < 8; i++)
        g_memoryMap.variables[levels + i].setRaw(50 + i);
    std::string many = "<variables><scope id=\"general\"><array id=\"levels\">";
    for (int i = 0; i < 12; i++)
        many += "<item value=\"" + std::to_string(i + 1) + "\"/>";
    many += "</array><variable id=\"brightness\" value=\"44\"/></scope></variables>";
    wxXmlDocument document;
    eMigrationReport report(50, 84);
    g_memoryMap.loadProjectVariables(parse(many, document), &report, true);
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(g_memoryMap.variables[levels + i].getRaw(), i + 1) << i;
    // The byte after the array is the next variable's, untouched by the surplus.
    EXPECT_EQ(var("brightness").getRaw(), 44);
    wxXmlDocument fewer;
    // The same report is used again. A shorter array must add nothing to it, so one line is
    // expected at the end for both loads.
    g_memoryMap.loadProjectVariables(
        parse("<variables><scope id=\"general\"><array id=\"levels\"><item value=\"9\"/></array></scope></variables>",
              fewer),
        &report, true);
    // Element 0 is now 9, and elements 1 to 7 still hold 2 to 8 from the first load: a missing
    // item neither clears its element nor resets it to the default.
    EXPECT_EQ(g_memoryMap.variables[levels].getRaw(), 9);
    for (int i = 1; i < 8; i++)
        EXPECT_EQ(g_memoryMap.variables[levels + i].getRaw(), i + 1) << i;
    // The four surplus items are not dropped without a word.
    EXPECT_EQ(std::vector<wxString>(report.lines.begin(), report.lines.end()),
              (std::vector<wxString>{"Note: 4 settings of the project are not known to this firmware configuration "
                                     "and were not carried over"}));
}

// A file the program wrote itself: sub-table 0 with its axes unbound ("none"), sub-table 1
// grown to 4 x 2 with a user name. Reading sub-table 0 first must not take the sizes of the
// others away.
TEST_F(ProjectXml, EverySubTableOfAGroupTakesItsOwnSize)
{
    eMemoryMap& m = g_memoryMap;
    const int32_t first = m.findTableIndex("grid");
    ASSERT_GE(first, 0);
    eMemoryMapTblEntry& sub0 = m.tables[first];
    eMemoryMapTblEntry& sub1 = m.tables[first + 1];
    m.userTablesSize = 1024;  // room for the user's tables
    ASSERT_TRUE(m.resizeTable(sub1, 4, 2, "mine"));
    // Column 3, row 1 is the last cell of a 4 x 2 table and lies outside the 3 x 2 it is shrunk to
    // later, so the value can only come back if the size from the file is applied before the
    // cells.
    sub1.setRawCell(3, 1, 4321);
    sub1.xAxis.setChannel(5);
    sub1.yAxis.setChannel(6);
    sub0.xAxis.setChannel(2);
    sub0.yAxis.setChannel(2);
    const std::string text = written();
    // The state before the document is read: the group's axes bound, the sizes the defaults.
    sub0.xAxis.setChannel(5);
    sub0.yAxis.setChannel(6);
    ASSERT_TRUE(m.resizeTable(sub1, 3, 2, ""));
    ASSERT_TRUE(sub0.hasAxisChannels());
    wxXmlDocument document;
    eMigrationReport report(50, 84);
    m.loadProjectTables(child(parse(text, document), "tables"), &report);
    EXPECT_EQ(sub1.width(), 4);
    EXPECT_EQ(sub1.height(), 2);
    EXPECT_EQ(sub1.getUserName(), "mine");
    EXPECT_EQ(sub1.getRawCell(3, 1), 4321);
    // Channel 2 shows that the unbound axis was read from the file as well, so the size of
    // sub-table 1 was applied in spite of it.
    EXPECT_EQ(sub0.xAxis.channel, 2);
    EXPECT_EQ(std::vector<wxString>(report.lines.begin(), report.lines.end()), std::vector<wxString>());
}

// A group whose axes are unbound keeps its sizes; a different size in the file is noted.
TEST_F(ProjectXml, ASizeThatDoesNotApplyIsNoted)
{
    eMemoryMap& m = g_memoryMap;
    const int32_t first = m.findTableIndex("grid");
    ASSERT_GE(first, 0);
    eMemoryMapTblEntry& sub1 = m.tables[first + 1];
    ASSERT_TRUE(m.resizeTable(sub1, 4, 3, "mine"));
    const std::string text = written();
    ASSERT_TRUE(m.resizeTable(sub1, 3, 2, ""));
    // One unbound axis is enough for hasAxisChannels() to be false. The table then keeps its own
    // size, and the note gives both the refused and the kept one.
    m.tables[first].xAxis.setChannel(2);
    ASSERT_FALSE(m.tables[first].hasAxisChannels());
    wxXmlDocument document;
    eMigrationReport report(50, 84);
    m.loadProjectTables(child(parse(text, document), "tables"), &report);
    EXPECT_EQ(sub1.width(), 3);
    EXPECT_EQ(sub1.height(), 2);
    ASSERT_GE(report.lines.getCount(), 1);
    EXPECT_EQ(report.lines[0], "Note: Size 4 x 3 of table 'grid' sub=1 is not applied: the table keeps 3 x 2.");
}

TEST_F(ProjectXml, AnUpgradeCountsTheSettingsItCannotCarryOver)
{
    // The unknown scope counts once, without the variable inside it: 1 scope + 1 variable + 1
    // array + 2 surplus items make 5. For the tables, absent and the missing sub-table of map make
    // 2.
    const std::string text =
        "<project><variables>"
        "<scope id=\"nowhere\"><variable id=\"a\" value=\"1\"/></scope>"
        "<scope id=\"general\"><variable id=\"ghost\" value=\"1\"/><array id=\"phantom\"/>"
        "<array id=\"levels\">" +
        [] {
            std::string items;
            for (int i = 0; i < 10; i++)
                items += "<item value=\"" + std::to_string(i) + "\"/>";
            return items;
        }() +
        "</array></scope>"
        "</variables><tables>"
        "<table id=\"absent\"/><table id=\"map\" sub=\"1\"/>"
        "</tables></project>";
    wxXmlDocument document;
    wxXmlNode* root = parse(text, document);
    eMigrationReport report(50, 83);
    ASSERT_TRUE(report.isUpgrade());
    g_memoryMap.loadProjectVariables(child(root, "variables"), &report, true);
    g_memoryMap.loadProjectTables(child(root, "tables"), &report);
    // A scope, a variable, an array and two surplus items; a table and a sub-table.
    EXPECT_EQ(std::vector<wxString>(report.lines.begin(), report.lines.end()),
              (std::vector<wxString>{"Note: 5 settings of the project are not known to this firmware configuration "
                                     "and were not carried over",
                                     "Note: 2 settings of the project are not known to this firmware configuration "
                                     "and were not carried over"}));
    EXPECT_NE(report.summaryText(), "");
}

// Code 7 is the answer for a text that is no known frequency, including an empty one and a number
// too long for an integer. The leading digits decide and what follows them is ignored, so "500 Hz"
// gives 0 and "1x" gives 6, but a leading space gives 7. The way back turns 7 and the out-of-range
// 200 into an empty text.
TEST(LogFrequency, TextsAndCodes)
{
    const struct {
        const char* text;
        uint8_t code;
    } cases[] = {{"500", 0}, {"250", 1}, {"125", 2}, {"50", 3}, {"25", 4}, {"5", 5}, {"1", 6}, {"", 7},
                 {"500 Hz", 0}, {"abc", 7}, {"100", 7}, {"0", 7}, {"5000", 7}, {"99999999999999999999", 7},
                 {" 500", 7}, {"1x", 6}};
    for (const auto& c : cases)
        EXPECT_EQ(parseLogFrequency(c.text), c.code) << c.text;
    const char* names[] = {"500", "250", "125", "50", "25", "5", "1", ""};
    for (uint8_t code = 0; code < 8; code++)
        EXPECT_EQ(logFrequencyName(code), names[code]);
    EXPECT_EQ(logFrequencyName(200), "");
}

// Tests of the logging rates. A channel or group has four rate bytes in the working image, for
// base, cond2, cond3 and cond4 in that order, each a frequency code with 7 for no rate.
class LoggedChannels : public ProjectXml {
protected:
    static uint16_t channel(const char* name) { return g_logMap.findChannel(name); }
    // Turns the four codes into digits, so 0747 reads as base 500 Hz, cond3 25 Hz and no rate for
    // the other two. The leading std::string matters: adding bare chars would sum numbers instead
    // of joining text.
    static std::string rates(uint16_t n)
    {
        const uint8_t* p = g_memoryMap.working().channelRate(n);
        return std::string(1, char('0' + p[0])) + char('0' + p[1]) + char('0' + p[2]) + char('0' + p[3]);
    }
    static void apply(const std::string& text, eMigrationReport& report)
    {
        wxXmlDocument document;
        wxXmlNode* node = parse(text, document);
        g_memoryMap.loadLoggedChannels(node, &report);
    }
};

TEST_F(LoggedChannels, WrittenListLeavesOutWhatProjectsNeverCarry)
{
    // Every channel logged, so that leaving one out is not because it is off.
    for (uint16_t n = 0; n < 1024; n++)
        g_memoryMap.fillChannelFrequency(n, 3);
    g_memoryMap.working().channelRate(channel("kvq.temp"))[2] = 7;
    wxXmlDocument document;
    wxXmlNode* root = parse(written(), document);
    std::vector<wxString> ids;
    wxXmlNode* temp = nullptr;
    for (wxXmlNode* c = child(root, "loggedChannels")->GetChildren(); c; c = c->GetNext()) {
        ids.push_back(c->GetAttribute("id"));
        if (c->GetAttribute("id") == "kvq.temp")
            temp = c;
    }
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(ids.front(), "kvq.rpm");
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "kvq.temp"), 1);
    for (const char* never : {"zero", "one", "two", "three", "kvq.linked", "kvq.secret", "placeholderSpare",
                              "client.clock"})
        EXPECT_EQ(std::count(ids.begin(), ids.end(), never), 0) << never;
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "kvq.ch60"), 1);
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(temp->GetAttribute("base"), "50");
    EXPECT_EQ(temp->GetAttribute("cond3"), "");
    // Groups with a rate index only.
    wxXmlNode* groups = child(root, "loggedGroups");
    ASSERT_NE(child(groups, "group", "engine"), nullptr);
    EXPECT_EQ(child(groups, "group", "bulk"), nullptr);
}

TEST_F(LoggedChannels, ApplyingRatesNotesAndTheFrameLimit)
{
    // For kvq.temp, "500 Hz" gives 0, "abc" gives 7, "25" gives 4 and the absent cond4 gives 7.
    // The id 5 is looked up as a name and not as a channel number, so it is not found. kvq.plain
    // has no rates and stays off without a note.
    std::string text = "<loggedChannels>"
                       "<channel id=\"kvq.temp\" base=\"500 Hz\" cond2=\"abc\" cond3=\"25\"/>"
                       "<channel id=\"5\" base=\"500\"/>"
                       "<channel id=\"kvq.plain\"/>";
    for (int i = 1; i <= 59; i++)
        text += "<channel id=\"kvq.ch" + std::to_string(i) + "\" base=\"500\"/>";
    text += "<channel id=\"kvq.ch60\" base=\"1\"/></loggedChannels>";
    eMigrationReport report(50, 40);
    apply(text, report);
    EXPECT_EQ(rates(channel("kvq.temp")), "0747");
    EXPECT_EQ(rates(channel("kvq.plain")), "7777");
    // kvq.temp (4 + 20 bytes) and the run kvq.ch1..48 (4 + 48 x 20) fit beside the frame's 4
    // bytes; ch49 would pass 1000, and so would every later one at 500 Hz; ch60 at 1 Hz still
    // fits. The default-logged kvq.rpm (50 Hz) comes after the project's channels and no
    // longer fits.
    EXPECT_EQ(rates(channel("kvq.ch48")), "0777");
    // Up to ch48 the frame holds 4 + 24 + 964 = 992 bytes. Another 20 for ch49 would make 1012, so
    // 8 bytes stay free, and ch60 at 1 Hz fits into them.
    for (int i = 49; i <= 59; i++)
        EXPECT_EQ(rates(channel(("kvq.ch" + std::to_string(i)).c_str())), "7777") << i;
    EXPECT_EQ(rates(channel("kvq.ch60")), "6777");
    EXPECT_EQ(rates(channel("kvq.rpm")), "7777");
    EXPECT_LE(g_logMap.calculateLogFrameUsage(nullptr), 1000u);
    std::vector<wxString> lines(report.lines.begin(), report.lines.end());
    // One unknown id, the eleven channels ch49 to ch59 and the default channel kvq.rpm make 13
    // lines.
    ASSERT_EQ(lines.size(), 1u + 11u + 1u);
    EXPECT_EQ(lines[0], "Note: Channel '5' not found. Skipped.");
    EXPECT_EQ(lines[1], "Note: Logging of channel 'kvq.ch49' has been disabled.");
    EXPECT_EQ(lines[11], "Note: Logging of channel 'kvq.ch59' has been disabled.");
    EXPECT_EQ(lines[12], "Note: Logging of channel 'kvq.rpm' has not been enabled.");
}

TEST_F(LoggedChannels, WithoutTheNodeOnlyDefaultsAreAdded)
{
    const uint16_t temp = channel("kvq.temp");
    // cond2 is set beforehand: without a node the load must leave an existing rate alone and only
    // add the default 3333 of kvq.rpm. A null node is no error and gives no note.
    g_memoryMap.working().channelRate(temp)[1] = 2;
    eMigrationReport report(50, 84);
    g_memoryMap.loadLoggedChannels(nullptr, &report);
    EXPECT_EQ(rates(temp), "7277");
    EXPECT_EQ(rates(channel("kvq.rpm")), "3333");
    EXPECT_EQ(report.lines.getCount(), 0);
}

TEST_F(LoggedChannels, GroupsByTheirRateIndex)
{
    // The pointer into the working image is taken before the load and read after it, so the load
    // has to change the rates in place.
    uint8_t* engine = g_memoryMap.working().groupRate(3);
    wxXmlDocument document;
    g_memoryMap.loadLoggedGroups(parse("<loggedGroups><group id=\"engine\" base=\"125\" cond4=\"1\"/>"
                                       "<group id=\"nothing\" base=\"500\"/><group id=\"bulk\" base=\"500\"/>"
                                       "</loggedGroups>",
                                       document),
                                 nullptr);
    EXPECT_EQ(std::vector<uint8_t>(engine, engine + 4), (std::vector<uint8_t>{2, 7, 7, 6}));
    // The ids nothing and bulk ask for 500 Hz as well, but neither may change the base rate of
    // another group.
    for (uint32_t g = 0; g < 32; g++)
        if (g != 3)
            EXPECT_EQ(g_memoryMap.working().groupRate(g)[0], 7) << g;
}
} // namespace
