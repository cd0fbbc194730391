// Subtable operations on the simulated device: the image after each, the switch tables that
// refer to the group, one packet per operation, the device's tables area equal to ours (and
// read by the block peer), undo, names, the memory checks and random sequences.
#include "model/configtreestructure/config_tree_structure.h"
#include "model/configtreestructure/param_block.h"
#include "model/configtreestructure/subtables.h"
#include "model/memorymap/image_test_support.h"
#include "model/memorymap/table_block_peer.h"
#include "model/memorymap/table_content.h"
#include "model/projectitems/undo_history.h"
#include "core/transport.h"
#include "foundation/product.h"
#include "support/core/full_device_rig.h"
#include "support/core/sim_device_image.h"
#include "support/subtable_definition.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {
using Bytes = std::vector<uint8_t>;
using Row = std::vector<int32_t>;

// Each test changes the table area in g_memoryMap through the subtable functions. These send over
// the transport set in SetUp, and the simulated device applies the packets to its own image. The
// test then compares both images byte for byte. The block pointers belong to the loaded tree, so
// they hold until the next load.
class Subtables : public ::testing::Test {
public:
    void SetUp() override
    {
        testPrompt().clear();
        load(16);
        ASSERT_TRUE(rig.connect());
        // The former transport is kept because the setting outlives the test, while rig is
        // destroyed with the fixture.
        previousTransport = setSubtableTransport(&rig.transport);
    }
    void TearDown() override
    {
        // Must happen before the fixture's members go, or the subtable functions would keep a
        // pointer into a destroyed rig.
        setSubtableTransport(previousTransport);
        g_configTree.clear();
        eTestDefinition reset;
        testPrompt().clear();
    }
    void load(int userTablesKiB)
    {
        ASSERT_TRUE(eSubtableDefinition::load(userTablesKiB));
        // The pointers are looked up again after every load, since the tests call load more than
        // once and the tree's blocks are then new ones.
        fuel = g_configTree.findParamBlock("Engine", "Fuel");
        spark = g_configTree.findParamBlock("Engine", "Spark");
        switches = g_configTree.findParamBlock("Switches", "Sw");
        ASSERT_NE(fuel, nullptr);
        ASSERT_NE(spark, nullptr);
        ASSERT_NE(switches, nullptr);
        ASSERT_EQ(fuel->kind, 1);
        // The expected values below rest on these sizes: five slots in Fuel, and two switch
        // tables.
        ASSERT_EQ(fuel->subTableCount, 5);
        ASSERT_EQ(switches->subTableCount, 2);
    }
    // The subtables of a group are consecutive tables, so subtable i is table tableIndex + i.
    eMemoryMapTblEntry& sub(const eParamBlock* group, int i) { return table(group->tableIndex + i); }
    eMemoryMapTblEntry& sw(int k) { return sub(switches, k); }

