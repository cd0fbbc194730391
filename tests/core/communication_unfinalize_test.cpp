// The unfinalize command at the end of the full front end: sent only while connected, as one
// exchange the running communication thread cannot split.
#include "core/comm_thread.h"
#include "support/core/full_device_rig.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

// Sends the unfinalize command first without a connection, where it must be refused with nothing
// on the bus, then while the communication thread polls. The command's two frames must be
// neighbours in the bus log, which shows that no poll came between them. The log is cleared before
// the thread starts and read after it has stopped.
TEST(eUnfinalize, sentWhenConnectedBetweenThePollsOfTheRunningThread)
{
    eFullDeviceRig rig;
    rig.comm.initialize(&rig.view);

    // Not connected: nothing goes out.
    rig.bus.clearLog();
    EXPECT_FALSE(rig.comm.sendUnfinalize());
    EXPECT_TRUE(rig.sent().empty());

    ASSERT_TRUE(rig.connect());
    rig.comm.afterConnect(nullptr, true);
    ASSERT_TRUE(rig.comm.isConnected());
    rig.bus.clearLog();
    ASSERT_TRUE(rig.comm.startCommThread());
    eCommThread* thread = rig.comm.commThread();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // A first record proves that the thread is polling before the command is sent; the deadline
    // keeps a silent device from hanging the test.
    while (thread->recordCount() == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
    bool sent = false;
    std::string trace;
    {
        eTraceCapture capture;
        sent = rig.comm.sendUnfinalize();
        trace = capture.text();
    }
    rig.comm.stopCommThread();
    EXPECT_TRUE(sent);
    EXPECT_NE(trace.find("sending unfinalize\n"), std::string::npos) << trace;

    const std::vector<eSimFrame> frames = rig.sent();
    const std::vector<uint8_t> first = {0xF0, 0, 0, 0, 0, 0, 0, 0};
    const std::vector<uint8_t> second = {0x90, 0, 0, 0, 0, 0, 0, 0};
    // The size stands for "not found". The ASSERT_LT below then fails both for a missing first
    // frame and for one with nothing after it, before at + 1 is used as an index.
    size_t at = frames.size();
    for (size_t i = 0; i < frames.size(); ++i)
        if (frames[i].length == 8 && std::vector<uint8_t>(frames[i].data, frames[i].data + 8) == first)
            at = i;
    ASSERT_LT(at + 1, frames.size()) << "the command's first frame, then its second";
    EXPECT_EQ(frames[at].id, 0x012u);
    EXPECT_EQ(frames[at + 1].id, 0x012u);
    EXPECT_EQ(frames[at + 1].length, 8);
    EXPECT_EQ(std::vector<uint8_t>(frames[at + 1].data, frames[at + 1].data + 8), second);
    rig.comm.close();
}
