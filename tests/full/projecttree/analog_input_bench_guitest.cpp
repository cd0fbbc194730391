// KestrelDeskFull on the bench's device: New Analog Input from the project tree opens the
// analog input dialog; a table sensor filled by the pressure or the temperature wizard from
// the shipped library reaches the device and is kept in a saved project; one undo takes the
// new input with its table back.
#include "full/childrenmanager/children_manager.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/table_entry.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/analog_input_adapter.h"
#include "model/logmap/log_map.h"
#include "model/memorymap/config_image.h"
#include "model/projectitems/undo_history.h"
#include "full/projecttree/project_tree_window.h"
#include "support/ui/control_events.h"
#include "support/ui/full_front_end.h"
#include "support/ui/modal_driver.h"
#include "ui/elements/analog_input_dialog.h"
#include "ui/elements/pressure_wizard.h"
#include "ui/elements/temperature_wizard.h"
#include "ui/propertygrid/property_grid.h"

#include <wx/choice.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Runs the full front end against the bench's device. A test starts it with startWithTree(),
// queues handlers for the dialogs, adds an input through the tree and then compares three places:
// the adapter's values, the working memory map and what the device holds or was sent.
class AnalogInputOnTheBench : public eLiveFullFrontEnd {
protected:
    // Returns null if there is no project tree pane or it has another type, so callers assert on
    // the result. The pane is looked up last, after the desktops are loaded and pending events
    // handled.
    eProjectTreeWindow* startWithTree()
    {
        start();
        frame->loadDesktops();
        startLoop();
        eTestEnv::pumpEvents(100);
        return dynamic_cast<eProjectTreeWindow*>(theChildrenManager.findPaneByKind("ProjectTree"));
    }
    // Whether some packet the device applied carries the bytes.
    bool deviceReceived(const std::vector<uint8_t>& bytes) const
    {
        // Each payload is searched on its own: 2, 3 is found in 1, 2, 3, 4, but not when one
        // packet ends with 2 and the next begins with 3.
        for (const std::vector<uint8_t>& p : rig->device.appliedPayloads)
            if (std::search(p.begin(), p.end(), bytes.begin(), bytes.end()) != p.end())
                return true;
        return false;
    }
    static std::vector<uint8_t> block(const eMemoryMapTblEntry& t)
    {
        // The two pointers are taken as a range, giving a copy of blockSize bytes beginning at the
        // header.
        return {t.header, t.header + t.blockSize};
    }
    void saveProjectAs(const std::string& folderName, const std::string& file)
    {
        const std::string folder = eTestEnv::buildDir() + "/test-output/" + folderName;
        std::filesystem::create_directories(folder);
        const std::string path = folder + "/" + file;
        // A file left by an earlier run would satisfy the check at the end without anything being
        // saved.
        std::filesystem::remove(path);
        // The path is queued before the menu event, which asks for it.
        testPrompt().pushText(wxString::FromUTF8(path));
        wxCommandEvent save(wxEVT_MENU, wxID_SAVEAS);
        frame->GetEventHandler()->ProcessEvent(save);
        eTestEnv::pumpEvents(100);
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
    }
};

