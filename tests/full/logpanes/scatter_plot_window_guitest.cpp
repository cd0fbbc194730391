// The "Scatter Plot" pane over samples put into the store: its path and stored colour window,
// points of full 32-bit channels where 64-bit arithmetic puts them, the colour window, the
// cached picture, the dialog's rows; laid out at DPI 1.0 and 1.5.
#include "model/logmap/log_map.h"
#include "full/logpanes/graph_log_window.h"
#include "full/logpanes/scatter_config_dialog.h"
#include "full/logpanes/scatter_plot_window.h"
#include "model/logview/log_store_fill.h"
#include "model/logview/plain_log_map.h"
#include "full/logpanes/pane_dpi.h"
#include "full/mdi/main_tree_view.h"
#include "foundation/dialog_sizing.h"
#include "foundation/icon_registry.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"
#include "support/ui/layout_check.h"
#include "ui/docking/pane_settings.h"
#include "ui/propertygrid/property_descriptor.h"
#include "ui/propertygrid/property_grid.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/propgrid/property.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>

namespace {

// Fills three slots of the global log store with a made-up track and checks what a scatter plot
// pane makes of it. SetUp prepares the log map, empty slots and a frame; a plotting test then
// calls gpsTrack for the samples and makePane for a pane bound to the slots. Positions are read
// back through pointOfStep and colours through paint, which draws into a bitmap. The store and the
// map outlive a test, so TearDown empties both.
constexpr uint16_t xSlot = 600, ySlot = 602, colourSlot = 5;

class ScatterPane : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The registry is global and keeps its icons from test to test, so only the first test of
        // a process registers them.
        if (theIconRegistry.count() == 0)
            theIconRegistry.registerFrontEnd(false);
        fillPlainLogMap(700);
        theLogStore.clear();
        theLogStore.tickCount = 0;
        freshStoreSlot(xSlot, true, eLogSlotGroup::x32);
        freshStoreSlot(ySlot, true, eLogSlotGroup::x32);
        freshStoreSlot(colourSlot, true, eLogSlotGroup::x32);
        frame = new wxFrame(nullptr, wxID_ANY, "Scatter", wxDefaultPosition, wxSize(900, 700));
        frame->SetSizer(new wxBoxSizer(wxVERTICAL));
    }
    void TearDown() override
    {
        // A top-level window is only queued by Destroy; the idle pass deletes it. That comes first
        // so that no pane is left when the store and the map it reads are emptied.
        frame->Destroy();
        wxTheApp->ProcessIdle();
        theLogStore.clear();
        g_logMap.entries.clear();
    }
    // Steps of GPS-sized coordinates (degrees x 1e7), one sample per 40 ms step.
    void gpsTrack(int steps)
    {
        std::vector<int32_t> x, y, c;
        for (int j = 0; j < steps; ++j) {
            x.push_back(473000000 + j * 15000);
            // 7919 and 1000 share no factor, so the remainders do not repeat within 1000 steps: 0,
            // 919, 838 and so on. Neighbouring steps thus lie far apart vertically while x climbs
            // evenly.
            y.push_back(85000000 + (j * 7919 % 1000) * 3000);
            c.push_back(j % 30);
        }
        addSamples(*theLogStore.slot(xSlot), 4, 0, x);
        addSamples(*theLogStore.slot(ySlot), 4, 0, y);
        addSamples(*theLogStore.slot(colourSlot), 4, 0, c);
        // Twenty ticks stand for one step, so 400 steps end at tick 8000. The store's end has to
        // follow the samples added above.
        theLogStore.tickCount = steps * 20;
    }
    eScatterPlotWindow* makePane()
    {
        auto* pane = new eScatterPlotWindow(frame, "ch600/ch602/ch5");
        // The path gives the channels only as names; the indices set here tie them to the filled
        // slots, and settingsChanged then makes the pane take them over.
        pane->getSettings().channelX.setIndex(xSlot);
        pane->getSettings().channelY.setIndex(ySlot);
        pane->getSettings().channelColour.setIndex(colourSlot);
        pane->settingsChanged();
        frame->GetSizer()->Add(pane, 1, wxEXPAND);
        frame->Show();
        frame->Layout();
        eTestEnv::pumpEvents(50);
        return pane;
    }
    static wxImage paint(eScatterPlotWindow* pane)
    {
        wxBitmap bitmap(pane->GetClientSize());
        wxMemoryDC dc(bitmap);
        pane->drawPlot(dc);
        // The bitmap has to leave the device context before it is converted, since a bitmap still
        // selected there may not be read reliably.
        dc.SelectObject(wxNullBitmap);
        return bitmap.ConvertToImage();
    }
    wxFrame* frame = nullptr;
};

