/*
 * Draws a one-row table as a filled curve over its X breakpoints, with axes, grid and labels. Each
 * paint works out the limits and column pixels afresh in paint(), and drawAxes() and then
 * drawCurve() share them through members, so neither can run before that step. The axes go down
 * first, from a picture kept between paints, and the curve covers them. The text rectangles of the
 * value and breakpoint labels are recorded as they are drawn. Selection is read from the grid and
 * changes only pens and markers.
 */
#include "ui/table3d/graph_2d.h"

#include "model/memorymap/memory_map_entry.h"
#include "model/memorymap/table_entry.h"
#include "model/memorymap/table_model.h"
#include "foundation/configuration.h"
#include "foundation/dialog_sizing.h"
#include "ui/table3d/table3d.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>

#include <algorithm>

namespace {
// With these margins the plot starts at x = 7 + 36 + 7 = 50. The literals in paint() depend on
// them: the 50 there is plotLeft, and plotWidth = w - 66 leaves 16 pixels free at the right.
constexpr int topMargin = 7;
constexpr int sideMargin = 36;
constexpr int plotLeft = topMargin + sideMargin + topMargin;

// The option holds red in its lowest byte, then green, then blue: 0xFF8040 gives red 64, green
// 128, blue 255. It is read on every call, so a changed option shows at the next paint.
wxColour table2dColour()
{
    const int32_t packed = theConfiguration.getOption(4);
    return wxColour(packed & 0xFF, (packed >> 8) & 0xFF, (packed >> 16) & 0xFF);
}
} // namespace

// The mouse and erase handlers are empty and don't skip their events, so these events get no
// default handling here.
wxBEGIN_EVENT_TABLE(eGraph2D, wxPanel)
    EVT_PAINT(eGraph2D::onPaint)
    EVT_MOUSE_EVENTS(eGraph2D::onMouse)
    EVT_ERASE_BACKGROUND(eGraph2D::onEraseBackground)
wxEND_EVENT_TABLE()

eGraph2D::eGraph2D(wxWindow* parent, eTableModel* model, eTable3D* grid)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(10, 10), wxFULL_REPAINT_ON_RESIZE | wxCLIP_CHILDREN, "panel"),
      model(model), grid(grid), thinPen(wxColour(1, 0, 0), 1, wxPENSTYLE_SOLID),
      thickPen(wxColour(1, 0, 0), 2, wxPENSTYLE_SOLID), markerBrush(wxColour(255, 255, 32), wxBRUSHSTYLE_SOLID)
{
    // wxAutoBufferedPaintDC in onPaint() requires this background style; the paint covers the
    // whole client area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
}

void eGraph2D::onPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    paint(dc, GetClientSize());
}

// A 2D table has only row 0. Without a grid nothing counts as selected.
bool eGraph2D::selected(int column) const { return grid && grid->isCellSelected(column, 0); }

void eGraph2D::paint(wxDC& dc, const wxSize& size)
{
    // Cleared before any return, so a paint that draws nothing also leaves no labels of an earlier
    // one.
    drawnValues.clear();
    drawnBreakpoints.clear();
    const eMemoryMapTblEntry* table = model ? model->getTable() : nullptr;
    const int w = size.x;
    const int h = size.y;
    const int plotWidth = w - 66;
    const int plotHeight = h - 43;
    const int cols = table ? model->getColumnCount() : 0;
    // Without a table the scale stays 0 to 1. With one, the raw limits are divided here so that
    // labels and curve use the same units.
    low = 0.0;
    high = 1.0;
    if (table) {
        const double d = memoryMapCodec::usableDivider(table->divider);
        low = table->min / d;
        high = table->max / d;
    }
    xPositions.assign(size_t(std::max(cols, 0)), 0.0f);
    columnX.assign(xPositions.size(), 0);
    for (int i = 0; i < cols; i++) {
        xPositions[size_t(i)] = float(model->getXBinPosition(i));
        // In a window 466 pixels wide plotWidth is 400, so a breakpoint at position 0.5 lands on
        // 50 + 200 = 250.
        columnX[size_t(i)] = int(50 + plotWidth * xPositions[size_t(i)]);
    }
    if (w <= 0 || h <= 0)
        return;
    drawAxes(dc, w, h, plotWidth, plotHeight);
    // drawCurve() reads the column before the last one, so it needs at least two.
    if (cols >= 2)
        drawCurve(dc, plotHeight);
}

