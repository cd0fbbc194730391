// The DBC import's engine on the shipped definition at versions 79 and 84 and a simulated
// device: channel names of the records, the width question, the filter, message objects for
// runs of neighbouring identifiers and for blocks of multiplexer values, the reports, the one
// packet, the undo step, and a second import of the same file.
#include "model/candatabase/dbc_import.h"
#include "model/candatabase/dbc_to_canx.h"
#include "model/projectitems/can_kinds_fixture.h"
#include "support/scripted_prompt.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A test passes DBC text to read(), ticks records and calls importSelected() with a bus and a
// family, then compares the global adapters, the device and the prompt's boxes with values worked
// out by hand. Answers to questions are pushed before the call that asks them. This function joins
// the boxes with a '|' after each, so one string checks their wording, order and number. The
// prompt keeps its records until cleared, so a test that compares boxes more than once clears them
// in between.
std::string messages()
{
    std::string out;
    for (const ePromptRecord& r : testPrompt().records())
        if (r.kind == "message" || r.kind == "labelled")
            out += r.message.utf8_string() + "|";
    return out;
}

// A DBC file of the given message and signal lines.
std::string dbcText(const std::string& body) { return "VERSION \"\"\n\nBU_: ECU\n\n" + body + "\n"; }

// A plain 8-bit signal at byte 0 of a message.
std::string plainMessage(unsigned id, const std::string& name, const std::string& signal)
{
    // An 8-bit signal with factor 1 inside the frame raises neither the width question nor a
    // layout warning, so tests built on it can expect no box. The blank line at the end lets
    // messages be joined.
    return "BO_ " + std::to_string(id) + " " + name + ": 8 ECU\n SG_ " + signal +
           " : 0|8@1+ (1,0) [0|255] \"\" ECU\n\n";
}

// With this family, plain signals import as usual, while multiplexed ones are refused at version
// 84; zdxFamily lets them through.
const eFamilyBuild noFamily{};
const eFamilyBuild zdxFamily{false, true, false};

// A test starts from an empty project at version 84. One that needs another version, a set
// capacity or a fresh project calls load() again, which replaces what SetUp made.
class DbcImport : public CanKindsOnADevice {
protected:
    void SetUp() override
    {
        CanKindsOnADevice::SetUp();
        load(84);
    }
    void read(const std::string& body)
    {
        // A new engine drops the records and ticks of the file read before. Channel names are
        // chosen in makeRecords() against the project as it is then, so elements that should
        // affect them must be added before read().
        engine = eDbcImport();
        const std::string text = dbcText(body);
        engine.dbc.read(text.data(), text.size());
        engine.makeRecords();
    }
    // Signal names may repeat in a file, so all records of that name are ticked. A name that
    // matches none fails the test, which would otherwise import nothing without a reason.
    void tick(const char* signal)
    {
        bool found = false;
        for (eDbcImportRecord& r : engine.records)
            if (r.signalName == signal) {
                r.checked = true;
                found = true;
            }
        EXPECT_TRUE(found) << signal;
    }
    // Records that are not importable are ticked as well, so the import itself has to pass over
    // them.
    void tickAll()
    {
        for (eDbcImportRecord& r : engine.records)
            r.checked = true;
    }
    std::vector<std::string> channelNames() const
    {
        std::vector<std::string> out;
        for (const eDbcImportRecord& r : engine.records)
            out.push_back(r.channelName.utf8_string());
        return out;
    }
    std::vector<uint8_t> image() const
    {
        // Two pointers cannot form a list of bytes, so the braces call the range constructor and
        // copy the used part of the image. Later edits leave the copy as it is, which makes it fit
        // for a comparison after undo.
        return {g_memoryMap.working().variables(), g_memoryMap.working().variables() + g_memoryMap.variablesUsed};
    }
    eDbcImport engine;
};

// A multiplexed message: an 8-bit switch at bit 0 (little-endian, a layout firmware before 80
// knows) and signals for multiplexer values 3, 9 and 17.
const char* muxMessage = "BO_ 1536 Engine: 8 ECU\n"
                         " SG_ Mode M : 0|8@1+ (1,0) [0|255] \"\" ECU\n"
                         " SG_ Oil m3 : 8|8@1+ (1,0) [0|255] \"\" ECU\n"
                         " SG_ Fuel m9 : 8|8@1+ (1,0) [0|255] \"\" ECU\n"
                         " SG_ Boost m17 : 8|8@1+ (1,0) [0|255] \"\" ECU\n";

