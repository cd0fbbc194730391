// The Kvaser connector against our fake CANlib, loaded through the connector's own dlopen
// of "libcanlib.so.1" (ctest puts the fakes' folder into LD_LIBRARY_PATH).
#include "can/kvaser/kvaser_connector.h"

#include "support/fake_adapter_libraries.h"
#include "support/log_capture.h"
#include "support/trace_capture.h"
#include "support/virtual_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace {

using Calls = std::vector<std::string>;

// What a default open has to call, in this order. Other tests rely on the positions: index 3 is
// the output control, index 4 the bit rate, and FailedSetupStepClosesTheChannel cuts the list off
// after the step that fails.
const Calls openCalls = {
    "canUnloadLibrary()",
    "canInitializeLibrary()",
    "canOpenChannel(0, 0x8)",
    "canSetBusOutputControl(4)",
    "canSetBusParams(-1, 0, 0, 1, 1, 0)",
    "canBusOn()",
};

// Each test gets a fresh connector and checks it through the text record of calls that the fake
// library keeps. Tests that need a working channel begin with openChannel() and then compare
// newCalls(), which leaves out the calls made by opening.
class KvaserConnectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() makes googletest skip the test body, so a missing fake gives
        // this one message instead of many misleading ones.
        ASSERT_TRUE(fake.loaded()) << "the fake libcanlib.so.1 was not found: run through ctest, or set "
                                      "LD_LIBRARY_PATH="
                                   << eFakeLibraries::folder();
        connector = std::make_unique<KvaserConnector>();
    }

    // One Kvaser channel present, opened, accepting everything, and the record cleared.
    void openChannel()
    {
        fake.setChannels(1);
        ASSERT_EQ(connector->loadDLL(), loadOpened);
        connector->setFilter(0, 0xFFFFFFFF);
        // Comes after setFilter(), so that the filter call is hidden from newCalls() along with
        // the open calls.
        clearCalls();
    }

    // The fake's record is not erased, just its present length remembered; fake.calls() still
    // returns everything since the last reset.
    void clearCalls() { skipped = fake.calls().size(); }
    Calls newCalls()
    {
        Calls all = fake.calls();
        // fake.reset() empties the record while skipped keeps its old value. Without the limit, a
        // skipped of 6 against a record of 2 calls would move the iterator past the end; with it
        // the result is empty.
        return Calls(all.begin() + std::min(skipped, all.size()), all.end());
    }

    // Declared before the connector and therefore destroyed after it, so the fake is still there
    // when the connector is torn down.
    eFakeCanlib fake;
    std::unique_ptr<KvaserConnector> connector;
    size_t skipped = 0;
};

} // namespace

// ---- Opening ----------------------------------------------------------------------------

TEST_F(KvaserConnectorTest, OpensTheFirstChannelExclusively)
{
    // With two channels present, the record must still show channel 0 as the one that is opened.
    fake.setChannels(2);
    EXPECT_EQ(connector->loadDLL(), loadOpened);
    EXPECT_TRUE(connector->isOpen());
    EXPECT_TRUE(fake.busOn());
    // No hardware filter until the communication object asks for one.
    EXPECT_EQ(fake.calls(), openCalls);
    EXPECT_EQ(connector->getName(), "Kvaser");
    EXPECT_EQ(connector->getMaxTransferSize(), 256);
}

// On a closed connector the setting is stored without any call and used by the next open, where
// output control 1 replaces the usual 4. On an open channel the change is sent at once, with no
// reopening.
TEST_F(KvaserConnectorTest, ListenOnlyIsKeptForTheNextOpen)
{
    fake.setChannels(1);
    connector->setListenOnly(true);
    EXPECT_TRUE(fake.calls().empty());
    ASSERT_EQ(connector->loadDLL(), loadOpened);
    EXPECT_EQ(fake.calls()[3], "canSetBusOutputControl(1)");
    clearCalls();
    connector->setListenOnly(false);
    EXPECT_EQ(newCalls(), (Calls{"canSetBusOutputControl(4)"}));
}

