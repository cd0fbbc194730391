// The PEAK connector against our fake PCAN-Basic, loaded through the connector's own
// dlopen of "libpcanbasic.so" (ctest puts the fakes' folder into LD_LIBRARY_PATH).
#include "can/pcan/peak_connector.h"

#include "foundation/trace.h"
#include "support/fake_adapter_libraries.h"
#include "support/log_capture.h"
#include "support/test_env.h"
#include "support/trace_capture.h"
#include "support/virtual_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>

namespace {

using Calls = std::vector<std::string>;

// Each test drives a connector through the fake library and then checks three things: the return
// value, the calls the fake recorded as text, and the trace lines. The usual order is to prepare
// the channel with openUsb(), queue frames or force results on the fake, start a trace capture,
// act, and compare newCalls() with an exact list. Tests that loop over cases with differing
// set-ups call fake.reset() and build their own PeakConnector for each case, so no open channel or
// stored rate carries over.
class PeakConnectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so no test goes on to use the
        // null connector.
        ASSERT_TRUE(fake.loaded()) << "the fake libpcanbasic.so was not found: run through ctest, or set "
                                      "LD_LIBRARY_PATH="
                                   << eFakeLibraries::folder();
        connector = std::make_unique<PeakConnector>();
    }

    // A PCAN-USB present, opened, and the call record cleared.
    void openUsb()
    {
        // The channel has to exist before loadDLL() probes for it. The ASSERT below returns from
        // this helper only, so after a failed open the calling test still runs on with a closed
        // connector.
        fake.addChannel(pcanUsbBus1);
        ASSERT_EQ(connector->loadDLL(), loadOpened);
        // Accepts identifiers from 0 to 0x1FFFFFFF, so a test that wants filtering narrows the
        // range afterwards. It comes after loadDLL() because a closed channel refuses the filter.
        connector->setFilter(0, 0x1FFFFFFF);
        clearCalls();
    }

    // Nothing is erased in the fake. Only the position is remembered from which newCalls() starts
    // to copy.
    void clearCalls() { skipped = fake.calls().size(); }
    Calls newCalls()
    {
        Calls all = fake.calls();
        // The clamp matters when the record has become shorter than skipped, as after
        // fake.reset(). With skipped at 5 and 2 calls recorded, the result is an empty list
        // instead of an iterator past the end.
        return Calls(all.begin() + std::min(skipped, all.size()), all.end());
    }

    // Declared ahead of connector, so it is destroyed after it and outlives the connector under
    // test.
    eFakePcanBasic fake;
    std::unique_ptr<PeakConnector> connector;
    size_t skipped = 0;
};

// Both channels are probed on opening, the second one even when the first is already available.
// The expected call lists therefore start with this pair, whichever channel gets opened.
const char* const openCallsUsb[] = {
    "CAN_GetValue(0x51, 13, 4)",
    "CAN_GetValue(0x801, 13, 4)",
};

} // namespace

// ---- Opening ----------------------------------------------------------------------------

struct ChannelCase {
    const char* what;
    // Condition 1 makes the probe report isAvailable=1. Condition 2 gives isAvailable=0, and so
    // does a channel that is not listed at all.
    std::vector<std::pair<uint16_t, uint32_t>> channels;  // channel, condition
    int result;
    TPCANHandle opened;  // 0: none
    // With no adapter found the name is still "PCAN-USB", as the case "none" expects.
    const char* name;
    const char* availability;
};

