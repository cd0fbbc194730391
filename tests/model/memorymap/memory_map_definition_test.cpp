#include "model/memorymap/memory_map.h"
#include "memory_map_support.h"
#include "support/scripted_prompt.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <cstring>
#include <vector>

namespace {
// Status lines of the toolkit's log while it is installed.
class StatusLines : public wxLog {
public:
    StatusLines() : previous(wxLog::SetActiveTarget(this)) {}
    ~StatusLines() override { wxLog::SetActiveTarget(previous); }
    std::vector<wxString> lines;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) override
    {
        if (level == wxLOG_Status)
            lines.push_back(msg);
    }

private:
    wxLog* previous;
};

class DefinitionFile : public ::testing::Test {
protected:
    wxString path;
    void SetUp() override
    {
        path = wxFileName::CreateTempFileName("definition");
        g_memoryMap.structures.clear();
        testPrompt().clear();
    }
    void TearDown() override
    {
        wxRemoveFile(path);
        g_memoryMap.resetDefinitions(0);
    }
    bool load(const wxString& memorymap, uint16_t version = 84)
    {
        wxFFile f(path, "w");
        f.Write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<project>" + memorymap + "</project>");
        f.Close();
        return g_memoryMap.parseXMLFile(path, version);
    }
};

TEST_F(DefinitionFile, WithoutAMemoryMapSectionTheMapIsEmptyAndTheQuotasStay)
{
    g_memoryMap.tablesQuota = 1234;
    g_memoryMap.variables.add(eMemoryMapVarEntry());
    g_memoryMap.working().bytes[10] = 5;
    g_memoryMap.working().bytes[imageLayout::texturesOffset] = 6;
    StatusLines log;
    EXPECT_TRUE(load("<configuration/>", 83));
    EXPECT_EQ(g_memoryMap.variables.getCount(), 0);
    EXPECT_EQ(g_memoryMap.definitionVersion, 83);
    EXPECT_EQ(g_memoryMap.tablesQuota, 1234u);
    EXPECT_EQ(g_memoryMap.working().bytes[10], 0);
    EXPECT_EQ(g_memoryMap.working().bytes[imageLayout::texturesOffset], 6);
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines[0], "Start parsing memory map");
}

TEST_F(DefinitionFile, AMissingOrBrokenFileFailsWithoutABox)
{
    for (const char* content : {"", "<project><memorymap></project>"}) {
        g_memoryMap.textures.add(eTextureEntry());
        StatusLines log;
        bool result = true;
        if (*content) {
            result = load(content);
        } else {
            wxRemoveFile(path);
            result = g_memoryMap.parseXMLFile(path, 84);
        }
        EXPECT_FALSE(result);
        EXPECT_EQ(g_memoryMap.textures.getCount(), 0);
        ASSERT_EQ(log.lines.size(), 2u);
        EXPECT_EQ(log.lines[1], "XML file " + path + " not found! eMemoryMap::parseXMLFile aborted");
    }
    EXPECT_EQ(testPrompt().count(), 0u);
}

TEST_F(DefinitionFile, AFileRewrittenWithTheSameLengthIsReadAgain)
{
    ASSERT_TRUE(load("<memorymap><structures><struct id='a'/></structures></memorymap>"));
    ASSERT_TRUE(load("<memorymap><structures><struct id='b'/></structures></memorymap>"));
    ASSERT_EQ(g_memoryMap.structures.getCount(), 1);
    EXPECT_EQ(g_memoryMap.structures[0].name, "b");
    ASSERT_TRUE(g_memoryMap.parseXMLFile(path, 84));
    ASSERT_EQ(g_memoryMap.structures.getCount(), 1);
    EXPECT_EQ(g_memoryMap.structures[0].name, "b");
}

