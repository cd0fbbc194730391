// The variables dialog behind the generic element dialog, end to end in the full front end on
// the bench: New Timer from the project tree, a channel picked by the row's button, a number
// typed, OK; the project saved through the frame holds both values in the timer's item.
#include "full/projecttree/project_tree_window.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/custom_adapter.h"
#include "support/ui/full_front_end.h"
#include "support/ui/modal_driver.h"
#include "ui/dialogs/choose_channel_dialog.h"
#include "ui/elements/adapter_variables_dialog.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

class VariablesDialogEndToEnd : public eFullFrontEnd {
protected:
    std::string folder() const { return eTestEnv::buildDir() + "/test-output/variables_dialog"; }
};

TEST_F(VariablesDialogEndToEnd, NewTimerTakesAPickedChannelAndATypedNumberIntoTheSavedProject)
{
    start();
    frame->loadDesktops();
    eTestEnv::pumpEvents(50);
    ASSERT_NE(g_projectTreeWindow, nullptr);
    fs::create_directories(folder());
    wxString picked, shownChannel;
    driveNextModal(
        [&](wxDialog& d) {
            auto* dialog = dynamic_cast<eAdapterVariablesDialog*>(&d);
            ASSERT_NE(dialog, nullptr);
            wxPGProperty* channel = dialog->rowOf("startChannel");
            ASSERT_NE(channel, nullptr);
            dialog->grid()->ChangePropertyValue(dialog->rowOf("name"), wxString("Wash timer"));
            dialog->grid()->SelectProperty(channel, true);
            // The row's button: the chooser, answered with its first channel.
            testPrompt().pushModal([&](wxDialog& shown) {
                auto& chooser = static_cast<eChooseChannelDialog&>(shown);
                picked = chooser.listCtrl->GetItemText(0);
                chooser.textCtrl->SetValue(picked);
                return int(wxID_OK);
            });
            wxCommandEvent press(wxEVT_BUTTON, dialog->grid()->GetId());
            press.SetEventObject(dialog->grid());
            dialog->GetEventHandler()->ProcessEvent(press);
            shownChannel = channel->GetValueAsString();
            dialog->grid()->ChangePropertyValue(dialog->rowOf("limitMinutes"), 7L);
            clickButton(dialog->okButton);
        },
        "variables_dialog_timer");
    wxCommandEvent add(wxEVT_TOOL, firstKindToolId + timerKind);
    add.SetEventObject(g_projectTreeWindow);
    g_projectTreeWindow->GetEventHandler()->ProcessEvent(add);
    eTestEnv::pumpEvents(50);
    ASSERT_FALSE(picked.empty());
    EXPECT_EQ(shownChannel, picked);
    eCustomAdapter& timers = *g_adapterManager.adapters[timerKind];
    ASSERT_EQ(timers.getCount(), 1u);
    const int32_t code = timers.structure->findField("startChannel")->getRaw(timers.getElementData(0));
    EXPECT_NE(code, 2);
    EXPECT_EQ(timers.structure->findField("limitMinutes")->getRaw(timers.getElementData(0)), 7);

    const std::string saved = folder() + "/timer.kvq";
    fs::remove(saved);
    testPrompt().clear();
    testPrompt().pushText(wxString::FromUTF8(saved));
    wxCommandEvent save(wxEVT_MENU, wxID_SAVEAS);
    frame->GetEventHandler()->ProcessEvent(save);
    eTestEnv::pumpEvents(30);
    ASSERT_TRUE(fs::exists(saved));
    // Every element carrying the timer's name, and the values beside it.
    const std::string script = eTestEnv::freshFolder("variables-dialog-reader") + "/timer.py";
    eTestEnv::writeFile(script, R"(
import sys, zipfile, xml.etree.ElementTree as ET
found = []
with zipfile.ZipFile(sys.argv[1]) as archive:
    for member in archive.namelist():
        root = ET.fromstring(archive.read(member))
        for item in root.iter():
            values = {v.get("id"): v.get("value") for v in item if v.get("id")}
            if values.get("name") == "Wash timer":
                found.append("%s %s" % (values.get("startChannel"), values.get("limitMinutes")))
print("\n".join(found))
)");
    std::string output;
    ASSERT_EQ(eTestEnv::run(eTestEnv::python() + " '" + script + "' '" + saved + "'", &output), 0) << output;
    // Channels are kept by name in the project.
    EXPECT_EQ(output, picked.utf8_string() + " 7\n");
}

} // namespace
