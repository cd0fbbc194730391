// Groups: the plain name prompt while supervisor mode is not available, the refusal of a
// protected group while it is locked, and the group dialog of supervisor mode driven inside
// its modal loop, laid out at DPI 1.0 and 1.5.
#include "model/projectitems/element_kinds_fixture.h"
#include "model/projectitems/function_adapters.h"
#include "core/packet_buffer.h"
#include "foundation/build_settings.h"
#include "support/ui/layout_check.h"
#include "support/ui/modal_driver.h"
#include "support/ui/screen_dpi.h"
#include "ui/elements/group_dialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

namespace {

// Checks how a group is renamed, created, refused and edited by calling the group adapter and
// reading back what it stored. The fixture provides a switch "Horn", a protected group "Locked" at
// index 0 and an unprotected "Lights" at index 1, and uses index 2 for new groups. The
// custom-build setting and supervisorMode together decide whether the plain prompt or the
// installed dialog appears. Prompt answers and modal callbacks are queued before showItemDialog(),
// because that call blocks until the user's part is over. Both switches, the DPI and the dialog
// hook are global, so TearDown() puts them back.
class GroupDialog : public ElementKinds {
protected:
    void SetUp() override
    {
        ElementKinds::SetUp();
        define(0xFFFF, {}, 3, false, true);
        kind(switchKind).appendItem("Horn", 0);
        kind(groupKind).appendItem("Locked", 0);
        groups().setProtected(0, true);
        kind(groupKind).appendItem("Lights", 0);
        previous = installGroupDialog(showGroupDialog);
        testPrompt().clear();
    }
    void TearDown() override
    {
        installGroupDialog(previous);
        setCustomSolutionBuild(false);
        supervisorMode = false;
        // The override has to go before the scale is computed again, or initDpiScale() would still
        // see the test's DPI.
        clearDisplayOverride();
        initDpiScale();
        ElementKinds::TearDown();
    }
    static eGroupAdapter& groups() { return *dynamic_cast<eGroupAdapter*>(g_adapterManager.adapters[groupKind]); }
    static std::vector<std::string> kinds(const std::vector<ePromptRecord>& records)
    {
        std::vector<std::string> out;
        for (const ePromptRecord& r : records)
            out.push_back((r.kind + ": " + r.message).utf8_string());
        return out;
    }
    // Whether the group's variable waits for the upload.
    static bool queued()
    {
        ePacketBuffer packet;
        // Reports every variable marked dirty, not just the group's, so a test calls
        // clearDirtyFlags() right before the action it wants to judge.
        g_memoryMap.prepareDirtyVariables(packet, false);
        return packet.payloadLength() > 0;
    }

