// How the tree list control paints: row height, highlight colours, row and column lines,
// only the rows inside the region; screenshots of the project-tree and channels styles.
#include "support/test_env.h"
#include "tree_list_fixture.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/renderer.h>
#include <wx/settings.h>

namespace {

constexpr long kProjectTreeStyle = 0x43C25;
constexpr long kChannelsStyle = 0xBC05;

// Tests call build() before anything else, since tree and frame come from the fixture. The pixel
// positions used below rely on its columns being 200, 150 and 100 pixels wide, so their right
// edges lie at 200, 350 and 450.
class TreeListPaint : public TreeListFixture {
protected:
    // The item area painted into a bitmap, as the paint handler does it.
    wxImage render(bool focused)
    {
        // The bitmap has the size of the client area and is painted from its origin, so a
        // rectangle from GetBoundingRect can be used directly as image coordinates. Focus is
        // passed as an argument, so the result does not depend on which window really has it.
        wxTreeListMainWindow2* area = tree->GetMainWindow();
        const wxSize size = area->GetClientSize();
        wxBitmap bitmap(size);
        wxMemoryDC dc(bitmap);
        area->PaintRegion(dc, wxRect(wxPoint(0, 0), size), focused);
        // The bitmap must leave the DC before it is read; wxWidgets does not allow converting one
        // that is still selected.
        dc.SelectObject(wxNullBitmap);
        return bitmap.ConvertToImage();
    }

    static wxColour pixel(const wxImage& image, int x, int y)
    {
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    }

    int charHeight()
    {
        wxClientDC dc(tree->GetMainWindow());
        // The expected row heights are computed from this font, so they hold only while the tree
        // draws its rows with the default GUI font.
        dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
        return dc.GetCharHeight();
    }

    // The order matters: the highlight test finds Outputs as the first child, o1 as its first
    // child and Inputs as the next sibling. Only Outputs is expanded, so a1 has no row.
    void fill()
    {
        const wxTreeItemId root = tree->AddRoot("Project");
        const wxTreeItemId outputs = add(root, "Outputs");
        tree->SetItemText(add(outputs, "o1"), 1, "kvq.a1.voltage > 12");
        tree->SetItemText(add(outputs, "o2"), 2, "10 A");
        const wxTreeItemId inputs = add(root, "Inputs");
        add(inputs, "a1");
        add(root, "Tables");
        tree->Expand(outputs);
    }
};

} // namespace

TEST_F(TreeListPaint, RowHeightFollowsFontAndImages)
{
    build(kProjectTreeStyle);
    const int font = charHeight();
    // The spacing grows to a tenth of the height for tall rows. From 30 up a tenth is 3 or more,
    // and the 2 added in the next check would no longer hold.
    ASSERT_LT(font + 4, 30);
    EXPECT_EQ(tree->GetMainWindow()->GetLineHeight(), font + 4 + 2);

    auto* small = new wxImageList(20, 20);
    small->Add(wxBitmap(20, 20));
    tree->AssignImageList(small);
    // The taller of text and image decides, then 2 is added: a font height of 14 gives max(18, 20)
    // + 2 = 22, one of 17 gives max(21, 20) + 2 = 23.
    EXPECT_EQ(tree->GetMainWindow()->GetLineHeight(), std::max(font + 4, 20) + 2);

    auto* large = new wxImageList(40, 40);
    large->Add(wxBitmap(40, 40));
    tree->AssignImageList(large);
    EXPECT_EQ(tree->GetMainWindow()->GetLineHeight(), 40 + 4);   // a tenth of 40

    const wxTreeItemId root = tree->AddRoot("root");
    const wxTreeItemId first = add(root, "first");
    wxRect rect;
    ASSERT_TRUE(tree->GetBoundingRect(first, rect));
    // The root takes no row in this style: its first child starts at the 2 pixel top margin. A
    // visible root would push it one line height of 44 further, to 46.
    EXPECT_EQ(rect.y, 2);
}

