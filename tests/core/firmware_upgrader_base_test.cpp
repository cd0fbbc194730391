// Reading and checking device firmware files: real files written to disk, good and broken.
#include "core/crc16.h"
#include "core/firmware_upgrader_base.h"
#include "foundation/product.h"
#include "foundation/ui_utilities.h"
#include "support/core/firmware_file_builder.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// The full front end's target: architecture 2, nothing else.
eFirmwareTarget fullFrontEndTarget()
{
    // The fields not set here keep the type's defaults, under which the program version and
    // minimum version checks refuse nothing.
    eFirmwareTarget t;
    t.architecture = 2;
    return t;
}

// The builder's own defaults fill in the rest: written unchanged, this gives a format 2 file with
// correct CRCs and version 53.2, the result which most rows of the case table expect. The
// 1000-byte image ends 24 bytes short of 1024, which the padding test depends on.
eFirmwareFileBuilder goodFile()
{
    eFirmwareFileBuilder f;
    f.architecture = 2;
    f.image = eFirmwareFileBuilder::pattern(1000);
    return f;
}

// One row of the format table: how to alter a good file, the name to save it under, the device it
// is meant for and the outcome. A null change writes the good file as it is. The name matters only
// when the header holds version 0, because the version is then taken from the name.
struct eLoadCase {
    const char* what;
    std::function<void(eFirmwareFileBuilder&)> change;
    const char* fileName;
    eFirmwareTarget target;
    const char* message;  // empty: loads
    // A row that must fail has 0 here, since a failed load resets the version.
    int version;
    int subVersion;
};

// Setting informationPresent turns on the comparison with the program version the file asks for. A
// minimumMajor of 0 sets no lower limit, while 54 makes the loader refuse a 53.2 file.
eFirmwareTarget compactTarget(uint8_t programMajor, uint8_t programMinor, uint8_t minimumMajor = 0)
{
    eFirmwareTarget t = fullFrontEndTarget();
    t.informationPresent = 1;
    t.programMajor = programMajor;
    t.programMinor = programMinor;
    t.minimumFirmwareMajor = minimumMajor;
    return t;
}


} // namespace

// GoogleTest builds a new fixture for each test, so each one starts with an unused upgrader. Loads
// within one test share it, and some tests use that to check that nothing is left over from the
// load before.
class eFirmwareFileTest : public ::testing::Test {
protected:
    std::string folder = eTestEnv::freshFolder("firmware");
    std::unique_ptr<eFirmwareUpgraderBase> upgrader = std::make_unique<eFirmwareUpgraderBase>();
};

// The marks of a new object differ from those of a failed load, which leaves version and
// imageLength at 0. Code that asks whether an image is present has to allow for both states.
TEST_F(eFirmwareFileTest, constructionMarksNothingLoaded)
{
    EXPECT_EQ(upgrader->version, 0xFFFF);
    EXPECT_EQ(upgrader->subVersion, 255);
    EXPECT_EQ(upgrader->imageLength, 0xFFFFFFFFu);
}

