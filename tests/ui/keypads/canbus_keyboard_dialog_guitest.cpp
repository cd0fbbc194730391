// The keypad dialog on the shipped definition: identifiers and node memories of the types, the
// colour, button-type and one-keypad rules, the bus-rate checks at OK, the grid as each type
// looks, the button dialog behind a key icon and its cancel, the order list, what a save
// clears, the ".canx" file, the button dialog's rows and the key-image chooser, and the layout
// of all three at DPI 1.0 and 1.5 with screenshots.
#include "model/projectitems/can_kinds_fixture.h"
#include "model/projectitems/keypad_types.h"
#include "foundation/dialog_sizing.h"
#include "support/prompt_records.h"
#include "support/ui/control_events.h"
#include "support/ui/layout_check.h"
#include "support/ui/modal_driver.h"
#include "support/ui/screen_dpi.h"
#include "ui/elements/adapter_variables_dialog.h"
#include "ui/keypads/canbus_keyboard_button_dialog.h"
#include "ui/keypads/canbus_keyboard_button_image_dialog.h"
#include "ui/keypads/canbus_keyboard_dialog.h"
#include "ui/keypads/keypad_palettes.h"
#include "ui/variables/variables_dialog.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/filename.h>
#include <wx/uiaction.h>
#include <wx/xml/xml.h>

#include <dlfcn.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// The UTF-8 forms of U+25A1 and U+25A0, the outlined and the filled square that indicator cells
// use for their LEDs.
const wxString emptySquare = wxString::FromUTF8("\xE2\x96\xA1");
const wxString fullSquare = wxString::FromUTF8("\xE2\x96\xA0");

// Shared ground for the keypad tests. The helpers write keypads and buttons straight into the
// working memory, a dialog is then opened over that memory, and the results are read back from the
// controls or from the raw fields. The prompts a dialog raises go to the scripted prompt, so an
// answer has to be queued before the action that asks.
class KeypadDialog : public CanKinds {
protected:
    void SetUp() override
    {
        CanKinds::SetUp();
        // The former handler is kept so that TearDown can put it back. Tests that go through
        // showItemDialog reach the real dialog by this registration.
        previous = installCanbusKeyboardDialog(showCanbusKeyboardDialog);
        // The palettes are global and outlast a test, so they are loaded just when one is empty.
        // Both are cleared first, because the load fills both and would otherwise add to the one
        // that still has images.
        if (theKeypadPaletteBM.getImageCount() == 0 || theKeypadPaletteLR.getImageCount() == 0) {
            theKeypadPaletteBM.clear();
            theKeypadPaletteLR.clear();
            loadKeyboardPalettes();
        }
        ASSERT_GT(theKeypadPaletteBM.getImageCount(), 0);
        ASSERT_GT(theKeypadPaletteLR.getImageCount(), 0);
    }
    void TearDown() override
    {
        // The dialog goes first: it was handed the keypad list and an offset into its data, and
        // the base fixture's teardown comes last.
        dialog.reset();
        installCanbusKeyboardDialog(previous);
        // Undoes what the layout test sets, then computes the scale again from the real screen.
        clearDisplayOverride();
        initDpiScale();
        CanKinds::TearDown();
    }
    // Adds a keypad and returns its index. The node is stored as part of an identifier based on
    // 0x180, so node 0x15 is kept as 0x195, whatever identifier the dialog shows for the type.
    static int32_t addKeypad(const char* name, int type, int node, int bus = 0)
    {
        add(keypads(), name, {{"keyboardSize", type}, {"canbusID", 0x180 + node}, {"canifChannel", bus}});
        return int32_t(keypads().getCount()) - 1;
    }
    // Where the button's record starts in the working variables; the raw reads and writes of
    // single members are made relative to it.
    static int32_t buttonData(int k, int b) { return keypads().getButtonEntry(k, b)->offset; }
    // What a dialog opened afresh shows once the keypad holds the type and node d shows.
    static std::vector<std::string> controlsOfAFreshDialog(int32_t k, const eCanbusKeyboardDialog& d);
    // Writes one member behind the dialog's back. An open dialog does not learn of it until it
    // reads the button again.
    static void setButton(int k, int b, const char* member, int32_t value)
    {
        eMemoryMapEntry* f = keypads().buttonStructure->findField(member);
        ASSERT_NE(f, nullptr) << member;
        f->setRaw(value, buttonData(k, b));
    }
    // The member has to exist in the button structure, since the field found is used at once.
    static int32_t button(int k, int b, const char* member)
    {
        return keypads().buttonStructure->findField(member)->getRaw(buttonData(k, b));
    }
    // Button names are kept in slots numbered through the keypads, apart from the button's record,
    // so the name needs firstSlot(k) + b while the other members go by the record's offset.
    static void nameButton(int k, int b, const char* name, int type, int first = 0, int last = 1, int def = 0)
    {
        keypads().setButtonNameAt(eCanbusKeyboardAdapter::firstSlot(k) + uint32_t(b), name);
        setButton(k, b, "buttonType", type);
        setButton(k, b, "firstState", first);
        setButton(k, b, "lastState", last);
        setButton(k, b, "defaultState", def);
    }
    // Opens a dialog without running it modally. The new one is built before the old one is
    // destroyed, and a reference from an earlier call is dead afterwards. Tests that change the
    // stored keypad in between reset the dialog first.
    eCanbusKeyboardDialog& open(int32_t k, bool isNew = false)
    {
        dialog = std::make_unique<eCanbusKeyboardDialog>(nullptr, "Edit keypad");
        dialog->loadKeyboard(&keypads(), k, keypads().getElementData(k), isNew);
        return *dialog;
    }
    // The choice lists types by position while the memory holds the type's value, so the position
    // is looked up in the definition's list.
    static int typeIndex(int type) { return keypads().keyboardSizeList->indexOfValue(type); }
    static void chooseType(eCanbusKeyboardDialog& d, int type) { choose(d.typeChoice, typeIndex(type)); }
    // Cells that show a key, in grid order. IsShown reports a window's own flag and not its
    // parents', so this works on a dialog that was never shown, but it is also why panel and key
    // are both asked.
    static std::vector<int> shownCells(eCanbusKeyboardDialog& d)
    {
        std::vector<int> out;
        for (int i = 0; i < 20; i++)
            if (d.cell[i].panel->IsShown() && d.cell[i].key->IsShown())
                out.push_back(i);
        return out;
    }
    static std::string outputFolder()
    {
        const std::string folder = eTestEnv::buildDir() + "/test-output/keypads";
        wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        return folder;
    }
    std::unique_ptr<eCanbusKeyboardDialog> dialog;
    eCanbusKeyboardDialogFn previous;
};

