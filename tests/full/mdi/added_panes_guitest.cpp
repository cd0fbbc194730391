// Panes added to the default desktop as a user adds them: through "Add pane" and its chooser,
// in a frame 1400 pixels wide, at both DPI factors, and in one wide enough for a single row.
#include "full/childrenmanager/children_manager.h"
#include "full/mdi/choose_pane_type.h"
#include "full/mdi/container_pane.h"
#include "full/mdi/jqt_frame.h"
#include "full/mdi/main_menus.h"
#include "foundation/dialog_sizing.h"
#include "support/test_env.h"
#include "support/ui/full_front_end.h"
#include "support/ui/layout_check.h"
#include "support/ui/screen_dpi.h"
#include "ui/wx/gridsplitterwindow/grid_splitter_window.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/toolbar.h>

#include <algorithm>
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
                // Nothing taken: the dialog goes and the test finds no new pane.
                if (dialog->IsModal())
                    dialog->EndModal(wxID_CANCEL);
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

    // The default desktop and two panes added through the chooser, as a user adds them.
    void addTwoPanes(double dpi, int frameWidth, const char* second = "analog monitor",
                     const char* secondKind = "AnalogMonitor")
    {
        useScreenDpi(unsigned(96 * dpi));
        updateCaptionHeight();
        start();
        frame->SetSize(0, 0, frameWidth, 900);
        eTestEnv::pumpEvents(50);
        std::vector<wxString> before;
        for (const eContainerPane* pane : theChildrenManager.panes())
            before.push_back(pane->windowTypeName());
        ASSERT_EQ(before, (std::vector<wxString>{"ProjectTree", "Variables"}));
        for (const char* filter : {"graph log", second}) {
            answerChooser(filter);
            frame->ProcessCommand(cmdAddPane);
            eTestEnv::pumpEvents(50);
        }
        std::vector<wxString> kinds;
        for (const eContainerPane* pane : theChildrenManager.panes())
            kinds.push_back(pane->windowTypeName());
        ASSERT_EQ(kinds, (std::vector<wxString>{"ProjectTree", "Variables", "GraphLog", secondKind}));
        area = frame->getSplitter()->GetClientSize();
        ASSERT_GE(area.x, frameWidth - 20);
    }

    // Side by side in the order added, none over another or past the area, the area filled.
    // Each pane holds its tool bars whole, or where the frame has no room for every pane's,
    // at least half an equal share of the area: no pane ends a strip.
    void expectEveryPaneWholeOrItsShare(bool whole)
    {
        const int share = (area.x - 3 * 4) / 8;
        int right = -1;
        for (eContainerPane* pane : theChildrenManager.panes()) {
            SCOPED_TRACE(std::string(pane->windowTypeName().utf8_str()));
            const wxRect rect = pane->GetRect();
            EXPECT_GT(rect.x, right);
            right = rect.GetRight();
            EXPECT_EQ(rect.height, area.y);
            EXPECT_GE(rect.width, std::min(100, share));
            std::vector<wxToolBar*> bars;
            collectToolBars(pane, bars);
            if (pane->windowTypeName() != "LoggedChannels")
                EXPECT_FALSE(bars.empty());
            for (wxToolBar* bar : bars) {
                const int needed = bar->GetBestSize().x;
                EXPECT_GE(rect.width, whole ? needed : std::min(needed, share));
                if (whole)
                    EXPECT_GE(bar->GetSize().x, needed);
            }
        }
        EXPECT_EQ(right, area.x - 1);
    }

    // Where one row has no room for every pane's tool bars, the panes stand in rows: every
    // pane inside the area and over no other, its tool bars whole, at least its least size.
    void expectEveryPaneWholeInRows()
    {
        std::vector<wxRect> seen;
        for (eContainerPane* pane : theChildrenManager.panes()) {
            SCOPED_TRACE(std::string(pane->windowTypeName().utf8_str()));
            const wxRect rect = pane->GetRect();
            EXPECT_GE(rect.x, 0);
            EXPECT_GE(rect.y, 0);
            EXPECT_LE(rect.GetRight(), area.x - 1);
            EXPECT_LE(rect.GetBottom(), area.y - 1);
            EXPECT_GE(rect.width, pane->minimumPaneSize().x);
            EXPECT_GE(rect.height, pane->minimumPaneSize().y);
            for (const wxRect& other : seen)
                EXPECT_FALSE(rect.Intersects(other));
            seen.push_back(rect);
            std::vector<wxToolBar*> bars;
            collectToolBars(pane, bars);
            EXPECT_FALSE(bars.empty());
            for (wxToolBar* bar : bars)
                EXPECT_GE(bar->GetSize().x, bar->GetBestSize().x);
        }
    }

    wxSize area;
};

// 1400 pixels hold the tool bars of all four panes at neither factor (the project tree's alone
// needs half of them): a pane that has no room in the row goes to a new row below, where it
// has its tool bars whole, and no pane of the first row is squeezed.
TEST_F(AddedPanes, InAFrame1400WideAPaneWithoutRoomGoesToANewRowAtDpi10)
{
    addTwoPanes(1.0, 1400);
    expectEveryPaneWholeInRows();
    const wxRect tree = theChildrenManager.findPaneByKind("ProjectTree")->GetRect();
    const wxRect monitor = theChildrenManager.findPaneByKind("AnalogMonitor")->GetRect();
    EXPECT_EQ(tree.y, 0);
    EXPECT_GT(monitor.y, tree.GetBottom());
    eTestEnv::saveScreenshot(frame, "added_panes_1400_10");
}

TEST_F(AddedPanes, InAFrame1400WideAPaneWithoutRoomGoesToANewRowAtDpi15)
{
    addTwoPanes(1.5, 1400);
    expectEveryPaneWholeInRows();
    eTestEnv::saveScreenshot(frame, "added_panes_1400_15");
}

// Where the frame has room for them (the second pane without a tool bar), every tool bar is
// whole and the layout check holds.
TEST_F(AddedPanes, InAFrameWideEnoughEveryPaneKeepsItsToolBarsWhole)
{
    addTwoPanes(1.0, 1920, "logged channels", "LoggedChannels");
    expectEveryPaneWholeOrItsShare(true);
    EXPECT_LAYOUT_OK(frame);
    eTestEnv::saveScreenshot(frame, "added_panes_1920_10");
}

} // namespace