// A case fails either through the state of the fake's channels (none present, or held) or through
// a forced status, which is used when forced is not 0.
struct OpenChannelCase {
    const char* what;
    int channels;
    bool held;
    int forced;  // forced canOpenChannel result, 0: none
    int result;
    const char* trace;
};

// canERR_NOCHANNELS is the one status here that loadDLL() reports as a busy adapter; the others
// count as no adapter. The last two cases sit on either side of the end of the status name table.
TEST_F(KvaserConnectorTest, OpenChannelErrors)
{
    const OpenChannelCase cases[] = {
        {"held by another program", 1, true, 0, loadAdapterBusy,
         "kvaser.Initialize, canOpenChannel, canERR_NOCHANNELS (-5)\n"},
        {"no adapter", 0, false, 0, loadNoAdapter, "kvaser.Initialize, canOpenChannel, canERR_NOTFOUND (-3)\n"},
        {"driver failed", 1, false, -24, loadNoAdapter,
         "kvaser.Initialize, canOpenChannel, canERR_DRIVERFAILED (-24)\n"},
        {"last named status", 1, false, -41, loadNoAdapter,
         "kvaser.Initialize, canOpenChannel, canERR__RESERVED (-41)\n"},
        {"unknown status", 1, false, -42, loadNoAdapter,
         "kvaser.Initialize, canOpenChannel, NotRecognizedStatus (-42)\n"},
    };
    for (const OpenChannelCase& c : cases) {
        SCOPED_TRACE(c.what);
        fake.reset();
        fake.setChannels(c.channels, c.held);
        if (c.forced)
            fake.forceResult("canOpenChannel", c.forced, 1);
        // A connector of its own for each case, so that nothing stored by one failed open reaches
        // the next case.
        KvaserConnector kvaser;
        eTraceCapture trace;
        EXPECT_EQ(kvaser.loadDLL(), c.result);
        EXPECT_FALSE(kvaser.isOpen());
        EXPECT_EQ(trace.text(), c.trace);
        // rfind() with position 0 tests whether the entry starts with this text. Plain equality
        // would not do, because the record appends the result to a call that was forced to fail,
        // as in " -> -24".
        EXPECT_EQ(fake.calls().back().rfind("canOpenChannel(0, 0x8)", 0), 0u) << "nothing after the failed open";
        // CANlib stays initialised; the next open unloads and initialises it again.
        fake.setChannels(1, false);
        clearCalls();
        // The forced status was good for one call and is used up by now, so the same connector can
        // open normally.
        EXPECT_EQ(kvaser.loadDLL(), loadOpened);
        EXPECT_EQ(newCalls(), openCalls);
        kvaser.uninitialize();
    }
}

// callsBeforeClose includes the failing call itself: canSetBusParams is the fifth open call, so
// its case has 5.
struct SetupCase {
    const char* function;
    const char* trace;
    size_t callsBeforeClose;  // how many of the open calls were made
};

// Once the channel is open, a later step that fails must not leave it open: the connector takes
// the bus off and closes the handle, even if canBusOn() was never reached.
TEST_F(KvaserConnectorTest, FailedSetupStepClosesTheChannel)
{
    const SetupCase cases[] = {
        {"canSetBusOutputControl", "kvaser.Initialize, setBusOutputControl, canERR_TIMEOUT (-7)\n", 4},
        {"canSetBusParams", "kvaser.Initialize, setParameters, canERR_TIMEOUT (-7)\n", 5},
        {"canBusOn", "kvaser.Initialize, canBusOn, canERR_TIMEOUT (-7)\n", 6},
    };
    for (const SetupCase& c : cases) {
        SCOPED_TRACE(c.function);
        fake.reset();
        fake.setChannels(1);
        fake.forceResult(c.function, -7, 1);
        KvaserConnector kvaser;
        eTraceCapture trace;
        EXPECT_EQ(kvaser.loadDLL(), loadNoAdapter);
        EXPECT_FALSE(kvaser.isOpen());
        EXPECT_EQ(trace.text(), c.trace);
        // Builds the expected record from the open calls up to the failing one, which carries its
        // result. For canSetBusOutputControl that is four calls, the last ending in " -> -7", then
        // the two closing calls.
        Calls expected(openCalls.begin(), openCalls.begin() + c.callsBeforeClose);
        expected.back() += " -> -7";
        expected.push_back("canBusOff()");
        expected.push_back("canClose()");
        EXPECT_EQ(fake.calls(), expected);
        EXPECT_EQ(fake.openHandles(), 0);
    }
}

