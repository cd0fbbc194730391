// The project tree's commands as the user starts them: grouping and ungrouping, drops onto
// groups, grouped elements and empty space, the stored expansion of message objects, the CAN
// database import's routing and a CANX file through its chooser, and the keys pressed in the
// tree.
#include "project_tree_fixture.h"
#include "foundation/chm_help.h"
#include "support/ui/modal_driver.h"
#include "ui/candatabase/import_canx_dialog.h"
#include "ui/elements/canbus_mob_dialog.h"

#include <wx/choice.h>
#include <wx/textctrl.h>

#include <wx/button.h>
#include <wx/textdlg.h>
#include <wx/uiaction.h>

namespace {

// Runs the project tree's commands on a pane over adapters that most tests fill directly, and
// checks the model, the rows and the names of the undo steps. Element indexes start at 0, but a
// group number is the group's index plus 1, and 0 means the top level. A command acts on the
// selection, so the tests select or rebuild first, and answers to dialogs are queued before the
// command that opens them.
class ProjectTreeCommands : public ProjectTree {
protected:
    static void answerGroupName(const char* name)
    {
        // The cast relies on the next modal being the text entry for the name. The lambda keeps
        // only the pointer, so the name must live until the dialog opens, as a string literal
        // does. Returning wxID_OK stands for pressing OK.
        testPrompt().pushModal([name](wxDialog& d) {
            static_cast<wxTextEntryDialog&>(d).SetValue(name);
            return int(wxID_OK);
        });
    }
};

TEST_F(ProjectTreeCommands, UngroupMovesMembersToTheTopAndDeletesTheGroup)
{
    ASSERT_EQ(groups().appendItem("g_lights", 0), 0);
    groups().setExpanded(0, true);
    for (const char* n : {"f_a", "f_b", "f_c"})
        kind(functionKind).appendItem(n, 1);
    eProjectTreeWindow* pane = makePane();
    // Makes the group the current row, which is what ungroupSelection() works on.
    pane->rebuild(0, groupKind);
    pane->ungroupSelection();
    EXPECT_EQ(groups().getCount(), 0u);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(kind(functionKind).getGroup(i), 0) << i;
    EXPECT_EQ(outline(pane->getTree(), pane->getTree()->GetRootItem()), "f_a f_b f_c");
    // The group's row is gone, so the selection moves to the first of its former members.
    EXPECT_EQ(pane->currentElement(), std::make_pair(0, int(functionKind)));
    // Both steps come from the ungrouping. Filling the adapters with appendItem records none, as
    // the drop test shows with 3 steps after 3 drops.
    ASSERT_EQ(g_undoManager.stepCount(), 2);
    EXPECT_EQ(g_undoManager.stepName(0), "New Group");
    EXPECT_EQ(g_undoManager.stepName(1), "Delete Group");
}

TEST_F(ProjectTreeCommands, GroupKeyMakesAnEmptyGroupFromGroupsAndAGroupOfCanInputs)
{
    ASSERT_EQ(groups().appendItem("g_old", 0), 0);
    kind(mobKind).appendItem("m_engine", 0);
    inputs().appendItem("c_free", 0);
    // There is only one message object, so index 60 points at none, and c_free gets a row of its
    // own instead of standing under m_engine.
    inputs().setMobIndex(0, 60);
    eProjectTreeWindow* pane = makePane();

    select(pane, {"g_old"});
    answerGroupName("g_empty");
    press(pane, 'G', wxMOD_CONTROL);
    ASSERT_EQ(groups().getCount(), 2u);
    EXPECT_EQ(groups().getName(1), "g_empty");
    // With only a group selected, the new group is placed beside it at the top and takes in
    // nothing.
    EXPECT_EQ(outline(pane->getTree(), pane->getTree()->GetRootItem()), "g_old g_empty m_engine c_free");

    // The button stays off for CAN inputs alone, the key groups them all the same.
    select(pane, {"c_free"});
    EXPECT_FALSE(pane->getButton(groupButtonId)->IsEnabled());
    answerGroupName("g_inputs");
    press(pane, 'G', wxMOD_CONTROL);
    ASSERT_EQ(groups().getCount(), 3u);
    // The new group is the third, at index 2, so its number is 3.
    EXPECT_EQ(inputs().getGroup(0), 3);
    EXPECT_EQ(g_undoManager.stepName(g_undoManager.stepCount() - 1), "New Group");
}

TEST_F(ProjectTreeCommands, UngroupKeysAndMoveKeysAndDelete)
{
    ASSERT_EQ(groups().appendItem("g_a", 0), 0);
    groups().setExpanded(0, true);
    for (const char* n : {"f_0", "f_1", "f_2"})
        kind(functionKind).appendItem(n, 0);
    // f_0 and f_1 start in group 1, one for each of the two key combinations that ungroup.
    kind(functionKind).setGroup(0, 1);
    kind(functionKind).setGroup(1, 1);
    eProjectTreeWindow* pane = makePane();

    select(pane, {"f_0"});
    press(pane, 'U', wxMOD_CONTROL);
    EXPECT_EQ(kind(functionKind).getGroup(0), 0);
    select(pane, {"f_1"});
    press(pane, 'G', wxMOD_CONTROL | wxMOD_SHIFT);
    EXPECT_EQ(kind(functionKind).getGroup(1), 0);

    pane->rebuild(1, functionKind);
    // The element trades places with the one above, and the selection follows the element rather
    // than the position.
    press(pane, WXK_UP, wxMOD_ALT);
    EXPECT_EQ(kind(functionKind).getName(0), "f_1");
    EXPECT_EQ(pane->currentElement(), std::make_pair(0, int(functionKind)));
    // From f_1 f_0 f_2 the first press gives f_0 f_1 f_2 and the second f_0 f_2 f_1.
    press(pane, WXK_DOWN, wxMOD_ALT);
    press(pane, WXK_DOWN, wxMOD_ALT);
    EXPECT_EQ(kind(functionKind).getName(2), "f_1");
    // The last one goes no further down.
    press(pane, WXK_DOWN, wxMOD_ALT);
    EXPECT_EQ(kind(functionKind).getName(2), "f_1");

    // f_1 is still the current row after the moves, so Delete removes it and two functions remain.
    press(pane, WXK_DELETE);
    EXPECT_EQ(kind(functionKind).getCount(), 2u);
    EXPECT_EQ(g_undoManager.stepName(g_undoManager.stepCount() - 1), "Delete function");

    press(pane, WXK_F1);
    EXPECT_EQ(theHelp.lastTopic(), "Project Tree");
    // theHelp is a global that outlives the test, so what F1 started is ended here.
    theHelp.OnQuit();
}

TEST_F(ProjectTreeCommands, DropsAttachToTheTargetsGroupOrToTheTop)
{
    ASSERT_EQ(groups().appendItem("g_1", 0), 0);
    groups().appendItem("g_2", 0);
    groups().appendItem("g_3", 0);
    groups().setExpanded(2, true);
    kind(functionKind).appendItem("f_moved", 0);
    kind(functionKind).appendItem("f_target", 3);
    eProjectTreeWindow* pane = makePane();

    select(pane, {"f_moved"});
    // A drop on an element that is not a group takes over that element's group, here number 3.
    pane->dropSelectionOn(rowNamed(pane->getTree(), "f_target"));
    EXPECT_EQ(kind(functionKind).getGroup(0), 3);
    EXPECT_EQ(g_undoManager.stepName(g_undoManager.stepCount() - 1), "Attach to group g_3");

    select(pane, {"f_moved"});
    // A drop on a group's own row uses the number of that group.
    pane->dropSelectionOn(rowNamed(pane->getTree(), "g_1"));
    EXPECT_EQ(kind(functionKind).getGroup(0), 1);
    EXPECT_EQ(g_undoManager.stepName(g_undoManager.stepCount() - 1), "Attach to group g_1");

    select(pane, {"f_moved"});
    // An invalid item stands for the empty space below the rows, and the element returns to group
    // 0.
    pane->dropSelectionOn(wxTreeItemId());
    EXPECT_EQ(kind(functionKind).getGroup(0), 0);
    EXPECT_EQ(g_undoManager.stepName(g_undoManager.stepCount() - 1), "Reattach to top");
    // One step for each drop, even though the same element moved every time.
    EXPECT_EQ(g_undoManager.stepCount(), 3);
}

TEST_F(ProjectTreeCommands, ExpandingAMessageObjectIsStoredWithoutAStep)
{
    eCanbusMobAdapter& mobs = collapsedEngineObject();
    eProjectTreeWindow* pane = makePane();
    wxTreeListCtrl2* tree = pane->getTree();
    const wxTreeItemId row = rowNamed(tree, "m_engine");
    EXPECT_FALSE(tree->IsExpanded(row));
    // Expanding the row in the tree is enough: the pane passes it on to the adapter's flag.
    tree->Expand(row);
    EXPECT_TRUE(mobs.isExpanded(0));
    EXPECT_EQ(g_undoManager.stepCount(), 0);
    // The rows are built again from the model, so an open row now proves that the stored flag was
    // read. The row is looked up by name again because the old item id belongs to the earlier
    // rows.
    pane->rebuild(0, mobKind);
    EXPECT_TRUE(tree->IsExpanded(rowNamed(tree, "m_engine")));
}

TEST_F(ProjectTreeCommands, ImportRoutesByEndingAndRefusesOthers)
{
    // Only the ending decides, in any mix of upper and lower case and with or without a folder in
    // front.
    EXPECT_EQ(canDatabaseTypeOf("BUS.DBC"), eCanDatabaseType::dbc);
    EXPECT_EQ(canDatabaseTypeOf("/x/car.CanX"), eCanDatabaseType::canx);
    EXPECT_EQ(canDatabaseTypeOf("a.txt"), eCanDatabaseType::unknown);

    eProjectTreeWindow* pane = makePane();
    // The test does not create this file; the ending alone is enough for the refusal. The queued
    // OK answers the message that follows.
    testPrompt().pushText("/tmp/a.txt");
    testPrompt().pushButton(wxOK);
    pane->importCanDatabase();
    const std::vector<ePromptRecord> shown = testPrompt().records();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].kind, "file");
    EXPECT_EQ(shown[0].message, "Open CANX/DBC file");
    ASSERT_GE(shown[0].choices.size(), 1u);
    // Only the tail is compared, because the front of the path depends on where the test runs.
    EXPECT_TRUE(shown[0].choices[0].EndsWith("/KestrelDesk/CANX")) << shown[0].choices[0];
    EXPECT_EQ(shown[1].message, "Unrecognized file extension.");
}

} // namespace