// Each row is written to disk and loaded through the same upgrader, so a failing row that follows
// a good one also proves that the old version and length are cleared. Rows with two faults fix the
// order of the checks: header CRC, then required program version, then format number.
TEST_F(eFirmwareFileTest, casesOfTheFileFormat)
{
    // The rows keep only a char pointer into this text and the next one, so both strings must be
    // named variables that outlive the table.
    const std::string v3 = wxString::Format("The firmware file format V%i is not supported by the application.\n"
                                            "Please download the latest version from ",
                                            3)
                               .ToStdString() +
                           makerWebAddress.ToStdString();
    const std::string needs27 = "This firmware requires Kestrel Desk version 2.7 or newer.\nPlease download it from " +
                                makerWebAddress.ToStdString();
    // Worked rows: with 1000 image bytes, a stated length of 999 leaves one byte of junk and 1001
    // means a truncated file. In names, KESTREL_1_234_5 gives 1 * 1000 + 234 = 1234, sub-version
    // 5; KESTREL_53_17 gives 17 % 10 = 7; 70000 is refused because 16 bits end at 65535.
    const eLoadCase cases[] = {
        {"format 2, good CRCs", nullptr, "fw.bin", fullFrontEndTarget(), "", 53, 2},
        {"format 1, good CRCs", [](auto& f) { f.formatVersion = 1; }, "fw.bin", fullFrontEndTarget(), "", 53, 2},
        {"format 1, wrong header CRC is not checked",
         [](auto& f) {
             // Format 1 loads with the same false CRC value that makes the format 2 row below
             // fail.
             f.formatVersion = 1;
             f.headerCrc = 0x1234;
         },
         "fw.bin", fullFrontEndTarget(), "", 53, 2},
        {"format 2, wrong header CRC", [](auto& f) { f.headerCrc = 0x1234; }, "fw.bin", fullFrontEndTarget(),
         "Wrong CRC of the firmware file header.", 0, 0},
        {"format 2, header CRC covers the extension blocks",
         [](auto& f) {
             // Forty-eight bytes are three blocks of 16, the unit in which the header counts its
             // extension.
             f.extension = std::vector<uint8_t>(48, 0x11);
             f.headerCrc = 0;
         },
         "fw.bin", fullFrontEndTarget(), "Wrong CRC of the firmware file header.", 0, 0},
        {"format 2 with extension blocks", [](auto& f) { f.extension = std::vector<uint8_t>(48, 0x11); }, "fw.bin",
         fullFrontEndTarget(), "", 53, 2},
        {"extension blocks and an empty image",
         [](auto& f) {
             // The header stays consistent here, so the load gets past its CRC and fails on the
             // image length of zero.
             f.extension = std::vector<uint8_t>(48, 0x11);
             f.image.clear();
         },
         "fw.bin", fullFrontEndTarget(), "Firmware file contains no image.", 0, 0},
        {"format 3 with good CRCs", [](auto& f) { f.formatVersion = 3; }, "fw.bin", fullFrontEndTarget(), v3.c_str(),
         0, 0},
        {"format 3, wrong header CRC comes first",
         [](auto& f) {
             // Both the format and the CRC are bad; the expected text shows that the CRC is tested
             // before the format number is judged.
             f.formatVersion = 3;
             f.headerCrc = 1;
         },
         "fw.bin", fullFrontEndTarget(), "Wrong CRC of the firmware file header.", 0, 0},
        {"format 3 needing a newer program: program version first",
         [](auto& f) {
             // Both the format and the required program 2.7 are too new for a 2.5 target. The user
             // is told about the program version, not about the format.
             f.formatVersion = 3;
             f.requiredProgramMinor = 7;
         },
         "fw.bin", compactTarget(2, 5), needs27.c_str(), 0, 0},
        {"newer program required",
         [](auto& f) {
             f.requiredProgramMajor = 2;
             f.requiredProgramMinor = 7;
         },
         "fw.bin", compactTarget(2, 5), needs27.c_str(), 0, 0},
        {"same program version", [](auto& f) { f.requiredProgramMinor = 5; }, "fw.bin", compactTarget(2, 5), "", 53,
         2},
        {"no program information: no version test", [](auto& f) { f.requiredProgramMajor = 9; }, "fw.bin",
         fullFrontEndTarget(), "", 53, 2},
        {"architecture mismatch", [](auto& f) { f.architecture = 1; }, "fw.bin", fullFrontEndTarget(),
         "This firmware is not compatible with such device (arch mismatch).", 0, 0},
        {"one byte of junk", [](auto& f) { f.imageLength = uint32_t(f.image.size() - 1); }, "fw.bin",
         fullFrontEndTarget(), "Firmware file has junk at the end.", 0, 0},
        {"one byte missing", [](auto& f) { f.imageLength = uint32_t(f.image.size() + 1); }, "fw.bin",
         fullFrontEndTarget(), "Firmware file is truncated.", 0, 0},
        {"bytes after the image", [](auto& f) { f.trailer = {1, 2, 3}; }, "fw.bin", fullFrontEndTarget(),
         "Firmware file has junk at the end.", 0, 0},
        {"wrong image CRC", [](auto& f) { f.imageCrc = uint16_t(~calculateCrc16(f.image.data(), f.image.size())); }, "fw.bin",
         fullFrontEndTarget(), "Wrong CRC of the firmware file.", 0, 0},
        {"image of exactly 1 MiB", [](auto& f) { f.image = eFirmwareFileBuilder::pattern(1048576); }, "fw.bin",
         fullFrontEndTarget(), "", 53, 2},
        {"image one byte above 1 MiB", [](auto& f) { f.image = eFirmwareFileBuilder::pattern(1048577); }, "fw.bin",
         fullFrontEndTarget(), "Firmware file too large.", 0, 0},
        {"version from the file name", [](auto& f) { f.firmwareVersion = 0; }, "KESTREL_53_2.bin",
         fullFrontEndTarget(), "", 53, 2},
        {"long version from the file name", [](auto& f) { f.firmwareVersion = 0; }, "KESTREL_1_234_5.bin",
         fullFrontEndTarget(), "", 1234, 5},
        {"sub-version digits modulo 10", [](auto& f) { f.firmwareVersion = 0; }, "KESTREL_53_17.bin",
         fullFrontEndTarget(), "", 53, 7},
        {"no sub-version digits", [](auto& f) { f.firmwareVersion = 0; }, "KESTREL_53_x.bin", fullFrontEndTarget(),
         "", 53, 0},
        {"one underscore only", [](auto& f) { f.firmwareVersion = 0; }, "KESTREL_53.bin", fullFrontEndTarget(),
         "Could not parse firmware version from the file name.", 0, 0},
        {"no number between the underscores", [](auto& f) { f.firmwareVersion = 0; }, "KESTREL_5a_2.bin",
         fullFrontEndTarget(), "Could not parse firmware version from the file name.", 0, 0},
        {"a version that does not fit 16 bits", [](auto& f) { f.firmwareVersion = 0; }, "KESTREL_70000_1.bin",
         fullFrontEndTarget(), "Could not parse firmware version from the file name.", 0, 0},
        {"short middle part of the long form", [](auto& f) { f.firmwareVersion = 0; }, "KESTREL_1_23_5.bin",
         fullFrontEndTarget(), "Could not parse firmware version from the file name.", 0, 0},
        {"version below the device's minimum", nullptr, "fw.bin", compactTarget(2, 5, 54),
         "This device requires firmware version 54.0 or later.", 0, 0},
        {"version at the device's minimum", nullptr, "fw.bin", compactTarget(2, 5, 53), "", 53, 2},
    };
    // Clearing the prompt at the start of each row is what lets the row count its own message
    // boxes.
    for (const eLoadCase& c : cases) {
        SCOPED_TRACE(c.what);
        testPrompt().clear();
        eFirmwareFileBuilder f = goodFile();
        // An empty std::function throws when called, so rows with a null change must skip the
        // call.
        if (c.change)
            c.change(f);
        const std::string path = folder + "/" + c.fileName;
        f.writeTo(path);
        const bool loaded = upgrader->loadFirmwareFile(wxString::FromUTF8(path), c.target);
        // The empty message doubles as the mark of a row that must load.
        EXPECT_EQ(loaded, std::string(c.message).empty());
        EXPECT_EQ(upgrader->version, c.version);
        if (loaded) {
            EXPECT_EQ(upgrader->subVersion, c.subVersion);
            EXPECT_EQ(upgrader->imageLength, f.image.size());
            // Only the first f.image.size() bytes are compared; the filling behind them has its
            // own test below.
            EXPECT_TRUE(std::equal(f.image.begin(), f.image.end(), upgrader->image.begin()));
            EXPECT_EQ(testPrompt().count(), 0u);
        } else {
            // A refused file must not leave a usable length, whichever check refused it.
            EXPECT_EQ(upgrader->imageLength, 0u);
            // This must be an ASSERT, because last() below needs a recorded box to return.
            ASSERT_EQ(testPrompt().count(), 1u);
            const ePromptRecord box = testPrompt().last();
            EXPECT_EQ(box.kind, "message");
            EXPECT_EQ(box.caption, productTitle);
            EXPECT_EQ(box.message.ToStdString(), c.message);
            // The mask ignores other style bits and demands both the OK button and the error icon.
            EXPECT_EQ(box.style & (wxOK | wxICON_ERROR), wxOK | wxICON_ERROR);
        }
    }
}

