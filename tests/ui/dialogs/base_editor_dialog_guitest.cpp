// The editor dialog and its five rows: sizes, what each row shows of its descriptor, what it
// writes back, relabelling, hiding and digits, OK, Cancel, and a channel name typed when OK
// is pressed.
#include "support/ui/channel_dialog_support.h"
#include "foundation/dialog_sizing.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"
#include "support/ui/layout_check.h"
#include "ui/dialogs/base_editor_dialog.h"
#include "ui/propertygrid/property_descriptor.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/choice.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <string>
#include <vector>

namespace {

// Keeps the reported descriptors in call order, repeats included, so a test can compare both which
// rows reported an edit and how often. The pointers are borrowed from the test.
class eRecordingEditor : public eBaseEditorDialog {
public:
    using eBaseEditorDialog::eBaseEditorDialog;
    void onValueChanged(ePropertyDescriptor* d) override { changed.push_back(d); }
    std::vector<ePropertyDescriptor*> changed;
};

// One variable of each row kind with its descriptor.
struct eFiveRows {
    float level = 2.5f;
    int32_t count = 12;
    bool enabled = true;
    int32_t mode = 7;
    uint16_t channel = 4;
    uint8_t multiplier = 3;
    // Each descriptor is bound to the variable of the same name above. Its dialogRow points at the
    // row that addProperty builds for it and is null again once the dialog is gone.
    ePropertyDescriptor dLevel, dCount, dEnabled, dMode, dChannel;

