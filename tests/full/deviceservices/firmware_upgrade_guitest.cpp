// File > "Upgrade firmware..." and "Build package..." of the full front end, and the upgrade
// offered after connecting, started as the program starts, on the bench's device with its
// bootloader; the dialogs scripted.
#include "full/deviceservices/frame_connect_host.h"
#include "full/deviceservices/frame_upgrade_host.h"
#include "full/mdi/jqt_frame.h"
#include "full/mdi/main_menus.h"
#include "model/memorymap/memory_map.h"
#include "app/my_app.h"
#include "full/mdi/status_bar.h"
#include "core/comm_thread.h"
#include "core/communication.h"
#include "core/device_manager.h"
#include "foundation/default_browser.h"
#include "foundation/prompt.h"
#include "support/core/bench_device_rig.h"
#include "support/core/bench_full_device.h"
#include "support/core/firmware_file_builder.h"
#include "support/core/sim_bootloader.h"
#include "support/prompt_records.h"
#include "support/scripted_prompt.h"
#include "support/shipped_firmware_seed.h"
#include "support/test_env.h"
#include "support/ui/layout_check.h"
#include "ui/dialogs/dialog_with_choices3.h"

#include <gtest/gtest.h>
#include <wx/log.h>
#include <wx/filename.h>
#include <wx/progdlg.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>

#include <algorithm>
#include <clocale>
#include <memory>
#include <new>
#include <string>

namespace {

class FrameFirmwareUpgrade : public ::testing::Test {
protected:
    void SetUp() override
    {
        documents = eTestEnv::freshFolder("upgrade-frame");
        previousDocuments = getenv("KESTREL_DOCUMENTS_DIR");
        setenv("KESTREL_DOCUMENTS_DIR", documents.c_str(), 1);
        seedShippedFirmware();
        rig = std::make_unique<eBenchDeviceRig>(theCommunication);
        boot = std::make_unique<eSimBootloader>(rig->device);
        rig->device.firmware = firmwareAtStart;
        boot->firmwareAfter = 845;
        theCommunication.connectAdapter();
        wxArrayString args;
        args.Add("KestrelDeskFull");
        // The bench's device is new to the program (named), then in factory state (restored).
        testPrompt().pushText("Bench car");
        testPrompt().pushModal([](wxDialog&) { return int(wxID_OK); });
        // Below 84.5 the device is offered the shipped firmware after connecting: "Later".
        testPrompt().pushModal([](wxDialog&) { return int(wxID_CANCEL); });
        ASSERT_TRUE(MyApp::runStartUp(args, 0));
        frame = mainFrame();
        ASSERT_NE(frame, nullptr);
        eTestEnv::pumpEvents(100);
        ASSERT_EQ(testPrompt().pending(), 0u);
        testPrompt().clear();
        ASSERT_TRUE(theCommunication.isConnected());
        upgrades().upgrader.family = eFamilyBuild{true, false, false};
        firmware = documents + "/KestrelDesk/FIRMWARE/KESTREL_84_5.bin";
        eFirmwareFileBuilder f;
        f.architecture = 2;
        f.firmwareVersion = 845;
        f.image = eFirmwareFileBuilder::pattern(2000);
        f.writeTo(firmware);
    }
    void TearDown() override
    {
        if (mainFrame()) {
            mainFrame()->Close(true);
            eTestEnv::pumpEvents(50);
        }
        frame = nullptr;
        // The frame's log target went with it: the toolkit's own would show later tests'
        // messages as boxes once the next frame starts.
        delete wxLog::SetActiveTarget(new wxLogStderr);
        theCommunication.setConnected(false);
        theCommunication.clearDeviceList();
        boot.reset();
        rig.reset();
        testPrompt().pushButton(wxCANCEL);
        theCommunication.connectAdapter();
        g_memoryMap.projectPath.clear();
        theDeviceManager.clear();
        MyApp::releaseLocale();
        std::setlocale(LC_ALL, "C");
        std::set_new_handler(nullptr);
        setenv("KESTREL_DOCUMENTS_DIR", previousDocuments.c_str(), 1);
    }
    eFrameUpgradeHost& upgrades() { return frame->getConnectChecks()->upgrades(); }
    void command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(frame);
        frame->ProcessWindowEvent(event);
        eTestEnv::pumpEvents(50);
    }
    int commandFrames() const
    {
        int n = 0;
        for (const std::string& f : rig->sentOn(0x012))
            n += f == "03 00 00 00";
        return n;
    }

    uint16_t firmwareAtStart = 840;
    std::string documents, previousDocuments, firmware;
    std::unique_ptr<eBenchDeviceRig> rig;
    std::unique_ptr<eSimBootloader> boot;
    JqtFrame* frame = nullptr;
};

