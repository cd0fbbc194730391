// The bus monitor in the compact main window: the All frames list fed from the simulated bus,
// the Transmit list with its toolbar, keys and the frame dialog.
#include "compact/kd_frame_statistics.h"
#include "compact/kd_transmit_list.h"
#include "compact/kd_trace_recorder.h"
#include "compact/kestrel_desk_timer.h"
#include "compact/kestrel_desk_window.h"
#include "foundation/configuration.h"
#include "foundation/icon_registry.h"
#include "support/compact/kd_test_bus.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/confbase.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

namespace {

// Sends its frame every periodUs while running.
class ePeriodicNode : public eSimNode {
public:
    ePeriodicNode(uint32_t id, std::initializer_list<uint8_t> bytes, uint64_t periodUs)
        : eSimNode("periodic", 1), frame(eSimFrame::make(id, bytes)), periodUs(periodUs)
    {
    }
    void start() { afterUs(periodUs, [this] { tick(); }); }
    bool running = true;

private:
    void tick()
    {
        if (!running)
            return;
        send(frame);
        afterUs(periodUs, [this] { tick(); });
    }
    eSimFrame frame;
    uint64_t periodUs;
};

void clearStoredEntries()
{
    for (int n = 1; n <= 100; ++n)
        theConfiguration.deleteRegEntry(wxString::Format("transmitFrame%i", n));
}

class BusMonitorWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        theIconRegistry.registerAll();
        clearStoredEntries();
        testBus.communication->setSpeedAll(1);
    }
    void TearDown() override
    {
        window.reset();
        eTestEnv::pumpEvents(10);
        clearStoredEntries();
    }
    eKestrelDeskWindow& makeWindow()
    {
        window = std::make_unique<eKestrelDeskWindow>(nullptr, "2.5", *testBus.communication);
        bool offline = false;
        window->build(false, offline, 1);
        window->getTimer()->Stop();  // the test ticks
        return *window;
    }
    void tick(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            testBus.clock.clock.advanceMs(50);
            window->onTick();
        }
    }
    std::vector<eBusLogEntry> sentOn(uint32_t id) const
    {
        std::vector<eBusLogEntry> out;
        for (const auto& e : testBus.written())
            if (e.frame.id == id)
                out.push_back(e);
        return out;
    }
    void select(const std::vector<long>& rows)
    {
        wxListCtrl* list = window->transmitList();
        for (long i = 0; i < list->GetItemCount(); ++i) {
            const bool on = std::find(rows.begin(), rows.end(), i) != rows.end();
            list->SetItemState(i, on ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
        }
        window->copyTransmitSelection();
    }
    bool toolEnabled(int id) { return window->transmitToolBar()->GetToolEnabled(id); }

    eKDTestBus testBus;
    std::unique_ptr<eKestrelDeskWindow> window;
};

} // namespace

TEST_F(BusMonitorWindow, AllFramesListShowsTheBus)
{
    eKestrelDeskWindow& w = makeWindow();
    ePeriodicNode fast(0x18FF0001 | 0x20000000, {1, 2, 3, 4, 5, 6, 7, 8}, 10000);
    ePeriodicNode slow(0x100, {0xAA, 0xBB}, 100000);
    testBus.attach(fast);
    testBus.attach(slow);
    fast.start();
    slow.start();
    w.Show();
    tick(10);  // 500 ms
    wxListCtrl* list = w.frameStatisticsList();
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetItemText(0, 1), "100h");
    EXPECT_EQ(list->GetItemText(0, 2), "2");
    EXPECT_EQ(list->GetItemText(0, 3), "AA BB");
    EXPECT_EQ(list->GetItemText(0, 4), "10.0 Hz");
    EXPECT_EQ(list->GetItemText(0, 5), "5");
    EXPECT_EQ(list->GetItemText(1, 1), "18FF0001h");
    EXPECT_EQ(list->GetItemText(1, 3), "01 02 03 04  05 06 07 08");
    EXPECT_EQ(list->GetItemText(1, 4), "100.0 Hz");
    EXPECT_EQ(list->GetItemText(1, 5), "50");
    EXPECT_EQ(list->GetItemText(1, 6), "");
    // Silent for 25 ticks: the row turns grey.
    slow.running = false;
    tick(26);
    EXPECT_EQ(list->GetItemTextColour(0), wxColour(160, 160, 160));
    EXPECT_NE(list->GetItemTextColour(1), wxColour(160, 160, 160));
    eTestEnv::pumpEvents(100);
    eTestEnv::saveScreenshot(&w, "bus_monitor_all_frames");
    // Every frame also reached the trace.
    EXPECT_EQ(w.traceRecorder().queuedFrames().size(), size_t(w.frameStatisticsModel().entries()[0].count +
                                                              w.frameStatisticsModel().entries()[1].count));
    w.Hide();
}

