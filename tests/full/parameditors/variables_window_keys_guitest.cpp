// Keys typed through the X server on the rows with buttons: the password row opens the
// password dialog or clears the password, the channel row opens one picker; and the
// password dialog's answers as the pane takes them.
#include "full/parameditors/variables_window_fixture.h"
#include "support/ui/modal_driver.h"
#include "ui/variables/set_password_dialog.h"

#include <wx/checkbox.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

namespace {

using eVariablesFixture::variable;

// Keeps one pane open in an activated frame, so that simulated keys reach it. The tests put a
// value into the variable, call updateValues() so that the grid shows it, focus the row, queue any
// dialog answer and only then press the key.
class VariablesPaneKeys : public VariablesPane {
protected:
    void SetUp() override
    {
        VariablesPane::SetUp();
        pane = open();
        // A fatal failure in SetUp() keeps the test body from running, so the tests use pane
        // without a null check.
        ASSERT_NE(pane, nullptr);
        ASSERT_TRUE(eTestEnv::activateWindow(frame));
    }
    // Selects the row and puts the focus into its text field.
    void focusRow(const char* name)
    {
        wxPropertyGrid* grid = pane->getGrid();
        // The grid has an editor control just for the selected property, so the row must be
        // selected before the control is fetched.
        grid->SelectProperty(grid->GetPropertyByName(name), true);
        eTestEnv::pumpEvents(50);
        wxWindow* editor = grid->GetEditorControl();
        // Leaves only this helper on failure; the calling test records the failure and runs on.
        ASSERT_NE(editor, nullptr) << name;
        editor->SetFocus();
        eTestEnv::pumpEvents(50);
    }
    void press(int key, int modifiers = wxMOD_NONE)
    {
        // The simulated key goes to whichever window has the focus, hence focusRow() first. The
        // pump afterwards handles the key and whatever dialog it opens, so results can be checked
        // as soon as press() returns.
        wxUIActionSimulator sim;
        sim.Char(key, modifiers);
        eTestEnv::pumpEvents(120);
    }
    // Reads the variable, not the grid, whose row shows bullets instead of the text.
    wxString password() const { return variable("passwordStr")->getValueString(); }

    eVariablesWindow* pane = nullptr;
};

TEST_F(VariablesPaneKeys, ACharacterOpensTheDialogStartingWithIt)
{
    variable("passwordStr")->setString(wxString("abc"));
    pane->updateValues();
    focusRow("passwordStr");
    wxString started;
    wxString confirmation;
    long caret = -1;
    // Queued before the key is sent, because the dialog opens and closes while press() is still
    // running.
    testPrompt().pushModal([&](wxDialog& d) {
        auto& dialog = dynamic_cast<eSetPasswordDialog&>(d);
        started = dialog.newPasswordField()->GetValue();
        // Position 1 is behind the typed character, so further typing continues the password.
        caret = dialog.newPasswordField()->GetInsertionPoint();
        // The confirmation starts with the old password, so the two fields disagree until the user
        // edits them.
        confirmation = dialog.confirmationField()->GetValue();
        // Made to agree: the new password is taken.
        dialog.newPasswordField()->ChangeValue("abcde");
        dialog.confirmationField()->ChangeValue("abcde");
        clickButton(dialog.FindWindow(wxID_OK));
        return dialog.GetReturnCode();
    });
    press('a');
    EXPECT_EQ(started, "a");
    EXPECT_EQ(caret, 1);
    EXPECT_EQ(confirmation, "abc");
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().caption, "set password");
    EXPECT_EQ(password(), "abcde");
    // Five characters and the terminating zero make the six bytes.
    EXPECT_EQ(deviceBytes("passwordStr", 6), (std::vector<uint8_t>{'a', 'b', 'c', 'd', 'e', 0}));
    EXPECT_EQ(lastStep(), "Change value of  passwordStr");
    // Five characters, five bullets; never the password.
    EXPECT_EQ(pane->getGrid()->GetPropertyByName("passwordStr")->GetValueAsString(),
              wxString::FromUTF8("\xE2\x97\x8F\xE2\x97\x8F\xE2\x97\x8F\xE2\x97\x8F\xE2\x97\x8F"));
}

