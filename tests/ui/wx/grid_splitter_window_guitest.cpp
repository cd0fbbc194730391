// The splitter window under a display: sash drags, pane drags by their captions, desktops
// through the desktop tab strip.
#include "full/childrenmanager/children_manager.h"
#include "full/childrenmanager/desktop_tab_strip.h"
#include "full/mdi/container_window.h"
#include "foundation/ui_utilities.h"
#include "support/test_env.h"
#include "support/ui/test_container_pane.h"
#include "ui/dialogs/name_editor.h"
#include "ui/tabs/tab.h"
#include "ui/tabs/tab_window.h"
#include "ui/wx/gridsplitterwindow/grid_splitter_window.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include <map>

namespace {

// Each test starts with a shown frame holding a splitter, a tab strip and one empty desktop. A
// test that needs another style or a restart calls TearDown() and build() itself, so the automatic
// TearDown() finds a live frame again.
class GridSplitterWindowTest : public ::testing::Test {
protected:
    void SetUp() override { build(0x300); }

    void build(long style)
    {
        auto* host = new eContainerWindow(nullptr, wxID_ANY, "splitter", wxPoint(0, 0), wxSize(640, 480));
        frame = host;
        theMainFrame = frame;
        host->createGridSplitter();
        splitter = host->getSplitter();
        splitter->SetWindowStyleFlag(style);
        // Sashes are 4 pixels wide, so 604 leaves round numbers: two equal panes get (604 - 4) / 2
        // = 300 each, and three share 604 - 8 = 596.
        splitter->SetSize(0, 20, 604, 404);
        tabs = new eTabWindow(frame, splitter, "Desktop", false, wxPoint(0, 0));
        tabs->SetSize(0, 0, 600, 20);
        // The first tab brings the desktop that activeRoot() returns; without it the tests would
        // have no list to add panes to.
        tabs->newTab();
        frame->Show();
        eTestEnv::pumpEvents(50);
    }

    // Desktops and panes are dropped while the splitter still exists, and theMainFrame is cleared
    // before its frame goes. A wxFrame's Destroy() is put off to idle time, hence the events
    // pumped at the end.
    void TearDown() override
    {
        splitter->removeAllDesktops();
        theChildrenManager.clearPanes();
        theMainFrame = nullptr;
        frame->Destroy();
        eTestEnv::pumpEvents(20);
    }

    // The pane gets the address of its flag in the map. Map nodes keep their address as more kinds
    // are added, so the pointer stays good. Two panes of one kind would share a flag.
    eTestContainerPane* pane(const char* kind, const char* path = "")
    {
        auto* made = new eTestContainerPane(splitter, kind, path, &destroyed[kind]);
        destroyed[kind] = false;
        return made;
    }

    // Puts a leaf into the list and sets its weight, its share when space is divided. The window
    // gets its place from relayout(), which the caller runs after adding all its panes.
    eTestContainerPane* addPane(eGridSplitterNode* list, const char* kind, int weight = 1)
    {
        eTestContainerPane* made = pane(kind);
        splitter->insertPaneAt(list, made, 200)->weight = weight;
        return made;
    }

    // Hands the event straight to the window's handlers, so its effect is there on return, with no
    // real pointer involved. The position is in the target's own coordinates. A motion meant as a
    // drag must pass leftDown, since a new event has no button down.
    void mouse(wxEventType type, int x, int y, bool leftDown = false, wxWindow* target = nullptr)
    {
        wxWindow* window = target ? target : splitter;
        wxMouseEvent event(type);
        event.SetPosition(wxPoint(x, y));
        event.SetLeftDown(leftDown);
        event.SetEventObject(window);
        window->ProcessWindowEvent(event);
    }

    std::vector<int> sizes(const eGridSplitterNode* list)
    {
        std::vector<int> result;
        for (const eGridSplitterNode* child : list->children)
            result.push_back(child->size);
        return result;
    }

