// Sequenced packet transport and its receive side against the simulated device.
#include "core/compressed_block_reader.h"
#include "core/comm_thread.h"
#include "support/core/full_device_rig.h"
#include "support/bus_peer_node.h"
#include "support/scripted_prompt.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

// Copies as many bytes as the frame's length says, so comparing the result with an expected vector
// checks the length as well as the contents.
std::vector<uint8_t> bytesOf(const eSimFrame& f) { return std::vector<uint8_t>(f.data, f.data + f.length); }

class eTransportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal ASSERT in SetUp makes GoogleTest skip the test body, so no test runs against a
        // rig that failed to connect.
        ASSERT_TRUE(rig.connect());
        // Drops the frames exchanged while connecting. The tests count and index rig.sent() from
        // zero, so connection traffic left in the log would shift their numbers.
        rig.bus.clearLog();
    }
    // Packet header frames the program sent (identifier 0x012, first byte E3 | channel << 2).
    std::vector<eSimFrame> packetHeaders() const
    {
        std::vector<eSimFrame> out;
        // The mask 0xF3 clears bits 2 and 3, where the channel sits, so headers of every channel
        // match. For channel 1 the first byte is 0xE3 | 1 << 2 = 0xE7, and 0xE7 & 0xF3 gives 0xE3
        // again.
        for (const auto& f : rig.sent())
            if (f.id == 0x012 && f.length == 8 && (f.data[0] & 0xF3) == 0xE3)
                out.push_back(f);
        return out;
    }
    // Builds a packet with one write item: the code 0x97, the target address, the byte count, then
    // the bytes. The count comes from the list itself, so it can't disagree with the data. The
    // item has to be closed with endItem before the packet is sent.
    ePacketBuffer writePacket(uint16_t address, std::initializer_list<uint8_t> data)
    {
        ePacketBuffer p;
        p.beginItem(0x97);
        p.addU16(address);
        p.addU16(uint16_t(data.size()));
        p.addBytes(data.begin(), data.size());
        p.endItem();
        return p;
    }
    // GoogleTest builds a new fixture object for each test, so each one starts with its own bus,
    // device and clock, and with sequence numbers 1 and 0.
    eFullDeviceRig rig;
};

} // namespace

TEST_F(eTransportTest, firstPacketOnTheWire)
{
    ASSERT_TRUE(rig.transport.sendCommandItem(0xA5, 1));
    const auto frames = rig.sent();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].id, 0x012u);
    // Byte 0 is 0xE3 with channel 1 in it, byte 1 is sequence number A (1), byte 6 is sequence
    // number B (0), and the last byte is already the item's code 0xA5. The rest of the item
    // follows in the frame with identifier 0x013.
    EXPECT_EQ(bytesOf(frames[0]), (std::vector<uint8_t>{0xE7, 0x01, 0x00, 0x0A, 0x38, 0x72, 0x00, 0xA5}));
    EXPECT_EQ(frames[1].id, 0x013u);
    EXPECT_EQ(bytesOf(frames[1]), std::vector<uint8_t>(8, 0));
    // Both numbers move on by one after the exchange: A from 1 to 2, B from 0 to 1.
    EXPECT_EQ(rig.transport.sequenceA(), 2);
    EXPECT_EQ(rig.transport.sequenceB(), 1);
    EXPECT_EQ(rig.device.packetsApplied, 1);
}

TEST_F(eTransportTest, startSectorPacket)
{
    eCompressedBlockReader reader(rig.comm, rig.transport);
    ASSERT_TRUE(reader.startSector(3));
    const auto headers = packetHeaders();
    ASSERT_EQ(headers.size(), 1u);
    ASSERT_EQ(rig.device.appliedPayloads.size(), 1u);
    // After the code 0xA4 comes the length 00 06, which counts the six bytes behind it. 00 00 03
    // 00 is the sector's first block, 3 * 256 = 768 = 0x0300, and 01 00 is 256, the number of
    // blocks from one sector's start to the next.
    EXPECT_EQ(rig.device.appliedPayloads[0],
              (std::vector<uint8_t>{0xA4, 0x00, 0x06, 0x00, 0x00, 0x03, 0x00, 0x01, 0x00}));
}

