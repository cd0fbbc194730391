// CANX files of the project on the shipped definition: what the writers put into a file,
// attribute by attribute, that a written file imports again as the same elements, the
// standard streams of a power unit, the exports' questions and refusals, and the import's
// passes, checks, reports, undo step and upload on a simulated device.
#include "model/candatabase/canx_export.h"
#include "ui/candatabase/canx_export_commands.h"
#include "model/candatabase/canx_import.h"
#include "model/candatabase/canx_writer.h"
#include "model/logmap/log_map.h"
#include "model/compact/kd_canx_writer.h"
#include "support/compact/kd_export_device.h"
#include "model/candatabase/canx_lines.h"
#include "model/candatabase/scripted_chooser.h"
#include "foundation/unit_table.h"
#include "platform/folders.h"
#include "model/projectitems/can_kinds_fixture.h"

#include <wx/xml/xml.h>

#include <algorithm>
#include <csignal>
#include <tuple>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The folder keeps its files from one run to the next, so a test that checks for a file's absence
// has to remove it first.
std::string outputFolder()
{
    const std::string folder = eTestEnv::buildDir() + "/test-output/canx";
    eFolders::ensureFolder(wxString::FromUTF8(folder));
    return folder;
}

// Every element of the file below the root, one line each, indented by depth.
std::vector<std::string> describe(const std::string& path)
{
    wxXmlDocument doc;
    EXPECT_TRUE(doc.Load(wxString::FromUTF8(path))) << path;
    std::vector<std::string> out;
    // The expectation above does not stop the function, so a file that failed to load must leave
    // here, before its missing root is used.
    if (!doc.IsOk())
        return out;
    EXPECT_EQ(doc.GetRoot()->GetName(), "CANbuseXport");
    return describeCanx(doc.GetRoot());
}

// Runs the external xmllint and takes exit code 0 as well formed. The path stands in single quotes
// for the shell and must not contain one itself.
bool passesXmllint(const std::string& path)
{
    std::string output;
    return eTestEnv::run("xmllint --noout '" + path + "'", &output) == 0;
}

// Joins the texts of the message boxes, each closed by "|", and leaves out file dialogs and other
// prompts. An empty result means that no box was shown, and counting the bars counts the boxes.
std::string messages()
{
    std::string out;
    for (const ePromptRecord& r : testPrompt().records())
        if (r.kind == "message")
            out += r.message.utf8_string() + "|";
    return out;
}

// Sets up a project for version 84 and offers helpers to fill it, write it as CANX and import a
// file with a scripted chooser. A test that calls load() again starts from an empty project, which
// is how a written file is read back without its originals.
class CanxFiles : public CanKindsOnADevice {
protected:
    void SetUp() override
    {
        CanKindsOnADevice::SetUp();
        load(84);
    }
    // The first of the pair is the quantity and the second the unit; an input's settings need
    // both.
    static eUnitPair unitOf(const char* name) { return theUnitTable.findByXmlName(name, false); }
    // m_front: 4 frames at 0x600 with battery in row 0 and flags in row 3; m_mux: a compound
    // object with its own multiplexer.
    static void addFixture()
    {
        // The width is a power of two: 2 stands for 1 << 2 = 4 frames, and 0 in the next object
        // for one frame.
        add(mobs(), "m_front", {{"canbusID", 0x600}, {"width", 2}, {"type", 0}});
        add(mobs(), "m_mux", {{"canbusID", 0x700}, {"width", 0}, {"type", 208}, {"muxStartValue", 0x10},
                              {"muxBitCount", 8}, {"muxBitPosition", 56}, {"muxEndian", 1}});
        const eUnitPair volt = unitOf("V");
        // The imported inputs are compared with these field by field. The file has no attribute
        // for holdPrevious and the import sets it to 1, so all three inputs are created with 1.
        add(inputs(), "battery", {{"mobIndex", 0}, {"mobOffset", 0}, {"byteOffset", 0}, {"dataFormat", 2},
                                  {"dataEndian", 1}, {"bitCount", 16}, {"divider", 10}, {"decimalPlaces", 1},
                                  {"quantity", volt.first}, {"unit", volt.second}, {"holdPrevious", 1}});
        add(inputs(), "flags", {{"mobIndex", 0}, {"mobOffset", 3}, {"dataFormat", 4}, {"dataEndian", 0},
                                {"bitCount", 3}, {"bitPosition", 40}, {"holdPrevious", 1}});
        // Index 1 puts this input into m_mux. Format and bit count are left at their defaults,
        // which the file shows as a plain u8.
        add(inputs(), "gear", {{"mobIndex", 1}, {"mobOffset", 0}, {"byteOffset", 1}, {"holdPrevious", 1}});
    }
    // Needs addFixture() to have run, because it reads message objects 0 and 1. The index passed
    // along ties each object to its inputs, and the stored width is turned into a frame count.
    static wxXmlNode* fixtureRoot()
    {
        auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, "CANbuseXport");
        for (int32_t i = 0; i < 2; i++)
            root->AddChild(makeCanxMob(mobs().getName(i), i, mobs().getCanbusId(i), mobs().getType(i),
                                       1u << mobs().getWidth(i), mobs().getMuxSettings(i)));
        return root;
    }
    // The chooser notes in "seen" what it was offered, and setUp can change its answers first. The
    // tests below get -1 when nothing is imported, otherwise the index of the file's first message
    // object. The context's false means a project outside the display family.
    int32_t import(const std::string& path, eScriptedChooser::Seen& seen,
                   std::function<void(eScriptedChooser&)> setUp = {})
    {
        return importCanxFile(wxString::FromUTF8(path), scriptedChooser(seen, std::move(setUp)),
                              currentCanxImportContext(false));
    }
    // The body is placed as it is between the root tags, so the caller writes valid XML or breaks
    // it on purpose.
    std::string file(const std::string& name, const std::string& body)
    {
        const std::string path = eTestEnv::freshFolder("canx_" + name) + "/" + name + ".canx";
        eTestEnv::writeFile(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CANbuseXport>" + body +
                                      "</CANbuseXport>\n");
        return path;
    }
};