// USB wins when both are free. A USB channel that is present but occupied is passed over for a
// free LAN one, so the choice rests on availability and not on presence.
TEST_F(PeakConnectorTest, ChannelIsTheFirstAvailableAndNamesTheAdapter)
{
    const ChannelCase cases[] = {
        {"USB only", {{pcanUsbBus1, 1}}, loadOpened, pcanUsbBus1, "PCAN-USB",
         "   availability(USBBUS1): status=0x0, isAvailable=1\n   availability(LANBUS1): status=0x0, isAvailable=0\n"},
        {"LAN only", {{pcanLanBus1, 1}}, loadOpened, pcanLanBus1, "PCAN-LAN",
         "   availability(USBBUS1): status=0x0, isAvailable=0\n   availability(LANBUS1): status=0x0, isAvailable=1\n"},
        {"both", {{pcanUsbBus1, 1}, {pcanLanBus1, 1}}, loadOpened, pcanUsbBus1, "PCAN-USB",
         "   availability(USBBUS1): status=0x0, isAvailable=1\n   availability(LANBUS1): status=0x0, isAvailable=1\n"},
        {"USB occupied, LAN free", {{pcanUsbBus1, 2}, {pcanLanBus1, 1}}, loadOpened, pcanLanBus1, "PCAN-LAN",
         "   availability(USBBUS1): status=0x0, isAvailable=0\n   availability(LANBUS1): status=0x0, isAvailable=1\n"},
        {"none", {}, loadNoAdapter, 0, "PCAN-USB",
         "   availability(USBBUS1): status=0x0, isAvailable=0\n   availability(LANBUS1): status=0x0, isAvailable=0\n"},
    };
    for (const ChannelCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the call record as well as the channels. The comparison with fake.calls() below
        // counts from the first probe of this case.
        fake.reset();
        for (auto& ch : c.channels)
            fake.addChannel(ch.first, ch.second);
        PeakConnector peak;
        eTraceCapture trace;
        EXPECT_EQ(peak.loadDLL(), c.result);
        EXPECT_EQ(peak.isOpen(), c.result == loadOpened);
        EXPECT_EQ(peak.getName(), c.name);
        std::string text = trace.text();
        // rfind with position 0 can match only at the start, so this is a "starts with" check.
        // Whatever loadDLL() traces after the availability lines is left open.
        EXPECT_EQ(text.rfind(std::string("Initializing PCAN:\n") + c.availability, 0), 0u) << text;
        if (c.opened) {
            EXPECT_TRUE(fake.channelInitialized(c.opened));
            char init[64];
            // The handle is printed in hexadecimal without padding, as the fake records it: 0x51
            // for USB, 0x801 for LAN. No speed was set, so 0x0014 is the default rate.
            std::snprintf(init, sizeof init, "CAN_Initialize(0x%X, 0x0014, 0, 0, 0)", c.opened);
            char reset[64];
            std::snprintf(reset, sizeof reset, "CAN_SetValue(0x%X, 7, 1, 01)", c.opened);
            EXPECT_EQ(fake.calls(), (Calls{openCallsUsb[0], openCallsUsb[1], init, reset}));
        }
    }
}

struct InitializeCase {
    const char* what;
    uint32_t status;  // forced result of CAN_Initialize
    int result;
    const char* trace;
};

// The bit 0x4000000 alone decides between the two failures. 0x4000400 contains it and gives
// loadAdapterBusy in spite of the extra bit, while 0x1400 and 0x200 lack it and give
// loadNoAdapter.
TEST_F(PeakConnectorTest, InitialisationErrors)
{
    const InitializeCase cases[] = {
        {"held by another application", 0x4000000, loadAdapterBusy,
         "pcan.Initialize: 0x04000000: PCAN_ERROR_INITIALIZE \n"},
        {"held, with more bits", 0x4000400, loadAdapterBusy,
         "pcan.Initialize: 0x04000400: PCAN_ERROR_HWINUSE PCAN_ERROR_ILLHW PCAN_ERROR_ILLCLIENT PCAN_ERROR_INITIALIZE \n"},
        // Not opened, so not reported as opened either.
        {"illegal hardware", 0x1400, loadNoAdapter,
         "pcan.Initialize: 0x00001400: PCAN_ERROR_HWINUSE PCAN_ERROR_ILLHW PCAN_ERROR_ILLNET PCAN_ERROR_ILLCLIENT \n"},
        {"no driver", 0x200, loadNoAdapter, "pcan.Initialize: 0x00000200: PCAN_ERROR_NODRIVER \n"},
    };
    for (const InitializeCase& c : cases) {
        SCOPED_TRACE(c.what);
        fake.reset();
        fake.addChannel(pcanUsbBus1);
        // The last argument is the number of calls that get the forced status. Here it is one, and
        // -1 elsewhere means without end.
        fake.forceResult("CAN_Initialize", c.status, 1);
        PeakConnector peak;
        eTraceCapture trace;
        EXPECT_EQ(peak.loadDLL(), c.result);
        EXPECT_FALSE(peak.isOpen());
        EXPECT_NE(trace.text().find(c.trace), std::string::npos) << trace.text();
        // Nothing after the failed initialisation, and a closed connector writes nothing usable.
        EXPECT_EQ(fake.calls().back(), "CAN_Initialize(0x51, 0x0014, 0, 0, 0)");
        EXPECT_FALSE(peak.writeCommand(1));
    }
}

