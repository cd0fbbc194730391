// The "Section Times" pane over laps of the synthetic GPS log and the reference track built
// from one of them: rows, columns, best values with their colours and bars, the rolling best,
// separators between logs, unmeasured times, the row selection, the lap-duration grid without
// a track; laid out at DPI 1.0 and 1.5.
#include "model/laptiming/lap_table.h"
#include "model/laptiming/track_model.h"
#include "full/tracks/section_times.h"
#include "foundation/dialog_sizing.h"
#include "foundation/icon_registry.h"
#include "support/core/synthetic_gps_log.h"
#include "support/test_env.h"
#include "support/ui/lap_windows_fixture.h"
#include "support/ui/layout_check.h"
#include "support/ui/screen_dpi.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>

namespace {

using namespace eSyntheticGps;

class SectionTimesTest : public eLapWindowsTest {
protected:
    void addLog(const eOptions& o, bool append = false)
    {
        const std::vector<eSample> samples = makeSamples(o);
        const int32_t start = appendToStore(theLogStore, samples, o);
        theLapTable().addLogSegment(start, append);
    }
    // A track from a lap of the first log, then the lap table timed against it.
    void buildTrack(int lap = 2)
    {
        ASSERT_TRUE(theTrackModel().buildFromLog(lap, 0.3f, 80.0f));
        ASSERT_EQ(theTrackModel().sectionCount(), 4);
        theLapTable().rebuild();
    }
    eSectionTimes* makePane() { return addPane<eSectionTimes>(); }
    static wxColour background(eSectionGrid* g, int row, int col) { return g->GetCellBackgroundColour(row, col); }
    static eCustomCellRenderer* bars(eSectionGrid* g, int row, int col)
    {
        wxGridCellRenderer* r = g->GetCellRenderer(row, col);
        auto* custom = dynamic_cast<eCustomCellRenderer*>(r);
        if (r)
            r->DecRef();
        return custom;
    }

};

TEST_F(SectionTimesTest, ThreeLapsOfFourSections)
{
    eOptions o;
    o.lapSpeeds = {30.0, 31.0, 30.5};
    addLog(o);
    buildTrack();
    eSectionTimes* pane = makePane();
    EXPECT_EQ(pane->GetId(), 25164);
    EXPECT_EQ(pane->getTitle(), "Section Times");
    ASSERT_NE(pane->getToolBar(), nullptr);
    EXPECT_EQ(pane->getToolBar()->GetToolShortHelp(25184), "Sectors/Segments");
    EXPECT_TRUE(pane->getToolBar()->FindById(25184)->GetNormalBitmap().IsOk());
    eSectionGrid* g = pane->getGrid();
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->GetNumberRows(), 5);
    ASSERT_EQ(g->GetNumberCols(), 6);
    const char* rows[] = {"Straight 1", "Turn 1", "Straight 2", "Turn 2", "Total Time"};
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(g->GetRowLabelValue(r), rows[r]);
    const char* cols[] = {"", "Lap 1", "Lap 2", "Lap 3", "Virtual best", "Rolling best"};
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(g->GetColLabelValue(c), cols[c]);
    EXPECT_EQ(g->GetColSize(0), 10);
    EXPECT_GE(g->GetRowLabelSize(), 70);

    // The fastest lap (31 m/s) and the slowest (30 m/s); the total row's colours.
    EXPECT_EQ(g->fastestLap, 1);
    EXPECT_EQ(g->slowestLap, 0);
    EXPECT_EQ(background(g, 4, 2), wxColour(0, 130, 0));
    EXPECT_EQ(background(g, 4, 1), wxColour(64, 64, 80));
    EXPECT_EQ(g->GetCellTextColour(4, 1), *wxWHITE);
    EXPECT_EQ(background(g, 4, 4), wxColour(0, 80, 0));
    EXPECT_EQ(background(g, 4, 5), wxColour(138, 43, 226));
    EXPECT_EQ(background(g, 4, 0), wxColour(64, 64, 80));
    // Row colours: the kind colour in the colour column, the tint in the cells.
    EXPECT_EQ(background(g, 1, 0), wxColour(255, 222, 173));
    EXPECT_EQ(background(g, 0, 0), wxColour(230, 230, 230));
    EXPECT_EQ(background(g, 4 - 4, 4), wxColour(53, 212, 119));

