// The tree list control's item model: bad arguments, selection, deletion, expansion,
// columns, geometry, search and sorting.
#include "support/ui/assert_recorder.h"
#include "support/ui/counting_item_data.h"
#include "tree_list_fixture.h"

#include <wx/renderer.h>

#include <algorithm>
#include <functional>
#include <random>

namespace {

// Two of these bits matter to the tests' own logic. 0x20 allows several selected items, and the
// range test adds it to a style and later removes it. 0x800 hides the root: 0x43C25 & 0x800 is
// non-zero, so the row walk further down drops the root, while 0x3405 & 0x800 is 0 and the root
// keeps its row.
constexpr long kProjectTreeStyle = 0x43C25;   // hidden root, multiple selection, lines, full row
constexpr long kChannelsStyle = 0xBC05;       // the same with a footer, single selection
constexpr long kVisibleRootSingle = 0x3405;   // buttons, row and column lines, full row

// Keeps the order of ids, so a test can check the order of a selection as well as its content. The
// texts become UTF-8 std::strings, which compare directly with the literals and print readably
// when an expectation fails.
std::vector<std::string> texts(wxTreeListCtrl2* tree, const wxArrayTreeItemIds& ids)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < ids.size(); ++i)
        out.push_back(std::string(tree->GetItemText(ids[i]).utf8_str()));
    return out;
}

} // namespace

using TreeListModel = TreeListFixture;

TEST_F(TreeListModel, BadArgumentsAreReportedAndChangeNothing)
{
    // With no third argument build() leaves the tree with three columns, as the count at the end
    // of this test confirms. Index 2 is therefore the last valid column and index 5 lies outside.
    build(kVisibleRootSingle);
    const wxTreeItemId root = tree->AddRoot("root");
    const wxTreeItemId a = add(root, "a");
    struct Case {
        const char* name;
        std::function<void()> act;
        const char* message;
    };
    // The lambdas capture root and a by reference and run only in the loop below, so both must
    // stay in scope until then. Besides the message, a case checks the fallback result: an empty
    // text, a null pointer, an id that is not Ok, or -1 for a width.
    const std::vector<Case> cases = {
        {"second root", [&] { EXPECT_FALSE(tree->AddRoot("again").IsOk()); }, "tree can have only one root"},
        {"null parent", [&] { EXPECT_FALSE(tree->AppendItem(wxTreeItemId(), "x").IsOk()); },
         "item must have a parent, at least root!"},
        {"null parent insert", [&] { EXPECT_FALSE(tree->InsertItem(wxTreeItemId(), 0, "x").IsOk()); },
         "item must have a parent, at least root!"},
        {"delete root", [&] { tree->Delete(root); }, "invalid item, root may not be deleted this way!"},
        {"hide main column", [&] { tree->SetColumnShown(0, false); }, "The main column may not be hidden"},
        {"text of null", [&] { EXPECT_EQ(tree->GetItemText(wxTreeItemId(), 0), ""); }, "invalid tree item"},
        {"data of null", [&] { EXPECT_EQ(tree->GetItemData(wxTreeItemId()), nullptr); }, "invalid tree item"},
        {"parent of null", [&] { EXPECT_FALSE(tree->GetItemParent(wxTreeItemId()).IsOk()); }, "invalid tree item"},
        {"expanded null", [&] { EXPECT_FALSE(tree->IsExpanded(wxTreeItemId())); }, "invalid tree item"},
        {"select null", [&] { EXPECT_FALSE(tree->SelectItem(wxTreeItemId())); }, "invalid tree item"},
        {"column 5 of 3 text", [&] { EXPECT_EQ(tree->GetItemText(a, 5), ""); }, "Invalid column"},
        {"column 5 of 3 width", [&] { EXPECT_EQ(tree->GetColumnWidth(5), -1); }, "Invalid column"},
        {"column 5 of 3 set text", [&] { tree->SetItemText(a, 5, "z"); }, "Invalid column"},
        {"column -1 shown", [&] { EXPECT_FALSE(tree->IsColumnShown(-1)); }, "Invalid column"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop, so a case starts with an empty message list and cannot pass on
        // a message left by the one before.
        eAssertRecorder recorder;
        c.act();
        // This must be an ASSERT: with no message recorded, reading messages[0] on the next line
        // would go past the end of the vector.
        ASSERT_EQ(recorder.messages.size(), 1u);
        EXPECT_EQ(recorder.messages[0], c.message);
    }
    // Nothing changed.
    EXPECT_EQ(tree->GetRootItem(), root);
    EXPECT_EQ(text(root), "root");
    EXPECT_EQ(tree->GetChildrenCount(root), 1u);
    EXPECT_TRUE(tree->IsColumnShown(0));
    // The refused write to column 5 must not have landed in the last real column instead.
    EXPECT_EQ(tree->GetItemText(a, 2), "");
    EXPECT_EQ(tree->GetColumnCount(), 3);
}

TEST_F(TreeListModel, RootNeedsColumns)
{
    // The third argument, false, leaves out the columns that the other tests get by default, which
    // is the condition AddRoot has to refuse.
    build(kVisibleRootSingle, wxSize(300, 200), false);
    eAssertRecorder recorder;
    EXPECT_FALSE(tree->AddRoot("root").IsOk());
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0], "Add column(s) before adding the root item");
    EXPECT_FALSE(tree->GetRootItem().IsOk());
}