TEST_F(FrameFirmwareUpgrade, UpgradeCommandProgramsTheDeviceAndShowsTheNewVersion)
{
    eStatusBar* bar = frame->getStatusBar();
    EXPECT_EQ(bar->pane(14).value, "84.0");
    EXPECT_EQ(theDeviceManager.getCurrentDeviceName(), "Bench car");

    // The status bar as the upgrade shows it while it runs.
    upgrades().showUpgradePane();
    EXPECT_EQ(bar->pane(0).value, "FW UPGRADE");
    EXPECT_EQ(bar->pane(0).background, wxColour(255, 255, 255));
    EXPECT_TRUE(eTestEnv::saveScreenshot(bar, "firmware_upgrade_status_bar"));

    testPrompt().pushText(wxString::FromUTF8(firmware));
    command(cmdUpgradeFirmware);
    const auto records = testPrompt().records();
    ASSERT_GE(records.size(), 1u);
    EXPECT_EQ(records[0].kind, "file");
    EXPECT_EQ(records[0].message, "Load Firmware");
    // The one box is the one that says it is done.
    EXPECT_EQ(promptMessages(), (std::vector<wxString>{"Firmware upgrade finished: KESTREL runs firmware v84.5."}));
    EXPECT_EQ(promptCount("progress"), 1u);

    EXPECT_EQ(commandFrames(), 1);
    EXPECT_EQ(boot->bootloaderEntries, 1);
    EXPECT_EQ(boot->restarts, 1);
    ASSERT_FALSE(boot->pages.empty());
    EXPECT_EQ(boot->pages[0].code, 0x90);
    EXPECT_EQ(boot->pages[3].code, 0x90);
    EXPECT_EQ(boot->pages[4].code, 0x91);
    std::vector<uint8_t> text = eFirmwareFileBuilder::pattern(2000);
    text.resize(2048, 0xFF);
    EXPECT_TRUE(std::equal(text.begin(), text.end(), boot->text.begin()));
    EXPECT_EQ(bar->pane(14).value, "84.5");
    EXPECT_EQ(theCommunication.firmwareVersion, 845);
    EXPECT_FALSE(theCommunication.commThread()->IsPaused());
    EXPECT_EQ(eTestEnv::run("unzip -tq '" + documents + "/KestrelDesk/tempProject.kvq'"), 0);
    EXPECT_TRUE(wxFileName::FileExists(wxString::FromUTF8(documents + "/KestrelDesk/Bench car/desktops.kvqlayout")));
}

TEST_F(FrameFirmwareUpgrade, CancelledFileDialogTouchesNothing)
{
    testPrompt().pushText("");
    rig->bus.clearLog();
    command(cmdUpgradeFirmware);
    EXPECT_EQ(testPrompt().records().size(), 1u);
    EXPECT_EQ(commandFrames(), 0);
    EXPECT_TRUE(boot->pages.empty());
}

TEST_F(FrameFirmwareUpgrade, WithoutFamilyTheDeviceIsNotRestarted)
{
    upgrades().upgrader.family = eFamilyBuild{};
    theDeviceManager.setUpgradePromptHandled();
    rig->bus.clearLog();
    testPrompt().pushText(wxString::FromUTF8(firmware));
    testPrompt().pushButton(wxOK);
    command(cmdUpgradeFirmware);
    // Nothing was sent: the refusal alone, and the link stays up.
    EXPECT_EQ(promptMessages(), (std::vector<wxString>{"This platform does not support firmware upgrade."}));
    EXPECT_EQ(commandFrames(), 0);
    EXPECT_EQ(boot->bootloaderEntries, 0);
    EXPECT_TRUE(boot->pages.empty());
    EXPECT_TRUE(theCommunication.isConnected());
}

TEST_F(FrameFirmwareUpgrade, AWrongFileIsRefusedBeforeAnythingIsSentAndTheLinkStaysUp)
{
    theDeviceManager.setUpgradePromptHandled();
    const std::string wrong = documents + "/KestrelDesk/FIRMWARE/wrong.bin";
    std::string bytes = eTestEnv::readFile(firmware);
    bytes[0] = 'X';  // the file's magic
    eTestEnv::writeFile(wrong, bytes);
    rig->bus.clearLog();
    testPrompt().pushText(wxString::FromUTF8(wrong));
    testPrompt().pushButton(wxOK);
    command(cmdUpgradeFirmware);
    EXPECT_EQ(promptMessages(), (std::vector<wxString>{"Wrong file header."}));
    EXPECT_EQ(commandFrames(), 0);
    EXPECT_EQ(boot->bootloaderEntries, 0);
    EXPECT_TRUE(theCommunication.isConnected());
    eTestEnv::pumpEvents(100);
    EXPECT_EQ(frame->getStatusBar()->pane(0).value, "CONNECTED");
}

