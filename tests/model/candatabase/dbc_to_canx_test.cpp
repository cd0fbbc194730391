// DBC records converted to CANX: which messages share a message object and at what width,
// compound objects of multiplexed messages, channels written through the CANX writer, and the
// conversion of a file beside its DBC file.
#include "model/candatabase/canx_lines.h"
#include "model/candatabase/dbc_to_canx.h"
#include "model/memorymap/memory_map.h"
#include "support/prompt_records.h"
#include "support/test_env.h"

#include <wx/xml/xml.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Runs DBC text through the reader and the converter in memory, with no files or prompts, at
// version 84. The caller owns the node tree that makeCanxFromDbc returns, so it is deleted once
// describeCanx has turned it into strings.
std::vector<std::string> convert(const std::string& dbcText)
{
    eDbcFile dbc;
    dbc.read(dbcText.data(), dbcText.size());
    eUnitMap units;
    eDbcCanxCounts counts;
    wxXmlNode* root = makeCanxFromDbc(dbc, units, 84, counts);
    std::vector<std::string> out = describeCanx(root);
    delete root;
    return out;
}

// Gives one message with a single unsigned 8-bit signal in byte 0. DBC text holds the identifier
// in decimal, so 0x100 is written as 256, while the expected lines show it in hexadecimal.
std::string message(uint32_t id, const char* name)
{
    return "BO_ " + std::to_string(id) + " " + name + ": 8 E\n SG_ s : 0|8@1+ (1,0) [0|0] \"\" E\n";
}

struct eGroupCase {
    std::string dbc;
    std::vector<std::string> mobs;  // mob lines only
};

// Messages share an object when they fit one window of 2, 4 or 8 identifiers that starts at a
// multiple of its width. 0x101 and 0x104 lie in different windows of 4 but both in 0x100-0x107,
// hence width 8. 0x107 and 0x108 are neighbours but fall on both sides of a window of 8, so each
// gets its own object. The top bit of a DBC identifier marks an extended one and is gone from
// canbusID.
TEST(DbcToCanx, Grouping)
{
    const eGroupCase cases[] = {
        {message(0x100, "A") + message(0x101, "B"), {"mob id=A canbusID=100 ext=0 width=2"}},
        {message(0x100, "A") + message(0x103, "B"), {"mob id=A canbusID=100 ext=0 width=4"}},
        {message(0x101, "A") + message(0x104, "B"), {"mob id=A canbusID=100 ext=0 width=8"}},
        {message(0x107, "A") + message(0x108, "B"),
         {"mob id=A canbusID=107 ext=0 width=1", "mob id=B canbusID=108 ext=0 width=1"}},
        {message(0x123, "A"), {"mob id=A canbusID=123 ext=0 width=1"}},
        {message(0x80000000u | 0x18FEF100u, "X"), {"mob id=X canbusID=18FEF100 ext=1 width=1"}},
    };
    for (const eGroupCase& c : cases) {
        std::vector<std::string> mobs;
        // Frame and channel lines are indented, so looking for "mob" at position 0 alone keeps
        // just the object lines.
        for (const std::string& line : convert(c.dbc))
            if (line.rfind("mob", 0) == 0)
                mobs.push_back(line);
        EXPECT_EQ(mobs, c.mobs) << c.dbc;
    }
    // The object starts at 0x100, which neither message uses. The frame offsets 1 and 4 lead back
    // to 0x101 and 0x104, so base and offsets have to change together.
    EXPECT_EQ(convert(message(0x101, "A") + message(0x104, "B")),
              (std::vector<std::string>{"mob id=A canbusID=100 ext=0 width=8", "  frame offset=1 id=A",
                                        "    channel id=s type=u8 byteOffset=0", "  frame offset=4 id=B",
                                        "    channel id=s type=u8 byteOffset=0"}));
}

