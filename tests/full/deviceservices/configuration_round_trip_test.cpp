// A whole configuration to the simulated device and back: the upload leaves the device with
// our image (and the Python rebuild of the recorded packets agrees), the read takes it back,
// command 8 keeps it through a reboot while a later change does not survive one.
#include "full/deviceservices/configuration_transfer.h"
#include "model/memorymap/configuration_writes.h"
#include "model/logmap/log_map.h"
#include "config_device_fixture.h"
#include "support/core/frame_lines.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using eBytes = std::vector<uint8_t>;

struct eArea {
    const char* name;
    uint32_t at, size;
};

class ConfigurationRoundTrip : public eConfigDeviceTest {
protected:
    void SetUp() override
    {
        eConfigDeviceTest::SetUp();
        rig.comm.initialize(&rig.view);
        folder = eTestEnv::freshFolder("config-round-trip");
    }
    void TearDown() override
    {
        rig.comm.setConnected(false);
        rig.comm.initialize(nullptr);
        eConfigDeviceTest::TearDown();
    }
    // A cell of every table, one symbol's name and the log rates of a few channels changed.
    void changeProject()
    {
        eMemoryMap& m = g_memoryMap;
        ASSERT_GT(m.tables.getCount(), 0);
        for (int32_t i = 0; i < m.tables.getCount(); ++i) {
            eMemoryMapTblEntry& t = m.tables[i];
            if (t.header && t.width() > 0)
                t.setRawCell(i % t.width(), (i / 3) % t.rows(), 17 + i);
        }
        ASSERT_GT(m.symbolCount, 3);
        m.setSymbolName(2, "Renamed pump");
        m.rebuildNameOffsets();
        ASSERT_GT(g_logMap.getChannelCount(), 120);
        m.setChannelFrequency(100, 0x7773);
        m.setChannelFrequency(101, 0x7773);
        m.setChannelFrequency(115, 0x0124);
    }
    // The areas an upload carries, with their used sizes from the working image.
    static std::vector<eArea> areas()
    {
        const eConfigImage& w = g_memoryMap.working();
        return {{"variables", 0, std::min<uint32_t>(g_memoryMap.variableQuota, 0x7800)},
                {"tables", 0x7800, 2u + uint32_t(w.tablesSize())},
                {"names", 0x10880, uint32_t(w.namesSize())}};
    }
    static eBytes bytesOf(const eConfigImage& image, const eArea& a)
    {
        return eBytes(image.bytes + a.at, image.bytes + a.at + a.size);
    }
    eBytes simBytes(const eArea& a) const
    {
        return eBytes(image.image.begin() + a.at, image.image.begin() + a.at + a.size);
    }
    // Every channel's and group's rates of the two images agree.
    static void expectRatesEqual(const eConfigImage& a, const eConfigImage& b, const char* when)
    {
        const uint32_t channels = uint32_t(g_logMap.getChannelCount());
        for (uint32_t c = 1; c < channels; ++c)
            ASSERT_EQ(eBytes(a.channelRate(c), a.channelRate(c) + 4), eBytes(b.channelRate(c), b.channelRate(c) + 4))
                << when << " channel " << c;
        for (int32_t g = 0; g < std::min(g_logMap.groupSlotCount, 32); ++g)
            ASSERT_EQ(eBytes(a.groupRate(g), a.groupRate(g) + 4), eBytes(b.groupRate(g), b.groupRate(g) + 4))
                << when << " group " << g;
    }
    std::string rebuild()
    {
        eTestEnv::writeFile(folder + "/frames.txt", frameLines(rig.sent()));
        std::string report;
        EXPECT_EQ(eTestEnv::run(eTestEnv::python() + " " + eTestEnv::sourceDir() +
                                    "/tests/peers/config_rebuild.py " + folder + "/frames.txt " + folder + "/rebuilt",
                                &report),
                  0)
            << report;
        return report;
    }
    eBytes rebuilt(const char* name) const
    {
        const std::string bytes = eTestEnv::readFile(folder + "/rebuilt/" + name);
        return eBytes(bytes.begin(), bytes.end());
    }

