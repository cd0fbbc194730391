#include "full/monitors/scope_graph.h"

#include "full/monitors/scope_window.h"
#include "core/communication.h"
#include "core/scope_capture.h"
#include "foundation/shortcut_manager.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

const char* const rowTitles[6] = {"PRIMARY TRIGGER", "CAM#1 / SECONDARY TRIGGER", "CAM#2", "CAM#3", "CAM#4",
                                  "EVENTS"};
// Pens of the events by stacking number: TDC, IGN, INJ, KNCK, PUMP.
const wxColour eventColours[scopeEventKinds] = {wxColour(170, 0, 0), wxColour(170, 170, 0), wxColour(0, 0, 170),
                                                wxColour(0, 170, 0), wxColour(0, 160, 160)};

const wxColour bandColour(224, 240, 240);  // the selection
wxColour rowColour(int row) { return row % 2 == 0 ? wxColour(255, 254, 244) : wxColour(244, 254, 255); }

int pixelOf(double ms, double left, double zoom) { return int(std::lround((ms - left) * zoom)); }

} // namespace

eScopeGraph::eScopeGraph(eScopeWindow* owner)
    : wxScrolledWindow(owner, wxID_ANY, wxDefaultPosition, wxSize(1000, 500), wxVSCROLL, "panel"), pane(owner)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetVirtualSize(1, 300);
    SetScrollRate(0, 10);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) { paint(); });
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        Refresh(false);
        e.Skip();
    });
    Bind(wxEVT_LEFT_DOWN, &eScopeGraph::onMouse, this);
    Bind(wxEVT_LEFT_UP, &eScopeGraph::onMouse, this);
    Bind(wxEVT_MIDDLE_DOWN, &eScopeGraph::onMouse, this);
    Bind(wxEVT_MIDDLE_UP, &eScopeGraph::onMouse, this);
    Bind(wxEVT_RIGHT_DOWN, &eScopeGraph::onMouse, this);
    Bind(wxEVT_RIGHT_UP, &eScopeGraph::onMouse, this);
    Bind(wxEVT_LEFT_DCLICK, &eScopeGraph::onMouse, this);
    Bind(wxEVT_MIDDLE_DCLICK, &eScopeGraph::onMouse, this);
    Bind(wxEVT_RIGHT_DCLICK, &eScopeGraph::onMouse, this);
    Bind(wxEVT_MOTION, &eScopeGraph::onMouse, this);
    Bind(wxEVT_ENTER_WINDOW, &eScopeGraph::onMouse, this);
    Bind(wxEVT_LEAVE_WINDOW, &eScopeGraph::onMouse, this);
    Bind(wxEVT_MOUSEWHEEL, &eScopeGraph::onMouse, this);
    Bind(wxEVT_KEY_DOWN, &eScopeGraph::onKeyDown, this);
    Bind(wxEVT_DPI_CHANGED, [this](wxDPIChangedEvent& e) {
        dpiKnown = false;
        e.Skip();
    });
}

// Asking the display waits for it to take what was sent before: asked once, and again when
// the window's resolution changes.
wxSize eScopeGraph::resolution()
{
    if (!dpiKnown) {
        dpi = GetDPI();
        dpiKnown = true;
    }
    return dpi;
}

// The graph is drawn into a picture of our own, then put on the window in one copy: the
// buffered paint DC copied its buffer twice more on the way (a sub-bitmap, then a surface).
void eScopeGraph::paint()
{
    const wxSize size = GetClientSize();
#ifdef __WXGTK3__
    if (size.x > 0 && size.y > 0 && size.x <= 16384 && size.y <= 16384 && GetContentScaleFactor() == 1.0) {
        wxPaintDC window(this);
        wxGraphicsContext* gc = window.GetGraphicsContext();
        if (gc && gc->GetNativeContext()) {
            if (!picture.IsOk() || picture.GetWidth() != size.x || picture.GetHeight() != size.y)
                picture = wxBitmap(size, 24);
            {
                wxMemoryDC m(picture);
                draw(m);
            }
            gc->PushState();
            picture.Draw(static_cast<cairo_t*>(gc->GetNativeContext()), 0, 0, false);
            gc->PopState();
            return;
        }
    }
#endif
    wxBufferedPaintDC dc(this);
    draw(dc);
}

