// The communication thread one cycle at a time, and running beside exchanges of the GUI thread.
#include "core/comm_thread.h"
#include "support/core/full_device_rig.h"
#include "support/scripted_prompt.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

// Exercises the polling of the device's log stream, where one runCycle() sends a poll, gathers the
// frames of the answer and records them as a group. Many tests call it straight from the test
// thread on a simulated bus, so each poll is exact; others start the real thread and let it
// compete with GUI-side exchanges for the adapter lock. The thread object is available from
// initialize() until close(), and the fixture's pointer must not be used after that. takeRecords()
// hands a group over once; a sink gets the groups through drainLogRecords().
class eCommThreadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig.comm.initialize(&rig.view);
        thread = rig.comm.commThread();
        ASSERT_NE(thread, nullptr);
    }
    // Also runs after a test that has closed already, so a second close() has to be harmless.
    void TearDown() override { rig.comm.close(); }
    void connectAndStream()
    {
        ASSERT_TRUE(rig.connect());
        rig.comm.afterConnect(nullptr, true);
        ASSERT_TRUE(rig.comm.isConnected());
        rig.bus.clearLog();
    }
    // Waits a bounded real time until the running thread has recorded a group.
    bool waitForRecords()
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (thread->recordCount() == 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        return thread->recordCount() > 0;
    }
    std::vector<eLogRecord> records()
    {
        std::vector<eLogRecord> out;
        thread->takeRecords(out);
        return out;
    }
    eFullDeviceRig rig;
    eCommThread* thread = nullptr;
};

} // namespace

TEST_F(eCommThreadTest, idleWithoutADevice)
{
    for (int i = 0; i < 20; ++i)
        thread->runCycle();
    EXPECT_TRUE(rig.sent().empty());
    EXPECT_TRUE(thread->adapterLock.isFree());
    EXPECT_TRUE(records().empty());
}

TEST_F(eCommThreadTest, oneGroupPerPoll)
{
    connectAndStream();
    thread->runCycle();
    const auto frames = rig.sent();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].id, 0x012u);
    EXPECT_EQ(frames[0].length, 4);
    EXPECT_EQ(std::vector<uint8_t>(frames[0].data, frames[0].data + 4), (std::vector<uint8_t>{2, 0, 0, 0}));
    auto r = records();
    ASSERT_EQ(r.size(), 1u);
    // One header and two data frames of 8 bytes make 24. They start at 0, 8 and 16, so data[17] is
    // the second byte of the last frame.
    EXPECT_EQ(r[0].byteCount, 24);
    EXPECT_EQ(r[0].data[0], 0xE8);
    EXPECT_EQ(r[0].data[8], 0);    // first data frame of group 0
    EXPECT_EQ(r[0].data[17], 1);   // second data frame, index 1
    EXPECT_TRUE(thread->adapterLock.isFree());
    EXPECT_EQ(thread->smallestFrameCount, 3);
    EXPECT_EQ(thread->largestFrameCount, 3);

    rig.device.framesPerGroup = 0;
    thread->runCycle();
    r = records();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].byteCount, 8) << "a header alone";
    EXPECT_EQ(thread->smallestFrameCount, 1);
}