    std::string folder;
};

} // namespace

TEST_F(ConfigurationRoundTrip, uploadReadPermanentAndReboot)
{
    changeProject();
    ASSERT_FALSE(HasFatalFailure());
    const eConfigImage& working = g_memoryMap.working();

    rig.bus.clearLog();
    ASSERT_TRUE(sendAllDataToJQT(g_memoryMap, rig.comm, rig.transport));
    EXPECT_EQ(image.refusedItems, 0);
    for (const eArea& a : areas())
        EXPECT_TRUE(simBytes(a) == bytesOf(working, a)) << "device after the upload: " << a.name;
    // The device was asked for the rates we changed, and nothing for channel 0.
    bool sawRange = false;
    for (int r = 0; r < 128; ++r) {
        const eSimDeviceConfig::eRange range = config.range(r);
        sawRange = sawRange || (range.first == 115 && range.codes == 0x0124 && range.count == 1);
    }
    EXPECT_TRUE(sawRange);

    // The packets on the bus, decoded on their own, give the same image and requests.
    const std::string report = rebuild();
    EXPECT_NE(report.find("\"badCrc\": 0"), std::string::npos) << report;
    const eBytes python = rebuilt("image.bin");
    ASSERT_EQ(python.size(), size_t(eSimDeviceImage::size));
    for (const eArea& a : areas())
        EXPECT_TRUE(eBytes(python.begin() + a.at, python.begin() + a.at + a.size) == simBytes(a))
            << "Python rebuild: " << a.name;
    EXPECT_EQ(rebuilt("logrequests.bin"), config.logRequests);

    // Read data: the device image equals the working one.
    std::memset(g_memoryMap.device().bytes, 0xAA, imageLayout::imageSize);
    ASSERT_TRUE(readAllDataToTransfer(g_memoryMap, rig.comm, rig.transport));
    for (const eArea& a : areas())
        EXPECT_TRUE(bytesOf(g_memoryMap.device(), a) == bytesOf(working, a)) << "read back: " << a.name;
    expectRatesEqual(g_memoryMap.device(), working, "read back");
    EXPECT_EQ(g_memoryMap.device().channelRate(115)[0], 4);

    // Make permanent: command 8 on 0x012, pane 0 black on yellow.
    rig.bus.clearLog();
    ASSERT_TRUE(makeMapsPermanent(rig.comm));
    std::vector<eBytes> commands;
    for (const eSimFrame& f : rig.sent())
        if (f.id == 0x012 && f.length == 4)
            commands.emplace_back(f.data, f.data + 4);
    EXPECT_EQ(commands, (std::vector<eBytes>{{0x08, 0x00, 0x00, 0x00}}));
    EXPECT_EQ(config.permanentCommands, 1);
    ASSERT_EQ(rig.view.panes.count(0), 1u);
    EXPECT_EQ(rig.view.panes[0].text, "MAKE PERM.");
    EXPECT_EQ(rig.view.panes[0].textColour, wxColour(0, 0, 0));
    EXPECT_EQ(rig.view.panes[0].background, wxColour(255, 255, 0));

    // A change after it lives in the device's memory only: the reboot brings back the flash.
    const eArea variables = areas()[0];
    image.image[variables.size / 2] ^= 0xFF;
    config.logRequests[0] ^= 0x01;
    config.reboot(200000);
    rig.clock.clock.advanceMs(400);
    ASSERT_TRUE(rig.connect());
    rig.comm.setConnected(true);
    std::memset(g_memoryMap.device().bytes, 0x55, imageLayout::imageSize);
    ASSERT_TRUE(readAllDataToTransfer(g_memoryMap, rig.comm, rig.transport));
    for (const eArea& a : areas())
        EXPECT_TRUE(bytesOf(g_memoryMap.device(), a) == bytesOf(working, a)) << "after the reboot: " << a.name;
    expectRatesEqual(g_memoryMap.device(), working, "after the reboot");
}