void eScopeGraph::draw(wxDC& dc)
{
    const wxSize size = GetClientSize();
    const int w = size.x;
    const int h = std::max(size.y, 300);
    const eScopeView& v = pane->getView();
    const double left = v.position;
    dc.SetFont(font);
    const int r = (h - 34) / 6;
    // The rows' opaque bands cover all but what lies below them: only that is cleared.
    const int rowsEnd = 5 * (r + 3) + r + 4;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    if (size.y > rowsEnd)
        dc.DrawRectangle(0, rowsEnd, std::max(w, 1), size.y - rowsEnd);
    // Texts measure the same while the font's resolution and the scale stay.
    const wxSize dpi = resolution();
    const double scale = dc.GetContentScaleFactor();
    if (dpi != measuredAt || scale != measuredScale || charHeight <= 0) {
        extents.clear();
        texts.clear();
        charHeight = dc.GetCharHeight();
        measuredAt = dpi;
        measuredScale = scale;
    }
    const int a = int(v.zoom * (v.te - left));
    const int b = int(v.zoom * (v.ts - left));
    const int hi = std::max(a, b);
    const int start = std::max(std::min(a, b), 0);
    const uint8_t* header = theCommunication.scopeHeader();
    int y = 0;
    const int phase = int(((int64_t(v.position) % 10) + 10) % 10);
    for (int i = 0; i < 6; ++i) {
        gridWithBackground = drawRowBackground(dc, i, y, r, w, start, hi, phase);
        if (!gridWithBackground) {
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(rowColour(i)));
            dc.DrawRectangle(0, y, w, r + 4);
            if (hi != start) {
                dc.SetBrush(wxBrush(bandColour));
                dc.DrawRectangle(start, y, hi - start, r + 4);
            }
        }
        drawTrace(dc, i, y, r, header[16 + i] != 0, w);
        y += r + 3;
    }
    drawTimeAxis(dc, w, h);
    if (cursorVisible)
        drawReadouts(dc, h);
}

namespace {
wxPen gridPen(bool isMajor)
{
    return isMajor ? wxPen(wxColour(176, 176, 176), 1, wxPENSTYLE_DOT) : wxPen(wxColour(216, 216, 216), 1, wxPENSTYLE_DOT);
}

// Grid: a major line every tenth millisecond (phase: the view's first millisecond modulo 10),
// the others from a zoom of 10. Calls line(x, major) for each line drawn.
template <typename Line>
void forGridLines(double zoom, int phase, int w, Line line)
{
    for (int64_t k = 0;; ++k) {
        const int x = int(std::floor(zoom * double(k)));
        const bool isMajor = (phase + k) % 10 == 0;
        if (isMajor || scopeMinorGridShown(zoom))
            line(x, isMajor);
        if (x >= w)
            break;
    }
}

void drawGridLines(wxDC& dc, double zoom, int phase, int w, int top, int height)
{
    const wxPen major = gridPen(true), minor = gridPen(false);
    forGridLines(zoom, phase, w, [&](int x, bool isMajor) {
        dc.SetPen(isMajor ? major : minor);
        dc.DrawLine(x, top, x, top + height);
    });
}

// Lines drawn over black and over white: the two renderings give each pixel's coverage and
// colour, a picture over transparency.
template <typename Lines>
wxImage transparentPicture(const wxSize& size, Lines lines)
{
    wxImage over[2];
    for (int k = 0; k < 2; ++k) {
        wxBitmap b(size, 24);
        wxMemoryDC m(b);
        m.SetBackground(k == 0 ? *wxBLACK_BRUSH : *wxWHITE_BRUSH);
        m.Clear();
        lines(m);
        m.SelectObject(wxNullBitmap);
        over[k] = b.ConvertToImage();
    }
    wxImage picture(size);
    picture.InitAlpha();
    const unsigned char* black = over[0].GetData();
    const unsigned char* white = over[1].GetData();
    unsigned char* rgb = picture.GetData();
    unsigned char* alpha = picture.GetAlpha();
    const size_t pixels = size_t(size.x) * size_t(size.y);
    for (size_t p = 0; p < pixels; ++p) {
        const int a = 255 - std::clamp(int(white[3 * p + 1]) - int(black[3 * p + 1]), 0, 255);
        alpha[p] = (unsigned char)a;
        for (int c = 0; c < 3; ++c)
            rgb[3 * p + c] = a == 0 ? 0 : (unsigned char)std::min(255, (int(black[3 * p + c]) * 255 + a / 2) / a);
    }
    return picture;
}
} // namespace

