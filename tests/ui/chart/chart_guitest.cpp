// The chart layer drawn into memory bitmaps: histogram bars edge to edge, a line plot's points
// where its axes put them, the legend and the title.
#include "ui/chart/chart.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>

#include <cmath>

namespace {

// An area drawing that records the rectangles it is asked to paint.
struct eRecordingArea : AreaDraw {
    std::vector<wxRect>* rects;
    explicit eRecordingArea(std::vector<wxRect>* into) : rects(into) {}
    void Draw(wxDC&, const wxRect& rect) override { rects->push_back(rect); }
};

TEST(ChartLayer, HistogramBarsStandEdgeToEdge)
{
    XYDataset dataset;
    dataset.AddSerie(XYSerie{"a", {wxRealPoint(0, 2), wxRealPoint(1, 4), wxRealPoint(3, 1)}});
    NumberAxis horizontal(AxisLocation::bottom), vertical(AxisLocation::left);
    horizontal.userLabelStep = 1;
    horizontal.SetFixedBounds(0, 4);
    vertical.userLabelStep = 1;
    vertical.SetFixedBounds(0, 4);
    XYHistoRenderer bars(10, true);
    std::vector<wxRect> drawn;
    bars.setBarArea(0, new eRecordingArea(&drawn));
    wxBitmap bitmap(500, 300, 24);
    wxMemoryDC dc(bitmap);
    const wxRect data(100, 50, 400, 200);  // 100 px per unit across, 50 px up
    bars.Draw(dc, data, horizontal, vertical, dataset);
    ASSERT_EQ(drawn.size(), 3u);
    // The first bar starts at its point's pixel + 1 (the bin's lower edge); the next start
    // where it ended.
    EXPECT_EQ(drawn[0], wxRect(101, 150, 10, 100));
    EXPECT_EQ(drawn[1], wxRect(111, 50, 10, 200));
    EXPECT_EQ(drawn[2], wxRect(121, 200, 10, 50));

    // Widths from the distance to the next point; the last keeps the one before.
    drawn.clear();
    bars.autoWidth = true;
    bars.Draw(dc, data, horizontal, vertical, dataset);
    ASSERT_EQ(drawn.size(), 3u);
    // Each spans its bin: from its point's pixel + 1 to the next point's.
    EXPECT_EQ(drawn[0], wxRect(101, 150, 100, 100));
    EXPECT_EQ(drawn[1], wxRect(201, 50, 200, 200));
    EXPECT_EQ(drawn[2].x, 401);
    // Without adjacent bars each stands at its own point.
    drawn.clear();
    bars.adjacentBars = false;
    bars.autoWidth = false;
    bars.barWidth = 10;
    bars.Draw(dc, data, horizontal, vertical, dataset);
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[2].x, 100 + 300 + 1);
    // A series without an area draws nothing.
    XYHistoRenderer none(10, true);
    none.Draw(dc, data, horizontal, vertical, dataset);
    dc.SelectObject(wxNullBitmap);
}

TEST(ChartLayer, ALinePlotPutsItsPointsWhereItsAxesSay)
{
    auto* plot = new XYPlot();
    auto* dataset = new XYDataset();
    dataset->AddSerie(XYSerie{"laps", {wxRealPoint(1, 40), wxRealPoint(2, 42), wxRealPoint(3, 41)}});
    plot->AddDataset(dataset);
    auto* left = new NumberAxis(AxisLocation::left);
    left->userLabelStep = 1;
    left->SetFixedBounds(39, 43);
    auto* bottom = new NumberAxis(AxisLocation::bottom);
    bottom->userLabelStep = 1;
    bottom->SetFixedBounds(1, 3);
    bottom->SetMargins(15, 15);
    plot->AddAxis(left);
    plot->AddAxis(bottom);
    auto* renderer = new XYLineRenderer(true, true, 2);
    renderer->SetSerieColour(0, wxColour(200, 0, 0));
    plot->SetRenderer(renderer);
    plot->SetLegend(new Legend());
    Chart chart(plot, "Title");
    wxBitmap bitmap(600, 400, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    chart.Draw(dc, wxRect(0, 0, 600, 400));
    dc.SelectObject(wxNullBitmap);
    const wxImage image = bitmap.ConvertToImage();
    const wxRect r = plot->GetDataRect();
    ASSERT_GT(r.width, 300);
    ASSERT_GT(r.height, 200);
    // x: 15 px in from each end for laps 1..3; y: 39..43 from the bottom up.
    for (const auto& p : {wxRealPoint(1, 40), wxRealPoint(2, 42), wxRealPoint(3, 41)}) {
        const int x = int(std::lround(r.x + 15 + (p.x - 1) / 2 * (r.width - 30)));
        const int y = int(std::lround(r.y + r.height - (p.y - 39) / 4 * r.height));
        EXPECT_EQ(wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)), wxColour(200, 0, 0))
            << p.x << "," << p.y;
    }
    // The legend box lies inside the data area, at its top right.
    const wxRect legend = plot->GetLegend()->GetLastRect();
    EXPECT_TRUE(r.Contains(legend)) << legend.x << "," << legend.y;
    EXPECT_GT(legend.x, r.x + r.width / 2);
}

} // namespace
