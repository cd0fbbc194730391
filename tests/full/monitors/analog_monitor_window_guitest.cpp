// The analog monitor pane on the shipped definition: one row per input pin without inputs, the
// later of two inputs on a pin, voltages scaled by the map (pins past its eight voltage channels
// read unknown), compact and large sizes, the log rate keys on the input's channel, the seven
// settings, the factory; laid out at DPI 1.0 and 1.5 and saved as screenshots.
#include "model/logview/log_store_fill.h"
#include "full/mdi/main_menus.h"
#include "full/mdi/main_tree_view.h"
#include "model/memorymap/memory_map.h"
#include "full/monitors/analog_monitor_window.h"
#include "full/monitors/output_emulator_window.h"
#include "model/projectitems/analog_input_adapter.h"
#include "model/projectitems/element_kinds_fixture.h"
#include "model/projectitems/undo_history.h"
#include "core/communication.h"
#include "core/log/log_store.h"
#include "core/transport.h"
#include "foundation/dialog_sizing.h"
#include "foundation/icon_registry.h"
#include "support/test_env.h"
#include "support/ui/full_front_end.h"
#include "support/ui/layout_check.h"
#include "support/ui/screen_dpi.h"
#include "ui/docking/pane_settings.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/propgrid/propgrid.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>

#include <map>

namespace {

// Drives the analog monitor pane directly in a bare frame, with the shipped definition loaded and
// a log store that the tests fill themselves. SetUp saves the undo history and the transport's
// sequence numbers, and TearDown puts them back after the frame is gone, since these are shared by
// the whole process. The helpers open the pane, read cells and press toolbar tools. The later
// fixture uses the full front end instead, where the voltages come from the simulated device.
class AnalogMonitorPane : public ElementKinds {
protected:
    void SetUp() override
    {
        ElementKinds::SetUp();
        // Registered once for the process; a later test finds the icons there and skips this.
        if (theIconRegistry.count() == 0)
            theIconRegistry.registerFrontEnd(false);
        loadShipped();
        theLogStore.clear();
        g_memoryMap.clearLogFrequencies();
        // The earlier history is remembered before the fixture installs its own, so that TearDown
        // can hand it back.
        previousHistory = theUndoHistory();
        installUndoHistory(&g_undoManager);
        g_undoManager.clear();
        seqA = theTransport.sequenceA();
        seqB = theTransport.sequenceB();
        theCommunication.setConnected(true);
        frame = new wxFrame(nullptr, wxID_ANY, "analog", wxDefaultPosition, wxSize(420, 520));
        frame->SetSizer(new wxBoxSizer(wxVERTICAL));
    }
    void TearDown() override
    {
        frame->Destroy();
        // Destroy on a top-level frame only marks it for deletion, which happens in idle time.
        // Running that here removes the pane before the history and the log store it reads are
        // reset.
        wxTheApp->ProcessIdle();
        g_undoManager.clear();
        installUndoHistory(previousHistory);
        g_memoryMap.clearLogFrequencies();
        theLogStore.clear();
        theCommunication.setLogStreamLost(false);
        theCommunication.setConnected(false);
        theTransport.setSequenceNumbers(seqA, seqB);
        ElementKinds::TearDown();
    }
    eAnalogMonitorWindow* open()
    {
        auto* pane = new eAnalogMonitorWindow(frame);
        frame->GetSizer()->Add(pane, 1, wxEXPAND);
        frame->Show();
        frame->Layout();
        eTestEnv::pumpEvents(50);
        return pane;
    }
    // A cast to a reference throws if the adapter is of another type, so a wrong kind fails at
    // once instead of giving a null pointer.
    static eAnalogInputAdapter& inputs() { return dynamic_cast<eAnalogInputAdapter&>(kind(analogInputKind)); }
    static std::string cell(eAnalogMonitorWindow* pane, int row, int column)
    {
        return pane->getList()->GetItemText(row, column).utf8_string();
    }
    static void tool(eAnalogMonitorWindow* pane, int id)
    {
        wxCommandEvent event(wxEVT_TOOL, id);
        // A real click flips the tool before its event is sent. The event made here does not, so
        // the state is set first for handlers that read it from the toolbar.
        pane->getToolBar()->ToggleTool(id, true);
        pane->GetEventHandler()->ProcessEvent(event);
    }

