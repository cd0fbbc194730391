// The whole configuration read from a simulated device that answers from its own image: the
// requests on the bus, the pieces, the trace, the log requests, the texture bank of display
// devices, and a device image left as it was when a part fails.
#include "full/deviceservices/configuration_transfer.h"
#include "model/logmap/log_map.h"
#include "config_device_fixture.h"
#include "core/device_manager.h"
#include "platform/folders.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using eBytes = std::vector<uint8_t>;

struct eRequest {
    uint8_t code;
    uint16_t argument1, argument2;
    bool operator==(const eRequest& o) const
    {
        return code == o.code && argument1 == o.argument1 && argument2 == o.argument2;
    }
};

std::ostream& operator<<(std::ostream& out, const eRequest& r)
{
    return out << std::hex << int(r.code) << ":" << r.argument1 << "/" << r.argument2;
}

class ConfigurationRead : public eConfigDeviceTest {
protected:
    void SetUp() override
    {
        eConfigDeviceTest::SetUp();
        // Tables: a used size and a pattern after it; names: count 3, total 0x0130.
        put16(0x7800, 0x0300);
        for (uint32_t i = 2; i < 0x0300; ++i)
            image.image[0x7800 + i] = uint8_t(i * 5 + 1);
        put16(0x10880, 0x0003);
        put16(0x10882, 0x0130);
        for (uint32_t i = 4; i < 0x0130; ++i)
            image.image[0x10880 + i] = uint8_t('a' + i % 26);
        for (uint32_t i = 0; i < 0x7800; ++i)
            image.image[i] = uint8_t(i ^ (i >> 8));
        rig.bus.clearLog();
    }
    void TearDown() override
    {
        g_memoryMap.definitionVersion = 84;
        eConfigDeviceTest::TearDown();
    }
    void put16(uint32_t at, uint16_t v)
    {
        image.image[at] = uint8_t(v >> 8);
        image.image[at + 1] = uint8_t(v);
    }
    std::vector<eRequest> requests(int code = -1) const
    {
        std::vector<eRequest> out;
        for (const eSimFrame& f : rig.sent())
            if (f.id == 0x012 && f.length == 8 && f.data[0] == 0xE0 && (code < 0 || f.data[3] == code))
                out.push_back({f.data[3], uint16_t(f.data[4] << 8 | f.data[5]), uint16_t(f.data[6] << 8 | f.data[7])});
        return out;
    }
    bool read(const eFamilyBuild& family = {})
    {
        return readAllDataToTransfer(g_memoryMap, rig.comm, rig.transport, family);
    }
    static eBytes deviceBytes(uint32_t at, uint32_t n)
    {
        const uint8_t* p = g_memoryMap.device().bytes + at;
        return eBytes(p, p + n);
    }
    eBytes simBytes(uint32_t at, uint32_t n) const
    {
        return eBytes(image.image.begin() + at, image.image.begin() + at + n);
    }
};

} // namespace

TEST_F(ConfigurationRead, firstTableRequestThenWholePieces)
{
    const struct {
        uint16_t used;
        int connectorLimit;
        std::vector<eRequest> tables;
    } cases[] = {
        {512, 61440, {{0x41, 0, 512}}},
        {513, 61440, {{0x41, 0, 512}, {0x41, 512, 8}}},
        {0x1000, 61440, {{0x41, 0, 512}, {0x41, 512, 0x0E00}}},
        {1024, 256, {{0x41, 0, 256}, {0x41, 256, 256}, {0x41, 512, 256}, {0x41, 768, 256}}},
    };
    for (const auto& c : cases) {
        put16(0x7800, c.used);
        rig.adapter.maxTransferSize = c.connectorLimit;
        rig.bus.clearLog();
        const uint8_t seqA = rig.transport.sequenceA(), seqB = rig.transport.sequenceB();
        ASSERT_TRUE(read()) << c.used;
        EXPECT_EQ(requests(0x41), c.tables) << c.used;
        EXPECT_EQ(deviceBytes(0x7800, c.used), simBytes(0x7800, c.used)) << c.used;
        // Variables in pieces of the connector's size.
        const uint32_t quota = std::min<uint32_t>(g_memoryMap.variableQuota, 0x7800);
        const uint32_t piece = uint32_t(c.connectorLimit);
        EXPECT_EQ(requests(0x40).size(), (quota + piece - 1) / piece) << c.used;
        EXPECT_EQ(deviceBytes(0, quota), simBytes(0, quota));
        // The first request of a read: E0, the sequence numbers, code 41, offset 0, 512 bytes.
        const std::vector<eSimFrame> sent = rig.sent();
        ASSERT_FALSE(sent.empty());
        const eSimFrame& first = sent.front();
        EXPECT_EQ(first.id, 0x012u);
        const uint16_t firstLength = uint16_t(std::min(512, c.connectorLimit));
        EXPECT_EQ(eBytes(first.data, first.data + 8),
                  (eBytes{0xE0, seqA, seqB, 0x41, 0, 0, uint8_t(firstLength >> 8), uint8_t(firstLength)}))
            << c.used;
    }
}

