// The blinkers module dialog opened by the kind's New and Edit on the shipped definition with
// the power family's kinds: the side outputs it creates and keeps, the names it proposes, the
// pin lists, its refusals at OK, definitions without input types, one undo step for module
// and outputs, and the layout at DPI 1.0 and 1.5.
#include "model/logmap/log_map.h"
#include "model/memorymap/entry_structure.h"
#include "model/projectitems/blinkers_module_adapter.h"
#include "model/projectitems/can_kinds_fixture.h"
#include "model/projectitems/element_settings.h"
#include "model/projectitems/output_adapter.h"
#include "model/projectitems/undo_history.h"
#include "foundation/build_settings.h"
#include "support/ui/control_events.h"
#include "support/ui/layout_check.h"
#include "support/ui/modal_driver.h"
#include "support/ui/screen_dpi.h"
#include "ui/elements/adapter_variables_dialog.h"
#include "ui/elements/blinkers_module_dialog.h"
#include "ui/elements/output_editor_dialog.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

namespace {

// Drains the test prompt: returns the message texts in the order they were recorded and then
// clears every record. A second call therefore reports only what came after the first. Records of
// kind "modal" are left out of the result but are cleared as well.
std::vector<std::string> shownMessages()
{
    std::vector<std::string> out;
    for (const ePromptRecord& r : testPrompt().records())
        if (r.kind != "modal")
            out.push_back(r.message.utf8_string());
    testPrompt().clear();
    return out;
}

// Called after a click on OK. An accepted OK has already ended the modal loop, so nothing happens
// here. A refused OK leaves the dialog modal, and without this Cancel the blocking newItem() or
// editItem() would not return to the test.
void cancelIfOpen(eBlinkersModuleDialog& d)
{
    if (d.IsModal())
        clickButton(d.cancelButton);
}

// The channel of the log map that drives a side of module 0..3, found by its link.
uint16_t sideChannelOf(const char* suffix, int module)
{
    // Only module 0's link is looked up. The module number is added to that channel, which relies
    // on the modules' channels for one side lying next to each other in the log map.
    return uint16_t(g_logMap.findChannelBySource("functions.blinkersModules0", suffix) + module);
}

class BlinkersModuleDialog : public CanKinds {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, then the family bits are chosen, and only then does
        // reload() load the definition and require the output and blinkers kinds to be present.
        CanKinds::SetUp();
        adapterFamilyBits = deliveredElementFamilyBit | powerUnitElementFamilyBit;
        installElementDialogs();
        reload();
    }
    void TearDown() override
    {
        // Dropping the display override comes before recomputing the DPI scale, so that the scale
        // is taken from the real display again and the 1.5 run does not leak into later tests.
        clearDisplayOverride();
        initDpiScale();
        g_undoManager.clear();
        CanKinds::TearDown();
        adapterFamilyBits = elementFamilyBits();
    }
    // Text replacements applied to the definition when it is loaded, as pairs of old text and new
    // text. SetUp() reaches this through reload() after construction is complete, so the override
    // of a derived fixture takes effect.
    virtual std::vector<std::pair<std::string, std::string>> edits() const { return {}; }
    void reload()
    {
        load(84, {}, edits());
        // A fatal assertion inside load() returns only from load() itself, so it has to be checked
        // here before the adapters are touched.
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(outputs().present);
        ASSERT_TRUE(blinkers().present);
        // Writes to every slot up to the capacity, not just the counted ones, so that no output of
        // the loaded definition remains. The tests rely on this when they expect new outputs at
        // index 0 and 1.
        for (uint32_t k = 0; k < outputs().capacity; k++)
            put(outputs(), int32_t(k), "groupId", 255);
        ASSERT_EQ(outputs().getCount(), 0u);
        ASSERT_EQ(blinkers().getCount(), 0u);
        // Comes last so that each test starts with an empty history; the exact step counts in the
        // undo test depend on it.
        g_undoManager.clear();
    }
    // The cast is to a reference, so an adapter of another type throws std::bad_cast instead of
    // giving a null pointer.
    static eOutputAdapter& outputs() { return dynamic_cast<eOutputAdapter&>(*g_adapterManager.adapters[outputKind]); }
    static eBlinkersModuleAdapter& blinkers()
    {
        return dynamic_cast<eBlinkersModuleAdapter&>(*g_adapterManager.adapters[blinkersKind]);
    }
    // Opens the dialog the way New does. The drive function must be registered first, because
    // newItem() blocks until the dialog ends. The drive function has to end the dialog itself, by
    // OK or Cancel. Returns the new item's index, or -1 when the dialog was cancelled.
    static int32_t create(const std::function<void(eBlinkersModuleDialog&)>& drive, const std::string& screenshot = "")
    {
        driveNextModal([drive](wxDialog& d) { drive(dynamic_cast<eBlinkersModuleDialog&>(d)); }, screenshot);
        return blinkers().newItem(0);
    }
    static bool edit(int32_t i, const std::function<void(eBlinkersModuleDialog&)>& drive)
    {
        driveNextModal([drive](wxDialog& d) { drive(dynamic_cast<eBlinkersModuleDialog&>(d)); }, "");
        return blinkers().editItem(i);
    }
    // Reads the stored integer without scaling, so a flash time of 0.75 s reads as 75. The member
    // must exist in the loaded structure.
    static int32_t raw(int32_t i, const char* member)
    {
        return blinkers().structure->findField(member)->getRaw(blinkers().getElementData(i));
    }
    // b_turn with O3 on the left and O4 on the right.
    static int32_t turnModule()
    {
        // Entry 0 of a pin list is '-', so for single pins the list index equals the pin number: 3
        // selects O3 and 4 selects O4.
        return create([](eBlinkersModuleDialog& d) {
            d.nameText->SetValue("b_turn");
            choose(d.pinChoice[0], 3);
            choose(d.pinChoice[1], 4);
            clickButton(d.okButton);
            cancelIfOpen(d);
        });
    }
};

