/*
 * Shows lap times in a grid with one column per lap and one row per track section or sector,
 * followed by two computed best columns and a total row; a track without sections gets only lap
 * durations. The grid does its work in the constructor and is a snapshot, so the pane replaces it
 * in refresh() when data or view change. A picked row is stored in the shared track model, where
 * an index equal to the count means no selection, and in sector view it is also sent to the lap
 * time plot.
 */
#include "full/tracks/section_times.h"

#include "model/laptiming/track_model.h"
#include "full/tracks/lap_time_plot.h"
#include "core/log/log_store.h"
#include "foundation/dialog_sizing.h"
#include "foundation/icon_registry.h"

#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>

#include <algorithm>

namespace {

const wxColour totalBackground(64, 64, 80);

// The lap time plot shows a sector's time, or the lap time for -1.
void plotSector(int sector)
{
    // Without an open plot the search yields null, the cast keeps it null, and the choice is
    // dropped.
    if (auto* plot = dynamic_cast<eLapTimePlot*>(wxWindow::FindWindowById(lapTimePlotWindowId)))
        plot->selectSector(sector);
}

// Mixes one part of the colour with two parts of near white. A channel of 0 becomes 170 and one of
// 255 stays 255, so the result fits a byte and dark text stays readable.
wxColour rowTint(const wxColour& c)
{
    return wxColour(uint8_t((c.Red() + 512) / 3), uint8_t((c.Green() + 512) / 3), uint8_t((c.Blue() + 512) / 3));
}

} // namespace

// ---- cells --------------------------------------------------------------------------------------

void eCustomCellRenderer::Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
                               bool isSelected)
{
    // The base class paints background and text first; drawn earlier, the bars would be covered.
    wxGridCellStringRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);
    // In a cell 85 wide a bar is 8 wide. The green one starts 2 from the edge and the purple one 9
    // further on, or in the green one's place when that is absent.
    const int bar = int(0.1 * rect.width);
    int left = rect.x + 2;
    dc.SetPen(*wxTRANSPARENT_PEN);
    if (greenBar) {
        dc.SetBrush(wxBrush(wxColour(45, 235, 50)));
        dc.DrawRectangle(left, rect.y, bar, rect.height);
        left += int(1.2 * bar);
    }
    if (purpleBar) {
        dc.SetBrush(wxBrush(wxColour(189, 99, 197)));
        dc.DrawRectangle(left, rect.y, bar, rect.height);
    }
}

// ---- the grid -----------------------------------------------------------------------------------

eSectionGrid::eSectionGrid(wxWindow* parent, wxWindowID id, const wxSize& size, bool sectors)
    : wxGrid(parent, id, wxDefaultPosition, size, wxWANTS_CHARS, "grid"), sectorView(sectors)
{
    eTrackModel& track = theTrackModel();
    sectionCount = track.sectionCount();
    sectorCount = track.sectorCount();
    lapCount = theLapTable().getLapCount();
    CreateGrid(0, 0);
    EnableEditing(false);
    // Each view clears the selection that belongs to the other one, so the model never keeps a row
    // picked in a grid no longer shown.
    if (sectionCount > 0) {
        if (sectorView)
            track.selectedSection = sectionCount;
        else
            track.selectedSector = sectorCount;
        buildTimes();
    } else {
        buildLapDurations();
    }
    DisableDragRowSize();
    DisableDragColSize();
    SetDefaultCellAlignment(wxALIGN_RIGHT, wxALIGN_CENTRE);
}

uint32_t eSectionGrid::timeOf(uint32_t lap, int row) const
{
    return sectorView ? theLapTable().getSectorTime(lap, size_t(row)) : theLapTable().getSectionTime(lap, size_t(row));
}

// The split at the last row's index is the time of the whole lap. Needs at least one row, which
// buildTimes() checks before calling.
uint32_t eSectionGrid::lapTimeOf(uint32_t lap) const
{
    return sectorView ? theLapTable().getSectorSplit(lap, size_t(sectorCount - 1))
                      : theLapTable().getSplitTime(lap, size_t(sectionCount - 1));
}

