// The output monitor pane on a small log map of the device's pin channels (only four pins with
// current channels, so later pins read unknown) and two bound outputs: a fresh pane's view,
// size and hidden columns, the live pin states, the symbol view's columns and stored widths,
// the column drag rules, the log rates an Alt key sets for all of an output's families, the
// settings round trip, unchanged refreshes writing nothing, and the factory; laid out at
// DPI 1.0 and 1.5 and saved as screenshots.
#include "full/childrenmanager/children_manager.h"
#include "model/logmap/log_map_test_support.h"
#include "model/logview/log_store_fill.h"
#include "full/mdi/main_tree_view.h"
#include "model/memorymap/memory_map.h"
#include "full/monitors/output_monitor_window.h"
#include "model/projectitems/operation_tables.h"
#include "model/projectitems/undo_history.h"
#include "core/communication.h"
#include "core/transport.h"
#include "foundation/dialog_sizing.h"
#include "foundation/icon_registry.h"
#include "support/test_env.h"
#include "support/ui/recording_desktop_tabs.h"
#include "support/ui/layout_check.h"
#include "support/ui/screen_dpi.h"
#include "ui/docking/pane_settings.h"
#include "ui/logview/graph_log_popups.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>

#include <filesystem>
#include <map>
#include <sstream>