TEST_F(DefinitionFile, Quotas)
{
    struct Case {
        const char* element;
        const char* value;
        uint32_t stored;
        std::vector<wxString> warnings;
    };
    const Case cases[] = {
        {"tablesQuota", "32k", 32768, {}},
        {"tablesQuota", "33K", 32768, {"project: tablesQuota=33792 too large (max: 32768)"}},
        {"tablesQuota", "1K100", 1124, {"project: tablesQuota=1124 must be multiple of 256"}},
        {"tablesQuota", " +8192", 8192, {}},
        {"tablesQuota", "99999999999999", 32768, {"project: tablesQuota=2147483647 too large (max: 32768)",
                                                 "project: tablesQuota=2147483647 must be multiple of 256"}},
        {"variableQuota", "4100", 4100, {"project: variableQuota=4100 must be multiple of 256"}},
        {"namesQuota", "8K", 8192, {}},
        {"userTablesSize", "24576", 24575, {"project: userTablesSize=24576 too large (max: 24575)"}},
        {"userTablesSize", "100", 100, {}},
        {"userTablesSize", "-5", 0, {}},
    };
    for (const Case& c : cases) {
        testPrompt().clear();
        EXPECT_TRUE(load(wxString::Format("<memorymap><%s value=\"%s\"/></memorymap>", c.element, c.value)));
        const wxString element = c.element;
        const uint32_t stored = element == "tablesQuota"     ? g_memoryMap.tablesQuota
                                : element == "variableQuota" ? g_memoryMap.variableQuota
                                : element == "namesQuota"    ? g_memoryMap.namesQuota
                                                             : g_memoryMap.userTablesSize;
        EXPECT_EQ(stored, c.stored) << c.value;
        EXPECT_EQ(promptMessages(), c.warnings) << c.value;
    }
    testPrompt().clear();
    EXPECT_TRUE(load("<memorymap/>"));
    EXPECT_EQ(g_memoryMap.tablesQuota, 24576u);
    EXPECT_EQ(g_memoryMap.userTablesSize, 8192u);
    EXPECT_EQ(g_memoryMap.variableQuota, 4096u);
    EXPECT_EQ(g_memoryMap.namesQuota, 4096u);
    // A second section replaces the quotas, its missing ones by their defaults.
    EXPECT_TRUE(load("<memorymap><namesQuota value=\"1K\"/><variableQuota value=\"2K\"/></memorymap>"
                     "<memorymap><namesQuota value=\"2K\"/></memorymap>"));
    EXPECT_EQ(g_memoryMap.namesQuota, 2048u);
    EXPECT_EQ(g_memoryMap.variableQuota, 4096u);
    EXPECT_EQ(testPrompt().count(), 0u);
}

TEST_F(DefinitionFile, OrderAndTextures)
{
    // Structures come with their reader; two stand here as if read before the order.
    g_memoryMap.structures.add(eEntryStructure());
    g_memoryMap.structures[0].name = "a";
    g_memoryMap.structures.add(eEntryStructure());
    g_memoryMap.structures[1].name = "b";
    wxFFile f(path, "w");
    f.Write("<project><memorymap><order><item id=\"a\"/><separator/><other/><item id=\"b\"/><item id=\"x\"/></order>"
            "<textures><textures><file name=\"t1\" format=\"565\" channel=\"Q\"/>"
            "<file name=\"t2\" format=\"L8\" channel=\"Q\"/><file name=\"t3\"/>"
            "<file name=\"t4\" format=\"L4\" channel=\"L\"/></textures>"
            "<icons><file name=\"i1\" format=\"PAL8\"/></icons></textures></memorymap></project>");
    f.Close();
    // parseXMLFile resets the structures: read the sections on their own.
    wxXmlDocument doc;
    ASSERT_TRUE(doc.Load(path));
    wxXmlNode* memorymap = doc.GetRoot()->GetChildren();
    g_memoryMap.parseOrderList(memorymap);
    ASSERT_EQ(g_memoryMap.structureOrder.getCount(), 3);
    EXPECT_EQ(g_memoryMap.structureOrder[0], &g_memoryMap.structures[0]);
    EXPECT_EQ(g_memoryMap.structureOrder[1], nullptr);
    EXPECT_EQ(g_memoryMap.structureOrder[2], &g_memoryMap.structures[1]);
    wxXmlNode* textures = memorymap->GetChildren()->GetNext();
    g_memoryMap.parseTextureList(g_memoryMap.textures, textures, "textures");
    g_memoryMap.parseTextureList(g_memoryMap.icons, textures, "icons");
    struct Expected {
        const char* name;
        uint8_t format;
        int32_t channel;
    };
    const Expected expected[] = {{"t1", 7, 1}, {"t2", 3, 1}, {"t3", 2, 1}, {"t4", 2, 0}};
    ASSERT_EQ(g_memoryMap.textures.getCount(), 4);
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(g_memoryMap.textures[i].name, expected[i].name);
        EXPECT_EQ(g_memoryMap.textures[i].format, expected[i].format) << i;
        EXPECT_EQ(g_memoryMap.textures[i].sourceChannel, expected[i].channel) << i;
    }
    ASSERT_EQ(g_memoryMap.icons.getCount(), 1);
    EXPECT_EQ(g_memoryMap.icons[0].format, 16);
    const std::vector<wxString> expectedWarnings = {
        "order definition: x not found.", "Unknown source channel 'Q'", "Unknown texture format 'undefined format'",
        "Unknown source channel 'undefined channel'"};
    EXPECT_EQ(promptMessages(), expectedWarnings);
}

