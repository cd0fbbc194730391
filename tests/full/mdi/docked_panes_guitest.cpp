// Docked panes under a display: recording panes in two desktops of the pane area, added,
// activated, closed and replaced through the container window; the refresh tick, the keyboard
// moves and the fan-out of the children manager; the caption bar and its menu.
#include "full/childrenmanager/children_manager.h"
#include "full/mdi/container_pane_caption.h"
#include "full/mdi/container_window.h"
#include "foundation/dialog_sizing.h"
#include "foundation/ui_utilities.h"
#include "foundation/window_metrics.h"
#include "full/childrenmanager/desktops_file.h"
#include "support/log_capture.h"
#include "support/prompt_records.h"
#include "support/test_env.h"
#include "support/ui/layout_check.h"
#include "support/ui/recording_pane.h"
#include "support/ui/screen_dpi.h"
#include "ui/wx/gridsplitterwindow/grid_splitter_window.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/toolbar.h>
#include <wx/xml/xml.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

class DockedPanesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        container = new eContainerWindow(nullptr, wxID_ANY, "panes", wxPoint(0, 0), wxSize(800, 600));
        frame = container;
        theMainFrame = frame;
        container->createGridSplitter();
        splitter = container->getSplitter();
        splitter->SetSize(0, 0, 780, 540);
        container->setPaneFactory([this](const wxString& kind, const wxString& path) -> eContainerPane* {
            ++created;
            return make(kind.utf8_string().c_str(), path.utf8_string().c_str());
        });
        container->setPaneChooser([this] { return choice; });
        one = splitter->layout().addEmptyDesktop(0, "One");
        two = splitter->layout().addEmptyDesktop(1, "Two");
        frame->Show();
    }

    void TearDown() override
    {
        eContainerPaneCaption::menuPresenter = savedPresenter;
        theChildrenManager.setRefreshEnabled(true);
        theChildrenManager.clearPanes();
        splitter->removeAllDesktops();
        theMainFrame = nullptr;
        frame->Destroy();
        eTestEnv::pumpEvents(20);
    }

    eRecordingPane* make(const char* kind, const char* path = "", bool fast = false)
    {
        auto* pane = new eRecordingPane(splitter, kind, path, fast, &destroyed[kind]);
        byKind[kind] = pane;
        return pane;
    }
    eRecordingPane* put(eGridSplitterNode* list, const char* kind, bool fast = false)
    {
        eRecordingPane* pane = make(kind, "", fast);
        splitter->insertPaneAt(list, pane, 200);
        return pane;
    }
    // A list child of the given orientation inside list.
    eGridSplitterNode* sublist(eGridSplitterNode* list, bool alongX)
    {
        eGridSplitterNode* node = splitter->layout().appendChild(list, 200);
        node->horizontal = alongX;
        return node;
    }
    void show(unsigned desktop)
    {
        splitter->activateDesktop(desktop);
        eTestEnv::pumpEvents(30);
    }
    std::vector<wxString> currentKinds()
    {
        std::vector<eContainerPane*> panes;
        theChildrenManager.collectCurrentPanes(panes);
        std::vector<wxString> kinds;
        for (eContainerPane* pane : panes)
            kinds.push_back(pane->windowTypeName());
        return kinds;
    }
    wxString activeKind()
    {
        eContainerPane* active = theChildrenManager.findActivePane();
        return active ? active->windowTypeName() : wxString("none");
    }
    // A key through the pane's key hook, as the toolkit sends it from the focused control;
    // true when it was consumed.
    bool key(eRecordingPane* pane, int code, bool ctrl = false, bool shift = false)
    {
        wxKeyEvent event(wxEVT_CHAR_HOOK);
        event.m_keyCode = code;
        event.SetControlDown(ctrl);
        event.SetShiftDown(shift);
        event.SetEventObject(pane->control);
        return pane->control->ProcessWindowEvent(event);
    }
    void tabUp()
    {
        wxKeyEvent event(wxEVT_KEY_UP);
        event.m_keyCode = WXK_TAB;
        EXPECT_EQ(theChildrenManager.filterEvent(event), -1);
    }

    wxFrame* frame = nullptr;
    eGridSplitterWindow* splitter = nullptr;
    eContainerWindow* container = nullptr;
    eGridSplitterDesktop* one = nullptr;
    eGridSplitterDesktop* two = nullptr;
    std::map<std::string, bool> destroyed;
    std::map<std::string, eRecordingPane*> byKind;
    ePaneChoice choice;
    int created = 0;
    decltype(eContainerPaneCaption::menuPresenter) savedPresenter = eContainerPaneCaption::menuPresenter;
};

TEST_F(DockedPanesTest, SetActiveOnTheActivePaneChangesNothingAndAPaneWithoutCaptionActivates)
{
    eRecordingPane* a = put(one, "A");
    eRecordingPane* b = put(one, "B");
    show(0);
    ASSERT_EQ(activeKind(), "A");
    b->control->SetFocus();
    eTestEnv::pumpEvents(30);
    ASSERT_EQ(activeKind(), "B"); // the focused control's pane became active
    int paints = 0;
    b->getCaption()->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
        ++paints;
        event.Skip();
    });
    a->control->SetFocus();
    eTestEnv::pumpEvents(30);
    ASSERT_EQ(activeKind(), "A");
    theChildrenManager.setActivePane(b); // the focus moves back to B's control
    eTestEnv::pumpEvents(30);
    EXPECT_EQ(wxWindow::FindFocus(), b->control);
    EXPECT_GE(paints, 1);
    // The focus in a control of no pane leaves B active; activating B again moves nothing.
    auto* outside = new wxTextCtrl(frame, wxID_ANY, "outside", wxPoint(0, 545), wxSize(200, 30));
    outside->SetFocus();
    eTestEnv::pumpEvents(30);
    ASSERT_EQ(activeKind(), "B");
    const int paintsAfterActivation = paints;
    b->setActive(true);
    theChildrenManager.setActivePane(b);
    eTestEnv::pumpEvents(30);
    EXPECT_EQ(paints, paintsAfterActivation);
    EXPECT_EQ(wxWindow::FindFocus(), outside);
    outside->Destroy();

    auto* bare = new eRecordingPane(splitter, "Bare", "", false, nullptr, false);
    EXPECT_EQ(bare->getCaption(), nullptr);
    bare->setFocusTarget(bare->control);
    bare->setActive(true);
    eTestEnv::pumpEvents(20);
    EXPECT_TRUE(bare->isActive());
    EXPECT_EQ(wxWindow::FindFocus(), bare->control);
    bare->Destroy();
}

