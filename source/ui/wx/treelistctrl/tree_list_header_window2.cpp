/*
 * Draws a row of column captions and turns mouse actions on it into width changes and list events.
 * The column vector is the shared state: each method that changes it ends in RefreshColumns, which
 * recomputes the total width and, for the header row, makes the item area adjust its scroll range.
 * Painting and hit testing walk the shown columns from left to right and apply the item area's
 * horizontal scroll offset, so captions stay above their columns. A border drag runs through
 * OnMouse as press, drag and release, with resizingColumn telling whether one is under way.
 */
#include "ui/wx/treelistctrl/tree_list_header_window2.h"

#include "ui/wx/treelistctrl/tree_list_ctrl2.h"
#include "ui/wx/treelistctrl/tree_list_main_window2.h"

#include <wx/dcclient.h>
#include <wx/dcscreen.h>
#include <wx/listbase.h>
#include <wx/renderer.h>

#include <algorithm>

wxBEGIN_EVENT_TABLE(wxTreeListHeaderWindow2, wxWindow)
    EVT_PAINT(wxTreeListHeaderWindow2::OnPaint)
    EVT_MOUSE_EVENTS(wxTreeListHeaderWindow2::OnMouse)
    EVT_SET_FOCUS(wxTreeListHeaderWindow2::OnSetFocus)
    EVT_MOUSE_CAPTURE_LOST(wxTreeListHeaderWindow2::OnCaptureLost)
wxEND_EVENT_TABLE()

namespace {
// Both ends count, so a border is five pixels wide to the mouse: one at x = 100 is caught from 98
// to 102.
constexpr int kResizeZone = 2;
}

wxTreeListHeaderWindow2::wxTreeListHeaderWindow2(wxWindow* parent, wxWindowID id, wxTreeListMainWindow2* owner,
                                                 const wxPoint& pos, const wxSize& size, long style,
                                                 const wxString& name)
    : wxWindow(parent, id, pos, size, style, name), owner(owner), resizeCursor(new wxCursor(wxCURSOR_SIZEWE))
{
    // Tells wxWidgets not to erase the background first, which avoids flicker. OnPaint must
    // therefore cover the whole client area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
}

wxTreeListHeaderWindow2::~wxTreeListHeaderWindow2()
{
    delete resizeCursor;
}

// Adds up in 64 bits and caps the result at half the int range, so many huge widths cannot
// overflow and callers can still add an offset to the total.
void wxTreeListHeaderWindow2::recomputeWidth()
{
    int64_t total = 0;
    for (const wxTreeListColumnInfo2& column : columns)
        if (column.IsShown())
            total += std::max(0, column.GetWidth());
    totalWidth = int(std::min<int64_t>(total, INT32_MAX / 2));
}

// Hidden columns take no room: with widths 100, 50 (hidden) and 80, column 2 starts at 100. An
// index past the end gives the full width.
int wxTreeListHeaderWindow2::GetColumnLeft(int column) const
{
    int64_t left = 0;
    for (int c = 0; c < column && c < GetColumnCount(); ++c)
        if (columns[size_t(c)].IsShown())
            left += std::max(0, columns[size_t(c)].GetWidth());
    return int(std::min<int64_t>(left, INT32_MAX / 2));
}

void wxTreeListHeaderWindow2::RefreshColumns()
{
    recomputeWidth();
    // Just the header row decides the scroll range and layout of the items; a change in the
    // footer's columns repaints the footer alone.
    if (owner && owner->GetHeaderWindow() == this) {
        owner->UpdateScrollRange();
        owner->Refresh(false);
    }
    Refresh(false);
}

void wxTreeListHeaderWindow2::AddColumn(const wxTreeListColumnInfo2& column)
{
    columns.push_back(column);
    RefreshColumns();
}

void wxTreeListHeaderWindow2::InsertColumn(int before, const wxTreeListColumnInfo2& column)
{
    // Out-of-range positions are moved to the nearest end: with three columns, 10 appends and -1
    // inserts in front.
    before = std::clamp(before, 0, GetColumnCount());
    columns.insert(columns.begin() + before, column);
    RefreshColumns();
}

void wxTreeListHeaderWindow2::RemoveColumn(int column)
{
    if (!IsValidColumn(column))
        return;
    columns.erase(columns.begin() + column);
    RefreshColumns();
}

