// Painting of the tree control's item area: only the rows inside the region to repaint.
#include "ui/wx/treelistctrl/tree_list_ctrl2.h"
#include "ui/wx/treelistctrl/tree_list_header_window2.h"
#include "ui/wx/treelistctrl/tree_list_main_window2.h"

#include <wx/dcclient.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include <algorithm>

// Chooses the size of the expand button: the images if there are any, else 9 by 9 when a button
// style is set. The indent is widened to fit but not narrowed here: an image 20 wide asks for 22,
// while the plain button's 14 is raised to 16.
void wxTreeListMainWindow2::computeButtonSize()
{
    if (buttonsImageList && buttonsImageList->GetImageCount() > 0) {
        buttonsImageList->GetSize(0, buttonWidth, buttonHeight);
        indent = std::max(indent, unsigned(std::max(16, buttonWidth + 2)));
    } else if (HasFlag(wxTL2_HAS_BUTTONS) || HasFlag(wxTL2_TWIST_BUTTONS)) {
        buttonWidth = buttonHeight = 9;
        indent = std::max(indent, unsigned(std::max(16, buttonWidth + 5)));
    }
}

void wxTreeListMainWindow2::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    // The bounding box of the damaged region is painted, so rows lying between two separate
    // damaged spots are drawn as well.
    PaintRegion(dc, GetUpdateRegion().GetBox(), HasFocus());
}

// Paints the rows that meet the box, given in window coordinates, and returns how many were drawn.
// The focus state is passed in and kept in a member for paintRow.
uint64_t wxTreeListMainWindow2::PaintRegion(wxDC& dc, const wxRect& box, bool focused)
{
    // Pending layout has to be done before the scroll position and row count are used below. The
    // flag is shared with OnIdle, so whichever comes first does the work.
    if (dirty) {
        dirty = false;
        UpdateScrollRange();
    }
    paintFocused = focused;
    lightColour = wxSystemSettings::GetColour(wxSYS_COLOUR_3DLIGHT);
    // Must come before the rows are drawn, because it can widen the indent that their positions
    // depend on.
    computeButtonSize();
    dc.SetBrush(wxBrush(GetBackgroundColour()));
    dc.SetPen(*wxTRANSPARENT_PEN);
    // The background is filled before DoPrepareDC, while the device context still uses window
    // coordinates like the box. After that call drawing is in scrolled coordinates, which the rows
    // use.
    dc.DrawRectangle(box);
    DoPrepareDC(dc);
    if (!root || !header)
        return 0;
    const wxPoint top = CalcUnscrolledPosition(box.GetTopLeft());
    const wxPoint bottom = CalcUnscrolledPosition(box.GetBottomRight());
    const uint64_t rows = VisibleRowCount();
    // Rows begin at y 2. A box that ends above that holds none, and its negative offset would turn
    // into a huge number in the unsigned conversion below.
    if (rows == 0 || bottom.y < 2)
        return 0;
    const uint64_t height = uint64_t(std::max(1, lineHeight));
    // With rows 20 high, a box from y 45 to 100 gives first row 43 / 20 = 2 and last row 98 / 20 =
    // 4, so three rows are drawn if the tree has that many.
    const uint64_t first = top.y > 2 ? uint64_t(top.y - 2) / height : 0;
    const uint64_t last = std::min(rows - 1, uint64_t(bottom.y - 2) / height);
    uint64_t painted = 0;
    // Only the first row is looked up by its number; the rest are reached by walking on from it,
    // which must keep in step with the row counter.
    wxTreeListItem2* item = ItemAtRow(first);
    for (uint64_t row = first; item && row <= last; ++row) {
        paintRow(dc, item, row);
        ++painted;
        item = nextExpanded(item);
    }
    return painted;
}

void wxTreeListMainWindow2::paintButton(wxDC& dc, const wxTreeListItem2* item, const wxRect& box)
{
    if (buttonsImageList && buttonsImageList->GetImageCount() > 0) {
        // Image order is collapsed, expanded, selected collapsed, selected expanded, so a selected
        // open item uses index 3. The cap keeps a shorter list from being indexed past its end.
        int index = item->IsExpanded() ? 1 : 0;
        if (item->selected)
            index += 2;
        index = std::min(index, buttonsImageList->GetImageCount() - 1);
        buttonsImageList->Draw(index, dc, box.x, box.y, wxIMAGELIST_DRAW_TRANSPARENT);
        return;
    }
    if (HasFlag(wxTL2_TWIST_BUTTONS)) {
        dc.SetPen(wxPen(GetForegroundColour()));
        dc.SetBrush(wxBrush(GetForegroundColour()));
        wxPoint points[3];
        // The triangle points down for an open item and right for a closed one. In a 9 by 9 box at
        // the origin the open one has its corners at (0,2), (8,2) and (4,7).
        if (item->IsExpanded()) {
            points[0] = wxPoint(box.x, box.y + 2);
            points[1] = wxPoint(box.x + box.width - 1, box.y + 2);
            points[2] = wxPoint(box.x + box.width / 2, box.y + box.height - 2);
        } else {
            points[0] = wxPoint(box.x + 2, box.y);
            points[1] = wxPoint(box.x + box.width - 2, box.y + box.height / 2);
            points[2] = wxPoint(box.x + 2, box.y + box.height - 1);
        }
        dc.DrawPolygon(3, points);
        return;
    }
    wxRendererNative::Get().DrawTreeItemButton(this, dc, box, item->IsExpanded() ? int(wxCONTROL_EXPANDED) : 0);
}