// The dotted lines, a stroke each, were most of a repaint: they are drawn once into a picture
// of one row's band and copied into each row, blending with the rows' backgrounds and the
// selection band as the strokes did (to a unit of rounding). Every line of a zoom is the same
// column of pixels: one major and one minor line are drawn, and a phase's picture is made of
// copies of them, lines being 10 pixels apart or more.
void eScopeGraph::drawGrid(wxDC& dc, double zoom, int phase, int w, int top, int height)
{
    constexpr int margin = 1;  // the dots' round caps reach half a pixel past the ends
    const wxSize size(w + 2, height + 2 * margin + 1);
    if (w <= 0 || height <= 0 || size.x > 16384 || size.y > 16384 || dc.GetContentScaleFactor() != 1.0) {
        drawGridLines(dc, zoom, phase, w, top, height);
        return;
    }
    eGridPictures& g = gridPictures;
    if (g.zoom != zoom || g.width != w || g.height != height) {
        for (wxBitmap& b : g.byPhase)
            b = wxBitmap();
        g.lines = wxImage();
        g.zoom = zoom;
        g.width = w;
        g.height = height;
    }
    phase = std::clamp(phase, 0, 9);
    wxBitmap& bitmap = g.byPhase[phase];
    if (!bitmap.IsOk()) {
        std::vector<std::pair<int, bool>> lines;
        forGridLines(zoom, phase, w, [&](int x, bool isMajor) { lines.emplace_back(x, isMajor); });
        bool apart = true;
        for (size_t i = 1; i < lines.size(); ++i)
            apart = apart && lines[i].first - lines[i - 1].first >= 3;
        if (!apart) {
            bitmap = wxBitmap(transparentPicture(size, [&](wxDC& m) { drawGridLines(m, zoom, phase, w, margin, height); }),
                              32);
        } else {
            bitmap = wxBitmap(composeGrid(size, lines), 32);
        }
    }
#ifdef __WXGTK3__
    // Straight from the picture's own surface: DrawBitmap would copy it into a new one per row.
    if (wxGraphicsContext* gc = dc.GetGraphicsContext(); gc && gc->GetNativeContext()) {
        gc->PushState();
        bitmap.Draw(static_cast<cairo_t*>(gc->GetNativeContext()), 0, top - margin, false);
        gc->PopState();
        return;
    }
#endif
    dc.DrawBitmap(bitmap, 0, top - margin, false);
}

// A text over an even background, as DrawText puts it, copied from a picture of it made the
// first time: shaping and drawing a text cost more than a copy. The picture is the text's
// extent, filled with the background and the text drawn on it.
void eScopeGraph::putText(wxDC& dc, const wxString& text, int x, int y, const wxColour& fg, const wxColour& bg)
{
#ifdef __WXGTK3__
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    if (gc && gc->GetNativeContext() && dc.GetContentScaleFactor() == 1.0) {
        if (texts.size() > 512)
            texts.clear();
        const wxString key = wxString::Format("%06x%06x", unsigned(fg.GetRGB()), unsigned(bg.GetRGB())) + text;
        auto found = texts.find(key);
        if (found == texts.end()) {
            const wxSize extent = textExtent(dc, text);
            wxBitmap picture;
            if (extent.x > 0 && extent.y > 0 && extent.x <= 4096 && extent.y <= 1024) {
                picture = wxBitmap(extent, 24);
                wxMemoryDC m(picture);
                m.SetFont(font);
                m.SetBackground(wxBrush(bg));
                m.Clear();
                m.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
                m.SetTextBackground(bg);
                m.SetTextForeground(fg);
                m.DrawText(text, 0, 0);
            }
            found = texts.emplace(key, picture).first;
        }
        if (found->second.IsOk()) {
            gc->PushState();
            found->second.Draw(static_cast<cairo_t*>(gc->GetNativeContext()), x, y, false);
            gc->PopState();
        }
        return;
    }
#endif
    const wxColour oldFg = dc.GetTextForeground(), oldBg = dc.GetTextBackground();
    const int oldMode = dc.GetBackgroundMode();
    dc.SetTextForeground(fg);
    dc.SetTextBackground(bg);
    dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
    dc.DrawText(text, x, y);
    dc.SetTextForeground(oldFg);
    dc.SetTextBackground(oldBg);
    dc.SetBackgroundMode(oldMode);
}

