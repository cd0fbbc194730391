// The power family's outputs in the full front end on the bench (the adapters made with the
// power family's bit): a double click on a free pin of the output monitor asks for a new
// output on that pin; an output named "Fan" on pin 5 labels the output emulator's fifth row
// while it exists, and its deletion reaches the open emulator.
#include "application/mdi/main_menus.h"
#include "application/mdi/main_tree_view.h"
#include "application/memorymap/memory_map.h"
#include "application/monitors/output_emulator_window.h"
#include "application/monitors/output_monitor_window.h"
#include "application/projectitems/adapter_manager.h"
#include "application/projectitems/element_settings.h"
#include "application/projectitems/operation_commands.h"
#include "application/projectitems/operation_tables.h"
#include "core/comm_thread.h"
#include "support/ui/full_front_end.h"

#include <wx/listctrl.h>
#include <wx/propgrid/propgrid.h>

namespace {

class PowerOutputs : public eFullFrontEnd {
protected:
    void SetUp() override
    {
        eFullFrontEnd::SetUp();
        // The family bits are set before start(), so that the adapters it works with include the
        // power outputs. The check on present below confirms it.
        adapterFamilyBits = deliveredElementFamilyBit | powerUnitElementFamilyBit;
        start();
        // With the timer stopped, no communication tick comes between the steps of a test while
        // events are pumped.
        theCommunication.commTimer()->Stop();
        ASSERT_TRUE(outputs().present);
    }
    void TearDown() override
    {
        // The editor installed by a test captures that test's locals by reference, so it is
        // replaced before the front end is torn down.
        installOperationEditor(previousEditor);
        eFullFrontEnd::TearDown();
        // The normal bits come first and the adapters are then made again from them, or later
        // tests would still see the power family.
        adapterFamilyBits = elementFamilyBits();
        g_adapterManager.createAdapters();
    }
    // Looked up afresh on each call, because createAdapters() may replace what the array holds.
    static eCustomAdapter& outputs() { return *g_adapterManager.adapters[outputKind]; }
    static void setFlag(int value) { g_memoryMap.getVar("emulator", "outputEmulatorEnabled")->setRaw(value); }

    eOperationEditor previousEditor;
};

} // namespace

TEST_F(PowerOutputs, aDoubleClickOnAFreePinAsksForANewOutputOnIt)
{
    std::vector<std::pair<wxString, int>> asked;
    // Takes the place of the editor dialog: it notes the title and the proposed pin, then answers
    // as if the user had cancelled.
    previousEditor = installOperationEditor([&](eOperationEditorRequest& r) {
        asked.emplace_back(r.title, int(r.output.output1));
        return itemDialogCancel;
    });
    auto* pane = paneFromMenu<eOutputMonitorWindow>(cmdOutputMonitor);
    ASSERT_NE(pane, nullptr);
    ASSERT_FALSE(pane->isSymbolMode());
    wxListCtrl* list = pane->getList();
    ASSERT_GT(list->GetItemCount(), 4);
    // Rows count from 0 and pins from 1, so row 4 is "O5", and 5 is the pin the request has to
    // carry.
    EXPECT_EQ(list->GetItemText(4, 0), "O5");
    // The event is made by hand and sent to the list's own handler, so no real mouse click is
    // needed. The row is passed in m_itemIndex.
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
    // A local copy: setting output1 changes nothing in the configuration until
    // writeOutputSettings() below. That call waits until the pane is open, so that the edit has a
    // pane to notify.
    eOutputSettings fan = getOutputSettings(0);
    fan.output1 = 5;
    setFlag(0);
    eContainerPane* made = eMainTreeView::createPane(frame, "Variables", "Emulator/outputEmulator");
    auto* pane = dynamic_cast<eOutputEmulatorWindow*>(made);
    ASSERT_NE(pane, nullptr);
    writeOutputSettings(0, fan);
    EXPECT_TRUE(pane->getNeedsUpdate()) << "an edit reaches the open pane";
    // Called directly instead of waiting for the timer, so the update happens at a known point.
    pane->onRefreshTimer();
    // The property names count from 0: pin 5 is "emulatedOutputs4", and "emulatedOutputs5" is its
    // neighbour, which must stay without the name.
    wxPGProperty* row = pane->getGrid()->GetPropertyByName("emulatedOutputs4");
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->GetLabel().EndsWith("  -  Fan")) << row->GetLabel();
    EXPECT_FALSE(row->IsEnabled()) << "emulation off";
    EXPECT_EQ(pane->getGrid()->GetPropertyByName("emulatedOutputs5")->GetLabel().Find("Fan"), wxNOT_FOUND);
    setFlag(1);
    // The flag was set straight in memory, so the pane is rebuilt by hand to take it up.
    pane->rebuild();
    EXPECT_TRUE(pane->getGrid()->GetPropertyByName("emulatedOutputs4")->IsEnabled());

    ASSERT_TRUE(outputs().deleteItems(0, 1, nullptr));
    rebuildOperationTables();
    EXPECT_TRUE(pane->getNeedsUpdate()) << "a deletion reaches the open pane";
    pane->onRefreshTimer();
    // The row is fetched again by name, because the refresh may have made the grid's properties
    // anew and left the old pointer stale.
    row = pane->getGrid()->GetPropertyByName("emulatedOutputs4");
    EXPECT_EQ(row->GetLabel().Find("Fan"), wxNOT_FOUND) << row->GetLabel();
    // The flag is still 1 here, so the row is disabled because its output is gone and not because
    // emulation is off.
    EXPECT_FALSE(row->IsEnabled());
    setFlag(0);
    made->Destroy();
}