    const eLapTable& laps = theLapTable();
    uint32_t virtualBest = 0;
    for (int r = 0; r < 4; ++r) {
        // Each cell is the section's time; the best lap of the row is marked; the fastest lap's
        // cells carry the green bar.
        uint32_t best = unknownSplit;
        int bestLap = -1;
        for (uint32_t l = 0; l < 3; ++l) {
            const uint32_t t = laps.getSectionTime(l, size_t(r));
            EXPECT_EQ(g->GetCellValue(r, int(l) + 1), formatLapTime(t));
            if (t < best)
                best = t, bestLap = int(l);
        }
        virtualBest += best;
        EXPECT_EQ(background(g, r, bestLap + 1), wxColour(39, 187, 101)) << r;
        EXPECT_EQ(g->GetCellValue(r, 4), formatLapTime(best));
        eCustomCellRenderer* fastest = bars(g, r, 2);
        ASSERT_NE(fastest, nullptr) << r;
        EXPECT_TRUE(fastest->greenBar);
        ASSERT_NE(bars(g, r, 5), nullptr);
        EXPECT_TRUE(bars(g, r, 5)->purpleBar);
    }
    EXPECT_EQ(g->GetCellValue(4, 4), formatLapTime(virtualBest));
    for (uint32_t l = 0; l < 3; ++l)
        EXPECT_EQ(g->GetCellValue(4, int(l) + 1), formatLapTime(laps.getSplitTime(l, 3)));
    // With one speed per lap the rolling best is the fastest lap itself.
    EXPECT_EQ(g->rollingLastLap, 1);
    EXPECT_EQ(g->rollingLastRow, 3);
    EXPECT_EQ(g->GetCellValue(4, 5), formatLapTime(laps.getSplitTime(1, 3)));
    for (int r = 0; r < 4; ++r) {
        ASSERT_NE(bars(g, r, 2), nullptr);
        EXPECT_TRUE(bars(g, r, 2)->purpleBar && bars(g, r, 2)->greenBar) << r;
    }
    EXPECT_FALSE(g->IsEditable());

    // Rows selected for the track window; a click outside the rows selects none.
    pane->selectRow(2);
    EXPECT_EQ(theTrackModel().selectedSection, 2);
    pane->selectRow(-1);
    EXPECT_EQ(theTrackModel().selectedSection, 4);
    // The sector view.
    pane->toggleView();
    g = pane->getGrid();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetNumberRows(), 4);
    EXPECT_EQ(g->GetRowLabelValue(0), "Sector S1");
    EXPECT_EQ(g->GetRowLabelValue(3), "Total Time");
    EXPECT_EQ(background(g, 0, 0), theTrackModel().getSectorColour(0));
    EXPECT_EQ(theTrackModel().selectedSection, 4) << "none";
    pane->selectRow(3);  // "Total Time": the lap time, no sector
    EXPECT_EQ(theTrackModel().selectedSector, 3);
    pane->selectRow(1);
    EXPECT_EQ(theTrackModel().selectedSector, 1);
    pane->toggleView();
    EXPECT_EQ(theTrackModel().selectedSector, 3) << "leaving the sector view selects none";
}

TEST_F(SectionTimesTest, TwoLogsGetASeparatorAndLetteredLaps)
{
    eOptions o;
    o.lapSpeeds = {30.0, 31.0};
    addLog(o);
    addLog(o, true);
    buildTrack();
    eSectionGrid* g = makePane()->getGrid();
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->GetNumberCols(), 1 + 2 + 1 + 2 + 2);
    EXPECT_EQ(g->GetColLabelValue(1), "Lap A1");
    EXPECT_EQ(g->GetColLabelValue(2), "Lap A2");
    EXPECT_EQ(g->GetColLabelValue(3), " ");
    EXPECT_EQ(g->GetColSize(3), 20);
    EXPECT_EQ(g->GetColLabelValue(4), "Lap B1");
    EXPECT_EQ(g->GetColLabelValue(6), "Virtual best");
}

TEST_F(SectionTimesTest, OneLapCarriesBothBarsAndTheRollingBestCanBeatTheFastestLap)
{
    eOptions one;
    one.lapSpeeds = {30.0};
    addLog(one);
    buildTrack(1);
    eSectionTimes* pane = makePane();
    eSectionGrid* g = pane->getGrid();
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->GetNumberCols(), 4);
    for (int r = 0; r < 4; ++r) {
        ASSERT_NE(bars(g, r, 1), nullptr) << r;
        EXPECT_TRUE(bars(g, r, 1)->purpleBar && bars(g, r, 1)->greenBar) << r;
    }
    EXPECT_EQ(g->GetCellValue(4, 3), g->GetCellValue(4, 1));

    // Lap 1 slow then fast, lap 2 fast then slow: lap 1's second half and lap 2's first half
    // make a lap shorter than either.
    theLogStore.clear();
    theLogStore.tickCount = 0;
    theLapTable().clearSegments();
    eOptions halves;
    halves.lapSpeeds = {30.0, 28.0, 33.0, 30.0};
    halves.secondHalfSpeeds = {30.0, 33.0, 28.0, 30.0};
    addLog(halves);
    buildTrack();
    pane->refresh();
    g = pane->getGrid();
    ASSERT_NE(g, nullptr);
    const eLapTable& laps = theLapTable();
    uint32_t fastest = unknownSplit;
    for (uint32_t l = 0; l < laps.getLapCount(); ++l)
        fastest = std::min(fastest, laps.getSplitTime(l, 3));
    uint32_t rolling = 0;
    for (int r = 0; r < 4; ++r)
        rolling += g->rollingTimeOfRow[size_t(r)];
    EXPECT_LT(rolling, fastest - 2000) << "about 3 s shorter";
    EXPECT_EQ(g->rollingLastLap, 2);
    EXPECT_EQ(g->GetCellValue(4, 6), formatLapTime(rolling));
}