wxSize eScopeGraph::textExtent(wxDC& dc, const wxString& text)
{
    if (extents.size() > 1024)
        extents.clear();
    auto found = extents.find(text);
    if (found == extents.end())
        found = extents.emplace(text, dc.GetTextExtent(text)).first;
    return found->second;
}

// Strokes of a trace gathered into a few paths instead of one stroke per line: a line joins
// the first path where it shares no pixel with another line, so every pixel gets the strokes
// it got line by line, each once. Lines are horizontal or vertical, 1 pixel wide, with round
// caps that end inside their end pixels: the pixels a line touches are its endpoints' box.
void eScopeGraph::eStrokeBatcher::begin(wxDC& dc, int width)
{
    gc = dc.GetGraphicsContext();
    target = &dc;
    w = width;
    if (columns.size() < size_t(w) + 3)
        columns.resize(size_t(w) + 3);
}

void eScopeGraph::eStrokeBatcher::line(int x1, int y1, int x2, int y2)
{
    if (!gc) {
        target->DrawLine(x1, y1, x2, y2);
        return;
    }
    const int left = std::max(std::min(x1, x2), -1), right = std::min(std::max(x1, x2), w + 1);
    const int top = std::min(y1, y2), bottom = std::max(y1, y2);
    uint64_t taken = 0;
    for (int x = left; x <= right; ++x)
        for (const eCell& c : columns[size_t(x + 1)])
            if (c.top <= bottom && top <= c.bottom)
                taken |= uint64_t(1) << c.batch;
    if (~taken == 0) {
        flush();
        taken = 0;
    }
    int batch = 0;
    while (taken & (uint64_t(1) << batch))
        ++batch;
    if (size_t(batch) >= batches.size())
        batches.resize(size_t(batch) + 1);
    batches[size_t(batch)].push_back({x1, y1, x2, y2});
    for (int x = left; x <= right; ++x) {
        std::vector<eCell>& column = columns[size_t(x + 1)];
        if (column.empty())
            touched.push_back(x + 1);
        column.push_back({top, bottom, uint8_t(batch)});
    }
}

void eScopeGraph::eStrokeBatcher::flush()
{
    for (std::vector<eLine>& lines : batches) {
        if (lines.empty())
            continue;
        wxGraphicsPath path = gc->CreatePath();
        for (const eLine& l : lines) {
            path.MoveToPoint(l.x1, l.y1);
            path.AddLineToPoint(l.x2, l.y2);
        }
        gc->StrokePath(path);
        lines.clear();
    }
    for (const int x : touched)
        columns[size_t(x)].clear();
    touched.clear();
}

// A picture of grid lines at the given columns (major or not), made of copies of the two drawn lines.
wxImage eScopeGraph::composeGrid(const wxSize& size, const std::vector<std::pair<int, bool>>& lines)
{
    constexpr int majorAt = 1, minorAt = 5;  // columns of the two lines in gridPictures.lines
    eGridPictures& g = gridPictures;
    const int height = size.y - 3;
    if (!g.lines.IsOk() || g.lines.GetHeight() != size.y)
        g.lines = transparentPicture(wxSize(8, size.y), [&](wxDC& m) {
            m.SetPen(gridPen(true));
            m.DrawLine(majorAt, 1, majorAt, 1 + height);
            m.SetPen(gridPen(false));
            m.DrawLine(minorAt, 1, minorAt, 1 + height);
        });
    wxImage picture(size);
    picture.InitAlpha();
    std::fill_n(picture.GetAlpha(), size_t(size.x) * size_t(size.y), (unsigned char)0);
    const unsigned char* fromRgb = g.lines.GetData();
    const unsigned char* fromAlpha = g.lines.GetAlpha();
    unsigned char* rgb = picture.GetData();
    unsigned char* alpha = picture.GetAlpha();
    for (const auto& [x, isMajor] : lines)
        for (int dx = -1; dx <= 1; ++dx) {
            const int to = x + dx, from = (isMajor ? majorAt : minorAt) + dx;
            if (to < 0 || to >= size.x)
                continue;
            for (int y = 0; y < size.y; ++y) {
                const size_t t = size_t(y) * size_t(size.x) + size_t(to), f = size_t(y) * 8 + size_t(from);
                alpha[t] = fromAlpha[f];
                std::copy_n(fromRgb + 3 * f, 3, rgb + 3 * t);
            }
        }
    return picture;
}

