// The power output, blinkers module and wipers module dialogs end to end in the full front end
// with the power family's kinds on the bench: New Power Output (New Blinkers Module, New
// Wipers Module) from the project tree, its pins entered, OK; undo and redo through the frame;
// after each step the bench device holds our variables; the project saved through the frame
// holds the records.
#include "full/projecttree/project_tree_window.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/analog_input_adapter.h"
#include "model/projectitems/blinkers_module_adapter.h"
#include "model/projectitems/element_settings.h"
#include "model/projectitems/function_adapters.h"
#include "model/projectitems/output_adapter.h"
#include "foundation/build_settings.h"
#include "support/ui/control_events.h"
#include "support/ui/full_front_end.h"
#include "support/ui/modal_driver.h"
#include "ui/elements/blinkers_module_dialog.h"
#include "ui/elements/output_editor_dialog.h"
#include "ui/elements/wipers_module_dialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Drives three element dialogs in a running front end and compares three copies of the outcome:
// the adapters' counts and settings, the variables held by the bench device, and the saved project
// file. A test starts the program, notes the counts, queues a handler for the next modal dialog
// and only then sends the tool event, because that event opens the dialog. Undo and redo go
// through the frame as menu commands, and the device is compared after each step. The fixture
// changes the global element families for its tests and restores them afterwards.
class PowerOutputEndToEnd : public eFullFrontEnd {
protected:
    void SetUp() override
    {
        eFullFrontEnd::SetUp();
        // Set before a test calls start(), so that the kinds of both families are there when the
        // test looks up its adapters.
        adapterFamilyBits = deliveredElementFamilyBit | powerUnitElementFamilyBit;
    }
    // Folder under test-output for the saved projects; a test that wants another one sets it
    // before savedMembers() runs.
    std::string outputFolder = "outputs";
    void TearDown() override
    {
        eFullFrontEnd::TearDown();
        // The family bits and the adapter manager are globals that outlive the test. The adapters
        // are built again after the bits are back, so that a later test does not meet this
        // fixture's set.
        adapterFamilyBits = elementFamilyBits();
        g_adapterManager.createAdapters();
    }
    std::string folder() const { return eTestEnv::buildDir() + "/test-output/" + outputFolder; }
    // Waits (at most 3 s) for the bench device's variables area to equal our working image,
    // then compares the two, naming the first variable that differs.
    void expectDeviceHoldsOurImage(const std::string& step)
    {
        const size_t used = g_memoryMap.variablesUsed;
        // Gives the index of the first differing byte, or used when the whole range agrees. A
        // device area shorter than ours counts as differing at its end, which also keeps
        // std::mismatch from reading past it: with 400 bytes used and 380 on the device the answer
        // is 380.
        const auto differsAt = [&]() -> size_t {
            const std::vector<uint8_t>& theirs = rig->device.config;
            if (theirs.size() < used)
                return theirs.size();
            const uint8_t* ours = g_memoryMap.working().variables();
            return size_t(std::mismatch(ours, ours + used, theirs.begin()).first - ours);
        };
        // At most 60 turns of 50 ms make the 3 s; the loop ends early once the images agree. The
        // comparison is made afresh each turn because pumping events lets the transfer go on.
        for (int waited = 0; waited < 60 && differsAt() != used; waited++)
            eTestEnv::pumpEvents(50);
        const size_t at = differsAt();
        std::string where;
        // Looks for the entry whose half-open range holds the byte. With an entry at offset 120 of
        // 4 bytes, byte 122 is reported as its name and " +2".
        for (int32_t v = 0; v < g_memoryMap.variables.getCount(); v++) {
            const eMemoryMapVarEntry& e = g_memoryMap.variables[v];
            if (size_t(e.offset) <= at && at < size_t(e.offset) + e.getSize())
                where = e.id.utf8_string() + " +" + std::to_string(at - size_t(e.offset));
        }
        // -1 stands for a side that has no byte at this place; it cannot be mistaken for a real
        // byte, which is 0 to 255.
        const int ours = at < used ? g_memoryMap.working().variables()[at] : -1;
        const int theirs = at < rig->device.config.size() ? rig->device.config[at] : -1;
        // An EXPECT, so that a mismatch is reported under its step's name and the later steps
        // still run.
        EXPECT_EQ(at, used) << step << ": the device's variables differ from ours at byte " << at << " (" << where
                            << ": ours " << ours << ", the device's " << theirs << ")";
    }
    void command(int id)
    {
        // ProcessEvent runs the handler before it returns; the pumping afterwards serves what the
        // handler left in the event queue.
        wxCommandEvent event(wxEVT_MENU, id);
        frame->GetEventHandler()->ProcessEvent(event);
        eTestEnv::pumpEvents(30);
    }
    void addFromTree(int kind)
    {
        // A kind's tool has the id firstKindToolId plus the kind. The dialog runs inside
        // ProcessEvent, so its handler must be queued with driveNextModal() before this is called.
        wxCommandEvent add(wxEVT_TOOL, firstKindToolId + kind);
        add.SetEventObject(g_projectTreeWindow);
        g_projectTreeWindow->GetEventHandler()->ProcessEvent(add);
        eTestEnv::pumpEvents(50);
    }
    // Saves the project through the frame and prints, for the items of the named elements,
    // the members asked for ("name member=value ..." a line).
    std::string savedMembers(const std::string& file, const std::vector<std::string>& names,
                             const std::string& members)
    {
        fs::create_directories(folder());
        const std::string saved = folder() + "/" + file;
        // A file left by an earlier run would satisfy the exists() check below even if nothing
        // were saved now.
        fs::remove(saved);
        testPrompt().clear();
        // The path is queued before the command because the save asks for it while the command is
        // being processed.
        testPrompt().pushText(wxString::FromUTF8(saved));
        command(wxID_SAVEAS);
        EXPECT_TRUE(fs::exists(saved));
        // The script reads the project as a zip archive and parses each member as XML. It prints
        // the members in the order asked for, leaves out those an item does not have, and sorts
        // the lines, so the expected text depends on neither the order in the file nor the order
        // of the names.
        const std::string script = eTestEnv::freshFolder("element-reader") + "/members.py";
        eTestEnv::writeFile(script, R"(
import sys, zipfile, xml.etree.ElementTree as ET
names = sys.argv[2].split(",")
members = sys.argv[3].split(",")
lines = []
with zipfile.ZipFile(sys.argv[1]) as archive:
    for member in archive.namelist():
        root = ET.fromstring(archive.read(member))
        for item in root.iter("item"):
            values = {v.get("id"): v.get("value") for v in item if v.tag == "variable"}
            if values.get("name") in names:
                lines.append(values.get("name") + " " + " ".join("%s=%s" % (k, values.get(k)) for k in members
                                                                 if k in values))
print("\n".join(sorted(lines)))
)");
        std::string joined;
        // The script splits its second argument at commas, so the names are joined the same way.
        for (const std::string& n : names)
            joined += (joined.empty() ? "" : ",") + n;
        std::string output;
        EXPECT_EQ(eTestEnv::run(eTestEnv::python() + " '" + script + "' '" + saved + "' '" + joined + "' '" + members +
                                    "'",
                                &output),
                  0)
            << output;
        return output;
    }
};

