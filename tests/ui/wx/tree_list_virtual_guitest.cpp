// The tree list control in virtual mode: the texts of items with data are asked of the control
// whenever they are shown, read, found, sorted or edited, and only then; items without data keep
// the texts stored in them.
#include "tree_list_fixture.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>

#include <string>
#include <vector>

namespace {

constexpr long kVirtualProjectTreeStyle = 0x43C25 | 0x4000;
constexpr long kVirtualVisibleRoot = 0x3405 | 0x4000;

// Row data naming an entry of the control's list; the texts are "name/column".
class eRowRef : public wxTreeItemData {
public:
    explicit eRowRef(size_t n) : n(n) {}
    size_t n;
};

class eNamesTree : public wxTreeListCtrl2 {
public:
    using wxTreeListCtrl2::wxTreeListCtrl2;
    wxString OnGetItemText(wxTreeItemData* data, long column) const override
    {
        ++asked;
        const auto* r = dynamic_cast<const eRowRef*>(data);
        if (!r || r->n >= names.size())
            return "?";
        return wxString::Format("%s/%ld", names[r->n], column);
    }
    std::vector<std::string> names;
    mutable int asked = 0;
};

class TreeListVirtual : public TreeListFixture {
protected:
    eNamesTree* make(long style, wxSize size = wxSize(460, 320))
    {
        frame = new wxFrame(nullptr, wxID_ANY, "virtual tree", wxDefaultPosition, wxSize(600, 500));
        auto* t = new eNamesTree(frame, wxID_ANY, wxPoint(0, 0), size, style);
        t->SetSize(size);
        t->AddColumn("Name", 200);
        t->AddColumn("Formula", 150);
        t->AddColumn("Details", 100);
        tree = t;
        frame->Show();
        return t;
    }
    uint64_t paint()
    {
        wxTreeListMainWindow2* area = tree->GetMainWindow();
        const wxSize size = area->GetClientSize();
        wxBitmap bitmap(size);
        wxMemoryDC dc(bitmap);
        return area->PaintRegion(dc, wxRect(wxPoint(0, 0), size), false);
    }
};

} // namespace

TEST_F(TreeListVirtual, TextsAreAskedForItemsWithDataAndStoredForTheRest)
{
    eNamesTree* t = make(kVirtualVisibleRoot);
    t->names = {"alpha", "beta"};
    const wxTreeItemId root = t->AddRoot("Setup");
    const wxTreeItemId a = t->AppendItem(root, "stored a", -1, -1, new eRowRef(0));
    const wxTreeItemId b = t->AppendItem(root, "stored b", -1, -1, new eRowRef(1));
    const wxTreeItemId heading = t->AppendItem(root, "Heading");
    t->SetItemText(heading, 2, "kept");
    EXPECT_EQ(t->asked, 0);

    EXPECT_EQ(t->GetItemText(a), "alpha/0");
    EXPECT_EQ(t->GetItemText(a, 2), "alpha/2");
    EXPECT_EQ(t->GetItemText(b, 1), "beta/1");
    EXPECT_EQ(t->GetItemText(root), "Setup");
    EXPECT_EQ(t->GetItemText(heading), "Heading");
    EXPECT_EQ(t->GetItemText(heading, 2), "kept");
    EXPECT_EQ(t->asked, 3);

    // A changed source shows at the next read, without a new text set.
    t->names[0] = "gamma";
    EXPECT_EQ(t->GetItemText(a), "gamma/0");
    EXPECT_EQ(t->FindItem(root, "gamma/0"), a);
    EXPECT_EQ(t->FindItem(root, "BET", wxTL2_MODE_FIND_PARTIAL | wxTL2_MODE_FIND_NOCASE), b);
    EXPECT_EQ(t->FindItem(root, "Heading"), heading);
    EXPECT_FALSE(t->FindItem(root, "stored a").IsOk());

    // Sorting compares the asked texts: "beta" before "gamma", the heading by its own.
    t->SortChildren(root);
    std::vector<std::string> order;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId id = t->GetFirstChild(root, cookie); id.IsOk(); id = t->GetNextChild(root, cookie))
        order.push_back(text(id));
    EXPECT_EQ(order, (std::vector<std::string>{"Heading", "beta/0", "gamma/0"}));

    // In-place editing starts from the shown text.
    std::string begun;
    t->Bind(wxEVT_TREE_BEGIN_LABEL_EDIT, [&](wxTreeEvent& e) {
        begun = std::string(e.GetLabel().utf8_str());
        e.Veto();
    });
    t->EditLabel(b, 1);
    EXPECT_EQ(begun, "beta/1");
}

TEST_F(TreeListVirtual, AppendingAsksNothingAndAPaintOnlyTheRowsItShows)
{
    eNamesTree* t = make(kVirtualProjectTreeStyle);
    const wxTreeItemId root = t->AddRoot("Setup");
    for (size_t i = 0; i < 2000; i++) {
        t->names.push_back("row" + std::to_string(i));
        t->AppendItem(root, wxString(), -1, -1, new eRowRef(i));
    }
    EXPECT_EQ(t->asked, 0);
    const uint64_t painted = paint();
    EXPECT_GT(painted, 5u);
    EXPECT_LT(painted, 40u);
    // Three shown columns a row, the hidden root not among them.
    EXPECT_EQ(uint64_t(t->asked), 3 * painted);

    wxTreeItemIdValue cookie;
    const wxTreeItemId first = t->GetFirstChild(root, cookie);
    wxRect cell;
    ASSERT_TRUE(t->GetBoundingRect(first, cell, true, 0));
    // The label's width is the width of its text as asked.
    wxClientDC dc(t->GetMainWindow());
    dc.SetFont(t->GetItemFont(first));
    EXPECT_EQ(cell.GetWidth(), dc.GetTextExtent("row0/0").GetWidth());
}
