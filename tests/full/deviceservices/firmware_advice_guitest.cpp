// Firmware advice under scripted prompts: the upgrade offer after connecting and what staying
// or cancelling leaves in the device list, the warnings of the device families, the checks of
// an opened project's configuration version, and the shipped firmware files at start-up.
#include "full/deviceservices/firmware_advice.h"
#include "model/memorymap/memory_map.h"
#include "core/device_manager.h"
#include "core/device_record.h"
#include "core/shipped_firmware.h"
#include "foundation/default_browser.h"
#include "foundation/dialog_sizing.h"
#include "platform/folders.h"
#include "support/core/full_device_rig.h"
#include "support/scripted_prompt.h"
#include "support/shipped_firmware_seed.h"
#include "support/test_env.h"
#include "support/ui/layout_check.h"
#include "support/ui/screen_dpi.h"
#include "ui/dialogs/dialog_with_choices3.h"

#include <gtest/gtest.h>

#include <wx/radiobut.h>
#include <wx/button.h>
#include <wx/filefn.h>
#include <wx/stattext.h>

#include <string>
#include <vector>

namespace {

struct eShownChoice {
    wxString heading;  // not kept by the dialog: the title stands in
    std::vector<wxString> labels;
    std::vector<bool> shown;
    int selected = -1;
    wxString okLabel;
};

class FirmwareAdvice : public ::testing::Test {
protected:
    void SetUp() override
    {
        testPrompt().clear();
        ASSERT_TRUE(rig.connect());
        rig.comm.setConnected(true);
        theDeviceManager.clear();
        theDeviceManager.addDevice({"1234-5670", "Bench", ""});
        theDeviceManager.checkDevice("1234-5670");
        ASSERT_TRUE(theDeviceManager.hasCurrentDevice());
        eFirmwareAdvice::lastOfflineChoice = 0;
        host.startFirmwareUpgrade = [this](const wxString& file) {
            upgradeFiles.push_back(file);
            return upgradeResult;
        };
        host.setConfigurationVersion = [this](uint16_t v) {
            versionsSet.push_back(v);
            return v != g_memoryMap.definitionVersion;
        };
        host.loadDesktops = [this] { ++desktopLoads; };
        savedVersion = g_memoryMap.definitionVersion;
        g_memoryMap.definitionVersion = 84;
    }
    void TearDown() override
    {
        g_memoryMap.definitionVersion = savedVersion;
        theDeviceManager.clear();
        installBrowserLauncher({});
    }
    eFirmwareAdvice advice(const eFamilyBuild& family = {}) { return eFirmwareAdvice(rig.comm, g_memoryMap, host, family); }
    // Answers the next choice dialog with the choice (-1: Cancel) and keeps what it showed.
    void answerChoice(int choice)
    {
        testPrompt().pushModal([this, choice](wxDialog& d) {
            auto& dialog = static_cast<eDialogWithChoices3&>(d);
            eShownChoice s;
            for (size_t i = 0; i < dialog.choices.size(); ++i) {
                s.labels.push_back(dialog.choices[i].label);
                s.shown.push_back(dialog.choices[i].visible);
            }
            s.selected = dialog.getSelection();
            s.okLabel = dialog.okButton->GetLabel();
            shown.push_back(s);
            if (choice < 0)
                return int(wxID_CANCEL);
            dialog.radioButtons[size_t(choice)]->SetValue(true);
            return int(wxID_OK);
        });
    }
    wxString promptDesk() const { return theDeviceManager.list()[theDeviceManager.currentIndex()].upgradePromptDesk; }

    eFullDeviceRig rig;
    eFirmwareAdviceHost host;
    std::vector<wxString> upgradeFiles;
    bool upgradeResult = true;
    std::vector<uint16_t> versionsSet;
    int desktopLoads = 0;
    std::vector<eShownChoice> shown;
    uint16_t savedVersion = 0;
};

} // namespace

