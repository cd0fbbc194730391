// The memory map's firmware sources: variablesStructs.h, tablesAccessors.h and the dashboard
// export files, their lines, their failures and the compiler's view of them.
#include "model/configtreestructure/config_tree_structure.h"
#include "foundation/generated_file.h"
#include "model/memorymap/image_log_link.h"
#include "model/memorymap/memory_map.h"
#include "platform/folders.h"
#include "support/firmware_source_stubs.h"
#include "support/scripted_prompt.h"
#include "support/shipped_definition.h"
#include "support/trace_capture.h"
#include "support/test_env.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

bool contains(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

// The loaded log map's own check value (other tests may have loaded one).
uint16_t logCrc()
{
    // Without a loaded log map the value is 0, so the expected XOR line then repeats the project's
    // own check value.
    const eImageLogLink* link = imageLogLink();
    return link ? link->crc16() : 0;
}

// The result is cut at 127 characters. The format must hold exactly one conversion for an unsigned
// value, as in 0x%04X, where 0x2B becomes 0x002B.
std::string hexLine(const char* format, unsigned value)
{
    char line[128];
    snprintf(line, sizeof line, format, value);
    return line;
}

// The search goes on one character after each hit, so overlapping hits count too: "aa" occurs
// twice in "aaa".
size_t occurrences(const std::string& text, const std::string& piece)
{
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++n;
    return n;
}

// Variables laid out as a definition would give them, scope by scope.
struct eVar {
    // The tests fill these fields by position, so their order is part of every braces list:
    // {"flags", varTypeU8, 1, 0, 9, 1.0, 3} is default 1, range 0 to 9, divider 1.0 and three
    // elements. A new field belongs at the end, with a default.
    const char* id;
    int32_t type;
    int32_t defaultValue = 0;
    int32_t min = 0;
    int32_t max = 0;
    double divider = 1.0;
    // Zero stands for a plain variable that keeps its id without a number. A count of 1 is still
    // an array and yields id0.
    uint16_t count = 0;  // an array of count elements id0 ...
};

// The tests work on the global g_memoryMap, so the fixture gives it known quotas before each test
// and empties it afterwards. A test first adds scopes, tables or structures, then has the
// variables laid out, and then asks for the generated text.
class FirmwareSources : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The trace state has to be read before the next line changes it, because TearDown puts
        // this value back.
        wasMuted = isTraceMuted();
        setTraceMuted(false);
        g_memoryMap.resetDefinitions(84);
        g_memoryMap.structures.clear();
        // The expected texts are computed from these five sizes. A change here moves the reserved
        // bytes (1024 - 8 = 1016), the unused table size (3068) and the overflow figures in the
        // tests below.
        g_memoryMap.variableQuota = 1024;
        g_memoryMap.tablesQuota = 4096;
        g_memoryMap.userTablesSize = 1024;
        g_memoryMap.defaultTablesSize = 2;
        g_memoryMap.namesQuota = 1024;
        // Prompts recorded by earlier tests would otherwise turn up in messages() and break the
        // exact comparisons.
        testPrompt().clear();
    }
    void TearDown() override
    {
        // SetUp does not touch the two family flags, so they have to go back to 0 here. A flag
        // left at 1 would bring accessors into the header of a later test that expects none.
        g_memoryMap.engineControlFamily = 0;
        g_memoryMap.dashboardFamily = 0;
        g_memoryMap.resetDefinitions(0);
        g_memoryMap.structures.clear();
        testPrompt().clear();
        setTraceMuted(wasMuted);
    }
    bool wasMuted = false;
    // Appends the variables to the global list and records their index range as one scope. Scopes
    // must be added in the order in which they should lie in memory; an empty list gives a scope
    // whose first equals its end.
    void scope(const char* name, std::vector<eVar> vars)
    {
        eMemoryMapScope s;
        s.name = name;
        s.first = g_memoryMap.variables.getCount();
        for (const eVar& v : vars) {
            // A count of 0 still has to add one entry, so the loop runs at least once. The
            // explicit int is needed because count is a uint16_t and the literal an int, from
            // which std::max could not deduce one type.
            for (int k = 0; k < std::max<int>(v.count, 1); k++) {
                eMemoryMapVarEntry e;
                e.id = v.count ? wxString::Format("%s%d", v.id, k) : wxString(v.id);
                e.type = v.type;
                e.defaultValue = v.defaultValue;
                e.min = v.min;
                e.max = v.max;
                e.divider = v.divider;
                // Only the first element carries the count. For flags with count 3 the entries are
                // flags0 with 3, then flags1 and flags2 with 0, which is how the writer can tell
                // the head of an array from its followers.
                e.arrayCount = uint16_t(k == 0 ? v.count : 0);
                g_memoryMap.addVariable(e);
            }
        }
        // Taken after the additions, so it is one past the last index: the first scope with four
        // variables gets first 0 and end 4.
        s.end = g_memoryMap.variables.getCount();
        g_memoryMap.scopes.add(s);
    }
    // All instances share one id and differ in subIndex, and each takes an index of its own. After
    // five single tables, three instances of ign take 5, 6 and 7, and the next table gets 8.
    void table(const char* id, int instances, double divider = 1.0, int32_t maximum = 0)
    {
        for (int k = 0; k < instances; k++) {
            eMemoryMapTblEntry t;
            t.id = id;
            t.subCount = instances;
            t.subIndex = k;
            t.divider = divider;
            t.max = maximum;
            g_memoryMap.addTable(t);
        }
    }
    // A definition with only a memory map section.
    bool structures(const std::string& xml)
    {
        // The parser reads from a file, so the fragment is written to a fresh folder first and no
        // definition of an earlier call can be picked up.
        const std::string path = eTestEnv::freshFolder("firmware-sources-definition") + "/definition.xml";
        // The caller passes only the struct elements; the root, the memorymap section and the
        // structures element are supplied here.
        eTestEnv::writeFile(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<project><memorymap><structures>" + xml +
                                      "</structures></memorymap></project>");
        // The layout runs only if parsing succeeded, and a failure of either step gives false.
        // Callers assert on the result, because the text functions need both steps done.
        return g_memoryMap.parseXMLFile(wxString::FromUTF8(path), 84) && g_memoryMap.layoutVariables(nullptr);
    }
    // Lays out the variables before building the text, since the text shows their offsets. The
    // check is an EXPECT because an ASSERT can only return from a function of type void.
    static std::string lay()
    {
        EXPECT_TRUE(g_memoryMap.layoutVariables(nullptr));
        return g_memoryMap.variablesStructsText();
    }
    // Returns the messages under one caption in the order they were shown. Comparing the whole
    // vector therefore also proves that no further box with that caption came up.
    std::vector<wxString> messages(const wxString& caption)
    {
        std::vector<wxString> out;
        for (const ePromptRecord& r : testPrompt().records())
            if (r.caption == caption)
                out.push_back(r.message);
        return out;
    }
};