// An occupied channel also probes as isAvailable=0, yet the result differs from having no adapter
// at all. It comes from the attempted initialisation, not from the probe.
TEST_F(PeakConnectorTest, ChannelHeldElsewhereIsInUse)
{
    // The only USB channel is occupied: PCAN-Basic refuses the initialisation.
    fake.addChannel(pcanUsbBus1, 2);
    EXPECT_EQ(connector->loadDLL(), loadAdapterBusy);
    EXPECT_FALSE(connector->isOpen());
}

TEST_F(PeakConnectorTest, FailedAutoResetReleasesTheChannel)
{
    fake.addChannel(pcanUsbBus1);
    // CAN_Initialize succeeds and only the following auto-reset setting fails, so at that moment
    // the connector holds an initialised channel it has to give back.
    fake.forceResult("CAN_SetValue", 0x8000, 1);
    eTraceCapture trace;
    EXPECT_EQ(connector->loadDLL(), loadNoAdapter);
    EXPECT_FALSE(connector->isOpen());
    EXPECT_NE(trace.text().find("pcan.SetValue: 0x00008000: PCAN_ERROR_ILLPARAMVAL \n"), std::string::npos);
    // Released, so that the next open does not find our own channel "in use".
    EXPECT_FALSE(fake.channelInitialized(pcanUsbBus1));
    // The forced status was used up by the first attempt, so the same connector can now open
    // normally.
    EXPECT_EQ(connector->loadDLL(), loadOpened);
}

TEST_F(PeakConnectorTest, OpeningTellsTheStatusBar)
{
    fake.addChannel(pcanUsbBus1);
    eLogCapture log;
    connector->loadDLL();
    // Fatal on purpose: records[0] below may be read only when there is a record.
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].first, wxLOG_Status);
    EXPECT_EQ(log.records[0].second, "Loading PCAN BASIC library");
}

// ---- Bit rate ---------------------------------------------------------------------------

TEST_F(PeakConnectorTest, SpeedCodesMapToPcanBitRates)
{
    // Codes 0 to 3 have their own entry. Codes outside the table, such as 7 and -1, fall back to
    // the value of code 0.
    const std::pair<int, TPCANBaudrate> cases[] = {
        {0, 0x0014}, {1, 0x001C}, {2, 0x011C}, {3, 0x031C}, {7, 0x0014}, {-1, 0x0014},
    };
    for (auto [code, expected] : cases) {
        SCOPED_TRACE(code);
        fake.reset();
        fake.addChannel(pcanUsbBus1);
        PeakConnector peak;
        // Set before opening, so the stored rate has to reach the library through CAN_Initialize
        // inside loadDLL().
        peak.setSpeed(code);
        EXPECT_TRUE(fake.calls().empty()) << "a closed connector only stores the rate";
        ASSERT_EQ(peak.loadDLL(), loadOpened);
        EXPECT_EQ(fake.channelBitRate(pcanUsbBus1), expected);
    }
}

// The rate is an argument of CAN_Initialize, so an open channel has to be closed and initialised
// again to change it. The list is compared whole and in order, and it includes both availability
// probes and the auto-reset setting of a normal opening.
TEST_F(PeakConnectorTest, SpeedChangeReopensTheChannel)
{
    openUsb();
    connector->setSpeed(canSpeed250k);
    EXPECT_TRUE(connector->isOpen());
    EXPECT_EQ(fake.channelBitRate(pcanUsbBus1), 0x011C);
    EXPECT_EQ(newCalls(), (Calls{
                              "CAN_Uninitialize(0x51)",
                              "CAN_Reset(0x51)",
                              "CAN_GetValue(0x51, 13, 4)",
                              "CAN_GetValue(0x801, 13, 4)",
                              "CAN_Initialize(0x51, 0x011C, 0, 0, 0)",
                              "CAN_SetValue(0x51, 7, 1, 01)",
                          }));
}

// ---- Status text and error names --------------------------------------------------------

TEST_F(PeakConnectorTest, StatusTextFollowsTheBusStatus)
{
    // The states are tested in order of rank: unplugged, conflict, bus off, bus heavy, bus light.
    // So 0x1C, which has the bits 0x10, 0x8 and 0x4, reads "bus off", and 0x5401400, which
    // contains both 0x4000000 and 0x1400, reads "unplugged". Unplugged needs both bits of 0x1400,
    // whereas the others need just their one bit.
    const std::pair<uint32_t, const char*> cases[] = {
        {0x0, "OK"},
        {0x4, "bus light"},
        {0x8, "bus heavy"},
        {0xC, "bus heavy"},
        {0x10, "bus off"},
        {0x1C, "bus off"},
        {0x1400, "unplugged"},
        {0x1410, "unplugged"},
        {0x400, "OK"},  // one bit of 0x1400 is not enough
        {0x1000, "OK"},
        {0x4000000, "conflict"},
        {0x4000010, "conflict"},
        {0x5401400, "unplugged"},
        {0x20, "OK"},
    };
    openUsb();
    for (auto [status, text] : cases) {
        SCOPED_TRACE(status);
        fake.setBusStatus(status);
        EXPECT_EQ(connector->getCANbusStatusText(), text);
    }
}

