// The tree list control's keyboard, type-ahead, mouse and in-place editing, driven by
// key and mouse events sent to its item area.
#include "support/ui/assert_recorder.h"
#include "support/test_env.h"
#include "support/virtual_clock.h"
#include "tree_list_fixture.h"
#include "ui/wx/treelistctrl/edit_text_ctrl2.h"

#include <wx/app.h>
#include <wx/uiaction.h>

#include <map>

namespace {

// The two styles differ in the bit 0x800, which hides the root row. Keys then stop at the root's
// first child instead of the root.
constexpr long kVisibleRoot = 0x3405;
constexpr long kHiddenRoot = 0x3C05;

class TreeListInput : public TreeListFixture {
protected:
    wxTreeListMainWindow2* area() { return tree->GetMainWindow(); }

    // Sends the character straight to the item area, so the control needs no keyboard focus and
    // the effect is there on return.
    void key(int code, bool control = false, bool shift = false)
    {
        wxKeyEvent event(wxEVT_CHAR);
        event.m_keyCode = code;
        event.SetControlDown(control);
        event.SetShiftDown(shift);
        event.SetEventObject(area());
        area()->ProcessWindowEvent(event);
    }

    void mouse(wxEventType type, const wxPoint& at, bool shift = false, bool control = false)
    {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.SetShiftDown(shift);
        event.SetControlDown(control);
        // The motions in these tests are drags, and a new event has no button down, so it is set
        // here.
        if (type == wxEVT_MOTION)
            event.SetLeftDown(true);
        event.SetEventObject(area());
        area()->ProcessWindowEvent(event);
    }

    // Gives a point inside the cell, at most 8 pixels from its left edge and at least 1, halfway
    // down the row. Column 1 starts at 200 and is 150 wide, which gives x = 208. For column 0 the
    // text's rectangle is asked for, so that the point misses the indentation and the expand
    // button.
    wxPoint cell(const wxTreeItemId& item, int column)
    {
        wxRect rect;
        EXPECT_TRUE(tree->GetBoundingRect(item, rect, column == 0, column));
        return wxPoint(rect.x + std::max(1, std::min(rect.width / 2, 8)), rect.y + rect.height / 2);
    }

    // R: A (A1, A2 (A21)), B, C (C1); R, A and A2 expanded.
    void buildKeyTree(long style)
    {
        build(style);
        ids["R"] = tree->AddRoot("R");
        ids["A"] = add(ids["R"], "A");
        ids["A1"] = add(ids["A"], "A1");
        ids["A2"] = add(ids["A"], "A2");
        ids["A21"] = add(ids["A2"], "A21");
        ids["B"] = add(ids["R"], "B");
        ids["C"] = add(ids["R"], "C");
        ids["C1"] = add(ids["C"], "C1");
        tree->Expand(ids["R"]);
        tree->Expand(ids["A"]);
        tree->Expand(ids["A2"]);
        // Building and expanding have filled the log; a test should see just its own steps.
        events.clear();
    }

    // Runs one round of idle work, in which wx also deletes objects waiting for deletion. Tests
    // call it after an edit ends and before the next one opens.
    void idle() { wxTheApp->ProcessIdle(); }

    std::map<std::string, wxTreeItemId> ids;
};

} // namespace

