// The coil and injector wizards of the shipped definition's wizard blocks, in the running full
// front end on the bench's device: opened from the pane chooser, what they show, what OK writes
// and sends, undo, and the blocks they refuse.
#include "model/calibrationmanager/calibration_manager.h"
#include "full/childrenmanager/children_manager.h"
#include "model/configtreestructure/config_tree_structure.h"
#include "full/mdi/choose_pane_type.h"
#include "full/mdi/main_menus.h"
#include "full/mdi/main_tree_view.h"
#include "model/memorymap/memory_map.h"
#include "model/projectitems/undo_history.h"
#include "full/tables/child_table.h"
#include "foundation/dialog_sizing.h"
#include "support/ui/full_front_end.h"
#include "support/ui/modal_driver.h"
#include "support/ui/screen_dpi.h"
#include "ui/elements/calibration_wizards.h"
#include "ui/elements/dbw_wizard.h"
#include "model/calibrationmanager/dbw_export.h"
#include "foundation/chm_help.h"
#include "platform/folders.h"
#include "ui/propertygrid/property_grid.h"
#include "ui/table3d/table3d_tab.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace {

// Drives the preset wizards as a user would and compares four places afterwards: the memory map's
// raw cells and variables, the bench device's received bytes, the undo history and the saved
// project. A wizard is modal, so each test registers what to do inside it before opening it,
// either through the pane chooser or by running its block directly. Inside the dialog the handlers
// pick a preset and press a button; most results are checked once the dialog has closed. The
// throttle tests build on the same fixture and add whole-table comparison. A separate test covers
// the listing of throttle preset files.
class WizardBlocks : public eFullFrontEnd {
protected:
    void TearDown() override
    {
        // Some tests leave the screen at 1.5 times scale. The override is dropped before the scale
        // is set up again, so the next test does not inherit it.
        eFullFrontEnd::TearDown();
        clearDisplayOverride();
        initDpiScale();
    }
    static eParamBlock* block(const char* windowName) { return g_configTree.findParamBlock("Engine", windowName); }
    // Returns raw units, not milliseconds. An unknown table gives an empty row, so a caller that
    // depends on the cells should check the size first.
    static std::vector<int32_t> firstRow(const char* tableId)
    {
        std::vector<int32_t> row;
        const eMemoryMapTblEntry* table = g_memoryMap.findTable(tableId);
        for (int x = 0; table && x < table->width(); ++x)
            row.push_back(table->getRawCell(x, 0));
        return row;
    }
    // Looks in the triggerSystem scope only, and the id must exist there because the result is
    // used unchecked.
    static int32_t variable(const char* id) { return g_memoryMap.getVar("triggerSystem", id)->getRaw(); }
    // The device got the bytes: some applied packet holds the table's whole block.
    bool deviceHoldsTable(const char* tableId) const
    {
        const eMemoryMapTblEntry* table = g_memoryMap.findTable(tableId);
        const std::vector<uint8_t> block(table->header, table->header + table->blockSize);
        // The block may sit anywhere inside a payload, but it must be whole in one of them: a
        // table split over two payloads would not be found.
        for (const std::vector<uint8_t>& payload : rig->device.appliedPayloads)
            if (std::search(payload.begin(), payload.end(), block.begin(), block.end()) != payload.end())
                return true;
        return false;
    }
    // Chooses the entry the filter text finds in the frame's own chooser (Add pane).
    void chooseInAddPane(const wxString& filter)
    {
        // The menu event below does not return while the chooser is open. The queued call
        // therefore runs from the chooser's own event loop, when the dialog can be found among the
        // top-level windows.
        wxTheApp->CallAfter([filter] {
            eChoosePaneType* dialog = nullptr;
            for (wxWindow* w : wxTopLevelWindows)
                if ((dialog = dynamic_cast<eChoosePaneType*>(w)))
                    break;
            ASSERT_NE(dialog, nullptr);
            // ChangeValue sends no text event, so the filter has to be applied explicitly in the
            // next step.
            dialog->getFilterBox()->ChangeValue(filter);
            // The entry of that very label is selected ("throttle" finds the tables too).
            dialog->applyFilter(filter.Lower());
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
    // With four presets at indexes 0 to 3, the one added below gets index 4. That number is picked
    // in the wizard and expected in the variable later.
    ASSERT_EQ(theCalibrationManager.coils.getCount(), 4);
    // A preset of raw 20, 40 ... 240 twentieths: 1.0 ... 12.0 ms.
    eCoilsCal steps;
    steps.setName("Steps");
    for (int i = 0; i < 12; ++i)
        steps.setValue(i, 20 * (i + 1));
    theCalibrationManager.coils.add(steps);
    const std::vector<int32_t> before = firstRow("coilDwell");
    // Also proves that the table was found, since a missing one would give an empty row.
    ASSERT_EQ(before.size(), 12u);
    const int32_t storedBefore = variable("coilPreset");
    const size_t panesBefore = theChildrenManager.panes().size();

    wxString title;
    int shownSelection = -1;
    // Set up before the chooser is opened, because the handler runs while the wizard is on screen.
    // What it sees is kept in locals and compared after the dialog has closed.
    driveNextModal(
        [&](wxDialog& d) {
            auto& wizard = dynamic_cast<eCoilsWizard&>(d);
            title = wizard.GetTitle();
            // The property's value is the index in the preset list, so it can be compared directly
            // with the stored variable.
            shownSelection = int(wizard.grid->GetPropertyValue(wizard.presetRow()->property).GetLong());
            // Changes the value as a user's edit would, with the grid's change events, and returns
            // false if the grid rejects it.
            ASSERT_TRUE(wizard.grid->ChangePropertyValue(wizard.presetRow()->property, wxVariant(long(4))));
            clickButton(wizard.okButton);
        },
        "coils_wizard");
    chooseInAddPane("coils");
    EXPECT_EQ(title, "Coils");
    EXPECT_EQ(shownSelection, storedBefore);
    // No pane was made for the wizard.
    EXPECT_EQ(theChildrenManager.panes().size(), panesBefore);
    // The preset counts in twentieths and the table in tenths of a millisecond, so each value is
    // halved: raw 20 is 1.0 ms and becomes 10, raw 240 is 12.0 ms and becomes 120.
    EXPECT_EQ(firstRow("coilDwell"), (std::vector<int32_t>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120}));
    EXPECT_EQ(variable("coilPreset"), 4);
    EXPECT_TRUE(deviceHoldsTable("coilDwell"));
    const eMemoryMapVarEntry* preset = g_memoryMap.getVar("triggerSystem", "coilPreset");
    // Guards the index into the device's configuration below.
    ASSERT_GT(rig->device.config.size(), size_t(preset->offset));
    EXPECT_EQ(rig->device.config[size_t(preset->offset)], 4);

    // The table pane shows what the wizard wrote.
    auto* pane = dynamic_cast<eChildTable3D*>(
        eMainTreeView::openPane(*frame->getContainer(), theChildrenManager, "Table", "Engine/Coil dwell"));
    ASSERT_NE(pane, nullptr);
    eTestEnv::pumpEvents(100);
    ASSERT_NE(pane->currentTab(), nullptr);
    // The pane shows scaled values: the last cell's raw 120 divided by 10 is 12.0.
    EXPECT_FLOAT_EQ(pane->currentTab()->getModel().getCellValue(11, 0), 12.0f);
    // The project saved after it, kept for review.
    const std::string kept = eTestEnv::buildDir() + "/test-output/calibration";
    std::filesystem::create_directories(kept);
    ASSERT_TRUE(g_memoryMap.saveProjectFile(wxString::FromUTF8(kept + "/coils.kvq"), true));
    EXPECT_GT(std::filesystem::file_size(kept + "/coils.kvq"), 0u);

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
    for (const Case& c : cases)
        for (const double dpi : {1.0, 1.5}) {
            SCOPED_TRACE(std::string(c.windowName) + " at " + std::to_string(dpi));
            // 96 dots per inch is scale 1.0, and 1.5 gives 144.
            useScreenDpi(unsigned(96 * dpi));
            // Something else first, so that the preset visibly changes it.
            eMemoryMapTblEntry* table = g_memoryMap.findTable(c.tableId);
            for (int x = 0; x < 12; ++x)
                table->setRawCell(x, 0, 1);
            // Preset 0 is chosen below. Starting from 2 makes that a real change, and the final 0
            // can only come from the wizard.
            g_memoryMap.getVar("triggerSystem", c.variableId)->setRaw(2);
            std::vector<wxString> labels;
            driveNextModal(
                [&](wxDialog& d) {
                    auto& wizard = dynamic_cast<ePresetTableWizard&>(d);
                    for (unsigned i = 0; i < wizard.presetRow()->property->GetChoices().GetCount(); ++i)
                        labels.push_back(wizard.presetRow()->property->GetChoices().GetLabel(i));
                    ASSERT_TRUE(wizard.grid->ChangePropertyValue(wizard.presetRow()->property, wxVariant(long(0))));
                    clickButton(wizard.okButton);
                },
                dpi == 1.0 ? std::string(c.screenshot) : std::string(c.screenshot) + "_dpi_15");
            EXPECT_EQ(runBlockWizard(frame, *block(c.windowName)), wxID_OK);
            // The std::string on one side makes this a comparison of text; two plain char pointers
            // would be compared by address. The coil list has four presets, the injector list
            // three.
            ASSERT_EQ(labels.size(), c.windowName == std::string("coilsWizard") ? 4u : 3u);
            EXPECT_EQ(firstRow(c.tableId), c.row);
            EXPECT_EQ(variable(c.variableId), 0);
            // The project is saved and read back for one combination only, the coil wizard at
            // scale 1.0.
            if (dpi != 1.0 || c.windowName != std::string("coilsWizard"))
                continue;
            // The first shipped coil preset as applied, kept and read by Python's XML parser.
            const std::string kept = eTestEnv::buildDir() + "/test-output/calibration";
            std::filesystem::create_directories(kept);
            const std::string project = kept + "/coils_shipped.kvq";
            ASSERT_TRUE(g_memoryMap.saveProjectFile(wxString::FromUTF8(project), true));
            // Prints the table's cells and then the variable with its scope, one line each. Going
            // through another XML parser shows that the file can be read without the program's own
            // loader.
            const std::string reader = R"(import sys, zipfile
import xml.etree.ElementTree as ET
root = ET.fromstring(zipfile.ZipFile(sys.argv[1]).read("project.KESTREL"))
for table in root.iter("table"):
    if table.get("id") == "coilDwell":
        print("coilDwell", table.find("v").get("data"))
for scope in root.iter("scope"):
    for variable in scope.findall("variable"):
        if variable.get("id") == "coilPreset":
            print(scope.get("id"), "coilPreset", variable.get("value"))
)";
            eTestEnv::writeFile(kept + "/coils_shipped_reader.py", reader);
            std::string read;
            // Error output is merged into the captured text, so a Python traceback appears in the
            // failure message. The quotes keep paths with blanks in one piece.
            ASSERT_EQ(
                eTestEnv::run(eTestEnv::python() + " '" + kept + "/coils_shipped_reader.py' '" + project + "' 2>&1", &read),
                0)
                << read;
            // The variable's line starts with its scope, so a value stored under another scope
            // would fail too.
            EXPECT_EQ(read, "coilDwell 80 65 52 43 36 31 28 25 23 21 20 19\ntriggerSystem coilPreset 0\n");
        }
}

TEST_F(WizardBlocks, PresetPastTheListsEndWritesNothing)
{
    start();
    // The injector list has three presets, so index 200 has no entry.
    g_memoryMap.getVar("triggerSystem", "injectorPreset")->setRaw(200);
    const std::vector<int32_t> before = firstRow("injectorDeadTime");
    // Counted before the wizard runs, so that even a step that changes nothing would be noticed.
    const int stepsBefore = g_undoManager.stepCount();
    driveNextModal([](wxDialog& d) { clickButton(dynamic_cast<ePropertyWindow&>(d).okButton); }, "");
    // OK still closes the wizard normally: the unknown index is neither an error nor replaced by a
    // preset of the list.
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
    const Case cases[] = {
        {"noSuchTable", "coilPreset", "The table \"noSuchTable\" of \"Broken\" does not exist."},
        {"coilDwell", "noSuchVariable", "The variable \"noSuchVariable\" of \"Broken\" does not exist."},
        // Six cells in its first row.
        {"etcFriction", "coilPreset", "The table \"etcFriction\" has fewer than 12 cells in its first row."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        eParamBlock broken;
        // The scope is taken from the shipped block, so only the table or variable named in the
        // case can be the reason for the refusal.
        broken.scopeIndex = block("coilsWizard")->scopeIndex;
        broken.wndClass = "eCoilsWizard";
        broken.name = "Broken";
        broken.wndParam1 = c.table;
        broken.wndParam2 = c.variable;
        // Records would otherwise add up over the cases, and the check for exactly one message
        // would fail from the second case on.
        testPrompt().clear();
        // The answer is queued first because the message is shown inside the call below.
        testPrompt().pushButton(wxOK);
        // A refused block returns the same result as a cancelled wizard; the recorded message is
        // what tells them apart.
        EXPECT_EQ(runBlockWizard(frame, broken), wxID_CANCEL);
        ASSERT_EQ(testPrompt().records().size(), 1u);
        EXPECT_EQ(testPrompt().records()[0].message, c.message);
    }
}

TEST(ThrottlePresets, ListedFromEveryFolderSortedByName)
{
    const std::string folder = eTestEnv::freshFolder("dbw_presets");
    std::filesystem::create_directories(folder + "/sub");
    std::filesystem::create_directories(folder + "/.hidden");
    // Written out of order: the listing sorts them.
    eTestEnv::writeFile(folder + "/sub/B.jqt", "<project/>");
    // Covers two things at once: a hidden folder is searched, and the extension matches in
    // capitals.
    eTestEnv::writeFile(folder + "/.hidden/C.JQT", "<project/>");
    eTestEnv::writeFile(folder + "/A.jqt", "<project/>");
    eTestEnv::writeFile(folder + "/notes.txt", "x");
    // Only the last extension counts, so a backup of a preset is not listed.
    eTestEnv::writeFile(folder + "/D.jqt.bak", "x");
    std::vector<std::string> names;
    for (const wxString& path : listThrottlePresets(wxString::FromUTF8(folder)))
        names.push_back(path.utf8_string().substr(folder.size()));
    // The order goes by file name, not by path: sorted by path, "/.hidden/C.JQT" would come before
    // "/A.jqt".
    EXPECT_EQ(names, (std::vector<std::string>{"/A.jqt", "/sub/B.jqt", "/.hidden/C.JQT"}));
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(listThrottlePresets(wxString::FromUTF8(folder + "/none")).empty());
}

// Adds what the throttle tests need beyond a first row: a snapshot of a whole table, and friction
// tables with known wrong content.
class ThrottleWizard : public WizardBlocks {
protected:
    // Width and height come before the cells, so two snapshots also differ when only the table's
    // shape has changed. The cells follow row by row in raw units.
    static std::vector<int32_t> cells(const char* tableId)
    {
        std::vector<int32_t> all;
        const eMemoryMapTblEntry* table = g_memoryMap.findTable(tableId);
        all.push_back(table->width());
        all.push_back(table->height());
        for (int y = 0; y < table->rows(); ++y)
            for (int x = 0; x < table->width(); ++x)
                all.push_back(table->getRawCell(x, y));
        return all;
    }
    // Values rise along both axes, for example 7 at (0, 0) and 10 at (1, 2), so a reset that
    // misses some cells leaves a visible difference.
    static void disturbFriction()
    {
        for (const char* id : {"etcFriction", "etcFrictionChar"}) {
            eMemoryMapTblEntry* table = g_memoryMap.findTable(id);
            for (int y = 0; y < table->rows(); ++y)
                for (int x = 0; x < table->width(); ++x)
                    table->setRawCell(x, y, 7 + x + y);
        }
    }
};

TEST_F(ThrottleWizard, OkResetsTheFrictionTablesStoresAndSendsThePresetInOneUndoStep)
{
    start({"-dev"});
    const std::string exported = user("dbwCal.jqt");
    // The file must be absent at first, or finding it later would not prove that the wizard wrote
    // it.
    ASSERT_FALSE(std::filesystem::exists(exported));
    // Taken before anything is disturbed: these are the values that OK has to bring back.
    const std::vector<int32_t> frictionDefaults = cells("etcFriction");
    const std::vector<int32_t> characteristicDefaults = cells("etcFrictionChar");
    // The first run starts from preset 1 and switches to 0. The second starts from 0 and presses
    // OK without a change, which must still reset the tables.
    for (const int32_t chosen : {1, 0}) {
        SCOPED_TRACE(chosen);
        g_memoryMap.getVar("triggerSystem", "throttlePreset")->setRaw(chosen);
        disturbFriction();
        const std::vector<int32_t> friction = cells("etcFriction");
        const std::vector<int32_t> characteristic = cells("etcFrictionChar");
        // Makes sure the disturbed table really differs, otherwise the reset check below would
        // prove nothing.
        ASSERT_NE(friction, frictionDefaults);
        const int positionBefore = g_undoManager.position();
        std::vector<wxString> labels;
        bool exportedBeforeShown = false;
        driveNextModal(
            [&](wxDialog& d) {
                auto& wizard = dynamic_cast<eDBWWizard&>(d);
                // Looked up while the wizard is open, which shows that the export does not wait
                // for OK. Only the first run proves it, since the file then stays for the second.
                exportedBeforeShown = std::filesystem::exists(exported);
                for (unsigned i = 0; i < wizard.presetRow()->property->GetChoices().GetCount(); ++i)
                    labels.push_back(wizard.presetRow()->property->GetChoices().GetLabel(i));
                // The one stored already for the second run: the tables are reset all the same.
                if (chosen == 1)
                    ASSERT_TRUE(wizard.grid->ChangePropertyValue(wizard.presetRow()->property, wxVariant(long(0))));
                clickButton(wizard.okButton);
            },
            chosen == 1 ? "dbw_wizard" : "");
        chooseInAddPane("throttle");
        eTestEnv::pumpEvents(200);
        EXPECT_EQ(theHelp.lastTopic(), "dbwWarning");
        theHelp.OnQuit();
        EXPECT_TRUE(exportedBeforeShown);
        EXPECT_EQ(labels, (std::vector<wxString>{"Road throttle", "Sport throttle"}));
        EXPECT_EQ(cells("etcFriction"), frictionDefaults);
        EXPECT_EQ(cells("etcFrictionChar"), characteristicDefaults);
        EXPECT_EQ(variable("throttlePreset"), 0);
        const eMemoryMapVarEntry* preset = g_memoryMap.getVar("triggerSystem", "throttlePreset");
        ASSERT_GT(rig->device.config.size(), size_t(preset->offset));
        EXPECT_EQ(rig->device.config[size_t(preset->offset)], 0);
        // Both tables and the variable go into a single step, so the one undo below is enough to
        // bring back both tables.
        EXPECT_EQ(g_undoManager.position(), positionBefore + 1);
        g_undoManager.undo();
        EXPECT_EQ(cells("etcFriction"), friction);
        EXPECT_EQ(cells("etcFrictionChar"), characteristic);
    }
    // The developer export: a well-formed project document, kept for review.
    const std::string kept = eTestEnv::buildDir() + "/test-output/dbw_wizard";
    std::filesystem::create_directories(kept);
    // A copy from an earlier run may still be in the build folder, and without this option
    // copy_file would fail on it.
    std::filesystem::copy_file(exported, kept + "/dbwCal.jqt", std::filesystem::copy_options::overwrite_existing);
    // xmllint returns a nonzero code when the document is not well-formed.
    EXPECT_EQ(eTestEnv::run("xmllint --noout " + kept + "/dbwCal.jqt"), 0);
    std::string shape;
    // The script is passed in double quotes to the shell, so its own strings use single quotes. It
    // prints the root's tag and version, the first scope, and the ids of the variables and tables.
    ASSERT_EQ(eTestEnv::run(eTestEnv::python() + " -c \"import xml.etree.ElementTree as E; r=E.parse('" + kept +
                                "/dbwCal.jqt').getroot(); s=r.find('variables/scope'); "
                                "print(r.tag, r.get('version'), s.get('id'), [v.get('id') for v in s], "
                                "[t.get('id') for t in r.find('tables')])\"",
                            &shape),
              0);
    EXPECT_EQ(shape, "project 1.0 triggerSystem ['etcPositionMin', 'etcPositionMax'] ['etcFriction', 'etcFrictionChar']\n");
}

TEST_F(ThrottleWizard, WithoutDeveloperModeNothingIsWrittenAndAMissingVariableIsRefused)
{
    // Started without the developer switch, which is what must keep the export from being written.
    start();
    for (const double dpi : {1.0, 1.5}) {
        useScreenDpi(unsigned(96 * dpi));
        driveNextModal([](wxDialog& d) { clickButton(dynamic_cast<ePropertyWindow&>(d).cancelButton); },
                       dpi == 1.0 ? "" : "dbw_wizard_dpi_15");
        EXPECT_EQ(runBlockWizard(frame, *block("dbwWizard")), wxID_CANCEL);
        EXPECT_FALSE(std::filesystem::exists(user("dbwCal.jqt")));
    }

    eParamBlock broken;
    broken.scopeIndex = block("dbwWizard")->scopeIndex;
    broken.wndClass = "eDBWWizard";
    broken.name = "Throttle";
    // No table is named in this block, and the message is still about the variable: unlike the
    // coil wizard, this one does not ask for a table there.
    broken.wndParam2 = "noSuchVariable";
    testPrompt().clear();
    testPrompt().pushButton(wxOK);
    EXPECT_EQ(runBlockWizard(frame, broken), wxID_CANCEL);
    ASSERT_EQ(testPrompt().records().size(), 1u);
    EXPECT_EQ(testPrompt().records()[0].message, "The variable \"noSuchVariable\" of \"Throttle\" does not exist.");
}

} // namespace