// These files are too damaged for the builder, so their bytes are spelled out. The fixed header is
// 20 bytes and a file must be longer than that: 20 bytes or fewer count as corrupted, while 21
// bytes reach the test of the leading "fwh1".
TEST_F(eFirmwareFileTest, shortAndForeignFiles)
{
    const struct {
        const char* what;
        // A std::string keeps the zero bytes that a plain C string would end at. In the row with
        // missing blocks, byte 5 announces four blocks of 16, that is 64 bytes, but only the
        // single "x" follows the header.
        std::string bytes;
        const char* message;
    } cases[] = {
        {"21 bytes with a wrong magic", std::string("fwh2") + std::string(17, '\0'), "Wrong file header."},
        {"exactly 20 bytes", std::string("fwh1") + std::string(16, '\0'), "File corrupted."},
        {"one byte", "f", "File corrupted."},
        {"empty", "", "File corrupted."},
        {"extension blocks missing", std::string("fwh1\x01\x04") + std::string(14, '\0') + "x",
         "Read file error."},
        {"text file", "This is not a firmware file at all.\n", "Wrong file header."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testPrompt().clear();
        const std::string path = folder + "/broken.bin";
        eTestEnv::writeFile(path, c.bytes);
        EXPECT_FALSE(upgrader->loadFirmwareFile(wxString::FromUTF8(path), fullFrontEndTarget()));
        EXPECT_EQ(upgrader->version, 0);
        EXPECT_EQ(upgrader->imageLength, 0u);
        ASSERT_EQ(testPrompt().count(), 1u);
        EXPECT_EQ(testPrompt().last().message.ToStdString(), c.message);
        // The file is left as it was.
        EXPECT_EQ(eTestEnv::readFile(path), c.bytes);
    }
}

// A path that does not exist resets the fields like other failures, but the loader adds no message
// box of its own.
TEST_F(eFirmwareFileTest, aMissingFileFailsWithoutAMessage)
{
    EXPECT_FALSE(upgrader->loadFirmwareFile(wxString::FromUTF8(folder + "/none.bin"), fullFrontEndTarget()));
    EXPECT_EQ(upgrader->version, 0);
    EXPECT_EQ(upgrader->imageLength, 0u);
    EXPECT_EQ(testPrompt().count(), 0u);
}

// Unlike the missing file, a folder does lead to a message, the same one as a file that ends
// inside its extension blocks.
TEST_F(eFirmwareFileTest, aFolderIsAReadError)
{
    EXPECT_FALSE(upgrader->loadFirmwareFile(wxString::FromUTF8(folder), fullFrontEndTarget()));
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message, "Read file error.");
}