namespace {

// Channel numbers in definition order (all 8-bit).
enum : uint16_t { activeMask = 0, faultMask, overMask, shutMask, o1Current, o4Current = 7, o1Voltage, a1Voltage = 12,
                  // Each out family has two elements, so the bases go up by 2: outLoad is 23 for
                  // the first output and 24 for the second. Before them come the four masks (0 to
                  // 3), four currents (4 to 7), four voltages (8 to 11) and the single A1 voltage
                  // (12).
                  outName = 13, outValue = 15, outActive = 17, outFault = 19, outStatus = 21, outLoad = 23,
                  outCurrent = 25, outPeak = 27, outRetries = 29, outDc = 31, outTrip = 33, outTime = 35 };

// The order of the entries decides the channel numbers, so an entry added or moved here shifts the
// enum above. The $ becomes an index counted from 1: the last element of "o$.current" is
// "o4.current".
std::string mapDefinition()
{
    return definitionWith(R"(<group name="Outputs">
        <symbol name="outActiveMask" type="u8"/><symbol name="outFaultMask" type="u8"/>
        <symbol name="outOvercurrentMask" type="u8"/><symbol name="outShutdownMask" type="u8"/>
        <array name="o$.current" userName="O$ current" type="u8" count="4"/>
        <array name="o$.voltage" userName="O$ voltage" type="u8" count="4"/>
        <array name="a$.voltage" userName="A$ voltage" type="u8" count="1"/>
        <array name="out$" userName="Out$" type="u8" count="2"/>
        <array name="out$.value" userName="Out$ value" type="u8" count="2"/>
        <array name="out$.active" userName="Out$ active" type="u8" count="2"/>
        <array name="out$.fault" userName="Out$ fault" type="u8" count="2"/>
        <array name="out$.status" userName="Out$ status" type="u8" count="2"/>
        <array name="out$.load" userName="Out$ load" type="u8" count="2"/>
        <array name="out$.current" userName="Out$ current" type="u8" count="2"/>
        <array name="out$.peak" userName="Out$ peak" type="u8" count="2"/>
        <array name="out$.retries" userName="Out$ retries" type="u8" count="2"/>
        <array name="out$.dc" userName="Out$ dc" type="u8" count="2"/>
        <array name="out$.trip" userName="Out$ trip" type="u8" count="2"/>
        <array name="out$.time" userName="Out$ time" type="u8" count="2"/></group>)");
}

// Fixture for a pane that reads global state: log map, log store, operation tables, undo history
// and connection. SetUp puts these into a known state and keeps what it must give back; TearDown
// restores or clears them.
class OutputMonitorPane : public ::testing::Test {
protected:
    void SetUp() override
    {
        theUnitTable.firmwareConfigVersion = 84;
        g_logMapFamily = {};
        testPrompt().clear();
        ASSERT_TRUE(loadDefinition(mapDefinition()));
        // Spot checks that the enum still matches the loaded map. A mismatch ends SetUp, and the
        // test body is then not run.
        ASSERT_EQ(g_logMap.entries[o4Current].name, "o4.current");
        ASSERT_EQ(g_logMap.entries[a1Voltage].name, "a1.voltage");
        ASSERT_EQ(g_logMap.entries[outTime].name, "out1.time");
        if (theIconRegistry.count() == 0)
            theIconRegistry.registerFrontEnd(false);
        g_memoryMap.clearLogFrequencies();
        theLogStore.clear();
        // The old history is read before it is replaced. The tests count undo steps, so they need
        // a manager that starts empty.
        previousHistory = theUndoHistory();
        installUndoHistory(&g_undoManager);
        g_undoManager.clear();
        // The transport's two sequence numbers are kept so that TearDown can put them back.
        seqA = theTransport.sequenceA();
        seqB = theTransport.sequenceB();
        savedTables = g_operationTables;
        savedVersion = g_memoryMap.definitionVersion;
        // 30 is the lowest version with the trip column; one test goes down to 29 to see it
        // disappear.
        g_memoryMap.definitionVersion = 30;
        // The readings are live while a device is connected.
        theCommunication.setConnected(true);
        frame = new wxFrame(nullptr, wxID_ANY, "outputs", wxDefaultPosition, wxSize(720, 460));
        frame->SetSizer(new wxBoxSizer(wxVERTICAL));
    }
    void TearDown() override
    {
        // Drops the menu answer a test installed, so it cannot reply to a menu in a later test.
        installGraphLogMenuAnswer({});
        // Null when an assertion ended SetUp early, since TearDown runs even then.
        if (frame)
            frame->Destroy();
        // Carries out the frame's queued deletion now, while the tables and the log store the
        // panes read are still in place.
        wxTheApp->ProcessIdle();
        g_undoManager.clear();
        installUndoHistory(previousHistory);
        g_memoryMap.clearLogFrequencies();
        g_memoryMap.definitionVersion = savedVersion;
        g_operationTables = savedTables;
        theLogStore.clear();
        theUnitTable.firmwareConfigVersion = 0;
        g_logMapFamily = {};
        theCommunication.setLogStreamLost(false);
        theCommunication.setConnected(false);
        theTransport.setSequenceNumbers(seqA, seqB);
    }
    // Two outputs bound to the families of the map above.
    static void bindTwoOutputs()
    {
        // The order must be that of the family indexes, because the position in this array is the
        // index into outputChannels. The tables hold only the first output's channel; output n,
        // counted from 0, is found at base + n.
        const uint16_t bases[outputFamilyCount] = {outValue, outActive, outFault, outStatus, outLoad, outCurrent,
                                                   outPeak,  outRetries, outDc,  outTrip,   outTime};
        for (int f = 0; f < outputFamilyCount; ++f)
            g_operationTables.outputChannels[f] = bases[f];
        g_operationTables.outputCount = 2;
    }
    // Makes the pane directly, without the factory. The frame owns it, and the pumped events let
    // it settle before the caller reads the list.
    eOutputMonitorWindow* open()
    {
        auto* pane = new eOutputMonitorWindow(frame);
        frame->GetSizer()->Add(pane, 1, wxEXPAND);
        frame->Show();
        frame->Layout();
        eTestEnv::pumpEvents(50);
        return pane;
    }
    static std::string cell(eOutputMonitorWindow* pane, int row, int column)
    {
        return pane->getList()->GetItemText(row, column).utf8_string();
    }
    // Gives the row's image index, or -1 for a row without an icon. The mask asks for the image
    // alone, as GetItem fills only the fields it names.
    static int icon(eOutputMonitorWindow* pane, int row)
    {
        wxListItem item;
        item.SetId(row);
        item.SetMask(wxLIST_MASK_IMAGE);
        pane->getList()->GetItem(item);
        return item.GetImage();
    }
    // Acts as a click that switches the tool on. A real click changes the button before its event
    // is sent, so the state is set first. ProcessEvent runs the handler at once, and the caller
    // can check the result on the next line.
    static void tool(eOutputMonitorWindow* pane, int id)
    {
        wxCommandEvent event(wxEVT_TOOL, id);
        event.SetEventObject(pane->getToolBar());
        pane->getToolBar()->ToggleTool(id, true);
        pane->GetEventHandler()->ProcessEvent(event);
    }