void wxTreeListHeaderWindow2::SetColumn(int column, const wxTreeListColumnInfo2& info)
{
    if (!IsValidColumn(column))
        return;
    columns[size_t(column)] = info;
    RefreshColumns();
}

void wxTreeListHeaderWindow2::SetColumnWidth(int column, int width)
{
    if (!IsValidColumn(column))
        return;
    columns[size_t(column)].SetWidth(std::max(0, width));
    RefreshColumns();
}

// Converts the view start from scroll units to pixels: start 3 with 10 pixels per unit gives 30.
// OnPaint subtracts the offset, and OnMouse adds it to get from window to column positions.
int wxTreeListHeaderWindow2::scrollOffset() const
{
    // The captions scroll horizontally with the items.
    if (!owner)
        return 0;
    int unitX = 0, unitY = 0, startX = 0, startY = 0;
    owner->GetScrollPixelsPerUnit(&unitX, &unitY);
    owner->GetViewStart(&startX, &startY);
    return startX * unitX;
}

int wxTreeListHeaderWindow2::columnAt(int x) const
{
    int left = 0;
    for (int c = 0; c < GetColumnCount(); ++c) {
        const wxTreeListColumnInfo2& column = columns[size_t(c)];
        if (!column.IsShown())
            continue;
        // The right edge is exclusive, so neighbouring columns never both claim a pixel and a
        // column of width 0 is never hit.
        if (x >= left && x < left + column.GetWidth())
            return c;
        left += column.GetWidth();
    }
    return -1;
}

int wxTreeListHeaderWindow2::ResizeZoneAt(int x) const
{
    int left = 0;
    for (int c = 0; c < GetColumnCount(); ++c) {
        const wxTreeListColumnInfo2& column = columns[size_t(c)];
        if (!column.IsShown())
            continue;
        const int right = left + column.GetWidth();
        // The first match from the left wins, so a hit just right of a border still resizes the
        // column that ends there.
        if (x >= right - kResizeZone && x <= right + kResizeZone)
            return c;
        left = right;
    }
    return -1;
}

void wxTreeListHeaderWindow2::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetBrush(wxBrush(GetBackgroundColour()));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(wxPoint(0, 0), size);
    wxImageList* images = owner ? owner->GetImageList() : nullptr;
    int x = -scrollOffset();
    for (const wxTreeListColumnInfo2& column : columns) {
        if (!column.IsShown())
            continue;
        const int width = column.GetWidth();
        wxHeaderButtonParams params;
        params.m_labelText = column.GetText();
        params.m_labelFont = GetFont();
        params.m_labelAlignment = column.GetAlignment() == wxTREELIST2_ALIGN_RIGHT    ? wxALIGN_RIGHT
                                  : column.GetAlignment() == wxTREELIST2_ALIGN_CENTRE ? wxALIGN_CENTRE
                                                                                     : wxALIGN_LEFT;
        // An index outside the image list leaves the caption without a picture.
        if (images && column.GetImage() >= 0 && column.GetImage() < images->GetImageCount())
            params.m_labelBitmap = images->GetBitmap(column.GetImage());
        if (width > 0)
            wxRendererNative::Get().DrawHeaderButton(this, dc, wxRect(x, 0, width, size.GetHeight()), 0,
                                                     wxHDR_SORT_ICON_NONE, &params);
        x += width;
    }
    // Fills the rest of the row with an empty button; without columns it spans the whole row.
    if (x < size.GetWidth())
        wxRendererNative::Get().DrawHeaderButton(this, dc, wxRect(x, 0, size.GetWidth() - x, size.GetHeight()));
}

void wxTreeListHeaderWindow2::drawResizeLine()
{
    // A 2-pixel line drawn inverted, so that drawing it again removes it.
    if (!owner)
        return;
    // The line runs from the caption row down across the item area, which is another window, so it
    // is drawn on the screen and both ends are converted to screen coordinates.
    wxScreenDC dc;
    dc.SetLogicalFunction(wxINVERT);
    dc.SetPen(wxPen(*wxBLACK, 2));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    int x = resizeLineX;
    int y = 0;
    ClientToScreen(&x, &y);
    int bottomX = 0, bottomY = owner->GetClientSize().GetHeight();
    owner->ClientToScreen(&bottomX, &bottomY);
    dc.DrawLine(x, y, x, bottomY);
}