TEST_F(TreeListInput, KeyTable)
{
    // One key press: the item and column it starts from, then the item and column expected
    // afterwards.
    struct Case {
        long style;
        const char* start;
        int startColumn;
        int key;
        const char* current;
        int column;
        const char* check;   // "expanded:X", "collapsed:X" or ""
    };
    // The rows in order are R, A, A1, A2, A21, B, C, with C1 folded away, so End stops at C. Left
    // first steps back a column, then folds an open item, then goes to the parent. Right opens a
    // closed item, enters an open one, and on a leaf moves a column on until the last, 2. The star
    // toggles: it opens C but folds A. With a hidden root, Left and Backspace on a top item go to
    // A, the first row.
    const std::vector<Case> cases = {
        {kVisibleRoot, "B", 0, WXK_HOME, "R", 0, ""},
        {kVisibleRoot, "A", 0, WXK_END, "C", 0, ""},
        {kVisibleRoot, "A1", 0, WXK_UP, "A", 0, ""},
        {kVisibleRoot, "B", 0, WXK_UP, "A21", 0, ""},
        {kVisibleRoot, "A", 0, WXK_UP, "R", 0, ""},
        {kVisibleRoot, "A", 0, WXK_DOWN, "A1", 0, ""},
        {kVisibleRoot, "A21", 0, WXK_DOWN, "B", 0, ""},
        {kVisibleRoot, "C", 0, WXK_DOWN, "C", 0, ""},
        {kVisibleRoot, "B", 2, WXK_LEFT, "B", 1, ""},
        {kVisibleRoot, "A", 0, WXK_LEFT, "A", 0, "collapsed:A"},
        {kVisibleRoot, "A1", 0, WXK_LEFT, "A", 0, ""},
        {kVisibleRoot, "C", 0, WXK_RIGHT, "C", 0, "expanded:C"},
        {kVisibleRoot, "A", 0, WXK_RIGHT, "A1", 0, ""},
        {kVisibleRoot, "B", 0, WXK_RIGHT, "B", 1, ""},
        {kVisibleRoot, "B", 2, WXK_RIGHT, "B", 2, ""},
        {kVisibleRoot, "A1", 0, WXK_BACK, "A", 0, ""},
        {kVisibleRoot, "C", 0, '+', "C", 0, "expanded:C"},
        {kVisibleRoot, "C", 0, WXK_NUMPAD_ADD, "C", 0, "expanded:C"},
        {kVisibleRoot, "A", 0, '-', "A", 0, "collapsed:A"},
        {kVisibleRoot, "A", 0, WXK_NUMPAD_SUBTRACT, "A", 0, "collapsed:A"},
        {kVisibleRoot, "C", 0, '*', "C", 0, "expanded:C"},
        {kVisibleRoot, "A", 0, WXK_NUMPAD_MULTIPLY, "A", 0, "collapsed:A"},
        {kHiddenRoot, "B", 0, WXK_HOME, "A", 0, ""},
        {kHiddenRoot, "A", 0, WXK_UP, "A", 0, ""},
        {kHiddenRoot, "B", 0, WXK_LEFT, "A", 0, ""},
        {kHiddenRoot, "B", 0, WXK_BACK, "A", 0, ""},
        {kHiddenRoot, "A", 0, WXK_BACK, "A", 0, ""},
        {kHiddenRoot, "A21", 0, WXK_END, "C", 0, ""},
    };
    for (const Case& c : cases) {
        // Names the case in a failure, since all cases share the same checks.
        SCOPED_TRACE(std::string(c.style == kHiddenRoot ? "hidden " : "") + c.start + " key " + std::to_string(c.key));
        // The ids of the previous case belong to a destroyed tree.
        ids.clear();
        buildKeyTree(c.style);
        ASSERT_TRUE(tree->SelectItem(ids[c.start]));
        tree->SetCurrentColumn(c.startColumn);
        key(c.key);
        EXPECT_EQ(text(tree->GetCurrentItem()), c.current);
        EXPECT_EQ(tree->GetCurrentColumn(), c.column);
        const std::string check = c.check;
        // A match at position 0 tests for the prefix. Its length, 9 here and 10 below, is cut off
        // to get the item: "expanded:C" gives "C".
        if (check.rfind("expanded:", 0) == 0) {
            EXPECT_TRUE(tree->IsExpanded(ids[check.substr(9)]));
        }
        if (check.rfind("collapsed:", 0) == 0) {
            EXPECT_FALSE(tree->IsExpanded(ids[check.substr(10)]));
        }
        // A key that moved selects where it went.
        EXPECT_TRUE(tree->IsSelected(ids[c.current]));
        // Each case gets a fresh frame. The fixture's own call after the last case then finds
        // nothing left to destroy.
        TearDown();
    }
}

TEST_F(TreeListInput, StarExpandsTheWholeSubtree)
{
    buildKeyTree(kVisibleRoot);
    // A third level under C, which starts folded, tells opening the whole branch from opening one
    // item.
    const wxTreeItemId c11 = add(ids["C1"], "C11");
    ASSERT_TRUE(tree->SelectItem(ids["C"]));
    key('*');
    EXPECT_TRUE(tree->IsExpanded(ids["C"]));
    EXPECT_TRUE(tree->IsExpanded(ids["C1"]));
    // The new row may lie below the visible part, so being next in the expanded order is enough.
    EXPECT_TRUE(tree->IsVisible(c11) || tree->GetNextExpanded(ids["C1"]) == c11);
}