TEST_F(PowerOutputEndToEnd, ANewOutputFromTheTreeIsUndoneRedoneAndSaved)
{
    start();
    frame->loadDesktops();
    eTestEnv::pumpEvents(50);
    ASSERT_NE(g_projectTreeWindow, nullptr);
    auto* outputs = dynamic_cast<eOutputAdapter*>(g_adapterManager.adapters[outputKind]);
    ASSERT_TRUE(outputs && outputs->present);
    // New elements go to the end, so the count before the addition is also the index of the new
    // output.
    const uint32_t before = outputs->getCount();
    // Agreement before the first change means that a later mismatch belongs to the step that
    // reports it.
    expectDeviceHoldsOurImage("started");
    driveNextModal(
        [](wxDialog& d) {
            auto* dialog = dynamic_cast<eOutputEditorDialog*>(&d);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(d.GetTitle(), "New Power Output");
            dialog->nameText->SetValue("o_fan");
            choose(dialog->pinChoice[0], 5);
            dialog->inrushCurrentSpin->SetValue(20);
            dialog->inrushTimeSpin->SetValue(0.5);
            dialog->maxCurrentSpin->SetValue(12.5);
            dialog->minCurrentSpin->SetValue(0.5);
            dialog->defaultRadio->SetValue(true);
            // SetValue on a radio button sends no event in wxWidgets, so the click's event is sent
            // by hand for the dialog to react to the choice.
            wxCommandEvent picked(wxEVT_RADIOBUTTON, dialog->defaultRadio->GetId());
            picked.SetEventObject(dialog->defaultRadio);
            dialog->defaultRadio->GetEventHandler()->ProcessEvent(picked);
            clickButton(dialog->okButton);
            // If OK did not close the dialog, it is ended here, so that the test reaches its
            // checks instead of waiting in the modal loop.
            if (d.IsModal())
                d.EndModal(5101);
        },
        "output_editor_full");
    wxCommandEvent add(wxEVT_TOOL, firstKindToolId + outputKind);
    add.SetEventObject(g_projectTreeWindow);
    g_projectTreeWindow->GetEventHandler()->ProcessEvent(add);
    eTestEnv::pumpEvents(50);
    ASSERT_EQ(outputs->getCount(), before + 1);
    const int32_t i = int32_t(before);
    const eOutputSettings s = getOutputSettings(i);
    EXPECT_EQ(getOutputName(i), "o_fan");
    EXPECT_EQ(s.output1, 5);
    // Currents are stored in tenths and the inrush time in hundredths: 12.5 becomes 125, 0.5
    // becomes 5, 20 becomes 200, and a time of 0.5 becomes 50.
    EXPECT_EQ(s.maxCurrent, 125);
    EXPECT_EQ(s.minCurrent, 5);
    EXPECT_EQ(s.inrushCurrent, 200);
    EXPECT_EQ(s.inrushTime, 50);
    EXPECT_EQ(s.channel, 1);
    expectDeviceHoldsOurImage("output added");

    command(wxID_UNDO);
    EXPECT_EQ(outputs->getCount(), before);
    expectDeviceHoldsOurImage("undone");
    command(wxID_REDO);
    ASSERT_EQ(outputs->getCount(), before + 1);
    // Redo has to bring back the settings entered in the dialog, not just an element at this
    // index.
    EXPECT_EQ(getOutputSettings(i).output1, 5);
    expectDeviceHoldsOurImage("redone");

    // Saved after the redo, so the file must hold the output again. The channel that is 1 in
    // memory is written by its name, "one".
    EXPECT_EQ(savedMembers("outputs.kvq", {"o_fan"}, "output1,maxCurrent,minCurrent,inrushCurrent,inrushTime,channel"),
              "o_fan output1=5 maxCurrent=125 minCurrent=5 inrushCurrent=200 inrushTime=50 channel=one\n");
}

