// The tab strip under a display: names of new and duplicated tabs, menus, renames, deletes
// and selection, as the controller is told of them.
#include "support/test_env.h"
#include "support/ui/recording_tab_controller.h"
#include "foundation/window_metrics.h"
#include "ui/dialogs/name_editor.h"
#include "ui/tabs/tab.h"
#include "ui/tabs/tab_window.h"

#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/menu.h>

namespace {

// The fixture puts one horizontal strip into a real frame and hands it a recording controller.
// Tests act on the strip and compare controller.take(), which returns the calls noted since the
// last take and empties the list. A stray call left untaken would therefore turn up in the next
// comparison.
class TabWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The frame is the strip's parent and destroys it, so neither pointer is deleted by the
        // fixture.
        frame = new wxFrame(nullptr, wxID_ANY, "tabs", wxDefaultPosition, wxSize(700, 200));
        strip = new eTabWindow(frame, &controller, "Desktop", false, wxPoint(0, 0));
        strip->SetSize(0, 0, 700, 30);
        frame->Show();
        eTestEnv::pumpEvents(30);
    }
    void TearDown() override
    {
        // Destroy() puts off the deletion of a top-level window until events are handled. The pump
        // below lets it happen while the controller member, whose address the strip was given,
        // still exists.
        frame->Destroy();
        eTestEnv::pumpEvents(10);
    }

    // Names in strip order, as UTF-8, so that they compare with plain string literals.
    std::vector<std::string> names() const
    {
        std::vector<std::string> result;
        for (const eTab* tab : strip->getTabs())
            result.push_back(tab->getName().utf8_string());
        return result;
    }

    void add(const char* name) { strip->addTab(name, nullptr, true); }

    // Returns the editor only after events were handled, since the rename may need them to bring
    // the editor up. Pass first as true for the naming of a new tab.
    eNameEditor* openEditor(eTab* tab, bool first = false)
    {
        tab->startRename(first);
        eTestEnv::pumpEvents(20);
        return tab->getEditor();
    }

    wxFrame* frame = nullptr;
    eTabWindow* strip = nullptr;
    eRecordingTabController controller;
};

// The first tab takes the bare prefix, later ones the prefix and a number. Adding is reported
// before the selection change.
TEST_F(TabWindowTest, NewTabsAreNamedAfterThePrefixAndRenamedAtTheirFirstPaint)
{
    ASSERT_NE(strip->newTab(), nullptr);
    EXPECT_EQ(names(), (std::vector<std::string>{"Desktop"}));
    EXPECT_EQ(controller.take(), (std::vector<std::string>{"added 0 Desktop", "changed 0 false"}));
    // The very first tab is not put up for renaming, and the events handled below must not open an
    // editor either.
    EXPECT_FALSE(strip->getTabs()[0]->isRenamePending());
    eTestEnv::pumpEvents(50);
    EXPECT_FALSE(strip->isRenaming());

    eTab* second = strip->newTab();
    EXPECT_EQ(second->getName(), "Desktop2");
    EXPECT_TRUE(second->isRenamePending());
    controller.take();
    // Refresh() marks the tab for drawing and Update() paints it at once. That paint turns the
    // pending rename into an open editor, which is ready after the pump.
    second->Refresh();
    second->Update();
    eTestEnv::pumpEvents(80);
    ASSERT_NE(second->getEditor(), nullptr);
    EXPECT_TRUE(second->getEditor()->IsShown());
    EXPECT_TRUE(second->getEditor()->isFirstNaming());
    EXPECT_TRUE(strip->isRenaming());
    second->getEditor()->SetValue("Engine");
    second->commitRename();
    // The trailing "first" in the record matches isFirstNaming(): the controller can tell the
    // naming of a new tab from a later rename.
    EXPECT_EQ(controller.take(), (std::vector<std::string>{"renamed 1 Engine first", "after-rename 1"}));

    // Two tabs exist, so the number tried is 2 + 1 = 3 and then 4. "Desktop2" is free again since
    // its tab became "Engine", yet it is not reused, because the search starts above the tab
    // count.
    strip->newTab();
    strip->newTab();
    EXPECT_EQ(names(), (std::vector<std::string>{"Desktop", "Engine", "Desktop3", "Desktop4"}));
    // Four tabs: the search starts at five.
    EXPECT_EQ(strip->newTab()->getName(), "Desktop5");

    // The controller may change the name while the tab is being added, and newTab() returns the
    // tab with that name.
    controller.renameAddedTo = "Chosen";
    EXPECT_EQ(strip->newTab()->getName(), "Chosen");
    // A refusal by the controller makes newTab() return null, so callers have to check the result.
    controller.allowAdd = false;
    EXPECT_EQ(strip->newTab(), nullptr);
}

