// A device of the list keeps its configuration while another one is worked on.
#include "full/deviceservices/device_images.h"
#include "model/projectitems/element_kinds_fixture.h"
#include "core/device_record.h"
#include "support/core/full_device_rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {
class DeviceImages : public ElementKinds {};
} // namespace

TEST_F(DeviceImages, StoredAndLoadedAgainWithVersionAndPath)
{
    loadShipped();
    eFullDeviceRig rig;
    ASSERT_TRUE(rig.connect());
    std::vector<std::string> frameCalls;
    const eImageSwitchFrame frame{[&] { frameCalls.push_back("store desktops"); },
                                  [&](uint16_t v) {
                                      frameCalls.push_back("version " + std::to_string(v));
                                      return false;
                                  },
                                  [&] { frameCalls.push_back("load desktops"); },
                                  [&] { frameCalls.push_back("rebuild"); }};
    // Nothing stored yet: the reference configuration, no version switch.
    g_memoryMap.working().bytes[0x200] ^= 0xFF;
    EXPECT_TRUE(loadStoredImage(rig.comm, 0, frame));
    EXPECT_TRUE(g_memoryMap.compareWithReference());
    EXPECT_TRUE(frameCalls.empty());

    g_memoryMap.working().bytes[0x200] ^= 0x0F;
    const uint8_t kept = g_memoryMap.working().bytes[0x200];
    g_memoryMap.setProjectPath("/projects/front.kvq");
    storeCurrentImage(rig.comm, 0);
    EXPECT_EQ(rig.comm.deviceAt(0)->configVersion, 84);
    EXPECT_EQ(rig.comm.deviceAt(0)->comment, "/projects/front.kvq");

    g_memoryMap.working() = g_memoryMap.reference();
    g_memoryMap.setProjectPath("/projects/other.kvq");
    EXPECT_TRUE(loadStoredImage(rig.comm, 0, frame));
    EXPECT_EQ(g_memoryMap.working().bytes[0x200], kept);
    EXPECT_EQ(g_memoryMap.projectPath, "/projects/front.kvq");
    EXPECT_EQ(frameCalls, (std::vector<std::string>{"store desktops", "version 84"}));
    // Outside the list: nothing.
    EXPECT_FALSE(loadStoredImage(rig.comm, 4, frame));
    storeCurrentImage(rig.comm, 4);
}

TEST_F(DeviceImages, ARecordWithoutAnImageGivesTheReferenceConfiguration)
{
    loadShipped();
    eDeviceRecord record;
    std::vector<uint8_t> out(size_t(configImageSize), 0xEE);
    record.getImage(out.data());
    const uint8_t* reference = g_memoryMap.reference().bytes;
    EXPECT_TRUE(std::equal(reference, reference + imageLayout::imageSize, out.begin()));
}
