// Upgrade packages: the firmware choice, the refusals, and the file itself checked from outside
// (its header and CRC by Python, its body deciphered by the Blowfish peer) and read back by the
// program's firmware file reader.
#include "full/deviceservices/package_builder.h"
#include "model/memorymap/memory_map.h"
#include "model/projectitems/element_kinds_fixture.h"
#include "foundation/configuration.h"
#include "foundation/user_cipher.h"
#include "platform/folders.h"
#include "support/core/firmware_file_builder.h"

#include <gtest/gtest.h>

#include <wx/config.h>
#include <wx/filename.h>

#include <string>
#include <vector>

namespace {

// SetUp gives this key to the cipher context and the package test passes the same text to the
// Blowfish peer, so the two must stay identical or the peer's plain text will not match.
const char* kKey = "00112233445566778899AABBCCDDEEFF0123456789ABCDEF01234567";

// Each test builds from the global memory map, which SetUp fills with known sizes and bytes so
// that the package layout can be worked out by hand. The builder then takes a firmware file from a
// folder emptied for every test, and its questions are answered by the scripted prompt. Answers
// must be queued before the call that asks for them.
class PackageBuilder : public ElementKinds {
protected:
    void SetUp() override
    {
        ElementKinds::SetUp();
        loadShipped();
        eMemoryMap& m = g_memoryMap;
        // In pages of 256 bytes these quotas are 16, 8 and 4, the page counts that the package's
        // inner header must repeat.
        m.variableQuota = 0x1000;
        m.tablesQuota = 0x0800;
        m.namesQuota = 0x0400;
        // Less than the quota on purpose. The pattern below fills all 0x1000 bytes, so byte 0x300
        // holds 3 in memory but must come out as 0 in the package, which shows that unused bytes
        // are not copied.
        m.variablesUsed = 0x0300;
        for (uint32_t i = 0; i < 0x1000; ++i)
            m.working().variables()[i] = uint8_t(i * 11 + 3);
        m.working().tables()[0] = 0x01;
        m.working().tables()[1] = 0x10;
        // The shipped configuration may use more names than the small quota set above, so the used
        // size is cut to fit it.
        m.namesUsed = std::min<uint32_t>(m.namesUsed, 0x0400);
        m.working().textureBankSize = 0;
        m.clearLogFrequencies();
        m.setProjectName("Rally car");
        g_userCipherContext.setKey(kKey, true);
        firmwareFolder = ePackageBuilder::firmwareFolder().ToStdString();
        // Starting from an empty folder lets one test find no firmware at all and the others see
        // just the files they write.
        wxFileName::Rmdir(firmwareFolder, wxPATH_RMDIR_RECURSIVE);
        eFolders::ensureFolder(firmwareFolder);
        // The pick is remembered in the configuration and would outlive its test. A leftover 5
        // would preselect the second entry where the choice test expects the first.
        theConfiguration.regConfig().DeleteEntry("packageBuilderFirmware84");
        out = eTestEnv::freshFolder("package") + "/car.package";
        builder.upgrader.family = eFamilyBuild{true, false, false};
        builder.showInFileManager = false;
        builder.stepPauseMs = 0;
    }
    void TearDown() override
    {
        // The cipher context is global, so the key would otherwise stay set for later tests.
        g_userCipherContext.clear();
        ElementKinds::TearDown();
    }
    // The sub version sets the version, the image bytes and the file name together: 5 gives
    // version 845, pattern seed 6 and KESTREL_84_5.bin. The package test relies on that seed when
    // it compares the image.
    void firmware(int sub, size_t size = 1300)
    {
        eFirmwareFileBuilder f;
        f.architecture = 2;
        f.firmwareVersion = uint16_t(840 + sub);
        f.image = eFirmwareFileBuilder::pattern(size, uint8_t(sub + 1));
        f.writeTo(firmwareFolder + "/KESTREL_84_" + std::to_string(sub) + ".bin");
    }
    // The script is put between single quotes for the shell, so it must contain none itself; the
    // scripts here use double quotes. A non-zero exit is recorded as a failure, but the output is
    // still returned.
    std::string python(const std::string& script, const std::string& file)
    {
        std::string output;
        EXPECT_EQ(eTestEnv::run(eTestEnv::python() + " -c '" + script + "' '" + file + "'", &output), 0) << output;
        return output;
    }

