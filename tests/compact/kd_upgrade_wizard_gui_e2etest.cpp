// The upgrade wizard against the test web server: the file rows of a device folder, their
// order and the experimental filter, the change log, the download into the device's folder,
// failed listings and downloads, the local file and the remembered source; the window's
// upgrade with a file from the device's folder on the server.
#include "compact/kd_changelog_view.h"
#include "compact/kd_upgrade_wizard.h"
#include "compact/kestrel_desk_window.h"
#include "model/compact/maker_server.h"
#include "foundation/window_utilities.h"
#include "platform/folders.h"
#include "platform/http_get.h"

#include "support/compact/kd_test_bus.h"
#include "support/compact/kd_upgrade_helpers.h"
#include "support/prompt_records.h"
#include "support/ui/ending_wizard.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"
#include "support/web_server_test.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/listctrl.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

class eUpgradeWizardTest : public eWebServerTest {
protected:
    void SetUp() override
    {
        eWebServerTest::SetUp();
        httpGetSettings().stallTimeoutMs = 5000;
        eKDUpgradeWizard::setRememberedWebSource(true);
        folder = server->root() + "/files/devices/dev";
        std::filesystem::create_directories(folder);
        for (const char* name : {"dev_1.9.bin", "dev_1.10.bin", "dev_2.0_beta.bin", "Dev_1.2.BIN", "notes.txt",
                                 "devChangelog.TD"})
            eTestEnv::writeFile(folder + "/" + name, std::string("bytes of ") + name);
        local = eFolders::documentsFolder().utf8_string() + "/KestrelDesk/dev";
        std::filesystem::remove_all(local);
    }
    void TearDown() override
    {
        std::filesystem::remove_all(folder);
        eKDUpgradeWizard::setRememberedWebSource(true);
        eWebServerTest::TearDown();
    }
    wxString address(const std::string& device = "dev") const
    {
        return wxString::FromUTF8(server->url("/files/devices/" + device + "/"));
    }
    bool runWith(eKDUpgradeWizard& wizard, std::function<void()> script)
    {
        testPrompt().pushModal([script](wxDialog& dialog) {
            wxTheApp->CallAfter([script, &dialog] {
                script();
                if (dialog.IsModal())
                    dialog.EndModal(wxID_ABORT);
            });
            return static_cast<eKDUpgradeWizard&>(dialog).eKDUpgradeWizardBase::ShowModal();
        });
        return wizard.run();
    }
    static void press(eKDUpgradeWizard& wizard, int id)
    {
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(wizard.FindWindow(id));
        wizard.FindWindow(id)->GetEventHandler()->ProcessEvent(click);
        eTestEnv::pumpEvents(20);
    }
    static std::vector<std::string> names(wxListCtrl* list)
    {
        std::vector<std::string> out;
        for (int i = 0; i < list->GetItemCount(); ++i)
            out.push_back(list->GetItemText(i, 0).utf8_string());
        return out;
    }
    static std::string viewText(eKDChangelogView* view) { return view->ToText().Trim().utf8_string(); }

    std::string folder;
    std::string local;
};

} // namespace

TEST_F(eUpgradeWizardTest, withoutAnAddressOnlyTheLocalSourceIsOffered)
{
    eKDUpgradeWizard wizard(nullptr, "dev", wxString(), wxString(), false);
    EXPECT_EQ(wizard.webSource->GetLabel(), "(Download from Internet not available for this device)");
    EXPECT_FALSE(wizard.webSource->IsEnabled());
    EXPECT_TRUE(wizard.localSource->GetValue());
    EXPECT_EQ(wizard.pages[0]->GetNext(), wizard.pages[2]);
    EXPECT_EQ(wizard.GetTitle(), "Upgrade wizard");
}

