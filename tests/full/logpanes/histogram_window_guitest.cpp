// The "Histogram" pane and its "Define channels" dialog over samples put into the store:
// window ids, append and compare modes over appended log files, tiled and overlaid plots,
// bitfield bars, the lap table reaching the pane, the dialog's rules and messages; laid out
// at DPI 1.0 and 1.5.
#include "model/laptiming/lap_table.h"
#include "model/logmap/log_map_test_support.h"
#include "full/logpanes/histogram_config_dialog.h"
#include "full/logpanes/histogram_window.h"
#include "model/logview/log_store_fill.h"
#include "model/logview/plain_log_map.h"
#include "full/logpanes/pane_dpi.h"
#include "full/mdi/main_tree_view.h"
#include "foundation/dialog_sizing.h"
#include "foundation/icon_registry.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"
#include "support/ui/layout_check.h"
#include "support/ui/screen_dpi.h"
#include "ui/chart/chart.h"
#include "ui/propertygrid/property_descriptor.h"
#include "ui/propertygrid/property_grid.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/propgrid/property.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>

#include <memory>
#include <sstream>

namespace {

// The four numbers index both g_logMap.entries and the log store, and the first two reappear as
// names in pane parameters such as "ch5/ch6". They have to stay below the 16 passed to
// fillPlainLogMap in SetUp.
constexpr uint16_t dataSlot = 5;
constexpr uint16_t filterSlot = 6;
constexpr uint16_t bitsSlot = 7;
// This slot exists in the store but receives no samples, which separates "valid channel without
// data" from "no valid channel" in the dialog tests.
constexpr uint16_t emptySlot = 8;

// The log map, log store, lap table and icon registry are globals shared by the tests of the
// process, so SetUp brings them to a known state and TearDown empties the first three again.
class HistogramPane : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The registry outlives a single test, so the icons are registered just when it is still
        // empty.
        if (theIconRegistry.count() == 0)
            theIconRegistry.registerFrontEnd(false);
        fillPlainLogMap(16);
        g_logMap.entries[bitsSlot].quantity = 24;
        // Unit index 3 ties slot 7 to host.bitfields[3] and host.items[3] below; the three have to
        // change together.
        g_logMap.entries[bitsSlot].unitIndex = 3;
        host.bitfields[3] = true;
        // Bit 2 has no name on purpose: the bitfield test expects three bars for bits 0, 1 and 3,
        // not four.
        host.items[3] = {{0, "armed"}, {1, "idle"}, {3, "fault"}};
        theLogStore.clear();
        // fill() can raise tickCount but not lower it, so a value left from a longer test would
        // survive without this reset.
        theLogStore.tickCount = 0;
        theLapTable().clearSegments();
        // fill() dereferences the slot it is given, so the slots have to exist before a test adds
        // samples.
        for (uint16_t s : {dataSlot, filterSlot, bitsSlot, emptySlot})
            freshStoreSlot(s, true, eLogSlotGroup::x32);
        frame = new wxFrame(nullptr, wxID_ANY, "Histogram", wxDefaultPosition, wxSize(900, 700));
        frame->SetSizer(new wxBoxSizer(wxVERTICAL));
    }
    void TearDown() override
    {
        // Destroying a top-level window is deferred in wxWidgets until idle processing.
        // ProcessIdle makes the frame and its panes go now, while the store and log map they refer
        // to are still filled.
        frame->Destroy();
        wxTheApp->ProcessIdle();
        theLapTable().clearSegments();
        theLogStore.clear();
        g_logMap.entries.clear();
    }
    // Adds the samples from tick start on and stretches tickCount to their end. With frequency
    // code 3, one sample per 10 ticks, 500 values from 5000 end at 5000 + 500 * 10 = 10000. The
    // max keeps a shorter channel, filled later, from cutting the log back.
    void fill(uint16_t channel, const std::vector<int32_t>& values, int freqCode, int32_t start)
    {
        addSamples(*theLogStore.slot(channel), freqCode, start, values);
        theLogStore.tickCount =
            std::max<int32_t>(theLogStore.tickCount, start + int32_t(values.size()) * g_logFreqPeriod[freqCode]);
    }
    // Two files one after the other: the first 0..49, the second 50..99 (one sample per 10 ms).
    void twoFiles()
    {
        const uint8_t header[logFileHeaderBytes] = {};
        std::vector<int32_t> a, b;
        // The value ranges do not overlap, so a sample's value tells which file it came from, and
        // each file holds 500 samples.
        for (int i = 0; i < 500; ++i) {
            a.push_back(i % 50);
            b.push_back(50 + i % 50);
        }
        // The last argument is false for the first file and true for the second, which is
        // appended.
        theLogStore.addFileRecord("/logs/a.kvqlog", header, false);
        // The slots are made anew for the first file but not for the second, so the samples of b
        // land behind those of a in the same slots.
        for (uint16_t s : {dataSlot, filterSlot, bitsSlot, emptySlot})
            freshStoreSlot(s, true, eLogSlotGroup::x32);
        fill(dataSlot, a, 3, 0);
        // Bits 0 and 3 are set throughout file a and bit 1 throughout file b, so each named bit is
        // counted in exactly 500 of the 1000 samples.
        fill(bitsSlot, std::vector<int32_t>(500, 0b1001), 3, 0);
        // The range matches the ticks just filled, 500 samples * 10. The second file's range
        // begins where this one ends, so no sample falls between or into both.
        theLogStore.buildLaps(0, 5000);
        theLogStore.addFileRecord("/logs/b.kvqlog", header, true);
        fill(dataSlot, b, 3, 5000);
        fill(bitsSlot, std::vector<int32_t>(500, 0b0010), 3, 5000);
        theLogStore.buildLaps(5000, 10000);
    }
    // Returns a pane that is laid out and has its chart built. The frame owns it, and the data
    // channel is set by index before the first updateChart, so the chart is built from that slot.
    eHistogramWindow* makePane(const wxString& parameter, uint16_t data = dataSlot)
    {
        auto* pane = new eHistogramWindow(frame, parameter);
        pane->getSettings().dataChannel.setIndex(data);
        frame->GetSizer()->Add(pane, 1, wxEXPAND);
        frame->Show();
        // The first layout gives the pane its size before the chart is built; the one after
        // updateChart places the chart panel that was just added.
        frame->Layout();
        pane->updateChart();
        frame->Layout();
        eTestEnv::pumpEvents(50);
        return pane;
    }
    // The chart panel must exist already, so call this after updateChart or a lap table rebuild. A
    // chart whose plot is not a MultiPlot yields null.
    static MultiPlot* plots(eHistogramWindow* pane)
    {
        return dynamic_cast<MultiPlot*>(pane->getChartPanel()->GetChart()->GetPlot());
    }
    // Index 0 is the uppermost plot; in the tiled view of two files index 1 is the lowest.
    static XYPlot* plot(eHistogramWindow* pane, size_t i) { return dynamic_cast<XYPlot*>(plots(pane)->GetPlot(i)); }

    eTestLogMapHost host;
    // Owned by wxWidgets: it is released through Destroy in TearDown and must not be deleted
    // directly.
    wxFrame* frame = nullptr;
};