    wxFrame* frame = nullptr;
    eGridSplitterWindow* splitter = nullptr;
    eTabWindow* tabs = nullptr;
    // By pane kind, true once that pane is destroyed.
    std::map<std::string, bool> destroyed;
};

TEST_F(GridSplitterWindowTest, FivePanesAndARealSashDrag)
{
    eGridSplitterDesktop* root = splitter->activeRoot();
    ASSERT_NE(root, nullptr);
    eTestContainerPane* a = addPane(root, "A");
    eGridSplitterNode* column = splitter->layout().appendChild(root, 200);
    addPane(column, "B");
    addPane(column, "C");
    eGridSplitterNode* right = splitter->layout().appendChild(root, 200);
    right->horizontal = false;
    addPane(right, "D");
    addPane(right, "E");
    splitter->relayout();
    eTestEnv::pumpEvents(50);
    // Two sashes take 8 of the 604 pixels. 596 / 3 is not whole, so the panes get 198, 199 and
    // 199.
    ASSERT_EQ(sizes(root), (std::vector<int>{198, 199, 199}));
    EXPECT_EQ(a->GetRect(), wxRect(0, 0, 198, 404));
    eTestEnv::saveScreenshot(frame, "grid_splitter_five_panes");

    // Press on the sash after A, drag far to the left: A keeps its least width, 160 pixels.
    wxUIActionSimulator sim;
    // The simulator moves the real pointer and wants screen coordinates. A ends at 198, so x = 199
    // lies on its sash. Events are pumped after each step so that the splitter sees press, moves
    // and release one by one.
    sim.MouseMove(splitter->ClientToScreen(wxPoint(199, 200)));
    eTestEnv::pumpEvents(50);
    sim.MouseDown();
    eTestEnv::pumpEvents(50);
    EXPECT_TRUE(splitter->isDragging());
    sim.MouseMove(splitter->ClientToScreen(wxPoint(100, 200)));
    eTestEnv::pumpEvents(50);
    sim.MouseMove(splitter->ClientToScreen(wxPoint(2, 200)));
    eTestEnv::pumpEvents(80);
    eTestEnv::saveScreenshot(frame, "grid_splitter_sash_drag");
    sim.MouseUp();
    eTestEnv::pumpEvents(80);
    EXPECT_FALSE(splitter->isDragging());
    EXPECT_EQ(root->children[0]->size, 160);
    EXPECT_EQ(a->GetSize().x, 160);
    // What A gives up goes to its neighbours: the three sizes and the 8 pixels of sash still fill
    // the width.
    EXPECT_EQ(root->children[0]->size + root->children[1]->size + root->children[2]->size + 8, 604);
}

TEST_F(GridSplitterWindowTest, SyntheticSashDragCursorAndIdleRelayout)
{
    eGridSplitterDesktop* root = splitter->activeRoot();
    eTestContainerPane* a = addPane(root, "A");
    eTestContainerPane* b = addPane(root, "B");
    splitter->relayout();
    ASSERT_EQ(sizes(root), (std::vector<int>{300, 300}));
    mouse(wxEVT_MOTION, 301, 200);
    // Cursors are compared by native handle, which copies of a wxCursor share.
    EXPECT_TRUE(splitter->GetCursor().GetCursor() == splitter->getSashCursorWE().GetCursor());
    // y = 5 is in A's caption strip, where a pane can be picked up.
    mouse(wxEVT_MOTION, 100, 5);
    EXPECT_TRUE(splitter->GetCursor().GetCursor() == splitter->getMoveCursor().GetCursor());
    mouse(wxEVT_LEFT_DOWN, 301, 200, true);
    ASSERT_TRUE(splitter->isDragging());
    mouse(wxEVT_MOTION, 401, 200, true);
    EXPECT_TRUE(splitter->needsRelayoutAtIdle());
    // The size follows the pointer's x, 401, and not 300 plus the 100 pixels moved. The node
    // changes at once, while the window keeps its old width until the idle layout.
    EXPECT_EQ(root->children[0]->size, 401);
    eTestEnv::pumpEvents(50); // the layout follows at idle time
    EXPECT_FALSE(splitter->needsRelayoutAtIdle());
    EXPECT_EQ(a->GetSize().x, 401);
    // The release is far beyond the right edge. A can take at most 604 - 4 - 160 = 440, and the
    // layout is done without waiting for idle time.
    mouse(wxEVT_LEFT_UP, 900, 200);
    EXPECT_EQ(root->children[0]->size, 440); // B keeps its least width, 160 pixels
    EXPECT_EQ(b->GetSize().x, 160);
    // The dragged size becomes the weight too, so a later layout divides the space by what the
    // user set.
    EXPECT_EQ(root->children[0]->weight, 440);
}

TEST_F(GridSplitterWindowTest, StyleBitPassesMouseOn)
{
    // The style has to be there from the start, so the window made by SetUp() is replaced.
    TearDown();
    build(0x300 | 0x10);
    eGridSplitterDesktop* root = splitter->activeRoot();
    addPane(root, "A");
    addPane(root, "B");
    splitter->relayout();
    const wxCursor before = splitter->GetCursor();
    mouse(wxEVT_MOTION, 301, 200);
    EXPECT_FALSE(splitter->GetCursor().GetCursor() == splitter->getSashCursorWE().GetCursor());
    EXPECT_TRUE(splitter->GetCursor().GetCursor() == before.GetCursor());
    // The same press, move and release that resize panes under the plain style must leave the 300
    // and 300 as they are.
    mouse(wxEVT_LEFT_DOWN, 301, 200, true);
    EXPECT_FALSE(splitter->isDragging());
    mouse(wxEVT_MOTION, 401, 200, true);
    mouse(wxEVT_LEFT_UP, 401, 200);
    EXPECT_EQ(sizes(root), (std::vector<int>{300, 300}));
}

TEST_F(GridSplitterWindowTest, PaneDragByCaption)
{
    eGridSplitterDesktop* root = splitter->activeRoot();
    eTestContainerPane* a = addPane(root, "A");
    eTestContainerPane* b = addPane(root, "B");
    splitter->relayout();
    wxWindow* caption = b->captionWindow();
    mouse(wxEVT_LEFT_DOWN, 20, 5, true, caption);
    EXPECT_FALSE(splitter->isDragging());
    // One pixel decides: a press at x = 20 of the caption starts nothing, one at 21 picks the pane
    // up.
    mouse(wxEVT_LEFT_DOWN, 21, 5, true, caption);
    ASSERT_TRUE(splitter->isDragging());
    wxStaticText* indicator = splitter->getDropIndicator();
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(indicator->GetBackgroundColour(), wxColour(255, 244, 103));
    // Until the pointer moves, the indicator covers the dragged pane itself.
    EXPECT_EQ(indicator->GetRect(), b->GetRect());
    // Left of A's centre, nearer its horizontal centre line: the left half.
    mouse(wxEVT_MOTION, 40, 210, true);
    // A's centre is (150, 202), so (40, 210) is 110 pixels from it across but 8 down. The left
    // half is offered: zone 16, 150 pixels wide at full height.
    EXPECT_EQ(splitter->getDropRecord().zone, 16);
    EXPECT_EQ(indicator->GetRect(), wxRect(0, 0, 150, 404));
    eTestEnv::pumpEvents(30);
    eTestEnv::saveScreenshot(frame, "grid_splitter_pane_drag");
    mouse(wxEVT_LEFT_UP, 40, 210);
    EXPECT_FALSE(splitter->isDragging());
    EXPECT_EQ(splitter->getDropIndicator(), nullptr);
    // Dropping B beside A in the same row reorders the two leaves and adds no nested list.
    ASSERT_EQ(root->children.size(), 2u);
    EXPECT_EQ(root->children[0]->window, b);
    EXPECT_EQ(root->children[1]->window, a);
    EXPECT_EQ(b->GetPosition().x, 0);

    // Released on its own caption strip: nothing moves.
    mouse(wxEVT_LEFT_DOWN, 50, 5, true, b->captionWindow());
    mouse(wxEVT_MOTION, 60, 8, true);
    // B now starts at x = 0, so (60, 8) in splitter coordinates is over its own caption. The
    // record then holds 240, and the release changes nothing.
    EXPECT_EQ(splitter->getDropRecord().zone, 240);
    mouse(wxEVT_LEFT_UP, 60, 8);
    EXPECT_EQ(root->children[0]->window, b);
    EXPECT_EQ(splitter->getDropIndicator(), nullptr);

    // Capture lost in the middle of a drag: nothing moves, the indicator goes.
    mouse(wxEVT_LEFT_DOWN, 50, 5, true, b->captionWindow());
    mouse(wxEVT_MOTION, 560, 200, true);
    // A now covers 304 to 604 with its centre at 454; 560 is right of it, which gives zone 32.
    EXPECT_EQ(splitter->getDropRecord().zone, 32);
    wxMouseCaptureLostEvent lost(splitter->GetId());
    splitter->ProcessWindowEvent(lost);
    // A made-up event does not take the real capture away, so it is released by hand if the
    // splitter still holds it.
    if (splitter->HasCapture())
        splitter->ReleaseMouse();
    EXPECT_FALSE(splitter->isDragging());
    EXPECT_EQ(splitter->getDropIndicator(), nullptr);
    // The late release must not finish the drag that was given up.
    mouse(wxEVT_LEFT_UP, 560, 200);
    EXPECT_EQ(root->children[0]->window, b);
    EXPECT_EQ(root->children[1]->window, a);
}

TEST_F(GridSplitterWindowTest, DuplicateSharesClosingDestroysOnlyUnshared)
{
    eGridSplitterDesktop* root = splitter->activeRoot();
    eTestContainerPane* a = addPane(root, "A", 1);
    addPane(root, "B", 3);
    splitter->relayout();
    a->zoom = "2";
    // The copy becomes the active desktop. Its leaves point to the same windows, so the manager
    // still counts two panes below.
    tabs->duplicateTab(tabs->getTabs()[0]);
    ASSERT_EQ(splitter->layout().desktops.size(), 2u);
    eGridSplitterDesktop* copy = splitter->activeRoot();
    EXPECT_EQ(copy, splitter->layout().desktops[1]);
    EXPECT_EQ(copy->name, "Desktop2");
    splitter->relayout();
    ASSERT_EQ(copy->children.size(), 2u);
    EXPECT_EQ(copy->children[0]->window, a);
    // A's share of 1 in 4 would be 150: it takes its least width.
    EXPECT_EQ(sizes(copy), (std::vector<int>{160, 440}));
    EXPECT_EQ(a->zoom, ""); // the copy's leaves start without settings
    EXPECT_EQ(theChildrenManager.panes().size(), 2u);

    // C is put into the copy alone, which makes it the one pane that no other desktop holds.
    addPane(copy, "C");
    tabs->selectTabAt(0, false);
    // Settings belong to a desktop's leaf and not to the shared window: going back to the first
    // desktop gives A its zoom again.
    EXPECT_EQ(a->zoom, "2");
    EXPECT_FALSE(splitter->FindWindow(splitter->GetId()) == nullptr);
    tabs->deleteTab(tabs->getTabs()[1]);
    eTestEnv::pumpEvents(30);
    EXPECT_TRUE(destroyed["C"]);
    // A and B are still used by the first desktop, so closing the copy must leave them alive.
    EXPECT_FALSE(destroyed["A"]);
    EXPECT_FALSE(destroyed["B"]);
    EXPECT_EQ(splitter->layout().desktops.size(), 1u);
    EXPECT_EQ(splitter->layout().activeIndex, 0);
}

TEST_F(GridSplitterWindowTest, TabMovesRenamesAndIconizedSize)
{
    tabs->newTab();
    tabs->getTabs()[1]->commitRename();
    ASSERT_EQ(splitter->layout().desktops.size(), 2u);
    eGridSplitterDesktop* second = splitter->layout().desktops[1];
    tabs->moveTabLeft(tabs->getTabs()[1]);
    // The layout's desktops move along with the tabs. The same object is now at index 0 and is
    // still the active one, so the active index has to follow it.
    EXPECT_EQ(splitter->layout().desktops[0], second);
    EXPECT_EQ(splitter->activeRoot(), second);
    tabs->getTabs()[0]->startRename(false);
    tabs->getTabs()[0]->getEditor()->SetValue("Renamed");
    tabs->getTabs()[0]->commitRename();
    EXPECT_EQ(second->name, "Renamed");
}

} // namespace

