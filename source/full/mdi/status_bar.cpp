/*
 * Draws a row of panes into a buffered paint and tracks which pane the pointer is on. Setters
 * change a pane's stored state, and those that alter its value, bitmap or cells also request a
 * repaint; the picture is always built from that state in onPaint. Panes are addressed by their
 * position in the list, and a setter ignores an index outside it. The left edges are not stored:
 * painting, hit testing and paneStart each add up the visible widths from firstX, so the three
 * walks have to agree.
 */
#include "full/mdi/status_bar.h"

#include "foundation/dialog_sizing.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>

#include <algorithm>
#include <wx/settings.h>

wxBEGIN_EVENT_TABLE(eStatusBar, wxPanel)
    EVT_PAINT(eStatusBar::onPaint)
    EVT_MOUSE_EVENTS(eStatusBar::onMouse)
    EVT_LEAVE_WINDOW(eStatusBar::onMouseLeave)
    EVT_ERASE_BACKGROUND(eStatusBar::onEraseBackground)
wxEND_EVENT_TABLE()

namespace {
const wxColour barGrey(208, 208, 208);
const wxColour barPale(224, 224, 224);
const wxColour barDark(160, 160, 160);
constexpr int paneGap = 5;
constexpr int firstX = 3;
} // namespace

// For example 0xFF8000 gives red 0, green 128, blue 255.
wxColour eStatusBar::colourFromInt(uint32_t rgb) { return wxColour(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }

// The paint background style tells wxWidgets that onPaint covers the whole area, so nothing is
// erased first and the buffered drawing does not flicker. The height follows the display factor:
// 16 at 1.25 gives 20.
eStatusBar::eStatusBar(wxWindow* frame)
    : wxPanel(frame, wxID_ANY, wxDefaultPosition, wxSize(200, 16), 0x00610002, "panel"),
      height(int(16 * dpiScaleX))
{
    font = GetFont();
    font.SetPointSize(8);
    font.SetWeight(wxFONTWEIGHT_BOLD);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
}

// The new pane's index is the pane count before the call, so the order of the calls fixes the
// indexes used everywhere else. The cells are preset to '?' but stay undrawn while cellCount is 0,
// until setPaneCells raises it.
void eStatusBar::appendPane(int width, const wxString& label, const wxString& value, const wxString& tooltip,
                            uint32_t textColour, uint32_t background, bool twoPart, bool visible)
{
    auto p = std::make_unique<eStatusPane>();
    p->width = int(width * dpiScaleX);
    p->label = label;
    p->value = value;
    p->tooltip = tooltip;
    p->twoPart = twoPart;
    p->visible = visible;
    p->textColour = colourFromInt(textColour);
    p->background = colourFromInt(background);
    for (auto& c : p->cells)
        c = '?';
    for (int i = 0; i < 4; ++i)
        p->cellPalette[i] = p->textColour;
    panes.push_back(std::move(p));
}

// Refresh only marks the bar as needing a paint, so several setters in a row can end in one paint.
// The counter counts requests, not paints.
void eStatusBar::repaint()
{
    ++repaintCount;
    Refresh(false);
}

void eStatusBar::setPane(int index, const wxString& value, const wxColour& textColour, const wxColour& background)
{
    if (!valid(index))
        return;
    eStatusPane& p = *panes[size_t(index)];
    p.value = value;
    p.textColour = textColour;
    p.background = background;
    repaint();
}

void eStatusBar::setPaneNumber(int index, float number, const wxColour& textColour, const wxColour& background)
{
    setPane(index, wxString::Format("%.3f", double(number)), textColour, background);
}

void eStatusBar::setPaneBitmap(int index, const wxBitmap& bitmap)
{
    if (!valid(index))
        return;
    panes[size_t(index)]->bitmap = bitmap;
    repaint();
}

// Asks for no repaint, and neither do the tooltip and width setters below: the change shows with
// the next paint.
void eStatusBar::setPaneLabel(int index, const wxString& text)
{
    if (valid(index))
        panes[size_t(index)]->label = text;
}

void eStatusBar::setPaneTooltip(int index, const wxString& text)
{
    if (valid(index))
        panes[size_t(index)]->tooltip = text;
}

// Takes the unscaled width and truncates after scaling: 55 at 1.5 is stored as 82. It replaces a
// width that fitPaneTo has widened.
void eStatusBar::setPaneWidth(int index, int width)
{
    if (valid(index))
        panes[size_t(index)]->width = int(width * dpiScaleX);
}

// Copies all 22 entries whatever count says, so both arrays must be full length; count only limits
// how many are drawn.
void eStatusBar::setPaneCells(int index, const wxChar cells[22], uint8_t count, const uint8_t colourIndexes[22],
                              const wxColour palette[5])
{
    if (!valid(index))
        return;
    eStatusPane& p = *panes[size_t(index)];
    for (int i = 0; i < 22; ++i) {
        p.cells[i] = cells[i];
        p.cellColourIndexes[i] = colourIndexes[i];
    }
    p.cellCount = count;
    for (int i = 0; i < 5; ++i)
        p.cellPalette[i] = palette[i];
    repaint();
}

// Only ever widens. The text is measured in the font used for painting, and one pixel is added so
// that shownText, which cuts what is wider than the pane, keeps it whole.
void eStatusBar::fitPaneTo(int index, const std::vector<wxString>& values)
{
    if (!valid(index))
        return;
    eStatusPane& p = *panes[size_t(index)];
    // Measured as the buffered paint draws: on a bitmap.
    wxBitmap scratch(1, 1);
    wxMemoryDC dc(scratch);
    dc.SetFont(font);
    for (const wxString& value : values)
        p.width = std::max(p.width, dc.GetTextExtent(p.label + value).x + 1);
}

// Hidden panes take no room, not even the gap. With two visible panes 85 wide, the first starts at
// 3 and the second at 3 + 85 + 5 = 93.
int eStatusBar::paneStart(int index) const
{
    if (!valid(index) || !panes[size_t(index)]->visible)
        return -1;
    int x = firstX;
    for (int i = 0; i < index; ++i)
        if (panes[size_t(i)]->visible)
            x += panes[size_t(i)]->width + paneGap;
    return x;
}

// Drops characters from the end until the text fits, so the value is cut before the label. Sets
// the bar's font on dc and leaves it selected.
wxString eStatusBar::shownText(int index, wxDC& dc) const
{
    if (!valid(index))
        return wxString();
    const eStatusPane& p = *panes[size_t(index)];
    dc.SetFont(font);
    wxString text = p.label + p.value;
    while (!text.empty() && dc.GetTextExtent(text).x > p.width)
        text.RemoveLast();
    return text;
}

// Cells stand in groups of four, with 5 pixels before each group and 14 before cell 16, where the
// last six begin. With cells 6 wide and x0 = 100, the first four are at 105, 111, 117 and 123, and
// the fifth at 129 + 5 = 134. A count above 22 is cut to the array's size.
std::vector<int> eStatusBar::cellPositions(int index, int x0, wxDC& dc) const
{
    std::vector<int> xs;
    if (!valid(index))
        return xs;
    const eStatusPane& p = *panes[size_t(index)];
    dc.SetFont(font);
    int x = x0;
    const int count = std::min<int>(p.cellCount, 22);
    for (int i = 0; i < count; ++i) {
        if (i == 0 || i == 4 || i == 8 || i == 12)
            x += 5;
        else if (i == 16)
            x += 14;
        xs.push_back(x);
        x += dc.GetTextExtent(wxString(p.cells[i])).x;
    }
    return xs;
}

// The background starts one pixel left of x and so fills the last pixel of the gap before the
// pane. The index is not checked here; onPaint passes only indexes from its own walk.
void eStatusBar::drawPane(wxDC& dc, int index, int x, int h)
{
    const eStatusPane& p = *panes[size_t(index)];
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(p.background));
    dc.DrawRectangle(x - 1, 1, p.width + 1, h - 2);
    int room = p.width;
    if (p.bitmap.IsOk()) {
        const int bw = p.bitmap.GetWidth();
        dc.DrawBitmap(p.bitmap, x + p.width - bw + 2, 0, true);
        room = p.width - bw + 4;
    }
    dc.SetTextForeground(p.textColour);
    int cellStart;
    if (p.twoPart) {
        dc.DrawText(p.label, x, 2);
        // Right-aligned in what the bitmap leaves: without a bitmap, a value 20 wide in a pane 55
        // wide starts at x + 34.
        dc.DrawText(p.value, x + room - dc.GetTextExtent(p.value).x - 1, 2);
        cellStart = x + p.width;
    } else {
        const wxString text = shownText(index, dc);
        dc.DrawText(text, x, 2);
        cellStart = x + dc.GetTextExtent(text).x;
    }
    const std::vector<int> xs = cellPositions(index, cellStart, dc);
    for (size_t i = 0; i < xs.size(); ++i) {
        // Clamped to 4, the last palette entry, so a larger index cannot read past the palette.
        const uint8_t colour = std::min<uint8_t>(p.cellColourIndexes[i], 4);
        dc.SetTextForeground(p.cellPalette[colour]);
        // The filled circle gets an "o" drawn beneath it at the same place.
        if (p.cells[i] == wxChar(0x25CF))
            dc.DrawText("o", xs[i], 0);
        dc.DrawText(wxString(p.cells[i]), xs[i], p.cells[i] == '?' ? 2 : 0);
    }
}

