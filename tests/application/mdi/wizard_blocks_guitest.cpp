// The coil and injector wizards of the shipped definition's wizard blocks, in the running full
// front end on the bench's device: opened from the pane chooser, what they show, what OK writes
// and sends, undo, and the blocks they refuse.
#include "application/calibrationmanager/calibration_manager.h"
#include "application/childrenmanager/children_manager.h"
#include "application/configtreestructure/config_tree_structure.h"
#include "application/mdi/choose_pane_type.h"
#include "application/mdi/main_menus.h"
#include "application/mdi/main_tree_view.h"
#include "application/memorymap/memory_map.h"
#include "application/projectitems/undo_history.h"
#include "application/tables/child_table.h"
#include "foundation/dialog_sizing.h"
#include "support/ui/full_front_end.h"
#include "support/ui/modal_driver.h"
#include "support/ui/screen_dpi.h"
#include "ui/elements/calibration_wizards.h"
#include "ui/propertygrid/property_grid.h"
#include "ui/table3d/table3d_tab.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <vector>

namespace {

class WizardBlocks : public eFullFrontEnd {
protected:
    void TearDown() override
    {
        // The front end goes down while the test's DPI is still in force. The override is cleared
        // before initDpiScale(), so that the scale is worked out without it and the next test
        // doesn't inherit 1.5.
        eFullFrontEnd::TearDown();
        clearDisplayOverride();
        initDpiScale();
    }
    static eParamBlock* block(const char* windowName) { return g_configTree.findParamBlock("Engine", windowName); }
    // Reads row 0 in raw units, not in scaled ones. An unknown table gives an empty row instead of
    // a crash, so a caller that compares two rows should first check the size, or two empty rows
    // would match.
    static std::vector<int32_t> firstRow(const char* tableId)
    {
        std::vector<int32_t> row;
        const eMemoryMapTblEntry* table = g_memoryMap.findTable(tableId);
        for (int x = 0; table && x < table->width(); ++x)
            row.push_back(table->getRawCell(x, 0));
        return row;
    }
    // The id must exist in the "triggerSystem" scope, since the result of the lookup is used
    // directly.
    static int32_t variable(const char* id) { return g_memoryMap.getVar("triggerSystem", id)->getRaw(); }
    // The device got the bytes: some applied packet holds the table's whole block.
    bool deviceHoldsTable(const char* tableId) const
    {
        // The bytes sought are those the table has in memory at the time of the call, header
        // included, blockSize bytes in all. A block split over two payloads isn't found, and a
        // payload that carries more than the block still counts.
        const eMemoryMapTblEntry* table = g_memoryMap.findTable(tableId);
        const std::vector<uint8_t> block(table->header, table->header + table->blockSize);
        for (const std::vector<uint8_t>& payload : rig->device.appliedPayloads)
            if (std::search(payload.begin(), payload.end(), block.begin(), block.end()) != payload.end())
                return true;
        return false;
    }
    // Chooses the entry the filter text finds in the frame's own chooser (Add pane).
    void chooseInAddPane(const wxString& filter)
    {
        // Queued before the command is sent: the chooser holds up ProcessEvent() below until it is
        // closed, so the answer has to run from the chooser's own event loop.
        wxTheApp->CallAfter([filter] {
            eChoosePaneType* dialog = nullptr;
            for (wxWindow* w : wxTopLevelWindows)
                if ((dialog = dynamic_cast<eChoosePaneType*>(w)))
                    break;
            // A failed assertion here leaves the lambda alone. The test is marked as failed, but
            // chooseInAddPane() and its caller carry on.
            ASSERT_NE(dialog, nullptr);
            // ChangeValue() sends no text event, unlike SetValue(), so the filter has to be
            // applied by hand on the next line.
            dialog->getFilterBox()->ChangeValue(filter);
            dialog->applyFilter(wxString());
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            dialog->GetEventHandler()->ProcessEvent(ok);
        });
        wxCommandEvent add(wxEVT_MENU, cmdAddPane);
        frame->GetEventHandler()->ProcessEvent(add);
        eTestEnv::pumpEvents(100);
    }
};

TEST_F(WizardBlocks, CoilsFromTheChooserFillTheDwellTableAndUndoRestoresIt)
{
    start();
    ASSERT_TRUE(theCommunication.isConnected());
    // The presets already there take indexes 0 to 3, so the one added below gets index 4, the
    // value chosen in the wizard and expected in "coilPreset".
    ASSERT_EQ(theCalibrationManager.coils.getCount(), 4);
    // A preset of raw 20, 40 ... 240 twentieths: 1.0 ... 12.0 ms.
    eCoilsCal steps;
    steps.setName("Steps");
    for (int i = 0; i < 12; ++i)
        steps.setValue(i, 20 * (i + 1));
    theCalibrationManager.coils.add(steps);
    // Taken before the wizard runs, as the state that the undo at the end has to give back. The
    // size check after it rules out an empty row from a missing table.
    const std::vector<int32_t> before = firstRow("coilDwell");
    ASSERT_EQ(before.size(), 12u);
    const int32_t storedBefore = variable("coilPreset");
    const size_t panesBefore = theChildrenManager.panes().size();

    wxString title;
    int shownSelection = -1;
    // The driver is set up before the wizard is opened, because the wizard is modal and the call
    // that opens it returns after it has closed. The lambda fills locals by reference, which are
    // checked afterwards.
    driveNextModal(
        [&](wxDialog& d) {
            auto& wizard = dynamic_cast<eCoilsWizard&>(d);
            title = wizard.GetTitle();
            // Read before the change on the next line, so it is the selection the wizard opened
            // with, which has to match the stored variable.
            shownSelection = int(wizard.grid->GetPropertyValue(wizard.presetRow()->property).GetLong());
            ASSERT_TRUE(wizard.grid->ChangePropertyValue(wizard.presetRow()->property, wxVariant(long(4))));
            clickButton(wizard.okButton);
        },
        "coils_wizard");
    chooseInAddPane("coils");
    EXPECT_EQ(title, "Coils");
    EXPECT_EQ(shownSelection, storedBefore);
    // No pane was made for the wizard.
    EXPECT_EQ(theChildrenManager.panes().size(), panesBefore);
    // Preset and table differ in unit: raw 20 in twentieths is 1.0 ms, which is raw 10 in the
    // table's tenths, and the last, raw 240, is 12.0 ms or raw 120. A plain copy of the raw values
    // would fail here.
    EXPECT_EQ(firstRow("coilDwell"), (std::vector<int32_t>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120}));
    EXPECT_EQ(variable("coilPreset"), 4);
    EXPECT_TRUE(deviceHoldsTable("coilDwell"));
    const eMemoryMapVarEntry* preset = g_memoryMap.getVar("triggerSystem", "coilPreset");
    // Guards the index on the next line: the device's configuration must reach past the variable's
    // offset.
    ASSERT_GT(rig->device.config.size(), size_t(preset->offset));
    EXPECT_EQ(rig->device.config[size_t(preset->offset)], 4);