// Names exist for 0 down to -41. The values just outside on both sides, 1 and -42, must give the
// fallback text and not read beyond the table.
TEST_F(KvaserConnectorTest, StatusNames)
{
    const std::pair<int, const char*> cases[] = {
        {0, "canOK"}, {-1, "canERR_PARAM"}, {-13, "canERR_TXBUFOFL"}, {-16, "canERR_DYNALOAD"},
        {-40, "canERR_SCRIPT_WRONG_VERSION"}, {-41, "canERR__RESERVED"}, {-42, "NotRecognizedStatus"},
        {1, "NotRecognizedStatus"},
    };
    for (auto [code, name] : cases)
        EXPECT_STREQ(KvaserConnector::statusName(code), name) << code;
}

TEST_F(KvaserConnectorTest, OpeningTellsTheStatusBar)
{
    fake.setChannels(1);
    // The capture has to exist before loadDLL(), as the message is logged during that call.
    eLogCapture log;
    connector->loadDLL();
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].first, wxLOG_Status);
    EXPECT_EQ(log.records[0].second, "Loading KVASER library");
}

// ---- Bit rate and filter ----------------------------------------------------------------

TEST_F(KvaserConnectorTest, SpeedCodesMapToPredefinedBitRates)
{
    // Codes 0 to 3 become -1 to -4. A code outside that range, such as 7 or -5, falls back to the
    // constant of code 0.
    const std::pair<int, long> cases[] = {{0, -1}, {1, -2}, {2, -3}, {3, -4}, {7, -1}, {-5, -1}};
    for (auto [code, constant] : cases) {
        SCOPED_TRACE(code);
        fake.reset();
        fake.setChannels(1);
        KvaserConnector kvaser;
        kvaser.setSpeed(code);
        EXPECT_TRUE(fake.calls().empty());
        ASSERT_EQ(kvaser.loadDLL(), loadOpened);
        const std::string params = "canSetBusParams(" + std::to_string(constant) + ", 0, 0, 1, 1, 0)";
        EXPECT_EQ(fake.calls()[4], params);
        // On an open channel the rate is applied at once.
        clearCalls();
        // The code is the one already in use, yet the call is made again: an unchanged speed is
        // not filtered out.
        kvaser.setSpeed(code);
        EXPECT_EQ(newCalls(), (Calls{params}));
    }
}

TEST_F(KvaserConnectorTest, FailedSpeedChangeIsTraced)
{
    openChannel();
    // Forced after the channel was opened; otherwise the canSetBusParams() call of the open itself
    // would use up the failure.
    fake.forceResult("canSetBusParams", -1, 1);
    eTraceCapture trace;
    connector->setSpeed(canSpeed500k);
    EXPECT_EQ(trace.text(), "kvaser.setSpeed: canSetBusParams, canERR_PARAM (-1)\n");
}

// The mask keeps the leading bits that both bounds share and clears everything from the first
// differing bit down. 20 is 10100 and 23 is 10111, so two bits are cleared: 0xFFFFFFFC. 0x0F and
// 0x10 differ in five bits, giving 0xFFFFFFE0, which also lets through 0x00 to 0x1F. The hardware
// filter can thus be wider than the range, and read() has to check the exact bounds itself.
TEST_F(KvaserConnectorTest, AcceptanceMasks)
{
    const struct {
        uint32_t from, to, code, mask;
    } cases[] = {
        {20, 23, 20, 0xFFFFFFFC},
        {52, 53, 52, 0xFFFFFFFE},
        {0, 0x7FFFFFFF, 0, 0x80000000},
        {0, 0xFFFFFFFF, 0, 0x80000000},  // the stored upper bound loses bit 31
        {0x50, 0x50, 0x50, 0xFFFFFFFF},
        {0x10, 0x1F, 0x10, 0xFFFFFFF0},
        {0x0F, 0x10, 0x0F, 0xFFFFFFE0},
    };
    openChannel();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        clearCalls();
        connector->setFilter(c.from, c.to);
        char line[80];
        std::snprintf(line, sizeof line, "canSetAcceptanceFilter(0x%X, 0x%08X, 0)", c.code, c.mask);
        EXPECT_EQ(newCalls(), (Calls{line}));
    }
}