// The connector does not answer from its own open flag. The text comes from the library's status,
// and "conflict" is what 0x4000000 gives in the table above.
TEST_F(PeakConnectorTest, StatusTextAsksTheChannelEvenWhenClosed)
{
    // A closed channel: PCAN-Basic answers "not initialised".
    EXPECT_EQ(connector->getCANbusStatusText(), "conflict");
}

TEST_F(PeakConnectorTest, ErrorTraceNamesEveryStatusBit)
{
    // A name is printed when the status shares at least one bit with its constant, and some
    // constants overlap. ILLHW is 0x1400, ILLNET 0x1800 and ILLCLIENT 0x1C00, so 0x1800 prints all
    // three plus NETINUSE (0x800), but not HWINUSE (0x400). This differs from the status text,
    // where 0x1400 must match in full. A bit without a name, as in 0x100000, still gives a line
    // with the number.
    const std::pair<uint32_t, const char*> cases[] = {
        {0x1400, "pcan.Write: 0x00001400: PCAN_ERROR_HWINUSE PCAN_ERROR_ILLHW PCAN_ERROR_ILLNET PCAN_ERROR_ILLCLIENT \n"},
        {0x1, "pcan.Write: 0x00000001: PCAN_ERROR_XMTFULL \n"},
        {0x80, "pcan.Write: 0x00000080: PCAN_ERROR_QXMTFULL \n"},
        // The left column of the table before the right one, each top to bottom.
        {0x40010, "pcan.Write: 0x00040010: PCAN_ERROR_BUSPASSIVE PCAN_ERROR_BUSOFF \n"},
        {0x2000, "pcan.Write: 0x00002000: PCAN_ERROR_RESOURCE \n"},
        {0x1800, "pcan.Write: 0x00001800: PCAN_ERROR_NETINUSE PCAN_ERROR_ILLHW PCAN_ERROR_ILLNET "
                 "PCAN_ERROR_ILLCLIENT \n"},
        {0x8020100, "pcan.Write: 0x08020100: PCAN_ERROR_REGTEST PCAN_ERROR_ILLDATA PCAN_ERROR_ILLOPERATION \n"},
        {0x2004000, "pcan.Write: 0x02004000: PCAN_ERROR_ILLPARAMTYPE PCAN_ERROR_CAUTION \n"},
        {0x10000, "pcan.Write: 0x00010000: PCAN_ERROR_UNKNOWN \n"},
        {0x100000, "pcan.Write: 0x00100000: \n"},
    };
    openUsb();
    for (auto [status, line] : cases) {
        SCOPED_TRACE(line);
        fake.forceResult("CAN_Write", status, 1);
        // A fresh capture for each case, because the whole text is compared with a single line.
        eTraceCapture trace;
        EXPECT_FALSE(connector->writeDataN(0x100, 8, 1, 2, 3, 4, 5, 6, 7, 8));
        EXPECT_EQ(trace.text(), line);
    }
}

// ---- Writing ----------------------------------------------------------------------------

struct WriteCase {
    const char* what;
    // Bit 0x20000000 marks an extended identifier. It is removed before sending and shows up as
    // type=2, so 0x20012345 goes out as id 0x12345. Without the bit the identifier is masked to 11
    // bits: 0x1234 becomes 0x234.
    uint32_t identifier;
    unsigned length;
    // When set, the frames after the first go out under identifier + 1. It is not a running count:
    // 24 bytes from 0x32 use 0x32, 0x33 and 0x33 again.
    bool incrementId;
    Calls frames;
};