TEST_F(KeypadDialog, TheIdentifierFollowsTheTypeAndTheNode)
{
    load(84);
    const int32_t k = addKeypad("kb", 153, 0x30);
    eCanbusKeyboardDialog& d = open(k);
    EXPECT_EQ(d.idText->GetLabel(), "0x5F6");
    // The text follows the spin control at once, without a save.
    spinTo(d.nodeSpin, 5);
    EXPECT_EQ(d.idText->GetLabel(), "0x506");
    chooseType(d, 342);
    EXPECT_EQ(d.getCurrentType(), 342);
    EXPECT_EQ(d.idText->GetLabel(), "0x384");
    spinTo(d.nodeSpin, 0x40);
    // Type 342 shows the same identifier for nodes 5 and 0x40, yet the node is not lost: the save
    // below stores 0x180 + 0x40 = 0x1C0.
    EXPECT_EQ(d.idText->GetLabel(), "0x384");
    d.saveKeyboard(&keypads(), k, keypads().getElementData(k));
    EXPECT_EQ(keypads().getCanbusId(k), 0x1C0u);
    EXPECT_EQ(keypads().getKeyboardSize(k), 342);
}

TEST_F(KeypadDialog, EachTypeRangeRemembersItsNodeId)
{
    load(84);
    const int32_t k = addKeypad("kb", 9, 0x15);
    eCanbusKeyboardDialog& d = open(k);
    EXPECT_EQ(d.nodeSpin->GetValue(), 0x15);
    chooseType(d, 142);
    // Type 142 does not take over the 0x15 of type 9 but starts from its own node, 10.
    EXPECT_EQ(d.nodeSpin->GetValue(), 10);
    EXPECT_EQ(d.idText->GetLabel(), "0x506");
    spinTo(d.nodeSpin, 0x20);
    chooseType(d, 224);
    // Types 142 and 224 share one memory, so the 0x20 set under the first appears under the
    // second. Type 9 has another, which still holds the 0x15 that was loaded.
    EXPECT_EQ(d.nodeSpin->GetValue(), 0x20);
    chooseType(d, 9);
    EXPECT_EQ(d.nodeSpin->GetValue(), 0x15);
    chooseType(d, 142);
    EXPECT_EQ(d.nodeSpin->GetValue(), 0x20);
}

TEST_F(KeypadDialog, FewerColoursAskFirstAndCancelKeepsTheType)
{
    load(84);
    const int32_t k = addKeypad("kb", 9, 0x15);
    nameButton(k, 1, "k_blue", 1);
    setButton(k, 1, "color1", 4);
    eCanbusKeyboardDialog& d = open(k);
    // Queued before the choice, because the question is asked while the choice is being handled.
    testPrompt().pushButton(wxCANCEL);
    chooseType(d, 4);
    EXPECT_EQ(promptMessages(), std::vector<wxString>{"Unsupported colors will be changed to red color."});
    EXPECT_EQ(d.getCurrentType(), 9);
    // The control had already moved to the new type, so a cancel has to move it back. Otherwise it
    // would disagree with getCurrentType.
    EXPECT_EQ(d.typeChoice->GetSelection(), typeIndex(9));
    EXPECT_EQ(button(k, 1, "color1"), 4);
    testPrompt().clear();
    testPrompt().pushButton(wxOK);
    chooseType(d, 4);
    EXPECT_EQ(promptMessages(), std::vector<wxString>{"Unsupported colors will be changed to red color."});
    EXPECT_EQ(d.getCurrentType(), 4);
    // Type 4 offers the colours 0 to 3, so 4 has no place there and becomes 3, the red one. After
    // the cancel above it was still 4.
    EXPECT_EQ(button(k, 1, "color1"), 3);
}

TEST_F(KeypadDialog, Indicator3TurnsIntoIndicatorOnTheMakersKeypads)
{
    load(84);
    const int32_t k = addKeypad("kb", 224, 1);
    nameButton(k, 2, "k_leds", 6);
    eCanbusKeyboardDialog& d = open(k);
    testPrompt().pushButton(wxOK);
    chooseType(d, 6);
    EXPECT_EQ(promptMessages(),
              std::vector<wxString>{"Unsupported 'indicator3' button type will be changed to 'indicator'."});
    // Button type 6 is the indicator with three LEDs and 5 is the one with a single source.
    EXPECT_EQ(button(k, 2, "buttonType"), 5);
}

TEST_F(KeypadDialog, AnotherMakersTypeOnlyOnTheOnlyKeypad)
{
    load(84);
    addKeypad("first", 4, 0x15);
    const int32_t k = addKeypad("second", 4, 0x16);
    const wxString refused = "When using 'Life Racing', 'Grayhill' or 'MoTeC/RaceGrade' only one keyboard is "
                             "allowed.\nDelete the other one to change this setting.";
    eCanbusKeyboardDialog& d = open(k);
    // Two keypads exist, so the type is refused with a plain message. There is no answer to queue,
    // and the choice must return to type 4.
    chooseType(d, 254);
    EXPECT_EQ(promptMessages(), std::vector<wxString>{refused});
    EXPECT_EQ(d.getCurrentType(), 4);
    EXPECT_EQ(d.typeChoice->GetSelection(), typeIndex(4));
    testPrompt().clear();
    // Stored so already: the message at once, the grid not laid out for it.
    put(keypads(), 0, "keyboardSize", 224);
    // The refusal comes up while loading this time. The choice keeps showing the stored type 224,
    // so opening the dialog does not silently change it.
    eCanbusKeyboardDialog& first = open(0);
    EXPECT_EQ(promptMessages(), std::vector<wxString>{refused});
    EXPECT_EQ(first.typeChoice->GetSelection(), typeIndex(224));
}

TEST_F(KeypadDialog, LifeRacingTakesOneOfItsTwoIdentifiers)
{
    load(84);
    const int32_t k = addKeypad("lr", 45, 0);
    // The identifier decides which of the two entries is selected, and the choice takes the place
    // of the node spin control for this type.
    put(keypads(), k, "canbusID", 0x751);
    eCanbusKeyboardDialog& d = open(k);
    EXPECT_EQ(d.idChoice->GetStringSelection(), "0x751 (v2.2)");
    EXPECT_TRUE(d.idChoice->IsShown());
    EXPECT_FALSE(d.nodeSpin->IsShown());
    // Closed before the stored identifier is changed, so the next dialog reads the new value.
    dialog.reset();
    put(keypads(), k, "canbusID", 0x700);
    eCanbusKeyboardDialog& e = open(k);
    // 0x700 is neither of the two identifiers. Nothing is selected, and the check at OK refuses to
    // go on until one is chosen.
    EXPECT_EQ(e.idChoice->GetSelection(), wxNOT_FOUND);
    testPrompt().clear();
    EXPECT_FALSE(e.validateKeyboard());
    EXPECT_EQ(promptMessages().front(), "Please specify CANbus ID.");
    testPrompt().clear();
    choose(e.idChoice, 0);
    // CAN1 runs at 1 Mbps, as the keypad wants: no rate question.
    EXPECT_TRUE(e.validateKeyboard());
    EXPECT_EQ(testPrompt().count(), 0u);
    e.saveKeyboard(&keypads(), k, keypads().getElementData(k));
    // The first entry stands for 0x741, and that identifier itself is stored, not a node added to
    // 0x180.
    EXPECT_EQ(keypads().getCanbusId(k), 0x741u);
}