TEST_F(TreeListInput, ReturnActivatesElseToggles)
{
    buildKeyTree(kVisibleRoot);
    ASSERT_TRUE(tree->SelectItem(ids["A"]));
    events.clear();
    key(WXK_RETURN);
    // The activation comes first. The log's handler skips it, so the key goes on to its second use
    // and folds A.
    EXPECT_EQ(events, (std::vector<std::string>{"activated:A", "collapsing:A", "collapsed:A"}));
    // A handler that takes the activation keeps the item as it is.
    tree->Bind(wxEVT_TREE_ITEM_ACTIVATED, [](wxTreeEvent&) {});
    events.clear();
    key(WXK_RETURN);
    // The first Return folded A. The new handler does not skip the event, so the second Return
    // stops there; otherwise A would be open again.
    EXPECT_FALSE(tree->IsExpanded(ids["A"]));
}

TEST_F(TreeListInput, SpaceControlAndShift)
{
    // The added bit 0x20 lets several items be selected at once.
    buildKeyTree(kVisibleRoot | 0x20);
    ASSERT_TRUE(tree->SelectItem(ids["A"]));
    key(WXK_DOWN, true);   // control: only the current item moves
    EXPECT_EQ(text(tree->GetCurrentItem()), "A1");
    EXPECT_TRUE(tree->IsSelected(ids["A"]));
    EXPECT_FALSE(tree->IsSelected(ids["A1"]));
    key(WXK_SPACE);        // adds A1 without unselecting A
    EXPECT_TRUE(tree->IsSelected(ids["A"]));
    EXPECT_TRUE(tree->IsSelected(ids["A1"]));
    // On a selected item, space takes it out again.
    key(WXK_SPACE);
    EXPECT_FALSE(tree->IsSelected(ids["A1"]));

    ASSERT_TRUE(tree->SelectItem(ids["A2"]));
    // Shift extends the selection from A2, where it began, one row at a time down to the current
    // item.
    key(WXK_DOWN, false, true);
    key(WXK_DOWN, false, true);
    wxArrayTreeItemIds selected;
    tree->GetSelections(selected);
    std::vector<std::string> names;
    for (size_t i = 0; i < selected.size(); ++i)
        names.push_back(text(selected[i]));
    // The selection is listed in row order and has crossed from A's branch to B.
    EXPECT_EQ(names, (std::vector<std::string>{"A2", "A21", "B"}));
    EXPECT_EQ(text(tree->GetCurrentItem()), "B");
}

TEST_F(TreeListInput, FirstKeyWithoutCurrentOnlyMakesOne)
{
    build(kHiddenRoot);
    const wxTreeItemId root = tree->AddRoot("R");
    add(root, "first");
    add(root, "second");
    // The rest of the test needs this state: a tree in which no item is current yet.
    ASSERT_FALSE(tree->GetCurrentItem().IsOk());
    key(WXK_DOWN);
    // Down does not go on to "second": the key is used up in making the first row current and
    // selected.
    EXPECT_EQ(text(tree->GetCurrentItem()), "first");
    EXPECT_EQ(text(tree->GetSelection()), "first");
}