TEST_F(PowerOutputEndToEnd, ABlinkersModuleFromTheTreeIsOneUndoStepWithItsOutputs)
{
    start();
    frame->loadDesktops();
    eTestEnv::pumpEvents(50);
    ASSERT_NE(g_projectTreeWindow, nullptr);
    auto* outputs = dynamic_cast<eOutputAdapter*>(g_adapterManager.adapters[outputKind]);
    auto* blinkers = dynamic_cast<eBlinkersModuleAdapter*>(g_adapterManager.adapters[blinkersKind]);
    ASSERT_TRUE(outputs && outputs->present);
    ASSERT_TRUE(blinkers && blinkers->present);
    const uint32_t outputsBefore = outputs->getCount();
    const uint32_t modulesBefore = blinkers->getCount();
    expectDeviceHoldsOurImage("started");
    driveNextModal(
        [](wxDialog& d) {
            auto* dialog = dynamic_cast<eBlinkersModuleDialog*>(&d);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(d.GetTitle(), "New Blinkers Module");
            dialog->nameText->SetValue("b_turn");
            // The first pin ends up on the left output and the second on the right one, as the
            // saved records show.
            choose(dialog->pinChoice[0], 14);
            choose(dialog->pinChoice[1], 15);
            dialog->flashTimeSpin->SetValue(0.4);
            clickButton(dialog->okButton);
            if (d.IsModal())
                d.EndModal(5101);
        },
        "blinkers_module_full");
    addFromTree(blinkersKind);
    // Asserted before the outputs are read by index, since those indexes exist only if the module
    // brought its two outputs along.
    ASSERT_EQ(blinkers->getCount(), modulesBefore + 1);
    ASSERT_EQ(outputs->getCount(), outputsBefore + 2);
    // The outputs take their names from the module's: b_turn gives o_turn_left and o_turn_right,
    // in that order.
    EXPECT_EQ(getOutputName(int32_t(outputsBefore)), "o_turn_left");
    EXPECT_EQ(getOutputName(int32_t(outputsBefore) + 1), "o_turn_right");
    expectDeviceHoldsOurImage("module added");

    // A single undo has to remove three elements; if the outputs had steps of their own, some
    // would remain.
    command(wxID_UNDO);
    EXPECT_EQ(blinkers->getCount(), modulesBefore);
    EXPECT_EQ(outputs->getCount(), outputsBefore) << "one step took back the module and both outputs";
    expectDeviceHoldsOurImage("undone");
    command(wxID_REDO);
    EXPECT_EQ(blinkers->getCount(), modulesBefore + 1);
    ASSERT_EQ(outputs->getCount(), outputsBefore + 2);
    expectDeviceHoldsOurImage("redone");

    // Each output is tied to the module by a channel written as module name and channel name. The
    // flash time of 0.4 is stored as 40, and it appears only on the module's line because the
    // outputs have no such member.
    EXPECT_EQ(savedMembers("blinkers.kvq", {"b_turn", "o_turn_left", "o_turn_right"},
                           "output1,channel,flashTime"),
              "b_turn flashTime=40\n"
              "o_turn_left output1=14 channel=b_turn.leftOut\n"
              "o_turn_right output1=15 channel=b_turn.rightOut\n");
}

