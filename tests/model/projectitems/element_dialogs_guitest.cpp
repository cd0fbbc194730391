// The generic element dialog and the function and number editors, shown for real: driven
// from inside their modal loop, laid out at DPI 1.0 and 1.5, photographed.
#include "model/projectitems/operation_commands.h"
#include "element_kinds_fixture.h"
#include "foundation/dialog_sizing.h"
#include "support/test_env.h"
#include "support/ui/layout_check.h"
#include "support/ui/modal_driver.h"
#include "support/ui/screen_dpi.h"
#include "ui/elements/adapter_variables_dialog.h"
#include "foundation/unit_table.h"
#include "ui/elements/function_editor_dialog.h"
#include "ui/elements/number_editor_dialog.h"
#include "ui/propertygrid/property_grid.h"

#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toolbar.h>

#include <functional>
#include <string>

namespace {
void click(wxWindow* button) { clickButton(button); }

// Types text into the row as the grid's editor would hand it over.
void typeInto(ePropertyGrid& grid, ePropertyDescriptor* row, const wxString& text)
{
    // A fatal assertion returns from this helper only. The calling callback goes on with the
    // failure recorded, so it still reaches the click that closes its dialog.
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->property, nullptr);
    grid.ChangePropertyValue(row->property, text);
}
void typeInto(wxPropertyGrid* grid, wxPGProperty* row, const wxString& text)
{
    ASSERT_NE(row, nullptr);
    // ChangePropertyValue() validates the text and sends the change event, which
    // SetPropertyValue() would not do.
    grid->ChangePropertyValue(row, text);
}

// The shipped definition is loaded with one timer, "Wiper delay", and one switch, "Horn". The
// tests mostly edit timer 0; the switch supplies a name that is already taken.
class ElementDialogs : public ElementKinds {
protected:
    void SetUp() override
    {
        ElementKinds::SetUp();
        loadShipped();
        // loadShipped() asserts inside itself, and a fatal failure there leaves only that
        // function. Without this check SetUp() would go on to kind() although the adapters may not
        // exist.
        ASSERT_FALSE(HasFatalFailure());
        kind(timerKind).appendItem("Wiper delay", 0);
        kind(switchKind).appendItem("Horn", 0);
    }
    void TearDown() override
    {
        // A test may leave a screen DPI of 144 behind. The override goes first and the scale is
        // set up after it; the other way round the scale could still be taken from the override.
        clearDisplayOverride();
        initDpiScale();
        ElementKinds::TearDown();
    }
};

// One dialog goes through a refusal and then an acceptance: the first OK meets an empty name and
// must leave it open, the second finds "Washer pause" and must end it with itemDialogOk.
TEST_F(ElementDialogs, TheGenericDialogRefusesAnEmptiedNameAndStaysOpen)
{
    eCustomAdapter& timers = kind(timerKind);
    int okClicks = 0;
    bool stayedOpen = false;
    std::vector<ePromptRecord> seenAfterEmpty;
    // The callback does not run here but inside the modal loop of the next dialog, while
    // showItemDialog() blocks, so its findings come out through the captured locals.
    driveNextModal(
        [&](wxDialog& d) {
            auto& dialog = static_cast<eAdapterVariablesDialog&>(d);
            // One row per member: the channel, enumeration and number rows of a timer.
            EXPECT_NE(dialog.rowOf("startChannel"), nullptr);
            EXPECT_NE(dialog.rowOf("mode"), nullptr);
            EXPECT_NE(dialog.rowOf("limitHours"), nullptr);
            EXPECT_EQ(dialog.rowOf("groupId"), nullptr);
            typeInto(dialog.grid(), dialog.rowOf("name"), "");
            click(dialog.okButton);
            okClicks++;
            seenAfterEmpty = testPrompt().records();
            stayedOpen = d.IsModal() && !dialog.accepted;
            typeInto(dialog.grid(), dialog.rowOf("name"), "Washer pause");
            typeInto(dialog.grid(), dialog.rowOf("limitMinutes"), "7");
            click(dialog.okButton);
        },
        "element_dialog_generic");
    // This call opens no modal dialog, so the callback set above still waits for the call made
    // after installElementDialogs().
    EXPECT_EQ(timers.showItemDialog(false, 0, "Edit Timer"), itemDialogCancel)
        << "without the dialog installed every kind answers Cancel";
    installElementDialogs();
    const int result = timers.showItemDialog(false, 0, "Edit Timer");
    // Both hooks are emptied by hand because TearDown() does not touch them, and the Cancel
    // expected above holds only while no dialog is installed.
    installElementDialog(nullptr);
    installOperationEditor(nullptr);
    EXPECT_EQ(okClicks, 1);
    EXPECT_TRUE(stayedOpen);
    ASSERT_GE(seenAfterEmpty.size(), 2u);
    EXPECT_EQ(seenAfterEmpty.back().message, "Please specify channel name.");
    EXPECT_EQ(result, itemDialogOk);
    EXPECT_EQ(timers.getName(0), "Washer pause");
    EXPECT_EQ(timers.structure->findField("limitMinutes")->getRaw(timers.getElementData(0)), 7);
}