    // Fuel with used subtables named as given, Spark with sparkUsed, the switch rows pointing at
    // them (switch 0: Fuel, Spark, Fuel; switch 1: Spark, Fuel, table 999), then the device
    // brought in step by a whole upload.
    void prepare(const std::vector<wxString>& fuelNames, int sparkUsed = 3)
    {
        for (size_t i = 0; i < fuelNames.size(); i++) {
            ASSERT_TRUE(g_memoryMap.initSubTable(fuel->tableIndex + int(i), fuelNames[i]));
            // Subtable i gets 10 + i in its first cell, so subtable 1 holds 11, which the
            // duplicate test reads back from the copy.
            sub(fuel, int(i)).setRawCell(0, 0, 10 + int(i));  // tells the subtables apart
        }
        // Starts at 1 because Spark's first subtable is already in use after the load; the default
        // of 3 adds two more.
        for (int i = 1; i < sparkUsed; i++)
            ASSERT_TRUE(g_memoryMap.initSubTable(spark->tableIndex + i, ""));
        ASSERT_TRUE(g_memoryMap.initSubTable(switches->tableIndex + 1, ""));
        const int f = fuel->tableIndex, s = spark->tableIndex;
        // A switch row names its group by the table index of the group's first subtable, kept in
        // the row's y bin. 999 is the index of neither group, so that row must stay as it is
        // through every operation.
        const int rows[2][3] = {{f, s, f}, {s, f, 999}};
        for (int k = 0; k < 2; k++)
            for (int j = 0; j < 3; j++) {
                sw(k).yAxis.setRawBin(j, rows[k][j]);
                const bool isSpark = rows[k][j] == s;
                // A switch cell holds a subtable number counted from 1. Fuel rows get 1, 2, 3, 4;
                // Spark has three subtables by default, so its fourth cell goes back to 1 and the
                // row reads 1, 2, 3, 1.
                for (int c = 0; c < 4; c++)
                    sw(k).setRawCell(c, j, isSpark ? (c == 3 ? 1 : c + 1) : c + 1);
            }
        ASSERT_TRUE(g_memoryMap.sendWholeConfiguration(rig.transport, rig.comm));
        // Both undo managers are emptied so that the step counts in the tests cover the operations
        // alone, not this preparation.
        g_memoryMap.undoManager.clear();
        g_undoManager.clear();
        expectInStep("after the whole upload");
    }
    Row switchRow(int k, int j)
    {
        Row r;
        for (int c = 0; c < 4; c++)
            r.push_back(sw(k).getRawCell(c, j));
        return r;
    }
    std::vector<wxString> shownNames(const eParamBlock* group)
    {
        std::vector<wxString> out;
        for (int i = 0; i < group->countUsedSubTables(); i++)
            out.push_back(sub(group, i).getDisplayName());
        return out;
    }
    Bytes ourTables() const
    {
        const uint8_t* a = g_memoryMap.working().tables();
        // The first two bytes of the area give its used length, high byte first, so the unused
        // rest behind it is left out of the comparison.
        return Bytes(a, a + (a[0] << 8 | a[1]));
    }
    Bytes deviceTables() const
    {
        const uint32_t used = device.tablesUsed();
        // The length comes from the device's own record, so a device area that is too long or too
        // short also fails the comparison.
        return Bytes(device.image.begin() + eSimDeviceImage::tables, device.image.begin() + eSimDeviceImage::tables + used);
    }
    void expectInStep(const std::string& when)
    {
        EXPECT_EQ(deviceTables(), ourTables()) << when;
        // A refused item could leave both images equal by chance, so refusals are checked
        // separately.
        EXPECT_EQ(device.refusedItems, 0) << when;
    }
    // Our table records as the block peer prints a table.
    static std::string describe(const eMemoryMapTblEntry& t)
    {
        const auto list = [](const std::vector<int32_t>& v) {
            std::string s = "[";
            for (size_t i = 0; i < v.size(); i++)
                s += (i ? "," : "") + std::to_string(v[i]);
            return s + "]";
        };
        std::vector<int32_t> x, y;
        std::string cells = "[";
        if (t.width() > 0) {
            for (int i = 0; i < t.width(); i++)
                x.push_back(t.xAxis.rawBin(i));
            for (int j = 0; j < t.height(); j++)
                y.push_back(t.yAxis.rawBin(j));
            for (int j = 0; j < t.rows(); j++) {
                std::vector<int32_t> row;
                for (int i = 0; i < t.width(); i++)
                    row.push_back(t.getRawCell(i, j));
                cells += (j ? "," : "") + list(row);
            }
        }
        cells += "]";
        // The first two bytes of the axis bins as one number, high byte first, or 0 when the table
        // has no such axis.
        const auto word = [](const eTableAxis& a) { return a.present() ? int(a.bins[0] << 8 | a.bins[1]) : 0; };
        return "{\"cells\":" + cells + ",\"cols\":" + std::to_string(t.width()) + ",\"name\":\"" +
               std::string(t.getUserName().utf8_str()) + "\",\"rows\":" + std::to_string(t.height()) +
               ",\"type\":" + std::to_string(t.cellType()) + ",\"x\":" + list(x) +
               ",\"xWord\":" + std::to_string(t.width() ? word(t.xAxis) : 0) + ",\"y\":" + list(y) +
               ",\"yWord\":" + std::to_string(t.height() && t.width() ? word(t.yAxis) : 0) + "}";
    }
    void expectPeerReadsTheDevice(const std::string& when)
    {
        std::vector<std::string> ours;
        for (const eMemoryMapTblEntry& t : g_memoryMap.tables)
            ours.push_back(describe(t));
        EXPECT_EQ(tableBlockPeer::area(deviceTables()), ours) << when;
    }
    // Packets the device applied since the mark, each sent on channel 1.
    int packetsSince(size_t mark, size_t frameMark)
    {
        const std::vector<eSimFrame> frames = rig.sent();
        std::vector<uint8_t> headers;
        for (size_t i = frameMark; i < frames.size(); i++)
            if (frames[i].id == 0x012)
                headers.push_back(frames[i].data[0]);
        const int packets = int(rig.device.appliedPayloads.size() - mark);
        EXPECT_EQ(headers, std::vector<uint8_t>(size_t(packets), 0xE3 | (1 << 2)));
        return packets;
    }