// Compares whole lines with their column padding, so a change of width or spacing in the writers
// shows up here, not just a change of content.
TEST_F(FirmwareSources, TheExampleLinesByteForByte)
{
    // general: voltage (u16) 4, three u16 to 10, mode (u8) 10; texts: name (string32) 40.
    scope("general", {{"voltage", varTypeU16, 0, 0, 2000, 100.0},
                      {"a", varTypeU16},
                      {"b", varTypeU16},
                      {"mode", varTypeU8, 0, 0, 3}});
    // The first scope ends at 11 and is padded to 12. The array n takes seven times four bytes, 12
    // + 28 = 40, and so puts name at offset 40.
    scope("texts", {{"n", varTypeU32, 0, 0, 0, 1.0, 7}, {"name", varTypeString32}});
    // Three single tables take the indices 0 to 2, which makes ignition number 3 in the
    // enumeration.
    table("a", 1);
    table("b", 1);
    table("c", 1);
    table("ignition", 1, 10.0, 100);
    eParamList gear;
    gear.name = "gearMode";
    // Bit 1 sends the list to the firmware header. The define's name joins list and item, so
    // gearMode and Sequential give GEAR_MODE_SEQUENTIAL with the value 2.
    gear.exportFlag = 1;
    gear.addItem(0, "Manual");
    gear.addItem(1, "Paddle");
    gear.addItem(2, "Sequential");
    appendParamListCopy(g_memoryMap.paramLists, gear);
    // Has to be set before the text is built: the getVoltageF and getA accessors are collected
    // only for this family.
    g_memoryMap.engineControlFamily = 1;
    const std::string text = lay();
    // The header takes 4 bytes, so voltage lies at 4, a at 6, b at 8 and mode at 10. The check
    // stops the test here if the layout is wrong, before the long text comparisons repeat the same
    // error.
    ASSERT_EQ(g_memoryMap.variables[3].offset, 10);
    EXPECT_TRUE(contains(text, "        uint8_t     mode;                       // default:     0,  min:     0,  max:     3,  "
                               "divider:    1.000,  offset:   10,  size:    1\n"))
        << text;
    EXPECT_TRUE(contains(text, "        char        name[32];                   //                                     "
                               "                           offset:   40,  size:   32\n"))
        << text;
    EXPECT_TRUE(contains(text, "        float       getVoltageF()                 const { return voltage * (float)(1.0F / "
                               "100.0F); }\n"))
        << text;
    EXPECT_TRUE(contains(text, "        uint16_t    getA()                        const { return a; }\n")) << text;
    EXPECT_TRUE(contains(text, "        ignition            =  3,\t\t\t\t\t    // default:     0,  min:     0,  max:   "
                               "100,  divider:   10.000\n"))
        << text;
    EXPECT_TRUE(contains(text, "#define GEAR_MODE_SEQUENTIAL  2\n")) << text;
    // A divider other than 1 becomes a factor, 1.0F / 10.0F for ignition, while table a with
    // divider 1 is returned without one.
    const std::string accessors = g_memoryMap.tablesAccessorsText();
    EXPECT_TRUE(contains(accessors, "inline float  sampleTableIgnitionF()                { return "
                                    "theTables.getValue(eTableID::ignition) * (float)(1.0F / 10.0F); }\n"))
        << accessors;
    EXPECT_TRUE(contains(accessors, "inline float  sampleTableAF()                       { return "
                                    "theTables.getValue(eTableID::a); }\n"))
        << accessors;
}

TEST_F(FirmwareSources, TheHeadTheVersionBlockAndTheEnd)
{
    scope("general", {{"mode", varTypeU8}});
    // The value is set by hand and must survive the layout, since the head is expected to print it
    // as 0x12AB.
    g_memoryMap.layoutCrc = 0x12AB;
    const uint16_t log = logCrc();
    const std::string text = lay();
    const std::string head = "#ifndef __variablesStructs_h__\n#define __variablesStructs_h__\n#pragma once\n\n"
                             "#define EXPORTED_FILE_VERSION  25\n#define EXPORTED_PROJECT_CRC16 0x12AB\n" +
                             hexLine("//#define EXPORTED_LOG_CRC16 0x%04X\n", log) +
                             hexLine("//#define EXPORTED_PROJECT_XOR_LOG_CRC16 0x%04X\n\n", log ^ 0x12AB) +
                             "\nstruct eVariables\n{\n    uint16_t projectVersion;\n    uint16_t combinedCRC16;\n\n"
                             "    struct\n    {\n";
    // The comparison starts at the first character, so nothing may stand before the include guard.
    // A search with contains() would miss that.
    EXPECT_EQ(text.substr(0, head.size()), head);
    // The unused size follows from the fixture's numbers: 4096 - 1024 for user tables - 2 for
    // default tables - 2 more = 3068.
    EXPECT_TRUE(contains(text, "#define eINITIAL_TABLES_SIZE     2\n#define eUSER_TABLES_SIZE     1024\n"
                               "#define eUNUSED_TABLES_SIZE   3068\n#define eNAME_BUFFER_SIZE     1024\n\n#endif\n"))
        << text;
}

// One row of the table of cases: build fills the emptied memory map, every text in present must
// then occur in the header and none in absent may. The order of the hits is not checked.
struct eLineCase {
    const char* what;
    std::function<void(FirmwareSources&)> build;
    std::vector<std::string> present;
    std::vector<std::string> absent;
};