// Eleven panes compete for ten window ids, 25174 to 25183; the eleventh shows what happens when
// none is left, which is that the first id is used twice.
TEST_F(HistogramPane, ParameterToolbarAndIds)
{
    std::vector<eHistogramWindow*> panes;
    // The part after the slash names the filter channel. The first pane leaves it empty and the
    // others give "ch6", so both forms are parsed.
    for (int k = 0; k < 11; ++k)
        panes.push_back(new eHistogramWindow(frame, k == 0 ? "ch5/" : "ch5/ch6"));
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(panes[size_t(k)]->GetId(), 25174 + k);
    EXPECT_EQ(panes[10]->GetId(), 25174);  // all ten taken
    EXPECT_EQ(panes[0]->getSettings().dataChannel.getName(), "ch5");
    EXPECT_EQ(panes[0]->getSettings().filterChannel.getName(), "");
    EXPECT_EQ(panes[1]->getSettings().filterChannel.getName(), "ch6");
    EXPECT_EQ(panes[0]->getTitle(), "Histogram");
    wxToolBar* bar = panes[0]->getToolBar();
    EXPECT_EQ(bar->GetName(), "toolbar");
    EXPECT_EQ(bar->GetToolShortHelp(5030), "Define channels");
    EXPECT_EQ(bar->GetToolShortHelp(25160), "Compare/Append Mode");
    EXPECT_EQ(bar->GetToolShortHelp(25161), "Tiled/Overlay");
    EXPECT_EQ(panes[0]->windowTypeName(), "Histogram");
    for (eHistogramWindow* p : panes)
        p->Destroy();
}