TEST_F(CanxFiles, WrittenFileHoldsExactlyItsAttributesAndImportsAsTheSameElements)
{
    addFixture();
    const std::string path = outputFolder() + "/roundtrip.canx";
    ASSERT_TRUE(saveCANXFile(wxString::FromUTF8(path), fixtureRoot()));
    // Identifiers and compoundOffset are hexadecimal and the other numbers decimal: 0x10 is
    // written as 10, but bit position 56 as 56. Rows 1 and 2 of m_front hold no input, so no frame
    // is written for them.
    EXPECT_EQ(describe(path), (std::vector<std::string>{
                                  "mob id=m_front canbusID=600 ext=0 width=4",
                                  "  frame offset=0 id=frame +0",
                                  "    channel id=battery type=u16-be byteOffset=0 unit=V divider=10 decimalPlaces=1",
                                  "  frame offset=3 id=frame +3",
                                  "    channel id=flags type=u64-le bitCount=3 bitPosition=40",
                                  "mob id=m_mux canbusID=700 ext=0 width=1 type=Compound8 compoundOffset=10 "
                                  "compoundBitPosition=56 compoundEndian=be",
                                  "  frame offset=0 id=frame +0",
                                  "    channel id=gear type=u8 byteOffset=1",
                              }));
    EXPECT_TRUE(passesXmllint(path));
    const std::string text = eTestEnv::readFile(path);
    EXPECT_NE(text.find("\n  <mob"), std::string::npos) << "two-space indent";

    // The settings are copied out now, because the load below empties the project they come from.
    std::vector<eCanbusInputSettings> before;
    for (int32_t i = 0; i < 3; i++)
        before.push_back(inputs().getSettings(i));
    load(84);
    eScriptedChooser::Seen seen;
    EXPECT_EQ(import(path, seen), 0);
    EXPECT_EQ(seen.title, "Import CANX file: roundtrip.canx");
    ASSERT_EQ(mobs().getCount(), 2u);
    EXPECT_EQ(mobs().getName(0), "m_front");
    EXPECT_EQ(mobs().getCanbusId(0), 0x600u);
    // The 4 frames of the file have become the exponent 2 again.
    EXPECT_EQ(mobs().getWidth(0), 2u);
    EXPECT_EQ(mobs().getType(0), 0u);
    EXPECT_EQ(mobs().getName(1), "m_mux");
    EXPECT_EQ(mobs().getType(1), 208u);
    const eCanbusMuxSettings mux = mobs().getMuxSettings(1);
    EXPECT_EQ(mux.startValue, 0x10);
    EXPECT_EQ(mux.bitCount, 8);
    EXPECT_EQ(mux.bitPosition, 56);
    EXPECT_EQ(mux.endian, 1);
    ASSERT_EQ(inputs().getCount(), 3u);
    EXPECT_EQ(inputs().getName(0), "battery");
    EXPECT_EQ(inputs().getName(1), "flags");
    EXPECT_EQ(inputs().getName(2), "gear");
    for (int32_t i = 0; i < 3; i++) {
        // The settings are compared as tuples, with the index printed on failure. Fields that the
        // file leaves out, such as a multiplier that was not set, must come back as the same
        // default.
        const eCanbusInputSettings a = before[size_t(i)];
        const eCanbusInputSettings b = inputs().getSettings(i);
        EXPECT_EQ(std::make_tuple(a.mobIndex, a.mobOffset, a.byteOffset, a.dataFormat, a.dataEndian, a.bitCount,
                                  a.bitPosition, a.multiplier, a.divider, a.offset, a.decimalPlaces, a.quantity,
                                  a.unit, a.holdPrevious),
                  std::make_tuple(b.mobIndex, b.mobOffset, b.byteOffset, b.dataFormat, b.dataEndian, b.bitCount,
                                  b.bitPosition, b.multiplier, b.divider, b.offset, b.decimalPlaces, b.quantity,
                                  b.unit, b.holdPrevious))
            << i;
    }
    EXPECT_EQ(messages(), "");
}

TEST_F(CanxFiles, ChannelsWriteOnlyWhatDiffersFromTheirTypeAndOverridesByChannelName)
{
    struct Case {
        eCanbusInputSettings settings;
        const char* written;
    };
    // Fills the four layout fields and leaves the rest at their defaults, so that each attribute
    // expected beyond them has a visible cause.
    auto settings = [](uint8_t format, uint8_t endian, uint8_t bits, uint8_t position) {
        eCanbusInputSettings s;
        s.dataFormat = format;
        s.dataEndian = endian;
        s.bitCount = bits;
        s.bitPosition = position;
        return s;
    };
    // Multiplier and offset are stored in unsigned 16-bit fields but mean signed numbers: -3 is
    // held as 65533 and must be written as -3.
    eCanbusInputSettings scaled = settings(3, 0, 16, 0);
    scaled.multiplier = uint16_t(-3);
    scaled.offset = uint16_t(-40);
    scaled.byteOffset = 6;
    // The bit count and position are left out when they match the type: a u8 with 8 bits at 0
    // writes neither, an s8 with 4 bits at 2 writes both. One-byte types carry no byte order in
    // their name, whatever the endian field says.
    const Case cases[] = {
        {settings(0, 0, 8, 0), "channel id=x type=u8 byteOffset=0"},
        {settings(1, 1, 4, 2), "channel id=x type=s8 byteOffset=0 bitCount=4 bitPosition=2"},
        {scaled, "channel id=x type=s16-le byteOffset=6 multiplier=-3 offset=-40"},
        // A free bit field always says where it lies, also over the whole frame.
        {settings(4, 1, 64, 0), "channel id=x type=u64-be bitCount=64 bitPosition=0"},
        {settings(5, 0, 12, 0), "channel id=x type=s64-le bitCount=12 bitPosition=0"},
    };
    for (const Case& c : cases) {
        // The frame owns the channel node added to it and frees it when it goes out of scope.
        wxXmlNode frame(wxXML_ELEMENT_NODE, "frame");
        EXPECT_EQ(attributes(addCanxChannel(&frame, "x", c.settings)), c.written);
    }
    // With an override the channel is written under the name of the overridden one: "myRpm" does
    // not reach the file, "ecu.rpm" gives the id c_ecu_rpm and the unit, and the 2 decimals set
    // below do not appear either.
    eCanbusInputSettings over = settings(2, 1, 16, 0);
    over.overrideChannel = g_logMap.findChannel("ecu.rpm");
    ASSERT_LT(over.overrideChannel, 1024);
    over.decimalPlaces = 2;  // the channel's own decimals are written
    wxXmlNode frame(wxXML_ELEMENT_NODE, "frame");
    EXPECT_EQ(attributes(addCanxChannel(&frame, "myRpm", over)),
              "channel id=c_ecu_rpm type=u16-be byteOffset=0 unit=rpm override=ecu.rpm");
}

