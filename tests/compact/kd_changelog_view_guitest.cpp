// The change-log view (links, messages) and the ".td" preview started from the command line.
#include "compact/kd_changelog_view.h"
#include "compact/kd_td_preview_dialog.h"
#include "compact/kestrel_desk_start.h"
#include "foundation/default_browser.h"

#include "support/scripted_prompt.h"
#include "support/test_env.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/html/htmlcell.h>

#include <string>
#include <vector>

namespace {

class eChangelogViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        installBrowserLauncher([this](const wxString& address) {
            opened.push_back(address.utf8_string());
            return true;
        });
        frame = new wxFrame(nullptr, wxID_ANY, "change log", wxDefaultPosition, wxSize(500, 400));
        view = new eKDChangelogView(frame, wxID_ANY);
        frame->Show();
        folder = eTestEnv::freshFolder("changelog-view");
    }
    void TearDown() override
    {
        installBrowserLauncher(nullptr);
        frame->Destroy();
        eTestEnv::pumpEvents(20);
    }

    // The links of the page as the view holds them.
    static void collectLinks(const wxHtmlCell* cell, std::vector<wxHtmlLinkInfo>& links)
    {
        for (; cell; cell = cell->GetNext()) {
            if (const wxHtmlLinkInfo* link = cell->GetLink())
                if (links.empty() || links.back().GetHref() != link->GetHref())
                    links.push_back(*link);
            collectLinks(cell->GetFirstChild(), links);
        }
    }

    wxFrame* frame = nullptr;
    eKDChangelogView* view = nullptr;
    std::vector<std::string> opened;
    std::string folder;
};

TEST_F(eChangelogViewTest, WebLinksOpenTheBrowserAsWritten)
{
    view->loadData("see https://h/p?a=1&b=2 and HTTPS://127.0.0.1/x\n", 48);
    view->render(false);
    std::vector<wxHtmlLinkInfo> links;
    collectLinks(view->GetInternalRepresentation(), links);
    ASSERT_EQ(links.size(), 2u);
    for (const wxHtmlLinkInfo& link : links)
        view->OnLinkClicked(link);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://h/p?a=1&b=2", "HTTPS://127.0.0.1/x"}));
    eTestEnv::saveScreenshot(frame, "changelog_view_links");
}

TEST_F(eChangelogViewTest, RelativeLinksLoadInTheViewOtherSchemesOpenNothing)
{
    eTestEnv::writeFile(folder + "/start.html", "<html><body>start</body></html>");
    eTestEnv::writeFile(folder + "/second.html", "<html><body>second page</body></html>");
    ASSERT_TRUE(view->LoadPage(wxString::FromUTF8(folder + "/start.html")));
    view->OnLinkClicked(wxHtmlLinkInfo("second.html"));
    EXPECT_EQ(view->ToText().Trim(), "second page");

    for (const char* target : {"file:///etc/passwd", "ftp://127.0.0.1/x", "FILE:start.html", "javascript:x"}) {
        view->OnLinkClicked(wxHtmlLinkInfo(target));
        EXPECT_EQ(view->ToText().Trim(), "second page") << target;
    }
    EXPECT_TRUE(opened.empty());
}

TEST_F(eChangelogViewTest, AMessageStaysThroughRender)
{
    eTestEnv::writeFile(folder + "/log.td", "## 1.0 release\ntext\n");
    ASSERT_TRUE(view->loadFile(wxString::FromUTF8(folder + "/log.td")));
    EXPECT_TRUE(view->hasChangelog());
    view->showText("Unable to download from server.");
    EXPECT_FALSE(view->hasChangelog());
    view->render(true);
    EXPECT_EQ(view->ToText().Trim(), "Unable to download from server.");

    EXPECT_FALSE(view->loadFile(wxString::FromUTF8(folder + "/missing.td")));
    view->render(true);
    EXPECT_EQ(view->ToText().Trim(), "Unable to download from server.");
}

// The preview's view text, read while the dialog "runs".
struct ePreviewSeen {
    std::string title;
    std::string text;
};

std::function<int(wxDialog&)> seePreview(std::vector<ePreviewSeen>& seen, const std::string& shot)
{
    return [&seen, shot](wxDialog& dialog) {
        auto& preview = dynamic_cast<eKDTDPreviewDialog&>(dialog);
        dialog.Show();
        eTestEnv::pumpEvents(50);
        seen.push_back({dialog.GetTitle().utf8_string(), preview.changelogView->ToText().utf8_string()});
        eTestEnv::saveScreenshot(&dialog, shot);
        return wxID_OK;
    };
}

TEST(eTdPreview, EveryTdArgumentInTurnBetaShownNoBitRateDialog)
{
    const std::string folder = eTestEnv::freshFolder("td-preview");
    const std::string upper = folder + "/NOTES.TD";
    const std::string lower = folder + "/b.td";
    eTestEnv::writeFile(upper, "## 2.1-beta release\nonly beta\n");
    eTestEnv::writeFile(lower, "## 1.0 release\nplain\n");
    eTestEnv::writeFile(folder + "/notes.td.txt", "## ignored\n");
    std::vector<ePreviewSeen> seen;
    testPrompt().pushModal(seePreview(seen, "td_preview_first"));
    testPrompt().pushModal(seePreview(seen, "td_preview_second"));

    wxArrayString args;
    for (const std::string& a : {std::string("KestrelDesk"), upper, folder + "/notes.td.txt", lower})
        args.Add(wxString::FromUTF8(a));
    EXPECT_FALSE(runKestrelDesk(args));

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].title, "Preview: " + upper);
    EXPECT_NE(seen[0].text.find("2.1-beta release"), std::string::npos) << seen[0].text;
    EXPECT_NE(seen[0].text.find("only beta"), std::string::npos) << seen[0].text;
    EXPECT_EQ(seen[1].title, "Preview: " + lower);
    EXPECT_NE(seen[1].text.find("plain"), std::string::npos) << seen[1].text;
    // Nothing else was shown: no bit-rate dialog, no message.
    const auto records = testPrompt().records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].caption, "tdPreview");
    EXPECT_EQ(records[1].caption, "tdPreview");
}

TEST(eTdPreview, AMissingFileShowsAnEmptyView)
{
    std::vector<ePreviewSeen> seen;
    testPrompt().pushModal(seePreview(seen, "td_preview_missing"));
    const wxString path = wxString::FromUTF8(eTestEnv::freshFolder("td-missing") + "/none.td");
    showTdPreview(path);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, "Preview: " + path.utf8_string());
    EXPECT_EQ(wxString::FromUTF8(seen[0].text).Trim().Trim(false), "");
}

} // namespace
