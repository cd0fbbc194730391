// Sensor zeroing's arithmetic, texts and the activation hold on the virtual clock.
#include "model/service/sensor_zeroing.h"
#include "support/virtual_clock.h"

#include <gtest/gtest.h>

// Checks the zeroing arithmetic and texts with fixed values, then drives the hold detector tick by
// tick on a virtual clock. Zeroing subtracts the raw reading from the calibration values, and the
// text functions turn values and outcomes into what the user reads. The detector keeps state from
// one tick to the next, so the order and spacing of the ticks decide its result.
TEST(eSensorZeroing, calibrationLosesTheRawReadingClampedTo16Bits)
{
    struct eCase {
        int16_t v1, v2, raw;
        int16_t want1, want2;
    };
    // Results stop at the 16-bit limits instead of wrapping: -32700 - 100 = -32800 becomes -32768,
    // and 32000 + 1000 = 33000 becomes 32767. Each value is clamped by itself, so the second one
    // still moves by the full amount.
    const eCase cases[] = {
        {100, 4000, 150, -50, 3850},
        {-32700, 0, 100, -32768, -100},
        {32000, -100, -1000, 32767, 900},
        {0, 0, 0, 0, 0},
    };
    for (const eCase& c : cases) {
        int16_t v1 = c.v1, v2 = c.v2;
        zeroLinearCalibration(v1, v2, c.raw);
        EXPECT_EQ(v1, c.want1) << c.v1 << " - " << c.raw;
        EXPECT_EQ(v2, c.want2) << c.v2 << " - " << c.raw;
    }
    // The cells are 32 bits wide but keep the same 16-bit limits: -32700 - 150 ends at -32768.
    std::vector<int32_t> cells{150, 1150, -32700, 32767, 0};
    zeroCalibrationCells(cells, 150);
    EXPECT_EQ(cells, (std::vector<int32_t>{0, 1000, -32768, 32617, -150}));
}

TEST(eSensorZeroing, rangeAndValueTexts)
{
    // The ends are given in falling order and still come back as lo and hi.
    EXPECT_EQ(linearRange(4000, 100).lo, 100);
    EXPECT_EQ(linearRange(4000, 100).hi, 4000);
    const eCalibrationRange r = cellRange({5, -7, 300, 2});
    EXPECT_EQ(r.lo, -7);
    EXPECT_EQ(r.hi, 300);
    EXPECT_EQ(zeroingValueText(3850, 100, 2, "bar"), "38.50 bar");
    EXPECT_EQ(zeroingValueText(-50, 1, 0, "V"), "-50 V");
    EXPECT_EQ(zeroingCurrentText(false, 3850, 100, 2, "bar"), "Not logged");
    EXPECT_EQ(zeroingCurrentText(true, 12, 10, 1, "C"), "1.2 C");
}

TEST(eSensorZeroing, activationButtonTextsAndChoice)
{
    struct eCase {
        uint16_t code;
        bool logged;
        const char* text;
    };
    // The checks have an order. Codes 0, 1 and 0x8005 are reported as constants whether logged or
    // not, and only a real channel such as 40 gets as far as "Not logged". An empty text means the
    // button can be used.
    const eCase cases[] = {
        {2, true, "Button not defined in Buttons panel."}, {0, true, "Constant not allowed here."},
        {1, false, "Constant not allowed here."},          {0x8005, true, "Constant not allowed here."},
        {40, false, "Not logged"},                         {40, true, ""},
    };
    for (const eCase& c : cases)
        EXPECT_EQ(activationErrorText(c.code, c.logged), c.text) << c.code;

    // None of these four is accepted, and the result is 0. In the second array 77 is the first
    // accepted code, at index 2 counted from 0.
    const uint16_t none[4] = {2, 0, 0x8001, 3};
    EXPECT_EQ(firstChannelButton(none), 0);
    const uint16_t third[4] = {2, 0x8010, 77, 78};
    EXPECT_EQ(firstChannelButton(third), 2);

    EXPECT_EQ(zeroingStatusText(true, 1), "DONE");
    EXPECT_EQ(zeroingStatusText(true, 2), "DONE [2]");
    EXPECT_EQ(zeroingStatusText(false, 3), "FAILED [3]");
}

TEST(eSensorZeroing, aHoldOfFiveSecondsRunsOnePassAndASecondHoldAnother)
{
    // The detector measures time on this clock, so five seconds of holding take no real waiting.
    eScopedVirtualClock clock;
    eHoldDetector detector;
    int passes = 0;
    std::vector<bool> bold, green;
    // 100 ms ticks: 5 s held, 1 s released, 3 s held.
    auto run = [&](bool held, int ticks) {
        for (int i = 0; i < ticks; ++i) {
            const eHoldDetector::eTick t = detector.tick(held);
            passes += t.startPass;
            bold.push_back(t.bold);
            green.push_back(t.green);
            // Time moves on after the tick, so tick number i, counted from 0, happens at i x 100
            // ms.
            clock.clock.advanceMs(100);
        }
    };
    run(true, 50);
    EXPECT_EQ(passes, 1);
    EXPECT_FALSE(bold[0]) << "not bold at the first tick of a hold";
    EXPECT_TRUE(bold[1]);
    // The hold counts from the tick before it was seen: more than 2 s at the 22nd tick.
    EXPECT_FALSE(green[20]);
    EXPECT_TRUE(green[21]);
    EXPECT_TRUE(green[49]);
    run(false, 10);
    EXPECT_FALSE(bold.back());
    EXPECT_FALSE(green.back());
    EXPECT_EQ(passes, 1);
    // The release in between is what allows another pass. Without it the hold would go on as the
    // old one.
    run(true, 30);
    EXPECT_EQ(passes, 2);
    run(true, 10);
    EXPECT_EQ(passes, 2) << "one pass per hold";
}