TEST_F(ScatterPane, PathToolbarAndStoredColourWindow)
{
    auto* pane = new eScatterPlotWindow(frame, "a/b/c");
    EXPECT_EQ(pane->itemPath(), "a/b/c");
    EXPECT_EQ(pane->getSettings().channelY.getName(), "b");
    EXPECT_EQ(pane->getTitle(), "Scatter Plot");
    EXPECT_EQ(pane->getToolBar()->GetToolShortHelp(8232), "Open log");
    EXPECT_EQ(pane->getToolBar()->GetToolShortHelp(5030), "Define channels");

    // A limit that is switched off is stored as an empty text, not as a number, so that 0 remains
    // usable as a limit.
    ePaneSettings none;
    pane->saveSettings(none);
    EXPECT_EQ(none.get("z.min"), "");
    EXPECT_EQ(none.get("z.max"), "");
    pane->getSettings().discardBelow = true;
    pane->getSettings().belowValue = 12.5;
    // The lower limit alone goes to "z.min", written with three decimals; "z.max" stays empty
    // because discardAbove is still off.
    ePaneSettings low;
    pane->saveSettings(low);
    EXPECT_EQ(low.get("z.min"), "12.500");
    EXPECT_EQ(low.get("z.max"), "");
    ePaneSettings both;
    both.set("z.min", "-3.25");
    both.set("z.max", "40");
    pane->loadSettings(both);
    EXPECT_TRUE(pane->getSettings().discardBelow);
    EXPECT_TRUE(pane->getSettings().discardAbove);
    EXPECT_DOUBLE_EQ(pane->getSettings().belowValue, -3.25);
    EXPECT_DOUBLE_EQ(pane->getSettings().aboveValue, 40);
    // Empty settings must switch off the limits loaded just before, not leave them standing.
    pane->loadSettings(ePaneSettings());
    EXPECT_FALSE(pane->getSettings().discardBelow);
    EXPECT_FALSE(pane->getSettings().discardAbove);

    eContainerPane* made = eMainTreeView::createPane(frame, "ScatterPlot", "x/y/z");
    ASSERT_NE(dynamic_cast<eScatterPlotWindow*>(made), nullptr);
    EXPECT_EQ(made->windowTypeName(), "ScatterPlot");
    EXPECT_EQ(made->itemPath(), "x/y/z");
}

TEST_F(ScatterPane, GpsSizedPointsLieWhere64BitArithmeticPutsThem)
{
    gpsTrack(400);
    eScatterPlotWindow* pane = makePane();
    const wxSize size = pane->GetClientSize();
    const int top = captionHeight() + pane->getToolBar()->GetSize().y;
    // The plot area is the client area less the caption, the tool bar and fixed margins: 85 pixels
    // in height and 135 in width.
    const int64_t plotH = size.y - top - 85, width = size.x - 135;
    const int64_t xLow = 473000000, xSpan = 399 * 15000;
    // The full span of 999 is reached within 400 steps: step 321 gives 321 * 7919 = 2541999,
    // remainder 999. With fewer than 322 steps this expected range would no longer fit the data.
    const int64_t yLow = 85000000, ySpan = 999 * 3000;
    const wxImage image = paint(pane);
    int checked = 0;
    for (int64_t j : {0, 1, 57, 200, 399}) {
        const int64_t xv = 473000000 + j * 15000, yv = 85000000 + (j * 7919 % 1000) * 3000;
        // Half the span is added so that the division rounds to the nearest pixel. At step 399 the
        // product is 5985000 * width, which exceeds a signed 32-bit integer from a width of 359
        // on; hence int64_t throughout.
        const int64_t px = ((xv - xLow) * width + xSpan / 2) / xSpan;
        const int64_t py = ((yv - yLow) * plotH + ySpan / 2) / ySpan;
        wxPoint corner;
        ASSERT_TRUE(pane->pointOfStep(j, corner)) << j;
        // Step 0 gives px = 0 and so x = 46; step 399 gives px = width and so x = size.x - 89.
        // Screen y grows downwards, so py is subtracted from the bottom edge.
        EXPECT_EQ(corner.x, px + 46) << j;
        EXPECT_EQ(corner.y, size.y - py - 44) << j;
        // Something other than the background inside the square.
        const int cx = corner.x + 4, cy = corner.y + 4;
        EXPECT_NE(wxColour(image.GetRed(cx, cy), image.GetGreen(cx, cy), image.GetBlue(cx, cy)), wxColour(64, 64, 64))
            << j;
        ++checked;
    }
    EXPECT_EQ(checked, 5);
}