// A copy's name is the source's with its trailing number raised by one, or with 2 added when it
// has none.
TEST_F(TabWindowTest, DuplicatesCountOnFromTheNameSuffix)
{
    // "Engine 7" keeps its space and becomes "Engine 8", "Tab" gets a 2 without a space, and "7"
    // is all number, so it becomes "8".
    struct Case {
        const char* source;
        const char* copy;
    } cases[] = {{"Engine 7", "Engine 8"}, {"Tab", "Tab2"}, {"Tab2", "Tab3"}, {"7", "8"}};
    for (const Case& item : cases) {
        // Each case needs an empty strip: a name left from the case before, such as "Tab2", could
        // be taken and push the count further.
        strip->removeAllTabs();
        add(item.source);
        controller.take();
        strip->duplicateTab(strip->getTabs()[0]);
        ASSERT_EQ(strip->getTabs().size(), 2u);
        EXPECT_EQ(strip->getTabs()[1]->getName(), item.copy);
        EXPECT_TRUE(strip->getTabs()[1]->isRenamePending());
        // The copy stands right after its source, at index 1, and is selected. The report names
        // index 0, the source's, with the copy's name.
        EXPECT_EQ(controller.take(), (std::vector<std::string>{std::string("duplicated 0 ") + item.copy,
                                                               "changed 1 false"}));
    }
    add("Engine 8");
    strip->removeAllTabs();
    add("Engine 7");
    add("Engine 8");
    // 7 + 1 = 8 is taken by the second tab, so counting goes on to 9.
    EXPECT_EQ(strip->makeUniqueName("Engine 7", 2), "Engine 9");
    // Twenty digits do not fit 32 bits. The number comes out as 4294967295, which is 2^32 - 1, the
    // largest unsigned 32-bit value, and does not wrap round to a small one.
    EXPECT_EQ(strip->makeUniqueName("Engine 99999999999999999999", 2), "Engine 4294967295");
    // When the controller refuses, no copy is made and the strip keeps its two tabs.
    controller.allowDuplicate = false;
    strip->duplicateTab(strip->getTabs()[0]);
    EXPECT_EQ(strip->getTabs().size(), 2u);
}

