// The smaller configuration writes as the device receives them: changed and single variables,
// the name field, the web address, calibration data, the capture items 9D and 9E, and the
// results of a write offline or refused by the device.
#include "model/memorymap/configuration_writes.h"
#include "config_device_fixture.h"
#include "full/deviceservices/table_transfer.h"
#include "core/device_record.h"
#include "core/packet_buffer.h"
#include "support/scripted_prompt.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using eBytes = std::vector<uint8_t>;

class ConfigurationItems : public eConfigDeviceTest {
protected:
    void SetUp() override
    {
        eConfigDeviceTest::SetUp();
        g_memoryMap.clearDirtyFlags();
    }
    // The payloads the device applied since the mark, whole (code, length, data).
    std::vector<eBytes> appliedSince(size_t mark) const
    {
        const auto& all = rig.device.appliedPayloads;
        return std::vector<eBytes>(all.begin() + std::ptrdiff_t(mark), all.end());
    }
    static eBytes head(const eBytes& payload, size_t n) { return eBytes(payload.begin(), payload.begin() + n); }
    // A variable of the shipped definition with a size, and its index.
    static int32_t someVariable()
    {
        for (int32_t i = 0; i < g_memoryMap.variables.getCount(); ++i)
            if (g_memoryMap.variables[i].getSize() >= 2 && g_memoryMap.variables[i].offset > 0)
                return i;
        return -1;
    }
};

} // namespace

TEST_F(ConfigurationItems, dirtyVariablesOnlyWhenSomethingChanged)
{
    const size_t mark = rig.device.appliedPayloads.size();
    EXPECT_TRUE(writeDirtyVariables(g_memoryMap, rig.comm, rig.transport)) << "nothing changed";
    EXPECT_EQ(appliedSince(mark).size(), 0u) << "no packet";

    const int32_t v = someVariable();
    ASSERT_GE(v, 0);
    const eMemoryMapVarEntry& entry = g_memoryMap.variables[v];
    uint8_t* at = g_memoryMap.working().bytes + entry.offset;
    at[0] = 0x5A;
    at[1] = 0xC3;
    g_memoryMap.markVariableDirty(v);
    ASSERT_TRUE(writeDirtyVariables(g_memoryMap, rig.comm, rig.transport));
    EXPECT_EQ(image.image[entry.offset], 0x5A);
    EXPECT_EQ(image.image[entry.offset + 1], 0xC3);
    EXPECT_FALSE(rig.device.appliedPayloads.empty());
    EXPECT_EQ(rig.device.appliedPayloads.back()[0], 0x97) << "a write memory item";

    // Offline: false, nothing sent; refused by the device: false.
    g_memoryMap.markVariableDirty(v);
    rig.comm.setConnected(false);
    const size_t offline = rig.device.appliedPayloads.size();
    EXPECT_FALSE(writeDirtyVariables(g_memoryMap, rig.comm, rig.transport));
    EXPECT_FALSE(writeSingleVariableAt(g_memoryMap, rig.comm, rig.transport, v));
    EXPECT_EQ(rig.device.appliedPayloads.size(), offline);
    rig.comm.setConnected(true);
    rig.device.verdict = [](const uint8_t*, size_t) -> uint8_t { return 3; };
    EXPECT_FALSE(writeDirtyVariables(g_memoryMap, rig.comm, rig.transport));
    EXPECT_FALSE(writeSingleVariableAt(g_memoryMap, rig.comm, rig.transport, v));
    rig.device.verdict = nullptr;
}

TEST_F(ConfigurationItems, singleVariableByEntryAndIndex)
{
    const int32_t v = someVariable();
    ASSERT_GE(v, 0);
    const eMemoryMapVarEntry& entry = g_memoryMap.variables[v];
    g_memoryMap.working().bytes[entry.offset] = 0x21;
    ASSERT_TRUE(writeSingleVariableAt(g_memoryMap, rig.comm, rig.transport, v));
    EXPECT_EQ(image.image[entry.offset], 0x21);
    g_memoryMap.working().bytes[entry.offset] = 0x42;
    ASSERT_TRUE(writeSingleVariable(g_memoryMap, rig.comm, rig.transport, entry));
    EXPECT_EQ(image.image[entry.offset], 0x42);
    EXPECT_FALSE(writeSingleVariableAt(g_memoryMap, rig.comm, rig.transport, -1));
    EXPECT_FALSE(writeSingleVariableAt(g_memoryMap, rig.comm, rig.transport, g_memoryMap.variables.getCount()));
}