TEST_F(CanxFiles, MessageObjectTypesAndIdentifiers)
{
    struct Case {
        uint32_t identifier;
        uint32_t type;
        uint32_t frames;
        const char* written;
    };
    // Bit 29 (0x20000000) lies above the 29 bits of an extended identifier and marks one: the file
    // gets ext=1 and the identifier without that bit. Type 3 is written as a shift, 33 by its
    // name, and 35 with an empty type.
    const Case cases[] = {
        {0x600, 0, 1, "mob id=m canbusID=600 ext=0 width=1"},
        {0x20000000 | 0x18FEF100, 3, 8, "mob id=m canbusID=18FEF100 ext=1 width=8 shift=3"},
        {0x100, 33, 1, "mob id=m canbusID=100 ext=0 width=1 type=MotecM800Set1B"},
        {0x100, 35, 8, "mob id=m canbusID=100 ext=0 width=8 type="},
    };
    for (const Case& c : cases) {
        // The node belongs to no document here, so the test has to free it itself.
        std::unique_ptr<wxXmlNode> mob(makeCanxMob("m", 9, c.identifier, c.type, c.frames, {}));
        EXPECT_EQ(attributes(mob.get()), c.written);
    }
}

TEST_F(CanxFiles, FixedCompoundCodesBelowTheMultiplexerSettingsReadBackAsTheSameCode)
{
    // The version counts on both sides: the project is loaded as 79 and the reader is told 79 as
    // well.
    load(79);
    // Each code is written to a node and read straight back, so a change to the writer or the
    // reader alone shows up here.
    for (uint32_t code : {0xC0u, 0xD0u, 0xD1u, 0xE1u}) {
        std::unique_ptr<wxXmlNode> mob(makeCanxMob("m", 0, 0x100, code, 1, {}));
        const eCanxMob read = readCanxMob(mob.get(), {79, false});
        EXPECT_EQ(read.type.type, code) << attributes(mob.get());
    }
    // Shows the written form of one code: 0xD1 becomes Compound8 with offset 8, from which the
    // reader has to find 0xD1 again.
    std::unique_ptr<wxXmlNode> d1(makeCanxMob("m", 0, 0x100, 0xD1, 1, {}));
    EXPECT_EQ(attributes(d1.get()), "mob id=m canbusID=100 ext=0 width=1 type=Compound8 compoundOffset=8");
}

// Returns a text replacement for the definition: the first string must occur there exactly as
// given, and the second repeats it and adds the export options. The base goes in as a decimal
// number, 0x670 as 1648, and one flag switches all four streams.
const std::vector<std::pair<std::string, std::string>> streamOptions(int canIf, int base, int on)
{
    const std::string v = std::to_string(on);
    return {{"<variable id=\"nodeId\" name=\"Node\" type=\"keypadChannel\" default=\"385\"/>",
             "<variable id=\"nodeId\" name=\"Node\" type=\"keypadChannel\" default=\"385\"/>"
             "<variable id=\"exportStandardMessages\" type=\"bool\"/>"
             "<variable id=\"exportCANIF\" type=\"canBus\" default=\"" + std::to_string(canIf) + "\"/>"
             "<variable id=\"exportBaseID\" type=\"u16\" default=\"" + std::to_string(base) + "\"/>"
             "<variable id=\"exportStatus\" type=\"bool\" default=\"" + v + "\"/>"
             "<variable id=\"exportAnalogs\" type=\"bool\" default=\"" + v + "\"/>"
             "<variable id=\"exportOutputCurrents\" type=\"bool\" default=\"" + v + "\"/>"
             "<variable id=\"exportOutputVoltages\" type=\"bool\" default=\"" + v + "\"/>"}};
}