    // Stays null until the end of SetUp, which TearDown relies on.
    wxFrame* frame = nullptr;
    eUndoHistory* previousHistory = nullptr;
    eOperationTables savedTables;
    uint16_t savedVersion = 0;
    uint8_t seqA = 0, seqB = 0;
};

TEST_F(OutputMonitorPane, freshPaneShowsThePinViewAtBothScales)
{
    for (const unsigned dpi : {96u, 144u}) {
        SCOPED_TRACE(dpi);
        // The scale and the caption height are set before the pane is made, because the new pane
        // takes its sizes from them.
        useScreenDpi(dpi);
        updateCaptionHeight();
        eOutputMonitorWindow* pane = open();
        EXPECT_FALSE(pane->isSymbolMode());
        EXPECT_TRUE(pane->isCompactSize());
        EXPECT_EQ(pane->getTitle(), "Output Monitor");
        EXPECT_EQ(pane->getDataGroup(), 5);
        wxListCtrl* list = pane->getList();
        ASSERT_EQ(list->GetColumnCount(), 12);
        // A row for each of the 16 pins, though no output is bound and only four pins have current
        // channels.
        ASSERT_EQ(list->GetItemCount(), 16);
        // Only the stored 28 is scaled, not the extra 20: 48 at 96 DPI, 42 + 20 = 62 at 144.
        EXPECT_EQ(list->GetColumnWidth(0), scaleByDpi(28) + 20);
        EXPECT_EQ(list->GetColumnWidth(2), scaleByDpi(90));
        // A hidden column has width 0 but stays in the list, so the column numbers are the same in
        // each view.
        for (int hidden : {3, 5, 9})
            EXPECT_EQ(list->GetColumnWidth(hidden), 0) << hidden;
        wxListItem header;
        header.SetMask(wxLIST_MASK_TEXT);
        list->GetColumn(7, header);
        EXPECT_EQ(header.GetText(), "Curr");
        EXPECT_EQ(cell(pane, 0, 0), "O1");
        EXPECT_EQ(cell(pane, 15, 0), "O16");
        // No sample has been stored yet, so the status is unknown and the row has no icon.
        EXPECT_EQ(cell(pane, 0, 2), "?");
        EXPECT_EQ(icon(pane, 0), -1);
        EXPECT_TRUE(pane->getEmulatedLabel()->GetLabel().empty());
        EXPECT_LAYOUT_OK(frame);
        // The next pass needs a fresh pane at its own scale, alone in the same frame.
        frame->GetSizer()->Detach(pane);
        pane->Destroy();
        eTestEnv::pumpEvents(20);
    }
    clearDisplayOverride();
    initDpiScale();
    // Last, as the caption height follows from the restored scale.
    updateCaptionHeight();
}

TEST_F(OutputMonitorPane, pinViewShowsTheLiveMasksAndReadings)
{
    bindTwoOutputs();
    // In the masks bit 0 is pin 1. Fault 0x06 marks pins 2 and 3, and over current 0x04 marks pin
    // 3 only. So O1 is active, O2 has a fault without over current and reads "Under current", O3
    // reads "Over current", and O4 has no bit set and reads "Off".
    addSamples(freshStoreSlot(activeMask, false, eLogSlotGroup::x8), 4, 0, {0x01});
    addSamples(freshStoreSlot(faultMask, false, eLogSlotGroup::x8), 4, 0, {0x06});
    addSamples(freshStoreSlot(overMask, false, eLogSlotGroup::x8), 4, 0, {0x04});
    addSamples(freshStoreSlot(o1Current, false, eLogSlotGroup::x8), 4, 0, {3});
    addSamples(freshStoreSlot(o1Voltage, false, eLogSlotGroup::x8), 4, 0, {12});
    addSamples(freshStoreSlot(outLoad, false, eLogSlotGroup::x8), 4, 0, {40});
    eOutputMonitorWindow* pane = open();
    struct Row {
        int row;
        const char* status;
        int icon;
    };
    // The shutdown mask has no sample: O3 is over current, not shut down.
    for (const Row& r : {Row{0, "Active", 0}, Row{1, "Under current", 2}, Row{2, "Over current", 1}, Row{3, "Off", -1}}) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(cell(pane, r.row, 2), r.status);
        EXPECT_EQ(icon(pane, r.row), r.icon);
    }
    // Compact size shows the number alone; large size, switched on below, adds the unit.
    EXPECT_EQ(cell(pane, 0, 7), "3.00");
    EXPECT_EQ(cell(pane, 0, 10), "12.00");
    // Pin 5 has no current channel in this map: the voltage of A1 that follows is not read.
    EXPECT_EQ(cell(pane, 4, 7), "?");
    // Counting on from O1 would give 4 + 4 = 8 for the current, which is O1's voltage, and 8 + 4 =
    // 12 for the voltage, which is A1's.
    EXPECT_EQ(cell(pane, 4, 10), "?");
    tool(pane, eMonitorPane::largeSizeId);
    EXPECT_EQ(cell(pane, 0, 7), "3.00 A");
    EXPECT_EQ(cell(pane, 0, 10), "12.00 V");

