// The power family's outputs in the full front end on the bench (the adapters made with the
// power family's bit): a double click on a free pin of the output monitor asks for a new
// output on that pin; an output named "Fan" on pin 5 labels the output emulator's fifth row
// while it exists, and its deletion reaches the open emulator.
#include "model/logmap/log_map.h"
#include "full/mdi/main_menus.h"
#include "full/mdi/main_tree_view.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/undo_manager.h"
#include "full/monitors/output_emulator_window.h"
#include "full/monitors/output_monitor_window.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/element_settings.h"
#include "model/projectitems/operation_commands.h"
#include "model/projectitems/operation_tables.h"
#include "core/comm_thread.h"
#include "support/ui/full_front_end.h"

#include <wx/listctrl.h>
#include <wx/propgrid/propgrid.h>
#include <wx/toolbar.h>

namespace {

class PowerOutputs : public eFullFrontEnd {
protected:
    void SetUp() override
    {
        eFullFrontEnd::SetUp();
        adapterFamilyBits = deliveredElementFamilyBit | powerUnitElementFamilyBit;
        start();
        theCommunication.commTimer()->Stop();
        ASSERT_TRUE(outputs().present);
    }
    void TearDown() override
    {
        installOperationEditor(previousEditor);
        eFullFrontEnd::TearDown();
        adapterFamilyBits = elementFamilyBits();
        g_adapterManager.createAdapters();
    }
    static eCustomAdapter& outputs() { return *g_adapterManager.adapters[outputKind]; }
    static void setFlag(int value) { g_memoryMap.getVar("emulator", "outputEmulatorEnabled")->setRaw(value); }

    eOperationEditor previousEditor;
};

} // namespace

TEST_F(PowerOutputs, aDoubleClickOnAFreePinAsksForANewOutputOnIt)
{
    std::vector<std::pair<wxString, int>> asked;
    previousEditor = installOperationEditor([&](eOperationEditorRequest& r) {
        asked.emplace_back(r.title, int(r.output.output1));
        return itemDialogCancel;
    });
    auto* pane = paneFromMenu<eOutputMonitorWindow>(cmdOutputMonitor);
    ASSERT_NE(pane, nullptr);
    ASSERT_FALSE(pane->isSymbolMode());
    wxListCtrl* list = pane->getList();
    ASSERT_GT(list->GetItemCount(), 4);
    EXPECT_EQ(list->GetItemText(4, 0), "O5");
    wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, list->GetId());
    activated.SetEventObject(list);
    activated.m_itemIndex = 4;
    list->GetEventHandler()->ProcessEvent(activated);
    eTestEnv::pumpEvents(20);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, "New Power Output");
    EXPECT_EQ(asked[0].second, 5);
    EXPECT_EQ(outputs().getCount(), 0u) << "cancelled: nothing added";
}

TEST_F(PowerOutputs, theFanOnPin5LabelsTheEmulatorRowUntilItIsDeleted)
{
    ASSERT_EQ(outputs().appendItem("Fan", 0), 0);
    // As a command's refresh does: the tables count the new output.
    rebuildOperationTables();
    eOutputSettings fan = getOutputSettings(0);
    fan.output1 = 5;
    setFlag(0);
    eContainerPane* made = eMainTreeView::createPane(frame, "Variables", "Emulator/outputEmulator");
    auto* pane = dynamic_cast<eOutputEmulatorWindow*>(made);
    ASSERT_NE(pane, nullptr);
    writeOutputSettings(0, fan);
    EXPECT_TRUE(pane->getNeedsUpdate()) << "an edit reaches the open pane";
    pane->onRefreshTimer();
    wxPGProperty* row = pane->getGrid()->GetPropertyByName("emulatedOutputs4");
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->GetLabel().EndsWith("  -  Fan")) << row->GetLabel();
    EXPECT_FALSE(row->IsEnabled()) << "emulation off";
    EXPECT_EQ(pane->getGrid()->GetPropertyByName("emulatedOutputs5")->GetLabel().Find("Fan"), wxNOT_FOUND);
    setFlag(1);
    pane->rebuild();
    EXPECT_TRUE(pane->getGrid()->GetPropertyByName("emulatedOutputs4")->IsEnabled());

    ASSERT_TRUE(outputs().deleteItems(0, 1, nullptr));
    rebuildOperationTables();
    EXPECT_TRUE(pane->getNeedsUpdate()) << "a deletion reaches the open pane";
    pane->onRefreshTimer();
    row = pane->getGrid()->GetPropertyByName("emulatedOutputs4");
    EXPECT_EQ(row->GetLabel().Find("Fan"), wxNOT_FOUND) << row->GetLabel();
    EXPECT_FALSE(row->IsEnabled());
    setFlag(0);
    made->Destroy();
}