TEST_F(DefinitionFile, ParameterLists)
{
    EXPECT_TRUE(load("<memorymap><paramlists>"
                     "<paramlist name=\"gearsBase\" type=\"u16\"><item name=\"N\" value=\"0\"/>"
                     "<item name=\"1st\" short=\"1\" value=\"0x1\"/></paramlist>"
                     "<paramlist name=\"gears\" base=\"gearsBase\" export=\"0\" type=\"U16\"><item name=\"2nd\" value=\"2\"/>"
                     "<other name=\"x\"/><item name=\"N\" value=\"2\"/></paramlist>"
                     "<paramlist name=\"dup\" base=\"later\"><item name=\"A\" value=\"3\"/><item name=\"B\" value=\"3\"/>"
                     "<item value=\"zz\"/></paramlist>"
                     "<paramlist name=\"later\"/>"
                     "</paramlists></memorymap>"));
    ASSERT_EQ(g_memoryMap.paramLists.getCount(), 4);
    const eParamList& base = g_memoryMap.paramLists[0];
    EXPECT_EQ(base.wide, 4);
    EXPECT_EQ(base.exportFlag, 1);
    EXPECT_EQ(base.shortNames[0], "N");
    EXPECT_EQ(base.shortNames[1], "1");
    EXPECT_EQ(base.values[1], 1);
    const eParamList& gears = g_memoryMap.paramLists[1];
    EXPECT_EQ(gears.wide, 0);
    EXPECT_EQ(gears.exportFlag, 0);
    EXPECT_EQ(gears.baseName, "");
    EXPECT_EQ(gears.baseList, -1);
    ASSERT_EQ(gears.itemCount(), 4);
    const wxString names[] = {"N", "1st", "2nd", "N"};
    const int32_t values[] = {0, 1, 2, 2};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(gears.texts[i], names[i]);
        EXPECT_EQ(gears.values[i], values[i]);
        EXPECT_EQ(gears.attributes[i], -1);
    }
    const eParamList& dup = g_memoryMap.paramLists[2];
    ASSERT_EQ(dup.itemCount(), 3);
    EXPECT_EQ(dup.texts[2], "undefined param");
    EXPECT_EQ(dup.values[2], 0);
    const std::vector<wxString> expected = {
        "Paramlist 'gears' has duplicated entry 'N'.",      // the value 2 of "2nd" is then not compared
        "Paramlist 'gears' has duplicated value '2'.",      // but against "2nd" it is
        "Base paramlist 'later' for 'dup' not found.",
        "Paramlist 'dup' has duplicated value '3'.",
    };
    EXPECT_EQ(promptMessages(), expected);
}

