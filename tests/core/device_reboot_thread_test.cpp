// The restart of the device from the GUI thread while the communication thread polls its log
// stream: the exchange holds the adapter lock, the thread waits, and a device that comes back
// is polled again; one that stays silent ends the thread.
#include "core/comm_thread.h"
#include "core/device_maintenance.h"
#include "support/core/full_device_rig.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// True once the thread has stored a log record since the last drain.
bool pollsArrive(eCommThread& thread)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (thread.recordCount() == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
    return thread.recordCount() != 0;
}

TEST(RebootBesideTheThread, RestartsAndReconnectsWhileTheThreadPollsOrEndsItWhenSilent)
{
    eTraceCapture quiet;
    eFullDeviceRig rig;
    rig.comm.initialize(&rig.view);
    ASSERT_TRUE(rig.connect());
    rig.comm.afterConnect(nullptr, true);
    eCommThread* thread = rig.comm.commThread();
    ASSERT_NE(thread, nullptr);
    rig.device.shortItemSizes[0x08] = 1;
    std::atomic<int> restarts{0};
    std::atomic<bool> comesBack{true};
    rig.device.onItem(0x08, [&](const uint8_t* data, size_t) {
        if (data[0] != 1)
            return;
        ++restarts;
        if (comesBack)
            rig.device.reboot(100000);
        else
            rig.device.goSilent(true);
    });
    thread->streamingEnabled = true;
    ASSERT_TRUE(rig.comm.startCommThread());
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(pollsArrive(*thread));
        EXPECT_TRUE(rebootAndReconnect(rig.comm, rig.transport, 200));
        EXPECT_FALSE(thread->streamingEnabled) << "the caller switches it on again";
        EXPECT_TRUE(rig.comm.isConnected());
        rig.comm.lock();
        rig.comm.drainLogRecords();
        rig.comm.unlock();
        thread->streamingEnabled = true;
    }
    EXPECT_TRUE(pollsArrive(*thread)) << "polled again after the last restart";
    EXPECT_EQ(restarts, 3);

    comesBack = false;
    EXPECT_FALSE(rebootAndReconnect(rig.comm, rig.transport, 200));
    EXPECT_EQ(restarts, 4);
    thread->requestExit();
    thread->streamingEnabled = true;
    rig.comm.stopCommThread();
    rig.comm.drainLogRecords();
    EXPECT_TRUE(thread->isExitRequested());
    rig.comm.close();
}

} // namespace