// Items are selected in the order b, a2, a but must be reported as a, a2, b. The result thus comes
// from the position in the tree and not from the time of selection.
TEST_F(TreeListModel, HiddenRootAndSelectionsInTreeOrder)
{
    build(kProjectTreeStyle);
    const wxTreeItemId root = tree->AddRoot("root");
    EXPECT_FALSE(tree->GetCurrentItem().IsOk());
    const wxTreeItemId a = add(root, "a");
    const wxTreeItemId a1 = add(a, "a1");
    const wxTreeItemId a2 = add(a, "a2");
    const wxTreeItemId b = add(root, "b");
    (void)a1;
    // The branch stays collapsed on purpose: a2 has no visible row, yet it can be selected by id
    // and must still turn up in GetSelections.
    EXPECT_FALSE(tree->IsExpanded(a));
    // The last argument, false, keeps the other items selected. With the default, these calls
    // would replace one another and only the last item would remain.
    ASSERT_TRUE(tree->SelectItem(b, wxTreeItemId(), false));
    ASSERT_TRUE(tree->SelectItem(a2, wxTreeItemId(), false));
    ASSERT_TRUE(tree->SelectItem(a, wxTreeItemId(), false));
    wxArrayTreeItemIds ids;
    EXPECT_EQ(tree->GetSelections(ids), 3u);
    EXPECT_EQ(texts(tree, ids), (std::vector<std::string>{"a", "a2", "b"}));
    // A hidden root can still be selected through its id, and then it comes first because it
    // precedes its children in tree order.
    ASSERT_TRUE(tree->SelectItem(root, wxTreeItemId(), false));
    // The array still holds three ids from the call above. GetSelections must refill it and not
    // append, or texts() would give seven entries in place of four.
    EXPECT_EQ(tree->GetSelections(ids), 4u);
    EXPECT_EQ(texts(tree, ids), (std::vector<std::string>{"root", "a", "a2", "b"}));
}

TEST_F(TreeListModel, DeletingTheSelectedCurrentItemSelectsItsNextSibling)
{
    build(kVisibleRootSingle);
    const wxTreeItemId root = tree->AddRoot("root");
    add(root, "a");
    const wxTreeItemId b = add(root, "b");
    const wxTreeItemId c = add(root, "c");
    tree->Expand(root);
    ASSERT_TRUE(tree->SelectItem(b));
    // Expand and SelectItem have already logged events; clearing them leaves only what Delete
    // causes.
    events.clear();
    tree->Delete(b);
    // The selection moves to c before b is announced as deleted, so a handler of the selection
    // events runs while b still exists.
    EXPECT_EQ(events, (std::vector<std::string>{"changing:c", "changed:c", "delete:b"}));
    EXPECT_EQ(text(tree->GetSelection()), "c");
    EXPECT_EQ(text(tree->GetCurrentItem()), "c");
    EXPECT_TRUE(tree->IsSelected(c));

    events.clear();
    // Now c is the last child. There is no next sibling to move to and the selection does not fall
    // back to a, so no selection event is sent and both the selection and the current item end up
    // empty.
    tree->Delete(c);
    EXPECT_EQ(events, (std::vector<std::string>{"delete:c"}));
    EXPECT_FALSE(tree->GetCurrentItem().IsOk());
    EXPECT_FALSE(tree->GetSelection().IsOk());
    wxArrayTreeItemIds ids;
    EXPECT_EQ(tree->GetSelections(ids), 0u);
}