TEST_F(VariablesPaneKeys, DeleteAndBackspaceClearWithoutADialog)
{
    for (int key : {int(WXK_DELETE), int(WXK_BACK)}) {
        // Set anew for each key, since the round before has left the password empty and a second
        // clearing would prove nothing.
        variable("passwordStr")->setString(wxString("abc"));
        pane->updateValues();
        focusRow("passwordStr");
        press(key);
        EXPECT_EQ(password(), "") << key;
        // A zero in the first byte is the empty string on the device.
        EXPECT_EQ(deviceBytes("passwordStr", 1), std::vector<uint8_t>{0}) << key;
        EXPECT_EQ(testPrompt().count(), 0u) << key;
        EXPECT_EQ(lastStep(), "Change value of  passwordStr");
        // Clearing must leave the row selected; the check also guards the dereference that
        // follows.
        ASSERT_NE(pane->getGrid()->GetSelection(), nullptr);
        EXPECT_EQ(pane->getGrid()->GetSelection()->GetName(), "passwordStr");
    }
}

TEST_F(VariablesPaneKeys, EscapeAndControlKeysDoNothing)
{
    variable("passwordStr")->setString(wxString("abc"));
    pane->updateValues();
    focusRow("passwordStr");
    // Counted after the row is prepared, so that only steps made by the keys would show.
    const int steps = g_undoManager.stepCount();
    press(WXK_ESCAPE);
    // Focused again so that the next keys reach the row's editor whatever Escape did to the focus.
    focusRow("passwordStr");
    // With Control held, the letter must not count as a typed character, which would open the
    // dialog.
    press('a', wxMOD_CONTROL);
    press('c', wxMOD_CONTROL);
    EXPECT_EQ(password(), "abc");
    EXPECT_EQ(testPrompt().count(), 0u);
    EXPECT_EQ(g_undoManager.stepCount(), steps);
}

TEST_F(VariablesPaneKeys, EnterAndF4OpenTheDialogWithTheCurrentPassword)
{
    variable("passwordStr")->setString(wxString("abc"));
    pane->updateValues();
    for (int key : {int(WXK_RETURN), int(WXK_F4)}) {
        focusRow("passwordStr");
        wxString started;
        testPrompt().pushModal([&](wxDialog& d) {
            started = dynamic_cast<eSetPasswordDialog&>(d).newPasswordField()->GetValue();
            // Answers through the return value, without clicking a button.
            return int(wxID_CANCEL);
        });
        press(key);
        EXPECT_EQ(started, "abc") << key;
        ASSERT_EQ(testPrompt().count(), 1u) << key;
        // Forgets the recorded dialog, so that the count of one holds for the second key too.
        testPrompt().clear();
        // Cancelled: nothing changes.
        EXPECT_EQ(password(), "abc");
    }
}

TEST_F(VariablesPaneKeys, F4OnAChannelRowOpensOnePicker)
{
    variable("source")->setRaw(9);
    pane->updateValues();
    focusRow("source");
    // The picker's answer must be in place before the key opens it.
    parser.nextChoice = 5;
    press(WXK_F4);
    // A single entry shows that the picker opened once, and its value that it was given the row's
    // current channel, 9.
    EXPECT_EQ(parser.chooserCalls, std::vector<uint16_t>{9});
    EXPECT_EQ(variable("source")->getRaw(), 5);
    // The channel is stored in two bytes, high byte first: 5 becomes 0, 5.
    EXPECT_EQ(deviceBytes("source", 2), (std::vector<uint8_t>{0, 5}));
    EXPECT_EQ(pane->getGrid()->GetPropertyByName("source")->GetValueAsString(), "kvq.a1");
    EXPECT_EQ(lastStep(), "Change value of  source");
}

