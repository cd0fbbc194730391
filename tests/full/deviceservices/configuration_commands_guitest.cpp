// The configuration commands of the main frame on the bench's device: "Restart project in the
// KESTREL" (F5) uploads the changed project, read data takes it back, "Make permanent" (F2)
// stores it in the device's flash, and after a reboot the reconnect reads the same again.
#include "full/mdi/main_menus.h"
#include "model/memorymap/memory_map.h"
#include "full/mdi/status_bar.h"
#include "core/device_manager.h"
#include "support/core/sim_device_config.h"
#include "support/core/sim_device_image.h"
#include "support/ui/full_front_end.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using eBytes = std::vector<uint8_t>;

class eConfigurationCommands : public eFullFrontEnd {
protected:
    // The device's handlers point into these: they go once the frame and the bench are gone.
    void TearDown() override
    {
        eFullFrontEnd::TearDown();
        config.reset();
        image.reset();
        // The bench's device stays current otherwise, with a folder that is gone.
        theDeviceManager.clear();
    }
    void command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        frame->GetEventHandler()->ProcessEvent(event);
        eTestEnv::pumpEvents(20);
    }
    static eBytes area(const uint8_t* image, uint32_t at, uint32_t n) { return eBytes(image + at, image + at + n); }
    // The parts an upload carries: what the device holds and what a read gives must equal these.
    struct eParts {
        eBytes variables, tables, names;
    };
    static eParts workingParts()
    {
        const eConfigImage& w = g_memoryMap.working();
        return {area(w.bytes, 0, g_memoryMap.variablesUsed), area(w.bytes, 0x7800, 2u + w.tablesSize()),
                area(w.bytes, 0x10880, w.namesSize())};
    }
    static eParts partsOf(const uint8_t* image, const eParts& like)
    {
        return {area(image, 0, uint32_t(like.variables.size())), area(image, 0x7800, uint32_t(like.tables.size())),
                area(image, 0x10880, uint32_t(like.names.size()))};
    }
    std::unique_ptr<eSimDeviceImage> image;
    std::unique_ptr<eSimDeviceConfig> config;
};

} // namespace

TEST_F(eConfigurationCommands, uploadReadPermanentAndRebootOnTheBench)
{
    start();
    // From here the bench's device keeps a whole image, flash and log requests of its own.
    image = std::make_unique<eSimDeviceImage>(rig->device);
    config = std::make_unique<eSimDeviceConfig>(rig->device, *image);

    eMemoryMap& m = g_memoryMap;
    for (int32_t i = 0; i < m.tables.getCount(); ++i) {
        eMemoryMapTblEntry& t = m.tables[i];
        if (t.header && t.width() > 0)
            t.setRawCell(0, 0, 30 + i % 50);
    }
    m.setSymbolName(1, "Front pump");
    m.rebuildNameOffsets();
    m.setChannelFrequency(120, 0x7731);

    command(cmdSendAllData);
    const eParts ours = workingParts();
    const eParts device = partsOf(image->image.data(), ours);
    EXPECT_TRUE(device.variables == ours.variables);
    EXPECT_TRUE(device.tables == ours.tables);
    EXPECT_TRUE(device.names == ours.names);
    EXPECT_EQ(image->refusedItems, 0);

    std::memset(m.device().bytes, 0xAA, imageLayout::imageSize);
    command(cmdReadData);
    EXPECT_FALSE(m.deviceImageDiffers()) << "read data: the device image equals the working one";
    EXPECT_EQ(eBytes(m.device().channelRate(120), m.device().channelRate(120) + 4), (eBytes{1, 3, 7, 7}));

    rig->bus.clearLog();
    command(cmdMakePermanent);
    EXPECT_EQ(config->permanentCommands, 1);
    const std::vector<std::string> commands = rig->sentOn(0x012);
    EXPECT_NE(std::find(commands.begin(), commands.end(), "08 00 00 00"), commands.end());

    // A later change in the device's memory only: the reboot brings back the flash.
    image->image[0x10] ^= 0x5A;
    config->reboot(100000);
    eTestEnv::pumpEvents(300);
    testPrompt().clear();
    wxCommandEvent reconnect(wxEVT_MENU, 8321);
    frame->GetEventHandler()->ProcessEvent(reconnect);
    eTestEnv::pumpEvents(100);
    EXPECT_TRUE(testPrompt().records().empty());
    EXPECT_TRUE(theCommunication.isConnected());
    const eParts after = partsOf(m.device().bytes, ours);
    EXPECT_TRUE(after.variables == ours.variables) << "after the reboot";
    EXPECT_TRUE(after.tables == ours.tables);
    EXPECT_TRUE(after.names == ours.names);
    EXPECT_FALSE(m.deviceImageDiffers());
    eTestEnv::saveScreenshot(frame, "configuration_commands_after_reboot");
}
