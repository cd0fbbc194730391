/*
 * Drives the undoable add, modify, move and delete commands for functions, numbers, timers and
 * tables against a simulated device, and checks that references, log rates, operation rows and
 * table blocks follow their element. A typical case sets up items and references, calls sync(),
 * runs a command, then compares names, reference words and step names with literals and
 * deviceVariables() with ourVariables(). The tests work on shared globals such as
 * g_operationTables, g_memoryMap, g_logMap and g_undoManager, so order matters: several of them
 * call rebuildOperationTables() after one command before the next command or read.
 */
#include "model/projectitems/operation_commands.h"

#include "model/projectitems/element_commands.h"
#include "model/projectitems/undo_history.h"
#include "core/transport.h"
#include "shipped_device_fixture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {
// The rate word expected in the last channel of the window after a delete has shifted the others
// down by one.
constexpr uint16_t notLogged = 0x7777;
// Bit 10, just above the channel numbers 0 to 1023. A reference that carries it still names a
// channel in its low bits, so rewiring has to change those bits and keep this one.
constexpr uint16_t memberBit = 0x0400;

class OperationCommands : public ShippedDevice {};

// F0 to F3 sit on channels functionBase + 0 to + 3. Removing F1 must leave + 0 alone, turn + 1
// into deleted and lower + 2 and + 3 by one; the undo must bring the old words back.
TEST_F(OperationCommands, DeletingAFunctionRewiresReferencesToItAndToTheOnesAfterIt)
{
    addFunctions(4);
    // References with and without member bits, and a constant that looks like a channel.
    setChannelMember(switches(), 0, "inputChannel", uint16_t(functionBase + 0));
    // This reference names the function about to go and carries the member bit. It is replaced as
    // a whole: the check below expects plain deleted, without the bit.
    setChannelMember(switches(), 0, "inputChannelDown", uint16_t(memberBit | (functionBase + 1)));
    setChannelMember(switches(), 1, "inputChannel", uint16_t(memberBit | (functionBase + 2)));
    setChannelMember(switches(), 1, "inputChannelDown", uint16_t(functionBase + 3));
    // The low bits equal F2's channel, but the top bit makes the word a constant. Rewiring that
    // stripped the bits before testing them would lower this value by one and corrupt the
    // constant.
    setChannelMember(switches(), 2, "inputChannel", uint16_t(0x8000 | (functionBase + 2)));
    sync();

    auto* undo = new eFunctionUndoObj(0);
    deleteFunctionsUndoable(1, 1, undo);
    // The object stays in use after the command took it. Running redo() on it must still leave
    // exactly one function gone, hence the count of 3 below and not 2.
    undo->redo();

    EXPECT_EQ(channelMember(switches(), 0, "inputChannel"), functionBase + 0);
    EXPECT_EQ(channelMember(switches(), 0, "inputChannelDown"), deleted);
    EXPECT_EQ(channelMember(switches(), 1, "inputChannel"), memberBit | (functionBase + 1));
    EXPECT_EQ(channelMember(switches(), 1, "inputChannelDown"), functionBase + 2);
    EXPECT_EQ(channelMember(switches(), 2, "inputChannel"), 0x8000 | (functionBase + 2));
    EXPECT_EQ(functions().getCount(), 3u);
    EXPECT_EQ(functions().getNameBytes(0), "F0");
    EXPECT_EQ(functions().getNameBytes(1), "F2");
    EXPECT_EQ(functions().getNameBytes(2), "F3");
    // Slot 3 became vacant when F3 moved down to index 2, and a vacant slot reads group 255.
    EXPECT_EQ(functions().getGroup(3), 255);
    // The rows of the deleted function left with it.
    EXPECT_EQ(getFunctionRows(1).getCount(), 1);
    // Function i starts with a row whose const1 is 100 + i, so 102 at index 1 shows that F2's rows
    // moved down together with its name.
    EXPECT_EQ(getFunctionRows(1)[0].const1, 102);
    EXPECT_EQ(getFunctionRows(2)[0].const1, 103);
    EXPECT_EQ(stepNames(), (std::vector<wxString>{"Delete function"}));
    EXPECT_EQ(deviceVariables(), ourVariables());

    // The word deleted no longer tells which function was meant, so shifting channels up again
    // could not repair it. The undo has to restore the former word, member bit included.
    g_undoManager.undo();
    EXPECT_EQ(functions().getCount(), 4u);
    EXPECT_EQ(functions().getNameBytes(1), "F1");
    EXPECT_EQ(channelMember(switches(), 0, "inputChannelDown"), memberBit | (functionBase + 1));
    EXPECT_EQ(channelMember(switches(), 1, "inputChannelDown"), functionBase + 3);
    EXPECT_EQ(getFunctionRows(1)[0].const1, 101);
    EXPECT_EQ(deviceVariables(), ourVariables());
}

