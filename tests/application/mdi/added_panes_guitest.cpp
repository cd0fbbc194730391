// Panes added to the default desktop as a user adds them: through "Add pane" and its chooser,
// in a frame 1400 pixels wide, at both DPI factors.
#include "application/childrenmanager/children_manager.h"
#include "application/mdi/choose_pane_type.h"
#include "application/mdi/container_pane.h"
#include "application/mdi/jqt_frame.h"
#include "application/mdi/main_menus.h"
#include "foundation/dialog_sizing.h"
#include "support/test_env.h"
#include "support/ui/full_front_end.h"
#include "support/ui/layout_check.h"
#include "support/ui/screen_dpi.h"
#include "ui/wx/gridsplitterwindow/grid_splitter_window.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/toolbar.h>

#include <string>
#include <vector>

namespace {

// The chooser, once it is up, takes the first entry that the filter leaves.
void answerChooser(const wxString& filter)
{
    wxTheApp->CallAfter([filter] {
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<eChoosePaneType*>(w)) {
                dialog->getFilterBox()->ChangeValue(filter);
                dialog->applyFilter(wxString());
                wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
                dialog->GetEventHandler()->ProcessEvent(ok);
                return;
            }
    });
}

void collectToolBars(wxWindow* window, std::vector<wxToolBar*>& bars)
{
    for (wxWindow* child : window->GetChildren()) {
        if (!child->IsShown())
            continue;
        if (auto* bar = dynamic_cast<wxToolBar*>(child))
            bars.push_back(bar);
        else
            collectToolBars(child, bars);
    }
}

class AddedPanes : public eFullFrontEnd {
protected:
    void TearDown() override
    {
        eFullFrontEnd::TearDown();
        clearDisplayOverride();
        initDpiScale();
        updateCaptionHeight();
    }

    void addTwoPanesAt(double dpi)
    {
        useScreenDpi(unsigned(96 * dpi));
        updateCaptionHeight();
        start();
        frame->SetSize(0, 0, 1400, 900);
        eTestEnv::pumpEvents(50);
        std::vector<wxString> before;
        for (const eContainerPane* pane : theChildrenManager.panes())
            before.push_back(pane->windowTypeName());
        ASSERT_EQ(before, (std::vector<wxString>{"ProjectTree", "Variables"}));

        for (const char* filter : {"graph log", "histogram"}) {
            answerChooser(filter);
            frame->ProcessCommand(cmdAddPane);
            eTestEnv::pumpEvents(50);
        }
        std::vector<wxString> kinds;
        for (const eContainerPane* pane : theChildrenManager.panes())
            kinds.push_back(pane->windowTypeName());
        ASSERT_EQ(kinds, (std::vector<wxString>{"ProjectTree", "Variables", "GraphLog", "Histogram"}));

        const wxSize area = frame->getSplitter()->GetClientSize();
        ASSERT_GE(area.x, 1300);
        int right = -1;
        for (eContainerPane* pane : theChildrenManager.panes()) {
            SCOPED_TRACE(std::string(pane->windowTypeName().utf8_str()));
            const wxRect rect = pane->GetRect();
            // Side by side in the order added, none over another or past the area.
            EXPECT_GT(rect.x, right);
            right = rect.GetRight();
            EXPECT_LE(right, area.x - 1);
            EXPECT_EQ(rect.height, area.y);
            // No strip: the caption's least width, and the whole of every tool bar.
            EXPECT_GE(rect.width, 100);
            std::vector<wxToolBar*> bars;
            collectToolBars(pane, bars);
            for (wxToolBar* bar : bars) {
                EXPECT_GE(rect.width, bar->GetBestSize().x);
                EXPECT_GE(bar->GetSize().x, bar->GetBestSize().x);
            }
            if (pane->windowTypeName() == "GraphLog")
                EXPECT_FALSE(bars.empty());
        }
        // Nothing taken from the area is left unused.
        EXPECT_EQ(right, area.x - 1);
        EXPECT_LAYOUT_OK(frame);
        eTestEnv::saveScreenshot(frame, "added_panes_" + std::to_string(int(dpi * 10)));
    }
};

TEST_F(AddedPanes, TwoPanesAddedToTheDefaultDesktopKeepEveryPaneWholeAtDpi10) { addTwoPanesAt(1.0); }

TEST_F(AddedPanes, TwoPanesAddedToTheDefaultDesktopKeepEveryPaneWholeAtDpi15) { addTwoPanesAt(1.5); }

} // namespace