TEST_F(KeypadDialog, TheRateIndicatorAndItsQuestionAtOk)
{
    // The shipped definition runs CAN2 at code 1 (500 kbps).
    load(84);
    const int32_t k = addKeypad("kb", 9, 0x15, 1);
    eCanbusKeyboardDialog& d = open(k);
    // The keypad's default of 500 kbps matches CAN2, so there is nothing to point out. Moving it
    // to CAN1 at 1 Mbps brings the indicator up without leaving the dialog.
    EXPECT_FALSE(d.speedInfoButton->IsShown());
    choose(d.busChoice, 0);
    EXPECT_TRUE(d.speedInfoButton->IsShown());
    // Cancel answers for the second button, "Edit": validation then fails and the dialog would
    // stay open. OK answers for "Continue anyway" further down and lets the same mismatch pass.
    ePromptAnswer edit;
    edit.button = wxCANCEL;
    testPrompt().push(edit);
    EXPECT_FALSE(d.validateKeyboard());
    const auto seen = testPrompt().records();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].kind, "labelled");
    EXPECT_EQ(seen[0].message, "Please verify CANbus speed.\n\nDefault CANbus speed of Zentravol keyboard is 500 "
                               "kbps, but CAN1 uses 1 Mbps.");
    ASSERT_EQ(seen[0].choices.size(), 2u);
    EXPECT_EQ(seen[0].choices[0], "Continue anyway");
    EXPECT_EQ(seen[0].choices[1], "Edit");
    testPrompt().clear();
    testPrompt().pushButton(wxOK);
    EXPECT_TRUE(d.validateKeyboard());
}

TEST_F(KeypadDialog, WithoutACan2RateCan2ShowsNoIndicator)
{
    // The replacement renames the entry in the loaded definition, so the rate of CAN2 cannot be
    // found. With no rate to compare, the indicator stays hidden on CAN2 but still works for CAN1.
    load(84, {}, {{"id=\"speedCAN2\"", "id=\"speedCAN2x\""}});
    const int32_t k = addKeypad("kb", 4, 0x15, 1);
    eCanbusKeyboardDialog& d = open(k);
    EXPECT_FALSE(d.speedInfoButton->IsShown());
    choose(d.busChoice, 0);
    EXPECT_TRUE(d.speedInfoButton->IsShown());
    // The text differs from the question at OK: this keypad type cannot run at 1 Mbps at all,
    // whereas the other test's type merely has another default.
    clickButton(d.speedInfoButton);
    EXPECT_EQ(promptMessages(), std::vector<wxString>{"Incompatible CANbus speed.\n\nZentravol (3 colors) keyboard "
                                                      "does NOT support CANbus speed 1 Mbps,\nbut CAN1 uses 1 Mbps."});
}

TEST_F(KeypadDialog, ANewKeypadExportsAtTheStoredIdentifierPlusItsIndex)
{
    load(84);
    addKeypad("a", 4, 0x15);
    addKeypad("b", 4, 0x16);
    const int32_t k = addKeypad("c", 4, 0x17);
    put(keypads(), k, "exportCanbusID", 0x300);
    // This is the third keypad, index 2, so a new one is offered 0x300 + 2 and does not share its
    // identifier with the others. Opened as an existing keypad it shows the stored value
    // unchanged.
    EXPECT_EQ(open(k, true).exportIdSpin->GetValue(), 0x302);
    EXPECT_EQ(open(k, false).exportIdSpin->GetValue(), 0x300);
}

TEST_F(KeypadDialog, TheGridShowsTheKeypadAsItLooks)
{
    load(84);
    const int32_t k = addKeypad("kb", 4, 0x15);
    eCanbusKeyboardDialog& d = open(k);
    // Eight keys in two rows of four. Cells 4, 5, 10 and 11 stay hidden, so a button's number is
    // its cell in the grid and not its place among the shown keys.
    EXPECT_EQ(shownCells(d), (std::vector<int>{0, 1, 2, 3, 6, 7, 8, 9}));
    EXPECT_FALSE(d.cell[0].led->IsShown());
    EXPECT_TRUE(d.orderButtonsButton->IsEnabled());
    chooseType(d, 45);
    ASSERT_EQ(shownCells(d).size(), 20u);
    // The number of LED signs in each of the 20 cells of type 45. It differs from key to key, and
    // a cell without LEDs has an empty label.
    const int leds[] = {1, 0, 0, 0, 1, 3, 2, 1, 1, 2, 2, 2, 1, 2, 1, 1, 1, 0, 1, 1};
    for (int i = 0; i < 20; i++)
        EXPECT_EQ(d.cell[i].led->GetLabel().length(), size_t(leds[i])) << i;
    EXPECT_FALSE(d.orderButtonsButton->IsEnabled());
}

TEST_F(KeypadDialog, ChangesBetweenMakersResetTheKeyIcons)
{
    load(84);
    const int32_t k = addKeypad("kb", 6, 0x15);
    for (int b = 0; b < 20; b++)
        setButton(k, b, "image", 7);
    eCanbusKeyboardDialog& d = open(k);
    chooseType(d, 224);
    // Image codes mean different pictures in the two palettes, so on a change of maker every
    // button gets image 52, hidden ones included.
    for (int b = 0; b < 20; b++)
        EXPECT_EQ(button(k, b, "image"), 52) << b;
    for (int b = 0; b < 20; b++)
        setButton(k, b, "image", 7);
    chooseType(d, 254);
    // Going to 254 and back is not a change that resets everything: the eight keys of type 224
    // keep their image 7, and the buttons past them get 52.
    chooseType(d, 224);
    for (int b = 0; b < 8; b++)
        EXPECT_EQ(button(k, b, "image"), 7) << b;
    for (int b = 8; b < 20; b++)
        EXPECT_EQ(button(k, b, "image"), 52) << b;
}

TEST_F(KeypadDialog, CellTextsShowStatesColoursAndLeds)
{
    load(84);
    const int32_t k = addKeypad("kb", 4, 0x15);
    // The last three arguments are first, last and default state. Default 1 on this radio button
    // makes its cell say "default" instead of a range of states.
    nameButton(k, 0, "k_radio", 4, 0, 1, 1);
    setButton(k, 0, "color0", 1);
    setButton(k, 0, "color1", 3);
    nameButton(k, 1, "k_odd", 1, 0, 1, 0);
    // 9 is not a known colour and shows as a question mark; 2 shows as O. The text before the
    // colours reads as first state, last state and, after the slash, the default.
    setButton(k, 1, "color0", 9);
    setButton(k, 1, "color1", 2);
    eCanbusKeyboardDialog& d = open(k);
    EXPECT_EQ(d.cell[0].name->GetLabel(), "k_radio");
    EXPECT_EQ(d.cell[0].mode->GetLabel(), "radio");
    EXPECT_EQ(d.cell[0].states->GetLabel(), "default, color: GR");
    EXPECT_EQ(d.cell[1].states->GetLabel(), "0..1/0, color: ?O");
    dialog.reset();

    put(keypads(), k, "keyboardSize", 242);
    // On type 242 the three channels of an indicator3 become one square each, and the state text
    // of a normal button has no colour part.
    nameButton(k, 2, "k_leds", 6);
    setButton(k, 2, "setChannel0", 5);
    setButton(k, 2, "setChannel1", 2);
    setButton(k, 2, "setChannel2", 7);
    eCanbusKeyboardDialog& e = open(k);
    EXPECT_EQ(e.cell[2].led->GetLabel(), fullSquare + emptySquare + fullSquare);
    EXPECT_EQ(e.cell[2].mode->GetLabel(), "indicator3");
    EXPECT_EQ(e.cell[1].states->GetLabel(), "0..1/0");
}