TEST_F(HistogramPane, FactoryMakesTheHistogramPane)
{
    // The factory returns the base type, so the cast proves which pane the name "Histogram" led
    // to, and itemPath must give back the parameter unchanged.
    eContainerPane* pane = eMainTreeView::createPane(frame, "Histogram", "ch5/ch6");
    ASSERT_NE(dynamic_cast<eHistogramWindow*>(pane), nullptr);
    EXPECT_EQ(pane->itemPath(), "ch5/ch6");
    pane->Destroy();
}

TEST_F(HistogramPane, WithoutLogFilesAppendModeAndNoCompareTool)
{
    std::vector<int32_t> v;
    for (int i = 0; i < 1000; ++i)
        v.push_back(i % 100);
    // The samples go in without a file record or laps, which is the state this test is about.
    fill(dataSlot, v, 0, 0);
    eHistogramWindow* pane = makePane("ch5/");
    pane->toggleAppend();  // asks for compare: there is nothing to compare
    EXPECT_TRUE(pane->isAppendMode());
    EXPECT_FALSE(pane->getToolBar()->GetToolEnabled(25160));
    ASSERT_EQ(pane->getSeries().size(), 1u);
    // Segment -1 marks the series that covers the whole store instead of one file; it counts all
    // 1000 samples.
    EXPECT_EQ(pane->getSeries()[0].segment, -1);
    EXPECT_EQ(pane->getSeries()[0].total, 1000);
    ASSERT_NE(pane->getChartPanel(), nullptr);
    EXPECT_EQ(plots(pane)->GetPlotCount(), 1u);
}

// Walks one pane through its three views in turn: compare tiled, compare overlaid, append. Each
// step starts from the state the previous toggle left, so the order matters.
TEST_F(HistogramPane, CompareTiledAndOverlayOverTwoFiles)
{
    twoFiles();
    eHistogramWindow* pane = makePane("ch5/");
    // Two files put the pane into compare mode without any toggle, in contrast to the test without
    // log files.
    EXPECT_FALSE(pane->isAppendMode());
    EXPECT_TRUE(pane->getToolBar()->GetToolEnabled(25160));
    ASSERT_EQ(pane->getSeries().size(), 2u);
    // The files hold 0..49 and 50..99, yet both series must have the same range and edges: bars of
    // different files can be compared just when they stand on common bins.
    EXPECT_EQ(pane->getSeries()[0].min, pane->getSeries()[1].min);
    EXPECT_EQ(pane->getSeries()[0].max, pane->getSeries()[1].max);
    EXPECT_EQ(pane->getSeries()[0].edges, pane->getSeries()[1].edges);
    EXPECT_EQ(pane->getSeries()[0].total, 500);
    ASSERT_EQ(plots(pane)->GetPlotCount(), 2u);
    // Only the lowest plot shows its X axis.
    EXPECT_FALSE(plot(pane, 0)->GetAxis(AxisLocation::bottom)->IsShown());
    EXPECT_TRUE(plot(pane, 1)->GetAxis(AxisLocation::bottom)->IsShown());
    EXPECT_EQ(pane->getChartPanel()->GetChart()->GetPlot() != nullptr, true);
    eTestEnv::saveScreenshot(frame, "histogram_tiled");

    pane->toggleOverlay();
    // Overlay moves both series into a single plot, so the plot count drops from 2 to 1 while the
    // dataset holds 2 series.
    ASSERT_EQ(plots(pane)->GetPlotCount(), 1u);
    XYPlot* one = plot(pane, 0);
    ASSERT_EQ(one->GetDataset()->GetSerieCount(), 2u);
    auto* renderer = dynamic_cast<XYHistoRenderer*>(one->GetRenderer());
    ASSERT_NE(renderer, nullptr);
    // Area 1 belongs to the second file. Its hatched brush leaves the first file's bars visible
    // where the two overlap.
    auto* fill = dynamic_cast<FillAreaDraw*>(renderer->getBarArea(1));
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->GetFillBrush().GetStyle(), wxBRUSHSTYLE_CROSSDIAG_HATCH);
    eTestEnv::saveScreenshot(frame, "histogram_overlay");

    pane->toggleAppend();
    EXPECT_TRUE(pane->isAppendMode());
    // Append wins over the overlay still switched on: the two files merge into one series of 500 +
    // 500 samples.
    ASSERT_EQ(pane->getSeries().size(), 1u);
    EXPECT_EQ(pane->getSeries()[0].total, 1000);
    EXPECT_EQ(plots(pane)->GetPlotCount(), 1u);
}