// Alt+4 on an output of the symbol view: every family the bench's map links to the output
// reaches the device at 25 Hz, read back by the device's own decoding of the request item,
// in one undo step; the other outputs' channels keep their rates.
TEST_F(PowerOutputs, altFourAsksTheBenchDeviceForEveryFamilyOfTheOutput)
{
    ASSERT_EQ(outputs().appendItem("Fan", 0), 0);
    ASSERT_EQ(outputs().appendItem("Pump", 1), 1);
    rebuildOperationTables();
    // The bench's map links these four families to the outputs (the others are not in it).
    const char* const names[] = {"output2", "output2.active", "output2.status", "output2.current"};
    std::vector<uint16_t> second;
    for (const char* name : names) {
        const uint16_t channel = g_logMap.findDeviceChannel(name);
        ASSERT_LT(channel, 1024) << name;
        second.push_back(channel);
    }
    const uint16_t firstOutput = g_logMap.findDeviceChannel("output1.current");
    ASSERT_LT(firstOutput, 1024);
    EXPECT_NE(g_operationTables.outputChannels[ofCurrent], 0xC000) << "the family is bound";

    auto* pane = paneFromMenu<eOutputMonitorWindow>(cmdOutputMonitor);
    ASSERT_NE(pane, nullptr);
    wxCommandEvent symbols(wxEVT_TOOL, eMonitorPane::symbolViewId);
    pane->getToolBar()->ToggleTool(eMonitorPane::symbolViewId, true);
    pane->GetEventHandler()->ProcessEvent(symbols);
    ASSERT_TRUE(pane->isSymbolMode());
    wxListCtrl* list = pane->getList();
    ASSERT_EQ(list->GetItemCount(), 2);
    list->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    const int stepsBefore = theUndoHistory()->stepCount();

    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = '4';
    key.SetAltDown(true);
    key.SetEventObject(list);
    list->GetEventHandler()->ProcessEvent(key);
    theCommunication.commTimer()->Start();
    auto asked = [&](uint16_t channel) {
        for (const auto& r : rig->device.logRequests)
            if (r.first <= channel && channel < r.first + r.count)
                return int(r.word & 0xF);
        return -1;
    };
    for (int i = 0; i < 40 && asked(second.back()) != 3; ++i)
        eTestEnv::pumpEvents(25);
    for (size_t k = 0; k < second.size(); ++k) {
        EXPECT_EQ(asked(second[k]), 3) << names[k];
        EXPECT_EQ(g_memoryMap.getChannelFrequency(second[k]), 0x3333) << names[k];
    }
    EXPECT_EQ(asked(firstOutput), -1) << "the first output is not logged";
    EXPECT_EQ(g_memoryMap.getChannelFrequency(firstOutput), 0x7777);
    ASSERT_EQ(theUndoHistory()->stepCount(), stepsBefore + 1);
    EXPECT_EQ(theUndoHistory()->stepName(theUndoHistory()->stepCount() - 1), "Set Log Frequency");
}
