// The wipers module dialog opened by the kind's New and Edit on the shipped definition: a new
// module's defaults, the OK checks, the motor pin choices, the selector rows, what a save
// creates and sends, one undo step for all of it, and the layout at DPI 1.0 and 1.5.
#include "model/logmap/channel_names.h"
#include "model/projectitems/can_kinds_fixture.h"
#include "model/projectitems/element_settings.h"
#include "model/projectitems/function_adapters.h"
#include "model/projectitems/output_adapter.h"
#include "foundation/build_settings.h"
#include "support/ui/control_events.h"
#include "support/ui/layout_check.h"
#include "support/ui/modal_driver.h"
#include "support/ui/screen_dpi.h"
#include "ui/elements/output_editor_dialog.h"
#include "ui/elements/wipers_module_dialog.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Returns the texts of the prompts recorded so far and empties the record, so a later call reports
// only what came after it. Records of kind "modal" are left out, which lets a test compare the
// whole list with the exact messages it expects.
std::vector<std::string> shownMessages()
{
    std::vector<std::string> out;
    for (const ePromptRecord& r : testPrompt().records())
        if (r.kind != "modal")
            out.push_back(r.message.utf8_string());
    testPrompt().clear();
    return out;
}

// An empty result means that no entry is selected. It differs from "-", which is a real entry: a
// new module shows "-" for the fast motor but "" for the park pin.
std::string pinText(const wxChoice* c)
{
    return c->GetSelection() == wxNOT_FOUND ? "" : c->GetString(unsigned(c->GetSelection())).utf8_string();
}

// Ends a drive callback whether or not OK was accepted. An accepted OK has already left the modal
// loop, and EndModal is valid only on a dialog that is still modal. A refused one has to be ended
// here, or newItem and editItem would never return.
void cancelIfOpen(wxDialog& d)
{
    if (d.IsModal())
        d.EndModal(wxID_CANCEL);
}

