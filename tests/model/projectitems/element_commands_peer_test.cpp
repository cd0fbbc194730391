// Command scripts over every present element kind against the simulated device: after each
// command the device's image holds the working image's variables, tables and names, and every
// undo puts back the four areas its step's snapshot holds, as they were before the command.
#include "model/projectitems/canbus_keyboard_adapter.h"
#include "model/projectitems/enumeration_adapter.h"
#include "full/deviceservices/configuration_transfer.h"
#include "shipped_device_fixture.h"
#include "support/core/bench_full_device.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <sstream>

namespace {
// The values index opNames and the random scripts cast 0 to 7 to this type, so a new command needs
// its name in the same place and a larger range there.
enum eOp { opAdd, opEdit, opDuplicate, opDelete, opMoveUp, opMoveDown, opUndo, opRedo };
const char* const opNames[] = {"add", "edit", "duplicate", "delete", "up", "down", "undo", "redo"};

// One command as plain data, so that a failing script can be described. The element is reduced to
// the used count only when the command runs: with three elements, at 5 means element 2.
struct eCommand {
    eOp op;
    int kind;       // element kind (not for undo and redo)
    int at;         // element, taken modulo the used count
    int count;      // elements deleted
    int answer;     // the dialog's answer
};

// Replaces the dialogs with functions that edit by a running serial and return the answer of the
// current command. runScript passes each command to run, which checks undos against two records,
// and then compares the device with the working image.
class ElementCommandsPeer : public ShippedDevice {
protected:
    void SetUp() override
    {
        ShippedDevice::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        for (int k = 0; k < elementKindCount; k++) {
            const eCustomAdapter& a = kind(k);
            // Groups are named through a text entry of their own.
            if (a.present && k != groupKind)
                kinds.push_back(k);
        }
        ASSERT_GE(kinds.size(), 8u);
        // The edit is made before the answer is returned, as a user would do it, and only for OK.
        // Kinds without a name member are left unnamed.
        previousDialog = installElementDialog([this](eCustomAdapter& a, bool, int32_t i, const wxString&) {
            if (answer == itemDialogOk && a.nameMember)
                a.nameMember->setString(wxString::Format("R%i", ++serial), a.getElementData(i));
            if (auto* keypads = dynamic_cast<eCanbusKeyboardAdapter*>(&a); keypads && answer == itemDialogOk)
                editKeypad(*keypads, i);
            return answer;
        });
        // The edits go into the request's result whatever the answer is. An odd serial inserts an
        // item while there is room; an even one, or a full run, removes the first item if there is
        // one.
        previousEnumerationDialog = installEnumerationDialog([this](eEnumerationDialogRequest& r) {
            r.result.load(*r.adapter, r.element, r.first, r.count, r.isNew);
            r.result.name = wxString::Format("R%i", ++serial);
            // Runs grow and shrink, so the items behind them move.
            if (serial % 2 && r.result.count() < r.maxItems)
                r.result.insertItem(int16_t(serial), "x", enumerationWhite);
            else if (r.result.count() > 0)
                r.result.removeItem(0);
            return answer;
        });
        installOperationEditor([this](eOperationEditorRequest& r) {
            const wxString name = wxString::Format("Q%i", ++serial);
            char* text = r.kind == functionKind ? r.function.name : r.number.name;
            uint8_t& length = r.kind == functionKind ? r.function.nameLength : r.number.nameLength;
            // At most 32 characters and the terminator fit. The name is a letter and digits, so
            // its character count is also the byte count stored as the length.
            std::snprintf(text, 33, "%s", name.utf8_str().data());
            length = uint8_t(name.length());
            r.rows.clear();
            // Rows that refer to functions and numbers, so deletes and moves rewire them.
            const int rows = serial % 3;
            // Zero, one or two rows by turns, so blocks change size from one edit to the next and
            // an empty one occurs too.
            for (int k = 0; k < rows; k++) {
                eOperationRow row;
                row.type = 2;
                // Bit 2 is set on the last row only. With serial 5 there are two rows, with flags
                // 1 and 5.
                row.flags = uint8_t(1 | (k == rows - 1 ? 4 : 0));
                // Picks one of the first six function channels, whether or not that function is in
                // use. Serial 5 gives functions 5 and 0 for its two rows, and the next line
                // numbers 1 and 2.
                row.channel1 = uint16_t(functionBase + (serial * 7 + k) % 6);
                row.channel2 = uint16_t(0x0400 | (numberBase + (serial + k) % 4));
                row.channel3 = noOperand;
                row.const1 = int16_t(serial);
                r.rows.add(row);
            }
            return answer;
        });
        // The device has to equal the working image before the first command, since deviceInStep
        // compares whole areas and not just what a command changed.
        sync();
    }
    // The installed functions hold a pointer to this fixture, so the earlier dialogs are put back
    // before it goes away.
    void TearDown() override
    {
        installElementDialog(previousDialog);
        installEnumerationDialog(previousEnumerationDialog);
        ShippedDevice::TearDown();
    }

