#pragma once
// Our chart layer: an XY plot with value axes, line or bar renderers, a legend and a title,
// drawn into any device context (a pane's chart panel, or a memory bitmap in tests). The parts
// tell their observers when they change, so that a panel redraws. GUI thread only.
#include <wx/brush.h>
#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/pen.h>
#include <wx/string.h>

#include <algorithm>
#include <memory>
#include <vector>

// Someone to tell that a part of the chart changed and wants a redraw.
class DrawObserver {
public:
    virtual ~DrawObserver() = default;
    virtual void NeedRedraw() = 0;
};

// The observers of one part; a part forgets an observer when told to.
class DrawObservable {
public:
    void AddObserver(DrawObserver* o)
    {
        if (o && std::find(observers.begin(), observers.end(), o) == observers.end())
            observers.push_back(o);
    }
    void RemoveObserver(DrawObserver* o) { observers.erase(std::remove(observers.begin(), observers.end(), o), observers.end()); }
    void FireNeedRedraw()
    {
        const std::vector<DrawObserver*> now = observers;
        for (DrawObserver* o : now)
            o->NeedRedraw();
    }

private:
    std::vector<DrawObserver*> observers;
};

// How an area is painted: a bar, a plot's or a chart's background.
class AreaDraw : public DrawObservable {
public:
    virtual ~AreaDraw() = default;
    virtual void Draw(wxDC& dc, const wxRect& rect) = 0;
};

class FillAreaDraw : public AreaDraw {
public:
    FillAreaDraw(const wxPen& borderPen = *wxBLACK_PEN, const wxBrush& fillBrush = *wxWHITE_BRUSH)
        : pen(borderPen), brush(fillBrush)
    {
    }
    void Draw(wxDC& dc, const wxRect& rect) override;
    void SetBorderPen(const wxPen& p)
    {
        pen = p;
        FireNeedRedraw();
    }
    void SetFillBrush(const wxBrush& b)
    {
        brush = b;
        FireNeedRedraw();
    }
    const wxPen& GetBorderPen() const { return pen; }
    const wxBrush& GetFillBrush() const { return brush; }

private:
    wxPen pen;
    wxBrush brush;
};

// One named series of points.
struct XYSerie {
    wxString name;
    std::vector<wxRealPoint> points;
};

// The series of a plot; every renderer and axis reads them through here.
class XYDataset : public DrawObservable {
public:
    void AddSerie(const XYSerie& serie)
    {
        series.push_back(serie);
        FireNeedRedraw();
    }
    size_t GetSerieCount() const { return series.size(); }
    const XYSerie& GetSerie(size_t i) const { return series[i]; }
    XYSerie& GetSerie(size_t i) { return series[i]; }
    // Bounds over every point of every series; false without points.
    bool GetBounds(bool vertical, double& minimum, double& maximum) const;

private:
    std::vector<XYSerie> series;
};
