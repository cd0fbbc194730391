// Enumeration of the full front end's devices, the device list and device identity.
#include "core/device_record.h"
#include "foundation/configuration.h"
#include "platform/folders.h"
#include "support/core/full_device_rig.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>
#include <wx/config.h>

#include <cstring>
#include <memory>

namespace {

int countOf(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1))
        ++n;
    return n;
}

class eEnumeration : public ::testing::Test {
protected:
    void TearDown() override
    {
        theConfiguration.regConfig().DeleteEntry("lastUsedDevice");
        theConfiguration.regConfig().Flush();
    }
    // More devices on the rig's bus, nibbles 4, 5, ...
    void addDevices(int count)
    {
        for (int i = 0; i < count; ++i) {
            extra.push_back(std::make_unique<eSimFullDevice>("dev" + std::to_string(i), uint8_t(4 + i)));
            rig.bus.attach(*extra.back());
        }
    }
    eFullDeviceRig rig;
    std::vector<std::unique_ptr<eSimFullDevice>> extra;
};

} // namespace

TEST_F(eEnumeration, twoDevicesFourConfirms)
{
    addDevices(1);
    eTraceCapture trace;
    ASSERT_TRUE(rig.comm.enumAllDevices(false));
    const std::string t = trace.text();
    EXPECT_EQ(rig.comm.deviceCount(), 2);
    EXPECT_EQ(countOf(t, "got response: "), 4);
    EXPECT_EQ(countOf(t, "sending confirm: "), 8) << "four pairs, two frames each";
    EXPECT_EQ(countOf(t, "numRecvFrames = 8\n"), 2);
    EXPECT_EQ(countOf(t, "numRecvFrames = 0\n"), 2);
    EXPECT_NE(t.find("enum:\n"), std::string::npos);
    EXPECT_NE(t.find("got response: A3 51 52 53  54 55 56 03\n"), std::string::npos) << t;
    EXPECT_NE(t.find("sending confirm: C3 51 52 53  54 55 56 03\n"), std::string::npos);
    EXPECT_NE(t.find("sending confirm: D4 61 62 63  64 65 66 04\n"), std::string::npos);
    EXPECT_NE(t.find("deviceName:          'Sim device'\n"), std::string::npos);
    EXPECT_NE(t.find("serialNumber:        1234-5673 --- 0 0 5\n"), std::string::npos);
    EXPECT_NE(t.find("enumAllDevices took "), std::string::npos);
    EXPECT_NE(t.find(std::string(52, '=') + "\nfinalize:\n"), std::string::npos);
    // Descending identifiers: the device with nibble 4 (identifiers 0x1004) first.
    EXPECT_EQ(rig.comm.deviceAt(0)->identifierText(1, false), "0410000000000000");
    EXPECT_EQ(rig.comm.deviceAt(1)->identifierText(1, true), "03 10 00 00  00 00 00 00");
    EXPECT_EQ(rig.comm.currentDeviceIndex(), 0);
    EXPECT_TRUE(extra[0]->selected);
    EXPECT_FALSE(rig.device.selected);
    const eDeviceRecord* r = rig.comm.deviceAt(1);
    EXPECT_EQ(r->addressA[0], 0x03);
    EXPECT_EQ(r->addressB[0], 0x03);
    EXPECT_EQ(r->configVersion, 0xFFFF);
    EXPECT_FALSE(r->imageValid);
    EXPECT_TRUE(r->present);
    EXPECT_EQ(r->name, "Sim device");
}

TEST_F(eEnumeration, duplicateResponseConfirmedOnce)
{
    rig.device.duplicateNth(1);
    eTraceCapture trace;
    ASSERT_TRUE(rig.comm.enumAllDevices(false));
    const std::string t = trace.text();
    EXPECT_EQ(countOf(t, "got response: A3 51 52 53  54 55 56 03 -- DUPLICATE\n"), 1) << t;
    EXPECT_EQ(countOf(t, "sending confirm: C3"), 1);
    EXPECT_EQ(rig.comm.deviceCount(), 1);
}