// Loads 4096 zero bytes first and 1000 pattern bytes second into the same upgrader. Without
// refilling the buffer, positions 1000 to 4095 would still hold zeros from the first file.
TEST_F(eFirmwareFileTest, theLastPageIsPaddedWithFF)
{
    eFirmwareFileBuilder f = goodFile();
    f.writeTo(folder + "/fw.bin");
    // A previous, longer image must not leave its bytes behind.
    eFirmwareFileBuilder longer = goodFile();
    longer.image = std::vector<uint8_t>(4096, 0x00);
    longer.writeTo(folder + "/long.bin");
    ASSERT_TRUE(upgrader->loadFirmwareFile(wxString::FromUTF8(folder + "/long.bin"), fullFrontEndTarget()));
    ASSERT_TRUE(upgrader->loadFirmwareFile(wxString::FromUTF8(folder + "/fw.bin"), fullFrontEndTarget()));
    EXPECT_EQ(upgrader->imageLength, 1000u);
    // The rest of the 1024-byte page, 24 bytes, is checked one by one so that a failure names its
    // position.
    for (size_t i = 1000; i < 1024; ++i)
        EXPECT_EQ(upgrader->image[i], 0xFF) << i;
    // The buffer has room for 1 MiB whatever the file's size, and each of the 1047576 bytes after
    // the image must be 0xFF.
    EXPECT_EQ(std::count(upgrader->image.begin() + 1000, upgrader->image.end(), 0xFF), 1048576 - 1000);
}

