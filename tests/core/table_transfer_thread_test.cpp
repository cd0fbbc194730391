// Table writes of the GUI thread go through the locked transport while the communication
// thread polls the device's log stream.
#include "full/deviceservices/table_transfer.h"
#include "model/memorymap/image_test_support.h"
#include "model/memorymap/polled_device.h"
#include "core/comm_thread.h"
#include "support/core/full_device_rig.h"
#include "support/core/sim_device_image.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

TEST(TableTransferBesideTheThread, RangesAndBlocksSendWhileTheThreadPolls)
{
    eFullDeviceRig rig;
    eSimDeviceImage device{rig.device};
    rig.comm.initialize(&rig.view);
    eTestDefinition d(84);
    d.scope("a");
    // One byte a cell, 8 cells a row, so row 3 begins 24 bytes into the table.
    const int32_t index = d.table("fuel", varTypeU8, 8, 8);
    d.load();
    ASSERT_TRUE(connectSendAndPoll(rig));
    eCommThread* thread = rig.comm.commThread();
    const size_t packets = rig.device.appliedPayloads.size();
    eMemoryMapTblEntry& t = table(index);
    for (int round = 0; round < 10; round++) {
        // The value differs in each round, 100 to 109, so a write that got lost would show in the
        // final comparison unless a later one covered it.
        t.setRawCell(round % 8, 3, 100 + round);
        // Sends the 8 bytes of row 3 alone. The cell set in row 5 further down goes out with the
        // whole table.
        EXPECT_TRUE(writeTables(g_memoryMap, rig.comm, rig.transport, t.offset + 3 * 8, 8));
        // Waits up to five seconds for the thread's records, so that its polling falls between the
        // two kinds of write.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (thread->recordCount() == 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        rig.comm.drainLogRecords();
        t.setRawCell(round % 8, 5, 50 + round);
        EXPECT_TRUE(writeWholeTable(g_memoryMap, rig.comm, rig.transport, t));
    }
    // Ends the polling before the packets are counted and the device's image is read.
    rig.comm.stopCommThread();
    rig.comm.drainLogRecords();
    // Ten rounds of two writes, each a single packet.
    EXPECT_EQ(rig.device.appliedPayloads.size() - packets, 20u);
    EXPECT_EQ(tableBytes(0, device.tablesUsed()),
              std::vector<uint8_t>(device.image.begin() + eSimDeviceImage::tables,
                                   device.image.begin() + eSimDeviceImage::tables + device.tablesUsed()));
    // The thread has stopped by now, so the cleared flag affects just the two calls below. Both
    // must return false and leave the device's packet count as it was.
    rig.comm.setConnected(false);
    const size_t before = rig.device.appliedPayloads.size();
    EXPECT_FALSE(writeTables(g_memoryMap, rig.comm, rig.transport, t.offset, 8));
    EXPECT_FALSE(writeWholeTable(g_memoryMap, rig.comm, rig.transport, t));
    EXPECT_EQ(rig.device.appliedPayloads.size(), before) << "nothing goes out while not connected";
    rig.comm.close();
    // The memory map is global; without this the test's table would remain defined for later
    // tests.
    g_memoryMap.resetDefinitions(0);
}

} // namespace