// The case lambdas are not members and get a FirmwareSources reference, through which the
// protected scope() and table() cannot be called. These public forwarders open them up. The
// downcast in the lambdas is valid because the test object is derived from this class.
class FirmwareSourceLines : public FirmwareSources {
public:
    void addScope(const char* name, std::vector<eVar> vars) { scope(name, std::move(vars)); }
    // Divider and maximum keep their defaults, 1.0 and 0, as the expected table lines show.
    void addTable(const char* id, int instances) { table(id, instances); }
};

TEST_F(FirmwareSourceLines, VariablesHeaderCases)
{
    // All offsets below start from the 4 header bytes. An aligned scope is one with a member that
    // needs 32 bits; it begins and ends at multiples of four, the other scopes at multiples of
    // two.
    const eLineCase cases[] = {
        {"an empty scope is passed over and the next aligned one gets the 16-bit pad",
         [](FirmwareSources& f) {
             // This scope covers 4 to 6. The u32 in the third scope needs a multiple of four, so
             // two bytes are filled and y lies at 8.
             static_cast<FirmwareSourceLines&>(f).addScope("a", {{"x", varTypeU16}});
             static_cast<FirmwareSourceLines&>(f).addScope("nothing", {});
             static_cast<FirmwareSourceLines&>(f).addScope("b", {{"y", varTypeU32}});
         },
         {"    } a;\n\n    uint16_t : 16;\n\n    struct\n    {\n        uint32_t    y;", "offset:    8,  size:    4\n"},
         {"} nothing;"}},
        {"an aligned scope at a multiple of four gets no pad",
         [](FirmwareSources& f) { static_cast<FirmwareSourceLines&>(f).addScope("b", {{"y", varTypeU32}}); },
         {" combinedCRC16;\n\n    struct\n    {\n        uint32_t    y;"},
         {"uint16_t : 16;"}},
        {"an odd end gets one pad byte",
         [](FirmwareSources& f) { static_cast<FirmwareSourceLines&>(f).addScope("a", {{"x", varTypeU8}}); },
         {"size:    1\n        uint8_t : 8;\n    } a;\n"},
         {"        uint8_t : 8;\n        uint8_t : 8;\n"}},
        {"an aligned scope ending at 9 gets three",
         [](FirmwareSources& f) {
             // The u32 covers 4 to 8 and the byte ends at 9, so three bytes bring the scope to 12.
             // The absent text makes sure that a fourth pad byte is noticed.
             static_cast<FirmwareSourceLines&>(f).addScope("b", {{"y", varTypeU32}, {"z", varTypeU8}});
         },
         {"size:    1\n        uint8_t : 8;\n        uint8_t : 8;\n        uint8_t : 8;\n    } b;\n"},
         {"        uint8_t : 8;\n        uint8_t : 8;\n        uint8_t : 8;\n        uint8_t : 8;\n"}},
        {"an array flags0 .. is one member flags[N] of all its bytes",
         [](FirmwareSources& f) {
             // The three entries fold into one member at offset 4 with size 3. The numbered names
             // must be gone from the header altogether.
             static_cast<FirmwareSourceLines&>(f).addScope("a", {{"flags", varTypeU8, 1, 0, 9, 1.0, 3}});
         },
         {"        uint8_t     flags[3];                   // default:     1,  min:     0,  max:     9,  divider:    "
          "1.000,  offset:    4,  size:    3\n"},
         {"flags1", "flags0"}},
        {"an array of texts is declared with both dimensions",
         [](FirmwareSources& f) {
             static_cast<FirmwareSourceLines&>(f).addScope("a", {{"label", varTypeString8, 0, 0, 0, 1.0, 2}});
         },
         {"        char        label[2][8];                //"},
         {}},
        {"a block of 16 bytes is a byte array, a member of no bytes a comment",
         [](FirmwareSources& f) {
             static_cast<FirmwareSourceLines&>(f).addScope("a", {{"key", varTypeU8x16}, {"spare", varTypeZero}});
         },
         {"        uint8_t     key[16];                    // default:", "        // unknown     spare;"},
         {"unknown     key"}},
        {"headings are not members",
         [](FirmwareSources& f) {
             // The heading sits first in the scope, so a writer that treated it as a member would
             // break the expected text right after the opening brace.
             static_cast<FirmwareSourceLines&>(f).addScope("a", {{"Heading", varTypeCategory}, {"x", varTypeU8}});
         },
         {"    {\n        uint8_t     x;"},
         {"Heading"}},
        {"three instances at 5: their line, _FIRST 5, _COUNT 3; the next table is 8",
         [](FirmwareSources& f) {
             auto& s = static_cast<FirmwareSourceLines&>(f);
             // Five single tables take 0 to 4, so that the repeated table starts at an index that
             // is neither 0 nor its own count of 3.
             for (const char* id : {"t0", "t1", "t2", "t3", "t4"})
                 s.addTable(id, 1);
             // The instances take 5 to 7 but get one enumeration line. META_COUNT counts
             // instances, not lines: 5 + 3 + 1 = 9.
             s.addTable("ign", 3);
             s.addTable("next", 1);
         },
         {"        ign                 =  5/* | eTABLE_OVERRIDABLE*/,  // default:     0,  min:     0,  max:     0,  "
          "divider:    1.000\n        ign_FIRST           =  5/* | eTABLE_OVERRIDABLE*/,\n"
          "        ign_COUNT           =  3,\n        next                =  8,\t\t\t\t\t    // default:",
          "        META_COUNT          =  9\n    };\n};\n"},
         {}},
        {"no tables: the class holds META_COUNT 0",
         [](FirmwareSources& f) { static_cast<FirmwareSourceLines&>(f).addScope("a", {{"x", varTypeU8}}); },
         {"class eTableID\n{\n\npublic:\n\n   enum\n   {\n        META_COUNT          =  0\n    };\n};\n"},
         {}},
        {"the functions scope's arrays give their maxima",
         [](FirmwareSources& f) {
             // The scope's name decides here: arrays of the scope called functions yield a
             // maximum, analogInputs with four elements giving eMAX_ANALOG_INPUTS = 4. A variable
             // that is no array yields none.
             static_cast<FirmwareSourceLines&>(f).addScope(
                 "functions", {{"analogInputs", varTypeU8, 0, 0, 0, 1.0, 4}, {"single", varTypeU8}});
         },
         {"const static uint16_t  eMAX_ANALOG_INPUTS           = 4;\n\n\n\n"},
         {"eMAX_SINGLE"}},
    };
    for (const eLineCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one fixture object, so the map is emptied each time; offsets start at 4
        // and table indices at 0 again.
        g_memoryMap.resetDefinitions(84);
        c.build(*this);
        const std::string text = lay();
        // The full header follows the missing piece in the failure message, because near misses
        // usually differ in a few blanks only.
        for (const std::string& p : c.present)
            EXPECT_TRUE(contains(text, p)) << p << "\n---\n" << text;
        for (const std::string& a : c.absent)
            EXPECT_FALSE(contains(text, a)) << a << "\n---\n" << text;
        // Without the engine-control family no accessor is collected.
        EXPECT_FALSE(contains(text, " const { return ")) << text;
    }
}

