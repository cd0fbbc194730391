// Flash programming of a device in bootloader mode: the firmware pages, the texture pages and
// the data images at the places the device family's layout gives them, on the simulated
// device's bootloader; what went over the bus rebuilt independently by a Python decoder.
#include "full/deviceservices/firmware_upgrader.h"
#include "model/logmap/log_map.h"
#include "model/memorymap/memory_map.h"
#include "model/projectitems/element_kinds_fixture.h"
#include "support/core/frame_lines.h"
#include "support/core/firmware_file_builder.h"
#include "support/core/full_device_rig.h"
#include "support/core/sim_bootloader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

const eFamilyBuild kvqFamily{true, false, false};
const eFamilyBuild zdxFamily{false, true, false};
const eFamilyBuild noFamily{};

class FlashProgramming : public ElementKinds {
protected:
    void SetUp() override
    {
        ElementKinds::SetUp();
        loadShipped();
        ASSERT_TRUE(rig.connect());
        rig.comm.setConnected(true);
        boot.inBootloader = true;
        folder = eTestEnv::freshFolder("flash");
        eMemoryMap& m = g_memoryMap;
        // Variables 0x1234 bytes of a pattern, tables 0x0500, names 0x0123.
        m.variablesUsed = 0x1234;
        for (uint32_t i = 0; i < 0x7800; ++i)
            m.working().variables()[i] = uint8_t(i * 5 + 1);
        for (uint32_t i = 0; i < 0x8000; ++i)
            m.working().tables()[i] = uint8_t(i * 3 + 7);
        m.working().tables()[0] = 0x05;
        m.working().tables()[1] = 0x00;
        m.namesUsed = 0x0123;
        for (uint32_t i = 0; i < 0x2400; ++i)
            m.working().names()[i] = uint8_t(0x41 + i % 26);
        m.variableQuota = 0x3000;
        m.tablesQuota = 0x2000;
        m.namesQuota = 0x1000;
        m.working().textureBankSize = 0;
        m.clearLogFrequencies();
        loadFirmware(eFirmwareFileBuilder::pattern(513));
    }

    void loadFirmware(const std::vector<uint8_t>& image)
    {
        eFirmwareFileBuilder f;
        f.architecture = 2;
        f.firmwareVersion = 845;
        f.image = image;
        const std::string path = folder + "/KESTREL_84_5.bin";
        f.writeTo(path);
        ASSERT_TRUE(upgrader.loadFirmwareFile(wxString::FromUTF8(path), eFirmwareUpgrader::upgradeTarget()));
    }

    bool program(const eFamilyBuild& family, uint16_t version)
    {
        upgrader.family = family;
        upgrader.configurationVersion = version;
        rig.bus.clearLog();
        eFirmwareUpgraderWorker worker(rig.transport, family, version);
        return upgrader.programFirmware(worker, "Programming", nullptr);
    }

