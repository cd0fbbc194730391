#include "ui/table3d/table3d.h"

#include "model/memorymap/table_entry.h"
#include "model/memorymap/table_model.h"
#include "foundation/configuration.h"
#include "ui/table3d/text_stamps.h"

#include <wx/dc.h>
#include <wx/graphics.h>
#include <wx/region.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
const wxColour headerFill(243, 243, 243);
const wxColour headerSelected(212, 212, 212);
const wxColour headerBorder(85, 85, 85);
const wxColour selectionBlue(117, 179, 255);

double axisDivider(const eTableAxis& axis) { return axis.hasChannelEntry ? axis.channelEntry.divider : 1.0; }

// A one-pixel outline with mitred corners: the toolkit strokes it as plain boxes, twice as
// fast as round corners (whose antialiased corner pixels were a shade off the line colour).
wxPen outlinePen(const wxColour& colour)
{
    wxPen pen(colour, 1);
    pen.SetJoin(wxJOIN_MITER);
    pen.SetCap(wxCAP_BUTT);
    return pen;
}

// What one drawing keeps for its cells (GUI thread only): their texts, formatted once, and
// the outline pen while no overlay has replaced it.
struct eCellTexts {
    bool stamped = false;
    bool direct = false;  // texts through the DC's graphics context
    // The context's font in each text colour, made once per drawing (setting the DC's text
    // colour makes the context a new font each time), and whether the context holds one of
    // them rather than what the DC believes it holds.
    std::vector<std::pair<wxColour, wxGraphicsFont>> fonts;
    wxColour contextColour;
    bool contextFont = false;
    int32_t rows = 0;
    std::vector<wxString> texts;  // index x * rows + y
    wxPen gridPen;
    bool penSet = false;
};
eCellTexts cellTexts;

// Gives the context back the font and colour the DC set on it.
void restoreContextFont(wxDC& dc)
{
    if (!cellTexts.contextFont)
        return;
    cellTexts.contextFont = false;
    if (wxGraphicsContext* gc = dc.GetGraphicsContext())
        gc->SetFont(dc.GetFont(), dc.GetTextForeground());
}

// The text from its stamp where there is one, else drawn. The DC's DrawText hands the text to
// its graphics context and then lays it out a second time only to grow a bounding box that
// nothing here reads: the context draws the very same pixels at half the cost.
void drawCellText(wxDC& dc, const wxString& text, const wxColour& colour, int x, int y)
{
    if (cellTexts.stamped && tableTextStamps().draw(dc, text, colour, x, y))
        return;
    wxGraphicsContext* gc = cellTexts.direct ? dc.GetGraphicsContext() : nullptr;
    if (gc && !text.empty() && text.find('\n') == wxString::npos) {
        if (!cellTexts.contextFont || cellTexts.contextColour != colour) {
            auto held = std::find_if(cellTexts.fonts.begin(), cellTexts.fonts.end(),
                                     [&colour](const auto& f) { return f.first == colour; });
            if (held == cellTexts.fonts.end())
                held = cellTexts.fonts.insert(held, {colour, gc->CreateFont(dc.GetFont(), colour)});
            gc->SetFont(held->second);
            cellTexts.contextColour = colour;
            cellTexts.contextFont = true;
        }
        gc->DrawText(text, x, y);
        return;
    }
    restoreContextFont(dc);
    dc.SetTextForeground(colour);
    dc.DrawText(text, x, y);
}
} // namespace

void eTable3D::followLivePoint()
{
    eTableModel* m = commands.model;
    // Without axis channels there is no live point to follow.
    if (!m || !m->hasAxisChannels())
        return;
    const eTableFollow f =
        tableFollowPoint(m->getXLivePosition(), commands.is3D() ? m->getYLivePosition() : 0.0, commands.columns(),
                         commands.rows(), commands.selection);
    commands.selection = f.selection;
    nearPoint = f.near;
}

void eTable3D::draw(wxDC& dc) { drawWithin(dc, nullptr); }

bool eTable3D::reaches(const wxRect& r) const
{
    return !cache.region || cache.region->Contains(r) != wxOutRegion;
}