TEST_F(SectionTimesTest, UnmeasuredTimesShowADashAndStayOutOfTheBests)
{
    eOptions o;
    o.lapSpeeds = {30.0, 31.0, 30.5};
    addLog(o);
    ASSERT_TRUE(theTrackModel().buildFromLog(2, 0.3f, 80.0f));
    eTrackModel& track = theTrackModel();
    track.points[size_t(track.sections[2].start)].latitude += 9000;  // a line 100 m off the road
    theLapTable().rebuild();
    eSectionGrid* g = makePane()->getGrid();
    ASSERT_NE(g, nullptr);
    for (int l = 1; l <= 3; ++l) {
        EXPECT_EQ(g->GetCellValue(2, l), "-") << l;
        EXPECT_EQ(g->GetCellValue(3, l), "-") << l;
        // The lap itself ends at the finish: its time is known.
        EXPECT_NE(g->GetCellValue(4, l), "-") << l;
        EXPECT_EQ(g->GetCellValue(4, l), formatLapTime(theLapTable().getSplitTime(uint32_t(l - 1), 3))) << l;
    }
    EXPECT_EQ(g->GetCellValue(2, 4), "-") << "no best of a row never measured";
    EXPECT_EQ(g->GetCellValue(4, 4), "-");
    EXPECT_EQ(g->GetCellValue(4, 5), "-");
    EXPECT_EQ(g->fastestLap, 1) << "the lap at 31 m/s";
    EXPECT_NE(g->GetCellValue(0, 4), "-") << "a measured row keeps its best";
}

TEST_F(SectionTimesTest, WithoutATrackTheLapDurationsAreShown)
{
    eOptions o;
    o.lapSpeeds = {30.0, 31.0};
    const uint8_t header[128] = {};
    theLogStore.addFileRecord("a", header, false);
    addLog(o);
    theLogStore.buildLaps(0, theLogStore.tickCount);
    ASSERT_GE(theLogStore.laps.size(), 2u);
    eSectionTimes* pane = makePane();
    EXPECT_EQ(pane->getGrid(), nullptr) << "no grid at construction without a track";
    pane->refresh();
    eSectionGrid* g = pane->getGrid();
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->GetNumberRows(), 1);
    ASSERT_EQ(g->GetNumberCols(), 3);
    EXPECT_EQ(g->GetRowLabelValue(0), "Total Time");
    // The store's own laps, one per counter value; lap 2 at 31 m/s is the faster one.
    EXPECT_EQ(g->fastestLap, 1);
    EXPECT_EQ(background(g, 0, 2), wxColour(0, 130, 0));
    for (int l = 0; l < 2; ++l)
        EXPECT_EQ(g->GetCellValue(0, l + 1), formatTickTime(uint32_t(theLogStore.laps[size_t(l)].endTick -
                                                                      theLogStore.laps[size_t(l)].startTick)));
}

TEST_F(SectionTimesTest, LaidOutAtBothDpiFactors)
{
    eOptions o;
    o.lapSpeeds = {30.0, 31.0, 30.5};
    addLog(o);
    buildTrack();
    for (const double dpi : {1.0, 1.5}) {
        useScreenDpi(unsigned(96 * dpi));
        updateCaptionHeight();
        frame->DestroyChildren();
        frame->SetSizer(new wxBoxSizer(wxVERTICAL));
        eSectionTimes* pane = makePane();
        ASSERT_NE(pane->getGrid(), nullptr);
        // 80 design pixels less the colour column's 10, or what the widest label needs.
        eSectionGrid* g = pane->getGrid();
        EXPECT_GE(g->GetRowLabelSize(), int(80 * dpi) - 10);
        wxClientDC dc(g);
        dc.SetFont(g->GetLabelFont());
        EXPECT_GE(g->GetRowLabelSize(), dc.GetTextExtent("Total Time").x);
        EXPECT_GE(g->GetRowLabelSize(), dc.GetTextExtent("Straight 2").x);
        EXPECT_LAYOUT_OK(frame);
        eTestEnv::saveScreenshot(frame, "section_times_dpi_" + std::to_string(int(dpi * 10)));
    }
    clearDisplayOverride();
    initDpiScale();
    updateCaptionHeight();
}

} // namespace