// May depend only on the size and columnX, since drawAxes() compares just these to decide whether
// the kept picture still holds. Anything else drawn here would go stale.
void eGraph2D::drawFrame(wxDC& dc, int w, int h, int plotWidth, int plotHeight)
{
    const int top = topMargin;
    const int left = plotLeft;
    const int bottom = top + plotHeight;

    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(0, -5, w, h + 5);

    dc.SetPen(thinPen);
    for (int x : columnX)
        dc.DrawLine(x, bottom, x, bottom + 6);
    for (int k = 0; k <= 10; k++) {
        const int y = int(bottom - k * plotHeight / 10.0);
        dc.DrawLine(left - 1, y, left - 6, y);
    }

    dc.SetPen(wxPen(wxColour(192, 192, 192), 1, wxPENSTYLE_DOT));
    // Starts at 1: the first column gets a tick but no dotted line.
    for (size_t i = 1; i < columnX.size(); i++)
        dc.DrawLine(columnX[i], top, columnX[i], bottom);
    for (int k = 0; k <= 10; k++) {
        const int y = int(bottom - k * plotHeight / 10.0);
        dc.DrawLine(left, y, left + plotWidth, y);
    }

    dc.SetPen(wxPen(*wxBLACK, 2, wxPENSTYLE_SOLID));
    dc.DrawLine(left - 1, bottom, left - 1, top);
    dc.DrawLine(left - 1, bottom + 1, left + plotWidth - 1, bottom + 1);
}

void eGraph2D::drawAxes(wxDC& dc, int w, int h, int plotWidth, int plotHeight)
{
    const int top = topMargin;
    const int left = plotLeft;
    const int bottom = top + plotHeight;
    const eMemoryMapTblEntry* table = model ? model->getTable() : nullptr;

    // Ticks, dotted grid and axes change only with the size and the breakpoints; dotted lines
    // are slow to draw, so they are kept in a picture between paints.
    if (!frameCache.IsOk() || frameSize != wxSize(w, h) || frameColumns != columnX) {
        // The memory DC ends with this block, which releases the bitmap before DrawBitmap uses it.
        // New breakpoints that fall on the same pixels keep the old picture.
        frameCache = wxBitmap(w, h);
        wxMemoryDC cache(frameCache);
        drawFrame(cache, w, h, plotWidth, plotHeight);
        frameSize = wxSize(w, h);
        frameColumns = columnX;
    }
    dc.DrawBitmap(frameCache, 0, 0);

    // Keeps the text about 12 pixels high whatever the resolution: 96 DPI gives 9 points, 144 DPI
    // gives 6.
    const int points = std::max(1, 864 / std::max(1, screenDpiX()));
    dc.SetFont(wxFont(wxFontInfo(points).Family(wxFONTFAMILY_DEFAULT)));
    dc.SetTextForeground(*wxBLACK);
    if (!table)
        return;

    // Only chooses the number format, as low and high are already divided: 1 prints whole numbers,
    // cut towards zero, anything else prints one decimal.
    int effectiveDivider = model->getDivisor();
    if (effectiveDivider == 0)
        effectiveDivider = int(table->divider);
    int widest = 0;
    for (int k = 0; k <= 10; k++) {
        const double value = low + k * (high - low) / 10.0;
        const wxString text = effectiveDivider == 1 ? wxString::Format("%d", int(value)) : wxString::Format("%.1f", value);
        wxCoord tw = 0, th = 0;
        dc.GetTextExtent(text, &tw, &th);
        widest = std::max(widest, int(tw));
        const int x = left - tw - 5;
        const int y = top + plotHeight - 1 - th / 2 - (k * plotHeight) / 10;
        dc.DrawText(text, x, y);
        drawnValues.push_back({text, wxRect(x, y, tw, th)});
    }

    const bool fractional = model->isXAxisFractional();
    // Labels that would touch their left neighbour are left out. With texts 20 pixels wide, one
    // centred at 50 sets rightEnd to 62; a column at 70 would start at 60 and is skipped, one at
    // 74 starts at 64 and is drawn.
    int rightEnd = 0;
    for (size_t i = 0; i < columnX.size(); i++) {
        const float value = model->getXBinValue(int(i));
        const wxString text = fractional ? wxString::Format("%.1f", value) : wxString::Format("%d", int(value));
        wxCoord tw = 0, th = 0;
        dc.GetTextExtent(text, &tw, &th);
        const int candidate = columnX[i] - tw / 2;
        if (candidate <= rightEnd)
            continue;
        dc.DrawText(text, candidate, bottom + 5);
        drawnBreakpoints.push_back({text, wxRect(candidate, bottom + 5, tw, th)});
        rightEnd = columnX[i] + tw / 2 + 2;
    }

    wxCoord tw = 0, th = 0;
    const wxString xTitle = model->getXAxisCaption();
    dc.GetTextExtent(xTitle, &tw, &th);
    dc.DrawText(xTitle, plotWidth / 2 + left - tw / 2, bottom + 19);

    // Text turned by 90 degrees runs upwards from its start point, hence half its width is added
    // to the middle of the plot. The widest value label moves the title left, clear of the
    // numbers.
    const wxString yTitle = wxString::Format("%s (%s)", table->desc, table->unit);
    dc.GetTextExtent(yTitle, &tw, &th);
    dc.DrawRotatedText(yTitle, (left - widest - 18) / 2, plotHeight / 2 + top + tw / 2, 90.0);
}