// With one log the label is "Lap 3"; with several, a letter names the log, as in "Lap B3" for the
// third lap of the second. After 26 logs the letters repeat.
wxString eSectionGrid::lapLabel(uint32_t lap) const
{
    const eLapTable& table = theLapTable();
    const size_t segment = table.findSegmentOfLap(lap);
    const int32_t counter = table.getLapInSegment(lap) + 1;
    if (table.getSegments().size() <= 1)
        return wxString::Format("Lap %i", counter);
    return wxString::Format("Lap %c%i", char('A' + segment % 26), counter);
}

void eSectionGrid::buildTimes()
{
    const eTrackModel& track = theTrackModel();
    const int rows = sectorView ? sectorCount : sectionCount;
    // Nothing to time, or no complete lap: an empty grid.
    if (rows < 1 || lapCount == 0 || theLapTable().sumOfLastLapNumbers() == 0)
        return;
    // Until the separators go in at the very end, column l is lap l, column n the virtual best, n
    // + 1 the rolling best, and row number rows the total. All code in between indexes cells on
    // that basis.
    const int n = int(lapCount);
    AppendRows(rows + 1);
    AppendCols(n + 2);
    SetRowLabelSize(int(80 * dpiScaleX));
    SetColLabelSize(25);
    SetRowLabelAlignment(wxALIGN_LEFT, wxALIGN_CENTRE);
    SetColLabelAlignment(wxALIGN_RIGHT, wxALIGN_CENTRE);

    std::vector<wxColour> rowColours;
    int turns = 0, straights = 0;
    for (int r = 0; r < rows; ++r) {
        // Sector rows keep the default background; their colour appears only in the narrow column
        // at the far left.
        if (sectorView) {
            SetRowLabelValue(r, wxString::Format("Sector S%d", r + 1));
            rowColours.push_back(track.getSectorColour(r));
            continue;
        }
        const eTrackSection& s = track.sections[size_t(r)];
        // Every kind other than straight counts as a turn, and the two kinds are numbered
        // separately: turn, straight, turn gives Turn 1, Straight 1, Turn 2.
        const bool turn = s.kind != eSectionKind::straight;
        SetRowLabelValue(r, turn ? wxString::Format("Turn %d", ++turns) : wxString::Format("Straight %d", ++straights));
        const wxColour kind = eTrackModel::sectionKindColour(s.kind);
        for (int c = 0; c < n + 2; ++c)
            SetCellBackgroundColour(r, c, rowTint(kind));
        SetLabelBackgroundColour(kind);
        rowColours.push_back(kind);
    }
    SetRowLabelValue(rows, "Total Time");
    for (int l = 0; l < n; ++l)
        SetColLabelValue(l, lapLabel(uint32_t(l)));
    SetColLabelValue(n, "Virtual best");
    SetColLabelValue(n + 1, "Rolling best");

    for (int l = 0; l < n; ++l) {
        for (int r = 0; r < rows; ++r)
            SetCellValue(r, l, formatLapTime(timeOf(uint32_t(l), r)));
        SetCellValue(rows, l, formatLapTime(lapTimeOf(uint32_t(l))));
    }
    // Widths are measured from the cell contents, so the lap times have to be filled in first.
    AutoSizeColumns(false);
    for (int l = 0; l < n; ++l)
        SetColSize(l, int(GetColSize(l) * 1.2));

    // Fastest and slowest lap among the laps with a known time.
    uint32_t fastest = unknownSplit, slowest = 0;
    for (int l = 0; l < n; ++l) {
        const uint32_t t = lapTimeOf(uint32_t(l));
        if (t == unknownSplit)
            continue;
        // The strict comparison keeps the earlier lap when two are equally fast.
        if (fastestLap < 0 || t < fastest)
            fastest = t, fastestLap = l;
        if (slowestLap < 0 || t > slowest)
            slowest = t, slowestLap = l;
    }
    for (int r = 0; r < rows; ++r) {
        // Each cell gets a renderer of its own, as SetCellRenderer() takes over the reference it
        // is given.
        if (fastestLap >= 0)
            SetCellRenderer(r, fastestLap, new eCustomCellRenderer(false, true));
        SetCellBackgroundColour(r, n, wxColour(53, 212, 119));
        SetCellRenderer(r, n + 1, new eCustomCellRenderer(true, false));
    }

    // The best of each row; unmeasured times take no part.
    bestLapOfRow.assign(size_t(rows), -1);
    bestTimeOfRow.assign(size_t(rows), unknownSplit);
    for (int r = 0; r < rows; ++r) {
        for (int l = 0; l < n; ++l) {
            const uint32_t t = timeOf(uint32_t(l), r);
            // The first measured time is taken whatever its size; a row never measured keeps lap
            // -1 and stays unmarked.
            if (t != unknownSplit && (bestLapOfRow[size_t(r)] < 0 || t < bestTimeOfRow[size_t(r)])) {
                bestLapOfRow[size_t(r)] = l;
                bestTimeOfRow[size_t(r)] = t;
            }
        }
        if (bestLapOfRow[size_t(r)] >= 0)
            SetCellBackgroundColour(r, bestLapOfRow[size_t(r)], wxColour(39, 187, 101));
    }

    // The rolling best: one lap's worth of consecutive rows across lap boundaries; a window
    // holding an unmeasured time is not a candidate.
    const int64_t total = int64_t(n) * rows;
    // A window of as many times as there are rows slides over all laps laid end to end. It holds
    // every row exactly once, so its sum compares with a lap time. With 3 rows and 2 laps there
    // are 4 windows, ending at positions 2 to 5; at position 3, row 0 of lap 1 enters and row 0 of
    // lap 0 leaves. Unmeasured times are counted in unknown and kept out of the sum.
    uint64_t sum = 0;
    int unknown = 0;
    uint64_t best = 0;
    int64_t bestEnd = -1;
    for (int64_t i = 0; i < total; ++i) {
        const uint32_t in = timeOf(uint32_t(i / rows), int(i % rows));
        if (in == unknownSplit)
            ++unknown;
        else
            sum += in;
        if (i >= rows) {
            const uint32_t out = timeOf(uint32_t((i - rows) / rows), int((i - rows) % rows));
            if (out == unknownSplit)
                --unknown;
            else
                sum -= out;
        }
        // No window is full before position rows - 1. Of equal sums the earliest is kept.
        if (i >= rows - 1 && unknown == 0 && (bestEnd < 0 || sum < best)) {
            best = sum;
            bestEnd = i;
        }
    }
    rollingTimeOfRow.assign(size_t(rows), unknownSplit);
    if (bestEnd >= 0) {
        rollingLastLap = int32_t(bestEnd / rows);
        rollingLastRow = int32_t(bestEnd % rows);
        // Walks back from the end of the best window. With 3 rows and bestEnd 4 the cells are row
        // 1 and row 0 of lap 1, then row 2 of lap 0. Adding rows before the second modulo is
        // needed because -1 % 3 is -1 in C++. The lap cannot drop below 0: a window ending in lap
        // 0 ends on its last row.
        for (int d = 0; d < rows; ++d) {
            const int q = ((rollingLastRow - d) % rows + rows) % rows;
            const int m = d > rollingLastRow ? rollingLastLap - 1 : rollingLastLap;
            // Replaces the renderer set above for the fastest lap, so the second flag has to carry
            // that mark over.
            SetCellRenderer(q, m, new eCustomCellRenderer(true, m == fastestLap));
            rollingTimeOfRow[size_t(q)] = timeOf(uint32_t(m), q);
        }
    }

    // One unmeasured row makes the whole total unknown. A sum too large is capped just below
    // unknownSplit, so it is not mistaken for an unknown time.
    const auto sumOf = [](const std::vector<uint32_t>& times) {
        uint64_t s = 0;
        for (uint32_t t : times) {
            if (t == unknownSplit)
                return unknownSplit;
            s += t;
        }
        return uint32_t(std::min<uint64_t>(s, unknownSplit - 1));
    };
    // For two rows with laps 30, 40 and 32, 37 the virtual best is 30 + 37 = 67, picked freely
    // from both laps. The rolling best must be driven in one go: of 70, 72 and 69 it is 69.
    for (int r = 0; r < rows; ++r) {
        SetCellValue(r, n, formatLapTime(bestTimeOfRow[size_t(r)]));
        SetCellValue(r, n + 1, formatLapTime(rollingTimeOfRow[size_t(r)]));
    }
    SetCellValue(rows, n, formatLapTime(sumOf(bestTimeOfRow)));
    SetCellValue(rows, n + 1, formatLapTime(sumOf(rollingTimeOfRow)));

    wxFont bold = GetDefaultCellFont();
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    for (int c = 0; c < n + 2; ++c) {
        SetCellFont(rows, c, bold);
        SetCellBackgroundColour(rows, c, totalBackground);
        SetCellTextColour(rows, c, *wxWHITE);
    }
    // Set after the loop above, which would otherwise paint the total background over it.
    if (fastestLap >= 0)
        SetCellBackgroundColour(rows, fastestLap, wxColour(0, 130, 0));
    SetCellBackgroundColour(rows, n, wxColour(0, 80, 0));
    SetCellBackgroundColour(rows, n + 1, wxColour(138, 43, 226));
    insertSeparatorsAndColours(rowColours, rows);
}