TEST_F(eUpgradeWizardTest, listsTheFolderDownloadsTheChosenFileAndStarts)
{
    eKDUpgradeWizard wizard(nullptr, "dev", address(), "Zentravol", false);
    EXPECT_EQ(wizard.webSource->GetLabel(), "Download from Zentravol (requires Internet connection)");
    std::vector<std::string> shown, withBeta;
    std::string selected, view, label, nextLabel;
    bool boxEnabled = false;
    const bool finished = runWith(wizard, [&] {
        press(wizard, wxID_FORWARD);
        ASSERT_EQ(wizard.GetCurrentPage(), wizard.pages[1]);
        shown = names(wizard.fileList);
        selected = wizard.fileList->GetItemText(getFirstSelectedListItem(wizard.fileList)).utf8_string();
        view = viewText(wizard.changelogView);
        boxEnabled = wizard.showExperimental->IsEnabled();
        wizard.showExperimental->SetValue(true);
        wxCommandEvent toggled(wxEVT_CHECKBOX, wizard.showExperimental->GetId());
        wizard.showExperimental->GetEventHandler()->ProcessEvent(toggled);
        withBeta = names(wizard.fileList);
        wizard.showExperimental->SetValue(false);
        wizard.showExperimental->GetEventHandler()->ProcessEvent(toggled);
        eTestEnv::saveScreenshot(&wizard, "upgrade_wizard_files");
        // A double click is Next.
        wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, wizard.fileList->GetId());
        activated.SetEventObject(wizard.fileList);
        activated.m_itemIndex = 0;
        wizard.fileList->GetEventHandler()->ProcessEvent(activated);
        eTestEnv::pumpEvents(20);
        ASSERT_EQ(wizard.GetCurrentPage(), wizard.pages[2]);
        label = wizard.pathText->GetLabel().utf8_string();
        nextLabel = wizard.nextButton()->GetLabel().utf8_string();
        eTestEnv::saveScreenshot(&wizard, "upgrade_wizard_downloaded");
        press(wizard, wxID_FORWARD);
    });
    EXPECT_TRUE(finished);
    EXPECT_EQ(shown, (std::vector<std::string>{"dev_1.10.bin", "dev_1.9.bin", "Dev_1.2.BIN"}));
    EXPECT_EQ(selected, "dev_1.10.bin");
    EXPECT_EQ(withBeta, (std::vector<std::string>{"dev_2.0_beta.bin", "dev_1.10.bin", "dev_1.9.bin", "Dev_1.2.BIN"}));
    EXPECT_TRUE(boxEnabled);
    EXPECT_EQ(view, "Not available.");
    EXPECT_EQ(label, "Documents/KestrelDesk/dev/dev_1.10.bin");
    EXPECT_EQ(nextLabel, "Start");
    EXPECT_EQ(wizard.resultPath().utf8_string(), local + "/dev_1.10.bin");
    EXPECT_EQ(eTestEnv::readFile(local + "/dev_1.10.bin"), "bytes of dev_1.10.bin");
    ePromptAnswer cancelled;
    cancelled.button = wxID_CANCEL;
    testPrompt().push(cancelled);
    EXPECT_EQ(runUpgradeWizard(nullptr, "dev", address(), "Zentravol", false), wxString());
}

// Cancel or close while the chosen file still downloads (in the wizard's own modal loop): the
// download is cancelled and the wizard ends once it returned, with no file kept.
TEST_F(eUpgradeWizardTest, cancelOrCloseWhileTheFileDownloadsEndsTheWizard)
{
    const int delay = eWebDownlaoder::progressDelayMs;
    eWebDownlaoder::progressDelayMs = 60000;  // no progress dialog: the wizard's own buttons
    const wxString slow = wxString::FromUTF8(server->url("/slow/files/devices/dev/"));
    for (const bool viaClose : {false, true}) {
        SCOPED_TRACE(viaClose ? "close" : "Cancel");
        std::filesystem::remove_all(local);
        auto* wizard = new eKDUpgradeWizard(nullptr, "dev", slow, "Zentravol", false);
        eEndingWizard ending(*wizard, viaClose);
        bool leftList = false;
        int modalResult = 0;
        testPrompt().pushModal([&](wxDialog& dialog) {
            wxTheApp->CallAfter([&] {
                press(*wizard, wxID_FORWARD);  // the listing comes at once
                ending.arm(300);                // the file's answer takes 1.5 s
                press(*wizard, wxID_FORWARD);
                leftList = wizard->GetCurrentPage() != wizard->pages[1];
            });
            modalResult = static_cast<eKDUpgradeWizard&>(dialog).eKDUpgradeWizardBase::ShowModal();
            ending.returned = true;
            return modalResult;
        });
        const bool finished = wizard->run();
        eTestEnv::pumpEvents(50);
        EXPECT_FALSE(ending.hung);
        EXPECT_TRUE(ending.returned);
        EXPECT_EQ(modalResult, wxID_CANCEL);
        EXPECT_FALSE(finished);
        EXPECT_FALSE(leftList);
        EXPECT_TRUE(wizard->resultPath().empty());
        EXPECT_FALSE(std::filesystem::exists(local + "/dev_1.10.bin"));
        wizard->Destroy();
        eTestEnv::pumpEvents(20);
    }
    eWebDownlaoder::progressDelayMs = delay;
}