TEST_F(KvaserConnectorTest, FilterOnAClosedChannelIsOnlyStored)
{
    eScopedVirtualClock clock;
    fake.setChannels(1);
    connector->setFilter(0x52, 0x53);
    EXPECT_TRUE(fake.calls().empty());
    ASSERT_EQ(connector->loadDLL(), loadOpened);
    EXPECT_EQ(fake.calls(), openCalls);
    // The stored range still decides what the read gives.
    fake.queueFrame(0x50, {}, 8, canMsgStandard, 1);
    // The first frame, 0x50, lies below the stored range and is passed over, so the single frame
    // asked for is this one.
    fake.queueFrame(0x53, {7}, 8, canMsgStandard, 2);
    uint8_t data[8];
    uint32_t id = 0;
    EXPECT_TRUE(connector->read(data, 1, false, 50, nullptr, &id, nullptr, nullptr));
    EXPECT_EQ(id, 0x53u);
}

TEST_F(KvaserConnectorTest, FailedFilterIsTraced)
{
    openChannel();
    // Has to follow openChannel(), which calls setFilter() itself and would otherwise take the
    // forced failure.
    fake.forceResult("canSetAcceptanceFilter", -10, 1);
    eTraceCapture trace;
    connector->setFilter(20, 23);
    EXPECT_EQ(trace.text(), "canSetAcceptanceFilter() FAILED, canERR_INVHANDLE (-10)\n");
}

// ---- Writing ----------------------------------------------------------------------------

TEST_F(KvaserConnectorTest, WriteBufferSplitsIntoFrames)
{
    // Zero bytes still send one empty frame. With incrementId the first frame keeps the identifier
    // and the later ones share identifier + 1: 24 bytes go out on 0x32, 0x33, 0x33, not on 0x34.
    // For an extended identifier the flag bit 0x20000000 is removed and message flag 0x4 is used
    // in place of 0x2.
    const struct {
        const char* what;
        uint32_t identifier;
        unsigned length;
        bool incrementId;
        Calls frames;
    } cases[] = {
        {"empty", 0x32, 0, false, {"canWrite(0x32, 0, 0x2, )"}},
        {"nine bytes", 0x32, 9, false, {"canWrite(0x32, 8, 0x2, 00 01 02 03 04 05 06 07)", "canWrite(0x32, 1, 0x2, 08)"}},
        {"sixteen, continuation id", 0x32, 16, true,
         {"canWrite(0x32, 8, 0x2, 00 01 02 03 04 05 06 07)", "canWrite(0x33, 8, 0x2, 08 09 0A 0B 0C 0D 0E 0F)"}},
        {"twenty-four, continuation id", 0x32, 24, true,
         {"canWrite(0x32, 8, 0x2, 00 01 02 03 04 05 06 07)", "canWrite(0x33, 8, 0x2, 08 09 0A 0B 0C 0D 0E 0F)",
          "canWrite(0x33, 8, 0x2, 10 11 12 13 14 15 16 17)"}},
        {"extended", 0x20012345, 9, true,
         {"canWrite(0x12345, 8, 0x4, 00 01 02 03 04 05 06 07)", "canWrite(0x12346, 1, 0x4, 08)"}},
    };
    // Each byte equals its offset, so the recorded payloads show directly which part of the buffer
    // a frame carries.
    std::vector<uint8_t> bytes(32);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i);
    openChannel();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clearCalls();
        EXPECT_TRUE(connector->writeBuffer(c.identifier, bytes.data(), c.length, c.incrementId));
        EXPECT_EQ(newCalls(), c.frames);
    }
    EXPECT_EQ(connector->getCANbusStatusText(), "OK");
}