bool eTable3D::textReaches(int x, int y, const wxSize& extent) const
{
    // The extent is the sum of the characters' widths, a pixel or two off the laid-out one,
    // and antialiased edges reach a pixel further.
    const int slack = 3 + extent.y / 4;
    return reaches(wxRect(x - slack, y - 2, extent.x + 2 * slack, extent.y + 4));
}

void eTable3D::refreshCell(int32_t x, int32_t y)
{
    // The fill reaches a pixel past the cell on each side and its outline one more.
    const wxRect r = getCellRect(x, y);
    RefreshRect(wxRect(r.x - 2, r.y - 2, int(getCellWidth() + 4.5f), int(getCellHeight() + 4.5f)), false);
}

void eTable3D::refreshLiveLineX(double px)
{
    if (!commands.model || commands.columns() == 0)
        return;
    const wxPoint o = getScrollOrigin();
    RefreshRect(wxRect(liveLineX(px) - 1, o.y - 1, 4, int(float(commands.rows()) * getCellHeight()) + 3), false);
}

void eTable3D::refreshLiveLineY(double py)
{
    if (!commands.model || commands.columns() == 0 || !commands.is3D())
        return;
    const wxPoint o = getScrollOrigin();
    RefreshRect(wxRect(o.x - 1, liveLineY(py) - 1, int(float(commands.columns()) * getCellWidth()) + 4, 4), false);
}