TEST_F(OperationCommands, WithoutADeletedChannelReferencesToDeletedElementsReadAsNoChannel)
{
    addFunctions(2);
    setChannelMember(switches(), 0, "inputChannel", uint16_t(functionBase + 0));
    sync();
    // With this value there is no replacement to write, so the orphaned reference has to become
    // noOperand instead of deleted.
    g_operationTables.deletedChannel = 0xC000;
    // Passing nullptr instead of an undo object is allowed. The command still records its step, as
    // the test with the silent device shows.
    deleteFunctionsUndoable(0, 1, nullptr);
    EXPECT_EQ(channelMember(switches(), 0, "inputChannel"), noOperand);
    EXPECT_EQ(deviceVariables(), ourVariables());
}

// Deleting index 2 of three leaves no function to shift, yet the rates behind it still have to
// move, because they belong to channels and not to existing elements.
TEST_F(OperationCommands, DeletingTheLastElementMovesTheRatesBehindItDown)
{
    addFunctions(3);
    sync();
    // The shift covers the whole capacity, not just the functions in use. The words at + 3 and at
    // the window's last channel belong to no function here and must move all the same.
    const uint16_t window = functions().capacity;
    g_memoryMap.setChannelFrequency(uint16_t(functionBase + 2), 0x1234);
    g_memoryMap.setChannelFrequency(uint16_t(functionBase + 3), 0x2345);
    g_memoryMap.setChannelFrequency(uint16_t(functionBase + window - 1), 0x3456);
    int logRequestItems = 0;
    // Counts what reaches the device. The delete changes rates, so one new request is expected and
    // the dirty flag has to be clear afterwards.
    rig.device.onItem(150, [&](const uint8_t*, size_t) { logRequestItems++; });
    deleteFunctionsUndoable(2, 1, nullptr);
    EXPECT_EQ(functions().getCount(), 2u);
    EXPECT_EQ(g_memoryMap.getChannelFrequency(uint16_t(functionBase + 2)), 0x2345);
    EXPECT_EQ(g_memoryMap.getChannelFrequency(uint16_t(functionBase + window - 2)), 0x3456);
    EXPECT_EQ(g_memoryMap.getChannelFrequency(uint16_t(functionBase + window - 1)), notLogged);
    // New log requests went with the delete.
    EXPECT_EQ(logRequestItems, 1);
    EXPECT_FALSE(g_operationTables.logRequestsDirty);
}

