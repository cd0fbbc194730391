// Self-tests of the simulated bus and its adapter, the double the protocol tests run on: its
// frame splitter, read loop with the per-frame time-out, accepted range, time stamps, bit
// rates, listen-only mode, fault scripts and charged wire time, driven directly in virtual time.
#include "support/simulated_bus_rig.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct eFrameSpec {
    uint32_t id;
    uint8_t length;
};

class eSimulatedBusAdapterSelfTest : public ::testing::Test, protected eSimulatedBusRig {
protected:
    void SetUp() override
    {
        ASSERT_EQ(adapter.loadDLL(), loadOpened);
        adapter.setFilter(20, 23);
        bus.clearLog();
    }
};

} // namespace

struct eWriteCase {
    const char* name;
    uint32_t identifier;
    unsigned length;
    bool incrementId;
    std::vector<eFrameSpec> frames;
};

TEST_F(eSimulatedBusAdapterSelfTest, writeBufferSplitsIntoFramesAndStepsTheIdentifier)
{
    const uint32_t ext = canExtendedFlag;
    const std::vector<eWriteCase> cases = {
        {"empty", 0x100, 0, false, {{0x100, 0}}},
        {"one byte", 0x100, 1, true, {{0x100, 1}}},
        {"exactly one frame", 0x100, 8, true, {{0x100, 8}}},
        {"nine bytes", 0x100, 9, false, {{0x100, 8}, {0x100, 1}}},
        {"sixteen, stepping", 0x100, 16, true, {{0x100, 8}, {0x101, 8}}},
        {"twenty-four, stepping", 0x100, 24, true, {{0x100, 8}, {0x101, 8}, {0x101, 8}}},
        {"twenty-four, same id", 0x100, 24, false, {{0x100, 8}, {0x100, 8}, {0x100, 8}}},
        {"extended", ext | 0x18DA00F1, 12, true, {{ext | 0x18DA00F1, 8}, {ext | 0x18DA00F2, 4}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bus.clearLog();
        const auto data = countingBytes(c.length);
        EXPECT_TRUE(adapter.writeBuffer(c.identifier, data.data(), c.length, c.incrementId));
        const auto log = written();
        ASSERT_EQ(log.size(), c.frames.size());
        for (size_t i = 0; i < log.size(); ++i) {
            EXPECT_EQ(log[i].frame.id, c.frames[i].id) << "frame " << i;
            EXPECT_EQ(log[i].frame.length, c.frames[i].length) << "frame " << i;
            if (log[i].frame.length) {
                EXPECT_EQ(0, std::memcmp(log[i].frame.data, data.data() + 8 * i, log[i].frame.length))
                    << "frame " << i;
            }
            EXPECT_TRUE(log[i].acknowledged);
        }
    }
}

TEST_F(eSimulatedBusAdapterSelfTest, aRefusedFrameEndsTheWrite)
{
    adapter.refuseFrame(2);
    const auto data = countingBytes(24);
    EXPECT_FALSE(adapter.writeBuffer(0x100, data.data(), 24, true));
    EXPECT_EQ(written().size(), 1u);
}

// ---- read ---------------------------------------------------------------------------------

struct eTimedFrame {
    uint64_t atMs;
    eSimFrame frame;
};

struct eReadCase {
    const char* name;
    std::vector<eTimedFrame> arrivals;
    int maxFrames;
    bool acceptAnyLength;
    int timeoutMs;
    bool result;
    std::vector<uint32_t> ids;  // identifiers of the filled slots
    uint64_t elapsedMs;         // virtual time the read took
    size_t leftPending;         // frames still held by the adapter afterwards
};

TEST_F(eSimulatedBusAdapterSelfTest, readFillsSlotsWithPerFrameTimeOut)
{
    const auto f8 = [](uint32_t id) { return eSimFrame::make(id, {1, 2, 3, 4, 5, 6, 7, 8}); };
    const auto f4 = [](uint32_t id) { return eSimFrame::make(id, {9, 9, 9, 9}); };
    const std::vector<eReadCase> cases = {
        {"all arrive", {{1, f8(20)}, {2, f8(21)}}, 2, false, 20, true, {20, 21}, 2, 0},
        {"five of eight", {{1, f8(20)}, {2, f8(21)}, {3, f8(22)}, {4, f8(23)}, {5, f8(20)}}, 8, false, 20, false,
         {20, 21, 22, 23, 20}, 25, 0},
        {"short frame consumed, waits for a full one", {{1, f4(20)}, {3, f8(21)}}, 1, false, 20, true, {21}, 3, 0},
        {"short frame accepted when any length is", {{1, f4(20)}, {3, f8(21)}}, 1, true, 20, true, {20}, 1, 1},
        {"out of range does not restart the time-out", {{5, f8(0x100)}, {10, f8(19)}, {15, f8(24)}}, 1, false, 20,
         false, {}, 20, 0},
        {"in range after out of range", {{10, f8(0x100)}, {15, f8(22)}}, 1, false, 20, true, {22}, 15, 0},
        {"time-out starts again for every slot", {{15, f8(20)}, {30, f8(21)}}, 2, false, 20, true, {20, 21}, 30, 0},
        {"nothing arrives", {}, 1, false, 50, false, {}, 50, 0},
        {"extended identifier keeps its flag", {{1, f8(canExtendedFlag | 21)}}, 1, false, 20, true,
         {canExtendedFlag | 21}, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        adapter.flush();
        for (const auto& a : c.arrivals)
            peer.sendAt(a.atMs * 1000, a.frame);
        std::vector<uint8_t> data(8 * c.maxFrames, 0xAA);
        std::vector<uint32_t> ids(c.maxFrames, 0);
        std::vector<eCanFrameInfo> infos(c.maxFrames);
        int framesRead = -1;
        int16_t errorFlag = -1;
        const uint64_t start = nowMs();
        const bool ok = adapter.read(data.data(), c.maxFrames, c.acceptAnyLength, c.timeoutMs, &framesRead, ids.data(),
                                  infos.data(), &errorFlag);
        EXPECT_EQ(nowMs() - start, c.elapsedMs);
        EXPECT_EQ(ok, c.result);
        ASSERT_EQ(framesRead, int(c.ids.size()));
        EXPECT_EQ(errorFlag, 0);
        for (int i = 0; i < framesRead; ++i) {
            EXPECT_EQ(ids[i], c.ids[i]) << "slot " << i;
            EXPECT_EQ(infos[i].remote, 0);
            // Short frames leave the rest of their slot zero.
            for (int b = infos[i].length; b < 8; ++b)
                EXPECT_EQ(data[8 * i + b], 0) << "slot " << i << " byte " << b;
        }
        // Slots after the filled ones are untouched.
        for (size_t b = 8 * size_t(framesRead); b < data.size(); ++b)
            EXPECT_EQ(data[b], 0xAA);
        // Let anything still scheduled arrive, then count what the adapter holds.
        clock.clock.advanceMs(100);
        EXPECT_EQ(adapter.pendingFrames(), c.leftPending);
    }
}

TEST_F(eSimulatedBusAdapterSelfTest, timeStampsAreMicrosecondsSinceOpen)
{
    adapter.uninitialize();
    adapter.loadDLL();
    peer.sendAt(1500, eSimFrame::make(21, {1, 2, 3, 4, 5, 6, 7, 8}));
    peer.sendAt(2750, eSimFrame::make(22, {1, 2, 3, 4, 5, 6, 7, 8}));
    uint8_t data[16];
    eCanFrameInfo infos[2];
    clock.clock.advance(3000000);
    ASSERT_TRUE(adapter.read(data, 2, false, 10, nullptr, nullptr, infos, nullptr));
    EXPECT_EQ(infos[0].timeStamp, 1500u);
    EXPECT_EQ(infos[1].timeStamp, 2750u);
    EXPECT_EQ(infos[0].length, 8);
}

TEST_F(eSimulatedBusAdapterSelfTest, filterNarrowsWhatReachesTheCaller)
{
    adapter.setFilter(52, 53);
    for (uint32_t id : {50u, 51u, 52u, 53u, 54u})
        peer.sendNow(eSimFrame::make(id, {1, 2, 3, 4, 5, 6, 7, 8}));
    uint8_t data[8 * 4];
    uint32_t ids[4];
    int n = 0;
    EXPECT_FALSE(adapter.read(data, 4, false, 5, &n, ids, nullptr, nullptr));
    ASSERT_EQ(n, 2);
    EXPECT_EQ(ids[0], 52u);
    EXPECT_EQ(ids[1], 53u);
}

TEST_F(eSimulatedBusAdapterSelfTest, aNodeAtAnotherBitRateShowsAsBusError)
{
    peer.speedCode = canSpeed500k;
    peer.sendNow(eSimFrame::make(21, {1, 2, 3, 4, 5, 6, 7, 8}));
    uint8_t data[8];
    int n = -1;
    int16_t errorFlag = 0;
    EXPECT_FALSE(adapter.read(data, 1, false, 5, &n, nullptr, nullptr, &errorFlag));
    EXPECT_EQ(n, 0);
    EXPECT_EQ(errorFlag, 1);
    EXPECT_NE(adapter.getCANbusStatusText(), "OK");
    EXPECT_EQ(adapter.getCANbusStatusText(), "OK");  // reading the text clears it

    // Our frame at 1 Mbit/s: the peer sees an error, nobody acknowledges, our next read says so.
    EXPECT_EQ(peer.busErrors(), 1);  // its own frame went unacknowledged
    const uint8_t bytes[8] = {};
    EXPECT_TRUE(adapter.writeBuffer(20, bytes, 8, false));
    EXPECT_EQ(peer.busErrors(), 2);
    EXPECT_TRUE(peer.heard.empty());
    ASSERT_EQ(written().size(), 1u);
    EXPECT_FALSE(written()[0].acknowledged);
    adapter.read(data, 1, false, 1, &n, nullptr, nullptr, &errorFlag);
    EXPECT_EQ(errorFlag, 1);

    adapter.setSpeed(canSpeed500k);
    EXPECT_TRUE(adapter.writeBuffer(20, bytes, 8, false));
    EXPECT_EQ(peer.heard.size(), 1u);
    EXPECT_TRUE(written().back().acknowledged);
    peer.sendNow(eSimFrame::make(21, {1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_TRUE(adapter.read(data, 1, false, 5, &n, nullptr, nullptr, &errorFlag));
    EXPECT_EQ(errorFlag, 0);
}

TEST_F(eSimulatedBusAdapterSelfTest, listenOnlyHearsButNeitherSendsNorAcknowledges)
{
    adapter.setListenOnly(true);
    const uint8_t bytes[8] = {};
    EXPECT_FALSE(adapter.writeBuffer(20, bytes, 8, false));
    EXPECT_TRUE(written().empty());

    eBusPeerNode talker("talker");
    bus.attach(talker);
    bus.detach(peer);  // the adapter is the only other station now
    talker.sendNow(eSimFrame::make(21, {1, 2, 3, 4, 5, 6, 7, 8}));
    uint8_t data[8];
    EXPECT_TRUE(adapter.read(data, 1, false, 5, nullptr, nullptr, nullptr, nullptr));
    const auto log = bus.framesFrom("talker");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_FALSE(log[0].acknowledged);
    EXPECT_EQ(talker.busErrors(), 1);

    adapter.setListenOnly(false);
    EXPECT_TRUE(adapter.writeBuffer(20, bytes, 8, false));
}

struct eFaultCase {
    const char* name;
    eBusFault fault;
    std::vector<uint8_t> firstBytes;  // byte 0 of each frame read
    std::vector<std::string> notes;   // fault notes in the bus log, one per logged frame
};

TEST_F(eSimulatedBusAdapterSelfTest, faultScriptsActOnMatchingFrames)
{
    const std::vector<eFaultCase> cases = {
        {"drop the second", eBusFault::dropNth(2, "peer"), {1, 3}, {"", "dropped", ""}},
        {"corrupt a byte", eBusFault::corruptNth(2, 0, 0x80, "peer"), {1, 0x82, 3}, {"", "corrupted", ""}},
        {"delay past the others", eBusFault::delayNth(1, 5000, "peer"), {2, 3, 1}, {"", "", "delayed"}},
        {"duplicate", eBusFault::duplicateNth(3, "peer"), {1, 2, 3, 3}, {"", "", "", "duplicate"}},
        {"silent from the second", eBusFault::silentFrom(2, "peer"), {1}, {"", "silenced", "silenced"}},
        {"by identifier", eBusFault::dropNth(1, "", 22), {1, 3}, {"", "dropped", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bus.clearFaults();
        bus.clearLog();
        adapter.flush();
        bus.addFault(c.fault);
        for (uint8_t i = 1; i <= 3; ++i)
            peer.sendAt(i * 1000, eSimFrame::make(20 + i, {i, 0, 0, 0, 0, 0, 0, 0}));
        uint8_t data[8 * 6] = {};
        int n = 0;
        adapter.read(data, 6, false, 10, &n, nullptr, nullptr, nullptr);
        ASSERT_EQ(n, int(c.firstBytes.size()));
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(data[8 * i], c.firstBytes[i]) << "frame " << i;
        const auto log = bus.framesFrom("peer");
        ASSERT_EQ(log.size(), c.notes.size());
        for (size_t i = 0; i < log.size(); ++i)
            EXPECT_EQ(log[i].fault, c.notes[i]) << "entry " << i;
    }
}

// ---- wire time ------------------------------------------------------------------------------

struct eWireCase {
    const char* name;
    uint32_t identifier;
    uint8_t length;
    bool remote;
    int speedCode;
    int frames;
    uint64_t elapsedNs;  // worked out by hand from the frame format
};

TEST_F(eSimulatedBusAdapterSelfTest, chargedWireTimeMovesTheWritersClockByEveryFramesBits)
{
    bus.chargeWireTime(true);
    // Standard data frame without stuff bits: SOF 1, identifier 11, RTR 1, IDE 1, r0 1, DLC 4,
    // data, CRC 15 + 1, ACK 1 + 1, EOF 7, intermission 3 = 47 bits + data. Extended: SRR 1,
    // 18 more identifier bits and r1 1 on top = 67 bits + data.
    const std::vector<eWireCase> cases = {
        {"1000 standard, 8 bytes, 1 Mbit/s: 111 bits each", 0x100, 8, false, canSpeed1M, 1000, 111000000},
        {"1000 extended, 8 bytes, 1 Mbit/s: 131 bits each", canExtendedFlag | 0x18DA00F1, 8, false, canSpeed1M, 1000,
         131000000},
        {"10 standard, no data, 500 kbit/s: 47 bits of 2 us", 0x100, 0, false, canSpeed500k, 10, 940000},
        {"3 bytes at 125 kbit/s: 71 bits of 8 us", 0x7FF, 3, false, canSpeed125k, 1, 568000},
        {"remote frame asking 8 bytes carries none: 47 bits", 0x100, 8, true, canSpeed1M, 1, 47000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        adapter.setSpeed(c.speedCode);
        peer.speedCode = c.speedCode;
        peer.heard.clear();
        bus.clearLog();
        const uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        const uint64_t start = clock.clock.nowNs();
        for (int i = 0; i < c.frames; ++i)
            ASSERT_TRUE(adapter.writeSingleFrame(c.identifier, c.length, bytes, c.remote));
        EXPECT_EQ(clock.clock.nowNs() - start, c.elapsedNs);
        EXPECT_EQ(peer.heard.size(), size_t(c.frames));
        const auto log = written();
        ASSERT_EQ(log.size(), size_t(c.frames));
        // Logged when the last bit is through.
        EXPECT_EQ(log.back().timeUs * 1000 - start, c.elapsedNs);
        EXPECT_TRUE(log.back().acknowledged);
    }
}

TEST_F(eSimulatedBusAdapterSelfTest, withoutChargedWireTimeFramesTakeNoTime)
{
    const uint8_t bytes[8] = {};
    const uint64_t start = clock.clock.nowNs();
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(adapter.writeSingleFrame(0x100, 8, bytes, false));
    EXPECT_EQ(clock.clock.nowNs() - start, 0u);
    EXPECT_EQ(peer.heard.size(), 1000u);
}

TEST_F(eSimulatedBusAdapterSelfTest, framesQueueOnTheWireAndArriveWhenThrough)
{
    bus.chargeWireTime(true);
    // A node's frames do not move the clock; they arrive 111 us apart at 1 Mbit/s.
    peer.sendNow(eSimFrame::make(21, {1, 0, 0, 0, 0, 0, 0, 0}));
    peer.sendNow(eSimFrame::make(22, {2, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(adapter.pendingFrames(), 0u);
    clock.clock.advance(110000);
    EXPECT_EQ(adapter.pendingFrames(), 0u);
    clock.clock.advance(1000);
    EXPECT_EQ(adapter.pendingFrames(), 1u);
    clock.clock.advance(110000);
    EXPECT_EQ(adapter.pendingFrames(), 1u);
    clock.clock.advance(1000);
    EXPECT_EQ(adapter.pendingFrames(), 2u);
    uint8_t data[16];
    eCanFrameInfo infos[2];
    ASSERT_TRUE(adapter.read(data, 2, false, 0, nullptr, nullptr, infos, nullptr));
    EXPECT_EQ(infos[0].timeStamp, 111u);
    EXPECT_EQ(infos[1].timeStamp, 222u);

    // The adapter's frame waits behind the node's: its write returns 222 us on.
    const uint64_t start = clock.clock.nowNs();
    peer.sendNow(eSimFrame::make(23, {3, 0, 0, 0, 0, 0, 0, 0}));
    const uint8_t bytes[8] = {};
    ASSERT_TRUE(adapter.writeSingleFrame(0x100, 8, bytes, false));
    EXPECT_EQ(clock.clock.nowNs() - start, 222000u);
    EXPECT_EQ(adapter.pendingFrames(), 1u);
    ASSERT_EQ(peer.heard.size(), 1u);
    const auto log = bus.log();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[2].timeUs * 1000 - start, 111000u);
    EXPECT_EQ(log[3].timeUs * 1000 - start, 222000u);
}