TEST_F(BlinkersModuleDialog, ANewModuleCreatesBothSideOutputsOnItsSideChannels)
{
    ASSERT_EQ(turnModule(), 0);
    EXPECT_EQ(shownMessages(), std::vector<std::string>{});
    EXPECT_EQ(blinkers().getName(0), "b_turn");
    ASSERT_EQ(outputs().getCount(), 2u);
    // The output names come from the module name: 'b_' becomes 'o_' and the side is appended, so
    // b_turn gives o_turn_left. The left output is added before the right one.
    EXPECT_EQ(getOutputName(0), "o_turn_left");
    EXPECT_EQ(getOutputName(1), "o_turn_right");
    const eOutputSettings left = getOutputSettings(0);
    const eOutputSettings right = getOutputSettings(1);
    EXPECT_EQ(left.channel, sideChannelOf(".leftOut", 0));
    EXPECT_EQ(right.channel, sideChannelOf(".rightOut", 0));
    // Guards the two channel comparisons, which would also hold if the lookup failed in the same
    // way on both sides.
    EXPECT_NE(left.channel, noChannel);
    EXPECT_EQ(left.output1, 3);
    EXPECT_EQ(right.output1, 4);
    // A new blinker output's settings: 1 A .. 15 A, 20 A for 1 s, 3 retries every 0.5 s.
    EXPECT_EQ(left.minCurrent, 10);
    // Currents are stored in tenths of an ampere and times in hundredths of a second: 150 is 15 A,
    // an inrush time of 100 is 1 s and a retry delay of 50 is 0.5 s.
    EXPECT_EQ(left.maxCurrent, 150);
    EXPECT_EQ(left.inrushCurrent, 200);
    EXPECT_EQ(left.inrushTime, 100);
    EXPECT_EQ(left.retryCount, 3);
    EXPECT_EQ(left.retryDelay, 50);
    // The inputs were left empty: no channel.
    EXPECT_EQ(raw(0, "leftInputChannel"), 2);
    EXPECT_EQ(raw(0, "hazardInputChannel"), 2);
}

