/*
 * Joins an item area, a header row and an optional footer row into one tree control with columns.
 * Create() builds the three child windows and DoHeaderLayout() stacks them; after that the methods
 * check their column, pass the work to the child concerned and refresh what changed. Header and
 * footer keep separate column lists, so a column added to one does not appear in the other. Item
 * texts, focus and scrolling belong to the item area.
 */
#include "ui/wx/treelistctrl/tree_list_ctrl2.h"

#include <wx/renderer.h>

#include <algorithm>

wxDEFINE_EVENT(wxEVT_TREELIST2_ITEM_CHECKED, wxTreeEvent);

wxBEGIN_EVENT_TABLE(wxTreeListCtrl2, wxControl)
    EVT_SIZE(wxTreeListCtrl2::OnSize)
wxEND_EVENT_TABLE()

namespace {
// The control itself takes no scroll bars: the item area scrolls.
constexpr long kScrollBits = long(0x40000000) | long(0x80000000);
} // namespace

wxTreeListCtrl2::~wxTreeListCtrl2() = default;

// The item area comes first because both rows take a pointer to it; it is then given the header in
// return.
bool wxTreeListCtrl2::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                             const wxValidator& validator, const wxString& name)
{
    if (!wxControl::Create(parent, id, pos, size, style & ~kScrollBits, validator, name))
        return false;
    main = new wxTreeListMainWindow2(this, wxID_ANY, wxPoint(0, 0), size, style & ~kScrollBits, validator);
    header = new wxTreeListHeaderWindow2(this, wxID_ANY, main);
    main->SetHeaderWindow(header);
    // The footer is decided here once: setting the style bit later does not create one.
    if (style & wxTL2_FOOTER)
        footer = new wxTreeListHeaderWindow2(this, wxID_ANY, main);
    CalculateAndSetHeaderHeight();
    // The call above lays out only when the height changes, so this one makes sure that the
    // children are placed in any case.
    DoHeaderLayout();
    return true;
}

void wxTreeListCtrl2::CalculateAndSetHeaderHeight()
{
    if (!header)
        return;
    // Four fifths of the platform's header height, cut to whole pixels, plus 2: a native height of
    // 24 gives 2 + 19 = 21.
    const int height = 2 + int(0.8 * wxRendererNative::Get().GetHeaderButtonHeight(header));
    if (height != headerHeight) {
        headerHeight = height;
        DoHeaderLayout();
    }
}

void wxTreeListCtrl2::DoHeaderLayout()
{
    // Size events can arrive while the control is still being created, before its children exist.
    if (!main || !header)
        return;
    const wxSize size = GetClientSize();
    const int w = size.GetWidth();
    const int h = size.GetHeight();
    // A hidden header takes no room.
    const int top = header->IsShown() ? headerHeight : 0;
    header->SetSize(0, 0, w, headerHeight);
    if (footer) {
        // Clamped at zero, as a control lower than its rows would give a negative height.
        main->SetSize(0, top, w, std::max(0, h - top - headerHeight));
        footer->SetSize(0, std::max(0, h - headerHeight), w, headerHeight);
    } else {
        main->SetSize(0, top, w, std::max(0, h - top));
    }
}

void wxTreeListCtrl2::OnSize(wxSizeEvent&)
{
    DoHeaderLayout();
}

// ---- columns -------------------------------------------------------------------------

namespace {
// Also fails for a missing row, so the callers need no null check of their own. It asserts in
// debug builds; in release builds the callers just return their fallback value.
bool checkColumn(const wxTreeListHeaderWindow2* row, int column)
{
    if (row && row->IsValidColumn(column))
        return true;
    wxFAIL_MSG("Invalid column");
    return false;
}
} // namespace

void wxTreeListCtrl2::AddColumn(const wxTreeListColumnInfo2& column)
{
    header->AddColumn(column);
    // Column widths determine how far the item area can scroll, so changes of the columns update
    // the range.
    main->UpdateScrollRange();
    DoHeaderLayout();
}

void wxTreeListCtrl2::AddFooterColumn(const wxTreeListColumnInfo2& column)
{
    // Without a footer the call does nothing and raises no assertion; the other footer methods do
    // the same.
    if (!footer)
        return;
    footer->AddColumn(column);
    main->UpdateScrollRange();
    DoHeaderLayout();
}