TEST_F(PeakConnectorTest, WriteBufferSplitsIntoFrames)
{
    // A length of zero still sends one frame with len=0. Otherwise the buffer is cut every 8 bytes
    // and the last frame carries the remainder: 9 bytes give len=8 and len=1, with the unused data
    // bytes zero.
    const WriteCase cases[] = {
        {"empty", 0x32, 0, false, {"CAN_Write(0x51, id=0x32, type=0, len=0, data=00 00 00 00 00 00 00 00)"}},
        {"nine bytes", 0x32, 9, false,
         {"CAN_Write(0x51, id=0x32, type=0, len=8, data=00 01 02 03 04 05 06 07)",
          "CAN_Write(0x51, id=0x32, type=0, len=1, data=08 00 00 00 00 00 00 00)"}},
        {"sixteen, continuation id", 0x32, 16, true,
         {"CAN_Write(0x51, id=0x32, type=0, len=8, data=00 01 02 03 04 05 06 07)",
          "CAN_Write(0x51, id=0x33, type=0, len=8, data=08 09 0A 0B 0C 0D 0E 0F)"}},
        {"twenty-four, continuation id", 0x32, 24, true,
         {"CAN_Write(0x51, id=0x32, type=0, len=8, data=00 01 02 03 04 05 06 07)",
          "CAN_Write(0x51, id=0x33, type=0, len=8, data=08 09 0A 0B 0C 0D 0E 0F)",
          "CAN_Write(0x51, id=0x33, type=0, len=8, data=10 11 12 13 14 15 16 17)"}},
        {"extended", 0x20012345, 10, true,
         {"CAN_Write(0x51, id=0x12345, type=2, len=8, data=00 01 02 03 04 05 06 07)",
          "CAN_Write(0x51, id=0x12346, type=2, len=2, data=08 09 00 00 00 00 00 00)"}},
        {"standard reduced to 11 bits", 0x1234, 3, false,
         {"CAN_Write(0x51, id=0x234, type=0, len=3, data=00 01 02 00 00 00 00 00)"}},
    };
    std::vector<uint8_t> bytes(32);
    // Each byte holds its own index, so the expected data shows which part of the buffer a frame
    // took.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i);
    openUsb();
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.what);
        clearCalls();
        EXPECT_TRUE(connector->writeBuffer(c.identifier, bytes.data(), c.length, c.incrementId));
        EXPECT_EQ(newCalls(), c.frames);
    }
}

TEST_F(PeakConnectorTest, FirstRefusedFrameEndsTheBuffer)
{
    openUsb();
    uint8_t bytes[24] = {};
    // Only the first write is refused. If writeBuffer went on, the two remaining frames of the 24
    // bytes would be accepted and recorded, so a single recorded call proves that it stopped.
    fake.forceResult("CAN_Write", 0x1, 1);
    EXPECT_FALSE(connector->writeBuffer(0x51, bytes, 24, true));
    EXPECT_EQ(newCalls().size(), 1u);
}

TEST_F(PeakConnectorTest, CommandAndSingleFrames)
{
    openUsb();
    // A command is a 4-byte frame with id 0x12. Only the low byte of the argument appears in the
    // data, so 0x1A5 is sent as A5 00 00 00.
    EXPECT_TRUE(connector->writeCommand(0x1A5));
    // Eight values are passed but only the first three are sent, as the length says. The rest of
    // the frame stays zero.
    EXPECT_TRUE(connector->writeDataN(0x20000123, 3, 1, 2, 3, 4, 5, 6, 7, 8));
    EXPECT_TRUE(connector->writeDataN(0x7FF, 8, 1, 2, 3, 4, 5, 6, 7, 8));
    EXPECT_EQ(newCalls(), (Calls{
                              "CAN_Write(0x51, id=0x12, type=0, len=4, data=A5 00 00 00 00 00 00 00)",
                              "CAN_Write(0x51, id=0x123, type=2, len=3, data=01 02 03 00 00 00 00 00)",
                              "CAN_Write(0x51, id=0x7FF, type=0, len=8, data=01 02 03 04 05 06 07 08)",
                          }));
    clearCalls();
    // Remote requests carry the length and the RTR type, no data.
    const uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_TRUE(connector->writeSingleFrame(0x123, 2, data, true));
    // The type bits combine: 1 for a remote request and 2 for an extended identifier give type=3.
    EXPECT_TRUE(connector->writeSingleFrame(0x20000123, 5, data, true));
    EXPECT_TRUE(connector->writeSingleFrame(0x124, 2, data, false));
    EXPECT_EQ(newCalls(), (Calls{
                              "CAN_Write(0x51, id=0x123, type=1, len=2, data=00 00 00 00 00 00 00 00)",
                              "CAN_Write(0x51, id=0x123, type=3, len=5, data=00 00 00 00 00 00 00 00)",
                              "CAN_Write(0x51, id=0x124, type=0, len=2, data=01 02 00 00 00 00 00 00)",
                          }));
}

// ---- Reading ----------------------------------------------------------------------------