// writeResult is returned by the first writeTimes calls of canWrite(), after which calls succeed
// again. A syncResult of 0 leaves canWriteSync() alone.
struct RetryCase {
    const char* what;
    int writeResult;
    int writeTimes;
    int syncResult;
    bool ok;
    Calls calls;
    const char* trace;
    const char* status;
};

// A full queue (-13) is the one failure that leads to a wait and a second attempt; -15 ends the
// write at once. When the wait itself fails, there is no second attempt, the trace names the
// status of the wait instead of -13, and the status text stays "OK".
TEST_F(KvaserConnectorTest, FullTransmitQueueIsWaitedForOnce)
{
    const RetryCase cases[] = {
        {"queue drains", -13, 1, 0, true,
         {"canWrite(0x50, 2, 0x2, 01 02) -> -13", "canWriteSync(2000)", "canWrite(0x50, 2, 0x2, 01 02)"}, "", "OK"},
        {"queue stays full", -13, 2, 0, false,
         {"canWrite(0x50, 2, 0x2, 01 02) -> -13", "canWriteSync(2000)", "canWrite(0x50, 2, 0x2, 01 02) -> -13"},
         "kvaser.writeBuffer, canERR_TXBUFOFL (-13)\n", "Error"},
        {"wait fails", -13, 1, -7, false, {"canWrite(0x50, 2, 0x2, 01 02) -> -13", "canWriteSync(2000) -> -7"},
         "kvaser.writeBuffer, canERR_TIMEOUT (-7)\n", "OK"},
        {"other failure, no wait", -15, 1, 0, false, {"canWrite(0x50, 2, 0x2, 01 02) -> -15"},
         "kvaser.writeBuffer, canERR_HARDWARE (-15)\n", "Error"},
    };
    openChannel();
    const uint8_t bytes[2] = {1, 2};
    for (const RetryCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The fake is not reset between the cases, so writeTimes must match the number of writes
        // the case really makes; a failure left over would hit the next case.
        fake.forceResult("canWrite", c.writeResult, c.writeTimes);
        if (c.syncResult)
            fake.forceResult("canWriteSync", c.syncResult, 1);
        clearCalls();
        eTraceCapture trace;
        EXPECT_EQ(connector->writeBuffer(0x50, bytes, 2, false), c.ok);
        EXPECT_EQ(newCalls(), c.calls);
        EXPECT_EQ(trace.text(), c.trace);
        // Reading the text also clears an error, so the next case starts from "OK".
        EXPECT_EQ(connector->getCANbusStatusText(), c.status);
    }
}

// The error is kept until it is asked for once. Two calls after the first show that it stays
// cleared and does not alternate.
TEST_F(KvaserConnectorTest, ErrorOnceThenOk)
{
    openChannel();
    fake.forceResult("canWrite", -1, 1);
    uint8_t byte = 0;
    EXPECT_FALSE(connector->writeBuffer(0x50, &byte, 1, false));
    EXPECT_EQ(connector->getCANbusStatusText(), "Error");
    EXPECT_EQ(connector->getCANbusStatusText(), "OK");
    EXPECT_EQ(connector->getCANbusStatusText(), "OK");
}

