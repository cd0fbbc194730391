// The full front end's status bar under Xvfb: panes, hover tips, cells, and the connection
// states the communication object shows through it.
#include "full/mdi/status_bar.h"
#include "full/mdi/status_bar_connection_view.h"
#include "foundation/dialog_sizing.h"
#include "support/core/full_device_rig.h"
#include "support/test_env.h"
#include "support/ui/screen_dpi.h"

#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/sizer.h>

namespace {

// A real frame holds the bar in a vertical sizer under a stretch spacer, so the bar lies along the
// bottom edge at full width. Tests fill it through appendPane or buildStatusPanes, drive it with
// setters, synthetic mouse events or a communication object, and then read back the state it
// reports. Nothing compares pixels; the screenshots are only saved.
class eStatusBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "status", wxDefaultPosition, wxSize(1900, 80));
        bar = new eStatusBar(frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->AddStretchSpacer();
        sizer->Add(bar, 0, wxEXPAND);
        // The height comes from the bar itself, while -1 leaves the width to the sizer, which
        // stretches the bar through wxEXPAND.
        bar->SetMinSize(wxSize(-1, bar->barHeight()));
        frame->SetSizer(sizer);
        frame->Show();
        eTestEnv::pumpEvents(50);
    }
    void TearDown() override
    {
        // Destroy() on a top-level window only queues the deletion, so events are pumped
        // afterwards to let it happen before the next test. The bar goes with its parent.
        frame->Destroy();
        eTestEnv::pumpEvents(10);
    }
    // Hands a made-up mouse event straight to the bar's handler. ProcessEvent runs synchronously,
    // so the hover state can be checked on the next line without a real pointer.
    void move(int x, wxEventType type = wxEVT_MOTION)
    {
        wxMouseEvent e(type);
        e.SetEventObject(bar);
        e.m_x = x;
        e.m_y = 5;
        bar->GetEventHandler()->ProcessEvent(e);
    }
    wxFrame* frame = nullptr;
    eStatusBar* bar = nullptr;
};

} // namespace

TEST_F(eStatusBarTest, mainFramePanes)
{
    // The first flag is power distribution; the diagnostics fixture fills it from the field of
    // that name.
    buildStatusPanes(*bar, eFamilyBuild{true, false, false});
    // Fatal on purpose: the checks below index panes up to 19. Panes hidden for this family (4, 12
    // and 19) still count, so pane numbers do not depend on visibility.
    ASSERT_EQ(bar->paneCount(), 20);
    EXPECT_EQ(bar->pane(2).label, "CAN1: ");
    EXPECT_EQ(bar->pane(14).tooltip, "Device firmware version");
    EXPECT_EQ(bar->pane(14).background, wxColour(208, 208, 208));
    EXPECT_EQ(bar->pane(14).textColour, wxColour(0, 0, 0));
    EXPECT_EQ(bar->pane(0).textColour, wxColour(255, 255, 255));
    EXPECT_TRUE(bar->pane(7).twoPart);
    EXPECT_FALSE(bar->pane(4).visible);
    EXPECT_TRUE(bar->pane(6).visible);
    EXPECT_FALSE(bar->pane(12).visible);
    EXPECT_FALSE(bar->pane(19).visible);
    // Widths are scaled and then truncated to whole pixels: 320 becomes 480 at a factor of 1.5.
    EXPECT_EQ(bar->pane(16).width, int(320 * dpiScaleX));
    EXPECT_EQ(bar->pane(3).cells[0], wxChar('?'));
}

TEST_F(eStatusBarTest, hiddenPaneTakesNoRoom)
{
    bar->appendPane(100, "A", "", "", 0xFFFFFF, 0, false, true);
    bar->appendPane(60, "B", "", "", 0xFFFFFF, 0, false, false);
    bar->appendPane(80, "C", "", "", 0xFFFFFF, 0, false, true);
    // The width is read back instead of assuming the 100 passed in, so the expected start holds
    // for whatever width the bar stores.
    const int w0 = bar->pane(0).width;
    EXPECT_EQ(bar->paneStart(0), 3);
    // -1 marks a hidden pane. The next start is the left margin of 3, the width of A and one gap
    // of 5 (108 for a width of 100): B adds neither its 60 nor a second gap.
    EXPECT_EQ(bar->paneStart(1), -1);
    EXPECT_EQ(bar->paneStart(2), 3 + w0 + 5);
    bar->setPane(2, "third", *wxRED, *wxBLUE);
    EXPECT_EQ(bar->pane(2).value, "third") << "indexes stay";
}