TEST_F(BlinkersModuleDialog, EditingFindsTheSideOutputsAndKeepsTheirPinsOutOfTheOwnerCheck)
{
    ASSERT_EQ(turnModule(), 0);
    // The values are copied out while the dialog is open and checked after it has closed.
    wxString leftText, rightText;
    int leftSelection = -1;
    EXPECT_TRUE(edit(0, [&](eBlinkersModuleDialog& d) {
        leftSelection = d.pinChoice[0]->GetSelection();
        leftText = d.limitsText[0]->GetLabel();
        rightText = d.limitsText[1]->GetLabel();
        d.flashTimeSpin->SetValue(0.75);
        clickButton(d.okButton);
        cancelIfOpen(d);
    }));
    EXPECT_EQ(shownMessages(), std::vector<std::string>{}) << "the module's own outputs hold O3 and O4";
    EXPECT_EQ(leftSelection, 3);
    // Built from the stored settings of the left output: 10, 150 and 200 tenths give 1A, 15A and
    // 20A, 100 hundredths give 1s, and 3 retries with a delay of 50 give 3x / 0.5s.
    EXPECT_EQ(leftText, "min 1A, max 15A (inrush 20A 1s): 3x / 0.5s");
    EXPECT_EQ(rightText, leftText);
    EXPECT_EQ(outputs().getCount(), 2u) << "modified, not added again";
    EXPECT_EQ(raw(0, "flashTime"), 75);
}

TEST_F(BlinkersModuleDialog, OneUndoTakesBackTheModuleAndItsOutputs)
{
    ASSERT_EQ(turnModule(), 0);
    ASSERT_EQ(g_undoManager.stepCount(), 1) << "one step for the module and both outputs";
    g_undoManager.undo();
    EXPECT_EQ(blinkers().getCount(), 0u);
    EXPECT_EQ(outputs().getCount(), 0u);
    g_undoManager.redo();
    EXPECT_EQ(blinkers().getCount(), 1u);
    ASSERT_EQ(outputs().getCount(), 2u);
    EXPECT_EQ(getOutputName(1), "o_turn_right");

    // An edit: flash time and the left pin change together.
    EXPECT_TRUE(edit(0, [](eBlinkersModuleDialog& d) {
        d.flashTimeSpin->SetValue(1.25);
        choose(d.pinChoice[0], 7);
        clickButton(d.okButton);
        cancelIfOpen(d);
    }));
    ASSERT_EQ(g_undoManager.stepCount(), 2);
    EXPECT_EQ(raw(0, "flashTime"), 125);
    EXPECT_EQ(getOutputSettings(0).output1, 7);
    g_undoManager.undo();
    // turnModule() never touches the flash time, so 50, or 0.5 s, is the value a new module starts
    // with.
    EXPECT_EQ(raw(0, "flashTime"), 50);
    EXPECT_EQ(getOutputSettings(0).output1, 3);
    // Of the two steps only the creation is still applied; the undone edit stays available for the
    // redo below.
    EXPECT_EQ(g_undoManager.position(), 1);
    g_undoManager.redo();
    EXPECT_EQ(raw(0, "flashTime"), 125);
    EXPECT_EQ(getOutputSettings(0).output1, 7);
}

TEST_F(BlinkersModuleDialog, ADashCreatesNoOutputAndLeavesAnExistingOneWithoutPins)
{
    // The left list is left at '-', so only the right output is created and it takes index 0.
    ASSERT_EQ(create([](eBlinkersModuleDialog& d) {
                  d.nameText->SetValue("b_rear");
                  choose(d.pinChoice[1], 4);
                  clickButton(d.okButton);
                  cancelIfOpen(d);
              }),
              0);
    ASSERT_EQ(outputs().getCount(), 1u);
    EXPECT_EQ(getOutputName(0), "o_rear_right");
    bool settingsEnabled = true;
    EXPECT_TRUE(edit(0, [&](eBlinkersModuleDialog& d) {
        choose(d.pinChoice[1], 0);
        settingsEnabled = d.settingsButton[1]->IsEnabled();
        clickButton(d.okButton);
        cancelIfOpen(d);
    }));
    EXPECT_FALSE(settingsEnabled);
    ASSERT_EQ(outputs().getCount(), 1u) << "the existing output stays";
    const eOutputSettings kept = getOutputSettings(0);
    EXPECT_EQ(getOutputName(0), "o_rear_right");
    EXPECT_EQ(kept.output1, 0);
    EXPECT_EQ(kept.output2, 0);
    // The output loses its pins but keeps its channel, so it still belongs to the module's right
    // side.
    EXPECT_EQ(kept.channel, sideChannelOf(".rightOut", 0));
}

