/*
 * Drives the one global memory map through its public calls and compares the answers with its
 * records and with raw bytes of the working image. Apart from the type range test, the tests run
 * on a fixture that brings the map to the same empty state before and after. A test adds
 * variables, and scopes where lookups need them, then calls the map; the variables' base is the
 * working image, so a value written through a variable or the map can be read back as bytes. Pane
 * texts and title refreshes are caught by installed callbacks, error messages by the scripted
 * prompt.
 */
#include "model/memorymap/memory_map.h"
#include "memory_map_support.h"
#include "foundation/default_browser.h"
#include "foundation/process_exit.h"
#include "foundation/product.h"
#include "foundation/ui_utilities.h"
#include "support/scripted_prompt.h"

#include <gtest/gtest.h>
#include <wx/msgdlg.h>
#include <wx/xml/xml.h>

#include <cstring>
#include <vector>

namespace {
using Bytes = std::vector<uint8_t>;

// Fills the global map with scopes and variables as a definition would.
class MemoryMapFixture : public ::testing::Test {
protected:
    // Tests address variables by index from 0, so records left over from earlier use of the global
    // map would shift every number they expect.
    void SetUp() override { reset(); }
    void TearDown() override
    {
        reset();
        // An empty callable takes a callback out again. The pane sink of the free bytes test
        // captures a local vector by reference, so it must not outlive that test.
        installStatusPaneSink({});
        setProcessExitHandler({});
        installBrowserLauncher({});
    }
    // The order matters at the end: the names block lies inside the image and is built for
    // symbolCount symbols, so both the count and the zeroed image have to be in place before
    // resetNames writes its header.
    static void reset()
    {
        eMemoryMap& m = g_memoryMap;
        clearMemoryMapRecords();
        // A number resolved earlier would refer to the variables list that was just emptied.
        m.projectNameVariable = -1;
        m.symbolCount = 0;
        m.namesQuota = 0;
        m.userTablesSize = 0;
        m.defaultTablesSize = 0x20000;
        std::memset(m.working().bytes, 0, imageLayout::imageSize);
        m.resetNames();
    }
    // Offsets count from the first byte of the working image, because that is the base given here.
    // The variables land in the list in the order of the calls, which is what lets tests name them
    // by index.
    static int32_t addVar(const wxString& id, const char* type, int32_t offset, uint16_t symbol = 0xFFFF)
    {
        eMemoryMapVarEntry v;
        v.id = id;
        v.setTypeName(type);
        v.offset = offset;
        v.base = g_memoryMap.working().bytes;
        v.symbol = symbol;
        return g_memoryMap.addVariable(v);
    }
    // The range is half open and counts variables, not bytes: 1 to 3 covers variables 1 and 2.
    static void addScope(const wxString& name, int32_t first, int32_t end)
    {
        g_memoryMap.scopes.add(eMemoryMapScope{name, first, end});
    }
    static Bytes names(size_t n)
    {
        const uint8_t* p = g_memoryMap.working().names();
        return Bytes(p, p + n);
    }
};

// "mode" exists in both scopes, at index 0 and at index 1, so the answers differ only through the
// scope's index range.
TEST_F(MemoryMapFixture, LookupsKeepToTheNamedScope)
{
    addVar("mode", "u8", 4);
    addVar("mode", "u8", 5);
    addVar("other", "u8", 6);
    addScope("general", 0, 1);
    addScope("functions", 1, 3);
    // Addresses are compared, not values: the lookup has to hand out the list's own entry, so that
    // writing through it changes the map.
    EXPECT_EQ(g_memoryMap.getVar("functions", "mode"), &g_memoryMap.variables[1]);
    EXPECT_EQ(g_memoryMap.getVar("general", "mode"), &g_memoryMap.variables[0]);
    EXPECT_EQ(g_memoryMap.getVar("general", "other"), nullptr);
    // An unknown scope and a name in other letter case both give -1, and as the last line checks,
    // a miss shows no message.
    EXPECT_EQ(g_memoryMap.findVarIndex("nowhere", "mode"), -1);
    EXPECT_EQ(g_memoryMap.findVarIndex("functions", "Mode"), -1);
    // The search by offset takes no scope and looks at the whole list.
    EXPECT_EQ(g_memoryMap.findVarByOffset(5), &g_memoryMap.variables[1]);
    EXPECT_EQ(testPrompt().count(), 0u);
}

// Only a variable with the id "projectName" serves; "title" has the same type and offset and is
// still not taken, so the name reads empty and byte 4 stays 0.
TEST_F(MemoryMapFixture, ProjectNameNeedsItsVariable)
{
    addVar("title", "string16", 4);
    addScope("general", 0, 1);
    g_memoryMap.resolveProjectNameVariable();
    EXPECT_EQ(g_memoryMap.getProjectName(), "");
    g_memoryMap.setProjectName("Car");
    EXPECT_EQ(g_memoryMap.working().bytes[4], 0);

    reset();
    addVar("projectName", "string16", 4);
    addScope("general", 0, 1);
    g_memoryMap.resolveProjectNameVariable();
    // Seven bytes of UTF-8 become six characters in the image, one byte each with 0xFC for the
    // umlaut, and a closing zero: bytes 4 to 10.
    g_memoryMap.setProjectName(wxString::FromUTF8("M\xC3\xBCller"));
    EXPECT_EQ(Bytes(g_memoryMap.working().bytes + 4, g_memoryMap.working().bytes + 11),
              (Bytes{'M', 0xFC, 'l', 'l', 'e', 'r', 0}));
    EXPECT_EQ(g_memoryMap.getProjectName(), wxString::FromUTF8("M\xC3\xBCller"));
}

TEST_F(MemoryMapFixture, ProjectPathRefreshesTheTitleWhenAFrameListens)
{
    g_memoryMap.setProjectPath("/p/one.kvq");  // no main frame: only stored
    EXPECT_EQ(g_memoryMap.projectPath, "/p/one.kvq");
    int refreshed = 0;
    // Installed after the first path was set, so only the second set and the clear are counted,
    // which makes 2. It captures a local and is therefore taken out before the test ends.
    installTitleRefresh([&] { refreshed++; });
    g_memoryMap.setProjectPath("/p/two.kvq");
    g_memoryMap.clearProjectPath();
    installTitleRefresh({});
    EXPECT_EQ(refreshed, 2);
    EXPECT_EQ(g_memoryMap.projectPath, "");
}

TEST_F(MemoryMapFixture, CountsUsedElementsFromTheBack)
{
    for (int i = 0; i < 8; i++)
        addVar(wxString::Format("out%d", i), "u8", 4 + i);
    // The eight variables become one array by the count on its first element. The result is the
    // number of the last element in use plus one, so zeros in between are counted.
    g_memoryMap.variables[0].arrayCount = 8;
    EXPECT_EQ(g_memoryMap.countUsedElements(0), 0);
    g_memoryMap.variables[0].setRaw(1);
    g_memoryMap.variables[3].setRaw(9);
    // Elements 0 and 3 are set, which gives 3 + 1 = 4. Clearing element 3 leaves element 0 as the
    // last one, hence 1, and an index past the list gives 0.
    EXPECT_EQ(g_memoryMap.countUsedElements(0), 4);
    g_memoryMap.variables[3].clear();
    EXPECT_EQ(g_memoryMap.countUsedElements(0), 1);
    EXPECT_EQ(g_memoryMap.countUsedElements(99), 0);
}

TEST(MemoryMapTypes, TypeRanges)
{
    struct Case {
        int32_t type;
        int32_t minimum, maximum;
    };
    // The limits are returned as int32_t, so the unsigned 32-bit type ends at 2147483647 instead
    // of 4294967295. Types without a numeric range, such as strings, give 0 to 1.
    const Case cases[] = {{varTypeU32, 0, 2147483647},  {varTypeCanbusId16, 0, 2047},
                          {varTypeCanbusId32, 0, 0x3FFFFFFF}, {varTypeString32, 0, 1},
                          {varTypeS8, -128, 127},        {varTypeNone, 0, 1}};
    for (const Case& c : cases) {
        // No case expects -7, so a limit that the call left unwritten would show.
        int32_t lo = -7, hi = -7;
        eMemoryMap::getTypeRange(c.type, lo, hi);
        EXPECT_EQ(lo, c.minimum) << c.type;
        EXPECT_EQ(hi, c.maximum) << c.type;
    }
}


// A rate is four bytes in the image and four hex digits in the calls, with byte 0 as the lowest
// digit: bytes 1, 2, 3, 4 read as 0x4321. A digit of 7 means not logged, so a cleared entry reads
// 0x7777.
TEST_F(MemoryMapFixture, LogRates)
{
    g_memoryMap.clearLogFrequencies();
    uint8_t* entry = g_memoryMap.working().channelRate(5);
    EXPECT_FALSE(g_memoryMap.isChannelLogged(5));
    EXPECT_EQ(g_memoryMap.getChannelFrequency(5), 0x7777);
    // One digit other than 7 is enough for the channel to count as logged.
    entry[3] = 6;
    EXPECT_TRUE(g_memoryMap.isChannelLogged(5));
    // Digits above 7 do not reach the image: each 0xF is stored as 7.
    g_memoryMap.setChannelFrequency(5, 0xFFFF);
    EXPECT_EQ(Bytes(entry, entry + 4), (Bytes{7, 7, 7, 7}));
    std::memcpy(entry, "\x01\x02\x03\x04", 4);
    EXPECT_EQ(g_memoryMap.getChannelFrequency(5), 0x4321);
    g_memoryMap.setChannelFrequency(5, 0x1234);
    EXPECT_EQ(Bytes(entry, entry + 4), (Bytes{4, 3, 2, 1}));
    EXPECT_EQ(g_memoryMap.working().channelRate(4)[3], 7);  // neighbours untouched
    EXPECT_EQ(g_memoryMap.working().channelRate(6)[0], 7);

    g_memoryMap.fillGroupFrequency(31, 2);
    EXPECT_EQ(g_memoryMap.getGroupFrequency(31), 0x2222);
    // Byte 1 is the second lowest digit, so 0x2222 turns into 0x2252.
    g_memoryMap.working().setGroupRateByte(31, 1, 5);
    EXPECT_EQ(g_memoryMap.getGroupFrequency(31), 0x2252);
    // The last channel's four bytes end right before the group table, so a fill that ran on would
    // change the byte checked below.
    g_memoryMap.fillChannelFrequency(1023, 0);
    EXPECT_EQ(g_memoryMap.getChannelFrequency(1023), 0);
    EXPECT_EQ(g_memoryMap.working().bytes[0x10800], 7);  // the group table after it
}

TEST_F(MemoryMapFixture, FreeBytesTextsAndColours)
{
    std::vector<std::pair<int, eStatusPaneText>> shown;
    g_memoryMap.showFreeTableBytes();  // no main frame: nothing
    installStatusPaneSink([&](int pane, const eStatusPaneText& t) { shown.push_back({pane, t}); });
    uint8_t* tables = g_memoryMap.working().tables();
    struct Case {
        uint32_t defaultSize, reserve;
        uint16_t used;
        const char* text;
        uint32_t colour;
    };
    // Free bytes are default size plus reserve minus used: 1000 + 11 - 500 = 511. The same 511 is
    // shown in 0x0080FF with a reserve of 11 but in black with a reserve of 0, and 512 is black
    // with a reserve too.
    const Case cases[] = {{1000, 0, 1001, "-1 B", 0x0000FF},
                          {1000, 11, 500, "511 B", 0x0080FF},
                          {1000, 0, 489, "511 B", 0x000000},
                          {1000, 12, 500, "512 B", 0x000000}};
    for (const Case& c : cases) {
        g_memoryMap.defaultTablesSize = c.defaultSize;
        g_memoryMap.userTablesSize = c.reserve;
        // The table block carries its used size in its first two bytes, high byte first.
        tables[0] = uint8_t(c.used >> 8);
        tables[1] = uint8_t(c.used);
        shown.clear();
        g_memoryMap.showFreeTableBytes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].first, 17);
        EXPECT_EQ(shown[0].second.text, c.text);
        EXPECT_EQ(shown[0].second.textColour, c.colour) << c.text;
        EXPECT_EQ(shown[0].second.background, 0xD0D0D0u);
    }
    // The names pane changes colour between 64 and 65 free bytes, and again below zero. The quota
    // is worked out in 64 bits so that -3 gives a quota three below the used size.
    for (auto [free, colour] : {std::pair{64, 0x0080FFu}, std::pair{65, 0u}, std::pair{-3, 0x0000FFu}}) {
        g_memoryMap.namesQuota = uint32_t(int64_t(g_memoryMap.namesUsed) + free);
        shown.clear();
        g_memoryMap.showFreeNameBytes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].first, 18);
        EXPECT_EQ(shown[0].second.text, wxString::Format("%i B", free));
        EXPECT_EQ(shown[0].second.textColour, colour);
    }
}

