// The power output dialog opened by the output kind's New and Edit on the shipped definition
// with the power family's kinds: what its controls store (pins compacted, retry forever,
// the duty-cycle constant and its range, a formula without rows, a channel-typed frequency),
// its refusals and change prompts at OK, module mode, and the layout at DPI 1.0 and 1.5.
#include "model/logmap/channel_names.h"
#include "model/projectitems/can_kinds_fixture.h"
#include "model/projectitems/element_settings.h"
#include "model/projectitems/operation_commands.h"
#include "model/projectitems/operation_tables.h"
#include "model/projectitems/output_adapter.h"
#include "foundation/build_settings.h"
#include "support/ui/control_events.h"
#include "support/ui/layout_check.h"
#include "support/ui/modal_driver.h"
#include "support/ui/screen_dpi.h"
#include "ui/elements/function_editor_dialog.h"
#include "ui/elements/output_editor_dialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Drives the power output dialog through its controls and compares the settings stored afterwards.
// The free helpers imitate user input and collect messages; the fixture loads a project whose
// output slots are all free, and create() and edit() register a callback and then run the output
// kind's command, which calls it inside the modal loop. Most cases follow one path: fill the
// controls, press OK, cancel if the dialog was refused, then read messages and settings back. The
// last fixture reruns that path on a definition altered through edits(). Tests that loop call
// reload() so that outputs of one round do not reach the next.
void pick(wxRadioButton* radio)
{
    // SetValue() sends no event in wxWidgets, so the event a click would cause is built and
    // processed here; otherwise the dialog's handlers would not run.
    radio->SetValue(true);
    wxCommandEvent event(wxEVT_RADIOBUTTON, radio->GetId());
    event.SetEventObject(radio);
    event.SetInt(1);
    radio->GetEventHandler()->ProcessEvent(event);
}

void tick(wxCheckBox* box, bool on)
{
    box->SetValue(on);
    wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
    event.SetEventObject(box);
    // Carries the new state, which a handler reads through IsChecked().
    event.SetInt(on);
    box->GetEventHandler()->ProcessEvent(event);
}

void clickOk(eOutputEditorDialog& d) { clickButton(d.okButton); }

// Currents every pin takes, so that only the case's own rule speaks.
void plainCurrents(eOutputEditorDialog& d)
{
    // Entered in amperes and seconds, while settings hold tenths and hundredths: an inrush of 10 A
    // is stored as 100, a time of 1 s as 100.
    d.inrushCurrentSpin->SetValue(10);
    d.inrushTimeSpin->SetValue(1);
    d.maxCurrentSpin->SetValue(10);
    d.minCurrentSpin->SetValue(1);
}

void cancelIfOpen(eOutputEditorDialog& d)
{
    // A refused OK leaves the dialog modal, and the loop would not end by itself. After the
    // cancel, create() returns -1 and edit() returns false, which is how a test sees the refusal.
    // Does nothing if OK closed the dialog.
    if (d.IsModal())
        clickButton(d.cancelButton);
}

std::vector<std::string> shownMessages()
{
    // Skips the records of the dialogs themselves and empties the log at the end, so a second call
    // returns just what came after the first.
    std::vector<std::string> out;
    for (const ePromptRecord& r : testPrompt().records())
        if (r.kind != "modal")
            out.push_back(r.message.utf8_string());
    testPrompt().clear();
    return out;
}