// Used when the track has no sections: durations then come from the start and end ticks of the
// log's laps rather than from the lap table's times.
void eSectionGrid::buildLapDurations()
{
    const std::vector<eLogLap>& laps = theLogStore.laps;
    const int n = int(lapCount);
    if (n == 0)
        return;
    AppendRows(1);
    AppendCols(n);
    SetRowLabelSize(int(80 * dpiScaleX));
    SetColLabelSize(25);
    SetRowLabelAlignment(wxALIGN_LEFT, wxALIGN_CENTRE);
    SetColLabelAlignment(wxALIGN_RIGHT, wxALIGN_CENTRE);
    SetRowLabelValue(0, "Total Time");
    for (int l = 0; l < n; ++l)
        SetColLabelValue(l, lapLabel(uint32_t(l)));
    // Only laps that both lists hold have a duration to show.
    const int shown = std::min<int>(n, int(laps.size()));
    uint32_t fastest = 0, slowest = 0;
    for (int l = 0; l < shown; ++l) {
        // Subtracted in 64 bits and clamped, so a lap ending before it starts, say at 500 after
        // 800, shows as 0 and does not wrap to a huge duration.
        const int64_t ticks = int64_t(laps[size_t(l)].endTick) - laps[size_t(l)].startTick;
        const uint32_t d = uint32_t(std::clamp<int64_t>(ticks, 0, UINT32_MAX));
        SetCellValue(0, l, formatTickTime(d));
        if (fastestLap < 0 || d < fastest)
            fastest = d, fastestLap = l;
        if (slowestLap < 0 || d > slowest)
            slowest = d, slowestLap = l;
    }
    AutoSizeColumns(false);
    for (int l = 0; l < n; ++l)
        SetColSize(l, int(GetColSize(l) * 1.2));
    wxFont bold = GetDefaultCellFont();
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    for (int c = 0; c < n; ++c) {
        SetCellFont(0, c, bold);
        SetCellBackgroundColour(0, c, totalBackground);
        SetCellTextColour(0, c, *wxWHITE);
    }
    if (fastestLap >= 0)
        SetCellBackgroundColour(0, fastestLap, wxColour(0, 130, 0));
    // No row colours and total row 0: only the background of the total row is set in the colour
    // column.
    insertSeparatorsAndColours({}, 0);
}

