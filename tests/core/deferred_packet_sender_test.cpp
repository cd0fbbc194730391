// The deferred packet sender: queued image changes reach the device as packets.
#include "core/comm_thread.h"
#include "core/deferred_packet_sender.h"
#include "support/core/full_device_rig.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>

#include <atomic>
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

TEST_F(eSenderTest, aQueueLargerThanAPacketGoesOutInSeveralPackets)
{
    // 600 entries of 32 bytes: 39 bytes per item, so more than two packets of 10,233 bytes.
    for (uint32_t i = 0; i < 600; ++i) {
        const uint32_t address = 0x100 + 32 * i;
        for (uint32_t k = 0; k < 32; ++k)
            image[address + k] = uint8_t(i * 7 + k);
        ASSERT_TRUE(sender.enqueue(address, 32, 0));
    }
    sender.wake();
    ASSERT_TRUE(waitForPackets(3));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (sender.queued() != 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    rig.comm.lock();  // the last send is complete once the lock is free again
    rig.comm.unlock();
    EXPECT_EQ(sender.packetsSent(), 3);
    ASSERT_EQ(rig.device.appliedPayloads.size(), 3u);
    EXPECT_EQ(rig.device.appliedPayloads[0].size(), 262u * 39u) << "as many items as fit";
    EXPECT_EQ(rig.device.appliedPayloads[1].size(), 262u * 39u);
    EXPECT_EQ(rig.device.appliedPayloads[2].size(), 76u * 39u);
    for (uint32_t a = 0x100; a < 0x100 + 600 * 32; ++a)
        ASSERT_EQ(rig.device.config[a], image[a]) << "at 0x" << std::hex << a;
}

// The editor's last change may be queued while a packet is on its way and the sender is
// stopped right after: it still reaches the device.
TEST_F(eSenderTest, aChangeQueuedDuringTheSendBeforeStopIsSent)
{
    std::atomic<bool> queuedDuringSend{false};
    std::atomic<bool> stopping{false};
    rig.device.onItem(0x97, [&](const uint8_t* d, size_t) {
        rig.device.config[size_t(d[0] << 8 | d[1])] = d[4];
        if (!queuedDuringSend) {
            image[0x41] = 0x5A;
            sender.enqueue(0x41, 1, 0);
            sender.wake();
            queuedDuringSend = true;
            // Still inside the send when the exit is asked for.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (!stopping && std::chrono::steady_clock::now() < until)
                std::this_thread::yield();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    image[0x31] = 0x11;
    ASSERT_TRUE(sender.enqueue(0x31, 1, 0));
    sender.wake();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!queuedDuringSend && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
    ASSERT_TRUE(queuedDuringSend);
    stopping = true;
    sender.stop();
    EXPECT_EQ(sender.packetsSent(), 2);
    EXPECT_EQ(sender.queued(), 0u);
    EXPECT_EQ(rig.device.config[0x31], 0x11);
    EXPECT_EQ(rig.device.config[0x41], 0x5A) << "the last change reached the device";
}

// A clear() while a taken packet is still on its way returns only once it has arrived: a
// whole write made right after the clear is never overtaken by the older values.
TEST_F(eSenderTest, clearWaitsForThePacketOnItsWay)
{
    std::atomic<bool> inSend{false};
    std::atomic<bool> release{false};
    std::atomic<bool> cleared{false};
    rig.device.onItem(0x97, [&](const uint8_t* d, size_t) {
        rig.device.config[size_t(d[0] << 8 | d[1])] = d[4];
        inSend = true;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!release && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
    });
    image[0x50] = 0x42;
    ASSERT_TRUE(sender.enqueue(0x50, 1, 0));
    sender.wake();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!inSend && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
    ASSERT_TRUE(inSend);
    std::thread editor([&] {
        sender.clear();
        cleared = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const bool clearedDuringSend = cleared;
    release = true;
    editor.join();
    EXPECT_FALSE(clearedDuringSend);
    EXPECT_EQ(sender.packetsSent(), 1);
    EXPECT_EQ(rig.device.config[0x50], 0x42);
}

// The program ends while the sender still sends: close() stops it (what is queued goes out)
// before the lock it uses is deleted.
TEST_F(eSenderTest, closeStopsARunningSenderFirst)
{
    for (uint32_t i = 0; i < 400; ++i) {
        image[0x200 + i] = uint8_t(i ^ 0xA5);
        ASSERT_TRUE(sender.enqueue(0x200 + i, 1, 0));
        if (i % 50 == 0)
            sender.wake();
    }
    sender.wake();
    rig.comm.close();
    EXPECT_EQ(rig.comm.commThread(), nullptr);
    EXPECT_EQ(sender.queued(), 0u);
    for (uint32_t i = 0; i < 400; ++i)
        ASSERT_EQ(rig.device.config[0x200 + i], uint8_t(i ^ 0xA5)) << i;
    const int sent = sender.packetsSent();
    sender.stop();  // already stopped: nothing more
    EXPECT_EQ(sender.packetsSent(), sent);
}

// A sender destroyed while running stops first (its thread never outlives it).
TEST(eSenderLifetime, destructorStopsTheThread)
{
    eFullDeviceRig rig;
    rig.comm.initialize(&rig.view);
    ASSERT_TRUE(rig.connect());
    std::vector<uint8_t> image(0x1000, 0);
    {
        eDeferredPacketSender sender{rig.transport, image.data(), uint32_t(image.size())};
        ASSERT_TRUE(sender.start());
        image[0x10] = 0x42;
        ASSERT_TRUE(sender.enqueue(0x10, 1, 0));
        sender.wake();
    }
    EXPECT_EQ(rig.device.config[0x10], 0x42);
    rig.comm.close();  // no sender left to stop
    EXPECT_EQ(rig.comm.commThread(), nullptr);
}
