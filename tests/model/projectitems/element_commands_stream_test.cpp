// Deletes and moves with the simulated device's log stream running: the frames the receive
// side queued before the command are stored under the channel numbers they were sent with,
// before the channels move, so their samples follow their elements.
#include "core/comm_thread.h"
#include "core/live_log.h"
#include "core/log/log_channel_reader.h"
#include "core/log/log_store.h"
#include "shipped_device_fixture.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {
class ElementCommandsStream : public ShippedDevice {
protected:
    void beforeConnect() override { rig.comm.initialize(&rig.view); }
    void SetUp() override
    {
        ShippedDevice::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        thread = rig.comm.commThread();
        ASSERT_NE(thread, nullptr);
        rig.comm.afterConnect(nullptr, true);
        ASSERT_TRUE(rig.comm.isConnected());
        addFunctions(4);
        sync();
        live.attach();
        live.logRunning = true;
        // The device logs the four functions' channels at 500 Hz.
        rig.device.logRequests = {{functionBase, 0x7770, 4}};
        rig.device.logFrame = 0;
    }
    void TearDown() override
    {
        rig.comm.close();
        theLogStore.clear();
        ShippedDevice::TearDown();
    }
    // Polls the device without draining: the records wait in the communication object.
    void pollFrames(int frames)
    {
        for (int i = 0; i < frames; ++i)
            thread->runCycle();
    }
    // Mismatches of the slot's samples against the values the device sent for a channel.
    int mismatchesOf(uint16_t slot, uint16_t sentAs, int ticks)
    {
        eLogChannelReader reader(theLogStore);
        reader.attach(slot, -1);
        int wrong = 0;
        for (int32_t tick = 0; tick < ticks; tick++)
            wrong += reader.getValueAtTick(tick) != int32_t(uint8_t(eSimFullDevice::logWave(sentAs, uint32_t(tick))));
        return wrong;
    }

    eCommThread* thread = nullptr;
    eLiveLog live{rig.comm, theLogStore};
};

TEST_F(ElementCommandsStream, ADeleteStoresTheQueuedFramesBeforeTheChannelsMove)
{
    pollFrames(25);  // 500 ticks, none stored yet
    deleteFunctionsUndoable(1, 1, nullptr);
    ASSERT_NE(theLogStore.slot(uint16_t(functionBase + 1)), nullptr);
    EXPECT_EQ(mismatchesOf(uint16_t(functionBase + 0), functionBase + 0, 500), 0);
    // Function 2 is function 1 now, with the samples it was sent with.
    EXPECT_EQ(mismatchesOf(uint16_t(functionBase + 1), functionBase + 2, 500), 0);
    EXPECT_EQ(mismatchesOf(uint16_t(functionBase + 2), functionBase + 3, 500), 0);
    EXPECT_EQ(theLogStore.slot(uint16_t(functionBase + 3)), nullptr);
}

TEST_F(ElementCommandsStream, AMoveStoresTheQueuedFramesBeforeTheChannelsSwap)
{
    pollFrames(25);
    moveFunctionUpUndoable(3, nullptr);
    ASSERT_NE(theLogStore.slot(uint16_t(functionBase + 2)), nullptr);
    EXPECT_EQ(mismatchesOf(uint16_t(functionBase + 2), functionBase + 3, 500), 0);
    EXPECT_EQ(mismatchesOf(uint16_t(functionBase + 3), functionBase + 2, 500), 0);
    EXPECT_EQ(mismatchesOf(uint16_t(functionBase + 1), functionBase + 1, 500), 0);
}

TEST_F(ElementCommandsStream, AnUndoStoresTheQueuedFramesBeforeTheSlotsGoBack)
{
    pollFrames(25);
    deleteFunctionsUndoable(1, 1, nullptr);
    // Sent after the delete: function 2 is logged as function 1 now.
    pollFrames(25);
    g_undoManager.undo();
    EXPECT_EQ(functions().getNameBytes(2), "F2");
    ASSERT_NE(theLogStore.slot(uint16_t(functionBase + 2)), nullptr);
    EXPECT_EQ(mismatchesOf(uint16_t(functionBase + 2), functionBase + 2, 500), 0);
    eLogChannelReader reader(theLogStore);
    reader.attach(uint16_t(functionBase + 2), -1);
    int wrong = 0;
    for (int32_t tick = 500; tick < 1000; tick++)
        wrong += reader.getValueAtTick(tick) !=
                 int32_t(uint8_t(eSimFullDevice::logWave(uint16_t(functionBase + 1), uint32_t(tick))));
    EXPECT_EQ(wrong, 0);
}

// The receive side polls on a thread of its own while the commands run: each command holds
// the adapter lock while it drains and moves the slots, so the polls wait for it.
TEST_F(ElementCommandsStream, CommandsAndUndosWhileAnotherThreadPolls)
{
    std::atomic<bool> stop{false};
    std::thread poller([&] {
        while (!stop)
            thread->runCycle();
    });
    for (int k = 0; k < 6; k++) {
        moveFunctionUpUndoable(3, new eFunctionUndoObj(0));
        moveFunctionDownUndoable(0, new eFunctionUndoObj(0));
        deleteFunctionsUndoable(1, 1, new eFunctionUndoObj(0));
        g_undoManager.undo();
        rebuildOperationTables();
        rig.comm.lock();
        rig.comm.drainLogRecords();
        rig.comm.unlock();
    }
    // A loaded machine may run the commands before the poller got its first frame through.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!theLogStore.slot(functionBase) && std::chrono::steady_clock::now() < until) {
        rig.comm.lock();
        rig.comm.drainLogRecords();
        rig.comm.unlock();
        std::this_thread::yield();
    }
    stop = true;
    poller.join();
    rig.comm.drainLogRecords();
    EXPECT_EQ(functions().getCount(), 4u);
    EXPECT_EQ(deviceVariables(), ourVariables());
    EXPECT_NE(theLogStore.slot(functionBase), nullptr);
}
} // namespace