// Must run last, since it shifts the columns: afterwards fastestLap and the other lap indices no
// longer equal column numbers. timeRows is also the index of the total row.
void eSectionGrid::insertSeparatorsAndColours(const std::vector<wxColour>& rowColours, int timeRows)
{
    // A narrow column after the laps of each log but the last.
    SetColMinimalAcceptableWidth(1);
    const auto& segments = theLapTable().getSegments();
    int at = 0;
    // With logs of 3 and 2 laps the separator goes in at column 3 and the second log starts at 4.
    // Once the colour column is added, the laps are in columns 1 to 3 and 5 to 6.
    for (size_t s = 0; s + 1 < segments.size(); ++s) {
        at += segments[s].lapCount;
        InsertCols(at);
        SetColLabelValue(at, " ");
        SetColSize(at, 20);
        ++at;
    }
    // The colour column at the far left.
    InsertCols(0);
    SetColLabelValue(0, "");
    SetColSize(0, 10);
    for (int r = 0; r < timeRows && r < int(rowColours.size()); ++r)
        SetCellBackgroundColour(r, 0, rowColours[size_t(r)]);
    SetCellBackgroundColour(timeRows, 0, totalBackground);
    // The labels' width less the colour column's, but never narrower than the widest label.
    int widest = 0;
    wxClientDC dc(this);
    dc.SetFont(GetLabelFont());
    for (int r = 0; r < GetNumberRows(); ++r)
        widest = std::max(widest, dc.GetTextExtent(GetRowLabelValue(r)).x + 8);
    // At a label width of 80 the result is 70, unless the widest text needs more: 75 plus the
    // margin of 8 gives 83.
    SetRowLabelSize(std::max(GetRowLabelSize() - 10, widest));
}