// One row of the fault table: what goes wrong, and what the sender, the wire, the device and the
// trace must show afterwards.
struct ePacketCase {
    const char* name;
    // Runs after the connection is made, so a fault that hits the nth reply counts from the packet
    // under test and not from the connection's replies.
    std::function<void(eSimFullDevice&)> fault;
    bool result;
    // On success this is one less than attemptsOnWire, because the first attempt is no retry. When
    // all eight attempts fail, both are 8.
    uint32_t retries;
    int attemptsOnWire;
    // Differs from the attempts on purpose: a device that gets the same packet three times must
    // apply it once.
    int applied;
    const char* trace;
};

TEST_F(eTransportTest, packetFaults)
{
    // The corrupting faults flip bits of one byte. In the case of another number, mask 0x40 turns
    // the acknowledged 1 into 1 ^ 64 = 65, which is the "65 vs 1" expected in the trace. With lost
    // ACKs the device has already applied the packet, so the repeats must be recognised by their
    // unchanged sequence numbers and applied no second time.
    const ePacketCase cases[] = {
        {"two ACKs lost, third accepted",
         [](eSimFullDevice& d) {
             d.dropNth(1);
             d.dropNth(2);
         },
         true, 2, 3, 1, "ACK failed: TIMEOUT"},
        {"device silent: eight attempts", [](eSimFullDevice& d) { d.goSilent(true); }, false, 8, 8, 0,
         "ACK failed: TIMEOUT"},
        {"CRC error reported by the device", [](eSimFullDevice& d) { d.ackResult = 3; }, false, 8, 8, 0,
         "ACK failed: ACK_CRC_FAILED"},
        {"result 4 counts as accepted", [](eSimFullDevice& d) { d.ackResult = 4; }, true, 0, 1, 1, "SEND: seq"},
        {"result 7 is no acknowledgement", [](eSimFullDevice& d) { d.ackResult = 7; }, false, 8, 8, 0,
         "ACK failed: NOT_ACK_PACKET"},
        {"ACK for another number", [](eSimFullDevice& d) { d.corruptNth(1, 6, 0x40); }, true, 1, 2, 1,
         "pkt._header._ack: 65 vs 1 :expected ack"},
        {"ACK of another kind", [](eSimFullDevice& d) { d.corruptNth(1, 0, 0x01); }, true, 1, 2, 1,
         "ACK failed: NOT_E3_PACKET"},
        {"packet corrupted on the way: device says CRC", [](eSimFullDevice& d) {}, true, 1, 2, 1,
         "ACK failed: ACK_CRC_FAILED"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A rig of its own for each case, because faults, retry counts, sequence numbers and the
        // lost-stream mark would otherwise carry over into the next one.
        eFullDeviceRig r;
        ASSERT_TRUE(r.connect());
        r.bus.clearLog();
        c.fault(r.device);
        // The fault functions receive just the device, so a fault on the bus itself is added here
        // and chosen by a part of the case's name. Renaming that case without changing this text
        // would leave it with no fault at all. It damages a packet data frame (0x013), so the
        // device rejects the first attempt and accepts the second.
        if (std::string(c.name).find("on the way") != std::string::npos)
            r.bus.addFault(eBusFault::corruptNth(1, 3, 0x10, "SIMBUS", 0x013));
        eTraceCapture trace;
        ePacketBuffer p = writePacket(0x0100, {1, 2, 3});
        const uint64_t start = r.nowMs();
        EXPECT_EQ(r.transport.sendPacket(p, 1), c.result);
        const uint64_t took = r.nowMs() - start;
        EXPECT_EQ(r.transport.retries(), c.retries);
        EXPECT_EQ(r.device.packetsApplied, c.applied);
        EXPECT_NE(trace.text().find(c.trace), std::string::npos) << trace.text();
        // The same numbers in every attempt, advanced once afterwards.
        int attempts = 0;
        for (const auto& f : r.sent())
            if (f.id == 0x012 && (f.data[0] & 0xF3) == 0xE3) {
                ++attempts;
                // Bytes 1 and 6 carry the two sequence numbers. A retry with new numbers would
                // look like a new packet to the device, which could then apply the same write
                // twice.
                EXPECT_EQ(f.data[1], 1);
                EXPECT_EQ(f.data[6], 0);
            }
        EXPECT_EQ(attempts, c.attemptsOnWire);
        // The numbers advance after a failed packet too, so the next packet never reuses the
        // numbers of one whose fate is unknown.
        EXPECT_EQ(r.transport.sequenceA(), 2);
        EXPECT_EQ(r.transport.sequenceB(), 1);
        // A packet given up after all attempts marks the log stream as lost; one that got through
        // after retries does not.
        EXPECT_EQ(r.comm.isLogStreamLost(), !c.result);
        // The buffer is emptied whether or not the send worked, so a caller that wants to try
        // again has to build the packet anew.
        EXPECT_EQ(p.payloadLength(), 0);
        // Also selected by the case's name, so the name and this text have to change together.
        if (std::string(c.name) == "ACK for another number") {
            EXPECT_LT(took, 500u) << "a wrong number is not waited out";
        }
        // The first data byte written to address 0x100 is 1, so the device's memory shows whether
        // the write took effect, independently of its packet counter.
        EXPECT_EQ(r.device.config[0x100], c.applied ? 1 : 0);
    }
}

TEST_F(eTransportTest, sequenceNumbersWrapToOne)
{
    // 255 is the last value of a one-byte number. The next one is 1 and not 0, for both counters.
    rig.transport.setSequenceNumbers(255, 255);
    ASSERT_TRUE(rig.transport.sendCommandItem(0xA5, 1));
    EXPECT_EQ(rig.transport.sequenceA(), 1);
    EXPECT_EQ(rig.transport.sequenceB(), 1);
    // Back to the numbers of a new connection. The 300 packets that follow are more than the 255
    // usable values, so both counters wrap within the loop.
    rig.transport.setSequenceNumbers(1, 0);
    for (int i = 0; i < 300; ++i) {
        ePacketBuffer p = writePacket(uint16_t(i), {uint8_t(i)});
        ASSERT_TRUE(rig.transport.sendPacket(p, 1)) << i;
        ASSERT_NE(rig.transport.sequenceA(), 0);
        ASSERT_NE(rig.transport.sequenceB(), 0);
    }
    // Every packet reached the device once although numbers repeat after a wrap.
    EXPECT_EQ(rig.device.packetsApplied, 301);
}

TEST_F(eTransportTest, emptyPacketIsNotSent)
{
    ePacketBuffer p;
    // An empty buffer counts as success, puts no frame on the bus and uses up no sequence number.
    EXPECT_TRUE(rig.transport.sendPacket(p, 1));
    EXPECT_TRUE(rig.sent().empty());
    EXPECT_EQ(rig.transport.sequenceA(), 1);
}

TEST_F(eTransportTest, requestBufferReadsTheDevice)
{
    std::vector<uint8_t> table(256);
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = uint8_t(0xFF - i);
    // The elements are 8 bytes wide, so argument 2 in the request below means byte offset 2 * 8 =
    // 16. The first byte received is therefore 0xFF - 16 and the twentieth 0xFF - 35.
    rig.device.setBuffer(0x40, table, 8);
    uint8_t dest[64] = {};
    ASSERT_TRUE(rig.transport.requestBuffer(0x40, dest, 2, 20, 20));
    EXPECT_EQ(dest[0], 0xFF - 16);
    EXPECT_EQ(dest[19], 0xFF - 35);
    // Data frames hold 8 bytes, so 20 bytes take three frames with 24 bytes of room. The padding
    // of the last frame must not be copied behind the requested length.
    EXPECT_EQ(dest[20], 0) << "only the length reaches the destination";
    const auto frames = rig.sent();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(bytesOf(frames[0]), (std::vector<uint8_t>{0xE0, 0x01, 0x00, 0x40, 0x00, 0x02, 0x00, 0x14}));
}

TEST_F(eTransportTest, blockRequestTakesTheExpectedSize)
{
    uint8_t dest[512];
    // For buffer 0x46 the two arguments are the halves of one address: 0x0001 and 0x0200 make
    // 0x10200. The second argument is then no length, so the number of bytes to expect has to come
    // from the last parameter.
    ASSERT_TRUE(rig.transport.requestBuffer(0x46, dest, 0x0001, 0x0200, 512));
    EXPECT_EQ(0, std::memcmp(dest, rig.device.memory.data() + 0x10200, 512));
}

TEST_F(eTransportTest, oversizedReplyIsRefusedAndDrained)
{
    rig.device.setBuffer(0x40, std::vector<uint8_t>(64, 0x11));
    uint8_t dest[16] = {};
    eTraceCapture trace;
    // The device answers with 64 bytes where 16 are allowed. Nothing may be written to dest, and
    // all 64 / 8 = 8 data frames still have to be read, or they would sit in the queue and be
    // taken for the next reply.
    EXPECT_FALSE(rig.transport.requestBuffer(0x40, dest, 0, 64, 16));
    EXPECT_EQ(dest[0], 0);
    EXPECT_NE(trace.text().find("reply refused: 8 of 8 data frame(s) drained"), std::string::npos) << trace.text();
    EXPECT_EQ(rig.adapter.pendingFrames(), 0u);
    rig.device.setBuffer(0x41, std::vector<uint8_t>(8, 0x22));
    EXPECT_TRUE(rig.transport.requestBuffer(0x41, dest, 0, 8, 8));
    EXPECT_EQ(dest[0], 0x22);
}

TEST_F(eTransportTest, chunkedRequestRoundsPieces)
{
    std::vector<uint8_t> table(64);
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = uint8_t(i + 1);
    rig.device.setBuffer(0x42, table, 1);
    uint8_t dest[32] = {};
    // The piece size 12 is rounded up to 16, the next multiple of 8. The remaining 20 - 16 = 4
    // bytes become a request for 8 at offset 16. In all 24 bytes are written for a length of 20,
    // so the destination needs room for the rounding.
    ASSERT_TRUE(rig.transport.requestBufferChunked(0x42, dest, 0, 20, 1, 12));
    const auto frames = rig.sent();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].data[7], 16);
    EXPECT_EQ(frames[1].data[5], 16);
    EXPECT_EQ(frames[1].data[7], 8);
    EXPECT_EQ(dest[23], 24);
    EXPECT_EQ(dest[24], 0);
    // A length of zero succeeds without a request, so the frame count stays at 2.
    EXPECT_TRUE(rig.transport.requestBufferChunked(0x42, dest, 0, 0, 1, 12));
    EXPECT_EQ(rig.sent().size(), 2u);
}