TEST_F(KeypadDialog, AnEmptyCellGetsANameAndCancelTakesItBack)
{
    load(84);
    const int32_t k = addKeypad("kb", 4, 0x15);
    nameButton(k, 0, "k_button1", 1);
    eCanbusKeyboardDialog& d = open(k);
    const int32_t data = buttonData(k, 1);
    // A copy of the button's whole record, so the comparison after the cancel covers every member
    // and not just the ones the dialog is known to change.
    const std::vector<uint8_t> before(g_memoryMap.working().variables() + data,
                                      g_memoryMap.working().variables() + data + keypads().getButtonEntry(k, 1)->getSize());
    wxString shownName;
    int shownType = -1;
    // The driver has to be in place before the click, since the click does not return until the
    // button dialog has closed. It sees the button as it was prepared for the dialog.
    driveNextModal(
        [&](wxDialog& b) {
            shownName = keypads().getButtonName(k, 1);
            shownType = keypads().getButtonType(k, 1);
            b.EndModal(wxID_CANCEL);
        },
        "");
    clickButton(d.cell[1].key);
    // k_button1 is taken, so the next free number is used. The button also has type 1 by the time
    // its dialog opens.
    EXPECT_EQ(shownName, "k_button2");
    EXPECT_EQ(shownType, 1);
    // Name and record are kept in different places, so the cancel has to take back both.
    EXPECT_EQ(keypads().getButtonName(k, 1), "");
    const std::vector<uint8_t> after(g_memoryMap.working().variables() + data,
                                     g_memoryMap.working().variables() + data + before.size());
    EXPECT_EQ(after, before);
    EXPECT_EQ(d.cell[1].name->GetLabel(), "");
}

TEST_F(KeypadDialog, ANameGivenInTheButtonDialogShowsInItsCellAcrossTypeChanges)
{
    load(84);
    const int32_t k = addKeypad("kb", 4, 0x15);
    nameButton(k, 0, "k_a", 1);
    eCanbusKeyboardDialog& d = open(k);
    ASSERT_EQ(d.cell[0].name->GetLabel(), "k_a");
    ASSERT_EQ(d.cell[1].name->GetLabel(), "");
    // An empty cell confirmed keeps the name it was given; a renamed button shows its new name.
    driveNextModal([](wxDialog& b) { b.EndModal(wxID_OK); }, "");
    clickButton(d.cell[1].key);
    EXPECT_EQ(d.cell[1].name->GetLabel(), "k_button2");
    // Writes the name as the button dialog would and closes with OK, so the cell must read the
    // name again after the dialog.
    driveNextModal(
        [&](wxDialog& b) {
            keypads().setButtonNameAt(eCanbusKeyboardAdapter::firstSlot(k), "k_renamed");
            b.EndModal(wxID_OK);
        },
        "");
    clickButton(d.cell[0].key);
    EXPECT_EQ(d.cell[0].name->GetLabel(), "k_renamed");
    // Type 6 and back to 4: the names are read again for each layout and must not come from what
    // the cell showed before.
    for (const int type : {6, 4}) {
        SCOPED_TRACE(type);
        chooseType(d, type);
        ASSERT_EQ(d.getCurrentType(), type);
        EXPECT_EQ(d.cell[0].name->GetLabel(), "k_renamed");
        EXPECT_EQ(d.cell[1].name->GetLabel(), "k_button2");
    }
}

TEST_F(KeypadDialog, TabWalksTheShownKeysInTheirOrderThenTheExportGroup)
{
    load(84);
    const int32_t k = addKeypad("kb", 4, 0x15);
    std::vector<int> reached;  // the cell of each key reached, -1 for any other control
    bool exportReached = false;
    // Run modally through showItemDialog, because keyboard focus needs a real, active window. The
    // lambda does its work inside the modal loop and must close the dialog itself, here with
    // Cancel.
    driveNextModal(
        [&](wxDialog& w) {
            auto& d = dynamic_cast<eCanbusKeyboardDialog&>(w);
            wxUIActionSimulator sim;
            d.cell[0].key->SetFocus();
            eTestEnv::pumpEvents(30);
            // Seven steps reach the remaining shown keys and the eighth should leave the grid. The
            // loop ends at the first control that is not a key, so -1 can only be the last entry.
            for (int step = 0; step < 8; step++) {
                sim.Char(WXK_TAB);
                eTestEnv::pumpEvents(20);
                int at = -1;
                for (int i = 0; i < 20; i++)
                    if (wxWindow::FindFocus() == d.cell[i].key)
                        at = i;
                reached.push_back(at);
                if (at < 0)
                    break;
            }
            exportReached = wxWindow::FindFocus() == d.exportCheck;
            clickButton(d.cancelButton);
        },
        "");
    EXPECT_EQ(keypads().showItemDialog(false, k, "Edit keypad"), itemDialogCancel);
    // The walk skips the hidden cells 4, 5, 10 and 11 and goes on from 3 to 6.
    EXPECT_EQ(reached, (std::vector<int>{1, 2, 3, 6, 7, 8, 9, -1}));
    EXPECT_TRUE(exportReached);
}

TEST_F(KeypadDialog, OrderButtonsCountsTheKeyIcons)
{
    load(84);
    const int32_t k = addKeypad("kb", 2, 0x15);
    setButton(k, 0, "image", 16);
    setButton(k, 1, "image", 16);
    setButton(k, 6, "image", 3);
    setButton(k, 7, "image", 16);
    eCanbusKeyboardDialog& d = open(k);
    const wxString ruler = "============================================================\n";
    // Image 16 is on buttons 0, 1 and 7 and image 3 on button 6, which gives one line per image
    // with its count, ordered by code.
    const wxString expected = ruler + "1 x " + theKeypadPaletteBM.getCodeLabel(3) + "\n" + "3 x " +
                              theKeypadPaletteBM.getCodeLabel(16) + "\n" + ruler;
    // 60 signs and the line feed.
    ASSERT_EQ(ruler.length(), 61u);
    clickButton(d.orderButtonsButton);
    EXPECT_EQ(promptMessages(),
              std::vector<wxString>{"Text copied to clipboard. You can paste it to email.\n\n" + expected});
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTextDataObject text;
    EXPECT_TRUE(wxTheClipboard->GetData(text));
    wxTheClipboard->Close();
    // The clipboard gets the bare list; the sentence telling the user about it belongs to the
    // message alone.
    EXPECT_EQ(text.GetText(), expected);
}