    eTestImageLogLink logLink;
    eFullDeviceRig rig;
    // Built from rig.device, so it must stay declared after rig: members are constructed in order
    // of declaration.
    eSimDeviceImage device{rig.device};
    eTransport* previousTransport = nullptr;
    eParamBlock* fuel = nullptr;
    eParamBlock* spark = nullptr;
    eParamBlock* switches = nullptr;
};

// One row of the operations test: the Fuel names before, the call, and what must hold after it.
// Operations without a return value give 0 as their result. The names are display names, so an
// unnamed subtable is expected as "default".
struct eOperationCase {
    const char* what;
    std::vector<wxString> fuelBefore;
    std::function<int(Subtables&, eParamBlock& fuel, eParamBlock& spark)> operation;
    int result;
    std::vector<wxString> fuelAfter;
    std::vector<wxString> sparkAfter;
    Row fuelRow;   // every switch row that refers to Fuel
    Row sparkRow;  // every switch row that refers to Spark
    int packets;
    bool swapItem;  // the packet exchanges table blocks
};

TEST_F(Subtables, OperationsOnTheDeviceWithSwitchesAndUndo)
{
    const Row same{1, 2, 3, 4};
    const Row sparkSame{1, 2, 3, 1};
    const std::vector<wxString> spark3{"default", "default", "default"};
    const std::vector<eOperationCase> cases = {
        {"new with 0..2 of 5 in use", {"", "", ""},
         [](Subtables&, eParamBlock& f, eParamBlock&) { return newSubTable(f, makeDefaultSubtableName(f), nullptr); },
         3, {"default", "default", "default", "default4"}, spark3, same, sparkSame, 1, false},
        {"new with every subtable in use", {"a", "b", "c", "d", "e"},
         [](Subtables&, eParamBlock& f, eParamBlock&) { return newSubTable(f, "f", nullptr); }, -1,
         {"a", "b", "c", "d", "e"}, spark3, same, sparkSame, 0, false},
        {"delete 1 of 4", {"a", "b", "c", "d"},
         [](Subtables&, eParamBlock& f, eParamBlock&) {
             deleteSubTable(f, 1, nullptr);
             return 0;
         },
         0, {"a", "c", "d"}, spark3, {1, 0, 2, 3}, sparkSame, 1, true},
        {"delete the last in use", {"a", "b", "c", "d"},
         [](Subtables&, eParamBlock& f, eParamBlock&) {
             deleteSubTable(f, 3, nullptr);
             return 0;
         },
         0, {"a", "b", "c"}, spark3, {1, 2, 3, 0}, sparkSame, 1, false},
        {"delete one not in use", {"a", "b"},
         [](Subtables&, eParamBlock& f, eParamBlock&) {
             deleteSubTable(f, 3, nullptr);
             return 0;
         },
         0, {"a", "b"}, spark3, same, sparkSame, 0, false},
        {"delete Spark 0 of 3", {"a", "b"},
         [](Subtables&, eParamBlock&, eParamBlock& s) {
             deleteSubTable(s, 0, nullptr);
             return 0;
         },
         0, {"a", "b"}, {"default", "default"}, same, {0, 1, 2, 0}, 1, true},
        {"move 0 right", {"a", "b", "c"},
         [](Subtables&, eParamBlock& f, eParamBlock&) { return moveSubTableRight(f, 0, nullptr); }, 1,
         {"b", "a", "c"}, spark3, {2, 1, 3, 4}, sparkSame, 1, true},
        {"move 2 left", {"a", "b", "c"},
         [](Subtables&, eParamBlock& f, eParamBlock&) { return moveSubTableLeft(f, 2, nullptr); }, 1,
         {"a", "c", "b"}, spark3, {1, 3, 2, 4}, sparkSame, 1, true},
        {"duplicate 1", {"a", "b"},
         [](Subtables&, eParamBlock& f, eParamBlock&) { return duplicateSubTable(f, 1, "b2", nullptr); }, 2,
         {"a", "b", "b2"}, spark3, same, sparkSame, 1, false},
        {"rename 0 to default", {"a", "b"},
         [](Subtables&, eParamBlock& f, eParamBlock&) {
             renameSubTable(f, 0, "default", nullptr, true);
             return 0;
         },
         0, {"default", "b"}, spark3, same, sparkSame, 1, false},
        {"rename 1 to 31 characters", {"a", "b"},
         [](Subtables&, eParamBlock& f, eParamBlock&) {
             renameSubTable(f, 1, wxString(31, 'r'), nullptr, true);
             return 0;
         },
         0, {"a", wxString(31, 'r')}, spark3, same, sparkSame, 1, false},
        {"a block of another kind leaves the switches", {"a", "b", "c", "d"},
         [](Subtables&, eParamBlock& f, eParamBlock&) {
             eParamBlock other;
             other.kind = treeNodeArray;
             other.tableIndex = f.tableIndex;
             other.subTableCount = f.subTableCount;
             deleteSubTable(other, 0, nullptr);
             return 0;
         },
         0, {"b", "c", "d"}, spark3, same, sparkSame, 1, true},
    };
    for (const eOperationCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from a fresh load and a fresh upload, so no case depends on the one
        // before it.
        load(16);
        prepare(c.fuelBefore);
        const Bytes before = ourTables();
        // The marks are taken after the upload in prepare, so its packets, frames and items are
        // not counted for the operation.
        const size_t mark = rig.device.appliedPayloads.size();
        const size_t frameMark = rig.sent().size();
        const size_t items = device.items.size();
        EXPECT_EQ(c.operation(*this, *fuel, *spark), c.result);
        EXPECT_EQ(shownNames(fuel), c.fuelAfter);
        EXPECT_EQ(shownNames(spark), c.sparkAfter);
        // Slots behind the used ones must be empty, which shows as width 0.
        for (int i = fuel->countUsedSubTables(); i < 5; i++)
            EXPECT_EQ(sub(fuel, i).width(), 0) << "slot " << i;
        // The rows are checked as prepare laid them out: Fuel at (0,0), (0,2) and (1,1), Spark at
        // (0,1) and (1,0).
        EXPECT_EQ(switchRow(0, 0), c.fuelRow);
        EXPECT_EQ(switchRow(0, 2), c.fuelRow);
        EXPECT_EQ(switchRow(1, 1), c.fuelRow);
        EXPECT_EQ(switchRow(0, 1), c.sparkRow);
        EXPECT_EQ(switchRow(1, 0), c.sparkRow);
        EXPECT_EQ(switchRow(1, 2), same);  // a row of no group
        EXPECT_EQ(packetsSince(mark, frameMark), c.packets);
        // Looks through the items received since the mark for code 0x98, the item that exchanges
        // table blocks.
        bool swapped = false;
        for (size_t i = items; i < device.items.size(); i++)
            swapped = swapped || device.items[i].code == 0x98;
        EXPECT_EQ(swapped, c.swapItem);
        // One step is expected for every case, including those that sent nothing.
        EXPECT_EQ(g_undoManager.stepCount(), 1);
        expectInStep("after the operation");
        expectPeerReadsTheDevice("after the operation");

        // Undo must bring back our image byte for byte, switch cells included, and send the change
        // so that the device follows.
        ASSERT_TRUE(undoLastTableStep());
        EXPECT_EQ(ourTables(), before);
        expectInStep("after undo");
        EXPECT_EQ(shownNames(fuel).size(), c.fuelBefore.size());
        EXPECT_EQ(switchRow(0, 0), same);
        // The single step is used up, so a second undo has nothing to take back.
        EXPECT_FALSE(undoLastTableStep());
    }
}

