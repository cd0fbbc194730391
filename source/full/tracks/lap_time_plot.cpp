/*
 * Turns the shared lap table into an XY chart with one series per log segment. A mode change, a
 * sector choice or a rebuilt table all end in refresh(), which throws the old panel away and makes
 * a new one around the result of buildChart(). Besides returning the chart, buildChart() leaves
 * the plotted points and the smallest and largest value in members, where the getters read them.
 */
#include "full/tracks/lap_time_plot.h"

#include "model/laptiming/track_model.h"
#include "core/log/log_store.h"
#include "foundation/icon_registry.h"
#include "ui/chart/chart.h"

#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <cmath>

eLapTimePlot::eLapTimePlot(wxWindow* parent) : eContainerPane(parent, "LapTimePlot", "")
{
    // The section times pane finds this window by the id, to pass on the sector picked there.
    SetId(lapTimePlotWindowId);
    setKindName("LapTimePlot");
    icon = theIconRegistry.getIcon("log");
    SetWindowStyle(GetWindowStyle() | wxCLIP_CHILDREN);
    title = "Lap Time Plot";
    SetSize(1824, captionHeight() + 1504);
    sizer = new wxBoxSizer(wxVERTICAL);
    toolbar = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_FLAT | wxTB_HORIZONTAL, "toolbar");
    toolbar->AddTool(lapTimePlotCompareId, "Compare/Append Mode", theIconRegistry.getBitmap("compare"),
                     "Compare/Append Mode");
    toolbar->AddTool(lapTimePlotRelativeId, "Absolute/Relative Mode", theIconRegistry.getBitmap("timers"),
                     "Absolute/Relative Mode");
    toolbar->Realize();
    sizer->Add(toolbar, 0, wxEXPAND);
    createCaption(sizer);
    SetSizer(sizer);
    Bind(wxEVT_MENU, &eLapTimePlot::onRefresh, this, lapTimePlotRefreshId);
    Bind(wxEVT_TOOL, &eLapTimePlot::onCompare, this, lapTimePlotCompareId);
    Bind(wxEVT_TOOL, &eLapTimePlot::onRelative, this, lapTimePlotRelativeId);
    // Comes after the sizer is set up, because refresh() adds the chart panel to it.
    if (theLapTable().getLapCount() != 0 && theLapTable().hasLaps())
        refresh();
    Layout();
}

// A negative plotSector means the whole lap, read as the split at the last section: with 12
// sections that is index 11. Without sections there is no such index, and the lap counts as
// unmeasured.
uint32_t eLapTimePlot::plottedValue(size_t segment, size_t lap) const
{
    const eLapTable& table = theLapTable();
    if (plotSector < 0) {
        const int sections = theTrackModel().sectionCount();
        return sections > 0 ? table.getSplitTime(segment, lap, size_t(sections - 1)) : unknownSplit;
    }
    return table.getSectorTime(segment, lap, size_t(plotSector));
}