// A row's background with its grid, as filling the row and the selection band and blending the
// grid picture over them gives, copied from opaque pictures of the grid already blended over
// each background colour. At a whole zoom the grid of a phase p is that of phase 0 moved left
// by p x zoom pixels: one picture, a little wider than the graph, serves every phase. False
// (nothing drawn) where that does not hold or the graph is scrolled.
bool eScopeGraph::drawRowBackground(wxDC& dc, int row, int y, int r, int w, int start, int hi, int phase)
{
#ifdef __WXGTK3__
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    const double zoom = pane->getView().zoom;
    int scrolledY = 0;
    CalcScrolledPosition(0, 0, nullptr, &scrolledY);
    if (!gc || !gc->GetNativeContext() || dc.GetContentScaleFactor() != 1.0 || scrolledY != 0 || w <= 0 || r <= 0 ||
        zoom < 1 || zoom != std::floor(zoom) || 9 * zoom > 4096 || w > 16384 || r > 16384 ||
        (int64_t(w) + 2 + 9 * int64_t(zoom)) * (int64_t(r) + 3) > (int64_t(1) << 23))
        return false;
    const int z = int(zoom);
    eRowPictures& p = rowPictures;
    if (p.zoom != z || p.width != w || p.height != r) {
        const wxSize size(w + 2 + 9 * z, r + 3);
        std::vector<std::pair<int, bool>> lines;
        forGridLines(zoom, 0, size.x - 2, [&](int x, bool isMajor) { lines.emplace_back(x, isMajor); });
        p.grid = wxBitmap(composeGrid(size, lines), 32);
        const wxColour colours[3] = {rowColour(0), rowColour(1), bandColour};
        for (int k = 0; k < 3; ++k) {
            p.over[k] = wxBitmap(size, 24);
            wxMemoryDC m(p.over[k]);
            m.SetBackground(wxBrush(colours[k]));
            m.Clear();
            if (wxGraphicsContext* mgc = m.GetGraphicsContext(); mgc && mgc->GetNativeContext())
                p.grid.Draw(static_cast<cairo_t*>(mgc->GetNativeContext()), 0, 0, false);
            else
                return false;
        }
        p.zoom = z;
        p.width = w;
        p.height = r;
    }
    cairo_t* cr = static_cast<cairo_t*>(gc->GetNativeContext());
    const int shift = phase * z;
    // Above the grid: the row's two first lines, filled.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(rowColour(row)));
    dc.DrawRectangle(0, y, w, 2);
    if (hi != start) {
        dc.SetBrush(wxBrush(bandColour));
        dc.DrawRectangle(start, y, hi - start, 2);
    }
    // The grid's rows over the row's fill, then over the band's.
    const auto put = [&](const wxBitmap& picture, int x0, int y0, int width, int height) {
        if (width <= 0 || height <= 0)
            return;
        gc->PushState();
        gc->Clip(x0, y0, width, height);
        picture.Draw(cr, -shift, y + 2, false);
        gc->PopState();
    };
    put(p.over[row % 2], 0, y + 2, w + 2, r + 2);
    if (hi > start)
        put(p.over[2], start, y + 2, std::min(hi, w + 2) - start, r + 2);
    // The grid's last line lies below the row's fill: blended over what is there.
    put(p.grid, 0, y + r + 4, w + 2, 1);
    return true;
#else
    return false;
#endif
}