// Width code n covers 2^n frames and the object starts at a multiple of that number, so an input's
// offset is its message's identifier minus the object's.
struct eRunCase {
    std::vector<unsigned> ids;
    std::vector<std::pair<uint32_t, uint32_t>> objects;  // (identifier, width code)
    std::vector<int> offsets;                             // frame offset of each input
};

TEST_F(DbcImport, NeighbouringIdentifiersShareAMessageObjectOfOneTwoFourOrEightFrames)
{
    // 0x101 and 0x102 lie in different pairs, so they take the block of four at 0x100 and get
    // offsets 1 and 2. 0x101 and 0x104 need the block of eight, code 3. 0x107 and 0x108 are
    // neighbours, but a block of eight ends between them, so each gets an object of its own.
    const eRunCase cases[] = {
        {{0x100, 0x101}, {{0x100, 1}}, {0, 1}},
        {{0x101, 0x102}, {{0x100, 2}}, {1, 2}},
        {{0x104}, {{0x104, 0}}, {0}},
        {{0x101, 0x104}, {{0x100, 3}}, {1, 4}},
        {{0x107, 0x108}, {{0x107, 0}, {0x108, 0}}, {0, 0}},
    };
    for (const eRunCase& c : cases) {
        load(84);
        std::string body;
        for (size_t k = 0; k < c.ids.size(); k++)
            body += plainMessage(c.ids[k], "M" + std::to_string(k), "S" + std::to_string(k));
        read(body);
        tickAll();
        // The result is the index of the first message object the import made or found, and -1
        // when there is none.
        EXPECT_EQ(engine.importSelected(0, noFamily), 0);
        ASSERT_EQ(mobs().getCount(), c.objects.size()) << c.ids[0];
        for (size_t k = 0; k < c.objects.size(); k++) {
            EXPECT_EQ(mobs().getCanbusId(int32_t(k)), c.objects[k].first);
            EXPECT_EQ(mobs().getWidth(int32_t(k)), c.objects[k].second);
        }
        // A shared object takes the name of the first message in its run.
        EXPECT_EQ(mobs().getName(0), "M0");
        ASSERT_EQ(inputs().getCount(), c.offsets.size());
        for (size_t k = 0; k < c.offsets.size(); k++)
            EXPECT_EQ(inputs().getSettings(int32_t(k)).mobOffset, c.offsets[k]) << c.ids[0] << " input " << k;
        EXPECT_EQ(messages(), "");
        testPrompt().clear();
    }
}

TEST_F(DbcImport, MultiplexedSignalsBecomeCompoundObjectsOfEightValues)
{
    attachDevice();
    const int packets = rig.device.packetsSeen;
    read(muxMessage);
    tickAll();
    EXPECT_EQ(engine.importSelected(1, zdxFamily), 0);
    ASSERT_EQ(mobs().getCount(), 3u);
    // The names give the block's start in hexadecimal, so the block from 16 is "m=10".
    const char* names[] = {"Engine_m=0", "Engine_m=8", "Engine_m=10"};
    const uint32_t starts[] = {0, 8, 16};
    for (int32_t k = 0; k < 3; k++) {
        EXPECT_EQ(mobs().getName(k), names[k]);
        EXPECT_EQ(mobs().getCanbusId(k), 0x600u);
        EXPECT_EQ(mobs().getType(k), 0xD0u);
        EXPECT_EQ(mobs().getMuxStart(k), starts[k]);
        EXPECT_EQ(mobs().getCanifChannel(k), 1u);
    }
    ASSERT_EQ(inputs().getCount(), 3u);
    const char* inputNames[] = {"Oil", "Fuel", "Boost"};
    // A block holds eight multiplexer values and the offset counts from its start: 3 is 3 in block
    // 0, 9 - 8 = 1 in block 8, and 17 - 16 = 1 in block 16.
    const int offsets[] = {3, 1, 1};
    for (int32_t k = 0; k < 3; k++) {
        EXPECT_EQ(inputs().getName(k), inputNames[k]);
        EXPECT_EQ(inputs().getSettings(k).mobOffset, offsets[k]);
        EXPECT_EQ(inputs().getMobIndex(k), uint32_t(k));
    }
    EXPECT_EQ(messages(), "");
    EXPECT_EQ(rig.device.packetsSeen - packets, 1) << "one packet for all new elements";
    // The comparison runs over the whole capacity of both arrays, so elements that were not filled
    // must match on the device too.
    EXPECT_TRUE(deviceHolds(mobs().firstVariableIndex, mobs().capacity));
    EXPECT_TRUE(deviceHolds(inputs().firstVariableIndex, inputs().capacity));
}

