// The engine trigger capture: decoding synthetic blocks (time base, pulses, tooth counts,
// events, length) and the bench's capture; the download against the bench device's capture
// service on the virtual clock, beside the running communication thread too.
#include "core/comm_thread.h"
#include "core/scope_capture.h"
#include "support/core/bench_full_device.h"
#include "support/core/full_device_rig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// A block from (W, D, code) triples, the rest zero, packed as the device packs them.
struct eRec {
    // Times in ticks, 64000 to the millisecond. Each has 22 bits in the packed record, so 4194303
    // is the largest that fits; the code takes the 10 bits below d.
    uint32_t w, d;
    uint16_t code;
};
// A block is 512 records of 8 bytes, so the list may hold at most 512. The zero records left after
// it read as code 0 with no time.
std::vector<uint8_t> blockOf(const std::vector<eRec>& records)
{
    std::vector<uint8_t> b(4096, 0);
    for (size_t i = 0; i < records.size(); ++i) {
        // Two big-endian words: w above ten zero bits, then d above the code. For {0, 64000, 0}
        // the second word is 64000 << 10 = 0x03E80000, stored as 03 E8 00 00.
        const uint32_t first = records[i].w << 10;
        const uint32_t second = records[i].d << 10 | records[i].code;
        for (int k = 0; k < 4; ++k) {
            b[i * 8 + size_t(k)] = uint8_t(first >> (24 - 8 * k));
            b[i * 8 + 4 + size_t(k)] = uint8_t(second >> (24 - 8 * k));
        }
    }
    return b;
}

} // namespace

// A pulse ends D after the base and starts W before its end. The first record puts the base at
// 64000 ticks = 1 ms, so {16000, 32000, 1} runs from 1 + 0.25 to 1 + 0.5 ms. With D equal to W the
// pulse starts on the base itself. The second code 0 record adds 2 ms, which is why the same 6400
// ticks lie at 1.0 for row 2 and at 3.0 for row 3.
TEST(ScopeDecoding, theBaseMovesWithCodeZeroInEveryRowAndDEqualWStartsAtIt)
{
    // 1 ms of primary period, then a CAM#1 pulse 0.5 ms after it 0.25 ms wide, then CAM#2 D = W.
    const auto block = blockOf({{0, 64000, 0}, {16000, 32000, 1}, {6400, 6400, 2}, {0, 128000, 0}, {6400, 6400, 3}});
    const eScopeTrace cam1 = decodeScopeRow(block.data(), 1);
    ASSERT_EQ(cam1.pulses.size(), 1u);
    EXPECT_DOUBLE_EQ(cam1.pulses[0].startMs, 1.25);
    EXPECT_DOUBLE_EQ(cam1.pulses[0].endMs, 1.5);
    const eScopeTrace cam2 = decodeScopeRow(block.data(), 2);
    ASSERT_EQ(cam2.pulses.size(), 1u);
    EXPECT_DOUBLE_EQ(cam2.pulses[0].startMs, 1.0);
    EXPECT_DOUBLE_EQ(cam2.pulses[0].endMs, 1.1);
    const eScopeTrace cam3 = decodeScopeRow(block.data(), 3);
    ASSERT_EQ(cam3.pulses.size(), 1u);
    EXPECT_DOUBLE_EQ(cam3.pulses[0].startMs, 3.0);
    EXPECT_DOUBLE_EQ(cam3.pulses[0].endMs, 3.1);
    // The length is where the base ends up; the row 3 pulse that ends at 3.1 ms does not extend
    // it.
    EXPECT_DOUBLE_EQ(scopeCaptureLengthMs(block.data()), 3.0);
    // The primary row: its two records and the 507 zero records after them.
    const eScopeTrace primary = decodeScopeRow(block.data(), 0);
    EXPECT_EQ(primary.pulses.size(), 509u);
    ASSERT_GE(primary.bases.size(), 2u);
    EXPECT_DOUBLE_EQ(primary.bases[0], 1.0);
    EXPECT_DOUBLE_EQ(primary.bases[1], 3.0);
    EXPECT_TRUE(decodeScopeRow(block.data(), 4).pulses.empty());
}