// Children are handled from last to first, and an item is announced after its whole subtree. For a
// with a1 (holding a11), a2 and a3 that gives a3, a2, a11, a1, a.
TEST_F(TreeListModel, DeleteAnnouncesChildrenLastToFirstAndFreesEachDataOnce)
{
    // The record is reached through a static call and outlives a single tree, so counts from an
    // earlier test have to be dropped first.
    eCountingItemData::deletions().clear();
    build(kVisibleRootSingle);
    // The tree takes ownership of the data object: the test does not delete it, and the counts
    // below show that the tree does so exactly once.
    const wxTreeItemId root = tree->AddRoot("root", -1, -1, new eCountingItemData(0));
    const wxTreeItemId a = tree->AppendItem(root, "a", -1, -1, new eCountingItemData(1));
    const wxTreeItemId a1 = tree->AppendItem(a, "a1", -1, -1, new eCountingItemData(2));
    tree->AppendItem(a1, "a11", -1, -1, new eCountingItemData(3));
    tree->AppendItem(a, "a2", -1, -1, new eCountingItemData(4));
    tree->AppendItem(a, "a3", -1, -1, new eCountingItemData(5));
    tree->AppendItem(root, "b", -1, -1, new eCountingItemData(6));
    // The data object knows its item although the test did not tell it, so AppendItem must have
    // stored the id in it.
    EXPECT_EQ(static_cast<eCountingItemData*>(tree->GetItemData(a))->GetId(), a);

    tree->Delete(a);
    EXPECT_EQ(events, (std::vector<std::string>{"delete:a3", "delete:a2", "delete:a11", "delete:a1", "delete:a"}));
    EXPECT_EQ(eCountingItemData::deletions(), (std::map<int, int>{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}));
    events.clear();
    // The deletion counts are not cleared here, unlike the events. The last map is therefore
    // cumulative: 1 to 5 must still stand at one, which shows that nothing is freed a second time,
    // and 0 and 6 join them.
    tree->DeleteRoot();
    EXPECT_EQ(events, (std::vector<std::string>{"delete:b", "delete:root"}));
    EXPECT_FALSE(tree->GetRootItem().IsOk());
    EXPECT_EQ(eCountingItemData::deletions(),
              (std::map<int, int>{{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}}));
}

TEST_F(TreeListModel, SelectItemRules)
{
    build(kVisibleRootSingle);
    const wxTreeItemId root = tree->AddRoot("root");
    const wxTreeItemId a = add(root, "a");
    const wxTreeItemId b = add(root, "b");
    tree->Expand(root);

    ASSERT_TRUE(tree->SelectItem(a));
    ASSERT_TRUE(tree->SelectItem(a));   // again, with unselect-others: stays
    EXPECT_TRUE(tree->IsSelected(a));
    EXPECT_EQ(tree->GetSelection(), a);
    EXPECT_EQ(tree->GetCurrentItem(), a);

    // Even in a single-selection tree, false as the last argument turns the call into a toggle: a
    // is already selected, so it is unselected and nothing takes its place.
    ASSERT_TRUE(tree->SelectItem(a, wxTreeItemId(), false));   // without: toggles off
    EXPECT_FALSE(tree->IsSelected(a));
    EXPECT_FALSE(tree->GetSelection().IsOk());

    ASSERT_TRUE(tree->SelectItem(b));
    // Returning true refuses the event. Only the "changing" kind is refused, so the old selection
    // has to survive, SelectItem has to return false and no "changed" event may follow.
    veto = [](const std::string& kind, wxTreeEvent&) { return kind == "changing"; };
    events.clear();
    EXPECT_FALSE(tree->SelectItem(a));
    EXPECT_EQ(events, (std::vector<std::string>{"changing:a"}));
    EXPECT_TRUE(tree->IsSelected(b));
    EXPECT_FALSE(tree->IsSelected(a));
    EXPECT_EQ(tree->GetSelection(), b);
}

