// The keypad emulator's inbox between the thread that reads the adapter and the GUI thread:
// what it keeps, and (run under ThreadSanitizer too) a reader thread delivering frames at full
// rate through the frame listener while the GUI side takes them, reconfigures and removes it.
#include "model/projectitems/keypad_frames.h"
#include "foundation/canbus_listener.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

const uint8_t ledsKey0[8] = {0x01, 0, 0, 0, 0, 0, 0, 0};
const uint8_t ledsAll[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F};
const uint8_t halfAndOff[8] = {0x7F, 0xFF, 0, 0, 0, 0, 0, 0};

// Counts the calls that reach it, so that a call after its removal shows.
class eCountingInbox : public eKeypadFrameInbox {
public:
    void onCanbusFrame(uint32_t identifier, int length, const uint8_t* data, int flags) override
    {
        ++calls;
        if (removed.load())
            ++callsAfterRemoval;
        eKeypadFrameInbox::onCanbusFrame(identifier, length, data, flags);
    }
    std::atomic<long> calls{0};
    std::atomic<long> callsAfterRemoval{0};
    std::atomic<bool> removed{false};
};

} // namespace

TEST(KeypadFrameInbox, keepsTheLastLedFrameAndTheBrightnessOfTheKeypad)
{
    eKeypadFrameInbox inbox;
    inbox.configure(342, 0x18C, 0x18C);
    uint64_t leds = 0;
    uint8_t keys = 0, backlight = 0;
    EXPECT_FALSE(inbox.takeLeds(leds));
    inbox.onCanbusFrame(0x385, 8, ledsAll, 0);
    inbox.onCanbusFrame(0x385, 8, ledsKey0, 0);
    ASSERT_TRUE(inbox.takeLeds(leds));
    EXPECT_EQ(leds, 1u);
    EXPECT_FALSE(inbox.takeLeds(leds));  // taken once
    inbox.onCanbusFrame(0x385, 7, ledsAll, 0);
    inbox.onCanbusFrame(0x386, 2, halfAndOff, 0);
    EXPECT_FALSE(inbox.takeLeds(leds));
    EXPECT_FALSE(inbox.takeBrightness(keys, backlight));
    inbox.onCanbusFrame(0x386, 8, halfAndOff, 0);
    ASSERT_TRUE(inbox.takeBrightness(keys, backlight));
    EXPECT_EQ(keys, 0x7F);
    EXPECT_EQ(backlight, 0xFF);
    // Reconfigured as a Grayhill keypad on node 5, the Emtron identifiers mean nothing.
    inbox.configure(254, 0x185, 0x185);
    inbox.onCanbusFrame(0x385, 8, ledsKey0, 0);
    EXPECT_FALSE(inbox.takeLeds(leds));
    inbox.onCanbusFrame(0x205, 8, ledsAll, 0);
    ASSERT_TRUE(inbox.takeLeds(leds));
    EXPECT_EQ(leds, 0x0FFFFFFFFFFFFFFFull);
    // No data, odd lengths: nothing read past what is there.
    inbox.onCanbusFrame(0x205, 8, nullptr, 0);
    inbox.onCanbusFrame(0x205, -1, ledsAll, 0);
    inbox.onCanbusFrame(0x205, 200, ledsAll, 0);
    ASSERT_TRUE(inbox.takeLeds(leds));
    EXPECT_EQ(leds, 0u);
}

TEST(KeypadFrameInbox, aReaderThreadAtFullRateNeverTearsAFrameNorCallsAfterRemoval)
{
    auto inbox = std::make_unique<eCountingInbox>();
    inbox->configure(342, 0x18C, 0x18C);
    setCanFrameListener(inbox.get());
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        // The adapter's read path: alternating whole LED frames and brightness frames.
        for (long n = 0; !stop.load(); ++n) {
            notifyCanFrameListener(0x385, 8, n % 2 ? ledsAll : ledsKey0, 0);
            notifyCanFrameListener(0x386, 8, halfAndOff, 0);
        }
    });
    int taken = 0;
    int torn = 0;
    while (inbox->calls.load() < 20000 || taken < 10) {
        uint64_t leds = 0;
        uint8_t keys = 0, backlight = 0;
        if (inbox->takeLeds(leds)) {
            ++taken;
            if (leds != 1u && leds != 0x0FFFFFFFFFFFFFFFull)
                ++torn;
        }
        if (inbox->takeBrightness(keys, backlight) && (keys != 0x7F || backlight != 0xFF))
            ++torn;
        inbox->configure(342, 0x18C + taken % 2, 0x18C);
    }
    // The GUI side closes the window while frames keep coming.
    setCanFrameListener(nullptr);
    inbox->removed = true;
    const long before = inbox->calls.load();
    std::this_thread::yield();
    EXPECT_EQ(inbox->calls.load(), before);
    EXPECT_EQ(inbox->callsAfterRemoval.load(), 0);
    inbox.reset();
    // Deliveries go on with nobody listening.
    for (int i = 0; i < 1000; ++i)
        std::this_thread::yield();
    stop = true;
    reader.join();
    EXPECT_EQ(torn, 0);
    EXPECT_GE(taken, 10);
}