void eScopeGraph::drawTrace(wxDC& dc, int row, int top, int r, bool inverted, int w)
{
    const eScopeView& v = pane->getView();
    const double T = v.position;
    const double zoom = v.zoom;
    dc.SetTextBackground(*wxWHITE);
    dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
    int scrolledY = 0;
    CalcScrolledPosition(0, 0, nullptr, &scrolledY);
    const int y0 = top + scrolledY;

    if (!gridWithBackground)
        drawGrid(dc, zoom, int(((int64_t(T) % 10) + 10) % 10), w, y0 + 3, r);
    if (row == 0)
        edges = 0;
    // Rows 2 to 5 take the CAM#1 pen: no colour of their own.
    dc.SetPen(wxPen(row == 0 ? wxColour(240, 0, 0) : wxColour(0, 0, 240)));
    int low = y0 + 50;
    int high = y0 + 40;
    if (inverted)
        std::swap(low, high);
    const eScopeTrace trace = decodeScopeRow(theCommunication.scopeBlock, row);
    wxPoint previous(0, low);
    size_t nextCount = 0;
    eStrokeBatcher& lines = strokes;
    lines.begin(dc, w);
    for (size_t p = 0; p < trace.pulses.size(); ++p) {
        const eScopePulse& pulse = trace.pulses[p];
        if (nextCount < trace.counts.size() && trace.counts[nextCount].beforePulse == p)
            lines.flush();  // the texts cover what was drawn before them
        while (nextCount < trace.counts.size() && trace.counts[nextCount].beforePulse == p) {
            wxString tens, units;
            scopeToothCountTexts(trace.counts[nextCount].count, tens, units);
            const wxSize extent = textExtent(dc, tens.empty() ? units : tens);
            const wxCoord tw = extent.x, th = extent.y;
            const int x = previous.x - tw / 2;
            putText(dc, units, x, y0 + r - (th - 3), dc.GetTextForeground(), *wxWHITE);
            if (!tens.empty())
                putText(dc, tens, x, y0 + r - 2 * (th - 3), dc.GetTextForeground(), *wxWHITE);
            ++nextCount;
        }
        const int xs = pixelOf(pulse.startMs, T, zoom);
        const int xe = pixelOf(pulse.endMs, T, zoom);
        // Off the view on both sides: nothing to draw but the level.
        if (!(xe < 0 && previous.x < 0) && !(xs > w && previous.x > w)) {
            lines.line(previous.x, previous.y, xs, low);
            lines.line(xs, low, xs, high);
            lines.line(xs, high, xe, high);
            lines.line(xe, high, xe, low);
            lines.line(xe, y0 + 55, xe, y0 + r);
        }
        previous = wxPoint(xe, low);
    }
    lines.flush();
    if (row == 5) {
        // Zoomed out, events lie closer than their labels are wide: a label that would cover
        // one already drawn is left out (its lines still show the event).
        std::vector<wxRect> labels;
        for (const eScopeEvent& e : trace.events) {
            const int kind = int(e.kind);
            dc.SetPen(wxPen(eventColours[kind]));
            dc.SetTextForeground(eventColours[kind]);
            const int offset = (kind * ((r / 5 + (e.number - 1)) % 256)) % 256;
            const int yE = y0 + offset;
            const int xStart = e.hasStart ? pixelOf(e.startMs, T, zoom) : 0;
            const int x = pixelOf(e.endMs, T, zoom);
            const wxSize label = textExtent(dc, e.label);
            const wxCoord lh = label.y;
            const wxRect box(xStart, yE + 23 - lh, label.x + 2, lh);
            const bool covers = std::any_of(labels.begin(), labels.end(), [&](const wxRect& l) { return l.Intersects(box); });
            if (xStart > 0 && !covers) {
                putText(dc, e.label, xStart, yE + 23 - lh, eventColours[kind], *wxWHITE);
                labels.push_back(box);
            }
            dc.DrawLine(xStart, yE + 24, x, yE + 24);
            dc.DrawLine(xStart, yE + 32, xStart, yE + 24);
            dc.DrawLine(x, yE + 32, x, yE + 24);
        }
        dc.SetTextForeground(*wxBLACK);
    }
    if (row == 0)
        edges = countScopeEdges(trace.bases, v.ts, v.te);
    dc.SetTextForeground(*wxBLACK);
    putText(dc, rowTitles[row], 20, y0 + 5, *wxBLACK, *wxWHITE);
    dc.SetPen(wxPen(wxColour(153, 153, 153)));
    dc.DrawLine(0, y0 + 1, w, y0 + 1);
}

