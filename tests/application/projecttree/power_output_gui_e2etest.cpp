// The power output and blinkers module dialogs end to end in the full front end with the power
// family's kinds on the bench: New Power Output (New Blinkers Module) from the project tree,
// its pins entered, OK; undo and redo through the frame; the project saved through the frame
// holds the records.
#include "application/projecttree/project_tree_window.h"
#include "application/projectitems/adapter_manager.h"
#include "application/projectitems/blinkers_module_adapter.h"
#include "application/projectitems/element_settings.h"
#include "application/projectitems/output_adapter.h"
#include "foundation/build_settings.h"
#include "support/ui/control_events.h"
#include "support/ui/full_front_end.h"
#include "support/ui/modal_driver.h"
#include "ui/elements/blinkers_module_dialog.h"
#include "ui/elements/output_editor_dialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Widens the set of element kinds for these tests and puts it back afterwards. Its helpers send
// the same command and tool events that the frame and the tree get from a user.
class PowerOutputEndToEnd : public eFullFrontEnd {
protected:
    void SetUp() override
    {
        eFullFrontEnd::SetUp();
        // Set before the test calls start(), so that the power unit's kinds are there when the
        // front end comes up.
        adapterFamilyBits = deliveredElementFamilyBit | powerUnitElementFamilyBit;
    }
    void TearDown() override
    {
        eFullFrontEnd::TearDown();
        // Restored after the front end has gone, and the adapters are then created again from the
        // restored bits, so the extra kinds do not reach later tests.
        adapterFamilyBits = elementFamilyBits();
        g_adapterManager.createAdapters();
    }
    std::string folder() const { return eTestEnv::buildDir() + "/test-output/outputs"; }
    void command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        frame->GetEventHandler()->ProcessEvent(event);
        eTestEnv::pumpEvents(30);
    }
    void addFromTree(int kind)
    {
        // The tree's tools are numbered from firstKindToolId by kind. The event opens a modal
        // dialog, so its driver has to be queued before this call.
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
        // Removes the file of an earlier run, so that finding it after the command proves this
        // save.
        fs::remove(saved);
        // Old prompts are cleared before the path is queued as the answer to the save question.
        testPrompt().clear();
        testPrompt().pushText(wxString::FromUTF8(saved));
        command(wxID_SAVEAS);
        EXPECT_TRUE(fs::exists(saved));
        const std::string script = eTestEnv::freshFolder("element-reader") + "/members.py";
        // Reads each file in the archive as XML and looks only at variables directly inside an
        // item. Members an item does not have are left out, the rest keep the order asked for, and
        // the lines are sorted, so the result does not depend on the order of the elements in the
        // file.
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
        // The script splits its arguments at commas and the shell gets them in single quotes, so
        // names and members may contain neither.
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
    const uint32_t before = outputs->getCount();
    // Queued first, since the tool event below opens the dialog and does not return until it has
    // closed.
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
            // SetValue sends no event for a radio button, so the one a click would cause is sent
            // by hand.
            wxCommandEvent picked(wxEVT_RADIOBUTTON, dialog->defaultRadio->GetId());
            picked.SetEventObject(dialog->defaultRadio);
            dialog->defaultRadio->GetEventHandler()->ProcessEvent(picked);
            clickButton(dialog->okButton);
            // If OK did not close the dialog, for instance because an entry was refused, it is
            // ended here. The count check below then fails and the test does not wait forever.
            if (d.IsModal())
                d.EndModal(5101);
        },
        "output_editor_full");
    wxCommandEvent add(wxEVT_TOOL, firstKindToolId + outputKind);
    add.SetEventObject(g_projectTreeWindow);
    g_projectTreeWindow->GetEventHandler()->ProcessEvent(add);
    eTestEnv::pumpEvents(50);
    ASSERT_EQ(outputs->getCount(), before + 1);
    // The new output goes to the end of the list, so its index is the former count.
    const int32_t i = int32_t(before);
    const eOutputSettings s = getOutputSettings(i);
    EXPECT_EQ(getOutputName(i), "o_fan");
    EXPECT_EQ(s.output1, 5);
    // Currents are stored in tenths and times in hundredths: 12.5 becomes 125, 0.5 becomes 5, an
    // inrush current of 20 becomes 200, and an inrush time of 0.5 becomes 50.
    EXPECT_EQ(s.maxCurrent, 125);
    EXPECT_EQ(s.minCurrent, 5);
    EXPECT_EQ(s.inrushCurrent, 200);
    EXPECT_EQ(s.inrushTime, 50);
    EXPECT_EQ(s.channel, 1);

    command(wxID_UNDO);
    EXPECT_EQ(outputs->getCount(), before);
    command(wxID_REDO);
    // Must hold before the settings at index i are read again, as that item exists only if redo
    // brought it back.
    ASSERT_EQ(outputs->getCount(), before + 1);
    EXPECT_EQ(getOutputSettings(i).output1, 5);

    // The file holds the channel by name, so the value 1 checked above appears as "one".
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
    // Only the module's name, two pins and the flash time are entered; the two outputs have to be
    // made by the dialog itself.
    driveNextModal(
        [](wxDialog& d) {
            auto* dialog = dynamic_cast<eBlinkersModuleDialog*>(&d);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(d.GetTitle(), "New Blinkers Module");
            dialog->nameText->SetValue("b_turn");
            choose(dialog->pinChoice[0], 14);
            choose(dialog->pinChoice[1], 15);
            dialog->flashTimeSpin->SetValue(0.4);
            clickButton(dialog->okButton);
            if (d.IsModal())
                d.EndModal(5101);
        },
        "blinkers_module_full");
    addFromTree(blinkersKind);
    ASSERT_EQ(blinkers->getCount(), modulesBefore + 1);
    // One OK adds the module and an output for each side. Their names come from the module's name,
    // b_turn giving o_turn_left and o_turn_right.
    ASSERT_EQ(outputs->getCount(), outputsBefore + 2);
    EXPECT_EQ(getOutputName(int32_t(outputsBefore)), "o_turn_left");
    EXPECT_EQ(getOutputName(int32_t(outputsBefore) + 1), "o_turn_right");

    command(wxID_UNDO);
    EXPECT_EQ(blinkers->getCount(), modulesBefore);
    EXPECT_EQ(outputs->getCount(), outputsBefore) << "one step took back the module and both outputs";
    command(wxID_REDO);
    EXPECT_EQ(blinkers->getCount(), modulesBefore + 1);
    // Redo has to bring back both outputs as well as the module, since the saved file is checked
    // for all three.
    ASSERT_EQ(outputs->getCount(), outputsBefore + 2);

    // The module has neither output1 nor channel, so its line shows only flashTime, with 0.4
    // stored as 40. Each output's channel refers to the module by name, which shows that the link
    // between them is saved too.
    EXPECT_EQ(savedMembers("blinkers.kvq", {"b_turn", "o_turn_left", "o_turn_right"},
                           "output1,channel,flashTime"),
              "b_turn flashTime=40\n"
              "o_turn_left output1=14 channel=b_turn.leftOut\n"
              "o_turn_right output1=15 channel=b_turn.rightOut\n");
}

} // namespace