namespace {

TEST_F(ProjectTreeCommands, ImportOfACanxFileGoesThroughItsChooserAndSelectsTheObject)
{
    // Takes index 0, so that the imported object lands at index 1 and the later checks cannot pass
    // on the first row.
    kind(mobKind).appendItem("m_first", 0);
    const std::string path = eTestEnv::freshFolder("tree_canx") + "/front.canx";
    eTestEnv::writeFile(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CANbuseXport>"
                              "<mob id=\"m_front\" canbusID=\"600\" width=\"2\"><frame offset=\"1\" id=\"frame +1\">"
                              "<channel id=\"c_oil\" type=\"u8\"/><channel id=\"c_fuel\" type=\"u8\"/></frame></mob>"
                              "</CANbuseXport>\n");
    eProjectTreeWindow* pane = makePane();
    // Two prompts follow each other: this text answers the file chooser, and the handler below
    // serves the import dialog.
    testPrompt().pushText(wxString::FromUTF8(path));
    driveNextModal(
        [](wxDialog& d) {
            auto& c = static_cast<eImportCANXDialog&>(d);
            EXPECT_EQ(c.GetTitle(), "Import CANX file: front.canx");
            EXPECT_EQ(c.m_name->GetValue(), "m_front");
            clickButton(c.m_selectAll);
            c.m_canbus->SetSelection(1);
            // Replaces the id of 600 given in the file, so the check for 0x640 shows that the
            // dialog's value wins.
            c.m_baseId->SetValue(0x640);
            clickButton(c.m_ok);
        },
        "");
    pane->importCanDatabase();
    eTestEnv::pumpEvents(50);
    ASSERT_EQ(kind(mobKind).getCount(), 2u);
    auto& mobs = dynamic_cast<eCanbusMobAdapter&>(kind(mobKind));
    EXPECT_EQ(mobs.getName(1), "m_front");
    EXPECT_EQ(mobs.getCanbusId(1), 0x640u);
    EXPECT_EQ(mobs.getCanifChannel(1), 1u);
    EXPECT_EQ(inputs().getCount(), 2u);
    // The offset of 1 comes from the frame that holds both channels in the file.
    EXPECT_EQ(inputs().getSettings(0).mobOffset, 1);
    EXPECT_EQ(pane->currentElement(), std::make_pair(1, int(mobKind)));
    EXPECT_EQ(g_undoManager.stepName(g_undoManager.stepCount() - 1), "Load CANX File");
    eTestEnv::saveScreenshot(frame, "canx_import_tree_pane");
}


// New and Edit of a message object open its own dialog; Cancel of an edit keeps the element.
TEST_F(ProjectTreeCommands, MessageObjectsOpenTheirOwnDialog)
{
    // The installed function is shared by the whole process; the one it replaces is kept and put
    // back at the end.
    const eCanbusMobDialogFn previous = installCanbusMobDialog(showCanbusMobDialog);
    eProjectTreeWindow* pane = makePane();
    auto& mobs = dynamic_cast<eCanbusMobAdapter&>(kind(mobKind));
    bool ownDialog = false;
    driveNextModal(
        [&](wxDialog& d) {
            auto* dialog = dynamic_cast<eCanbusMobDialog*>(&d);
            ownDialog = dialog != nullptr;
            if (!dialog)
                return;
            dialog->m_name->SetValue("m_wheels");
            dialog->m_baseId->SetValue(0x120);
            // Setting a wx spin control from code sends no event, so the dialog is told of the new
            // value by hand.
            wxSpinEvent spin(wxEVT_SPINCTRL, dialog->m_baseId->GetId());
            spin.SetEventObject(dialog->m_baseId);
            dialog->m_baseId->GetEventHandler()->ProcessEvent(spin);
            clickButton(d.FindWindow(wxID_OK));
        },
        "can_mob_dialog_tree");
    pane->addElement(mobKind);
    eTestEnv::pumpEvents(20);
    EXPECT_TRUE(ownDialog);
    ASSERT_EQ(mobs.getCount(), 1u);
    EXPECT_EQ(mobs.getName(0), "m_wheels");
    EXPECT_EQ(mobs.getCanbusId(0), 0x120u);

    // editCurrent() works on the current row, so the new object has to be selected before the
    // edit.
    ASSERT_EQ(pane->currentElement(), std::make_pair(0, int(mobKind)));
    driveNextModal(
        [&](wxDialog& d) {
            auto& dialog = dynamic_cast<eCanbusMobDialog&>(d);
            dialog.m_baseId->SetValue(0x130);
            wxSpinEvent spin(wxEVT_SPINCTRL, dialog.m_baseId->GetId());
            spin.SetEventObject(dialog.m_baseId);
            dialog.m_baseId->GetEventHandler()->ProcessEvent(spin);
            clickButton(d.FindWindow(wxID_CANCEL));
        },
        "");
    pane->editCurrent();
    eTestEnv::pumpEvents(20);
    // 0x130 was entered and announced to the dialog, yet after Cancel the object still has 0x120.
    EXPECT_EQ(mobs.getCanbusId(0), 0x120u);
    installCanbusMobDialog(previous);
}

} // namespace