    // The page items the program sent, in order, as "90:0", "91:48", ...
    std::vector<std::string> pageItems() const
    {
        std::vector<std::string> out;
        for (const auto& p : boot.pages) {
            char b[16];
            std::snprintf(b, sizeof b, "%02X:%u", p.code, unsigned(p.at));
            out.push_back(b);
        }
        return out;
    }
    static std::vector<std::string> run(const char* code, unsigned first, unsigned count)
    {
        std::vector<std::string> out;
        for (unsigned i = 0; i < count; ++i)
            out.push_back(std::string(code) + ":" + std::to_string(first + i));
        return out;
    }
    static std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts)
    {
        std::vector<std::string> out;
        for (const auto& p : parts)
            out.insert(out.end(), p.begin(), p.end());
        return out;
    }

    // The Python decoder's flash images and report from the frames on the bus.
    std::string rebuild()
    {
        eTestEnv::writeFile(folder + "/frames.txt", frameLines(rig.sent()));
        std::string report;
        EXPECT_EQ(eTestEnv::run(eTestEnv::python() + " " + eTestEnv::sourceDir() + "/tests/peers/flash_rebuild.py " +
                                    folder + "/frames.txt " + folder + "/rebuilt",
                                &report),
                  0)
            << report;
        return report;
    }
    std::vector<uint8_t> rebuilt(const char* name) const
    {
        const std::string bytes = eTestEnv::readFile(folder + "/rebuilt/" + name);
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }

    // The data flash a KVQ device should hold: each image at its page, zero up to its quota.
    std::vector<uint8_t> expectedKvqData(uint32_t tablesAt) const
    {
        std::vector<uint8_t> flash(0x10000, 0xFF);
        auto place = [&flash](uint32_t at, const uint8_t* bytes, uint32_t size, uint32_t quota) {
            for (uint32_t i = 0; i < quota; ++i)
                flash[at + i] = i < size ? bytes[i] : 0;
        };
        eMemoryMap& m = g_memoryMap;
        place(0x0000, m.working().variables(), 0x1234, 0x3000);
        place(tablesAt, m.working().tables(), 0x0500, 0x2000);
        place(0xC000, m.working().names(), 0x0123, 0x1000);
        return flash;
    }

    eFullDeviceRig rig;
    eSimBootloader boot{rig.device};
    eFirmwareUpgrader upgrader;
    std::string folder;
};

TEST_F(FlashProgramming, KvqPagesGoWhereTheLayoutOfTheVersionPutsThem)
{
    struct Case {
        uint16_t version;
        uint32_t tablesAt;
    };
    for (const Case c : {Case{79, 0x3000}, Case{80, 0x7000}}) {
        SCOPED_TRACE(c.version);
        boot.pages.clear();
        std::fill(boot.data.begin(), boot.data.end(), uint8_t(0xFF));
        ASSERT_TRUE(program(kvqFamily, c.version));
        const unsigned tablesPage = c.tablesAt / 256;
        EXPECT_EQ(pageItems(), join({run("90", 0, 2), run("91", 0x00, 0x30), run("91", tablesPage, 0x20),
                                     run("91", 0xB0, 4), run("91", 0xC0, 0x10)}));
        // 513 bytes: two pages, the second one image byte and 511 erased bytes.
        const std::vector<uint8_t> image = eFirmwareFileBuilder::pattern(513);
        std::vector<uint8_t> text(image);
        text.resize(1024, 0xFF);
        EXPECT_TRUE(std::equal(text.begin(), text.end(), boot.text.begin()));
        std::vector<uint8_t> expected = expectedKvqData(c.tablesAt);
        // No channel is logged: the request ranges are erased; the group words are the device's.
        std::copy(boot.data.begin() + 0xB000, boot.data.begin() + 0xB400, expected.begin() + 0xB000);
        EXPECT_TRUE(std::all_of(boot.data.begin() + 0xB000, boot.data.begin() + 0xB000 + 768,
                                [](uint8_t b) { return b == 0xFF; }));
        EXPECT_EQ(boot.data, expected);

        const std::string report = rebuild();
        EXPECT_NE(report.find("\"badCrc\": 0"), std::string::npos) << report;
        EXPECT_EQ(rebuilt("data.bin"), boot.data);
        EXPECT_EQ(rebuilt("text.bin"), boot.text);
    }
}

TEST_F(FlashProgramming, QuotaZeroSendsNothingAndNamesArePaddedWithZeros)
{
    g_memoryMap.namesQuota = 0;
    g_memoryMap.namesUsed = 0;
    ASSERT_TRUE(program(kvqFamily, 84));
    EXPECT_EQ(pageItems(), join({run("90", 0, 2), run("91", 0x00, 0x30), run("91", 0x70, 0x20), run("91", 0xB0, 4)}));
    EXPECT_EQ(boot.data[0xC000], 0xFF);
}

