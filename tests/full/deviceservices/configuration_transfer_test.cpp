// The configuration read after connecting: tables, variables and names of the simulated device
// into the device image, refused when the device's used sizes pass the map's quotas.
#include "full/deviceservices/configuration_transfer.h"
#include "model/memorymap/memory_map.h"
#include "model/projectitems/element_kinds_fixture.h"
#include "support/core/full_device_rig.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ConfigurationTransfer : public ElementKinds {
protected:
    void SetUp() override
    {
        ElementKinds::SetUp();
        loadShipped();
        ASSERT_TRUE(rig.connect());
        rig.comm.setConnected(true);
        // Tables: used size 0x0260 (past the first 512 bytes), then a pattern.
        tables.assign(0x0260, 0);
        tables[0] = 0x02;
        tables[1] = 0x60;
        for (size_t i = 2; i < tables.size(); ++i)
            tables[i] = uint8_t(i * 3);
        // Names: count 2, total 0x0120 (past the first 256 bytes).
        names.assign(0x0120, 0);
        names[1] = 0x02;
        names[2] = 0x01;
        names[3] = 0x20;
        for (size_t i = 4; i < names.size(); ++i)
            names[i] = uint8_t(0x41 + i % 26);
        variables.assign(0x7800, 0);
        for (size_t i = 0; i < variables.size(); ++i)
            variables[i] = uint8_t(i >> 4);
    }
    void answer()
    {
        rig.device.setBuffer(0x41, tables);
        rig.device.setBuffer(0x43, names);
        rig.device.setBuffer(0x40, variables);
        rig.device.setBuffer(0x42, std::vector<uint8_t>(1024, 0));
    }
    std::vector<std::string> requestedCodes() const
    {
        std::vector<std::string> codes;
        for (const eSimFrame& f : rig.sent())
            if (f.id == 0x012 && f.length == 8 && f.data[0] == 0xE0) {
                char b[3];
                std::snprintf(b, sizeof b, "%02X", f.data[3]);
                codes.push_back(b);
            }
        return codes;
    }

    eFullDeviceRig rig;
    std::vector<uint8_t> tables, names, variables;
};

} // namespace

TEST_F(ConfigurationTransfer, readsTablesVariablesAndNamesIntoTheDeviceImage)
{
    answer();
    rig.bus.clearLog();
    eTraceCapture trace;
    ASSERT_TRUE(readAllDataToTransfer(g_memoryMap, rig.comm, rig.transport));
    // The tables and the names in two reads each: the first part, then the rest.
    EXPECT_EQ(requestedCodes(), (std::vector<std::string>{"41", "41", "42", "40", "43", "43"}));
    const eConfigImage& device = g_memoryMap.device();
    EXPECT_TRUE(std::equal(tables.begin(), tables.end(), device.bytes + 0x7800));
    EXPECT_TRUE(std::equal(names.begin(), names.end(), device.bytes + 0x10880));
    const uint32_t quota = std::min<uint32_t>(g_memoryMap.variableQuota, 0x7800);
    EXPECT_TRUE(std::equal(variables.begin(), variables.begin() + quota, device.bytes));
    const std::string text = trace.text();
    EXPECT_NE(text.find("\nreadTables\n"), std::string::npos);
    EXPECT_NE(text.find("\nreadVariables\n"), std::string::npos);
    EXPECT_NE(text.find("\nreadNameBuffer\n"), std::string::npos);
}

TEST_F(ConfigurationTransfer, usedSizesPastTheQuotasAreRefused)
{
    const struct {
        bool tablesTooLarge;
        const char* traced;
    } cases[] = {
        {true, "TableBuffer in device is too large - 36864 B\n"},
        {false, "NameBuffer in device is too large - 65535 B\n"},
    };
    for (const auto& c : cases) {
        if (c.tablesTooLarge) {
            tables[0] = 0x90;
            tables[1] = 0x00;
        } else {
            tables[0] = 0x02;
            tables[1] = 0x60;
            names[2] = 0xFF;
            names[3] = 0xFF;
        }
        answer();
        eTraceCapture trace;
        EXPECT_FALSE(readAllDataToTransfer(g_memoryMap, rig.comm, rig.transport)) << c.traced;
        EXPECT_NE(trace.text().find(c.traced), std::string::npos) << trace.text();
    }
}

TEST_F(ConfigurationTransfer, nothingIsSentWhileOffline)
{
    rig.comm.setConnected(false);
    rig.bus.clearLog();
    EXPECT_FALSE(sendAllDataToJQT(g_memoryMap, rig.comm, rig.transport));
    EXPECT_TRUE(rig.sent().empty());
}