TEST_F(eEnumeration, incrementalRunKeepsTheCurrentDevice)
{
    addDevices(1);
    ASSERT_TRUE(rig.comm.enumAllDevices(false));
    ASSERT_TRUE(rig.comm.selectDevice(1, 100));
    std::vector<uint8_t> image(configImageSize, 0x5C);
    rig.comm.deviceAt(1)->setImage(image.data());
    rig.comm.deviceAt(1)->comment = "kept";
    extra[0]->goSilent(true);
    rig.device.identity[28] = 0x99;  // not part of the identity
    rig.device.identity[29] = 0x98;
    ASSERT_TRUE(rig.comm.enumAllDevices(true));
    EXPECT_EQ(rig.comm.deviceCount(), 2);
    EXPECT_EQ(rig.comm.currentDeviceIndex(), 1);
    EXPECT_TRUE(rig.device.selected);
    EXPECT_TRUE(rig.comm.deviceAt(1)->present);
    EXPECT_FALSE(rig.comm.deviceAt(0)->present);
    EXPECT_EQ(rig.comm.deviceAt(1)->comment, "kept");
    EXPECT_TRUE(rig.comm.deviceAt(1)->imageValid);
    EXPECT_EQ(rig.comm.deviceAt(1)->image[1000], 0x5C);
}

TEST_F(eEnumeration, atMostFiveDevices)
{
    addDevices(4);
    ASSERT_TRUE(rig.comm.enumAllDevices(false));
    ASSERT_EQ(rig.comm.deviceCount(), 5);
    addDevices(1);
    ASSERT_TRUE(rig.comm.enumAllDevices(true));
    EXPECT_EQ(rig.comm.deviceCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(rig.comm.deviceAt(i)->present);
    const uint8_t sixth = rig.comm.deviceAt(0)->identity[0];
    EXPECT_NE(sixth, 0x09) << "the sixth (nibble 9) is not listed";
    for (int i = 0; i < 5; ++i)
        EXPECT_NE(rig.comm.deviceAt(i)->identity[0], 0x09);
}

TEST_F(eEnumeration, lastUsedDeviceFromTheSettingsFile)
{
    addDevices(2);
    theConfiguration.regConfig().Write("lastUsedDevice", "1234-5675");
    theConfiguration.regConfig().Flush();
    const std::string file =
        eTestEnv::readFile(eFolders::join(eFolders::settingsFolder(), "KESTREL.conf").ToStdString());
    ASSERT_NE(file.find("lastUsedDevice=1234-5675"), std::string::npos) << file;
    ASSERT_TRUE(rig.comm.enumAllDevices(false));
    ASSERT_EQ(rig.comm.deviceCount(), 3);
    EXPECT_EQ(rig.comm.currentDeviceRecord()->getSerialText(), "1234-5675");
    EXPECT_TRUE(extra[1]->selected);
    EXPECT_EQ(rig.comm.findLastUsedDevice(-7), 0) << "the device with nibble 5 sorts first";
    theConfiguration.regConfig().Write("lastUsedDevice", "9999-9999");
    EXPECT_EQ(rig.comm.findLastUsedDevice(-7), -7);
}

TEST_F(eEnumeration, failuresAndTheSelectReply)
{
    // Nobody answers.
    rig.device.goSilent(true);
    EXPECT_FALSE(rig.comm.enumAllDevices(false));
    EXPECT_EQ(rig.comm.deviceCount(), 0);
    rig.device.goSilent(false);
    // The request cannot be sent.
    rig.adapter.refuseFrame(1);
    {
        eTraceCapture trace;
        EXPECT_FALSE(rig.comm.enumAllDevices(false));
        EXPECT_NE(trace.text().find("send failed\n"), std::string::npos);
    }
    // A confirm that gets fewer than 8 frames: the device is not listed.
    rig.device.dropNth(5);
    EXPECT_FALSE(rig.comm.enumAllDevices(false));
    EXPECT_EQ(rig.comm.deviceCount(), 0);
    rig.bus.clearFaults();
    // Select outside the list.
    testPrompt().clear();
    EXPECT_FALSE(rig.comm.selectDevice(3, 100));
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message, "Device #4 not connected.");
    // A reply without the 3 and 2 nibbles: state reset, false.
    ASSERT_TRUE(rig.comm.enumAllDevices(false));
    EXPECT_EQ(rig.comm.firmwareVersion, 192);
    EXPECT_EQ(rig.comm.firmwareCrc, 0xBEEF);
    EXPECT_EQ(rig.comm.bootloaderVersion, 7);
    rig.device.corruptNth(1, 4, 0x30);
    eTraceCapture trace;
    EXPECT_FALSE(rig.comm.selectDevice(0, 100));
    EXPECT_EQ(rig.comm.firmwareVersion, 0);
    EXPECT_EQ(rig.comm.deviceState, 1);
    EXPECT_NE(trace.text().find("sending finalize: F3 51 52 53  54 55 56 03\n"), std::string::npos) << trace.text();
    EXPECT_NE(trace.text().find("sending finalize: 93 61 62 63  64 65 66 03\n"), std::string::npos);
}