TEST_F(TreeListPaint, FullRowHighlightCurrentCellAndLines)
{
    build(kProjectTreeStyle);
    fill();
    const wxTreeItemId root = tree->GetRootItem();
    wxTreeItemIdValue cookie;
    const wxTreeItemId outputs = tree->GetFirstChild(root, cookie);
    const wxTreeItemId o1 = tree->GetFirstChild(outputs, cookie);
    ASSERT_TRUE(tree->SelectItem(o1));
    // Columns count from 0, so the current cell is the Formula-side one spanning x 200 to 349.
    tree->SetCurrentColumn(1);
    wxRect row;
    ASSERT_TRUE(tree->GetBoundingRect(o1, row));
    // Half way down the row keeps the samples off the lines along its top and bottom.
    const int mid = row.y + row.height / 2;

    const wxImage focused = render(true);
    // Five pixels inside the right edge, here x = 195, stays clear of the column line at 199.
    EXPECT_EQ(pixel(focused, 200 - 5, mid), wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));   // end of Name
    EXPECT_EQ(pixel(focused, 200 + 150 - 5, mid), wxColour(255, 128, 0));                           // current cell
    EXPECT_EQ(pixel(focused, 200 + 150 + 100 - 5, mid), wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));

    // Same selection without focus: the whole row turns to the shadow colour and the current cell
    // loses its orange.
    const wxImage unfocused = render(false);
    EXPECT_EQ(pixel(unfocused, 200 - 5, mid), wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW));
    EXPECT_EQ(pixel(unfocused, 200 + 150 - 5, mid), wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW));

    // Row lines along the top and bottom of a row, column lines 1 pixel inside each right edge.
    const wxTreeItemId inputs = tree->GetNextSibling(outputs);
    // Inputs is not selected, so no highlight hides its lines. fill() gives it no text in column
    // 1, which leaves x = 300 free of glyphs.
    wxRect other;
    ASSERT_TRUE(tree->GetBoundingRect(inputs, other));
    const wxColour light = wxSystemSettings::GetColour(wxSYS_COLOUR_3DLIGHT);
    EXPECT_EQ(pixel(unfocused, 300, other.y), light);
    EXPECT_EQ(pixel(unfocused, 300, other.y + other.height - 1), light);
    EXPECT_EQ(pixel(unfocused, 200 - 1, other.y + other.height / 2), light);
    EXPECT_EQ(pixel(unfocused, 350 - 1, other.y + other.height / 2), light);
    // Between the lines the background must show; otherwise a row filled with the light colour
    // would pass the four checks above.
    EXPECT_EQ(pixel(unfocused, 300, other.y + other.height / 2), tree->GetMainWindow()->GetBackgroundColour());

    tree->GetMainWindow()->SetFocus();
    eTestEnv::saveScreenshot(frame, "treelist_project_tree");
}

TEST_F(TreeListPaint, ChannelsStyleWithFooter)
{
    build(kChannelsStyle);
    tree->AddFooterColumn(wxTreeListColumnInfo2("Total", 200));
    tree->AddFooterColumn(wxTreeListColumnInfo2("37 %", 150, 0x200));
    tree->AddFooterColumn(wxTreeListColumnInfo2("", 100));
    const wxTreeItemId root = tree->AddRoot("Channels");
    const wxTreeItemId kvq = add(root, "KVQ-16");
    // Gives o1.current to o6.current the texts "5 %" to "30 %".
    for (int i = 1; i <= 6; ++i) {
        const wxTreeItemId channel = add(kvq, ("o" + std::to_string(i) + ".current").c_str());
        tree->SetItemText(channel, 1, wxString::Format("%d %%", i * 5));
    }
    tree->Expand(kvq);
    // The footer text is the only thing asserted; the look of this style is left to the
    // screenshot.
    EXPECT_EQ(tree->GetFooterColumnText(1), "37 %");
    eTestEnv::saveScreenshot(frame, "treelist_channels_footer");
}

TEST_F(TreeListPaint, OnlyTheRowsInTheRegionArePainted)
{
    build(kProjectTreeStyle);
    const wxTreeItemId root = tree->AddRoot("root");
    // 100 expanded groups of 100 items make 10,100 rows, far more than the area can show.
    for (int g = 0; g < 100; ++g) {
        const wxTreeItemId group = add(root, ("group " + std::to_string(g)).c_str());
        for (int i = 0; i < 100; ++i)
            add(group, "item");
        tree->Expand(group);
    }
    wxTreeListMainWindow2* area = tree->GetMainWindow();
    const wxSize size = area->GetClientSize();
    wxBitmap bitmap(size);
    wxMemoryDC dc(bitmap);
    // PaintRegion returns the number of rows it painted.
    const uint64_t all = area->PaintRegion(dc, wxRect(wxPoint(0, 0), size), false);
    EXPECT_GT(all, 3u);
    EXPECT_LT(all, 100u);
    const int line = area->GetLineHeight();
    // Exactly the second row: with a line height of 22 the region covers y 24 to 45. Neighbours
    // that merely touch it must not be counted.
    EXPECT_EQ(area->PaintRegion(dc, wxRect(0, 2 + line, size.GetWidth(), line), false), 1u);
    // Far down the tree, the same.
    tree->EnsureVisible(tree->GetLastChild(tree->GetLastChild(root)));
    wxMemoryDC dc2(bitmap);
    // The count at the end of the tree equals the one at the top, so rows scrolled past are not
    // painted.
    EXPECT_EQ(area->PaintRegion(dc2, wxRect(wxPoint(0, 0), size), false), all);
}