TEST_F(DockedPanesTest, AddingAnExistingPaneOnlyActivatesIt)
{
    put(one, "A");
    put(one, "B");
    show(0);
    EXPECT_EQ(container->addNewPaneAtEnd("B", ""), byKind["B"]);
    EXPECT_EQ(created, 0);
    EXPECT_EQ(activeKind(), "B");
    EXPECT_EQ(currentKinds(), (std::vector<wxString>{"A", "B"}));

    eContainerPane* c = container->addNewPaneAtEnd("C", "x");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(activeKind(), "C");
    EXPECT_EQ(currentKinds(), (std::vector<wxString>{"A", "B", "C"}));
    EXPECT_EQ(one->children.back()->weight, 1);  // the mean of A's and B's
    // Kind and path are compared exactly.
    EXPECT_EQ(container->findPaneInDesktops("C", "X"), nullptr);
    EXPECT_EQ(container->findPaneInDesktops("C", "x"), c);
}

TEST_F(DockedPanesTest, APaneInTwoDesktopsClosedInOneIsHiddenAndComesBackWithTheOther)
{
    eRecordingPane* shared = put(one, "Shared");
    put(one, "A");
    show(1);
    put(two, "B");
    show(1);
    // Adding it in the second desktop places the same window there too.
    EXPECT_EQ(container->addNewPaneAtEnd("Shared", ""), shared);
    EXPECT_EQ(created, 0);
    EXPECT_EQ(currentKinds(), (std::vector<wxString>{"B", "Shared"}));
    EXPECT_TRUE(shared->IsShown());

    std::vector<eContainerPane*> all;
    theChildrenManager.collectAllPanes(all);
    EXPECT_EQ(all.size(), 3u); // the shared pane once

    theChildrenManager.setActivePane(shared);
    container->onClosePane();
    EXPECT_FALSE(destroyed["Shared"]);
    EXPECT_FALSE(shared->IsShown());
    EXPECT_EQ(currentKinds(), (std::vector<wxString>{"B"}));
    EXPECT_EQ(activeKind(), "B");

    show(0);
    EXPECT_TRUE(shared->IsShown());
    EXPECT_EQ(currentKinds(), (std::vector<wxString>{"Shared", "A"}));
    eTestEnv::saveScreenshot(frame, "docked_panes_shared_pane_back");
}

TEST_F(DockedPanesTest, ClosingTheFirstActivatesTheNextAnyOtherThePrevious)
{
    put(one, "A");
    put(one, "B");
    put(one, "C");
    put(one, "D");
    show(0);
    theChildrenManager.setActivePane(byKind["C"]);
    container->onClosePane();
    EXPECT_TRUE(destroyed["C"]);
    EXPECT_EQ(activeKind(), "B");
    theChildrenManager.setActivePane(byKind["A"]);
    container->onClosePane();
    EXPECT_TRUE(destroyed["A"]);
    EXPECT_EQ(activeKind(), "B");
    EXPECT_EQ(currentKinds(), (std::vector<wxString>{"B", "D"}));
    EXPECT_EQ(theChildrenManager.panes().size(), 2u);
}

TEST_F(DockedPanesTest, TheSiblingTakesTheCellOfTheLastPaneOfASplitCell)
{
    put(one, "A");
    eGridSplitterNode* column = sublist(one, false);
    put(column, "B");
    put(column, "C");
    show(0);
    theChildrenManager.setActivePane(byKind["C"]);
    container->onClosePane();
    ASSERT_EQ(one->children.size(), 2u);
    EXPECT_TRUE(one->children[1]->children.empty());
    EXPECT_EQ(one->children[1]->window, byKind["B"]);
    EXPECT_EQ(activeKind(), "B");

    // No active pane: the first is activated, nothing closes.
    theChildrenManager.setActivePane(nullptr);
    container->onClosePane();
    EXPECT_EQ(activeKind(), "A");
    EXPECT_EQ(currentKinds(), (std::vector<wxString>{"A", "B"}));
}

TEST_F(DockedPanesTest, ClosingWithNoPaneDoesNothing)
{
    show(0);
    container->onClosePane();
    EXPECT_EQ(activeKind(), "none");
    EXPECT_TRUE(one->children.empty());
}