// Draws this row's share of the connecting lines: a short branch to the item, the vertical piece
// at its own level and those of its ancestors. Each row draws just its own height, and the pieces
// join up between neighbouring rows.
void wxTreeListMainWindow2::paintLines(wxDC& dc, const wxTreeListItem2* item, uint64_t row, int top)
{
    (void)row;
    if (HasFlag(wxTL2_NO_LINES))
        return;
    const bool hideRoot = HasFlag(wxTL2_HIDE_ROOT);
    dc.SetPen(dottedPen);
    const int centreY = top + lineHeight / 2;
    // Half an indent left of the content, the same centre paintRow uses for the button, so the
    // lines run into it. With content at 40 and indent 16 the line is at 30 and the branch ends at
    // 38.
    const int lineX = contentX(item) - int(indent) / 2 - 2;
    const bool atRootLevel = item == root || (hideRoot && item->parent == root);
    if (atRootLevel && !HasFlag(wxTL2_LINES_AT_ROOT) && item == root)
        return;
    dc.DrawLine(lineX, centreY, contentX(item) - 2, centreY);
    bool hasNext = item->parent && item->IndexInParent() + 1 < item->parent->children.size();
    const bool hasPrevRow = !(item == root || (hideRoot && item->parent == root && item->IndexInParent() == 0));
    // The vertical piece reaches up unless this is the topmost row, and down only if a later
    // sibling follows. The last child therefore gets a corner that stops at the middle of the row.
    dc.DrawLine(lineX, hasPrevRow ? top : centreY, lineX, hasNext ? top + lineHeight : centreY);
    // Continuation lines of the ancestors that have later siblings.
    int x = lineX;
    // Goes one indent left for each level. The loop stops before the root, which has no siblings.
    for (const wxTreeListItem2* a = item->parent; a && a->parent; a = a->parent) {
        x -= int(indent);
        if (a->IndexInParent() + 1 < a->parent->children.size())
            dc.DrawLine(x, top, x, top + lineHeight);
    }
}