// Temp starts at bit 16, so byte 2, and its offset -40 is written as -400 because of the one
// decimal place. Big is big-endian with its top bit at 55, which is bit 7 of byte 6, so it fills
// bytes 6 and 7. Zero has factor 0 and gives no channel. The channels do not come in file order:
// Big stands before Temp.
TEST(DbcToCanx, ChannelsOfAFrame)
{
    const std::vector<std::string> lines =
        convert("BO_ 256 A: 8 E\n"
                " SG_ Temp : 16|16@1+ (0.1,-40) [0|0] \"\" E\n"
                " SG_ Big : 55|16@0- (-0.5,0) [0|0] \"\" E\n"
                " SG_ Zero : 32|8@1+ (0,0) [0|0] \"\" E\n");
    EXPECT_EQ(lines, (std::vector<std::string>{"mob id=A canbusID=100 ext=0 width=1", "  frame offset=0 id=A",
                                               "    channel id=Big type=s16-be byteOffset=6 multiplier=-1 divider=2",
                                               "    channel id=Temp type=u16-le byteOffset=2 offset=-400 decimalPlaces=1"}));
}

// Multiplexer values are grouped in blocks of eight, one object for each block in use. Values 0
// and 1 go to the object with offset 0, and value 9 goes to the one with offset 8 as frame 1. The
// 8-bit switch values 16 and 17 make an object at 16, shown as hexadecimal 10. The width of the
// switch selects Compound4 or Compound8.
TEST(DbcToCanx, CompoundObjects)
{
    // The memory map is global to the test program, so its version is kept here and put back after
    // the conversion for the tests that follow.
    const uint16_t version = g_memoryMap.definitionVersion;
    g_memoryMap.definitionVersion = 84;  // compound objects carry their multiplexer from 80 on
    const std::vector<std::string> lines = convert("BO_ 512 Mux: 8 E\n"
                                                   " SG_ Sw M : 0|4@1+ (1,0) [0|0] \"\" E\n"
                                                   " SG_ A m0 : 8|8@1+ (1,0) [0|0] \"\" E\n"
                                                   " SG_ B m1 : 8|8@1+ (1,0) [0|0] \"\" E\n"
                                                   " SG_ C m9 : 8|8@1+ (1,0) [0|0] \"\" E\n"
                                                   "BO_ 513 Hi: 8 E\n"
                                                   " SG_ Sw M : 0|8@1+ (1,0) [0|0] \"\" E\n"
                                                   " SG_ P m16 : 8|8@1+ (1,0) [0|0] \"\" E\n"
                                                   " SG_ Q m17 : 8|8@1+ (1,0) [0|0] \"\" E\n");
    g_memoryMap.definitionVersion = version;
    std::vector<std::string> mobsAndFrames;
    // Channel lines have four blanks in front and frame lines two, so this drops the channels and
    // keeps objects and frames.
    for (const std::string& line : lines)
        if (line.rfind("    ", 0) != 0)
            mobsAndFrames.push_back(line);
    EXPECT_EQ(mobsAndFrames,
              (std::vector<std::string>{
                  "mob id=Mux_m=0 canbusID=200 ext=0 width=8 type=Compound4 compoundOffset=0 compoundBitPosition=0 "
                  "compoundEndian=le",
                  "  frame offset=0 id=mux=0x0", "  frame offset=1 id=mux=0x1",
                  "mob id=Mux_m=8 canbusID=200 ext=0 width=8 type=Compound4 compoundOffset=8 compoundBitPosition=0 "
                  "compoundEndian=le",
                  "  frame offset=1 id=mux=0x9",
                  "mob id=Hi_m=10 canbusID=201 ext=0 width=8 type=Compound8 compoundOffset=10 compoundBitPosition=0 "
                  "compoundEndian=le",
                  "  frame offset=0 id=mux=0x10", "  frame offset=1 id=mux=0x11"}));
}