TEST_F(TreeListInput, PageKeysMoveByTheView)
{
    build(kHiddenRoot, wxSize(300, 200));
    const wxTreeItemId root = tree->AddRoot("R");
    std::vector<wxTreeItemId> items;
    // Sixty rows are far more than a view 200 pixels high can show.
    for (int i = 0; i < 60; ++i)
        items.push_back(add(root, ("item " + std::to_string(i)).c_str()));
    ASSERT_TRUE(tree->SelectItem(items[0]));
    key(WXK_PAGEDOWN);
    const wxTreeItemId bottom = tree->GetCurrentItem();
    ASSERT_TRUE(bottom.IsOk());
    EXPECT_NE(bottom, items[0]);
    // The first press stays in the view and goes to its last row: this one is visible, the next is
    // not.
    EXPECT_TRUE(tree->IsVisible(bottom, true));
    EXPECT_FALSE(tree->IsVisible(tree->GetNextExpanded(bottom), true));
    key(WXK_PAGEDOWN);
    const wxTreeItemId further = tree->GetCurrentItem();
    EXPECT_TRUE(tree->IsVisible(further, true));
    // The current item was already at the bottom, so the second press has to scroll, and the first
    // row leaves the view.
    EXPECT_FALSE(tree->IsVisible(items[0]));
    key(WXK_PAGEUP);
    const wxTreeItemId top = tree->GetCurrentItem();
    // Page up works the same way at the other end: it goes to the top row of the view before it
    // scrolls.
    EXPECT_EQ(top, tree->GetFirstVisibleItem(true));
    // More presses than the way back needs; the extra ones must stay on the first row.
    for (int i = 0; i < 10; ++i)
        key(WXK_PAGEUP);
    EXPECT_EQ(tree->GetCurrentItem(), items[0]);
    key(WXK_END);
    EXPECT_EQ(tree->GetCurrentItem(), items.back());
    key(WXK_PAGEDOWN);
    EXPECT_EQ(tree->GetCurrentItem(), items.back());
}

TEST_F(TreeListInput, TypeAheadWithinHalfASecond)
{
    // The control's time comes from this clock, so the half second is stepped exactly and not
    // waited for.
    eScopedVirtualClock clock;
    build(kHiddenRoot);
    const wxTreeItemId root = tree->AddRoot("R");
    add(root, "Apple");
    add(root, "Abacus");
    add(root, "Banana");
    add(root, "abbey");
    const wxTreeItemId cherry = add(root, "Cherry");
    ASSERT_TRUE(tree->SelectItem(cherry));
    // The search is case-blind and begins after the current item. From Cherry, the last row, it
    // wraps round to Apple.
    key('a');
    EXPECT_EQ(text(tree->GetCurrentItem()), "Apple");   // wrapped to the top
    clock.clock.advanceMs(100);
    // 100 ms later the letter is added: "ab" passes over Apple and finds Abacus.
    key('b');
    EXPECT_EQ(text(tree->GetCurrentItem()), "Abacus");
    clock.clock.advanceMs(100);
    // The letter that fits nothing is dropped, and the search for "ab" moves on from Abacus to the
    // next match.
    key('z');
    EXPECT_EQ(text(tree->GetCurrentItem()), "abbey");   // "abz" finds nothing: "ab" again
    EXPECT_EQ(area()->GetSearchText(), "ab");
    // Time counts from the last key, not from the first: 699 ms have passed since the "a", but 499
    // since the "z".
    clock.clock.advanceMs(499);
    key('b');                                         // still the burst: "abb"
    EXPECT_EQ(text(tree->GetCurrentItem()), "abbey");
    // The limit itself is outside: at exactly 500 ms the old letters are forgotten.
    clock.clock.advanceMs(500);
    key('b');                                         // a new search
    EXPECT_EQ(area()->GetSearchText(), "b");
    EXPECT_EQ(text(tree->GetCurrentItem()), "Banana");
}

TEST_F(TreeListInput, ClickSelectsAtPressOrAtRelease)
{
    buildKeyTree(kVisibleRoot | 0x20);
    tree->SetColumnEditable(1, true);
    // B was not selected, so the press itself selects it and makes the clicked column current.
    mouse(wxEVT_LEFT_DOWN, cell(ids["B"], 1));
    EXPECT_EQ(events, (std::vector<std::string>{"changing:B", "changed:B"}));
    EXPECT_EQ(text(tree->GetCurrentItem()), "B");
    EXPECT_EQ(tree->GetCurrentColumn(), 1);
    mouse(wxEVT_LEFT_UP, cell(ids["B"], 1));
    EXPECT_FALSE(area()->GetRenameTimer()->IsRunning());   // a first click does not edit

    mouse(wxEVT_LEFT_DOWN, cell(ids["A"], 1));
    // B took column 1 from the same kind of click; A has children and stays at column 0.
    EXPECT_EQ(tree->GetCurrentColumn(), 0);                 // an item with children
    mouse(wxEVT_LEFT_UP, cell(ids["A"], 1));
    // The last argument keeps the other selected items, which sets up a selection of two.
    ASSERT_TRUE(tree->SelectItem(ids["B"], wxTreeItemId(), false));   // A and B selected
    events.clear();
    mouse(wxEVT_LEFT_DOWN, cell(ids["B"], 0));
    EXPECT_TRUE(events.empty());                            // already selected: wait for release
    EXPECT_TRUE(tree->IsSelected(ids["A"]));
    mouse(wxEVT_LEFT_UP, cell(ids["B"], 0));
    // The release does what the press held back: B becomes the one selected item.
    EXPECT_EQ(events, (std::vector<std::string>{"changing:B", "changed:B"}));
    EXPECT_FALSE(tree->IsSelected(ids["A"]));
    EXPECT_TRUE(tree->IsSelected(ids["B"]));
}