TEST_F(eStatusBarTest, oneAndTwoPartTexts)
{
    bar->appendPane(40, "LONG LABEL ", "AND VALUE", "", 0xFFFFFF, 0, false, true);
    bar->appendPane(200, "short", "", "", 0xFFFFFF, 0, false, true);
    // The same dc goes to shownText and measures its result, so the cut and the check use the same
    // text metrics.
    wxClientDC dc(bar);
    const wxString shown = bar->shownText(0, dc);
    EXPECT_LT(shown.length(), wxString("LONG LABEL AND VALUE").length());
    EXPECT_TRUE(wxString("LONG LABEL AND VALUE").StartsWith(shown));
    EXPECT_LE(dc.GetTextExtent(shown).x, bar->pane(0).width);
    // Together with the bound above, this proves the longest prefix that fits. It relies on the
    // earlier check that the text was really cut; otherwise Left() would return the same whole
    // string.
    EXPECT_GT(dc.GetTextExtent(wxString("LONG LABEL AND VALUE").Left(shown.length() + 1)).x, bar->pane(0).width)
        << "cut one character at a time, no more";
    EXPECT_EQ(bar->shownText(1, dc), "short");
}

TEST_F(eStatusBarTest, indexPastTheLastPane)
{
    bar->appendPane(50, "", "x", "", 0xFFFFFF, 0, false, true);
    // With one pane, index 1 is the first invalid one; -1, 3 and 5 cover both directions. The
    // unchanged repaint count shows that such calls have no visible effect, so callers need not
    // check the index first.
    const int before = bar->repaints();
    bar->setPane(1, "nothing", *wxRED, *wxRED);
    bar->setPaneNumber(5, 1.5f, *wxRED, *wxRED);
    bar->setPaneLabel(-1, "n");
    bar->setPaneWidth(3, 9);
    EXPECT_EQ(bar->repaints(), before);
    EXPECT_EQ(bar->pane(0).value, "x");
    // A valid index shows the contrast: the number is written with three decimals and costs
    // exactly one repaint.
    bar->setPaneNumber(0, 1.5f, *wxRED, *wxBLACK);
    EXPECT_EQ(bar->pane(0).value, "1.500");
    EXPECT_EQ(bar->repaints(), before + 1);
}

TEST_F(eStatusBarTest, hoverTips)
{
    bar->appendPane(100, "A", "", "tip A", 0xFFFFFF, 0, false, true);
    bar->appendPane(100, "B", "", "tip B", 0xFFFFFF, 0, false, true);
    const int b = bar->paneStart(1);
    move(20);
    EXPECT_EQ(bar->hoverPane(), 0);
    EXPECT_EQ(bar->hoverX(), 20);
    move(60);
    EXPECT_EQ(bar->hoverX(), 20) << "moving within the pane keeps the tip where it is";
    // Two pixels before B lies in the 5 pixel gap, which belongs to no pane. The last hovered pane
    // is kept there, so crossing a gap does not drop the tip.
    move(b - 2);  // the separator
    EXPECT_EQ(bar->hoverPane(), 0);
    move(b + 10);
    EXPECT_EQ(bar->hoverPane(), 1);
    EXPECT_EQ(bar->hoverX(), b + 10);
    // Leaving the window resets the hover pane to -1. Without that reset, coming back to B would
    // count as moving within it, and hoverX would stay at b + 10.
    move(b + 10, wxEVT_LEAVE_WINDOW);
    EXPECT_EQ(bar->hoverPane(), -1);
    move(b + 30);
    EXPECT_EQ(bar->hoverPane(), 1);
    EXPECT_EQ(bar->hoverX(), b + 30) << "back over the pane: the tip at the new entry point";
    eTestEnv::saveScreenshot(frame, "status_bar_tip");
}

TEST_F(eStatusBarTest, cellGroups)
{
    bar->appendPane(250, "OUTPUTS: ", "", "", 0xFFFFFF, 0, false, true);
    wxChar cells[22];
    uint8_t colours[22];
    for (int i = 0; i < 22; ++i) {
        cells[i] = 'H';
        // The modulo keeps each index inside the five palette entries.
        colours[i] = uint8_t(i % 5);
    }
    const wxColour palette[5] = {*wxWHITE, *wxGREEN, *wxRED, *wxBLUE, *wxCYAN};
    // The arrays have room for 22 cells but 20 are passed, so the size check below shows that the
    // count decides and not the array.
    bar->setPaneCells(0, cells, 20, colours, palette);
    wxClientDC dc(bar);
    // Positions start 5 pixels inside the given x of 100. Cells follow at one glyph width, with 5
    // extra pixels at the group borders checked here (4 and 12) and 14 before cell 16, where the
    // low-side outputs begin. One width w serves for the sums because each cell holds the same
    // letter.
    const std::vector<int> xs = bar->cellPositions(0, 100, dc);
    ASSERT_EQ(xs.size(), 20u);
    const int w = dc.GetTextExtent("H").x;
    EXPECT_EQ(xs[0], 105);
    EXPECT_EQ(xs[3] - xs[2], w);
    EXPECT_EQ(xs[4] - xs[3], w + 5);
    EXPECT_EQ(xs[12] - xs[11], w + 5);
    EXPECT_EQ(xs[16] - xs[15], w + 14);
    EXPECT_EQ(xs[17] - xs[16], w);
    EXPECT_EQ(bar->pane(0).cellPalette[2], *wxRED);
}