TEST(eDeviceRecordTest, identityTexts)
{
    eDeviceRecord r;
    struct eRevision {
        uint8_t code;
        const char* text;
    };
    for (const eRevision c : {eRevision{0x69, "XA1"}, eRevision{0x00, "A"}, eRevision{0x06, "B2"},
                              eRevision{0xFF, "YL3"}, eRevision{0xD0, "YA"}}) {
        r.identity[30] = c.code;
        EXPECT_EQ(r.getRevisionText(), c.text) << int(c.code);
    }
    struct eSerial {
        uint8_t s0, s1, s2, s3, s4;
        const char* text;
    };
    for (const eSerial c : {eSerial{0, 0x12, 0x34, 0x56, 0x78, "1234-5678"}, eSerial{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, ""},
                            eSerial{0, 0x12, 0x3A, 0x56, 0x78, ""}, eSerial{1, 0, 0, 0, 1, "004-2949-67297"},
                            eSerial{232, 0xD4, 0xA5, 0x0F, 0xFF, "999-9999-99999"},
                            eSerial{232, 0xD4, 0xA5, 0x10, 0x00, ""}, eSerial{233, 0, 0, 0, 0, ""}}) {
        r.identity[31] = c.s0;
        r.identity[24] = c.s1;
        r.identity[25] = c.s2;
        r.identity[26] = c.s3;
        r.identity[27] = c.s4;
        EXPECT_EQ(r.getSerialText(), c.text) << int(c.s0);
    }
    std::memset(r.identity + 32, 0xFF, 32);
    EXPECT_EQ(r.getNameText(), "");
    EXPECT_EQ(eDeviceRecord::nameFromIdentity(r.identity), wxString(' ', 32)) << "the list keeps blanks";
    std::memcpy(r.identity + 32, "AB\xFF" "C\0zz", 7);
    EXPECT_EQ(r.getNameText(), wxString::FromUTF8("AB\xC3\xBF" "C"));
    EXPECT_EQ(eDeviceRecord::nameFromIdentity(r.identity), "AB C");
}

TEST(eDeviceRecordTest, serialAndRevisionStored)
{
    eDeviceRecord r;
    r.identity[28] = 9;
    eSerialNumber shortSerial;
    ASSERT_TRUE(shortSerial.set("87654321", false));
    r.setSerialAndRevision(shortSerial, 70, 9);
    EXPECT_EQ(r.identity[30], 63 * 4 + 3);
    EXPECT_EQ(r.identity[28], 0);
    EXPECT_EQ(r.identity[31], 0);
    EXPECT_EQ(r.identity[24], 0x87);
    EXPECT_EQ(r.identity[27], 0x21);
    EXPECT_EQ(r.getSerialText(), "8765-4321");
    eSerialNumber longSerial;
    ASSERT_TRUE(longSerial.set("123456789012", false));
    r.setSerialAndRevision(longSerial, 1, 2);
    EXPECT_EQ(r.getRevisionText(), "B2");
    EXPECT_EQ(r.getSerialText(), "123-4567-89012");
    EXPECT_EQ(r.identity[31], 0x1C);  // 123456789012 = 0x1CBE991A14
    EXPECT_EQ(r.identity[27], 0x14);
}

TEST(eDeviceRecordTest, imageDefaultsUntilSet)
{
    eDeviceRecord r;
    std::vector<uint8_t> defaults(100, 0x33);
    defaults[5] = 0x42;
    setDefaultConfigImage(defaults.data(), defaults.size());
    std::vector<uint8_t> out(configImageSize, 0xEE);
    r.getImage(out.data());
    EXPECT_EQ(out[5], 0x42);
    EXPECT_EQ(out[99], 0x33);
    EXPECT_EQ(out[100], 0) << "past the default image";
    EXPECT_EQ(out[configImageSize - 1], 0);
    setDefaultConfigImage(nullptr, 0);
    r.getImage(out.data());
    EXPECT_EQ(out[5], 0) << "no default image: zeros";
    std::vector<uint8_t> mine(configImageSize, 0x17);
    r.setImage(mine.data());
    r.getImage(out.data());
    EXPECT_EQ(out[5], 0x17);
    EXPECT_TRUE(r.imageValid);
}