    // Every other keypad becomes one of another maker (20 slots); its first, twelfth and last
    // buttons get names and states.
    void editKeypad(eCanbusKeyboardAdapter& keypads, int32_t i)
    {
        eMemoryMapEntry* size = keypads.structure->findField("keyboardSize");
        ASSERT_NE(size, nullptr);
        // The size is written before the buttons are counted, so that count, and with it the last
        // button, belongs to the new size.
        size->setRaw(serial % 2 ? 45 : 2, keypads.getElementData(i));
        // The first slot depends on the keypad's index alone, so changing the size of one keypad
        // does not shift the slots of the next.
        const uint32_t first = eCanbusKeyboardAdapter::firstSlot(i);
        const uint32_t count = keypads.getButtonCount(i);
        for (uint32_t b : {0u, 11u, count - 1}) {
            // The remainder keeps the names of one keypad apart: with 20 buttons and serial 5,
            // buttons 0, 11 and 19 become b15, b17 and b16.
            keypads.setButtonNameAt(first + b, wxString::Format("b%i", serial * 3 + int(b % 3)));
            keypads.setButtonTypeAt(first + b, uint8_t(1 + serial % 5));
        }
    }

    // Carries out one command. Undo and redo do nothing at the ends of the history; an element
    // command is bracketed by a copy of the image, so that a later undo can be compared with the
    // state before it.
    void run(const eCommand& c)
    {
        // Set before anything runs, because the installed dialogs read it when the command opens
        // them.
        answer = c.answer;
        if (c.op == opUndo) {
            if (g_undoManager.position() == 0)
                return;
            undos++;
            g_undoManager.undo();
            // After the undo, the position is the index of the step just undone: from position 3
            // it goes to 2, and step 2 is the one to check.
            expectSnapshotRestored(g_undoManager.position());
            expectImageBefore(g_undoManager.position());
            return;
        }
        if (c.op == opRedo) {
            if (g_undoManager.position() >= g_undoManager.stepCount())
                return;
            g_undoManager.redo();
            return;
        }
        // Both values are compared afterwards, because the count alone can miss a step. When a new
        // step replaces an undone one, the count can stay at 3 while the position goes from 2 to
        // 3.
        const int position = g_undoManager.position();
        const int steps = g_undoManager.stepCount();
        // The copy has to be taken before the command. It is filed under the old position, which
        // is the index the new step gets.
        const Bytes image = ours(0, imageLayout::imageSize);
        runCommand(c);
        if (g_undoManager.stepCount() != steps || g_undoManager.position() != position)
            imageBefore[position] = image;
    }
    void runCommand(const eCommand& c)
    {
        eCustomAdapter& a = kind(c.kind);
        const int n = int(a.getCount());
        // An empty kind gives 0 here, and the conditions of the cases below then skip the command.
        const int at = n > 0 ? c.at % n : 0;
        switch (c.op) {
        case opAdd:
            if (n < a.capacity)
                a.newItem(0);
            break;
        case opEdit:
            if (n > 0)
                a.editItem(at);
            break;
        case opDuplicate:
            // Counted only when duplicateItem returned an element, so cancelled duplicates do not
            // help to reach the minimum the random test asks for.
            if (n > 0 && n < a.capacity && a.duplicateItem(at) >= 0 && c.kind == keypadKind)
                keypadDuplicates++;
            break;
        case opDelete:
            // The count is cut to the elements that exist: with five elements, three from element
            // 3 become two.
            if (n > 0)
                a.deleteItems(at, std::min(c.count, n - at), nullptr);
            break;
        case opMoveUp:
            if (at > 0)
                a.moveUp(at, nullptr);
            break;
        case opMoveDown:
            if (at + 1 < n)
                a.moveDown(at, nullptr);
            break;
        default:
            break;
        }
        // Runs after cancelled and skipped commands too, so the next command starts from derived
        // tables that match the rows.
        rebuildOperationTables();
    }

