// The dashboard alarm and digital input dialogs opened by their adapters on the shipped
// definition and driven inside their modal loops: the refusals with the offending row focused,
// the channel question, the pin tied to the type and given back; laid out at DPI 1.0 and 1.5.
#include "model/projectitems/dashboard_alarm_adapter.h"
#include "model/projectitems/digital_input_adapter.h"
#include "model/projectitems/element_kinds_fixture.h"
#include "support/ui/layout_check.h"
#include "support/ui/modal_driver.h"
#include "support/ui/screen_dpi.h"
#include "ui/elements/dashboard_alarm_dialog.h"
#include "ui/elements/digital_input_dialog.h"

#include <wx/button.h>

#include <string>
#include <vector>

namespace {

// Opens the alarm and digital input dialogs through their adapters and edits their property grids
// as a user would, then checks prompts, selected row and stored values. SetUp() loads the shipped
// definition and swaps in the real dialogs; TearDown() gives the former ones back. Each test
// registers a callback first and then calls showItemDialog(), which runs it inside the modal loop.
// Within the callback, change() edits a row by member name, pressOk() returns the messages one
// press caused, and selectedMember() tells where the dialog sent the user.
class InputElementDialogs : public ElementKinds {
protected:
    void SetUp() override
    {
        ElementKinds::SetUp();
        loadShipped();
        ASSERT_FALSE(HasFatalFailure());
        previousAlarm = installDashboardAlarmDialog(showDashboardAlarmDialog);
        previousInput = installDigitalInputDialog(showDigitalInputDialog);
    }
    void TearDown() override
    {
        installDashboardAlarmDialog(previousAlarm);
        installDigitalInputDialog(previousInput);
        clearDisplayOverride();
        initDpiScale();
        ElementKinds::TearDown();
    }
    static eDigitalInputAdapter& inputs() { return dynamic_cast<eDigitalInputAdapter&>(kind(digitalInputKind)); }
    static eDashboardAlarmAdapter& alarms() { return dynamic_cast<eDashboardAlarmAdapter&>(kind(alarmKind)); }
    static void change(eAdapterVariablesDialog& d, const char* member, const wxVariant& value)
    {
        // Rows are looked up by member name. If there is none, the assertion leaves change() alone
        // and the calling test carries on.
        wxPGProperty* row = d.rowOf(member);
        ASSERT_NE(row, nullptr) << member;
        // Unlike SetPropertyValue(), this validates the value and sends the change event, which
        // the dialog needs in order to react to an edit.
        d.grid()->ChangePropertyValue(row, value);
        eTestEnv::pumpEvents(5);
    }
    static wxString selectedMember(eAdapterVariablesDialog& d)
    {
        wxPGProperty* row = d.grid()->GetSelection();
        // No selection gives an empty name, which differs from every member name the tests compare
        // with.
        return row ? row->GetName() : wxString();
    }
    // The prompts after pressing OK, as "message"; answer: the button a question gets.
    static std::vector<std::string> pressOk(eAdapterVariablesDialog& d, int answer = 0)
    {
        // Drops earlier records, so the result belongs to this press and a test can compare the
        // whole list.
        testPrompt().clear();
        // 0 stands for no queued answer; wxOK and wxCANCEL are both nonzero.
        if (answer)
            testPrompt().pushButton(answer);
        clickButton(d.okButton);
        std::vector<std::string> out;
        for (const ePromptRecord& r : testPrompt().records())
            if (r.kind != "modal")
                out.push_back(r.message.utf8_string());
        return out;
    }

    eElementDialog previousAlarm;
    eElementDialog previousInput;
};

} // namespace

TEST_F(InputElementDialogs, AnAlarmIsRefusedWithoutTextAndAskedAboutItsChannel)
{
    const int32_t i = alarms().appendItem("Oil", 0);
    bool stillOpenAfterEdit = false;
    wxString focusAfterText, focusAfterEdit;
    std::vector<std::string> first, second;
    driveNextModal(
        [&](wxDialog& dd) {
            // A cast to a reference throws if another dialog was opened, so the callback cannot go
            // on with the wrong type.
            auto& d = dynamic_cast<eDashboardAlarmDialog&>(dd);
            first = pressOk(d);
            focusAfterText = selectedMember(d);
            change(d, "text", wxString("Oil pressure"));
            second = pressOk(d, wxCANCEL);  // "Edit"

            stillOpenAfterEdit = d.IsModal();
            focusAfterEdit = selectedMember(d);
            pressOk(d, wxOK);  // "Continue anyway"
            // If the last press was refused, Cancel ends the modal loop; the test then fails on
            // itemDialogOk below instead of waiting in the dialog.
            if (d.IsModal())
                clickButton(d.cancelButton);
        },
        "alarm_dialog");
    EXPECT_EQ(alarms().showItemDialog(false, i, "Alarm"), itemDialogOk);
    // One message alone: the missing channel is not asked about until the text is there.
    EXPECT_EQ(first, std::vector<std::string>{"Please specify Text."});
    EXPECT_EQ(focusAfterText, "text");
    EXPECT_EQ(second, std::vector<std::string>{"Please specify Channel"});
    EXPECT_TRUE(stillOpenAfterEdit);
    EXPECT_EQ(focusAfterEdit, "channel");
    EXPECT_EQ(alarms().getText(i), "Oil pressure");
}