TEST_F(HistogramPane, BitfieldShowsOneBarPerBitNamedUnderIt)
{
    twoFiles();
    eHistogramWindow* pane = makePane("ch7/", bitsSlot);
    // In compare mode each file would have its own series; append joins them, so the bars of both
    // files' bits appear side by side.
    pane->toggleAppend();
    ASSERT_EQ(pane->getSeries().size(), 1u);
    const eHistogramSeries& s = pane->getSeries()[0];
    ASSERT_TRUE(s.bitfield);
    // A sample counts once for each bit set in it, so the bins can add up to more than the 1000
    // samples: 500 samples of 0b1001 give 500 to bit 0 and 500 to bit 3, and 500 of 0b0010 give
    // 500 to bit 1.
    EXPECT_EQ(s.bins, (std::vector<uint32_t>{500, 500, 500}));  // armed and fault, then idle
    EXPECT_TRUE(pane->getSettings().centeredBins);
    auto* axis = dynamic_cast<NumberAxis*>(plot(pane, 0)->GetAxis(AxisLocation::bottom));
    ASSERT_NE(axis, nullptr);
    std::vector<wxString> labels;
    // Three bars use five axis labels, since a blank one stands before the first bar and after the
    // last. The item names therefore sit at indices 1 to 3.
    for (size_t i = 0; i < 5; ++i) {
        wxString text;
        axis->getLabel(i, text);
        labels.push_back(text);
    }
    EXPECT_EQ(labels, (std::vector<wxString>{"", "armed", "idle", "fault", ""}));
    eTestEnv::saveScreenshot(frame, "histogram_bitfield");
}

// updateChart is not called here; the rebuild of the lap table has to reach the pane by itself.
// The data channel is set first because the chart is built during that call.
TEST_F(HistogramPane, LapTableRebuildReachesThePane)
{
    fill(dataSlot, std::vector<int32_t>(100, 3), 0, 0);
    auto* pane = new eHistogramWindow(frame, "ch5/");
    pane->getSettings().dataChannel.setIndex(dataSlot);
    EXPECT_EQ(pane->getChartPanel(), nullptr);  // no log file: nothing built yet
    theLapTable().rebuild();
    ASSERT_NE(pane->getChartPanel(), nullptr);
    // The 100 samples lie outside any log file, and the pane still counts them after the rebuild.
    EXPECT_EQ(pane->getSeries().at(0).total, 100);
}