void eStatusBar::onPaint(wxPaintEvent&)
{
    wxBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    const int w = size.x;
    const int h = size.y;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(barGrey));
    dc.DrawRectangle(0, 0, w, h);
    // The height runs past the bottom edge and is clipped, so this fills everything from row 15
    // down.
    dc.SetBrush(wxBrush(barPale));
    dc.DrawRectangle(0, 15, w, h);
    dc.SetBrush(wxBrush(barDark));
    dc.DrawRectangle(0, 0, w, 1);
    dc.SetFont(font);
    int x = firstX;
    for (size_t i = 0; i < panes.size(); ++i) {
        if (!panes[i]->visible)
            continue;
        drawPane(dc, int(i), x, h);
        x += panes[i]->width;
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(barPale));
        // The separator takes four of the gap's five pixels: one pale, two grey, one dark. The
        // fifth is covered by the next pane's background.
        dc.DrawRectangle(x, 1, 1, h - 2);
        dc.SetBrush(wxBrush(barGrey));
        dc.DrawRectangle(x + 1, 1, 2, h - 2);
        dc.SetBrush(wxBrush(barDark));
        dc.DrawRectangle(x + 3, 1, 1, h - 2);
        x += paneGap;
    }
    // Drawn after the panes, because the box may stretch over the neighbours to the right.
    if (valid(hover) && !panes[size_t(hover)]->tooltip.empty()) {
        const wxString& tip = panes[size_t(hover)]->tooltip;
        const int tw = dc.GetTextExtent(tip).x;
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(wxBrush(wxColour(255, 240, 183)));
        dc.DrawRectangle(hoverStart, 0, tw + 16, h);
        dc.SetTextForeground(wxColour(0, 0, 16));
        dc.DrawText(tip, hoverStart + 2, 1);
    }
}