void wxTreeListHeaderWindow2::sendListEvent(wxEventType type, int column, const wxPoint& pos)
{
    wxWindow* control = GetParent();
    // The event carries the control's id and object and goes to the control's handler, so users
    // never deal with the caption window.
    wxListEvent event(type, control->GetId());
    event.SetEventObject(control);
    event.SetColumn(column);
    event.SetPoint(pos);
    control->GetEventHandler()->ProcessEvent(event);
}

void wxTreeListHeaderWindow2::OnMouse(wxMouseEvent& event)
{
    // Position within the columns, scroll included. The resize line and the events use the
    // unscrolled window position instead.
    const int x = event.GetX() + scrollOffset();

    if (resizingColumn >= 0) {
        if (event.Dragging()) {
            // Inverts the old line away before resizeLineX changes; in the other order it would
            // stay on the screen.
            if (resizeLineX >= 0)
                drawResizeLine();
            resizeCurrentX = x;
            resizeLineX = event.GetX();
            drawResizeLine();
            sendListEvent(wxEVT_LIST_COL_DRAGGING, resizingColumn, event.GetPosition());
        } else if (event.LeftUp()) {
            if (resizeLineX >= 0)
                drawResizeLine();
            resizeLineX = -1;
            if (HasCapture())
                ReleaseMouse();
            // The drag state is cleared before the width changes and the event goes out, so a
            // handler sees IsResizing() false and the new width already in place.
            const int column = resizingColumn;
            resizingColumn = -1;
            resizeCurrentX = x;
            // The new width is the distance from the column's left edge: left 100, released at
            // 180, gives 80. A release left of that edge gives 0.
            SetColumnWidth(column, std::max(0, resizeCurrentX - GetColumnLeft(column)));
            sendListEvent(wxEVT_LIST_COL_END_DRAG, column, event.GetPosition());
        }
        return;
    }

    const int zone = ResizeZoneAt(x);
    if (event.Moving()) {
        if (zone >= 0 && !cursorSet) {
            SetCursor(*resizeCursor);
            cursorSet = true;
        } else if (zone < 0 && cursorSet) {
            SetCursor(wxNullCursor);
            cursorSet = false;
        }
        return;
    }
    if (event.LeftDClick() && zone >= 0) {
        // The width the column's texts need in the item area.
        int width = 0;
        if (owner) {
            wxTreeListCtrl2* control = owner->GetOwner();
            wxClientDC dc(owner);
            for (wxTreeItemId id = control->GetRootItem(); id.IsOk(); id = control->GetNext(id)) {
                dc.SetFont(control->GetItemFont(id));
                const wxString text = control->GetItemText(id, zone);
                int need = dc.GetTextExtent(text).GetWidth() + 8;
                // The main column also needs room for the indent, one step more than the item's
                // depth: at depth 2 with indent 15, 45 pixels are added.
                if (zone == owner->GetMainColumn())
                    need += int(owner->GetIndent()) * (1 + [&] {
                                int depth = 0;
                                for (wxTreeItemId p = control->GetItemParent(id); p.IsOk(); p = control->GetItemParent(p))
                                    ++depth;
                                return depth;
                            }());
                width = std::max(width, need);
            }
        }
        SetColumnWidth(zone, std::max(width, 10));
        return;
    }
    if (event.LeftDown()) {
        if (zone >= 0) {
            resizingColumn = zone;
            resizeStartX = x;
            resizeCurrentX = x;
            // With the mouse captured, drag and release events still arrive when the pointer
            // leaves this narrow row.
            CaptureMouse();
            sendListEvent(wxEVT_LIST_COL_BEGIN_DRAG, zone, event.GetPosition());
            return;
        }
        const int column = columnAt(x);
        if (column >= 0)
            sendListEvent(wxEVT_LIST_COL_CLICK, column, event.GetPosition());
        return;
    }
    if (event.RightUp()) {
        const int column = columnAt(x);
        if (column >= 0)
            sendListEvent(wxEVT_LIST_COL_RIGHT_CLICK, column, event.GetPosition());
    }
}

// wxWidgets requires a window that captures the mouse to handle this event. The drag ends here
// with the column width unchanged.
void wxTreeListHeaderWindow2::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    resizingColumn = -1;
    resizeLineX = -1;
}

void wxTreeListHeaderWindow2::OnSetFocus(wxFocusEvent&)
{
    // The captions never keep the focus: the items take it.
    if (owner)
        owner->SetFocus();
}