TEST_F(Subtables, TheDuplicateCopiesTheCellsAndTheStepsAreNamed)
{
    prepare({"a", "engine3"});
    sub(fuel, 1).setRawCell(2, 1, 77);
    // The number at the end of the source's name is raised until it is free: engine3 is taken, so
    // the copy becomes engine4.
    EXPECT_EQ(makeDuplicateSubtableName(*fuel, 1), "engine4");
    EXPECT_EQ(duplicateSubTable(*fuel, 1, makeDuplicateSubtableName(*fuel, 1), nullptr), 2);
    EXPECT_EQ(sub(fuel, 2).getRawCell(2, 1), 77);
    EXPECT_EQ(sub(fuel, 2).getRawCell(0, 0), 11);
    EXPECT_EQ(sub(fuel, 2).getUserName(), "engine4");
    newSubTable(*fuel, "n", nullptr);
    deleteSubTable(*fuel, 0, nullptr);
    renameSubTable(*fuel, 0, "r", nullptr, false);
    renameSubTable(*fuel, 0, "s", nullptr, true);
    moveSubTableRight(*fuel, 0, nullptr);
    moveSubTableLeft(*fuel, 1, nullptr);
    // Seven calls since the duplicate leave six steps: the two renames, called with false and then
    // true, show up as one.
    std::vector<wxString> steps;
    for (int i = 0; i < g_undoManager.stepCount(); i++)
        steps.push_back(g_undoManager.stepName(i));
    EXPECT_EQ(steps, (std::vector<wxString>{"Duplicate subtable", "New subtable", "Delete subtable", "Rename subtable",
                                            "Move subtable right", "Move subtable left"}));
    expectInStep("after the steps");
    // Undo all, one after another.
    while (undoLastTableStep())
        expectInStep("undo");
    EXPECT_EQ(shownNames(fuel), (std::vector<wxString>{"a", "engine3"}));
}

