// KestrelDeskFull on the bench's device: New CAN message object from the project tree opens
// its dialog, which shows the frames the device captures for it, and its tool saves the object
// as a CANX file; New CAN input shows the captured frame in its dialog and is saved with the
// project; the CAN export, digital input and alarm open their own dialogs.
#include "full/childrenmanager/children_manager.h"
#include "full/projecttree/project_tree_window.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/canbus_mob_adapter.h"
#include "support/ui/control_events.h"
#include "support/ui/full_front_end.h"
#include "support/ui/modal_driver.h"
#include "ui/elements/canbus_export_dialog.h"
#include "ui/elements/canbus_input_dialog.h"
#include "ui/elements/canbus_mob_dialog.h"
#include "ui/elements/dashboard_alarm_dialog.h"
#include "ui/wx/treelistctrl/tree_list_ctrl2.h"
#include "ui/elements/digital_input_dialog.h"
#include "model/projectitems/canbus_export_adapter.h"
#include "model/projectitems/canbus_input_adapter.h"
#include "model/projectitems/dashboard_alarm_adapter.h"
#include "foundation/configuration.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/config.h>
#include <wx/stattext.h>
#include <wx/propgrid/property.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace {

// Drives the live front end through the project tree. Each test starts the program, queues a
// handler for the next modal dialog and then calls addElement, which opens that dialog and returns
// once the handler has ended it. The two capture tests keep the dialog open until frames have
// arrived, read its fields, and afterwards check that the packet listener and the device's capture
// are off again. Counts taken from the adapters beforehand show whether OK kept an element or
// Cancel left none; where one is kept, the old count is also its index.
class CanMobOnTheBench : public eLiveFullFrontEnd {
protected:
    // The program started on the bench with its desktop; its project tree.
    eProjectTreeWindow* startWithTree()
    {
        // The desktops are loaded and events pumped before the pane is looked up, because the tree
        // is found among the loaded panes.
        start();
        frame->loadDesktops();
        startLoop();
        eTestEnv::pumpEvents(100);
        // The cast gives null for a pane of another type, so every test asserts the pointer before
        // it uses the tree.
        return dynamic_cast<eProjectTreeWindow*>(theChildrenManager.findPaneByKind("ProjectTree"));
    }
};

