// The maker's server setting: its default, a stored address, and the addresses built on it.
#include "compact/kd_device.h"
#include "compact/maker_server.h"

#include <gtest/gtest.h>

// Sets the server address, then checks the device addresses derived from it. An empty setting
// selects the default, and a stored address without a final slash gains one.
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
    // Needs typeName first, since it becomes the last folder of the address.
    device.setDefaultUpdateAddress();
    EXPECT_EQ(device.updateAddress, "http://127.0.0.1:8080/mirror/files/devices/kvq16/");
    EXPECT_EQ(device.updateServerLabel, "127.0.0.1:8080/mirror server");

    // The setting outlives this test, so the default is put back for later ones.
    setMakerServerAddress(wxString());
    EXPECT_EQ(makerServerAddress(), "https://www.zentravol.example/");
}