// These writes use canWriteWait() with a time limit of 500 in place of the queueing canWrite(). A
// command goes to identifier 0x12 as four bytes, of which the first is the low byte of the value:
// 0x1A5 gives A5 00 00 00. writeDataN() takes eight values but sends as many as its length says,
// here 3 of 8.
TEST_F(KvaserConnectorTest, CommandAndSingleFramesWaitForTheBus)
{
    openChannel();
    EXPECT_TRUE(connector->writeCommand(0x1A5));
    EXPECT_TRUE(connector->writeDataN(0x321, 3, 1, 2, 3, 4, 5, 6, 7, 8));
    EXPECT_TRUE(connector->writeDataN(0x20000123, 8, 1, 2, 3, 4, 5, 6, 7, 8));
    EXPECT_EQ(newCalls(), (Calls{
                              "canWriteWait(0x12, 4, 0x2, A5 00 00 00, 500)",
                              "canWriteWait(0x321, 3, 0x2, 01 02 03, 500)",
                              "canWriteWait(0x123, 8, 0x4, 01 02 03 04 05 06 07 08, 500)",
                          }));
    clearCalls();
    // Remote requests carry the length and the RTR flag.
    const uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The data passed in is not sent: the record shows four zero bytes for length 4. The flags are
    // the frame type plus 1, so 0x2 becomes 0x3 and, for the extended frame below, 0x4 becomes
    // 0x5.
    EXPECT_TRUE(connector->writeSingleFrame(0x321, 4, data, true));
    EXPECT_TRUE(connector->writeSingleFrame(0x20000123, 0, data, true));
    EXPECT_EQ(newCalls(), (Calls{
                              "canWriteWait(0x321, 4, 0x3, 00 00 00 00, 500)",
                              "canWriteWait(0x123, 0, 0x5, , 500)",
                          }));
    EXPECT_EQ(connector->getCANbusStatusText(), "OK");
}

TEST_F(KvaserConnectorTest, FailedWaitedWritesSetTheErrorFlag)
{
    const struct {
        int status;
        const char* commandTrace;
        const char* dataTrace;
    } cases[] = {
        {-7, "kvaser.writeCommand, canERR_TIMEOUT (-7)\n", "kvaser.writeDataN, canERR_TIMEOUT (-7)\n"},
        {-15, "", ""},  // a hardware error is not traced, but still reported
    };
    openChannel();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        // Two failures, one for writeCommand() and one for writeDataN() below.
        fake.forceResult("canWriteWait", c.status, 2);
        {
            eTraceCapture trace;
            EXPECT_FALSE(connector->writeCommand(1));
            EXPECT_EQ(trace.text(), c.commandTrace);
        }
        // Also clears the flag, so that the "Error" after writeDataN() can come from that write
        // alone.
        EXPECT_EQ(connector->getCANbusStatusText(), "Error");
        {
            eTraceCapture trace;
            EXPECT_FALSE(connector->writeDataN(0x50, 1, 0, 0, 0, 0, 0, 0, 0, 0));
            EXPECT_EQ(trace.text(), c.dataTrace);
        }
        EXPECT_EQ(connector->getCANbusStatusText(), "Error");
        EXPECT_EQ(connector->getCANbusStatusText(), "OK");
    }
}

// ---- Reading ----------------------------------------------------------------------------

TEST_F(KvaserConnectorTest, WrapCounterKeepsTimeStampsGrowing)
{
    // A raw time stamp lower than the one before it means that the 32-bit millisecond counter has
    // wrapped. 4294967000 followed by 10 adds 2^32 once; 20 is higher than 10 and adds nothing
    // more. The results are in microseconds, hence the factor 1000, and need 64 bits.
    eScopedVirtualClock clock;
    openChannel();
    fake.queueFrame(0x52, {}, 8, canMsgStandard, 4294967000ul);
    fake.queueFrame(0x52, {}, 8, canMsgStandard, 10);
    fake.queueFrame(0x52, {}, 8, canMsgStandard, 20);
    uint8_t data[24];
    eCanFrameInfo infos[3];
    EXPECT_TRUE(connector->read(data, 3, false, 50, nullptr, nullptr, infos, nullptr));
    EXPECT_EQ(infos[0].timeStamp, 4294967000ull * 1000u);
    EXPECT_EQ(infos[1].timeStamp, ((1ull << 32) + 10u) * 1000u);
    EXPECT_EQ(infos[2].timeStamp, ((1ull << 32) + 20u) * 1000u);

    // The counter lives on across reads.
    fake.queueFrame(0x52, {}, 8, canMsgStandard, 5);
    // 5 is compared with the 20 from the previous read, so both the last raw stamp and the number
    // of wraps must outlive a call. This is the second wrap, hence 2 << 32.
    EXPECT_TRUE(connector->read(data, 1, false, 50, nullptr, nullptr, infos, nullptr));
    EXPECT_EQ(infos[0].timeStamp, ((2ull << 32) + 5u) * 1000u);
}