TEST_F(CanMobOnTheBench, NewMessageObjectShowsTheBenchsFramesAndSavesItsCanx)
{
    eProjectTreeWindow* tree = startWithTree();
    ASSERT_NE(tree, nullptr);
    auto* mobs = dynamic_cast<eCanbusMobAdapter*>(g_adapterManager.adapters[mobKind]);
    ASSERT_NE(mobs, nullptr);
    const uint32_t before = mobs->getCount();

    const std::string folder = eTestEnv::buildDir() + "/test-output/can_elements";
    std::filesystem::create_directories(folder);
    const std::string canx = folder + "/mob.canx";
    // A file left by an earlier run would let the exists check below pass although nothing was
    // saved.
    std::filesystem::remove(canx);

    // The handler fills these by reference while the dialog is open and they are checked after it
    // has closed, so they have to outlive the addElement call.
    std::string length, firstByte;
    bool capturing = false;
    // The handler must be queued before addElement, since the dialog runs modally inside that
    // call. The handler shows the dialog itself and passes on the result of ShowModal.
    testPrompt().pushModal([&](wxDialog& d) {
        auto& dialog = dynamic_cast<eCanbusMobDialog&>(d);
        wxTimer guard;
        // A dialog that does not end by itself is cancelled after 20 seconds, so a failure ends in
        // the checks below and not in a hanging test. EndModal is valid only while the dialog is
        // modal, hence the test before it.
        guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (d.IsModal())
                d.EndModal(wxID_CANCEL);
        });
        guard.StartOnce(20000);
        // The steps are queued for the modal loop that ShowModal starts below; run at once, they
        // would work on a dialog that is not yet shown.
        d.CallAfter([&] {
            dialog.m_baseId->SetValue(0x120);
            // SetValue on a spin control sends no event, so one is made by hand for the dialog to
            // take up the identifier 0x120.
            wxSpinEvent spin(wxEVT_SPINCTRL, dialog.m_baseId->GetId());
            spin.SetEventObject(dialog.m_baseId);
            dialog.m_baseId->GetEventHandler()->ProcessEvent(spin);
            // The device's records arrive with the live log, polled by the thread.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(8);
            // A row without a frame shows "?" as its length. The wait ends when that changes or
            // after 8 seconds, well inside the 20 of the guard, and it pumps events because the
            // dialog can update only while they are handled.
            while (dialog.m_rowLength[0]->GetValue() == "?" && std::chrono::steady_clock::now() < until)
                eTestEnv::pumpEvents(50);
            // The loop watched the length alone, so more events are handled before the length and
            // the first data byte are read together.
            eTestEnv::pumpEvents(300);
            // This has to be read while the dialog is open, because the capture is expected to be
            // off once it has closed.
            capturing = dialog.isCapturing();
            length = dialog.m_rowLength[0]->GetValue().utf8_string();
            firstByte = dialog.m_rowData[0][0]->GetValue().utf8_string();
            EXPECT_LAYOUT_OK(&d);
            eTestEnv::saveScreenshot(&d, "can_mob_dialog");
            // The answer is queued before the tool event, as saving asks for the file name while
            // that event is still being processed.
            testPrompt().pushText(wxString::FromUTF8(canx));
            wxCommandEvent tool(wxEVT_TOOL, eCanbusMobDialog::saveCanxToolId);
            tool.SetEventObject(dialog.toolBar());
            dialog.GetEventHandler()->ProcessEvent(tool);
            clickButton(d.FindWindow(wxID_OK));
        });
        return d.ShowModal();
    });
    tree->addElement(mobKind);
    eTestEnv::pumpEvents(100);

    EXPECT_TRUE(capturing);
    EXPECT_EQ(length, "8");
    EXPECT_EQ(firstByte.size(), 2u);
    EXPECT_NE(firstByte, "??");
    EXPECT_EQ(mobs->getCount(), before + 1);
    ASSERT_TRUE(std::filesystem::exists(canx));
    const std::string text = eTestEnv::readFile(canx);
    EXPECT_NE(text.find("<mob "), std::string::npos) << text;
    // Closing the dialog must undo both halves of the capture: the listener on the log store and
    // the capturing state of the device.
    EXPECT_EQ(theLogStore.getPacketListener(), nullptr);
    EXPECT_FALSE(rig->device.capturing);
}