// ---- the pane -----------------------------------------------------------------------------------

eSectionTimes::eSectionTimes(wxWindow* parent) : eContainerPane(parent, "SectionTimes", "")
{
    SetId(sectionTimesWindowId);
    setKindName("SectionTimes");
    icon.CopyFromBitmap(theIconRegistry.getBitmap("log"));
    SetWindowStyle(GetWindowStyle() | wxCLIP_CHILDREN);
    title = "Section Times";
    SetSize(1824, captionHeight() + 1504);
    sizer = new wxBoxSizer(wxVERTICAL);
    createCaption(sizer);
    SetSizer(sizer);
    toolbar = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_FLAT | wxTB_HORIZONTAL, "toolbar");
    toolbar->AddTool(sectionTimesToggleId, "Sectors/Segments", theIconRegistry.getBitmap("logList"),
                     "Sectors/Segments");
    toolbar->Realize();
    sizer->Add(toolbar, 0, wxEXPAND);
    Bind(wxEVT_MENU, &eSectionTimes::onRefresh, this, sectionTimesRefreshId);
    Bind(wxEVT_TOOL, &eSectionTimes::onToggle, this, sectionTimesToggleId);
    // Bound on the pane, which the grid's events reach by propagation, so a grid rebuilt by
    // refresh() needs no new binding.
    Bind(wxEVT_GRID_LABEL_LEFT_CLICK, &eSectionTimes::onLabelClick, this);
    if (theTrackModel().sectionCount() > 0)
        refresh();
    Layout();
}

void eSectionTimes::refresh()
{
    Freeze();
    if (grid) {
        sizer->Detach(grid);
        grid->Destroy();
        // selectRow() tests this pointer, and no new grid may follow below.
        grid = nullptr;
    }
    // A grid only with a complete lap to show.
    if (theLapTable().sumOfLastLapNumbers() != 0 && theLapTable().getLapCount() > 0) {
        grid = new eSectionGrid(this, wxID_ANY, wxSize(1824, captionHeight() + 1504), sectorView);
        // It fills the pane and scrolls inside it: the pane's size is the docking area's.
        grid->SetMinSize(wxSize(1, 1));
        sizer->Add(grid, 1, wxEXPAND);
    }
    Layout();
    Thaw();
}

void eSectionTimes::toggleView()
{
    // Leaving sector view also returns the plot to whole laps, since section rows never reach it
    // and its sector would stay selected with no row to show it. The flag flips before refresh()
    // because the new grid takes its view from it.
    eTrackModel& track = theTrackModel();
    if (sectorView) {
        track.selectedSector = track.sectorCount();
        plotSector(-1);
    } else {
        track.selectedSection = track.sectionCount();
    }
    sectorView = !sectorView;
    refresh();
}

// The total row lies outside the model's range: it clears the model's selection and returns the
// plot to lap times, yet is still highlighted in the grid. Row -1, sent for a click on a column
// label, clears all three.
void eSectionTimes::selectRow(int row)
{
    eTrackModel& track = theTrackModel();
    if (sectorView) {
        track.selectedSector = row >= 0 && row < track.sectorCount() ? row : track.sectorCount();
        plotSector(row);
    } else {
        track.selectedSection = row >= 0 && row < track.sectionCount() ? row : track.sectionCount();
    }
    if (grid) {
        if (row >= 0 && row < grid->GetNumberRows())
            grid->SelectRow(row);
        else
            grid->ClearSelection();
    }
}

void eSectionTimes::onRefresh(wxCommandEvent&) { refresh(); }
void eSectionTimes::onToggle(wxCommandEvent&) { toggleView(); }

void eSectionTimes::onLabelClick(wxGridEvent& event)
{
    // The event is not skipped, so this selection takes the place of the grid's own handling of
    // the click.
    selectRow(event.GetRow());
}