TEST_F(InputElementDialogs, TheTypeTiesThePinAndGivesTheChosenOneBack)
{
    eDigitalInputAdapter& d = inputs();
    const int32_t front = d.appendItem("Front", 0);
    const int32_t rear = d.appendItem("Rear", 0);
    // Pins are stored from 0 and shown from 1: 2 is D3, 5 is D6.
    d.setInputPin(front, 2);
    d.setInputPin(rear, 5);
    struct eSeen {
        int32_t pin;
        bool enabled;
    };
    std::vector<eSeen> seen;
    std::vector<std::string> refusals;
    wxString focus;
    driveNextModal(
        [&](wxDialog& dd) {
            auto& dialog = dynamic_cast<eDigitalInputDialog&>(dd);
            // Reads the pin from the adapter while the dialog is open, so it also shows that an
            // edit reaches the item before OK is pressed.
            const auto look = [&] { seen.push_back({d.getInputPin(rear), dialog.rowOf("inputPin")->IsEnabled()}); };
            change(dialog, "type", long(3));  // RPM: D1, fixed
            look();
            change(dialog, "type", long(0));  // free again: the chosen D6 back
            look();
            // Picking a pin that another input holds is accepted here; the clash is reported when
            // OK is pressed.
            change(dialog, "inputPin", long(2));  // D3, taken by Front
            change(dialog, "type", long(5));      // Beacon: D3 already
            look();
            refusals = pressOk(dialog);
            focus = selectedMember(dialog);
            // Leaves the Beacon type and takes a pin Front does not use, 7 or D8, so that this OK
            // can close the dialog.
            change(dialog, "type", long(1));
            change(dialog, "inputPin", long(7));
            clickButton(dialog.okButton);
            if (dialog.IsModal())
                clickButton(dialog.cancelButton);
        },
        "digital_input_dialog");
    EXPECT_EQ(d.showItemDialog(false, rear, "Digital input"), itemDialogOk);
    // Stops the test before the entries are indexed if a look() did not run.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].pin, 0);
    EXPECT_FALSE(seen[0].enabled);
    EXPECT_EQ(seen[1].pin, 5);
    EXPECT_TRUE(seen[1].enabled);
    EXPECT_EQ(seen[2].pin, 2) << "already on the Beacon's pin: nothing changes";
    EXPECT_TRUE(seen[2].enabled);
    EXPECT_EQ(refusals, std::vector<std::string>{"Pin D3 already used by digital input 'Front'."});
    EXPECT_EQ(focus, "inputPin");
    // The pin chosen after the refusal is the one kept, neither the refused 2 nor the original 5.
    EXPECT_EQ(d.getInputPin(rear), 7);
}

TEST_F(InputElementDialogs, BothLieInsideTheirWindowsAtOneAndAHalf)
{
    // Both items must exist first, since the dialogs are opened to edit them by index.
    const int32_t alarm = alarms().appendItem("Oil", 0);
    const int32_t input = inputs().appendItem("Front", 0);
    useScreenDpi(144);
    // cancelButton belongs to the common base dialog, so the same callback body serves both kinds.
    driveNextModal([](wxDialog& d) { clickButton(dynamic_cast<eAdapterVariablesDialog&>(d).cancelButton); },
                   "alarm_dialog_150");
    EXPECT_EQ(alarms().showItemDialog(false, alarm, "Alarm"), itemDialogCancel);
    driveNextModal([](wxDialog& d) { clickButton(dynamic_cast<eAdapterVariablesDialog&>(d).cancelButton); },
                   "digital_input_dialog_150");
    EXPECT_EQ(inputs().showItemDialog(false, input, "Digital input"), itemDialogCancel);
}