// The output path is the DBC path with its extension changed, so car.dbc gives car.canx in the
// same folder. The signal has no unit, so the report that follows is a plain "OK".
TEST(DbcToCanx, ConvertBesideTheDbcFile)
{
    const std::string folder = eTestEnv::freshFolder("dbc_to_canx");
    const std::string dbc = folder + "/car.dbc";
    eTestEnv::writeFile(dbc, message(0x100, "A"));
    // The scripted prompt is shared between tests; without this, earlier records would be counted
    // among the messages below.
    testPrompt().clear();
    ASSERT_TRUE(convertDbcToCanx(wxString::FromUTF8(dbc), 84));
    const std::string written = eTestEnv::readFile(folder + "/car.canx");
    EXPECT_NE(written.find("<mob id=\"A\""), std::string::npos) << written;
    EXPECT_EQ(promptMessages(), std::vector<wxString>{"OK"});

    // An existing CANX file stays unless the question is answered Yes.
    eTestEnv::writeFile(folder + "/car.canx", "old");
    // The answer has to be queued before the call, since the question comes up and is answered
    // while convertDbcToCanx runs.
    testPrompt().clear();
    ePromptAnswer no;
    no.button = wxNO;
    testPrompt().push(no);
    EXPECT_FALSE(convertDbcToCanx(wxString::FromUTF8(dbc), 84));
    EXPECT_EQ(eTestEnv::readFile(folder + "/car.canx"), "old");

    // An unreadable DBC file stops the conversion and leaves the CANX file.
    testPrompt().clear();
    // No answer is queued, and the single message shows that the failure is reported without the
    // question about replacing car.canx, which still exists.
    EXPECT_FALSE(convertDbcToCanx(wxString::FromUTF8(folder + "/missing.dbc"), 84));
    EXPECT_EQ(promptMessages().size(), 1u);
}

// What the converter skipped reaches the user in one box: the count, the first lines, and all of
// them in a text the user can save. A file that gives nothing replaces no CANX file.
TEST(DbcToCanx, TheReportCountsTheWarningsAndSavesThemAll)
{
    const std::string folder = eTestEnv::freshFolder("dbc_to_canx_warnings");
    const std::string dbc = folder + "/fd.dbc";
    std::string text = "VERSION \"\"\n\nBU_: E\n\nBO_ 256 Fd: 64 E\n SG_ Inside : 0|8@1+ (1,0) [0|0] \"\" E\n";
    for (int i = 0; i < 14; i++)
        text += " SG_ Past" + std::to_string(i) + " : " + std::to_string(64 + 8 * i) + "|8@1+ (1,0) [0|0] \"\" E\n";
    eTestEnv::writeFile(dbc, text);
    testPrompt().clear();
    // Answers are used in the order they are pushed: Yes on the report box asks for the list to be
    // saved, and the next answer gives the path for it.
    ePromptAnswer save;
    save.button = wxYES;
    testPrompt().push(save);
    ePromptAnswer where;
    where.text = wxString::FromUTF8(folder + "/list.txt");
    testPrompt().push(where);
    ASSERT_TRUE(convertDbcToCanx(wxString::FromUTF8(dbc), 84));
    const std::vector<ePromptRecord> records = testPrompt().records();
    // Only the report and the file prompt are expected. The folder is fresh, so there is no
    // fd.canx yet and no question about replacing one.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].kind, "labelled");
    const std::string box = records[0].message.utf8_string();
    EXPECT_NE(box.find("1 channels written; 14 signals not converted."), std::string::npos) << box;
    EXPECT_NE(box.find("14 warnings:\nline 7: signal 'Past0' lies in bytes 8-8 of CAN FD message 'Fd'"),
              std::string::npos)
        << box;
    // The box lists ten of the fourteen warnings and counts the rest, so Past13 can appear only in
    // the saved list.
    EXPECT_NE(box.find("... and 4 more"), std::string::npos) << box;
    EXPECT_EQ(box.find("Past13"), std::string::npos) << "first lines only";
    EXPECT_EQ(records[1].kind, "file");
    const std::string list = eTestEnv::readFile(folder + "/list.txt");
    // Each warning in the saved list ends with a newline, the last one too, so newlines count
    // warnings.
    EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 14);
    EXPECT_NE(list.find("line 20: signal 'Past13' lies in bytes 21-21"), std::string::npos) << list;
    const std::string written = eTestEnv::readFile(folder + "/fd.canx");
    EXPECT_NE(written.find("id=\"Inside\""), std::string::npos);
    EXPECT_EQ(written.find("Past"), std::string::npos);

    // Nothing read: the reason, and the CANX beside it stays.
    eTestEnv::writeFile(dbc, std::string(300, 'x'));
    testPrompt().clear();
    EXPECT_FALSE(convertDbcToCanx(wxString::FromUTF8(dbc), 84));
    ASSERT_EQ(promptMessages().size(), 1u);
    EXPECT_TRUE(promptMessages()[0].Contains("no line ends")) << promptMessages()[0];
    EXPECT_EQ(eTestEnv::readFile(folder + "/fd.canx"), written);
}

} // namespace
