// The "Lap Time Plot" pane over laps of the synthetic GPS log: the series in append and compare
// mode, the lap axis and its labels, relative values, the sector chosen in the section times
// pane, the legend's best time, what it draws; laid out at DPI 1.0 and 1.5.
#include "model/laptiming/lap_table.h"
#include "model/laptiming/track_model.h"
#include "full/tracks/lap_time_plot.h"
#include "full/tracks/section_times.h"
#include "foundation/dialog_sizing.h"
#include "foundation/icon_registry.h"
#include "support/core/synthetic_gps_log.h"
#include "support/test_env.h"
#include "support/ui/lap_windows_fixture.h"
#include "support/ui/layout_check.h"
#include "support/ui/screen_dpi.h"
#include "ui/chart/chart.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>

#include <cmath>

namespace {

using namespace eSyntheticGps;

class LapTimePlotTest : public eLapWindowsTest {
protected:
    // Feeds one synthetic log into the shared log store and lap table. The file record goes first,
    // then the samples, and the position where these start tells the lap table which segment to
    // add. The append flag also picks the file name that later appears as the series name.
    void addLog(int firstCounter, std::vector<double> speeds, bool append)
    {
        eOptions o;
        o.firstCounter = firstCounter;
        o.lapSpeeds = std::move(speeds);
        const uint8_t header[128] = {};
        theLogStore.addFileRecord(append ? "/logs/second.kvqlog" : "/logs/first.kvqlog", header, append);
        const int32_t start = appendToStore(theLogStore, makeSamples(o), o);
        theLapTable().addLogSegment(start, append);
    }
    // Laps 4-7 and 2-5 (counter values), a track from the first log's fifth counter value.
    void twoLogs()
    {
        // Each speed makes one lap, and the laps count on from the value after the first counter:
        // 3 with four speeds gives laps 4 to 7, and 1 gives laps 2 to 5. Laps 4 and 5 thus occur
        // in both logs, which sets the two plot modes apart.
        addLog(3, {30.0, 31.0, 29.5, 30.5}, false);
        addLog(1, {28.0, 32.0, 30.0, 29.0}, true);
        ASSERT_TRUE(theTrackModel().buildFromLog(5, 0.3f, 80.0f));
        ASSERT_EQ(theTrackModel().sectionCount(), 4);
        // The logs went into the lap table before there was a track, so the table is rebuilt for
        // the sections to be timed.
        theLapTable().rebuild();
    }
    eLapTimePlot* makePane() { return addPane<eLapTimePlot>(); }
    // Gives null when the pane has no chart or its plot is of another kind, so a test can check
    // the result before using it.
    static XYPlot* plotOf(eLapTimePlot* pane)
    {
        return pane->getChartPanel() ? dynamic_cast<XYPlot*>(pane->getChartPanel()->GetChart()->GetPlot()) : nullptr;
    }
    static std::vector<double> xs(const std::vector<wxRealPoint>& points)
    {
        std::vector<double> out;
        for (const wxRealPoint& p : points)
            out.push_back(p.x);
        return out;
    }
    static std::vector<wxString> labels(NumberAxis* axis)
    {
        std::vector<wxString> out;
        // The axis itself says where its labels end. The index counts labels and is not a position
        // on the axis, so the second label of an axis that starts at 2 is "3".
        for (size_t i = 0; !axis->isEnd(i); ++i) {
            wxString text;
            axis->getLabel(i, text);
            out.push_back(text);
        }
        return out;
    }

};

TEST_F(LapTimePlotTest, WithoutATrackOnlyTheToolbar)
{
    addLog(0, {30.0, 31.0}, false);
    eLapTimePlot* pane = makePane();
    EXPECT_EQ(pane->GetId(), 25163);
    EXPECT_EQ(pane->getTitle(), "Lap Time Plot");
    ASSERT_NE(pane->getToolBar(), nullptr);
    EXPECT_EQ(pane->getToolBar()->GetToolShortHelp(25160), "Compare/Append Mode");
    EXPECT_EQ(pane->getToolBar()->GetToolShortHelp(25162), "Absolute/Relative Mode");
    EXPECT_TRUE(pane->getToolBar()->FindById(25160)->GetNormalBitmap().IsOk());
    EXPECT_EQ(pane->getChartPanel(), nullptr);
    // Laps alone are not enough for a chart; a refresh must cope with the missing track and leave
    // the pane as it was.
    pane->refresh();
    EXPECT_EQ(pane->getChartPanel(), nullptr) << "no reference track";
}

TEST_F(LapTimePlotTest, AppendAndCompareModesOfTwoLogs)
{
    twoLogs();
    eLapTimePlot* pane = makePane();
    ASSERT_NE(pane->getChartPanel(), nullptr);
    ASSERT_EQ(pane->series().size(), 2u);
    // Append mode numbers the laps in one run over both logs, so the second log goes on at 5. The
    // lap's own counter value survives only in the label, with a letter for its log: position 5
    // reads "B2".
    EXPECT_EQ(xs(pane->series()[0]), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(xs(pane->series()[1]), (std::vector<double>{5, 6, 7, 8}));
    XYPlot* plot = plotOf(pane);
    ASSERT_NE(plot, nullptr);
    auto* bottom = dynamic_cast<NumberAxis*>(plot->GetAxis(AxisLocation::bottom));
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(labels(bottom),
              (std::vector<wxString>{"A4", "A5", "A6", "A7", "B2", "B3", "B4", "B5"}));
    // The lap times in seconds, each the lap table's.
    for (size_t k = 0; k < 4; ++k)
        EXPECT_DOUBLE_EQ(pane->series()[0][k].y, theLapTable().getSplitTime(0, k, 3) / 1000.0) << k;
    // Series named after their log files, and the best time.
    XYDataset* data = plot->GetDataset();
    // The pane has two series of laps but the dataset has three, because the last one is there to
    // put the best time into the legend.
    ASSERT_EQ(data->GetSerieCount(), 3u);
    EXPECT_EQ(data->GetSerie(0).name, "first.kvqlog");
    EXPECT_EQ(data->GetSerie(1).name, "second.kvqlog");
    EXPECT_EQ(data->GetSerie(2).name, "Best Time = " + formatLapTime(pane->getMinValue()));
    EXPECT_EQ(plot->GetRenderer()->GetSerieColour(2), wxColour(255, 255, 255));
    EXPECT_EQ(pane->getChartPanel()->GetChart()->GetTitle(), "Lap Time vs Lap Number");
    // The time axis: from 98% of the best to 102% of the worst, in whole seconds.
    auto* left = dynamic_cast<NumberAxis*>(plot->GetAxis(AxisLocation::left));
    ASSERT_NE(left, nullptr);
    double low = 0, high = 0;
    left->getDataBounds(low, high);
    // With a best lap of 70500 ms, 98% is 69.09 s and the axis starts at 69. With a worst lap of
    // 80000 ms, 102% is 81.6 s and it ends at 82. A product that is already a whole second still
    // gets one more, so the worst lap stays below the upper edge.
    EXPECT_EQ(low, std::trunc(0.98 * pane->getMinValue() / 1000.0));
    EXPECT_EQ(high, std::floor(1.02 * pane->getMaxValue() / 1000.0) + 1);

    // Compare mode places each lap at its own counter value, so equal lap numbers of both logs
    // stand above each other. Laps 2 to 5 and 4 to 7 together cover 2 to 7, which gives six labels
    // instead of eight.
    pane->toggleCompare();
    ASSERT_EQ(pane->series().size(), 2u);
    EXPECT_EQ(xs(pane->series()[0]), (std::vector<double>{4, 5, 6, 7}));
    EXPECT_EQ(xs(pane->series()[1]), (std::vector<double>{2, 3, 4, 5}));
    // The axis is looked up again after the toggle and its bounds are updated, so the checks read
    // the plot as it is now and not as it was in append mode.
    bottom = dynamic_cast<NumberAxis*>(plotOf(pane)->GetAxis(AxisLocation::bottom));
    bottom->updateBounds();
    bottom->getDataBounds(low, high);
    EXPECT_EQ(low, 2);
    EXPECT_EQ(high, 7);
    EXPECT_EQ(labels(bottom), (std::vector<wxString>{"2", "3", "4", "5", "6", "7"})) << "each at its lap number";
}

TEST_F(LapTimePlotTest, RelativeTimesAndTheSectorOfTheSectionTimes)
{
    twoLogs();
    eLapTimePlot* pane = makePane();
    auto* sections = new eSectionTimes(frame);
    frame->GetSizer()->Add(sections, 1, wxEXPAND);
    frame->Layout();
    pane->toggleRelative();
    double best = 1e9;
    for (const auto& serie : pane->series())
        for (const wxRealPoint& p : serie)
            best = std::min(best, p.y);
    // The smallest value is subtracted from itself here, so an exact comparison with 0 holds in
    // spite of floating point.
    EXPECT_EQ(best, 0) << "the best lap at 0";
    auto* left = dynamic_cast<NumberAxis*>(plotOf(pane)->GetAxis(AxisLocation::left));
    double low = 0, high = 0;
    left->getDataBounds(low, high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(pane->getChartPanel()->GetChart()->GetTitle(), "Relative Lap Time vs Lap Number");

    // A click on a sector row of the section times plots that sector, with its colour round it.
    sections->toggleView();
    // Rows and sectors count from 0 while the title counts from 1, so row 1 is sector 1 and reads
    // "Sector 2".
    sections->selectRow(1);
    EXPECT_EQ(pane->getPlotSector(), 1);
    EXPECT_EQ(pane->getChartPanel()->GetChart()->GetTitle(), "Relative Sector 2 Time vs Lap Number");
    auto* border = dynamic_cast<FillAreaDraw*>(pane->getChartPanel()->GetChart()->GetBackground());
    ASSERT_NE(border, nullptr);
    EXPECT_EQ(border->GetBorderPen().GetColour(), theTrackModel().getSectorColour(1));
    EXPECT_EQ(border->GetBorderPen().GetWidth(), 4);
    for (size_t k = 0; k < 4; ++k)
        EXPECT_NEAR(pane->series()[0][k].y,
                    (theLapTable().getSectorTime(0, k, 1) - double(pane->getMinValue())) / 1000.0, 1e-9);
    // "Total Time" (past the sectors) shows the lap time again, as does leaving the sector view.
    sections->selectRow(3);
    EXPECT_EQ(pane->getPlotSector(), -1);
    pane->selectSector(2);
    EXPECT_EQ(pane->getPlotSector(), 2);
    sections->toggleView();
    EXPECT_EQ(pane->getPlotSector(), -1);
    // Sector 7 lies past the last one and must not become the plotted sector; -1 stands for the
    // whole lap.
    pane->selectSector(7);
    EXPECT_EQ(pane->getPlotSector(), -1);
}

TEST_F(LapTimePlotTest, LinesOfEachLogAndLaidOutAtBothDpiFactors)
{
    twoLogs();
    for (const double dpi : {1.0, 1.5}) {
        // The factor is turned into dots per inch, 96 or 144. It has to be in force, with the
        // caption height worked out from it, before the pane is built, because the pane is laid
        // out for the factor it finds.
        useScreenDpi(unsigned(96 * dpi));
        updateCaptionHeight();
        // The pane of the previous round was laid out for the other factor, so it is destroyed and
        // the frame gets a new sizer. Pointers to the old pane must not be used after this.
        frame->DestroyChildren();
        frame->SetSizer(new wxBoxSizer(wxVERTICAL));
        eLapTimePlot* pane = makePane();
        ASSERT_NE(pane->getChartPanel(), nullptr);
        EXPECT_LAYOUT_OK(frame);
        // The first log's first lap: a symbol in the first palette colour where the axes put it.
        const wxBitmap bitmap = pane->getChartPanel()->CopyBitmap();
        const wxImage image = bitmap.ConvertToImage();
        XYPlot* plot = plotOf(pane);
        const wxRect r = plot->GetDataRect();
        double low = 0, high = 0;
        plot->GetAxis(AxisLocation::left)->getDataBounds(low, high);
        const wxRealPoint p = pane->series()[0][0];
        // The eight laps run from 1 to 8, so the span is 7, and the axis keeps 15 pixels free at
        // both ends, at either factor. The first lap therefore lands at the left edge plus 15.
        const int x = int(std::lround(r.x + 15 + (p.x - 1) / 7 * (r.width - 30)));
        // Image rows count downwards, so the height is measured up from the bottom edge. With
        // bounds 69 and 82, a lap of 75.5 s gives 6.5 / 13 and lies halfway up.
        const int y = int(std::lround(r.y + r.height - (p.y - low) / (high - low) * r.height));
        EXPECT_EQ(wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)), wxColour("#5B9BD5"))
            << x << "," << y;
        eTestEnv::saveScreenshot(frame, "lap_time_plot_dpi_" + std::to_string(int(dpi * 10)));
    }
    // The DPI setting is shared by the whole process. The override is removed first, then the
    // scale is read again and the caption height follows from it, so that later tests do not run
    // at a factor of 1.5.
    clearDisplayOverride();
    initDpiScale();
    updateCaptionHeight();
}

} // namespace