TEST_F(Subtables, TraceLinesOfNewDuplicateAndDelete)
{
    prepare({"a"});
    // Created after prepare, so the capture begins with the three operations.
    eTraceCapture trace;
    newSubTable(*fuel, "n", nullptr);
    duplicateSubTable(*fuel, 0, "d", nullptr);
    deleteSubTable(*fuel, 1, nullptr);
    const std::string& text = trace.text();
    const std::vector<std::string> lines = {
        "--------------------------------------\n", "B newSubTable: Fuel\n",
        "A newSubTable: Fuel: subIndex=1\n",        "--------------------------------------\n",
        "B duplicateSubTable: Fuel: subIndex=0\n",  "A duplicateSubTable: Fuel: subIndex=2\n",
        "--------------------------------------\n", "B deleteSubTable: Fuel: subIndex=1\n",
        "A deleteSubTable: Fuel\n",
    };
    // Each line is searched from the end of the previous match. The lines must therefore appear in
    // this order, with other text allowed between them, and the repeated dashes need a new match
    // each time.
    size_t at = 0;
    for (const std::string& line : lines) {
        const size_t found = text.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << " after " << at << " in\n" << text;
        at = found + line.size();
    }
}

TEST_F(Subtables, Names)
{
    prepare({"", "default7", "engine3"});
    // One more than the highest number in use, 7; engine3 has another base text and does not
    // count.
    EXPECT_EQ(makeDefaultSubtableName(*fuel), "default8");
    EXPECT_EQ(countSubtablesInUse(*fuel), 3);
    renameSubTable(*fuel, 1, "default0", nullptr, false);
    EXPECT_EQ(makeUniqueSubtableName(*fuel, "default", 1), "default2");  // default0 counts as 1
    EXPECT_EQ(makeUniqueSubtableName(*fuel, "engine", 1), "engine4");
    // The last argument is the lowest number wanted: 9 is above engine3 and free, so it is taken
    // as it is, while a start of 1 gives 4.
    EXPECT_EQ(makeUniqueSubtableName(*fuel, "engine", 9), "engine9");
    EXPECT_EQ(makeDuplicateSubtableName(*fuel, 0), "default2");
    struct eSplit {
        const char* name;
        const char* text;
        int number;
    };
    // Only the digits at the very end are split off, so a1b22 gives a1b and 22. A name without a
    // number, or with the number 0 as in x00, gives 1.
    for (const eSplit& s : std::vector<eSplit>{
             {"abc", "abc", 1}, {"x00", "x", 1}, {"12", "", 12}, {"a1b22", "a1b", 22}, {"", "", 1}}) {
        const auto [text, number] = splitTrailingNumber(s.name);
        EXPECT_EQ(text, s.text) << s.name;
        EXPECT_EQ(number, s.number) << s.name;
    }
    // A group of unnamed subtables: "default" and the count in use plus one.
    deleteSubTable(*fuel, 2, nullptr);
    deleteSubTable(*fuel, 1, nullptr);
    EXPECT_EQ(makeDefaultSubtableName(*fuel), "default2");
}

