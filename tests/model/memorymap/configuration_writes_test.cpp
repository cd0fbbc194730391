// The configuration writes of the device commands against the simulated device: the device
// name field (item A6), the web address (item B3) and its length limit, command 8, the clock
// (item A3), the restart (item 08) and the key phrase (item B2).
#include "model/memorymap/configuration_writes.h"
#include "core/device_maintenance.h"
#include "core/device_record.h"
#include "foundation/blowfish.h"
#include "support/core/full_device_rig.h"
#include "support/scripted_prompt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using eBytes = std::vector<uint8_t>;

class ConfigurationWrites : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rig.connect());
        rig.comm.setConnected(true);
    }
    // The data of the items with that code the device applied.
    std::vector<eBytes> items(uint8_t code) const
    {
        std::vector<eBytes> out;
        for (const eBytes& p : rig.device.appliedPayloads)
            if (p.size() >= 3 && p[0] == code)
                out.emplace_back(p.begin() + 3, p.begin() + 3 + (p[1] << 8 | p[2]));
        return out;
    }
    eFullDeviceRig rig;
};

} // namespace

TEST(DeviceNameField, singleByteTextCutAndPadded)
{
    const struct {
        const char* utf8;
        eBytes head;
    } cases[] = {
        {"W\xC3\xA4rme", {0x57, 0xE4, 0x72, 0x6D, 0x65}},
        {"\xE2\x82\xAC" "5", {'?', '5'}},  // outside the code page
        {"abcdefghijklmnopqrstuvwxyz0123456789", {}},
    };
    for (const auto& c : cases) {
        uint8_t field[32];
        deviceNameField(wxString::FromUTF8(c.utf8), field);
        eBytes expected = c.head;
        if (expected.empty())
            expected.assign(c.utf8, c.utf8 + 32);
        expected.resize(32, 0);
        EXPECT_EQ(eBytes(field, field + 32), expected) << c.utf8;
    }
    uint8_t empty[32];
    deviceNameField(wxString(), empty);
    EXPECT_EQ(eBytes(empty, empty + 32), eBytes(32, 0xFF));
}

TEST_F(ConfigurationWrites, nameGoesToTheDeviceAndTheRecord)
{
    ASSERT_TRUE(writeDeviceName(rig.comm, rig.transport, "Pump"));
    const std::vector<eBytes> names = items(0xA6);
    ASSERT_EQ(names.size(), 1u);
    eBytes expected = {'P', 'u', 'm', 'p'};
    expected.resize(32, 0);
    EXPECT_EQ(names[0], expected);
    EXPECT_EQ(rig.comm.currentDeviceRecord()->getNameText(), "Pump");
}

TEST_F(ConfigurationWrites, addressUpTo512BytesOnly)
{
    testPrompt().clear();
    ASSERT_TRUE(writeCustomUrl(rig.transport, wxString(std::string(512, 'a'))));
    ASSERT_EQ(items(0xB3).size(), 1u);
    EXPECT_EQ(items(0xB3)[0].size(), 512u);
    EXPECT_FALSE(writeCustomUrl(rig.transport, wxString(std::string(511, 'a')) + wxString::FromUTF8("\xC3\xA4")));
    EXPECT_EQ(testPrompt().last().message, "URL too long, max 512B");
    EXPECT_EQ(items(0xB3).size(), 1u) << "nothing sent";
    ASSERT_TRUE(writeCustomUrl(rig.transport, wxString()));
    EXPECT_TRUE(items(0xB3)[1].empty());
    ASSERT_TRUE(writeDefaultUrl(rig.transport));
    const std::vector<eBytes> written = items(0xB3);
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(std::string(written[2].begin(), written[2].end()), "http://www.zentravol.example/update/");
    // Refused by the device: false.
    rig.device.verdict = [](const uint8_t*, size_t) -> uint8_t { return 3; };
    EXPECT_FALSE(writeCustomUrl(rig.transport, "http://x.example/"));
}

TEST_F(ConfigurationWrites, clockRestartKeyPhraseAndCommandEight)
{
    ASSERT_TRUE(sendDeviceClock(rig.transport, eDeviceClock{2024, 12, 31, 23, 59, 59, 950}));
    ASSERT_EQ(items(0xA3).size(), 1u);
    EXPECT_EQ(items(0xA3)[0], (eBytes{0x07, 0xE8, 0x0C, 0x1F, 0x17, 0x3B, 0x3B, 0x09}));

    rig.device.shortItemSizes[0x08] = 1;
    eBytes restarts;
    rig.device.onItem(0x08, [&](const uint8_t* d, size_t) { restarts.push_back(d[0]); });
    rig.comm.lock();
    EXPECT_TRUE(sendRebootItem(rig.transport));
    rig.comm.unlock();
    EXPECT_EQ(restarts, eBytes{1});

    auto context = std::make_unique<eBlowfishContext>();
    std::memset(context.get(), 0x5A, sizeof(eBlowfishContext));
    context->blowfish_isEncrypted = false;
    ASSERT_TRUE(programKeyPhrase(rig.comm, rig.transport, *context));
    ASSERT_EQ(items(0xB2).size(), 1u);
    EXPECT_EQ(items(0xB2)[0].size(), 4608u);
    EXPECT_EQ(items(0xB2)[0][4136], 1) << "the enable byte set";
    EXPECT_EQ(items(0xB2)[0][0], 0x5A);

    rig.bus.clearLog();
    EXPECT_TRUE(makeMapsPermanent(rig.comm));
    EXPECT_TRUE(rig.comm.playMakePermanentSound()) << "the shipped sound was loaded to be played";
    bool sawCommand = false;
    for (const eSimFrame& f : rig.sent())
        if (f.id == 0x012 && f.length == 4 && f.data[0] == 0x08 && f.data[1] == 0 && f.data[2] == 0 && f.data[3] == 0)
            sawCommand = true;
    EXPECT_TRUE(sawCommand);
}
