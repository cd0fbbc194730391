// The whole configuration read, the variable writes and the capture items of the GUI thread
// while the communication thread polls the device's log stream: the read holds the adapter
// lock for its whole length, the writes take it per packet.
#include "full/deviceservices/configuration_transfer.h"
#include "model/memorymap/configuration_writes.h"
#include "model/memorymap/image_test_support.h"
#include "model/memorymap/polled_device.h"
#include "core/comm_thread.h"
#include "support/core/full_device_rig.h"
#include "support/core/sim_device_config.h"
#include "support/core/sim_device_image.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

TEST(ConfigurationTransferBesideTheThread, ReadsAndWritesWhileTheThreadPolls)
{
    eFullDeviceRig rig;
    eSimDeviceImage device{rig.device};
    eSimDeviceConfig config{rig.device, device};
    rig.comm.initialize(&rig.view);
    eTestDefinition d(84);
    d.scope("a");
    const int32_t speed = d.variable("speed", varTypeU16, 7);
    d.table("fuel", varTypeU8, 8, 8);
    d.load();
    ASSERT_TRUE(connectSendAndPoll(rig));
    eCommThread* thread = rig.comm.commThread();
    const eMemoryMapVarEntry& entry = g_memoryMap.variables[speed];
    for (int round = 0; round < 5; round++) {
        ASSERT_TRUE(readAllDataToTransfer(g_memoryMap, rig.comm, rig.transport)) << round;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (thread->recordCount() == 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        rig.comm.drainLogRecords();
        g_memoryMap.working().bytes[entry.offset + 1] = uint8_t(40 + round);
        g_memoryMap.markVariableDirty(speed);
        EXPECT_TRUE(writeDirtyVariables(g_memoryMap, rig.comm, rig.transport)) << round;
        EXPECT_TRUE(sendItem9D(rig.transport, 1, uint16_t(round << 4))) << round;
        EXPECT_TRUE(sendItem9E(rig.transport)) << round;
    }
    rig.comm.stopCommThread();
    rig.comm.drainLogRecords();
    EXPECT_EQ(device.image[entry.offset + 1], 44);
    EXPECT_EQ(config.captureRequests.size(), 5u);
    EXPECT_EQ(config.captureStops, 5);
    // The last read took the device's tables as they were written.
    EXPECT_EQ(std::vector<uint8_t>(g_memoryMap.device().tables(), g_memoryMap.device().tables() + device.tablesUsed()),
              std::vector<uint8_t>(device.image.begin() + eSimDeviceImage::tables,
                                   device.image.begin() + eSimDeviceImage::tables + device.tablesUsed()));
    rig.comm.close();
    g_memoryMap.resetDefinitions(0);
}

} // namespace
