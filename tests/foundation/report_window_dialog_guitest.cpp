// The conversion report dialog under a display: collapsed and expanded states, shown through
// the prompt service by showSummary.
#include "model/memorymap/memory_map.h"
#include "model/memorymap/migration_report.h"
#include "foundation/report_window_dialog.h"
#include "foundation/dialog_sizing.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <vector>

namespace {
// Finds direct children only, in the order they were added to the dialog. The tests rely on that
// order when they index the result.
std::vector<wxStaticText*> staticTexts(wxWindow& dialog)
{
    std::vector<wxStaticText*> out;
    for (wxWindow* w : dialog.GetChildren())
        if (auto* t = dynamic_cast<wxStaticText*>(w))
            out.push_back(t);
    return out;
}

// Returns the first text control among the direct children, or null. The dialog keeps ownership.
wxTextCtrl* detailsOf(wxWindow& dialog)
{
    for (wxWindow* w : dialog.GetChildren())
        if (auto* t = dynamic_cast<wxTextCtrl*>(w))
            return t;
    return nullptr;
}

// Sends the button's event straight to its handler, with no pointer or focus involved. The
// handlers have finished when this returns.
void click(wxWindow* button)
{
    wxCommandEvent e(wxEVT_BUTTON, button->GetId());
    e.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(e);
}

// The tests change two globals, the definition version and the vertical scale, so each test saves
// and restores them. Clearing the prompt makes its count start at 0.
class ReportWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedVersion = g_memoryMap.definitionVersion;
        savedScale = dpiScaleY;
        testPrompt().clear();
    }
    void TearDown() override
    {
        g_memoryMap.definitionVersion = savedVersion;
        dpiScaleY = savedScale;
    }
    uint16_t savedVersion = 0;
    float savedScale = 1;
};

TEST_F(ReportWindow, NoLinesShowNoDialog)
{
    g_memoryMap.definitionVersion = 84;
    eMigrationReport report(2, 40);
    report.showSummary();
    EXPECT_EQ(testPrompt().count(), 0u);
}

TEST_F(ReportWindow, SummaryGoesThroughThePromptService)
{
    g_memoryMap.definitionVersion = 84;
    eMigrationReport report(2, 40);
    report.addError("one");
    report.addError("two");
    report.addNote("three");
    // Shows that the handler really ran; without it, the checks inside could be skipped unnoticed.
    bool seen = false;
    testPrompt().pushModal([&](wxDialog& d) {
        seen = true;
        EXPECT_EQ(d.GetTitle(), "Project conversion report");
        auto texts = staticTexts(d);
        EXPECT_EQ(texts.size(), 2u);
        // The size check above does not stop the handler, so indexing needs its own guard.
        if (texts.size() == 2) {
            // Not "successfully" above its errors.
            EXPECT_EQ(texts[0]->GetLabel(), "Project has been loaded with errors.");
            EXPECT_EQ(texts[1]->GetLabel(), "This project has been upgraded from version 40.x to firmware "
                                            "configuration 84.x.\n\n - 2 errors\n - 1 message");
            // Equal minimum and maximum heights keep the layout from stretching or shrinking the
            // text.
            EXPECT_EQ(texts[1]->GetMinSize().GetHeight(), 68);
            EXPECT_EQ(texts[1]->GetMaxSize().GetHeight(), 68);
        }
        wxTextCtrl* details = detailsOf(d);
        EXPECT_TRUE(details && details->GetValue() == "Error: one\nError: two\nNote: three\n");
        return wxID_OK;
    });
    report.showSummary();
    EXPECT_TRUE(seen);
    // Must hold before last() is used, as there would be no entry to look at otherwise.
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().kind, "modal");
    EXPECT_EQ(testPrompt().last().caption, eReportWindowDialog::promptName());
}

TEST_F(ReportWindow, CollapsedThenExpanded)
{
    for (float scale : {1.0f, 1.5f}) {
        // Set before the dialog is built, so that its sizes are worked out with this scale.
        dpiScaleY = scale;
        eReportWindowDialog dialog(nullptr, "Project conversion report", "Project has been converted successfully.",
                                   "line one\n\n - 2 errors\n - 1 message", "Error: a\nNote: b\n", wxSize(700, 400));
        dialog.Show();
        eTestEnv::pumpEvents(100);
        wxTextCtrl* details = detailsOf(dialog);
        auto* more = dynamic_cast<wxButton*>(dialog.FindWindow(wxID_MORE));
        auto* cont = dynamic_cast<wxButton*>(dialog.FindWindow(wxID_OK));
        ASSERT_TRUE(details && more && cont);
        EXPECT_EQ(more->GetLabel(), "&Show details >>");
        EXPECT_EQ(cont->GetLabel(), "&Continue");
        EXPECT_FALSE(details->IsShown());
        // Equal minimum, maximum and current sizes keep the collapsed dialog from being resized;
        // expanding it lifts this.
        EXPECT_EQ(dialog.GetMinSize(), dialog.GetSize());
        EXPECT_EQ(dialog.GetMaxSize(), dialog.GetSize());
        EXPECT_FALSE(dialog.GetWindowStyleFlag() & wxRESIZE_BORDER);
        EXPECT_EQ(wxWindow::FindFocus(), cont);
        const wxSize collapsed = dialog.GetSize();
        // Expanding adds height only: 340 at scale 1 and 510 at scale 1.5.
        EXPECT_EQ(dialog.expandedSize, wxSize(collapsed.GetWidth(), collapsed.GetHeight() + int(340 * scale)));
        if (scale == 1.0f)
            eTestEnv::saveScreenshot(&dialog, "report_window_collapsed");

        click(more);
        eTestEnv::pumpEvents(100);
        EXPECT_TRUE(details->IsShown());
        EXPECT_FALSE(more->IsEnabled());
        EXPECT_EQ(wxWindow::FindFocus(), details);
        EXPECT_EQ(dialog.GetSize(), dialog.expandedSize);
        EXPECT_EQ(dialog.GetMinSize(), dialog.expandedSize);
        EXPECT_TRUE(dialog.GetWindowStyleFlag() & wxRESIZE_BORDER);
        if (scale == 1.0f)
            eTestEnv::saveScreenshot(&dialog, "report_window_expanded");

        // The toolkit's OK handling ends the modal loop; a timer ends it otherwise, so nothing blocks.
        dialog.Hide();
        // Queued and not called directly, because the click must arrive once ShowModal runs its
        // event loop.
        dialog.CallAfter([cont] { click(cont); });
        wxTimer guard;
        guard.Bind(wxEVT_TIMER, [&dialog](wxTimerEvent&) { dialog.EndModal(wxID_CANCEL); });
        guard.StartOnce(5000);
        // 5100 is the value of wxID_OK. Had the timer ended the loop, the result would be
        // wxID_CANCEL.
        EXPECT_EQ(dialog.ShowModal(), 5100);
        // The timer's handler refers to the dialog, so it is stopped as soon as the loop has
        // ended.
        guard.Stop();
        eTestEnv::pumpEvents(20);
    }
}
}  // namespace