TEST_F(eUpgradeWizardTest, onlyExperimentalFilesLeaveTheListEmptyAndNextStaysOnPageTwo)
{
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    eTestEnv::writeFile(folder + "/dev_3.0-experimental.bin", "x");
    eKDUpgradeWizard wizard(nullptr, "dev", address(), "Zentravol", false);
    size_t shown = 9;
    bool nextEnabled = false;
    wxWizardPage* after = nullptr;
    runWith(wizard, [&] {
        press(wizard, wxID_FORWARD);
        shown = size_t(wizard.fileList->GetItemCount());
        nextEnabled = wizard.nextButton()->IsEnabled();
        press(wizard, wxID_FORWARD);
        after = wizard.GetCurrentPage();
        press(wizard, wxID_CANCEL);
    });
    EXPECT_EQ(shown, 0u);
    EXPECT_TRUE(nextEnabled);
    EXPECT_EQ(after, wizard.pages[1]);
    EXPECT_EQ(wizard.fileRows().size(), 1u);
}

TEST_F(eUpgradeWizardTest, aMissingListingStaysOnPageOne)
{
    eKDUpgradeWizard wizard(nullptr, "nodevice", address("nodevice"), "Zentravol", false);
    wxWizardPage* after = nullptr;
    std::string view;
    runWith(wizard, [&] {
        press(wizard, wxID_FORWARD);
        after = wizard.GetCurrentPage();
        view = viewText(wizard.changelogView);
        press(wizard, wxID_CANCEL);
    });
    EXPECT_EQ(after, wizard.pages[0]);
    EXPECT_EQ(view, "?");
    EXPECT_EQ(messages(), std::vector<std::string>{"Failed to download remote file.\nError: HTTP 404 Not Found."});
}

TEST_F(eUpgradeWizardTest, aFailedDownloadStaysOnPageTwoAndKeepsTheOldFile)
{
    std::filesystem::create_directories(local);
    eTestEnv::writeFile(local + "/dev_1.10.bin", "old");
    eKDUpgradeWizard wizard(nullptr, "dev", address(), "Zentravol", false);
    wxWizardPage* after = nullptr;
    runWith(wizard, [&] {
        press(wizard, wxID_FORWARD);
        std::filesystem::remove(folder + "/dev_1.10.bin");  // gone from the server
        press(wizard, wxID_FORWARD);
        after = wizard.GetCurrentPage();
        press(wizard, wxID_CANCEL);
    });
    EXPECT_EQ(after, wizard.pages[1]);
    EXPECT_EQ(eTestEnv::readFile(local + "/dev_1.10.bin"), "old");
    EXPECT_EQ(messages(), std::vector<std::string>{"Failed to download remote file.\nError: HTTP 404 Not Found."});
}

TEST_F(eUpgradeWizardTest, hostileListingNamesStayInTheDeviceFolder)
{
    std::string rows;
    for (const char* link : {"../evil.bin", "a%2F..%2Fx.bin", "%00.bin", "/abs.bin"})
        rows += std::string("<tr><td></td><td><a href=\"") + link + "\">n</a></td><td>2023-05-01 10:20  </td></tr>";
    eTestEnv::writeFile(folder + "/listing.html", "<table>" + rows + "</table>");
    eKDUpgradeWizard wizard(nullptr, "dev", address(), "Zentravol", false);
    std::vector<std::string> localNames;
    runWith(wizard, [&] {
        press(wizard, wxID_FORWARD);
        for (const auto& row : wizard.fileRows())
            localNames.push_back(row.localName.utf8_string());
        press(wizard, wxID_CANCEL);
    });
    for (const std::string& name : localNames) {
        EXPECT_EQ(name.find('/'), std::string::npos) << name;
        EXPECT_NE(name, "..");
        EXPECT_FALSE(name.empty());
    }
    EXPECT_EQ(localNames, (std::vector<std::string>{"evil.bin"}));
}

