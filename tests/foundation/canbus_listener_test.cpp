#include "foundation/canbus_listener.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

class eRecordingListener : public eICanbusListener {
public:
    void onCanbusFrame(uint32_t identifier, int length, const uint8_t* data, int flags) override
    {
        inCall = true;
        entered = true;
        lastId = identifier;
        lastLength = length;
        lastByte = length > 0 ? data[length - 1] : 0;
        lastFlags = flags;
        if (slow)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ++calls;
        inCall = false;
    }
    std::atomic<bool> inCall{false};
    std::atomic<bool> entered{false};
    std::atomic<int> calls{0};
    std::atomic<uint32_t> lastId{0};
    std::atomic<int> lastLength{-1};
    std::atomic<int> lastByte{-1};
    std::atomic<int> lastFlags{-1};
    bool slow = false;
};

class eSelfRemovingListener : public eICanbusListener {
public:
    void onCanbusFrame(uint32_t, int, const uint8_t*, int) override
    {
        ++calls;
        setCanFrameListener(nullptr);
    }
    int calls = 0;
};

const uint8_t frameData[8] = {1, 2, 3, 4, 5, 6, 7, 8};

} // namespace

TEST(CanFrameListener, DeliversToTheInstalledListenerOnly)
{
    eRecordingListener a, b;
    notifyCanFrameListener(0x100, 8, frameData, 0);  // nobody listens: nothing happens
    setCanFrameListener(&a);
    notifyCanFrameListener(0x20000123, 3, frameData, 0);
    setCanFrameListener(&b);
    notifyCanFrameListener(0x52, 8, frameData, 0);
    setCanFrameListener(nullptr);
    notifyCanFrameListener(0x53, 8, frameData, 0);

    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(a.lastId, 0x20000123u);
    EXPECT_EQ(a.lastLength, 3);
    EXPECT_EQ(a.lastByte, 3);
    EXPECT_EQ(a.lastFlags, 0);
    EXPECT_EQ(b.calls, 1);
    EXPECT_EQ(b.lastId, 0x52u);
}

TEST(CanFrameListener, RemovalWaitsForACallInProgress)
{
    eRecordingListener listener;
    listener.slow = true;
    setCanFrameListener(&listener);
    std::thread reader([] { notifyCanFrameListener(0x12, 8, frameData, 0); });
    while (!listener.entered)
        std::this_thread::yield();
    setCanFrameListener(nullptr);
    // The call had to end before the removal returned.
    EXPECT_FALSE(listener.inCall);
    EXPECT_EQ(listener.calls, 1);
    reader.join();
}

TEST(CanFrameListener, ClearedWhileAThreadDeliversFrames)
{
    for (int round = 0; round < 20; ++round) {
        auto listener = std::make_unique<eRecordingListener>();
        std::atomic<bool> stop{false};
        setCanFrameListener(listener.get());
        std::thread reader([&] {
            while (!stop)
                notifyCanFrameListener(0x12, 8, frameData, 0);
        });
        while (listener->calls < 10)
            std::this_thread::yield();
        setCanFrameListener(nullptr);
        const int callsAtRemoval = listener->calls;
        EXPECT_FALSE(listener->inCall);
        // The window goes away right after it removed itself; the reader must not reach it.
        listener.reset();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        stop = true;
        reader.join();
        EXPECT_GE(callsAtRemoval, 10);
    }
}

TEST(CanFrameListener, ListenerMayRemoveItselfFromItsCall)
{
    eSelfRemovingListener listener;
    setCanFrameListener(&listener);
    notifyCanFrameListener(0x12, 8, frameData, 0);
    notifyCanFrameListener(0x12, 8, frameData, 0);
    EXPECT_EQ(listener.calls, 1);
}