TEST(ScopeDecoding, threeGapsGiveTwoCountsAndTheFirstRecordKeepsThePeriod)
{
    // Channel 3 only (the zero records after it are primary ones that do not move the base).
    // Record 0 is short: had it set the period, record 1 would be a gap.
    const uint16_t c = 3;
    const auto block = blockOf({{50, 100, c},   {500, 1000, c}, {500, 1000, c}, {500, 2000, c},
                                {500, 1000, c}, {500, 1000, c}, {500, 1000, c}, {500, 2000, c},
                                {500, 1000, c}, {500, 1000, c}, {500, 2000, c}, {500, 1000, c}});
    const eScopeTrace t = decodeScopeRow(block.data(), 3);
    ASSERT_EQ(t.pulses.size(), 12u);
    // The gaps are the records with D = 2000, at indexes 3, 7 and 10. The first one just starts
    // the counting; the second closes a count of 7 - 3 = 4 and the third one of 10 - 7 = 3.
    ASSERT_EQ(t.counts.size(), 2u);
    EXPECT_EQ(t.counts[0].count, 4);
    EXPECT_EQ(t.counts[0].beforePulse, 7u);
    EXPECT_TRUE(t.counts[0].afterPulse);
    // Code 3 records leave the base at 0, so the position is plain ticks: 1000 / 64000 = 0.015625
    // ms.
    EXPECT_DOUBLE_EQ(t.counts[0].atMs, 1000 / 64000.0);
    EXPECT_EQ(t.counts[1].count, 3);
    EXPECT_EQ(t.counts[1].beforePulse, 10u);
}

// In these codes 0x200 marks an event, 0x40 makes it an end, and the low four bits number it from
// zero, so 0x212 is the start of INJ3. An end without a start still gives an event, with hasStart
// false. The IGN2 start is overwritten by the IGN4 start of the same kind and leaves no event, so
// eight event records give four events.
TEST(ScopeDecoding, eventsCloseOnTheirKindsLastStart)
{
    const auto block = blockOf({{0, 640, 0x240},            // IGN1 end without a start
                                {0, 64, 0x212},             // INJ3 start
                                {0, 128, 0x252},            // INJ3 end
                                {0, 0, 0x201},              // IGN2 start, replaced by
                                {0, 64, 0x203},             // IGN4 start
                                {0, 640, 0x243},            // IGN4 end
                                {0, 64000, 0},              // the base moves 1 ms
                                {0, 64, 0x3B0},             // bits 4, 5, 7, 8: PUMP1 start
                                {0, 6400, 0x3F0}});         // PUMP1 end
    const eScopeTrace t = decodeScopeRow(block.data(), 5);
    ASSERT_EQ(t.events.size(), 4u);
    EXPECT_EQ(t.events[0].label, "IGN1");
    EXPECT_FALSE(t.events[0].hasStart);
    EXPECT_DOUBLE_EQ(t.events[0].endMs, 0.01);
    EXPECT_EQ(t.events[1].label, "INJ3");
    EXPECT_TRUE(t.events[1].hasStart);
    EXPECT_DOUBLE_EQ(t.events[1].startMs, 0.001);
    EXPECT_DOUBLE_EQ(t.events[1].endMs, 0.002);
    EXPECT_EQ(t.events[2].label, "IGN4");
    EXPECT_DOUBLE_EQ(t.events[2].startMs, 0.001);
    EXPECT_EQ(t.events[3].label, "PUMP1");
    EXPECT_EQ(t.events[3].kind, eScopeEventKind::pump);
    // Event times count from the base too: 1 ms + 64 / 64000 = 1.001 ms, and the end is 1 ms +
    // 6400 / 64000 = 1.1 ms.
    EXPECT_DOUBLE_EQ(t.events[3].startMs, 1.001);
    EXPECT_DOUBLE_EQ(t.events[3].endMs, 1.1);
    // Event records are drawn in the events row only.
    EXPECT_TRUE(decodeScopeRow(block.data(), 4).events.empty());
}