TEST_F(KvaserConnectorTest, ReadFiltersAndDescribesFrames)
{
    eScopedVirtualClock clock;
    openChannel();
    // Set so that the first two frames fall just outside the range. Of the seven frames queued,
    // four are dropped without using up a place, and the read for three frames still fills up.
    connector->setFilter(0x50, 0x53);
    fake.queueFrame(0x4F, {9}, 8, canMsgStandard, 1);                        // below the range
    fake.queueFrame(0x54, {9}, 8, canMsgStandard, 1);                        // above
    fake.queueFrame(0x52, {9}, 4, canMsgStandard, 1);                        // short
    fake.queueFrame(0x52, {9}, 8, canMsgStandard | 0x40, 1);                 // a flag beyond the basic ones
    fake.queueFrame(0x50, {1, 2, 3, 4, 5, 6, 7, 8}, 8, canMsgStandard, 100);
    fake.queueFrame(0x53, {0xA1}, 8, canMsgExtended, 101);
    fake.queueFrame(0x51, {}, 8, canMsgStandard | canMsgRemote, 102);
    uint8_t data[24] = {};
    uint32_t ids[3] = {};
    eCanFrameInfo infos[3];
    int count = 0;
    // Starts at a value the read must replace, so the 0 expected below shows that it was really
    // written.
    int16_t error = -1;
    EXPECT_TRUE(connector->read(data, 3, false, 50, &count, ids, infos, &error));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(ids[0], 0x50u);
    // The identifier comes back with the extended flag added, although the range ends at 0x53: the
    // bounds are compared with the identifier without its flag.
    EXPECT_EQ(ids[1], 0x53u | canExtendedFlag);
    EXPECT_EQ(ids[2], 0x51u);
    // Each frame has a slot of 8 bytes, so the second frame's 0xA1 is at index 8.
    EXPECT_EQ(std::vector<uint8_t>(data, data + 9), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 0xA1}));
    EXPECT_EQ(infos[0].timeStamp, 100000u);
    EXPECT_EQ(infos[0].length, 8);
    EXPECT_EQ(infos[1].remote, 0);
    EXPECT_EQ(infos[2].remote, 1);
}

// An error frame takes no place in the result. It shows up in two separate ways: the error output
// of this read becomes 1, and the status text gives "Error" once.
TEST_F(KvaserConnectorTest, ErrorFramesAreReportedNotDelivered)
{
    eScopedVirtualClock clock;
    openChannel();
    fake.queueFrame(0x00, {}, 0, canMsgErrorFrame, 1);
    fake.queueFrame(0x52, {5}, 8, canMsgStandard, 2);
    uint8_t data[8];
    uint32_t id = 0;
    int16_t error = 0;
    EXPECT_TRUE(connector->read(data, 1, false, 50, nullptr, &id, nullptr, &error));
    EXPECT_EQ(id, 0x52u);
    EXPECT_EQ(data[0], 5);
    EXPECT_EQ(error, 1);
    EXPECT_EQ(connector->getCANbusStatusText(), "Error");
    EXPECT_EQ(connector->getCANbusStatusText(), "OK");

    // The next read starts clean.
    fake.queueFrame(0x52, {6}, 8, canMsgStandard, 3);
    EXPECT_TRUE(connector->read(data, 1, false, 50, nullptr, &id, nullptr, &error));
    // The error output belongs to a single read and is set back to 0 by the next, even though the
    // caller passes in the old 1.
    EXPECT_EQ(error, 0);
}

// Both overrun flags are accepted on a data frame, unlike the unknown flag in
// ReadFiltersAndDescribesFrames, which gets its frame dropped. The trace counts places within this
// read from 0, so the second and third frames are #1 and #2, and the error output stays 0.
TEST_F(KvaserConnectorTest, OverrunsAreTracedAndTheFrameKept)
{
    eScopedVirtualClock clock;
    openChannel();
    fake.queueFrame(0x52, {1}, 8, canMsgStandard, 1);
    fake.queueFrame(0x52, {2}, 8, canMsgStandard | canMsgHardwareOverrun, 2);
    fake.queueFrame(0x52, {3}, 8, canMsgStandard | canMsgSoftwareOverrun, 3);
    uint8_t data[24];
    int16_t error = -1;
    eTraceCapture trace;
    EXPECT_TRUE(connector->read(data, 3, false, 50, nullptr, nullptr, nullptr, &error));
    EXPECT_EQ(data[8], 2);
    EXPECT_EQ(data[16], 3);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(trace.text(), "[KVASER: OVERRUN: frame #1]\n[KVASER: OVERRUN: frame #2]\n");
}