TEST_F(DefinitionFile, StructuresAndTheirFields)
{
    StatusLines log;
    EXPECT_TRUE(load("<memorymap><paramlists><paramlist name=\"modes\" type=\"u16\"/></paramlists><structures>"
                     "<struct name=\"b\"><variable id=\"dp\" type=\"u8\" max=\"3\"/></struct>"
                     "<struct name=\"Engine %settings\" base=\"b\" abstract=\"1\" export=\"0\">"
                     "<variable id=\"temp\" type=\"s16\" unit=\"C\" divider=\"10**dp\" min=\"-400\" max=\"maxdp  ch\"/>"
                     "<category name=\"Limits\" hidden=\"1\"/>"
                     "<variable id=\"lim\" type=\"u16\" multiplier=\"4\" divider=\"2.5\" min=\"lower\" max=\"upper\""
                     " default=\"0x10\" hidden=\"1\" transient=\"0\" readonly=\"1\" radix=\"16\" domain=\"dom\"/>"
                     "<variable id=\"ch\" type=\"channel\" default=\"rpm\"/>"
                     "<variable id=\"c\" type=\"color3\" default=\"#11223344\"/>"
                     "<variable id=\"mode\" type=\"modes\" initMask=\"a|b\"/>"
                     "<variable id=\"zero\" type=\"u8\" multiplier=\"0\" divider=\"0\"/>"
                     "<array id=\"ain\" name=\"Analog $ voltage\" type=\"u8\" count=\"3\"/>"
                     "<array id=\"out\" name=\"Output\" type=\"u8\"/>"
                     "<array id=\"none\" type=\"u8\" count=\"0\"/>"
                     "<control/><other id=\"x\"/>"
                     "</struct>"
                     "<struct name=\"a\" base=\"later\"/><struct name=\"later\"/>"
                     "</structures></memorymap>"));
    ASSERT_EQ(g_memoryMap.structures.getCount(), 4);
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.back(), "4 structures(s) found");
    const eEntryStructure& s = g_memoryMap.structures[1];
    EXPECT_EQ(s.name, "Engine %settings");
    EXPECT_EQ(s.displayName, "Engine settings");
    EXPECT_EQ(s.menuLabel, "Engine &settings");
    EXPECT_EQ(s.base, 0);
    EXPECT_EQ(s.abstract, 1);
    EXPECT_EQ(s.exportFlag, 0);
    ASSERT_EQ(s.fields.getCount(), 7 + 3 + 10);

    const eMemoryMapEntry& temp = s.fields[0];
    EXPECT_EQ(temp.type, varTypeS16);
    EXPECT_EQ(temp.unit, wxString::FromUTF8("\xC2\xB0" "C"));
    EXPECT_EQ(temp.decimalPlacesVariableName, "dp");
    EXPECT_DOUBLE_EQ(temp.divider, 1.0);
    EXPECT_EQ(temp.min, -400);
    EXPECT_EQ(temp.max, 6);
    EXPECT_EQ(temp.maxdpChannelField, "ch");

    const eMemoryMapEntry& category = s.fields[1];
    EXPECT_EQ(category.type, varTypeCategory);
    EXPECT_EQ(category.id, "Limits");
    EXPECT_EQ(category.transient, 1);
    EXPECT_EQ(category.hidden, 1);

    const eMemoryMapEntry& lim = s.fields[2];
    EXPECT_EQ(lim.minVariableName, "lower");
    EXPECT_EQ(lim.maxVariableName, "upper");
    EXPECT_EQ(lim.min, 0);
    EXPECT_EQ(lim.max, 65535);
    EXPECT_DOUBLE_EQ(lim.divider, 2.5 / 4);
    EXPECT_EQ(lim.defaultValue, 16);
    EXPECT_EQ(lim.radix, 16);
    EXPECT_EQ(lim.hidden, 1);
    EXPECT_EQ(lim.readonly, 1);
    EXPECT_EQ(lim.transient, 0);
    EXPECT_EQ(lim.domainVariableName, "dom");
    EXPECT_EQ(lim.base, g_memoryMap.working().bytes);

    EXPECT_EQ(s.fields[3].defaultText, "rpm");
    EXPECT_EQ(s.fields[3].defaultValue, 0);
    EXPECT_EQ(uint32_t(s.fields[4].defaultValue), 0x112233FFu);
    EXPECT_EQ(s.fields[5].type, varTypeParamList16);
    EXPECT_EQ(s.fields[5].initMask, 0u);  // no list inside structures
    EXPECT_DOUBLE_EQ(s.fields[6].divider, 1.0);

    const char* names[] = {"Analog 1 voltage", "Analog 2 voltage", "Analog 3 voltage"};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(s.fields[7 + i].id, wxString::Format("ain%d", i));
        EXPECT_EQ(s.fields[7 + i].name, names[i]);
        EXPECT_EQ(s.fields[7 + i].arrayCount, i == 0 ? 3 : 0);
    }
    EXPECT_EQ(s.fields[10].name, "Output1");
    EXPECT_EQ(s.fields[19].id, "out9");
    EXPECT_EQ(s.fields[10].arrayCount, 10);

    EXPECT_EQ(g_memoryMap.structures[2].base, -1);
    const std::vector<wxString> expected = {
        "zero: multiplier 0 taken as 1",
        "zero: divider 0 taken as 1",
        "Base struct 'later' not found, while parsing struct 'a'.",
    };
    EXPECT_EQ(promptMessages(), expected);
    testPrompt().clear();
    for (eEntryStructure& each : g_memoryMap.structures)
        EXPECT_TRUE(each.layout());
    // The field references name nothing in this small definition.
    const std::vector<wxString> layoutWarnings = {
        "lim: minVariableName=lower not found",
        "lim: maxVariableName=upper not found",
        "lim: domainVariableName=dom not found",
    };
    EXPECT_EQ(promptMessages(), layoutWarnings);
}