TEST_F(CanxFiles, StandardStreamsWriteEveryFrameOfTheTable)
{
    load(84, {}, streamOptions(1, 0x670, 1));
    // The answer to the file dialog is queued before the export asks for it.
    testPrompt().pushText(wxString::FromUTF8(outputFolder() + "/kvq2_streams.canx"));
    exportKvqStandardStreams(nullptr);
    const std::vector<ePromptRecord> asked = testPrompt().records();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].message, "Save CANX file");
    // The dialog record holds the proposed folder first and the proposed file name second.
    ASSERT_EQ(asked[0].choices.size(), 2u);
    EXPECT_EQ(asked[0].choices[1], "KVQ2");
    EXPECT_TRUE(asked[0].choices[0].EndsWith("/KestrelDesk/CANX/USER")) << asked[0].choices[0];
    const std::string path = outputFolder() + "/kvq2_streams.canx";
    const std::vector<std::string> d = describe(path);
    EXPECT_TRUE(passesXmllint(path));
    std::vector<std::string> frames;
    std::vector<std::string> ids;
    // The indentation made by describe() tells the levels apart: two spaces for a frame, four for
    // a channel. The channel prefix is 15 characters long, so the id runs from there to the next
    // space.
    for (const std::string& line : d) {
        if (line.rfind("  frame", 0) == 0)
            frames.push_back(line);
        if (line.rfind("    channel id=", 0) == 0)
            ids.push_back(line.substr(15, line.find(' ', 15) - 15));
    }
    ASSERT_FALSE(d.empty());
    // The bus is counted from 0 in the option and from 1 in the file: 1 becomes canbusIF=2.
    EXPECT_EQ(d[0], "mob id=m_kvq2 canbusID=670 canbusIF=2 width=8");
    EXPECT_EQ(frames, (std::vector<std::string>{
                          "  frame offset=0 id=summary frequency=20", "  frame offset=1 id=statuses frequency=20",
                          "  frame offset=2 id=a_voltages1_8 frequency=62",
                          "  frame offset=3 id=a_voltages9_16 frequency=62",
                          "  frame offset=4 id=o_currents1_8 frequency=20",
                          "  frame offset=5 id=o_currents9_16 frequency=20",
                          "  frame offset=6 id=o_voltages1_8 frequency=20",
                          "  frame offset=7 id=o_voltages9_16 frequency=20"}));
    std::vector<std::string> expectedIds = {"c_kvq2_status", "c_kvq2_totalCurrent", "c_kvq2_batteryVoltage",
                                            "c_kvq2_boardTemperatureL", "c_kvq2_boardTemperatureR",
                                            "c_kvq2_flashTemperature"};
    // The order matters, since the lists are compared as wholes: the status of all sixteen outputs
    // comes first, then their active flags.
    for (const char* member : {"status", "active"})
        for (int i = 1; i <= 16; i++)
            expectedIds.push_back("c_kvq2_o" + std::to_string(i) + "." + member);
    // The percent sign stands for the number, so "a%.voltage" runs from a1.voltage to a16.voltage.
    // With the 6 single values and the 32 flags above, these 48 make 86 channels.
    for (const char* block : {"a%.voltage", "o%.current", "o%.voltage"})
        for (int i = 1; i <= 16; i++) {
            std::string name = block;
            name.replace(name.find('%'), 1, std::to_string(i));
            expectedIds.push_back("c_kvq2_" + name);
        }
    EXPECT_EQ(ids, expectedIds);
    // One channel of every row of the table, whole.
    const std::vector<std::string> rows = {
        "    channel id=c_kvq2_status type=u8 byteOffset=0 bitCount=4 bitPosition=0 min=0 max=15",
        "    channel id=c_kvq2_totalCurrent type=u8 byteOffset=1 unit=A bitCount=8 bitPosition=0 min=0 max=255",
        "    channel id=c_kvq2_batteryVoltage type=u8 byteOffset=2 unit=V bitCount=8 bitPosition=0 min=0 max=255 "
        "multiplier=16000 divider=147 decimalPlaces=3",
        "    channel id=c_kvq2_boardTemperatureR type=u8 byteOffset=4 unit=\xC2\xB0" "C bitCount=8 bitPosition=0 "
        "min=0 max=255",
        "    channel id=c_kvq2_o1.status type=u8 byteOffset=0 bitCount=3 bitPosition=5 min=0 max=7",
        "    channel id=c_kvq2_o4.status type=u8 byteOffset=1 bitCount=3 bitPosition=1 min=0 max=7",
        "    channel id=c_kvq2_o15.active type=u8 byteOffset=7 bitCount=1 bitPosition=4 min=0 max=1",
        "    channel id=c_kvq2_o2.active type=u8 byteOffset=0 bitCount=1 bitPosition=0 min=0 max=1",
        "    channel id=c_kvq2_a10.voltage type=u8 byteOffset=1 unit=V bitCount=8 bitPosition=0 min=0 max=5000 "
        "multiplier=5000 divider=255 decimalPlaces=3",
        "    channel id=c_kvq2_o3.current type=u8 byteOffset=2 unit=A bitCount=8 bitPosition=0 min=0 max=65535 "
        "multiplier=100 divider=4 decimalPlaces=2",
        "    channel id=c_kvq2_o16.voltage type=u8 byteOffset=7 unit=V bitCount=8 bitPosition=0 min=0 max=3 "
        "multiplier=4000 divider=63 decimalPlaces=3",
    };
    // Whole lines are compared, which also fixes the byte each channel lies in. The voltages and
    // currents come eight to a frame: a10 is the second of a9 to a16 and lies at byte 1, o16 is
    // the eighth of its frame and lies at byte 7.
    for (const std::string& row : rows)
        EXPECT_NE(std::find(d.begin(), d.end(), row), d.end()) << row;

    // All options off: the object alone. The prefix follows the base, whatever the file's name.
    load(84, {}, streamOptions(0, 0x668, 0));
    // Base 0x668 proposes "KVQ" and writes m_kvq, where 0x670 gave KVQ2. The object keeps its
    // width of 8 although it has no frames.
    const std::string off = outputFolder() + "/kvq_streams_off.canx";
    testPrompt().pushText(wxString::FromUTF8(off));
    exportKvqStandardStreams(nullptr);
    EXPECT_EQ(testPrompt().last().choices[1], "KVQ");
    EXPECT_EQ(describe(off), (std::vector<std::string>{"mob id=m_kvq canbusID=668 canbusIF=1 width=8"}));
}

TEST_F(CanxFiles, StandardStreamsWithoutTheirOptionsSayWhichIsMissing)
{
    const std::string path = outputFolder() + "/no_options.canx";
    // The output folder outlives a run, so an old file has to go before its absence is checked at
    // the end.
    std::remove(path.c_str());
    // The project from the set-up has none of the export options. The command and the writer
    // called directly both stop at the first one they miss, with the same message.
    exportKvqStandardStreams(nullptr);
    EXPECT_EQ(messages(), "Variable 'general.exportCANIF' not found.|");
    testPrompt().clear();
    EXPECT_FALSE(writeKvqStandardStreams(wxString::FromUTF8(path), "kvq"));
    EXPECT_EQ(messages(), "Variable 'general.exportCANIF' not found.|");
    EXPECT_FALSE(wxFileExists(wxString::FromUTF8(path)));
}