// A move swaps two neighbours, so references to either one are exchanged. Moving index 2 up turns
// + 1 into + 2 and + 2 into + 1, while + 0 stays.
TEST_F(OperationCommands, MovesExchangeReferencesAndRatesAndUndoReplaysThemBackwards)
{
    addFunctions(3);
    setChannelMember(switches(), 0, "inputChannel", uint16_t(functionBase + 1));
    setChannelMember(switches(), 1, "inputChannel", uint16_t(memberBit | (functionBase + 2)));
    setChannelMember(switches(), 2, "inputChannel", uint16_t(functionBase + 0));
    sync();
    const Bytes before = ourVariables();

    int logRequestItems = 0;
    rig.device.onItem(150, [&](const uint8_t*, size_t) { logRequestItems++; });
    moveFunctionUpUndoable(2, new eFunctionUndoObj(0));
    // The move changed the order of the rows, so the tables are rebuilt before getFunctionRows()
    // looks up the blocks by index.
    rebuildOperationTables();
    EXPECT_EQ(functions().getNameBytes(1), "F2");
    EXPECT_EQ(functions().getNameBytes(2), "F1");
    EXPECT_EQ(getFunctionRows(1)[0].const1, 102);
    EXPECT_EQ(getFunctionRows(2)[0].const1, 101);
    EXPECT_EQ(channelMember(switches(), 0, "inputChannel"), functionBase + 2);
    EXPECT_EQ(channelMember(switches(), 1, "inputChannel"), memberBit | (functionBase + 1));
    EXPECT_EQ(channelMember(switches(), 2, "inputChannel"), functionBase + 0);
    // Both words 0x7777: nothing to ask again.
    EXPECT_EQ(logRequestItems, 0);
    EXPECT_FALSE(g_operationTables.logRequestsDirty);
    EXPECT_EQ(deviceVariables(), ourVariables());

    // The order is F0, F2, F1 at this point, and this second move makes it F2, F0, F1. The two
    // steps overlap at index 1, so undoing them in the wrong order would not give the starting
    // bytes.
    moveFunctionDownUndoable(0, new eFunctionUndoObj(0));
    EXPECT_EQ(stepNames(), (std::vector<wxString>{"Move function up", "Move function down"}));
    g_undoManager.undo();
    g_undoManager.undo();
    EXPECT_EQ(ourVariables(), before);
    EXPECT_EQ(deviceVariables(), ourVariables());
    // Redoes just the first of the two moves: index 1 is F2 again, whereas after both it would be
    // F0.
    g_undoManager.redo();
    EXPECT_EQ(functions().getNameBytes(1), "F2");
    EXPECT_EQ(deviceVariables(), ourVariables());
}

TEST_F(OperationCommands, AddAndModifyStoreRowsAndNameTheirSteps)
{
    sync();
    const int32_t rowsBefore = g_operationTables.usedRows;
    // The return value is the index of the new element, which is 0 for the first of its kind.
    EXPECT_EQ(addFunctionUndoable(functionNamed("Lamp"), eArray<eOperationRow>(), nullptr), 0);
    rebuildOperationTables();
    // One placeholder row stands for the empty block.
    EXPECT_EQ(g_operationTables.usedRows, rowsBefore + 1);
    // The blocks of the numbers come first in the row table, so the entry at numberCount is the
    // start of function 0's block.
    EXPECT_EQ(readOperationRow(uint16_t(g_operationTables.firstRow[g_operationTables.numberCount])).flags, 4);

    eNumberSettings number;
    std::snprintf(number.name, sizeof number.name, "Speed");
    // The length is stored next to the characters and has to match them: "Speed" has five.
    number.nameLength = 5;
    number.decimalPlaces = 1;
    EXPECT_EQ(addNumberUndoable(number, eArray<eOperationRow>(), nullptr), 0);
    number.decimalPlaces = 2;
    eArray<eOperationRow> rows;
    eOperationRow r;
    r.type = 3;
    r.flags = 1 | 4;
    r.const1 = 42;
    r.channel1 = r.channel2 = r.channel3 = noOperand;
    rows.add(r);
    // The one real row takes the place of the placeholder, so the number ends with one row and not
    // two. The function's block behind it must stay intact.
    modifyNumberUndoable(0, number, rows, nullptr);
    EXPECT_EQ(readNumberSettings(0).decimalPlaces, 2);
    ASSERT_EQ(getNumberRows(0).getCount(), 1);
    EXPECT_EQ(getNumberRows(0)[0].const1, 42);
    // The function's block follows the number's.
    EXPECT_EQ(functions().getNameBytes(0), "Lamp");
    EXPECT_EQ(stepNames(), (std::vector<wxString>{"Add function", "Add number", "Modify number"}));
    EXPECT_EQ(deviceVariables(), ourVariables());

    // Takes back the modification alone: decimalPlaces returns from 2 to 1 and the added number
    // remains.
    g_undoManager.undo();
    EXPECT_EQ(readNumberSettings(0).decimalPlaces, 1);
    EXPECT_EQ(deviceVariables(), ourVariables());
}