    // Nothing changed: nothing written.
    const long writes = pane->cellWrites();
    // The first refresh finds the same values and must not touch a cell; rewriting equal text
    // would cost redraws on each timer tick.
    pane->onRefreshTimer();
    EXPECT_EQ(pane->cellWrites(), writes);
    addSamples(freshStoreSlot(o1Current, false, eLogSlotGroup::x8), 4, 0, {4});
    pane->onRefreshTimer();
    // Exactly one write: of all the cells only O1's current has changed, from 3 to 4.
    EXPECT_EQ(pane->cellWrites(), writes + 1);
    EXPECT_EQ(cell(pane, 0, 7), "4.00 A");
    eTestEnv::saveScreenshot(frame, "output_monitor_pin_view");

    // Disconnected: the last readings are not shown as if they were live, and come back with
    // the connection.
    theCommunication.setConnected(false);
    pane->onRefreshTimer();
    EXPECT_EQ(cell(pane, 0, 7), "?");
    EXPECT_EQ(cell(pane, 0, 10), "?");
    EXPECT_NE(cell(pane, 0, 2), "Active");
    eTestEnv::saveScreenshot(frame, "output_monitor_pin_view_disconnected");
    theCommunication.setConnected(true);
    pane->onRefreshTimer();
    // No new sample was added: the reading comes back from the log store, which kept it while
    // disconnected.
    EXPECT_EQ(cell(pane, 0, 7), "4.00 A");
    EXPECT_EQ(cell(pane, 0, 2), "Active");
}