class OutputEditorDialog : public CanKinds {
protected:
    void SetUp() override
    {
        CanKinds::SetUp();
        adapterFamilyBits = deliveredElementFamilyBit | powerUnitElementFamilyBit;
        previous = installOperationEditor(showOperationElementEditor);
        reload();
    }
    void TearDown() override
    {
        // Hooks, DPI and undo history are put back while the base fixture's project still exists;
        // the base TearDown() follows.
        installOperationEditor(previous);
        clearDisplayOverride();
        initDpiScale();
        g_undoManager.clear();
        CanKinds::TearDown();
        adapterFamilyBits = elementFamilyBits();
    }
    // Pairs of definition text and its replacement, passed to load(). SetUp() runs on the finished
    // object, so a derived fixture's override already applies to the first load.
    virtual std::vector<std::pair<std::string, std::string>> edits() const { return {}; }
    // A project without outputs again.
    void reload()
    {
        load(84, {}, edits());
        // A fatal assertion inside load() returns from load() alone; this check keeps reload()
        // from working on a project that did not load.
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(outputs().present);
        // Free slots as a device's project holds them: group 255.
        for (uint32_t k = 0; k < outputs().capacity; k++)
            put(outputs(), int32_t(k), "groupId", 255);
        // Confirms that slots in group 255 count as free, which the tests rely on when they expect
        // the first new output at index 0.
        ASSERT_EQ(outputs().getCount(), 0u);
    }
    static eOutputAdapter& outputs() { return dynamic_cast<eOutputAdapter&>(*g_adapterManager.adapters[outputKind]); }
    // New from the kind's command, driven inside the dialog; the new output's index or -1.
    static int32_t create(const std::function<void(eOutputEditorDialog&)>& drive, const std::string& screenshot = "")
    {
        // Registered before newItem(), which opens the dialog and returns after it closes. The
        // screenshot name is passed on to the driver.
        driveNextModal([drive](wxDialog& d) { drive(dynamic_cast<eOutputEditorDialog&>(d)); }, screenshot);
        return outputs().newItem(0);
    }
    static bool edit(int32_t i, const std::function<void(eOutputEditorDialog&)>& drive)
    {
        // The same order as in create(): locals that the callback fills are ready once editItem()
        // has returned, true if the edit was saved.
        driveNextModal([drive](wxDialog& d) { drive(dynamic_cast<eOutputEditorDialog&>(d)); }, "");
        return outputs().editItem(i);
    }
    // An output with the fields set, as a project holds it.
    static int32_t stored(const char* name, const eOutputSettings& fields)
    {
        const int32_t i = outputs().appendItem(name, 0);
        eOutputSettings s = fields;
        // The settings hold their own name and length and are written as a whole, so the name
        // given to appendItem() has to be put into this copy too.
        setSettingsName(s, name);
        writeOutputSettings(i, s);
        // Runs after the write, so the tables are built from the finished settings.
        rebuildOperationTables();
        return i;
    }
    static eOutputSettings plainOutput()
    {
        // Values as stored, not as shown: an inrush current of 100 is 10.0 A and an inrush time of
        // 100 is 1.00 s. Tests look for some of these again after a refusal, such as pwmDCChannel
        // 2.
        eOutputSettings s;
        s.output1 = 1;
        s.maxCurrent = 100;
        s.minCurrent = 10;
        s.inrushCurrent = 100;
        s.inrushTime = 100;
        s.retryDelay = 100;
        s.retryCount = 3;
        s.channel = 1;
        s.pwmFrequency = 200;
        s.pwmDCChannel = 2;
        s.pwmDCRange = 100;
        return s;
    }

    eOperationEditor previous;
};

TEST_F(OutputEditorDialog, AFormulaWithoutRowsIsStoredOff)
{
    const int32_t i = create([](eOutputEditorDialog& d) {
        plainCurrents(d);
        // The choice's selection is the pin number itself, with 0 for no pin, so 3 comes back as
        // output1 == 3.
        choose(d.pinChoice[0], 3);
        pick(d.formulaRadio);
        clickOk(d);
        cancelIfOpen(d);
    });
    ASSERT_EQ(i, 0);
    EXPECT_EQ(outputs().getCount(), 1u) << "the new output is a used one";
    // The formula was selected but no operation added, so the output is saved with channel 0 and
    // no rows instead of being refused.
    EXPECT_EQ(getOutputSettings(0).channel, 0);
    EXPECT_EQ(getOutputSettings(0).output1, 3);
    EXPECT_EQ(getOutputRows(0).getCount(), 0);
}

TEST_F(OutputEditorDialog, RetryForeverIs255AndLoadsWithTheCountDisabled)
{
    eOutputSettings s = plainOutput();
    s.retryCount = 255;
    const int32_t i = stored("o_lamp", s);
    bool forever = false, countEnabled = true;
    int count = -1;
    EXPECT_FALSE(edit(i, [&](eOutputEditorDialog& d) {
        forever = d.retryForeverRadio->GetValue();
        countEnabled = d.retryCountSpin->IsEnabled();
        count = d.retryCountSpin->GetValue();
        clickButton(d.cancelButton);
    }));
    EXPECT_TRUE(forever);
    EXPECT_FALSE(countEnabled);
    // The marker 255 is not shown as a count: the disabled spin holds 0.
    EXPECT_EQ(count, 0);
    s.retryCount = 4;
    // stored() named its own copy, not this one. Writing s without a name would take the output's
    // name away.
    setSettingsName(s, "o_lamp");
    writeOutputSettings(i, s);
    EXPECT_TRUE(edit(i, [&](eOutputEditorDialog& d) {
        pick(d.retryForeverRadio);
        // Read before OK, so it shows that selecting the radio button disables the count at once,
        // not just on loading.
        countEnabled = d.retryCountSpin->IsEnabled();
        clickOk(d);
        cancelIfOpen(d);
    }));
    EXPECT_FALSE(countEnabled);
    EXPECT_EQ(getOutputSettings(i).retryCount, 255);
}