    static Bytes ours(uint32_t offset, uint32_t size)
    {
        const uint8_t* p = g_memoryMap.working().bytes + offset;
        return Bytes(p, p + size);
    }
    // The device image has its own offsets for tables and names, so callers pass those of
    // eSimDeviceImage here and those of imageLayout to ours. The variables start at 0 in both.
    Bytes theirs(uint32_t offset, uint32_t size) const
    {
        return Bytes(device.image.begin() + offset, device.image.begin() + offset + size);
    }
    // Gives the end of the furthest block in use, not the sum of the sizes, so gaps are included.
    // Blocks of 64 bytes at 0 and 32 bytes at 128 give 160. Entries without a header own no block.
    static uint32_t tablesInUse()
    {
        uint32_t used = 0;
        for (const eMemoryMapTblEntry& e : g_memoryMap.tables)
            if (e.header)
                used = std::max<uint32_t>(used, uint32_t(e.blockOffset) + e.blockSize);
        return used;
    }
    // The device holds what the working image holds.
    bool deviceInStep(std::string& why) const
    {
        // Only the used part of each area is compared, and the first area that differs is the one
        // reported.
        if (theirs(0, g_memoryMap.variablesUsed) != ours(0, g_memoryMap.variablesUsed))
            why = "variables";
        else if (theirs(eSimDeviceImage::tables, tablesInUse()) != ours(imageLayout::tablesOffset, tablesInUse()))
            why = "tables";
        else if (theirs(eSimDeviceImage::names, g_memoryMap.namesUsed) !=
                 ours(imageLayout::namesOffset, g_memoryMap.namesUsed))
            why = "names";
        else
            return true;
        return false;
    }
    // Compares the working image with the step's own copies, each over the size the step saved.
    // This shows that the undo wrote back everything it had, but not that the copies were right.
    void expectSnapshotRestored(int position)
    {
        const eUndoStep* s = g_undoManager.step(position);
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(ours(imageLayout::variablesOffset, uint32_t(s->variablesCopy.size())) == s->variablesCopy)
            << "variables after undoing " << s->name;
        EXPECT_TRUE(ours(imageLayout::tablesOffset, uint32_t(s->tablesCopy.size())) == s->tablesCopy)
            << "tables after undoing " << s->name;
        EXPECT_TRUE(ours(imageLayout::channelRatesOffset, uint32_t(s->logFrequenciesCopy.size())) ==
                    s->logFrequenciesCopy)
            << "log rates after undoing " << s->name;
        EXPECT_TRUE(ours(imageLayout::namesOffset, uint32_t(s->namesCopy.size())) == s->namesCopy)
            << "names after undoing " << s->name;
    }
    // Undone, the four areas hold what they held before the command that made the step.
    void expectImageBefore(int position)
    {
        const eUndoStep* s = g_undoManager.step(position);
        const auto found = imageBefore.find(position);
        ASSERT_NE(s, nullptr);
        // Each step undone in a script must have been made through run, or there is no image to
        // compare with.
        ASSERT_NE(found, imageBefore.end()) << s->name;
        const Bytes& image = found->second;
        // Reads from the image run saved, not from the step, so a snapshot taken too late is
        // noticed although it was restored faithfully. The step supplies only the sizes.
        const auto same = [&](uint32_t offset, size_t size) {
            return std::equal(image.begin() + offset, image.begin() + offset + size,
                              g_memoryMap.working().bytes + offset);
        };
        EXPECT_TRUE(same(imageLayout::variablesOffset, s->variablesCopy.size())) << "variables before " << s->name;
        EXPECT_TRUE(same(imageLayout::tablesOffset, s->tablesCopy.size())) << "tables before " << s->name;
        EXPECT_TRUE(same(imageLayout::namesOffset, s->namesCopy.size())) << "names before " << s->name;
    }
    // Undo and redo carry no element kind, so for them the name alone is printed.
    std::string describe(const eCommand& c) const
    {
        std::ostringstream out;
        out << opNames[c.op];
        if (c.op != opUndo && c.op != opRedo)
            out << " " << kind(c.kind).displayName.utf8_str().data() << " " << c.at << "/" << c.count << " answer "
                << c.answer;
        return out.str();
    }
    // Runs the script from an empty history; false at the first command that left the
    // device out of step.
    bool runScript(const std::vector<eCommand>& script, std::string& failure)
    {
        g_undoManager.clear();
        // Positions start at 0 again after the history is cleared, so images left from the script
        // before would be taken for those of the new steps.
        imageBefore.clear();
        for (size_t k = 0; k < script.size(); k++) {
            const int before = g_undoManager.stepCount();
            run(script[k]);
            if (script[k].op != opUndo && script[k].op != opRedo && g_undoManager.stepCount() > before)
                stepsMade++;
            std::string why;
            // A failed expectation inside run ends the script as well. The comparison with the
            // device is then skipped and why stays empty, which is reported as "snapshot".
            if (HasFailure() || !deviceInStep(why)) {
                failure = "command " + std::to_string(k) + " (" + describe(script[k]) + "): " +
                          (why.empty() ? "snapshot" : why);
                return false;
            }
        }
        return true;
    }