TEST_F(VariablesPaneKeys, OldFirmwareWarnsAndChangesNothing)
{
    variable("passwordStr")->setString(wxString("abc"));
    // One below the 30 that the warning names.
    g_memoryMap.definitionVersion = 29;
    pane->updateValues();
    focusRow("passwordStr");
    const int steps = g_undoManager.stepCount();
    press('a');
    // The one recorded prompt is the warning, so no password dialog followed it.
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().message, "To use password protection firmware v30.0 or newer is needed.");
    EXPECT_EQ(password(), "abc");
    EXPECT_EQ(g_undoManager.stepCount(), steps);
    g_memoryMap.definitionVersion = 84;
}

TEST_F(VariablesPaneKeys, MismatchKeepsTheDialogOpenAndShownTextNeedsNoConfirmation)
{
    variable("passwordStr")->setString(wxString("abc"));
    pane->updateValues();
    focusRow("passwordStr");
    bool stayedOpen = false;
    wxString mismatch;
    testPrompt().pushModal([&](wxDialog& d) {
        auto& dialog = dynamic_cast<eSetPasswordDialog&>(d);
        clickButton(dialog.FindWindow(wxID_OK));  // "x" against "abc"
        // Messages are recorded along with dialogs, so right after the click the last entry is the
        // refusal.
        mismatch = testPrompt().last().message;
        // The return code would be wxID_OK had the click ended the dialog.
        stayedOpen = dialog.GetReturnCode() != wxID_OK;
        dialog.showPasswordBox()->SetValue(true);
        // SetValue() sends no event, so the one a user's click would cause is built by hand, with
        // 1 as the checked state.
        wxCommandEvent tick(wxEVT_CHECKBOX, dialog.showPasswordBox()->GetId());
        tick.SetEventObject(dialog.showPasswordBox());
        tick.SetInt(1);
        dialog.showPasswordBox()->GetEventHandler()->ProcessEvent(tick);
        // The plain field takes over what has been typed so far.
        EXPECT_EQ(dialog.plainPasswordField()->GetValue(), "x");
        dialog.plainPasswordField()->ChangeValue("plain");
        // Accepted although the confirmation field was never edited by this test.
        clickButton(dialog.FindWindow(wxID_OK));
        return dialog.GetReturnCode();
    });
    press('x');
    EXPECT_EQ(mismatch, "Passwords do not match.");
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(password(), "plain");
}

TEST_F(VariablesPaneKeys, TheRowsButtonRunsTheOwnersEdit)
{
    variable("source")->setRaw(9);
    pane->updateValues();
    wxPropertyGrid* grid = pane->getGrid();
    grid->SelectProperty(grid->GetPropertyByName("source"), true);
    eTestEnv::pumpEvents(50);
    // The secondary control is the button beside the row's text field. It is clicked directly, so
    // the row needs no keyboard focus here.
    wxWindow* button = grid->GetEditorControlSecondary();
    ASSERT_NE(button, nullptr);
    const int steps = g_undoManager.stepCount();
    clickButton(button);
    eTestEnv::pumpEvents(80);
    // Cancelled: nothing changes, no step.
    EXPECT_EQ(parser.chooserCalls, std::vector<uint16_t>{9});
    EXPECT_EQ(variable("source")->getRaw(), 9);
    EXPECT_EQ(g_undoManager.stepCount(), steps);

    variable("passwordStr")->setString(wxString("abc"));
    pane->updateValues();
    grid->SelectProperty(grid->GetPropertyByName("passwordStr"), true);
    eTestEnv::pumpEvents(50);
    // The dialog needs its answer queued; the picker above took the unset choice as a cancel.
    testPrompt().pushModal([](wxDialog&) { return int(wxID_CANCEL); });
    clickButton(grid->GetEditorControlSecondary());
    eTestEnv::pumpEvents(80);
    ASSERT_EQ(testPrompt().count(), 1u);
    EXPECT_EQ(testPrompt().last().caption, "set password");
    EXPECT_EQ(password(), "abc");
}

} // namespace