TEST_F(FirmwareSources, TheReserveFillsTheQuotaAndAnOverflowIsShown)
{
    // The end text proves what stands between the last scope and the closing brace, the box what
    // the user is told. The three quotas lie above, exactly at and below the 8 bytes used.
    struct eQuotaCase {
        uint32_t quota;
        const char* end;  // the structure's end
        const char* box;  // "" for none
    };
    // One u32 after the header: 8 bytes used.
    const eQuotaCase cases[] = {
        {1024, "    } a;\n\n    uint8_t    reserved[1016]; \n};\n\n", ""},
        {8, "    } a;\n\n};\n\n", ""},
        {5, "    } a;\n\n};\n\n", "Variable Buffer overflow: 3"},
    };
    // With quota 1024 the reserve is 1024 - 8 = 1016 bytes. With quota 8 nothing is left and no
    // array of zero bytes is written. With quota 5 the box names the excess, 8 - 5 = 3.
    for (const eQuotaCase& c : cases) {
        SCOPED_TRACE(c.quota);
        g_memoryMap.resetDefinitions(84);
        // Without this the box of one case would be counted in the next.
        testPrompt().clear();
        scope("a", {{"x", varTypeU32}});
        g_memoryMap.variableQuota = c.quota;
        const std::string text = lay();
        // The used size is 4 header bytes plus one u32. The expected numbers all rest on it, so
        // the case stops if it differs.
        ASSERT_EQ(g_memoryMap.variablesUsed, 8u);
        EXPECT_TRUE(contains(text, c.end)) << text;
        EXPECT_EQ(occurrences(text, "reserved["), c.quota == 1024 ? 1u : 0u);
        EXPECT_EQ(messages("Message"), *c.box ? std::vector<wxString>{c.box} : std::vector<wxString>{});
    }
    testPrompt().clear();
    // The last case left a quota of 5, which would add a box about the variables to the one about
    // the tables expected below.
    g_memoryMap.variableQuota = 1024;
    // The sizes exceed the quota slightly: 4096 - 100 - 4000 - 2 = -6. The box names the excess as
    // 6, while the define stays at 0 instead of going negative.
    g_memoryMap.defaultTablesSize = 4000;
    g_memoryMap.userTablesSize = 100;
    const std::string text = g_memoryMap.variablesStructsText();
    EXPECT_EQ(messages("Message"), std::vector<wxString>{"Table Buffer overflow: 6"});
    EXPECT_TRUE(contains(text, "#define eUNUSED_TABLES_SIZE      0\n")) << text;
}

// The export flag is a set of bits: 1 selects the firmware header and 2 the dashboard export, so a
// list with 3 appears in both and one with 0 in neither.
TEST_F(FirmwareSources, DefineListsByExportBits)
{
    // The numbers of values and texts are given separately so that a list can have more values
    // than names.
    struct eList {
        const char* name;
        uint8_t exportFlag;
        int values;
        int texts;
    };
    // In shortList the values 5, 6 and 7 meet the texts Item0 and Item1 only. The third value
    // still gets a define, under the name INVALID.
    const eList lists[] = {{"both", 3, 1, 1}, {"pcOnly", 2, 1, 1}, {"none", 0, 1, 1}, {"shortList", 1, 3, 2}};
    for (const eList& l : lists) {
        eParamList list;
        list.name = l.name;
        list.exportFlag = l.exportFlag;
        for (int i = 0; i < l.values; i++)
            list.values.add(5 + i);
        for (int i = 0; i < l.texts; i++)
            list.texts.add(wxString::Format("Item%d", i));
        appendParamListCopy(g_memoryMap.paramLists, list);
    }
    std::string firmware, dashboard;
    g_memoryMap.writeDefines(firmware, 1);
    g_memoryMap.writeDefines(dashboard, 2);
    // The exact comparison also fixes the order of the lists, the empty line after each one, and
    // that pcOnly and none leave no trace in the firmware text.
    EXPECT_EQ(firmware, "#define BOTH_ITEM0  5\n\n#define SHORT_LIST_ITEM0  5\n#define SHORT_LIST_ITEM1  6\n"
                        "#define SHORT_LIST_INVALID  7\n\n");
    EXPECT_EQ(dashboard, "#define BOTH_ITEM0  5\n\n#define PC_ONLY_ITEM0  5\n\n");
    std::string version;
    g_memoryMap.layoutCrc = 0xBEEF;
    // Here all four lines are commented out, unlike the head of variablesStructs.h, where the file
    // version and the project value are live defines.
    g_memoryMap.writeVersionDefines(version);
    EXPECT_EQ(version, "//#define EXPORTED_FILE_VERSION  25\n//#define EXPORTED_PROJECT_CRC16 0xBEEF\n" +
                           hexLine("//#define EXPORTED_LOG_CRC16 0x%04X\n", logCrc()) +
                           hexLine("//#define EXPORTED_PROJECT_XOR_LOG_CRC16 0x%04X\n\n", logCrc() ^ 0xBEEF));
}