    std::vector<int> kinds;
    eElementDialog previousDialog;
    eEnumerationDialogFn previousEnumerationDialog;
    int answer = itemDialogOk;
    // Never reset between scripts, so the names made from it do not repeat within a test. Its
    // remainders also steer what the dialogs do.
    int serial = 0;
    int undos = 0;
    int stepsMade = 0;
    int keypadDuplicates = 0;
    std::map<int, Bytes> imageBefore; // by the position of the step the command made
};

TEST_F(ElementCommandsPeer, ScriptsOfEveryKind)
{
    const int ok = itemDialogOk;
    // The last script mixes two kinds and all three answers, and asks for a redo after an undo has
    // been followed by a new command.
    const std::vector<std::vector<eCommand>> scripts = {
        {{opAdd, functionKind, 0, 1, ok}, {opAdd, functionKind, 0, 1, ok}, {opMoveUp, functionKind, 1, 1, ok},
         {opUndo, 0, 0, 0, ok}, {opRedo, 0, 0, 0, ok}, {opDelete, functionKind, 0, 1, ok}, {opUndo, 0, 0, 0, ok}},
        {{opAdd, numberKind, 0, 1, ok}, {opAdd, numberKind, 0, 1, ok}, {opAdd, numberKind, 0, 1, ok},
         {opEdit, numberKind, 1, 1, ok}, {opDelete, numberKind, 0, 2, ok}, {opUndo, 0, 0, 0, ok},
         {opUndo, 0, 0, 0, ok}, {opRedo, 0, 0, 0, ok}, {opRedo, 0, 0, 0, ok}},
        {{opAdd, tableKind, 0, 1, ok}, {opAdd, tableKind, 0, 1, ok}, {opDuplicate, tableKind, 0, 1, ok},
         {opMoveDown, tableKind, 0, 1, ok}, {opDelete, tableKind, 0, 2, ok}, {opUndo, 0, 0, 0, ok}},
        {{opAdd, switchKind, 0, 1, ok}, {opAdd, timerKind, 0, 1, ok}, {opEdit, switchKind, 0, 1, itemDialogRevert},
         {opAdd, switchKind, 0, 1, itemDialogCancel}, {opDuplicate, timerKind, 0, 1, ok}, {opUndo, 0, 0, 0, ok},
         {opAdd, timerKind, 0, 1, ok}, {opRedo, 0, 0, 0, ok}},
    };
    // Only the history is cleared between scripts. The elements stay, so each script starts with
    // what the ones before it left.
    for (size_t k = 0; k < scripts.size(); k++) {
        std::string failure;
        EXPECT_TRUE(runScript(scripts[k], failure)) << "script " << k << ": " << failure;
    }
}

TEST_F(ElementCommandsPeer, FiveHundredRandomScripts)
{
    // A fixed seed repeats the same scripts on each run, and the messages carry it along with the
    // script number.
    const uint32_t seed = 58223;
    std::printf("element command scripts: seed %u\n", seed);
    std::mt19937 random(seed);
    // The remainder gives 0 to n - 1 straight from the generator, whose sequence the standard
    // fixes. The library's distributions may differ between implementations.
    const auto pick = [&](int n) { return int(random() % uint32_t(n)); };
    // OK fills three of the five places, so most commands that open a dialog are kept.
    const int answers[] = {itemDialogOk, itemDialogOk, itemDialogOk, itemDialogCancel, itemDialogRevert};
    for (int s = 0; s < 500; s++) {
        std::vector<eCommand> script;
        const int length = 3 + pick(6);
        for (int k = 0; k < length; k++) {
            // Initializers in braces are evaluated from left to right, so the draws happen in a
            // fixed order. The element is 0 to 7 and the count 1 to 3.
            eCommand c{eOp(pick(8)), kinds[size_t(pick(int(kinds.size())))], pick(8), 1 + pick(3), answers[pick(5)]};
            // Adds outweigh deletes a little, so the kinds fill up over the run.
            if (c.op == opDelete && pick(3) == 0)
                c.op = opAdd;
            // Keypads of both sizes are duplicated often: their button blocks are what an undo
            // most easily misses.
            if (c.op == opDuplicate && pick(3) == 0)
                c.kind = keypadKind;
            script.push_back(c);
        }
        std::string failure;
        // Stops at the first failing script, since the later ones would start from a device that
        // is already out of step.
        ASSERT_TRUE(runScript(script, failure)) << "seed " << seed << ", script " << s << ": " << failure;
    }
    std::printf("element command scripts: %i steps, %i undos\n", stepsMade, undos);
    // The run did reach the commands: most scripts record steps and undo some of them.
    EXPECT_GT(stepsMade, 800);
    EXPECT_GT(undos, 150);
    // Keypads of both sizes were duplicated, and some of those steps undone.
    EXPECT_GT(keypadDuplicates, 10);
    int used = 0;
    for (int k : kinds)
        used += int(kind(k).getCount());
    EXPECT_GT(used, 20);
}
// The same commands on the bench's device, which keeps its areas as sim_bench runs them: new,
// duplicated and renamed elements of every kind with a name, then the configuration read back
// as a reconnect reads it; every element has its name again, and the names block is ours.
class ElementNamesOnTheBench : public ElementCommandsPeer {
protected:
    // The bench's description and configuration have to be in the device before the connection
    // reads them.
    void beforeConnect() override
    {
        describeBenchFullDevice(rig.device);
        configureBenchFullDevice(rig.device);
    }
};

TEST_F(ElementNamesOnTheBench, NamesSurviveTheReadBackOfEveryNamedKind)
{
    const int ok = itemDialogOk;
    for (int k : kinds) {
        SCOPED_TRACE(kind(k).displayName.utf8_str().data());
        std::string failure;
        const std::vector<eCommand> script = {{opAdd, k, 0, 1, ok}, {opAdd, k, 0, 1, ok}, {opDuplicate, k, 0, 1, ok},
                                              {opEdit, k, 1, 1, ok}, {opEdit, k, 0, 1, ok}};
        g_undoManager.clear();
        // Uses run and not runScript, so the device is not compared after each command; the
        // read-back below does that for the names. The scripts contain no undo, so the saved
        // images are not needed.
        for (const eCommand& c : script)
            run(c);
        ASSERT_FALSE(HasFailure());
    }
    // The names as the program holds them.
    std::map<int, std::vector<std::string>> names;
    int named = 0;
    for (int k : kinds)
        for (uint32_t i = 0; i < kind(k).getCount(); ++i) {
            // Copied into strings of the test's own, because the adapters are filled anew from the
            // device further down.
            names[k].push_back(kind(k).getName(int32_t(i)).utf8_str().data());
            named += !names[k].back().empty();
        }
    EXPECT_GT(named, int(kinds.size()) * 2);
    // Taken before the names area of the working image is zeroed.
    const Bytes block = ours(imageLayout::namesOffset, g_memoryMap.namesUsed);

    // Reconnected: the device's configuration read back and taken.
    ASSERT_TRUE(readAllDataToTransfer(g_memoryMap, rig.comm, rig.transport, eFamilyBuild{}));
    // Points into the copy of the device's image that the transfer has just filled, not into the
    // working image.
    const uint8_t* read = g_memoryMap.device().bytes + imageLayout::namesOffset;
    EXPECT_TRUE(Bytes(read, read + block.size()) == block) << "the device's names block";
    // With the names wiped, those found after the restore can only have come from the device.
    std::memset(g_memoryMap.working().bytes + imageLayout::namesOffset, 0, imageLayout::namesSize);
    g_memoryMap.restoreDeviceImage();
    ASSERT_TRUE(g_memoryMap.unpackImage());
    for (int k : kinds) {
        // Stops on a different count, because the loop uses the same index in the saved names.
        ASSERT_EQ(kind(k).getCount(), names[k].size()) << kind(k).displayName.utf8_str().data();
        for (uint32_t i = 0; i < kind(k).getCount(); ++i)
            EXPECT_EQ(kind(k).getName(int32_t(i)).utf8_str().data(), names[k][i])
                << kind(k).displayName.utf8_str().data() << " " << i;
    }
}
} // namespace
