// The undo list pane over the real history: newest step first, redoable steps grey, the step
// of the present state yellow; laid out at DPI 1.0 and 1.5.
#include "full/projecttree/undo_list_view.h"
#include "foundation/dialog_sizing.h"
#include "project_tree_fixture.h"
#include "support/ui/layout_check.h"

#include <wx/listctrl.h>

namespace {

// Runs on the shared g_undoManager, so each test records its own steps and then checks what the
// pane shows for them.
class UndoList : public ProjectTree {
protected:
    // Builds the pane in the frame's sizer, then shows, lays out and pumps events, so rows and
    // colours are read from a realised window.
    eUndoListView* makeList()
    {
        auto* pane = new eUndoListView(frame);
        frame->GetSizer()->Add(pane, 1, wxEXPAND);
        frame->Show();
        frame->Layout();
        eTestEnv::pumpEvents(50);
        return pane;
    }
    // Turns each row into its text plus " grey" or " yellow" when the colour matches exactly. One
    // vector comparison then checks count, order and colouring together.
    static std::vector<std::string> rows(eUndoListView* pane)
    {
        std::vector<std::string> out;
        wxListCtrl* l = pane->getList();
        for (long r = 0; r < l->GetItemCount(); r++) {
            const wxColour text = l->GetItemTextColour(r);
            const wxColour back = l->GetItemBackgroundColour(r);
            std::string s = l->GetItemText(r).ToStdString();
            if (text == wxColour(180, 180, 180))
                s += " grey";
            if (back == wxColour(255, 255, 64))
                s += " yellow";
            out.push_back(s);
        }
        return out;
    }
};

TEST_F(UndoList, FollowsRecordUndoAndRedo)
{
    eUndoListView* pane = makeList();
    EXPECT_EQ(pane->getList()->GetItemCount(), 0);
    EXPECT_EQ(pane->getTitle(), "Undo List");

    // Each record() comes before the change it names, so the step can lead back to the state
    // before that change.
    for (const char* name : {"f_0", "f_1", "f_2"}) {
        g_undoManager.record("New Function", nullptr);
        kind(functionKind).appendItem(name, 0);
    }
    g_undoManager.record("Rename", nullptr);
    kind(functionKind).setGroup(0, 0);
    ASSERT_EQ(g_undoManager.stepCount(), 4);
    EXPECT_EQ(rows(pane), (std::vector<std::string>{"Rename yellow", "New Function", "New Function", "New Function"}));

    g_undoManager.undo();
    EXPECT_EQ(rows(pane), (std::vector<std::string>{"Rename grey", "New Function yellow", "New Function", "New Function"}));
    // With the undo above this makes four, one for each step. The state before the first step has
    // no row of its own, so no row is yellow.
    for (int i = 0; i < 3; i++)
        g_undoManager.undo();
    EXPECT_EQ(rows(pane), (std::vector<std::string>{"Rename grey", "New Function grey", "New Function grey",
                                                    "New Function grey"}));
    g_undoManager.redo();
    EXPECT_EQ(rows(pane), (std::vector<std::string>{"Rename grey", "New Function grey", "New Function grey",
                                                    "New Function yellow"}));
    // Item data counts from the newest step: the top row carries 0 although "Rename" was recorded
    // last.
    const long first = pane->getList()->GetItemData(0);
    EXPECT_EQ(first, 0);
    eTestEnv::saveScreenshot(frame, "undo_list");
}

TEST_F(UndoList, LaidOutAtBothDpiFactors)
{
    g_undoManager.record("New Group", nullptr);
    // The pane is made inside the callback so that it is built under the factor being tested. The
    // factor goes into the picture's name times ten, 1.5 giving "15".
    atBothDpiFactors([&](double dpi) {
        makeList();
        EXPECT_LAYOUT_OK(frame);
        eTestEnv::saveScreenshot(frame, "undo_list_dpi_" + std::to_string(int(dpi * 10)));
    });
}

} // namespace