void eTable3D::drawWithin(wxDC& dc, const wxRegion* region)
{
    eTableModel* m = commands.model;
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    if (!m || commands.columns() == 0) {
        dc.DrawText("Initializing", 10, 10);
        return;
    }
    if (followCursor)
        followLivePoint();
    wxFont font = GetFont();
    font.SetFractionalPointSize(getCellFontSize());
    font.SetFamily(wxFONTFAMILY_DEFAULT);
    font.SetStyle(wxFONTSTYLE_NORMAL);
    font.SetWeight(wxFONTWEIGHT_NORMAL);
    dc.SetFont(font);
    // Geometry, focus and the font's character widths once per drawing, not per cell.
    // A paint of a few cells measures no character again: the widths stay while the font does.
    {
        const wxString fontKey = font.GetNativeFontInfoDesc();
        eDrawCache next;
        if (cache.widthsFont == fontKey) {
            std::copy(std::begin(cache.charWidth), std::end(cache.charWidth), std::begin(next.charWidth));
            next.textHeight = cache.textHeight;
        }
        next.widthsFont = fontKey;
        cache = next;
    }
    cache.w = getCellWidth();
    cache.h = getCellHeight();
    cache.origin = getScrollOrigin();
    cache.focused = isFocused();
    cache.region = region;
    cache.active = true;
    struct eEndCache {
        eDrawCache& c;
        ~eEndCache()
        {
            c.active = false;
            c.region = nullptr;
        }
    } endCache{cache};
    const int32_t nc = commands.columns();
    const int32_t nr = commands.rows();
    const eMemoryMapTblEntry* t = commands.table();
    const bool focused = isFocused();
    const eTableSelection& s = commands.selection;
    // The texts first: those not yet stamped are rendered together.
    cellTexts.stamped = tableTextStamps().enabled && eTextStamps::usable(dc);
    cellTexts.direct = tableTextStamps().enabled && dc.GetGraphicsContext() &&
                       dc.GetBackgroundMode() == wxBRUSHSTYLE_TRANSPARENT;
    cellTexts.rows = nr;
    cellTexts.texts.resize(size_t(nc) * size_t(nr));
    cellTexts.gridPen = outlinePen(wxColour(128, 128, 128));
    cellTexts.penSet = false;
    // Which cells reach into the region: the others are neither formatted nor drawn, unless
    // the font is fitted to the widest text of them all.
    std::vector<char> drawn(size_t(nc) * size_t(nr), 1);
    if (region)
        for (int32_t x = 0; x < nc; x++)
            for (int32_t y = 0; y < nr; y++) {
                const wxRect r = getCellRect(x, y);
                drawn[size_t(x) * size_t(nr) + size_t(y)] =
                    reaches(wxRect(r.x - 2, r.y - 2, int(cache.w + 4.5f), int(cache.h + 4.5f)));
            }
    const bool measureAll = fixedFontSize <= 0;
    std::vector<eTextStamps::eRequest> wanted;
    for (int32_t x = 0; x < nc; x++)
        for (int32_t y = 0; y < nr; y++) {
            const size_t k = size_t(x) * size_t(nr) + size_t(y);
            wxString& text = cellTexts.texts[k];
            if (!drawn[k] && !measureAll) {
                text.clear();
                continue;
            }
            text = formatCellValue(x, y);
            if (!drawn[k])
                continue;
            if (cellTexts.stamped) {
                const bool emphasised = s.contains(x, y) && focused && (s.x0 != s.x1 || s.y0 != s.y1);
                wanted.push_back({&text, emphasised && !followCursor ? *wxWHITE : *wxBLACK});
            }
        }
    // The size from the cell's width and an estimate of the characters ran the texts of narrow,
    // tall cells together ("0.000.000.00"): measured, the widest text and label fit the cell.
    if (measureAll) {
        int widest = 0;
        for (const wxString& text : cellTexts.texts)
            widest = std::max(widest, textExtent(dc, text).x);
        for (int32_t x = 0; x < nc; x++)
            widest = std::max(widest, textExtent(dc, formatTableLabel(m->getXBinValue(x), axisDivider(t->xAxis))).x);
        if (yLabels && commands.is3D())
            for (int32_t y = 0; y < nr; y++)
                widest =
                    std::max(widest, textExtent(dc, formatTableLabel(m->getYBinValue(y), axisDivider(t->yAxis))).x);
        const float room = cache.w - std::max(4.0f, cache.w * 0.1f);
        if (fixedFontSize <= 0 && widest > 0 && float(widest) > room && room > 0) {
            font.SetFractionalPointSize(std::max(1.0, font.GetFractionalPointSize() * double(room) / widest));
            dc.SetFont(font);
            std::fill(std::begin(cache.charWidth), std::end(cache.charWidth), 0);
            cache.textHeight = 0;
            cache.widthsFont = font.GetNativeFontInfoDesc();
        }
    }
    drawCaptions(dc);
    std::vector<wxString> labels;
    if (cellTexts.stamped) {
        labels.reserve(size_t(nc + nr));
        for (int32_t x = 0; x < nc; x++)
            labels.push_back(formatTableLabel(m->getXBinValue(x), axisDivider(t->xAxis)));
        if (yLabels && commands.is3D())
            for (int32_t y = 0; y < nr; y++)
                labels.push_back(formatTableLabel(m->getYBinValue(y), axisDivider(t->yAxis)));
        for (const wxString& label : labels)
            wanted.push_back({&label, *wxBLACK});
        tableTextStamps().setFont(font);
        tableTextStamps().prepare(dc, wanted);
    }
    cellTexts.fonts.clear();
    cellTexts.contextFont = false;
    for (int pass = 0; pass < 2; pass++) {
        for (int32_t x = 0; x < nc; x++) {
            for (int32_t y = nr - 1; y >= 0; y--)
                if (drawn[size_t(x) * size_t(nr) + size_t(y)])
                    drawCell(dc, x, y, pass);
            if (pass == 1 && reaches(getCellRect(x, -1).Inflate(2))) {
                const wxRect r = getCellRect(x, -1);
                drawHeaderCell(dc, r, formatTableLabel(m->getXBinValue(x), axisDivider(t->xAxis)),
                               focused && x >= s.x0 && x <= s.x1);
            }
        }
        if (pass == 1) {
            if (yLabels)
                for (int32_t y = 0; y < nr; y++) {
                    if (!reaches(getCellRect(nc, y).Inflate(2)))
                        continue;
                    const wxString text =
                        commands.is3D() ? formatTableLabel(m->getYBinValue(y), axisDivider(t->yAxis)) : wxString();
                    drawHeaderCell(dc, getCellRect(nc, y), text,
                                   commands.is3D() && focused && y >= s.y0 && y <= s.y1);
                }
            const bool all = s.x0 == 0 && s.y0 == 0 && s.x1 == nc - 1 && s.y1 == nr - 1;
            drawHeaderCell(dc, getCellRect(nc, -1), wxString(), focused && all);
        }
        if (pass == 0 && showLivePoint && m->hasAxisChannels())
            drawLivePoint(dc);
    }
    restoreContextFont(dc);
    if (!followCursor)
        drawSelection(dc);
}