// A row changed while a relayout is pending asks for no repaint of its own: the idle that
// follows repaints the whole area, even when a paint did the relayout in between.
TEST_F(TreeListPaint, RowsChangedWhileARelayoutIsPendingAreRepaintedAtIdle)
{
    build(kProjectTreeStyle);
    const wxTreeItemId root = tree->AddRoot("root");
    std::vector<wxTreeItemId> rows;
    for (int i = 0; i < 8; ++i)
        rows.push_back(add(root, ("row " + std::to_string(i)).c_str()));
    wxTreeListMainWindow2* area = tree->GetMainWindow();
    // Lets the first layout and its paints finish before the handler is bound, so they are not
    // recorded.
    eTestEnv::pumpEvents(200);

    std::vector<wxRect> repainted;
    const auto onPaint = [&](wxPaintEvent& event) {
        // The update region is valid only inside a paint handler, so its box is copied here.
        repainted.push_back(area->GetUpdateRegion().GetBox());
        // Without Skip the control's own paint handler would not run.
        event.Skip();
    };
    area->Bind(wxEVT_PAINT, onPaint);
    // The frame goes at a later idle: a paint after the test must not reach this test's locals.
    struct eUnbind {
        wxTreeListMainWindow2* area;
        // A reference, because Unbind finds a functor by its address and a copy would not match.
        // The struct is declared after the handler and the list, so it is destroyed before them.
        const decltype(onPaint)& handler;
        ~eUnbind() { area->Unbind(wxEVT_PAINT, handler); }
    } unbind{area, onPaint};
    add(root, "appended");   // relayout pending
    const int line = area->GetLineHeight();
    {
        // A paint of the first row only does the relayout.
        wxBitmap bitmap(area->GetClientSize());
        wxMemoryDC dc(bitmap);
        // Painting to a bitmap raises no paint event, so this adds nothing to the recorded boxes.
        area->PaintRegion(dc, wxRect(0, 2, area->GetClientSize().GetWidth(), line), false);
    }
    // Row 5 starts at 2 + 5 * line, well outside the strip just painted, and changes only after
    // that paint has done the relayout.
    tree->SetItemText(rows[5], 1, "changed");
    eTestEnv::pumpEvents(200);
    ASSERT_FALSE(repainted.empty());
    wxRect rect;
    ASSERT_TRUE(tree->GetBoundingRect(rows[5], rect));
    bool covered = false;
    // One box must hold a point just inside the row's top left corner.
    for (const wxRect& box : repainted)
        covered = covered || box.Contains(wxPoint(rect.GetLeft() + 1, rect.GetTop() + 1));
    EXPECT_TRUE(covered);
}

TEST_F(TreeListPaint, CheckBoxesShowTheirMarkAndFitTheRow)
{
    build(0x3C05 | wxTL2_CHECKBOX);
    const wxTreeItemId root = tree->AddRoot("R");
    const wxTreeItemId on = add(root, "on");
    const wxTreeItemId off = add(root, "off");
    tree->CheckItem(on, wxCHK_CHECKED);
    tree->CheckItem(add(root, "x"), wxCHK_UNDETERMINED);
    const wxSize box = wxRendererNative::Get().GetCheckBoxSize(tree->GetMainWindow());
    EXPECT_GE(tree->GetMainWindow()->GetLineHeight(), box.GetHeight());
    // The text starts after the box.
    wxRect label;
    ASSERT_TRUE(tree->GetBoundingRect(off, label, true, 0));
    // The same tree without the check box style: equal text and depth, so the difference between
    // the label positions is the room the box takes.
    wxTreeListCtrl2 plainTree(frame, wxID_ANY, wxPoint(0, 0), wxSize(300, 200), 0x3C05);
    plainTree.AddColumn("Name", 200);
    const wxTreeItemId plainOff = plainTree.AppendItem(plainTree.AddRoot("R"), "off");
    wxRect plainLabel;
    ASSERT_TRUE(plainTree.GetBoundingRect(plainOff, plainLabel, true, 0));
    EXPECT_GE(label.x - plainLabel.x, box.GetWidth());
    // Checked and unchecked rows differ in the box, not beyond it.
    const wxImage image = render(false);
    wxRect onRow, offRow;
    ASSERT_TRUE(tree->GetBoundingRect(on, onRow, false, 0));
    ASSERT_TRUE(tree->GetBoundingRect(off, offRow, false, 0));
    int differing = 0;
    // Stops where the box's width ends, before either label begins, so the different texts "on"
    // and "off" are not counted. With a plain label at 20 and a box 16 wide, x runs from 0 to 35.
    for (int x = 0; x < plainLabel.x + box.GetWidth(); ++x)
        for (int dy = 0; dy < onRow.height; ++dy)
            differing += pixel(image, x, onRow.y + dy) != pixel(image, x, offRow.y + dy);
    EXPECT_GT(differing, 4) << "the checked box looks like the unchecked one";
}

TEST_F(TreeListPaint, AHiddenHeaderTakesNoRoom)
{
    build(0x3C05, wxSize(300, 200));
    // With a header height of 0 the position checks would prove nothing.
    ASSERT_GT(tree->GetHeaderHeight(), 0);
    EXPECT_EQ(tree->GetMainWindow()->GetPosition().y, tree->GetHeaderHeight());
    tree->GetHeaderWindow()->Hide();
    // The layout is run explicitly after hiding, so the check does not wait for a size event.
    tree->DoHeaderLayout();
    EXPECT_EQ(tree->GetMainWindow()->GetPosition().y, 0);
    EXPECT_EQ(tree->GetMainWindow()->GetSize().GetHeight(), tree->GetClientSize().GetHeight());
}