TEST_F(ConfigurationRead, namesAndLogRequestsFollowInTheirOrder)
{
    eTraceCapture trace;
    ASSERT_TRUE(read());
    EXPECT_EQ(deviceBytes(0x10880, 0x0130), simBytes(0x10880, 0x0130));
    EXPECT_EQ(requests(0x43), (std::vector<eRequest>{{0x43, 0, 256}, {0x43, 256, 0x30}}));
    EXPECT_EQ(requests(0x42), (std::vector<eRequest>{{0x42, 0, 1024}}));
    const std::string text = trace.text();
    size_t at = 0;
    for (const char* line : {"\nreadTables\n", "\nreadLogRequests\n", "\nreadVariables\n", "\nreadNameBuffer\n",
                             "readAllDataToTransfer took "}) {
        const size_t found = text.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << " after " << at << " in " << text;
        at = found + 1;
    }
    EXPECT_EQ(text.find("FAILED"), std::string::npos) << text;
    EXPECT_EQ(text.find("readTextureBuffer"), std::string::npos) << "no display family";
}

TEST_F(ConfigurationRead, logRequestRangesAndGroupsSetTheRates)
{
    ASSERT_GT(g_logMap.getChannelCount(), 40);
    ASSERT_GT(g_logMap.groupSlotCount, 0);
    const uint8_t block[] = {
        0x00, 0x05, 0x12, 0x34, 0x00, 0x03,  // channels 5-7: codes 4, 3, 2, 1
        0x00, 0x14, 0x77, 0x77, 0x00, 0x02,  // 20-21: every code off, stays off
        0x00, 0x00, 0x01, 0x23, 0x00, 0x04,  // first channel 0: ignored
        0x00, 0x1E, 0x70, 0x07, 0x00, 0x01,  // 30: codes 7, 0, 0, 7
    };
    std::memcpy(config.logRequests.data(), block, sizeof block);
    config.logRequests[768] = 0x32;  // group 0: codes 0, 1, 2, 3
    config.logRequests[769] = 0x10;
    // Whatever the device image held before is replaced.
    g_memoryMap.device().setChannelRateByte(0, 0, 1);
    g_memoryMap.device().setChannelRateByte(40, 2, 3);
    ASSERT_TRUE(read());
    const auto rate = [](uint32_t channel) { return deviceBytes(0xF800 + 4 * channel, 4); };
    const struct {
        uint32_t channel;
        eBytes codes;
    } cases[] = {
        {5, {4, 3, 2, 1}}, {6, {4, 3, 2, 1}}, {7, {4, 3, 2, 1}}, {8, {7, 7, 7, 7}}, {4, {7, 7, 7, 7}},
        {20, {7, 7, 7, 7}}, {21, {7, 7, 7, 7}}, {0, {7, 7, 7, 7}}, {1, {7, 7, 7, 7}}, {30, {7, 0, 0, 7}},
        {40, {7, 7, 7, 7}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rate(c.channel), c.codes) << c.channel;
    EXPECT_EQ(deviceBytes(0x10800, 4), (eBytes{0, 1, 2, 3}));
}

TEST_F(ConfigurationRead, usedSizesPastTheQuotasTakeNothing)
{
    const eBytes before = deviceBytes(0, imageLayout::imageSize);
    const struct {
        uint32_t at;
        uint16_t used;
        const char* traced;
    } cases[] = {
        {0x7800, 0x8002, "TableBuffer in device is too large - 32770 B\n"},
        {0x10882, 0x2402, "NameBuffer in device is too large - 9218 B\n"},
    };
    for (const auto& c : cases) {
        const uint16_t kept = uint16_t(image.image[c.at] << 8 | image.image[c.at + 1]);
        put16(c.at, c.used);
        eTraceCapture trace;
        EXPECT_FALSE(read()) << c.traced;
        EXPECT_NE(trace.text().find(c.traced), std::string::npos) << trace.text();
        EXPECT_TRUE(deviceBytes(0, imageLayout::imageSize) == before) << "nothing taken: " << c.traced;
        put16(c.at, kept);
    }
}

TEST_F(ConfigurationRead, aReplyLostHalfwayLeavesTheDeviceImage)
{
    const eBytes before = deviceBytes(0, imageLayout::imageSize);
    for (const uint8_t code : {uint8_t(0x43), uint8_t(0x40), uint8_t(0x42)}) {
        config.answerAll();
        config.stopAnswering(code);
        eTraceCapture trace;
        EXPECT_FALSE(read()) << int(code);
        EXPECT_NE(trace.text().find("() FAILED.\n"), std::string::npos) << trace.text();
        EXPECT_TRUE(deviceBytes(0, imageLayout::imageSize) == before) << int(code);
    }
    // The device answers again: everything is taken.
    config.answerAll();
    ASSERT_TRUE(read());
    EXPECT_EQ(deviceBytes(0x7800, 0x0300), simBytes(0x7800, 0x0300));
}

TEST_F(ConfigurationRead, textureBankOfDisplayDevices)
{
    eFamilyBuild display;
    display.zdx = true;
    uint8_t* bank = image.image.data() + 0x12C80;
    for (uint32_t i = 0; i < 0x3000; ++i)
        bank[i] = uint8_t(i * 11 + 3);
    const auto header = [&](uint16_t version, uint32_t length, uint8_t count) {
        bank[1] = count;
        bank[2] = uint8_t(version >> 8);
        bank[3] = uint8_t(version);
        bank[4] = uint8_t(length >> 24);
        bank[5] = uint8_t(length >> 16);
        bank[6] = uint8_t(length >> 8);
        bank[7] = uint8_t(length);
    };
    const struct {
        const char* name;
        uint16_t bankVersion;
        uint32_t length;
        uint32_t expectedSize;
        std::vector<eRequest> textureRequests;
        const char* traced;
    } cases[] = {
        // 0x700 + 12 x 2 + 16 = 0x728 bytes: the header, then the rest from offset 512 (unit 256).
        {"whole", 84, 0x700, 0x728, {{0x4C, 0, 512}, {0x4C, 2, 0x528}}, "readTextureBuffer took "},
        {"other version", 80, 0x700, 512, {{0x4C, 0, 512}},
         "decompressUserBank: wrong projectVersion=80 (expected 84)\n"},
        {"too large", 84, 0x40400, 512, {{0x4C, 0, 512}}, "readTextureBuffer: size=263208 too large\n"},
    };
    for (const auto& c : cases) {
        header(c.bankVersion, c.length, 2);
        rig.bus.clearLog();
        eTraceCapture trace;
        ASSERT_TRUE(read(display)) << c.name;
        EXPECT_EQ(requests(0x4C), c.textureRequests) << c.name;
        EXPECT_NE(trace.text().find(c.traced), std::string::npos) << c.name << trace.text();
        EXPECT_EQ(g_memoryMap.device().textureBankSize, c.expectedSize) << c.name;
        EXPECT_EQ(deviceBytes(0x12C80, c.expectedSize), simBytes(0x12C80, c.expectedSize)) << c.name;
        // Nothing past what was read.
        EXPECT_EQ(deviceBytes(0x12C80 + c.expectedSize, 0x3000), eBytes(0x3000, 0)) << c.name;
    }
    // Below configuration version 43 the default bank, without asking the device.
    g_memoryMap.definitionVersion = 42;
    rig.bus.clearLog();
    ASSERT_TRUE(read(display));
    EXPECT_TRUE(requests(0x4C).empty());
    EXPECT_EQ(deviceBytes(0x12C80, 0x1000),
              eBytes(g_memoryMap.reference().bytes + 0x12C80, g_memoryMap.reference().bytes + 0x12C80 + 0x1000));
    EXPECT_EQ(g_memoryMap.device().textureBankSize, g_memoryMap.reference().textureBankSize);
}

// With the start-up's test-data flag the read's parts give way to the device folder's "aaa_" files.
TEST_F(ConfigurationRead, theTestDataFlagReplacesThePartsWithTheDeviceFoldersFiles)
{
    auto parts = std::make_unique<eConfigImage>(g_memoryMap.working());
    std::memset(parts->variables(), 0x5A, 16);
    const wxString prefix = theDeviceManager.getCurrentDeviceDirectory() + "aaa_";
    eFolders::ensureFolder(theDeviceManager.getCurrentDeviceDirectory());
    g_memoryMap.saveImageParts(*parts, prefix);
    rig.comm.setLoadTestData(true);
    const bool ok = read();
    rig.comm.setLoadTestData(false);
    ASSERT_TRUE(ok);
    EXPECT_EQ(deviceBytes(0, 16), eBytes(16, 0x5A));
    EXPECT_NE(simBytes(0, 16), eBytes(16, 0x5A));
    EXPECT_TRUE(testPrompt().records().empty()) << "every part file was there";
    // Without the flag the device's own bytes stay.
    ASSERT_TRUE(read());
    EXPECT_EQ(deviceBytes(0, 16), simBytes(0, 16));
    for (const char* name : {"variables.bin", "tables.bin", "channelsFreq.bin", "groupFreq.bin", "names.bin",
                             "textures.bin"})
        wxRemoveFile(prefix + name);
}