TEST_F(HistogramPane, FilterLegendOnItsOwnSeries)
{
    std::vector<int32_t> v, f;
    for (int i = 0; i < 200; ++i) {
        // Both channels start at tick 0 with the same frequency code, so data sample i meets
        // filter sample i.
        v.push_back(i % 20);
        f.push_back(i % 10);
    }
    fill(dataSlot, v, 3, 0);
    fill(filterSlot, f, 3, 0);
    auto* pane = new eHistogramWindow(frame, "ch5/ch6");
    eHistogramSettings& s = pane->getSettings();
    s.dataChannel.setIndex(dataSlot);
    s.filterChannel.setIndex(filterSlot);
    // The window keeps filter values from 2 up to but not including 7. Those are 5 of the 10
    // values in the cycle, so 200 * 5 / 10 = 100 samples remain.
    s.discardBelow = s.discardAbove = true;
    s.belowValue = 2;
    s.aboveValue = 7;
    pane->updateChart();
    EXPECT_EQ(pane->getSeries()[0].total, 100);
    XYPlot* p = plot(pane, 0);
    // One series carries the bars and two more exist to bring the filter conditions into the
    // legend, which lists series names.
    ASSERT_EQ(p->GetDataset()->GetSerieCount(), 3u);
    // The bars' own series has an empty name, so just the two conditions bring text into the
    // legend.
    EXPECT_EQ(p->GetDataset()->GetSerie(0).name, "");
    EXPECT_EQ(p->GetDataset()->GetSerie(1).name, "ch6 >= 2.00");
    EXPECT_EQ(p->GetDataset()->GetSerie(2).name, "ch6 < 7.00");
    EXPECT_EQ(p->GetDataset()->GetSerie(2).points.size(), 1u);
    // The legend series are white, unlike the bars, so their single point does not show up as
    // data.
    EXPECT_EQ(p->GetRenderer()->GetSerieColour(1), *wxWHITE);
    EXPECT_NE(p->GetRenderer()->GetSerieColour(0), *wxWHITE);
    ASSERT_NE(p->GetLegend(), nullptr);
}

TEST_F(HistogramPane, LaidOutAtBothDpiFactors)
{
    twoFiles();
    // The lambda runs once per factor. The log data is shared between the runs, but the pane is
    // made anew so that its sizes are worked out under the current factor.
    atBothDpiFactors([&](double dpi) {
        // The previous run's pane goes first, and a new sizer follows, so the frame holds one pane
        // per run.
        frame->DestroyChildren();
        frame->SetSizer(new wxBoxSizer(wxVERTICAL));
        eHistogramWindow* pane = makePane("ch5/");
        ASSERT_NE(pane->getChartPanel(), nullptr) << dpi;
        EXPECT_LAYOUT_OK(frame);
        // A bar of the first file in the first palette colour inside the upper plot.
        const wxImage image = pane->getChartPanel()->CopyBitmap().ConvertToImage();
        const wxRect r = plot(pane, 0)->GetDataRect();
        const wxColour first = XYRenderer::defaultPalette()[0];
        int hits = 0;
        // Scans one pixel row just above the bottom of the upper plot, where even a low bar is
        // painted. Finding the palette colour more than 10 times shows that bars really were
        // drawn, which a layout check alone cannot tell.
        for (int x = r.x; x < r.GetRight(); ++x) {
            const int y = r.GetBottom() - 2;
            if (wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)) == first)
                ++hits;
        }
        EXPECT_GT(hits, 10) << dpi;
        eTestEnv::saveScreenshot(frame, "histogram_dpi_" + std::to_string(int(dpi * 10)));
    });
}