TEST_F(FirmwareSources, TablesAccessorsSkipTablesOfSeveralInstances)
{
    // A divider that is not a whole number is printed with six decimals, 0.500000F, in contrast to
    // 10.0F for a whole one.
    table("first", 1, 0.5);
    // A table with several instances gets no accessor, and the one after it must still get its
    // own.
    table("multi", 4);
    table("after", 1);
    EXPECT_EQ(g_memoryMap.tablesAccessorsText(),
              "#ifndef __tablesAccessors_h__\n#define __tablesAccessors_h__\n#pragma once\n\n"
              "inline float  sampleTableFirstF()                   { return theTables.getValue(eTableID::first) * "
              "(float)(1.0F / 0.500000F); }\n"
              "inline float  sampleTableAfterF()                   { return theTables.getValue(eTableID::after); }\n"
              "\n#endif\n");
    // Without tables only the include guard is left, so the file stays valid to include.
    g_memoryMap.resetDefinitions(84);
    EXPECT_EQ(g_memoryMap.tablesAccessorsText(),
              "#ifndef __tablesAccessors_h__\n#define __tablesAccessors_h__\n#pragma once\n\n\n#endif\n");
}

// The xml is the content handed to structures(), and the letter in file picks the generated text
// in which the pieces are looked for.
struct eStructCase {
    const char* what;
    const char* xml;
    // Which text: 'f' variablesStructs.h, 'h' the export header, 'c' its source, 'g' dashboardGlobals.cpp.
    char file;
    std::vector<std::string> present;
    std::vector<std::string> absent;
};

// Each case parses its own small definition and examines one of four texts built from the same
// structures. The pieces include the padding of the columns, so they also hold the writers to
// their layout.
TEST_F(FirmwareSources, StructureDeclarationCases)
{
    // Only names that begin with eUI in exactly this case are numbered, in the order of the
    // definition: eUIBase is 0, eOther is passed over and eUIGForce is 1. In the two aligned
    // abstract cases the members end at 4 + 10 = 14, which gets no pad, and at 4 + 11 = 15, which
    // gets one byte. So such a structure is filled up to an even size and not to a multiple of
    // four.
    const eStructCase cases[] = {
        {"without eUIBase no eUIType and no color_t, the structures all the same",
         "<struct id='eUIGroup'><variable id='width' type='u16'/></struct>", 'f',
         {"// sizeof: 2\nstruct eUIGroup\n{\n"},
         {"eUIType", "color_t"}},
        {"with eUIBase the numbering and the colour type come first",
         "<struct id='eUIBase'><variable id='posX' type='u16'/></struct><struct id='eOther'/>"
         "<struct id='eUIGForce' base='eUIBase'/>",
         'f',
         {"\nstruct eUIType\n{\n\tconst static uint8_t BASE = 0x00;\n\tconst static uint8_t GFORCE = 0x01;\n\n"
          "\tconst static uint8_t META_COUNT = 2;\n};\n\n\n\nstruct color_t\n{\n\tuint8_t r;\n"},
         {}},
        {"a name in another case is no UI structure",
         "<struct id='eUIBase'/><struct id='euiPanel'><variable id='w' type='u8'/></struct>", 'f',
         {"META_COUNT = 1;", "struct euiPanel\n{\n    uint8_t     w;"},
         {"PANEL"}},
        {"the export header leaves out plain structures of mask 1, keeps mask 2",
         "<struct id='eUIBase'/><struct id='eHidden'><variable id='a' type='u8'/></struct>"
         "<struct id='eShown' export='2'><variable id='b' type='u8'/></struct>",
         'h',
         {"struct eShown\n{\n    uint8_t     b;", "extern uint16_t        g_objectSize_eUIBase;\n"},
         {"eHidden", "g_objectSize_eShown"}},
        {"an abstract structure: about, no length bytes; its count kept, no - 100",
         "<struct id='eUIBase' abstract='1'><variable id='posX' type='u16'/><variable id='name' type='stringv'/>"
         "</struct>",
         'f',
         {"// sizeof: about 4 (abstract, fieldvLengths not emitted)\n"},
         {"nameLength;", "stringPool", "getName()"}},
        {"the globals of an abstract structure",
         "<struct id='eUIBase' abstract='1'><variable id='posX' type='u16'/><variable id='name' type='stringv'/>"
         "</struct>",
         'g',
         {"\tsizeof(eUIBase)                  // eUIType::BASE=0\n", "\t1  // BASE=0\n"},
         {" - 100"}},
        {"dataEnd 13, two texts, size 16: pad 13, lengths 14 and 15",
         "<struct id='eUIBase'/><struct id='eUIText'><array id='b' type='u8' count='13'/>"
         "<variable id='text' type='stringv'/><variable id='note' type='stringv'/></struct>",
         'f',
         {"    uint8_t : 8;\t\t// offset:   13\n    uint8_t     textLength;                 //                      "
          "                offset:   14\n    uint8_t     noteLength;                 //                      "
          "                offset:   15\n    char        stringPool[100];            // placeholder\n};\n",
          "    const char* getText()              const  { return &stringPool[0]; }\n",
          "    const char* getNote()              const  { return &stringPool[textLength]; }\n",
          "    uint8_t     getNoteLength()        const  { return noteLength; }\n"},
         {"offset:   12\n"}},
        {"an aligned abstract structure of dataEnd 14 gets no pad",
         "<struct id='eUIBase' abstract='1'><variable id='w' type='u32'/><array id='b' type='u8' count='10'/>"
         "</struct>",
         'f',
         {"    uint8_t     b[10];"},
         {"uint8_t : 8;"}},
        {"one of dataEnd 15 gets one at 15",
         "<struct id='eUIBase' abstract='1'><variable id='w' type='u32'/><array id='b' type='u8' count='11'/>"
         "</struct>",
         'f',
         {"    uint8_t : 8;\t\t// offset:   15\n};\n"},
         {"offset:   16\n"}},
        {"a member of a two-byte base that needs 32 bits starts with the 16-bit pad",
         "<struct id='eUIBase'><variable id='posX' type='u16'/></struct>"
         "<struct id='eUIGauge' base='eUIBase'><variable id='v' type='u32'/></struct>",
         'f',
         {"private:\n    uint16_t : 16;\n    uint32_t    v;"},
         {}},
        {"members and accessors in both modes",
         "<struct id='eUIBase'/><struct id='eUIGroup' base='eUIBase'><variable id='width' type='u16' default='80' "
         "max='800'/><array id='border' type='u8' count='3'/><variable id='label' type='string16'/></struct>",
         'f',
         {"    uint16_t    getWidth()             const  { return width; }\n",
          "    uint8_t     getBorderItem(uint32_t e) const  { return border[e]; }\n",
          "    const char*  getLabel()             const  { return label; }\n",
          "    static uint32_t getLabelLength()              { return 16; }\n",
          "    uint16_t    width;                      // default:   80  min:    0  max:  800, offset:    0\n",
          "    uint8_t     border[3];", "    char        label[16];                  //      "},
         {}},
        {"the export header reads members through the linked offsets",
         "<struct id='eUIBase'/><struct id='eUIGroup' base='eUIBase'><variable id='width' type='u16'/>"
         "<array id='border' type='u8' count='3'/></struct>",
         'h',
         {"    uint16_t    getWidth()             const  { return getField_u16(eUIGroup, width); }\n",
          "    uint8_t     getBorderItem(uint32_t e) const  { return getField_array_u8(eUIGroup, border, e); }\n",
          "extern eFieldOffset16  g_field_eUIGroup_border;\n"},
         {"g_field_eUIGroup_border1"}},
        {"colour defaults as eight hex digits, a negative 16-bit default with its sign",
         "<struct id='eUIBase'><variable id='backColor' type='color4' default='#FF102030'/>"
         "<variable id='posY' type='s16' default='-5'/><variable id='name' type='stringv'/></struct>",
         'c',
         {"\tg_field_eUIBase_backColor                     = linkField32(es, \"backColor\", 0xFF102030);\n",
          "\tg_field_eUIBase_posY                          = linkField16(es, \"posY\", -5);\n",
          "\tg_field_eUIBase_nameLength                    = linkFieldv(es, \"name\");\n",
          "eFieldOffset32  g_field_eUIBase_backColor;\n"},
         {"(void)es;"}},
        {"without UI structures linkDashboardFields only names es",
         "<struct id='ePlain'><variable id='a' type='u8'/></struct>", 'c',
         {"void linkDashboardFields(eDashboardPageAdapter* a)\n{\n\teEntryStructure* es;\n\n\t(void)es;\n}\n"},
         {"ePlain"}},
    };
    for (const eStructCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Structures of the previous case would be numbered along with the new ones and shift
        // every eUIType value, so both the definitions and the structures are emptied.
        g_memoryMap.resetDefinitions(84);
        g_memoryMap.structures.clear();
        // Text from a definition that failed to parse would only give misleading differences, so
        // the test stops here.
        ASSERT_TRUE(structures(c.xml));
        // Any letter other than f, h and c falls through to the globals source.
        const std::string text = c.file == 'f'   ? g_memoryMap.variablesStructsText()
                                 : c.file == 'h' ? g_memoryMap.dashboardExportsHText()
                                 : c.file == 'c' ? g_memoryMap.dashboardExportsCppText()
                                                 : g_memoryMap.dashboardGlobalsCppText();
        for (const std::string& p : c.present)
            EXPECT_TRUE(contains(text, p)) << p << "\n---\n" << text;
        for (const std::string& a : c.absent)
            EXPECT_FALSE(contains(text, a)) << a << "\n---\n" << text;
    }
}