TEST_F(ConfigurationItems, itemsAsBytes)
{
    eBytes calibration(160);
    for (size_t i = 0; i < calibration.size(); ++i)
        calibration[i] = uint8_t(200 - i);
    eDeviceRecord* record = rig.comm.currentDeviceRecord();
    ASSERT_NE(record, nullptr);
    const eBytes identityPart(record->identity + 24, record->identity + 32);

    eBytes alpha = {0xA6, 0x00, 0x20, 'A', 'l', 'p', 'h', 'a'};
    alpha.resize(3 + 32, 0);
    eBytes empty = {0xA6, 0x00, 0x20};
    empty.resize(3 + 32, 0xFF);
    eBytes calibrationItem = {0xA7, 0x00, 0xA8};
    calibrationItem.insert(calibrationItem.end(), identityPart.begin(), identityPart.end());
    calibrationItem.insert(calibrationItem.end(), calibration.begin(), calibration.end());
    eBytes url = {0xB3, 0x02, 0x00};
    std::string address = "http://";
    while (address.size() < 510)
        address += "x";
    address += "\xC3\xA4";  // two UTF-8 bytes: 512 in all
    url.insert(url.end(), address.begin(), address.end());

    const struct {
        const char* name;
        std::function<bool()> write;
        eBytes payload;
    } cases[] = {
        {"name", [&] { return writeDeviceName(rig.comm, rig.transport, "Alpha"); }, alpha},
        {"empty name", [&] { return writeDeviceName(rig.comm, rig.transport, ""); }, empty},
        {"calibration", [&] { return writeCalibrationData(rig.comm, rig.transport, calibration.data()); },
         calibrationItem},
        {"url", [&] { return writeCustomUrl(rig.transport, wxString::FromUTF8(address.c_str())); }, url},
        {"capture", [&] { return sendItem9D(rig.transport, 1, 0x8030); }, eBytes{0x9D, 0x00, 0x03, 0x01, 0x80, 0x30}},
        {"capture stop", [&] { return sendItem9E(rig.transport); }, eBytes{0x9E, 0x00, 0x00}},
    };
    for (const auto& c : cases) {
        const size_t mark = rig.device.appliedPayloads.size();
        ASSERT_TRUE(c.write()) << c.name;
        const std::vector<eBytes> applied = appliedSince(mark);
        ASSERT_EQ(applied.size(), 1u) << c.name;
        ASSERT_GE(applied[0].size(), c.payload.size()) << c.name;
        EXPECT_EQ(head(applied[0], c.payload.size()), c.payload) << c.name;
    }
    EXPECT_EQ(config.calibration, calibration);
    EXPECT_EQ(config.calibrationIdentity, identityPart);
    EXPECT_EQ(config.url, address);
    ASSERT_EQ(config.captureRequests.size(), 1u);
    EXPECT_EQ(config.captureStops, 1);
    EXPECT_EQ(eBytes(rig.device.identity + 32, rig.device.identity + 64), eBytes(32, 0xFF)) << "the empty name last";
    EXPECT_EQ(eBytes(record->identity + 32, record->identity + 64), eBytes(32, 0xFF));
}

TEST_F(ConfigurationItems, itemsAppendedToAPacket)
{
    ePacketBuffer packet;
    ASSERT_TRUE(addItem9D(packet, 1, 0x0212));
    ASSERT_TRUE(addItem9E(packet));
    const size_t mark = rig.device.appliedPayloads.size();
    ASSERT_TRUE(sendPacketAndSnapshot(g_memoryMap, rig.transport, packet));
    const std::vector<eBytes> applied = appliedSince(mark);
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(head(applied[0], 9), (eBytes{0x9D, 0x00, 0x03, 0x01, 0x02, 0x12, 0x9E, 0x00, 0x00}));
    ASSERT_EQ(config.captureRequests.size(), 1u);
    EXPECT_EQ(config.captureRequests[0], (eBytes{0x01, 0x02, 0x12}));
    EXPECT_EQ(config.captureStops, 1);
}

TEST_F(ConfigurationItems, writesOfflineAndRefused)
{
    uint8_t calibration[160] = {};
    rig.device.verdict = [](const uint8_t*, size_t) -> uint8_t { return 3; };
    EXPECT_FALSE(writeDeviceName(rig.comm, rig.transport, "Beta"));
    EXPECT_FALSE(writeCalibrationData(rig.comm, rig.transport, calibration));
    EXPECT_FALSE(sendItem9D(rig.transport, 1, 3));
    EXPECT_FALSE(sendItem9E(rig.transport));
    rig.device.verdict = nullptr;
    EXPECT_EQ(config.captureStops, 0);
}

TEST_F(ConfigurationItems, refusedTableWritesFail)
{
    int32_t index = -1;
    for (int32_t i = 0; i < g_memoryMap.tables.getCount() && index < 0; ++i)
        if (g_memoryMap.tables[i].header)
            index = i;
    ASSERT_GE(index, 0);
    const eMemoryMapTblEntry& t = g_memoryMap.tables[index];
    ASSERT_TRUE(writeWholeTable(g_memoryMap, rig.comm, rig.transport, t));
    ASSERT_TRUE(writeTables(g_memoryMap, rig.comm, rig.transport, t.offset, 4));
    rig.device.verdict = [](const uint8_t*, size_t) -> uint8_t { return 3; };
    EXPECT_FALSE(writeWholeTable(g_memoryMap, rig.comm, rig.transport, t));
    EXPECT_FALSE(writeTables(g_memoryMap, rig.comm, rig.transport, t.offset, 4));
    rig.device.verdict = nullptr;
}
