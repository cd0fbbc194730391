// The firmware log sources: logStructure.h, logStructure.cpp and logAccessors.h over the
// three builds (none, ZDX, JQT), their initialiser texts, and the shipped map's files fed to
// gcc against firmware headers of our own.
#include "model/logmap/log_map_test_support.h"
#include "model/logmap/log_structure_sources.h"
#include "model/memorymap/memory_map.h"
#include "platform/folders.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <wx/filename.h>

#include <string>
#include <vector>

namespace {

// One map with a case for each rule checked below. Numbers go by width and not by place in the
// text: the u8 channels run from 0 (kvq.diag.example) to 10 (usr.flag), the s32 kvq.total takes
// 512 and 513, and the 16-bit ones start at 514 with kvq.temp. The state list has a short text
// over 16 characters, one with quotes and a backslash, a negative value and a default entry. The
// expected texts depend on these positions, so a channel added in the middle shifts them.
std::string definition()
{
    return "<?xml version='1.0' encoding='UTF-8'?><logMap><units>"
           "<quantity name='none'><unit name='' xmlName='none'/></quantity>"
           "<quantity name='Voltage'><unit name='V' xmlName='V'/></quantity>"
           "<quantity name='Time'><unit name='s' xmlName='s'/></quantity>"
           "<quantity name='Pressure'><unit name='bar' xmlName='bar'/><unit name='kPa' xmlName='kPa'/></quantity>"
           "</units><frameData><paramlists>"
           "<paramlist name='gear'><item name='neutral' value='0'/><item name='first' value='1'/></paramlist>"
           "<paramlist name='hidden' export='0'/>"
           "<paramlist name='state' bitfield='1'>"
           "<item name='off' short='Off' value='0' color='#FF102030'/>"
           "<item name='long' short='abcdefghijklmnopqr' value='-3'/>"
           "<item name='q' short='it&apos;s \"x\" a\\b' value='2'/>"
           "<item name='none' value='default' color='#80A0B0C0'/>"
           "</paramlist>"
           "</paramlists><variables>"
           "<group name='Diag' prefix='kvq.'>"
           "<symbol name='diag.example' type='u8'/>"
           "<symbol name='a1' type='u8'/><symbol name='a2' type='u8'/><symbol name='a3' type='u8'/>"
           "<symbol name='a4' type='u8'/>"
           "<symbol name='pressure' type='u8' divider='100' unit='kPa'/>"
           "<symbol name='ratio' type='u8' divider='2.5'/>"
           "<symbol name='temp' type='s16' offset='-40' multiplier='3' divider='1000'/>"
           "<symbol name='total' type='s32'/>"
           "</group>"
           "<group name='Engine' prefix='jqt.'>"
           "<symbol name='rpm' type='u16'/>"
           "<symbol name='boost' type='u16' divider='10'/>"
           "<symbol name='on' type='bool'/>"
           "<array name='cyl$.temp' type='u8' count='2'/>"
           "</group>"
           "<user/>"
           "<group name='User' prefix='usr.'>"
           "<symbol name='flag' type='u8'/><symbol name='level' type='u16'/>"
           "</group>"
           "<client/>"
           "<group name='Client' prefix='cli.'><symbol name='mode' type='u16'/></group>"
           "</variables></frameData></logMap>";
}

// What one run left behind: the texts as written, with their line ends, and the messages in the
// order they came. accessorsWritten tells a file that was not written from an empty one.
struct eGenerated {
    std::string header, source, accessors;
    bool accessorsWritten = false;
    std::vector<std::string> warnings;
    std::vector<std::string> statusLines;
};

// Runs createSourceFiles on the map now in g_logMap, so the family flags and the definition must
// be set before. The files stay in the folder for a later compile.
eGenerated generate(const std::string& folder)
{
    // Callers may pass a subfolder that does not exist yet, hence the full path option.
    wxFileName::Mkdir(wxString::FromUTF8(folder.c_str()), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    testPrompt().clear();
    // Must exist before the call below, as the status lines are read from its records.
    eLogCapture log;
    g_logMap.createSourceFiles(wxString::FromUTF8(folder.c_str()) + "/", 0x1234);
    eGenerated g;
    g.header = eTestEnv::readFile(folder + "/logStructure.h");
    g.source = eTestEnv::readFile(folder + "/logStructure.cpp");
    // Checked first because the accessors are written for the JQT build alone.
    g.accessorsWritten = wxFileName::FileExists(wxString::FromUTF8((folder + "/logAccessors.h").c_str()));
    if (g.accessorsWritten)
        g.accessors = eTestEnv::readFile(folder + "/logAccessors.h");
    g.warnings = warningsShown();
    for (const auto& r : log.records)
        if (r.first == wxLOG_Status)
            g.statusLines.push_back(r.second);
    return g;
}

// Drops a carriage return only in front of a line feed, so "a\r\nb\r" becomes "a\nb\r" and a stray
// one still shows up in a comparison.
std::string lf(std::string text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            out += text[i];
    return out;
}

bool contains(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

// Moves on by one character after a hit, so overlapping hits count too: "aa" is found twice in
// "aaa".
size_t occurrences(const std::string& text, const std::string& piece)
{
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++n;
    return n;
}

// The firmware's side of the generated files, as the generated rows fill them.
const char* kStdafx = "#include <stdint.h>\n#include <stdbool.h>\n";
// The field order and widths here are what the generated rows must fit. The JQT channel
// description has three fields and the other builds' has six, so rows of the wrong build fail to
// compile. The offset is unsigned, and C++11 does not take a negative constant for it inside
// braces. A text of 16 characters leaves no room for the closing zero in char[16], which C++
// refuses as a string literal.
const char* kLocalVariables = R"(#pragma once
#include "Generated/logStructure.h"
enum { eMAX_LOCAL_VARIABLES = 1024 };
typedef struct { uint8_t a, r, g, b; } color_t;
#if defined(BUILD_JQT)
typedef struct { uint16_t multiplier; uint32_t divider; uint16_t offset; } eChannelDesc;
#else
typedef struct {
    uint16_t multiplier; uint32_t divider; int8_t exponent; uint16_t offset; uint8_t quantity; uint8_t unit;
} eChannelDesc;
#endif
typedef struct { color_t color; int16_t value; char text[16]; } eEnumerationItem;
typedef struct {
    color_t color; uint16_t firstItemIdx; uint8_t numItems; uint8_t bitfield; const char* defaultText;
} eInternalEnumerationDesc;
typedef struct { char name[7]; int8_t exponent; uint16_t multiplier; int16_t offset; } eUnitDesc;
typedef struct { uint8_t start; uint8_t count; } eQuantityDesc;
)";
// The eLV declarations and logStructure.h come before the accessors, whose inline bodies use both
// getVar and setVar and the LV_ names. Declarations are enough because nothing is linked.
const char* kAccessorUse = R"(#include <stdint.h>
namespace eLV {
int32_t getVar(int channel);
void setVar(int channel, int32_t value);
}
#include "Generated/logStructure.h"
#include "Generated/logAccessors.h"
)";

// gcc over the generated files of one build: the header as C and C++, the source as C++,
// the accessors with the firmware's eLV.
void expectCompiles(const std::string& root, const std::string& build, bool accessors)
{
    // The places follow the includes of logStructure.cpp: stdafx.h beside it, localVariables.h one
    // folder up. So root must be the parent of a folder named Generated.
    eTestEnv::writeFile(root + "/Generated/stdafx.h", kStdafx);
    eTestEnv::writeFile(root + "/localVariables.h", kLocalVariables);
    eTestEnv::writeFile(root + "/header_c.c", "#include <stdint.h>\n#include \"Generated/logStructure.h\"\n");
    eTestEnv::writeFile(root + "/accessors.cpp", kAccessorUse);
    // ZDX needs no define, since it shares the six-field channel description with the plain build.
    const std::string define = build == "JQT" ? " -DBUILD_JQT" : "";
    std::vector<std::string> commands = {
        "gcc -fsyntax-only -Wall -Werror -x c -std=c99 header_c.c",
        "gcc -fsyntax-only -Wall -Werror -x c++ -std=c++11 header_c.c",
        "gcc -fsyntax-only -Wall -Werror -x c++ -std=c++11" + define + " -I. Generated/logStructure.cpp",
    };
    if (accessors)
        commands.push_back("gcc -fsyntax-only -Wall -Werror -x c++ -std=c++11 accessors.cpp");
    for (const std::string& command : commands) {
        std::string output;
        // An expectation and not an assertion, so the remaining commands still run after a failure
        // and each one shows its own gcc output.
        EXPECT_EQ(eTestEnv::run("cd '" + root + "' && " + command, &output), 0) << build << ": " << command << "\n"
                                                                              << output;
    }
}

class LogStructureSources : public eLogMapTest {
protected:
    void TearDown() override
    {
        // Goes first so that the shipped map is loaded with the family flags already cleared. The
        // test host is still installed at that point.
        eLogMapTest::TearDown();
        // Later tests expect the shipped map in its delivered form.
        g_logMap.parseXMLFile(wxString::FromUTF8(shippedDefinition().c_str()));
    }
};

// One firmware build: the family flags to set before loading and the channel rows expected from
// definition().
struct eBuildCase {
    const char* build;
    bool zdx, jqt;
    const char* pressureRow;  // channel 5: multiplier 1, divider 100, quantity 3, unit 1
    const char* ratioRow;     // channel 6: divider 2.5
    const char* tempRow;      // s16 with offset -40, multiplier 3, divider 1000
};

// Quantity 3 is Pressure and unit 1 is kPa, both counted from 0. The ZDX build moves a power of
// ten into the exponent, so divider 100 becomes 1 with -2 and 1000 becomes 1 with -3; the others
// keep the divider. The divider 2.5 is written as 2 in all three. The offset -40 appears as 65536
// - 40 = 65496.
const eBuildCase kBuilds[] = {
    {"none", false, false, "\t{ 1, 100, 0, 0, 3, 1 }, // kvq.pressure\n", "\t{ 1, 2, 0, 0, 0, 0 }, // kvq.ratio\n",
     "{ 3, 1000, 0, 65496, 0, 0 }, // kvq.temp\n"},
    {"ZDX", true, false, "\t{ 1, 1, -2, 0, 3, 1 }, // kvq.pressure\n", "\t{ 1, 2, 0, 0, 0, 0 }, // kvq.ratio\n",
     "{ 3, 1, -3, 65496, 0, 0 }, // kvq.temp\n"},
    {"JQT", false, true, "\t{ 1, 100, 0 }, // kvq.pressure\n", "\t{ 1, 2, 0 }, // kvq.ratio\n",
     "{ 3, 1000, 65496 }, // kvq.temp\n"},
};

} // namespace