namespace {

// Dark pixels in what a window shows after it was painted at once, with no idle time between.
int inkPixels(wxWindow* window)
{
    window->Update();
    const wxSize size = window->GetClientSize();
    wxWindowDC source(window);
    wxBitmap bitmap(size);
    wxMemoryDC dc(bitmap);
    dc.Blit(0, 0, size.x, size.y, &source, 0, 0);
    dc.SelectObject(wxNullBitmap);
    const wxImage image = bitmap.ConvertToImage();
    int ink = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            ink += image.GetRed(x, y) < 100 && image.GetGreen(x, y) < 100 && image.GetBlue(x, y) < 100;
    return ink;
}

// The list's rows window (below its header): the taller child.
wxWindow* listRows(wxListCtrl* list)
{
    wxWindow* rows = nullptr;
    for (wxWindow* child : list->GetChildren())
        if (!rows || child->GetSize().y > rows->GetSize().y)
            rows = child;
    return rows;
}

} // namespace

// A tick whose frames add no row repaints the rows at once: the list is never drawn blank.
TEST_F(BusMonitorWindow, AllFramesListIsNeverBlankAfterATick)
{
    eKestrelDeskWindow& w = makeWindow();
    ePeriodicNode node(0x123, {0x11, 0x22, 0x33}, 10000);
    testBus.attach(node);
    node.start();
    w.Show();
    tick(4);
    eTestEnv::pumpEvents(200);
    wxListCtrl* list = w.frameStatisticsList();
    ASSERT_EQ(list->GetItemCount(), 1);
    wxWindow* rows = listRows(list);
    ASSERT_NE(rows, nullptr);
    const int drawn = inkPixels(rows);
    ASSERT_GT(drawn, 20) << "the row's text is drawn";
    for (int i = 0; i < 5; ++i) {
        tick();
        EXPECT_GT(inkPixels(rows), drawn / 2) << "tick " << i;
    }
    w.Hide();
}

TEST_F(BusMonitorWindow, TransmitListSendsAndShowsItsEntries)
{
    theConfiguration.regConfig().Write("transmitFrame1", "300  2  AA BB  manual=0,cycle=10Hz,paused=0  #ten");
    theConfiguration.regConfig().Write("transmitFrame2", "301  0  RTR manual=1,cycle=10Hz,paused=0");
    theConfiguration.regConfig().Write("transmitFrame3", "302  1  01  manual=0,cycle=5Hz,paused=1");
    theConfiguration.regConfig().Flush();
    eKestrelDeskWindow& w = makeWindow();
    w.Show();
    wxListCtrl* list = w.transmitList();
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(list->GetItemText(0, 1), "300h");
    EXPECT_EQ(list->GetItemText(0, 4), "10 Hz [X]");
    EXPECT_EQ(list->GetItemText(0, 6), "ten");
    EXPECT_EQ(list->GetItemText(1, 3), "RTR");
    EXPECT_EQ(list->GetItemText(1, 4), "Manual");
    EXPECT_EQ(list->GetItemText(2, 4), wxString(L"5 Hz [\u200A ]"));
    EXPECT_EQ(list->GetItemTextColour(2), wxColour(160, 160, 160));
    tick(4);
    EXPECT_EQ(sentOn(0x300).size(), 2u);
    EXPECT_EQ(list->GetItemText(0, 5), "2");
    // Own frames show in the All frames list as sent.
    ASSERT_GE(w.frameStatisticsList()->GetItemCount(), 1);
    EXPECT_EQ(w.frameStatisticsList()->GetItemText(0, 6), "Tx");

    // Toolbar: nothing selected, one, several.
    select({});
    EXPECT_FALSE(toolEnabled(kdIdTransmitEdit));
    EXPECT_FALSE(toolEnabled(kdIdTransmitDelete));
    EXPECT_FALSE(toolEnabled(kdIdTransmitStart));
    EXPECT_FALSE(toolEnabled(kdIdTransmitPause));
    select({0});
    EXPECT_TRUE(toolEnabled(kdIdTransmitEdit));
    EXPECT_TRUE(toolEnabled(kdIdTransmitDelete));
    EXPECT_FALSE(toolEnabled(kdIdTransmitStart));
    EXPECT_TRUE(toolEnabled(kdIdTransmitPause));
    select({1, 2});
    EXPECT_FALSE(toolEnabled(kdIdTransmitEdit));
    EXPECT_TRUE(toolEnabled(kdIdTransmitStart));
    EXPECT_FALSE(toolEnabled(kdIdTransmitPause));

    // Space on the manual remote entry and the paused one: sent once, resumed.
    EXPECT_TRUE(w.onTransmitKey(WXK_SPACE, false, false));
    std::vector<eBusLogEntry> remote = sentOn(0x301);
    ASSERT_EQ(remote.size(), 1u);
    EXPECT_TRUE(remote[0].frame.remote);
    EXPECT_EQ(list->GetItemText(2, 4), "5 Hz [X]");
    EXPECT_NE(theConfiguration.regConfig().Read("transmitFrame3", "").find("paused=0"), wxString::npos);
    eTestEnv::pumpEvents(100);
    eTestEnv::saveScreenshot(&w, "bus_monitor_transmit");
    w.Hide();
}