// The bits are tried in the order 0x20 pump, 0x80 knck, 0x10 inj, 0x100 tdc, and ign is what
// remains. So 0x390, with 0x80, 0x10 and 0x100 set, is knck, and 0x310 is inj although its tdc bit
// is set. Trying them in another order would change the kind of the codes with several bits.
TEST(ScopeDecoding, eventKindsTakeTheFirstBitInTheirOrder)
{
    const struct {
        uint16_t code;
        eScopeEventKind kind;
    } cases[] = {{0x200, eScopeEventKind::ign},  {0x20F, eScopeEventKind::ign},  {0x210, eScopeEventKind::inj},
                 {0x300, eScopeEventKind::tdc},  {0x280, eScopeEventKind::knck}, {0x220, eScopeEventKind::pump},
                 {0x3B0, eScopeEventKind::pump}, {0x390, eScopeEventKind::knck}, {0x310, eScopeEventKind::inj}};
    for (const auto& c : cases)
        EXPECT_EQ(int(scopeEventKindOf(c.code)), int(c.kind)) << std::hex << c.code;
}

TEST(ScopeDecoding, theBenchCaptureIsAThirtySixMinusOneWheel)
{
    const std::vector<uint8_t> block = benchScopeCapture();
    ASSERT_EQ(block.size(), 4096u);
    const eScopeTrace primary = decodeScopeRow(block.data(), 0);
    ASSERT_GE(primary.counts.size(), 10u);
    for (const eScopeToothCount& c : primary.counts)
        EXPECT_EQ(c.count, 35);
    const eScopeTrace events = decodeScopeRow(block.data(), 5);
    ASSERT_GE(events.events.size(), 4u);
    EXPECT_EQ(events.events[0].label, "IGN1");
    EXPECT_EQ(events.events[1].label, "INJ2");
    // 12 turns of 20 ms and 28 teeth of the 13th.
    EXPECT_NEAR(scopeCaptureLengthMs(block.data()), 12 * 20.0 + (2 + 27) * 35556 / 64000.0, 0.01);
    // The two times may come in either order; a span from 20 back to 0 counts the same edges.
    EXPECT_EQ(countScopeEdges(primary.bases, 20.0, 0.0), countScopeEdges(primary.bases, 0.0, 20.0));
}

namespace {

// Fixture of a simulated device with a capture service. The scope object shared with that service
// counts starts, polls and block reads, and lets a test shorten the block, so tests can check what
// reached the device as well as what came back.
class ScopeDownload : public ::testing::Test {
protected:
    void SetUp() override
    {
        describeBenchFullDevice(rig.device);
        scope = keepBenchScope(rig.device);
        rig.comm.initialize(&rig.view);
    }
    // Not part of SetUp: each test that needs a connection calls it, and offlineSendsNothing
    // leaves it out.
    void connect()
    {
        ASSERT_TRUE(rig.connect());
        rig.comm.afterConnect(nullptr, true);
        ASSERT_TRUE(rig.comm.isConnected());
    }
    eFullDeviceRig rig;
    std::shared_ptr<eBenchScope> scope;
    // These are copied into the capture header from byte 16 on.
    const uint8_t flags[5] = {1, 1, 0, 0, 0};
};

} // namespace

TEST_F(ScopeDownload, progressFollowsThePollsClampedAndTheCaptureIsKept)
{
    connect();
    std::vector<int> seen;
    bool lockFree = true;
    const eScopeDownloadResult r = downloadScopeCapture(rig.comm, rig.transport, flags, [&](int p) {
        seen.push_back(p);
        // Combines the calls, so one call made with the lock held leaves it false for good.
        lockFree = lockFree && !rig.comm.commThread()->adapterLock.heldByMe();
        return true;
    });
    ASSERT_EQ(r, eScopeDownloadResult::ok);
    EXPECT_EQ(scope->starts, 1);
    EXPECT_EQ(scope->blockReads, 1);
    // Stops the test before the fixed indexes below could run past the end.
    ASSERT_EQ(seen.size(), 20u);
    EXPECT_EQ(seen[0], 60);
    // Each poll adds 60: the 17th gives 17 x 60 = 1020, and the 18th would give 1080.
    EXPECT_EQ(seen[16], 1020);
    EXPECT_EQ(seen[17], 1024) << "1080 clamped";
    EXPECT_EQ(seen[19], 1024);
    EXPECT_TRUE(lockFree) << "no lock held while the progress runs";
    EXPECT_TRUE(rig.comm.scopeValid);
    EXPECT_EQ(std::vector<uint8_t>(rig.comm.scopeBlock, rig.comm.scopeBlock + 4096), scope->capture);
    const uint8_t* h = rig.comm.scopeHeader();
    // Byte 4 is the file version, bytes 12 and 13 the firmware version in big-endian, and the last
    // two are the first of the flags.
    const uint8_t head[18] = {0xEF, 0x65, 0x6D, 0x73, 2, 0, 0, 0, 0, 0, 0, 0, 0x03, 0x4D, 0x00, 0x19, 1, 1};
    EXPECT_EQ(std::memcmp(h, head, sizeof head), 0);
}