// Drives the next CAN input dialog: the first message object, the name, the layout, OK.
void driveNewInput(const wxString& name, int layout, const std::string& screenshot, std::string& firstByte,
                   std::string& result)
{
    // This only queues the handler; the dialog opens when the caller adds a CAN input. The name,
    // layout and screenshot are copied, but firstByte and result are references and must live
    // until that addElement call has returned.
    testPrompt().pushModal([=, &firstByte, &result](wxDialog& d) {
        auto& dialog = dynamic_cast<eCanbusInputDialog&>(d);
        wxTimer guard;
        guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            // This guard reports the failure itself, since the callers' checks would not tell a
            // dialog that hung from one that showed no frame.
            ADD_FAILURE() << "the dialog did not end";
            if (d.IsModal())
                d.EndModal(wxID_CANCEL);
        });
        guard.StartOnce(20000);
        d.CallAfter([&, name, layout, screenshot] {
            dialog.m_nameText->SetValue(name);
            // Entry 0 can be chosen because the test has made sure that the project holds at least
            // one message object.
            choose(dialog.m_messageObjectChoice, 0);
            choose(dialog.m_dataFormatChoice, layout);
            // The device's records arrive with the live log, polled by the thread.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(8);
            while (dialog.m_testByteText[0]->GetValue() == "??" && std::chrono::steady_clock::now() < until)
                eTestEnv::pumpEvents(50);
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

// New CAN inputs show the frame the device captures for the chosen object; OK stores them, and
// the project saved afterwards holds both.
TEST_F(CanMobOnTheBench, NewInputsShowTheCapturedFrameAndAreSavedWithTheProject)
{
    eProjectTreeWindow* tree = startWithTree();
    ASSERT_NE(tree, nullptr);
    auto* mobs = dynamic_cast<eCanbusMobAdapter*>(g_adapterManager.adapters[mobKind]);
    auto* inputs = dynamic_cast<eCanbusInputAdapter*>(g_adapterManager.adapters[canInputKind]);
    ASSERT_NE(mobs, nullptr);
    ASSERT_NE(inputs, nullptr);
    // An input needs a message object to refer to. If the project has none, one with identifier
    // 0x640 is added, and it becomes element 0.
    if (mobs->getCount() == 0) {
        eCanbusMobSettings settings;
        settings.identifier = 0x640;
        ASSERT_GE(mobs->addMessageObject("m_bench", settings), 0);
        mobs->uploadItem(0);
    }
    // Written before either dialog opens, so that both find the test capture setting switched on.
    theConfiguration.regConfig().Write(canInputTestCaptureKey, true);
    const uint32_t before = inputs->getCount();

    std::string firstByte, result, customByte, customResult;
    // One queued handler serves one dialog, so each drive call is followed by its own addElement.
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
    // This is an assertion because the lines after it read the elements at before and before + 1.
    ASSERT_EQ(inputs->getCount(), before + 2);
    EXPECT_EQ(inputs->getName(int32_t(before)), "c_bench");
    EXPECT_EQ(inputs->getName(int32_t(before + 1)), "c_custom");
    // The stored number is not the position in the layout list: entry 2 was chosen, and the raw
    // value is 4 or 5.
    const int32_t custom = inputs->inputMember("dataFormat")->getRaw(inputs->getElementData(int32_t(before + 1)));
    EXPECT_TRUE(custom == 4 || custom == 5) << custom;
    EXPECT_EQ(theLogStore.getPacketListener(), nullptr);
    EXPECT_FALSE(rig->device.capturing);

    const std::string folder = eTestEnv::buildDir() + "/test-output/can_elements";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/inputs.kvq";
    std::filesystem::remove(path);
    testPrompt().pushText(wxString::FromUTF8(path));
    wxCommandEvent save(wxEVT_MENU, wxID_SAVEAS);
    frame->GetEventHandler()->ProcessEvent(save);
    eTestEnv::pumpEvents(50);
    ASSERT_TRUE(std::filesystem::exists(path));
    const std::string folderOut = eTestEnv::freshFolder("can_input_bench_unzip");
    // The project file is a zip archive, so the names cannot be searched for in its packed bytes.
    // All unpacked files are joined into one string, and it does not matter which of them holds
    // the inputs.
    ASSERT_EQ(eTestEnv::run("cd '" + folderOut + "' && unzip -q '" + path + "'"), 0);
    std::string all;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folderOut))
        if (entry.is_regular_file())
            all += eTestEnv::readFile(entry.path().string());
    EXPECT_NE(all.find("c_bench"), std::string::npos);
    EXPECT_NE(all.find("c_custom"), std::string::npos);
}

// New CAN export from the project tree opens its own dialog; Cancel adds nothing.
TEST_F(CanMobOnTheBench, NewCanExportOpensItsDialog)
{
    eProjectTreeWindow* tree = startWithTree();
    ASSERT_NE(tree, nullptr);
    auto* exports = dynamic_cast<eCanbusExportAdapter*>(g_adapterManager.adapters[canExportKind]);
    ASSERT_NE(exports, nullptr);
    const uint32_t before = exports->getCount();
    bool ownDialog = false;
    driveNextModal(
        [&](wxDialog& d) {
            // Another kind of dialog gives null and leaves the flag false, yet it is still
            // cancelled, so addElement returns and the test can report it.
            ownDialog = dynamic_cast<eCanbusExportDialog*>(&d) != nullptr;
            clickButton(d.FindWindow(wxID_CANCEL));
        },
        "can_export_dialog");
    tree->addElement(canExportKind);
    eTestEnv::pumpEvents(100);
    EXPECT_TRUE(ownDialog);
    EXPECT_EQ(exports->getCount(), before);
}

// The digital input and the alarm open their own dialogs from the tree: OK on a new input
// keeps it, Cancel on a new alarm leaves none.
TEST_F(CanMobOnTheBench, NewDigitalInputAndAlarmOpenTheirOwnDialogs)
{
    eProjectTreeWindow* tree = startWithTree();
    ASSERT_NE(tree, nullptr);
    eCustomAdapter& inputs = *g_adapterManager.adapters[digitalInputKind];
    eCustomAdapter& alarms = *g_adapterManager.adapters[alarmKind];
    ASSERT_TRUE(inputs.present);
    ASSERT_TRUE(alarms.present);
    const uint32_t inputsBefore = inputs.getCount();
    const uint32_t alarmsBefore = alarms.getCount();
    bool inputDialog = false;
    driveNextModal(
        [&](wxDialog& d) {
            inputDialog = dynamic_cast<eDigitalInputDialog*>(&d) != nullptr;
            clickButton(d.FindWindow(wxID_OK));
            // If OK was refused, the dialog is still modal. Cancel then ends it, and the count
            // check below fails where the test would otherwise wait.
            if (d.IsModal())
                clickButton(d.FindWindow(wxID_CANCEL));
        },
        "digital_input_dialog_full_front_end");
    tree->addElement(digitalInputKind);
    eTestEnv::pumpEvents(100);
    EXPECT_TRUE(inputDialog);
    EXPECT_EQ(inputs.getCount(), inputsBefore + 1);

    bool alarmDialog = false;
    driveNextModal(
        [&](wxDialog& d) {
            alarmDialog = dynamic_cast<eDashboardAlarmDialog*>(&d) != nullptr;
            clickButton(d.FindWindow(wxID_CANCEL));
        },
        "alarm_dialog_full_front_end");
    tree->addElement(alarmKind);
    eTestEnv::pumpEvents(100);
    EXPECT_TRUE(alarmDialog);
    EXPECT_EQ(alarms.getCount(), alarmsBefore);
}

// A new alarm, kept with OK as it comes (a warning with its text): the tree says "Warning", as
// the dialog's type list named it.
TEST_F(CanMobOnTheBench, ANewAlarmReadsAsAWarningInTheTree)
{
    eProjectTreeWindow* tree = startWithTree();
    ASSERT_NE(tree, nullptr);
    auto* alarms = dynamic_cast<eDashboardAlarmAdapter*>(g_adapterManager.adapters[alarmKind]);
    ASSERT_NE(alarms, nullptr);
    const uint32_t before = alarms->getCount();
    wxString typeShown;
    driveNextModal(
        [&](wxDialog& d) {
            auto& dialog = dynamic_cast<eDashboardAlarmDialog&>(d);
            // Without a type row the string stays empty, and the comparison with "Warning" below
            // fails.
            if (wxPGProperty* type = dialog.rowOf("type"))
                typeShown = type->GetValueAsString();
            // The new alarm is already in the project while its dialog is open, as the last
            // element: with no alarm before, the count is now 1 and its index 0. The text goes
            // straight into its data, not through a dialog row.
            alarms->structure->findField("text")->setString(wxString("Low oil"),
                                                            alarms->getElementData(int32_t(alarms->getCount()) - 1));
            // Queued before the click, because the question comes up while OK is being handled.
            testPrompt().pushButton(wxOK);  // "Continue anyway" without a channel
            clickButton(d.FindWindow(wxID_OK));
        },
        "alarm_dialog_new_warning");
    tree->addElement(alarmKind);
    eTestEnv::pumpEvents(200);
    ASSERT_EQ(alarms->getCount(), before + 1);
    const int32_t i = int32_t(before);
    EXPECT_EQ(typeShown, "Warning");
    EXPECT_TRUE(alarms->getDetailsText(i).StartsWith("Warning: ")) << alarms->getDetailsText(i);
    wxTreeListCtrl2* rows = tree->getTree();
    // The row is searched for by the alarm's name, and column 2 of it holds the details text that
    // was checked above.
    const wxTreeItemId row = rows->FindItem(rows->GetRootItem(), alarms->getName(i));
    ASSERT_TRUE(row.IsOk());
    EXPECT_TRUE(rows->GetItemText(row, 2).StartsWith("Warning: ")) << rows->GetItemText(row, 2);
    // The picture with the details column in sight.
    rows->SetColumnWidth(0, 90);
    rows->SetColumnWidth(1, 90);
    eTestEnv::pumpEvents(200);
    eTestEnv::saveScreenshot(tree, "project_tree_new_alarm");
}

} // namespace