// Names are compared across kinds: a timer may not take the name of a switch. The message counts
// from 1, so the switch at index 0 appears as "Switch #1".
TEST_F(ElementDialogs, TheGenericDialogRefusesAnotherElementsName)
{
    eCustomAdapter& timers = kind(timerKind);
    driveNextModal(
        [&](wxDialog& d) {
            auto& dialog = static_cast<eAdapterVariablesDialog&>(d);
            typeInto(dialog.grid(), dialog.rowOf("name"), "Horn");
            click(dialog.okButton);
            EXPECT_FALSE(dialog.accepted);
            click(dialog.cancelButton);
        },
        "");
    installElementDialogs();
    EXPECT_EQ(timers.showItemDialog(false, 0, "Edit Timer"), itemDialogCancel);
    installElementDialog(nullptr);
    installOperationEditor(nullptr);
    const std::vector<ePromptRecord> seen = testPrompt().records();
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[1].message, "Channel name \"Horn\" already used by Switch #1.");
}

// The new name sits only in the grid's open text editor when OK is clicked. A dialog that checked
// the property without committing the editor first would judge the old name "Wiper delay" and
// accept all four cases.
TEST_F(ElementDialogs, ANameStillBeingTypedInTheGridIsCommittedBeforeItsCheck)
{
    eCustomAdapter& timers = kind(timerKind);
    // The cases run in order on the same timer. The two refusals are cancelled and leave "Wiper
    // delay" in place, so the third case enters the element's own name, which must not count as
    // taken; the fourth renames the timer.
    const struct {
        const char* typed;
        const char* refusal;  // empty: accepted
    } cases[] = {
        {"Horn", "Channel name \"Horn\" already used by Switch #1."},
        {"", "Please specify channel name."},
        {"Wiper delay", ""},
        {"Rear wash", ""},
    };
    installElementDialogs();
    for (const auto& c : cases) {
        testPrompt().clear();
        bool editorOpen = false, stayedOpen = false;
        driveNextModal(
            [&](wxDialog& d) {
                auto& dialog = static_cast<eAdapterVariablesDialog&>(d);
                dialog.grid()->SelectProperty(dialog.rowOf("name"), true);
                eTestEnv::pumpEvents(20);
                // A null editor is reported through editorOpen after the dialog has closed; the
                // callback carries on so that the modal loop still ends.
                auto* editor = dynamic_cast<wxTextCtrl*>(dialog.grid()->GetEditorControl());
                editorOpen = editor != nullptr;
                if (editor)
                    editor->SetValue(wxString::FromUTF8(c.typed));
                clickButton(dialog.okButton);
                stayedOpen = d.IsModal();
                // After an acceptance the dialog has already ended its loop, so Cancel is clicked
                // only when the name was refused.
                if (stayedOpen)
                    click(dialog.cancelButton);
            },
            "");
        const int result = timers.showItemDialog(false, 0, "Edit Timer");
        EXPECT_TRUE(editorOpen) << c.typed;
        // Records of other kinds are left out. The exact comparison then also demands that a
        // refusal appears once, not once for the commit and again for the check on OK.
        std::vector<wxString> messages;
        for (const ePromptRecord& r : testPrompt().records())
            if (r.kind == "message")
                messages.push_back(r.message);
        if (*c.refusal) {
            EXPECT_TRUE(stayedOpen) << c.typed;
            EXPECT_EQ(result, itemDialogCancel) << c.typed;
            EXPECT_EQ(messages, (std::vector<wxString>{wxString::FromUTF8(c.refusal)})) << c.typed;
        } else {
            EXPECT_FALSE(stayedOpen) << c.typed;
            EXPECT_EQ(result, itemDialogOk) << c.typed;
            EXPECT_EQ(messages, std::vector<wxString>()) << c.typed;
            EXPECT_EQ(timers.getName(0), wxString::FromUTF8(c.typed));
        }
    }
    installElementDialog(nullptr);
    installOperationEditor(nullptr);
}

