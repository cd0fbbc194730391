// The channel simulator pane in the full front end on the bench: rows from the stored values
// (an unknown name stays stored), in natural order; the 0xB4 item the bench device receives
// for a 32-bit, a 16-byte and a scaled channel, ticked and unticked; a value change stored as
// its text; deleting the last row selects the new last; a reconnect sends the list again;
// laid out at DPI 1.0 and 1.5 with screenshots.
#include "full/childrenmanager/children_manager.h"
#include "model/logmap/log_map.h"
#include "full/mdi/main_tree_view.h"
#include "full/monitors/channel_simulator_window.h"
#include "core/comm_thread.h"
#include "support/core/bench_full_device.h"
#include "support/ui/full_front_end.h"
#include "support/ui/layout_check.h"
#include "support/ui/screen_dpi.h"
#include "ui/emulator/emulated_channels.h"
#include "ui/propertygrid/property_grid.h"

#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/propgrid/propgrid.h>
#include <wx/sizer.h>

#include <filesystem>

namespace {

// Runs the channel simulator pane against the bench device and compares the bytes the device
// receives with the rows on screen. Values travel from the children manager's shared map into the
// pane when it opens, and from there to the device while the active box is ticked; edits and
// deletions go back into the map. The fixture keeps the bench scope, whose list of received items
// the tests read after pumping events. Stored values must therefore be in place before open is
// called.
class ChannelSimulatorPane : public eFullFrontEnd {
protected:
    void SetUp() override
    {
        eFullFrontEnd::SetUp();
        start();
        scope = keepBenchScope(rig->device);
    }
    void TearDown() override
    {
        // The pane goes before the shared values are cleared, so it is no longer there to write to
        // them. It is null in tests that never called open.
        if (made)
            made->Destroy();
        eTestEnv::pumpEvents(20);
        theChildrenManager.simulatorValues.clear();
        clearForcedChannels();
        eFullFrontEnd::TearDown();
    }
    eChannelSimulatorWindow* open()
    {
        made = eMainTreeView::createPane(frame, "ChannelSimulator", wxString());
        made->SetSize(360, 400);
        return dynamic_cast<eChannelSimulatorWindow*>(made);
    }
    void tick(eChannelSimulatorWindow* pane, bool on)
    {
        // SetValue changes the box without sending an event, so the click's event is built and
        // sent by hand. The pump afterwards gives the item time to reach the device.
        pane->getActiveBox()->SetValue(on);
        wxCommandEvent e(wxEVT_CHECKBOX, pane->getActiveBox()->GetId());
        e.SetEventObject(pane->getActiveBox());
        e.SetInt(on);
        pane->getActiveBox()->GetEventHandler()->ProcessEvent(e);
        eTestEnv::pumpEvents(100);
    }
    std::vector<uint8_t> lastItem() const
    {
        // Empty when the device has received nothing yet, so a comparison fails instead of reading
        // past the end.
        return scope->simulationItems.empty() ? std::vector<uint8_t>() : scope->simulationItems.back();
    }
    std::shared_ptr<eBenchScope> scope;
    eContainerPane* made = nullptr;
};

} // namespace