// The bars stand on numpy's bins: each bar's left edge at its bin's lower edge as
// numpy.histogram gives it, the last one ending at the last edge, the heights its counts.
TEST_F(HistogramPane, BarsSpanTheBinsNumpyGives)
{
    // 37 and 100 have no common factor, so the sequence visits every value from 0 to 99 once per
    // hundred samples, 10 times in total. A bin's count is thus 10 times the number of integers in
    // it.
    std::vector<int32_t> values;
    for (int i = 0; i < 1000; ++i)
        values.push_back((i * 37) % 100);
    fill(dataSlot, values, 3, 0);
    eHistogramWindow* pane = makePane("ch5/");
    eHistogramSettings& s = pane->getSettings();
    // Autoscaling and outlier removal are both off so that range and bin count are exactly those
    // given here, as in the script.
    s.autoscaleXAndBins = false;
    s.autoscaleX = false;
    s.xMin = 0;
    // The samples are integers, so a maximum of 99 means bins that reach to 100; the script
    // therefore uses range=(0, 100). Each bin is 100 / 13, about 7.69, wide.
    s.xMax = 99;
    s.setBinWidth = false;
    s.binCount = 13;
    s.excludeOutliers = false;
    s.percent = true;
    // makePane has already built a chart with the default settings, so the new ones need another
    // update.
    pane->updateChart();
    frame->Layout();
    eTestEnv::pumpEvents(50);

    // numpy's edges and counts for the same samples over [0, 100) in 13 bins.
    const std::string script = eTestEnv::freshFolder("histogram_numpy") + "/numpy_bins.py";
    // The value formula and the number of bins repeat those above and have to be changed together
    // with them. repr of a Python float prints enough digits to read back the same double, so the
    // comparison loses nothing.
    eTestEnv::writeFile(script, "import numpy\n"
                                "values = [(i * 37) % 100 for i in range(1000)]\n"
                                "counts, edges = numpy.histogram(values, bins=13, range=(0, 100))\n"
                                "print(' '.join(repr(float(e)) for e in edges))\n"
                                "print(' '.join(str(int(c)) for c in counts))\n");
    std::string out;
    // Needs a Python with numpy installed; otherwise the run ends with a non-zero status and the
    // captured output is shown with the failure.
    ASSERT_EQ(eTestEnv::run(eTestEnv::python() + " '" + script + "'", &out), 0) << out;
    std::istringstream lines(out);
    std::string edgeLine, countLine;
    std::getline(lines, edgeLine);
    std::getline(lines, countLine);
    std::vector<double> edges;
    std::vector<int> counts;
    {
        // The first line holds the edges and the second the counts, in the order the script prints
        // them.
        std::istringstream e(edgeLine), c(countLine);
        for (double v; e >> v;)
            edges.push_back(v);
        for (int v; c >> v;)
            counts.push_back(v);
    }
    // Thirteen bins have fourteen edges. The sizes are asserted because the loops below index up
    // to edges[13].
    ASSERT_EQ(edges.size(), 14u) << out;
    ASSERT_EQ(counts.size(), 13u) << out;

    XYPlot* p = plot(pane, 0);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->GetDataset(0), nullptr);
    const XYSerie& serie = p->GetDataset(0)->GetSerie(0);
    ASSERT_EQ(serie.points.size(), 13u);
    for (size_t i = 0; i < 13; ++i) {
        SCOPED_TRACE(i);
        // A point's x is the left edge of its bin, not the middle.
        EXPECT_NEAR(serie.points[i].x, edges[i], 1e-9);
        // In percent mode a bar is count * 100 / 1000. The first bin, 0 to 7.69, holds the 8
        // integers 0..7, so 80 samples and a bar of 8.
        EXPECT_NEAR(serie.points[i].y, counts[i] * 100.0 / 1000.0, 1e-9);
    }

    // Where the bars are painted, against the axis's pixels of numpy's edges.
    struct eRecordingArea : AreaDraw {
        std::vector<wxRect>* rects;
        explicit eRecordingArea(std::vector<wxRect>* into) : rects(into) {}
        void Draw(wxDC&, const wxRect& rect) override { rects->push_back(rect); }
    };
    auto* bars = dynamic_cast<XYHistoRenderer*>(p->GetRenderer());
    ASSERT_NE(bars, nullptr);
    std::vector<wxRect> drawn;
    bars->setBarArea(0, new eRecordingArea(&drawn));
    const wxSize size = pane->getChartPanel()->GetClientSize();
    // The chart is drawn directly into a bitmap of the panel's own size, so no paint event has to
    // arrive and the axis maps to the same pixels as on screen.
    wxBitmap bitmap(size.x, size.y, 24);
    {
        wxMemoryDC dc(bitmap);
        pane->getChartPanel()->GetChart()->Draw(dc, wxRect(size));
    }
    ASSERT_EQ(drawn.size(), 13u);
    const Axis* axis = p->GetAxis(AxisLocation::bottom);
    ASSERT_NE(axis, nullptr);
    // Read after the drawing, so the axis conversion uses the rectangle that the recorded bars
    // were placed in.
    const wxRect r = p->GetDataRect();
    for (size_t i = 0; i < 13; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(drawn[i].x, axis->ToGraphics(r, edges[i]) + 1, 1.0);
        // GetRight of a wxRect is the last pixel inside it, so adding 1 gives the first pixel past
        // the bar, where the next bar begins. One pixel of tolerance allows for rounding.
        EXPECT_NEAR(drawn[i].GetRight() + 1, axis->ToGraphics(r, edges[i + 1]) + 1, 1.0);
    }
}

// ---- the dialog ----------------------------------------------------------------------------------