TEST_F(eTransportTest, replyWaitCountsTimeoutsAndWrongFrames)
{
    struct eCase {
        const char* name;
        uint64_t replyDelayUs;
        int junkFrames;
        bool result;
        const char* trace;
    };
    // Each wait for the header lasts 500 ms. A reply after 2.1 s has outlasted four waits and
    // falls into the fifth, while one after 2.6 s comes when the fifth has ended at 2.5 s. Frames
    // with a foreign identifier are counted apart from the time-outs: eleven are tolerated, the
    // twelfth ends the request.
    const eCase cases[] = {
        {"four time-outs, then the reply", 2100000, 0, true, "RECV: seq"},
        {"five time-outs", 2600000, 0, false, "waitForBuffer: timeout 3 times"},
        {"eleven wrong frames, then the reply", 20000, 11, true, "RECV: seq"},
        {"twelve wrong frames", 20000, 12, false, "waitForBuffer: magic failed 10 times"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        eFullDeviceRig r;
        ASSERT_TRUE(r.connect());
        eBusPeerNode noise("noise");
        r.bus.attach(noise);
        r.device.setBuffer(0x40, std::vector<uint8_t>(8, 0x33));
        r.device.replyDelayUs = c.replyDelayUs;
        for (int i = 0; i < c.junkFrames; ++i)
            noise.sendAt(10 + uint64_t(i), eSimFrame::make(0x015, {0x11, uint8_t(i), 0, 0, 0, 0, 0, 0}));
        eTraceCapture trace;
        uint8_t dest[8] = {};
        EXPECT_EQ(r.transport.requestBuffer(0x40, dest, 0, 8, 8), c.result);
        EXPECT_NE(trace.text().find(c.trace), std::string::npos) << trace.text();
        EXPECT_EQ(r.comm.isLogStreamLost(), !c.result);
    }
}

TEST_F(eTransportTest, replyCrcFromFirmware192)
{
    struct eCase {
        uint16_t firmware;
        bool result;
        size_t boxes;
    };
    // The same damaged data frame is sent with both firmware numbers. From 192 on the mismatch
    // fails the request and shows a warning; with 191 the request succeeds and no box appears.
    for (const eCase c : {eCase{192, false, 1}, eCase{191, true, 0}}) {
        SCOPED_TRACE(c.firmware);
        eFullDeviceRig r;
        r.comm.initialize(&r.view);  // the adapter lock
        // Set before connect, so that the connection is already made with the firmware number
        // under test.
        r.device.firmware = c.firmware;
        ASSERT_TRUE(r.connect());
        r.device.setBuffer(0x40, std::vector<uint8_t>(16, 0x44));
        // Counting starts after the connection: the first reply frame is the header, so the second
        // is the first one with data.
        r.device.corruptNth(2, 3, 0x01, eSimFullDevice::replyId);  // a data frame
        testPrompt().clear();
        uint8_t dest[16] = {};
        // The request runs with the lock held, so the warning has to be put off until unlock. A
        // modal box opened under the lock would keep it held for as long as the user leaves the
        // box open.
        r.comm.lock();
        EXPECT_EQ(r.transport.requestBuffer(0x40, dest, 0, 16, 16), c.result);
        EXPECT_EQ(testPrompt().count(), 0u) << "no box while the adapter lock is held";
        r.comm.unlock();
        ASSERT_EQ(testPrompt().count(), c.boxes);
        if (c.boxes) {
            const auto box = testPrompt().last();
            EXPECT_EQ(box.caption, "Zentravol Kestrel Desk");
            EXPECT_TRUE(box.message.StartsWith("Incoming packet CRC Failed.\nheaderCRC=0x"));
            EXPECT_TRUE(box.style & wxICON_WARNING);
            // The header's value, then the computed one.
            unsigned header = 0, computed = 0;
            ASSERT_EQ(std::sscanf(box.message.ToStdString().c_str(),
                                  "Incoming packet CRC Failed.\nheaderCRC=0x%X, dataCRC=0x%X", &header, &computed),
                      2);
            EXPECT_NE(header, computed);
        }
        r.comm.close();
    }
}

TEST_F(eTransportTest, lateAckDoesNotPoisonTheNextExchanges)
{
    // The first ACK comes late, after the attempt gave up; the retry is acknowledged at once.
    rig.device.delayNth(1, 700000);
    ePacketBuffer p = writePacket(0x10, {9});
    ASSERT_TRUE(rig.transport.sendPacket(p, 1));
    // Lets the late ACK arrive in the receive queue before the next exchange begins, so the
    // request below finds exactly one stale frame to drop.
    rig.clock.clock.advanceMs(1000);
    eTraceCapture trace;
    rig.device.setBuffer(0x40, std::vector<uint8_t>(8, 0x55));
    uint8_t dest[8] = {};
    EXPECT_TRUE(rig.transport.requestBuffer(0x40, dest, 0, 8, 8));
    EXPECT_NE(trace.text().find("dropped 1 stale frame(s) before the request"), std::string::npos) << trace.text();
    ePacketBuffer q = writePacket(0x11, {8});
    EXPECT_TRUE(rig.transport.sendPacket(q, 1));
    EXPECT_EQ(rig.device.packetsApplied, 2);
}

TEST_F(eTransportTest, readQueueTraceAndAckNames)
{
    eBusPeerNode noise("noise");
    rig.bus.attach(noise);
    noise.sendNow(eSimFrame::make(0x016, {1, 2, 3}));
    noise.sendNow(eSimFrame::make(0x014, {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x00, 0x11}));
    eTraceCapture trace;
    rig.comm.waitForReadQueueEmpty();
    // The trace prints eight data bytes whatever the DLC says. This frame has three, and the other
    // five show as 00.
    EXPECT_NE(trace.text().find("016:  DLC=3 01 02 03 00  00 00 00 00\n"), std::string::npos) << trace.text();
    EXPECT_NE(trace.text().find("014:  DLC=8 AA BB CC DD  EE FF 00 11\n"), std::string::npos);
    EXPECT_NE(trace.text().find("waitForReadQueueEmpty: 2 frame(s)\n"), std::string::npos);
    EXPECT_STREQ(eCommunication::getAckResultName(0), "ACK_CRC_OK");
    EXPECT_STREQ(eCommunication::getAckResultName(5), "TIMEOUT");
    EXPECT_STREQ(eCommunication::getAckResultName(6), "???");
}

TEST_F(eTransportTest, compressedBlocks)
{
    // Blocks 768.. of sector 3; the second repeats the first and arrives as references.
    std::memcpy(rig.device.memory.data() + 769 * 512, rig.device.memory.data() + 768 * 512, 512);
    eCompressedBlockReader reader(rig.comm, rig.transport);
    ASSERT_TRUE(reader.startSector(3));
    uint8_t block[512];
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        // Compressed blocks come in the device's own order after the start packet. The address
        // argument is 0 in all three calls, yet they return blocks 768, 769 and 770.
        ASSERT_TRUE(reader.readBlock(block, 0));
        EXPECT_EQ(0, std::memcmp(block, rig.device.memory.data() + (768 + k) * 512, 512));
    }
    EXPECT_EQ(reader.bytesRequested(), 1536u);
    // Gives the device time to send a block nobody has read. finishTransfer then has to clear it
    // away before its own packet, or it would be taken for that packet's acknowledgement.
    rig.clock.clock.advanceMs(5);
    eTraceCapture trace;
    ASSERT_TRUE(reader.finishTransfer());
    EXPECT_NE(trace.text().find("stale frame(s) before the packet"), std::string::npos) << "the fourth block";
    EXPECT_EQ(rig.device.appliedPayloads.back(), (std::vector<uint8_t>{0xA5, 0x00, 0x00}));
}