TEST_F(ChannelSimulatorPane, storedRowsAndTheItemTheBenchReceives)
{
    // A reference to the shared map itself: what the pane stores or removes later is seen through
    // it.
    auto& stored = theChildrenManager.simulatorValues;
    stored["kvq.diag.uptime"] = "70";
    stored["kvq.diag.serialNumber"] = "5";
    stored["cl_bwKbytesPerSec"] = "12.3";
    stored["nothing.ofThisDevice"] = "1";
    const uint16_t uptime = g_logMap.findChannel("kvq.diag.uptime");
    const uint16_t serial = g_logMap.findChannel("kvq.diag.serialNumber");
    const uint16_t bandwidth = g_logMap.findChannel("cl_bwKbytesPerSec");
    // An index below 1024 fits in ten bits. The expected bytes put flags in the bits above, so a
    // larger index would run into them.
    ASSERT_LT(uptime, 1024);
    ASSERT_LT(serial, 1024);
    ASSERT_LT(bandwidth, 1024);
    ASSERT_TRUE(theCommunication.isAdapterOpen());
    eChannelSimulatorWindow* pane = open();
    ASSERT_NE(pane, nullptr);
    EXPECT_FALSE(pane->getActiveBox()->GetValue()) << "an adapter is open";
    const std::vector<wxString> order = {"cl_bwKbytesPerSec", "kvq.diag.serialNumber", "kvq.diag.uptime"};
    EXPECT_EQ(pane->rowLabels(), order);
    EXPECT_EQ(stored.count("nothing.ofThisDevice"), 1u) << "an unknown name stays stored";
    EXPECT_EQ(pane->valueTextOf(0), "12.3");

    tick(pane, true);
    // Two zero bytes, then per row a channel number with the high byte first, followed by its
    // value. The scaled channel counts in tenths: 12.3 becomes 123, or 0x007B.
    std::vector<uint8_t> expected = {0x00, 0x00, uint8_t(bandwidth >> 8), uint8_t(bandwidth), 0x00, 0x7B,
                                     uint8_t((serial | 0x1C00) >> 8), uint8_t(serial)};
    // The 16-byte channel repeats the value 5 in each of its bytes.
    expected.insert(expected.end(), 16, 0x05);
    // The 32-bit value counts in thousandths: 70 becomes 70000, or 0x00011170.
    const std::vector<uint8_t> u32 = {uint8_t((uptime | 0x0400) >> 8), uint8_t(uptime), 0x00, 0x01, 0x11, 0x70};
    expected.insert(expected.end(), u32.begin(), u32.end());
    EXPECT_EQ(lastItem(), expected);
    tick(pane, false);
    // Unticking still sends an item, but one with no rows: the two leading bytes alone.
    EXPECT_EQ(lastItem(), (std::vector<uint8_t>{0x00, 0x00}));

    // A changed value is stored as its text; deleting the last row selects the new last.
    tick(pane, true);
    pane->setRowValueText(0, "7.5");
    EXPECT_EQ(stored["cl_bwKbytesPerSec"], "7.5");
    ASSERT_GE(lastItem().size(), 6u);
    // 7.5 is 75 in tenths. Its low byte sits at index 5, after the two leading bytes, two of
    // channel number and the high byte of the value.
    EXPECT_EQ(lastItem()[5], 75);
    // Deletion acts on the selected row, so the row is selected first.
    pane->getGrid()->SelectProperty(pane->getGrid()->GetPropertyByLabel("kvq.diag.uptime"));
    pane->onDelete();
    eTestEnv::pumpEvents(50);
    EXPECT_EQ(stored.count("kvq.diag.uptime"), 0u);
    ASSERT_NE(pane->getGrid()->GetSelection(), nullptr);
    EXPECT_EQ(pane->getGrid()->GetSelection()->GetLabel(), "kvq.diag.serialNumber");
    // Two leading bytes, 2 + 2 for the scaled row and 2 + 16 for the 16-byte row; the six bytes of
    // the deleted row are gone.
    EXPECT_EQ(lastItem().size(), 2u + 4u + 18u);

    // A reconnect sends the list again.
    const size_t sent = scope->simulationItems.size();
    resendChannelSimulation();
    eTestEnv::pumpEvents(50);
    // The count is compared and not the content, because the repeated item has the same bytes as
    // the one before.
    EXPECT_EQ(scope->simulationItems.size(), sent + 1);
}