TEST_F(OutputEditorDialog, PinsAreCompactedAndOnlyCountedPinsCount)
{
    struct Case {
        int count;  // the pin-count choice's selection
        int pins[3];
        int stored[3];
        const char* message;
    };
    // Selection 2 counts three pins, so 2, 0, 3 closes its gap and becomes 2, 3, 0. Selection 1
    // counts two: 4, 0, 9 keeps 4 and ignores the 9, and 0, 0, 3 has no counted pin and is
    // refused. In the last row one pin counts, so the 5 given twice behind it raises no message of
    // its own.
    const Case cases[] = {
        {2, {2, 0, 3}, {2, 3, 0}, ""},
        {1, {0, 5, 0}, {5, 0, 0}, ""},
        {1, {4, 0, 9}, {4, 0, 0}, ""},
        {1, {0, 0, 3}, {0, 0, 0}, "Please specify output pin."},
        {0, {0, 5, 5}, {0, 0, 0}, "Please specify output pin."},
    };
    for (const Case& c : cases) {
        // Puts count and pins into one number for the failure text: the first case reads 2203.
        SCOPED_TRACE(c.count * 1000 + c.pins[0] * 100 + c.pins[1] * 10 + c.pins[2]);
        // Frees all slots, so every accepted case gets index 0 again.
        reload();
        const int32_t i = create([&](eOutputEditorDialog& d) {
            plainCurrents(d);
            choose(d.pinCount, c.count);
            for (int k = 0; k < 3; k++)
                choose(d.pinChoice[k], c.pins[k]);
            clickOk(d);
            cancelIfOpen(d);
        });
        const std::vector<std::string> expected = *c.message ? std::vector<std::string>{c.message}
                                                             : std::vector<std::string>{};
        EXPECT_EQ(shownMessages(), expected);
        ASSERT_EQ(i, *c.message ? -1 : 0);
        // Read after a refusal as well: slot 0 must then still have no pins.
        const eOutputSettings s = getOutputSettings(0);
        // The extra parentheses keep the preprocessor from splitting the braced lists at their
        // commas.
        EXPECT_EQ((std::vector<int>{s.output1, s.output2, s.output3}),
                  (std::vector<int>{c.stored[0], c.stored[1], c.stored[2]}));
    }
}