TEST_F(eUpgradeWizardTest, theLocalFileAndTheRememberedSource)
{
    const std::string file = eTestEnv::freshFolder("local") + "/fw.bin";
    eTestEnv::writeFile(file, "fw");
    {
        eKDUpgradeWizard wizard(nullptr, "dev", address(), "Zentravol", false);
        wxWizardPage* afterCancel = nullptr;
        std::string caption, label;
        const bool finished = runWith(wizard, [&] {
            wizard.localSource->SetValue(true);
            wxCommandEvent chosen(wxEVT_RADIOBUTTON, wizard.localSource->GetId());
            wizard.localSource->GetEventHandler()->ProcessEvent(chosen);
            testPrompt().pushText(wxString());  // the file dialog is cancelled
            press(wizard, wxID_FORWARD);
            afterCancel = wizard.GetCurrentPage();
            testPrompt().pushText(wxString::FromUTF8(file));
            press(wizard, wxID_FORWARD);
            caption = wizard.resultCaption->GetLabel().utf8_string();
            label = wizard.pathText->GetLabel().utf8_string();
            press(wizard, wxID_FORWARD);
        });
        EXPECT_TRUE(finished);
        EXPECT_EQ(afterCancel, wizard.pages[0]);
        EXPECT_EQ(caption, "Firmware file:");
        EXPECT_EQ(label, file);
        EXPECT_EQ(wizard.resultPath().utf8_string(), file);
        bool sawDialog = false;
        for (const ePromptRecord& r : testPrompt().records())
            if (r.kind == "file") {
                sawDialog = true;
                EXPECT_EQ(r.message, "Select firmware");
                EXPECT_EQ(r.caption, "Firmware file (*.bin)|*.bin");
            }
        EXPECT_TRUE(sawDialog);
    }
    eKDUpgradeWizard later(nullptr, "dev", address(), "Zentravol", false);
    EXPECT_TRUE(later.localSource->GetValue());
    EXPECT_EQ(later.pages[0]->GetNext(), later.pages[2]);
}

// The window's upgrade from its firmware with the file from the device's folder on the
// maker's server: listed, downloaded into the device's local folder, then programmed.
TEST_F(eUpgradeWizardTest, theWindowProgramsTheFileDownloadedFromTheDevicesFolder)
{
    setMakerServerAddress(wxString::FromUTF8(server->url("/")));
    const std::string served = server->root() + "/files/devices/KVQ16";
    std::filesystem::create_directories(served);
    eKDTestBus testBus;  // before the device, which leaves its bus when it goes
    eSimUpgradableDevice sim("kd", 1);
    eFirmwareFileBuilder file;
    kdPrepareUpgrade(sim, file, 1000);
    file.writeTo(served + "/KVQ16_53_2.bin");
    const std::string saved = eFolders::documentsFolder().utf8_string() + "/KestrelDesk/KVQ16";
    std::filesystem::remove_all(saved);

    testBus.attach(sim);
    std::unique_ptr<eKestrelDeskWindow> window = kdWindowOnBus(testBus);
    ASSERT_EQ(window->getDevices().size(), 1u);
    std::vector<std::string> listed;
    testPrompt().pushModal([&listed](wxDialog& dialog) {
        auto& wizard = static_cast<eKDUpgradeWizard&>(dialog);
        wxTheApp->CallAfter([&wizard, &listed] {
            press(wizard, wxID_FORWARD);  // the folder's files
            listed = names(wizard.fileList);
            press(wizard, wxID_FORWARD);  // downloaded
            press(wizard, wxID_FORWARD);  // Start
            if (wizard.IsModal())
                wizard.EndModal(wxID_ABORT);
        });
        return wizard.eKDUpgradeWizardBase::ShowModal();
    });
    wxCommandEvent click(wxEVT_BUTTON, 8219);  // "&Upgrade"
    window->GetEventHandler()->ProcessEvent(click);

    EXPECT_EQ(listed, (std::vector<std::string>{"KVQ16_53_2.bin"}));
    EXPECT_TRUE(promptMessages().empty());
    EXPECT_EQ(eTestEnv::readFile(saved + "/KVQ16_53_2.bin"), eTestEnv::readFile(served + "/KVQ16_53_2.bin"));
    std::vector<uint8_t> image = file.image;
    image.resize(1024, 0xFF);  // four pages of 256
    EXPECT_EQ(sim.flash, image);
    EXPECT_EQ(window->getDevices()[0]->state, 8);
    EXPECT_EQ(window->deviceList()->GetItemText(0, 3), "FW 53.2");
    window.reset();
    eTestEnv::pumpEvents(10);
    testBus.bus.detach(sim);
    testBus.clock.clock.advanceMs(10000);
    setMakerServerAddress(wxString());
    std::filesystem::remove_all(served);
    std::filesystem::remove_all(saved);
}