TEST_F(DefinitionFile, AnArrayNoVariablesAreaCouldHoldRefusesTheDefinition)
{
    EXPECT_FALSE(load("<memorymap><structures><struct name=\"a\"/><struct name=\"b\">"
                      "<array id=\"x\" type=\"u8\" count=\"30721\"/></struct></structures></memorymap>"));
    EXPECT_EQ(g_memoryMap.structures.getCount(), 1);
    EXPECT_EQ(testPrompt().count(), 1u);
    // Arrays that fit one by one but not together.
    testPrompt().clear();
    EXPECT_FALSE(load("<memorymap><structures><struct name=\"c\"><array id=\"x\" type=\"u8\" count=\"20000\"/>"
                      "<array id=\"y\" type=\"u8\" count=\"10721\"/></struct></structures></memorymap>"));
    EXPECT_EQ(g_memoryMap.structures.getCount(), 0);
    EXPECT_EQ(promptMessages(),
              (std::vector<wxString>{"Array 'y' of struct 'c' has 10721 elements, more than the variables area holds."}));
    testPrompt().clear();
    EXPECT_TRUE(load("<memorymap><structures><struct name=\"c\"><array id=\"x\" type=\"u8\" count=\"20000\"/>"
                     "<array id=\"y\" type=\"u8\" count=\"10720\"/></struct></structures></memorymap>"));
    EXPECT_EQ(g_memoryMap.structures[0].fields.getCount(), 30720);
}

TEST_F(DefinitionFile, StructuresTogetherHaveAFieldBudget)
{
    // 50 structures of a 30,000-element array each: a 3 KB file that asked for gigabytes.
    wxString many;
    for (int i = 0; i < 50; i++)
        many += wxString::Format("<struct name=\"s%d\"><array id=\"a\" type=\"u8\" count=\"30000\"/></struct>", i);
    EXPECT_FALSE(load("<memorymap><structures>" + many + "</structures></memorymap>"));
    EXPECT_EQ(g_memoryMap.structures.getCount(), 2);
    EXPECT_EQ(promptMessages(), (std::vector<wxString>{"Structures declare more than 61440 fields together, more "
                                                       "than the variables area holds."}));
    // Exactly the budget is read.
    testPrompt().clear();
    EXPECT_TRUE(load("<memorymap><structures><struct name=\"a\"><array id=\"x\" type=\"u8\" count=\"30720\"/>"
                     "</struct><struct name=\"b\"><array id=\"x\" type=\"u8\" count=\"30719\"/><variable id=\"v\" "
                     "type=\"u8\"/></struct></structures></memorymap>"));
    EXPECT_EQ(g_memoryMap.structures.getCount(), 2);
    EXPECT_EQ(testPrompt().count(), 0u);
}