TEST_F(CanxFiles, ExportOfTheSelectionTakesTheMessageObjectsOnly)
{
    addFixture();
    // A selection is a list of pairs of index and kind. This one holds CAN inputs alone, so there
    // is nothing to export.
    exportSelectedMessageObjects(nullptr, {{0, canInputKind}, {1, canInputKind}});
    EXPECT_EQ(messages(), "Please select one or more CANbus Message Objects.|");
    testPrompt().clear();

    const std::string path = outputFolder() + "/exported_selection.canx";
    testPrompt().pushText(wxString::FromUTF8(path));
    // The input in the selection is passed over and message object 0 is written.
    exportSelectedMessageObjects(nullptr, {{1, canInputKind}, {0, mobKind}});
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().kind, "file");
    // No file name is proposed for a selection, unlike the export of one object from its dialog.
    EXPECT_EQ(testPrompt().last().choices[1], "");
    const std::vector<std::string> d = describe(path);
    // The object, its two frames and one channel in each make five lines, so m_mux is not among
    // them.
    ASSERT_EQ(d.size(), 5u);
    EXPECT_EQ(d[0], "mob id=m_front canbusID=600 ext=0 width=4");

    // One object from its dialog: the name without "m_" is proposed.
    const std::pair<const char*, const char*> names[] = {{"m_front", "front"}, {"m_", ""}, {"rear", "rear"}};
    for (const auto& [name, proposed] : names) {
        testPrompt().clear();
        // The empty answer names no file; what counts here is the proposed name in the dialog
        // record.
        testPrompt().pushText("");
        exportMessageObject(nullptr, name, 0, 0x600, 0, 4, 1000, {});
        EXPECT_EQ(testPrompt().last().choices[1], proposed) << name;
    }
}