TEST_F(FirmwareSources, GlobalsWithoutUIStructuresAndWithOne)
{
    // A plain structure is not numbered, so META_COUNT is expected to be 0 and both lists to have
    // no rows.
    ASSERT_TRUE(structures("<struct id='ePlain'/>"));
    EXPECT_TRUE(contains(g_memoryMap.dashboardGlobalsCppText(),
                         "static_assert(eUIType::META_COUNT == 0, \"Expected eUIType::META_COUNT=0\");\n\n\n"
                         "const uint16_t g_structsSizes[eUIType::META_COUNT] = {\n};\n\n\n\n\n"
                         "const uint8_t g_structsNumStringv[eUIType::META_COUNT] = {\n};\n\n"));
    g_memoryMap.resetDefinitions(84);
    g_memoryMap.structures.clear();
    // eMiddle stands between the two UI structures to show that it takes no number: eUIText is 1,
    // not 2.
    ASSERT_TRUE(structures("<struct id='eUIBase'/><struct id='eMiddle'/><struct id='eUIText' base='eUIBase'>"
                           "<variable id='t' type='stringv'/></struct>"));
    const std::string text = g_memoryMap.dashboardGlobalsCppText();
    // A structure with texts of variable length ends in a stringPool placeholder of 100 bytes.
    // They are no real data, so the size table subtracts them; eUIBase has no such text and is
    // listed with its plain size. The last row goes without a comma.
    EXPECT_TRUE(contains(text, "\tsizeof(eUIBase),                 // eUIType::BASE=0\n"
                               "\tsizeof(eUIText) - 100            // eUIType::TEXT=1\n};\n"))
        << text;
    EXPECT_TRUE(contains(text, "\t0, // BASE=0\n\t1  // TEXT=1\n};\n")) << text;
    // The header is compared as a whole, so its include, its array declarations and even the tabs
    // between them are fixed.
    EXPECT_EQ(g_memoryMap.dashboardGlobalsHText(),
              "#ifndef __dashboardGlobals_h__\n#define __dashboardGlobals_h__\n#pragma once\n\n"
              "#include \"Dashboard/VariablesManager.h\"\n\n"
              "extern const uint16_t g_structsSizes\t\t[eUIType::META_COUNT];\n"
              "extern const uint8_t  g_structsNumStringv\t[eUIType::META_COUNT];\n\n\n#endif\n");
}

