// The deferred packet sender: queued image changes reach the device as packets.
#include "core/comm_thread.h"
#include "core/deferred_packet_sender.h"
#include "support/core/full_device_rig.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

class eSenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig.comm.initialize(&rig.view);
        ASSERT_TRUE(rig.connect());
        rig.bus.clearLog();
        ASSERT_TRUE(sender.start());
    }
    void TearDown() override
    {
        sender.stop();
        rig.comm.close();
    }
    // Waits (a bounded real time) until the sender has sent count packets.
    bool waitForPackets(int count)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (sender.packetsSent() < count && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return sender.packetsSent() >= count;
    }
    void put(uint32_t address, std::initializer_list<uint8_t> bytes)
    {
        std::copy(bytes.begin(), bytes.end(), image.begin() + address);
    }
    eFullDeviceRig rig;
    std::vector<uint8_t> image = std::vector<uint8_t>(0x20000, 0);
    eDeferredPacketSender sender{rig.transport, image.data(), uint32_t(image.size())};
};

using eBytes = std::vector<uint8_t>;

} // namespace

TEST_F(eSenderTest, oneItemAsBytes)
{
    put(10, {0x12, 0x34});
    ASSERT_TRUE(sender.enqueue(10, 2, 0));
    sender.wake();
    ASSERT_TRUE(waitForPackets(1));
    sender.stop();
    ASSERT_EQ(rig.device.appliedPayloads.size(), 1u);
    EXPECT_EQ(rig.device.appliedPayloads[0], (eBytes{0x97, 0x00, 0x06, 0x00, 0x0A, 0x00, 0x02, 0x12, 0x34}));
    EXPECT_EQ(rig.device.config[10], 0x12);
    EXPECT_EQ(rig.device.config[11], 0x34);
}

TEST_F(eSenderTest, mergesByAddress)
{
    struct eCase {
        const char* name;
        std::vector<std::pair<uint32_t, uint8_t>> changes;  // address, new byte
        eBytes payload;
    };
    const eCase cases[] = {
        {"same address three times: the last data", {{10, 1}, {10, 2}, {10, 3}},
         {0x97, 0x00, 0x05, 0x00, 0x0A, 0x00, 0x01, 0x03}},
        {"10, 20, 10: two items, 10 first with the third data", {{10, 4}, {20, 5}, {10, 6}},
         {0x97, 0x00, 0x05, 0x00, 0x0A, 0x00, 0x01, 0x06, 0x97, 0x00, 0x05, 0x00, 0x14, 0x00, 0x01, 0x05}},
    };
    int packets = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [address, value] : c.changes) {
            image[address] = value;
            ASSERT_TRUE(sender.enqueue(address, 1, 0));
        }
        sender.wake();
        sender.wake();  // several wakes give one pass
        ASSERT_TRUE(waitForPackets(++packets));
        rig.comm.lock();  // the send is complete once the lock is free again
        rig.comm.unlock();
        EXPECT_EQ(rig.device.appliedPayloads.back(), c.payload);
    }
    EXPECT_EQ(rig.device.packetsApplied, 2);
}

TEST_F(eSenderTest, nothingQueuedSendsNothing)
{
    sender.wake();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    sender.clear();
    ASSERT_TRUE(sender.enqueue(30, 1, 0));
    sender.clear();
    sender.stop();
    EXPECT_EQ(sender.packetsSent(), 0);
    EXPECT_TRUE(rig.sent().empty());
}

TEST_F(eSenderTest, changesDuringASendGoIntoTheNextPacket)
{
    bool queuedDuringSend = false;
    // While the device applies the first packet (the sender is inside its send), the editor
    // queues another change.
    rig.device.onItem(0x97, [&](const uint8_t* d, size_t n) {
        rig.device.config[size_t(d[0] << 8 | d[1])] = d[4];
        if (!queuedDuringSend) {
            queuedDuringSend = true;
            image[0x40] = 0x99;
            sender.enqueue(0x40, 1, 0);
            sender.wake();
        }
    });
    image[0x30] = 0x77;
    ASSERT_TRUE(sender.enqueue(0x30, 1, 0));
    sender.wake();
    ASSERT_TRUE(waitForPackets(2));
    sender.stop();
    ASSERT_EQ(rig.device.appliedPayloads.size(), 2u);
    EXPECT_EQ(rig.device.appliedPayloads[0], (eBytes{0x97, 0x00, 0x05, 0x00, 0x30, 0x00, 0x01, 0x77}));
    EXPECT_EQ(rig.device.appliedPayloads[1], (eBytes{0x97, 0x00, 0x05, 0x00, 0x40, 0x00, 0x01, 0x99}));
}

TEST_F(eSenderTest, refusedEntries)
{
    struct eCase {
        const char* name;
        uint32_t offset;
        int size;
        uint32_t element;
    };
    const eCase cases[] = {
        {"over 32 bytes", 100, 33, 0},
        {"no size", 100, 0, 0},
        {"address past 16 bits (0x12345)", 0x12000, 1, 0x345},
        {"ends past 16 bits", 0xFFFE, 4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        eTraceCapture trace;
        EXPECT_FALSE(sender.enqueue(c.offset, c.size, c.element));
        EXPECT_NE(trace.text().find("packetSender: entry"), std::string::npos);
    }
    EXPECT_EQ(sender.queued(), 0u);
    EXPECT_TRUE(sender.enqueue(0xFFE0, 32, 0)) << "the last 32 bytes of reach";
    EXPECT_TRUE(sender.enqueue(0x100, 16, 4)) << "element offset added";
    EXPECT_EQ(sender.queued(), 2u);
}