TEST_F(FlashProgramming, ZdxEngineBlockAndTexturesFromVersion43)
{
    ASSERT_TRUE(g_logMap.parseXMLFile(
        wxString::FromUTF8(eTestEnv::sourceDir() + "/tests/full/deviceservices/data/log_engine.xml")));
    ASSERT_EQ(g_logMap.findChannel("ecu.end") - g_logMap.findChannel("ecu.rpm"), 8);
    g_memoryMap.working().textureBankSize = 300;
    for (int i = 0; i < 300; ++i)
        g_memoryMap.working().bytes[imageLayout::texturesOffset + i] = uint8_t(0x80 + i);

    upgrader.family = zdxFamily;
    uint8_t block[4096];
    EXPECT_EQ(upgrader.buildEcuChannelBlock(block), 256u);
    const std::vector<uint8_t> entries(block, block + 36);
    const std::vector<uint8_t> expected = {0x7F, 0xFF, 0x80, 0x00, 0x7F, 0xFF, 0x80, 0x00,  // rpm, coolant
                                           0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00,
                                           0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00,  // the five flags
                                           0x7F, 0xFF, 0x80, 0x00,                          // lambda
                                           0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(entries, expected);

    ASSERT_TRUE(program(zdxFamily, 42));
    EXPECT_EQ(pageItems(), join({run("90", 0, 2), run("91", 0x00, 0x30), run("91", 0x80, 0x20), run("91", 0xB0, 4),
                                 run("91", 0xC0, 0x10), run("91", 0xF0, 1)}));
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), boot.data.begin() + 0xF000));

    boot.pages.clear();
    ASSERT_TRUE(program(zdxFamily, 43));
    const std::vector<std::string> items = pageItems();
    ASSERT_GE(items.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(items.begin() + 2, items.begin() + 4),
              (std::vector<std::string>{"AC:0", "AC:256"}));
    EXPECT_EQ(boot.texture[299], uint8_t(0x80 + 299));
    EXPECT_EQ(boot.texture[300], 0x00);  // the last page is zero past the textures
    rebuild();
    EXPECT_EQ(rebuilt("texture.bin"), boot.texture);
}

TEST_F(FlashProgramming, WithoutFamilyNothingIsSent)
{
    testPrompt().pushButton(wxOK);
    EXPECT_FALSE(program(noFamily, 84));
    EXPECT_EQ(promptMessages(), std::vector<wxString>{"This platform does not support firmware upgrade."});
    EXPECT_TRUE(rig.sent().empty());
}

TEST_F(FlashProgramming, ImagesPastTheirAreaAreRefusedBeforeAnyPacket)
{
    struct Case {
        const char* what;
        uint32_t variableQuota, tablesQuota, namesQuota, namesUsed;
    };
    const Case cases[] = {
        {"tables quota beyond its 16 KB area", 0x3000, 0x5000, 0x1000, 0x100},
        {"variables quota beyond the page buffer", 0x8100, 0x2000, 0x1000, 0x100},
        {"names beyond their quota", 0x3000, 0x2000, 0x0100, 0x0123},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testPrompt().clear();
        testPrompt().pushButton(wxOK);
        g_memoryMap.variableQuota = c.variableQuota;
        g_memoryMap.tablesQuota = c.tablesQuota;
        g_memoryMap.namesQuota = c.namesQuota;
        g_memoryMap.namesUsed = c.namesUsed;
        EXPECT_FALSE(program(kvqFamily, 84));
        EXPECT_TRUE(rig.sent().empty());
        EXPECT_EQ(promptMessages().size(), 1u);
    }
}

TEST_F(FlashProgramming, ARefusedPageStopsEveryLaterOne)
{
    rig.device.refusePacketNth = 3;
    EXPECT_FALSE(program(kvqFamily, 84));
    // Pages 1 and 2 (text) were taken; the third was refused at every retry; nothing followed.
    EXPECT_EQ(pageItems(), run("90", 0, 2));
    int dataPages = 0;
    for (const eSimFrame& f : rig.sent())
        if (f.id == 0x012 && f.length == 8 && f.data[0] == 0xE7 && f.data[7] == 0x91)
            ++dataPages;
    EXPECT_EQ(dataPages, 8);  // the first data page and its retries, nothing after
}

} // namespace