TEST_F(TreeListModel, RangeSelectsTheVisibleItemsBetweenAndStyleChangeUnselects)
{
    build(kVisibleRootSingle | 0x20);
    const wxTreeItemId root = tree->AddRoot("root");
    const wxTreeItemId a = add(root, "a");
    const wxTreeItemId b = add(root, "b");
    const wxTreeItemId hidden = add(b, "hidden");
    const wxTreeItemId c = add(root, "c");
    const wxTreeItemId d = add(root, "d");
    tree->Expand(root);
    // The range runs upwards, from d back to a, and must still cover both ends and what lies
    // between. The child of the collapsed b lies between them in the tree but has no visible row,
    // so it is left out.
    ASSERT_TRUE(tree->SelectItem(d, a, false));
    wxArrayTreeItemIds ids;
    tree->GetSelections(ids);
    EXPECT_EQ(texts(tree, ids), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_FALSE(tree->IsSelected(hidden));
    (void)c;

    // Without the multiple-selection bit a selection of four items would be invalid. The control
    // drops the whole selection and does not keep one of the four.
    tree->SetWindowStyle(tree->GetWindowStyleFlag() & ~long(0x20));
    EXPECT_EQ(tree->GetSelections(ids), 0u);
}

TEST_F(TreeListModel, ExpandIsVetoableAndSilentWithoutChildren)
{
    build(kVisibleRootSingle);
    const wxTreeItemId root = tree->AddRoot("root");
    const wxTreeItemId leaf = add(root, "leaf");
    tree->Expand(leaf);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(tree->IsExpanded(leaf));

    // This marks the item as expandable although it has no child yet, as a tree filled on demand
    // would do. From here on Expand sends events for it.
    tree->SetItemHasChildren(leaf);
    veto = [](const std::string& kind, wxTreeEvent&) { return kind == "expanding"; };
    tree->Expand(leaf);
    EXPECT_EQ(events, (std::vector<std::string>{"expanding:leaf"}));
    EXPECT_FALSE(tree->IsExpanded(leaf));

    // The same Expand call is repeated with nothing refused. Only now does the "expanded" event
    // follow and the state change, so the earlier failure came from the veto alone.
    veto = [](const std::string&, wxTreeEvent&) { return false; };
    events.clear();
    tree->Expand(leaf);
    EXPECT_EQ(events, (std::vector<std::string>{"expanding:leaf", "expanded:leaf"}));
    EXPECT_TRUE(tree->IsExpanded(leaf));
    events.clear();
    tree->Collapse(leaf);
    EXPECT_EQ(events, (std::vector<std::string>{"collapsing:leaf", "collapsed:leaf"}));
}

TEST_F(TreeListModel, ColumnsHeaderFooterAndLayout)
{
    build(kChannelsStyle, wxSize(460, 320));
    tree->AddFooterColumn(wxTreeListColumnInfo2("", 200));
    tree->AddFooterColumn(wxTreeListColumnInfo2("", 150));
    tree->AddFooterColumn(wxTreeListColumnInfo2("", 100));
    tree->SetFooterColumnText(1, "45 %");
    EXPECT_EQ(tree->GetFooterColumnText(1), "45 %");

    // Header and footer columns keep separate widths: column 1 of the header shrinks to 90 while
    // its footer counterpart stays at 150.
    tree->SetColumnWidth(1, 90);
    EXPECT_EQ(tree->GetColumnWidth(1), 90);
    EXPECT_EQ(tree->GetFooterColumnWidth(1), 150);

    // The fraction is cut off, not rounded. A native header button of 28 pixels gives 0.8 * 28 =
    // 22.4, so 22, and with the 2 added the row is 24 high.
    const int h = 2 + int(0.8 * wxRendererNative::Get().GetHeaderButtonHeight(tree->GetHeaderWindow()));
    EXPECT_EQ(tree->GetHeaderHeight(), h);
    const wxSize client = tree->GetClientSize();
    const int W = client.GetWidth(), H = client.GetHeight();
    EXPECT_EQ(tree->GetHeaderWindow()->GetRect(), wxRect(0, 0, W, h));
    // Header and footer have the same height, so the body loses it twice. With H = 320 and h = 24
    // it starts at 24 and is 272 high, ending at 296 where the footer begins.
    EXPECT_EQ(tree->GetMainWindow()->GetRect(), wxRect(0, h, W, H - 2 * h));
    // The footer row fills the bottom of the client area, inside it.
    EXPECT_EQ(tree->GetFooterWindow()->GetRect(), wxRect(0, H - h, W, h));

    const wxTreeItemId root = tree->AddRoot("root");
    const wxTreeItemId a = add(root, "a");
    wxRect rect;
    // A column starts where the widths before it end: 200 for column 0 and the changed 90 for
    // column 1 put column 2 at 290.
    ASSERT_TRUE(tree->GetBoundingRect(a, rect, false, 2));
    EXPECT_EQ(rect.x, 200 + 90);
    EXPECT_EQ(rect.width, 100);
    // An index equal to the column count is accepted here and stands for the whole row: it starts
    // at 0 and spans 200 + 90 + 100 = 390.
    ASSERT_TRUE(tree->GetBoundingRect(a, rect, false, 3));
    EXPECT_EQ(rect.x, 0);
    EXPECT_EQ(rect.width, 390);
    EXPECT_FALSE(tree->GetBoundingRect(wxTreeItemId(), rect, false, 0));
}

// Footer calls on a tree without a footer are quiet: they raise no assertion, give a null window
// and an empty text, and reserve no space. The body therefore loses only the header height.
TEST_F(TreeListModel, WithoutTheFooterStyleFooterCallsDoNothing)
{
    build(kProjectTreeStyle);
    eAssertRecorder recorder;
    tree->AddFooterColumn(wxTreeListColumnInfo2("x", 50));
    tree->SetFooterColumnText(0, "total");
    EXPECT_EQ(tree->GetFooterWindow(), nullptr);
    EXPECT_EQ(tree->GetFooterColumnText(0), "");
    EXPECT_TRUE(recorder.messages.empty());
    const wxSize client = tree->GetClientSize();
    EXPECT_EQ(tree->GetMainWindow()->GetRect(),
              wxRect(0, tree->GetHeaderHeight(), client.GetWidth(), client.GetHeight() - tree->GetHeaderHeight()));
}

TEST_F(TreeListModel, FindItemModes)
{
    build(kVisibleRootSingle);
    const wxTreeItemId root = tree->AddRoot("root");
    const wxTreeItemId apple = add(root, "Apple");
    const wxTreeItemId apricot = add(apple, "apricot");
    const wxTreeItemId banana = add(root, "Banana");
    const wxTreeItemId avocado = add(banana, "avocado");
    const wxTreeItemId lower = add(root, "apple");
    tree->Expand(root);
    // With root and Apple open and Banana closed, "avocado" is the one item inside a collapsed
    // branch. The first two cases use it to tell a search of the whole tree from one of expanded
    // items.
    tree->Expand(apple);
    struct Case {
        wxTreeItemId start;
        const char* text;
        int mode;
        wxTreeItemId expected;
    };
    // The mode is a set of flags: 0x10 accepts a partial text, 0x20 ignores case, and 0x30 does
    // both. The search begins after the start item. From Apple, "ap" with 0x30 thus gives its
    // child apricot, while "Ap" with 0x10 finds nothing, since apricot and apple differ in case.
    // An empty id as the expected value means no match.
    const std::vector<Case> cases = {
        {root, "avocado", 0x0, avocado},        // the whole tree: into collapsed items
        {root, "avocado", 0x1, wxTreeItemId()}, // expanded items only
        {root, "Ap", 0x10, apple},
        {apple, "Ap", 0x10, wxTreeItemId()},    // case counts; stops back at the start
        {apple, "ap", 0x30, apricot},
        {root, "APPLE", 0x20, apple},
        {apple, "apple", 0x4, lower},           // siblings
        {lower, "Apple", 0x4, apple},           // siblings, wrapping
        {lower, "root", 0x0, root},             // wraps to the top
        {root, "apple", 0x2, lower},            // visible items
        {apple, "Apple", 0x0, wxTreeItemId()},  // only the start itself matches
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " mode " + std::to_string(c.mode));
        EXPECT_EQ(tree->FindItem(c.start, c.text, c.mode), c.expected);
    }
}