TEST_F(DbcImport, BeforeVersion80OnlyTheFirstTwoBlocksOfAFixedMultiplexer)
{
    load(79);
    read(muxMessage);
    tickAll();
    EXPECT_EQ(engine.importSelected(0, zdxFamily), 0);
    // Values 3 and 9 fall into the blocks from 0 and 8. Value 17 needs a block from 16, which
    // version 79 does not have, so Boost is left out together with its object and the box names
    // the reason.
    ASSERT_EQ(mobs().getCount(), 2u);
    EXPECT_EQ(mobs().getName(1), "Engine_m=8");
    EXPECT_EQ(mobs().getType(0), 0xD0u);
    EXPECT_EQ(mobs().getType(1), 0xD1u) << "the second block is told apart by its type";
    EXPECT_EQ(inputs().getCount(), 2u);
    EXPECT_EQ(inputs().getMobIndex(1), 1u);
    EXPECT_EQ(messages(), "Following features require firmware 80.0 or later:\n"
                          "\t- compound multiplexer start value more than 8\n\n"
                          "Please upgrade the firmware of your device.|");
}

TEST_F(DbcImport, WithoutAFamilyMultiplexedSignalsMakeNothingButTheUndoStepAndTheReason)
{
    const int steps = g_undoManager.stepCount();
    read(muxMessage);
    tickAll();
    EXPECT_EQ(engine.importSelected(0, noFamily), -1);
    EXPECT_EQ(mobs().getCount(), 0u);
    EXPECT_EQ(inputs().getCount(), 0u);
    // The undo step is added even though no element was made, so a caller cannot tell from the
    // step count whether the import succeeded; the -1 tells it.
    EXPECT_EQ(g_undoManager.stepCount(), steps + 1);
    EXPECT_EQ(g_undoManager.stepName(g_undoManager.stepCount() - 1), "Load DBC File");
    EXPECT_EQ(messages(), "Compound streams require newer version of the firmware.\nFirmware 80.0 or later is "
                          "recommended.\n\nPlease upgrade the firmware of your device.|");
}

TEST_F(DbcImport, AnInputAlreadyOnTheFoundObjectIsSkippedAndReported)
{
    add(mobs(), "Dash", {{"canbusID", 0x100}, {"width", 0}, {"type", 0}});
    // The record keeps the name Speed, since only Speed-1 is taken. The import still recognises
    // Speed-1 on the object with the same identifier, width and type as this signal, and skips it.
    add(inputs(), "Speed-1", {{"mobIndex", 0}});
    read(plainMessage(0x100, "Dash", "Speed"));
    tick("Speed");
    EXPECT_EQ(engine.records[0].channelName, "Speed");
    EXPECT_EQ(engine.importSelected(0, noFamily), 0);
    EXPECT_EQ(mobs().getCount(), 1u);
    EXPECT_EQ(inputs().getCount(), 1u);
    EXPECT_EQ(messages(), "1 of 1 CANbus Input(s) skipped,\nbecause already included in project.|");
}

