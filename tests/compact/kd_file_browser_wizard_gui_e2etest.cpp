// The device file browser against the test web server: the device and file lists, their
// order and filters, failed and empty listings, double-click as Next, the downloaded file and
// its page, Finish and Cancel.
#include "compact/kd_file_browser_wizard.h"
#include "model/compact/maker_server.h"
#include "platform/folders.h"
#include "platform/http_get.h"

#include "support/scripted_prompt.h"
#include "support/test_env.h"
#include "support/ui/ending_wizard.h"
#include "support/web_server_test.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/sizer.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

class eFileBrowserWizardTest : public eWebServerTest {
protected:
    void SetUp() override
    {
        eWebServerTest::SetUp();
        httpGetSettings().stallTimeoutMs = 5000;
        setMakerServerAddress(wxString::FromUTF8(server->url("/")));
        cache = eFolders::perUserFolder().utf8_string() + "/.cache";
        std::filesystem::remove_all(cache);
    }
    void TearDown() override
    {
        setMakerServerAddress(wxString());
        eWebServerTest::TearDown();
    }

    // Runs the wizard; the script acts on it while it is shown modally.
    bool runWith(eKDFileBrowserWizard& wizard, std::function<void()> script)
    {
        testPrompt().pushModal([script](wxDialog& dialog) {
            wxTheApp->CallAfter([script, &dialog] {
                script();
                if (dialog.IsModal())
                    dialog.EndModal(wxID_ABORT);
            });
            return dialog.ShowModal();
        });
        return wizard.run();
    }