TEST_F(DockedPanesTest, TabShiftLeftInAYListMakesTheCellAnXListWithTheNewPaneLeft)
{
    eGridSplitterNode* column = sublist(one, false);
    put(column, "Top");
    eRecordingPane* bottom = put(column, "Bottom");
    show(0);
    theChildrenManager.setActivePane(bottom);
    choice = ePaneChoice{"New", ""};
    EXPECT_TRUE(key(bottom, WXK_TAB));
    EXPECT_TRUE(key(bottom, WXK_LEFT, false, true));
    tabUp();
    ASSERT_EQ(column->children.size(), 2u);
    eGridSplitterNode* cell = column->children[1];
    ASSERT_EQ(cell->children.size(), 2u);
    EXPECT_TRUE(cell->horizontal);
    EXPECT_EQ(cell->children[0]->window, byKind["New"]);
    EXPECT_EQ(cell->children[1]->window, bottom);
    EXPECT_EQ(activeKind(), "New");
    EXPECT_EQ(bottom->tabKeys, 0) << "Tab with Shift and an arrow is no Tab key";
}

TEST_F(DockedPanesTest, ReplaceHidesAPaneAnotherDesktopHoldsAndDestroysAnyOther)
{
    eRecordingPane* shared = put(one, "Shared");
    put(one, "Own");
    splitter->insertPaneAt(two, shared, 200);
    show(0);
    eContainerPane* first = container->replacePane(shared, "First", "");
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(destroyed["Shared"]);
    EXPECT_FALSE(shared->IsShown());
    EXPECT_EQ(currentKinds(), (std::vector<wxString>{"First", "Own"}));
    EXPECT_EQ(activeKind(), "First");

    theChildrenManager.setActivePane(byKind["Own"]);
    choice = ePaneChoice{"Second", "p"};
    eContainerPane* second = container->replaceActivePane();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(destroyed["Own"]);
    EXPECT_EQ(currentKinds(), (std::vector<wxString>{"First", "Second"}));
    // Nothing is replaced by a pane already in the desktop: it is only activated.
    EXPECT_EQ(container->replacePane(second, "First", ""), first);
    EXPECT_EQ(currentKinds(), (std::vector<wxString>{"First", "Second"}));
}

TEST_F(DockedPanesTest, F1ReachesNoControlAndAForgottenFocusTargetFallsBackToThePane)
{
    eRecordingPane* a = put(one, "A");
    show(0);
    int f1Seen = 0;
    a->control->Bind(wxEVT_KEY_DOWN, [&](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_F1)
            ++f1Seen;
        event.Skip();
    });
    EXPECT_TRUE(key(a, WXK_F1));
    EXPECT_FALSE(key(a, 'A')) << "other keys reach the control";
    EXPECT_EQ(f1Seen, 0);

    auto* sub = new wxPanel(a);
    auto* inner = new wxTextCtrl(sub, wxID_ANY);
    a->setFocusTarget(inner);
    // A window destroyed by itself: its parent takes over.
    a->forgetFocusTarget(inner);
    EXPECT_EQ(a->getFocusTarget(), sub);
    auto* other = new wxTextCtrl(sub, wxID_ANY);
    a->setFocusTarget(other);
    a->forgetFocusTarget(inner);
    EXPECT_EQ(a->getFocusTarget(), other) << "another window leaves the target";
    // The whole sub-panel goes: the target falls back to the pane, through the event filter
    // only while a main frame is set... here through the pane itself for every destroyed window.
    other->Bind(wxEVT_DESTROY, [a, other](wxWindowDestroyEvent& event) {
        a->forgetFocusTarget(other);
        event.Skip();
    });
    sub->Destroy();
    EXPECT_EQ(a->getFocusTarget(), a);
}

TEST_F(DockedPanesTest, CaptionClicksActivateAndTheIconOrARightClickOpenTheMenu)
{
    eRecordingPane* a = put(one, "A");
    eRecordingPane* b = put(one, "B");
    show(0);
    theChildrenManager.setActivePane(a);
    std::vector<std::pair<int, wxString>> items;
    int shown = 0;
    int pick = 0;
    eContainerPaneCaption::menuPresenter = [&](eContainerPaneCaption& caption, wxMenu& menu, const wxPoint&) {
        ++shown;
        items.clear();
        for (const wxMenuItem* item : menu.GetMenuItems())
            items.emplace_back(item->IsSeparator() ? 0 : item->GetId(), item->GetItemLabel());
        if (pick) {
            wxCommandEvent command(wxEVT_MENU, pick);
            command.SetEventObject(&caption);
            caption.ProcessWindowEvent(command);
        }
    };
    auto click = [](eContainerPaneCaption* caption, wxEventType type, int x) {
        wxMouseEvent event(type);
        event.SetPosition(wxPoint(x, 5));
        event.m_leftDown = type == wxEVT_LEFT_DOWN;
        event.m_rightDown = type == wxEVT_RIGHT_DOWN;
        event.SetEventObject(caption);
        caption->ProcessWindowEvent(event);
    };
    click(b->getCaption(), wxEVT_LEFT_DOWN, 25);
    EXPECT_EQ(activeKind(), "B");
    EXPECT_EQ(shown, 0);
    {
        // The labels' "Tab+Shift+arrow" is no accelerator of the toolkit's: no warning about it.
        eLogCapture log;
        click(b->getCaption(), wxEVT_LEFT_DOWN, 10);
        for (const auto& [level, text] : log.records)
            EXPECT_EQ(text.find("accel"), std::string::npos) << text;
    }
    EXPECT_EQ(shown, 1);
    const std::vector<std::pair<int, wxString>> expected = {
        {25117, "Add pane above\tTab+Shift+Up"},    {25118, "Add pane below\tTab+Shift+Down"}, {0, ""},
        {25119, "Add pane on left\tTab+Shift+Left"}, {25120, "Add pane on right\tTab+Shift+Right"}, {0, ""},
        {8217, "Replace pane\tShift+F9"},            {0, ""},
        {25121, "Close pane\tCtrl+F4"}};
    EXPECT_EQ(items, expected);

    // A right click on the title of the inactive pane, then "Close pane": that pane goes.
    theChildrenManager.setActivePane(b);
    pick = 25121;
    click(a->getCaption(), wxEVT_RIGHT_DOWN, 60);
    EXPECT_EQ(shown, 2);
    eTestEnv::pumpEvents(20);
    EXPECT_TRUE(destroyed["A"]);
    EXPECT_FALSE(destroyed["B"]);
    EXPECT_EQ(currentKinds(), (std::vector<wxString>{"B"}));
}

