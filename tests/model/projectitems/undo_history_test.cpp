/*
 * Checks that undo and redo restore the working image and bring a connected device to the same
 * bytes. A test calls record before it edits, so the step holds the state to go back to; the edit
 * then changes g_memoryMap and is sent to the simulated device. Undo and redo send their own items
 * through the transport given to g_undoManager, and the tests compare both images or look at the
 * items the device received. The memory map and the history are globals, so the fixture sets them
 * up afresh and detaches its callback and transport afterwards.
 */
#include "model/memorymap/image_test_support.h"
#include "model/projectitems/undo_history.h"
#include "core/transport.h"
#include "support/core/full_device_rig.h"
#include "support/core/sim_device_image.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {
using Bytes = std::vector<uint8_t>;

// The range is inclusive at both ends and spans equal bytes between two differences: {1, 9, 3, 9,
// 5} against {1, 2, 3, 4, 5} gives 1..3 although index 2 agrees. Equal or empty input gives -1,
// -1.
TEST(FindChangedRange, FirstAndLastDifferingByte)
{
    struct Case {
        Bytes a, b;
        std::pair<int32_t, int32_t> range;
    };
    const Case cases[] = {
        {{1, 2, 3}, {1, 2, 3}, {-1, -1}},
        {{}, {}, {-1, -1}},
        {{9, 2, 3}, {1, 2, 3}, {0, 0}},
        {{1, 2, 9}, {1, 2, 3}, {2, 2}},
        {{1, 9, 3, 9, 5}, {1, 2, 3, 4, 5}, {1, 3}},
        {{9, 2, 3, 4, 9}, {1, 2, 3, 4, 5}, {0, 4}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(findChangedRange(c.a.data(), c.b.data(), c.a.size()), c.range);
}

// Scope "a": elements el0..el3 (u8, symbols 0..3), a u16 "w" and an 8 x 8 table, on a
// simulated device brought in step by a whole upload.
class UndoHistory : public ::testing::Test {
protected:
    void SetUp() override
    {
        testPrompt().clear();
        eTestDefinition d(84);
        g_memoryMap.symbolCount = 4;
        d.scope("a");
        elements = d.array("el", varTypeU8, 4, 0, 0, 0);
        word = d.variable("w", varTypeU16);
        table = d.table("boost", varTypeU8, 8, 8);
        d.load();
        const char* names[] = {"Pump", "Fan", "Horn", "Lamp"};
        for (int k = 0; k < 4; k++) {
            g_memoryMap.setSymbolName(k, names[k]);
            // The values 10 to 13 and the names are set before the upload, so the device starts
            // with them and a later swap of elements shows in both images.
            var(elements + k).setRaw(10 + k);
        }
        ASSERT_TRUE(rig.connect());
        ASSERT_TRUE(g_memoryMap.sendWholeConfiguration(rig.transport, rig.comm));
        g_undoManager.clear();
        previous = g_undoManager.setTransport(&rig.transport);
        // The callback is installed after clear(), which itself reports a state, so the recorded
        // list starts empty for each test.
        g_undoManager.stateChanged = [this](int steps, int position) { states.push_back({steps, position}); };
        expectDeviceInStep("after the upload");
    }
    void TearDown() override
    {
        // The callback holds this fixture's address while the manager outlives the fixture. It is
        // taken off first, so neither the clear() below nor a later test calls into it.
        g_undoManager.stateChanged = nullptr;
        g_undoManager.setTransport(previous);
        g_undoManager.clear();
        eTestDefinition reset;
        testPrompt().clear();
    }
    void send(ePacketBuffer& packet)
    {
        ASSERT_TRUE(rig.transport.sendPacketLocked(packet, 1));
        // Emptied so that the caller can fill the same packet again; the table test does so.
        packet.clear();
    }
    // Makes one edit in both images. Call record first, or the step would already hold the new
    // value.
    void editWord(int32_t value)
    {
        var(word).setRaw(value);
        // prepareDirtyVariables collects what is marked, so without the mark the new value would
        // stay out of the packet.
        g_memoryMap.markVariableDirty(word);
        ePacketBuffer packet;
        ASSERT_TRUE(g_memoryMap.prepareDirtyVariables(packet, true));
        send(packet);
    }
    Bytes ours(uint32_t offset, uint32_t size) const
    {
        const uint8_t* p = g_memoryMap.working().bytes + offset;
        return Bytes(p, p + size);
    }
    Bytes theirs(uint32_t offset, uint32_t size) const
    {
        return Bytes(device.image.begin() + offset, device.image.begin() + offset + size);
    }
    // The device keeps its areas at offsets of its own, so each comparison pairs two different
    // offsets. The first 64 bytes are enough for the small scope and its four names; tables are
    // compared as far as the device uses them.
    void expectDeviceInStep(const char* when)
    {
        EXPECT_EQ(theirs(0, 64), ours(0, 64)) << when;
        const uint32_t tablesUsed = device.tablesUsed();
        EXPECT_EQ(theirs(eSimDeviceImage::tables, tablesUsed), ours(imageLayout::tablesOffset, tablesUsed)) << when;
        EXPECT_EQ(theirs(eSimDeviceImage::names, 64), ours(imageLayout::namesOffset, 64)) << when;
        EXPECT_EQ(device.refusedItems, 0) << when;
    }
    // Take the mark from device.items.size() just before the action under test; items of earlier
    // uploads and edits then stay out of the result.
    std::vector<Bytes> itemsSince(size_t mark, uint8_t code) const
    {
        std::vector<Bytes> out;
        for (size_t i = mark; i < device.items.size(); i++)
            if (device.items[i].code == code)
                out.push_back(device.items[i].data);
        return out;
    }

    eFullDeviceRig rig;
    // Built from rig.device, so it has to be declared after rig.
    eSimDeviceImage device{rig.device};
    eTransport* previous = nullptr;
    int32_t elements = -1, word = -1, table = -1;
    std::vector<std::pair<int, int>> states;
};

TEST_F(UndoHistory, PositionsAndTheFrameStateFollowEveryChange)
{
    g_undoManager.record("Add function", nullptr);
    editWord(1);
    g_undoManager.record("Modify number", nullptr);
    editWord(2);
    g_undoManager.record("Add Table", nullptr);
    editWord(3);
    g_undoManager.undo();
    g_undoManager.undo();
    g_undoManager.redo();
    // Three edits, two undos and one redo end at position 2, the state after the second edit.
    EXPECT_EQ(var(word).getRaw(), 2);
    // A new action discards what could be redone.
    g_undoManager.record("Move Table up", nullptr);
    // Nothing is left to redo after the new record, so this call reports no state; the same holds
    // for the undo and redo after clear(). Hence eight entries for eleven calls. The record itself
    // reports {3, 3} because it replaced the third step.
    g_undoManager.redo();
    EXPECT_EQ(g_undoManager.stepName(2), "Move Table up");
    g_undoManager.clear();
    g_undoManager.undo();
    g_undoManager.redo();
    EXPECT_EQ(states, (std::vector<std::pair<int, int>>{
                          {1, 1}, {2, 2}, {3, 3}, {3, 2}, {3, 1}, {3, 2}, {3, 3}, {0, 0}}));
}

TEST_F(UndoHistory, AnEditIsUndoneAndRedoneOnTheDevice)
{
    g_undoManager.record("Modify number", nullptr);
    editWord(0x1234);
    eTraceCapture trace;
    g_undoManager.undo();
    EXPECT_EQ(var(word).getRaw(), 0);
    expectDeviceInStep("after undo");
    g_undoManager.redo();
    EXPECT_EQ(var(word).getRaw(), 0x1234);
    expectDeviceInStep("after redo");
    const std::string& text = trace.text();
    const size_t undone = text.find("---------------------- undo Modify number\n");
    ASSERT_NE(undone, std::string::npos);
    // Searching from the undo line on proves the order of the two lines as well as their presence.
    EXPECT_NE(text.find("---------------------- redo Modify number\n", undone), std::string::npos);
}

TEST_F(UndoHistory, ThePresentStateIsMadeOnceAndIsTheLastRedo)
{
    g_undoManager.record("Add function", nullptr);
    editWord(1);
    g_undoManager.record("Modify number", nullptr);
    editWord(2);
    // While nothing has been undone, the state after the last edit exists in the working image
    // alone. The first undo has to save it, or the last redo would have nothing to return to.
    EXPECT_EQ(g_undoManager.presentStep(), nullptr);
    g_undoManager.undo();
    const eUndoStep* present = g_undoManager.presentStep();
    ASSERT_NE(present, nullptr);
    g_undoManager.undo();
    EXPECT_EQ(var(word).getRaw(), 0);
    g_undoManager.redo();
    g_undoManager.redo();
    // The same pointer shows that the second undo did not save a newer present state over the
    // first, which would have lost the value 2.
    EXPECT_EQ(g_undoManager.presentStep(), present);
    EXPECT_EQ(var(word).getRaw(), 2);
    expectDeviceInStep("at the top again");
}

TEST_F(UndoHistory, AMoveIsReversedWithTheCountsExchanged)
{
    const Bytes before = ours(0, imageLayout::variablesSize);
    const Bytes namesBefore = ours(imageLayout::namesOffset, imageLayout::namesSize);
    g_undoManager.record("Move function up", nullptr);
    // Elements 1 and 2..3 change places: a run of one before a run of two.
    ePacketBuffer packet;
    // Fan, Horn, Lamp at 1..3 become Horn, Lamp, Fan. Undoing that means swapping a run of two
    // with a run of one from the same start, hence the exchanged counts.
    ASSERT_TRUE(g_memoryMap.swapAdjacentVariables(packet, elements, 1, 1, 2, true));
    send(packet);
    EXPECT_EQ(g_memoryMap.getSymbolName(1), "Horn");
    const size_t mark = device.items.size();
    g_undoManager.undo();
    EXPECT_EQ(ours(0, imageLayout::variablesSize), before);
    EXPECT_EQ(ours(imageLayout::namesOffset, imageLayout::namesSize), namesBefore);
    EXPECT_EQ(g_memoryMap.getSymbolName(1), "Fan");
    // Element bytes at 1 (offset of el1), then the names of symbols 1..3.
    const std::vector<Bytes> swaps = itemsSince(mark, 0x9C);
    ASSERT_EQ(swaps.size(), 1u);
    const int32_t at = var(elements + 1).offset;
    // The item holds the offset, then the two counts, high byte first: 2 for the run now in front
    // and 1 for the run behind it.
    EXPECT_EQ(swaps[0], (Bytes{uint8_t(at >> 8), uint8_t(at), 0x00, 0x02, 0x00, 0x01}));
    const std::vector<Bytes> names = itemsSince(mark, 0x9B);
    ASSERT_EQ(names.size(), 1u);
    // "Horn" and "Lamp" (5 bytes each) before "Fan" (4 bytes).
    EXPECT_EQ(Bytes(names[0].begin() + 2, names[0].end()), (Bytes{0x00, 0x0A, 0x00, 0x04}));
    expectDeviceInStep("after undo");
    g_undoManager.redo();
    EXPECT_EQ(g_memoryMap.getSymbolName(1), "Horn");
    expectDeviceInStep("after redo");
}

TEST_F(UndoHistory, ATableResizeSendsTheWholeBlockACellChangeItsRange)
{
    g_undoManager.record("Edit table", nullptr);
    ASSERT_TRUE(g_memoryMap.resizeTable(table, 8, 12, "boost"));
    ePacketBuffer packet;
    ASSERT_TRUE(g_memoryMap.prepareWholeTable(packet, table));
    send(packet);
    size_t mark = device.items.size();
    g_undoManager.undo();
    EXPECT_EQ(g_memoryMap.tables[table].height(), 8);
    std::vector<Bytes> writes = itemsSince(mark, 0x95);
    ASSERT_EQ(writes.size(), 1u);
    // After a change of size the item starts with the table's own index. For changed cells,
    // further down, the same two bytes hold 1023 and an offset into the tables area follows.
    EXPECT_EQ(writes[0][0] << 8 | writes[0][1], table);
    expectDeviceInStep("after the resize's undo");

    g_undoManager.clear();
    g_undoManager.record("Edit table", nullptr);
    const Bytes cellsBefore = ours(imageLayout::tablesOffset, imageLayout::tablesSize);
    const int32_t was = g_memoryMap.tables[table].getRawCell(2, 3);
    // If the cell already held 77, the first differing byte would belong to another cell and the
    // expected offset would be wrong.
    ASSERT_NE(was, 77);
    g_memoryMap.tables[table].setRawCell(2, 3, 77);
    g_memoryMap.tables[table].setRawCell(4, 3, 78);
    const Bytes cellsAfter = ours(imageLayout::tablesOffset, imageLayout::tablesSize);
    // The expected offset is found by comparing the tables area before and after the edit, so the
    // test needs no knowledge of where the cells lie.
    const int32_t first =
        int32_t(std::mismatch(cellsBefore.begin(), cellsBefore.end(), cellsAfter.begin()).first - cellsBefore.begin());
    ASSERT_TRUE(g_memoryMap.prepareWholeTable(packet, table));
    send(packet);
    // Taken after the edit was sent, so its whole-table item is not counted with the one from the
    // undo.
    mark = device.items.size();
    g_undoManager.undo();
    EXPECT_EQ(g_memoryMap.tables[table].getRawCell(2, 3), was);
    writes = itemsSince(mark, 0x95);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0][0] << 8 | writes[0][1], 1023);
    EXPECT_EQ(writes[0][2] << 8 | writes[0][3], first);
    // Cell 3 did not change but lies between the two that did, so it is sent along in one range.
    EXPECT_EQ(writes[0].size(), 4u + 3u);  // cells 2..4 of row 3, one byte each
    expectDeviceInStep("after the cells' undo");
}

TEST_F(UndoHistory, StepsHoldTheFourAreasAndNoMore)
{
    // There is no edit between the records, so the bound covers what a step stores whether or not
    // anything changed: 80 KiB on average.
    for (int i = 0; i < 1000; i++)
        g_undoManager.record("Modify number", nullptr);
    EXPECT_LE(g_undoManager.heldBytes() / 1000, 80u * 1024u);
}
} // namespace