TEST_F(PeakConnectorTest, BusLightThenFrameGivesTheFrameWithTheErrorFlag)
{
    eScopedVirtualClock clock;
    openUsb();
    // The status is delivered before the frame. A bus warning does not end the read: it sets the
    // error flag, and reading goes on until the requested count or the time-out is reached.
    fake.queueStatus(pcanErrorBusLight);
    fake.queueFrame(0x52, pcanMessageStandard, 8, {1, 2, 3, 4, 5, 6, 7, 8});
    uint8_t data[8] = {};
    uint32_t id = 0;
    // The outputs start at values the read should not leave behind, which shows that it writes
    // them itself.
    int count = -1;
    int16_t error = -1;
    eTraceCapture trace;
    EXPECT_TRUE(connector->read(data, 1, false, 500, &count, &id, nullptr, &error));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(id, 0x52u);
    EXPECT_EQ(error, 1);
    EXPECT_EQ(std::vector<uint8_t>(data, data + 8), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(trace.text(), "[PCAN: BUSLIGHT]\n");
}

TEST_F(PeakConnectorTest, PersistentBusOffEndsAtTheTimeOut)
{
    eScopedVirtualClock clock;
    openUsb();
    // The status repeats without end, so only the time-out can finish this read.
    fake.queueStatus(pcanErrorBusOff, -1);
    uint8_t data[8];
    int count = -1;
    int16_t error = -1;
    const uint64_t start = clockNowMs();
    eTraceCapture trace;
    EXPECT_FALSE(connector->read(data, 1, false, 500, &count, nullptr, nullptr, &error));
    const uint64_t took = clockNowMs() - start;
    EXPECT_GE(took, 500u);
    // The read may overshoot by up to 2 ms of virtual time, but it must not end early.
    EXPECT_LE(took, 502u);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(error, 1);
    // One line is 15 characters long, so 32 characters cover two full lines and the start of a
    // third. Repeated states are traced each time, not just once.
    EXPECT_EQ(trace.text().substr(0, 32), "[PCAN: BUSOFF]\n[PCAN: BUSOFF]\n[P");
}

TEST_F(PeakConnectorTest, BusStatesAreTracedByName)
{
    // A name is used only when the status equals one of the four single values. Combinations such
    // as 0x4 | 0x2 = 0x06 are printed as a number with two hexadecimal digits.
    const std::pair<uint32_t, const char*> cases[] = {
        {0x2, "[PCAN: OVERRUN]\n"},
        {0x4, "[PCAN: BUSLIGHT]\n"},
        {0x8, "[PCAN: BUSHEAVY]\n"},
        {0x10, "[PCAN: BUSOFF]\n"},
        {0x6, "[PCAN: STATUS=0x06]\n"},
        {0x18, "[PCAN: STATUS=0x18]\n"},
    };
    eScopedVirtualClock clock;
    openUsb();
    for (auto [status, line] : cases) {
        SCOPED_TRACE(line);
        fake.queueStatus(status);
        // Gives the read something to return after the status, so that it ends successfully
        // without using up its time-out.
        fake.queueFrame(0x52, pcanMessageStandard, 8, {});
        uint8_t data[8];
        int16_t error = 0;
        eTraceCapture trace;
        EXPECT_TRUE(connector->read(data, 1, false, 100, nullptr, nullptr, nullptr, &error));
        EXPECT_EQ(error, 1);
        EXPECT_EQ(trace.text(), line);
    }
}

TEST_F(PeakConnectorTest, QuietBusTimesOut)
{
    eScopedVirtualClock clock;
    openUsb();
    uint8_t data[8];
    int count = -1;
    int16_t error = -1;
    const uint64_t start = clockNowMs();
    EXPECT_FALSE(connector->read(data, 1, false, 500, &count, nullptr, nullptr, &error));
    const uint64_t took = clockNowMs() - start;
    EXPECT_GE(took, 500u);
    EXPECT_LE(took, 502u);
    EXPECT_EQ(count, 0);
    // Silence is not an error. The flag stays 0 here, whereas the bus-off time-out above reports
    // 1.
    EXPECT_EQ(error, 0);
}

TEST_F(PeakConnectorTest, ReadFiltersAndDescribesFrames)
{
    eScopedVirtualClock clock;
    openUsb();
    // Both ends belong to the range: 0x50 and 0x53 are accepted below, 0x4F and 0x54 are not. This
    // replaces the wide range set by openUsb().
    connector->setFilter(0x50, 0x53);
    fake.queueFrame(0x4F, pcanMessageStandard, 8, {9});                 // below the range
    fake.queueFrame(0x54, pcanMessageStandard, 8, {9});                 // above
    // The identifier is inside the range, so this frame is dropped for its length alone. The third
    // argument of read() is false, which demands full 8-byte frames.
    fake.queueFrame(0x52, pcanMessageStandard, 4, {9});                 // short
    fake.queueFrame(0x50, pcanMessageStandard, 8, {1, 2, 3, 4, 5, 6, 7, 8}, 5, 1, 7);
    // The filter compares the identifier without the extended flag, which is added only to the id
    // handed back.
    fake.queueFrame(0x53, pcanMessageExtended, 8, {0xA1}, 4000000000u, 0, 999);
    fake.queueFrame(0x51, pcanMessageRtr, 8, {}, 10, 0, 0);
    uint8_t data[24] = {};
    uint32_t ids[3] = {};
    eCanFrameInfo infos[3];
    int count = 0;
    int16_t error = -1;
    EXPECT_TRUE(connector->read(data, 3, false, 50, &count, ids, infos, &error));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(ids[0], 0x50u);
    EXPECT_EQ(ids[1], 0x53u | canExtendedFlag);
    EXPECT_EQ(ids[2], 0x51u);
    EXPECT_EQ(data[0], 1);
    EXPECT_EQ(data[7], 8);
    // Each frame has its own 8-byte slot, so the second accepted frame starts at data[8].
    EXPECT_EQ(data[8], 0xA1);
    // The time stamp is in microseconds, built from the milliseconds, the count of 32-bit
    // overflows and the remaining microseconds. Here (5 + 1 * 2^32) * 1000 + 7 = 4294967301007,
    // which needs 64-bit arithmetic throughout.
    EXPECT_EQ(infos[0].timeStamp, (5ull + (1ull << 32)) * 1000u + 7u);
    EXPECT_EQ(infos[1].timeStamp, 4000000000ull * 1000u + 999u);
    EXPECT_EQ(infos[0].length, 8);
    EXPECT_EQ(infos[0].remote, 0);
    EXPECT_EQ(infos[2].remote, 1);
}

TEST_F(PeakConnectorTest, AnyLengthLeavesTheRestOfTheSlotZero)
{
    eScopedVirtualClock clock;
    openUsb();
    // The 0xEE bytes lie beyond the stated length of 3 and must not reach the caller.
    fake.queueFrame(0x52, pcanMessageStandard, 3, {1, 2, 3, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE});
    uint8_t data[8];
    // With a non-zero fill beforehand, the zeros expected in bytes 3 to 7 can only have been
    // written by the read.
    std::memset(data, 0x55, sizeof data);
    eCanFrameInfo info;
    EXPECT_TRUE(connector->read(data, 1, true, 50, nullptr, nullptr, &info, nullptr));
    EXPECT_EQ(std::vector<uint8_t>(data, data + 8), (std::vector<uint8_t>{1, 2, 3, 0, 0, 0, 0, 0}));
    EXPECT_EQ(info.length, 3);
}

TEST_F(PeakConnectorTest, PartialReadReportsTheFramesItGot)
{
    eScopedVirtualClock clock;
    openUsb();
    for (int i = 0; i < 5; ++i)
        fake.queueFrame(0x52, pcanMessageStandard, 8, {uint8_t(i)});
    uint8_t data[64] = {};
    int count = 0;
    // False means that fewer frames arrived than asked for, not that nothing was read. The count
    // and the first five slots are still valid.
    EXPECT_FALSE(connector->read(data, 8, false, 20, &count, nullptr, nullptr, nullptr));
    EXPECT_EQ(count, 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(data[8 * i], i);
}

TEST_F(PeakConnectorTest, EndlessFilteredFramesEndAtTheTimeOut)
{
    // Real time: a bus that never stops sending frames outside the range.
    openUsb();
    connector->setFilter(0x52, 0x53);
    // With the queue never empty, a read that looked at the clock only while waiting for a frame
    // would not return. The time has to be checked between rejected frames too.
    fake.queueFrame(0x100, pcanMessageStandard, 8, {}, 0, 0, 0, -1);
    uint8_t data[8];
    int count = -1;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(connector->read(data, 1, false, 30, &count, nullptr, nullptr, nullptr));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(count, 0);
    EXPECT_GE(took, std::chrono::milliseconds(25));  // the clock counts whole milliseconds
    EXPECT_LT(took, std::chrono::seconds(5));
}

TEST_F(PeakConnectorTest, HardReadErrorEndsAtOnce)
{
    eScopedVirtualClock clock;
    openUsb();
    // Unlike the bus states above, this status means that the channel itself is unusable, so
    // waiting for the time-out would gain nothing.
    fake.forceResult("CAN_Read", 0x1400, -1);
    uint8_t data[8];
    int16_t error = 0;
    int count = -1;
    const uint64_t start = clockNowMs();
    eTraceCapture trace;
    EXPECT_FALSE(connector->read(data, 1, false, 500, &count, nullptr, nullptr, &error));
    // Virtual time has not moved, so the read did not pause even once. The single trace line below
    // also shows that it did not try again.
    EXPECT_EQ(clockNowMs(), start);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(error, 1);
    EXPECT_EQ(trace.text(),
              "pcan.Read: 0x00001400: PCAN_ERROR_HWINUSE PCAN_ERROR_ILLHW PCAN_ERROR_ILLNET PCAN_ERROR_ILLCLIENT \n");
}

// ---- Other operations -------------------------------------------------------------------

TEST_F(PeakConnectorTest, ListenOnlyIsSetWhetherOpenOrNot)
{
    // No loadDLL() has run, yet the call goes out for handle 0x51. A new connector already refers
    // to the USB channel.
    connector->setListenOnly(true);
    connector->setListenOnly(false);
    EXPECT_EQ(fake.calls(), (Calls{"CAN_SetValue(0x51, 8, 1, 01)", "CAN_SetValue(0x51, 8, 1, 00)"}));
}

TEST_F(PeakConnectorTest, FilterIsProgrammedIntoTheChannel)
{
    {
        // A closed channel: PCAN-Basic refuses, and the refusal is traced.
        eTraceCapture trace;
        connector->setFilter(0x34, 0x35);
        EXPECT_EQ(trace.text(), "pcan.FilterMessages: 0x04000000: PCAN_ERROR_INITIALIZE \n");
    }
    // This opening programmes its own filter, but clearCalls() hides that call, so exactly one
    // filter call is expected afterwards.
    openUsb();
    connector->setFilter(0x14, 0x17);
    EXPECT_EQ(newCalls(), (Calls{"CAN_FilterMessages(0x51, 0x14, 0x17, 0)"}));
}

TEST_F(PeakConnectorTest, FlushResetsAnOpenChannelAndPauses)
{
    eScopedVirtualClock clock;
    PeakConnector closed;
    uint64_t start = clockNowMs();
    closed.flush();
    EXPECT_TRUE(fake.calls().empty());
    // The pause of 1 ms happens even when the connector is closed and the library is not called.
    EXPECT_EQ(clockNowMs() - start, 1u);

    openUsb();
    // Waiting in the queue when flush() runs, so the failed read at the end shows that CAN_Reset
    // discarded it.
    fake.queueFrame(0x52, pcanMessageStandard, 8, {});
    start = clockNowMs();
    connector->flush();
    EXPECT_EQ(clockNowMs() - start, 1u);
    EXPECT_EQ(newCalls(), (Calls{"CAN_Reset(0x51)"}));
    uint8_t data[8];
    EXPECT_FALSE(connector->read(data, 1, false, 5, nullptr, nullptr, nullptr, nullptr)) << "the frame was dropped";
}

TEST_F(PeakConnectorTest, UninitializeClosesOnce)
{
    openUsb();
    connector->uninitialize();
    // The second call finds the connector closed and does not reach the library, which is why the
    // list holds one CAN_Uninitialize.
    connector->uninitialize();
    EXPECT_FALSE(connector->isOpen());
    EXPECT_FALSE(fake.channelInitialized(pcanUsbBus1));
    EXPECT_EQ(newCalls(), (Calls{"CAN_Uninitialize(0x51)"}));
    EXPECT_EQ(connector->getMaxTransferSize(), 0xF000);
}

TEST_F(PeakConnectorTest, FailedUninitializeIsTracedAndCloses)
{
    openUsb();
    fake.forceResult("CAN_Uninitialize", 0x1400, 1);
    eTraceCapture trace;
    connector->uninitialize();
    // The connector counts as closed even though the library refused. The failure shows only in
    // the trace.
    EXPECT_FALSE(connector->isOpen());
    EXPECT_EQ(trace.text(),
              "pcan.Uninitialize: 0x00001400: PCAN_ERROR_HWINUSE PCAN_ERROR_ILLHW PCAN_ERROR_ILLNET "
              "PCAN_ERROR_ILLCLIENT \n");
}