TEST_F(eTransportTest, compressedBlockChecks)
{
    eCompressedBlockReader reader(rig.comm, rig.transport);
    ASSERT_TRUE(reader.startSector(0));
    // Replies the device might send wrongly: too short, or a stream that does not give 512.
    rig.device.onBuffer(0x00, nullptr);
    eBusPeerNode other("other");
    rig.bus.attach(other);
    // Keeps the device from streaming blocks itself, so the frames in the queue are the handmade
    // ones sent by the other node.
    rig.device.compressedBlocksPerStart = 0;
    uint8_t block[512];
    std::memset(block, 0x77, sizeof block);
    struct eCase {
        const char* name;
        std::vector<uint8_t> reply;
        const char* trace;
    };
    // The second reply announces 11 bytes: 8 of statistics and then 01 05 06, a literal run that
    // unpacks to the two bytes 5 and 6. The first announces 4, less than the statistics alone
    // need.
    const eCase cases[] = {
        {"shorter than its statistics", {0xE2, 0, 0, 0, 0, 0, 0, 4, 1, 2, 3, 4, 0, 0, 0, 0}, "too short: 12 bytes"},
        {"one literal run only", {0xE2, 0, 0, 0, 0, 0, 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 5, 6, 0, 0, 0, 0, 0},
         "gives 2 bytes instead of 512"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cuts the reply into frames of 8 bytes. Each reply in the table must be a multiple of 8
        // long, because the copy takes a full frame every time.
        for (size_t i = 0; i < c.reply.size(); i += 8) {
            eSimFrame f;
            f.id = 0x014;
            std::memcpy(f.data, c.reply.data() + i, 8);
            other.sendNow(f);
        }
        eTraceCapture trace;
        EXPECT_FALSE(reader.readBlock(block, 0));
        EXPECT_NE(trace.text().find(c.trace), std::string::npos) << trace.text();
        // A rejected reply leaves the caller's block as it was, still filled with 0x77.
        EXPECT_EQ(block[0], 0x77);
    }
    EXPECT_EQ(reader.getStatisticsText(1.0).ToStdString().substr(0, 12), "compression:");
    eCompressedBlockReader idle(rig.comm, rig.transport);
    // With nothing transferred the ratio has no divisor, and the text must show zeros.
    EXPECT_EQ(idle.getStatisticsText(2.0), "compression:    0.0%, compressed transfter:   0.00 KB/s");
}

TEST_F(eTransportTest, plainBlocksAndStatistics)
{
    eCompressedBlockReader reader(rig.comm, rig.transport);
    reader.setCompressed(false);
    ASSERT_TRUE(reader.startSector(3));
    EXPECT_TRUE(rig.sent().empty()) << "a plain transfer sends no start packet";
    uint8_t block[512];
    ASSERT_TRUE(reader.readBlock(block, 0x00012200));
    EXPECT_EQ(0, std::memcmp(block, rig.device.memory.data() + 0x12200, 512));
    // 512 bytes in 0.5 s are 1024 bytes per second, shown as 1.02 because a KB here is 1000 bytes.
    // Uncompressed data counts as 100 %.
    EXPECT_EQ(reader.getStatisticsText(0.5), "compression:  100.0%, compressed transfter:   1.02 KB/s");
    rig.device.goSilent(true);
    eTraceCapture trace;
    EXPECT_FALSE(reader.readBlock(block, 0x200));
    EXPECT_NE(trace.text().find("theTransport.requestBuffer failed\n"), std::string::npos);
}

// Every kind of buffer the program asks for, left unanswered by the device: the request ends
// within the reply's time-out (five waits of 500 ms for the header) with a message naming what
// did not answer, and the next answered request clears it.
TEST_F(eTransportTest, unansweredRequestsEndWithTheirMessageWithinTheTimeOut)
{
    const struct {
        uint8_t code;
        uint16_t argument1, size;
        const char* message;
    } cases[] = {
        {0x40, 0, 256, "The device did not answer the request for its configuration variables (buffer 0x40) within "},
        {0x41, 0, 512, "The device did not answer the request for its tables (buffer 0x41) within "},
        {0x42, 0, 256, "The device did not answer the request for its log requests (buffer 0x42) within "},
        {0x43, 0, 256, "The device did not answer the request for its symbol names (buffer 0x43) within "},
        {0x44, 0, 16, "The device did not answer the request for its log memory status (buffer 0x44) within "},
        {0x45, 0, 64, "The device did not answer the request for its log memory directory (buffer 0x45) within "},
        {0x46, 1, 512, "The device did not answer the request for its log memory (buffer 0x46) within "},
        {0x47, 0, 8, "The device did not answer the request for its log memory erase progress (buffer 0x47) within "},
        {0x48, 0, 160, "The device did not answer the request for its output calibration (buffer 0x48) within "},
        {0x49, 0, 64, "The device did not answer the request for its owner texts (buffer 0x49) within "},
        {0x4A, 0, 256, "The device did not answer the request for its scope capture (buffer 0x4A) within "},
        {0x4B, 0, 8, "The device did not answer the request for its scope state (buffer 0x4B) within "},
        {0x4C, 0, 512, "The device did not answer the request for its texture bank (buffer 0x4C) within "},
    };
    std::vector<uint8_t> destination(1024);
    for (const auto& c : cases) {
        // A handler that returns false makes the device leave this kind of request without a
        // reply, while the rest of the device goes on working.
        rig.device.onBuffer(c.code, [](uint16_t, uint16_t, std::vector<uint8_t>&) { return false; });
        eTraceCapture trace;
        const uint64_t started = rig.nowMs();
        EXPECT_FALSE(rig.transport.requestBuffer(c.code, destination.data(), c.argument1, c.size, c.size)) << c.message;
        const uint64_t waited = rig.nowMs() - started;
        // Five waits of 500 ms make 2500 ms. The bounds leave some room on both sides but would
        // catch one wait too few or two too many.
        EXPECT_GE(waited, 2400u) << c.message;
        EXPECT_LE(waited, 3100u) << c.message;
        const std::string said = rig.transport.unanswered();
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix. The measured time follows it and is not compared.
        EXPECT_EQ(said.rfind(c.message, 0), 0u) << said;
        EXPECT_NE(said.find(" ms."), std::string::npos) << said;
        EXPECT_NE(trace.text().find("requestBuffer: " + said), std::string::npos) << trace.text();
        // Answered again: the request succeeds and nothing is left to say.
        rig.device.setBuffer(c.code, std::vector<uint8_t>(0x20000, 0x5A));
        EXPECT_TRUE(rig.transport.requestBuffer(c.code, destination.data(), c.argument1, c.size, c.size)) << c.message;
        EXPECT_EQ(rig.transport.unanswered(), "") << c.message;
    }
}
