#pragma once
// The "Lap Time Plot" pane: the lap times of every loaded log against the lap number, one line
// per log, side by side or overlaid on their own lap numbers, absolute or relative to the best,
// for the whole lap or one sector. Redrawn with the lap table. GUI thread only.
#include "model/laptiming/lap_table.h"
#include "full/mdi/container_pane.h"

#include <wx/gdicmn.h>

#include <cstdint>
#include <vector>

class Chart;
class wxBoxSizer;
class wxChartPanel;
class wxToolBar;

constexpr int lapTimePlotRefreshId = 25159;
constexpr int lapTimePlotCompareId = 25160;
constexpr int lapTimePlotRelativeId = 25162;

class eLapTimePlot : public eContainerPane, public eILapTableView {
public:
    explicit eLapTimePlot(wxWindow* parent);

    void refresh();
    void onLapTableRebuilt() override { refresh(); }
    int lapTableViewId() const override { return GetId(); }
    // A sector of the track, or the lap time for any other value.
    void selectSector(int sector);
    void toggleCompare();
    void toggleRelative();

    // What the last chart shows.
    const std::vector<std::vector<wxRealPoint>>& series() const { return seriesPoints; }
    wxChartPanel* getChartPanel() const { return panel; }
    wxToolBar* getToolBar() const { return toolbar; }
    int getPlotSector() const { return plotSector; }
    uint32_t getMinValue() const { return minValue; }
    uint32_t getMaxValue() const { return maxValue; }

    // The chart of the lap table's laps in the given modes (the panel's, built here).
    Chart* buildChart();

private:
    uint32_t plottedValue(size_t segment, size_t lap) const;
    void onRefresh(wxCommandEvent& event);
    void onCompare(wxCommandEvent& event);
    void onRelative(wxCommandEvent& event);

    std::vector<std::vector<wxRealPoint>> seriesPoints;
    wxToolBar* toolbar = nullptr;
    wxBoxSizer* sizer = nullptr;
    wxChartPanel* panel = nullptr;
    bool compareMode = false;
    bool relativeMode = false;
    int plotSector = -1;
    uint32_t minValue = 0;
    uint32_t maxValue = 0;
};