TEST_F(ScatterPane, ActiveGraphLogSelectionIsWhiteAndItsCursorMarked)
{
    gpsTrack(300);
    eScatterPlotWindow* pane = makePane();
    const auto colourAt = [](const wxImage& image, const wxPoint& p) {
        return wxColour(image.GetRed(p.x, p.y), image.GetGreen(p.x, p.y), image.GetBlue(p.x, p.y));
    };
    wxPoint step0, step1;
    ASSERT_TRUE(pane->pointOfStep(0, step0));
    ASSERT_TRUE(pane->pointOfStep(1, step1));
    // Four pixels in from the corner is inside the drawn square. Step 1 lies only slightly to the
    // right of step 0 but far above it (919 against 0), so neither square hides the other.
    const wxPoint inside0(step0.x + 4, step0.y + 4), inside1(step1.x + 4, step1.y + 4);
    EXPECT_NE(colourAt(paint(pane), inside0), *wxWHITE);  // no graph log: nothing selected

    // Creating the window is enough to set the global theGraphLogWindow; the pane shows the
    // selection only while that window is active, as the last check confirms.
    auto* graph = new eGraphLogWindow(frame);
    ASSERT_EQ(theGraphLogWindow, graph);
    graph->setActive(true);
    const wxImage linked = paint(pane);
    // Selection ends still at 0 and 0: step 0 is selected, step 1 is not.
    EXPECT_EQ(colourAt(linked, inside0), *wxWHITE);
    EXPECT_NE(colourAt(linked, inside1), *wxWHITE);
    int marker = 0;
    for (int y = 0; y < linked.GetHeight(); ++y)
        for (int x = 0; x < linked.GetWidth(); ++x)
            if (colourAt(linked, wxPoint(x, y)) == wxColour(255, 0, 16))
                ++marker;
    EXPECT_GE(marker, 14 * 14);  // the cursor's 16 x 16 marker inside its outline
    graph->setActive(false);
    EXPECT_NE(colourAt(paint(pane), inside0), *wxWHITE);
    graph->Destroy();
}

TEST_F(ScatterPane, ColourLimitsKeepOnlyTheirWindow)
{
    gpsTrack(90);
    eScatterPlotWindow* pane = makePane();
    pane->getSettings().discardBelow = pane->getSettings().discardAbove = true;
    pane->getSettings().belowValue = 10;
    pane->getSettings().aboveValue = 20;
    pane->settingsChanged();
    std::vector<int> kept;
    for (int j = 0; j < 30; ++j) {
        wxPoint corner;
        if (pane->pointOfStep(j, corner))
            kept.push_back(j);
    }
    // The colour of the first 30 steps equals the step number. 10 is kept and 20 is not: the lower
    // limit belongs to the window, the upper one does not. For a discarded step pointOfStep
    // returns false.
    EXPECT_EQ(kept, (std::vector<int>{10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
}

TEST_F(ScatterPane, PictureIsRedrawnOnlyWhenSomethingChanged)
{
    gpsTrack(200);
    eScatterPlotWindow* pane = makePane();
    paint(pane);
    // Counted after a first paint, because showing the pane may already have drawn pictures. From
    // here each of the three changes, to the store's end, the settings and the size, must add
    // exactly one.
    const unsigned first = pane->pictureCount();
    paint(pane);
    EXPECT_EQ(pane->pictureCount(), first);
    theLogStore.tickCount += 20;  // the store grew
    paint(pane);
    EXPECT_EQ(pane->pictureCount(), first + 1);
    pane->settingsChanged();
    paint(pane);
    EXPECT_EQ(pane->pictureCount(), first + 2);
    frame->SetSize(800, 650);
    frame->Layout();
    paint(pane);
    EXPECT_EQ(pane->pictureCount(), first + 3);
}

TEST_F(ScatterPane, LaidOutAtBothDpiFactors)
{
    gpsTrack(450);
    atBothDpiFactors([&](double dpi) {
        // Both rounds share the frame, so the pane of the first has to go before the next is made
        // at the new DPI; SetSizer deletes the old sizer along with its items.
        frame->DestroyChildren();
        frame->SetSizer(new wxBoxSizer(wxVERTICAL));
        eScatterPlotWindow* pane = makePane();
        EXPECT_LAYOUT_OK(frame);
        pane->Refresh();
        eTestEnv::pumpEvents(100);
        eTestEnv::saveScreenshot(frame, "scatter_plot_dpi_" + std::to_string(int(dpi * 10)));
    });
}

TEST_F(ScatterPane, DialogRowsAndTheirVisibility)
{
    eScatterPlotSettings s;
    s.setChannelsFromPath("a/b/c");
    eScatterPlotConfigDialog d(frame, s);
    using R = eScatterPlotConfigDialog;
    EXPECT_EQ(d.operands[0], 3);  // unresolved shows as channel 3
    EXPECT_TRUE(d.row(R::rowBelowValue)->property->HasFlag(wxPG_PROP_HIDDEN));
    d.settings.discardBelow = true;
    // Setting the flag alone does not touch the grid; the change handler is what shows the limit's
    // row.
    d.onPropertyChanged(d.row(R::rowDiscardBelow));
    EXPECT_FALSE(d.row(R::rowBelowValue)->property->HasFlag(wxPG_PROP_HIDDEN));
    d.operands[1] = ySlot;
    // The grid edits operands, and the handler carries the chosen slot over into the settings'
    // channel.
    d.onPropertyChanged(d.row(R::rowY));
    EXPECT_EQ(d.settings.channelY.getIndex(), ySlot);

    // Cancel leaves the pane as it was.
    auto* pane = new eScatterPlotWindow(frame, "a/b/c");
    // The scripted answer stands in for the user and must be queued before defineChannels opens
    // its dialog.
    testPrompt().pushModal([](wxDialog&) { return int(wxID_CANCEL); });
    pane->defineChannels();
    EXPECT_EQ(pane->itemPath(), "a/b/c");
    EXPECT_EQ(pane->getSettings().channelX.getName(), "a");
}

} // namespace
