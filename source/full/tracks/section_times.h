#pragma once
// The "Section Times" pane: a read-only grid with a column per lap of the loaded logs and a row
// per section (or sector) of the reference track, the lap times, the virtual best and the
// rolling best. A row label click selects that row for the track window. Rebuilt with the lap
// table. GUI thread only.
#include "model/laptiming/lap_table.h"
#include "full/mdi/container_pane.h"

#include <wx/grid.h>

#include <cstdint>
#include <vector>

class wxBoxSizer;
class wxToolBar;

constexpr int sectionTimesRefreshId = 25159;
constexpr int sectionTimesToggleId = 25184;

// A string cell with small bars at its left: green for the fastest lap, purple for the rolling
// best.
class eCustomCellRenderer : public wxGridCellStringRenderer {
public:
    eCustomCellRenderer(bool purple, bool green) : purpleBar(purple), greenBar(green) {}
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool isSelected) override;
    wxGridCellRenderer* Clone() const override { return new eCustomCellRenderer(purpleBar, greenBar); }
    const bool purpleBar;
    const bool greenBar;
};

class eSectionGrid : public wxGrid {
public:
    eSectionGrid(wxWindow* parent, wxWindowID id, const wxSize& size, bool sectorView);

    bool sectorView = false;
    int32_t sectionCount = 0;
    int32_t sectorCount = 0;
    uint32_t lapCount = 0;
    int32_t fastestLap = -1;  // global lap indices; -1 without a known lap time
    int32_t slowestLap = -1;
    std::vector<int32_t> bestLapOfRow;
    std::vector<uint32_t> bestTimeOfRow;
    int32_t rollingLastLap = -1;
    int32_t rollingLastRow = -1;
    std::vector<uint32_t> rollingTimeOfRow;

private:
    void buildTimes();
    void buildLapDurations();
    void insertSeparatorsAndColours(const std::vector<wxColour>& rowColours, int timeRows);
    wxString lapLabel(uint32_t lap) const;
    uint32_t timeOf(uint32_t lap, int row) const;
    uint32_t lapTimeOf(uint32_t lap) const;
};

class eSectionTimes : public eContainerPane, public eILapTableView {
public:
    explicit eSectionTimes(wxWindow* parent);

    void refresh();
    void onLapTableRebuilt() override { refresh(); }
    int lapTableViewId() const override { return GetId(); }
    void toggleView();
    // A row or column label clicked (row -1 for a column label or the corner).
    void selectRow(int row);

    eSectionGrid* getGrid() const { return grid; }
    wxToolBar* getToolBar() const { return toolbar; }
    bool isSectorView() const { return sectorView; }

private:
    void onRefresh(wxCommandEvent& event);
    void onToggle(wxCommandEvent& event);
    void onLabelClick(wxGridEvent& event);

    wxBoxSizer* sizer = nullptr;
    eSectionGrid* grid = nullptr;
    wxToolBar* toolbar = nullptr;
    bool sectorView = false;
};