TEST_F(eStatusBarTest, connectionStates)
{
    buildStatusPanes(*bar, eFamilyBuild());
    // Declared before the rig, so the rig, whose communication object receives this view's
    // address, is destroyed first.
    eStatusBarConnectionView view(*bar);
    int titles = 0;
    view.titleUpdate = [&] { ++titles; };
    eFullDeviceRig rig;
    rig.comm.initialize(&view);
    // Connecting the adapter does not connect a device: pane 1 names the adapter while pane 0
    // still reports DISCONNECTED.
    rig.comm.connectAdapter();
    EXPECT_EQ(bar->pane(0).value, "DISCONNECTED");
    EXPECT_EQ(bar->pane(1).value, "SIMBUS");
    rig.comm.updateConnectionStatus(false);
    EXPECT_EQ(bar->pane(0).value, "DISCONNECTED");
    EXPECT_EQ(bar->pane(0).background, wxColour(255, 0, 0));
    eTestEnv::saveScreenshot(frame, "status_bar_disconnected");
    rig.comm.updateConnectionStatus(true);
    EXPECT_EQ(bar->pane(0).value, "CONNECTED");
    EXPECT_EQ(bar->pane(0).background, wxColour(0, 255, 0));
    // Two title updates in total across connectAdapter and both status changes, counted before
    // going offline.
    EXPECT_EQ(titles, 2);
    eTestEnv::saveScreenshot(frame, "status_bar_connected");
    rig.comm.goOffline();
    EXPECT_EQ(bar->pane(0).value, "OFFLINE");
    EXPECT_EQ(bar->pane(1).value, "NO ADAPTER");
    EXPECT_EQ(bar->pane(1).background, wxColour(255, 255, 255));
    eTestEnv::saveScreenshot(frame, "status_bar_offline");
    rig.comm.close();
}

// The connection's words show whole at both scales, and the device's panes (firmware, type)
// are emptied when the device goes.
TEST_F(eStatusBarTest, connectionWordsWholeAndDevicePanesClearedWhenTheDeviceGoes)
{
    for (unsigned dpi : {96u, 144u}) {
        SCOPED_TRACE(dpi);
        // The scale must be set before the bar is rebuilt, because pane widths are computed from
        // it when the panes are built.
        useScreenDpi(dpi);
        // Deletes the bar from SetUp or from the previous pass, so the member must be reassigned
        // at once. Clearing the sizer then drops the old spacer, which would otherwise pile up
        // with each pass.
        frame->DestroyChildren();
        bar = new eStatusBar(frame);
        frame->GetSizer()->Clear();
        frame->GetSizer()->AddStretchSpacer();
        frame->GetSizer()->Add(bar, 0, wxEXPAND);
        bar->SetMinSize(wxSize(-1, bar->barHeight()));
        // The frame keeps its size, so no size event would place the new bar; the layout has to be
        // asked for.
        frame->Layout();
        buildStatusPanes(*bar, eFamilyBuild());
        eStatusBarConnectionView view(*bar);
        eFullDeviceRig rig;
        rig.comm.initialize(&view);
        rig.comm.connectAdapter();
        wxClientDC dc(bar);
        // The words are written straight into the pane, bypassing the view, so this tests the
        // pane's width alone: shownText returns a shortened string if a word does not fit.
        for (const char* word : {"DISCONNECTED", "CONNECTING", "CONNECTED", "OFFLINE"}) {
            bar->setPane(0, word, *wxBLACK, *wxWHITE);
            EXPECT_EQ(bar->shownText(0, dc), word);
        }
        bar->setPane(1, "NO ADAPTER", *wxBLACK, *wxWHITE);
        EXPECT_EQ(bar->shownText(1, dc), "NO ADAPTER");

        rig.comm.updateConnectionStatus(true);
        // The values are set by hand while connected, so that finding them empty after the
        // disconnect proves they were cleared and not merely never filled.
        bar->setPane(devicePaneFirmware, "84.5", *wxBLACK, wxColour(208, 208, 208));
        bar->setPane(devicePaneType, "J", *wxBLACK, wxColour(208, 208, 208));
        rig.comm.updateConnectionStatus(false);
        EXPECT_EQ(bar->pane(0).value, "DISCONNECTED");
        EXPECT_EQ(bar->pane(devicePaneFirmware).value, "");
        EXPECT_EQ(bar->pane(devicePaneType).value, "");
        EXPECT_EQ(bar->pane(devicePaneFirmware).label, "FW: ") << "the label stays";
        bar->Refresh();
        eTestEnv::pumpEvents(50);
        eTestEnv::saveScreenshot(frame, dpi == 96 ? "status_bar_device_gone" : "status_bar_device_gone_dpi_15");
        rig.comm.close();
    }
    // The scale is shared state outside the fixture. The override goes first, so that the
    // recomputed factors come from the display again and not from the last pass.
    clearDisplayOverride();
    initDpiScale();
}