TEST_F(MemoryMapFixture, VersionNodeAndConstants)
{
    // The number counts thousandths, so 84 is written as 0.084. The attributes are walked as a
    // linked list, which checks their order, and the null after the third shows there is no
    // fourth.
    g_memoryMap.definitionVersion = 84;
    wxXmlNode node(wxXML_ELEMENT_NODE, "project");
    g_memoryMap.writeVersionNode(&node);
    const wxXmlAttribute* a = node.GetAttributes();
    const char* expected[][2] = {{"version", "0.084"}, {"minimumClientVersion", "0.050"}, {"clientVersion", "0.084.5"}};
    for (const auto& pair : expected) {
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->GetName(), pair[0]);
        EXPECT_EQ(a->GetValue(), pair[1]);
        a = a->GetNext();
    }
    EXPECT_EQ(a, nullptr);

    // The pointer is kept across a hundred further additions, so entries must not move in memory
    // when the list grows. A constant occupies no image bytes: its size is 0 and its value is read
    // from the entry.
    eMemoryMapEntry* first = g_memoryMap.addConstantEntry("timeout", 25);
    for (int i = 0; i < 100; i++)
        g_memoryMap.addConstantEntry("more", i);
    EXPECT_EQ(first->id, "timeout");  // still valid after the list grew
    EXPECT_EQ(first->type, varTypeConstant);
    EXPECT_EQ(first->getRaw(), 25);
    EXPECT_EQ(first->getSize(), 0);
}

// Item values are combined as they are, not used as bit numbers: "a|b" gives 1 | 4 = 5.
TEST_F(MemoryMapFixture, InitMaskFromItemNames)
{
    eParamList bits;
    bits.addItem(1, "a");
    bits.addItem(4, "b");
    bits.addItem(-1, "all");
    eMemoryMapEntry entry;
    entry.id = "x";
    g_memoryMap.applyInitMask(entry, "a|b", &bits);
    EXPECT_EQ(entry.initMask, 5u);
    // The mask is built anew by each successful call: the 4 from before is gone, the unknown name
    // adds nothing and is reported once.
    g_memoryMap.applyInitMask(entry, "a|zz", &bits);
    EXPECT_EQ(entry.initMask, 1u);
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message, "initMask 'zz' not found for variable 'x'.");
    // An empty text and a missing list both leave the mask as it was, here 1, and "b" is not
    // looked up.
    g_memoryMap.applyInitMask(entry, "", &bits);
    g_memoryMap.applyInitMask(entry, "b", nullptr);
    EXPECT_EQ(entry.initMask, 1u);
}

} // namespace