// Adding a function sets the rate of its channel from the log group whose name the channel
// carries. The second half takes that group away and expects the rate word to stay as it was.
TEST_F(OperationCommands, AddGivesTheChannelItsGroupsRateUnlessItHasNoLogGroup)
{
    sync();
    eLogMapEntry& channel = g_logMap.channel(functionBase);
    eLogGroup* group = nullptr;
    for (eLogGroup& g : g_logMap.groups)
        if (g.name == channel.groupName)
            group = &g;
    ASSERT_NE(group, nullptr);
    // The shipped functions have no group rate: give them the third slot.
    group->groupFrequencyIndex = 2;
    // Sets slot 2 to rate 3. The channel word repeats that rate in its four hex digits, hence the
    // 0x3333 expected after the add.
    g_memoryMap.fillGroupFrequency(2, 3);
    EXPECT_EQ(addFunctionUndoable(functionNamed("A"), eArray<eOperationRow>(), nullptr), 0);
    EXPECT_EQ(g_memoryMap.getChannelFrequency(functionBase), 0x3333);

    // A linked channel whose group name has no log group keeps its word.
    eLogMapEntry& next = g_logMap.channel(functionBase + 1u);
    next.groupName = "no such group";
    // A value unlike both 0x7777 and 0x3333, so that any overwriting by the add would show.
    g_memoryMap.setChannelFrequency(uint16_t(functionBase + 1), 0x1212);
    rebuildOperationTables();
    EXPECT_EQ(addFunctionUndoable(functionNamed("B"), eArray<eOperationRow>(), nullptr), 1);
    EXPECT_EQ(g_memoryMap.getChannelFrequency(uint16_t(functionBase + 1)), 0x1212);
}

// Goes through the adapter instead of the command functions. New, duplicate and edit open the
// editor, so there are three titles; move and delete do not, yet they record steps, which makes
// five.
TEST_F(OperationCommands, TheFunctionAdapterRunsItsEditorAndItsCommands)
{
    sync();
    std::vector<wxString> titles;
    installOperationEditor([&](eOperationEditorRequest& r) {
        titles.push_back(r.title);
        return itemDialogOk;
    });
    EXPECT_EQ(functions().newItem(0), 0);
    rebuildOperationTables();
    EXPECT_EQ(functions().duplicateItem(0), 1);
    rebuildOperationTables();
    EXPECT_TRUE(functions().editItem(1));
    EXPECT_TRUE(functions().moveUp(1, nullptr));
    EXPECT_TRUE(functions().deleteItems(0, 1, nullptr));
    EXPECT_EQ(titles, (std::vector<wxString>{"New Function", "Duplicate Function", "Edit Function"}));
    // A duplicate is recorded as "Add function"; only the editor's title tells the two apart.
    EXPECT_EQ(stepNames(), (std::vector<wxString>{"Add function", "Add function", "Modify function",
                                                  "Move function up", "Delete function"}));
    EXPECT_EQ(functions().getCount(), 1u);
    EXPECT_EQ(deviceVariables(), ourVariables());

    // Cancel, and a name over the quota, change nothing.
    installOperationEditor([](eOperationEditorRequest&) { return itemDialogCancel; });
    EXPECT_EQ(functions().newItem(0), -1);
    installOperationEditor([](eOperationEditorRequest& r) {
        // Fills 32 characters while five are left in the quota. The overflow is 32 - 5 = 27, the
        // number in the prompt.
        std::memset(r.function.name, 'x', 32);
        r.function.nameLength = 32;
        return itemDialogOk;
    });
    g_memoryMap.namesQuota = g_memoryMap.namesUsed + 5;
    EXPECT_EQ(functions().newItem(0), -1);
    EXPECT_EQ(functions().getCount(), 1u);
    // Neither refused attempt left a step behind. The single prompt below comes from the long
    // name, as a cancel is silent.
    EXPECT_EQ(g_undoManager.stepCount(), 5);
    const std::vector<ePromptRecord> seen = testPrompt().records();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].message, "Name buffer overflow by 27 characters.");
}