TEST_F(KeypadDialog, SavingClearsTheButtonsTheTypeDoesNotShow)
{
    load(84);
    const int32_t k = addKeypad("kb", 6, 0x15);
    for (int b = 0; b < 12; b++)
        nameButton(k, b, wxString::Format("k_%d", b).utf8_str(), 1);
    eCanbusKeyboardDialog& d = open(k);
    chooseType(d, 4);
    // Choosing the smaller type does not drop the buttons, so the user can still go back. It is
    // the save that clears the hidden ones.
    d.saveKeyboard(&keypads(), k, keypads().getElementData(k));
    for (int b = 0; b < 12; b++) {
        // The cells that type 4 leaves out of the twelve.
        const bool cleared = b == 4 || b == 5 || b == 10 || b == 11;
        EXPECT_EQ(keypads().getButtonName(k, b).empty(), cleared) << b;
        EXPECT_EQ(keypads().getButtonType(k, b) == 0, cleared) << b;
    }
    dialog.reset();
    for (int b = 0; b < 20; b++)
        nameButton(k, b, wxString::Format("k_%d", b).utf8_str(), 1);
    eCanbusKeyboardDialog& e = open(k);
    chooseType(e, 224);
    e.saveKeyboard(&keypads(), k, keypads().getElementData(k));
    // Type 224 shows eight keys, so 8 to 19 are cleared. This is the sole keypad, so its name
    // slots are the button numbers.
    for (int b = 0; b < 20; b++)
        EXPECT_EQ(keypads().getButtonNameAt(uint32_t(b)).empty(), b >= 8) << b;
}

TEST_F(KeypadDialog, TheCanxFileCarriesTheStoredExport)
{
    load(84);
    const int32_t k = addKeypad("kb_1", 2, 0x15);
    put(keypads(), k, "exportCanbusID", 0x309);
    put(keypads(), k, "exportCanifChannel", 1);
    put(keypads(), k, "exportFrequency", 10);
    nameButton(k, 0, "k_a", 1);
    nameButton(k, 7, "k_b", 1);
    eCanbusKeyboardDialog& d = open(k);
    spinTo(d.exportIdSpin, 0x123);  // not saved: the file keeps the stored one
    const std::string path = outputFolder() + "/kb_1_dialog.canx";
    ASSERT_TRUE(d.saveCANXFile(path));
    // Compared byte for byte with the stored fixture, so line ends and number formats count as
    // well.
    EXPECT_EQ(eTestEnv::readFile(path),
              eTestEnv::readFile(eTestEnv::sourceDir() + "/tests/model/projectitems/fixtures/keypads/kb_1.canx"));
    testPrompt().clear();
    // The folder does not exist, so the file cannot be created: the method returns false and tells
    // the user the path.
    const std::string bad = outputFolder() + "/no/such/folder/kb.canx";
    EXPECT_FALSE(d.saveCANXFile(bad));
    EXPECT_EQ(promptMessages(), std::vector<wxString>{"Unable to save CANX file '" + bad + "'."});
}

TEST_F(KeypadDialog, MoreSettingsCancelledLeavesTheKeypadAsItWas)
{
    load(84);
    const int32_t k = addKeypad("kb", 4, 0x15);
    put(keypads(), k, "backLightBrightness", 80);
    eCanbusKeyboardDialog& d = open(k);
    eMemoryMapEntry* brightness = keypads().structure->findField("backLightBrightness");
    ASSERT_NE(brightness, nullptr);
    // Takes the value as it stands in memory while the inner dialog is open, since afterwards the
    // cancel has already put it back.
    int32_t during = -1;
    driveNextModal(
        [&](wxDialog& w) {
            auto& v = dynamic_cast<eVariablesDialog&>(w);
            EXPECT_EQ(w.GetTitle(), "Edit more settings");
            wxPGProperty* row = v.grid()->GetPropertyByName("backLightBrightness");
            // A fatal assertion would return from the lambda without EndModal and leave the test
            // stuck in the modal loop, so a missing row is recorded as a failure and the dialog is
            // still closed.
            if (!row)
                ADD_FAILURE() << "no brightness row";
            else
                v.grid()->ChangePropertyValue(row, long(20));
            during = brightness->getRaw(keypads().getElementData(k));
            w.EndModal(wxID_CANCEL);
        },
        "keypad_more_settings");
    clickButton(d.moreSettingsButton);
    // The edit reaches the working memory at once. The 80 found after the cancel therefore has to
    // be restored and is not simply a value that was never touched.
    EXPECT_NE(during, 80);
    EXPECT_EQ(brightness->getRaw(keypads().getElementData(k)), 80);
    EXPECT_TRUE(d.okButton->IsEnabled());
}

// Adds the dialog of a single button to the keypad fixture. It is built directly, without a keypad
// dialog behind it, so the button has to be prepared in memory before openButton.
class KeypadButtonDialog : public KeypadDialog {
protected:
    // The keypad type passed here picks the palette and the rows; it does not have to be the type
    // stored for the keypad. A second call replaces the dialog and ends earlier references.
    eCanbusKeyboardButtonDialog& openButton(int32_t k, int b, int type)
    {
        button_ = std::make_unique<eCanbusKeyboardButtonDialog>(
            nullptr, &keypads(), keypads().buttonStructure, k, b, buttonData(k, b), "Edit Keyboard Button",
            &keypadPalette(uint16_t(type)), uint16_t(type));
        return *button_;
    }
    void TearDown() override
    {
        // The button dialog refers to the keypad list too, so it is destroyed before the base
        // teardown runs.
        button_.reset();
        KeypadDialog::TearDown();
    }
    // A row that does not exist counts as not shown, so an EXPECT_FALSE on it also passes when the
    // grid has no such member.
    static bool shown(eCanbusKeyboardButtonDialog& d, const char* member)
    {
        wxPGProperty* r = d.row(member);
        return r && r->IsVisible();
    }
    std::unique_ptr<eCanbusKeyboardButtonDialog> button_;
};