TEST_F(BlinkersModuleDialog, SettingsProposesANameAndMultipleShowsTheEditedPins)
{
    wxString proposed, multipleText, singleText;
    int selection = -1, multipleEntry = -1, singlePins = -1;
    EXPECT_EQ(create([&](eBlinkersModuleDialog& d) {
                  multipleEntry = d.multipleEntry;
                  d.nameText->SetValue("turn");
                  // "multiple" without editing keeps the single pin.
                  choose(d.pinChoice[0], 2);
                  choose(d.pinChoice[0], d.multipleEntry);
                  // Packs both pins into one number: O2 alone gives 2 * 100 + 0 = 200, while a
                  // second pin would show in the last two digits.
                  singlePins = d.side[0].output1 * 100 + d.side[0].output2;
                  singleText = d.pinChoice[0]->GetString(unsigned(d.multipleEntry));
                  // The handler for the nested dialog must be registered before the settings
                  // button is clicked, since that click blocks until the output editor closes.
                  driveNextModal(
                      [&](wxDialog& nested) {
                          auto& o = dynamic_cast<eOutputEditorDialog&>(nested);
                          proposed = o.nameText->GetValue();
                          // Entry 1 stands for two pins, which makes the second pin list count.
                          choose(o.pinCount, 1);
                          choose(o.pinChoice[0], 2);
                          choose(o.pinChoice[1], 3);
                          clickButton(o.okButton);
                          if (o.IsModal())
                              clickButton(o.cancelButton);
                      },
                      "");
                  clickButton(d.settingsButton[0]);
                  selection = d.pinChoice[0]->GetSelection();
                  multipleText = d.pinChoice[0]->GetStringSelection();
                  // OK refuses the name; Cancel ends the dialog.
                  clickButton(d.okButton);
                  cancelIfOpen(d);
              }),
              -1);
    EXPECT_EQ(multipleEntry, 17) << "'-', O1..O16 of the standard device, then multiple";
    EXPECT_EQ(singlePins, 200);
    EXPECT_EQ(singleText, "multiple");
    // The name "turn" has no 'b_' prefix to derive from, so the proposal falls back to "blinkers"
    // plus the side.
    EXPECT_EQ(proposed, "o_blinkers_left");
    EXPECT_EQ(selection, multipleEntry);
    EXPECT_EQ(multipleText, "O2, O3");
    EXPECT_EQ(shownMessages(), std::vector<std::string>{"Name of the blinkers module must starts with 'b_'."});
    // The settings accepted in the nested dialog stay within the module dialog until its own OK
    // succeeds, so cancelling it leaves no output behind.
    EXPECT_EQ(outputs().getCount(), 0u);
}