    wxFrame* frame = nullptr;
    eUndoHistory* previousHistory = nullptr;
    uint8_t seqA = 0, seqB = 0;
};

TEST_F(AnalogMonitorPane, pinRowsWithoutInputsAtBothScales)
{
    // The sixteen rows expected below come from this capacity, and the empty input column from the
    // count of zero.
    ASSERT_EQ(inputs().capacity, 16);
    ASSERT_EQ(inputs().getCount(), 0u);
    // 12.345 V on A1 (the map divides by 1000).
    addSamples(freshStoreSlot(g_logMap.findDeviceChannel("a1.voltage"), false, eLogSlotGroup::x16), 4, 0, {12345});
    for (const unsigned dpi : {96u, 144u}) {
        SCOPED_TRACE(dpi);
        useScreenDpi(dpi);
        updateCaptionHeight();
        eAnalogMonitorWindow* pane = open();
        ASSERT_EQ(pane->getList()->GetItemCount(), 16);
        // At least the stored default, and wide enough for "A10" with the cell margins.
        EXPECT_GE(pane->getList()->GetColumnWidth(0), scaleByDpi(32));
        EXPECT_GT(pane->getList()->GetColumnWidth(0), pane->getList()->GetTextExtent("A10").GetWidth() + 8);
        EXPECT_EQ(cell(pane, 0, 0), "A1");
        EXPECT_EQ(cell(pane, 15, 0), "A16");
        EXPECT_EQ(cell(pane, 0, 1), "");
        // 12345 divided by 1000 is 12.345, shown with two decimals; the unit is added in the large
        // size alone.
        EXPECT_EQ(cell(pane, 0, 3), "12.35");
        // A2 has a voltage channel but no samples, while A10 lies past the eight channels. Both
        // read as unknown.
        EXPECT_EQ(cell(pane, 1, 3), "?");
        EXPECT_EQ(cell(pane, 9, 3), "?");
        // The row's item data is the index of its input, or -1 for a pin that has none.
        EXPECT_EQ(pane->getList()->GetItemData(0), -1);
        EXPECT_LAYOUT_OK(frame);
        if (dpi == 96) {
            tool(pane, eMonitorPane::largeSizeId);
            EXPECT_EQ(cell(pane, 0, 3), "12.35 V");
            // The longer texts of the large size must fit too, with 8 pixels to spare for the cell
            // margins.
            EXPECT_GT(pane->getList()->GetColumnWidth(3), pane->getList()->GetTextExtent("12.35 V").GetWidth() + 8);
            EXPECT_GT(pane->getList()->GetColumnWidth(4), pane->getList()->GetTextExtent("Pullup/down").GetWidth() + 8);
            eTestEnv::saveScreenshot(frame, "analog_monitor_pin_view");
            // The symbol view has a row per input instead of per pin, so without inputs it is
            // empty.
            tool(pane, eMonitorPane::symbolViewId);
            EXPECT_EQ(pane->getList()->GetItemCount(), 0);
        }
        // The second pass adds a new pane to the same frame; one left in the sizer would take half
        // of its height.
        frame->GetSizer()->Detach(pane);
        pane->Destroy();
        eTestEnv::pumpEvents(20);
    }
    clearDisplayOverride();
    initDpiScale();
    updateCaptionHeight();
}

TEST_F(AnalogMonitorPane, inputsOnPinsAndTheirRates)
{
    ASSERT_EQ(inputs().appendItem("a_oil", 0), 0);
    ASSERT_EQ(inputs().appendItem("a_fuel", 0), 1);
    ASSERT_EQ(inputs().appendItem("a_far", 0), 2);
    // Pins count from 0 while their names count from 1: pin 2 is row 2 and reads A3, pin 40 reads
    // A41.
    inputs().setInputPin(0, 2);
    inputs().setInputPin(1, 2);
    inputs().setInputPin(2, 40);  // beyond the rows: skipped
    eAnalogMonitorWindow* pane = open();
    // Inputs 0 and 1 share the pin, and the one with the higher index takes the row.
    EXPECT_EQ(cell(pane, 2, 1), "a_fuel");
    EXPECT_EQ(pane->getList()->GetItemData(2), 1);
    EXPECT_EQ(cell(pane, 2, 4), inputs().getPullUpDownText(1).utf8_string());

    // The lookup gives the channel of input 0; a_fuel is input 1, so its channel is the next one.
    const uint16_t fuel = g_logMap.findChannelBySource("functions.analogInputs0", wxString()) + 1;
    EXPECT_FALSE(pane->handleListKey('7', true));  // nothing selected
    pane->getList()->SetItemState(2, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    EXPECT_TRUE(pane->handleListKey('7', true));
    // The stored code is not the digit of the key: 7 leaves 0x0000 here.
    EXPECT_EQ(g_memoryMap.getChannelFrequency(fuel), 0x0000);
    // The undo count tells a change from a key that was merely taken: 7 makes the first step,
    // delete the second, and the key on the empty pin adds none.
    EXPECT_EQ(g_undoManager.stepCount(), 1);
    EXPECT_TRUE(pane->handleListKey(WXK_DELETE, false));
    EXPECT_EQ(g_memoryMap.getChannelFrequency(fuel), 0x7777);
    // A pin without an input: the key is taken, nothing changes.
    pane->getList()->SetItemState(5, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    EXPECT_TRUE(pane->handleListKey('1', true));
    EXPECT_EQ(g_undoManager.stepCount(), 2);

    tool(pane, eMonitorPane::symbolViewId);
    ASSERT_EQ(pane->getList()->GetItemCount(), 3);
    EXPECT_EQ(cell(pane, 0, 0), "a_oil");
    EXPECT_EQ(cell(pane, 0, 1), "A3");
    // The input on pin 40 had no row in the pin view, but it is listed here, with its voltage
    // unknown.
    EXPECT_EQ(cell(pane, 2, 1), "A41");
    EXPECT_EQ(cell(pane, 2, 3), "?");
}

TEST_F(AnalogMonitorPane, settingsRoundTripAndTheFactory)
{
    // At 96 DPI the scale is 1, so the widths below can be compared as plain pixel numbers.
    useScreenDpi(96);
    eAnalogMonitorWindow* pane = open();
    pane->getList()->SetColumnWidth(0, 50);
    // Setting a width from code is not a drag, so the end of the drag is reported by hand; that is
    // when the pane takes the new width over.
    pane->endColumnDrag(0);
    EXPECT_EQ(pane->pinWidth, 50);
    ePaneSettings only;
    // Two of the seven settings are given. Loading must accept such a partial set, and the other
    // five are saved below with the values they already had.
    only.set("isSymbolMode", "1");
    only.set("cw.pin", "70");
    pane->loadSettings(only);
    EXPECT_TRUE(pane->getToolBar()->GetToolState(eMonitorPane::symbolViewId));
    // In the symbol view the name comes first, which moves the pin column from 0 to 1. The loaded
    // 70 also replaces the 50 dragged before.
    EXPECT_EQ(pane->getList()->GetColumnWidth(1), 70);
    ePaneSettings all;
    pane->saveSettings(all);
    // Copied to a map so that the comparison does not depend on the order in which the settings
    // were saved.
    const std::map<wxString, wxString> stored(all.begin(), all.end());
    const std::map<wxString, wxString> expected = {{"isSymbolMode", "1"}, {"isCompactSize", "1"}, {"cw.name", "120"},
                                                   {"cw.pin", "70"},      {"cw.value", "45"},     {"cw.voltage", "40"},
                                                   {"cw.pullupdn", "48"}};
    EXPECT_EQ(stored, expected);
    eContainerPane* made = eMainTreeView::createPane(frame, "AnalogMonitor", wxString());
    ASSERT_NE(dynamic_cast<eAnalogMonitorWindow*>(made), nullptr);
    EXPECT_EQ(made->windowTypeName(), "AnalogMonitor");
    EXPECT_EQ(made->getTitle(), "Analog Monitor");
    made->Destroy();
    clearDisplayOverride();
    initDpiScale();
}

} // namespace

namespace {

// The pane of the full front end, opened from its menu, on the bench's simulated device.
class AnalogMonitorOnTheBench : public eLiveFullFrontEnd {};

// Accepts text that comes back unchanged after parsing and printing with two decimals: "12.35"
// passes, while "12.3", "12.35 V" and "?" do not.
bool isVoltage(const wxString& text)
{
    double v = 0;
    return !text.empty() && text != "?" && text.ToCDouble(&v) && text == wxString::Format("%.2f", v);
}

} // namespace

TEST_F(AnalogMonitorOnTheBench, toolsMenuOpensThePaneWithTheDevicesVoltages)
{
    start();
    // A failed ASSERT inside start leaves that function alone, so the test has to ask for it and
    // stop here.
    ASSERT_FALSE(HasFatalFailure());
    startLoop();
    const uint16_t a1 = g_logMap.findDeviceChannel("a1.voltage");
    ASSERT_LT(a1, 1024);
    // The rate is set before the log requests go out, since they ask the device for the channels
    // that have one.
    g_memoryMap.fillChannelFrequency(a1, 4);
    ASSERT_TRUE(g_logMap.sendLogRequests());
    auto* pane = paneFromMenu<eAnalogMonitorWindow>(cmdAnalogMonitor);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->windowTypeName(), "AnalogMonitor");
    wxString shown;
    // Waits for the device's first voltage, at most 40 rounds of 50 ms or about two seconds. The
    // refresh is called directly, so the wait does not hang on the pane's own timer.
    for (int i = 0; i < 40 && !isVoltage(shown); ++i) {
        eTestEnv::pumpEvents(50);
        pane->onRefreshTimer();
        shown = pane->getList()->GetItemText(0, 3);
    }
    EXPECT_TRUE(isVoltage(shown)) << shown;
    EXPECT_EQ(pane->getList()->GetItemText(0, 0), "A1");
}

// The analog emulator pane on the bench with "Emulate analog inputs" ticked: the monitor's
// next tick shows the marker; unticked, the tick after clears it.
TEST_F(AnalogMonitorOnTheBench, tickingEmulationInTheEmulatorPaneMarksTheMonitor)
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    auto* monitor = paneFromMenu<eAnalogMonitorWindow>(cmdAnalogMonitor);
    ASSERT_NE(monitor, nullptr);
    // A tick before anything is emulated shows that the marker starts out empty.
    monitor->onRefreshTimer();
    EXPECT_EQ(monitor->getEmulatedLabel()->GetLabel(), "");
    eContainerPane* made = eMainTreeView::createPane(frame, "Variables", "Emulator/analogEmulator");
    auto* emulator = dynamic_cast<eAnalogEmulatorWindow*>(made);
    ASSERT_NE(emulator, nullptr);
    wxPGProperty* enabled = emulator->getGrid()->GetPropertyByName("analogEmulatorEnabled");
    ASSERT_NE(enabled, nullptr);
    EXPECT_EQ(enabled->GetLabel(), "Emulate analog inputs");
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        // ChangePropertyValue acts like an edit by the user and sends the change event;
        // SetPropertyValue would alter the grid without telling the pane.
        ASSERT_TRUE(emulator->getGrid()->ChangePropertyValue(enabled, wxVariant(on)));
        eTestEnv::pumpEvents(20);
        monitor->onRefreshTimer();
        EXPECT_EQ(monitor->getEmulatedLabel()->GetLabel().Strip(wxString::both), on ? "EMULATED" : "");
    }
    made->Destroy();
}