TEST_F(LogStructureSources, eachBuildWritesTheFilesItsFirmwareReads)
{
    for (const eBuildCase& c : kBuilds) {
        SCOPED_TRACE(c.build);
        // Set before the load and left until TearDown, so both the parse and the generation run
        // under the same build.
        g_logMapFamily = {c.zdx, c.jqt};
        ASSERT_TRUE(loadDefinition(definition())) << (warningsShown().empty() ? "" : warningsShown().front());
        // Assertions, because the expected texts below spell these numbers out and would only fail
        // in bulk if the layout moved.
        ASSERT_EQ(g_logMap.findChannel("kvq.diag.example"), 0);
        ASSERT_EQ(g_logMap.findChannel("kvq.total"), 512);
        ASSERT_EQ(g_logMap.findChannel("jqt.rpm"), 515);
        // Definition files give no bool channels (they load as u8); the accessor rule still has one.
        ASSERT_EQ(g_logMap.findChannel("jqt.on"), 7);
        g_logMap.channel(7).setType(varTypeBool);
        // The build's name keeps the three outputs apart, and the Generated folder below root is
        // where expectCompiles looks.
        const std::string root = eTestEnv::freshFolder(std::string("logstructure-") + c.build);
        const eGenerated g = generate(root + "/Generated");
        // The streamed text is evaluated only when the check fails, so front() is not reached on
        // an empty list.
        EXPECT_TRUE(g.warnings.empty()) << g.warnings.front();
        const std::string h = lf(g.header);
        const std::string cpp = lf(g.source);
        // Line ends are checked on the raw texts; the comparisons after this use the converted
        // copies.
        EXPECT_TRUE(contains(g.header, "\r\n"));
        EXPECT_TRUE(contains(g.source, "\r\n"));

        // logStructure.h: the enum, its separator, blank lines and user marks.
        EXPECT_TRUE(contains(h, "#ifndef __logStructure_h__\n#define __logStructure_h__\n\nenum\n{\n\n"
                                "    LV_KVQ_DIAG_EXAMPLE = 0,\n    LV_KVQ_A1 = 1,\n"))
            << h;
        EXPECT_TRUE(contains(h, "    LV_KVQ_A4 = 4,\n    LV_KVQ_PRESSURE = 5,\n"));
        // Three equal lines make up one block, so 3 means that the block occurs once in the whole
        // header.
        EXPECT_EQ(occurrences(h, "\t// ======================================================\n"), 3u);
        EXPECT_TRUE(contains(h, "    LV_JQT_CYL2_TEMP = 9,\n\n\t// USER\n\n    LV_USR_FLAG = 10,\n")) << h;
        // 512 is limit128End: a blank line, then the one separator block; 514 is limit32End.
        EXPECT_TRUE(contains(h, "    LV_USR_FLAG = 10,\n\n\n"
                                "\t// ======================================================\n"
                                "\t// ======================================================\n"
                                "\t// ======================================================\n"
                                "\n    LV_KVQ_TOTAL = 512,\n\n    LV_KVQ_TEMP = 514,\n    LV_JQT_RPM = 515,\n"))
            << h;
        // The user mark of the 16-bit area: 512 + 8 x 0 + 2 x 1 + 3.
        EXPECT_TRUE(contains(h, "    LV_JQT_BOOST = 516,\n\n\t// USER\n\n    LV_USR_LEVEL = 517,\n")) << h;
        // The loader adds cl.timeSlip, which the definition does not name. As the last entry it
        // has no comma after it.
        EXPECT_TRUE(contains(h, "    LV_CL_TIME_SLIP = 519\n};\n"));
        EXPECT_TRUE(contains(h, "\n};\n\nenum { LV_END_X128 = 512 };\nenum { LV_END_X32 = 514 };\n\n"));
        EXPECT_TRUE(contains(h, "#define GEAR_NEUTRAL  0\n#define GEAR_FIRST  1\n\n"));
        // export='0' keeps the list out of the defines, yet it still counts towards the 3 internal
        // enumerations and keeps its index in the tables.
        EXPECT_FALSE(contains(h, "#define HIDDEN"));
        // The default entry has no number of its own and gets no define, so the blank line follows
        // STATE_Q directly.
        EXPECT_TRUE(contains(h, "#define STATE_OFF  0\n#define STATE_LONG  -3\n#define STATE_Q  2\n\n"));
        EXPECT_TRUE(contains(h, "\nconst uint8_t eNUM_INTERNAL_ENUMERATIONS = 3;\n\n\n#endif\n"));
        // The filler rows for unused numbers belong to the source's table; the enum skips those
        // numbers.
        EXPECT_FALSE(contains(h, "placeholder"));

        // logStructure.cpp: one row per channel, the last without a comma.
        EXPECT_TRUE(contains(cpp, "#include \"stdafx.h\"\n#include \"../localVariables.h\"\n\n"
                                  "const eChannelDesc g_channelsDescriptions[eMAX_LOCAL_VARIABLES] = {\n"
                                  "// u16 multiplier, u16 divider, s8 exponent, s8 offset, u8 quantity, u8 unit\n"));
        EXPECT_TRUE(contains(cpp, c.pressureRow)) << cpp.substr(0, 1200);
        EXPECT_TRUE(contains(cpp, c.ratioRow));
        EXPECT_TRUE(contains(cpp, c.tempRow));
        // The search stops at the first dashed line because the ZDX tables after it have rows that
        // start the same way. The count equals eMAX_LOCAL_VARIABLES.
        EXPECT_EQ(occurrences(cpp.substr(0, cpp.find("// ----")), "\n\t{ "), 1024u);
        EXPECT_TRUE(contains(cpp, "} // placeholder#1023\n\n// ----------------------------\n\n};\n\n")) << cpp;
        EXPECT_FALSE(contains(cpp, "}, // placeholder#1023"));

        // The enumeration tables and unit tables are the ZDX build's.
        EXPECT_EQ(contains(cpp, "g_internalEnumerationsItems"), c.zdx);
        EXPECT_EQ(contains(cpp, "g_unitsDescriptions"), c.zdx);
        if (c.zdx) {
            // An item without a colour gets 0xFF in all four parts. The 18 letter text is cut to
            // 16 and written as single characters, while shorter texts stay strings with their
            // quotes and backslashes escaped. The default entry is no item, so q is the last row
            // and has no comma.
            EXPECT_TRUE(contains(cpp, "\nconst eEnumerationItem g_internalEnumerationsItems[] = {\n"
                                      "// s16 value, color_t color, char[16] text\n"
                                      "\n\t// gear\n"
                                      "\t{ {0xFF,0xFF,0xFF,0xFF},     0, \"neutral\"},\n"
                                      "\t{ {0xFF,0xFF,0xFF,0xFF},     1, \"first\"},\n"
                                      "\n\t// hidden\n"
                                      "\n\t// state\n"
                                      "\t{ {0xFF,0x10,0x20,0x30},     0, \"Off\"},\n"
                                      "\t{ {0xFF,0xFF,0xFF,0xFF},    -3, "
                                      "{'a','b','c','d','e','f','g','h','i','j','k','l','m','n','o','p'}},\n"
                                      "\t{ {0xFF,0xFF,0xFF,0xFF},     2, \"it\\'s \\\"x\\\" a\\\\b\"}\n"
                                      "};\n\n\n"))
                << cpp;
            // The third field is the first item's index in the table above and the next its
            // length. gear starts at 0 with 2 items, hidden at 2 with none, and state therefore
            // also at 2 with 3. The default entry supplies the colour and text of its row; lists
            // without one get zeros and an empty text.
            EXPECT_TRUE(contains(cpp, "\t{ {0x00,0x00,0x00,0x00},   0,  2, 0,                 \"\" },  // gear (0)\n"
                                      "\t{ {0x00,0x00,0x00,0x00},   2,  0, 0,                 \"\" },  // hidden (1)\n"
                                      "\t{ {0x80,0xA0,0xB0,0xC0},   2,  3, 1,             \"none\" }   // state (2)\n"
                                      "};\n"))
                << cpp;
        }

        // Accessors: the JQT build's only.
        EXPECT_EQ(g.accessorsWritten, c.jqt);
        // Checked in every build: even for JQT the accessors stay out of logStructure.h.
        EXPECT_EQ(contains(h, "getLog"), false);
        if (c.jqt) {
            const std::string a = lf(g.accessors);
            EXPECT_TRUE(contains(a, "#ifndef __logAccessors_h__\n#define __logAccessors_h__\n#pragma once\n\n"));
            // rpm has no divider, so its accessor keeps the channel's own type and passes the raw
            // value.
            EXPECT_TRUE(contains(a, "inline uint16_t              getLogJqtRpm()                            "
                                    "{ return eLV::getVar(LV_JQT_RPM); }\n"))
                << a;
            // A divider of 10 gives a float accessor with an F at the end of its name. Reading
            // scales by 1/10 and writing by 10/1, so a written 2.5 is stored as 25.
            EXPECT_TRUE(contains(a, "inline float                 getLogJqtBoostF()                         "
                                    "{ return eLV::getVar(LV_JQT_BOOST) * (float)(1.0F / 10.0F); }\n"))
                << a;
            EXPECT_TRUE(contains(a, "{ return eLV::getVar(LV_JQT_ON) != 0; }\n"));
            EXPECT_TRUE(contains(a, "inline void                  setLogJqtRpm(const uint16_t value)"));
            EXPECT_TRUE(contains(a, "inline void                  setLogJqtBoostF(const float value)                                      "
                                    "{ eLV::setVar(LV_JQT_BOOST, (int32_t)(value * (float)(10.0F / 1.0F))); }\n"))
                << a;
            // Channels 0 to 3, later array elements and client channels get none.
            EXPECT_FALSE(contains(a, "getLogKvqA3"));
            // a4 is channel 4, the first number that gets accessors.
            EXPECT_TRUE(contains(a, "getLogKvqA4"));
            EXPECT_TRUE(contains(a, "getLogJqtCyl1Temp"));
            EXPECT_FALSE(contains(a, "getLogJqtCyl2Temp"));
            EXPECT_FALSE(contains(a, "Cli"));
            // Getters and setters must come in pairs, so their numbers match.
            EXPECT_EQ(occurrences(a, "getLog"), occurrences(a, "setLog"));
        }
        // The same four lines are expected in all builds: writing logAccessors.h adds none for
        // JQT. The comparison is exact, so order and spelling must match what the program logs.
        const std::vector<std::string> expectedStatus = {"File 'logStructure.h' created sucessfully !",
                                                         "File 'logStructure.cpp' created sucessfully !",
                                                         "File 'logBaseBuffer.cpp' created sucessfully !",
                                                         "File 'logBaseBuffer.h' created sucessfully !"};
        EXPECT_EQ(g.statusLines, expectedStatus);
        expectCompiles(root, c.build, c.jqt);
    }
}