namespace {
// Its comparison asks for a sort of the same children while a sort of them is running, which the
// control must refuse with a message.
class NestedSortTree : public wxTreeListCtrl2 {
public:
    using wxTreeListCtrl2::wxTreeListCtrl2;
    int OnCompareItems(const wxTreeItemId& a, const wxTreeItemId& b) override
    {
        if (!nested) {
            // Set before the nested call, so that a comparison started from inside it could not
            // call SortChildren again without end.
            nested = true;
            SortChildren(GetItemParent(a));
        }
        return wxTreeListCtrl2::OnCompareItems(a, b);
    }
    bool nested = false;
};
} // namespace

TEST_F(TreeListModel, SortChildrenByCharacterCodeAndNotReentrant)
{
    build(kVisibleRootSingle);
    const wxTreeItemId root = tree->AddRoot("root");
    // Character codes decide, not numbers or a locale: "10" comes before "9" because '1' is less
    // than '9', "B" before "a" because capitals have lower codes, and "é" comes last because its
    // code lies above the ASCII letters.
    for (const char* name : {"b", "B", "a", "10", "9", "é"})
        add(root, name);
    add(root, "single");
    tree->SortChildren(root);
    std::vector<std::string> order;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId id = tree->GetFirstChild(root, cookie); id.IsOk(); id = tree->GetNextChild(root, cookie))
        order.push_back(text(id));
    EXPECT_EQ(order, (std::vector<std::string>{"10", "9", "B", "a", "b", "single", "é"}));

    auto* nestedTree = new NestedSortTree(frame, wxID_ANY, wxPoint(0, 0), wxSize(200, 100), kVisibleRootSingle);
    nestedTree->AddColumn("Name", 100);
    const wxTreeItemId r = nestedTree->AddRoot("r");
    nestedTree->AppendItem(r, "y");
    nestedTree->AppendItem(r, "x");
    eAssertRecorder recorder;
    // Only the inner sort is refused. The outer one must run to its end, so x, added second, comes
    // first afterwards.
    nestedTree->SortChildren(r);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0], "wxTreeListMainWindow2::SortChildren is not reentrant");
    wxTreeItemIdValue c2;
    EXPECT_EQ(nestedTree->GetItemText(nestedTree->GetFirstChild(r, c2)), "x");
}