// Fixture that loads definition 84 with the real wipers dialog installed and begins with no
// outputs, analog inputs or wipers modules. The tests open the dialog through the adapter's
// newItem and editItem, so they cover the adapter's handling of the result as well as the dialog.
class WipersModuleDialog : public CanKindsOnADevice {
protected:
    void SetUp() override
    {
        CanKindsOnADevice::SetUp();
        // Chosen before load(84), whose adapters the presence checks below rely on. TearDown puts
        // elementFamilyBits() back, because this is a global that outlives the test.
        adapterFamilyBits = deliveredElementFamilyBit | powerUnitElementFamilyBit;
        previous = installWipersModuleDialog(showWipersModuleDialog);
        load(84);
        // A fatal failure inside load() returns only from the function it happens in, so it has to
        // be asked for here before the adapters are used.
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(wipers().present);
        ASSERT_TRUE(outputs().present);
        // Writes group 255 into each slot up to the capacity, whatever the definition brought
        // along. The counts then start at 0, which is why the tests can expect a first new item at
        // index 0.
        for (eCustomAdapter* a : {static_cast<eCustomAdapter*>(&outputs()), static_cast<eCustomAdapter*>(&analog()),
                                  static_cast<eCustomAdapter*>(&wipers())})
            for (uint32_t k = 0; k < a->capacity; k++)
                put(*a, int32_t(k), "groupId", 255);
        // The channel is what ties an output to the slow motor (entry 0) or the fast one (entry
        // 1). With equal channels the tests could not tell the two apart.
        ASSERT_NE(wipers().outputChannels[0], wipers().outputChannels[1]);
    }
    void TearDown() override
    {
        installWipersModuleDialog(previous);
        // The override goes first, so that initDpiScale() no longer sees the DPI that the layout
        // test set.
        clearDisplayOverride();
        initDpiScale();
        CanKindsOnADevice::TearDown();
        adapterFamilyBits = elementFamilyBits();
    }
    // Looked up on each call instead of being kept. The cast to a reference throws std::bad_cast
    // if the adapter has another type, so a mismatch cannot pass unnoticed.
    static eWipersModuleAdapter& wipers()
    {
        return dynamic_cast<eWipersModuleAdapter&>(*g_adapterManager.adapters[wipersKind]);
    }
    static eOutputAdapter& outputs() { return dynamic_cast<eOutputAdapter&>(*g_adapterManager.adapters[outputKind]); }
    // Opens the dialog for a new module and lets drive operate it. The driver must be registered
    // before newItem(), which does not return until the dialog has ended. The result is the new
    // index after a save and -1 after a cancel, so drive has to end the dialog in one way or the
    // other.
    static int32_t create(const std::function<void(eWipersModuleDialog&)>& drive, const std::string& screenshot = "")
    {
        driveNextModal([drive](wxDialog& d) { drive(dynamic_cast<eWipersModuleDialog&>(d)); }, screenshot);
        return wipers().newItem(0);
    }
    // The counterpart of create() for an existing module, with the same order of registering first
    // and opening second. It returns false when the dialog was cancelled.
    static bool edit(int32_t i, const std::function<void(eWipersModuleDialog&)>& drive)
    {
        driveNextModal([drive](wxDialog& d) { drive(dynamic_cast<eWipersModuleDialog&>(d)); }, "");
        return wipers().editItem(i);
    }
    // Stores an output directly, without any dialog, to set up pins that are already taken. A
    // second pin of 0 means that the output uses one pin only.
    static int32_t storedOutput(const char* name, uint8_t a, uint8_t b = 0, uint16_t channel = 2)
    {
        const int32_t i = outputs().appendItem(name, 0);
        eOutputSettings s;
        s.output1 = a;
        s.output2 = b;
        // Counted in tenths of an ampere: the 15A that a new module proposes is saved as 150, so
        // 100 is 10A.
        s.maxCurrent = 100;
        s.minCurrent = 10;
        s.inrushCurrent = 100;
        s.inrushTime = 100;
        // Counted in hundredths of a second: the proposed 0.5s is saved as 50, so 100 is one
        // second.
        s.retryDelay = 100;
        s.retryCount = 3;
        s.channel = channel;
        setSettingsName(s, name);
        writeOutputSettings(i, s);
        return i;
    }
    // Reads the raw stored value of one member. The id must exist in the loaded definition,
    // because the found field is used without a check.
    static int32_t member(int32_t i, const char* id)
    {
        return wipers().structure->findField(id)->getRaw(wipers().getElementData(i));
    }

    eWipersModuleDialogFn previous;
};

TEST_F(WipersModuleDialog, NewModulePresetsTheSlowMotorOnO8AndAsksForTheParkPin)
{
    std::string slow, fast, limits, park, pull, pin, name;
    // The flags start at the opposite of what is expected, so the test also fails if the callback
    // never runs.
    bool slowSettings = false, fastSettings = true, stillOpen = false;
    EXPECT_EQ(create([&](eWipersModuleDialog& d) {
                  name = d.m_name->GetValue().utf8_string();
                  slow = pinText(d.m_slowPin);
                  fast = pinText(d.m_fastPin);
                  limits = d.m_slowLimits->GetLabel().utf8_string();
                  slowSettings = d.m_slowSettings->IsEnabled();
                  fastSettings = d.m_fastSettings->IsEnabled();
                  park = pinText(d.m_parkType);
                  pin = pinText(d.m_parkPin);
                  pull = pinText(d.m_pull);
                  // Clicked only after the defaults were read. The dialog must refuse, since no
                  // park pin is selected, and stay open.
                  clickButton(d.m_ok);
                  stillOpen = d.IsModal();
                  cancelIfOpen(d);
              }),
              -1);
    EXPECT_EQ(name, "w_wipers");
    EXPECT_EQ(slow, "O8 (15A)");
    EXPECT_EQ(fast, "-");
    EXPECT_EQ(limits, "min 1A, max 15A (inrush 20A 1s): 3x / 0.5s");
    EXPECT_TRUE(slowSettings);
    EXPECT_FALSE(fastSettings);
    EXPECT_EQ(park, "active low switch");
    EXPECT_EQ(pin, "");
    EXPECT_EQ(pull, "default: 10K pullup");
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(shownMessages(), std::vector<std::string>{"Please specify Park Switch input pin."});
    // A refused OK followed by a cancel leaves nothing behind, neither the module nor an output
    // for the preset slow motor.
    EXPECT_EQ(wipers().getCount(), 0u);
    EXPECT_EQ(outputs().getCount(), 0u);
}