TEST_F(FirmwareSources, GenerateSymbolsRunsEveryWriterPastFilesThatCannotBeMade)
{
    const wxString generated = eFolders::join(eFolders::perUserFolder(), "Generated");
    // Old output would satisfy the checks for existing files or fail the ones for absent files.
    // The removal is recursive because the second half of this test puts folders in the files'
    // places.
    wxFileName::Rmdir(generated, wxPATH_RMDIR_RECURSIVE);
    scope("general", {{"mode", varTypeU8}});
    ASSERT_TRUE(g_memoryMap.layoutVariables(nullptr));
    // With neither family set only variablesStructs.h is written; the loop over the remaining
    // names confirms that the other five are not.
    ASSERT_TRUE(g_memoryMap.generateSymbols());
    EXPECT_TRUE(messages("WARNING").empty());
    // The file is read as it is stored, with its line ends. The text functions use a bare line
    // feed, and the file on disk has carriage return and line feed.
    const std::string first = eTestEnv::readFile((generated + "/variablesStructs.h").utf8_string());
    EXPECT_TRUE(contains(first, "#define __variablesStructs_h__\r\n#pragma once\r\n\r\n")) << first;
    // The firmware compiler gets this file, so it must start with plain text and not with a UTF-8
    // byte order mark.
    EXPECT_EQ(first.find("\xEF\xBB\xBF"), std::string::npos);
    // A doubled carriage return would mean that the line ends had been converted twice.
    EXPECT_FALSE(contains(first, "\r\r"));
    for (int k = 1; k < 6; k++)
        EXPECT_FALSE(wxFileName::FileExists(generated + "/" + generatedNames[k])) << generatedNames[k];

    // Folders in the files' places: each writer reports its own and the next one runs.
    for (const char* name : generatedNames) {
        // The first half left one real file, and a folder cannot be made while a file holds its
        // name.
        wxRemoveFile(generated + "/" + name);
        ASSERT_TRUE(wxFileName::Mkdir(generated + "/" + name)) << name;
    }
    // Both families are needed for all six writers to run, and so for all six failures to occur.
    g_memoryMap.engineControlFamily = 1;
    g_memoryMap.dashboardFamily = 1;
    testPrompt().clear();
    // The result is still true: a file that cannot be opened is reported to the user but does not
    // stop the run.
    EXPECT_TRUE(g_memoryMap.generateSymbols());
    // The comparison asks for exactly one warning per file, in the order of generatedNames, which
    // is the order in which the writers run.
    std::vector<wxString> expected;
    for (const char* name : generatedNames)
        expected.push_back(wxString::Format("Cannot open file '%s' for writing", name));
    EXPECT_EQ(messages("WARNING"), expected);
}

TEST_F(FirmwareSources, AFailedWriteIsReportedAndTheOlderFileStays)
{
    const std::string folder = eTestEnv::freshFolder("firmware-sources-limit");
    // The earlier content is short and recognisable, so a truncated or partly overwritten file
    // cannot be taken for the old one.
    eTestEnv::writeFile(folder + "/variablesStructs.h", "old");
    scope("general", {{"mode", varTypeU8}});
    // Done before the fork, so the child starts with the finished layout in its copy of the
    // memory.
    ASSERT_TRUE(g_memoryMap.layoutVariables(nullptr));
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    // The size limit holds for a whole process, and a lowered hard limit cannot normally be raised
    // again. A child process takes the limit with it when it ends, and the test program goes on
    // without one.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The file size limit stops the write; the signal it raises is ignored so write fails.
        signal(SIGXFSZ, SIG_IGN);
        // The header's first lines alone are longer than 64 bytes, so the write is bound to hit
        // the limit. Opening the file still succeeds, which separates this failure from the one in
        // the test above.
        const rlimit limit = {64, 64};
        setrlimit(RLIMIT_FSIZE, &limit);
        testPrompt().clear();
        g_memoryMap.writeVariablesStructs(wxString::FromUTF8(folder + "/"));
        std::string said;
        for (const ePromptRecord& r : testPrompt().records())
            said += (r.caption + ": " + r.message + "\n").utf8_string();
        // The child's prompts exist in its own memory only and have to be sent to the parent. A
        // pipe is not subject to the file size limit, whereas a report file would be.
        const ssize_t written = write(pipeEnds[1], said.data(), said.size());
        // _exit ends the copy at once, without the exit handlers and the rest of the test run that
        // it inherited from the parent.
        _exit(written == ssize_t(said.size()) ? 0 : 1);
    }
    // The parent must close its own writing end, or the read loop would never see the end of the
    // data and would wait forever.
    close(pipeEnds[1]);
    std::string said;
    char buffer[256];
    // Reading to the end comes before waitpid, so a child with a long message cannot block on a
    // full pipe while the parent waits for it to exit.
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, size_t(n));
    close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // This also tells a child that was killed, for instance by the size signal, from one that ran
    // to its end.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(said, "WARNING: Cannot write file 'variablesStructs.h'\n");
    // The new text must not have gone straight into the existing file: after a failed write its
    // content is exactly as before.
    EXPECT_EQ(eTestEnv::readFile(folder + "/variablesStructs.h"), "old");
}

// The command runs only if the change of folder succeeds; otherwise the failure of cd becomes the
// status. The folder stands in single quotes, so blanks in it are fine but a single quote is not.
// File names in the command are relative to the folder.
std::string runIn(const std::string& folder, const std::string& command, int* status)
{
    std::string output;
    *status = eTestEnv::run("cd '" + folder + "' && " + command, &output);
    return output;
}

// A separate Python script reads the same definition and prints compile-time checks of the layout.
// They do not come from g_memoryMap, so an error in the program's layout cannot repeat itself in
// the expectation. If the script fails, the test is marked as failed and whatever was printed is
// still returned.
std::string peerAsserts(const std::string& definition)
{
    std::string output;
    EXPECT_EQ(eTestEnv::run(eTestEnv::python() + " '" + eTestEnv::sourceDir() +
                                "/tests/peers/variables_layout_asserts.py' '" + definition + "'",
                            &output),
              0)
        << output;
    return output;
}