    ePackageBuilder builder;
    std::string firmwareFolder, out;
};

TEST_F(PackageBuilder, RefusedBelowVersion53BeforeAnyDialog)
{
    builder.upgrader.configurationVersion = 52;
    testPrompt().pushButton(wxOK);
    EXPECT_FALSE(builder.buildPackage(wxString::FromUTF8(out), nullptr));
    EXPECT_EQ(promptMessages(), std::vector<wxString>{"Building package requires firmware v53.0 or later."});
    // The single record is the refusal itself, so no firmware choice was offered before it.
    EXPECT_EQ(testPrompt().count(), 1u);
    EXPECT_FALSE(wxFileName::FileExists(out));
}

TEST_F(PackageBuilder, NoFirmwareFileIsReported)
{
    testPrompt().pushButton(wxOK);
    EXPECT_FALSE(builder.buildPackage(wxString::FromUTF8(out), nullptr));
    EXPECT_EQ(promptMessages(), std::vector<wxString>{"Could not find any firmware file for firmware configuration "
                                                      "v84.\nFolder: Documents/KestrelDesk/FIRMWARE"});
    EXPECT_FALSE(wxFileName::FileExists(out));
}

TEST_F(PackageBuilder, ChoiceListsTheFilesAndRemembersThePick)
{
    firmware(0);
    firmware(5);
    ePromptAnswer pick;
    pick.index = 1;
    testPrompt().push(pick);
    // The result is the sub version of the picked file, not its position: index 1 is the file
    // 84.5, hence 5.
    EXPECT_EQ(builder.chooseFirmwareForPackage(84, nullptr), 5);
    ePromptRecord shown = testPrompt().last();
    EXPECT_EQ(shown.kind, "single");
    EXPECT_EQ(shown.message, "Select firmware to use with this package:");
    ASSERT_EQ(shown.choices.size(), 2u);
    EXPECT_EQ(shown.choices[0], "Firmware 84.0  (Documents/KestrelDesk/FIRMWARE/KESTREL_84_0.bin)");
    EXPECT_EQ(shown.choices[1], "Firmware 84.5  (Documents/KestrelDesk/FIRMWARE/KESTREL_84_5.bin)");
    EXPECT_EQ(shown.defaultButton, 0);
    EXPECT_EQ(theConfiguration.regConfig().ReadLong("packageBuilderFirmware84", -1), 5);

    // Next time the remembered one is preselected, unless the device's major number is listed.
    testPrompt().push(pick);
    builder.chooseFirmwareForPackage(84, nullptr);
    EXPECT_EQ(testPrompt().last().defaultButton, 1);
    // Sub version 0 is in the list, so it wins over the remembered 5 and the default goes back to
    // position 0.
    builder.deviceFirmwareMajor = 0;
    testPrompt().push(pick);
    builder.chooseFirmwareForPackage(84, nullptr);
    EXPECT_EQ(testPrompt().last().defaultButton, 0);
    ePromptAnswer cancel;
    cancel.index = -1;
    testPrompt().push(cancel);
    // A cancelled choice returns 255 instead of a sub version.
    EXPECT_EQ(builder.chooseFirmwareForPackage(84, nullptr), 255);
}

TEST_F(PackageBuilder, PackageFileCarriesTheEncipheredImagesAndReadsBack)
{
    firmware(5, 1300);
    ePromptAnswer pick;
    pick.index = 0;
    testPrompt().push(pick);
    ASSERT_TRUE(builder.buildPackage(wxString::FromUTF8(out), nullptr));
    // The build borrows the project name variable for the package path, so the name must be back
    // afterwards.
    EXPECT_EQ(g_memoryMap.getProjectName(), "Rally car");

    // Outer header, and the image CRC over the enciphered body, from outside.
    const std::string header = python(
        "import sys, struct, crcmod.predefined\n"
        "d = open(sys.argv[1], \"rb\").read()\n"
        "crc = crcmod.predefined.mkCrcFun(\"modbus\")(d[20:])\n"
        "m, f, e, h, a, b, v, n, c, arch, t = struct.unpack(\"<4sBBHBBHIHBB\", d[:20])\n"
        "print(m.decode(), f, e, h, a, b, v, n, len(d) - 20, c == crc, hex(arch), hex(t))\n",
        out);
    // Text 3 pages, data 16 + 8 + 4 + 4 pages: (32 + 6, even) + 2 = 40 pages of 256 bytes.
    EXPECT_EQ(header, "fwh1 1 0 0 1 3 845 10240 10240 True 0x82 0xff\n");

    const std::string plain = eTestEnv::freshFolder("package-plain") + "/body.bin";
    std::string output;
    ASSERT_EQ(eTestEnv::run(eTestEnv::python() + " " + eTestEnv::sourceDir() + "/tests/peers/blowfish_peer.py " +
                                "skipdecrypt 8 " + kKey + " 20 '" + out + "' '" + plain + "'",
                            &output),
              0)
        << output;
    // The inner header is 512 bytes, big endian. Its CRC lies inside the range it covers, so bytes
    // 8 and 9 are zeroed before the sum is repeated. In the number pairs (0, 16), (112, 8) and
    // (176, 4) the second numbers are the quotas in pages, for example 0x1000 / 256 = 16.
    const std::string inner = python(
        "import sys, struct, crcmod.predefined\n"
        "d = bytearray(open(sys.argv[1], \"rb\").read())\n"
        "crc = struct.unpack(\">H\", d[8:10])[0]\n"
        "d[8:10] = b\"\\0\\0\"\n"
        "ok = crcmod.predefined.mkCrcFun(\"modbus\")(bytes(d[:512])) == crc\n"
        "print(d[:4].hex(), struct.unpack(\">HH\", d[4:8]), ok, struct.unpack(\">10H\", d[10:30]),"
        " any(d[30:512]))\n",
        plain);
    EXPECT_EQ(inner, "e3bd0200 (3, 0) True (0, 16, 112, 8, 176, 4, 192, 4, 0, 0) False\n");

    const std::string body = eTestEnv::readFile(plain);
    ASSERT_EQ(body.size(), 10240u);
    const std::vector<uint8_t> image = eFirmwareFileBuilder::pattern(1300, 6);
    // The 1300 image bytes are filled up with 0xFF to 1536, the next multiple of 512.
    for (size_t i = 0; i < 1536; ++i)
        ASSERT_EQ(uint8_t(body[512 + i]), i < 1300 ? image[i] : 0xFF) << i;
    // Variables at 512 + 1536, 0x300 bytes of the pattern then zeros to their quota; the
    // project name variable holds the package's path while it is built.
    const size_t variables = 512 + 1536;
    ASSERT_GE(g_memoryMap.projectNameVariable, 0);
    const size_t nameAt = size_t(g_memoryMap.variables[g_memoryMap.projectNameVariable].offset);
    EXPECT_EQ(body.substr(variables + nameAt, out.size() < 16 ? out.size() : 16), out.substr(0, 16));
    auto expectVariables = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            ASSERT_EQ(uint8_t(body[variables + i]), i < 0x300 ? uint8_t(i * 11 + 3) : 0) << i;
    };
    // The 64 bytes from nameAt are left out of the pattern check because the path lies there. This
    // makes sure the second range still starts inside the quota.
    ASSERT_LT(nameAt + 64, 0x1000u);
    expectVariables(0, nameAt);
    expectVariables(nameAt + 64, 0x1000);
    // The tables start after the variables' full quota, not after their used size: 2048 + 0x1000
    // is offset 6144 in the body.
    EXPECT_EQ(uint8_t(body[variables + 0x1000]), 0x01);  // the tables' used size follows
    EXPECT_EQ(uint8_t(body[variables + 0x1001]), 0x10);

    eFirmwareUpgraderBase reader;
    eFirmwareTarget target;
    target.architecture = 0x82;
    ASSERT_TRUE(reader.loadFirmwareFile(wxString::FromUTF8(out), target));
    // The header's 845 is split into version 84 and sub version 5, and the image length excludes
    // the 20 header bytes.
    EXPECT_EQ(reader.version, 84);
    EXPECT_EQ(reader.subVersion, 5);
    EXPECT_EQ(reader.imageLength, 10240u);
}

TEST_F(PackageBuilder, UnwritableTargetIsReportedAndTheNameRestored)
{
    firmware(5);
    ePromptAnswer pick;
    pick.index = 0;
    testPrompt().push(pick);
    testPrompt().pushButton(wxOK);
    // The parent folder does not exist, so creating the file fails after the firmware was chosen.
    // The name must be restored on this path too.
    EXPECT_FALSE(builder.buildPackage(wxString::FromUTF8(eTestEnv::tempRoot() + "/missing/folder/x.package"), nullptr));
    EXPECT_EQ(promptMessages(), std::vector<wxString>{"Cannot create file to write!"});
    EXPECT_EQ(g_memoryMap.getProjectName(), "Rally car");
}

} // namespace