void eTable3D::drawCaptions(wxDC& dc)
{
    const eTableModel* m = commands.model;
    const float w = getCellWidth();
    const float h = getCellHeight();
    const int32_t nc = commands.columns();
    const int32_t nr = commands.rows();
    dc.SetTextForeground(*wxBLACK);
    // Laying out the captions (one of them turned) costs as much as a few cells: a paint of
    // cells away from them leaves them alone. The turned one stands left of its x, a line
    // high.
    const wxSize client = GetClientSize();
    const int line = 2 * (cache.textHeight > 0 ? cache.textHeight : dc.GetCharHeight());
    if (commands.is3D() && reaches(wxRect(int(w * float(nc + 1)) - line, 0, 2 * line + 1, client.y))) {
        const wxString name = commands.table()->yAxis.getChannelName();
        const int tw = dc.GetTextExtent(name).x;
        const int y = std::max(int(h * float(nr) / 2.0f + float(tw / 2)), tw);
        dc.DrawRotatedText(name, int(w * float(nc + 1)), y, 90.0);
    }
    if (!reaches(wxRect(0, int(h * float(nr + 1)) - 2, client.x, line + 4)))
        return;
    const wxString caption = m->getXAxisCaption();
    const int tw = dc.GetTextExtent(caption).x;
    dc.DrawText(caption, int(w * float(nc) / 2.0f - float(tw / 2)), int(h * float(nr + 1)));
}

void eTable3D::drawCell(wxDC& dc, int32_t x, int32_t y, int pass)
{
    const eTableModel* m = commands.model;
    const eTableSelection& s = commands.selection;
    const bool selected = s.contains(x, y);
    const bool emphasised = selected && isFocused() && (s.x0 != s.x1 || s.y0 != s.y1);
    const wxRect r = getCellRect(x, y);
    if (pass == 1) {
        const wxString& text = cellTexts.texts[size_t(x) * size_t(cellTexts.rows) + size_t(y)];
        const wxSize e = textExtent(dc, text);
        const int tx = r.x + (r.width - e.x) / 2, ty = r.y + (r.height - e.y) / 2;
        // A cell at the edge of a few repainted ones gets its fill and outline there, but its
        // text only when the text reaches in: laying it out costs far more.
        if (!textReaches(tx, ty, e))
            return;
        drawCellText(dc, text, emphasised && !followCursor ? *wxWHITE : *wxBLACK, tx, ty);
        return;
    }
    const float v = m->getNormalizedCellValue(x, y);
    wxColour fill;
    if (selected && followCursor)
        fill = nearPoint ? wxColour(255, 15, 15) : wxColour(200, 150, 255);
    else if (emphasised)
        fill = theConfiguration.getPaletteColour(v, 0.7f, 0.6f);
    else
        fill = theConfiguration.getPaletteColour(v, m->isFlaggedB(x, y) ? 0.25f : 0.5f, 1.0f);
    if (!cellTexts.penSet) {
        dc.SetPen(cellTexts.gridPen);
        cellTexts.penSet = true;
    }
    dc.SetBrush(wxBrush(fill));
    const float w = getCellWidth();
    const float h = getCellHeight();
    dc.DrawRectangle(r.x - 1, r.y - 1, int(w + 2.5f), int(h + 2.5f));
    if (commands.automodifyAbove && y > s.y1 && x >= s.x0 && x <= s.x1) {
        dc.SetBrush(wxBrush(theConfiguration.getPaletteColour(v, 0.1f, 1.0f), wxBRUSHSTYLE_CROSSDIAG_HATCH));
        dc.DrawRectangle(r);
    }
    if (m->isFlaggedA(x, y)) {
        const int lx = int(0.22f * float(r.width));
        const int ly = int(0.22f * float(r.height));
        const wxPoint corner[] = {wxPoint(r.x, r.y), wxPoint(r.x + lx, r.y), wxPoint(r.x, r.y + ly)};
        cellTexts.penSet = false;
        dc.SetPen(wxPen(wxColour(232, 232, 255), 1));
        dc.SetBrush(wxBrush(wxColour(64, 64, 128)));
        dc.DrawPolygon(3, corner);
    }
    if (m->isFlaggedB(x, y)) {
        cellTexts.penSet = false;
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxColour(128, 128, 128), wxBRUSHSTYLE_CROSSDIAG_HATCH));
        dc.DrawRectangle(r);
    }
}