TEST_F(FirmwareAdvice, upgradeOfferAfterConnecting)
{
    // 84.4 with a due prompt: the offer, the upgrade preselected only when the project is the default.
    rig.comm.firmwareVersion = 844;
    answerChoice(2);
    advice().adviseConnectedDeviceFirmware();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].labels, (std::vector<wxString>{"Upgrade to the latest beta firmware 84.5",
                                                      "Upgrade to the latest official firmware 84.5",
                                                      "Thanks, stay at the current firmware 84.4"}));
    EXPECT_EQ(shown[0].shown, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(shown[0].selected, g_memoryMap.compareWithReference() ? 1 : 2);
    const ePromptRecord offer = testPrompt().records().front();
    EXPECT_EQ(offer.kind, "modal");
    EXPECT_EQ(offer.caption, "firmwareUpgradeOffer");
    EXPECT_TRUE(upgradeFiles.empty());
    // Staying is remembered for this program version: no offer the next time.
    EXPECT_EQ(promptDesk(), "84.5");
    EXPECT_FALSE(theDeviceManager.isUpgradePromptDue());
    const size_t prompts = testPrompt().count();
    advice().adviseConnectedDeviceFirmware();
    EXPECT_EQ(testPrompt().count(), prompts);
}

TEST_F(FirmwareAdvice, offerChoicesAndTheirResults)
{
    const struct {
        const char* name;
        int16_t firmware;
        int choice;          // -1 Cancel, -2 no offer expected
        bool upgradeResult;
        size_t upgrades;
        bool promptRecorded;
    } cases[] = {
        {"current", 845, -2, true, 0, false},
        {"cancel", 844, -1, true, 0, false},
        {"upgrade", 840, 1, true, 1, true},
        {"failed upgrade", 840, 1, false, 1, false},
    };
    for (const auto& c : cases) {
        theDeviceManager.clear();
        theDeviceManager.addDevice({"1234-5670", "Bench", ""});
        theDeviceManager.checkDevice("1234-5670");
        upgradeFiles.clear();
        shown.clear();
        upgradeResult = c.upgradeResult;
        rig.comm.firmwareVersion = c.firmware;
        if (c.choice != -2)
            answerChoice(c.choice);
        advice().adviseConnectedDeviceFirmware();
        EXPECT_EQ(shown.size(), c.choice == -2 ? 0u : 1u) << c.name;
        EXPECT_EQ(upgradeFiles, std::vector<wxString>(c.upgrades, officialFirmwarePath())) << c.name;
        EXPECT_EQ(promptDesk(), c.promptRecorded ? "84.5" : "") << c.name;
        EXPECT_EQ(theDeviceManager.isUpgradePromptDue(), !c.promptRecorded) << c.name;
    }
    EXPECT_EQ(testPrompt().last().message, "Firmware upgrade failed.");
}

TEST_F(FirmwareAdvice, reconnectBeforeTheUpgrade)
{
    rig.comm.firmwareVersion = 840;
    answerChoice(1);
    testPrompt().push({wxCANCEL, {}, true, -1, {}, {}, {}, [this] { rig.comm.setConnected(false); }});
    // Offline from the start of the question: Cancel in "connect again" gives up.
    rig.comm.setConnected(false);
    const auto result = advice().offerFirmwareUpgrade("text", "heading", true, 840, false);
    EXPECT_FALSE(result.first);
    EXPECT_FALSE(result.second);
    EXPECT_TRUE(upgradeFiles.empty());
    EXPECT_EQ(testPrompt().last().message, "To continue the upgrade process please connect the device again...");
    EXPECT_EQ(testPrompt().last().choices[0], "Retry");
    EXPECT_EQ(promptDesk(), "") << "not recorded";
    // Retry once the device is back: the upgrade runs.
    answerChoice(1);
    testPrompt().push({wxOK, {}, true, -1, {}, {}, {}, [this] { rig.comm.setConnected(true); }});
    const auto second = advice().offerFirmwareUpgrade("text", "heading", true, 840, true);
    EXPECT_TRUE(second.first);
    EXPECT_TRUE(second.second);
    ASSERT_EQ(upgradeFiles.size(), 1u);
    EXPECT_EQ(shown.back().okLabel, "Upgrade and load");
    EXPECT_EQ(promptDesk(), "84.5");
}