TEST_F(FirmwareSources, TheShippedDefinitionsHeaderCompilesWithTheLayoutOfAnIndependentReader)
{
    const std::string shipped = eTestEnv::binDir() + "/Xml/KestrelDesk/";
    ASSERT_TRUE(loadShippedDefinitionFrom(shipped));
    setTraceMuted(false);
    const std::string folder = eTestEnv::buildDir() + "/test-output/firmware_sources/shipped";
    // Files of an earlier run could otherwise be compiled in place of ones that were not written
    // this time.
    wxFileName::Rmdir(wxString::FromUTF8(folder), wxPATH_RMDIR_RECURSIVE);
    ASSERT_TRUE(wxFileName::Mkdir(wxString::FromUTF8(folder), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    g_memoryMap.writeVariablesStructs(wxString::FromUTF8(folder + "/"));
    // No warning means the file was written, and no message means that neither the variables nor
    // the tables exceed their quota.
    EXPECT_TRUE(messages("WARNING").empty());
    EXPECT_TRUE(messages("Message").empty());
    const std::string header = eTestEnv::readTextFile(folder + "/variablesStructs.h");
    eTestEnv::writeFile(folder + "/asserts.h", peerAsserts(shipped + "project/project0_084.xml"));
    // The header defines color_t itself only when the definition has eUIBase. Without it the
    // wrapper supplies the type, and doing so in both cases would define it twice.
    const bool ownColour = contains(header, "struct color_t\n");
    // The order of the includes matters: the integer types and color_t come before the header that
    // uses them, and the checks come last because they refer to its structures.
    eTestEnv::writeFile(folder + "/shipped.cpp",
                        std::string("#include <stdint.h>\n#include <stddef.h>\n") +
                            (ownColour ? "" : "struct color_t { uint8_t r, g, b, a; };\n") +
                            "#include \"variablesStructs.h\"\n#include \"asserts.h\"\n");
    int status = 0;
    const std::string output = runIn(folder, std::string(firmwareSourcesCompiler) + "shipped.cpp", &status);
    // The checks are evaluated by the compiler, so a zero status says that all offsets in
    // asserts.h agree with the header.
    EXPECT_EQ(status, 0) << output;
    // An empty or nearly empty asserts.h would compile too. The count makes sure that the
    // compilation really tested something.
    EXPECT_GT(occurrences(eTestEnv::readFile(folder + "/asserts.h"), "static_assert(offsetof"), 100u);
    g_memoryMap.resetDefinitions(0);
    // The shipped pictures stay in the textures area, which a reset keeps.
    std::memset(g_memoryMap.working().bytes + imageLayout::texturesOffset, 0, imageLayout::texturesSize);
}

TEST_F(FirmwareSources, ADashboardDefinitionsSixFilesCompileAgainstTheProgramsSide)
{
    const std::string definition = eTestEnv::sourceDir() + "/tests/model/memorymap/data/dashboard_sources.xml";
    const wxString path = wxString::FromUTF8(definition);
    // The steps build on each other: the definition is read, then laid out, then turned into a
    // default image, and the check value is computed last, before the files that print it are
    // written.
    ASSERT_TRUE(g_memoryMap.parseXMLFile(path, 84));
    ASSERT_TRUE(g_configTree.parseXMLFile(path));
    ASSERT_TRUE(g_memoryMap.layoutVariables(nullptr));
    ASSERT_TRUE(g_memoryMap.buildDefaultImage(false));
    g_memoryMap.computeLayoutCrc();
    const std::string folder = eTestEnv::buildDir() + "/test-output/firmware_sources/dashboard";
    wxFileName::Rmdir(wxString::FromUTF8(folder), wxPATH_RMDIR_RECURSIVE);
    ASSERT_TRUE(wxFileName::Mkdir(wxString::FromUTF8(folder), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    eTestEnv::writeFile(folder + "/definition.xml", eTestEnv::readFile(definition));
    // The writers append the file name directly, so the prefix has to end with a slash.
    const wxString prefix = wxString::FromUTF8(folder + "/");
    // Switches on the accessors in variablesStructs.h, so that they are compiled as well.
    g_memoryMap.engineControlFamily = 1;
    writeSixFirmwareSources(prefix);
    EXPECT_TRUE(messages("WARNING").empty());
    for (const char* name : generatedNames)
        EXPECT_TRUE(wxFileName::FileExists(prefix + name)) << name;
    for (const auto& stub : pcStubs) {
        // The first part of a stub is a path relative to the folder and may contain subfolders,
        // which have to exist before the file can be written.
        ASSERT_TRUE(wxFileName::Mkdir(wxFileName(wxString::FromUTF8(folder + "/" + stub[0])).GetPath(),
                                      wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
        eTestEnv::writeFile(folder + "/" + stub[0], stub[1]);
    }
    eTestEnv::writeFile(folder + "/asserts.h", peerAsserts(definition));
    const std::string variables = eTestEnv::readTextFile(folder + "/variablesStructs.h");
    // The two headers select lists by different bits: the gear list is expected in both, the text
    // alignment list in the export header only.
    EXPECT_TRUE(contains(variables, "#define GEAR_MODE_SEQUENTIAL  2\n")) << variables;
    EXPECT_FALSE(contains(variables, "TEXT_ALIGN_")) << variables;
    const std::string exportHeader = eTestEnv::readTextFile(folder + "/ROOT_dashboardExports_pc.h");
    EXPECT_TRUE(contains(exportHeader, "#define GEAR_MODE_SEQUENTIAL  2\n"));
    EXPECT_TRUE(contains(exportHeader, "#define TEXT_ALIGN_CENTRE  1\n"));
    EXPECT_FALSE(contains(exportHeader, "FAN_SPEED_"));
    // The export header drops plain structures meant for the firmware alone, as the structure
    // cases above show with eHidden and eShown; here eSample is left out and ePoint kept.
    EXPECT_FALSE(contains(exportHeader, "struct eSample"));
    EXPECT_TRUE(contains(exportHeader, "struct ePoint\n"));
    // Each source is compiled on its own, so a header that relies on another one being included
    // earlier fails in the source that lacks it.
    for (const char* source : {"firmware.cpp", "export_header.cpp", "dashboardExports_pc.cpp", "dashboardGlobals.cpp"}) {
        int status = 0;
        const std::string output = runIn(folder, std::string(firmwareSourcesCompiler) + source, &status);
        EXPECT_EQ(status, 0) << source << "\n" << output;
    }
    int status = 0;
    const std::string output = runIn(folder, std::string(firmwareSourcesCompiler) + "direct.cpp", &status);
    // Including the export header directly is meant to fail. The status alone would accept any
    // compile error, so the message that names the proxy file is checked too.
    EXPECT_NE(status, 0);
    EXPECT_TRUE(contains(output, "Please include proxy file 'dashboardExports_pc.h' instead")) << output;
}

} // namespace
