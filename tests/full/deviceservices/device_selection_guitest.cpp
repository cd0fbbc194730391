// Device buttons, version panes, the identity check and the device switch, on the simulated bus.
#include "full/deviceservices/device_selection.h"
#include "full/mdi/status_bar.h"
#include "core/device_record.h"
#include "foundation/configuration.h"
#include "platform/folders.h"
#include "support/core/full_device_rig.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"

#include "core/device_manager.h"

#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/filename.h>
#include <wx/frame.h>

#include <memory>
#include <vector>

namespace {

struct eButton {
    wxString text;
    bool enabled;
};

std::vector<eButton> buttonsOf(const eCommunication& comm)
{
    std::vector<eButton> out(5);
    updateDeviceButtons(comm, [&](int slot, const wxString& text, bool enabled) {
        out.at(size_t(slot)) = {text, enabled};
    });
    return out;
}

} // namespace

TEST(eDeviceSelection, buttonsForTwoDevices)
{
    eFullDeviceRig rig;
    eSimFullDevice second("second", 4);
    second.setName("Rear unit");
    rig.bus.attach(second);
    rig.device.setName("Front unit");
    auto none = buttonsOf(rig.comm);
    EXPECT_EQ(none[0].text, "#1: -");
    EXPECT_FALSE(none[0].enabled);
    ASSERT_TRUE(rig.connect());
    ASSERT_EQ(rig.comm.deviceCount(), 2);
    const auto b = buttonsOf(rig.comm);
    EXPECT_EQ(b[0].text, "#1: " + rig.comm.deviceAt(0)->getNameText());
    EXPECT_EQ(b[1].text, "#2: " + rig.comm.deviceAt(1)->getNameText());
    EXPECT_TRUE((b[0].text == "#1: Front unit" && b[1].text == "#2: Rear unit") ||
                (b[0].text == "#1: Rear unit" && b[1].text == "#2: Front unit"));
    EXPECT_TRUE(b[0].enabled);
    EXPECT_TRUE(b[1].enabled);
    for (int i = 2; i < 5; ++i) {
        EXPECT_EQ(b[size_t(i)].text, wxString::Format("#%i: -", i + 1));
        EXPECT_FALSE(b[size_t(i)].enabled);
    }
}

TEST(eDeviceSelection, aDeviceWithoutANameShowsTheNameStoredForItsSerial)
{
    eFullDeviceRig rig;
    rig.device.setName("");
    ASSERT_TRUE(rig.connect());
    ASSERT_EQ(rig.comm.deviceCount(), 1);
    const wxString serial = rig.comm.deviceAt(0)->getSerialText();
    ASSERT_TRUE(rig.comm.deviceAt(0)->getNameText().empty());
    // Unknown to the device manager: its serial number stands in.
    theDeviceManager.clear();
    EXPECT_EQ(buttonsOf(rig.comm)[0].text, "#1: " + serial);
    theDeviceManager.addDevice({serial, "Workshop bench", ""});
    EXPECT_EQ(buttonsOf(rig.comm)[0].text, "#1: Workshop bench");
    theDeviceManager.clear();
}

TEST(eDeviceSelection, versionPanes)
{
    eFullDeviceRig rig;
    rig.device.firmware = 845;
    ASSERT_TRUE(rig.connect());
    auto* frame = new wxFrame(nullptr, wxID_ANY, "panes", wxDefaultPosition, wxSize(1200, 80));
    auto* bar = new eStatusBar(frame);
    for (int i = 0; i < 16; ++i)
        bar->appendPane(60, "", "x", "", 0xFFFFFF, 0, false, true);
    showVersionPanes(rig.comm, bar);
    EXPECT_EQ(bar->pane(14).value, "84.5");
    EXPECT_EQ(bar->pane(14).background, wxColour(208, 208, 208));
    EXPECT_EQ(bar->pane(14).textColour, wxColour(0, 0, 0));
    EXPECT_EQ(bar->pane(15).background, wxColour(208, 208, 208));
    rig.comm.flags = 1;
    showVersionPanes(rig.comm, bar);
    EXPECT_EQ(bar->pane(14).value, "-") << "bootloader mode";
    showVersionPanes(rig.comm, nullptr);
    frame->Destroy();
    eTestEnv::pumpEvents(10);
}

TEST(eDeviceSelection, folderNamesAreOneSafeLevel)
{
    const struct {
        const char* name;
        const char* folder;
    } cases[] = {
        {"Default", "Default"}, {"../../etc", "_._.._etc"}, {"a/b\\c", "a_b_c"}, {"..", "_."},
        {"", "Default"},        {" Pump 1 ", "Pump 1"},     {"x:*?\"<>|", "x_______"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(safeDeviceFolderName(wxString::FromUTF8(c.name)), wxString::FromUTF8(c.folder)) << c.name;
    EXPECT_EQ(safeDeviceFolderName(wxString("a\nb")), "a_b");
}

TEST(eDeviceSelection, identityAndSwitch)
{
    eFullDeviceRig rig;
    const wxString perUser = eFolders::join(eFolders::documentsFolder(), "KestrelDesk");
    eFolders::ensureFolder(perUser);
    wxFileName::Rmdir(eFolders::join(perUser, "Bench van"), wxPATH_RMDIR_RECURSIVE);
    // No device known yet.
    wxRemoveFile(eDeviceManager::registryPath());
    theDeviceManager.initialize();
    ASSERT_TRUE(rig.connect());
    rig.comm.setConnected(true);
    testPrompt().clear();
    // A valid serial number of a new device: it is named, and its folder is made.
    testPrompt().pushText("Bench van");
    EXPECT_EQ(checkDeviceIdentity(rig.comm), eFolders::join(perUser, "Bench van"));
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().kind, "text");
    EXPECT_TRUE(wxDirExists(eFolders::join(perUser, "Bench van")));
    // Known now: no question.
    EXPECT_EQ(checkDeviceIdentity(rig.comm), eFolders::join(perUser, "Bench van"));
    EXPECT_EQ(testPrompt().count(), 1u);
    testPrompt().clear();
    // An invalid one: the message.
    rig.comm.currentDeviceRecord()->identity[24] = 0xAB;
    checkDeviceIdentity(rig.comm);
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message,
              "Serial Number of this device is invalid.\nPlease contact ZENTRAVOL technical support.");
    EXPECT_NE(testPrompt().last().style & wxICON_WARNING, 0);
    rig.comm.currentDeviceRecord()->identity[24] = rig.device.identity[24];

    // The switch: selected, identity checked, title refreshed, remembered.
    int titles = 0;
    EXPECT_TRUE(switchToDevice(rig.comm, 0, 100, [&] { ++titles; }));
    EXPECT_EQ(titles, 1);
    EXPECT_FALSE(rig.comm.isPaused());
    wxString last;
    theConfiguration.regConfig().Read("lastUsedDevice", &last);
    EXPECT_EQ(last, rig.comm.deviceAt(0)->getSerialText());
    EXPECT_FALSE(last.empty());
    // Outside the list: the message, no title.
    testPrompt().clear();
    EXPECT_FALSE(switchToDevice(rig.comm, 3, 100, [&] { ++titles; }));
    EXPECT_EQ(titles, 1);
    EXPECT_EQ(testPrompt().last().message, "Device #4 not connected.");
    theConfiguration.regConfig().Write("lastUsedDevice", wxString());
    theConfiguration.regConfig().Flush();
    wxRemoveFile(eDeviceManager::registryPath());
    theDeviceManager.initialize();
    theDeviceManager.clearCurrent();
}