// Enabled states are compared on a menu built after each change of the strip, as an item's state
// is settled when the menu is built.
TEST_F(TabWindowTest, MenuLabelsAndEnabledStates)
{
    add("A");
    // The rows stand in menu order, because the loop compares them by position.
    struct Item {
        int id;
        const char* label;
    } items[] = {{tabNewId, "New Desktop\t"},  {tabDuplicateId, "Duplicate  \t"}, {wxID_SEPARATOR, ""},
                 {tabDeleteId, "Delete \t"},   {tabRenameId, "Rename \t"},        {wxID_SEPARATOR, ""},
                 {tabMoveLeftId, "Move Left\t"}, {tabMoveRightId, "Move Right\t"}};
    // FindItem() returns null for an id the menu lacks, so ask only for ids that are in it.
    auto enabled = [](wxMenu* menu, int id) { return menu->FindItem(id)->IsEnabled(); };
    {
        // The caller owns the menu that buildMenu() returns.
        std::unique_ptr<wxMenu> menu(strip->getTabs()[0]->buildMenu());
        ASSERT_EQ(menu->GetMenuItemCount(), 8u);
        for (size_t i = 0; i < 8; ++i) {
            wxMenuItem* item = menu->FindItemByPosition(i);
            if (items[i].id == wxID_SEPARATOR) {
                EXPECT_TRUE(item->IsSeparator());
                continue;
            }
            EXPECT_EQ(item->GetId(), items[i].id);
            // GTK keeps the empty accelerator part after the tab out of the stored label.
            EXPECT_EQ(item->GetItemLabel() + "\t", items[i].label);
        }
        // One tab: no Delete, no moves.
        EXPECT_FALSE(enabled(menu.get(), tabDeleteId));
        EXPECT_FALSE(enabled(menu.get(), tabMoveLeftId));
        EXPECT_FALSE(enabled(menu.get(), tabMoveRightId));
        EXPECT_TRUE(enabled(menu.get(), tabRenameId));
    }
    add("B");
    add("C");
    std::unique_ptr<wxMenu> first(strip->getTabs()[0]->buildMenu());
    std::unique_ptr<wxMenu> last(strip->getTabs()[2]->buildMenu());
    // Three tabs: deleting is possible now, the tab at index 0 cannot go further left and the one
    // at index 2 cannot go further right.
    EXPECT_TRUE(enabled(first.get(), tabDeleteId));
    EXPECT_FALSE(enabled(first.get(), tabMoveLeftId));
    EXPECT_TRUE(enabled(first.get(), tabMoveRightId));
    EXPECT_TRUE(enabled(last.get(), tabMoveLeftId));
    EXPECT_FALSE(enabled(last.get(), tabMoveRightId));
    EXPECT_TRUE(enabled(last.get(), tabNewId));
    // With three tabs and a limit of three the strip is full, so both ways of adding a tab, New
    // and Duplicate, are disabled.
    strip->maxTabs = 3;
    std::unique_ptr<wxMenu> full(strip->getTabs()[1]->buildMenu());
    EXPECT_FALSE(enabled(full.get(), tabNewId));
    EXPECT_FALSE(enabled(full.get(), tabDuplicateId));
    // The strip's own menu holds the New item alone, and the same limit disables it.
    std::unique_ptr<wxMenu> stripMenu(strip->buildMenu());
    ASSERT_EQ(stripMenu->GetMenuItemCount(), 1u);
    EXPECT_EQ(stripMenu->FindItemByPosition(0)->GetItemLabel(), "New Desktop");
    EXPECT_FALSE(enabled(stripMenu.get(), tabNewId));
}

// The cases run one after another on the same tab, so the name a case keeps is the one an earlier
// case left.
TEST_F(TabWindowTest, RenameTrimsKeepsBlankNamesAndAlwaysEnds)
{
    add("A");
    add("B");
    eTab* tab = strip->getTabs()[1];
    controller.take();
    // name is the tab's name after the edit and calls is what the controller hears. The first case
    // leaves "eng", which the blank second one keeps. The third leaves "x", which the blank fourth
    // and the refused fifth keep.
    struct Case {
        const char* typed;
        bool allow;
        const char* name;
        std::vector<std::string> calls;
    } cases[] = {
        {"e\x01n\x1Bg\x7F", true, "eng", {"renamed 1 eng", "after-rename 1"}},  // control characters dropped
        {"\x01\x02 ", true, "eng", {"after-rename 1"}},                        // nothing left: kept
        {"  x  ", true, "x", {"renamed 1 x", "after-rename 1"}},
        {"   ", true, "x", {"after-rename 1"}},
        {"refused", false, "x", {"after-rename 1"}},
    };
    for (const Case& item : cases) {
        eNameEditor* editor = openEditor(tab);
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(strip->isRenaming());
        // A refusal shows as a missing "renamed" call, while "after-rename" still comes, so the
        // controller learns that the edit ended either way.
        controller.allowRename = item.allow;
        editor->SetValue(item.typed);
        // The Enter key is imitated by its command event, handled synchronously by the editor, so
        // the results can be checked without pumping.
        wxCommandEvent enter(wxEVT_TEXT_ENTER, eNameEditor::editorId);
        enter.SetEventObject(editor);
        editor->ProcessWindowEvent(enter);
        EXPECT_EQ(tab->getName(), item.name);
        EXPECT_EQ(controller.take(), item.calls) << item.typed;
        EXPECT_FALSE(editor->IsShown());
        EXPECT_FALSE(strip->isRenaming());
        // The focus loss that follows the hiding does nothing.
        wxFocusEvent lost(wxEVT_KILL_FOCUS);
        editor->ProcessWindowEvent(lost);
        EXPECT_TRUE(controller.take().empty());
    }
    // The last case left renames refused, and the rename to "y" further down needs them allowed.
    controller.allowRename = true;

    // Escape throws the typed text away: the name stays "x" and only the end of the rename is
    // reported.
    eNameEditor* editor = openEditor(tab);
    editor->SetValue("never");
    wxKeyEvent escape(wxEVT_KEY_DOWN);
    escape.m_keyCode = WXK_ESCAPE;
    editor->ProcessWindowEvent(escape);
    EXPECT_EQ(controller.take(), (std::vector<std::string>{"after-rename 1"}));
    EXPECT_EQ(tab->getName(), "x");
    // Leaving the field would otherwise commit its text, so a focus loss after Escape must not
    // bring "never" back.
    wxFocusEvent lost(wxEVT_KILL_FOCUS);
    editor->ProcessWindowEvent(lost);
    EXPECT_TRUE(controller.take().empty());

    // A selection change commits an open rename first.
    editor = openEditor(tab);
    editor->SetValue("y");
    strip->selectTabAt(0, false);
    EXPECT_EQ(controller.take(), (std::vector<std::string>{"renamed 1 y", "after-rename 1", "changed 0 false"}));
}