    // Binds the descriptors, then adds the rows in display order, with the buttons and the final
    // fit last. The rows write straight into this struct's members, so it has to stay in place
    // while the dialog is used.
    void addTo(eBaseEditorDialog& dialog)
    {
        dLevel.initFloat("Level", &level, -10, 10, 0.1, 1, false);
        dCount.initInt("Count", &count, 0, 50, 1, false);
        dEnabled.initBool("Enabled", &enabled);
        ePropertyChoiceList choices;
        appendPropertyChoice(choices, {"Slow", 3});
        appendPropertyChoice(choices, {"Fast", 7});
        appendPropertyChoice(choices, {"Fastest", 9});
        // The bound value 7 belongs to the second choice, so the row has to start at index 1.
        dMode.initEnum("Mode", choices, &mode);
        // The list is emptied before any row exists, and the row must still show the choices, so
        // the tests also cover that the descriptor does not depend on the caller's list.
        clearPropertyChoices(choices);
        dChannel.initChannel("Source", &channel, &multiplier);
        dialog.addProperty(&dLevel);
        dialog.addProperty(&dCount);
        // A spacer takes up room in the sizer but has no descriptor, so it does not count in the
        // dialog's descriptors.
        dialog.addSpacer();
        dialog.addProperty(&dEnabled);
        dialog.addProperty(&dMode);
        dialog.addProperty(&dChannel);
        dialog.createButtons();
        dialog.fitToRows();
    }
    // The cast is unchecked: it holds because dLevel is set up with initFloat, and it is useful
    // only after addTo has created the row.
    eFloatDlgProp* levelRow() const { return static_cast<eFloatDlgProp*>(dLevel.dialogRow); }
    eChannelDlgProp* channelRow() const { return static_cast<eChannelDlgProp*>(dChannel.dialogRow); }
};

// Sends the button event directly to the handlers, with no mouse or event loop involved.
// Processing is synchronous, so what the handlers do is visible as soon as this returns.
void click(wxWindow* button)
{
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

// wxChoice::SetSelection raises no event of its own, so the event a user's pick would cause is
// built by hand. Without it the row would never learn of the new selection.
void selectChoice(wxChoice* choice, int index)
{
    choice->SetSelection(index);
    wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
    event.SetEventObject(choice);
    event.SetInt(index);
    choice->GetEventHandler()->ProcessEvent(event);
}

// Loads the channel list before each test, because the channel rows turn codes into names: code 4
// reads "ecu.rpm" and code 5 "ecu.map".
class EditorDialog : public eLogMapTest {
protected:
    void SetUp() override
    {
        eLogMapTest::SetUp();
        ASSERT_TRUE(loadEcuChannels());
    }
    void TearDown() override
    {
        // The DPI scale is shared between tests. The override goes first and the scale is set up
        // again after it, so that the 144 DPI of one test does not carry over into the next.
        clearDisplayOverride();
        initDpiScale();
        eLogMapTest::TearDown();
    }
};

} // namespace

TEST_F(EditorDialog, startsAtItsDesignSizeAndSpacersDefaultToFivePixels)
{
    eBaseEditorDialog dialog(nullptr, "Sizes", 100);
    // The height given to the constructor is not the whole height of the dialog: 100 yields 220
    // here, while the width is 428.
    EXPECT_EQ(dialog.GetSize(), wxSize(428, 220));
    EXPECT_FALSE(dialog.accepted);
    // The buttons do not exist until createButtons is called.
    EXPECT_EQ(dialog.okButton, nullptr);
    dialog.addSpacer();
    // A negative height is treated like a missing one and becomes 5, whereas 12 is kept as given.
    dialog.addSpacer(-20);
    dialog.addSpacer(12);
    std::vector<wxSize> spacers;
    // No row has been added, so the sizer holds nothing but the three spacers.
    for (wxSizerItem* item : dialog.rowsSizer->GetChildren())
        spacers.push_back(item->GetSpacer());
    EXPECT_EQ(spacers, (std::vector<wxSize>{{0, 5}, {0, 5}, {0, 12}}));
}

TEST_F(EditorDialog, rowsShowTheirDescriptors)
{
    eRecordingEditor dialog(nullptr, "Five rows", 200);
    eFiveRows rows;
    rows.addTo(dialog);
    // 2.5 is exact in single precision, so the float variable and the double in the control
    // compare equal without a tolerance.
    EXPECT_EQ(rows.levelRow()->spinCtrl->GetValue(), 2.5);
    // Limits pass through single precision.
    EXPECT_EQ(rows.levelRow()->spinCtrl->GetIncrement(), 0.10000000149011612);
    EXPECT_EQ(rows.levelRow()->spinCtrl->GetDigits(), 1u);
    EXPECT_EQ(static_cast<eIntDlgProp*>(rows.dCount.dialogRow)->spinCtrl->GetValue(), 12);
    EXPECT_TRUE(static_cast<eBoolDlgProp*>(rows.dEnabled.dialogRow)->checkBox->GetValue());
    EXPECT_EQ(static_cast<eEnumDlgProp*>(rows.dMode.dialogRow)->choice->GetSelection(), 1);
    EXPECT_EQ(rows.channelRow()->textCtrl->GetValue(), "ecu.rpm");
    // The label is the single ellipsis character U+2026, not three dots.
    EXPECT_EQ(rows.channelRow()->selectButton->GetLabel(), wxString(wxUniChar(0x2026)));
    // The stored byte 3 stands for 10 to the power 3 - 1, hence "*100".
    EXPECT_EQ(rows.channelRow()->multiplierChoice->GetStringSelection(), "*100");
    EXPECT_EQ(rows.dMode.dialogRow->labelText->GetLabel(), "Mode");
    // Filling the controls from the variables must not be reported as an edit.
    EXPECT_TRUE(dialog.changed.empty());

    // The queued handler takes the place of the user while execute runs, and the value it returns
    // is what execute returns. It has to be queued before execute and has to show the dialog
    // itself if the test needs it on screen.
    testPrompt().pushModal([&](wxDialog& shown) {
        shown.Show();
        eTestEnv::pumpEvents(150);
        EXPECT_TRUE(rows.channelRow()->multiplierChoice->IsShown());
        EXPECT_LAYOUT_OK(&shown);
        eTestEnv::saveScreenshot(&shown, "editor_dialog_five_rows");
        return int(wxID_CANCEL);
    });
    EXPECT_EQ(dialog.execute(), wxID_CANCEL);
}

TEST_F(EditorDialog, enumerationRowsSelectTheLastMatchOrNone)
{
    // The value is what the variable holds before the row is built; the selection is the index the
    // row must then show.
    struct eCase {
        int32_t value;
        int selection;
    };
    // Two items of the bound value: the later one.
    for (const eCase& c : {eCase{5, wxNOT_FOUND}, eCase{3, 2}, eCase{7, 1}, eCase{1, 3}}) {
        SCOPED_TRACE(c.value);
        // Traced through the list below: 1 occurs at indices 0 and 3 and selects 3, while 5 occurs
        // nowhere and leaves the choice without a selection.
        int32_t value = c.value;
        ePropertyChoiceList choices;
        appendPropertyChoice(choices, {"a", 1});
        appendPropertyChoice(choices, {"b", 7});
        appendPropertyChoice(choices, {"c", 3});
        appendPropertyChoice(choices, {"d", 1});
        ePropertyDescriptor d;
        d.initEnum("Mode", choices, &value);
        clearPropertyChoices(choices);
        eBaseEditorDialog dialog(nullptr, "Enum", 60);
        dialog.addProperty(&d);
        EXPECT_EQ(static_cast<eEnumDlgProp*>(d.dialogRow)->choice->GetSelection(), c.selection);
    }
}

TEST_F(EditorDialog, theMultiplierChoiceShowsAndStoresItsByte)
{
    // Byte 0 is raw, and n from 1 to 4 means 10 to the power n - 1. Bytes above 4, such as 5 and
    // 255, show as raw too instead of leaving the choice empty.
    const std::vector<std::pair<int, const char*>> shown = {{0, "raw"}, {1, "*1"}, {2, "*10"}, {4, "*1000"},
                                                            {5, "raw"}, {255, "raw"}};
    for (const auto& [stored, text] : shown) {
        SCOPED_TRACE(stored);
        uint16_t code = 4;
        uint8_t multiplier = uint8_t(stored);
        ePropertyDescriptor d;
        d.initChannel("Source", &code, &multiplier);
        eBaseEditorDialog dialog(nullptr, "Multiplier", 60);
        dialog.addProperty(&d);
        EXPECT_EQ(static_cast<eChannelDlgProp*>(d.dialogRow)->multiplierChoice->GetStringSelection(), text);
    }
    uint16_t code = 4;
    uint8_t multiplier = 2;
    ePropertyDescriptor d;
    d.initChannel("Source", &code, &multiplier);
    eRecordingEditor dialog(nullptr, "Multiplier", 60);
    dialog.addProperty(&d);
    wxChoice* choice = static_cast<eChannelDlgProp*>(d.dialogRow)->multiplierChoice;
    // The order of the items differs from the order of the bytes. Indices 0 to 3 store index + 1,
    // and "raw" comes last, so index 4 stores 0.
    selectChoice(choice, 4);
    EXPECT_EQ(multiplier, 0);
    selectChoice(choice, 3);
    EXPECT_EQ(multiplier, 4);
    selectChoice(choice, 0);
    EXPECT_EQ(multiplier, 1);
    // The same descriptor appears three times because each selection is reported separately.
    EXPECT_EQ(dialog.changed, (std::vector<ePropertyDescriptor*>{&d, &d, &d}));
}

TEST_F(EditorDialog, withoutAnOptionTheMultiplierChoiceNeverShows)
{
    uint16_t plainCode = 4;
    uint16_t scaledCode = 5;
    uint8_t multiplier = 1;
    ePropertyDescriptor plain, scaled;
    // A null multiplier pointer means that the row has no multiplier option. The choice control is
    // still created, reads "raw" and stays hidden.
    plain.initChannel("Plain", &plainCode, nullptr);
    scaled.initChannel("Scaled", &scaledCode, &multiplier);
    eBaseEditorDialog dialog(nullptr, "Options", 80);
    dialog.addProperty(&plain);
    dialog.addProperty(&scaled);
    dialog.createButtons();
    dialog.fitToRows();
    auto* plainRow = static_cast<eChannelDlgProp*>(plain.dialogRow);
    auto* scaledRow = static_cast<eChannelDlgProp*>(scaled.dialogRow);
    EXPECT_EQ(plainRow->multiplierChoice->GetStringSelection(), "raw");
    EXPECT_FALSE(plainRow->multiplierChoice->IsShown());
    EXPECT_TRUE(scaledRow->multiplierChoice->IsShown());
    // Showing a row must not blindly show all its controls: the unused multiplier choice has to
    // remain hidden while the text field appears.
    dialog.showProperty(&plain, true);
    EXPECT_FALSE(plainRow->multiplierChoice->IsShown());
    EXPECT_TRUE(plainRow->textCtrl->IsShown());
    // Hiding covers the label as well as the controls, and showing the row again brings the
    // multiplier choice back because this row has the option.
    dialog.showProperty(&scaled, false);
    EXPECT_FALSE(scaledRow->multiplierChoice->IsShown());
    EXPECT_FALSE(scaledRow->textCtrl->IsShown());
    EXPECT_FALSE(scaledRow->labelText->IsShown());
    dialog.showProperty(&scaled, true);
    EXPECT_TRUE(scaledRow->multiplierChoice->IsShown());
    EXPECT_TRUE(scaledRow->selectButton->IsShown());
}

TEST_F(EditorDialog, applyPropertyChangesTheDigitsButNotTheLimits)
{
    eRecordingEditor dialog(nullptr, "Digits", 200);
    eFiveRows rows;
    rows.addTo(dialog);
    wxSpinCtrlDouble* spin = rows.levelRow()->spinCtrl;
    // The descriptor is changed after its row was built, so nothing reaches the control until
    // applyProperty is called.
    rows.dLevel.decimals = 3;
    rows.dLevel.minimum = -1000;
    rows.dLevel.maximum = 0.5;
    dialog.applyProperty(&rows.dLevel);
    EXPECT_EQ(spin->GetDigits(), 3u);
    // The new limits -1000 and 0.5 are ignored. The control keeps the -10 and 10 it was created
    // with.
    EXPECT_EQ(spin->GetMin(), -10.0);
    EXPECT_EQ(spin->GetMax(), 10.0);
    dialog.setPropertyLabel(&rows.dCount, "Number");
    EXPECT_EQ(rows.dCount.dialogRow->labelText->GetLabel(), "Number");
    // A descriptor of a kind without a row is listed and skipped.
    wxString text;
    ePropertyDescriptor textual;
    textual.initText("Name", "x", false, &text, 10);
    dialog.addProperty(&textual);
    EXPECT_EQ(textual.dialogRow, nullptr);
    // Five descriptors come from addTo and the sixth is the text one, which is listed although it
    // has no row.
    EXPECT_EQ(dialog.descriptors.size(), 6u);
    // These calls have no expectations of their own. They must simply get through a descriptor
    // whose dialogRow is null, and the fit must cope with it in the list.
    dialog.showProperty(&textual, false);
    dialog.applyProperty(&textual);
    dialog.setPropertyLabel(&textual, "y");
    dialog.fitToRows();
}

TEST_F(EditorDialog, cancelKeepsTheEditsAndOkAccepts)
{
    eRecordingEditor dialog(nullptr, "Cancel", 200);
    eFiveRows rows;
    rows.addTo(dialog);
    testPrompt().pushModal([&](wxDialog& shown) {
        shown.Show();
        eTestEnv::pumpEvents(60);
        auto* spin = static_cast<eIntDlgProp*>(rows.dCount.dialogRow)->spinCtrl;
        // SetValue changes the control silently, so each edit in this handler is followed by the
        // matching event, carrying the same value where the event has one.
        spin->SetValue(30);
        wxSpinEvent event(wxEVT_SPINCTRL, spin->GetId());
        event.SetEventObject(spin);
        event.SetInt(30);
        spin->GetEventHandler()->ProcessEvent(event);
        auto* check = static_cast<eBoolDlgProp*>(rows.dEnabled.dialogRow)->checkBox;
        check->SetValue(false);
        wxCommandEvent toggled(wxEVT_CHECKBOX, check->GetId());
        toggled.SetEventObject(check);
        check->GetEventHandler()->ProcessEvent(toggled);
        selectChoice(static_cast<eEnumDlgProp*>(rows.dMode.dialogRow)->choice, 2);
        auto* level = rows.levelRow()->spinCtrl;
        level->SetValue(-3.5);
        wxSpinDoubleEvent moved(wxEVT_SPINCTRLDOUBLE, level->GetId());
        moved.SetEventObject(level);
        moved.SetValue(-3.5);
        level->GetEventHandler()->ProcessEvent(moved);
        // The click ends the dialog, and the return code it leaves behind is passed on as the
        // result of execute.
        click(dialog.cancelButton);
        return shown.GetReturnCode();
    });
    EXPECT_EQ(dialog.execute(), wxID_CANCEL);
    EXPECT_FALSE(dialog.accepted);
    // Rows write to their variables as soon as an edit arrives, not on OK. Cancel therefore
    // changes only the result and the accepted flag, and a caller that wants the old values back
    // has to save them itself.
    EXPECT_EQ(rows.count, 30);
    EXPECT_FALSE(rows.enabled);
    // Index 2 is "Fastest", whose value is 9; the variable receives the value and not the index.
    EXPECT_EQ(rows.mode, 9);
    EXPECT_EQ(rows.level, -3.5f);
    // The reports follow the order of the edits above, not the order of the rows: level is the
    // first row but was edited last.
    EXPECT_EQ(dialog.changed, (std::vector<ePropertyDescriptor*>{&rows.dCount, &rows.dEnabled, &rows.dMode,
                                                                 &rows.dLevel}));
    // The same dialog object is run a second time, so accepted has to go from false to true after
    // an earlier Cancel.
    testPrompt().pushModal([&](wxDialog& shown) {
        click(dialog.okButton);
        return shown.GetReturnCode();
    });
    EXPECT_EQ(dialog.execute(), wxID_OK);
    EXPECT_TRUE(dialog.accepted);
}

TEST_F(EditorDialog, okCommitsAChannelNameStillBeingTyped)
{
    eRecordingEditor dialog(nullptr, "Typed", 200);
    eFiveRows rows;
    rows.addTo(dialog);
    testPrompt().pushModal([&](wxDialog& shown) {
        shown.Show();
        eTestEnv::pumpEvents(100);
        rows.channelRow()->setFocus();
        eTestEnv::pumpEvents(50);
        EXPECT_EQ(wxWindow::FindFocus(), rows.channelRow()->textCtrl);
        // wxTextCtrl::SetValue raises a text event, and the code still stays at 4, so a change of
        // text alone does not commit the name.
        rows.channelRow()->textCtrl->SetValue("ecu.map");
        EXPECT_EQ(rows.channel, 4);  // typed, not yet committed
        // What Enter does: the default button.
        EXPECT_EQ(dialog.GetDefaultItem(), dialog.okButton);
        click(dialog.okButton);
        return shown.GetReturnCode();
    });
    EXPECT_EQ(dialog.execute(), wxID_OK);
    EXPECT_TRUE(dialog.accepted);
    EXPECT_EQ(rows.channel, 5);
    // The commit on OK is reported exactly once, even though the field had the focus when the
    // button was clicked.
    EXPECT_EQ(dialog.changed, (std::vector<ePropertyDescriptor*>{&rows.dChannel}));
}

// Ctrl+Enter typed for real acts as OK wherever the focus is, a choice included (GTK would open
// its list); in the channel name field it is the field's own key and the dialog stays open.
TEST_F(EditorDialog, ctrlEnterConfirmsLikeOkExceptInTheChannelNameField)
{
    // The focus text picks the control that receives the keys, and the result is what execute must
    // return.
    struct eCase {
        const char* focus;
        int result;
    };
    for (const eCase& c : {eCase{"choice", wxID_OK}, eCase{"spin", wxID_OK}, eCase{"channel name", wxID_CANCEL}}) {
        eRecordingEditor dialog(nullptr, "Keys", 200);
        eFiveRows rows;
        rows.addTo(dialog);
        // These flags are set inside the handler and checked after execute, where the case's name
        // can be attached to a failure.
        bool active = false;
        bool focused = false;
        bool openAfterKeys = false;
        testPrompt().pushModal([&](wxDialog& shown) {
            shown.Show();
            eTestEnv::pumpEvents(60);
            // Simulated keys go to whichever window the system considers active, so without this
            // step they could miss the dialog and the case would prove nothing.
            active = eTestEnv::activateWindow(&shown);
            const std::string focus = c.focus;
            wxWindow* target = rows.channelRow()->textCtrl;
            if (focus == "choice")
                target = static_cast<eEnumDlgProp*>(rows.dMode.dialogRow)->choice;
            else if (focus == "spin")
                target = static_cast<eIntDlgProp*>(rows.dCount.dialogRow)->spinCtrl;
            target->SetFocus();
            eTestEnv::pumpEvents(50);
            // Compares top-level windows rather than the control itself, so focus on an inner part
            // of a compound control counts as well.
            focused = wxGetTopLevelParent(wxWindow::FindFocus()) == &shown;
            wxUIActionSimulator sim;
            sim.KeyDown(WXK_RETURN, wxMOD_CONTROL);
            sim.KeyUp(WXK_RETURN, wxMOD_CONTROL);
            // The keys arrive through the event queue, so events have to be pumped before accepted
            // is read.
            eTestEnv::pumpEvents(200);
            // When the keys did not confirm, the dialog is closed with Cancel. For the channel
            // name field the expected wxID_CANCEL comes from this click and not from the keys.
            openAfterKeys = !dialog.accepted;
            if (openAfterKeys)
                click(dialog.cancelButton);
            return shown.GetReturnCode();
        });
        EXPECT_EQ(dialog.execute(), c.result) << c.focus;
        EXPECT_TRUE(active) << c.focus;
        EXPECT_TRUE(focused) << c.focus;
        EXPECT_EQ(openAfterKeys, c.result == wxID_CANCEL) << c.focus;
        EXPECT_EQ(dialog.accepted, c.result == wxID_OK) << c.focus;
    }
}

TEST_F(EditorDialog, fiveRowsFitAtOneAndAHalfTimesTheDpi)
{
    // 144 DPI is 1.5 times the usual 96. It has to be set before the dialog is constructed, since
    // sizes are scaled as the controls are built.
    useScreenDpi(144);
    eBaseEditorDialog dialog(nullptr, "Five rows", 200);
    eFiveRows rows;
    rows.addTo(dialog);
    testPrompt().pushModal([&](wxDialog& shown) {
        shown.Show();
        eTestEnv::pumpEvents(150);
        EXPECT_LAYOUT_OK(&shown);
        eTestEnv::saveScreenshot(&shown, "editor_dialog_five_rows_dpi150");
        return int(wxID_CANCEL);
    });
    // The result is of no interest here; the layout check runs inside the handler.
    dialog.execute();
}

TEST_F(EditorDialog, theDestructorDeletesTheRowsAndClearsTheirDescriptors)
{
    // Declared outside the inner block so that the descriptors outlive the dialog and can still be
    // read afterwards.
    eFiveRows rows;
    {
        eBaseEditorDialog dialog(nullptr, "Rows", 200);
        rows.addTo(dialog);
        // Shows that the pointer was set at all; otherwise the null checks below would pass
        // without any clearing.
        EXPECT_NE(rows.dMode.dialogRow, nullptr);
    }
    for (ePropertyDescriptor* d : {&rows.dLevel, &rows.dCount, &rows.dEnabled, &rows.dMode, &rows.dChannel})
        EXPECT_EQ(d->dialogRow, nullptr);
}