TEST_F(ElementDialogs, TheTimerDialogShowsTheElementToolbarAndNotTheForms)
{
    // Starts as true so that a callback that never ran fails the check below.
    bool formBarShown = true;
    std::vector<bool> enabled;
    for (int dpi : {96, 144}) {
        useScreenDpi(unsigned(dpi));
        driveNextModal(
            [&](wxDialog& d) {
                auto& dialog = static_cast<eAdapterVariablesDialog&>(d);
                formBarShown = dialog.toolBar() && dialog.toolBar()->IsShown();
                enabled.clear();
                // Each tool bar among the direct children adds three entries, so a second one
                // would make six and fail the comparison with exactly three.
                for (wxWindow* w : d.GetChildren())
                    if (auto* t = dynamic_cast<wxToolBar*>(w))
                        for (int id : {toolOpenParameters, toolSaveParameters, int(wxID_HELP)})
                            enabled.push_back(t->GetToolEnabled(id));
                click(dialog.cancelButton);
            },
            dpi == 96 ? "timer_variables_dialog" : "timer_variables_dialog_150");
        installElementDialogs();
        EXPECT_EQ(kind(timerKind).showItemDialog(false, 0, "Edit Timer"), itemDialogCancel);
        installElementDialog(nullptr);
        installOperationEditor(nullptr);
        EXPECT_FALSE(formBarShown);
        EXPECT_EQ(enabled, (std::vector<bool>{true, true, true})) << "one tool bar, all three tools";
    }
}

TEST(PullResistorNames, ReadByCode)
{
    ASSERT_EQ(pullResistorCount, 3);
    EXPECT_STREQ(pullResistorNames[0], "1M pulldown");
    EXPECT_STREQ(pullResistorNames[1], "10K pulldown");
    EXPECT_STREQ(pullResistorNames[2], "10K pullup");
}

// The request goes in and comes back changed: name, quantity, unit and decimals follow the
// controls, while the operation rows must survive. The 77 in const1 is the value looked for
// afterwards.
TEST_F(ElementDialogs, TheNumberEditorKeepsTheRowsAndTakesNameQuantityUnitAndDecimals)
{
    eOperationEditorRequest request;
    request.kind = numberKind;
    request.title = "Duplicate Number";
    std::snprintf(request.number.name, sizeof request.number.name, "n_number1");
    request.number.nameLength = 9;
    eOperationRow row;
    row.type = 65;
    row.const1 = 77;
    row.flags = 7;
    request.rows.add(row);
    int quantity = -1;
    std::vector<std::string> shown;
    driveNextModal(
        [&](wxDialog& d) {
            auto& editor = static_cast<eNumberEditorDialog&>(d);
            for (unsigned k = 0; k < editor.operationList->GetCount(); k++)
                shown.push_back(editor.operationList->GetString(k).ToStdString());
            editor.nameText->SetValue("Fuel left");
            ASSERT_GE(editor.quantityIds.size(), 2u);
            quantity = editor.quantityIds[1];
            // SetSelection() sends no event, so the editor would not learn of the choice. The
            // wxEVT_CHOICE that a user's pick would cause is therefore built and processed by
            // hand.
            editor.quantityChoice->SetSelection(1);
            wxCommandEvent choice(wxEVT_CHOICE, editor.quantityChoice->GetId());
            choice.SetEventObject(editor.quantityChoice);
            editor.quantityChoice->GetEventHandler()->ProcessEvent(choice);
            editor.decimalPlacesSpin->SetValue(2);
            click(editor.okButton);
        },
        "element_dialog_number");
    EXPECT_EQ(showOperationElementEditor(request), itemDialogOk);
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown[0], "value =");
    EXPECT_EQ(shown.back(), "    ...");
    EXPECT_STREQ(request.number.name, "Fuel left");
    EXPECT_EQ(request.number.nameLength, 9);
    // The value is still -1 if the callback did not get that far. Stopping here keeps it from
    // becoming a huge index into the unit table.
    ASSERT_GT(quantity, 0);
    EXPECT_EQ(request.number.quantity, quantity);
    EXPECT_EQ(request.number.unit, theUnitTable.quantities()[size_t(quantity)].defaultUnit)
        << "a quantity chosen selects its default unit";
    // The 2 set in the spin control is expected back, except for quantity 24, which must come out
    // with 0 decimals.
    EXPECT_EQ(request.number.decimalPlaces, quantity == 24 ? 0 : 2);
    ASSERT_EQ(request.rows.getCount(), 1);
    EXPECT_EQ(request.rows[0].const1, 77);
}