TEST_F(TabWindowTest, DeleteSelectionHighlightAndSelectNotifications)
{
    add("A");
    add("B");
    add("C");
    add("D");
    // The last tab, D at index 3, is both selected and highlighted, so the deletions below show
    // how each index is carried along.
    strip->selectTabAt(3, false);
    strip->setHighlightedIndex(3);
    controller.take();
    // Removing C at index 2 shifts D from 3 to 2. The highlight follows, and no "changed" is
    // reported because the same tab stays selected.
    strip->deleteTab(strip->getTabs()[2]);
    EXPECT_EQ(strip->getHighlightedIndex(), 2);
    EXPECT_EQ(controller.take(), (std::vector<std::string>{"closing 2", "closed 2"}));
    // The selected last tab: its left neighbour is selected before the close is announced.
    strip->deleteTab(strip->getTabs()[2]);
    EXPECT_EQ(controller.take(), (std::vector<std::string>{"closing 2", "changed 1 false", "closed 2"}));
    EXPECT_EQ(strip->getSelectedIndex(), 1u);
    // The highlight went with its tab and is not handed to the neighbour, unlike the selection. -1
    // means that none is highlighted.
    EXPECT_EQ(strip->getHighlightedIndex(), -1);
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B"}));

    // Tab 1 is selected already, and 7 lies past the end of two tabs. These four calls leave just
    // two records, one with true and one with false.
    strip->selectTabAt(1, true);
    strip->selectTabAt(1, false);
    strip->selectTab(strip->getTabs()[1], false);
    strip->selectTabAt(7, false);
    EXPECT_EQ(controller.take(), (std::vector<std::string>{"changed 1 true", "changed 1 false"}));

    // A cannot go left of index 0 nor B right of index 1, so both calls pass silently. The third
    // swaps the tabs: "left 1" gives the index before the move, and the selection goes with B to
    // 0.
    strip->moveTabLeft(strip->getTabs()[0]);
    strip->moveTabRight(strip->getTabs()[1]);
    strip->moveTabLeft(strip->getTabs()[1]);
    EXPECT_EQ(controller.take(), (std::vector<std::string>{"left 1"}));
    EXPECT_EQ(names(), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(strip->getSelectedIndex(), 0u);
}

TEST_F(TabWindowTest, HighlightedNameIsDrawnAndMeasuredInBrackets)
{
    add("Name");
    add("Other");
    eTab* tab = strip->getTabs()[0];
    wxClientDC dc(tab);
    // The width without brackets is taken before the highlight is set, as the measure to compare
    // with.
    tab->fitToText(dc, tab->paintedText());
    const int plain = tab->GetSize().x;
    strip->setHighlightedIndex(0);
    EXPECT_EQ(tab->paintedText(), "[Name]");
    tab->Refresh();
    tab->Update();
    eTestEnv::pumpEvents(50);
    // A tab is as wide as its painted text, brackets included, plus 30 pixels.
    EXPECT_EQ(tab->GetSize().x, dc.GetTextExtent("[Name]").x + 30);
    EXPECT_GT(tab->GetSize().x, plain);
    strip->Refresh();
    strip->Update();
    eTestEnv::pumpEvents(50);
    // The second tab begins where the widened first one ends, so the growth has moved it along.
    EXPECT_EQ(strip->getTabs()[1]->GetPosition().x, tab->GetSize().x);
    eTestEnv::saveScreenshot(frame, "tab_strip_highlight");
}

// In a vertical strip the width is fixed and the text length goes into the tab's height.
TEST_F(TabWindowTest, VerticalStripRunsTopToBottom)
{
    // The second strip lies below the fixture's, which is 30 pixels high, and is destroyed with
    // the same frame.
    auto* side = new eTabWindow(frame, &controller, "Tab", true, wxPoint(0, 40));
    side->SetSize(0, 40, side->GetSize().x, 150);
    EXPECT_EQ(side->GetSize().x, tabStripMetric);
    side->addTab("One", nullptr, true);
    side->addTab("Second", nullptr, false);
    side->Refresh();
    side->Update();
    // A tab is measured when it paints, so each is painted before layoutTabs() places them by
    // their sizes.
    for (eTab* tab : side->getTabs()) {
        tab->Refresh();
        tab->Update();
    }
    eTestEnv::pumpEvents(80);
    side->layoutTabs();
    eTab* first = side->getTabs()[0];
    wxClientDC dc(first);
    // The expected size is measured in a font set here, so that it does not depend on the device
    // context's default.
    dc.SetFont(wxFont(10, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "Helvetica"));
    // The text runs along the strip: a name 25 pixels long would give a tab 55 high.
    EXPECT_EQ(first->GetSize(), wxSize(tabStripMetric - 2, dc.GetTextExtent("One").x + 30));
    EXPECT_EQ(side->getTabs()[1]->GetPosition(), wxPoint(0, first->GetSize().y));
    eTestEnv::saveScreenshot(frame, "tab_strip_vertical");
}

TEST_F(TabWindowTest, DeleteFromTheTabsOwnMenu)
{
    add("A");
    add("B");
    eTab* tab = strip->getTabs()[1];
    controller.take();
    std::unique_ptr<wxMenu> menu(tab->buildMenu());
    // The command goes through the menu, as a click would send it, and so reaches the handler
    // bound for this menu.
    wxCommandEvent command(wxEVT_MENU, tabDeleteId);
    command.SetEventObject(menu.get());
    menu->ProcessEvent(command); // the tab's handler runs and returns before the tab dies
    // The tab has left the list as soon as the command returns. Its window goes later, when events
    // are handled, which is why the children are counted after the pump.
    EXPECT_EQ(names(), (std::vector<std::string>{"A"}));
    eTestEnv::pumpEvents(50);
    EXPECT_EQ(strip->GetChildren().GetCount(), 1u);
    EXPECT_EQ(controller.take(), (std::vector<std::string>{"closing 1", "closed 1"}));
}

} // namespace