TEST_F(AnalogInputOnTheBench, APressureSensorOnA3ReachesTheDeviceAndUndoTakesItBack)
{
    eProjectTreeWindow* tree = startWithTree();
    ASSERT_NE(tree, nullptr);
    auto* inputs = dynamic_cast<eAnalogInputAdapter*>(g_adapterManager.adapters[analogInputKind]);
    ASSERT_NE(inputs, nullptr);
    // The index is used below to address the table list, so it must not be negative.
    ASSERT_GE(inputs->firstTableIndex, 0);
    const uint32_t before = inputs->getCount();
    // A new input is appended, so its index is the count before adding. The same index, counted
    // from the first table and the first variable, finds its table and its element.
    const int32_t i = int32_t(before);
    eMemoryMapTblEntry& table = g_memoryMap.tables[inputs->firstTableIndex + i];
    // The slot must start empty, or the width of 2 later would not prove that the wizard filled
    // it.
    ASSERT_EQ(table.width(), 0);
    // A copy of the whole variables section, so that undo is checked for every byte and not only
    // for the new element.
    const std::vector<uint8_t> variablesBefore(g_memoryMap.working().variables(),
                                               g_memoryMap.working().variables() + imageLayout::variablesSize);

    bool ownDialog = false;
    wxString preset;
    // Queued before addElement(), which opens the dialog. This handler in turn queues the one for
    // the wizard.
    driveNextModal(
        [&](wxDialog& d) {
            auto* dialog = dynamic_cast<eAnalogInputDialog*>(&d);
            ownDialog = dialog != nullptr;
            // An unexpected dialog is cancelled so that the test can go on and fail on ownDialog,
            // instead of waiting in a modal loop.
            if (!dialog) {
                clickButton(d.FindWindow(wxID_CANCEL));
                return;
            }
            // Entries count from zero, so 2 is the third pin, A3; the axis channel is checked
            // against it below.
            choose(dialog->m_pin, 2);
            choose(dialog->m_type, 4);
            driveNextModal(
                [&](wxDialog& w) {
                    auto& p = dynamic_cast<ePressureWizard&>(w);
                    // The shipped library's "0-10 bar": 0.5 V .. 4.5 V to 0 .. 10 bar.
                    p.grid->ChangePropertyValue(p.presetRow->property, 2L);
                    // Reads the chosen entry's text back, so a changed order in the library shows
                    // up as a wrong name.
                    preset = p.grid->GetPropertyValueAsString(p.presetRow->property);
                    clickButton(p.FindWindow(wxID_OK));
                    // Still modal means OK was refused; cancelling lets the checks below report it
                    // rather than leaving the test stuck.
                    if (p.IsModal())
                        clickButton(p.FindWindow(wxID_CANCEL));
                },
                "");
            wxCommandEvent wizard(wxEVT_MENU, analogPressureWizardId);
            dialog->GetEventHandler()->ProcessEvent(wizard);
            // Reached once the wizard has closed, because ProcessEvent() returns only after its
            // modal loop.
            clickButton(d.FindWindow(wxID_OK));
            if (d.IsModal())
                clickButton(d.FindWindow(wxID_CANCEL));
        },
        "");
    tree->addElement(analogInputKind);
    eTestEnv::pumpEvents(300);

    ASSERT_TRUE(ownDialog);
    EXPECT_EQ(preset, "0-10 bar");
    ASSERT_EQ(inputs->getCount(), before + 1);
    EXPECT_EQ(inputs->getInputPin(i), 2);
    EXPECT_EQ(inputs->getType(i), 4);
    EXPECT_EQ(inputs->getDecimalPlaces(i), 2);
    ASSERT_EQ(table.width(), 2);
    // The axis is in millivolts: 0.5 V is 500 and 4.5 V is 4500.
    EXPECT_EQ(table.xAxis.rawBin(0), 500);
    EXPECT_EQ(table.xAxis.rawBin(1), 4500);
    EXPECT_EQ(table.getRawCell(0, 0), 0);
    // Cells are scaled by the two decimal places, so 10 bar is stored as 1000.
    EXPECT_EQ(table.getRawCell(1, 0), 1000);
    EXPECT_EQ(table.xAxis.channel, g_logMap.findDeviceChannel("a3.voltage"));
    // The device holds the element as we do, and received the table's block.
    const eMemoryMapVarEntry& element = g_memoryMap.variables[inputs->firstVariableIndex + i];
    // Points into the working image and copies nothing, so the same comparison after undo and redo
    // sees the bytes of that moment.
    const uint8_t* ours = g_memoryMap.working().variables() + element.offset;
    // The comparison reads this far into the device's configuration, so its size is checked first.
    ASSERT_GE(rig->device.config.size(), size_t(element.offset + element.getSize()));
    EXPECT_TRUE(std::equal(ours, ours + element.getSize(), rig->device.config.begin() + element.offset));
    EXPECT_TRUE(deviceReceived(block(table)));

    // One undo takes element and table back, on the device too; redo brings both again.
    g_undoManager.undo();
    eTestEnv::pumpEvents(200);
    EXPECT_EQ(inputs->getCount(), before);
    EXPECT_EQ(table.width(), 0);
    const std::vector<uint8_t> variablesUndone(g_memoryMap.working().variables(),
                                               g_memoryMap.working().variables() + imageLayout::variablesSize);
    EXPECT_EQ(variablesUndone, variablesBefore);
    // The device must have followed the undo: its bytes are compared with the restored ones.
    EXPECT_TRUE(std::equal(ours, ours + element.getSize(), rig->device.config.begin() + element.offset));
    g_undoManager.redo();
    eTestEnv::pumpEvents(200);
    EXPECT_EQ(inputs->getCount(), before + 1);
    EXPECT_EQ(table.width(), 2);
    EXPECT_EQ(table.getRawCell(1, 0), 1000);
    EXPECT_TRUE(std::equal(ours, ours + element.getSize(), rig->device.config.begin() + element.offset));

    // Saved after the redo, so the project contains the input and its table.
    saveProjectAs("analog_inputs", "pressure.kvq");
}