void wxTreeListCtrl2::InsertColumn(int before, const wxTreeListColumnInfo2& column)
{
    // An index equal to the column count is allowed and appends the column.
    if (before < 0 || before > header->GetColumnCount()) {
        wxFAIL_MSG("Invalid column");
        return;
    }
    header->InsertColumn(before, column);
    main->UpdateScrollRange();
    main->Refresh();
}

void wxTreeListCtrl2::RemoveColumn(int column)
{
    if (!checkColumn(header, column))
        return;
    header->RemoveColumn(column);
    // Keeps the main column index within range. With three columns and main column 2, removing one
    // leaves two, so the index becomes 1; when no column is left it becomes 0.
    if (main->GetMainColumn() >= header->GetColumnCount())
        main->SetMainColumn(std::max(0, header->GetColumnCount() - 1));
    main->UpdateScrollRange();
    main->Refresh();
}

void wxTreeListCtrl2::SetColumn(int column, const wxTreeListColumnInfo2& info)
{
    if (!checkColumn(header, column))
        return;
    header->SetColumn(column, info);
    main->Refresh();
}

wxTreeListColumnInfo2 wxTreeListCtrl2::GetColumn(int column) const
{
    // An invalid index gives a default column, not an error value, so callers cannot tell it from
    // a real one.
    if (!checkColumn(header, column))
        return wxTreeListColumnInfo2();
    return header->GetColumn(column);
}

int wxTreeListCtrl2::GetColumnCount() const
{
    return header ? header->GetColumnCount() : 0;
}

void wxTreeListCtrl2::SetColumnText(int column, const wxString& text)
{
    if (!checkColumn(header, column))
        return;
    header->GetColumn(column).SetText(text);
    header->Refresh(false);
}

wxString wxTreeListCtrl2::GetColumnText(int column) const
{
    if (!checkColumn(header, column))
        return wxString();
    return header->GetColumn(column).GetText();
}

void wxTreeListCtrl2::SetFooterColumnText(int column, const wxString& text)
{
    if (!footer)
        return;
    if (!checkColumn(footer, column))
        return;
    footer->GetColumn(column).SetText(text);
    footer->Refresh(false);
}

wxString wxTreeListCtrl2::GetFooterColumnText(int column) const
{
    if (!footer)
        return wxString();
    if (!checkColumn(footer, column))
        return wxString();
    return footer->GetColumn(column).GetText();
}

void wxTreeListCtrl2::SetColumnWidth(int column, int width)
{
    if (!checkColumn(header, column))
        return;
    header->SetColumnWidth(column, width);
    main->UpdateScrollRange();
    main->Refresh();
}

int wxTreeListCtrl2::GetColumnWidth(int column) const
{
    // -1 marks an invalid column, as 0 could be a real width.
    if (!checkColumn(header, column))
        return -1;
    return header->GetColumnWidth(column);
}

int wxTreeListCtrl2::GetFooterColumnWidth(int column) const
{
    if (!footer)
        return -1;
    if (!checkColumn(footer, column))
        return -1;
    return footer->GetColumnWidth(column);
}

void wxTreeListCtrl2::SetColumnAlignment(int column, int alignment)
{
    if (!checkColumn(header, column))
        return;
    header->GetColumn(column).SetAlignment(alignment);
    header->RefreshColumns();
    // The footer may have fewer columns than the header. A column it lacks is passed over without
    // an assertion.
    if (footer && footer->IsValidColumn(column)) {
        footer->GetColumn(column).SetAlignment(alignment);
        footer->Refresh(false);
    }
}

int wxTreeListCtrl2::GetColumnAlignment(int column) const
{
    if (!checkColumn(header, column))
        return 0;
    return header->GetColumn(column).GetAlignment();
}

void wxTreeListCtrl2::SetColumnImage(int column, int image)
{
    if (!checkColumn(header, column))
        return;
    header->GetColumn(column).SetImage(image);
    header->RefreshColumns();
}

void wxTreeListCtrl2::SetColumnEditable(int column, bool editable)
{
    if (!checkColumn(header, column))
        return;
    header->GetColumn(column).SetEditable(editable);
}

bool wxTreeListCtrl2::IsColumnEditable(int column) const
{
    if (!checkColumn(header, column))
        return false;
    return header->GetColumn(column).IsEditable();
}

