#pragma once
// The "Histogram" pane: how the samples of one log channel spread over value bins, for all
// data or per loaded log file (stacked or overlaid), restricted by a filter channel. Rebuilt
// with the lap table and, while logging live, on the refresh ticks. GUI thread only.
#include "model/laptiming/lap_table.h"
#include "model/logview/histogram_series.h"
#include "full/mdi/container_pane.h"

#include <vector>

class Chart;
class Plot;
class wxBoxSizer;
class wxChartPanel;
class wxToolBar;

constexpr int histogramUpdateId = 25159;
constexpr int histogramCompareId = 25160;
constexpr int histogramOverlayId = 25161;
constexpr int histogramDefineId = 5030;

class eHistogramWindow : public eContainerPane, public eILapTableView {
public:
    eHistogramWindow(wxWindow* parent, const wxString& parameter);

    void updateChart();
    void updateValues() override;
    void onRefreshTimer() override;
    void onLapTableRebuilt() override { updateChart(); }
    int lapTableViewId() const override { return GetId(); }
    void defineChannels();
    void toggleAppend();
    void toggleOverlay();

    const std::vector<eHistogramSeries>& getSeries() const { return series; }
    eHistogramSettings& getSettings() { return settings; }
    const wxString& getParameter() const { return path; }
    wxChartPanel* getChartPanel() const { return panel; }
    wxToolBar* getToolBar() const { return toolbar; }
    bool isAppendMode() const { return appendMode; }
    bool isOverlay() const { return overlay; }
    double getYMaximum() const { return yMaximum; }

private:
    Chart* createChart();
    Plot* createPlot(size_t i, size_t plotCount);
    void onCommand(wxCommandEvent& event);

    bool appendMode = false;
    bool overlay = false;
    wxToolBar* toolbar = nullptr;
    wxChartPanel* panel = nullptr;
    wxBoxSizer* sizer = nullptr;
    std::vector<eHistogramSeries> series;
    eHistogramSettings settings;
    double yMaximum = 0;
};