TEST_F(ChannelSimulatorPane, layoutAtBothScales)
{
    theChildrenManager.simulatorValues["kvq.diag.uptime"] = "70";
    theChildrenManager.simulatorValues["gps.altitude"] = "120";
    for (const unsigned dpi : {96u, 144u}) {
        SCOPED_TRACE(dpi);
        useScreenDpi(dpi);
        updateCaptionHeight();
        // A frame of its own per pass, laid out at the scale just set. The fixture's pane pointer
        // stays null, so TearDown has none to destroy.
        auto* host = new wxFrame(nullptr, wxID_ANY, "simulator", wxDefaultPosition, wxSize(380, 420));
        host->SetSizer(new wxBoxSizer(wxVERTICAL));
        eContainerPane* pane = eMainTreeView::createPane(host, "ChannelSimulator", wxString());
        host->GetSizer()->Add(pane, 1, wxEXPAND);
        host->Show();
        host->Layout();
        eTestEnv::pumpEvents(50);
        EXPECT_LAYOUT_OK(host);
        eTestEnv::saveScreenshot(host, dpi == 96 ? "channel_simulator" : "channel_simulator_150");
        host->Destroy();
        eTestEnv::pumpEvents(20);
    }
    clearDisplayOverride();
    initDpiScale();
    updateCaptionHeight();
}

// KestrelDeskFull opens the simulator and the report from a desktops file, the simulator with
// the file's values; closing stores them again (the file kept under test-output).
class SimulatorFromDesktops : public eFullFrontEnd {};

TEST_F(SimulatorFromDesktops, theDesktopsFileOpensBothPanesWithTheStoredValues)
{
    // The file has to exist before start, which reads the desktops while the front end comes up.
    std::filesystem::create_directories(user("DEFAULT"));
    eTestEnv::writeFile(user("DEFAULT/desktops.kvqlayout"),
                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<layout version=\"2.1\">\n  <desktops>\n"
                        "    <desktop name=\"Desktop 1\" w=\"800\" h=\"600\" active=\"1\">\n"
                        "      <window type=\"ChannelSimulator\" w=\"400\" p=\"1\"/>\n"
                        "      <window type=\"ChannelReport\" w=\"400\" p=\"3\"/>\n"
                        "    </desktop>\n  </desktops>\n  <channelSimulator>\n"
                        "    <channel name=\"kvq.diag.uptime\" value=\"70\"/>\n  </channelSimulator>\n</layout>\n");
    start();
    ASSERT_FALSE(HasFatalFailure());
    eChannelSimulatorWindow* simulator = nullptr;
    bool report = false;
    // The panes were opened from the file and not by the test, so they are looked up among the
    // registered ones by type.
    for (eContainerPane* p : theChildrenManager.panes()) {
        if (auto* s = dynamic_cast<eChannelSimulatorWindow*>(p))
            simulator = s;
        report = report || p->windowTypeName() == "ChannelReport";
    }
    ASSERT_NE(simulator, nullptr);
    EXPECT_TRUE(report);
    ASSERT_EQ(simulator->rowLabels(), std::vector<wxString>{"kvq.diag.uptime"});
    // The file says 70, and the pane shows it with the channel's three decimals; for the same
    // reason 71.5 is stored as 71.500 below.
    EXPECT_EQ(simulator->valueTextOf(0), "70.000");
    simulator->setRowValueText(0, "71.5");

    // The answer is queued before Close, which asks its question while it runs.
    testPrompt().pushButton(wxYES);
    // Close(false) lets the frame refuse, and true means that it did not. The file is read after
    // the pump, when closing has written it.
    EXPECT_TRUE(frame->Close(false));
    eTestEnv::pumpEvents(100);
    const std::string stored = eTestEnv::readFile(user("DEFAULT/desktops.kvqlayout"));
    EXPECT_NE(stored.find("<channel name=\"kvq.diag.uptime\" value=\"71.500\"/>"), std::string::npos) << stored;
    EXPECT_NE(stored.find("type=\"ChannelReport\""), std::string::npos);
    const std::string kept = eTestEnv::buildDir() + "/test-output/channel_simulator";
    std::filesystem::create_directories(kept);
    eTestEnv::writeFile(kept + "/desktops.kvqlayout", stored);
    // The map outlives the front end, and this fixture has no TearDown of its own to empty it for
    // the next test.
    theChildrenManager.simulatorValues.clear();
}