// Asks for eight frames with two waiting. The read returns false, but the two frames and their
// count are still handed over, so a caller must look at the count even after a failure.
TEST_F(KvaserConnectorTest, QuietBusTimesOutPerFrame)
{
    eScopedVirtualClock clock;
    openChannel();
    fake.queueFrame(0x52, {1}, 8, canMsgStandard, 1);
    fake.queueFrame(0x52, {2}, 8, canMsgStandard, 2);
    uint8_t data[64] = {};
    int count = 0;
    const uint64_t start = clockNowMs();
    EXPECT_FALSE(connector->read(data, 8, false, 500, &count, nullptr, nullptr, nullptr));
    const uint64_t took = clockNowMs() - start;
    EXPECT_EQ(count, 2);
    EXPECT_EQ(data[8], 2);
    // The two frames are there at once, so the time is a single wait for the third. The virtual
    // clock makes this exact but for 2 ms, without really waiting.
    EXPECT_GE(took, 500u);
    EXPECT_LE(took, 502u);
}

TEST_F(KvaserConnectorTest, EndlessFilteredFramesEndAtTheTimeOut)
{
    // Real time: a bus that never stops sending frames outside the range.
    openChannel();
    connector->setFilter(0x52, 0x53);
    // The last argument, -1, makes the fake repeat this frame without end. The read therefore
    // never finds the queue empty and must check its time limit between dropped frames too, or it
    // would never return.
    fake.queueFrame(0x100, {}, 8, canMsgStandard, 1, -1);
    uint8_t data[8];
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(connector->read(data, 1, false, 30, nullptr, nullptr, nullptr, nullptr));
    // Far above the 30 ms asked for, so that a slow machine does not fail the test while a read
    // that hangs on much longer does.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

// ---- Other operations -------------------------------------------------------------------

TEST_F(KvaserConnectorTest, FlushEmptiesBothQueuesAndPauses)
{
    eScopedVirtualClock clock;
    uint64_t start = clockNowMs();
    // On a closed connector the pause still takes place, but no library call is made, as there is
    // no handle to use.
    connector->flush();
    EXPECT_EQ(clockNowMs() - start, 1u);
    EXPECT_TRUE(fake.calls().empty());

    openChannel();
    fake.queueFrame(0x52, {}, 8, canMsgStandard, 1);
    start = clockNowMs();
    connector->flush();
    EXPECT_EQ(clockNowMs() - start, 1u);
    // The receive queue is emptied before the transmit queue, and the order is part of what is
    // checked.
    EXPECT_EQ(newCalls(), (Calls{"canFlushReceiveQueue()", "canFlushTransmitQueue()"}));
    uint8_t data[8];
    EXPECT_FALSE(connector->read(data, 1, false, 5, nullptr, nullptr, nullptr, nullptr)) << "the frame was dropped";
}

TEST_F(KvaserConnectorTest, UninitializeTakesTheBusOffAndCloses)
{
    openChannel();
    connector->uninitialize();
    // The second call must add nothing to the record: closing again would pass a handle that is no
    // longer valid.
    connector->uninitialize();
    EXPECT_FALSE(connector->isOpen());
    EXPECT_EQ(fake.openHandles(), 0);
    EXPECT_EQ(newCalls(), (Calls{"canBusOff()", "canClose()"}));
    // Reopening gets a new handle, and the connector uses it.
    ASSERT_EQ(connector->loadDLL(), loadOpened);
    clearCalls();
    EXPECT_TRUE(connector->writeCommand(2));
    EXPECT_EQ(newCalls(), (Calls{"canWriteWait(0x12, 4, 0x2, 02 00 00 00, 500)"}));
}