TEST_F(DockedPanesTest, ActiveAndInactiveCaptionsLookDifferent)
{
    eRecordingPane* a = put(one, "Active");
    put(one, "Inactive");
    show(0);
    theChildrenManager.setActivePane(a);
    eTestEnv::pumpEvents(50);
    EXPECT_NE(eContainerPaneCaption::backgroundColour(true), eContainerPaneCaption::backgroundColour(false));
    // What the screen shows at the captions' middle left, beyond the icon and before the text.
    auto sample = [](wxWindow* caption) {
        wxClientDC dc(caption);
        wxColour colour;
        dc.GetPixel(2, caption->GetClientSize().y / 2, &colour);
        return colour;
    };
    const wxColour activeShown = sample(a->getCaption());
    const wxColour inactiveShown = sample(byKind["Inactive"]->getCaption());
    EXPECT_NE(activeShown, inactiveShown);
    EXPECT_EQ(activeShown, eContainerPaneCaption::backgroundColour(true));
    EXPECT_EQ(a->getCaption()->GetSize().y, captionHeight());
    eTestEnv::saveScreenshot(frame, "docked_panes_captions");
}

struct eCountingListener : eITimerUpdatable {
    void onTimerUpdate() override
    {
        ++calls;
        if (then)
            then();
    }
    int calls = 0;
    std::function<void()> then;
};

TEST_F(DockedPanesTest, TickRefreshesFastPanesEveryTickAndTheOthersEveryThird)
{
    eRecordingPane* fast = put(one, "Fast", true);
    eRecordingPane* slow = put(one, "Slow");
    show(0);
    const int start = theChildrenManager.refreshTickCount();
    // Align on a multiple of three, so that the six ticks are ticks 1 to 6 of the pattern.
    const int offset = (3 - start % 3) % 3;
    for (int i = 0; i < offset; ++i)
        theChildrenManager.onRefreshTick();
    fast->refreshes = slow->refreshes = 0;
    std::vector<int> slowTicks;
    slow->duringRefresh = [&] { slowTicks.push_back(theChildrenManager.refreshTickCount() - start - offset); };
    for (int i = 0; i < 6; ++i)
        theChildrenManager.onRefreshTick();
    EXPECT_EQ(fast->refreshes, 6);
    EXPECT_EQ(slowTicks, (std::vector<int>{3, 6}));

    theChildrenManager.setRefreshEnabled(false);
    const int before = theChildrenManager.refreshTickCount();
    theChildrenManager.onRefreshTick();
    EXPECT_EQ(theChildrenManager.refreshTickCount(), before);
    EXPECT_EQ(fast->refreshes, 6);
}

TEST_F(DockedPanesTest, ANestedEventLoopInsideARefreshDoesNotReenterTheTick)
{
    eRecordingPane* fast = put(one, "Fast", true);
    show(0);
    int nestedRan = 0;
    fast->duringRefresh = [&] {
        if (fast->refreshes > 1)
            return;
        wxTheApp->CallAfter([&] {
            ++nestedRan;
            theChildrenManager.onRefreshTick();
        });
        wxTheApp->Yield(true);
    };
    const int before = theChildrenManager.refreshTickCount();
    theChildrenManager.onRefreshTick();
    EXPECT_EQ(nestedRan, 1);
    EXPECT_EQ(fast->refreshes, 1);
    EXPECT_EQ(theChildrenManager.refreshTickCount(), before + 1);
}

TEST_F(DockedPanesTest, ListenersAreCalledOnceAndOneAddedDuringAPassInIt)
{
    eCountingListener first;
    eCountingListener late;
    theChildrenManager.addRefreshListener(&first);
    theChildrenManager.addRefreshListener(&first);
    first.then = [&] { theChildrenManager.addRefreshListener(&late); };
    theChildrenManager.onRefreshTick();
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(late.calls, 1);
    theChildrenManager.removeRefreshListener(&first);
    theChildrenManager.removeRefreshListener(&late);
    theChildrenManager.removeRefreshListener(&late);
    theChildrenManager.onRefreshTick();
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(late.calls, 1);
}

TEST_F(DockedPanesTest, APaneClosedByAnEarlierPanesRefreshIsSkipped)
{
    eRecordingPane* closer = put(one, "Closer", true);
    eRecordingPane* gone = put(one, "Gone", true);
    eRecordingPane* after = put(one, "After", true);
    show(0);
    closer->duringRefresh = [&] {
        if (!destroyed["Gone"])
            gone->Destroy();
    };
    theChildrenManager.onRefreshTick();
    EXPECT_TRUE(destroyed["Gone"]);
    EXPECT_EQ(after->refreshes, 1);
    EXPECT_EQ(theChildrenManager.panes().size(), 2u);
    // Only taken out of the live list (still alive): skipped as well.
    closer->duringRefresh = [&] { theChildrenManager.removePane(after); };
    theChildrenManager.onRefreshTick();
    EXPECT_EQ(after->refreshes, 1);
}