    // The table pane shows what the wizard wrote.
    auto* pane = dynamic_cast<eChildTable3D*>(
        eMainTreeView::openPane(*frame->getContainer(), theChildrenManager, "Table", "Engine/Coil dwell"));
    ASSERT_NE(pane, nullptr);
    eTestEnv::pumpEvents(100);
    ASSERT_NE(pane->currentTab(), nullptr);
    // Column 11 is the last of the twelve cells. The model gives scaled values, so raw 120 in
    // tenths reads as 12.0.
    EXPECT_FLOAT_EQ(pane->currentTab()->getModel().getCellValue(11, 0), 12.0f);

    // One undo step gives back the cells and the variable.
    g_undoManager.undo();
    eTestEnv::pumpEvents(50);
    EXPECT_EQ(firstRow("coilDwell"), before);
    EXPECT_EQ(variable("coilPreset"), storedBefore);
}

TEST_F(WizardBlocks, TheShippedPresetsAtBothScales)
{
    start();
    struct Case {
        const char* windowName;
        const char* screenshot;
        const char* tableId;
        const char* variableId;
        std::vector<int32_t> row;  // the first shipped preset in the table's raw units
    };
    const Case cases[] = {
        // "Pencil coil, small": 8.0 ms ... 1.9 ms, the table in tenths.
        {"coilsWizard", "coils_wizard", "coilDwell", "coilPreset", {80, 65, 52, 43, 36, 31, 28, 25, 23, 21, 20, 19}},
        // "High impedance, 250 cc/min": 3.00 ms ... 0.75 ms, the table in hundredths.
        {"injectorsWizard", "injectors_wizard", "injectorDeadTime", "injectorPreset",
         {300, 260, 220, 180, 150, 130, 110, 100, 90, 85, 80, 75}},
    };
    // All four passes share one running front end, so each has to set its own scale and starting
    // values.
    for (const Case& c : cases)
        for (const double dpi : {1.0, 1.5}) {
            SCOPED_TRACE(std::string(c.windowName) + " at " + std::to_string(dpi));
            // 96 is the base: factor 1.0 gives 96 DPI and 1.5 gives 144.
            useScreenDpi(unsigned(96 * dpi));
            // Something else first, so that the preset visibly changes it.
            eMemoryMapTblEntry* table = g_memoryMap.findTable(c.tableId);
            // Needed on the second pass too: the first has left the expected row in the table, and
            // without the reset a wizard that wrote nothing would pass.
            for (int x = 0; x < 12; ++x)
                table->setRawCell(x, 0, 1);
            // Index 2 is valid in both lists, which have 4 and 3 entries, and differs from the 0
            // chosen below, so choosing 0 is a real change.
            g_memoryMap.getVar("triggerSystem", c.variableId)->setRaw(2);
            std::vector<wxString> labels;
            driveNextModal(
                [&](wxDialog& d) {
                    // The cast to the shared base lets one driver serve both the coil and the
                    // injector wizard.
                    auto& wizard = dynamic_cast<ePresetTableWizard&>(d);
                    for (unsigned i = 0; i < wizard.presetRow()->property->GetChoices().GetCount(); ++i)
                        labels.push_back(wizard.presetRow()->property->GetChoices().GetLabel(i));
                    ASSERT_TRUE(wizard.grid->ChangePropertyValue(wizard.presetRow()->property, wxVariant(long(0))));
                    clickButton(wizard.okButton);
                },
                dpi == 1.0 ? std::string(c.screenshot) : std::string(c.screenshot) + "_dpi_15");
            // Runs the wizard straight from its block, without the chooser, and returns once the
            // driver has pressed OK.
            EXPECT_EQ(runBlockWizard(frame, *block(c.windowName)), wxID_OK);
            // One side is made a std::string so that the text is compared and not two pointers.
            ASSERT_EQ(labels.size(), c.windowName == std::string("coilsWizard") ? 4u : 3u);
            EXPECT_EQ(firstRow(c.tableId), c.row);
            EXPECT_EQ(variable(c.variableId), 0);
        }
}