TEST_F(AnalogInputOnTheBench, TheTemperatureWizardWritesTheTableTheDeviceReceives)
{
    eProjectTreeWindow* tree = startWithTree();
    ASSERT_NE(tree, nullptr);
    auto* inputs = dynamic_cast<eAnalogInputAdapter*>(g_adapterManager.adapters[analogInputKind]);
    ASSERT_NE(inputs, nullptr);
    const int32_t i = int32_t(inputs->getCount());
    eMemoryMapTblEntry& table = g_memoryMap.tables[inputs->firstTableIndex + i];
    int32_t firstPoint = 0;
    driveNextModal(
        [&](wxDialog& d) {
            auto* dialog = dynamic_cast<eAnalogInputDialog*>(&d);
            ASSERT_NE(dialog, nullptr);
            choose(dialog->m_pin, 0);
            // One decimal place is set before the wizard runs, and must still hold after it.
            spinTo(dialog->m_decimals, 1);
            choose(dialog->m_type, 4);
            driveNextModal(
                [&](wxDialog& w) {
                    auto& t = dynamic_cast<eTemperatureWizard&>(w);
                    // Copied while the wizard exists, since it is checked after the dialogs are
                    // gone.
                    firstPoint = t.temperature[0];
                    clickButton(t.FindWindow(wxID_OK));
                    if (t.IsModal())
                        clickButton(t.FindWindow(wxID_CANCEL));
                },
                "");
            wxCommandEvent wizard(wxEVT_MENU, analogTemperatureWizardId);
            dialog->GetEventHandler()->ProcessEvent(wizard);
            clickButton(d.FindWindow(wxID_OK));
            if (d.IsModal())
                clickButton(d.FindWindow(wxID_CANCEL));
        },
        "");
    tree->addElement(analogInputKind);
    eTestEnv::pumpEvents(300);

    ASSERT_EQ(int32_t(inputs->getCount()), i + 1);
    EXPECT_EQ(firstPoint, -40) << "the shipped library's first sensor";
    EXPECT_EQ(inputs->getType(i), 4);
    EXPECT_EQ(inputs->getDecimalPlaces(i), 1);
    ASSERT_EQ(table.width(), 20);
    // The table has no second axis: its height is 0, yet its cells are read with row 0.
    EXPECT_EQ(table.height(), 0);
    EXPECT_EQ(table.xAxis.rawBin(0), 0);
    // The last of 20 columns has index 19, and 5000 millivolts is 5 V.
    EXPECT_EQ(table.xAxis.rawBin(19), 5000);
    // Colder at a higher voltage: the thermistor's resistance falls as it warms.
    EXPECT_GT(table.getRawCell(0, 0), table.getRawCell(19, 0));
    // Compares the finished block, header included, with what the device was sent.
    EXPECT_TRUE(deviceReceived(block(table)));
    saveProjectAs("temperature_wizard", "sensor.kvq");
}

} // namespace