// The folder name holds two underscores with numbers of its own. A parser given the whole path
// could read 7.1 from it, or find a version for firmware.bin, whose own name has none.
TEST_F(eFirmwareFileTest, theVersionComesFromTheNameNotTheFolder)
{
    const std::string dir = eTestEnv::freshFolder("tools_7_1");
    eFirmwareFileBuilder f = goodFile();
    f.firmwareVersion = 0;
    f.writeTo(dir + "/KESTREL_53_2.bin");
    ASSERT_TRUE(upgrader->loadFirmwareFile(wxString::FromUTF8(dir + "/KESTREL_53_2.bin"), fullFrontEndTarget()));
    EXPECT_EQ(upgrader->version, 53);
    EXPECT_EQ(upgrader->subVersion, 2);
    testPrompt().clear();
    f.writeTo(dir + "/firmware.bin");
    EXPECT_FALSE(upgrader->loadFirmwareFile(wxString::FromUTF8(dir + "/firmware.bin"), fullFrontEndTarget()));
    EXPECT_EQ(testPrompt().last().message, "Could not parse firmware version from the file name.");
}

// The file asks for program 99, another device type and another device name, yet loads, since this
// target carries no information to compare them with. The stored version 10 splits into 10 / 10 =
// 1 and 10 % 10 = 0.
TEST_F(eFirmwareFileTest, theFullFrontEndTargetPassesEveryDeviceCheck)
{
    eFirmwareFileBuilder f = goodFile();
    f.requiredProgramMajor = 99;
    f.deviceType = 7;
    f.setDeviceName("something else");
    f.firmwareVersion = 10;
    f.writeTo(folder + "/fw.bin");
    EXPECT_TRUE(upgrader->loadFirmwareFile(wxString::FromUTF8(folder + "/fw.bin"), fullFrontEndTarget()));
    EXPECT_EQ(upgrader->version, 1);
    EXPECT_EQ(upgrader->subVersion, 0);
}

namespace {

// A device check that refuses with its own text, or with none.
class eRefusingUpgrader : public eFirmwareUpgraderBase {
public:
    wxString reason;
    // Counts the calls, so a test can tell a check that refused from one that was not reached.
    int calls = 0;
    bool checkFirmware(wxString& error, const eFirmwareTarget&) override
    {
        // The base class has to show whatever text is left in error and treat false as a refusal,
        // even when that text is empty.
        ++calls;
        error = reason;
        return false;
    }
};

} // namespace