TEST_F(WizardBlocks, PresetPastTheListsEndWritesNothing)
{
    start();
    // The injector list has three presets, indexes 0 to 2, so 200 selects none of them.
    g_memoryMap.getVar("triggerSystem", "injectorPreset")->setRaw(200);
    const std::vector<int32_t> before = firstRow("injectorDeadTime");
    const int stepsBefore = g_undoManager.stepCount();
    driveNextModal([](wxDialog& d) { clickButton(dynamic_cast<ePropertyWindow&>(d).okButton); }, "");
    // OK still closes the wizard as accepted. With no preset to take values from, the row, the
    // variable and the undo history must all stay as they were, so there isn't even an empty undo
    // step.
    EXPECT_EQ(runBlockWizard(frame, *block("injectorsWizard")), wxID_OK);
    EXPECT_EQ(firstRow("injectorDeadTime"), before);
    EXPECT_EQ(variable("injectorPreset"), 200);
    EXPECT_EQ(g_undoManager.stepCount(), stepsBefore);
}

TEST_F(WizardBlocks, BlocksWithoutTheirTableOrVariableAreRefused)
{
    start();
    struct Case {
        const char* table;
        const char* variable;
        const char* message;
    };
    // Each case breaks one thing and keeps the other parameter valid, so the message shows which
    // check refused the block.
    const Case cases[] = {
        {"noSuchTable", "coilPreset", "The table \"noSuchTable\" of \"Broken\" does not exist."},
        {"coilDwell", "noSuchVariable", "The variable \"noSuchVariable\" of \"Broken\" does not exist."},
        // Six cells in its first row.
        {"etcFriction", "coilPreset", "The table \"etcFriction\" has fewer than 12 cells in its first row."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        eParamBlock broken;
        // The scope comes from the real coil block, so "coilPreset" can be found and a refusal is
        // down to the parameter under test.
        broken.scopeIndex = block("coilsWizard")->scopeIndex;
        broken.wndClass = "eCoilsWizard";
        broken.name = "Broken";
        broken.wndParam1 = c.table;
        broken.wndParam2 = c.variable;
        testPrompt().clear();
        // The refusal is a message box, answered from this queue. No modal driver is set up, as
        // the wizard itself must not open.
        testPrompt().pushButton(wxOK);
        // A refused block gives the same result as a cancelled wizard, so the message is what
        // tells the two apart.
        EXPECT_EQ(runBlockWizard(frame, broken), wxID_CANCEL);
        ASSERT_EQ(testPrompt().records().size(), 1u);
        EXPECT_EQ(testPrompt().records()[0].message, c.message);
    }
}

} // namespace
