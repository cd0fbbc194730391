// The meter items as the simulated device receives them: raw values, clamping, refusals and
// a device that does not answer.
#include "model/service/display_meters.h"
#include "support/core/full_device_rig.h"

#include <gtest/gtest.h>

namespace {

using eBytes = std::vector<uint8_t>;

// Sends meter settings to a simulated device and compares the bytes it applied with literal
// payloads. The fixture connects the rig before each test, and lastPayload hands back the newest
// applied payload, or an empty one if there is none, so a missing send shows up as a mismatch.
// Refused and failed sends are told apart by the result and checked against the count of applied
// payloads.
class eDisplayMeters : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(rig.connect()); }
    void TearDown() override { rig.comm.setConnected(false); }

    eBytes lastPayload() const
    {
        return rig.device.appliedPayloads.empty() ? eBytes{} : rig.device.appliedPayloads.back();
    }

    eFullDeviceRig rig;
};

} // namespace

TEST_F(eDisplayMeters, engineHoursWithDividerTenGoAsOneItem)
{
    // The raw value is 1234.5 x 10 = 12345, or 0x3039, sent high byte first in the last four
    // bytes. The length 0x0005 covers the index byte and those four.
    std::vector<eMeterSetting> meters{{2, 1234.5, 10, 1, 0, 100000}};
    ASSERT_EQ(sendMeters(rig.transport, meters), eMetersResult::sent);
    EXPECT_EQ(lastPayload(), (eBytes{0xB0, 0x00, 0x05, 0x02, 0x00, 0x00, 0x30, 0x39}));
}

TEST_F(eDisplayMeters, everyMeterItsItemInRowOrderClampedAtTheLimits)
{
    struct eCase {
        const char* what;
        eMeterSetting meter;
        double sentValue;
        eBytes item;
    };
    // The raw value is value x divider / multiplier without its fraction: 10.5 x 10 / 4 = 26.25
    // goes out as 26, 0x1A. A negative value becomes 0 even where the minimum is -100, and a
    // minimum of 20 lifts it to 20. 4294967297 is 2^32 + 1, so only 1 is left in the item.
    const eCase cases[] = {
        {"zero", {0, 0, 1, 1, 0, 1000}, 0, {0xB0, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {"over the maximum", {1, 5000, 1, 1, 0, 1000}, 1000, {0xB0, 0x00, 0x05, 0x01, 0x00, 0x00, 0x03, 0xE8}},
        {"negative, minimum below 0", {3, -5, 1, 1, -100, 1000}, 0, {0xB0, 0x00, 0x05, 0x03, 0x00, 0x00, 0x00, 0x00}},
        {"negative, minimum 20", {3, -5, 1, 1, 20, 1000}, 20, {0xB0, 0x00, 0x05, 0x03, 0x00, 0x00, 0x00, 0x14}},
        {"multiplier 4 truncates", {2, 10.5, 10, 4, 0, 1000}, 10.5, {0xB0, 0x00, 0x05, 0x02, 0x00, 0x00, 0x00, 0x1A}},
        {"low 32 bits", {0, 4294967297.0, 1, 1, 0, 5e9}, 4294967297.0, {0xB0, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x01}},
    };
    std::vector<eMeterSetting> all;
    eBytes expected;
    for (const eCase& c : cases) {
        std::vector<eMeterSetting> one{c.meter};
        ASSERT_EQ(sendMeters(rig.transport, one), eMetersResult::sent) << c.what;
        EXPECT_EQ(lastPayload(), c.item) << c.what;
        EXPECT_EQ(one[0].newValue, c.sentValue) << c.what << ": stored back";
        // The unclamped setting is collected, not the corrected one[0], so the joint packet has to
        // clamp again.
        all.push_back(c.meter);
        expected.insert(expected.end(), c.item.begin(), c.item.end());
    }
    // All in one packet, one item each, in their order.
    ASSERT_EQ(sendMeters(rig.transport, all), eMetersResult::sent);
    EXPECT_EQ(lastPayload(), expected);
}

TEST_F(eDisplayMeters, multiplierZeroSendsNothingAndASilentDeviceFails)
{
    // The first meter is valid and the second has multiplier 0, which cannot divide. One such row
    // refuses the whole list, so not even the first is sent.
    std::vector<eMeterSetting> meters{{0, 1, 1, 1, 0, 10}, {1, 1, 1, 0, 0, 10}};
    const size_t before = rig.device.appliedPayloads.size();
    EXPECT_EQ(sendMeters(rig.transport, meters), eMetersResult::refused);
    EXPECT_EQ(rig.device.appliedPayloads.size(), before);

    rig.device.goSilent(true);
    std::vector<eMeterSetting> one{{0, 1, 1, 1, 0, 10}};
    EXPECT_EQ(sendMeters(rig.transport, one), eMetersResult::failed);
    EXPECT_EQ(rig.device.appliedPayloads.size(), before);
}