class HistogramDialog : public HistogramPane {
protected:
    // Reads the hidden flag of the row's property, so the answer does not depend on the dialog
    // being on screen.
    bool shown(eHistogramConfigDialog& d, eHistogramConfigDialog::eRow r)
    {
        return !d.row(r)->property->HasFlag(wxPG_PROP_HIDDEN);
    }
    bool enabled(eHistogramConfigDialog& d, eHistogramConfigDialog::eRow r) { return d.row(r)->property->IsEnabled(); }
    // Calls the OK handler directly, without a modal loop, and returns the messages it raised. The
    // prompt keeps its records from earlier calls, so just those added after the starting count
    // are taken.
    std::vector<wxString> okMessages(eHistogramConfigDialog& d)
    {
        const size_t before = testPrompt().count();
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        d.onOk(ok);
        std::vector<wxString> out;
        const auto records = testPrompt().records();
        for (size_t i = before; i < records.size(); ++i)
            out.push_back(records[i].message);
        return out;
    }
};

TEST_F(HistogramDialog, MessagesEachInItsOwnBox)
{
    fill(dataSlot, std::vector<int32_t>(100, 1), 0, 0);
    eHistogramSettings s;
    s.dataChannel.setIndex(dataSlot);
    // A case changes a copy of valid settings and lists the expected messages in their order of
    // appearance; an empty list means the dialog accepts.
    struct eCase {
        const char* what;
        std::function<void(eHistogramSettings&)> change;
        std::vector<wxString> messages;
    };
    // The checks do not stop at the first fault: an unresolved channel gives the message for the
    // channel and the one for missing data, while a valid channel without samples gives just the
    // second. Each expected entry is a box of its own.
    const std::vector<eCase> cases = {
        {"accepted", [](eHistogramSettings&) {}, {}},
        {"unresolved", [](eHistogramSettings& x) { x.dataChannel = eChannelReference(); },
         {"Please select valid channel!", "No data logged to this channel!"}},
        {"no operand", [](eHistogramSettings& x) { x.dataChannel.setIndex(2); },
         {"Please select valid channel!", "No data logged to this channel!"}},
        {"no samples", [](eHistogramSettings& x) { x.dataChannel.setIndex(emptySlot); },
         {"No data logged to this channel!"}},
        {"bin width", [](eHistogramSettings& x) { x.setBinWidth = true, x.binWidth = 0; },
         {"Please input valid bin width!"}},
        {"bin width 0 unused", [](eHistogramSettings& x) { x.binWidth = 0; }, {}},
        {"bin count", [](eHistogramSettings& x) { x.binCount = 0; }, {"Please input valid bin count!"}},
        {"range", [](eHistogramSettings& x) { x.autoscaleX = false, x.xMin = 5, x.xMax = 5; },
         {"Please input valid X axis range!"}},
        {"filter window", [](eHistogramSettings& x) {
             // Equal limits leave an empty window, since no value is both >= 10 and < 10. The
             // check applies although these settings have no filter channel.
             x.discardBelow = x.discardAbove = true, x.belowValue = 10, x.aboveValue = 10;
         }, {"Please input valid filter conditions!"}},
        {"filter window just open", [](eHistogramSettings& x) {
             // The smallest gap tried, 0.01, is already enough to be accepted.
             x.discardBelow = x.discardAbove = true, x.belowValue = 10, x.aboveValue = 10.01;
         }, {}},
        {"two faults", [](eHistogramSettings& x) {
             // Faults in unrelated settings are reported together, the channel's messages before
             // that of the range. The limits are reversed here, whereas the earlier range case has
             // them equal.
             x.dataChannel = eChannelReference();
             x.autoscaleX = false, x.xMin = 5, x.xMax = 1;
         }, {"Please select valid channel!", "No data logged to this channel!", "Please input valid X axis range!"}},
    };
    for (const eCase& c : cases) {
        eHistogramSettings edited = s;
        c.change(edited);
        eHistogramConfigDialog d(frame, edited);
        EXPECT_EQ(okMessages(d), c.messages) << c.what;
        // The dialog counts as accepted exactly when no message was raised.
        EXPECT_EQ(d.accepted, c.messages.empty()) << c.what;
    }
}