TEST_F(FrameFirmwareUpgrade, BuildPackageCommandWritesThePackageAndShowsItsFolder)
{
    std::vector<wxString> opened;
    installBrowserLauncher([&opened](const wxString& address) {
        opened.push_back(address);
        return true;
    });
    const std::string package = documents + "/KestrelDesk/PACKAGES/car.package";
    const wxString name = g_memoryMap.getProjectName();
    testPrompt().pushText(wxString::FromUTF8(package));
    ePromptAnswer pick;
    pick.index = 0;
    testPrompt().push(pick);
    rig->bus.clearLog();
    command(cmdBuildPackage);
    installBrowserLauncher({});
    const auto records = testPrompt().records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].kind, "file");
    EXPECT_EQ(records[0].message, "Build package");
    EXPECT_EQ(records[1].choices, wxArrayString(1, "Firmware 84.5  (Documents/KestrelDesk/FIRMWARE/KESTREL_84_5.bin)"));
    EXPECT_EQ(records[2].kind, "progress");
    const std::string bytes = eTestEnv::readFile(package);
    ASSERT_GT(bytes.size(), 20u);
    EXPECT_EQ(bytes.substr(0, 4), "fwh1");
    EXPECT_EQ(uint8_t(bytes[18]), 0x82);
    EXPECT_EQ(g_memoryMap.getProjectName(), name);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], fileAddress(wxString::FromUTF8(documents + "/KestrelDesk/PACKAGES")));
    EXPECT_EQ(commandFrames(), 0);
    EXPECT_TRUE(boot->pages.empty());
}

// The same device at 84.4: the advice the frame runs after connecting offers the shipped firmware.
class FrameConnectTimeUpgrade : public FrameFirmwareUpgrade {
protected:
    FrameConnectTimeUpgrade() { firmwareAtStart = 844; }
};

TEST_F(FrameConnectTimeUpgrade, OfficialChoiceProgramsTheShippedFirmware)
{
    EXPECT_EQ(theCommunication.firmwareVersion, 844);
    // "Later" at start-up left the offer due.
    ASSERT_TRUE(theDeviceManager.isUpgradePromptDue());
    std::vector<wxString> labels, texts;
    testPrompt().pushModal([&](wxDialog& d) {
        auto& dialog = static_cast<eDialogWithChoices3&>(d);
        for (const eDialogChoice& c : dialog.choices)
            labels.push_back(c.visible && c.enabled ? c.label : wxString());
        for (wxWindow* w : dialog.GetChildren())
            if (auto* text = dynamic_cast<wxStaticText*>(w))
                texts.push_back(text->GetLabel());
        dialog.radioButtons[1]->SetValue(true);
        return int(wxID_OK);
    });
    rig->bus.clearLog();
    // What the frame runs once the checks after connecting are done.
    command(cmdFirmwareCheck);
    eTestEnv::pumpEvents(100);

    EXPECT_EQ(labels, (std::vector<wxString>{"", "Upgrade to the latest official firmware 84.5",
                                             "Thanks, stay at the current firmware 84.4"}));
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Firmware upgrade is available for your device:"), texts.end());
    // The one box is the one that says it is done.
    EXPECT_EQ(promptMessages(), (std::vector<wxString>{"Firmware upgrade finished: KESTREL runs firmware v84.5."}));
    EXPECT_EQ(promptCount("modal"), 1u) << "offered once: not again at 84.5";
    EXPECT_EQ(promptCount("file"), 0u) << "the shipped file is taken, none is asked for";
    EXPECT_EQ(promptCount("progress"), 1u);
    // The device went through its bootloader and took the shipped image.
    EXPECT_EQ(commandFrames(), 1);
    EXPECT_EQ(boot->bootloaderEntries, 1);
    EXPECT_EQ(boot->restarts, 1);
    ASSERT_GE(boot->pages.size(), 4u);
    EXPECT_EQ(boot->pages[0].code, 0x90);
    // The shipped file holds the bench's own image of 84.5.
    const std::vector<uint8_t> text = benchFirmwareImage(845);
    EXPECT_TRUE(std::equal(text.begin(), text.end(), boot->text.begin()));
    // Back on the bus at 84.5, and the offer is not made again for this program version.
    EXPECT_FALSE(boot->inBootloader);
    EXPECT_EQ(rig->device.firmware, 845);
    EXPECT_EQ(theCommunication.firmwareVersion, 845);
    EXPECT_TRUE(theCommunication.isConnected());
    EXPECT_EQ(frame->getStatusBar()->pane(14).value, "84.5");
    EXPECT_FALSE(theDeviceManager.isUpgradePromptDue());
    EXPECT_EQ(theDeviceManager.list()[theDeviceManager.currentIndex()].upgradePromptDesk, "84.5");
    EXPECT_FALSE(theCommunication.commThread()->IsPaused());
}

TEST(FirmwareProgressDialog, ShowsTheUpgradeMessage)
{
    std::unique_ptr<eIProgress> dialog = defaultPrompt().progress(
        "Zentravol Kestrel Desk",
        "Firmware of your KESTREL device is upgrading.\nDo not turn off your computer nor KESTREL device!", 100,
        wxPD_APP_MODAL | wxPD_AUTO_HIDE, nullptr);
    dialog->update(40);
    eTestEnv::pumpEvents(100);
    wxWindow* shown = nullptr;
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* p = dynamic_cast<wxProgressDialog*>(w))
            shown = p;
    ASSERT_NE(shown, nullptr);
    EXPECT_LAYOUT_OK(shown);
    EXPECT_TRUE(eTestEnv::saveScreenshot(shown, "firmware_upgrade_progress"));
}

} // namespace