void eScopeGraph::drawTimeAxis(wxDC& dc, int w, int h)
{
    const eScopeView& v = pane->getView();
    dc.SetTextForeground(*wxBLACK);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    int scrolledY = 0;
    CalcScrolledPosition(0, 0, nullptr, &scrolledY);
    const int A = h + scrolledY;
    dc.SetPen(*wxTRANSPARENT_PEN);
    const wxColour strip(176, 176, 192);
    dc.SetBrush(wxBrush(strip));
    dc.DrawRectangle(0, A - 17, w, 17);
    dc.SetPen(wxPen(wxColour(96, 96, 160)));
    dc.DrawLine(0, A - 17, w, A - 17);
    const int s = scopeLabelStepMs(v.zoom);
    int labelsEnd = INT32_MIN;
    for (int64_t u = int64_t(s) * (int64_t(v.position) / s);; u += s) {
        const int x = pixelOf(double(u), v.position, v.zoom);
        if (x > 0) {
            const wxString text = wxString::Format("%d ms", int(u));
            const wxSize extent = textExtent(dc, text);
            const int at = x - extent.x / 2;
            // Over the strip's even colour a picture of the label is the same; one that
            // overlapped the label before it would cover that one's glyphs.
            if (extent.y <= 16 && at >= labelsEnd)
                putText(dc, text, at, A - 16, *wxBLACK, strip);
            else
                dc.DrawText(text, at, A - 16);
            labelsEnd = at + extent.x;
        }
        if (x >= w)
            break;
    }
}

void eScopeGraph::drawReadouts(wxDC& dc, int h)
{
    const eScopeView& v = pane->getView();
    dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
    dc.SetTextBackground(*wxWHITE);
    const int J = (charHeight + 1) % 256;
    const eScopeReadouts r = scopeReadouts(v.timeAt(cursorX), v.ts, v.te, edges);
    const wxColour red(255, 0, 0);
    const struct {
        int line;
        const wxString& text;
        wxColour colour;
    } lines[] = {{0, r.t, *wxBLACK}, {1, r.ts, red}, {2, r.te, red}, {3, r.dt, red}, {5, r.rpm, *wxBLACK},
                 {6, r.ne, *wxBLACK}};
    // The readouts beside the cursor, moved right of a row title they would cover.
    int wide = 0;
    for (const auto& l : lines)
        wide = std::max(wide, textExtent(dc, l.text).x);
    const wxRect block(cursorX, 52, wide, 6 * J + charHeight);
    int x = cursorX;
    int scrolledY = 0;
    CalcScrolledPosition(0, 0, nullptr, &scrolledY);
    const int rowHeight = (std::max(h, 300) - 34) / 6;
    for (int row = 0; row < 6; ++row) {
        const wxSize title = textExtent(dc, rowTitles[row]);
        const wxRect titleBox(20, row * (rowHeight + 3) + scrolledY + 5, title.x, title.y);
        if (titleBox.Intersects(wxRect(x, block.y, block.width, block.height)))
            x = titleBox.GetRight() + 5;
    }
    for (const auto& l : lines) {
        dc.SetTextForeground(l.colour);
        putText(dc, l.text, x, 52 + l.line * J, l.colour, *wxWHITE);
    }
    dc.SetPen(wxPen(wxColour(32, 32, 128)));
    dc.DrawLine(cursorX, 0, cursorX, h);
}

void eScopeGraph::onMouse(wxMouseEvent& event)
{
    if (event.Leaving())
        cursorVisible = false;
    else if (event.Entering())
        cursorVisible = true;
    eScopeView& v = pane->getView();
    cursorX = event.GetX();
    const double t = v.timeAt(cursorX);
    if (event.LeftDown()) {
        v.ts = v.te = t;
        SetFocus();
    } else if (event.LeftIsDown()) {
        v.te = t;
    } else if (event.ButtonDClick(wxMOUSE_BTN_MIDDLE) && v.hasSelection()) {
        pane->zoomToSelection();
    }
}

void eScopeGraph::onKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    const bool ctrl = event.ControlDown();
    const bool alt = event.AltDown();
    const bool shift = event.ShiftDown();
    auto bound = [&](const char* name) { return theShortcuts.isShortcut(name, key, ctrl, alt, shift); };
    if (bound("Scope get data"))
        pane->getScopeData();
    else if (bound("Log Zoom In") || key == WXK_UP)
        pane->zoomIn();
    else if (bound("Log Zoom Out") || key == WXK_DOWN)
        pane->zoomOut();
    else if (bound("Log Zoom Extent") || key == 'Z' || key == 'z') {
        if (pane->getView().hasSelection())
            pane->zoomToSelection();
    } else if (key == WXK_END)
        pane->scrollTo(40000);
    else if (key == WXK_HOME)
        pane->scrollTo(0);
    else if (key == WXK_LEFT)
        pane->scrollBy(-1, shift);
    else if (key == WXK_RIGHT)
        pane->scrollBy(1, shift);
}