// Puts the delivered definition through the same generation and gcc checks, which covers channel
// names and units that the small definition lacks.
TEST_F(LogStructureSources, theShippedMapCompilesInEveryBuild)
{
    for (const eBuildCase& c : kBuilds) {
        SCOPED_TRACE(c.build);
        g_logMapFamily = {c.zdx, c.jqt};
        ASSERT_TRUE(g_logMap.parseXMLFile(wxString::FromUTF8(shippedDefinition().c_str())));
        // Looked up by exact spelling, so renaming one of these channels in the shipped map fails
        // here.
        for (const char* name : {"gps.headingVehicle", "gps.height", "gps.numSatelites"})
            EXPECT_NE(g_logMap.findChannel(name), noChannel) << name;
        const std::string root = eTestEnv::freshFolder(std::string("logstructure-shipped-") + c.build);
        const eGenerated g = generate(root + "/Generated");
        EXPECT_TRUE(g.warnings.empty()) << g.warnings.front();
        EXPECT_EQ(g.statusLines.size(), 4u);
        expectCompiles(root, c.build, c.jqt);
    }
}

TEST_F(LogStructureSources, aDividerOfTenGivesTheFloatAccessorsOfTheChannel)
{
    g_logMapFamily = {false, true};
    // Without a divider the rpm of the test above gives getLogJqtRpm(); here the divider replaces
    // that pair with the F pair.
    ASSERT_TRUE(loadDefinition(definitionWith("<group name='g' prefix='jqt.'><symbol name='a' type='u8'/>"
                                              "<symbol name='b' type='u8'/><symbol name='c' type='u8'/>"
                                              "<symbol name='d' type='u8'/>"
                                              "<symbol name='rpm' type='u16' divider='10'/></group>")));
    const std::string folder = eTestEnv::freshFolder("logstructure-rpm");
    const eGenerated g = generate(folder);
    const std::string a = lf(g.accessors);
    EXPECT_TRUE(contains(a, "getLogJqtRpmF()")) << a;
    EXPECT_TRUE(contains(a, "setLogJqtRpmF(const float value)"));
    // The brackets matter: without them the search would also hit getLogJqtRpmF().
    EXPECT_FALSE(contains(a, "getLogJqtRpm()"));
}