void wxTreeListCtrl2::SetColumnShown(int column, bool shown)
{
    if (!checkColumn(header, column))
        return;
    // Hiding the main column is refused and changes nothing; showing it is always allowed.
    if (column == main->GetMainColumn() && !shown) {
        wxFAIL_MSG("The main column may not be hidden");
        return;
    }
    header->GetColumn(column).SetShown(shown);
    header->RefreshColumns();
    if (footer && footer->IsValidColumn(column)) {
        footer->GetColumn(column).SetShown(shown);
        footer->RefreshColumns();
    }
}

bool wxTreeListCtrl2::IsColumnShown(int column) const
{
    if (!checkColumn(header, column))
        return false;
    return header->GetColumn(column).IsShown();
}

// ---- items ---------------------------------------------------------------------------

wxString wxTreeListCtrl2::GetItemText(const wxTreeItemId& item, int column) const
{
    // A negative column stands for the main column.
    return main->GetItemText(item, column < 0 ? main->GetMainColumn() : column);
}

wxTreeItemId wxTreeListCtrl2::HitTest(const wxPoint& point, int& flags, int& column) const
{
    // The point comes in this control's coordinates and is shifted to the item area's. With the
    // area at (0, 21), the point (10, 50) is tested as (10, 29).
    return main->HitTest(point - main->GetPosition(), flags, column);
}

// Orders by the main column's text, case-sensitive, with a negative, zero or positive result.
int wxTreeListCtrl2::OnCompareItems(const wxTreeItemId& a, const wxTreeItemId& b)
{
    // The stored texts where there are any: a sort compares each item several times.
    const wxString* ta = main->StoredText(a, main->GetMainColumn());
    const wxString* tb = main->StoredText(b, main->GetMainColumn());
    // If either text is not stored, both are fetched through GetItemText(), so the two sides are
    // compared on the same footing.
    if (ta && tb)
        return ta->compare(*tb);
    return GetItemText(a).compare(GetItemText(b));
}

wxString wxTreeListCtrl2::OnGetItemText(wxTreeItemData*, long) const
{
    return wxEmptyString;
}

void wxTreeListCtrl2::SetWindowStyleFlag(long style)
{
    wxControl::SetWindowStyleFlag(style & ~kScrollBits);
    // The item area gets the same style without the scroll bits; it may not exist yet when this is
    // called.
    if (main)
        main->SetWindowStyleFlag(style & ~kScrollBits);
}

long wxTreeListCtrl2::GetWindowStyleFlag() const
{
    // The item area's flags are the ones reported. The bits for keys and scrolling are masked out,
    // so a caller that reads the style and writes it back does not pass them on.
    return main ? main->GetWindowStyleFlag() & ~long(wxWANTS_CHARS | wxHSCROLL | wxVSCROLL)
                : wxControl::GetWindowStyleFlag();
}

void wxTreeListCtrl2::Refresh(bool eraseBackground, const wxRect* rect)
{
    wxControl::Refresh(eraseBackground, rect);
    // The children are refreshed whole, because the rectangle is in this control's coordinates and
    // would not fit theirs.
    if (main)
        main->Refresh(eraseBackground);
    if (header)
        header->Refresh(eraseBackground);
    if (footer)
        footer->Refresh(eraseBackground);
}

bool wxTreeListCtrl2::SetFont(const wxFont& font)
{
    wxControl::SetFont(font);
    if (header)
        header->SetFont(font);
    if (footer)
        footer->SetFont(font);
    if (main)
        main->SetFont(font);
    // Done after the header has the new font, since the native header height can depend on it.
    CalculateAndSetHeaderHeight();
    Refresh();
    return true;
}

bool wxTreeListCtrl2::SetBackgroundColour(const wxColour& colour)
{
    wxControl::SetBackgroundColour(colour);
    // Only the item area takes the colour; header and footer keep theirs.
    if (main)
        main->SetBackgroundColour(colour);
    Refresh();
    return true;
}

bool wxTreeListCtrl2::SetForegroundColour(const wxColour& colour)
{
    wxControl::SetForegroundColour(colour);
    if (main)
        main->SetForegroundColour(colour);
    Refresh();
    return true;
}

void wxTreeListCtrl2::SetFocus()
{
    // Keyboard focus goes to the item area rather than to this outer control.
    if (main)
        main->SetFocus();
}