TEST_F(CanxFiles, UnwritableFileIsNamedAndTheOldOneStays)
{
    addFixture();
    const std::string folder = eTestEnv::freshFolder("canx_unwritable");
    const std::string path = folder + "/old.canx";
    eTestEnv::writeFile(path, "old contents");
    // Even root cannot pass a file size limit.
    const pid_t child = fork();
    // The size limit is set in a child process, because it would otherwise hold for the rest of
    // the test program, which writes files too.
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Going past the limit raises SIGXFSZ, which ends a process by default. Ignored, it lets
        // the write fail with an error that the save can report.
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit{};
        // Ten bytes are less than any CANX file needs, so the save cannot finish.
        limit.rlim_cur = limit.rlim_max = 10;
        setrlimit(RLIMIT_FSIZE, &limit);
        const bool saved = saveCANXFile(wxString::FromUTF8(path), fixtureRoot());
        const bool told = messages() == "Unable to save CANX file '" + path + "'.|";
        // _exit leaves the child at once, without running the exit handlers and output flushing it
        // shares with the parent. The exit code carries both findings: the save failed, and the
        // box named the file.
        _exit(!saved && told ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Tells a normal exit from an end by a signal, for which the exit code would mean nothing.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Read in the parent, after the child has ended: a failed save must leave the earlier contents
    // in place.
    EXPECT_EQ(eTestEnv::readFile(path), "old contents");
}

// Two frames of an object of 8 frames.
const char* const frontFile = "<mob id=\"front\" canbusID=\"600\" ext=\"0\" width=\"8\">"
                              "<frame offset=\"0\" id=\"frame +0\"><channel id=\"rpm\" type=\"u16-be\"/>"
                              "<channel id=\"tps\" type=\"u8\" byteOffset=\"2\"/></frame>"
                              "<frame offset=\"1\" id=\"frame +1\"><channel id=\"oil\" type=\"u8\" unit=\"V\"/></frame>"
                              "</mob>";

// Follows one import from the chooser's offer to the project, the device and the undo list, then
// repeats it on the same project to see existing inputs left alone.
TEST_F(CanxFiles, ImportCreatesTheTickedElementsAndSendsThemInOnePacket)
{
    attachDevice();
    // The connection may already have sent packets, so the import is measured by the difference.
    const int packets = rig.device.packetsSeen;
    eScriptedChooser::Seen seen;
    EXPECT_EQ(import(file("front", frontFile), seen), 0);
    EXPECT_EQ(seen.names, (std::vector<wxString>{"front"}));
    EXPECT_EQ(seen.offered, 0x600u);
    // The object spans 8 = 2^3 frames, so the lowest three bits of the identifier belong to its
    // range.
    EXPECT_EQ(seen.rangeBits, 3);
    // The chooser gets one line per channel, not per frame, and the third belongs to the second
    // frame.
    EXPECT_EQ(seen.lines.size(), 3u);
    EXPECT_EQ(seen.lines[2].label, "frame +1");
    EXPECT_EQ(seen.lines[2].frame, 1);
    ASSERT_EQ(mobs().getCount(), 1u);
    EXPECT_EQ(mobs().getName(0), "front");
    EXPECT_EQ(mobs().getCanbusId(0), 0x600u);
    EXPECT_EQ(mobs().getWidth(0), 3u);
    EXPECT_EQ(mobs().getCanifChannel(0), 0u);
    ASSERT_EQ(inputs().getCount(), 3u);
    // The frame's offset in the file becomes the input's mobOffset, and the byte offset stays with
    // the channel.
    EXPECT_EQ(inputs().getSettings(0).mobOffset, 0);
    EXPECT_EQ(inputs().getSettings(1).byteOffset, 2);
    EXPECT_EQ(inputs().getSettings(2).mobOffset, 1);
    EXPECT_EQ(inputs().getSettings(2).quantity, unitOf("V").first);
    // Message object and inputs go out together, in a single packet.
    EXPECT_EQ(rig.device.packetsSeen - packets, 1);
    // The whole tables are compared over their capacity, so unused entries have to match the
    // device as well.
    EXPECT_TRUE(deviceHolds(mobs().firstVariableIndex, mobs().capacity));
    EXPECT_TRUE(deviceHolds(inputs().firstVariableIndex, inputs().capacity));
    EXPECT_EQ(messages(), "");
    ASSERT_GE(g_undoManager.stepCount(), 1);
    // The entire import is one undo step, and it is the latest.
    EXPECT_EQ(g_undoManager.stepName(g_undoManager.stepCount() - 1), "Load CANX File");

    // Again: the object is found, and every ticked input is skipped.
    testPrompt().clear();
    eScriptedChooser::Seen again;
    // With "tps" unticked two inputs remain, and both are in the project already. The message
    // therefore counts 2 of 2, not 3.
    EXPECT_EQ(import(file("front", frontFile), again, [](eScriptedChooser& c) {
                  c.tick = [](const eScriptedChooser::Line& l) { return l.name != "tps"; };
              }),
              0);
    // The existing object was found on bus 0, and it is used again instead of adding a second one.
    EXPECT_EQ(again.buses, (std::vector<int>{0}));
    EXPECT_EQ(mobs().getCount(), 1u);
    EXPECT_EQ(inputs().getCount(), 3u);
    EXPECT_EQ(messages(), "2 of 2 CANbus Input(s) skipped,\nbecause already included in project.|");
}

TEST_F(CanxFiles, ANewBaseIdentifierMovesEveryObjectOfTheFile)
{
    eScriptedChooser::Seen seen;
    const std::string body = std::string(frontFile) +
                             "<mob id=\"rear\" canbusID=\"610\" width=\"1\"><frame><channel id=\"gear\"/></frame></mob>";
    EXPECT_EQ(import(file("two", body), seen,
                     [](eScriptedChooser& c) {
                         // The chosen base replaces the lowest identifier, 0x600, and the other
                         // object moves by the same distance: 0x640 - 0x600 = 0x40, so 0x610
                         // becomes 0x650.
                         c.baseId = std::make_shared<uint32_t>(0x640);
                         c.bus = 1;
                     }),
              0);
    // The second entry stands for the file's objects together, as the file has more than one.
    EXPECT_EQ(seen.names, (std::vector<wxString>{"front", "<multiple>"}));
    EXPECT_EQ(seen.offered, 0x600u);
    ASSERT_EQ(mobs().getCount(), 2u);
    EXPECT_EQ(mobs().getCanbusId(0), 0x640u);
    EXPECT_EQ(mobs().getCanbusId(1), 0x650u);
    EXPECT_EQ(mobs().getCanifChannel(1), 1u);
    // Input 3 is "gear", created after the three channels of "front", and it belongs to the second
    // object.
    EXPECT_EQ(inputs().getMobIndex(3), 1u);
    testPrompt().clear();
}

// A file body, the version of the project it meets and the expected text of the boxes in the form
// of messages(), closing bar included. An empty message means that no box is shown.
struct eRefusalCase {
    uint16_t version;
    std::string body;
    const char* message;
};

TEST_F(CanxFiles, RefusedFilesShowNoChooserAndChangeNothing)
{
    // One character more than the 30 allowed.
    const std::string longName(31, 'n');
    // The last file holds two message objects but no channel, so there is nothing to import and
    // nothing to report. The second one depends on the version: the type is known, but needs 50.0
    // and meets a project of 40.
    const eRefusalCase cases[] = {
        {84, "<mob id=\"m\"><frame><channel id=\"" + longName + "\"/></frame></mob>",
         "Name 'nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn' too long. Max 30 characters.|"},
        {40, "<mob id=\"m\" type=\"Compound8\"><frame><channel id=\"c\"/></frame></mob>",
         "This CANX requires firmware 50.0 or newer.|"},
        {84, "<mob id=\"m\" type=\"Gearbox\"><frame><channel id=\"c\"/></frame></mob>",
         "This CANX is not supported by this version of the KestrelDesk program.|"},
        {84, "<mob id=\"m\" type=\"MotecM800Set1A\"/><mob id=\"n\" shift=\"2\"/>", ""},
    };
    for (const eRefusalCase& c : cases) {
        // Sets the version for this case and clears what the previous one may have left.
        load(c.version);
        eScriptedChooser::Seen seen;
        EXPECT_EQ(import(file("refused", c.body), seen), -1) << c.body;
        EXPECT_EQ(messages(), c.message) << c.body;
        EXPECT_EQ(mobs().getCount(), 0u);
        EXPECT_EQ(inputs().getCount(), 0u);
        testPrompt().clear();
    }
    // Nothing ticked: no undo step either.
    const int steps = g_undoManager.stepCount();
    eScriptedChooser::Seen seen;
    EXPECT_EQ(import(file("front", frontFile), seen,
                     [](eScriptedChooser& c) { c.tick = [](const eScriptedChooser::Line&) { return false; }; }),
              -1);
    // The chooser did appear; the import ended because no line was ticked.
    EXPECT_EQ(seen.shows, 1);
    EXPECT_EQ(g_undoManager.stepCount(), steps);
    EXPECT_EQ(mobs().getCount(), 0u);
}

TEST_F(CanxFiles, NotAFileOfMessageObjectsIsRefusedAsAWhole)
{
    const std::string folder = eTestEnv::freshFolder("canx_broken");
    // Three ways to fail: XML that is not closed, a well-formed file whose root name differs in
    // case, and a file that is deliberately not written. The first and the last get the same
    // message.
    const std::pair<std::string, std::string> files[] = {
        {folder + "/broken.canx", "<CANbuseXport><mob id='x'>"},
        {folder + "/other.canx", "<canbusexport><mob id='x'/></canbusexport>"},
        {folder + "/missing.canx", ""},
    };
    eTestEnv::writeFile(files[0].first, files[0].second);
    eTestEnv::writeFile(files[1].first, files[1].second);
    const char* expected[] = {"CANX '%s' load failure.\nCheck XML syntax.|", "File '%s' is not valid CANX File.|",
                              "CANX '%s' load failure.\nCheck XML syntax.|"};
    for (int k = 0; k < 3; k++) {
        eScriptedChooser::Seen seen;
        EXPECT_EQ(import(files[k].first, seen), -1);
        std::string message = expected[k];
        message.replace(message.find("%s"), 2, files[k].first);
        EXPECT_EQ(messages(), message);
        // The chooser records its title when it is shown, so an empty one means that the import
        // stopped before that.
        EXPECT_EQ(seen.title, "") << "no chooser";
        EXPECT_EQ(mobs().getCount(), 0u);
        testPrompt().clear();
    }
}

TEST_F(CanxFiles, AFullBusStopsTheImportAndOneUndoRestoresTheImage)
{
    // A bus holds 32 message objects, so 31 leave room for exactly one more.
    for (int i = 0; i < 31; i++)
        add(mobs(), ("m" + std::to_string(i)).c_str(), {{"canbusID", 0x100 + i}});
    attachDevice();
    // A byte copy of the variables in use before the import, for the comparison after the undo.
    const std::vector<uint8_t> image(g_memoryMap.working().variables(),
                                     g_memoryMap.working().variables() + g_memoryMap.variablesUsed);
    const std::string body = std::string(frontFile) +
                             "<mob id=\"rear\" canbusID=\"700\"><frame><channel id=\"gear\"/></frame></mob>";
    eScriptedChooser::Seen seen;
    // "front" takes the last free place, index 31, which is also the result. "rear" finds none,
    // and its channel "gear" is not created either, so 3 inputs remain.
    EXPECT_EQ(import(file("full", body), seen), 31);
    EXPECT_EQ(mobs().getCount(), 32u);
    EXPECT_EQ(inputs().getCount(), 3u);
    EXPECT_EQ(messages(), "CANbus Message Object could not be imported from .CANX file,\nbecause there is no free "
                          "space for it.|");
    // What was imported before the bus was full is still sent to the device.
    EXPECT_TRUE(deviceHolds(inputs().firstVariableIndex, inputs().capacity));
    // One step takes back the new object and its inputs together, and the image matches its
    // earlier state byte for byte.
    g_undoManager.undo();
    const std::vector<uint8_t> after(g_memoryMap.working().variables(),
                                     g_memoryMap.working().variables() + g_memoryMap.variablesUsed);
    EXPECT_TRUE(image == after);
    EXPECT_EQ(mobs().getCount(), 31u);
    EXPECT_EQ(inputs().getCount(), 0u);
}

TEST_F(CanxFiles, WithoutADeviceTheElementsStayAndNothingIsSent)
{
    // The rig's device is on the bus, but the program never connected to it.
    previousCommands = setElementCommandTransport(&rig.transport);
    eScriptedChooser::Seen seen;
    EXPECT_EQ(import(file("front", frontFile), seen), 0);
    // The checks above do not end the test when they fail, so the earlier transport is put back in
    // that case too.
    setElementCommandTransport(previousCommands);
    EXPECT_EQ(mobs().getCount(), 1u);
    EXPECT_EQ(inputs().getCount(), 3u);
    // Compared with 0 and not with an earlier count, because no connection was made that could
    // have sent packets.
    EXPECT_EQ(rig.device.packetsSeen, 0);
}

TEST_F(CanxFiles, TheCompactFrontEndsExportImports)
{
    eKDDescriptorBuilder b;
    // The channels lie one behind the other in the 8 bytes: "rpm" at 0 and 1, "gear" at 2,
    // "odometer" from 3 to 6.
    b.littleEndian(true).requiredVersion(2, 5).variablesSize(8);
    b.add(eKDVar::u32("Base", 0).withRole(0x20).withDefault(0x123));
    b.addChannel(eKDChan::u16("rpm", 0, 0));
    b.addChannel(eKDChan::u8("gear", 2, 0));
    b.addChannel(eKDChan::s32("odometer", 3, 0));
    eKDExportDevice d(b, "Unit");
    const std::string path = kdExportOutputPath("compact_for_import.canx");
    // The file comes from the compact devices' own writer, not from the project's, so this checks
    // that the two agree on the format.
    exportCANX(d.device(), d.descriptor, wxString::FromUTF8(path), nullptr);
    eScriptedChooser::Seen seen;
    EXPECT_EQ(import(path, seen), 0);
    ASSERT_EQ(mobs().getCount(), 1u);
    // The default of the "Base" variable, 0x123, has become the object's identifier.
    EXPECT_EQ(mobs().getCanbusId(0), 0x123u);
    ASSERT_EQ(seen.lines.size(), 3u);
    ASSERT_EQ(inputs().getCount(), 3u);
    for (int32_t i = 0; i < 3; i++)
        EXPECT_EQ(inputs().getSettings(i).mobIndex, 0) << i;
    // A 32-bit value reads as one unsigned byte at its offset.
    const eCanbusInputSettings odometer = inputs().getSettings(2);
    EXPECT_EQ(odometer.dataFormat, 0);
    EXPECT_EQ(odometer.bitCount, 8);
    EXPECT_EQ(odometer.byteOffset, 3);
    EXPECT_EQ(inputs().getSettings(0).dataFormat, 2);
    EXPECT_EQ(messages(), "");
}

TEST_F(CanxFiles, ThePowerUnitsBuiltInStreamForTheDisplayFamily)
{
    const std::string path =
        file("kvq2", "<mob id=\"m_kvq2\" canbusID=\"670\" canbusIF=\"2\" width=\"8\" optimizedType=\"KVQ2\">"
                     "<frame offset=\"0\" id=\"summary\"><channel id=\"c_kvq2_status\"/></frame></mob>");
    // The chooser is told to untick everything, yet the import succeeds: the lines are locked and
    // stay ticked.
    eScriptedChooser::Seen seen;
    EXPECT_EQ(importCanxFile(wxString::FromUTF8(path),
                             scriptedChooser(seen, [](eScriptedChooser& c) {
                                 c.tick = [](const eScriptedChooser::Line&) { return false; };
                             }),
                             currentCanxImportContext(true)),
              0);
    EXPECT_EQ(messages(), "ZDX has built in KVQ support.\nAll KVQ2 data is available in kvq2.* channels.\n"
                          "To enable KVQ2 support, just press OK on the next dialog.|");
    // The lines come from the built-in channel list, not from the file, which has a single
    // channel. Seven stand before o1.status, and indices 7 to 70 hold the 64 values of the
    // outputs.
    ASSERT_EQ(seen.lines.size(), 71u);
    EXPECT_TRUE(seen.locked);
    EXPECT_EQ(seen.lines[0].name, "kvq2.totalCurrent");
    EXPECT_EQ(seen.lines[7].name, "kvq2.o1.status");
    EXPECT_EQ(seen.lines[7].label, "+1 statuses");
    EXPECT_EQ(seen.lines[70].name, "kvq2.o16.voltage");
    for (const eScriptedChooser::Line& l : seen.lines)
        EXPECT_TRUE(l.checked && l.display == l.name && l.details == l.name) << l.name;
    ASSERT_EQ(mobs().getCount(), 1u);
    // The object's type 35 stands in for the channels, so no CAN inputs are created.
    EXPECT_EQ(mobs().getType(0), 35u);
    EXPECT_EQ(inputs().getCount(), 0u);
    // Without the display family the same file is a plain object with its own channel.
    testPrompt().clear();
    load(84);
    eScriptedChooser::Seen plain;
    // In an ordinary project the optimizedType attribute changes nothing: the file's one channel
    // is offered and becomes an input of an object of type 0.
    EXPECT_EQ(import(path, plain), 0);
    EXPECT_EQ(plain.lines.size(), 1u);
    EXPECT_EQ(mobs().getType(0), 0u);
    EXPECT_EQ(inputs().getCount(), 1u);
}

} // namespace