// Tables of the table kind follow their elements on moves and deletes.
TEST_F(OperationCommands, PerElementTablesFollowMovesAndDeletes)
{
    eCustomAdapter& t = kind(tableKind);
    // Element i owns the table at firstTableIndex + i, so the index has to be valid before it is
    // used as an offset.
    ASSERT_GE(t.firstTableIndex, 0);
    for (int i = 0; i < 5; i++) {
        t.appendItem(wxString::Format("T%i", i), 0);
        // Widths 2 to 6 and cells 10 to 14 give each table its own fingerprint, so a mix-up after
        // a move or delete can be seen.
        ASSERT_TRUE(g_memoryMap.resizeTable(t.firstTableIndex + i, 2 + i, 0, ""));
        g_memoryMap.tables[t.firstTableIndex + i].setRawCell(0, 0, 10 + i);
    }
    sync();
    const auto width = [&](int i) { return g_memoryMap.tables[t.firstTableIndex + i].width(); };
    const auto cell = [&](int i) { return g_memoryMap.tables[t.firstTableIndex + i].getRawCell(0, 0); };

    EXPECT_TRUE(t.moveDown(0, nullptr));
    EXPECT_EQ(width(0), 3);
    EXPECT_EQ(width(1), 2);
    EXPECT_EQ(cell(1), 10);

    // The widths are 3, 2, 4, 5, 6 after the move. Removing indexes 1 and 2 leaves 3, 5, 6, and
    // the two vacated slots have width 0.
    EXPECT_TRUE(t.deleteItems(1, 2, nullptr));
    EXPECT_EQ(t.getCount(), 3u);
    EXPECT_EQ(width(0), 3);
    EXPECT_EQ(width(1), 5);
    EXPECT_EQ(width(2), 6);
    EXPECT_EQ(cell(2), 14);
    EXPECT_EQ(width(3), 0);
    EXPECT_EQ(width(4), 0);
    // Finds the end of the furthest block among entries that have a header. Only that part of the
    // table area is compared with the device, since the bytes behind it belong to no table.
    uint32_t used = 0;
    for (const eMemoryMapTblEntry& e : g_memoryMap.tables)
        if (e.header)
            used = std::max<uint32_t>(used, uint32_t(e.blockOffset) + e.blockSize);
    const auto area = device.image.begin() + eSimDeviceImage::tables;
    EXPECT_EQ(Bytes(area, area + used), Bytes(g_memoryMap.working().tables(), g_memoryMap.working().tables() + used));
    EXPECT_EQ(deviceVariables(), ourVariables());
    EXPECT_EQ(stepNames(), (std::vector<wxString>{"Move Table down", "Delete Table"}));
}
} // namespace