namespace {
// A comparison that changes the children once, on its first call.
class ChangingSortTree : public wxTreeListCtrl2 {
public:
    using wxTreeListCtrl2::wxTreeListCtrl2;
    int OnCompareItems(const wxTreeItemId& a, const wxTreeItemId& b) override
    {
        if (change) {
            // The callable is moved out and the member emptied before the call, so comparisons
            // made later, or from within it, do not run it again. The local copy also keeps the
            // captures alive during the call.
            auto once = std::move(change);
            change = nullptr;
            once();
        }
        // Items the change removed are compared as equal, never read.
        if (!GetMainWindow()->ToItem(a) || !GetMainWindow()->ToItem(b))
            return 0;
        return wxTreeListCtrl2::OnCompareItems(a, b);
    }
    std::function<void()> change;
};
} // namespace

// A comparison that adds or deletes children leaves the children as they now are, unsorted,
// for short lists (sorted in place) and long ones alike; ASan reports any use of a freed child.
TEST_F(TreeListModel, SortKeepsTheChildrenAComparisonLeft)
{
    build(kVisibleRootSingle);
    struct Case {
        const char* name;
        int children;   // named "n<k>" for k = children - 1 down to 0
        bool remove;    // the comparison deletes child "n1"
        bool append;    // and/or appends "added"
    };
    const Case cases[] = {
        {"short, deleted", 5, true, false},  {"short, appended", 5, false, true},
        {"short, both", 5, true, true},      {"long, deleted", 20, true, false},
        {"long, appended", 20, false, true}, {"long, both", 20, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* sorted = new ChangingSortTree(frame, wxID_ANY, wxPoint(0, 0), wxSize(200, 100), kVisibleRootSingle);
        sorted->AddColumn("Name", 100);
        const wxTreeItemId r = sorted->AddRoot("r");
        wxTreeItemId doomed;
        std::vector<std::string> expected;
        // Children are added in descending order, so a list left alone (n4, n3, n2, n1, n0) cannot
        // be mistaken for a sorted one. For "short, both" the expected result is n4, n3, n2, n0,
        // added.
        for (int k = c.children - 1; k >= 0; --k) {
            const std::string name = "n" + std::to_string(k);
            const wxTreeItemId id = sorted->AppendItem(r, name);
            if (k == 1)
                doomed = id;
            if (!(c.remove && k == 1))
                expected.push_back(name);
        }
        if (c.append)
            expected.push_back("added");
        // Captures by reference, which holds because the first comparison in the SortChildren call
        // below uses it up, within this pass of the loop.
        sorted->change = [&] {
            if (c.remove)
                sorted->Delete(doomed);
            if (c.append)
                sorted->AppendItem(r, "added");
        };
        sorted->SortChildren(r);
        std::vector<std::string> order;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId id = sorted->GetFirstChild(r, cookie); id.IsOk(); id = sorted->GetNextChild(r, cookie))
            order.push_back(std::string(sorted->GetItemText(id).utf8_str()));
        EXPECT_EQ(order, expected);
        // A later sort, with nothing changing, orders them.
        sorted->SortChildren(r);
        order.clear();
        for (wxTreeItemId id = sorted->GetFirstChild(r, cookie); id.IsOk(); id = sorted->GetNextChild(r, cookie))
            order.push_back(std::string(sorted->GetItemText(id).utf8_str()));
        // Order is by text, so among twenty children n10 comes before n2, and "added" comes before
        // them.
        EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
        EXPECT_EQ(order.size(), expected.size());
        sorted->Destroy();
    }
}