TEST_F(DefinitionFile, LimitsReachBothEndsOfThe32BitRange)
{
    struct Case {
        const char* type;
        const char* min;
        const char* max;
        int32_t readMin, readMax;
    } cases[] = {
        {"s32", "-2147483648", "2147483647", INT32_MIN, INT32_MAX},
        {"u16", "-2147483648", "2147483647", INT32_MIN, INT32_MAX},
        // Beyond 32 bits: the type's own limits.
        {"u16", "-2147483649", "2147483648", 0, 65535},
        {"u16", "-99999999999", "99999999999", 0, 65535},
        {"u16", "-5", "7", -5, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.min);
        ASSERT_TRUE(load(wxString::Format("<memorymap><structures><struct name=\"a\"><variable id=\"v\" type=\"%s\" "
                                          "min=\"%s\" max=\"%s\"/></struct></structures></memorymap>",
                                          c.type, c.min, c.max)));
        ASSERT_EQ(g_memoryMap.structures[0].fields.getCount(), 1);
        EXPECT_EQ(g_memoryMap.structures[0].fields[0].min, c.readMin);
        EXPECT_EQ(g_memoryMap.structures[0].fields[0].max, c.readMax);
    }
}

TEST_F(DefinitionFile, ListItemsThatDoNotFitTheirWidthAreWarnedAbout)
{
    ASSERT_TRUE(load("<memorymap><paramlists><paramlist name=\"narrow\"><item name=\"a\" value=\"255\"/>"
                     "<item name=\"b\" value=\"342\"/><item name=\"c\" value=\"-129\"/></paramlist>"
                     "<paramlist name=\"wide\" type=\"u16\"><item name=\"a\" value=\"342\"/>"
                     "<item name=\"b\" value=\"65536\"/></paramlist></paramlists></memorymap>"));
    EXPECT_EQ(promptMessages(), (std::vector<wxString>{"Paramlist 'narrow': value '342' of 'b' does not fit its 8-bit type.",
                                                       "Paramlist 'narrow': value '-129' of 'c' does not fit its 8-bit type.",
                                                       "Paramlist 'wide': value '65536' of 'b' does not fit its 16-bit type."}));
}

TEST_F(DefinitionFile, TableAttributes)
{
    wxString bins40;
    for (int i = 0; i < 40; i++)
        bins40 += wxString::Format(" %d", i);
    struct Case {
        wxString xml;
        int32_t width, height;
        std::vector<int32_t> cells;
        std::vector<wxString> warnings;
    };
    const Case cases[] = {
        {"<table id=\"Boost\" type=\"u8\"/>", 1, 0, {}, {}},
        {"<table id=\"Boost\" type=\"u8\" width=\"4\" height=\"3\"><v data=\" 1 2\tz\n4 \"/></table>", 4, 3,
         {1, 2, 0, 4}, {"Default value of 'v' of table 'Boost' is incorrect."}},
        {"<table id=\"Boost\" type=\"u8\" width=\"9\"><x data=\"10 20\"/><y data=\"1 2 3\"/></table>", 2, 3, {}, {}},
        {"<table id=\"Boost\" type=\"u8\" width=\"300\" height=\"33\"/>", 32, 32, {},
         {"Table 'Boost': width 300 cut to 32.", "Table 'Boost': height 33 cut to 32."}},
        {"<table id=\"Boost\" type=\"u8\"><x data=\"" + bins40 + "\"/></table>", 32, 0, {},
         {"Table 'Boost': x bins 40 cut to 32."}},
    };
    for (const Case& c : cases) {
        testPrompt().clear();
        wxStringInputStream in(c.xml);
        wxXmlDocument doc;
        ASSERT_TRUE(doc.Load(in));
        eMemoryMapTblEntry t;
        g_memoryMap.parseTableAttributes(t, doc.GetRoot());
        EXPECT_EQ(t.defaultWidth, c.width) << c.xml;
        EXPECT_EQ(t.defaultHeight, c.height) << c.xml;
        EXPECT_EQ(std::vector<int32_t>(t.defaultCells.begin(), t.defaultCells.end()), c.cells) << c.xml;
        EXPECT_EQ(promptMessages(), c.warnings) << c.xml;
        EXPECT_EQ(t.base, g_memoryMap.working().tables());
        EXPECT_EQ(t.step, 5);
        EXPECT_EQ(t.precision, 1);
    }
}
} // namespace
