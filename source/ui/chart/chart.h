#pragma once
// The plot, the legend, the chart (title and background round a plot) and the panel that shows
// a chart in a window.
#include "ui/chart/number_axis.h"
#include "ui/chart/xy_renderer.h"

#include <wx/window.h>

// The names of a dataset's series with their colours, in a box.
class Legend {
public:
    // Positions -1, -1: the top right corner of the data area.
    Legend(int verticalPosition = -1, int horizontalPosition = -1, AreaDraw* background = nullptr, int symbolTextGap = 2,
           int margin = 2);
    void Draw(wxDC& dc, const wxRect& dataRect, const XYDataset& dataset, const XYRenderer& renderer);
    // The box it took at its last drawing.
    const wxRect& GetLastRect() const { return lastRect; }

private:
    int verticalPosition;
    int horizontalPosition;
    std::unique_ptr<AreaDraw> background;
    int symbolTextGap;
    int margin;
    wxRect lastRect;
};

class Plot : public DrawObservable, public DrawObserver {
public:
    virtual ~Plot() = default;
    virtual void Draw(wxDC& dc, const wxRect& rect) = 0;
    void NeedRedraw() override { FireNeedRedraw(); }
};

// One dataset drawn by one renderer against its axes, with an optional legend.
class XYPlot : public Plot {
public:
    XYPlot();
    ~XYPlot() override;
    // Each of these owns what it is given.
    void AddDataset(XYDataset* dataset);
    void AddAxis(Axis* axis);
    void SetRenderer(XYRenderer* renderer);
    void SetLegend(Legend* legend) { this->legend.reset(legend); }
    void SetBackground(AreaDraw* area) { background.reset(area); }

    void Draw(wxDC& dc, const wxRect& rect) override;
    // The data area of the last drawing (inside the axes).
    const wxRect& GetDataRect() const { return dataRect; }
    XYDataset* GetDataset(size_t i = 0) const { return i < datasets.size() ? datasets[i].get() : nullptr; }
    Axis* GetAxis(AxisLocation location) const;
    XYRenderer* GetRenderer() const { return renderer.get(); }
    Legend* GetLegend() const { return legend.get(); }

private:
    std::vector<std::unique_ptr<XYDataset>> datasets;
    std::vector<std::unique_ptr<Axis>> axes;
    std::unique_ptr<XYRenderer> renderer;
    std::unique_ptr<Legend> legend;
    std::unique_ptr<AreaDraw> background;
    wxRect dataRect;
};

// Several plots side by side in rows and columns.
class MultiPlot : public Plot {
public:
    MultiPlot(int rows, int columns, int horizontalGap = 5, int verticalGap = 5);
    ~MultiPlot() override;
    void AddPlot(Plot* plot);  // owns it
    size_t GetPlotCount() const { return plots.size(); }
    Plot* GetPlot(size_t i) const { return plots[i].get(); }
    void Draw(wxDC& dc, const wxRect& rect) override;

private:
    int rows;
    int columns;
    int horizontalGap;
    int verticalGap;
    std::vector<std::unique_ptr<Plot>> plots;
};

// A title above a plot, on a background.
class Chart : public DrawObservable, public DrawObserver {
public:
    Chart(Plot* plot, const wxString& title);  // owns the plot
    ~Chart() override;
    void SetBackground(AreaDraw* area) { background.reset(area); }  // owns it
    void Draw(wxDC& dc, const wxRect& rect);
    void NeedRedraw() override { FireNeedRedraw(); }
    const wxString& GetTitle() const { return title; }
    Plot* GetPlot() const { return plot.get(); }
    AreaDraw* GetBackground() const { return background.get(); }

private:
    std::unique_ptr<Plot> plot;
    wxString title;
    std::unique_ptr<AreaDraw> background;
    wxFont titleFont;
};

// A window showing one chart, repainted whenever a part of it changes.
class wxChartPanel : public wxWindow, public DrawObserver {
public:
    wxChartPanel(wxWindow* parent, wxWindowID id = wxID_ANY, Chart* chart = nullptr,
                 const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize);
    ~wxChartPanel() override;
    void SetChart(Chart* chart);  // owns it
    Chart* GetChart() const { return chart.get(); }
    void NeedRedraw() override { Refresh(false); }
    // The chart drawn into a bitmap of the panel's client size.
    wxBitmap CopyBitmap();

private:
    void OnPaint(wxPaintEvent& event);
    std::unique_ptr<Chart> chart;
};
