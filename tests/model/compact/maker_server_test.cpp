// The maker's server setting: its default, a stored address, and the addresses built on it.
#include "model/compact/kd_device.h"
#include "model/compact/maker_server.h"

#include <gtest/gtest.h>

TEST(eMakerServer, DefaultStoredAndFollowedByTheDeviceAddresses)
{
    setMakerServerAddress(wxString());
    EXPECT_EQ(makerServerAddress(), "https://www.zentravol.example/");
    EXPECT_EQ(deviceFilesAddress(), "https://www.zentravol.example/files/devices/");

    setMakerServerAddress("http://127.0.0.1:8080/mirror");
    EXPECT_EQ(makerServerAddress(), "http://127.0.0.1:8080/mirror/");
    EXPECT_EQ(deviceFilesAddress(), "http://127.0.0.1:8080/mirror/files/devices/");
    eKDDevice device;
    device.typeName = "kvq16";
    device.setDefaultUpdateAddress();
    EXPECT_EQ(device.updateAddress, "http://127.0.0.1:8080/mirror/files/devices/kvq16/");
    EXPECT_EQ(device.updateServerLabel, "127.0.0.1:8080/mirror server");

    setMakerServerAddress(wxString());
    EXPECT_EQ(makerServerAddress(), "https://www.zentravol.example/");
}

// A device names itself: its name is one percent-encoded segment of the address.
TEST(eMakerServer, TheDeviceNameIsOneEncodedSegmentOfTheAddress)
{
    setMakerServerAddress(wxString());
    const struct {
        const char* name;
        const char* address;
    } cases[] = {
        {"KVQ16", "https://www.zentravol.example/files/devices/KVQ16/"},
        {"kvq-2.1_a~", "https://www.zentravol.example/files/devices/kvq-2.1_a~/"},
        {"a b", "https://www.zentravol.example/files/devices/a%20b/"},
        {"../x", "https://www.zentravol.example/files/devices/..%2Fx/"},
        {"..", "https://www.zentravol.example/files/devices/%2E%2E/"},
        {".", "https://www.zentravol.example/files/devices/%2E/"},
        {"x?y#z&w", "https://www.zentravol.example/files/devices/x%3Fy%23z%26w/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        eKDDevice device;
        device.typeName = c.name;
        device.setDefaultUpdateAddress();
        EXPECT_EQ(device.updateAddress, c.address);
    }
}