TEST_F(DbcImport, FullInputsAreCountedAndFullBusStopsTheImport)
{
    load(84, {{"canbusInputs", 2}});
    read(plainMessage(0x100, "A", "One") + plainMessage(0x101, "B", "Two") + plainMessage(0x200, "C", "Three"));
    tickAll();
    // One and Two fill both places and share the object at 0x100. Three finds no room, yet its
    // object at 0x200 is made, hence two objects and one input counted as left out.
    EXPECT_EQ(engine.importSelected(0, noFamily), 0);
    EXPECT_EQ(mobs().getCount(), 2u) << "objects of later runs are still made";
    EXPECT_EQ(inputs().getCount(), 2u);
    EXPECT_EQ(messages(), "1 of 3 CANbus Input(s) could not be imported from .DBC file,\nbecause there is no free "
                          "space for it.|");
    testPrompt().clear();

    load(84);
    // 31 of the 32 places are taken, which leaves index 31 for the import.
    for (int i = 0; i < 31; i++)
        add(mobs(), ("m" + std::to_string(i)).c_str(), {{"canbusID", 0x700 + i}});
    attachDevice();
    const std::vector<uint8_t> before = image();
    // The multiplexed message stands first in the text, but the plain runs are imported first:
    // 0x100 takes the last place, 0x200 finds none and ends the import. Had the compound objects
    // been reached, noFamily would have added its firmware message to the box.
    read(muxMessage + std::string("\n") + plainMessage(0x100, "A", "One") + plainMessage(0x200, "C", "Three"));
    tickAll();
    EXPECT_EQ(engine.importSelected(0, noFamily), 31);
    EXPECT_EQ(mobs().getCount(), 32u);
    EXPECT_EQ(inputs().getCount(), 1u);
    EXPECT_EQ(messages(), "CANbus Message Object could not be imported from .DBC file,\nbecause there is no free "
                          "space for it.|")
        << "the error box alone: the compound objects were never reached";
    // An import that stops halfway must still have sent the device what it made up to then.
    EXPECT_TRUE(deviceHolds(mobs().firstVariableIndex, mobs().capacity));
    g_undoManager.undo();
    // A plain comparison keeps a failure from printing two whole memory images.
    EXPECT_TRUE(before == image()) << "one undo restores the image";
}

TEST_F(DbcImport, ASecondImportNumbersTheNamesAndAddsTheInputsAgain)
{
    const std::string body = plainMessage(0x100, "Dash", "EngineSpeed");
    read(body);
    tickAll();
    EXPECT_EQ(engine.importSelected(0, noFamily), 0);
    read(body);
    // EngineSpeed is now in use, so the record is numbered. Under that new name the signal does
    // not count as already included, and a second input joins the same object, unlike the Speed-1
    // case above.
    EXPECT_EQ(channelNames(), (std::vector<std::string>{"EngineSpeed-2"}));
    tickAll();
    EXPECT_EQ(engine.importSelected(0, noFamily), 0);
    EXPECT_EQ(mobs().getCount(), 1u);
    ASSERT_EQ(inputs().getCount(), 2u);
    EXPECT_EQ(inputs().getName(1), "EngineSpeed-2");
    EXPECT_EQ(messages(), "");
}

TEST_F(DbcImport, AnObjectOfThisImportThatTookAChannelNameGivesTheInputTheNextNumber)
{
    // The message object is named Gear, as is the signal of the next message.
    read(plainMessage(0x100, "Gear", "Speed") + plainMessage(0x300, "Other", "Gear"));
    // Both names are free while the file is read. During the import the object for 0x100 takes
    // Gear first, so the name has to be checked again when the input is made.
    EXPECT_EQ(channelNames(), (std::vector<std::string>{"Speed", "Gear"}));
    tickAll();
    EXPECT_EQ(engine.importSelected(0, noFamily), 0);
    ASSERT_EQ(inputs().getCount(), 2u);
    EXPECT_EQ(mobs().getName(0), "Gear");
    EXPECT_EQ(inputs().getName(1), "Gear-2");
    EXPECT_EQ(messages(), "");
}

TEST_F(DbcImport, ChannelNamesAreUniqueAndFitThirtyCharacters)
{
    const std::string long35 = "ABCDEFGHIJabcdefghijKLMNOPQRSTuvwxy";
    read(plainMessage(0x100, "A", "Speed") + plainMessage(0x200, "B", "Speed") + plainMessage(0x300, "C", long35));
    // Names that repeat within the file are numbered from 1 on, the first one included; a name
    // that occurs once gets no number and is just cut from 35 to 30 characters.
    EXPECT_EQ(channelNames(), (std::vector<std::string>{"Speed-1", "Speed-2", long35.substr(0, 30)}));

    add(inputs(), long35.substr(0, 30).c_str(), {{"mobIndex", 255}});
    read(plainMessage(0x300, "C", long35));
    // The cut name is taken by a project input, so the number starts at 2, and the base gives up
    // two more characters to keep the limit: 28 + 2 = 30.
    EXPECT_EQ(channelNames(), (std::vector<std::string>{long35.substr(0, 28) + "-2"}));
}

