// The message object's frame capture with the communication thread polling on its own: the
// upload asks for the frames (item 9D), the device's log packets carry its records, the GUI
// side drains them into the store, whose listener reads them; item 9E and a cleared listener
// end it. Runs under ThreadSanitizer too.
#include "model/memorymap/configuration_writes.h"
#include "model/projectitems/canbus_mob_rules.h"
#include "model/projectitems/element_commands.h"
#include "core/comm_thread.h"
#include "core/live_log.h"
#include "core/log/log_store.h"
#include "core/packet_buffer.h"
#include "support/core/full_device_rig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

struct RowListener : eILogBlobListener {
    void onLogBlob(uint8_t, const uint8_t* data, int length) override
    {
        eMobCaptureRecord r;
        if (!parseMobCaptureRecord(data, length, r))
            return;
        ++records;
        rowsSeen |= 1u << r.row;
        lastCounter[r.row] = r.counter;
        lastLength = r.length;
    }
    int records = 0;
    unsigned rowsSeen = 0;
    unsigned lastLength = 0;
    uint16_t lastCounter[8] = {};
};

class CanbusMobCapture : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig.comm.initialize(&rig.view);
        ASSERT_TRUE(rig.connect());
        rig.comm.afterConnect(nullptr, true);
        previous = setElementCommandTransport(&rig.transport);
        live.attach();
        live.logRunning = true;
        rig.device.logRequests = {{0, 0x7774, 1}};
    }
    void TearDown() override
    {
        store.setPacketListener(nullptr);
        setElementCommandTransport(previous);
        rig.comm.close();
        store.clear();
    }
    void drainLocked()
    {
        rig.comm.lock();
        rig.comm.drainLogRecords();
        rig.comm.unlock();
    }
    // Drains until the listener has seen that many records or 5 s passed.
    void drainUntil(const RowListener& l, int records)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (l.records < records && std::chrono::steady_clock::now() < until) {
            drainLocked();
            std::this_thread::yield();
        }
    }

    eFullDeviceRig rig;
    eLogStore store;
    eLiveLog live{rig.comm, store};
    eTransport* previous = nullptr;
};

TEST_F(CanbusMobCapture, RecordsArriveWhileAnotherThreadPollsAndStopAtTheEnd)
{
    rig.device.captureRows = 4;
    RowListener listener;
    store.setPacketListener(&listener);
    std::atomic<bool> stop{false};
    std::thread poller([&] {
        while (!stop)
            rig.comm.commThread()->runCycle();
    });
    // Each change of the object is uploaded with the request, as the dialog does.
    for (int k = 0; k < 4; k++) {
        ePacketBuffer packet;
        ASSERT_TRUE(addItem9D(packet, 1, mobCaptureRequest(2, 84)));
        eDrainedLock lock;
        sendCommandPacket(packet);
    }
    drainUntil(listener, 40);
    // The way out: listener cleared first, then the device told.
    store.setPacketListener(nullptr);
    EXPECT_TRUE(sendItem9E(rig.transport));
    const int seen = listener.records;
    for (int k = 0; k < 20; k++)
        drainLocked();
    stop = true;
    poller.join();
    rig.comm.drainLogRecords();

    EXPECT_GE(seen, 40);
    EXPECT_EQ(listener.records, seen) << "nothing reaches the listener after the end";
    EXPECT_EQ(listener.rowsSeen, 0x0Fu) << "every row of the object";
    EXPECT_EQ(listener.lastLength, 8u);
    EXPECT_GT(listener.lastCounter[3], 1u) << "the device counts the frames of each row";
    EXPECT_FALSE(rig.device.capturing);
}

// Without the flag of every row the device reports only the row in the low bits.
TEST_F(CanbusMobCapture, ARequestWithoutTheFlagReportsOneFrame)
{
    RowListener listener;
    store.setPacketListener(&listener);
    ASSERT_TRUE(sendItem9D(rig.transport, 1, 0x0023));
    for (int k = 0; k < 4; k++)
        rig.comm.commThread()->runCycle();
    rig.comm.drainLogRecords();
    EXPECT_EQ(listener.rowsSeen, 1u << 3);
    EXPECT_GE(listener.records, 3);
}

} // namespace