void eTable3D::drawHeaderCell(wxDC& dc, const wxRect& r, const wxString& text, bool emphasised)
{
    dc.SetPen(outlinePen(headerBorder));
    cellTexts.penSet = false;
    dc.SetBrush(wxBrush(emphasised ? headerSelected : headerFill));
    dc.DrawRectangle(r.x - 1, r.y - 1, r.width + 2, r.height + 2);
    const wxSize e = textExtent(dc, text);
    const int x = r.x + (r.width - e.x) / 2, y = r.y + (r.height - e.y) / 2;
    if (cache.active) {
        if (!text.empty() && textReaches(x, y, e))
            drawCellText(dc, text, *wxBLACK, x, y);
    } else {
        dc.SetTextForeground(*wxBLACK);
        dc.DrawText(text, x, y);
    }
}

wxSize eTable3D::textExtent(wxDC& dc, const wxString& text)
{
    if (!cache.active)
        return dc.GetTextExtent(text);
    // Cells and labels hold digits, signs and points: their widths add up closely enough to
    // centre the text, and measuring each string would cost as much as drawing it.
    int width = 0;
    for (wxUniChar c : text) {
        const uint32_t code = c.GetValue();
        if (code >= 128)
            return dc.GetTextExtent(text);
        int& known = cache.charWidth[code];
        if (known == 0) {
            const wxSize e = dc.GetTextExtent(wxString(c));
            known = std::max(e.x, 1);
            cache.textHeight = std::max(cache.textHeight, e.y);
        }
        width += known;
    }
    if (cache.textHeight == 0)
        cache.textHeight = dc.GetTextExtent("0").y;
    return wxSize(width, cache.textHeight);
}

void eTable3D::drawLivePoint(wxDC& dc)
{
    const eTableModel* m = commands.model;
    const float w = getCellWidth();
    const float h = getCellHeight();
    const int32_t nc = commands.columns();
    const int32_t nr = commands.rows();
    const wxPoint o = getScrollOrigin();
    // A red line with a white one beside it (right of it, or below it).
    const auto line = [&dc](const wxPoint& a, const wxPoint& b, const wxPoint& beside) {
        dc.SetPen(wxPen(wxColour(255, 0, 0), 1));
        dc.DrawLine(a, b);
        dc.SetPen(wxPen(*wxWHITE, 1));
        dc.DrawLine(a + beside, b + beside);
    };
    const int lx = liveLineX(m->getXLivePosition());
    line(wxPoint(lx, o.y), wxPoint(lx, o.y + int(float(nr) * h)), wxPoint(1, 0));
    if (!commands.is3D())
        return;
    const int ly = liveLineY(m->getYLivePosition());
    line(wxPoint(o.x, ly), wxPoint(o.x + int(float(nc) * w) + 1, ly), wxPoint(0, 1));
}

int eTable3D::liveLineX(double px) const
{
    const float w = getCellWidth();
    return getScrollOrigin().x + int(double(int(float(commands.columns() - 1) * w)) * px + w / 2.0f);
}

int eTable3D::liveLineY(double py) const
{
    const float h = getCellHeight();
    return getScrollOrigin().y + int((1.0 - py) * double(int(float(commands.rows() - 1) * h)) + h / 2.0f);
}

void eTable3D::drawSelection(wxDC& dc)
{
    const eTableSelection& s = commands.selection;
    const wxRect a = getCellRect(s.x0, s.y1);
    const wxRect b = getCellRect(s.x1, s.y0);
    const wxRect area(a.GetTopLeft(), b.GetBottomRight());
    const wxRect cursor = getCellRect(s.cursorX, s.cursorY);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    if (isFocused()) {
        dc.SetPen(wxPen(selectionBlue, 2));
        dc.DrawRectangle(area);
        dc.SetPen(wxPen(*wxWHITE, 3));
        dc.DrawRectangle(cursor);
        dc.SetPen(wxPen(selectionBlue, 1));
        dc.DrawRectangle(cursor);
    } else {
        dc.SetPen(wxPen(*wxWHITE, 3, wxPENSTYLE_DOT));
        dc.DrawRectangle(area);
        dc.DrawRectangle(cursor);
    }
}