TEST_F(DockedPanesTest, APaneClosedByItsOwnCloseHandlingLeavesTheListAndEveryLeaf)
{
    eRecordingPane* shared = put(one, "Shared", true);
    put(one, "A", true);
    splitter->insertPaneAt(two, shared, 200);
    show(0);
    wxCommandEvent command(wxEVT_MENU, wxID_CLOSE);
    command.SetEventObject(shared);
    shared->ProcessWindowEvent(command);
    eTestEnv::pumpEvents(30);
    EXPECT_TRUE(destroyed["Shared"]);
    EXPECT_EQ(theChildrenManager.panes().size(), 1u);
    EXPECT_EQ(splitter->layout().containsWindow(shared), false);
    theChildrenManager.onRefreshTick(); // no call into the freed pane
    EXPECT_EQ(byKind["A"]->refreshes, 1);
    show(1);
    splitter->relayout();
    EXPECT_TRUE(currentKinds().empty());
}

TEST_F(DockedPanesTest, TabArrowMovesToTheNeighbourAndTabAloneReachesThePaneOnRelease)
{
    eRecordingPane* left = put(one, "Left");
    eRecordingPane* right = put(one, "Right");
    show(0);
    theChildrenManager.setActivePane(left);
    EXPECT_TRUE(key(left, WXK_TAB));
    EXPECT_TRUE(key(left, WXK_RIGHT));
    tabUp();
    EXPECT_EQ(activeKind(), "Right");
    EXPECT_EQ(left->tabKeys + right->tabKeys, 0);

    EXPECT_TRUE(key(right, WXK_TAB));
    EXPECT_EQ(right->tabKeys, 0) << "not before the release";
    tabUp();
    EXPECT_EQ(right->tabKeys, 1);
    tabUp();
    EXPECT_EQ(right->tabKeys, 1) << "a release without a press reaches nobody";

    // The right edge: nothing moves, and the release is a Tab key.
    EXPECT_TRUE(key(right, WXK_TAB));
    EXPECT_TRUE(key(right, WXK_RIGHT));
    EXPECT_EQ(activeKind(), "Right");
    tabUp();
    EXPECT_EQ(right->tabKeys, 2);

    // An arrow without Tab reaches the control.
    EXPECT_FALSE(key(right, WXK_LEFT));
    EXPECT_EQ(activeKind(), "Right");
}

TEST_F(DockedPanesTest, ArrowsEnterListsAtTheirNearEdge)
{
    // Row: [Up-target column: (U1, U2)] above the start... build: y-list root column.
    eGridSplitterNode* column = sublist(one, false);
    eGridSplitterNode* upper = sublist(column, false);
    put(upper, "U1");
    put(upper, "U2");
    eGridSplitterNode* middle = sublist(column, true);
    put(middle, "M1");
    put(middle, "M2");
    eRecordingPane* start = put(column, "Start");
    show(0);
    struct Case {
        const char* from;
        int arrow;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"Start", WXK_UP, "M1"}, // Up into an x-list: its left-most
        {"M1", WXK_UP, "U2"},    // Up into a y-list: its bottom pane
        {"M2", WXK_LEFT, "M1"},
        {"U1", WXK_DOWN, "U2"},
    };
    for (const Case& c : cases) {
        eRecordingPane* from = byKind[c.from];
        theChildrenManager.setActivePane(from);
        key(from, WXK_TAB);
        key(from, c.arrow);
        tabUp();
        EXPECT_EQ(activeKind(), c.expected) << c.from << " " << c.arrow;
    }
    (void)start;
}

TEST_F(DockedPanesTest, LeftIntoAnXListEntersItsRightMostAndAHandledNeighbourMovesNothing)
{
    eGridSplitterNode* row = sublist(one, true);
    put(row, "L1");
    put(row, "L2");
    eRecordingPane* end = put(one, "End");
    show(0);
    theChildrenManager.setActivePane(end);
    key(end, WXK_TAB);
    key(end, WXK_LEFT);
    tabUp();
    EXPECT_EQ(activeKind(), "L2");

    eRecordingPane* l2 = byKind["L2"];
    l2->neighbour = eContainerPane::handled;
    key(l2, WXK_TAB);
    key(l2, WXK_LEFT);
    tabUp();
    EXPECT_EQ(activeKind(), "L2");
    EXPECT_EQ(l2->lastArrow, WXK_LEFT);
    EXPECT_EQ(l2->tabKeys, 0) << "a handled arrow counts as a move";

    // A named neighbour wins over the layout.
    l2->neighbour = end;
    key(l2, WXK_TAB);
    key(l2, WXK_LEFT);
    tabUp();
    EXPECT_EQ(activeKind(), "End");
}

TEST_F(DockedPanesTest, CtrlTabCyclesAndCtrlF4Closes)
{
    eRecordingPane* a = put(one, "A");
    put(one, "B");
    eRecordingPane* c = put(one, "C");
    show(0);
    theChildrenManager.setActivePane(c);
    EXPECT_TRUE(key(c, WXK_TAB, true));
    EXPECT_EQ(activeKind(), "A");
    EXPECT_TRUE(key(a, WXK_TAB, true, true));
    EXPECT_EQ(activeKind(), "C");
    theChildrenManager.setActivePane(nullptr);
    EXPECT_TRUE(key(a, WXK_TAB, true));
    EXPECT_EQ(activeKind(), "B");
    EXPECT_FALSE(key(a, 'S', true)) << "Ctrl with another key reaches the control";
    EXPECT_TRUE(key(a, WXK_F4, true));
    eTestEnv::pumpEvents(20);
    EXPECT_TRUE(destroyed["B"]);
    EXPECT_EQ(activeKind(), "A");
    EXPECT_EQ(a->tabKeys, 0);
}

