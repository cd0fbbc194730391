#pragma once
// Renderers draw a dataset's series into the data area: lines with symbols, or histogram bars.
#include "ui/chart/axis.h"

class XYRenderer : public DrawObservable, public DrawObserver {
public:
    virtual ~XYRenderer() = default;
    virtual void Draw(wxDC& dc, const wxRect& dataRect, Axis& horizontal, Axis& vertical, XYDataset& dataset) = 0;
    // The colour the legend shows for a series.
    virtual wxColour GetSerieColour(size_t serie) const;
    void SetSerieColour(size_t serie, const wxColour& colour);
    void NeedRedraw() override { FireNeedRedraw(); }

    static const std::vector<wxColour>& defaultPalette();

protected:
    std::vector<wxColour> serieColours;  // set ones; the palette for the rest
};

class XYLineRenderer : public XYRenderer {
public:
    XYLineRenderer(bool lines = true, bool symbols = true, int width = 1, wxPenStyle style = wxPENSTYLE_SOLID)
        : drawLines(lines), drawSymbols(symbols), lineWidth(width), lineStyle(style)
    {
    }
    void Draw(wxDC& dc, const wxRect& dataRect, Axis& horizontal, Axis& vertical, XYDataset& dataset) override;

private:
    bool drawLines;
    bool drawSymbols;
    int lineWidth;
    wxPenStyle lineStyle;
};

// Vertical histogram bars, each as wide as the distance to the next point (autoWidth) and
// placed edge to edge (adjacentBars); a point is the lower edge of its bar's bin.
class XYHistoRenderer : public XYRenderer {
public:
    XYHistoRenderer(int width, bool verticalBars) : barWidth(width), vertical(verticalBars) {}
    ~XYHistoRenderer() override;
    void setBarArea(size_t serie, AreaDraw* area);  // owns it
    AreaDraw* getBarArea(size_t serie) const { return serie < barAreas.size() ? barAreas[serie].get() : nullptr; }
    void Draw(wxDC& dc, const wxRect& dataRect, Axis& horizontal, Axis& vertical, XYDataset& dataset) override;
    wxColour GetSerieColour(size_t serie) const override;

    bool autoWidth = false;
    bool adjacentBars = true;
    int barWidth;

private:
    void DrawBar(wxDC& dc, const wxRect& dataRect, AreaDraw* area, int x, int y);

    int lastBarEnd = -1;
    bool vertical;
    std::vector<std::unique_ptr<AreaDraw>> barAreas;
};