TEST_F(DbcImport, TheWidthQuestionCountsEverySignalWiderThan16Bits)
{
    read("BO_ 256 A: 8 ECU\n SG_ Wide1 : 0|32@1+ (1,0) [0|1] \"\" ECU\n SG_ Wide2 : 32|32@1+ (1,0) [0|1] \"\" ECU\n"
         "BO_ 257 B: 8 ECU\n SG_ Mx m1 : 0|32@1+ (1,0) [0|1] \"\" ECU\n SG_ Ok : 32|16@1+ (1,0) [0|1] \"\" ECU\n");
    wxString first;
    // Wide1, Wide2 and Mx have 32 bits each; Ok has exactly 16 and does not count. Ticks play no
    // part, as none are set here.
    EXPECT_EQ(engine.countWideSignals(first), 3) << "the multiplexed signal without a switch counts too";
    EXPECT_EQ(first, "Wide1");
    EXPECT_FALSE(engine.records[2].importable);
    testPrompt().pushButton(wxCANCEL);
    EXPECT_FALSE(engine.checkSignalWidths(nullptr));
    EXPECT_EQ(messages(), "3 signals have more than 16 bits (e.g. 'Wide1').\nUpper bits will be truncated to 16 bits.|");
    // Continue is the caption of the OK button, so wxOK goes on with the import and wxCANCEL gives
    // it up.
    EXPECT_EQ(testPrompt().records().back().choices[0], "Continue");
    EXPECT_EQ(dbcWidthQuestion(1, "X"), "1 signal has more than 16 bits (e.g. 'X').\nUpper bits will be truncated to 16 bits.");
    testPrompt().clear();
    testPrompt().pushButton(wxOK);
    EXPECT_TRUE(engine.checkSignalWidths(nullptr));
}

TEST_F(DbcImport, FilterWordsMatchNameOrUnitInAnyCase)
{
    eDbcImportRecord r;
    r.signalName = "OilPressure";
    r.dbcUnit = "Temp";
    // All words must be found, each in the name or in the unit: "oil" is in the name and "temp" in
    // the unit. An empty list lets everything through, and "pt" fails because neither text has
    // those letters side by side in that order.
    const std::pair<std::vector<wxString>, bool> cases[] = {
        {{}, true}, {{"oil", "temp"}, true}, {{"oil", "press"}, true}, {{"oil", "water"}, false}, {{"pt"}, false},
    };
    for (const auto& [words, expected] : cases)
        EXPECT_EQ(eDbcImport::matchesFilter(r, words), expected) << words.size();
}

TEST_F(DbcImport, ASignalWhoseScalingCannotBeLaidOutIsListedNotImported)
{
    read("BO_ 256 A: 8 ECU\n SG_ Zero : 0|8@1+ (0,0) [0|1] \"\" ECU\n SG_ Good : 8|8@1+ (1,0) [0|1] \"\" ECU\n");
    tickAll();
    // The box with warnings asks whether to save them, so an answer has to be waiting.
    testPrompt().pushButton(wxNO);
    EXPECT_EQ(engine.importSelected(0, noFamily), 0);
    ASSERT_EQ(inputs().getCount(), 1u);
    EXPECT_EQ(inputs().getName(0), "Good");
    EXPECT_EQ(messages(), "1 of 2 CANbus Input(s) could not be imported from .DBC file,\nbecause a CAN input cannot "
                          "read them as they are: Zero\n\n1 warning:\nline 6: signal 'Zero' has factor 0 and offset 0, "
                          "which cannot be laid out; skipped\n|");
}