TEST_F(TreeListInput, ExpandButtonRightAndMiddleButtons)
{
    buildKeyTree(kVisibleRoot);
    // Find the expand button of C by hit testing along its row.
    const wxPoint label = cell(ids["C"], 0);
    wxPoint button(-1, label.y);
    // Goes pixel by pixel from the left edge to the label and stops at the first one reported as
    // C's button, so the test does not depend on the indentation.
    for (int x = 0; x < label.x; ++x) {
        int flags = 0, column = 0;
        if (tree->GetMainWindow()->HitTest(wxPoint(x, label.y), flags, column) == ids["C"] &&
            (flags & wxTREE_HITTEST_ONITEMBUTTON)) {
            button.x = x;
            break;
        }
    }
    ASSERT_GE(button.x, 0);
    mouse(wxEVT_LEFT_DOWN, button);
    EXPECT_TRUE(tree->IsExpanded(ids["C"]));
    // A press on the button opens the item and leaves the selection alone.
    EXPECT_FALSE(tree->IsSelected(ids["C"]));
    mouse(wxEVT_LEFT_UP, button);
    events.clear();
    mouse(wxEVT_RIGHT_DOWN, cell(ids["B"], 0));
    mouse(wxEVT_RIGHT_UP, cell(ids["B"], 0));
    mouse(wxEVT_MIDDLE_DOWN, cell(ids["A1"], 0));
    // The right button selects B before it reports the click and then the menu. The middle button
    // names A1 without selecting it.
    EXPECT_EQ(events, (std::vector<std::string>{"changing:B", "changed:B", "right-click:B", "menu:B", "middle-click:A1"}));
}

TEST_F(TreeListInput, SecondClickEditsAfterTheDelayAndDoubleClickActivates)
{
    buildKeyTree(kVisibleRoot);
    tree->SetColumnEditable(1, true);
    tree->SetItemText(ids["B"], 1, "x+1");
    // The first click selects B; an edit is armed by a click on an item that is selected already,
    // which is the second one.
    mouse(wxEVT_LEFT_DOWN, cell(ids["B"], 1));
    mouse(wxEVT_LEFT_UP, cell(ids["B"], 1));
    mouse(wxEVT_LEFT_DOWN, cell(ids["B"], 1));
    mouse(wxEVT_LEFT_UP, cell(ids["B"], 1));
    ASSERT_TRUE(area()->GetRenameTimer()->IsRunning());
    EXPECT_EQ(area()->GetRenameTimer()->GetInterval(), 250);
    EXPECT_FALSE(area()->IsEditing());
    events.clear();
    // Calls the timer's handler directly in place of waiting 250 ms.
    area()->GetRenameTimer()->Notify();
    EXPECT_EQ(events, (std::vector<std::string>{"begin-edit:B"}));
    ASSERT_TRUE(area()->IsEditing());
    EXPECT_EQ(area()->GetEditControl()->GetValue(), "x+1");
    area()->GetEditControl()->Finish(true);
    idle();

    // A double click stops a pending edit.
    mouse(wxEVT_LEFT_DOWN, cell(ids["B"], 1));
    mouse(wxEVT_LEFT_UP, cell(ids["B"], 1));
    ASSERT_TRUE(area()->GetRenameTimer()->IsRunning());
    events.clear();
    // B is still selected, so one click has armed the timer again. The double click must stop it,
    // or an editor would open on B afterwards. It also selects A, activates it and, as nobody
    // takes the activation, folds it.
    mouse(wxEVT_LEFT_DCLICK, cell(ids["A"], 0));
    EXPECT_FALSE(area()->GetRenameTimer()->IsRunning());
    EXPECT_EQ(events, (std::vector<std::string>{"changing:A", "changed:A", "activated:A", "collapsing:A", "collapsed:A"}));
}