// First the architecture matches and the overridden check refuses; then the architecture is wrong
// and the check must not run at all.
TEST_F(eFirmwareFileTest, theDeviceCheckRunsAfterTheArchitectureAndShowsItsText)
{
    eRefusingUpgrader refusing;
    eFirmwareFileBuilder f = goodFile();
    f.writeTo(folder + "/fw.bin");
    // The empty reason still has to produce one box, so a refusal is never silent.
    for (const char* reason : {"not this device", ""}) {
        SCOPED_TRACE(reason);
        testPrompt().clear();
        refusing.reason = reason;
        EXPECT_FALSE(refusing.loadFirmwareFile(wxString::FromUTF8(folder + "/fw.bin"), fullFrontEndTarget()));
        ASSERT_EQ(testPrompt().count(), 1u);
        EXPECT_EQ(testPrompt().last().message, reason);
        EXPECT_EQ(refusing.version, 0);
    }
    f.architecture = 9;
    f.writeTo(folder + "/fw.bin");
    // Comparing with the count taken here shows that architecture 9 ended the load before
    // checkFirmware.
    const int before = refusing.calls;
    testPrompt().clear();
    EXPECT_FALSE(refusing.loadFirmwareFile(wxString::FromUTF8(folder + "/fw.bin"), fullFrontEndTarget()));
    EXPECT_EQ(refusing.calls, before);
    EXPECT_EQ(testPrompt().last().message, "This firmware is not compatible with such device (arch mismatch).");
}

// Guards against an error shared by our writer and our reader, which a round trip through both
// would hide. It needs Python with the crcmod module.
TEST_F(eFirmwareFileTest, aFileWrittenByAnIndependentWriterLoads)
{
    // Written with Python's struct and crcmod, sharing nothing with our CRC or writer.
    const std::string script = folder + "/write.py";
    // The script builds 20 header bytes and a 32-byte extension, which it counts as 32 / 16 = 2
    // blocks. The header CRC is computed with its own field, bytes 6 and 7, still zero, and is
    // then put there low byte first. Any writer must keep to that order.
    eTestEnv::writeFile(script, R"(import struct, sys, crcmod.predefined
crc = crcmod.predefined.mkCrcFun('modbus')
image = bytes((i * 31 + 7) & 0xFF for i in range(777))
ext = b'KVQ16'.ljust(32, b'\0')
head = b'fwh1' + bytes([2, len(ext) // 16]) + b'\0\0' + bytes([2, 5]) + struct.pack('<HIHBB', 0, len(image), crc(image), 2, 1) + ext
head = head[:6] + struct.pack('<H', crc(head)) + head[8:]
open(sys.argv[1], 'wb').write(head + image)
)");
    // The header holds version 0, so 84 and 5 can only come from this name.
    const std::string path = folder + "/KESTREL_84_5.bin";
    std::string output;
    ASSERT_EQ(eTestEnv::run(eTestEnv::python() + " " + script + " " + path, &output), 0) << output;
    eFirmwareTarget target = fullFrontEndTarget();
    target.informationPresent = 1;
    // The file asks for exactly program 2.5, the lowest version that still passes.
    target.programMajor = 2;
    target.programMinor = 5;
    ASSERT_TRUE(upgrader->loadFirmwareFile(wxString::FromUTF8(path), target));
    EXPECT_EQ(upgrader->version, 84);
    EXPECT_EQ(upgrader->subVersion, 5);
    EXPECT_EQ(upgrader->imageLength, 777u);
    EXPECT_EQ(upgrader->deviceType(), 1);
    // Reading it as a C string works because the name is filled up to 32 bytes with zeros.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(upgrader->extension())), "KVQ16");
    // The same formula as in the script: byte 0 is 7, byte 1 is 38, and the sum wraps at 256.
    for (size_t i = 0; i < 777; ++i)
        ASSERT_EQ(upgrader->image[i], uint8_t((i * 31 + 7) & 0xFF)) << i;
    EXPECT_EQ(upgrader->image[777], 0xFF);
    // Our writer gives the same bytes.
    eFirmwareFileBuilder f;
    f.requiredProgramMajor = 2;
    f.requiredProgramMinor = 5;
    f.firmwareVersion = 0;
    f.architecture = 2;
    f.deviceType = 1;
    f.setDeviceName("KVQ16");
    f.image.assign(upgrader->image.begin(), upgrader->image.begin() + 777);
    const std::vector<uint8_t> ours = f.build();
    // Comparing whole files covers the field order, byte order, both CRCs and the extension
    // filling at once.
    EXPECT_EQ(std::string(ours.begin(), ours.end()), eTestEnv::readFile(path));
}