TEST_F(OutputMonitorPane, symbolViewHidesVoltageAndKeepsItsWidth)
{
    bindTwoOutputs();
    // The last sample counts: status 1 is followed by 3, which reads "Over current". The second
    // output's channels are the bases plus 1.
    addSamples(freshStoreSlot(outStatus, false, eLogSlotGroup::x8), 4, 0, {1, 3});
    addSamples(freshStoreSlot(outStatus + 1, false, eLogSlotGroup::x8), 4, 0, {3});
    addSamples(freshStoreSlot(outLoad + 1, false, eLogSlotGroup::x8), 4, 0, {251});
    eOutputMonitorWindow* pane = open();
    tool(pane, eMonitorPane::symbolViewId);
    ASSERT_TRUE(pane->isSymbolMode());
    wxListCtrl* list = pane->getList();
    // One row for each bound output, no longer one for each pin.
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetColumnWidth(10), 0);
    // The first column now uses the width stored for names, 120 by default, instead of the pin
    // width of 28.
    EXPECT_EQ(list->GetColumnWidth(0), scaleByDpi(120) + 20);
    EXPECT_EQ(cell(pane, 0, 2), "Over current");
    EXPECT_EQ(icon(pane, 0), 1);
    // A load of 251 is above the top of the display and reads "250+". The first output has no load
    // sample and reads "?".
    EXPECT_EQ(cell(pane, 1, 6), "250+");
    EXPECT_EQ(cell(pane, 0, 6), "?");
    ePaneSettings settings;
    pane->saveSettings(settings);
    // The column is only hidden by the view. Its stored width must survive, or going back to the
    // pin view would lose it.
    EXPECT_EQ(settings.get("cw.voltage"), "42");
    EXPECT_EQ(settings.get("isSymbolMode"), "1");
    EXPECT_LAYOUT_OK(frame);
    eTestEnv::saveScreenshot(frame, "output_monitor_symbol_view");

    // Below definition version 30 there is no trip column.
    g_memoryMap.definitionVersion = 29;
    // The version is a plain field, so the pane has to be rebuilt by hand to take it up. The list
    // control stays the same, and the pointer taken above remains usable.
    pane->rebuild();
    EXPECT_EQ(list->GetColumnWidth(11), 0);
    // Empty and not "?": the column does not exist here, which is different from a reading that is
    // unknown.
    EXPECT_EQ(cell(pane, 0, 11), "");
}

TEST_F(OutputMonitorPane, columnDragsAndTheSettingsRoundTrip)
{
    // At 96 DPI the scale is 1.0, so the widths below are the same in pixels and in the settings.
    useScreenDpi(96);
    eOutputMonitorWindow* pane = open();
    // The first column cannot go below its fixed 20 pixels. Others may be dragged down to 0, which
    // hides them.
    EXPECT_FALSE(pane->allowColumnWidth(0, 19));
    EXPECT_TRUE(pane->allowColumnWidth(0, 20));
    EXPECT_TRUE(pane->allowColumnWidth(4, 0));
    pane->getList()->SetColumnWidth(0, 100);
    // Setting the width in code is no drag, so the end of the drag is reported by hand. The fixed
    // 20 comes off before storing: 100 - 20 = 80.
    pane->endColumnDrag(0);
    EXPECT_EQ(pane->storedWidth(owPinPinMode), 80);
    pane->getList()->SetColumnWidth(1, 130);
    pane->endColumnDrag(1);
    // Only the first column has the extra 20; this width is stored as it is.
    EXPECT_EQ(pane->storedWidth(owName), 130);

    ePaneSettings only;
    only.set("isSymbolMode", "1");
    // Keys that are missing go back to their defaults. The dragged widths 80 and 130 therefore
    // return as 28 and 120 in the expected map below.
    pane->loadSettings(only);
    EXPECT_TRUE(pane->isSymbolMode());
    // The toolbar button must follow the loaded mode, or it would show the wrong view.
    EXPECT_TRUE(pane->getToolBar()->GetToolState(eMonitorPane::symbolViewId));
    ePaneSettings all;
    pane->saveSettings(all);
    const std::map<wxString, wxString> expected = {
        {"isSymbolMode", "1"},    {"isCompactSize", "1"}, {"cw.name", "120"},       {"cw.pinsSymbolMode", "75"},
        {"cw.pinPinMode", "28"},  {"cw.status", "90"},    {"cw.active", "0"},       {"cw.value", "20"},
        {"cw.retries", "0"},      {"cw.load", "40"},      {"cw.current", "42"},     {"cw.peakCurrent", "42"},
        {"cw.heatEnergy", "0"},   {"cw.voltage", "42"},   {"cw.trip", "40"}};
    const std::map<wxString, wxString> stored(all.begin(), all.end());
    EXPECT_EQ(stored, expected);
    clearDisplayOverride();
    initDpiScale();
}