// One change to a new module that makes OK refuse it, with the complete list of messages expected.
// Since the list is compared as a whole, a second message would fail the case too.
struct eRefusalCase {
    const char* what;
    std::function<void(eWipersModuleDialog&)> set;
    std::vector<std::string> messages;
};

TEST_F(WipersModuleDialog, OkRefusesWhatTheModuleCannotSave)
{
    // Occupies O3. Entry 0 of a motor pin list is "-", so the index passed to choose() equals the
    // pin number: 3 is O3 and 8 is O8.
    storedOutput("o_lamp", 3);
    // Input pins count from 0 but are shown from 1, so pin 4 appears as A5 in the message. The
    // park pin list has no leading "-" entry, and its index is the stored pin.
    add(analog(), "a_oil", {{"inputPin", 4}, {"type", 3}});
    // The first three cases leave the park pin unselected as well, yet expect only their own
    // message: the name and the motor pins are checked before the park pin, and OK stops at the
    // first problem.
    const eRefusalCase cases[] = {
        {"name without the prefix", [](eWipersModuleDialog& d) { d.m_name->SetValue("x_front"); },
         {"Name of the wipers module must starts with 'w_'."}},
        {"both motors on O8", [](eWipersModuleDialog& d) { choose(d.m_fastPin, 8); },
         {"Pin O8 used multiple times by this module."}},
        {"another output's pin", [](eWipersModuleDialog& d) { choose(d.m_fastPin, 3); },
         {"Pin O3 already used by output 'o_lamp'."}},
        {"another input's park pin", [](eWipersModuleDialog& d) { choose(d.m_parkPin, 4); },
         {"Pin A5 already used by analog input 'a_oil'."}},
        {"a selector that names nothing",
         [](eWipersModuleDialog& d) {
             d.m_multipleChannel->ChangeValue("no_such_channel");
             // Without a park pin OK would complain about that, and the unknown channel would not
             // be the reported problem.
             choose(d.m_parkPin, 1);
         },
         {"Channel 'no_such_channel' not found."}},
    };
    for (const eRefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        bool stillOpen = false;
        EXPECT_EQ(create([&](eWipersModuleDialog& d) {
                      c.set(d);
                      clickButton(d.m_ok);
                      stillOpen = d.IsModal();
                      cancelIfOpen(d);
                  }),
                  -1);
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(shownMessages(), c.messages);
        // Only the output and the input stored at the start of the test remain; no refused case
        // added to them.
        EXPECT_EQ(outputs().getCount(), 1u);
        EXPECT_EQ(analog().getCount(), 1u);
    }
}