namespace {
// Kinds with the common commands: the generic dialog answers OK without changing anything.
class CommonCommands : public ShippedDevice {
protected:
    // The base fixture is set up first and torn down last, so the dialog is swapped only while the
    // fixture exists.
    void SetUp() override
    {
        ShippedDevice::SetUp();
        // The dialog hook is global. The previous one is kept so that TearDown can put it back and
        // later tests do not inherit this one.
        previousDialog = installElementDialog([](eCustomAdapter&, bool, int32_t, const wxString&) { return itemDialogOk; });
    }
    void TearDown() override
    {
        installElementDialog(previousDialog);
        ShippedDevice::TearDown();
    }
    eElementDialog previousDialog;
};

TEST_F(CommonCommands, DeletingTimersRewiresReferencesToTheirChannels)
{
    eCustomAdapter& timers = kind(timerKind);
    const uint16_t timerBase = g_logMap.findChannel("timer1.value");
    ASSERT_LT(timerBase, 1024);
    // The test relies on timer i having channel timerBase + i. This confirms the spacing for the
    // first four before offsets are used as references.
    ASSERT_EQ(g_logMap.findChannel("timer4.value"), timerBase + 3);
    for (int i = 0; i < 5; i++)
        timers.appendItem(wxString::Format("T%i", i), 0);
    setChannelMember(switches(), 0, "inputChannel", uint16_t(timerBase + 3));
    setChannelMember(switches(), 0, "inputChannelDown", uint16_t(memberBit | (timerBase + 4)));
    setChannelMember(switches(), 1, "inputChannel", uint16_t(timerBase + 1));
    setChannelMember(switches(), 1, "inputChannelDown", uint16_t(timerBase + 0));
    sync();
    // Removes indexes 1 and 2, so channels behind them drop by two: + 3 becomes + 1 and + 4
    // becomes + 2, with its member bit kept. The reference to + 1 is orphaned and + 0 is
    // untouched.
    EXPECT_TRUE(timers.deleteItems(1, 2, nullptr));
    EXPECT_EQ(channelMember(switches(), 0, "inputChannel"), timerBase + 1);
    EXPECT_EQ(channelMember(switches(), 0, "inputChannelDown"), memberBit | (timerBase + 2));
    EXPECT_EQ(channelMember(switches(), 1, "inputChannel"), deleted);
    EXPECT_EQ(channelMember(switches(), 1, "inputChannelDown"), timerBase + 0);
    EXPECT_EQ(timers.getGroup(3), 255);
    EXPECT_EQ(timers.getGroup(4), 255);
    EXPECT_EQ(deviceVariables(), ourVariables());
}

TEST_F(CommonCommands, ADuplicatedTableCarriesItsTableAndTheStepsAreNamedByTheKind)
{
    eCustomAdapter& t = kind(tableKind);
    EXPECT_EQ(t.newItem(0), 0);
    for (int i = 1; i < 5; i++)
        t.appendItem(wxString::Format("T%i", i), uint8_t(i == 2 ? 3 : 0));
    ASSERT_TRUE(g_memoryMap.resizeTable(t.firstTableIndex + 2, 8, 6, ""));
    // Cell (7, 5) is the last one of an 8 by 6 table, so a duplicate cut short would lose it.
    g_memoryMap.tables[t.firstTableIndex + 2].setRawCell(7, 5, 99);
    // The newItem() above is a step of its own, yet the names checked at the end begin with the
    // duplicate: the history counts from here.
    sync();
    EXPECT_EQ(t.duplicateItem(2), 5);
    // A reference to the slot, not to an element. After the move up below it describes the table
    // that has come to sit in slot 5.
    const eMemoryMapTblEntry& copy = g_memoryMap.tables[t.firstTableIndex + 5];
    EXPECT_EQ(copy.width(), 8);
    EXPECT_EQ(copy.height(), 6);
    EXPECT_EQ(copy.getRawCell(7, 5), 99);
    EXPECT_EQ(t.getNameBytes(5), "T5");  // T3 and T4 are taken
    EXPECT_EQ(t.getGroup(5), 3);
    EXPECT_TRUE(t.moveUp(5, nullptr));
    EXPECT_EQ(stepNames(), (std::vector<wxString>{"Duplicate Table", "Move Table up"}));
    EXPECT_EQ(deviceVariables(), ourVariables());
    const uint32_t block = copy.blockOffset;
    const auto area = device.image.begin() + eSimDeviceImage::tables;
    EXPECT_EQ(Bytes(area + block, area + block + copy.blockSize),
              Bytes(g_memoryMap.working().tables() + block, g_memoryMap.working().tables() + block + copy.blockSize));
}

TEST_F(CommonCommands, NewTableIsTheStepAddTable)
{
    sync();
    EXPECT_EQ(kind(tableKind).newItem(0), 0);
    EXPECT_EQ(stepNames(), (std::vector<wxString>{"Add Table"}));
}

TEST_F(OperationCommands, ACommandKeepsItsChangeWhenTheDeviceDoesNotAnswer)
{
    addFunctions(2);
    sync();
    // Silenced only after sync(), so the setup still reaches the device. The command then has to
    // keep its local change and its step without an answer, and the device bytes are not compared.
    rig.device.goSilent(true);
    deleteFunctionsUndoable(0, 1, nullptr);
    EXPECT_EQ(functions().getCount(), 1u);
    EXPECT_EQ(functions().getNameBytes(0), "F1");
    EXPECT_EQ(stepNames(), (std::vector<wxString>{"Delete function"}));
}
} // namespace