TEST_F(PowerOutputEndToEnd, AWipersModuleFromTheTreeIsOneUndoStepWithItsMotorsAndParkInput)
{
    outputFolder = "wipers";
    start();
    frame->loadDesktops();
    eTestEnv::pumpEvents(50);
    ASSERT_NE(g_projectTreeWindow, nullptr);
    auto* outputs = dynamic_cast<eOutputAdapter*>(g_adapterManager.adapters[outputKind]);
    auto* inputs = dynamic_cast<eAnalogInputAdapter*>(g_adapterManager.adapters[analogInputKind]);
    auto* wipers = dynamic_cast<eWipersModuleAdapter*>(g_adapterManager.adapters[wipersKind]);
    ASSERT_TRUE(outputs && outputs->present);
    ASSERT_TRUE(inputs && inputs->present);
    ASSERT_TRUE(wipers && wipers->present) << "the shipped definition offers the wipers module";
    ASSERT_GE(wipers->firstVariableIndex, 0);
    const uint32_t outputsBefore = outputs->getCount();
    const uint32_t inputsBefore = inputs->getCount();
    const uint32_t modulesBefore = wipers->getCount();
    expectDeviceHoldsOurImage("started");
    // A failed ASSERT inside the handler leaves only the handler, so this flag carries out to the
    // test whether the expected dialog was the one that opened.
    bool ownDialog = false;
    driveNextModal(
        [&ownDialog](wxDialog& d) {
            auto* dialog = dynamic_cast<eWipersModuleDialog*>(&d);
            ASSERT_NE(dialog, nullptr);
            ownDialog = true;
            EXPECT_EQ(d.GetTitle(), "New Wipers Module");
            dialog->m_name->SetValue("w_x");
            // The slow motor's pin is not chosen here; the check for pin 8 further down rests on
            // what the dialog proposes by itself.
            choose(dialog->m_fastPin, 3);
            choose(dialog->m_parkPin, 6);
            clickButton(dialog->m_ok);
            if (d.IsModal())
                d.EndModal(5101);
        },
        "wipers_module_full");
    addFromTree(wipersKind);
    ASSERT_TRUE(ownDialog);
    // Nothing but modal dialogs may have been shown: a message box or another question during the
    // addition fails here with its text.
    for (const ePromptRecord& r : testPrompt().records())
        EXPECT_EQ(r.kind, "modal") << r.message;
    testPrompt().clear();
    ASSERT_EQ(wipers->getCount(), modulesBefore + 1);
    ASSERT_EQ(outputs->getCount(), outputsBefore + 2);
    ASSERT_EQ(inputs->getCount(), inputsBefore + 1);
    const int32_t slow = int32_t(outputsBefore), fast = slow + 1, park = int32_t(inputsBefore);
    // The part after "w_" is carried into all three names: w_x gives o_x_slow, o_x_fast and
    // a_x_parkSw.
    EXPECT_EQ(getOutputName(slow), "o_x_slow");
    EXPECT_EQ(getOutputName(fast), "o_x_fast");
    EXPECT_EQ(getOutputSettings(slow).output1, 8);
    EXPECT_EQ(getOutputSettings(fast).output1, 3);
    EXPECT_EQ(inputs->getName(park), "a_x_parkSw");
    EXPECT_EQ(inputs->getInputPin(park), 6);
    // Only the pin of the park input was entered. The type, the pull setting and both voltages
    // come with the module and are fixed here as its defaults.
    EXPECT_EQ(inputs->getType(park), 0);
    EXPECT_EQ(inputs->getPullUpDown(park), 10);
    EXPECT_EQ(inputs->getVoltage1(park), 714);
    EXPECT_EQ(inputs->getVoltage2(park), 306);
    // The device holds the park input, both motors and the module as we do.
    expectDeviceHoldsOurImage("module added");

    // This one undo covers four elements: the module, two outputs and the analog input.
    command(wxID_UNDO);
    EXPECT_EQ(wipers->getCount(), modulesBefore);
    EXPECT_EQ(outputs->getCount(), outputsBefore) << "one step took back the module and both motors";
    EXPECT_EQ(inputs->getCount(), inputsBefore) << "and the park input";
    expectDeviceHoldsOurImage("undone");
    command(wxID_REDO);
    EXPECT_EQ(wipers->getCount(), modulesBefore + 1);
    ASSERT_EQ(outputs->getCount(), outputsBefore + 2);
    ASSERT_EQ(inputs->getCount(), inputsBefore + 1);
    expectDeviceHoldsOurImage("redone");

    // The links run both ways: the motors name the module's channels, while the module names the
    // park input as its switch. Sorting puts o_x_fast before o_x_slow although the names are
    // passed the other way round.
    EXPECT_EQ(savedMembers("wipers.kvq", {"w_x", "o_x_slow", "o_x_fast", "a_x_parkSw"},
                           "output1,channel,inputPin,pullupdn,voltage1,voltage2,parkSwitchChannel"),
              "a_x_parkSw inputPin=6 pullupdn=10 voltage1=714 voltage2=306\n"
              "o_x_fast output1=3 channel=w_x.fastOut\n"
              "o_x_slow output1=8 channel=w_x.slowOut\n"
              "w_x parkSwitchChannel=a_x_parkSw\n");
}

} // namespace