TEST_F(KeypadButtonDialog, StatesAreNormalisedWhenItOpens)
{
    load(84);
    const int32_t k = addKeypad("kb", 9, 0x15);
    // Stored first, last and default state, then the three values wanted once the dialog is built.
    // The default is pulled into the range: 9 in 3..6 becomes 6, and 0 in 3..4 becomes 3. Button
    // types 2 and 3 start at state 0, so 2..3 turns into 0..1, and their first state is read-only.
    struct Case {
        int type, f, l, d, wf, wl, wd;
        bool firstEditable;
    } cases[] = {
        {1, 3, 1, 9, 3, 6, 6, true},
        {1, 3, 2, 0, 3, 4, 3, true},
        {3, 2, 3, 3, 0, 1, 1, false},
        {2, 4, 7, 5, 0, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        nameButton(k, 0, "k_a", c.type, c.f, c.l, c.d);
        // Building the dialog is enough to write the corrected states to memory; there is no OK in
        // this test.
        eCanbusKeyboardButtonDialog& d = openButton(k, 0, 9);
        EXPECT_EQ(button(k, 0, "firstState"), c.wf);
        EXPECT_EQ(button(k, 0, "lastState"), c.wl);
        EXPECT_EQ(button(k, 0, "defaultState"), c.wd);
        EXPECT_EQ(!d.row("firstState")->HasFlag(wxPG_PROP_READONLY), c.firstEditable);
        EXPECT_EQ(d.row("lastState")->IsEnabled(), c.type != 2);
    }
}

TEST_F(KeypadButtonDialog, RowsFollowTheTypes)
{
    load(84);
    const int32_t k = addKeypad("kb", 4, 0x15);
    // States 0 to 3 give four colour rows, each choosing among the four colours of keypad type 4.
    nameButton(k, 0, "k_a", 1, 0, 3, 0);
    eCanbusKeyboardButtonDialog& d = openButton(k, 0, 4);
    EXPECT_TRUE(shown(d, "color3"));
    EXPECT_EQ(d.row("color0")->GetChoices().GetCount(), 4u);
    EXPECT_EQ(d.row("color1")->GetLabel(), "State 's1' color");
    EXPECT_EQ(d.row("buttonType")->GetChoices().GetCount(), 6u);
    EXPECT_FALSE(shown(d, "setChannel0"));
    button_.reset();

    nameButton(k, 0, "k_a", 6, 0, 1, 0);
    eCanbusKeyboardButtonDialog& e = openButton(k, 0, 224);
    EXPECT_FALSE(shown(e, "color0"));
    EXPECT_FALSE(shown(e, "firstState"));
    // One button type more than on keypad type 4.
    EXPECT_EQ(e.row("buttonType")->GetChoices().GetCount(), 7u);
    // An indicator3 trades states and colours for three channel rows, numbered from 1 in their
    // labels but from 0 in their members. Button type 5 below keeps a single row under another
    // label.
    for (int c = 0; c < 3; c++) {
        const std::string m = "setChannel" + std::to_string(c);
        EXPECT_TRUE(shown(e, m.c_str())) << c;
        EXPECT_EQ(e.row(m.c_str())->GetLabel(), wxString::Format("LED#%d channel", c + 1));
    }
    EXPECT_FALSE(shown(e, "setChannel3"));
    button_.reset();

    nameButton(k, 0, "k_a", 5, 0, 1, 0);
    eCanbusKeyboardButtonDialog& f = openButton(k, 0, 224);
    EXPECT_TRUE(shown(f, "setChannel0"));
    EXPECT_EQ(f.row("setChannel0")->GetLabel(), "Source channel");
    EXPECT_FALSE(shown(f, "setChannel1"));
    EXPECT_FALSE(shown(f, "defaultState"));
}

TEST_F(KeypadButtonDialog, CtrlEnterOnTheImageButtonRunsTheNameCheck)
{
    load(84);
    addKeypad("kb", 4, 0x15);
    nameButton(0, 0, "kb", 1);  // the keypad's own name: refused
    eCanbusKeyboardButtonDialog& d = openButton(0, 0, 4);
    // The key event is made by hand and sent straight to the image button, as if the button had
    // the focus. The single message shows that the key led to the name check and did not open the
    // image chooser.
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = WXK_RETURN;
    key.SetControlDown(true);
    key.SetEventObject(d.imageButton);
    d.imageButton->GetEventHandler()->ProcessEvent(key);
    const auto seen = testPrompt().records();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].kind, "message");
}