Chart* eLapTimePlot::buildChart()
{
    const eLapTable& table = theLapTable();
    const auto& segments = table.getSegments();
    seriesPoints.clear();
    // The extremes start crossed, so minValue stays above maxValue until a measured lap is found;
    // anyValue below relies on this.
    minValue = 0xFFFFFFFFu;
    maxValue = 0;
    if (table.hasLaps()) {
        // The minimum over all logs must be known before relative values can be formed, hence a
        // first pass of its own.
        for (size_t s = 0; s < segments.size(); ++s)
            for (size_t k = 0; k < size_t(std::max(segments[s].lapCount, 0)); ++k) {
                const uint32_t v = plottedValue(s, k);
                if (v == unknownSplit)
                    continue;  // an unmeasured lap is not plotted
                minValue = std::min(minValue, v);
                maxValue = std::max(maxValue, v);
            }
        // Numbers the laps of all logs in one sequence. It also advances over unmeasured laps, so
        // these leave a gap: after a log of 3 laps, the next one starts at 4 even if lap 2 has no
        // time.
        int64_t running = 1;
        for (size_t s = 0; s < segments.size(); ++s) {
            std::vector<wxRealPoint> points;
            for (size_t k = 0; k < size_t(std::max(segments[s].lapCount, 0)); ++k, ++running) {
                const uint32_t v = plottedValue(s, k);
                if (v == unknownSplit)
                    continue;
                // The unsigned subtraction cannot wrap, as minValue is the smallest of these same
                // values.
                const double f = double(relativeMode ? v - minValue : v);
                // In compare mode a lap stands at its number within its own log, so logs overlap;
                // firstLap 0 and k 2 give 3.
                const double x = compareMode ? double(int64_t(segments[s].firstLap) + int64_t(k) + 1) : double(running);
                points.emplace_back(x, f / 1000.0);
            }
            // Pushed even when empty, so that a series keeps the index of its segment; the file
            // names below are matched by that index.
            seriesPoints.push_back(std::move(points));
        }
    }
    const bool anyValue = minValue <= maxValue;

    auto* plot = new XYPlot();
    auto* dataset = new XYDataset();
    for (const auto& points : seriesPoints)
        dataset->AddSerie(XYSerie{wxString(), points});
    auto* renderer = new XYLineRenderer(true, true, 2, wxPENSTYLE_SOLID);
    auto* left = new NumberAxis(AxisLocation::left);
    left->setTimeLabels();
    left->SetMinorIntervalCount(10);
    auto* bottom = new NumberAxis(AxisLocation::bottom);
    // Leaves a margin of about 2 percent, rounded to whole axis units. For 90000 to 95000 the
    // absolute axis runs from 88 (88.2 cut) to 97 (96.9 floored, plus 1), the relative one from 0
    // to 6. The added 1 keeps the relative range open when all times are equal.
    if (anyValue) {
        if (relativeMode)
            left->SetFixedBounds(0, std::floor(1.02 * double(maxValue - minValue) / 1000.0) + 1);
        else
            left->SetFixedBounds(std::trunc(0.98 * double(minValue) / 1000.0),
                                 std::floor(1.02 * double(maxValue) / 1000.0) + 1);
    }
    const uint32_t total = table.getLapCount();
    if (total > 0 && !segments.empty()) {
        std::vector<wxString> labels;
        if (compareMode) {
            // Segments without laps are skipped; if none has laps, low stays above high and no
            // bounds or labels are set.
            int64_t low = INT64_MAX, high = INT64_MIN;
            for (const eLapSegment& s : segments) {
                if (s.lapCount <= 0)
                    continue;
                low = std::min<int64_t>(low, int64_t(s.firstLap) + 1);
                high = std::max<int64_t>(high, int64_t(s.firstLap) + s.lapCount);
            }
            if (low <= high) {
                bottom->SetFixedBounds(double(low), double(high));
                // Each label names the lap number it stands at.
                for (int64_t n = low; n <= high; ++n)
                    labels.push_back(wxString::Format("%lld", (long long)n));
            }
        } else {
            bottom->SetFixedBounds(1, double(total));
            // With several logs the label starts with a letter for the log, such as B3 for the
            // third lap of the second log when its firstLap is 0. The letters start again at A
            // after 26 logs.
            const bool lettered = segments.size() > 1;
            for (size_t s = 0; s < segments.size(); ++s)
                for (int32_t k = 0; k < segments[s].lapCount; ++k) {
                    const long long n = (long long)segments[s].firstLap + k + 1;
                    labels.push_back(lettered ? wxString::Format("%c%lld", char('A' + s % 26), n)
                                              : wxString::Format("%lld", n));
                }
        }
        bottom->setIndexLabels(labels);
        bottom->userLabelStep = 1;
        bottom->SetMargins(15, 15);
    }
    if (!seriesPoints.empty()) {
        const auto& files = theLogStore.files();
        for (size_t i = 0; i < seriesPoints.size() && i < files.size(); ++i)
            dataset->GetSerie(i).name = wxFileName(files[i].path).GetFullName();
        // Serves the legend only: its single point at (-1, -1) lies below the time axis fixed
        // above when any lap was measured, and white blends into the background. Added after the
        // naming loop, it gets no file name, and it is not part of seriesPoints.
        dataset->AddSerie(
            XYSerie{"Best Time = " + formatLapTime(anyValue ? minValue : unknownSplit), {wxRealPoint(-1, -1)}});
        renderer->SetSerieColour(dataset->GetSerieCount() - 1, wxColour(255, 255, 255));
        plot->SetLegend(new Legend(-1, -1, new FillAreaDraw(*wxBLACK_PEN, *wxWHITE_BRUSH), 2, 2));
    }
    plot->AddDataset(dataset);
    plot->AddAxis(left);
    plot->AddAxis(bottom);
    plot->SetRenderer(renderer);

    // Sectors count from 0 inside and from 1 in the title.
    wxString text = plotSector < 0 ? wxString("Lap Time") : wxString::Format("Sector %d Time", plotSector + 1);
    if (relativeMode)
        text = "Relative " + text;
    text += " vs Lap Number";
    auto* chart = new Chart(plot, text);
    if (plotSector >= 0)
        chart->SetBackground(
            new FillAreaDraw(wxPen(theTrackModel().getSectorColour(plotSector), 4, wxPENSTYLE_SOLID), *wxWHITE_BRUSH));
    else
        chart->SetBackground(new FillAreaDraw(*wxWHITE_PEN, *wxWHITE_BRUSH));
    return chart;
}

void eLapTimePlot::refresh()
{
    Freeze();
    if (panel) {
        // The pointer is cleared because the branch below may build no new panel, and
        // getChartPanel() would otherwise hand out a destroyed window.
        sizer->Detach(panel);
        panel->Destroy();
        panel = nullptr;
    }
    if (theTrackModel().hasPoints() && theLapTable().getLapCount() != 0) {
        panel = new wxChartPanel(this, wxID_ANY, buildChart(), wxDefaultPosition,
                                 wxSize(1824, captionHeight() + 1504));
        // It fills the pane: the pane's size is the docking area's.
        panel->SetMinSize(wxSize(1, 1));
        sizer->Add(panel, 1, wxEXPAND);
    } else {
        // Keeps series() from reporting the lines of a chart that is gone.
        seriesPoints.clear();
    }
    Layout();
    Thaw();
}

void eLapTimePlot::selectSector(int sector)
{
    // Any index outside the track's sectors becomes -1, the whole lap, so plottedValue() only sees
    // a sector that existed when it was chosen.
    plotSector = sector >= 0 && sector < theTrackModel().sectorCount() ? sector : -1;
    refresh();
}

void eLapTimePlot::toggleCompare()
{
    compareMode = !compareMode;
    refresh();
}

void eLapTimePlot::toggleRelative()
{
    relativeMode = !relativeMode;
    refresh();
}

void eLapTimePlot::onRefresh(wxCommandEvent&) { refresh(); }
void eLapTimePlot::onCompare(wxCommandEvent&) { toggleCompare(); }
void eLapTimePlot::onRelative(wxCommandEvent&) { toggleRelative(); }
