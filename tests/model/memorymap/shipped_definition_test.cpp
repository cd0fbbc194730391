// The shipped definition of configuration version 84 and the old-version fixture: both pass
// the schema, load without a warning box and lay out every structure.
#include "model/memorymap/memory_map.h"
#include "model/memorymap/migration_report.h"
#include "memory_map_support.h"
#include "support/log_capture.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"

#include <gtest/gtest.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <string>
#include <vector>

namespace {
// The definition and its schema are read from the binary folder, as the program finds them, while
// the fixtures come straight from the source tree.
std::string shippedProjectDefinition() { return eTestEnv::binDir() + "/Xml/KestrelDesk/project/project0_084.xml"; }
std::string projectSchema() { return eTestEnv::binDir() + "/Xml/KestrelDesk/project/project0.rng"; }
std::string definitionFixture(const std::string& name)
{
    return eTestEnv::sourceDir() + "/tests/model/memorymap/data/" + name;
}

// Keeps only the wxLOG_Status records, in the order they were logged, so a test can compare the
// whole list and notice an extra, absent or reordered line.
std::vector<std::string> statusLines(const eLogCapture& log)
{
    std::vector<std::string> out;
    for (const auto& r : log.records)
        if (r.first == wxLOG_Status)
            out.push_back(r.second);
    return out;
}

// All tests here load into the one global g_memoryMap. TearDown resets its definitions even when
// an ASSERT ends a test early, so no structures carry over into the next test; SetUp drops prompt
// messages left by earlier ones.
class ShippedDefinition : public ::testing::Test {
protected:
    void SetUp() override { testPrompt().clear(); }
    void TearDown() override { g_memoryMap.resetDefinitions(0); }
};

TEST_F(ShippedDefinition, SchemaAcceptsTheShippedFileAndTheOldOneAndRefusesAMisspeltAttribute)
{
    // xmllint exits with 0 only for a file that passes. Its error text goes to stderr, so 2>&1 is
    // needed to get it into out and the failure message.
    for (const std::string& file : {shippedProjectDefinition(), definitionFixture("project0_002.xml")}) {
        std::string out;
        EXPECT_EQ(eTestEnv::run("xmllint --noout --relaxng '" + projectSchema() + "' '" + file + "' 2>&1", &out), 0)
            << out;
    }
    // Any nonzero exit counts as a refusal, even one from a tool that could not start. The loop
    // above needs exit 0 from the same tool and schema, so such a failure still shows up in this
    // test.
    for (const char* broken : {"project0_misspelt.xml", "project0_unclosed.xml"}) {
        std::string out;
        EXPECT_NE(eTestEnv::run("xmllint --noout --relaxng '" + projectSchema() + "' '" + definitionFixture(broken) +
                                    "' 2>&1",
                                &out),
                  0)
            << broken;
    }
}

TEST_F(ShippedDefinition, BothLoadWithoutAWarningAndEveryStructureLaysOut)
{
    // The shipped quotas fit the kvq and zdx families' flash areas; the old fixture keeps 24 KB.
    struct Case {
        std::string path;
        uint16_t version;
        uint32_t tablesQuota;
        uint32_t variableQuota;
    };
    // Each case carries the version its file is parsed as, 84 or 2, and the quotas that file must
    // set. The table and name sizes checked further down are the same for both.
    for (const Case& c : {Case{shippedProjectDefinition(), 84, 12288, 20480},
                          Case{definitionFixture("project0_002.xml"), 2, 24576, 24576}}) {
        // Prompts are cleared and the log capture is created anew for each file, so the checks
        // below see the messages of this load alone.
        testPrompt().clear();
        eLogCapture log;
        ASSERT_TRUE(g_memoryMap.parseXMLFile(wxString::FromUTF8(c.path.c_str()), c.version)) << c.path;
        EXPECT_EQ(promptMessages(), std::vector<wxString>()) << c.path;
        const std::string found = std::to_string(g_memoryMap.structures.getCount()) + " structures(s) found";
        // The count in the text must agree with the structures really held, and comparing the full
        // list means that no further status line may appear.
        EXPECT_EQ(statusLines(log), (std::vector<std::string>{"Start parsing memory map", found}));
        EXPECT_GE(g_memoryMap.structures.getCount(), 20);
        EXPECT_EQ(g_memoryMap.tablesQuota, c.tablesQuota) << c.path;
        EXPECT_EQ(g_memoryMap.userTablesSize, 8192u);
        EXPECT_EQ(g_memoryMap.variableQuota, c.variableQuota) << c.path;
        EXPECT_EQ(g_memoryMap.namesQuota, 4096u);
        // The memorymap section declares types only; every variable comes from the configuration.
        EXPECT_EQ(g_memoryMap.variables.getCount(), 0);
        // Layout runs after parsing and can fail for one structure alone, so each is tried and
        // named on failure. The prompts are compared again afterwards to catch a warning raised by
        // the layout itself.
        for (eEntryStructure& s : g_memoryMap.structures)
            EXPECT_TRUE(s.layout()) << s.name;
        EXPECT_EQ(promptMessages(), std::vector<wxString>()) << c.path;
    }
    // The shipped file uses every texture format and both separators of the order list.
    EXPECT_EQ(g_memoryMap.textures.getCount() + g_memoryMap.icons.getCount(), 10);
    // A separator is a null entry in structureOrder, so any code that walks this list must test
    // the pointer before using it.
    int separators = 0;
    for (const eEntryStructure* s : g_memoryMap.structureOrder)
        separators += s ? 0 : 1;
    EXPECT_EQ(separators, 3);
}

TEST_F(ShippedDefinition, ElementStructuresHoldTheMembersTheirKindsRead)
{
    ASSERT_TRUE(g_memoryMap.parseXMLFile(wxString::FromUTF8(shippedProjectDefinition().c_str()), 84));
    struct Case {
        const char* structure;
        std::vector<const char*> fields;
    };
    // Members are looked up by their exact names, so renaming one in the definition fails here
    // with the structure and field printed. The lists name the members that must exist; a
    // structure may hold more.
    const Case cases[] = {
        {"eAnalogInput", {"name", "groupId", "quantity", "unit", "decimalPlaces", "inputPin", "type", "pullupdn"}},
        {"eCanbusMob", {"canbusID", "canifChannel", "width", "type", "isExpanded", "muxStartValue", "muxBitPosition"}},
        {"eCanbusInput", {"mobIndex", "bitCount", "dataEndian", "overrideChannel"}},
        {"eCanbusKeyboard", {"keyboardSize", "canbusID", "backLightBrightness", "alternativeBackLightBrightness"}},
        {"eCanbusKeyboardButton", {"image", "buttonType", "color0", "color3", "setChannel0", "setChannel3"}},
        {"eMomentarySwitch", {"switchType", "inputChannelDown", "edgeDown"}},
        {"eOperation", {"channel1", "channel2", "channel3", "const1", "time1", "time2", "type", "flags", "edgeFlags",
                        "multiplier1", "multiplier2", "multiplier3"}},
        {"eUserTrack", {"enable", "latitude", "longitude", "trackWidth", "trackRadius"}},
        {"eGroup", {"isExpanded", "isProtected"}},
        {"eEnumerationItem", {"value", "text", "color"}},
    };
    for (const Case& c : cases) {
        eEntryStructure* s = g_memoryMap.findStructure(c.structure);
        // This must be an ASSERT: the loop below goes through the pointer.
        ASSERT_NE(s, nullptr) << c.structure;
        for (const char* field : c.fields)
            EXPECT_NE(s->findField(field), nullptr) << c.structure << "." << field;
    }
    const eEntryStructure* analog = g_memoryMap.findStructure("eAnalogInput");
    EXPECT_EQ(analog->rules.getCount(), 2);
    EXPECT_EQ(analog->displayName, "Analog input");
    EXPECT_EQ(analog->menuLabel, "&Analog input");
}
// Keypad types go up to 342: the list is 16-bit and holds every keypad type a project can use.
TEST_F(ShippedDefinition, TheKeypadTypeIsSixteenBitAndListsEveryKeypad)
{
    ASSERT_TRUE(g_memoryMap.parseXMLFile(wxString::FromUTF8(shippedProjectDefinition().c_str()), 84));
    eEntryStructure* keypad = g_memoryMap.findStructure("eCanbusKeyboard");
    ASSERT_NE(keypad, nullptr);
    // The layout has to come first, because keypad->size is used further down to allocate the
    // record.
    ASSERT_TRUE(keypad->layout());
    eMemoryMapEntry* size = keypad->findField("keyboardSize");
    ASSERT_NE(size, nullptr);
    // Two bytes are needed because 342 does not fit in one, whose largest value is 255.
    EXPECT_EQ(size->getSize(), 2);
    const eParamList* list = size->getParamList();
    ASSERT_NE(list, nullptr);
    std::vector<int32_t> values(list->values.begin(), list->values.end());
    // Comparing whole vectors fixes the order as well as the values. The numbers have gaps, such
    // as no 7, so a keypad type is not an index into this list.
    EXPECT_EQ(values, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 8, 9, 45, 142, 153, 224, 234, 242, 253, 254, 342}));
    // 342 is stored as it stands.
    std::vector<uint8_t> record(size_t(keypad->size) + 8, 0);
    // The field is copied and its base pointed at the local record, so parsing writes there and
    // leaves the definition's own entry alone. The record must outlive every use of the copy.
    eMemoryMapEntry field = *size;
    field.base = record.data();
    wxXmlDocument document;
    wxStringInputStream in("<variable id=\"keyboardSize\" value=\"342\"/>");
    ASSERT_TRUE(document.Load(in));
    eMigrationReport report(50, 84);
    // The value goes through the same XML parsing as a configuration entry. An empty report
    // afterwards shows that 342 was taken without a remark.
    g_memoryMap.parseEntryValue(field, document.GetRoot(), 0, &report);
    EXPECT_EQ(field.getRaw(0), 342);
    EXPECT_EQ(report.lines.getCount(), 0);
}
} // namespace