// The pane's fifteen settings, none at its default, in a desktops file saved through the
// children manager and read back by Python's XML parser.
TEST_F(OutputMonitorPane, aSavedDesktopHoldsTheFifteenSettings)
{
    useScreenDpi(96);
    eOutputMonitorWindow* pane = open();
    eGridSplitterLayout layout;
    eRecordingDesktopTabs tabs{layout};
    // The children manager saves the desktop area it is given. These are pointers to locals, so
    // they have to be taken out again before the test returns.
    theChildrenManager.setDesktopArea(&layout, &tabs, nullptr);
    eGridSplitterDesktop* desktop = layout.addEmptyDesktop(0, "Monitors");
    layout.insertPaneAt(desktop, pane, 400);
    layout.activateDesktop(0);
    // Each value differs from its default and from the other values, so a setting that is lost or
    // written under another key shows up. Current, peak current and voltage all default to 42 and
    // are 43, 44 and 45 here.
    const std::vector<std::pair<std::string, std::string>> values = {
        {"isSymbolMode", "1"}, {"isCompactSize", "0"}, {"cw.name", "131"},       {"cw.pinsSymbolMode", "76"},
        {"cw.pinPinMode", "29"}, {"cw.status", "91"},  {"cw.active", "11"},      {"cw.value", "21"},
        {"cw.retries", "12"},  {"cw.load", "41"},      {"cw.current", "43"},     {"cw.peakCurrent", "44"},
        {"cw.heatEnergy", "13"}, {"cw.voltage", "45"}, {"cw.trip", "46"}};
    ePaneSettings settings;
    for (const auto& [key, value] : values)
        settings.set(wxString::FromUTF8(key), wxString::FromUTF8(value));
    pane->loadSettings(settings);
    const std::string kept = eTestEnv::buildDir() + "/test-output/monitors";
    std::filesystem::create_directories(kept);
    const std::string path = kept + "/desktops.kvqlayout";
    const bool saved = theChildrenManager.saveDesktops(wxString::FromUTF8(path));
    // The area is unset and the desktops are removed before the result is asserted, since a failed
    // ASSERT returns at once and would leave the manager pointing at dead locals.
    theChildrenManager.setDesktopArea(nullptr, nullptr, nullptr);
    layout.removeAllDesktops();
    ASSERT_TRUE(saved);

    const std::string reader = R"(import sys
import xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
for window in root.iter("window"):
    if window.get("type") == "OutputMonitor":
        for key, value in window.attrib.items():
            if key.startswith("s."):
                print(key[2:], value)
)";
    eTestEnv::writeFile(kept + "/desktops_reader.py", reader);
    std::string read;
    // Error output is joined to the normal output, so a Python error appears in the failure
    // message. The quotes keep paths with spaces in one piece.
    ASSERT_EQ(eTestEnv::run(eTestEnv::python() + " '" + kept + "/desktops_reader.py' '" + path + "' 2>&1", &read), 0)
        << read;
    std::map<std::string, std::string> found;
    std::istringstream lines(read);
    // Splits at white space, which works because no key or value here contains any or is empty.
    for (std::string key, value; lines >> key >> value;)
        found[key] = value;
    // Comparing whole maps also reports a setting that is missing or one too many.
    EXPECT_EQ(found, (std::map<std::string, std::string>(values.begin(), values.end()))) << read;
    clearDisplayOverride();
    initDpiScale();
}