namespace {
// Each element spans two channels here, so shifts count in twos. Deleting N1 turns + 4 into + 2
// and + 6 into + 4, and + 2 is orphaned; moving N0 down then exchanges + 0 and + 2.
TEST_F(OperationCommands, A32BitFamilyTakesTwoNumbersPerElement)
{
    // The numbers' channels as 32-bit ones: element i's channel is base + 2i.
    for (int c = 0; c < 64 && numberBase + c < 1024; c++)
        g_logMap.channel(uint32_t(numberBase + c)).type = varTypeS32;
    for (int i = 0; i < 4; i++) {
        eNumberSettings n;
        std::snprintf(n.name, sizeof n.name, "N%i", i);
        n.nameLength = 2;
        EXPECT_EQ(addNumberUndoable(n, eArray<eOperationRow>(), nullptr), i);
        rebuildOperationTables();
    }
    setChannelMember(switches(), 0, "inputChannel", uint16_t(numberBase + 4));
    setChannelMember(switches(), 0, "inputChannelDown", uint16_t(numberBase + 2));
    setChannelMember(switches(), 1, "inputChannel", uint16_t(numberBase + 6));
    sync();
    deleteNumbersUndoable(1, 1, nullptr);
    EXPECT_EQ(channelMember(switches(), 0, "inputChannel"), numberBase + 2);
    EXPECT_EQ(channelMember(switches(), 0, "inputChannelDown"), deleted);
    EXPECT_EQ(channelMember(switches(), 1, "inputChannel"), numberBase + 4);
    rebuildOperationTables();
    moveNumberDownUndoable(0, nullptr);
    EXPECT_EQ(channelMember(switches(), 0, "inputChannel"), numberBase + 0);
    EXPECT_EQ(channelMember(switches(), 1, "inputChannel"), numberBase + 4);
    EXPECT_EQ(deviceVariables(), ourVariables());
}

// The field walks the dashboard pages use on their own records.
TEST_F(OperationCommands, FieldWalksOnOneRecord)
{
    const eEntryStructure& s = *switches().structure;
    const eMemoryMapEntry* up = s.findField("inputChannel");
    const eMemoryMapEntry* down = s.findField("inputChannelDown");
    ASSERT_NE(up, nullptr);
    ASSERT_NE(down, nullptr);
    std::vector<uint8_t> record(s.size, 0);
    // Record fields are big-endian: the high byte goes first, whatever the byte order of the host.
    const auto put = [&](const eMemoryMapEntry* f, uint16_t v) {
        record[size_t(f->offset)] = uint8_t(v >> 8);
        record[size_t(f->offset) + 1] = uint8_t(v);
    };
    const auto get = [&](const eMemoryMapEntry* f) {
        return uint16_t(record[size_t(f->offset)] << 8 | record[size_t(f->offset) + 1]);
    };
    struct Case {
        uint16_t upBefore, downBefore;
        bool changed;
        uint16_t upAfter, downAfter;
    };
    // Window 100..110, channels 102 and 103 deleted.
    const Case cases[] = {
        {101, 104, true, 101, 102},
        {0x0400 | 102, 109, true, deleted, 107},
        {0x8000 | 104, 99, false, 0x8000 | 104, 99},
        {110, 2, false, 110, 2},
    };
    for (const Case& c : cases) {
        put(up, c.upBefore);
        put(down, c.downBefore);
        // Removes two channels from 102 on within a window whose end is exclusive, so 110 stays
        // and 109 becomes 107. The result tells whether any field changed; a constant or a channel
        // outside the window does not count.
        EXPECT_EQ(rewireStructureFields(102, 2, 100, 110, s, record.data(), record.size()), c.changed) << c.upBefore;
        EXPECT_EQ(get(up), c.upAfter) << c.upBefore;
        EXPECT_EQ(get(down), c.downAfter) << c.upBefore;
    }
    put(up, 0x0400 | 105);
    put(down, 106);
    // Both fields are affected at once. Each word must be exchanged a single time: 105 becomes 106
    // and must not be turned back, and the member bit survives.
    EXPECT_TRUE(swapStructureFields(105, 106, s, record.data(), record.size()));
    EXPECT_EQ(get(up), 0x0400 | 106);
    EXPECT_EQ(get(down), 105);
}
} // namespace