TEST_F(TreeListInput, DragsBeginAfterMoreThanThreePixels)
{
    buildKeyTree(kVisibleRoot);
    const wxPoint at = cell(ids["B"], 1);
    mouse(wxEVT_LEFT_DOWN, at);
    events.clear();
    // Three pixels on both axes at once are still a click; four on one axis are enough for a drag.
    mouse(wxEVT_MOTION, at + wxPoint(3, -3));
    EXPECT_TRUE(events.empty());
    mouse(wxEVT_MOTION, at + wxPoint(0, 4));
    EXPECT_EQ(events, (std::vector<std::string>{"begin-drag:B"}));
    mouse(wxEVT_LEFT_UP, cell(ids["A1"], 1));
    // The begin event names the item that was pressed, the end event the one under the pointer at
    // release.
    EXPECT_EQ(events, (std::vector<std::string>{"begin-drag:B", "end-drag:A1"}));
}

TEST_F(TreeListInput, EditorGeometryAndEndings)
{
    buildKeyTree(kVisibleRoot);
    // The columns' alignment has to reach the editor as a text style: right for column 1, centred
    // for column 2.
    tree->SetColumnAlignment(1, 0x200);
    tree->SetColumnAlignment(2, 0x900);
    tree->SetItemText(ids["B"], 1, "right");
    tree->SetItemText(ids["B"], 2, "centre");
    wxRect textRect;
    // The text of column 0 also gives the top and height of the row, which the other columns'
    // editors share.
    ASSERT_TRUE(tree->GetBoundingRect(ids["B"], textRect, true, 0));

    struct Case {
        int column;
        wxRect expected;
        long style;
    };
    // The editor is 8 pixels wider and 3 higher than its cell and starts 1 above it. Its shift to
    // the left depends on the alignment: 5, 2 or 3. Column 1 starts at 200, so its editor runs
    // from 198 with a width of 158; column 2 starts at 350, which gives 347 and 108. In column 0
    // the text is measured and not the cell, so the indentation stays free.
    const std::vector<Case> cases = {
        {0, wxRect(textRect.x - 5, textRect.y - 1, textRect.width + 8, textRect.height + 3), 0},
        {1, wxRect(200 - 2, textRect.y - 1, 150 + 8, textRect.height + 3), wxTE_RIGHT},
        {2, wxRect(350 - 3, textRect.y - 1, 100 + 8, textRect.height + 3), wxTE_CENTRE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        tree->EditLabel(ids["B"], c.column);
        ASSERT_TRUE(area()->IsEditing());
        wxEditTextCtrl2* editor = area()->GetEditControl();
        EXPECT_EQ(editor->GetRect(), c.expected);
        EXPECT_EQ(editor->GetName(), "text");
        // Column 0 has no style to look for.
        if (c.style) {
            EXPECT_TRUE(editor->HasFlag(c.style));
        }
        editor->Finish(true);
        idle();
    }

    // Return commits the typed text.
    events.clear();
    tree->EditLabel(ids["B"], 1);
    area()->GetEditControl()->SetValue("typed");
    wxKeyEvent enter(wxEVT_CHAR);
    enter.m_keyCode = WXK_RETURN;
    area()->GetEditControl()->ProcessWindowEvent(enter);
    EXPECT_EQ(tree->GetItemText(ids["B"], 1), "typed");
    EXPECT_EQ(events, (std::vector<std::string>{"begin-edit:B", "end-edit:B"}));
    idle();

    // Escape: the end event is marked cancelled and the cell keeps its text.
    bool cancelled = false;
    wxString label;
    // Bound later than the fixture's handler and so called first; skipping lets the log see the
    // event too.
    tree->Bind(wxEVT_TREE_END_LABEL_EDIT, [&](wxTreeEvent& event) {
        cancelled = event.IsEditCancelled();
        label = event.GetLabel();
        event.Skip();
    });
    tree->EditLabel(ids["B"], 1);
    area()->GetEditControl()->SetValue("thrown away");
    wxKeyEvent escape(wxEVT_CHAR);
    escape.m_keyCode = WXK_ESCAPE;
    area()->GetEditControl()->ProcessWindowEvent(escape);
    EXPECT_TRUE(cancelled);
    // The event carries the cell's old text and not what was typed.
    EXPECT_EQ(label, "typed");
    EXPECT_EQ(tree->GetItemText(ids["B"], 1), "typed");
    idle();

    // Losing the focus commits, once.
    events.clear();
    tree->EditLabel(ids["B"], 1);
    wxEditTextCtrl2* editor = area()->GetEditControl();
    editor->SetValue("by focus");
    wxFocusEvent lost(wxEVT_KILL_FOCUS);
    editor->ProcessWindowEvent(lost);
    // The second loss of focus finds the edit already ended; the log below must show a single end.
    editor->ProcessWindowEvent(lost);
    EXPECT_EQ(tree->GetItemText(ids["B"], 1), "by focus");
    // The handler above ran for this end as well and reset the flag that Escape had set.
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(events, (std::vector<std::string>{"begin-edit:B", "end-edit:B"}));
    idle();

    // A vetoed end keeps the cell.
    veto = [](const std::string& kind, wxTreeEvent&) { return kind == "end-edit"; };
    tree->EditLabel(ids["B"], 1);
    area()->GetEditControl()->SetValue("refused");
    area()->GetEditControl()->Finish(false);
    // The end event was refused, so the text stays as the last commit left it.
    EXPECT_EQ(tree->GetItemText(ids["B"], 1), "by focus");
    idle();

    // A vetoed begin opens no editor.
    veto = [](const std::string& kind, wxTreeEvent&) { return kind == "begin-edit"; };
    tree->EditLabel(ids["B"], 1);
    EXPECT_FALSE(area()->IsEditing());
}

TEST_F(TreeListInput, EditorWidensOnKeyReleaseUpToTheArea)
{
    buildKeyTree(kVisibleRoot);
    tree->EditLabel(ids["B"], 2);
    wxEditTextCtrl2* editor = area()->GetEditControl();
    ASSERT_NE(editor, nullptr);
    const int before = editor->GetSize().GetWidth();
    editor->SetValue("a much longer formula than the column shows");
    // Growing is tied to the release of a key, so one is sent after the text is set.
    wxKeyEvent up(wxEVT_KEY_UP);
    up.m_keyCode = 'a';
    editor->ProcessWindowEvent(up);
    const int after = editor->GetSize().GetWidth();
    EXPECT_GT(after, before);
    // Column 2 starts at 350 in a control 460 wide. The text needs more than is left, so the right
    // edge has to stop at the area's border.
    EXPECT_LE(editor->GetPosition().x + after, area()->GetClientSize().GetWidth());
    editor->Finish(true);
    idle();
}

// The same through the X server: a real click and real keys.
TEST_F(TreeListInput, RealClickAndKeysThroughTheServer)
{
    buildKeyTree(kVisibleRoot);
    // The window must be on screen before its position is turned into screen coordinates.
    eTestEnv::pumpEvents(100);
    wxRect rect;
    ASSERT_TRUE(tree->GetBoundingRect(ids["B"], rect, true, 0));
    const wxPoint screen = area()->ClientToScreen(wxPoint(rect.x + 3, rect.y + rect.height / 2));
    wxUIActionSimulator sim;
    sim.MouseMove(screen);
    eTestEnv::pumpEvents(50);
    sim.MouseClick();
    eTestEnv::pumpEvents(150);
    EXPECT_EQ(text(tree->GetSelection()), "B");
    // A press gives the item area the keyboard focus.
    ASSERT_TRUE(area()->HasFocus());
    sim.Char(WXK_UP);
    eTestEnv::pumpEvents(150);
    // A2 is open, so the row above B is its child A21.
    EXPECT_EQ(text(tree->GetSelection()), "A21");
}

TEST_F(TreeListInput, CheckBoxClickTogglesTheMarkAndTellsTheOwner)
{
    build(kHiddenRoot | wxTL2_MULTIPLE | wxTL2_CHECKBOX);
    ids["R"] = tree->AddRoot("R");
    ids["A"] = add(ids["R"], "A");
    ids["A1"] = add(ids["A"], "A1");
    ids["A2"] = add(ids["A"], "A2");
    ids["B"] = add(ids["R"], "B");
    tree->Expand(ids["A"]);
    std::vector<std::string> checked;
    // Logs the item with its old and new state. The event carries the old one, and the control
    // already returns the new one, so "A1:0->1" reads as unchecked to checked.
    tree->Bind(wxEVT_TREELIST2_ITEM_CHECKED, [&](wxTreeEvent& e) {
        checked.push_back(text(e.GetItem()) + ":" + std::to_string(e.GetInt()) + "->" +
                          std::to_string(int(tree->GetCheckedState(e.GetItem()))));
    });
    // The box lies between the indentation and the text.
    const auto box = [&](const wxTreeItemId& item) {
        const wxPoint label = cell(item, 0);
        for (int x = 0; x < label.x; ++x) {
            int flags = 0, column = 0;
            // The first pixel reported as the box is its edge; 2 more are added to land inside.
            if (area()->HitTest(wxPoint(x, label.y), flags, column) == item && (flags & wxTREE_HITTEST_ONITEMSTATEICON))
                return wxPoint(x + 2, label.y);
        }
        ADD_FAILURE() << "no check box in row " << text(item);
        // The failure is recorded, but a point must still be returned for the test to go on.
        return label;
    };
    events.clear();
    mouse(wxEVT_LEFT_DOWN, box(ids["A1"]));
    mouse(wxEVT_LEFT_UP, box(ids["A1"]));
    // One entry for press and release together: the mark changes once per click.
    EXPECT_EQ(checked, (std::vector<std::string>{"A1:0->1"}));
    EXPECT_TRUE(events.empty()) << "the box does not select the row";
    EXPECT_FALSE(tree->IsSelected(ids["A1"]));

    // Undetermined becomes checked, checked unchecked; marks set by the program send nothing.
    tree->CheckItem(ids["B"], wxCHK_UNDETERMINED);
    // Still the one entry from A1.
    EXPECT_EQ(checked.size(), 1u);
    mouse(wxEVT_LEFT_DOWN, box(ids["B"]));
    mouse(wxEVT_LEFT_DOWN, box(ids["B"]));
    // The numbers are wx's check box states: 0 unchecked, 1 checked, 2 undetermined. Each press
    // toggles, without a release between the two.
    EXPECT_EQ(checked, (std::vector<std::string>{"A1:0->1", "B:2->1", "B:1->0"}));

    // A click on the text still selects and leaves the mark alone.
    mouse(wxEVT_LEFT_DOWN, cell(ids["A2"], 0));
    EXPECT_TRUE(tree->IsSelected(ids["A2"]));
    EXPECT_EQ(tree->GetCheckedState(ids["A2"]), wxCHK_UNCHECKED);

    tree->CheckItemRecursively(ids["A"], wxCHK_CHECKED);
    EXPECT_EQ(tree->GetCheckedState(ids["A"]), wxCHK_CHECKED);
    EXPECT_EQ(tree->GetCheckedState(ids["A1"]), wxCHK_CHECKED);
    EXPECT_EQ(tree->GetCheckedState(ids["A2"]), wxCHK_CHECKED);
    EXPECT_EQ(tree->GetCheckedState(ids["B"]), wxCHK_UNCHECKED);
    // Marking A with its two children sends nothing either, and B outside the branch is untouched.
    EXPECT_EQ(checked.size(), 3u);
}

TEST_F(TreeListInput, WithoutTheStyleNoCheckBox)
{
    buildKeyTree(kVisibleRoot);
    const wxPoint label = cell(ids["B"], 0);
    for (int x = 0; x < label.x; ++x) {
        int flags = 0, column = 0;
        area()->HitTest(wxPoint(x, label.y), flags, column);
        // Each pixel left of the text is tried, and the first one that reports a box ends the test
        // with its x.
        ASSERT_FALSE(flags & wxTREE_HITTEST_ONITEMSTATEICON) << x;
    }
}