// Draws one row from back to front: the item's own background, selection, outlines, then the
// cells, and the grid lines last. The order matters, as later steps paint over earlier ones.
void wxTreeListMainWindow2::paintRow(wxDC& dc, wxTreeListItem2* item, uint64_t row)
{
    const int top = RowTop(row);
    const int total = header->GetWidth();
    const bool focused = paintFocused;
    const bool fullRow = HasFlag(wxTL2_FULL_ROW_HIGHLIGHT);

    if (item->attr && item->attr->background.IsOk()) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(item->attr->background));
        dc.DrawRectangle(0, top, total, lineHeight);
    }
    if (fullRow) {
        if (item->selected) {
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(focused ? highlightBrush : unfocusedBrush);
            dc.DrawRectangle(0, top, total, lineHeight);
            // The current cell is painted over the row highlight, so keyboard moves between
            // columns can be seen. The column index is checked before the header is asked about
            // it.
            if (focused && item == current && currentColumn >= 0 && currentColumn < columnCount() &&
                header->GetColumn(currentColumn).IsShown()) {
                dc.SetBrush(wxBrush(wxColour(255, 128, 0)));
                dc.DrawRectangle(header->GetColumnLeft(currentColumn), top, header->GetColumn(currentColumn).GetWidth(),
                                 lineHeight);
            }
        } else if (item == current && focused) {
            dc.SetPen(wxPen(highlightBrush.GetColour()));
            dc.SetBrush(*wxTRANSPARENT_BRUSH);
            dc.DrawRectangle(0, top, total, lineHeight);
        }
    }
    if (item == dragItem) {
        dc.SetPen(wxPen(highlightBrush.GetColour()));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(0, top, total, lineHeight);
    }

    // The font has to be set before any text is measured, since both the character height and the
    // text extents depend on it.
    dc.SetFont(fontOf(item));
    const int charHeight = dc.GetCharHeight();
    const wxColour textColour =
        item->attr && item->attr->text.IsOk() ? item->attr->text : owner->GetForegroundColour();
    dc.SetTextForeground(textColour);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);

    int imgW = 0, imgH = 0;
    if (imageList && imageList->GetImageCount() > 0)
        imageList->GetSize(0, imgW, imgH);
    const int count = columnCount();
    for (int c = 0; c < count; ++c) {
        const wxTreeListColumnInfo2& info = header->GetColumn(c);
        if (!info.IsShown())
            continue;
        const int left = header->GetColumnLeft(c);
        const int width = info.GetWidth();
        if (width <= 0)
            continue;
        const wxString text = cellText(item, c);
        // Keeps long text and images inside their own column. The clipping ends with each pass of
        // the loop, so it does not affect the next column.
        wxDCClipper clip(dc, wxRect(left, top, width, lineHeight));
        int x = c == mainColumn ? contentX(item) : left + 2;
        if (c == mainColumn) {
            // Lines are drawn before the button, which then covers the point where they cross.
            paintLines(dc, item, row, top);
            if (item->HasPlus() && hasButtonZone() && (HasFlag(wxTL2_HAS_BUTTONS) || HasFlag(wxTL2_TWIST_BUTTONS) ||
                                                       buttonsImageList)) {
                const int cx = x - int(indent) / 2 - 2;
                const int cy = top + lineHeight / 2;
                paintButton(dc, item, wxRect(cx - buttonWidth / 2, cy - buttonHeight / 2, buttonWidth, buttonHeight));
            }
        }
        if (c == mainColumn && HasFlag(wxTL2_CHECKBOX)) {
            const int flags = item->checkState == wxCHK_CHECKED        ? int(wxCONTROL_CHECKED)
                              : item->checkState == wxCHK_UNDETERMINED ? int(wxCONTROL_UNDETERMINED)
                                                                       : 0;
            wxRendererNative::Get().DrawCheckBox(
                this, dc, wxRect(wxPoint(x, top + (lineHeight - checkSize.GetHeight()) / 2), checkSize), flags);
            x += checkZoneWidth();
        }
        const int image = imageOf(item, c);
        const bool hasImage = image >= 0 && imageList && image < imageList->GetImageCount();
        // Measuring text is dear: only aligned columns and the main column's highlight need it.
        const bool measure = !text.empty() && (info.GetAlignment() != 0 || (!fullRow && item->selected && c == mainColumn));
        // Text that was not measured gets width 0 and the plain character height, which is enough
        // to centre it vertically.
        const wxSize extent = measure ? dc.GetTextExtent(text) : wxSize(0, charHeight);
        int shift = 0;
        // In a column 100 wide, text of 40 with an image of 16 and no column lines takes 58, so
        // right alignment shifts it by 42 and centring by 21.
        const int content = extent.GetWidth() + (hasImage ? imgW : 0) + 2 + (HasFlag(wxTL2_COLUMN_LINES) ? 1 : 0);
        if (info.GetAlignment() == wxTREELIST2_ALIGN_RIGHT)
            shift = width - content;
        else if (info.GetAlignment() == wxTREELIST2_ALIGN_CENTRE)
            shift = (width - content) / 2;
        // The main column keeps its place in the tree whatever its alignment. Content wider than
        // its column gives a negative shift, which is raised to 0 so that the start of the text
        // stays visible.
        if (c != mainColumn)
            x += std::max(0, shift);
        if (!fullRow && item->selected && c == mainColumn) {
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(focused ? highlightBrush : unfocusedBrush);
            // Without full-row highlight only the text is marked, with one pixel to spare on each
            // side; the image before it stays outside.
            dc.DrawRectangle(x + (hasImage ? imgW + 2 : 0) - 1, top, extent.GetWidth() + 2, lineHeight);
        }
        if (hasImage) {
            imageList->Draw(image, dc, x, top + (lineHeight - imgH) / 2, wxIMAGELIST_DRAW_TRANSPARENT);
            x += imgW + 2;
        }
        if (!text.empty())
            dc.DrawText(text, x, top + (lineHeight - extent.GetHeight()) / 2);
    }

    const wxColour& light = lightColour;
    if (HasFlag(wxTL2_ROW_LINES)) {
        dc.SetPen(wxPen(light));
        dc.DrawLine(0, top, total, top);
        dc.DrawLine(0, top + lineHeight - 1, total, top + lineHeight - 1);
    }
    if (HasFlag(wxTL2_COLUMN_LINES)) {
        dc.SetPen(wxPen(light));
        for (int c = 0; c < count; ++c) {
            const wxTreeListColumnInfo2& info = header->GetColumn(c);
            if (!info.IsShown())
                continue;
            // The line takes the last pixel inside the column, the one set aside in the content
            // width above: a column at 100 with width 80 has it at 179.
            const int x = header->GetColumnLeft(c) + info.GetWidth() - 1;
            dc.DrawLine(x, top, x, top + lineHeight);
        }
    }
}
