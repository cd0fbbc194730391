/*
 * Checks a dialog with two fixed options, one with a list of options and a window for long error
 * text, all without a user. The tests build a dialog, send hand-made button or radio events to its
 * controls, and read back the controls, the size or the return code. For modal runs a handler is
 * queued first, and showModal then returns what that handler returns. Dialogs needed for a
 * screenshot are shown modelessly, given time to paint and hidden again. The DPI scale is shared
 * state, so it is reset around each test.
 */
#include "support/scripted_prompt.h"
#include "support/test_env.h"
#include "ui/dialogs/dialog_with_choices.h"
#include "ui/dialogs/dialog_with_choices3.h"
#include "ui/dialogs/error_window.h"
#include "ui/ui_services.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <vector>

namespace {

// The event is processed before this returns, so a handler can read the dialog's return code on
// its next line.
void click(wxWindow* button)
{
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

// wxRadioButton::SetValue switches the group but raises no event, so the event is sent by hand;
// the OK label could not follow the choice otherwise.
void choose(wxRadioButton* radio)
{
    radio->SetValue(true);
    wxCommandEvent event(wxEVT_RADIOBUTTON, radio->GetId());
    event.SetEventObject(radio);
    event.SetInt(1);
    radio->GetEventHandler()->ProcessEvent(event);
}

// The fields are the option's text, its OK label, and whether it is enabled and visible. The first
// option ends up with the dialog's own OK label, while the second brings "Convert".
std::vector<eDialogChoice> twoChoices()
{
    return {{"Load as it is", "", true, true}, {"Convert to the current version", "Convert", true, true}};
}

} // namespace

class ChoiceDialogsTest : public ::testing::Test {
protected:
    // Design sizes are multiplied by this scale, so it is set to 1 before each test and again
    // afterwards, in case the test changed it.
    void SetUp() override { uiSetDpiScale(1.0f, 1.0f); }
    void TearDown() override { uiSetDpiScale(1.0f, 1.0f); }
};

TEST_F(ChoiceDialogsTest, TwoChoicesWithADisabledFirstOption)
{
    // The first option starts chosen only if it is both enabled and selected. In the other three
    // combinations the second one is chosen, so one of the two is always set.
    struct eCase {
        bool enabled;
        bool selected;
        bool firstValue;
    };
    for (const eCase& c : {eCase{false, true, false}, eCase{true, true, true}, eCase{true, false, false},
                           eCase{false, false, false}}) {
        SCOPED_TRACE(testing::Message() << "enabled " << c.enabled << " selected " << c.selected);
        eDialogWithChoices dialog(nullptr, wxID_ANY, "Zentravol Kestrel Desk", "The configuration is damaged.",
                                  "Restore to last known good configuration (today)", "Restore to default", "",
                                  "Quit", c.enabled, c.selected, wxDefaultPosition, wxSize(500, 200),
                                  wxDEFAULT_DIALOG_STYLE);
        EXPECT_EQ(dialog.firstChoice->IsEnabled(), c.enabled);
        EXPECT_EQ(dialog.firstChoice->GetValue(), c.firstValue);
        EXPECT_EQ(dialog.secondChoice->GetValue(), !c.firstValue);
        // The buttons are looked up by their standard ids. The cast gives null for a missing
        // window or one of another type, and the assertions then stop the test before the pointers
        // are used.
        auto* ok = dynamic_cast<wxButton*>(dialog.FindWindow(wxID_OK));
        auto* cancel = dynamic_cast<wxButton*>(dialog.FindWindow(wxID_CANCEL));
        ASSERT_NE(ok, nullptr);
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(cancel->GetLabel(), "Quit");
        EXPECT_FALSE(ok->GetLabel().empty());  // stock label
        // One case is enough for the picture: the first option is disabled although it was asked
        // for.
        if (!c.enabled && c.selected) {
            dialog.Show();
            eTestEnv::pumpEvents(100);
            eTestEnv::saveScreenshot(&dialog, "dialog_with_choices");
            dialog.Hide();
        }
    }
}

TEST_F(ChoiceDialogsTest, TwoChoicesEndWithTheClickedButton)
{
    for (int id : {int(wxID_OK), int(wxID_CANCEL)}) {
        SCOPED_TRACE(id);
        eDialogWithChoices dialog(nullptr, wxID_ANY, "t", "m", "a", "b", "", "", true, true, wxDefaultPosition,
                                  wxSize(500, 200), wxDEFAULT_DIALOG_STYLE);
        // Queued before showModal, which runs it. The dialog is never shown here, as the click
        // reaches the button's handlers directly, and the return code must be the id of the
        // clicked button.
        testPrompt().pushModal([&](wxDialog& shown) {
            click(shown.FindWindow(id));
            return shown.GetReturnCode();
        });
        EXPECT_EQ(thePrompt().showModal(dialog, "eDialogWithChoices"), id);
    }
}

TEST_F(ChoiceDialogsTest, DesignSizeFollowsTheDpiFactors)
{
    // Set before the windows are built, because the constructors do the scaling: 700 x 400 becomes
    // 1050 x 600, and 500 x 200 becomes 750 x 300.
    uiSetDpiScale(1.5f, 1.5f);  // 144 DPI
    eErrorWindow window(nullptr, "Report", wxSize(700, 400), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    EXPECT_EQ(window.GetSize(), wxSize(1050, 600));
    eDialogWithChoices dialog(nullptr, wxID_ANY, "t", "m", "a", "b", "", "", true, true, wxDefaultPosition,
                              wxSize(500, 200), wxDEFAULT_DIALOG_STYLE);
    EXPECT_EQ(dialog.GetSize(), wxSize(750, 300));
}

TEST_F(ChoiceDialogsTest, ErrorWindowShowsAReadOnlyScrollableText)
{
    eErrorWindow window(nullptr, "Zentravol Kestrel Desk", wxSize(700, 400), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    wxString text;
    // Eighty lines are far more than a window 400 pixels high can show, so the text has to scroll.
    for (int i = 1; i <= 80; i++)
        text += wxString::Format("Error %i: block %i is not valid\n", i, i);
    window.setText(text);
    // The text must come back unchanged, line breaks included.
    EXPECT_EQ(window.textCtrl->GetValue(), text);
    EXPECT_FALSE(window.textCtrl->IsEditable());
    EXPECT_TRUE(window.textCtrl->IsMultiLine());
    EXPECT_EQ(window.okButton->GetId(), wxID_OK);
    window.Show();
    eTestEnv::pumpEvents(100);
    eTestEnv::saveScreenshot(&window, "error_window");
    window.Hide();
}

TEST_F(ChoiceDialogsTest, OkLabelFollowsTheChosenOption)
{
    eDialogWithChoices3 dialog(nullptr, "Zentravol Kestrel Desk", "Offline firmware configuration selection",
                               "The project was made with an older firmware configuration.", twoChoices(), 0, "Load",
                               "", wxSize(450, 250), wxDEFAULT_DIALOG_STYLE);
    EXPECT_EQ(dialog.okButton->GetLabel(), "Load");
    // The label has to change on the radio event itself, before OK is pressed, and has to go back
    // when the first option is chosen again.
    choose(dialog.radioButtons[1]);
    EXPECT_EQ(dialog.okButton->GetLabel(), "Convert");
    EXPECT_EQ(dialog.getSelection(), 1);
    choose(dialog.radioButtons[0]);
    EXPECT_EQ(dialog.okButton->GetLabel(), "Load");
    EXPECT_EQ(dialog.getSelection(), 0);

    // A second dialog starts on option 1, so its label must be right from construction, with no
    // radio event sent.
    eDialogWithChoices3 startsOnSecond(nullptr, "Zentravol Kestrel Desk", "Offline firmware configuration selection",
                                       "The project was made with an older firmware configuration.", twoChoices(), 1,
                                       "Load", "", wxSize(450, 250), wxDEFAULT_DIALOG_STYLE);
    EXPECT_EQ(startsOnSecond.okButton->GetLabel(), "Convert");
    startsOnSecond.Show();
    eTestEnv::pumpEvents(100);
    eTestEnv::saveScreenshot(&startsOnSecond, "dialog_with_choices3");
    startsOnSecond.Hide();
}

TEST_F(ChoiceDialogsTest, SelectionIsNeverAnOptionTheUserCannotChoose)
{
    // The selection is the one asked for, with -1 for none; expected is the index the dialog must
    // settle on.
    struct eCase {
        const char* name;
        std::vector<eDialogChoice> choices;
        int selection;
        int expected;
    };
    // A hidden or disabled option is passed over for one that can be chosen: asking for the
    // disabled 0 gives 1. If no option qualifies, the selection stays at 0. Entries with two
    // fields leave enabled and visible at their defaults.
    const std::vector<eCase> cases = {
        {"third chosen", {{"a", ""}, {"b", ""}, {"c", ""}}, 2, 2},
        {"hidden first, selection 1", {{"a", "", true, false}, {"b", ""}}, 1, 1},
        {"hidden first, no selection", {{"a", "", true, false}, {"b", ""}, {"c", ""}}, -1, 1},
        {"disabled first, no selection", {{"a", "", false, true}, {"b", ""}}, -1, 1},
        {"disabled first selected", {{"a", "", false, true}, {"b", ""}}, 0, 1},
        {"nothing can be chosen", {{"a", "", false, true}}, 0, 0},
    };
    for (const eCase& c : cases) {
        SCOPED_TRACE(c.name);
        eDialogWithChoices3 dialog(nullptr, "t", "h", "m", c.choices, c.selection, "", "", wxSize(450, 250),
                                   wxDEFAULT_DIALOG_STYLE);
        EXPECT_EQ(dialog.getSelection(), c.expected);
        // The reported selection and the radio button that is set must agree.
        EXPECT_TRUE(dialog.radioButtons[size_t(c.expected)]->GetValue());
        for (size_t i = 0; i < c.choices.size(); i++) {
            // Hidden options get a radio button too, so button indices match choice indices.
            // IsShown reads the control's own flag, which is why it works although the dialog is
            // never shown.
            EXPECT_EQ(dialog.radioButtons[i]->IsEnabled(), c.choices[i].enabled);
            EXPECT_EQ(dialog.radioButtons[i]->IsShown(), c.choices[i].visible);
        }
    }
}

// The OK label names the choice that OK confirms, also when the start selection cannot be chosen.
TEST_F(ChoiceDialogsTest, OkLabelAndSelectionAgreeForADisabledStart)
{
    // Three labels compete here: "Open" from the dialog, "Load" from the disabled option asked
    // for, and "Convert" from the option actually selected. Only the last one matches what OK
    // would confirm.
    const std::vector<eDialogChoice> choices = {{"Load as it is", "Load", false, true}, {"Convert", "Convert"}};
    eDialogWithChoices3 dialog(nullptr, "t", "h", "m", choices, 0, "Open", "", wxSize(450, 250),
                               wxDEFAULT_DIALOG_STYLE);
    EXPECT_EQ(dialog.getSelection(), 1);
    EXPECT_EQ(dialog.okButton->GetLabel(), "Convert");
}

TEST_F(ChoiceDialogsTest, CancelReturnsCancel)
{
    eDialogWithChoices3 dialog(nullptr, "t", "h", "m", twoChoices(), 0, "Load", "", wxSize(450, 250),
                               wxDEFAULT_DIALOG_STYLE);
    // The handler passes on the dialog's return code instead of a constant, so the test fails if
    // the Cancel button does not set it.
    testPrompt().pushModal([&](wxDialog& shown) {
        click(shown.FindWindow(wxID_CANCEL));
        return shown.GetReturnCode();
    });
    EXPECT_EQ(thePrompt().showModal(dialog, "eDialogWithChoices3"), wxID_CANCEL);
}