TEST_F(ElementDialogs, TheDialogsLieInsideTheirWindowsAtOneAndAHalf)
{
    useScreenDpi(144);
    driveNextModal([](wxDialog& d) { click(static_cast<eAdapterVariablesDialog&>(d).cancelButton); },
                   "element_dialog_generic_150");
    installElementDialogs();
    EXPECT_EQ(kind(switchKind).showItemDialog(false, 0, "Edit Switch"), itemDialogCancel);
    eOperationEditorRequest request;
    request.kind = functionKind;
    request.title = "Edit Function";
    // Set only after the first dialog has closed, since each call serves one modal dialog. The
    // cast goes to the base class because the Cancel button is all that is needed.
    driveNextModal([](wxDialog& d) { click(static_cast<eNumberEditorDialogBase&>(d).cancelButton); },
                   "element_dialog_function_150");
    EXPECT_EQ(runOperationEditor(request), itemDialogCancel);
    installElementDialog(nullptr);
    installOperationEditor(nullptr);
}
} // namespace

// Values from a parameters file must reach the grid and then, through OK, the element:
// limitMinutes goes from 0 to 9 on screen and is finally read as 9 from the timer's data.
TEST_F(ElementDialogs, OpenParametersShowsTheLoadedValuesInTheGrid)
{
    eCustomAdapter& timers = kind(timerKind);
    const std::string path = eTestEnv::freshFolder("open-parameters") + "/Wiper delay.kvqet";
    eTestEnv::writeFile(path, "<element><variable id=\"limitMinutes\" value=\"9\"/>"
                              "<variable id=\"limitHours\" value=\"2\"/></element>\n");
    wxString minutesBefore, minutesShown, hoursShown;
    driveNextModal(
        [&](wxDialog& d) {
            auto& dialog = static_cast<eAdapterVariablesDialog&>(d);
            minutesBefore = dialog.rowOf("limitMinutes")->GetValueAsString();
            // The answer has to be queued before the command asks for a file; pending() further
            // down shows that it was used up.
            testPrompt().pushText(wxString::FromUTF8(path));
            wxCommandEvent open(wxEVT_MENU, toolOpenParameters);
            open.SetEventObject(&d);
            d.GetEventHandler()->ProcessEvent(open);
            eTestEnv::pumpEvents(50);
            // The grid was rebuilt: the rows are looked up again.
            minutesShown = dialog.rowOf("limitMinutes")->GetValueAsString();
            hoursShown = dialog.rowOf("limitHours")->GetValueAsString();
            click(dialog.okButton);
        },
        "element_dialog_open_parameters");
    installElementDialogs();
    const int result = timers.showItemDialog(false, 0, "Edit Timer");
    installElementDialog(nullptr);
    installOperationEditor(nullptr);
    EXPECT_EQ(result, itemDialogOk);
    EXPECT_EQ(testPrompt().pending(), 0u) << "the file was never asked for";
    EXPECT_EQ(minutesBefore, "0");
    EXPECT_EQ(minutesShown, "9");
    EXPECT_EQ(hoursShown, "2");
    EXPECT_EQ(timers.structure->findField("limitMinutes")->getRaw(timers.getElementData(0)), 9);
}