TEST_F(WipersModuleDialog, ParkSwitchWithoutO8IsEditedOrDisabled)
{
    // "Edit": the dialog stays on the type choice.
    bool stillOpen = false;
    EXPECT_EQ(create([&](eWipersModuleDialog& d) {
                  choose(d.m_slowPin, 5);
                  // The answer is queued before the click, because the question is asked and
                  // answered while OK is being handled. wxCANCEL stands for the second label,
                  // "Edit", and wxOK for the first, "Disable".
                  testPrompt().pushButton(wxCANCEL);
                  clickButton(d.m_ok);
                  stillOpen = d.IsModal();
                  cancelIfOpen(d);
              }),
              -1);
    EXPECT_TRUE(stillOpen);
    // Read from the records directly, as shownMessages() would drop the button labels that are
    // checked below.
    std::vector<ePromptRecord> questions;
    for (const ePromptRecord& r : testPrompt().records())
        if (r.kind == "labelled")
            questions.push_back(r);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].message,
              "Park Switch could be used only with output O8 (slow motor).\nPlease disable Park Switch by setting its "
              "type to 'none'.");
    ASSERT_EQ(questions[0].choices.size(), 2u);
    EXPECT_EQ(questions[0].choices[0], "Disable");
    EXPECT_EQ(questions[0].choices[1], "Edit");
    testPrompt().clear();

    // "Disable": saved with no park switch.
    const int32_t i = create([&](eWipersModuleDialog& d) {
        choose(d.m_slowPin, 5);
        testPrompt().pushButton(wxOK);
        clickButton(d.m_ok);
        cancelIfOpen(d);
    });
    ASSERT_EQ(i, 0);
    testPrompt().clear();
    // Channel 0 stands for no park switch, and accordingly no analog input was created.
    EXPECT_EQ(member(i, "parkSwitchChannel"), 0);
    EXPECT_EQ(analog().getCount(), 0u);
    ASSERT_EQ(outputs().getCount(), 1u);
    EXPECT_EQ(getOutputSettings(0).output1, 5);
}

TEST_F(WipersModuleDialog, MotorPinChoicesKeepOrReplaceSeveralPins)
{
    // The dialog recognises this output as the slow motor by its channel, not by its name. It has
    // two pins, which a list of single pins cannot express, hence the extra "multiple" entry.
    storedOutput("o_x_slow", 1, 2, wipers().outputChannels[0]);
    const int32_t i = wipers().appendItem("w_x", 0);
    struct eCase {
        int choose;  // -1: the "multiple" entry
        uint8_t output1, output2;
    } const cases[] = {{-1, 1, 2}, {5, 5, 0}, {0, 0, 0}};
    // Each round cancels, so the stored output keeps O1 and O2 for the next one. Keeping the
    // "multiple" entry leaves 1 and 2, choosing O5 gives 5 and 0, and "-" clears both.
    for (const eCase& c : cases) {
        std::string shown;
        uint8_t o1 = 99, o2 = 99;
        EXPECT_FALSE(edit(i, [&](eWipersModuleDialog& d) {
            shown = pinText(d.m_slowPin);
            // The "multiple" entry is the last of the list, so its index is the count less one.
            choose(d.m_slowPin, c.choose < 0 ? int(d.m_slowPin->GetCount()) - 1 : c.choose);
            o1 = d.slowRecord.output1;
            o2 = d.slowRecord.output2;
            cancelIfOpen(d);
        }));
        EXPECT_EQ(shown, "O1, O2");
        EXPECT_EQ(o1, c.output1) << c.choose;
        EXPECT_EQ(o2, c.output2) << c.choose;
    }
}