TEST_F(LogStructureSources, aSkippedChannelZeroLeavesNoLeadingComma)
{
    ASSERT_TRUE(loadDefinition(definitionWith("<group name='g' prefix='cl_'><symbol name='x' type='u8'/></group>"
                                              "<group name='h' prefix='kvq.'><symbol name='y' type='u8'/></group>")));
    // The skipped cl_ channel still holds number 0, so the first name in the enum is number 1.
    ASSERT_EQ(g_logMap.findChannel("kvq.y"), 1);
    const std::string root = eTestEnv::freshFolder("logstructure-skip0");
    const eGenerated g = generate(root + "/Generated");
    const std::string h = lf(g.header);
    EXPECT_TRUE(contains(h, "enum\n{\n\n\n\t// ======"));
    EXPECT_TRUE(contains(h, "\n\n    LV_KVQ_Y = 1,\n")) << h;
    EXPECT_FALSE(contains(h, "{\n,"));
    // The compile shows that an enum starting with separators and blank lines is still valid in
    // both C and C++.
    expectCompiles(root, "none", false);
}

TEST_F(LogStructureSources, twoChannelsGivingOneIdentifierAreNamedAndNotReportedAsCreated)
{
    // The dot and the underscore both end up as an underscore, so the two names meet in
    // LV_KVQ_OIL_TEMP.
    ASSERT_TRUE(loadDefinition(definitionWith("<group name='g' prefix='kvq.'><symbol name='oil.temp' type='u8'/>"
                                              "<symbol name='oil_temp' type='u8'/></group>")));
    const std::string folder = eTestEnv::freshFolder("logstructure-clash");
    const eGenerated g = generate(folder);
    // One clash gives one warning, which has to name both channels and the shared identifier.
    ASSERT_EQ(g.warnings.size(), 1u);
    EXPECT_TRUE(contains(g.warnings[0], "kvq.oil.temp")) << g.warnings[0];
    EXPECT_TRUE(contains(g.warnings[0], "kvq.oil_temp"));
    EXPECT_TRUE(contains(g.warnings[0], "LV_KVQ_OIL_TEMP"));
    // The status lines of the other files may still appear; only the header's is ruled out.
    for (const std::string& line : g.statusLines)
        EXPECT_NE(line, "File 'logStructure.h' created sucessfully !");
}