    static void press(eKDFileBrowserWizard& wizard, int id)
    {
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(wizard.FindWindow(id));
        wizard.GetEventHandler()->ProcessEvent(click);
        eTestEnv::pumpEvents(20);
    }
    static std::vector<std::string> names(wxListCtrl* list)
    {
        std::vector<std::string> out;
        for (int i = 0; i < list->GetItemCount(); ++i)
            out.push_back(list->GetItemText(i, 1).utf8_string());
        return out;
    }
    static void activate(wxListCtrl* list, int item)
    {
        wxListEvent event(wxEVT_LIST_ITEM_ACTIVATED, list->GetId());
        event.SetEventObject(list);
        event.m_itemIndex = item;
        list->GetEventHandler()->ProcessEvent(event);
        eTestEnv::pumpEvents(20);
    }
    static void select(wxListCtrl* list, int item)
    {
        list->SetItemState(item, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                           wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    }
    std::string cache;
};

TEST_F(eFileBrowserWizardTest, BrowsesDownloadsAndFinishes)
{
    eKDFileBrowserWizard wizard(nullptr);
    std::vector<std::string> devices, files;
    std::string label;
    bool nextOnPage3 = false;
    const bool finished = runWith(wizard, [&] {
        EXPECT_EQ(wizard.GetCurrentPage(), wizard.pages[0]);
        press(wizard, wxID_FORWARD);
        ASSERT_EQ(wizard.GetCurrentPage(), wizard.pages[1]);
        devices = names(wizard.deviceList);
        eTestEnv::pumpEvents(300);
        eTestEnv::saveScreenshot(&wizard, "file_browser_devices");
        select(wizard.deviceList, 2);  // kvq16/
        activate(wizard.deviceList, 2);
        ASSERT_EQ(wizard.GetCurrentPage(), wizard.pages[2]);
        files = names(wizard.fileList);
        nextOnPage3 = wizard.nextButton()->IsEnabled();
        eTestEnv::saveScreenshot(&wizard, "file_browser_files");
        press(wizard, wxID_FORWARD);
        ASSERT_EQ(wizard.GetCurrentPage(), wizard.pages[3]);
        label = wizard.pathLabel->GetLabel().utf8_string();
        EXPECT_EQ(wizard.nextButton()->GetLabel(), "Finish");
        eTestEnv::saveScreenshot(&wizard, "file_browser_downloaded");
        press(wizard, wxID_FORWARD);
    });
    EXPECT_TRUE(finished);
    EXPECT_EQ(devices, (std::vector<std::string>{"kvq2/", "kvq10/", "kvq16/"}));
    EXPECT_EQ(files, (std::vector<std::string>{"p_1.10.vrn-kvq16", "p_1.9.vrn-kvq16", "b.VRN-kvq16"}));
    EXPECT_TRUE(nextOnPage3);
    EXPECT_EQ(label, "Documents/KestrelDesk/.cache/p_1.10.vrn-kvq16");
    EXPECT_EQ(wizard.downloadedPath().utf8_string(), cache + "/p_1.10.vrn-kvq16");
    EXPECT_EQ(eTestEnv::readFile(cache + "/p_1.10.vrn-kvq16"),
              eTestEnv::readFile(server->root() + "/files/devices/kvq16/p_1.10.vrn-kvq16"));
    EXPECT_TRUE(messages().empty());
}

TEST_F(eFileBrowserWizardTest, EmptyFolderDisablesNextAndAFailedListingKeepsPageOne)
{
    eKDFileBrowserWizard wizard(nullptr);
    bool nextEnabled = true;
    size_t fileCount = 99;
    runWith(wizard, [&] {
        press(wizard, wxID_FORWARD);
        ASSERT_EQ(wizard.GetCurrentPage(), wizard.pages[1]);
        select(wizard.deviceList, 1);  // kvq10/: no archives
        press(wizard, wxID_FORWARD);
        ASSERT_EQ(wizard.GetCurrentPage(), wizard.pages[2]);
        fileCount = wizard.fileRows().size();
        nextEnabled = wizard.nextButton()->IsEnabled();
        press(wizard, wxID_CANCEL);
    });
    EXPECT_EQ(fileCount, 0u);
    EXPECT_FALSE(nextEnabled);

    testPrompt().clear();
    setMakerServerAddress(wxString::FromUTF8(server->url("/nowhere/")));
    eKDFileBrowserWizard failing(nullptr);
    bool stayed = false;
    size_t deviceCount = 99;
    const bool result = runWith(failing, [&] {
        press(failing, wxID_FORWARD);
        stayed = failing.GetCurrentPage() == failing.pages[0];
        deviceCount = failing.deviceRows().size();
        press(failing, wxID_CANCEL);
    });
    EXPECT_FALSE(result);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(deviceCount, 0u);
    EXPECT_EQ(messages(), std::vector<std::string>{"Failed to download remote file.\nError: HTTP 404 Not Found."});
}

TEST_F(eFileBrowserWizardTest, ListingNamesBecomeSafeLocalNames)
{
    const std::string hostile = server->root() + "/files/devices/hostile";
    std::filesystem::create_directories(hostile);
    std::string rows;
    for (const char* link : {"../evil.vrn-kvq16", "a%2F..%2Fx.vrn-kvq16", "%00.vrn-kvq16", "..", "a.vrn-kvq16/",
                             "/abs.vrn-kvq16", "x.vrn-kvq16?dl=1"})
        rows += std::string("<tr><td></td><td><a href=\"") + link + "\">n</a></td><td>2023-05-01 10:20  </td></tr>";
    eTestEnv::writeFile(hostile + "/listing.html", "<table>" + rows + "</table>");

    eKDFileBrowserWizard wizard(nullptr);
    std::vector<std::pair<std::string, std::string>> files;
    runWith(wizard, [&] {
        press(wizard, wxID_FORWARD);
        const auto& devices = wizard.deviceRows();
        for (size_t i = 0; i < devices.size(); ++i)
            if (devices[i].name == "hostile/")
                select(wizard.deviceList, int(i));
        press(wizard, wxID_FORWARD);
        for (const auto& row : wizard.fileRows())
            files.push_back({row.name.utf8_string(), row.localName.utf8_string()});
        press(wizard, wxID_CANCEL);
    });
    std::filesystem::remove_all(hostile);
    EXPECT_EQ(files, (std::vector<std::pair<std::string, std::string>>{{"x.vrn-kvq16?dl=1", "x.vrn-kvq16"},
                                                                        {"../evil.vrn-kvq16", "evil.vrn-kvq16"}}));
}

TEST_F(eFileBrowserWizardTest, CancelDuringTheDownloadSavesNothing)
{
    setMakerServerAddress(wxString::FromUTF8(server->url("/slow/")));
    eWebDownlaoder::progressDelayMs = 200;
    eKDFileBrowserWizard wizard(nullptr);
    bool stayedOnFiles = false;
    const bool result = runWith(wizard, [&] {
        press(wizard, wxID_FORWARD);
        select(wizard.deviceList, 2);
        press(wizard, wxID_FORWARD);
        ASSERT_EQ(wizard.GetCurrentPage(), wizard.pages[2]);
        testPrompt().cancelProgressAfter(1);
        press(wizard, wxID_FORWARD);
        stayedOnFiles = wizard.GetCurrentPage() == wizard.pages[2];
        press(wizard, wxID_CANCEL);
    });
    EXPECT_FALSE(result);
    EXPECT_TRUE(stayedOnFiles);
    EXPECT_TRUE(wizard.downloadedPath().empty());
    EXPECT_TRUE(messages().empty());
    EXPECT_FALSE(std::filesystem::exists(cache + "/p_1.10.vrn-kvq16"));
}

// Cancel or close while a file download waits in the wizard's own modal loop: the download is
// cancelled and the wizard's modal loop ends once it returned, with nothing downloaded.
TEST_F(eFileBrowserWizardTest, CancelOrCloseWhileADownloadWaitsEndsTheWizard)
{
    setMakerServerAddress(wxString::FromUTF8(server->url("/slow/")));
    const int delay = eWebDownlaoder::progressDelayMs;
    eWebDownlaoder::progressDelayMs = 60000;  // no progress dialog: the wizard's own buttons
    for (const bool viaClose : {false, true}) {
        SCOPED_TRACE(viaClose ? "close" : "Cancel");
        std::filesystem::remove_all(cache);
        eKDFileBrowserWizard wizard(nullptr);
        eEndingWizard ending(wizard, viaClose);
        bool leftFiles = false;
        int modalResult = 0;
        testPrompt().pushModal([&](wxDialog& dialog) {
            wxTheApp->CallAfter([&] {
                press(wizard, wxID_FORWARD);
                select(wizard.deviceList, 2);
                press(wizard, wxID_FORWARD);
                ending.arm(300);  // the file's answer takes 1.5 s
                press(wizard, wxID_FORWARD);
                leftFiles = wizard.GetCurrentPage() != wizard.pages[2];
            });
            modalResult = dialog.ShowModal();
            ending.returned = true;
            return modalResult;
        });
        const bool finished = wizard.run();
        eTestEnv::pumpEvents(50);
        EXPECT_FALSE(ending.hung);
        EXPECT_TRUE(ending.returned);
        EXPECT_EQ(modalResult, wxID_CANCEL);
        EXPECT_FALSE(finished);
        EXPECT_FALSE(leftFiles);
        EXPECT_FALSE(wizard.IsShown());
        EXPECT_TRUE(wizard.downloadedPath().empty());
        EXPECT_TRUE(messages().empty());
        EXPECT_FALSE(std::filesystem::exists(cache + "/p_1.10.vrn-kvq16"));
    }
    eWebDownlaoder::progressDelayMs = delay;
}

} // namespace