TEST_F(KeypadButtonDialog, TheChosenImageReachesTheButtonWithinItsMember)
{
    load(84);
    addKeypad("kb", 224, 1);
    nameButton(0, 0, "k_a", 1);
    eCanbusKeyboardButtonDialog& d = openButton(0, 0, 224);
    // Prepares the chooser that the next click opens. The colour is selected first and its event
    // is let through, and then the image is looked up by the code each item carries, as an item's
    // position says nothing about its code.
    const auto pick = [](int colour, uint16_t image) {
        driveNextModal(
            [colour, image](wxDialog& c) {
                auto& chooser = dynamic_cast<eCanbusKeyboardButtonImageDialog&>(c);
                chooser.colourList->SetItemState(colour, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
                eTestEnv::pumpEvents(10);
                for (int i = 0; i < chooser.imageList->GetItemCount(); i++)
                    if (chooser.imageList->GetItemData(i) == image)
                        chooser.imageList->SetItemState(i, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
                clickButton(chooser.okButton);
            },
            "");
    };
    pick(0, 9);
    clickButton(d.imageButton);
    EXPECT_EQ(button(0, 0, "image"), 9);
    EXPECT_EQ(d.imageLabel->GetLabel(), theKeypadPaletteLR.getCodeLabel(9));
    // The shipped member holds one byte: a colour variant keeps its image, in the first colour.
    pick(2, 7);
    clickButton(d.imageButton);
    EXPECT_EQ(button(0, 0, "image"), 7);
}

// Adds nothing of its own; it gives these tests a suite name and the palettes that the keypad
// fixture loads.
class KeyImageChooser : public KeypadDialog {};

TEST_F(KeyImageChooser, OneColourKeepsTheCode)
{
    // With a single colour the code is not split, so it must come back unchanged, and the colour
    // list has no use and stays hidden.
    const uint16_t code = theKeypadPaletteBM.getImageCode(0);
    eCanbusKeyboardButtonImageDialog d(nullptr, theKeypadPaletteBM, code);
    EXPECT_FALSE(d.colourList->IsShown());
    EXPECT_EQ(d.getSelectedCode(), code);
    EXPECT_EQ(d.getColour(), 0);
}

TEST_F(KeyImageChooser, SixColoursSplitTheCode)
{
    // A code is the colour times 1000 plus the image: 3007 is image 7 in colour 3. Selecting
    // colour 1 keeps the image and gives 1007.
    eCanbusKeyboardButtonImageDialog d(nullptr, theKeypadPaletteLR, 3007);
    EXPECT_TRUE(d.colourList->IsShown());
    EXPECT_EQ(d.getColour(), 3);
    EXPECT_EQ(d.getSelectedCode(), 3007);
    d.colourList->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    eTestEnv::pumpEvents(10);
    EXPECT_EQ(d.getColour(), 1);
    EXPECT_EQ(d.getSelectedCode(), 1007);
    // Colour 7 is past the six there are, so the chooser falls back to colour 0 and keeps image 7.
    eCanbusKeyboardButtonImageDialog e(nullptr, theKeypadPaletteLR, 7007);
    EXPECT_EQ(e.getColour(), 0);
    EXPECT_EQ(e.getSelectedCode(), 7);
}

TEST_F(KeyImageChooser, NothingSelectedAsksForAnImage)
{
    // Set up before the dialog exists; it runs when showModal starts further down. OK without a
    // selection must ask and stay open, and activating an item, as a double click does, must then
    // close with OK.
    driveNextModal(
        [](wxDialog& w) {
            auto& d = dynamic_cast<eCanbusKeyboardButtonImageDialog&>(w);
            clickButton(d.okButton);
            EXPECT_TRUE(d.IsModal());
            d.imageList->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
            wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, d.imageList->GetId());
            activated.SetEventObject(d.imageList);
            d.imageList->GetEventHandler()->ProcessEvent(activated);
        },
        "");
    // 999 is not a code of this palette, so no image is selected. Until one is, the palette's
    // default code is what the chooser returns.
    eCanbusKeyboardButtonImageDialog d(nullptr, theKeypadPaletteLR, 999);
    EXPECT_EQ(d.getSelectedCode(), theKeypadPaletteLR.getDefaultCode());
    EXPECT_EQ(thePrompt().showModal(d, "chooser"), wxID_OK);
    EXPECT_EQ(promptMessages(), std::vector<wxString>{"Please select image."});
    EXPECT_EQ(d.getSelectedCode(), theKeypadPaletteLR.getImageCode(0));
}

// A keypad as the user adds it (the definition's defaults): every key shows one of the shipped
// key images under its own label, and the chooser offers and selects that image.
TEST_F(KeypadDialog, ANewKeypadShowsAShippedKeyImageTheChooserOffers)
{
    load(84);
    add(keypads(), "kb", {{"canifChannel", 0}});
    const int32_t k = int32_t(keypads().getCount()) - 1;
    // The checks below look in the maker's palette, so the default type has to be one of the types
    // that use it.
    ASSERT_LE(keypads().getKeyboardSize(k), 9) << "a maker's keypad by default";
    eCanbusKeyboardDialog& d = open(k, true);
    d.Show();
    eTestEnv::pumpEvents(150);
    std::vector<uint16_t> shipped;
    for (unsigned i = 0; i < theKeypadPaletteBM.getImageCount(); ++i)
        shipped.push_back(theKeypadPaletteBM.getImageCode(i));
    const std::vector<int> shown = shownCells(d);
    ASSERT_FALSE(shown.empty());
    for (int i : shown) {
        SCOPED_TRACE(i);
        const uint16_t code = uint16_t(button(k, i, "image"));
        EXPECT_NE(std::find(shipped.begin(), shipped.end(), code), shipped.end()) << code;
        EXPECT_EQ(d.cell[i].image->GetLabel(), theKeypadPaletteBM.getCodeLabel(code));
        eCanbusKeyboardButtonImageDialog chooser(nullptr, theKeypadPaletteBM, code);
        const long selected = chooser.imageList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
        // GetNextItem gives -1 when nothing is selected, which would otherwise be passed on as an
        // item number.
        ASSERT_GE(selected, 0);
        EXPECT_EQ(chooser.imageList->GetItemData(selected), code);
    }
    // The key's picture is the image's own, not the palette's fallback.
    const wxImage key = d.cell[shown[0]].key->GetBitmapLabel().ConvertToImage();
    const wxImage own = theKeypadPaletteBM.getBitmap(uint16_t(button(k, shown[0], "image"))).ConvertToImage();
    // No image has the code 9999, so this is the picture the palette gives in place of a missing
    // one. The key's own image has to differ from it in its pixels, at three bytes each.
    const wxImage bug = theKeypadPaletteBM.getBitmap(9999).ConvertToImage();
    ASSERT_TRUE(key.IsOk());
    ASSERT_TRUE(own.IsOk());
    EXPECT_NE(std::string(reinterpret_cast<const char*>(own.GetData()), size_t(own.GetWidth() * own.GetHeight() * 3)),
              std::string(reinterpret_cast<const char*>(bug.GetData()), size_t(bug.GetWidth() * bug.GetHeight() * 3)));
    eTestEnv::saveScreenshot(&d, "keypad_new");
}

TEST_F(KeypadDialog, LayoutAtBothScales)
{
    load(84);
    const int32_t k = addKeypad("kb", 342, 0x15);
    nameButton(k, 0, "k_a", 1);
    for (const double dpi : {1.0, 1.5}) {
        SCOPED_TRACE(dpi);
        // 96 dots per inch is scale 1.0 and 144 is 1.5. The scale is set before the dialogs are
        // built, as their sizes are worked out then.
        useScreenDpi(unsigned(96 * dpi));
        const std::string suffix = dpi == 1.0 ? "" : "_dpi_15";
        // The previous round ends with type 4 stored.
        put(keypads(), k, "keyboardSize", 342);
        // The keypad dialog, then the button dialog and the chooser from its first cell.
        driveNextModal(
            [&](wxDialog& w) {
                auto& d = dynamic_cast<eCanbusKeyboardDialog&>(w);
                // The dialogs nest three deep. Each level sets the driver for the next one just
                // before the click that opens it, and each lambda closes its own dialog after the
                // inner one has returned.
                driveNextModal(
                    [&](wxDialog& b) {
                        auto& bd = dynamic_cast<eCanbusKeyboardButtonDialog&>(b);
                        driveNextModal([](wxDialog& c) { c.EndModal(wxID_CANCEL); }, "key_image_chooser" + suffix);
                        clickButton(bd.imageButton);
                        b.EndModal(wxID_CANCEL);
                    },
                    "keypad_button_dialog" + suffix);
                clickButton(d.cell[0].key);
                clickButton(d.cancelButton);
            },
            "keypad_dialog_342" + suffix);
        EXPECT_EQ(keypads().showItemDialog(false, k, "Edit keypad"), itemDialogCancel);
        put(keypads(), k, "keyboardSize", 4);
        driveNextModal([](wxDialog& w) { clickButton(dynamic_cast<eCanbusKeyboardDialog&>(w).cancelButton); },
                       "keypad_dialog_type4" + suffix);
        EXPECT_EQ(keypads().showItemDialog(false, k, "Edit keypad"), itemDialogCancel);
    }
}

} // namespace