TEST_F(BusMonitorWindow, KeysAndTheFrameDialog)
{
    eKestrelDeskWindow& w = makeWindow();
    wxListCtrl* list = w.transmitList();
    // Enter on the empty list adds; the dialog is answered with an edited copy.
    testPrompt().pushModal([](wxDialog& dialog) {
        static_cast<wxTextCtrl*>(dialog.FindWindow(1000))->ChangeValue("123");
        static_cast<wxTextCtrl*>(dialog.FindWindow(1016))->ChangeValue("typed");
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dialog.FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
        return dialog.GetReturnCode();
    });
    EXPECT_TRUE(w.onTransmitKey(WXK_RETURN, false, false));
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(list->GetItemText(0, 1), "123h");
    EXPECT_EQ(list->GetItemText(0, 6), "typed");
    EXPECT_TRUE(list->GetItemState(0, wxLIST_STATE_SELECTED));
    EXPECT_EQ(theConfiguration.regConfig().Read("transmitFrame1", ""),
              "123  8  00 00 00 00 00 00 00 00  manual=0,cycle=10Hz,paused=0  #typed");

    // Insert, keypad Insert and Alt+A add (cancelled here: nothing changes).
    for (int key : {int(WXK_INSERT), int(WXK_NUMPAD_INSERT), int('A')}) {
        testPrompt().clear();
        testPrompt().pushButton(wxID_CANCEL);  // the frame dialog cancelled
        EXPECT_TRUE(w.onTransmitKey(key, false, key == 'A'));
        EXPECT_EQ(testPrompt().count(), 1u) << key;
        EXPECT_EQ(testPrompt().last().caption, "frameToTransmit");
    }
    EXPECT_EQ(list->GetItemCount(), 1);

    // Ctrl+D duplicates the selected entry into the next slot.
    testPrompt().pushModal([](wxDialog& dialog) {
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dialog.FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
        return dialog.GetReturnCode();
    });
    select({0});
    EXPECT_TRUE(w.onTransmitKey('D', true, false));
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_TRUE(theConfiguration.regConfig().HasEntry("transmitFrame2"));

    // Enter (activation) on an entry edits it.
    testPrompt().pushModal([](wxDialog& dialog) {
        static_cast<wxTextCtrl*>(dialog.FindWindow(1000))->ChangeValue("7FF");
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dialog.FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
        return dialog.GetReturnCode();
    });
    w.editOrAddTransmitEntry(1);
    EXPECT_EQ(list->GetItemText(1, 1), "7FFh");

    // Ctrl+A selects all, Delete and keypad Delete remove the selection.
    select({});
    EXPECT_TRUE(w.onTransmitKey('A', true, false));
    EXPECT_EQ(list->GetSelectedItemCount(), 2);
    EXPECT_TRUE(w.onTransmitKey(WXK_NUMPAD_DELETE, false, false));
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_FALSE(theConfiguration.regConfig().HasEntry("transmitFrame1"));
    EXPECT_FALSE(w.onTransmitKey('x', false, false));  // other keys go to the list
}

TEST_F(BusMonitorWindow, KeysTypedIntoTheList)
{
    theConfiguration.regConfig().Write("transmitFrame1", "302  1  01  manual=0,cycle=5Hz,paused=1");
    theConfiguration.regConfig().Flush();
    eKestrelDeskWindow& w = makeWindow();
    wxListCtrl* list = w.transmitList();
    ASSERT_TRUE(eTestEnv::activateWindow(&w));
    list->SetFocus();
    select({0});
    eTestEnv::pumpEvents(50);
    wxUIActionSimulator sim;
    sim.Char(WXK_SPACE);
    eTestEnv::pumpEvents(150);
    EXPECT_EQ(list->GetItemText(0, 4), "5 Hz [X]");
    sim.Char(WXK_DELETE);
    eTestEnv::pumpEvents(150);
    EXPECT_EQ(list->GetItemCount(), 0);
    w.Hide();
}