TEST_F(OutputMonitorPane, altKeysSetTheRateOfEveryFamilyOfTheOutput)
{
    bindTwoOutputs();
    eOutputMonitorWindow* pane = open();
    tool(pane, eMonitorPane::symbolViewId);
    // No row selected: passed on.
    EXPECT_FALSE(pane->handleListKey('4', true));
    pane->getList()->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    // Row 1 is the second output, whose channels are the bases plus 1. Key 4 gives rate code 3,
    // and the code fills all four digits of the channel's word: 0x3333. A word of 0x7777 means not
    // logged.
    EXPECT_TRUE(pane->handleListKey('4', true));
    for (uint16_t base : {outValue, outActive, outFault, outStatus, outLoad, outCurrent, outPeak, outRetries, outTrip}) {
        EXPECT_EQ(g_memoryMap.getChannelFrequency(uint16_t(base + 1)), 0x3333) << base;
        EXPECT_EQ(g_memoryMap.getChannelFrequency(base), 0x7777) << base;
    }
    // The dc and time families are bound too, but the key leaves them alone.
    EXPECT_EQ(g_memoryMap.getChannelFrequency(outDc + 1), 0x7777);
    EXPECT_EQ(g_memoryMap.getChannelFrequency(outTime + 1), 0x7777);
    // Nine channels changed in a single undo step, so one undo takes the whole key press back.
    ASSERT_EQ(g_undoManager.stepCount(), 1);
    EXPECT_EQ(g_undoManager.stepName(0), "Set Log Frequency");

    // Insert on a logged output: no new step, no rate change.
    EXPECT_TRUE(pane->handleListKey(WXK_INSERT, false));
    EXPECT_EQ(g_undoManager.stepCount(), 1);
    EXPECT_EQ(g_memoryMap.getChannelFrequency(outCurrent + 1), 0x3333);
    // Insert on an output not logged: 25 Hz.
    pane->getList()->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    EXPECT_TRUE(pane->handleListKey(WXK_INSERT, false));
    // Row 0 is the first output, and Insert gives it code 4, unlike the 3 set by Alt+4 above.
    EXPECT_EQ(g_memoryMap.getChannelFrequency(outCurrent), 0x4444);
    EXPECT_EQ(g_undoManager.stepCount(), 2);
    // With the current family absent, Insert does nothing.
    g_operationTables.outputChannels[ofCurrent] = 0xC000;
    EXPECT_TRUE(pane->handleListKey(WXK_INSERT, false));
    EXPECT_EQ(g_undoManager.stepCount(), 2);
    // Alt+backquote and Delete clear; Alt+7 is 500 Hz.
    EXPECT_TRUE(pane->handleListKey('7', true));
    EXPECT_EQ(g_memoryMap.getChannelFrequency(outLoad), 0x0000);
    EXPECT_TRUE(pane->handleListKey('`', true));
    EXPECT_EQ(g_memoryMap.getChannelFrequency(outLoad), 0x7777);
    // Without Alt a digit is not a command and goes on to the list.
    EXPECT_FALSE(pane->handleListKey('7', false));

    // The row menu: "Custom 2" changes nothing, "5 Hz" sets code 5.
    const int before = g_undoManager.stepCount();
    // Answers in place of the popup, which would otherwise wait for a user. The value returned is
    // the chosen command id, here the second custom entry.
    installGraphLogMenuAnswer([](wxMenu&) { return eMonitorPane::firstCustomId + 1; });
    pane->showRowMenu(0);
    EXPECT_EQ(g_undoManager.stepCount(), before);
    // The rate ids run in the order of the codes, so firstRateId + 5 is code 5 and gives 0x5555.
    installGraphLogMenuAnswer([](wxMenu&) { return eMonitorPane::firstRateId + 5; });
    pane->showRowMenu(0);
    EXPECT_EQ(g_memoryMap.getChannelFrequency(outLoad), 0x5555);
}

TEST_F(OutputMonitorPane, theFactoryMakesThePane)
{
    frame->Show();
    eContainerPane* pane = eMainTreeView::createPane(frame, "OutputMonitor", wxString());
    ASSERT_NE(dynamic_cast<eOutputMonitorWindow*>(pane), nullptr);
    // The type name must be the name the factory accepts, because a saved desktop stores it as the
    // window's type.
    EXPECT_EQ(pane->windowTypeName(), "OutputMonitor");
    pane->Destroy();
}

} // namespace