    eGroupDialogFn previous;
};

TEST_F(GroupDialog, WithoutSupervisorModeThePromptAsksAgainForARefusedName)
{
    // Three of the four combinations; the fourth, both true, is the one that opens the group
    // dialog and has its own tests.
    const struct {
        bool customBuild;
        bool unlocked;
    } modes[] = {{false, false}, {false, true}, {true, false}};
    for (const auto& m : modes) {
        setCustomSolutionBuild(m.customBuild);
        supervisorMode = m.unlocked;
        testPrompt().clear();
        // Consumed in this order: "Horn" is refused as the switch's name, OK dismisses the
        // refusal, and "Beams" answers the prompt that comes back. That makes the three records
        // checked below.
        testPrompt().pushText("Horn");
        testPrompt().pushButton(wxOK);
        testPrompt().pushText("Beams");
        EXPECT_EQ(groups().showItemDialog(false, 1, "Edit Group"), itemDialogOk);
        EXPECT_EQ(groups().getName(1), "Beams");
        const std::vector<ePromptRecord> seen = testPrompt().records();
        ASSERT_EQ(seen.size(), 3u);
        EXPECT_EQ(seen[0].caption, "Rename Group");
        EXPECT_EQ(seen[0].message, "Group name:");
        EXPECT_EQ(seen[1].message, "Channel name \"Horn\" already used by Switch #1.");
        EXPECT_NE(seen[2].kind, "modal");
        testPrompt().pushText("");
        EXPECT_EQ(groups().showItemDialog(true, 2, "New Group"), itemDialogCancel) << "an empty name";
        EXPECT_EQ(testPrompt().records().back().caption, "Create Group");
        // Written straight into the element, past the prompt, so that the next mode starts from
        // "Lights" again and its rename to "Beams" proves something.
        groups().nameMember->setString(wxString("Lights"), groups().getElementData(1));
    }
}

TEST_F(GroupDialog, AProtectedGroupWhileLockedAnswersCancelAndShowsNothing)
{
    for (bool customBuild : {false, true}) {
        setCustomSolutionBuild(customBuild);
        supervisorMode = false;
        testPrompt().clear();
        EXPECT_EQ(groups().showItemDialog(false, 0, "Edit Group"), itemDialogCancel);
        EXPECT_EQ(testPrompt().count(), 0u);
        EXPECT_EQ(groups().getName(0), "Locked");
        // The kind's own Edit command must refuse as well, not just the direct call to
        // showItemDialog().
        EXPECT_FALSE(groups().editItem(0));
    }
}

TEST_F(GroupDialog, InSupervisorModeTheDialogChecksTheNameAndWritesTheFlag)
{
    setCustomSolutionBuild(true);
    supervisorMode = true;
    wxString shownName;
    bool shownProtected = false, openAfterRefusal = false;
    std::vector<ePromptRecord> refusal;
    // Registers the callback; it runs inside showItemDialog() below, so the captured locals hold
    // their values once that call returns.
    driveNextModal(
        [&](wxDialog& d) {
            auto& dialog = static_cast<eGroupDialog&>(d);
            shownName = dialog.m_name->GetValue();
            shownProtected = dialog.m_protected->GetValue();
            dialog.m_name->SetValue("Horn");
            clickButton(dialog.m_ok);
            // Copied while the dialog is still open, so the list ends with the refusal: the
            // dialog's own record at index 0, the message at index 1.
            refusal = testPrompt().records();
            openAfterRefusal = d.IsModal();
            // Its own name again, the flag cleared.
            dialog.m_name->SetValue("Locked");
            dialog.m_protected->SetValue(false);
            clickButton(dialog.m_ok);
        },
        "group_dialog");
    // SetUp() has already written names and flags. Without this, queued() could be true because of
    // those writes rather than the dialog's.
    g_memoryMap.clearDirtyFlags();
    EXPECT_EQ(groups().showItemDialog(false, 0, "Edit Group"), itemDialogOk);
    EXPECT_EQ(shownName, "Locked");
    EXPECT_TRUE(shownProtected);
    ASSERT_EQ(refusal.size(), 2u);
    EXPECT_EQ(refusal[1].message, "Channel name \"Horn\" already used by Switch #1.");
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_FALSE(groups().isProtected(0));
    EXPECT_EQ(groups().getName(0), "Locked");
    EXPECT_TRUE(queued());
}

TEST_F(GroupDialog, CancelWritesNothingAndKeysMoveOrConfirm)
{
    setCustomSolutionBuild(true);
    supervisorMode = true;
    bool flagFocused = false;
    driveNextModal(
        [&](wxDialog& d) {
            auto& dialog = static_cast<eGroupDialog&>(d);
            dialog.m_name->SetValue("Other");
            dialog.m_protected->SetValue(true);
            // The key event is built by hand and given to the field's handler, so no real keyboard
            // input is needed.
            wxKeyEvent enter(wxEVT_KEY_DOWN);
            enter.m_keyCode = WXK_RETURN;
            dialog.m_name->GetEventHandler()->ProcessEvent(enter);
            // Lets a focus change that is still pending take effect before FindFocus() is asked.
            eTestEnv::pumpEvents(10);
            flagFocused = wxWindow::FindFocus() == dialog.m_protected;
            clickButton(dialog.m_cancel);
        },
        "");
    g_memoryMap.clearDirtyFlags();
    EXPECT_EQ(groups().showItemDialog(false, 1, "Edit Group"), itemDialogCancel);
    EXPECT_TRUE(flagFocused);
    EXPECT_EQ(groups().getName(1), "Lights");
    EXPECT_FALSE(groups().isProtected(1));
    EXPECT_FALSE(queued());

    driveNextModal(
        [&](wxDialog& d) {
            auto& dialog = static_cast<eGroupDialog&>(d);
            dialog.m_name->SetValue("Beams");
            wxKeyEvent enter(wxEVT_KEY_DOWN);
            enter.m_keyCode = WXK_RETURN;
            // Plain Enter moved from the name to the check box; with Ctrl it confirms. No button
            // is clicked here, so the itemDialogOk below comes from the key.
            enter.m_controlDown = true;
            dialog.m_name->GetEventHandler()->ProcessEvent(enter);
        },
        "");
    EXPECT_EQ(groups().showItemDialog(false, 1, "Edit Group"), itemDialogOk);
    EXPECT_EQ(groups().getName(1), "Beams");
}

TEST_F(GroupDialog, TheDialogLiesInsideItsWindowAtOneAndAHalf)
{
    setCustomSolutionBuild(true);
    supervisorMode = true;
    // 144 / 96 = 1.5. Set before the dialog is built, as its sizes are worked out from the scale
    // at that time.
    useScreenDpi(144);
    driveNextModal([](wxDialog& d) { clickButton(static_cast<eGroupDialog&>(d).m_cancel); }, "group_dialog_150");
    EXPECT_EQ(groups().showItemDialog(true, 2, "New Group"), itemDialogCancel);
}
} // namespace
