// Subtable operations of the GUI thread send through the locked transport while the
// communication thread polls the device's log stream.
#include "model/configtreestructure/config_tree_structure.h"
#include "model/configtreestructure/subtables.h"
#include "model/memorymap/memory_map.h"
#include "model/projectitems/undo_history.h"
#include "core/comm_thread.h"
#include "support/core/full_device_rig.h"
#include "support/core/sim_device_image.h"
#include "support/subtable_definition.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

TEST(SubtablesBesideTheThread, OperationsSendWhileTheThreadPolls)
{
    eFullDeviceRig rig;
    eSimDeviceImage device{rig.device};
    rig.comm.initialize(&rig.view);
    ASSERT_TRUE(eSubtableDefinition::load());
    eParamBlock* fuel = g_configTree.findParamBlock("Engine", "Fuel");
    ASSERT_NE(fuel, nullptr);
    ASSERT_TRUE(rig.connect());
    rig.comm.afterConnect(nullptr, true);
    // Brings the device level with the program's tables first; the later operations send changes
    // to them. It also comes before the packet count is taken, so its packets don't enter the 20
    // expected below.
    ASSERT_TRUE(g_memoryMap.sendWholeConfiguration(rig.transport, rig.comm));
    g_undoManager.clear();
    // The subtable functions use this shared transport rather than a parameter. The old one is
    // kept and set again at the end, as the rig's transport dies with this test.
    eTransport* previous = setSubtableTransport(&rig.transport);
    eCommThread* thread = rig.comm.commThread();
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(rig.comm.startCommThread());
    const size_t packets = rig.device.appliedPayloads.size();
    // Returns once the thread has records or after five seconds, and then takes them over on this
    // thread. It does not fail by itself when none arrive.
    const auto waitForAPoll = [&] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (thread->recordCount() == 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        rig.comm.drainLogRecords();
    };
    // Five operations a round: create, move, delete, undo the delete, delete again. The number of
    // subtables goes 1, 2, 2, 1, 2, 1, so each round starts like the one before. With one packet
    // for each operation, four rounds give 20.
    for (int round = 0; round < 4; round++) {
        EXPECT_EQ(newSubTable(*fuel, makeDefaultSubtableName(*fuel), nullptr), 1);
        waitForAPoll();
        EXPECT_EQ(moveSubTableRight(*fuel, 0, nullptr), 1);
        waitForAPoll();
        deleteSubTable(*fuel, 0, nullptr);
        waitForAPoll();
        EXPECT_TRUE(undoLastTableStep());
        deleteSubTable(*fuel, 1, nullptr);
    }
    // The device image is compared below, so the polling has to end first.
    rig.comm.stopCommThread();
    rig.comm.drainLogRecords();
    setSubtableTransport(previous);
    EXPECT_EQ(rig.device.appliedPayloads.size() - packets, 20u);
    const uint8_t* ours = g_memoryMap.working().tables();
    // The tables begin with their used length as two big-endian bytes, counted from the very
    // start: 01 20 would mean 288 bytes including these two.
    const std::vector<uint8_t> mine(ours, ours + (ours[0] << 8 | ours[1]));
    EXPECT_EQ(std::vector<uint8_t>(device.image.begin() + eSimDeviceImage::tables,
                                   device.image.begin() + eSimDeviceImage::tables + device.tablesUsed()),
              mine);
    EXPECT_EQ(fuel->countUsedSubTables(), 1);
    rig.comm.close();
    // The tree and the memory map are global and would carry this definition into the next test.
    g_configTree.clear();
    g_memoryMap.resetDefinitions(0);
}

} // namespace