// A strip left alone paints nothing: tabs are placed when they change, not at every paint (a
// move, even in place, made the toolkit draw the strip again, without end).
TEST_F(TabWindowTest, AnIdleStripPaintsNothingAndARenamePaintsAgain)
{
    add("First");
    // 300 letters make this tab wider than the 700 pixel strip, so the third tab starts outside
    // the visible part.
    strip->addTab(wxString(300, 'L'), nullptr, true);
    add("Third");
    strip->Refresh();
    eTestEnv::pumpEvents(300);
    // The count after the first layout has settled. A whole second of events must not raise it.
    const size_t settled = strip->paintCount();
    EXPECT_GT(settled, 0u);
    eTestEnv::pumpEvents(1000);
    EXPECT_EQ(strip->paintCount(), settled);
    // The tabs stand one after the other.
    const std::vector<eTab*>& tabs = strip->getTabs();
    EXPECT_EQ(tabs[1]->GetPosition().x, tabs[0]->GetSize().x);
    EXPECT_EQ(tabs[2]->GetPosition().x, tabs[0]->GetSize().x + tabs[1]->GetSize().x);
    // A longer name: measured at its next paint, the tabs after it move along.
    const int third = tabs[2]->GetPosition().x;
    tabs[0]->setName("First, renamed");
    tabs[0]->Refresh();
    eTestEnv::pumpEvents(200);
    // The new layout has to repaint the strip, but how many paints that takes is left open.
    EXPECT_GT(strip->paintCount(), settled);
    EXPECT_GT(tabs[2]->GetPosition().x, third);
    EXPECT_EQ(tabs[2]->GetPosition().x, tabs[0]->GetSize().x + tabs[1]->GetSize().x);
}