// The test writes a bound value and then calls onPropertyChanged for its row, the way an edit in
// the grid would end. The steps build on one another, so their order matters.
TEST_F(HistogramDialog, VisibilityRules)
{
    fill(dataSlot, std::vector<int32_t>(100, 1), 0, 0);
    fill(filterSlot, std::vector<int32_t>(100, 1), 0, 0);
    eHistogramSettings s;
    s.dataChannel.setIndex(dataSlot);
    eHistogramConfigDialog d(frame, s);
    using R = eHistogramConfigDialog;
    EXPECT_EQ(d.GetTitle(), "Define channels");
    EXPECT_FALSE(enabled(d, R::rowDiscardBelow));  // no filter channel: operand 2
    EXPECT_FALSE(shown(d, R::rowBelowValue));
    EXPECT_FALSE(shown(d, R::rowAboveValue));
    // With the combined autoscale on, the individual settings for range and bins have no effect
    // and stay hidden.
    for (auto r : {R::rowAutoscaleX, R::rowSetBinWidth, R::rowBinWidth, R::rowBinCount, R::rowMin, R::rowMax})
        EXPECT_FALSE(shown(d, r)) << r;

    d.filterOperand = filterSlot;
    d.onPropertyChanged(d.row(R::rowFilter));
    EXPECT_TRUE(enabled(d, R::rowDiscardBelow));
    EXPECT_TRUE(enabled(d, R::rowDiscardAbove));
    d.settings.discardBelow = true;
    d.onPropertyChanged(d.row(R::rowDiscardBelow));
    EXPECT_TRUE(shown(d, R::rowBelowValue));

    // Switching the combined autoscale off reveals a second level, where the X range still scales
    // itself, so Min and Max remain hidden.
    d.settings.autoscaleXAndBins = false;
    d.onPropertyChanged(d.row(R::rowAutoscaleBins));
    EXPECT_TRUE(d.settings.autoscaleX);
    EXPECT_TRUE(shown(d, R::rowAutoscaleX));
    EXPECT_FALSE(shown(d, R::rowMin));  // autoscale X stays on
    EXPECT_TRUE(enabled(d, R::rowBinCount));
    EXPECT_FALSE(enabled(d, R::rowBinWidth));
    // Bin width and bin count exclude each other: this switch decides which of the two can be
    // edited, while both stay in view.
    d.settings.setBinWidth = true;
    d.onPropertyChanged(d.row(R::rowSetBinWidth));
    EXPECT_TRUE(enabled(d, R::rowBinWidth));
    EXPECT_FALSE(enabled(d, R::rowBinCount));
    d.settings.autoscaleX = false;
    d.onPropertyChanged(d.row(R::rowAutoscaleX));
    EXPECT_TRUE(shown(d, R::rowMin));
    EXPECT_TRUE(shown(d, R::rowMax));

    // A filter channel without samples switches both discards off.
    d.settings.discardAbove = true;
    d.filterOperand = emptySlot;
    d.onPropertyChanged(d.row(R::rowFilter));
    EXPECT_FALSE(d.settings.discardBelow);
    EXPECT_FALSE(d.settings.discardAbove);
    d.filterOperand = 2;
    d.onPropertyChanged(d.row(R::rowFilter));
    EXPECT_FALSE(enabled(d, R::rowDiscardAbove));

    for (const double dpi : {1.0, 1.5}) {
        // The resolution is overridden before the dialog is built, because its sizes are worked
        // out during construction; 1.5 gives 144 DPI.
        useScreenDpi(unsigned(96 * dpi));
        eHistogramConfigDialog shownDialog(frame, s);
        // Just the width is scaled here, as the height comes from the dialog's own measure of its
        // rows.
        shownDialog.SetClientSize(int(380 * dpi), shownDialog.getPreferredHeight());
        shownDialog.Show();
        eTestEnv::pumpEvents(100);
        EXPECT_LAYOUT_OK(&shownDialog);
        eTestEnv::saveScreenshot(&shownDialog, "histogram_dialog_dpi_" + std::to_string(int(dpi * 10)));
        shownDialog.Hide();
    }
    // The override is global, so it is taken back before the next test builds a window.
    clearDisplayOverride();
    initDpiScale();
}

} // namespace
