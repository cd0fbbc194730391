// The table pane's graphs on the shipped definition: the 2D curve's labels (skipped where they
// would collide, integer or one decimal by the divider), its fill, and its scale kept apart
// from the grid's; the 3D surface read back with glReadPixels, with a selected corner
// projected by a Python peer, and the rotation by dragging, in top view and by double click.
#include "table_pane_fixture.h"
#include "support/ui/screen_dpi.h"

#include "ui/table3d/graph_2d.h"
#include "ui/table3d/graph_3d.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <GL/gl.h>

#include <cstdlib>
#include <sstream>

namespace {

class TableGraphs : public TablePane {
protected:
    eTable3DTab* openTab(const wxString& path)
    {
        pane = open(path);
        return pane ? pane->currentTab() : nullptr;
    }
    eMemoryMapTblEntry& coilDwell() { return *pane->currentTab()->getTable(); }
    static void repaint(wxWindow* w)
    {
        w->Refresh(false);
        w->Update();
        eTestEnv::pumpEvents(30);
    }
    static std::vector<std::string> texts(const std::vector<eGraph2D::eLabel>& labels)
    {
        std::vector<std::string> out;
        for (const auto& l : labels)
            out.push_back(l.text.utf8_string());
        return out;
    }
    eChildTable3D* pane = nullptr;
};

TEST_F(TableGraphs, Graph2DSkipsBreakpointLabelsThatWouldCollide)
{
    eTable3DTab* tab = openTab("Engine/Coil dwell");
    ASSERT_NE(tab, nullptr);
    ASSERT_FALSE(tab->is3D());
    eGraph2D* graph = tab->getGraph2D();
    ASSERT_TRUE(graph->IsShown());
    // 32 breakpoints of four or five digits on a narrow graph.
    ASSERT_TRUE(g_memoryMap.resizeTable(coilDwell(), 32, 0, ""));
    pane->refreshPane();
    tab = pane->currentTab();
    graph = tab->getGraph2D();
    for (int i = 0; i < 32; i++)
        coilDwell().xAxis.setRawBin(i, 9000 + i * 100);
    ASSERT_EQ(tab->getModel().getXBinValue(31), 12100.0f);
    frame->SetClientSize(420, 400);
    frame->Layout();
    eTestEnv::pumpEvents(30);
    repaint(graph);
    const auto& drawn = graph->breakpointLabels();
    ASSERT_GE(drawn.size(), 2u);
    EXPECT_LT(drawn.size(), 32u);
    EXPECT_EQ(drawn.front().text, "9000");
    for (size_t i = 1; i < drawn.size(); i++) {
        SCOPED_TRACE(drawn[i].text.utf8_string());
        EXPECT_FALSE(drawn[i].rect.Intersects(drawn[i - 1].rect));
        EXPECT_GT(drawn[i].rect.GetLeft(), drawn[i - 1].rect.GetRight());
    }
    eTestEnv::saveScreenshot(graph, "table_graph_2d_crowded");

    // Wide enough for all twelve of a short axis: none skipped.
    ASSERT_TRUE(g_memoryMap.resizeTable(coilDwell(), 12, 0, ""));
    pane->refreshPane();
    tab = pane->currentTab();
    graph = tab->getGraph2D();
    for (int i = 0; i < 12; i++)
        coilDwell().xAxis.setRawBin(i, i * 2);
    frame->SetClientSize(1000, 500);
    frame->Layout();
    eTestEnv::pumpEvents(30);
    repaint(graph);
    EXPECT_EQ(texts(graph->breakpointLabels()),
              (std::vector<std::string>{"0", "2", "4", "6", "8", "10", "12", "14", "16", "18", "20", "22"}));
}

TEST_F(TableGraphs, Graph2DValueLabelsFollowTheDividerAndTheGridKeepsItsRange)
{
    eTable3DTab* tab = openTab("Engine/Coil dwell");
    ASSERT_NE(tab, nullptr);
    eGraph2D* graph = tab->getGraph2D();
    // "Coil dwell" is u8 with divider 10: 0 .. 25.5.
    ASSERT_EQ(coilDwell().divider, 10.0);
    for (int i = 0; i < coilDwell().width(); i++)
        coilDwell().setRawCell(i, 0, 40 + i);
    tab->getModel().updateValueRange();
    const float gridMin = tab->getModel().minValue;
    const float gridMax = tab->getModel().maxValue;
    ASSERT_FLOAT_EQ(gridMin, 4.0f);
    ASSERT_FLOAT_EQ(gridMax, 5.1f);
    repaint(graph);
    EXPECT_EQ(texts(graph->valueLabels()), (std::vector<std::string>{"0.0", "2.5", "5.1", "7.7", "10.2", "12.8", "15.3",
                                                                      "17.9", "20.4", "22.9", "25.5"}));
    // The labels stack upwards.
    for (size_t k = 1; k < graph->valueLabels().size(); k++)
        EXPECT_LT(graph->valueLabels()[k].rect.y, graph->valueLabels()[k - 1].rect.y) << k;
    // Painting leaves the grid's colour range alone.
    EXPECT_EQ(tab->getModel().minValue, gridMin);
    EXPECT_EQ(tab->getModel().maxValue, gridMax);

    coilDwell().divider = 1.0;
    repaint(graph);
    EXPECT_EQ(texts(graph->valueLabels()),
              (std::vector<std::string>{"0", "25", "51", "76", "102", "127", "153", "178", "204", "229", "255"}));
    coilDwell().divider = 10.0;
}

TEST_F(TableGraphs, Graph2DFillsBelowTheCurveInTheSettingsColour)
{
    eTable3DTab* tab = openTab("Engine/Coil dwell");
    ASSERT_NE(tab, nullptr);
    for (int i = 0; i < coilDwell().width(); i++)
        coilDwell().setRawCell(i, 0, 255);
    const int32_t colour = theConfiguration.getOption(4);
    theConfiguration.setOption(4, 0x20C040);  // blue 0x20, green 0xC0, red 0x40
    wxBitmap bitmap(400, 300, 24);
    {
        wxMemoryDC dc(bitmap);
        tab->getGraph2D()->paint(dc, wxSize(400, 300));
    }
    theConfiguration.setOption(4, colour);
    const wxImage image = bitmap.ConvertToImage();
    // Plot 334 x 257 from (50, 7); the full curve fills it up to its top.
    EXPECT_EQ(wxColour(image.GetRed(200, 150), image.GetGreen(200, 150), image.GetBlue(200, 150)),
              wxColour(0x40, 0xC0, 0x20));
    // Left of the Y axis stays white.
    EXPECT_EQ(wxColour(image.GetRed(2, 290), image.GetGreen(2, 290), image.GetBlue(2, 290)), *wxWHITE);
}

class TableGraph3D : public TableGraphs {
protected:
    void SetUp() override
    {
        TableGraphs::SetUp();
        tab = openTab("Engine/ignitionMap");
        ASSERT_NE(tab, nullptr);
        ASSERT_TRUE(tab->is3D());
        graph = tab->getGraph3D();
        ASSERT_TRUE(graph->IsShownOnScreen());
    }
    struct Pixel {
        int r, g, b;
        bool operator==(const Pixel& o) const { return r == o.r && g == o.g && b == o.b; }
    };
    Pixel readPixel(int x, int y)
    {
        unsigned char rgb[3] = {};
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
        return {rgb[0], rgb[1], rgb[2]};
    }
    void sendMouse(wxEventType type, int x, int y, bool leftDown)
    {
        wxMouseEvent event(type);
        event.SetEventObject(graph);
        event.m_x = x;
        event.m_y = y;
        event.m_leftDown = leftDown;
        graph->GetEventHandler()->ProcessEvent(event);
    }
    // A view tool pressed as a user presses it; the frame then takes the size the pane asks.
    void pressViewTool(int id)
    {
        pane->getToolBar()->ToggleTool(id, true);
        wxCommandEvent event(wxEVT_TOOL, id);
        pane->GetEventHandler()->ProcessEvent(event);
        frame->SetClientSize(pane->GetSize());
        frame->Layout();
        eTestEnv::pumpEvents(100);
    }
    eTable3DTab* tab = nullptr;
    eGraph3D* graph = nullptr;
};

TEST_F(TableGraph3D, SelectedLastCornerIsWhereThePeerProjectsIt)
{
    // All cells 0 but the last: normalized 1 there, so its vertex is (0.5, 0.5, 0.5).
    eMemoryMapTblEntry& t = *tab->getTable();
    // Evenly spread breakpoints: positions i / 7 on both axes.
    for (int i = 0; i < 8; i++) {
        t.xAxis.setRawBin(i, 100 * i);
        t.yAxis.setRawBin(i, 10 * i);
    }
    for (int x = 0; x < 8; x++)
        for (int y = 0; y < 8; y++)
            t.setRawCell(x, y, x == 7 && y == 7 ? 40 : 0);
    tab->getModel().updateValueRange();
    tab->getGrid()->commands.selection.set(7, 7, 7, 7);
    ASSERT_TRUE(graph->render());
    const wxSize size = graph->GetClientSize() * graph->GetContentScaleFactor();
    ASSERT_GT(size.x, 20);
    ASSERT_GT(size.y, 20);
    EXPECT_EQ(readPixel(1, 1), (Pixel{153, 153, 153}));
    EXPECT_EQ(readPixel(size.x - 2, size.y - 2), (Pixel{153, 153, 153}));

    std::string output;
    std::ostringstream command;
    command << "/usr/bin/python3 '" << eTestEnv::sourceDir() << "/tests/peers/gl_projection.py' 0.5 0.5 0.5 " << size.x
            << " " << size.y << " 21 -166";
    ASSERT_EQ(eTestEnv::run(command.str(), &output), 0) << output;
    int px = -1, py = -1;
    std::istringstream(output) >> px >> py;
    ASSERT_GE(px, 0);
    ASSERT_GE(py, 0);
    // The point is 5 pixels wide; the box edge through the same corner may cover its centre
    // by a rounding of depth, so the pixel's neighbours count too. No other pixel is white.
    std::vector<unsigned char> all(size_t(size.x) * size_t(size.y) * 3);
    glReadPixels(0, 0, size.x, size.y, GL_RGB, GL_UNSIGNED_BYTE, all.data());
    int white = 0, whiteNear = 0;
    for (int y = 0; y < size.y; y++)
        for (int x = 0; x < size.x; x++) {
            const unsigned char* p = &all[(size_t(y) * size_t(size.x) + size_t(x)) * 3];
            if (p[0] != 255 || p[1] != 255 || p[2] != 255)
                continue;
            white++;
            EXPECT_LE(std::abs(x - px), 3) << x << "," << y;
            EXPECT_LE(std::abs(y - py), 3) << x << "," << y;
            if (std::abs(x - px) <= 1 && std::abs(y - py) <= 1)
                whiteNear++;
        }
    EXPECT_GE(white, 9);
    EXPECT_GE(whiteNear, 3) << px << "," << py;
    // The unselected first corner (0.5 mirrored: -0.5, -0.5, -0.5) carries no point.
    command.str("");
    command << "/usr/bin/python3 '" << eTestEnv::sourceDir() << "/tests/peers/gl_projection.py' -0.5 -0.5 -0.5 "
            << size.x << " " << size.y << " 21 -166";
    ASSERT_EQ(eTestEnv::run(command.str(), &output), 0) << output;
    std::istringstream(output) >> px >> py;
    EXPECT_NE(readPixel(px, py), (Pixel{255, 255, 255})) << px << "," << py;
    EXPECT_EQ(glGetError(), unsigned(GL_NO_ERROR));
}

TEST_F(TableGraph3D, DraggingRotatesExceptInTopViewAndDoubleClickRestores)
{
    EXPECT_EQ(graph->getRotationX(), 21.0f);
    EXPECT_EQ(graph->getRotationY(), -166.0f);
    graph->setTopView(true);
    sendMouse(wxEVT_LEFT_DOWN, 10, 10, true);
    sendMouse(wxEVT_MOTION, 50, 40, true);
    EXPECT_EQ(graph->getRotationX(), 21.0f);
    EXPECT_EQ(graph->getRotationY(), -166.0f);
    ASSERT_TRUE(graph->render());

    graph->setTopView(false);
    sendMouse(wxEVT_LEFT_DOWN, 10, 10, true);
    sendMouse(wxEVT_MOTION, 50, 40, true);
    EXPECT_EQ(graph->getRotationX(), 51.0f);
    EXPECT_EQ(graph->getRotationY(), -126.0f);
    // Moving without the button changes nothing.
    sendMouse(wxEVT_MOTION, 90, 90, false);
    EXPECT_EQ(graph->getRotationX(), 51.0f);
    sendMouse(wxEVT_LEFT_DCLICK, 90, 90, true);
    EXPECT_EQ(graph->getRotationX(), 21.0f);
    EXPECT_EQ(graph->getRotationY(), -166.0f);
}

// The shipped Ignition map's axes name the engine speed (0-9,000 rpm) and the load input
// (0-5 V): the default bins spread over those ranges, and the surface is drawn over them.
TEST_F(TableGraph3D, ShippedIgnitionAxesSpreadOverTheirChannelsRanges)
{
    const eTableModel& model = tab->getModel();
    EXPECT_FLOAT_EQ(model.getXBinValue(0), 0.0f);
    EXPECT_FLOAT_EQ(model.getXBinValue(7), 9000.0f);
    EXPECT_FLOAT_EQ(model.getYBinValue(0), 0.0f);
    EXPECT_FLOAT_EQ(model.getYBinValue(7), 5.0f);
    for (int i = 1; i < 8; i++) {
        EXPECT_GT(model.getXBinValue(i), model.getXBinValue(i - 1)) << i;
        EXPECT_GT(model.getYBinValue(i), model.getYBinValue(i - 1)) << i;
    }
    // A ramp over both axes, so that the picture shows the surface over them.
    eMemoryMapTblEntry& t = *tab->getTable();
    for (int x = 0; x < 8; x++)
        for (int y = 0; y < 8; y++)
            t.setRawCell(x, y, 2 * x + 3 * y);
    tab->getModel().updateValueRange();
    frame->SetClientSize(900, 500);
    frame->Layout();
    eTestEnv::pumpEvents(100);
    ASSERT_TRUE(graph->render());
    EXPECT_LAYOUT_OK(frame);
    eTestEnv::saveScreenshot(frame, "table_ignition_shipped_axes");
}

// "Split horizontally" through its tool, as a user presses it, at both DPI factors: the grid
// above with its X labels whole, the graph below, both in the tab.
TEST_F(TableGraph3D, SplitHorizontallyShowsTheGridAboveTheGraph)
{
    for (const double dpi : {1.0, 1.5}) {
        SCOPED_TRACE(dpi);
        useScreenDpi(unsigned(96 * dpi));
        frame->SetClientSize(900, 500);
        frame->Layout();
        eTestEnv::pumpEvents(50);
        pressViewTool(8197);
        eTable3DTab* shown = pane->currentTab();
        ASSERT_TRUE(shown->IsSplit());
        EXPECT_EQ(shown->GetSplitMode(), wxSPLIT_HORIZONTAL);
        eTable3D* grid = shown->getGrid();
        const wxRect tabRect(wxPoint(0, 0), shown->GetClientSize());
        const wxRect gridRect = grid->GetRect();
        const wxRect graphRect = shown->getGraph3D()->GetRect();
        EXPECT_TRUE(grid->IsShown());
        EXPECT_TRUE(shown->getGraph3D()->IsShown());
        EXPECT_TRUE(tabRect.Contains(gridRect)) << gridRect.y << "+" << gridRect.height << " in " << tabRect.height;
        EXPECT_TRUE(tabRect.Contains(graphRect)) << graphRect.y << "+" << graphRect.height << " in " << tabRect.height;
        EXPECT_LT(gridRect.GetBottom(), graphRect.y);
        // Both halves have room to show something: the graph at least a third of the tab.
        EXPECT_GE(graphRect.height, tabRect.height / 3);
        // Every row of cells and the row of X labels below them inside the grid's window.
        const int rows = shown->getModel().getRowCount();
        EXPECT_LE(int(float(rows + 1) * grid->getCellHeight()), grid->GetClientSize().y);
        // No text runs into the next cell: on every border between two columns, within the
        // rows of cells and the X labels, no pixel of black text.
        const wxSize gridSize = grid->GetClientSize();
        wxBitmap bitmap(gridSize.x, gridSize.y, 24);
        {
            wxMemoryDC dc(bitmap);
            grid->draw(dc);
        }
        const wxImage image = bitmap.ConvertToImage();
        const int columns = shown->getModel().getColumnCount();
        int darkOnBorders = 0;
        for (int x = 0; x + 1 < columns; ++x) {
            const wxRect left = grid->getCellRect(x, 0);
            const int border = left.GetRight() + 1;
            for (int y = -1; y < rows; ++y) {
                const wxRect cell = grid->getCellRect(x, y);
                for (int py = cell.y + 2; py < cell.GetBottom() - 1 && py < image.GetHeight(); ++py)
                    for (int px = border - 1; px <= border + 1; ++px)
                        if (px >= 0 && px < image.GetWidth() && image.GetRed(px, py) < 60 &&
                            image.GetGreen(px, py) < 60 && image.GetBlue(px, py) < 60)
                            ++darkOnBorders;
            }
        }
        EXPECT_EQ(darkOnBorders, 0);
        EXPECT_LAYOUT_OK(frame);
        eTestEnv::saveScreenshot(frame, "table_split_horizontally_dpi_" + std::to_string(int(dpi * 10)));
        // Placed in a smaller area than it asked for, as a docked pane is: both halves stay.
        frame->SetClientSize(900, 420);
        frame->Layout();
        eTestEnv::pumpEvents(100);
        {
            const wxRect inTab(wxPoint(0, 0), shown->GetClientSize());
            const wxRect graphPlaced = shown->getGraph3D()->GetRect();
            EXPECT_TRUE(inTab.Contains(graphPlaced)) << graphPlaced.y << "+" << graphPlaced.height << " in " << inTab.height;
            EXPECT_GE(graphPlaced.height, inTab.height / 3);
            EXPECT_GE(grid->GetRect().height, inTab.height / 3);
            eTestEnv::saveScreenshot(frame, "table_split_horizontally_small_dpi_" + std::to_string(int(dpi * 10)));
        }
        // Another subtable's tab, arranged while it was hidden, shows both halves too.
        pane->getTabStrip()->selectTabAt(1, false);
        eTestEnv::pumpEvents(100);
        eTable3DTab* other = pane->currentTab();
        ASSERT_NE(other, shown);
        ASSERT_TRUE(other->IsSplit());
        EXPECT_GE(other->getGraph3D()->GetRect().height, other->GetClientSize().y / 3);
        EXPECT_GE(other->getGrid()->GetRect().height, other->GetClientSize().y / 3);
        eTestEnv::saveScreenshot(frame, "table_split_horizontally_second_tab_dpi_" + std::to_string(int(dpi * 10)));
        pane->getTabStrip()->selectTabAt(0, false);
        eTestEnv::pumpEvents(50);
        pressViewTool(8196);
    }
    clearDisplayOverride();
    initDpiScale();
}

TEST_F(TableGraph3D, ScreenshotsOfTheViews)
{
    frame->SetClientSize(900, 500);
    frame->Layout();
    eTestEnv::pumpEvents(100);
    EXPECT_LAYOUT_OK(frame);
    eTestEnv::saveScreenshot(frame, "table_graph_split_vertically");
    pressViewTool(8195);
    EXPECT_LAYOUT_OK(frame);
    eTestEnv::saveScreenshot(frame, "table_graph_only");
}

} // namespace