// Signals a CAN input would read other bits of are not imported: each named on its line in the
// one box of the import, counted with the rest.
TEST_F(DbcImport, SignalsPastTheFrameAreWarnedAboutOnTheirLineNotImported)
{
    read("BO_ 256 Fd: 64 ECU\n SG_ Inside : 0|8@1+ (1,0) [0|1] \"\" ECU\n SG_ Past : 256|8@1+ (1,0) [0|1] \"\" ECU\n"
         "BO_ 257 Short: 2 ECU\n SG_ Outside : 16|8@1+ (1,0) [0|1] \"\" ECU\n");
    tickAll();
    testPrompt().pushButton(wxNO);
    EXPECT_EQ(engine.importSelected(0, noFamily), 0);
    ASSERT_EQ(inputs().getCount(), 1u);
    EXPECT_EQ(inputs().getName(0), "Inside");
    const std::string shown = messages();
    // messages() ends each box with '|', so a count of one means that both warnings came in a
    // single box.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '|'), 1) << shown;
    EXPECT_NE(shown.find("2 of 3 CANbus Input(s)"), std::string::npos) << shown;
    EXPECT_NE(shown.find("line 7: signal 'Past' lies in bytes 32-32 of CAN FD message 'Fd'"), std::string::npos)
        << shown;
    EXPECT_NE(shown.find("line 9: signal 'Outside' lies in bytes 2-2, outside the 2 bytes"), std::string::npos)
        << shown;
}

} // namespace

namespace {

TEST_F(DbcImport, EveryCorpusFileImportsWithoutACrashAndItsReportsAreKept)
{
    const std::string corpus = eTestEnv::sourceDir() + "/tests/fixtures/dbc";
    const std::string out = eTestEnv::buildDir() + "/test-output/dbc_import";
    eTestEnv::run("mkdir -p '" + out + "'", nullptr);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(corpus))
        if (entry.path().extension() == ".dbc")
            files.push_back(entry.path().string());
    // A directory is listed in no fixed order; sorting keeps the report file comparable from run
    // to run.
    std::sort(files.begin(), files.end());
    // A missing or thinned-out corpus would otherwise pass with few files or none tested.
    ASSERT_GE(files.size(), 50u);
    std::string reports;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        // Each file gets a fresh project, so names and objects of the previous file cannot affect
        // its report.
        load(84, {{"canbusInputs", 128}});
        engine = eDbcImport();
        ASSERT_TRUE(engine.load(wxString::FromUTF8(file)));
        tickAll();
        // The box of warnings asks whether to save them: answered where the import will show it.
        bool warns = false;
        for (const eDbcImportRecord& r : engine.records) {
            if (!r.importable)
                continue;
            std::vector<wxString> w;
            eCanbusInputSettings settings;
            bool truncated = false;
            const eDbcMessage& m = engine.dbc.messages[size_t(r.messageIndex)];
            // The same fit and layout checks tell beforehand whether the box will come. They run
            // from left to right, so w is filled before it is tested, and the version must be the
            // one loaded above.
            warns = warns || !dbcSignalFits(m, *r.signal, &w) ||
                    !layoutDbcSignal(settings, *r.signal, engine.units, truncated, 84, &w) || !w.empty();
        }
        if (warns)
            testPrompt().pushButton(wxNO);
        const int32_t first = engine.importSelected(0, zdxFamily);
        const bool anyImportable = std::any_of(engine.records.begin(), engine.records.end(),
                                               [](const eDbcImportRecord& r) { return r.importable; });
        // The project was empty, so the first object has index 0; a file with no importable signal
        // makes none and gives -1.
        EXPECT_EQ(first, anyImportable ? 0 : -1);
        reports += std::filesystem::path(file).filename().string() + ": " + std::to_string(mobs().getCount()) +
                   " objects, " + std::to_string(inputs().getCount()) + " inputs\n" + messages() + "\n";
        // Without this, the next file's report would repeat the boxes of this one.
        testPrompt().clear();
    }
    eTestEnv::writeFile(out + "/corpus_reports.txt", reports);
}

} // namespace

namespace {

TEST_F(DbcImport, AFileOfManyEqualNamesNumbersThemInOnePass)
{
    std::string body = "BO_ 256 A: 8 ECU\n";
    // If each name were compared with all earlier ones, 20000 equal names would take about 200
    // million comparisons. The checks cover the numbers given; a slow method would show in the
    // running time.
    for (int i = 0; i < 20000; i++)
        body += " SG_ Speed : 0|8@1+ (1,0) [0|1] \"\" ECU\n";
    read(body);
    ASSERT_EQ(engine.records.size(), 20000u);
    EXPECT_EQ(engine.records[0].channelName, "Speed-1");
    EXPECT_EQ(engine.records[19999].channelName, "Speed-20000");
}

} // namespace