// Handlers that delete or rebuild the tree while a deletion sends its events: the control
// goes on only with what still exists (ASan reports any use of a freed item).
TEST_F(TreeListModel, HandlersMayRebuildTheTreeDuringDelete)
{
    build(kVisibleRootSingle);
    wxTreeItemId root = tree->AddRoot("root");
    add(root, "a");
    const wxTreeItemId b = add(root, "b");
    const wxTreeItemId b1 = add(b, "b1");
    add(b, "b2");
    add(root, "c");
    (void)b1;
    tree->Expand(root);
    // The selection is needed for the test: deleting the selected b moves the selection to its
    // sibling c, and that sends the event in which the handler rebuilds the tree.
    ASSERT_TRUE(tree->SelectItem(b));

    bool rebuilt = false;
    tree->Bind(wxEVT_TREE_SEL_CHANGED, [&](wxTreeEvent& event) {
        // Skipping passes the event on to the handlers bound earlier, including the one that logs
        // events.
        event.Skip();
        if (rebuilt)
            return;
        rebuilt = true;
        tree->DeleteRoot();
        const wxTreeItemId fresh = tree->AddRoot("fresh");
        tree->AppendItem(fresh, "x");
    });
    // When the handler returns, b, its children and the old root are gone. Delete must notice this
    // and stop; the new tree must keep its single child x.
    tree->Delete(b);
    EXPECT_TRUE(rebuilt);
    ASSERT_TRUE(tree->GetRootItem().IsOk());
    EXPECT_EQ(text(tree->GetRootItem()), "fresh");
    EXPECT_EQ(tree->GetChildrenCount(tree->GetRootItem()), 1u);
}

TEST_F(TreeListModel, HandlerDeletingASiblingDuringDeleteItem)
{
    build(kVisibleRootSingle);
    const wxTreeItemId root = tree->AddRoot("root");
    const wxTreeItemId a = add(root, "a");
    add(a, "a1");
    add(a, "a2");
    const wxTreeItemId b = add(root, "b");
    bool once = false;
    tree->Bind(wxEVT_TREE_DELETE_ITEM, [&](wxTreeEvent& event) {
        event.Skip();
        if (once)
            return;
        // Set before the calls below, because Delete(b) sends this same event again and would
        // otherwise enter this branch a second time.
        once = true;
        tree->Delete(b);   // another item
        tree->Delete(a);   // the one being deleted: ignored
    });
    tree->Delete(a);
    EXPECT_EQ(tree->GetChildrenCount(root), 0u);
    // The handler bound last runs first: b goes before a2 is logged.
    EXPECT_EQ(events, (std::vector<std::string>{"delete:b", "delete:a2", "delete:a1", "delete:a"}));
}

// A search without a match cannot rely on meeting its start again among the rows, because a hidden
// root has none. The calls for "zzz" must still return, with an empty id.
TEST_F(TreeListModel, FindFromAHiddenRootEnds)
{
    build(kProjectTreeStyle);
    const wxTreeItemId root = tree->AddRoot("root");
    const wxTreeItemId a = add(root, "a");
    add(root, "b");
    EXPECT_EQ(tree->FindItem(root, "a", 0x1), a);
    EXPECT_FALSE(tree->FindItem(root, "zzz", 0x1).IsOk());
    EXPECT_FALSE(tree->FindItem(root, "zzz", 0x2).IsOk());
}

TEST_F(TreeListModel, StaleIdsAreRefused)
{
    build(kVisibleRootSingle);
    const wxTreeItemId root = tree->AddRoot("root");
    const wxTreeItemId a = add(root, "a");
    tree->Delete(a);
    eAssertRecorder recorder;
    // The id still holds the old pointer, so it does not look empty. The control has to recognise
    // that the item is gone without reading it, and it reports the same message as for a null id.
    EXPECT_EQ(tree->GetItemText(a), "");
    EXPECT_EQ(recorder.messages, (std::vector<std::string>{"invalid tree item"}));
}