// The limit is tested from both sides: 32 characters give one warning and false, 31 give true and
// no further prompt.
TEST_F(Subtables, RenamingToALongNameIsRefusedWithNothingChanged)
{
    prepare({"a", "b"});
    const Bytes before = ourTables();
    const wxString long32(32, 'x');
    EXPECT_FALSE(checkRenameSubtable(*fuel, 0, long32, "Fuel"));
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message, "Name '" + long32 + "' too long. Max 31 characters.");
    EXPECT_EQ(testPrompt().last().caption, productTitle);
    EXPECT_EQ(testPrompt().last().style, wxOK | wxICON_WARNING);
    EXPECT_EQ(ourTables(), before);
    EXPECT_TRUE(checkRenameSubtable(*fuel, 0, wxString(31, 'x'), "Fuel"));
    EXPECT_EQ(testPrompt().count(), 1u);
}

// A check must succeed when the free bytes cover the growth, need minus held, and fail when one
// byte is missing.
struct eCheckCase {
    const char* what;
    std::function<bool(Subtables&, eParamBlock& fuel)> check;
    int need;  // bytes of the block checked for
    int held;  // bytes the target slot holds
};

TEST_F(Subtables, MemoryChecksAtTheBoundary)
{
    prepare({"", ""});
    // Fuel subtables are 3 x 2 u8: an unnamed block of 24 bytes.
    ASSERT_EQ(sub(fuel, 0).blockSize, 24);
    // An empty slot holds 4 bytes, and the block checked for a new subtable or a duplicate is 56
    // bytes: the unnamed 24 plus 32, enough for a 31-character name and one byte more. So 56 - 4 =
    // 52 free bytes are needed there, but 56 - 24 = 32 for the rename, whose block already exists.
    const std::vector<eCheckCase> cases = {
        {"table", [](Subtables& t, eParamBlock&) { return checkTableMemory(t.sub(t.fuel, 0), 5, 4, "abc", "Fuel"); },
         50, 24},
        {"new subtable", [](Subtables&, eParamBlock& f) { return checkNewSubtableMemory(f, "Fuel"); }, 56, 4},
        {"duplicate", [](Subtables&, eParamBlock& f) { return checkDuplicateSubtableMemory(f, 1, "Fuel"); }, 56, 4},
        {"rename", [](Subtables&, eParamBlock& f) { return checkRenameSubtable(f, 0, wxString(31, 'r'), "Fuel"); },
         56, 24},
        {"content",
         [](Subtables& t, eParamBlock&) {
             eTableContent content;
             content.clear();
             content.resize(6, 1);
             return checkTableContentMemory(t.sub(t.fuel, 0), content, "Fuel");
         },
         32, 24},
    };
    const Bytes before = ourTables();
    const int32_t used = int32_t(before.size());
    for (const eCheckCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Free bytes = defaultTablesSize + userTablesSize - used.
        g_memoryMap.userTablesSize = uint32_t(c.need - c.held + used - int32_t(g_memoryMap.defaultTablesSize));
        ASSERT_EQ(g_memoryMap.freeTableBytes(), c.need - c.held);
        testPrompt().clear();
        EXPECT_TRUE(c.check(*this, *fuel));
        EXPECT_EQ(testPrompt().count(), 0u);
        // One byte less than needed must turn the same call into a refusal with one warning.
        g_memoryMap.userTablesSize--;
        EXPECT_FALSE(c.check(*this, *fuel));
        ASSERT_EQ(testPrompt().count(), 1u);
        EXPECT_EQ(testPrompt().last().message, "Not enough free table memory for Fuel.");
        EXPECT_EQ(testPrompt().last().caption, productTitle);
        EXPECT_EQ(testPrompt().last().style, wxOK | wxICON_WARNING);
        EXPECT_EQ(testPrompt().last().parent, nullptr);
        // The checks just answer; neither the passing nor the failing call may touch the table
        // area.
        EXPECT_EQ(ourTables(), before);
    }
    testPrompt().clear();
}