TEST_F(DockedPanesTest, FanOutReachesLivePanesOrEveryPaneOnce)
{
    eRecordingPane* shared = put(one, "Shared");
    eRecordingPane* a = put(one, "A");
    splitter->insertPaneAt(two, shared, 200);
    eRecordingPane* hidden = put(two, "Hidden");
    a->setDataGroup(2);
    hidden->setDataGroup(2);
    shared->setDataGroup(1);
    show(0);

    theChildrenManager.updateAllPanes(false);
    EXPECT_EQ(a->updates, 1);
    EXPECT_EQ(hidden->updates, 0) << "live panes only";
    EXPECT_EQ(a->forcedUpdates, 0);
    theChildrenManager.updateAllPanes(true);
    EXPECT_EQ(a->forcedUpdates, 1);
    EXPECT_TRUE(a->getNeedsUpdate());

    theChildrenManager.rebuildAllPanes();
    EXPECT_EQ(shared->rebuilds, 1) << "a pane of two desktops once";
    EXPECT_EQ(hidden->rebuilds, 1);
    theChildrenManager.rebuildPanesOfItem(WT_TABLE);
    EXPECT_EQ(a->rebuilds, 2);
    EXPECT_EQ(hidden->rebuilds, 2);
    EXPECT_EQ(shared->rebuilds, 1);

    theChildrenManager.commitAllPanes();
    theChildrenManager.resetAllPanes();
    theChildrenManager.notifyUndoRedo();
    for (eRecordingPane* pane : {shared, a, hidden}) {
        EXPECT_EQ(pane->commits, 1);
        EXPECT_EQ(pane->resets, 1);
        EXPECT_EQ(pane->undos, 1);
    }
}

TEST_F(DockedPanesTest, TwoDesktopsWithOneActivePaneAtBothDpiFactors)
{
    for (const double dpi : {1.0, 1.5}) {
        useScreenDpi(unsigned(96 * dpi));
        updateCaptionHeight();
        EXPECT_EQ(captionHeight(), int(16 * dpi + 2));
        theChildrenManager.clearPanes();
        splitter->removeAllDesktops();
        one = splitter->layout().addEmptyDesktop(0, "One");
        two = splitter->layout().addEmptyDesktop(1, "Two");
        put(one, "Tree");
        eGridSplitterNode* column = sublist(one, false);
        put(column, "Monitor");
        put(column, "Graph");
        put(two, "Other");
        show(0);
        theChildrenManager.setActivePane(byKind["Monitor"]);
        eTestEnv::pumpEvents(50);
        EXPECT_LAYOUT_OK(frame);
        eTestEnv::saveScreenshot(frame, "docked_panes_dpi_" + std::to_string(int(dpi * 10)));
    }
    clearDisplayOverride();
    initDpiScale();
    updateCaptionHeight();
}

// Panes and room: what the container does when the pane area cannot give every pane its
// least size, and when the desktops file would not keep one pane or desktop more.
class PaneRoomTest : public DockedPanesTest {
protected:
    void SetUp() override
    {
        DockedPanesTest::SetUp();
        // "Wide" panes carry a tool bar of 900 pixels: more than any pane without one needs.
        container->setPaneFactory([this](const wxString& kind, const wxString& path) -> eContainerPane* {
            ++created;
            eRecordingPane* pane = make(kind.utf8_string().c_str(), path.utf8_string().c_str());
            if (kind.StartsWith("Wide")) {
                auto* bar = new wxToolBar(pane, wxID_ANY);
                bar->AddControl(new wxTextCtrl(bar, wxID_ANY, "", wxDefaultPosition, wxSize(900, -1)));
                bar->Realize();
                pane->GetSizer()->Insert(1, bar, 0, wxEXPAND);
            }
            return pane;
        });
        testPrompt().clear();
    }
    void TearDown() override
    {
        testPrompt().clear();
        DockedPanesTest::TearDown();
    }
    // The attempt gives no pane, and the user is told once with a message holding the text.
    void expectRefused(const std::function<bool()>& attempt, const char* text)
    {
        testPrompt().clear();
        testPrompt().pushButton(wxOK);
        EXPECT_TRUE(attempt());
        const std::vector<wxString> told = promptMessages();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told.front().Find(text), wxNOT_FOUND) << told.front();
        testPrompt().clear();
    }
    // Every pane of the current desktop has at least its least size and lies in the area.
    void expectEveryPaneItsLeastSize()
    {
        const wxSize area = splitter->GetClientSize();
        std::vector<eContainerPane*> panes;
        theChildrenManager.collectCurrentPanes(panes);
        for (eContainerPane* pane : panes) {
            SCOPED_TRACE(std::string(pane->windowTypeName().utf8_str()));
            const wxRect rect = pane->GetRect();
            EXPECT_GE(rect.width, pane->minimumPaneSize().x);
            EXPECT_GE(rect.height, pane->minimumPaneSize().y);
            EXPECT_LE(rect.GetRight(), area.x - 1);
            EXPECT_LE(rect.GetBottom(), area.y - 1);
        }
    }
    eContainerPane* atEnd(const std::string& kind) { return container->addNewPaneAtEnd(kind, ""); }
};