TEST_F(WipersModuleDialog, SelectorRangeLabelsTheRotaryRows)
{
    // The selector's value1 and value2 give its range. From 0 to 3 makes four rows and from 1 to 8
    // makes eight. A range that starts at 2, or one with ten positions, is not followed: the rows
    // fall back to 0 to 7.
    struct eCase {
        int32_t low, high;
        std::vector<std::string> labels;  // of the shown rows
    } const cases[] = {
        {0, 3, {"0:", "1:", "2:", "3:"}},
        {1, 8, {"1:", "2:", "3:", "4:", "5:", "6:", "7:", "8:"}},
        {2, 5, {"0:", "1:", "2:", "3:", "4:", "5:", "6:", "7:"}},
        {0, 9, {"0:", "1:", "2:", "3:", "4:", "5:", "6:", "7:"}},
    };
    const int32_t i = wipers().appendItem("w_x", 0);
    for (const eCase& c : cases) {
        add(analog(), "a_sel", {{"type", 3}, {"value1", c.low}, {"value2", c.high}});
        const int32_t input = int32_t(analog().getCount()) - 1;
        analog().updateChannelInfo(input);
        // A channel number is the adapter's first channel plus the item's index, so this makes the
        // input just added the module's selector.
        put(wipers(), i, "activatorChannel", analog().firstChannel + input);
        std::vector<std::string> labels;
        int numValues = 0;
        EXPECT_FALSE(edit(i, [&](eWipersModuleDialog& d) {
            for (int r = 0; r < eWipersModuleDialogBase::rotaryRows; r++)
                if (d.m_rotaryMode[r]->IsShown())
                    labels.push_back(d.m_rotaryLabel[r]->GetLabel().utf8_string());
            numValues = d.numValues;
            cancelIfOpen(d);
        }));
        EXPECT_EQ(labels, c.labels) << c.low << ".." << c.high;
        EXPECT_EQ(numValues, int(c.labels.size()));
        // Group 255 frees the slot again, as in SetUp, so the inputs of earlier cases do not pile
        // up.
        analog().setGroup(input, 255);
    }
}

TEST_F(WipersModuleDialog, NewOutputSettingsProposeADerivedNameAndTheNameTakes22Characters)
{
    std::string proposed, longest;
    EXPECT_EQ(create([&](eWipersModuleDialog& d) {
                  // This name has no "w_" prefix to derive from, so the proposal falls back to
                  // "wipers". A module named "w_x" would give "o_x_slow".
                  d.m_name->ChangeValue("w");
                  // Registered from inside the running dialog, because the settings button opens a
                  // second modal dialog on top of it. That one must be ended before the click
                  // returns.
                  driveNextModal(
                      [&](wxDialog& output) {
                          proposed = dynamic_cast<eOutputEditorDialog&>(output).nameText->GetValue().utf8_string();
                          output.EndModal(wxID_CANCEL);
                      },
                      "");
                  clickButton(d.m_slowSettings);
                  d.m_name->ChangeValue("");
                  d.m_name->SetFocus();
                  // Enters 28 characters one at a time, as typing would. The field takes 22, the
                  // prefix and the letters a to t, and drops the last six.
                  for (const char c : std::string("w_abcdefghijklmnopqrstuvwxyz"))
                      d.m_name->WriteText(wxString(c));
                  longest = d.m_name->GetValue().utf8_string();
                  cancelIfOpen(d);
              }),
              -1);
    EXPECT_EQ(proposed, "o_wipers_slow");
    EXPECT_EQ(longest, "w_abcdefghijklmnopqrst");
}