TEST_F(FirmwareAdvice, familyWarnings)
{
    theDeviceManager.setUpgradePromptHandled();  // no offer: only the warnings
    eFamilyBuild kvq;
    kvq.kvq = true;
    eFamilyBuild zdx;
    zdx.zdx = true;
    const struct {
        const char* name;
        eFamilyBuild family;
        int16_t firmware;
        uint8_t flags, variant, byte26;
        std::vector<std::string> warnings;
    } cases[] = {
        {"AS at 52.2, serial byte 0x90", kvq, 522, 0, 1, 0x90,
         {"Firmware 52.2 of your KVQ-16 AS contains known issue.\nRefer to menu 'Help/Online ChangeLog' for "
          "details.\n\nPlease upgrade to version 52.3 or later."}},
        {"AS at 52.1, serial byte 0xFE", kvq, 521, 0, 1, 0xFE,
         {"Firmware 52.1 is obsolete for KVQ-16 AS.\nTo use all KVQ-16 AS features please upgrade to version 52.2 or "
          "later.",
          "Firmware 52.1 of your KVQ-16 AS contains known issue.\nRefer to menu 'Help/Online ChangeLog' for "
          "details.\n\nPlease upgrade to version 52.3 or later."}},
        {"AS at 52.3", kvq, 523, 0, 1, 0x90, {}},
        {"serial byte 0xFF is none", kvq, 510, 0, 0, 0xFF,
         {}},
        {"DL at 20.3", kvq, 203, 0x02, 0, 0,
         {"Firmware 20.3 of your KVQ-16 DL contains known issue.\nRefer to menu 'Help/Online ChangeLog' for "
          "details.\n\nPlease upgrade to version 20.4 or later."}},
        {"DL at 20.4", kvq, 204, 0x02, 0, 0, {}},
        {"plain at 20.5", kvq, 205, 0, 0, 0,
         {"Firmware 20.5 of your KVQ-16 contains known issue.\nRefer to menu 'Help/Online ChangeLog' for "
          "details.\n\nPlease upgrade to version 20.6 or later."}},
        {"hardware code 2 at 42.4", kvq, 424, 0x08, 0, 0,
         {"Firmware 42.4 of your KVQ-16 contains known issue.\nRefer to menu 'Help/Online ChangeLog' for "
          "details.\n\nPlease upgrade to version 42.5 or later."}},
        {"hardware code 1 at 42.4", kvq, 424, 0x04, 0, 0, {}},
        {"ZDX at 49.9", zdx, 499, 0, 0, 0,
         {"Firmware 49.9 of your ZDX is obsolete.\nRefer to menu 'Help/Online ChangeLog' for details.\n\nPlease "
          "upgrade to version 50.0 or later."}},
        {"ZDX at 50.0", zdx, 500, 0, 0, 0, {}},
        {"no family", eFamilyBuild{}, 100, 0, 0, 0x90, {}},
    };
    eDeviceRecord* record = rig.comm.currentDeviceRecord();
    ASSERT_NE(record, nullptr);
    for (const auto& c : cases) {
        testPrompt().clear();
        rig.comm.firmwareVersion = c.firmware;
        rig.comm.flags = c.flags;
        rig.comm.variant = c.variant;
        record->identity[26] = c.byte26;
        for (size_t i = 0; i < c.warnings.size(); ++i)
            testPrompt().pushButton(i == 0 ? wxCANCEL : wxOK);
        upgradeFiles.clear();
        advice(c.family).adviseConnectedDeviceFirmware();
        std::vector<std::string> seen;
        for (const ePromptRecord& r : testPrompt().records()) {
            seen.push_back(r.message.utf8_string());
            EXPECT_EQ(std::vector<wxString>(r.choices.begin(), r.choices.end()),
                      (std::vector<wxString>{"Upgrade", "Continue anyway"}))
                << c.name;
        }
        EXPECT_EQ(seen, c.warnings) << c.name;
        // "Upgrade" (the second warning, or none) asks the upgrader for a file.
        EXPECT_EQ(upgradeFiles, (std::vector<wxString>(c.warnings.size() > 1 ? 1 : 0, wxString()))) << c.name;
    }
}