// Four panes stand side by side in 780 pixels; a fifth has no room at the end of the row and
// goes to a new row below, a sixth joins it there, each a fair share: the panes of one row
// are equally wide, the two rows equally high.
TEST_F(PaneRoomTest, APaneWithoutRoomInTheRowGoesToANewRowWithAFairShare)
{
    show(0);
    for (const char* kind : {"A", "B", "C", "D"})
        ASSERT_NE(atEnd(kind), nullptr) << kind;
    const wxSize least = byKind["A"]->minimumPaneSize();
    ASSERT_GE(least.x, 160);
    ASSERT_GT(5 * least.x + 4 * 4, 780) << "a fifth does not fit the row";
    ASSERT_EQ(one->children.size(), 4u);
    for (const char* kind : {"B", "C", "D"})
        EXPECT_NEAR(byKind[kind]->GetSize().x, byKind["A"]->GetSize().x, 2) << kind;

    ASSERT_NE(atEnd("E"), nullptr);
    ASSERT_EQ(one->children.size(), 1u);
    const eGridSplitterNode* rows = one->children.front();
    EXPECT_FALSE(rows->horizontal);
    ASSERT_EQ(rows->children.size(), 2u);
    EXPECT_EQ(rows->children[0]->children.size(), 4u);
    EXPECT_EQ(rows->children[1]->window, byKind["E"]);
    EXPECT_EQ(byKind["E"]->GetRect().x, 0);
    EXPECT_GT(byKind["E"]->GetRect().y, byKind["A"]->GetRect().GetBottom());
    EXPECT_NEAR(byKind["E"]->GetSize().y, byKind["A"]->GetSize().y, 2);
    expectEveryPaneItsLeastSize();

    ASSERT_NE(atEnd("F"), nullptr);
    EXPECT_EQ(byKind["F"]->GetRect().y, byKind["E"]->GetRect().y);
    EXPECT_NEAR(byKind["F"]->GetSize().x, byKind["E"]->GetSize().x, 2);
    EXPECT_EQ(activeKind(), "F");
    expectEveryPaneItsLeastSize();
    EXPECT_TRUE(promptMessages().empty());

    // Written and read, the rows are the same rows.
    wxXmlNode parent(wxXML_ELEMENT_NODE, "layout");
    writeDesktopsElement(&parent, splitter->layout());
    const wxXmlNode* desktop = parent.GetChildren()->GetChildren();
    ASSERT_NE(desktop, nullptr);
    const wxXmlNode* list = desktop->GetChildren();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetName(), "y-list");
    EXPECT_EQ(list->GetNext(), nullptr);
}

// Beside a pane by direction, a new pane takes the mean share of the list it joins; a split
// cell is halved.
TEST_F(PaneRoomTest, APaneAddedBesideAnotherTakesAFairShare)
{
    put(one, "A");
    put(one, "B");
    one->children[0]->weight = 3;
    one->children[1]->weight = 1;
    show(0);
    theChildrenManager.setActivePane(byKind["B"]);
    choice = {"C", ""};
    container->addNewPaneInDirection(WXK_RIGHT);
    ASSERT_NE(byKind["C"], nullptr);
    ASSERT_EQ(one->children.size(), 3u);
    EXPECT_EQ(one->children[2]->weight, 2);
    theChildrenManager.setActivePane(byKind["C"]);
    choice = {"D", ""};
    container->addNewPaneInDirection(WXK_DOWN);
    ASSERT_NE(byKind["D"], nullptr);
    EXPECT_NEAR(byKind["D"]->GetSize().y, byKind["C"]->GetSize().y, 2);
    EXPECT_EQ(byKind["D"]->GetRect().x, byKind["C"]->GetRect().x);
    expectEveryPaneItsLeastSize();
    EXPECT_TRUE(promptMessages().empty());
}

// Where neither the row nor a new row has room, the pane is refused with a message before it
// is made: the factory is not asked, the tree stays as it was. A pane beside another where
// there is no room is refused the same way.
TEST_F(PaneRoomTest, APaneWithoutRoomAnywhereIsRefusedBeforeItIsMade)
{
    const wxSize least = eContainerPane::leastPlainPaneSize();
    splitter->SetSize(0, 0, 3 * least.x + 2 * 4 + 10, least.y + 10);
    show(0);
    for (const char* kind : {"A", "B", "C"})
        ASSERT_NE(atEnd(kind), nullptr) << kind;
    const int made = created;
    expectRefused([&] { return atEnd("D") == nullptr; }, "no room");
    EXPECT_EQ(created, made);
    EXPECT_EQ(one->children.size(), 3u);
    EXPECT_EQ(byKind.count("D"), 0u);
    EXPECT_EQ(activeKind(), "C");

    theChildrenManager.setActivePane(byKind["B"]);
    choice = {"D", ""};
    expectRefused(
        [&] {
            container->addNewPaneInDirection(WXK_DOWN);
            return byKind.count("D") == 0;
        },
        "no room");
    EXPECT_EQ(created, made);
    expectEveryPaneItsLeastSize();
}

