/*
 * Draws each series of a dataset into the data area, either as a polyline with circles or as
 * filled histogram bars. Both kinds of renderer ask the axes whether a point is visible and where
 * it falls in pixels, then paint in series order, so later series lie over earlier ones. Colours
 * come from the colour set for a series, else from a shared palette; for bars, the fill of the
 * series' area comes first. Setters end in FireNeedRedraw, and a change in a bar area reaches the
 * same call through NeedRedraw.
 */
#include "ui/chart/xy_renderer.h"

#include <wx/log.h>

#include <cmath>

const std::vector<wxColour>& XYRenderer::defaultPalette()
{
    static const std::vector<wxColour> palette = {wxColour("#5B9BD5"), wxColour("#ED7D31"), wxColour("#FFC000"),
                                                  wxColour("#4472C4"), wxColour("#70AD47"), wxColour("#9E480E"),
                                                  wxColour("#997300"), wxColour("#A5A5A5")};
    return palette;
}

wxColour XYRenderer::GetSerieColour(size_t serie) const
{
    // SetSerieColour can leave unset gaps below the highest index; those entries are not IsOk and
    // fall through to the palette.
    if (serie < serieColours.size() && serieColours[serie].IsOk())
        return serieColours[serie];
    const auto& palette = defaultPalette();
    // The palette repeats: with its 8 colours, series 8 gets the first one again (8 % 8 = 0).
    return palette[serie % palette.size()];
}

void XYRenderer::SetSerieColour(size_t serie, const wxColour& colour)
{
    if (serieColours.size() <= serie)
        serieColours.resize(serie + 1);
    serieColours[serie] = colour;
    FireNeedRedraw();
}

void XYLineRenderer::Draw(wxDC& dc, const wxRect& dataRect, Axis& horizontal, Axis& vertical, XYDataset& dataset)
{
    for (size_t s = 0; s < dataset.GetSerieCount(); ++s) {
        const XYSerie& serie = dataset.GetSerie(s);
        const wxColour colour = GetSerieColour(s);
        dc.SetPen(wxPen(colour, lineWidth, lineStyle));
        dc.SetBrush(wxBrush(colour));
        bool havePrevious = false;
        wxPoint previous;
        for (const wxRealPoint& p : serie.points) {
            if (!horizontal.IsVisible(p.x) || !vertical.IsVisible(p.y)) {
                // A hidden point breaks the line: of visible, hidden, visible, neither segment is
                // drawn.
                havePrevious = false;
                continue;
            }
            const wxPoint at(int(std::lround(horizontal.ToGraphics(dataRect, p.x))),
                             int(std::lround(vertical.ToGraphics(dataRect, p.y))));
            if (drawLines && havePrevious)
                dc.DrawLine(previous, at);
            if (drawSymbols)
                dc.DrawCircle(at, 3);
            previous = at;
            havePrevious = true;
        }
    }
}

// ---- histogram bars -------------------------------------------------------------------------------

XYHistoRenderer::~XYHistoRenderer()
{
    // Runs before the members are destroyed, so each area is still alive when the renderer takes
    // itself off its observers. Slots that were skipped over by resize are null.
    for (auto& area : barAreas)
        if (area)
            area->RemoveObserver(this);
}

void XYHistoRenderer::setBarArea(size_t serie, AreaDraw* area)
{
    if (barAreas.size() <= serie)
        barAreas.resize(serie + 1);
    // The old area must be left first, because reset deletes it. A null area empties the slot, and
    // Draw then makes no bars for that series.
    if (barAreas[serie])
        barAreas[serie]->RemoveObserver(this);
    barAreas[serie].reset(area);
    if (area)
        area->AddObserver(this);
    FireNeedRedraw();
}

wxColour XYHistoRenderer::GetSerieColour(size_t serie) const
{
    // The cast also gives null for a series without an area, which then takes the inherited
    // colour.
    if (auto* fill = dynamic_cast<FillAreaDraw*>(getBarArea(serie)))
        return fill->GetFillBrush().GetColour();
    return XYRenderer::GetSerieColour(serie);
}

void XYHistoRenderer::Draw(wxDC& dc, const wxRect& dataRect, Axis& horizontal, Axis& verticalAxis, XYDataset& dataset)
{
    for (size_t s = 0; s < dataset.GetSerieCount(); ++s) {
        const XYSerie& serie = dataset.GetSerie(s);
        AreaDraw* area = getBarArea(s);
        // Each series starts afresh, so its first visible bar is placed by its own point and not
        // by the previous series' last bar.
        lastBarEnd = -1;
        const size_t n = serie.points.size();
        for (size_t j = 0; j < n; ++j) {
            const wxRealPoint& p = serie.points[j];
            // Measured before the visibility test, so a hidden point still sets the width. The
            // last of several points has no successor and keeps the width of the bin before it.
            if (autoWidth) {
                // From pixel edge to pixel edge: bars laid end to end never drift off their bins.
                if (j + 1 < n)
                    barWidth = int(horizontal.ToGraphics(dataRect, serie.points[j + 1].x)) -
                               int(horizontal.ToGraphics(dataRect, p.x));
                else if (n == 1)
                    barWidth = int(dataRect.width - horizontal.ToGraphics(dataRect, p.x));
            }
            if (!horizontal.IsVisible(p.x) || !verticalAxis.IsVisible(p.y))
                continue;
            const int x = int(horizontal.ToGraphics(dataRect, p.x)) + 1;
            const int y = int(verticalAxis.ToGraphics(dataRect, p.y));
            if (!area) {
                wxLogDebug("No bar area draw");
                continue;
            }
            DrawBar(dc, dataRect, area, x, y);
        }
    }
    (void)vertical;  // only vertical bars are made
}

void XYHistoRenderer::DrawBar(wxDC& dc, const wxRect& dataRect, AreaDraw* area, int x, int y)
{
    // A point is its bin's lower edge: the bar spans the bin from there.
    int left = x;
    // With bin edges at pixels 10, 20 and 30, the first bar starts at 11 with width 10 and ends at
    // 21; the second starts at 21.
    if (adjacentBars && lastBarEnd > 0)
        left = lastBarEnd;
    const wxRect bar(left, y, barWidth, dataRect.y + dataRect.height - y);
    lastBarEnd = left + barWidth;
    area->Draw(dc, bar);
}