TEST_F(LogStructureSources, aFolderThatCannotBeWrittenIsReportedPerFileAndTheOthersStillRun)
{
    ASSERT_TRUE(loadDefinition(definitionWith("<group name='g' prefix='kvq.'><symbol name='a' type='u8'/></group>")));
    const std::string folder = eTestEnv::freshFolder("logstructure-blocked");
    // A folder in the place of logStructure.h: that file alone cannot be opened.
    ASSERT_TRUE(wxFileName::Mkdir(wxString::FromUTF8((folder + "/logStructure.h").c_str())));
    const eGenerated g = generate(folder);
    // An assertion, because the next check reads the first element.
    ASSERT_FALSE(g.warnings.empty());
    EXPECT_EQ(g.warnings[0], "Cannot open file 'logStructure.h' for writing");
    EXPECT_TRUE(contains(lf(g.source), "// kvq.a\n"));
    EXPECT_TRUE(wxFileName::FileExists(wxString::FromUTF8((folder + "/logBaseBuffer.h").c_str())));
    // The three remaining files in their usual order, without a line for the blocked header.
    const std::vector<std::string> expectedStatus = {"File 'logStructure.cpp' created sucessfully !",
                                                     "File 'logBaseBuffer.cpp' created sucessfully !",
                                                     "File 'logBaseBuffer.h' created sucessfully !"};
    EXPECT_EQ(g.statusLines, expectedStatus);
}