namespace {

TEST_F(CanxFiles, ThousandsOfOverLongNamesMakeOneBoxWithTheirCount)
{
    std::string body = "<mob id=\"m\" canbusID=\"600\"><frame offset=\"0\">";
    // Every name has at least 32 characters, two more than allowed, and the number at the end
    // keeps them distinct.
    for (int i = 0; i < 9000; i++)
        body += "<channel id=\"" + std::string(31, 'n') + std::to_string(i) + "\"/>";
    body += "</frame></mob>";
    eScriptedChooser::Seen seen;
    EXPECT_EQ(import(file("long_names", body), seen), -1);
    EXPECT_EQ(seen.shows, 0);
    const std::string shown = messages();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '|'), 1) << "one box";
    // Searching backwards from position 0 can match only at the start, so this checks how the
    // message begins.
    EXPECT_EQ(shown.rfind("9000 names too long. Max 30 characters: '" + std::string(31, 'n') + "0'", 0), 0u) << shown;
    // Five names are listed and the rest counted: 9000 - 5 = 8995.
    EXPECT_NE(shown.find(" and 8995 more"), std::string::npos) << shown;
    EXPECT_EQ(mobs().getCount(), 0u);
    EXPECT_EQ(inputs().getCount(), 0u);
}

// The second pass reads every count, position and offset as the file gives it: what a CAN input
// cannot hold is skipped, and all of them are counted in one box.
TEST_F(CanxFiles, LayoutsOutsideTheirRangeAreSkippedAndCountedInOneBox)
{
    // Two channels fit: "good" uses bits 4 to 15 of its 16, "free" bits 40 to 55 of 64. The others
    // each break one limit: "word7" would need a ninth byte, "field60" ends at bit 68, the
    // multiplier 40000 exceeds the signed 16-bit maximum of 32767, and "row5" lies in frame 5 of
    // an object of 2.
    const std::string body =
        "<mob id=\"m\" canbusID=\"600\" width=\"2\">"
        "<frame offset=\"0\">"
        "<channel id=\"good\" type=\"u16-be\" byteOffset=\"6\" bitCount=\"12\" bitPosition=\"4\" multiplier=\"-3\"/>"
        "<channel id=\"byte253\" type=\"u8\" byteOffset=\"253\"/>"
        "<channel id=\"word7\" type=\"u16-le\" byteOffset=\"7\"/>"
        "<channel id=\"bit231\" type=\"u8\" bitPosition=\"231\" bitCount=\"1\"/>"
        "<channel id=\"count255\" type=\"u16-le\" bitCount=\"255\"/>"
        "<channel id=\"count0\" type=\"u8\" bitCount=\"0\"/>"
        "<channel id=\"field60\" type=\"u64-le\" bitPosition=\"60\" bitCount=\"8\"/>"
        "<channel id=\"multiplier\" type=\"u8\" multiplier=\"40000\"/>"
        "<channel id=\"free\" type=\"s64-be\" bitPosition=\"40\" bitCount=\"16\"/>"
        "</frame>"
        "<frame offset=\"5\"><channel id=\"row5\" type=\"u8\"/></frame>"
        "</mob>";
    eScriptedChooser::Seen seen;
    // Channels that are skipped do not make the import fail: the object is created at index 0 with
    // the two that fit.
    EXPECT_EQ(import(file("ranges", body), seen), 0);
    ASSERT_EQ(inputs().getCount(), 2u);
    EXPECT_EQ(inputs().getName(0), "good");
    EXPECT_EQ(inputs().getSettings(0).byteOffset, 6u);
    EXPECT_EQ(inputs().getSettings(0).bitCount, 12u);
    EXPECT_EQ(inputs().getName(1), "free");
    EXPECT_EQ(inputs().getSettings(1).bitPosition, 40u);
    const std::string shown = messages();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '|'), 1) << shown;
    // The total counts all channels of the file, 10, of which 8 are skipped.
    EXPECT_EQ(shown.rfind("8 of 10 CANbus Input(s) could not be imported from .CANX file,\nbecause their layout lies "
                          "outside its range: 'byte253: byte offset 253 outside the frame', 'word7: byte offset 7",
                          0),
              0u)
        << shown;
    // Five of the eight are named with their reason, which leaves 3.
    EXPECT_NE(shown.find(" and 3 more"), std::string::npos) << shown;
}

} // namespace