// Skipping the event lets other handlers see it, among them onMouseLeave, since EVT_MOUSE_EVENTS
// also catches the leave event and stands earlier in the table.
void eStatusBar::onMouse(wxMouseEvent& event)
{
    event.Skip();
    const int x = event.GetX();
    int start = firstX;
    for (size_t i = 0; i < panes.size(); ++i) {
        const eStatusPane& p = *panes[i];
        if (!p.visible)
            continue;
        if (x >= start && x <= start + p.width) {
            // The start of the tooltip is taken only on entering a pane, so the box stays put and
            // no repaint is asked for while the pointer moves within it.
            if (hover != int(i)) {
                hover = int(i);
                hoverStart = x;
                repaint();
            }
            return;
        }
        start += p.width + paneGap;
    }
}

void eStatusBar::onMouseLeave(wxMouseEvent& event)
{
    hover = -1;
    event.Skip();
}

// Panes that do not apply to the family are appended hidden instead of left out, so an index means
// the same pane in every build. Code elsewhere uses these numbers directly, such as
// devicePaneFirmware = 14, so a new pane in the middle shifts them all.
void buildStatusPanes(eStatusBar& bar, const eFamilyBuild& b)
{
    const uint32_t white = 0xFFFFFF, black = 0x000000, grey = 0xD0D0D0;
    const bool logger = b.zdx || b.jqt;
    bar.appendPane(85, "", "", "Connection status", white, black, false, true);
    bar.appendPane(85, "", "", "USB to CAN adapter", white, black, false, true);
    bar.appendPane(150, "CAN1: ", "", "CAN1 status (seen from PC)", white, black, false, true);
    bar.appendPane(150, "CAN2: ", "", "CAN2 status (seen from device)", white, black, false, true);
    bar.appendPane(160, "USB: ", "", "USB logger state", white, black, false, logger);
    bar.appendPane(150, "GRADE: ", "", "USB buffer usage", white, black, false, logger);
    bar.appendPane(250, "OUTPUTS: ", "", "State of outputs", white, black, false, b.kvq);
    bar.appendPane(55, "TC: ", "", "Total current", white, black, true, b.kvq);
    bar.appendPane(55, "TL: ", "", "Board temperature left", white, black, true, b.kvq);
    bar.appendPane(55, "TR: ", "", "Board temperature right", white, black, true, b.kvq);
    bar.appendPane(55, "TF: ", "", "Flash temperature", white, black, true, b.kvq);
    bar.appendPane(65, "HE: ", "", "Heating energy power (est.)", white, black, true, b.kvq);
    bar.appendPane(55, "T: ", "", "Board temperature", white, black, true, !b.kvq);
    bar.appendPane(18, "SL", "", "Saving log in progress", white, black, false, true);
    bar.appendPane(60, "FW: ", "", "Device firmware version", black, grey, false, true);
    bar.appendPane(32, "", "", "Device type", black, grey, false, true);
    bar.appendPane(320, "", "", "Used resources", black, grey, false, true);
    bar.appendPane(85, "TABLES: ", "", "Free table memory", black, grey, false, true);
    bar.appendPane(80, "NAMES: ", "", "Free name memory", black, grey, false, true);
    bar.appendPane(100, "STACK: ", "", "Stack", white, black, false, false);
    // The connection's and the adapter's words whole, in whatever font the bar has.
    bar.fitPaneTo(0, {"DISCONNECTED", "CONNECTING", "FW UPGRADE", "MAKE PERM."});
    // Fitting comes after the appends, since an index without a pane would be ignored.
    bar.fitPaneTo(1, {"NO ADAPTER"});
}