TEST_F(BlinkersModuleDialog, OkRefusesAndKeepsTheDialogOpen)
{
    eOutputSettings fan;
    fan.output1 = 5;
    fan.maxCurrent = 100;
    fan.minCurrent = 10;
    fan.inrushCurrent = 100;
    fan.inrushTime = 100;
    fan.channel = 1;
    // Both outputs are written straight through the adapter, so they can share O5 without any
    // dialog check. The pump starts as a copy of the fan and differs only in its name.
    const int32_t f = outputs().appendItem("o_fan", 0);
    setSettingsName(fan, "o_fan");
    writeOutputSettings(f, fan);
    eOutputSettings pump = fan;
    const int32_t p = outputs().appendItem("o_pump", 0);
    setSettingsName(pump, "o_pump");
    writeOutputSettings(p, pump);
    struct Case {
        const char* what;
        const char* name;
        int left, right;
        const char* hazardInput;
        std::vector<std::string> messages;
    };
    // Each case breaks one rule and keeps the rest valid, for example O1 is free when O5 is taken.
    // An empty message list means that exactly one message is expected but its text is not
    // compared.
    const Case cases[] = {
        {"no prefix", "blink", 1, 2, "", {"Name of the blinkers module must starts with 'b_'."}},
        {"a pin on both sides", "b_both", 3, 3, "", {"Pin O3 used multiple times by this module."}},
        {"a pin of two other outputs", "b_owned", 1, 5, "",
         {"Pin O5 already used by output 'o_fan'.", "Pin O5 already used by output 'o_pump'."}},
        {"an input naming nothing", "b_input", 1, 2, "no such channel", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Keeps messages of an earlier case out of this one, even if that case stopped early.
        testPrompt().clear();
        bool stayedOpen = false;
        EXPECT_EQ(create([&](eBlinkersModuleDialog& d) {
                      d.nameText->SetValue(c.name);
                      choose(d.pinChoice[0], c.left);
                      choose(d.pinChoice[1], c.right);
                      d.inputText[2]->SetValue(c.hazardInput);
                      clickButton(d.okButton);
                      // Must be read before the Cancel below, which closes the dialog in any case.
                      stayedOpen = d.IsModal();
                      cancelIfOpen(d);
                  }),
                  -1);
        EXPECT_TRUE(stayedOpen);
        const std::vector<std::string> shown = shownMessages();
        if (c.messages.empty())
            EXPECT_EQ(shown.size(), 1u) << "the parser's own message";
        else
            EXPECT_EQ(shown, c.messages);
        // The two are the fan and the pump. As a refused OK writes nothing, all cases can run on
        // the same setup.
        EXPECT_EQ(outputs().getCount(), 2u);
        EXPECT_EQ(blinkers().getCount(), 0u);
    }
}

TEST_F(BlinkersModuleDialog, InputsAndTypesAreStored)
{
    EXPECT_EQ(create([](eBlinkersModuleDialog& d) {
                  d.nameText->SetValue("b_front");
                  choose(d.inputTypeChoice[1], 1);
                  clickButton(d.okButton);
                  cancelIfOpen(d);
              }),
              0);
    EXPECT_EQ(raw(0, "leftInputType"), 0);
    EXPECT_EQ(raw(0, "rightInputType"), 1);
    // The type is stored even though the input text is empty and the channel is therefore none.
    EXPECT_EQ(raw(0, "rightInputChannel"), 2);
    EXPECT_EQ(outputs().getCount(), 0u) << "no pins: no outputs";
}

TEST_F(BlinkersModuleDialog, LayoutAtBothScales)
{
    for (const double dpi : {1.0, 1.5}) {
        SCOPED_TRACE(dpi);
        // 96 DPI is scale 1.0, so the two passes use 96 and 144. This has to happen before the
        // dialog is created.
        useScreenDpi(unsigned(96 * dpi));
        EXPECT_EQ(create(
                      [](eBlinkersModuleDialog& d) {
                          choose(d.pinChoice[0], 3);
                          clickButton(d.cancelButton);
                      },
                      dpi == 1.0 ? "blinkers_module" : "blinkers_module_150"),
                  -1);
    }
}

// Definitions of a version whose modules have no input types.
class BlinkersModuleDialogWithoutTypes : public BlinkersModuleDialog {
protected:
    std::vector<std::pair<std::string, std::string>> edits() const override
    {
        // Each variable is replaced by nothing, which removes it from the structure. The old text
        // must match the definition character for character, quotes included.
        return {{"<variable id=\"leftInputType\" type=\"u8\" max=\"1\"/>", ""},
                {"<variable id=\"rightInputType\" type=\"u8\" max=\"1\"/>", ""},
                {"<variable id=\"hazardInputType\" type=\"u8\" max=\"1\"/>", ""}};
    }
};

TEST_F(BlinkersModuleDialogWithoutTypes, TheTypeChoicesAreDisabled)
{
    std::vector<bool> enabled;
    EXPECT_EQ(create([&](eBlinkersModuleDialog& d) {
                  for (wxChoice* c : d.inputTypeChoice)
                      enabled.push_back(c->IsEnabled());
                  // OK must still succeed when there are no type fields to write to.
                  d.nameText->SetValue("b_old");
                  clickButton(d.okButton);
                  cancelIfOpen(d);
              }),
              0);
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    EXPECT_EQ(enabled, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(blinkers().getName(0), "b_old");
}

} // namespace
