// KestrelDeskFull on the bench's device: New CAN input from the project tree opens the CAN
// input dialog, which shows the frame the device captures for the chosen message object; OK
// stores the input, and the project saved afterwards holds both inputs made.
#include "application/childrenmanager/children_manager.h"
#include "application/projectitems/adapter_manager.h"
#include "application/projectitems/canbus_input_adapter.h"
#include "application/projectitems/canbus_mob_adapter.h"
#include "application/projecttree/project_tree_window.h"
#include "foundation/configuration.h"
#include "support/ui/full_front_end.h"
#include "support/ui/modal_driver.h"
#include "ui/elements/canbus_input_dialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/config.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace {

// Holds what both inputs of the test need: starting the front end with the project tree, and a
// driver that fills in the dialog while it is modal.
class CanInputOnTheBench : public eLiveFullFrontEnd {
protected:
    eProjectTreeWindow* startWithTree()
    {
        start();
        // The desktops bring the panes, so they are loaded before the tree is looked up. The cast
        // gives null when there is no such pane, which the test checks.
        frame->loadDesktops();
        startLoop();
        eTestEnv::pumpEvents(100);
        return dynamic_cast<eProjectTreeWindow*>(theChildrenManager.findPaneByKind("ProjectTree"));
    }
    static void choose(wxChoice* choice, int selection)
    {
        // SetSelection changes the control without sending an event, so the event a user's choice
        // would cause is made and processed here; without it the dialog would not react.
        choice->SetSelection(selection);
        wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
        event.SetEventObject(choice);
        event.SetInt(selection);
        choice->GetEventHandler()->ProcessEvent(event);
    }
    // Drives the next CAN input dialog: the first message object, the name, the layout, OK.
    void driveNewInput(const wxString& name, int layout, const std::string& screenshot, std::string& firstByte,
                       std::string& result)
    {
        // Only queues the handler, so this has to be called before the action that opens the
        // dialog. The two result strings are held by reference and must live until the dialog has
        // closed; the other arguments are copied.
        testPrompt().pushModal([=, &firstByte, &result](wxDialog& d) {
            auto& dialog = dynamic_cast<eCanbusInputDialog&>(d);
            // Keeps a dialog that never ends from hanging the run: after 20 seconds it records a
            // failure and cancels. That is longer than the 8-second wait below, so a slow device
            // alone does not trigger it.
            wxTimer guard;
            guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
                ADD_FAILURE() << "the dialog did not end";
                if (d.IsModal())
                    d.EndModal(wxID_CANCEL);
            });
            guard.StartOnce(20000);
            // Runs once the modal loop handles events, when the dialog is really open. The
            // references stay valid because ShowModal() below does not return before the dialog
            // ends.
            d.CallAfter([&, name, layout, screenshot] {
                dialog.m_nameText->SetValue(name);
                choose(dialog.m_messageObjectChoice, 0);
                choose(dialog.m_dataFormatChoice, layout);
                // The device's records arrive with the live log, polled by the thread.
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(8);
                while (dialog.m_testByteText[0]->GetValue() == "??" && std::chrono::steady_clock::now() < until)
                    eTestEnv::pumpEvents(50);
                // A little more time for the result label to follow the bytes; both are read
                // before OK closes the dialog.
                eTestEnv::pumpEvents(200);
                firstByte = dialog.m_testByteText[0]->GetValue().utf8_string();
                result = dialog.m_resultLabel->GetLabel().utf8_string();
                EXPECT_LAYOUT_OK(&d);
                eTestEnv::saveScreenshot(&d, screenshot);
                clickButton(dialog.m_buttonSizerOK);
            });
            return d.ShowModal();
        });
    }
};

TEST_F(CanInputOnTheBench, NewInputsShowTheCapturedFrameAndAreSavedWithTheProject)
{
    eProjectTreeWindow* tree = startWithTree();
    ASSERT_NE(tree, nullptr);
    auto* mobs = dynamic_cast<eCanbusMobAdapter*>(g_adapterManager.adapters[mobKind]);
    auto* inputs = dynamic_cast<eCanbusInputAdapter*>(g_adapterManager.adapters[canInputKind]);
    ASSERT_NE(mobs, nullptr);
    ASSERT_NE(inputs, nullptr);
    // The driver picks the first message object in the list, so there has to be one. A new one
    // gets index 0 because the list was empty, and that is the item uploaded.
    if (mobs->getCount() == 0) {
        eCanbusMobSettings settings;
        settings.identifier = 0x640;
        ASSERT_GE(mobs->addMessageObject("m_bench", settings), 0);
        mobs->uploadItem(0);
    }
    // Written before the first dialog opens, so that capturing is already on when the dialog
    // starts.
    theConfiguration.regConfig().Write(canInputTestCaptureKey, true);
    // The bench may already hold inputs, so the checks count from here and not from zero.
    const uint32_t before = inputs->getCount();

    std::string firstByte, result, customByte, customResult;
    driveNewInput("c_bench", 0, "can_input_dialog", firstByte, result);
    tree->addElement(canInputKind);
    eTestEnv::pumpEvents(100);
    driveNewInput("c_custom", 2, "can_input_custom", customByte, customResult);
    tree->addElement(canInputKind);
    eTestEnv::pumpEvents(100);

    EXPECT_EQ(firstByte.size(), 2u);
    EXPECT_NE(firstByte, "??");
    EXPECT_NE(result, "??");
    EXPECT_NE(customByte, "??");
    ASSERT_EQ(inputs->getCount(), before + 2);
    EXPECT_EQ(inputs->getName(int32_t(before)), "c_bench");
    EXPECT_EQ(inputs->getName(int32_t(before + 1)), "c_custom");
    // The stored value is not the position in the list: entry 2 was chosen, and the record must
    // hold 4 or 5.
    const int32_t custom = inputs->inputMember("dataFormat")->getRaw(inputs->getElementData(int32_t(before + 1)));
    EXPECT_TRUE(custom == 4 || custom == 5) << custom;
    // Closing the dialogs must have removed the packet listener and stopped the capture on the
    // device.
    EXPECT_EQ(theLogStore.getPacketListener(), nullptr);
    EXPECT_FALSE(rig->device.capturing);

    const std::string folder = eTestEnv::buildDir() + "/test-output/can_elements";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/inputs.kvq";
    // The output folder outlives a run, so an old file is removed first; otherwise its existence
    // would prove nothing about this save.
    std::filesystem::remove(path);
    // Queued as the answer to the file question that the save command will ask.
    testPrompt().pushText(wxString::FromUTF8(path));
    wxCommandEvent save(wxEVT_MENU, wxID_SAVEAS);
    frame->GetEventHandler()->ProcessEvent(save);
    eTestEnv::pumpEvents(50);
    ASSERT_TRUE(std::filesystem::exists(path));
    const std::string folderOut = eTestEnv::freshFolder("can_input_bench_unzip");
    ASSERT_EQ(eTestEnv::run("cd '" + folderOut + "' && unzip -q '" + path + "'"), 0);
    // The saved project is a zip archive. The contents of all its files are joined, so the search
    // for the names does not depend on which of them holds the inputs.
    std::string all;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folderOut))
        if (entry.is_regular_file())
            all += eTestEnv::readFile(entry.path().string());
    EXPECT_NE(all.find("c_bench"), std::string::npos);
    EXPECT_NE(all.find("c_custom"), std::string::npos);
}

} // namespace