// A pane made for a place where its tool bar does not fit is not shown and not destroyed (the
// caller may hold it): the user is told, and the next request of its kind gets that pane
// once there is room. The next request in too small an area is refused before anything is
// made, by the size that kind needed. The kept panes go with the desktops.
TEST_F(PaneRoomTest, APaneMadeWithoutRoomIsKeptForTheNextRequestAndNeverDestroyed)
{
    // Room for a row of panes, not for two rows.
    splitter->SetSize(0, 0, 1000, 190);
    show(0);
    ASSERT_NE(atEnd("A"), nullptr);
    ASSERT_NE(atEnd("B"), nullptr);
    ASSERT_GT(2 * byKind["A"]->minimumPaneSize().y + 4, 190);
    expectRefused([&] { return atEnd("Wide") == nullptr; }, "no room");
    ASSERT_EQ(created, 3);
    eRecordingPane* wide = byKind["Wide"];
    ASSERT_NE(wide, nullptr);
    EXPECT_FALSE(destroyed["Wide"]);
    EXPECT_FALSE(wide->IsShown());
    EXPECT_EQ(splitter->findNode(wide), nullptr);
    ASSERT_GT(wide->minimumPaneSize().x, 900);
    ASSERT_LE(wide->minimumPaneSize().y, 190);
    // Known now: refused before the factory is asked.
    expectRefused([&] { return atEnd("Wide") == nullptr; }, "no room");
    EXPECT_EQ(created, 3);
    // Room for it: the same pane comes.
    splitter->SetSize(0, 0, 1700, 190);
    splitter->relayout();
    EXPECT_EQ(atEnd("Wide"), wide);
    EXPECT_EQ(created, 3);
    EXPECT_TRUE(wide->IsShown());
    expectEveryPaneItsLeastSize();
    // Another one has no room beside it: kept, not shown.
    expectRefused([&] { return atEnd("Wide2") == nullptr; }, "no room");
    EXPECT_EQ(created, 4);
    EXPECT_FALSE(destroyed["Wide2"]);
    EXPECT_FALSE(byKind["Wide2"]->IsShown());
    expectEveryPaneItsLeastSize();
    // The desktops go, and the kept panes with them.
    container->clearDesktops();
    eTestEnv::pumpEvents(10);
    EXPECT_TRUE(destroyed["Wide2"]);
}

// A pane too large for the whole area goes where it gets all of it, in a new row; it is not
// refused, as no frame of this size could show more of it.
TEST_F(PaneRoomTest, APaneLargerThanTheAreaTakesANewRowOfItsWholeWidth)
{
    splitter->SetSize(0, 0, 700, 400);
    show(0);
    ASSERT_NE(atEnd("A"), nullptr);
    ASSERT_NE(atEnd("B"), nullptr);
    eRecordingPane* wide = static_cast<eRecordingPane*>(atEnd("Wide"));
    ASSERT_NE(wide, nullptr);
    EXPECT_TRUE(promptMessages().empty());
    EXPECT_EQ(wide->GetRect().x, 0);
    EXPECT_EQ(wide->GetSize().x, 700);
    EXPECT_GT(wide->GetRect().y, byKind["A"]->GetRect().GetBottom());
    EXPECT_GE(byKind["A"]->GetSize().x, byKind["A"]->minimumPaneSize().x);
    EXPECT_GE(byKind["B"]->GetSize().x, byKind["B"]->minimumPaneSize().x);
}

// What the desktops file reads back is all a user may build: the 33rd pane of a desktop, the
// 65th pane of all desktops and the 21st desktop (new or duplicated) are refused with a
// message, so that a save and a read give back every pane; a pane of another desktop may
// still be shown here.
TEST_F(PaneRoomTest, PanesAndDesktopsPastWhatTheFileKeepsAreRefusedAndTheRestComesBack)
{
    // Room for every pane at its least size: only the counts refuse.
    splitter->SetSize(0, 0, 6000, 3000);
    show(0);
    for (int i = 0; i < 32; ++i)
        ASSERT_NE(atEnd("P" + std::to_string(i)), nullptr) << i;
    expectRefused([&] { return atEnd("P32") == nullptr; }, "32 panes");
    show(1);
    for (int i = 0; i < 32; ++i)
        ASSERT_NE(atEnd("Q" + std::to_string(i)), nullptr) << i;
    splitter->layout().addEmptyDesktop(2, "Three");
    show(2);
    const int made = created;
    expectRefused([&] { return atEnd("R") == nullptr; }, "64 panes");
    EXPECT_EQ(created, made);
    // Shown here as well, it is no pane more.
    EXPECT_EQ(atEnd("P0"), byKind["P0"]);
    // Nor is a pane that takes the place of one no other desktop shows.
    show(1);
    theChildrenManager.setActivePane(byKind["Q0"]);
    choice = {"R", ""};
    EXPECT_NE(container->replaceActivePane(), nullptr);
    EXPECT_TRUE(destroyed["Q0"]);
    show(2);

    for (size_t i = splitter->layout().desktops.size(); i < eDesktopsBounds::desktops; ++i)
        splitter->layout().addEmptyDesktop(i, "More");
    expectRefused([&] { return !splitter->canAddTab(); }, "20 desktops");
    expectRefused([&] { return !splitter->canDuplicateTab(0, nullptr); }, "20 desktops");

    // Written and read back: every leaf of every desktop.
    wxXmlNode parent(wxXML_ELEMENT_NODE, "layout");
    writeDesktopsElement(&parent, splitter->layout());
    eGridSplitterLayout reread;
    struct eNoTabs : eDesktopTabs {
        void removeAllTabs() override {}
        void addTab(const wxString&) override {}
        void selectTabAt(size_t) override {}
    } tabs;
    std::vector<std::unique_ptr<eRecordingPane>> read;
    eDesktopsLeftOut leftOut;
    readDesktopsElement(
        parent.GetChildren(), reread, tabs,
        [&](const wxString& kind, const wxString& path) -> eDockPane* {
            read.push_back(std::make_unique<eRecordingPane>(splitter, kind, path));
            read.back()->Hide();
            return read.back().get();
        },
        &leftOut);
    EXPECT_FALSE(leftOut.any()) << leftOut.note("desktops").utf8_string();
    ASSERT_EQ(reread.desktops.size(), eDesktopsBounds::desktops);
    std::vector<eDockPane*> leaves;
    size_t total = 0;
    for (const eGridSplitterDesktop* desktop : reread.desktops) {
        desktop->collectWindows(leaves);
        total += leaves.size();
    }
    EXPECT_EQ(total, 65u);
    EXPECT_EQ(read.size(), 64u);
    for (eGridSplitterDesktop* desktop : reread.desktops)
        desktop->clear();
}

} // namespace