namespace {
// A plain TEST without the fixture: a separate Python process reads the files, so the global
// memory map is not involved.
TEST(ShippedDefinitionNames, ThePythonCheckFindsEveryListedNameAndReportsAMissingOne)
{
    const std::string check = eTestEnv::sourceDir() + "/tests/peers/definition_names.py";
    const std::string names = definitionFixture("definition_names.txt");
    std::string out;
    EXPECT_EQ(eTestEnv::run(eTestEnv::python() + " '" + check + "' '" + shippedProjectDefinition() + "' '" + names +
                                "' 2>&1",
                            &out),
              0)
        << out;
    // The number of names is left out of the match, so the list can grow without a change here.
    EXPECT_NE(out.find(" names checked, 0 missing"), std::string::npos) << out;
    // The old definition has no password variables and fewer element kinds.
    EXPECT_NE(eTestEnv::run(eTestEnv::python() + " '" + check + "' '" + definitionFixture("project0_002.xml") + "' '" +
                                names + "' 2>&1",
                            &out),
              0);
    // The line break is part of the match: without it, a longer name starting with passwordStr
    // would satisfy the check too.
    EXPECT_NE(out.find("missing: general passwordStr\n"), std::string::npos) << out;
    EXPECT_NE(out.find("missing: functions numbers0\n"), std::string::npos) << out;
}
} // namespace