void eGraph2D::drawCurve(wxDC& dc, int plotHeight)
{
    const int bottom = topMargin + plotHeight;
    const int cols = int(columnX.size());
    const double span = high - low;
    std::vector<int> ys(size_t(cols), bottom);
    for (int i = 0; i < cols; i++) {
        // Limits 0 to 100, a plot 200 high and a value of 25 give 207 - 50 = 157. Equal limits
        // would divide by zero, so the curve then lies on the bottom line.
        const double normalized = span == 0.0 ? 0.0 : (model->getCellValue(i, 0) - low) / span;
        ys[size_t(i)] = int(bottom - normalized * plotHeight);
    }
    const wxBrush fill(table2dColour(), wxBRUSHSTYLE_SOLID);
    const wxBrush grey(wxColour(128, 128, 128), wxBRUSHSTYLE_SOLID);
    // Each step draws the marker of its left column only, after the areas on both sides of it are
    // filled; otherwise the next area would cover half the marker.
    for (int f = 0; f + 1 < cols; f++) {
        const int x0 = columnX[size_t(f)], x1 = columnX[size_t(f + 1)];
        const int y0 = ys[size_t(f)], y1 = ys[size_t(f + 1)];
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(fill);
        const wxPoint area[] = {{x0, bottom}, {x0, y0}, {x1, y1}, {x1, bottom}};
        dc.DrawPolygon(4, area, 0, 0, wxODDEVEN_RULE);
        dc.SetPen(selected(f) || selected(f + 1) ? thickPen : thinPen);
        dc.DrawLine(x0, y0, x1, y1);
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(grey);
        dc.DrawEllipse(x0 - 3, y0 - 3, 6, 6);
        dc.SetBrush(markerBrush);
        if (selected(f))
            dc.DrawEllipse(x0 - 4, y0 - 4, 8, 8);
        else if (selected(f + 1) || (f > 0 && selected(f - 1)))
            dc.DrawEllipse(x0 - 3, y0 - 3, 6, 6);
    }
    // The last column is no segment's left end, so its marker is drawn here.
    const int last = cols - 1;
    const int x = columnX[size_t(last)], y = ys[size_t(last)];
    dc.SetPen(*wxBLACK_PEN);
    if (selected(last)) {
        dc.SetBrush(markerBrush);
        dc.DrawEllipse(x - 4, y - 4, 8, 8);
    } else if (selected(last - 1)) {
        dc.SetBrush(markerBrush);
        dc.DrawEllipse(x - 3, y - 3, 6, 6);
    } else {
        dc.SetBrush(grey);
        dc.DrawEllipse(x - 3, y - 3, 6, 6);
    }
}