TEST_F(FirmwareAdvice, openedProjectVersions)
{
    std::vector<wxString> opened;
    installBrowserLauncher([&](const wxString& address) {
        opened.push_back(address);
        return true;
    });
    // Newer than the program: the newer-project dialog comes first.
    answerChoice(0);
    EXPECT_FALSE(advice().checkProjectFirmwareConfiguration(85));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].labels[0], "Browse the product web page to download the latest software");
    EXPECT_EQ(shown[0].okLabel, "Launch browser");
    EXPECT_EQ(testPrompt().records()[0].caption, "newerProject");
    EXPECT_EQ(opened.size(), 1u);
    // Loaded anyway: the program works with the newest configuration, nothing more is asked.
    answerChoice(1);
    EXPECT_TRUE(advice().checkProjectFirmwareConfiguration(85));
    EXPECT_EQ(testPrompt().count(), 2u);
    answerChoice(-1);
    EXPECT_FALSE(advice().checkProjectFirmwareConfiguration(85));

    // Connected, a project of our version or older: the question before the device is overwritten.
    testPrompt().clear();
    testPrompt().pushButton(wxYES);
    EXPECT_TRUE(advice().checkProjectFirmwareConfiguration(84));
    EXPECT_EQ(testPrompt().last().message, "The opened project will be written to connected KESTREL device! Proceed?");
    testPrompt().pushButton(wxNO);
    EXPECT_FALSE(advice().checkProjectFirmwareConfiguration(2));

    // Offline: a project of 2 offers the configurations; its own version switches and reloads.
    rig.comm.setConnected(false);
    rig.comm.setAdapterOpen(false);
    ASSERT_FALSE(rig.comm.isAdapterOpen());
    shown.clear();
    answerChoice(1);
    EXPECT_TRUE(advice().checkProjectFirmwareConfiguration(2));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].labels, (std::vector<wxString>{"Load with the latest firmware configuration 84.x",
                                                      "Load with the firmware configuration 2.x, which this project "
                                                      "was created"}));
    EXPECT_EQ(shown[0].selected, 0);
    EXPECT_EQ(versionsSet, std::vector<uint16_t>{2});
    EXPECT_EQ(desktopLoads, 1);
    // The choice is remembered in this run; Cancel stops the load.
    answerChoice(-1);
    EXPECT_FALSE(advice().checkProjectFirmwareConfiguration(2));
    EXPECT_EQ(shown.back().selected, 1);
    EXPECT_TRUE(advice().checkProjectFirmwareConfiguration(84)) << "no question offline";
}

TEST_F(FirmwareAdvice, shippedFirmwareFiles)
{
    const char* previous = getenv("KESTREL_DATA_DIR");
    const std::string saved = previous ? previous : "";
    const std::string data = eTestEnv::freshFolder("shipped-firmware");
    setenv("KESTREL_DATA_DIR", data.c_str(), 1);
    const std::string file = data + "/Resources/Firmware/KESTREL/KESTREL_84_5.bin";
    EXPECT_EQ(officialFirmwarePath().utf8_string(), file);
    checkShippedFirmwareFiles();
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message, "Official firmware file not found.\n\nFile: '" + file + "'");
    EXPECT_EQ(testPrompt().last().style & wxICON_ERROR, long(wxICON_ERROR));
    // Present: nothing is said.
    seedShippedFirmware();
    checkShippedFirmwareFiles();
    EXPECT_EQ(testPrompt().count(), 1u);
    if (previous)
        setenv("KESTREL_DATA_DIR", saved.c_str(), 1);
    else
        unsetenv("KESTREL_DATA_DIR");
}

TEST_F(FirmwareAdvice, choiceDialogsFitAtBothScales)
{
    rig.comm.setAdapterOpen(false);
    for (const unsigned dpi : {96u, 144u}) {
        SCOPED_TRACE(dpi);
        useScreenDpi(dpi);
        const std::string suffix = dpi == 96 ? "" : "_dpi150";
        const auto check = [suffix](const char* name) {
            testPrompt().pushModal([suffix, name](wxDialog& shown) {
                shown.Show();
                eTestEnv::pumpEvents(150);
                EXPECT_LAYOUT_OK(&shown);
                for (wxWindow* w : shown.GetChildren())
                    if (auto* text = dynamic_cast<wxStaticText*>(w))
                        EXPECT_GE(text->GetSize().x, text->GetBestSize().x) << name;
                eTestEnv::saveScreenshot(&shown, name + suffix);
                return int(wxID_CANCEL);
            });
        };
        check("firmware_upgrade_offer");
        advice().offerFirmwareUpgrade("Firmware upgrade is available for your device:",
                                      "Firmware upgrade is available", true, 844, false);
        check("newer_project");
        advice().handleNewerProject(85);
        check("offline_configuration");
        advice().selectOfflineConfiguration(2);
    }
    clearDisplayOverride();
    initDpiScale();
}