TEST_F(LogStructureSources, anInterruptedRunLeavesTheOlderSourcesWhole)
{
    ASSERT_TRUE(g_logMap.parseXMLFile(wxString::FromUTF8(shippedDefinition().c_str())));
    const std::string folder = eTestEnv::freshFolder("logstructure-limit");
    // Listed in the order the files are written, which the expected warnings below rely on.
    const char* const names[] = {"logStructure.h", "logStructure.cpp", "logBaseBuffer.cpp", "logBaseBuffer.h"};
    // Written before the limit applies, each with its own text, so a replaced or mixed-up file
    // would show.
    for (const char* name : names)
        eTestEnv::writeFile(folder + "/" + name, std::string("older ") + name);
    // The shipped map is used because each of its files must outgrow 256 bytes. Warnings and
    // status lines are compared inside the lambda, which hands back 0 for a match and 1 otherwise.
    const int status = eTestEnv::runWithFileSizeLimit(256, [&] {
        const eGenerated g = generate(folder);
        std::vector<std::string> expected;
        for (const char* name : names) {
            expected.push_back(std::string("Cannot write file '") + name + "'");
            // With the JQT flag the accessors are written straight after logStructure.cpp and fail
            // there. The fixture clears the flag, so four warnings are expected here.
            if (g_logMapFamily.jqt && std::string(name) == "logStructure.cpp")
                expected.push_back("Cannot write file 'logAccessors.h'");
        }
        return g.warnings == expected && g.statusLines.empty() ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    // Each file must still hold its older text in full, neither emptied nor cut at the limit.
    for (const char* name : names)
        EXPECT_EQ(eTestEnv::readFile(folder + "/" + name), std::string("older ") + name);
    // No temporary file is left beside them.
    EXPECT_EQ(eTestEnv::folderListing(folder).find(".tmp"), std::string::npos) << eTestEnv::folderListing(folder);
}

TEST_F(LogStructureSources, generateSymbolsWritesTheLogSourcesAfterTheMemoryMapsFiles)
{
    ASSERT_TRUE(g_logMap.parseXMLFile(wxString::FromUTF8(shippedDefinition().c_str())));
    const wxString generated = eFolders::join(eFolders::perUserFolder(), "Generated");
    // Removes what earlier runs left, so the files found below come from this one.
    wxFileName::Rmdir(generated, wxPATH_RMDIR_RECURSIVE);
    {
        // No tables beyond the quota: the variables header would show its overflow box.
        const uint32_t defaultTables = g_memoryMap.defaultTablesSize;
        // Applies only while the symbols are generated; the saved value is put back before the
        // file checks.
        g_memoryMap.defaultTablesSize = 2;
        eLogCapture quiet;
        ASSERT_TRUE(g_memoryMap.generateSymbols());
        g_memoryMap.defaultTablesSize = defaultTables;
    }
    for (const char* name : {"logStructure.h", "logStructure.cpp", "logBaseBuffer.cpp", "logBaseBuffer.h",
                             "logBaseBuffer.txt"})
        EXPECT_TRUE(wxFileName::FileExists(generated + "/" + name)) << name;
    // The fixture leaves the JQT flag off, so no accessors are due.
    EXPECT_FALSE(wxFileName::FileExists(generated + "/logAccessors.h"));
}

TEST(LogSourceInitializers, colourCharArrayAndTrailingZeros)
{
    const uint8_t colour[4] = {0xFF, 0x10, 0x20, 0x30};
    EXPECT_EQ(formatColorInitializer(colour), "{0xFF,0x10,0x20,0x30}");
    EXPECT_EQ(formatCharArrayInitializer("Off", 16), "\"Off\"");
    // 15 characters and the closing zero just fill the 16 places, so this is the longest text that
    // stays a string.
    EXPECT_EQ(formatCharArrayInitializer("fifteen chars..", 16), "\"fifteen chars..\"");
    // 16 characters leave no place for the closing zero, so the text turns into a list of single
    // characters.
    EXPECT_EQ(formatCharArrayInitializer("sixteen chars...", 16),
              "{'s','i','x','t','e','e','n',' ','c','h','a','r','s','.','.','.'}");
    // The size of 4 matches the four characters a, ', b and \, which forces the list form; the
    // quote and the backslash are escaped inside it.
    EXPECT_EQ(formatCharArrayInitializer("a'b\\", 4), "{'a','\\'','b','\\\\'}");
    // An octal escape ends after three digits, so the character after it cannot be drawn into it
    // as it could with a hex escape.
    EXPECT_EQ(formatCharArrayInitializer("x\ny", 16), "\"x\\012y\"");
    struct eStrip {
        uint32_t value;
        uint16_t mantissa;
        int exponent;
    };
    // Zero has no trailing zeros to strip and must come back unchanged with exponent 0. 10000000
    // does not fit the 16-bit mantissa until its seven zeros are gone.
    const eStrip cases[] = {{1000, 1, -3}, {100, 1, -2}, {0, 0, 0}, {1, 1, 0}, {250, 25, -1}, {10000000, 1, -7}};
    for (const eStrip& c : cases) {
        int8_t exponent = 0;
        // The second argument is the step added to the exponent for each zero removed: 250 loses
        // one zero and gives 25 with -1.
        EXPECT_EQ(stripTrailingZeros(exponent, -1, c.value), c.mantissa) << c.value;
        EXPECT_EQ(exponent, c.exponent) << c.value;
    }
}