TEST_F(OutputEditorDialog, TheDutyCycleControl)
{
    struct Case {
        const char* text;
        int outOf;
        bool dutyCycle;
        int stored;  // -1: refused
        const char* message;
    };
    // A constant is stored with bit 15 set: "0x10" is 16, giving 0x8010, and "100" is 0x64, giving
    // 0x8064. 101 lies above the out-of value of 100 and is refused. The last two rows differ in
    // the duty-cycle box alone: unticked, the text is not demanded and the stored channel 2 stays;
    // ticked, OK is refused.
    const Case cases[] = {
        {"0x10", 100, true, 0x8010, ""},
        {"100", 100, true, 0x8064, ""},
        {"101", 100, true, -1, "Constant DC '101' must be in range 0..100."},
        {"", 100, false, 2, ""},
        {"", 100, true, -1, "Please specify DC channel name or constant DC."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const int32_t i = stored("o_pwm", plainOutput());
        const bool saved = edit(i, [&](eOutputEditorDialog& d) {
            plainCurrents(d);
            tick(d.pwmCheck, true);
            tick(d.dutyCycleCheck, c.dutyCycle);
            spinTo(d.outOfSpin, c.outOf);
            d.dcText->SetValue(c.text);
            clickOk(d);
            cancelIfOpen(d);
        });
        const std::vector<std::string> expected = *c.message ? std::vector<std::string>{c.message}
                                                             : std::vector<std::string>{};
        EXPECT_EQ(shownMessages(), expected);
        EXPECT_EQ(saved, c.stored >= 0);
        // A refused edit must leave the 2 that plainOutput() stored.
        EXPECT_EQ(int(getOutputSettings(i).pwmDCChannel), c.stored >= 0 ? c.stored : 2);
        // Follows the duty-cycle box, not pwmCheck, which is ticked in every case: the fourth one
        // is saved with 0.
        EXPECT_EQ(int(getOutputSettings(i).pwmEnabled), c.stored >= 0 && c.dutyCycle ? 1 : 0);
        // Each round stores another "o_pwm", so the old one is removed before its name and pin
        // could clash with the next.
        reload();
    }
}

TEST_F(OutputEditorDialog, TheOutOfSpinTakesTheRangeOfItsMember)
{
    int maximum = 0;
    // Cancelled after the maximum is read, hence -1: no output is created just to look at the
    // spin.
    EXPECT_EQ(create([&](eOutputEditorDialog& d) {
                  maximum = d.outOfSpin->GetMax();
                  clickButton(d.cancelButton);
              }),
              -1);
    // "pwmDCRange" is a u8 in the shipped structure.
    EXPECT_EQ(maximum, 255);
}

TEST_F(OutputEditorDialog, AnInrushTimeTypedButNotConfirmedIsCheckedAndChanged)
{
    const int32_t i = stored("o_fan", plainOutput());
    ePromptRecord change;
    EXPECT_TRUE(edit(i, [&](eOutputEditorDialog& d) {
        // Has to be waiting before OK is pressed, because the box appears during that click. It
        // answers wxOK and copies the box's record into change.
        answerLabelledBox(wxOK, change);
        plainCurrents(d);
        // Set after plainCurrents(), which would otherwise overwrite both values.
        d.inrushCurrentSpin->SetValue(100);
        // Passed as text, the way a typed entry stands in the field. 2.95 is one hundredth above
        // the limit of 2.94 for 100 A.
        d.inrushTimeSpin->SetValue("2.95");
        clickOk(d);
        cancelIfOpen(d);
    }));
    EXPECT_EQ(change.message, "Maximum allowed Inrush Time for 100.0 [A] is 2.94 [s].");
    EXPECT_EQ(change.choices.size() ? change.choices[0] : wxString(), "Change");
    (void)testPrompt().records();
    // The agreed change is what gets stored: 2.94 s as 294, and the current as entered, 100.0 A as
    // 1000.
    EXPECT_EQ(getOutputSettings(i).inrushTime, 294);
    EXPECT_EQ(getOutputSettings(i).inrushCurrent, 1000);
}

TEST_F(OutputEditorDialog, ThePinsOfOtherOutputsAreRefusedOnePerOwner)
{
    eOutputSettings fan = plainOutput();
    fan.output1 = 3;
    stored("o_fan", fan);
    // The struct is reused for the second output, which holds O3 as its second pin. stored()
    // bypasses the dialog's checks, so two owners of one pin can exist here, and each is named in
    // its own message.
    fan.output1 = 1;
    fan.output2 = 3;
    stored("o_pump", fan);
    EXPECT_EQ(create([](eOutputEditorDialog& d) {
                  plainCurrents(d);
                  choose(d.pinChoice[0], 3);
                  clickOk(d);
                  cancelIfOpen(d);
              }),
              -1);
    EXPECT_EQ(shownMessages(), (std::vector<std::string>{"Pin O3 already used by output 'o_fan'.",
                                                         "Pin O3 already used by output 'o_pump'."}));
}

TEST_F(OutputEditorDialog, ModuleModeHidesTheControlAndChecksNoNameNorOwners)
{
    eOutputSettings fan = plainOutput();
    fan.output1 = 3;
    stored("o_fan", fan);
    for (const double dpi : {1.0, 1.5}) {
        SCOPED_TRACE(dpi);
        useScreenDpi(unsigned(96 * dpi));
        // Built directly rather than through the adapter, and after the DPI is set, so that it is
        // laid out at this round's scale.
        eOutputEditorDialog d(nullptr, "Edit Power Output");
        eOutputSettings s = plainOutput();
        s.output1 = 3;  // o_fan's pin: not checked for a module's output
        std::memset(s.name, 0, sizeof s.name);  // an empty name: not checked either
        s.nameLength = 0;
        d.loadOutput(s, eArray<eOperationRecord>(), 255, true);
        bool nameEnabled = true, controlShown = true, listShown = true;
        int result = 0;
        testPrompt().pushModal([&](wxDialog& dialog) {
            // Queued before ShowModal() starts, so it runs once the loop is going. The captured
            // locals stay alive meanwhile because showModal() blocks below.
            dialog.CallAfter([&] {
                eTestEnv::pumpEvents(40);
                EXPECT_LAYOUT_OK(&d);
                eTestEnv::saveScreenshot(&d, dpi == 1.0 ? "output_editor_module" : "output_editor_module_150");
                nameEnabled = d.nameText->IsEnabled();
                // Joined with "or", so one radio button left visible is enough to fail the check.
                controlShown = d.defaultRadio->IsShown() || d.channelRadio->IsShown() || d.formulaRadio->IsShown();
                listShown = d.operationList->IsShown();
                clickOk(d);
                cancelIfOpen(d);
            });
            return dialog.ShowModal();
        });
        result = thePrompt().showModal(d, "eOutputEditorDialog");
        EXPECT_EQ(result, 5100);
        EXPECT_FALSE(nameEnabled);
        EXPECT_FALSE(controlShown);
        EXPECT_FALSE(listShown);
        // Neither the empty name nor the pin shared with o_fan raises a message, though outside
        // module mode a shared pin is refused.
        EXPECT_EQ(shownMessages(), std::vector<std::string>{});
        eOutputSettings saved;
        eArray<eOperationRecord> rows;
        // The dialog is closed but still exists as a local, so its controls can be read out.
        d.saveOutput(saved, rows);
        EXPECT_EQ(saved.output1, 3);
        // Not what was loaded: plainOutput() has channel 1, and the module's output comes back
        // with 2.
        EXPECT_EQ(saved.channel, 2);
        EXPECT_EQ(rows.getCount(), 0);
    }
}

TEST_F(OutputEditorDialog, LayoutAtBothScales)
{
    for (const double dpi : {1.0, 1.5}) {
        SCOPED_TRACE(dpi);
        // 96 is the DPI of scale 1.0, so the rounds use 96 and 144.
        useScreenDpi(unsigned(96 * dpi));
        EXPECT_EQ(create([](eOutputEditorDialog& d) { clickButton(d.cancelButton); },
                         dpi == 1.0 ? "output_editor" : "output_editor_150"),
                  -1);
        // An output with PWM shows the frequency, soft start and duty-cycle rows.
        eOutputSettings pwm = plainOutput();
        pwm.softStartEnabled = true;
        pwm.pwmEnabled = true;
        const int32_t i = stored("o_pwm", pwm);
        bool rowsShown = false;
        // Registered directly because edit() takes no screenshot name.
        driveNextModal(
            [&](wxDialog& d) {
                auto& dialog = dynamic_cast<eOutputEditorDialog&>(d);
                rowsShown = dialog.dutyCycleCheck->IsShown() && dialog.durationSpin->IsEnabled() &&
                            dialog.outOfSpin->IsEnabled();
                clickButton(dialog.cancelButton);
            },
            dpi == 1.0 ? "output_editor_pwm" : "output_editor_pwm_150");
        EXPECT_FALSE(outputs().editItem(i));
        EXPECT_TRUE(rowsShown);
        reload();
    }
}

// Definitions whose "pwmFrequency" is a channel.
class OutputEditorDialogFrequencyChannel : public OutputEditorDialog {
protected:
    std::vector<std::pair<std::string, std::string>> edits() const override
    {
        // The first text has to match the shipped definition exactly to be replaced. The member
        // then changes from a u16 number to a channel with default 2.
        return {{"<variable id=\"pwmFrequency\" type=\"u16\" unit=\"Hz\" default=\"100\"/>",
                 "<variable id=\"pwmFrequency\" type=\"channel\" default=\"2\"/>"}};
    }
};

TEST_F(OutputEditorDialogFrequencyChannel, TheFieldReplacesTheSpinAndStoresItsCode)
{
    const uint16_t channel = g_logMap.findChannel("ecu.rpm");
    ASSERT_LT(channel, 1024);
    struct Case {
        wxString text;
        int stored;
    };
    // The first row expects 2, the default from edits(), and not the 200 that plainOutput() wrote.
    // The second formats a channel code as text, and the dialog must turn it back into the same
    // code.
    const Case cases[] = {{"", 2}, {formatOperand(eOperandCode(channel), true), channel}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.utf8_string());
        const int32_t i = stored("o_pwm", plainOutput());
        bool spinShown = true, fieldShown = false;
        EXPECT_TRUE(edit(i, [&](eOutputEditorDialog& d) {
            // Ticked first, since the frequency row belongs to PWM and its visibility is read
            // next.
            tick(d.pwmCheck, true);
            spinShown = d.frequencySpin->IsShown();
            fieldShown = d.frequencyChannelText->IsShown();
            d.frequencyChannelText->SetValue(c.text);
            clickOk(d);
            cancelIfOpen(d);
        }));
        EXPECT_FALSE(spinShown);
        EXPECT_TRUE(fieldShown);
        EXPECT_EQ(int(getOutputSettings(i).pwmFrequency), c.stored);
        reload();
    }
}

} // namespace