// Returning false ends the waiting, not the download: after one poll the block is still read, the
// result is ok and the capture counts as valid.
TEST_F(ScopeDownload, cancelAtOnceStillFetchesTheBlock)
{
    connect();
    int calls = 0;
    const eScopeDownloadResult r = downloadScopeCapture(rig.comm, rig.transport, flags, [&](int) {
        ++calls;
        return false;
    });
    EXPECT_EQ(r, eScopeDownloadResult::ok);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(scope->polls, 1);
    EXPECT_EQ(scope->blockReads, 1);
    EXPECT_EQ(rig.comm.scopeBlock[0], scope->capture[0]);
    EXPECT_TRUE(rig.comm.scopeValid);
}

TEST_F(ScopeDownload, aShortBlockFailsAndLeavesTheCaptureAsItWas)
{
    connect();
    // 96 bytes short of a block.
    scope->blockBytes = 4000;
    // Fill patterns for the old capture. Checking the first and last byte of header and block
    // shows that neither was begun before the whole block had arrived.
    std::memset(rig.comm.scopeHeader(), 0x5A, 128);
    std::memset(rig.comm.scopeBlock, 0xA5, 4096);
    const eScopeDownloadResult r = downloadScopeCapture(rig.comm, rig.transport, flags, [](int) { return true; });
    EXPECT_EQ(r, eScopeDownloadResult::failed);
    EXPECT_FALSE(rig.comm.scopeValid);
    EXPECT_EQ(rig.comm.scopeHeader()[0], 0x5A);
    EXPECT_EQ(rig.comm.scopeHeader()[127], 0x5A);
    EXPECT_EQ(rig.comm.scopeBlock[0], 0xA5);
    EXPECT_EQ(rig.comm.scopeBlock[4095], 0xA5);
}

TEST_F(ScopeDownload, offlineSendsNothing)
{
    const eScopeDownloadResult r = downloadScopeCapture(rig.comm, rig.transport, flags, [](int) { return true; });
    EXPECT_EQ(r, eScopeDownloadResult::notConnected);
    EXPECT_EQ(scope->starts, 0);
    // The refusal comes before any frame is sent, not after a timeout.
    EXPECT_TRUE(rig.sent().empty());
}

// With the communication thread polling the log stream between the exchanges.
TEST_F(ScopeDownload, besideTheRunningCommunicationThread)
{
    rig.device.deviceFlags = 0x02;
    connect();
    eCommThread* thread = rig.comm.commThread();
    // The records themselves are not needed here, so the sink drops them.
    rig.comm.setLogRecordSink([](std::vector<eLogRecord>&) {});
    ASSERT_TRUE(rig.comm.startCommThread());
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The download must overlap with real polling, or the test would pass without testing
    // anything. The wait has a deadline, so a thread that never polls fails the assertion below
    // and does not hang the test.
    while (thread->recordCount() == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
    ASSERT_GT(thread->recordCount(), 0u) << "the thread polls";
    bool lockFree = true;
    const eScopeDownloadResult r = downloadScopeCapture(rig.comm, rig.transport, flags, [&](int) {
        lockFree = lockFree && !thread->adapterLock.heldByMe();
        // Real time, not the virtual clock: it gives the communication thread a chance to run its
        // own exchanges between two polls of the download.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
    });
    // Stopped before the checks, so the lock seen as free below is one that neither side still
    // holds, not one caught between two polls.
    rig.comm.stopCommThread();
    rig.comm.drainLogRecords();
    EXPECT_EQ(r, eScopeDownloadResult::ok);
    EXPECT_TRUE(lockFree);
    EXPECT_TRUE(thread->adapterLock.isFree());
    EXPECT_EQ(std::vector<uint8_t>(rig.comm.scopeBlock, rig.comm.scopeBlock + 4096), scope->capture);
}