// With a silent device the new subtable still gets its index and stays in our image. It is not
// rolled back, so the two images differ afterwards.
TEST_F(Subtables, TheImageKeepsAChangeTheDeviceDidNotAcknowledge)
{
    prepare({"a"});
    rig.device.goSilent(true);
    EXPECT_EQ(newSubTable(*fuel, "b", nullptr), 1);
    EXPECT_EQ(shownNames(fuel), (std::vector<wxString>{"a", "b"}));
    EXPECT_NE(deviceTables(), ourTables());
}

TEST_F(Subtables, RandomSequencesKeepTheGroupsPackedAndTheDeviceInStep)
{
    prepare({"a", "b", "c", "d"});
    const unsigned seed = std::random_device()();
    // The seed is new on each run, so it is printed, and also traced on failure, to let a failing
    // run be repeated.
    std::printf("subtable sequences: seed %u\n", seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // Gives 0 to n - 1, and 0 for an empty range, so pick(used) is valid for an empty group; the
    // callers test used before they act on it.
    const auto pick = [&](int n) { return n <= 0 ? 0 : int(random() % unsigned(n)); };
    eParamBlock* groups[2] = {fuel, spark};
    const size_t packetsBefore = rig.device.appliedPayloads.size();
    for (int sequence = 0; sequence < 2000; sequence++) {
        // Clearing both undo managers limits the undo below to steps of the current sequence.
        g_memoryMap.undoManager.clear();
        g_undoManager.clear();
        const int length = 1 + pick(4);
        for (int step = 0; step < length; step++) {
            eParamBlock& g = *groups[pick(2)];
            const int used = g.countUsedSubTables();
            switch (pick(6)) {
            case 0:
                // The memory check comes first, as the operations expect. On a full group
                // newSubTable may still be called and then gives -1.
                if (checkNewSubtableMemory(g, g.name))
                    newSubTable(g, makeDefaultSubtableName(g), nullptr);
                break;
            case 1: {
                const int source = pick(used);
                if (used > 0 && checkDuplicateSubtableMemory(g, source, g.name))
                    duplicateSubTable(g, source, makeDefaultSubtableName(g), nullptr);
                break;
            }
            // Picks from all slots, not just the used ones, so deleting an empty slot is covered
            // too.
            case 2: deleteSubTable(g, pick(g.subTableCount), nullptr); break;
            case 3:
                if (used > 1)
                    moveSubTableLeft(g, 1 + pick(used - 1), nullptr);
                break;
            case 4:
                if (used > 1)
                    moveSubTableRight(g, pick(used - 1), nullptr);
                break;
            default: {
                // One letter repeated 0 to 31 times, so the name can be empty but stays within the
                // length limit and raises no prompt.
                const wxString name(wxUniChar('a' + pick(26)), size_t(pick(32)));
                const int index = pick(used);
                if (used > 0 && checkRenameSubtable(g, index, name, g.name))
                    renameSubTable(g, index, name, nullptr, true);
                break;
            }
            }
        }
        // Every seventh sequence takes back its last step, if it has one, so undo is mixed into
        // the run and the checks below cover its result.
        if (sequence % 7 == 0 && g_undoManager.position() > 0)
            undoLastTableStep();
        for (eParamBlock* g : groups) {
            const int used = g->countUsedSubTables();
            for (int i = 0; i < g->subTableCount; i++)
                ASSERT_EQ(sub(g, i).width() != 0, i < used) << g->name << " slot " << i << " sequence " << sequence;
            int highest = 0;
            for (int k = 0; k < 2; k++)
                for (int j = 0; j < 3; j++)
                    for (int c = 0; c < 4 && sw(k).yAxis.rawBin(j) == g->tableIndex; c++)
                        highest = std::max(highest, sw(k).getRawCell(c, j));
            ASSERT_LE(highest, used) << g->name << " sequence " << sequence;
        }
        // Compared after every sequence and with ASSERT, so the run stops at the first sequence
        // that lets the images differ.
        ASSERT_EQ(deviceTables(), ourTables()) << "sequence " << sequence;
        ASSERT_EQ(device.refusedItems, 0);
    }
    // The names stay within the limit, so a prompt here would mean that a memory check refused an
    // operation.
    EXPECT_EQ(testPrompt().count(), 0u);
    // Most steps change something and send it.
    EXPECT_GT(rig.device.appliedPayloads.size() - packetsBefore, 2000u);
    expectPeerReadsTheDevice("after the sequences");
}
} // namespace