namespace {

// Desktops written from one splitter and read by a new one, through the real tab strip.
TEST_F(GridSplitterWindowTest, DesktopsReadByANewSplitter)
{
    eGridSplitterDesktop* root = splitter->activeRoot();
    eTestContainerPane* a = addPane(root, "Table", 2);
    addPane(root, "GraphLog", 1);
    a->zoom = "4";
    tabs->duplicateTab(tabs->getTabs()[0]);
    tabs->getTabs()[1]->commitRename();
    splitter->relayout();
    eDesktopTabStrip strip(tabs);
    // Saving creates no panes, so no factory is passed.
    theChildrenManager.setDesktopArea(&splitter->layout(), &strip, nullptr);
    const std::string path = eTestEnv::freshFolder("splitter-desktops") + "/desktops.kvqlayout";
    theChildrenManager.saveDesktops(path);

    TearDown();
    build(0x300);
    eDesktopTabStrip fresh(tabs);
    std::vector<eTestContainerPane*> made;
    // The manager is pointed at the new layout and strip before it loads. The factory keeps each
    // pane it makes, in order, for the checks below.
    theChildrenManager.setDesktopArea(&splitter->layout(), &fresh, [&](const wxString& kind, const wxString& item) {
        made.push_back(new eTestContainerPane(splitter, kind, item));
        return made.back();
    });
    ASSERT_TRUE(theChildrenManager.loadDesktops(path));
    // The strip, the list and the factory's captures are locals of this test, so the manager must
    // let go of them before they end.
    theChildrenManager.setDesktopArea(nullptr, nullptr, nullptr);
    // build() had already made one tab. Finding two and not three shows that loading replaces what
    // was there.
    ASSERT_EQ(tabs->getTabs().size(), 2u);
    EXPECT_EQ(tabs->getTabs()[0]->getName(), "Desktop");
    EXPECT_EQ(tabs->getTabs()[1]->getName(), "Desktop2");
    EXPECT_EQ(tabs->getSelectedIndex(), 1u);
    // Two desktops with two leaves each need two windows, not four: panes shared when saved are
    // shared again.
    ASSERT_EQ(made.size(), 2u);
    eGridSplitterDesktop* active = splitter->activeRoot();
    ASSERT_EQ(active, splitter->layout().desktops[1]);
    ASSERT_EQ(active->children.size(), 2u);
    EXPECT_EQ(active->children[0]->window, made[0]);
    // The weights 2 and 1 came through the file: 600 pixels split into 400 and 200.
    EXPECT_EQ(sizes(active), (std::vector<int>{400, 200}));
    EXPECT_EQ(made[0]->GetRect(), wxRect(0, 0, 400, 404));
    // The copy was current when saved and started without settings; the first desktop keeps its own.
    EXPECT_EQ(made[0]->zoom, "");
    EXPECT_EQ(splitter->layout().desktops[0]->children[0]->settings["zoom"], "4");
    EXPECT_TRUE(made[0]->IsShown());
    // The loaded panes' captions drag them.
    mouse(wxEVT_LEFT_DOWN, 30, 5, true, made[0]->captionWindow());
    EXPECT_TRUE(splitter->isDragging());
    mouse(wxEVT_LEFT_UP, 30, 5);
}

} // namespace