TEST_F(WipersModuleDialog, SaveCreatesTheMotorsAndTheParkInputSendsThemAndUndoesInOneStep)
{
    attachDevice();
    ASSERT_FALSE(HasFatalFailure());
    // Taken before the dialog opens, because only the difference counts: a module, two outputs and
    // an input must together add one step.
    const int stepsBefore = g_undoManager.stepCount();
    const int32_t i = create([](eWipersModuleDialog& d) {
        d.m_name->SetValue("w_x");
        choose(d.m_fastPin, 3);
        choose(d.m_parkPin, 6);
        clickButton(d.m_ok);
        cancelIfOpen(d);
    });
    ASSERT_EQ(i, 0);
    EXPECT_EQ(shownMessages(), std::vector<std::string>());
    EXPECT_EQ(wipers().getName(0), "w_x");
    ASSERT_EQ(outputs().getCount(), 2u);
    const eOutputSettings slow = getOutputSettings(0);
    const eOutputSettings fast = getOutputSettings(1);
    EXPECT_EQ(outputs().getName(0), "o_x_slow");
    EXPECT_EQ(outputs().getName(1), "o_x_fast");
    EXPECT_EQ(slow.channel, wipers().outputChannels[0]);
    EXPECT_EQ(fast.channel, wipers().outputChannels[1]);
    EXPECT_EQ(slow.output1, 8);
    EXPECT_EQ(fast.output1, 3);
    EXPECT_EQ(slow.maxCurrent, 150);
    EXPECT_EQ(slow.retryDelay, 50);
    ASSERT_EQ(analog().getCount(), 1u);
    EXPECT_EQ(analog().getName(0), "a_x_parkSw");
    EXPECT_EQ(analog().getType(0), 0);
    EXPECT_EQ(analog().getInputPin(0), 6);
    EXPECT_EQ(analog().getPullUpDown(0), 10);
    EXPECT_EQ(analog().getVoltage1(0), 714);
    EXPECT_EQ(analog().getVoltage2(0), 306);
    EXPECT_EQ(analog().getValue1(0), 1);
    EXPECT_EQ(analog().getValue2(0), 0);
    EXPECT_EQ(analog().getTime1(0), 1);
    EXPECT_EQ(analog().getTime2(0), 1);
    EXPECT_EQ(member(0, "parkSwitchChannel"), analog().firstChannel);
    // The save must reach the device for all three kinds: one analog input, two outputs and one
    // wipers module.
    EXPECT_TRUE(deviceHolds(analog().firstVariableIndex, 1));
    EXPECT_TRUE(deviceHolds(outputs().firstVariableIndex, 2));
    EXPECT_TRUE(deviceHolds(wipers().firstVariableIndex, 1));
    EXPECT_EQ(g_undoManager.stepCount(), stepsBefore + 1);

    // A second edit finds all three again.
    uint8_t slowAt = 0, fastAt = 0, parkAt = 0;
    EXPECT_FALSE(edit(0, [&](eWipersModuleDialog& d) {
        slowAt = d.slowIndex;
        fastAt = d.fastIndex;
        parkAt = d.parkIndex;
        cancelIfOpen(d);
    }));
    EXPECT_EQ(slowAt, 0);
    EXPECT_EQ(fastAt, 1);
    EXPECT_EQ(parkAt, 0);

    // A single undo has to remove everything the save created. Were the parts separate steps, some
    // of the counts would stay above 0.
    g_undoManager.undo();
    EXPECT_EQ(wipers().getCount(), 0u);
    EXPECT_EQ(outputs().getCount(), 0u);
    EXPECT_EQ(analog().getCount(), 0u);
}

TEST_F(WipersModuleDialog, LayoutAtBothScales)
{
    for (const double dpi : {1.0, 1.5}) {
        SCOPED_TRACE(dpi);
        // The scale is relative to 96 DPI, so 1.5 means 144. It is set before the dialog is
        // created, which then builds its layout for that scale.
        useScreenDpi(unsigned(96 * dpi));
        EXPECT_EQ(create([](eWipersModuleDialog& d) { cancelIfOpen(d); },
                         dpi == 1.0 ? "wipers_module_dialog" : "wipers_module_dialog_150"),
                  -1);
        // A custom park channel and delayed positions show their other rows.
        EXPECT_EQ(create([dpi](eWipersModuleDialog& d) {
                      choose(d.m_parkType, 2);
                      choose(d.m_rotaryMode[0], 1);
                      choose(d.m_rotaryMode[3], 1);
                      // Lets the pending events of the three choices run first, so that the check
                      // and the screenshot see the rows already rearranged.
                      eTestEnv::pumpEvents(40);
                      EXPECT_LAYOUT_OK(&d);
                      eTestEnv::saveScreenshot(&d, dpi == 1.0 ? "wipers_module_custom" : "wipers_module_custom_150");
                      cancelIfOpen(d);
                  }),
                  -1);
    }
}

} // namespace