// Row lookups kept incrementally must agree with a plain walk of the expanded tree after
// any sequence of inserts, deletions, expansions, collapses and sorts.
TEST_F(TreeListModel, RowBookkeepingMatchesAWalkOfTheTree)
{
    for (long style : {kVisibleRootSingle, kProjectTreeStyle}) {
        SCOPED_TRACE(style);
        build(style);
        // The fixed seed makes a failing step come up again when the test is run again.
        std::mt19937 random(20261219);
        std::vector<wxTreeItemId> items{tree->AddRoot("root")};
        wxTreeListMainWindow2* area = tree->GetMainWindow();
        // The plain reference: a parent before its children, entering only expanded items. Its
        // index in the resulting list is the row an item must have.
        auto walk = [&] {
            std::vector<wxTreeItemId> order;
            std::function<void(const wxTreeItemId&)> visit = [&](const wxTreeItemId& id) {
                order.push_back(id);
                if (!tree->IsExpanded(id))
                    return;
                // A separate cookie for each level of the recursion; a shared one would lose the
                // position in the parent's children when a child is visited.
                wxTreeItemIdValue cookie;
                for (wxTreeItemId c = tree->GetFirstChild(id, cookie); c.IsOk(); c = tree->GetNextChild(id, cookie))
                    visit(c);
            };
            visit(tree->GetRootItem());
            if (style & 0x800)
                order.erase(order.begin());
            return order;
        };
        for (int step = 0; step < 600; ++step) {
            const wxTreeItemId target = items[random() % items.size()];
            switch (random() % 6) {
            case 0:
            case 1:
                // Positions run from 0 to the number of direct children, the last meaning append:
                // with 3 children, 0 to 3. The added 1 also avoids a modulo by zero for an item
                // without children.
                items.push_back(tree->InsertItem(target, random() % (tree->GetChildrenCount(target, false) + 1),
                                                 wxString::Format("n%d", int(random() % 1000))));
                break;
            case 2:
                tree->Expand(target);
                break;
            case 3:
                tree->Collapse(target);
                break;
            case 4:
                // Delete refuses the root with an assertion. Keeping the root also means items is
                // not empty, so the modulo that picks the target is valid.
                if (target != tree->GetRootItem()) {
                    tree->Delete(target);
                    // A deletion takes the whole subtree along, so removing target alone would
                    // leave dead ids to be picked later. ToItem gives null for those.
                    items.erase(std::remove_if(items.begin(), items.end(),
                                               [&](const wxTreeItemId& id) { return !area->ToItem(id); }),
                                items.end());
                }
                break;
            case 5:
                tree->SortChildren(target);
                break;
            }
            // Checks come at steps 0, 20, 40 and so on. Between them several changes pile up
            // without a lookup, so the row bookkeeping must cope with more than one change at a
            // time.
            if (step % 20 != 0)
                continue;
            const std::vector<wxTreeItemId> order = walk();
            ASSERT_EQ(area->VisibleRowCount(), order.size()) << "step " << step;
            for (size_t row = 0; row < order.size(); ++row) {
                ASSERT_EQ(area->RowOf(area->ToItem(order[row])), int64_t(row)) << "step " << step;
                ASSERT_EQ(area->ItemAtRow(row), area->ToItem(order[row])) << "step " << step;
            }
            // The row just past the last one is out of range and gives null, also when no row is
            // shown.
            EXPECT_EQ(area->ItemAtRow(order.size()), nullptr);
        }
        // Closes this window before build() runs for the second style. The test framework calls
        // TearDown once more after the test, so it has to bear being called twice.
        TearDown();
    }
}

// Filling appends to row trees that lookups keep built (a text set after each append asks
// for its row): they grow entry by entry and still count every row where a walk finds it.
TEST_F(TreeListModel, AppendsExtendBuiltRowTrees)
{
    build(kVisibleRootSingle);
    wxTreeListMainWindow2* area = tree->GetMainWindow();
    const wxTreeItemId root = tree->AddRoot("root");
    std::vector<wxTreeItemId> parents{root};
    std::mt19937 random(45);
    for (int step = 0; step < 400; ++step) {
        const wxTreeItemId parent = parents[random() % parents.size()];
        const wxTreeItemId added = tree->AppendItem(parent, wxString::Format("a%d", step));
        tree->SetItemText(added, 1, "x");
        (void)area->RowOf(area->ToItem(added));  // keeps the row trees on the path built
        // Growth stops at 12 parents: the root plus one at each of the steps 0, 3, up to 30. Later
        // appends therefore go to the same few parents and give them long children lists.
        if (step % 3 == 0 && parents.size() < 12)
            parents.push_back(added);
        if (step % 7 == 0)
            tree->Expand(parent);
        if (step % 25 != 0)
            continue;
        // The root is visible in this style, so the walk keeps it as row 0.
        std::vector<const wxTreeListItem2*> order;
        std::function<void(const wxTreeItemId&)> visit = [&](const wxTreeItemId& id) {
            order.push_back(area->ToItem(id));
            if (!tree->IsExpanded(id))
                return;
            wxTreeItemIdValue cookie;
            for (wxTreeItemId c = tree->GetFirstChild(id, cookie); c.IsOk(); c = tree->GetNextChild(id, cookie))
                visit(c);
        };
        visit(root);
        ASSERT_EQ(area->VisibleRowCount(), order.size()) << "step " << step;
        for (size_t row = 0; row < order.size(); ++row) {
            ASSERT_EQ(area->RowOf(order[row]), int64_t(row)) << "step " << step;
            ASSERT_EQ(area->ItemAtRow(row), order[row]) << "step " << step;
        }
    }
    // A sort after the appends reorders by the whole children list.
    tree->SortChildren(root);
    wxTreeItemIdValue cookie;
    // An empty string sorts before every name, so the first comparison holds without a special
    // case.
    std::string previous;
    for (wxTreeItemId c = tree->GetFirstChild(root, cookie); c.IsOk(); c = tree->GetNextChild(root, cookie)) {
        const std::string name = text(c);
        EXPECT_LE(previous, name);
        previous = name;
    }
}