namespace {
// Where every shown control of the dialog stands and what it shows, in the dialog's client
// coordinates, the controls of the button cells' panels as well.
void addControlsOf(wxWindow& w, const wxPoint& origin, std::vector<std::string>& out)
{
    // One line per control, children following their panel. The rectangle is relative to the
    // parent, so the origin is added: a label at 5,3 in a panel at 100,40 is listed at 105,43.
    for (wxWindow* c : w.GetChildren()) {
        std::string line = wxString(c->GetClassInfo()->GetClassName()).utf8_string();
        if (c->IsShown()) {
            const wxRect r = c->GetRect();
            line += " " + std::to_string(origin.x + r.x) + "," + std::to_string(origin.y + r.y) + " " +
                    std::to_string(r.width) + "x" + std::to_string(r.height) + " " + c->GetLabel().utf8_string();
        } else {
            // A hidden control may keep an old place or text that nobody sees, so just its class
            // and the fact that it is hidden are compared.
            line += " hidden";
        }
        out.push_back(line);
        // Hidden panels are not entered, and neither are controls that have inner windows of their
        // own without being panels.
        if (c->IsShown() && dynamic_cast<wxPanel*>(c))
            addControlsOf(*c, origin + c->GetPosition(), out);
    }
}

std::vector<std::string> controlsOf(wxWindow& w)
{
    std::vector<std::string> out;
    const wxSize client = w.GetClientSize();
    // The client size comes first, so a dialog that fails to shrink or grow with the type differs
    // even if its controls match.
    out.push_back("client " + std::to_string(client.x) + "x" + std::to_string(client.y));
    addControlsOf(w, wxPoint(0, 0), out);
    return out;
}

std::vector<std::string> KeypadDialog::controlsOfAFreshDialog(int32_t k, const eCanbusKeyboardDialog& d)
{
    // Type and node are written to the stored keypad, since a new dialog knows nothing of what d
    // shows but has not saved. The stored keypad stays changed after the call.
    put(keypads(), k, "keyboardSize", d.getCurrentType());
    put(keypads(), k, "canbusID", 0x180 + d.nodeSpin->GetValue());
    eCanbusKeyboardDialog fresh(nullptr, "Edit keypad");
    fresh.loadKeyboard(&keypads(), k, keypads().getElementData(k), false);
    // Shown and given time like the dialog it is compared with, so that both have been laid out.
    fresh.Show();
    eTestEnv::pumpEvents(5);
    return controlsOf(fresh);
}
} // namespace

TEST_F(KeypadDialog, ATypeChangeShowsWhatOpeningThatTypeShows)
{
    load(84);
    const int32_t k = addKeypad("kb", 342, 0x15);
    nameButton(k, 0, "k_latch", 1);
    nameButton(k, 1, "k_radio_long_name", 3, 0, 2, 1);
    nameButton(k, 4, "k_ind", 5, 0, 3);
    nameButton(k, 5, "k_sixth", 2);
    setButton(k, 1, "image", 3);
    eCanbusKeyboardDialog& d = open(k);
    d.Show();
    eTestEnv::pumpEvents(20);
    // Twice round, so that whatever a change keeps from an earlier one is used as well, then
    // between two of the maker's keypads (the wider one shows cells the narrower one hid).
    for (const int type : {6, 254, 342, 6, 254, 342, 4, 6}) {
        SCOPED_TRACE(type);
        chooseType(d, type);
        ASSERT_EQ(d.getCurrentType(), type);
        eTestEnv::pumpEvents(5);
        // Taken before the fresh dialog is built, because that step writes to the keypad both of
        // them use.
        const std::vector<std::string> changed = controlsOf(d);
        EXPECT_EQ(changed, controlsOfAFreshDialog(k, d));
    }
    // Enter still reaches OK: the toolkit holds it as the default button after all the moves.
    using eFlag = int (*)(void*);
    // The two GTK functions are looked up by name in the libraries already loaded into the
    // process, so no GTK header is needed. A name that is not found gives null, which is checked
    // before the calls.
    const auto canDefault = reinterpret_cast<eFlag>(dlsym(RTLD_DEFAULT, "gtk_widget_get_can_default"));
    const auto hasDefault = reinterpret_cast<eFlag>(dlsym(RTLD_DEFAULT, "gtk_widget_has_default"));
    ASSERT_NE(canDefault, nullptr);
    ASSERT_NE(hasDefault, nullptr);
    EXPECT_NE(canDefault(d.okButton->GetHandle()), 0);
    EXPECT_NE(hasDefault(d.okButton->GetHandle()), 0);
}

TEST_F(KeypadDialog, EditsInOneTypeShowAfterLeavingItAndComingBack)
{
    load(84);
    const int32_t k = addKeypad("kb", 342, 0x15);
    nameButton(k, 0, "k_first", 1);
    nameButton(k, 2, "k_third", 3, 0, 2, 1);
    nameButton(k, 5, "k_sixth", 5);
    eCanbusKeyboardDialog& d = open(k);
    d.Show();
    eTestEnv::pumpEvents(20);
    // Plays one confirmed edit in the button dialog: type 0 empties the button, and a null name
    // leaves the stored name alone. The driver is set before the click that runs it.
    const auto editButton = [&](int b, int type, const char* name) {
        driveNextModal(
            [&](wxDialog& w) {
                if (name)
                    keypads().setButtonNameAt(eCanbusKeyboardAdapter::firstSlot(k) + uint32_t(b), name);
                setButton(k, b, "buttonType", type);
                w.EndModal(wxID_OK);
            },
            "");
        clickButton(d.cell[b].key);
    };
    // The other maker's keypad: a button renamed and made a toggle, another emptied.
    editButton(1, 2, "k_renamed");
    editButton(2, 0, nullptr);
    EXPECT_EQ(d.cell[1].name->GetLabel(), "k_renamed");
    EXPECT_EQ(d.cell[1].mode->GetLabel(), "non-latching sw");
    EXPECT_EQ(d.cell[2].name->GetLabel(), "");
    EXPECT_EQ(d.cell[2].mode->GetLabel(), "");
    // The maker's keypad: the first button emptied, an empty cell named, then one edit cancelled.
    chooseType(d, 6);
    ASSERT_EQ(d.getCurrentType(), 6);
    editButton(0, 0, nullptr);
    editButton(3, 4, "k_fourth");
    driveNextModal(
        [&](wxDialog& w) {
            // Both name and type are changed here and then cancelled, so the cell has to show
            // k_sixth as an indicator again.
            setButton(k, 5, "buttonType", 1);
            keypads().setButtonNameAt(eCanbusKeyboardAdapter::firstSlot(k) + 5u, "k_dropped");
            w.EndModal(wxID_CANCEL);
        },
        "");
    clickButton(d.cell[5].key);
    EXPECT_EQ(d.cell[0].name->GetLabel(), "");
    EXPECT_EQ(d.cell[3].name->GetLabel(), "k_fourth");
    EXPECT_EQ(d.cell[3].mode->GetLabel(), "radio");
    EXPECT_EQ(d.cell[5].name->GetLabel(), "k_sixth");
    EXPECT_EQ(d.cell[5].mode->GetLabel(), "indicator");
    // Away and back to each: every cell as a freshly opened dialog of that type shows it.
    for (const int type : {254, 342, 6, 254}) {
        SCOPED_TRACE(type);
        chooseType(d, type);
        ASSERT_EQ(d.getCurrentType(), type);
        eTestEnv::pumpEvents(5);
        // Compared as a whole with a fresh dialog at the end of the round; the named cells are
        // checked on their own first, so a failure says which edit was lost.
        const std::vector<std::string> changed = controlsOf(d);
        EXPECT_EQ(d.cell[0].name->GetLabel(), "");
        EXPECT_EQ(d.cell[1].name->GetLabel(), "k_renamed");
        EXPECT_EQ(d.cell[2].name->GetLabel(), "");
        EXPECT_EQ(d.cell[3].name->GetLabel(), "k_fourth");
        EXPECT_EQ(d.cell[5].name->GetLabel(), "k_sixth");
        EXPECT_EQ(changed, controlsOfAFreshDialog(k, d));
    }
}
