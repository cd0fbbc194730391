// The channel report pane: its ten rows and four columns, the statistics of the store in the
// cells, one recomputation after a log was loaded (live logging off), none on later ticks,
// every tick while live logging runs; F1 taken; laid out at DPI 1.0 and 1.5 with screenshots.
#include "model/logview/log_store_fill.h"
#include "full/mdi/main_tree_view.h"
#include "full/monitors/channel_report_window.h"
#include "core/live_log.h"
#include "core/log/log_store.h"
#include "foundation/dialog_sizing.h"
#include "support/test_env.h"
#include "support/ui/layout_check.h"
#include "support/ui/screen_dpi.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>

namespace {

// Feeds the channel report pane from a small log store of two channels with four samples each, and
// checks the statistics and when they are recomputed. SetUp swaps in its own store layout before
// adding samples, and TearDown destroys the frame before the store is cleared and the old layout
// returns. The store, the stale flag and the running flag of the live log are shared by the
// process, so the fixture resets them. The pane is made by the main tree's factory, as a saved
// desktop would make it.
class ChannelReportPane : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = theLogStore.layout();
        theLogStore.clear();
        // Copied from the current layout, so that just the lookup by name differs. The two names
        // lead to the slots filled below; other names report no channel.
        eLogStoreLayout l = previous;
        l.findChannel = [](const wxString& name) -> uint16_t {
            return name == "ecu.rpm" ? 1000 : name == "ecu.clt" ? 1001 : logNoChannel;
        };
        theLogStore.setLayout(l);
        addSamples(freshStoreSlot(1000, true, eLogSlotGroup::x32), 4, 0, {800, 3000, 450, 6100});
        addSamples(freshStoreSlot(1001, true, eLogSlotGroup::x32), 4, 0, {71, 88, 5, 90});
        // Four frames of ticks, matching the four samples in each slot.
        theLogStore.tickCount = 4 * logTicksPerFrame;
        // Cleared after the samples are in, so that a test sees the flag set by its own call
        // alone.
        channelReportsStale = false;
        frame = new wxFrame(nullptr, wxID_ANY, "report", wxDefaultPosition, wxSize(420, 360));
        frame->SetSizer(new wxBoxSizer(wxVERTICAL));
    }
    void TearDown() override
    {
        frame->Destroy();
        // The frame is deleted in idle time; the pump lets that happen while the store still has
        // its data.
        eTestEnv::pumpEvents(20);
        theLiveLog().logRunning = false;
        channelReportsStale = false;
        theLogStore.clear();
        theLogStore.setLayout(previous);
    }
    eChannelReportWindow* open()
    {
        eContainerPane* made = eMainTreeView::createPane(frame, "ChannelReport", wxString());
        auto* pane = dynamic_cast<eChannelReportWindow*>(made);
        frame->GetSizer()->Add(made, 1, wxEXPAND);
        frame->Show();
        frame->Layout();
        eTestEnv::pumpEvents(30);
        return pane;
    }
    static wxString cell(eChannelReportWindow* pane, int row, int column)
    {
        return pane->getList()->GetItemText(row, column);
    }
    eLogStoreLayout previous;
    wxFrame* frame = nullptr;
};

} // namespace

TEST_F(ChannelReportPane, rowsCellsAndLayoutAtBothScales)
{
    for (const unsigned dpi : {96u, 144u}) {
        SCOPED_TRACE(dpi);
        useScreenDpi(dpi);
        updateCaptionHeight();
        eChannelReportWindow* pane = open();
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(pane->getTitle(), "Channel report");
        EXPECT_EQ(pane->windowTypeName(), "ChannelReport");
        ASSERT_EQ(pane->getList()->GetItemCount(), 10);
        ASSERT_EQ(pane->getList()->GetColumnCount(), 4);
        EXPECT_EQ(cell(pane, 0, 0), "ecu.rpm");
        EXPECT_EQ(cell(pane, 9, 0), "ecu.ignAngle");
        EXPECT_EQ(cell(pane, 0, 1), "450");
        EXPECT_EQ(cell(pane, 0, 2), "6100");
        // The sum 10350 over four samples is 2587.5, shown without its fraction.
        EXPECT_EQ(cell(pane, 0, 3), "2587");
        // Counted at 800, 3000 and 6100 rpm.
        EXPECT_EQ(cell(pane, 3, 0), "ecu.clt");
        EXPECT_EQ(cell(pane, 3, 1), "71");
        EXPECT_EQ(cell(pane, 3, 2), "90");
        // The 5 was logged at 450 rpm and is left out, hence the minimum of 71 and a mean of (71 +
        // 88 + 90) / 3 = 83.
        EXPECT_EQ(cell(pane, 3, 3), "83");
        // 120 pixels at 96 DPI, 180 at 144.
        EXPECT_EQ(pane->getList()->GetColumnWidth(0), int(120 * dpiScaleX));
        EXPECT_LAYOUT_OK(frame);
        eTestEnv::saveScreenshot(frame, dpi == 96 ? "channel_report" : "channel_report_150");
        frame->GetSizer()->Detach(pane);
        pane->Destroy();
        eTestEnv::pumpEvents(20);
    }
    clearDisplayOverride();
    initDpiScale();
    updateCaptionHeight();
}

TEST_F(ChannelReportPane, aLoadedLogRecomputesOnceAndLiveLoggingEveryTick)
{
    eChannelReportWindow* pane = open();
    ASSERT_NE(pane, nullptr);
    // Building the pane may already have computed the report, so the later counts are taken
    // relative to this one.
    const int built = pane->recomputations();
    pane->onRefreshTimer();
    EXPECT_EQ(pane->recomputations(), built) << "nothing new, not logging";
    // Refills the slot of ecu.rpm with speeds that all lie below 500, so ecu.clt is left with no
    // sample to count.
    addSamples(freshStoreSlot(1000, true, eLogSlotGroup::x32), 4, 0, {100, 200, 300, 400});
    invalidateChannelReports();
    pane->onRefreshTimer();
    EXPECT_EQ(pane->recomputations(), built + 1);
    // The flag is one for all panes, and the pane that acts on it also clears it.
    EXPECT_FALSE(channelReportsStale) << "taken by the first pane";
    EXPECT_EQ(cell(pane, 0, 2), "400");
    EXPECT_EQ(cell(pane, 3, 2), "-") << "the engine never above 500";
    pane->onRefreshTimer();
    EXPECT_EQ(pane->recomputations(), built + 1);
    theLiveLog().logRunning = true;
    pane->onRefreshTimer();
    pane->onRefreshTimer();
    // One recomputation for the loaded log and one for each of the two ticks with logging on,
    // although no new samples came.
    EXPECT_EQ(pane->recomputations(), built + 3);

    // F1 stops at the pane; other keys go on.
    wxKeyEvent f1(wxEVT_CHAR_HOOK);
    f1.m_keyCode = WXK_F1;
    // True means that a handler took the key and did not skip it.
    EXPECT_TRUE(pane->GetEventHandler()->ProcessEvent(f1));
}
