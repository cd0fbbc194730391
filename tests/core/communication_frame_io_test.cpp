// Frame I/O of the communication object, observed on the simulated bus in virtual time. The
// simulated adapter's own splitting, read loop, filter, bit rates and faults are tested beside
// it (tests/support/simulated_bus_selftest.cpp); the contract of the real connectors is
// tests/can/frame_io_contract_e2etest.cpp.
#include "core/communication.h"
#include "support/simulated_bus_rig.h"

#include <gtest/gtest.h>
#include <wx/log.h>

#include <cstring>
#include <vector>

namespace {

// Drives eCommunication's send and read calls through a simulated adapter and checks the frames in
// the bus log or the buffers the call leaves behind. The fixture puts the rig's adapter in front
// of the other connectors, opens it and clears the log, so written() holds just what the test
// itself sent. The active wxLog target is global, not part of the fixture, so the test that swaps
// it also restores it.
class eFrameIo : public ::testing::Test, protected eSimulatedBusRig {
protected:
    void SetUp() override
    {
        comm.addConnectorInFront(&adapter);
        comm.connectAdapter();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on another
        // connector or a closed adapter.
        ASSERT_EQ(comm.activeConnector(), &adapter);
        ASSERT_TRUE(comm.isAdapterOpen());
        bus.clearLog();
    }

    eCommunication comm;
};

} // namespace

TEST_F(eFrameIo, adapterChoiceSetsTheProtocolRange)
{
    EXPECT_EQ(adapter.acceptedFrom(), 20u);
    EXPECT_EQ(adapter.acceptedTo(), 23u);
}

TEST_F(eFrameIo, sendBufferUsesThePacketIdentifiers)
{
    // A frame carries 8 bytes, so 16 bytes give 2 frames and 24 give 3: the first on 0x012, the
    // rest on 0x013.
    for (unsigned length : {16u, 24u}) {
        SCOPED_TRACE(length);
        bus.clearLog();
        const auto data = countingBytes(length);
        EXPECT_TRUE(comm.sendBuffer(data.data(), length));
        const auto log = written();
        ASSERT_EQ(log.size(), length / 8);
        EXPECT_EQ(log[0].frame.id, 0x012u);
        for (size_t i = 1; i < log.size(); ++i)
            EXPECT_EQ(log[i].frame.id, 0x013u);
    }
}

TEST_F(eFrameIo, commandsAndSingleFrames)
{
    EXPECT_TRUE(comm.sendCommand(0x102, true));  // only the low 8 bits count
    EXPECT_TRUE(comm.sendBootloaderCommand());
    EXPECT_TRUE(comm.sendDataID_N(0x032, 8, 0xF0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, false));
    // Length 3 cuts the eight data arguments down to 1, 2, 3.
    EXPECT_TRUE(comm.sendDataID_N(0x7FF, 3, 1, 2, 3, 4, 5, 6, 7, 8, true));
    const auto log = written();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].frame, eSimFrame::make(0x012, {0x02, 0, 0, 0}));
    EXPECT_EQ(log[1].frame, eSimFrame::make(0x012, {0x03, 0, 0, 0}));
    EXPECT_EQ(log[2].frame, eSimFrame::make(0x032, {0xF0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}));
    EXPECT_EQ(log[3].frame, eSimFrame::make(0x7FF, {1, 2, 3}));
}

TEST_F(eFrameIo, remoteFramesKeepTheirLengthAndFlag)
{
    EXPECT_TRUE(comm.sendDataID_N(0x20000700, 4, 1, 2, 3, 4, 5, 6, 7, 8, true, true));
    EXPECT_TRUE(comm.sendDataID_N(0x701, 2, 1, 2, 3, 4, 5, 6, 7, 8, true, false));
    const auto log = written();
    ASSERT_EQ(log.size(), 2u);
    // Bit 29 of the identifier passes through unchanged; the remote flag is logged separately from
    // it.
    EXPECT_EQ(log[0].frame.id, 0x20000700u);
    EXPECT_TRUE(log[0].frame.remote);
    EXPECT_EQ(log[0].frame.length, 4);
    EXPECT_FALSE(log[1].frame.remote);
    EXPECT_EQ(log[1].frame, eSimFrame::make(0x701, {1, 2}));
}

namespace {
// Collects the status messages the toolkit's log receives.
class eStatusLog : public wxLog {
public:
    std::vector<wxString> status;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) override
    {
        // Other levels are dropped, so the counts in the test cover status messages alone.
        if (level == wxLOG_Status)
            status.push_back(msg);
    }
};
} // namespace

TEST_F(eFrameIo, failedCommandsReportUnlessQuiet)
{
    auto* log = new eStatusLog;
    wxLog* old = wxLog::SetActiveTarget(log);
    adapter.uninitialize();  // a closed adapter refuses every frame
    EXPECT_FALSE(comm.sendCommand(8, true));
    EXPECT_FALSE(comm.sendDataID_N(0x20, 1, 1, 0, 0, 0, 0, 0, 0, 0, true));
    const size_t quietCount = log->status.size();
    EXPECT_FALSE(comm.sendCommand(8, false));
    EXPECT_FALSE(comm.sendDataID_N(0x20, 1, 1, 0, 0, 0, 0, 0, 0, 0, false));
    // Restored before the first ASSERT, which could otherwise leave the test with the global
    // target still set to this log.
    wxLog::SetActiveTarget(old);
    EXPECT_EQ(quietCount, 0u);
    ASSERT_EQ(log->status.size(), 2u);
    EXPECT_EQ(log->status[0], "Send command failed !");
    EXPECT_EQ(log->status[1], "Send command failed !");
    EXPECT_TRUE(written().empty());
    delete log;
}

TEST_F(eFrameIo, readWithNoFramesWantedTouchesNothing)
{
    peer.sendNow(eSimFrame::make(20, {1, 2, 3, 4, 5, 6, 7, 8}));
    // The 0xAA fill and the -1 start values tell apart what read() writes from what it leaves:
    // both results must become 0, the buffer must stay as it was.
    uint8_t data[8];
    std::memset(data, 0xAA, sizeof data);
    int framesRead = -1;
    int16_t errorFlag = -1;
    const uint64_t start = nowMs();
    EXPECT_TRUE(comm.read(data, 0, false, 100, &framesRead, nullptr, nullptr, &errorFlag));
    EXPECT_EQ(framesRead, 0);
    EXPECT_EQ(errorFlag, 0);
    // Virtual time stands still, so the call returned without waiting.
    EXPECT_EQ(nowMs(), start);
    for (uint8_t b : data)
        EXPECT_EQ(b, 0xAA);
    // The peer's frame is still queued for a later read.
    EXPECT_EQ(adapter.pendingFrames(), 1u);
}