TEST_F(eCommThreadTest, missingStamps)
{
    connectAndStream();
    struct eCase {
        const char* name;
        uint8_t firstStamp;
        int skip;
        const char* warning;  // nullptr: none
    };
    // Stamps run from 0 to 24 and wrap, and the map in the warning has one character for each,
    // with o marking a missing one. 3 then 5 misses 4; 22 then 1 misses 23, 24 and 0, so marks
    // stand at both ends; 24 then 0 is the normal wrap.
    const eCase cases[] = {
        {"3 then 5", 3, 1, "WARNING: Missing log frame: ....o.................... - prevTimeStamp=3, timeStamp=5\n"},
        {"24 then 0", 24, 0, nullptr},
        {"22 then 1", 22, 3, "WARNING: Missing log frame: o......................oo - prevTimeStamp=22, timeStamp=1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With 255 the next header is not compared with an earlier one. Without the reset the
        // first case would leave 5 behind, and the 24 that opens the second case would warn.
        thread->previousStamp = 255;
        rig.device.nextStamp = c.firstStamp;
        eTraceCapture trace;
        thread->runCycle();  // the first header after start never warns
        rig.device.skipStampsOnce = c.skip;
        thread->runCycle();
        const std::string t = trace.text();
        if (c.warning) {
            EXPECT_NE(t.find(c.warning), std::string::npos) << t;
        } else {
            EXPECT_EQ(t.find("WARNING"), std::string::npos) << t;
        }
        EXPECT_EQ(records().size(), 2u) << "both groups kept";
    }
}

TEST_F(eCommThreadTest, failedPollsLoseTheStream)
{
    connectAndStream();
    rig.device.goSilent(true);
    eTraceCapture trace;
    for (int i = 0; i < 10; ++i)
        thread->runCycle();
    EXPECT_FALSE(rig.comm.isLogStreamLost()) << "ten failures do not";
    thread->runCycle();
    EXPECT_TRUE(rig.comm.isLogStreamLost()) << "eleven do";
    EXPECT_NE(trace.text().find("ERROR: Log receive frame timeout\n"), std::string::npos);
    EXPECT_TRUE(thread->adapterLock.isFree());
}

TEST_F(eCommThreadTest, failedCommandReleasesTheLock)
{
    connectAndStream();
    rig.adapter.refuseFrame(1);
    thread->runCycle();
    EXPECT_EQ(thread->failuresInARow(), 1);
    EXPECT_TRUE(thread->adapterLock.isFree()) << "released on the failure path too";
    // The GUI thread can take it at once.
    rig.comm.lock();
    EXPECT_TRUE(thread->adapterLock.heldByMe());
    rig.comm.unlock();
    // One good poll sets the count of failures in a row back to 0.
    thread->runCycle();
    EXPECT_EQ(thread->failuresInARow(), 0);
}

TEST_F(eCommThreadTest, badHeadersAndMissingDataFrames)
{
    connectAndStream();
    rig.device.corruptNth(1, 0, 0x01);  // E8 -> E9
    {
        eTraceCapture trace;
        thread->runCycle();
        EXPECT_NE(trace.text().find("ERROR: Bad log frame magic (0xE9)\n"), std::string::npos) << trace.text();
    }
    // The data frames behind the bad header may still be waiting; time passes and the adapter is
    // flushed so that the next poll does not take them for its own answer.
    rig.clock.clock.advanceMs(200);
    rig.adapter.flush();
    rig.device.dropNth(3);  // the second data frame of the next group
    thread->runCycle();
    // Nothing was taken since connecting, so this covers the group with the bad header too.
    EXPECT_TRUE(records().empty()) << "a group without all its frames is dropped";
    EXPECT_EQ(thread->failuresInARow(), 0) << "and still counts as a good poll";
    rig.device.streaming = false;  // all-zero answer: nothing to record
    thread->runCycle();
    EXPECT_TRUE(records().empty());
}

TEST_F(eCommThreadTest, bootloaderModeIsNotPolled)
{
    connectAndStream();
    rig.comm.flags = 1;
    thread->runCycle();
    EXPECT_TRUE(rig.sent().empty());
    // Back to 0, so that streamAllowed alone holds the next poll back.
    rig.comm.flags = 0;
    thread->streamAllowed = false;
    thread->runCycle();
    EXPECT_TRUE(rig.sent().empty());
}

#ifndef NDEBUG
TEST(eCheckedMutexDeath, takingItTwiceFailsAtOnce)
{
    // The threadsafe style runs the statement in a freshly started process, which matters in a
    // program where other threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    eCheckedMutex m("adapter lock");
    EXPECT_DEATH(
        {
            m.lock();
            m.lock();
        },
        "adapter lock taken twice by the same thread");
}
#endif

// The thread runs; the GUI thread exchanges with the device between polls.
TEST_F(eCommThreadTest, runningThreadBesideExchanges)
{
    connectAndStream();
    rig.device.setBuffer(0x40, std::vector<uint8_t>(64, 0x66));
    std::vector<uint32_t> counters;
    // Bytes 3 to 6 hold the group's counter, highest first: 0, 0, 1, 2 gives 258. counters has no
    // lock, which holds as long as the sink is called from drainLogRecords() in the test's thread.
    rig.comm.setLogRecordSink([&](std::vector<eLogRecord>& records) {
        for (const auto& r : records)
            counters.push_back(uint32_t(r.data[3]) << 24 | uint32_t(r.data[4]) << 16 | uint32_t(r.data[5]) << 8 |
                               r.data[6]);
    });
    ASSERT_TRUE(rig.comm.startCommThread());
    int ok = 0;
    for (int i = 0; i < 60; ++i) {
        uint8_t dest[64] = {};
        // requestBuffer() is wrapped in the lock here, while sendPacketLocked() is called without
        // it. Each exchange adds 1 on success, so 60 rounds give the 120 expected below.
        rig.comm.lock();
        ok += rig.transport.requestBuffer(0x40, dest, 0, 64, 64) && dest[63] == 0x66;
        rig.comm.unlock();
        ePacketBuffer p;
        // Writes the value i at 0x200 + i; after the last round the device must hold 59 at 0x200 +
        // 59.
        p.beginItem(0x97);
        p.addU16(uint16_t(0x200 + i));
        p.addU16(1);
        p.addU8(uint8_t(i));
        p.endItem();
        ok += rig.transport.sendPacketLocked(p, 1);
        // Let the thread poll before the next exchange.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (thread->recordCount() == 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        rig.comm.drainLogRecords();
    }
    rig.comm.stopCommThread();  // joins the thread
    // Groups recorded after the last drain are still waiting; without this the comparison with
    // groupsSent would lack the end.
    rig.comm.drainLogRecords();
    EXPECT_EQ(ok, 120);
    EXPECT_GE(counters.size(), 60u);
    EXPECT_FALSE(rig.comm.isLogStreamLost());
    ASSERT_FALSE(counters.empty());
    EXPECT_EQ(counters, rig.device.groupsSent) << "each group once and in order";
    for (size_t i = 0; i < counters.size(); ++i)
        ASSERT_EQ(counters[i], uint32_t(i));
    EXPECT_EQ(rig.device.packetsApplied, 60);
    EXPECT_EQ(rig.device.config[0x200 + 59], 59);
}

TEST_F(eCommThreadTest, closeJoinsTheRunningThread)
{
    connectAndStream();
    ASSERT_TRUE(rig.comm.startCommThread());
    // The close has to meet a thread that is really polling, not one just started.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (thread->recordCount() == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
    EXPECT_GT(thread->recordCount(), 0u) << "the thread polled";
    rig.comm.close();
    EXPECT_FALSE(rig.comm.isThreadStarted());
    EXPECT_EQ(rig.comm.commThread(), nullptr);
    // Nothing polls any more: a thread left running would put a poll on the bus within a few
    // milliseconds of (virtual and real) time.
    rig.bus.clearLog();
    for (int i = 0; i < 20; ++i) {
        rig.clock.clock.advanceMs(10);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(rig.sent().empty());
    EXPECT_TRUE(rig.device.streaming) << "the device would answer a poll";
}

// Another copy of the program asks for the adapter, the user restores it, the device is found
// again: all while the thread streams. The connectors close and reopen under the adapter lock.
TEST_F(eCommThreadTest, releaseAndRestoreWhileTheThreadStreams)
{
    connectAndStream();
    ASSERT_TRUE(rig.comm.startCommThread());
    for (int round = 0; round < 15; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(waitForRecords()) << "the thread polls the connected device";
        rig.comm.releaseAdapters();
        EXPECT_TRUE(rig.comm.isAdapterLost());
        EXPECT_FALSE(rig.comm.isConnected()) << "released: no device connected";
        EXPECT_FALSE(thread->streamingEnabled) << "and no stream";
        // Two more in each round: 2 after the first release, 4 after the second, 30 after the
        // fifteenth.
        EXPECT_EQ(rig.adapter.uninitializeCalls, 2 * round + 2);
        // Emptied so that waitForRecords() in the next round needs a group polled after the
        // restore.
        records();  // what was polled before the release
        rig.comm.connectAdapter();  // "Restore"
        ASSERT_TRUE(rig.comm.isAdapterOpen());
        ASSERT_EQ(rig.comm.activeConnector(), &rig.adapter);
        rig.comm.setAdapterLost(false);
        // The running thread shares the adapter, so connecting needs the lock. The result is
        // asserted after the unlock: a failed ASSERT returns from the test and would leave the
        // lock held.
        rig.comm.lock();
        const bool found = rig.connect();
        rig.comm.unlock();
        ASSERT_TRUE(found);
        rig.comm.afterConnect(nullptr, true);
    }
    rig.comm.stopCommThread();
    EXPECT_TRUE(thread->adapterLock.isFree());
}

// The owner may take the lock again (a timer tick's exchange inside a modal loop of another
// exchange): the inner unlock keeps it, only the outermost releases it.
TEST_F(eCommThreadTest, nestedLockIsReleasedByTheOutermostUnlock)
{
    std::atomic<bool> otherHasIt{false};
    rig.comm.lock();
    rig.comm.lock();
    rig.comm.lock();
    rig.comm.unlock();
    rig.comm.unlock();
    EXPECT_TRUE(thread->adapterLock.heldByMe()) << "two inner unlocks release nothing";
    std::thread other([&] {
        rig.comm.lock();
        otherHasIt = true;
        rig.comm.unlock();
    });
    // Gives the other thread time to reach its lock(); one level is still held here.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(otherHasIt) << "another thread waits while the outer exchange runs";
    rig.comm.unlock();
    other.join();
    EXPECT_TRUE(otherHasIt);
    EXPECT_TRUE(thread->adapterLock.isFree());
    rig.comm.unlock();  // not held: nothing happens
    EXPECT_TRUE(thread->adapterLock.isFree());
}

// A CRC failure met by another thread under the lock waits for the GUI thread's next unlock;
// the message is handed over under the lock.
TEST_F(eCommThreadTest, crcMessageOfAnotherThreadIsShownByTheGuiThread)
{
    ASSERT_TRUE(rig.connect());
    ASSERT_GE(rig.comm.firmwareVersion, 192);
    rig.device.setBuffer(0x40, std::vector<uint8_t>(16, 0x44));
    testPrompt().clear();
    std::atomic<bool> done{false};
    bool failedAsExpected = false;
    // Forty lock and unlock pairs on either side of the failure give the sender ample chance to
    // show the message itself; its unlocks must leave it for the GUI thread.
    std::thread sender([&] {
        for (int i = 0; i < 40; ++i) {
            rig.comm.lock();
            rig.comm.unlock();
        }
        rig.comm.lock();
        rig.device.corruptNth(2, 3, 0x01, eSimFullDevice::replyId);  // a data frame
        uint8_t dest[16] = {};
        failedAsExpected = !rig.transport.requestBuffer(0x40, dest, 0, 16, 16);
        rig.comm.unlock();
        for (int i = 0; i < 40; ++i) {
            rig.comm.lock();
            rig.comm.unlock();
        }
        done = true;
    });
    while (!done) {
        rig.comm.lock();
        rig.comm.unlock();
        std::this_thread::yield();
    }
    sender.join();
    // The failure may have come after the loop's last unlock, so one more by this thread makes
    // sure that the message is shown.
    rig.comm.lock();
    rig.comm.unlock();
    EXPECT_TRUE(failedAsExpected);
    ASSERT_EQ(testPrompt().count(), 1u) << "shown once, by the GUI thread";
    EXPECT_TRUE(testPrompt().last().message.StartsWith("Incoming packet CRC Failed.\nheaderCRC=0x"));
    rig.comm.lock();
    rig.comm.unlock();
    EXPECT_EQ(testPrompt().count(), 1u) << "and not again";
}
