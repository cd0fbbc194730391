// The enumeration dialog and its item dialog opened by the enumeration adapter on a simulated
// device, driven inside their modal loops: the item rules, the keys, the count limit, the
// adapter's moves of the shared item array with undo, Cancel and the names block; laid out at
// DPI 1.0 and 1.5 and photographed.
#include "model/projectitems/can_kinds_fixture.h"
#include "model/projectitems/enumeration_adapter.h"
#include "support/ui/layout_check.h"
#include "support/ui/modal_driver.h"
#include "support/ui/screen_dpi.h"
#include "ui/elements/enumeration_dialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clrpicker.h>
#include <wx/listctrl.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::string>;
using Bytes = std::vector<uint8_t>;

// Every row as "value colour text".
Rows rows(const eEnumerationDialog& d)
{
    // Column 0 is not read. The default row comes last, with "default" where items have their
    // number, so a list of n items gives n + 1 strings. An empty text leaves a trailing space, as
    // in "5 FFFFFF ".
    Rows out;
    for (int r = 0; r < d.m_list->GetItemCount(); r++)
        out.push_back((d.m_list->GetItemText(r, 1) + " " + d.m_list->GetItemText(r, 2) + " " +
                       d.m_list->GetItemText(r, 3))
                          .utf8_string());
    return out;
}

void select(eEnumerationDialog& d, int row)
{
    // Each row's selected state is written, so an earlier selection is cleared. A row of -1
    // matches none and leaves the list without a selection.
    for (int r = 0; r < d.m_list->GetItemCount(); r++)
        d.m_list->SetItemState(r, r == row ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
}

void press(wxWindow* target, int key, bool control = false)
{
    // The event goes straight to the target's handler and is processed before the call returns.
    // The target needs no focus, and the caller can read the result on its next line.
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.m_keyCode = key;
    event.m_controlDown = control;
    event.SetEventObject(target);
    target->GetEventHandler()->ProcessEvent(event);
}

// What the item dialog showed when it opened.
struct eShownItem {
    int value = 0;
    std::string text;
    std::string title;
    // The value field and the default label take each other's place: an ordinary item shows the
    // field, the default row shows the label.
    bool valueShown = false;
    bool defaultShown = false;
    wxColour colour;
};

// The next item dialog: records what it shows, enters the item and presses OK; values after
// the first are entered in turn while OK is refused.
void answerItem(eShownItem* shown, std::vector<int> values, const wxString& text = "",
                wxColour colour = wxNullColour, std::vector<std::string>* refusals = nullptr,
                const std::string& screenshot = "")
{
    // Call this before the click that opens the dialog, because it just registers the driver. The
    // lambda runs after this function has returned, so it copies its arguments. The objects behind
    // `shown` and `refusals` stay the caller's and must live until that click returns.
    driveNextModal(
        [=](wxDialog& d) {
            auto& item = static_cast<eEnumerationItemDialog&>(d);
            // Recorded before anything is entered, so the values are the ones the dialog proposes.
            if (shown) {
                shown->value = item.m_value->GetValue();
                shown->text = item.m_text->GetValue().utf8_string();
                shown->title = item.GetTitle().utf8_string();
                shown->valueShown = item.m_value->IsShown();
                shown->defaultShown = item.m_defaultLabel->IsShown();
                shown->colour = item.m_colour->GetColour();
            }
            // An empty text or an invalid colour means the field keeps what the dialog put there.
            // A test therefore cannot blank a text through this helper.
            if (!text.empty())
                item.m_text->SetValue(text);
            if (colour.IsOk())
                item.m_colour->SetColour(colour);
            // Each value is entered and confirmed in turn. With {0, 7} and 0 already taken, the
            // first OK is refused and its message kept, then 7 is accepted and the lambda returns.
            for (int v : values) {
                item.m_value->SetValue(v);
                // Drops earlier records, so that `refusals` receives just the messages this click
                // caused.
                testPrompt().clear();
                clickButton(item.m_ok);
                // An accepted OK has ended the modal loop, so the remaining values must not be
                // entered.
                if (!d.IsModal())
                    return;
                if (refusals)
                    for (const ePromptRecord& r : testPrompt().records())
                        refusals->push_back(r.message.utf8_string());
            }
            // The default row has no value to enter. An empty list therefore means a single OK
            // with the text and colour set above.
            if (values.empty())
                clickButton(item.m_ok);
            // When the last value was refused too, Cancel ends the modal loop. Otherwise the click
            // that opened the dialog would not return.
            if (d.IsModal())
                clickButton(item.m_cancel);
        },
        screenshot);
}

// Runs the real enumeration dialog behind the adapter. A test fills the adapter through
// addEnumeration, registers a driver with driveNextModal and then calls newItem, editItem or
// duplicateItem, which return once the driver has closed the dialog.
class EnumerationDialog : public CanKindsOnADevice {
protected:
    void SetUp() override
    {
        CanKindsOnADevice::SetUp();
        load(84, arrayCounts());
        // A fatal failure inside load() returns from load() alone. This check ends SetUp as well,
        // so the dialog is not installed over a definition that failed to load.
        ASSERT_FALSE(HasFatalFailure());
        previous = installEnumerationDialog(showEnumerationDialog);
    }
    // Array sizes that differ from the default definition. SetUp calls this, not a constructor, so
    // a derived fixture's override takes effect.
    virtual std::map<std::string, int> arrayCounts() const { return {}; }
    void TearDown() override
    {
        installEnumerationDialog(previous);
        // Undoes useScreenDpi for the tests that follow. The scale is computed again after the
        // override is gone, as it would otherwise keep the test's DPI.
        clearDisplayOverride();
        initDpiScale();
        CanKindsOnADevice::TearDown();
    }
    static eEnumerationAdapter& enums()
    {
        return *dynamic_cast<eEnumerationAdapter*>(g_adapterManager.adapters[enumerationKind]);
    }
    // An enumeration with these values ("t<value>", white) after the used items.
    static void addEnumeration(const char* name, std::initializer_list<int> values)
    {
        // All enumerations share one item array. The used count is read before this enumeration
        // gets its own items, since it would include them afterwards. With "a" holding {1, 2}, the
        // next enumeration starts at index 2.
        const int32_t first = enums().getUsedItemCount();
        const int32_t i = enums().appendItem(wxString::FromUTF8(name), 0);
        enums().setItemCount(i, int32_t(values.size()));
        enums().setDefaultText(i, "d");
        enums().setDefaultColor(i, 0xFFFFFFFFu);
        int32_t k = first;
        for (int v : values) {
            // `k` counts through the shared array, not within the enumeration. It advances in the
            // last of the three calls, so all three set the same item.
            enums().setItemValue(k, v);
            enums().setItemText(k, wxString::Format("t%i", v));
            enums().setItemColor(k++, 0xFFFFFFFFu);
        }
    }
    Bytes variables() const
    {
        // A copy of the whole used block. Comparing two of them also shows a change to a
        // neighbouring enumeration that a check of single fields would miss.
        const uint8_t* p = g_memoryMap.working().variables();
        return Bytes(p, p + g_memoryMap.variablesUsed);
    }
    std::vector<int> itemValues(int n) const
    {
        // Reads the first n places of the shared array, across the borders between enumerations,
        // so the order of their runs can be checked in one comparison.
        std::vector<int> out;
        for (int k = 0; k < n; k++)
            out.push_back(enums().getItemValue(k));
        return out;
    }
    int32_t itemVariable() const { return g_memoryMap.findVarIndex("functions", "enumerationsItems0"); }

    eEnumerationDialogFn previous;
};

TEST_F(EnumerationDialog, ItemRulesOfANewEnumeration)
{
    attachDevice();
    // The lambda stores what it sees and the checks follow once the dialog is closed. A failing
    // ASSERT inside it would leave just the lambda, with the dialog still open.
    Rows atStart, afterAdds, afterOwnValue, afterMove, afterDeleteLast, afterDeleteDefault, afterDefault,
        afterDeleteAll;
    int selectedAfterMove = -1, selectedAfterDeleteLast = -1, selectedAfterAdd = -1;
    eShownItem first, second, own, defaults;
    std::vector<std::string> duplicateRefusals, moveRefusals;
    driveNextModal(
        [&](wxDialog& d) {
            auto& dialog = static_cast<eEnumerationDialog&>(d);
            atStart = rows(dialog);
            // Add proposes 0, then the last value + 1.
            answerItem(&first, {0}, "off");
            clickButton(dialog.m_add);
            // The dialog proposes 1, but -5 is entered, which sorts before 0. The new row is
            // therefore row 0, and the selection has to follow it there.
            answerItem(&second, {-5}, "neg", wxColour(0x12, 0x34, 0x56));
            clickButton(dialog.m_add);
            selectedAfterAdd = dialog.selectedRow();
            // Another item's value is refused until a free one is entered.
            answerItem(nullptr, {0, 7}, "seven", wxNullColour, &duplicateRefusals);
            clickButton(dialog.m_add);
            afterAdds = rows(dialog);
            // An item edited to its own value passes.
            select(dialog, 0);
            answerItem(&own, {-5});
            clickButton(dialog.m_edit);
            afterOwnValue = rows(dialog);
            // The first item edited to another's value is refused, then to the largest moves last.
            select(dialog, 0);
            answerItem(nullptr, {7, 100}, "", wxNullColour, &moveRefusals);
            clickButton(dialog.m_edit);
            afterMove = rows(dialog);
            selectedAfterMove = dialog.selectedRow();
            // Deleting the last item selects the default row; Delete there does nothing.
            select(dialog, 2);
            // Row 2 holds the item with 100. Once it is gone, the default row moves up from row 3
            // to row 2.
            clickButton(dialog.m_delete);
            afterDeleteLast = rows(dialog);
            selectedAfterDeleteLast = dialog.selectedRow();
            clickButton(dialog.m_delete);
            afterDeleteDefault = rows(dialog);
            // The default row: no value field, only text and colour change.
            answerItem(&defaults, {}, "none", wxColour(0, 0, 255));
            // The default row is still selected after the two deletions, so Edit opens it without
            // another select().
            clickButton(dialog.m_edit);
            afterDefault = rows(dialog);
            clickButton(dialog.m_deleteAll);
            afterDeleteAll = rows(dialog);
            // Items again, then OK.
            answerItem(nullptr, {3}, "three");
            clickButton(dialog.m_add);
            answerItem(nullptr, {1}, "one");
            clickButton(dialog.m_add);
            dialog.m_name->SetValue("gear");
            dialog.m_bitfield->SetValue(true);
            clickButton(dialog.m_ok);
        },
        "enumeration_dialog");
    // Runs the modal loop with the driver above and returns after its OK, with the index of the
    // new enumeration.
    const int32_t index = enums().newItem(0);
    EXPECT_EQ(atStart, (Rows{"default FFFFFF ?"}));
    EXPECT_EQ(first.value, 0);
    EXPECT_EQ(first.title, "New item");
    EXPECT_TRUE(first.valueShown);
    EXPECT_FALSE(first.defaultShown);
    EXPECT_EQ(first.colour, *wxWHITE);
    EXPECT_EQ(second.value, 1);
    EXPECT_EQ(selectedAfterAdd, 0) << "the inserted row is selected";
    EXPECT_EQ(duplicateRefusals, (std::vector<std::string>{"Value '0' already used."}));
    EXPECT_EQ(afterAdds, (Rows{"-5 123456 neg", "0 FFFFFF off", "7 FFFFFF seven", "default FFFFFF ?"}));
    EXPECT_EQ(own.title, "Edit item");
    EXPECT_EQ(own.value, -5);
    EXPECT_EQ(own.colour, wxColour(0x12, 0x34, 0x56));
    EXPECT_EQ(afterOwnValue, afterAdds);
    EXPECT_EQ(moveRefusals, (std::vector<std::string>{"Value '7' already used."}));
    EXPECT_EQ(afterMove, (Rows{"0 FFFFFF off", "7 FFFFFF seven", "100 123456 neg", "default FFFFFF ?"}));
    // The selection stays on row 0, which now holds the item with 0. It does not follow the edited
    // item to row 2.
    EXPECT_EQ(selectedAfterMove, 0);
    EXPECT_EQ(afterDeleteLast, (Rows{"0 FFFFFF off", "7 FFFFFF seven", "default FFFFFF ?"}));
    EXPECT_EQ(selectedAfterDeleteLast, 2);
    EXPECT_EQ(afterDeleteDefault, afterDeleteLast);
    EXPECT_FALSE(defaults.valueShown);
    EXPECT_TRUE(defaults.defaultShown);
    EXPECT_EQ(defaults.text, "?");
    EXPECT_EQ(afterDefault, (Rows{"0 FFFFFF off", "7 FFFFFF seven", "default 0000FF none"}));
    // Delete all also resets the default row: its colour 0000FF and text "none" from the edit
    // before are gone.
    EXPECT_EQ(afterDeleteAll, (Rows{"default FFFFFF ?"}));

    ASSERT_EQ(index, 0);
    EXPECT_EQ(enums().getName(0), "gear");
    EXPECT_TRUE(enums().isBitfield(0));
    // 3 was added before 1, yet the items are stored in ascending order.
    EXPECT_EQ(enums().getFormulaText(0), "1='one', 3='three', default='?'");
    EXPECT_EQ(enums().getDefaultColor(0), 0xFFFFFFFFu);
    // The name, the bitfield flag and both items make up a single undo step.
    EXPECT_EQ(g_undoManager.stepCount(), 1);
    EXPECT_TRUE(deviceHolds(enums().firstVariableIndex, 1));
    EXPECT_TRUE(deviceHolds(itemVariable(), 2));
}

TEST_F(EnumerationDialog, AfterTheLargestValueAddProposesItAndOkRefusesIt)
{
    // One more than the last value would be 32768. Add proposes 32767 again, which the item itself
    // already uses, so OK refuses it until 1 is entered.
    addEnumeration("top", {32767});
    attachDevice();
    eShownItem shown;
    std::vector<std::string> refusals;
    Rows after;
    driveNextModal(
        [&](wxDialog& d) {
            auto& dialog = static_cast<eEnumerationDialog&>(d);
            answerItem(&shown, {32767, 1}, "low", wxNullColour, &refusals, "enumeration_item_dialog");
            clickButton(dialog.m_add);
            after = rows(dialog);
            clickButton(dialog.m_cancel);
        },
        "");
    // The dialog was cancelled, so editItem reports false although an item had been added in it.
    EXPECT_FALSE(enums().editItem(0));
    EXPECT_EQ(shown.value, 32767);
    EXPECT_EQ(refusals, (std::vector<std::string>{"Value '32767' already used."}));
    EXPECT_EQ(after, (Rows{"1 FFFFFF low", "32767 FFFFFF t32767", "default FFFFFF d"}));
}

TEST_F(EnumerationDialog, KeysOfTheListTheButtonsAndTheFields)
{
    addEnumeration("keys", {1, 2});
    attachDevice();
    Rows afterInsert, afterDelete;
    int selectedByNameEnter = -1;
    bool listFocused = false;
    std::vector<ePromptRecord> afterCtrlEnter;
    bool openAfterCtrlEnter = false, itemDefaultIsOk = false;
    eShownItem edited;
    driveNextModal(
        [&](wxDialog& d) {
            auto& dialog = static_cast<eEnumerationDialog&>(d);
            // Enter in the name field selects the first row when none is.
            select(dialog, -1);
            press(dialog.m_name, WXK_RETURN);
            selectedByNameEnter = dialog.selectedRow();
            // Lets the focus change take effect before it is read. The focus may be on a child
            // window of the list control, so the check accepts the list or a child of it.
            eTestEnv::pumpEvents(10);
            listFocused = wxWindow::FindFocus() == dialog.m_list ||
                          (wxWindow::FindFocus() && wxWindow::FindFocus()->GetParent() == dialog.m_list);
            // Insert adds; Enter in the item dialog confirms (OK is its default button).
            driveNextModal(
                [&](wxDialog& i) {
                    auto& item = static_cast<eEnumerationItemDialog&>(i);
                    // Enter is not sent to the item dialog. That OK is the default item is
                    // compared here, and OK is then clicked. The text stays empty, which gives the
                    // row "5 FFFFFF ".
                    itemDefaultIsOk = item.GetDefaultItem() == item.m_ok;
                    item.m_value->SetValue(5);
                    clickButton(item.m_ok);
                },
                "");
            press(dialog.m_list, WXK_INSERT);
            afterInsert = rows(dialog);
            // Enter edits the selected row.
            select(dialog, 0);
            answerItem(&edited, {1});
            press(dialog.m_list, WXK_RETURN);
            // Delete removes it.
            select(dialog, 0);
            press(dialog.m_list, WXK_DELETE);
            afterDelete = rows(dialog);
            // Ctrl+Enter runs OK's checks wherever it is pressed: an empty name is refused.
            dialog.m_name->SetValue("");
            testPrompt().clear();
            // Each of the four windows must cause one refusal, which makes the four records
            // checked below. The casts give the braced list one common element type.
            for (wxWindow* w : {static_cast<wxWindow*>(dialog.m_list), static_cast<wxWindow*>(dialog.m_add),
                                static_cast<wxWindow*>(dialog.m_deleteAll), static_cast<wxWindow*>(dialog.m_name)})
                press(w, WXK_RETURN, true);
            afterCtrlEnter = testPrompt().records();
            openAfterCtrlEnter = d.IsModal();
            dialog.m_name->SetValue("keys");
            // With the name restored, the same key on a fifth window passes the checks and closes
            // the dialog, which is why editItem returns true.
            press(dialog.m_edit, WXK_RETURN, true);
        },
        "");
    EXPECT_TRUE(enums().editItem(0));
    EXPECT_EQ(selectedByNameEnter, 0);
    EXPECT_TRUE(listFocused);
    EXPECT_TRUE(itemDefaultIsOk);
    EXPECT_EQ(afterInsert, (Rows{"1 FFFFFF t1", "2 FFFFFF t2", "5 FFFFFF ", "default FFFFFF d"}));
    EXPECT_EQ(edited.title, "Edit item");
    EXPECT_EQ(edited.value, 1);
    EXPECT_EQ(afterDelete, (Rows{"2 FFFFFF t2", "5 FFFFFF ", "default FFFFFF d"}));
    ASSERT_EQ(afterCtrlEnter.size(), 4u);
    for (const ePromptRecord& r : afterCtrlEnter)
        EXPECT_EQ(r.message, "Please specify channel name.");
    EXPECT_TRUE(openAfterCtrlEnter);
    EXPECT_EQ(enums().getFormulaText(0), "2='t2', 5='', default='d'");
}

TEST_F(EnumerationDialog, EditAddingItemsMovesTheFollowingRunsAndOneUndoRestoresEveryByte)
{
    addEnumeration("a", {1, 2});
    addEnumeration("b", {10, 11});
    addEnumeration("c", {20});
    attachDevice();
    const Bytes before = variables();
    driveNextModal(
        [&](wxDialog& d) {
            auto& dialog = static_cast<eEnumerationDialog&>(d);
            // Entered out of order on purpose: the dialog has to sort them to 3, 4, 5. "a" grows
            // from 2 to 5 items, so the run of "b" moves from index 2 to 5 and that of "c" from 4
            // to 7.
            for (int v : {5, 3, 4}) {
                answerItem(nullptr, {v});
                clickButton(dialog.m_add);
            }
            clickButton(dialog.m_ok);
        },
        "");
    ASSERT_TRUE(enums().editItem(0));
    EXPECT_EQ(itemValues(8), (std::vector<int>{1, 2, 3, 4, 5, 10, 11, 20}));
    EXPECT_EQ(enums().getFormulaText(1), "10='t10', 11='t11', default='d'");
    EXPECT_EQ(enums().getFormulaText(2), "20='t20', default='d'");
    EXPECT_TRUE(deviceHolds(itemVariable(), 8)) << "the moved items were sent";
    EXPECT_TRUE(deviceHolds(enums().firstVariableIndex, 3));
    g_undoManager.undo();
    EXPECT_EQ(variables(), before);
    // Just 5 items are in use again, but 8 are compared, so the three places the edit had filled
    // must be restored on the device too.
    EXPECT_TRUE(deviceHolds(itemVariable(), 8));
}

TEST_F(EnumerationDialog, NewAndDuplicatePutTheirItemsAfterAllUsedOnes)
{
    addEnumeration("a", {1, 2});
    addEnumeration("b", {10});
    attachDevice();
    driveNextModal(
        [&](wxDialog& d) {
            auto& dialog = static_cast<eEnumerationDialog&>(d);
            answerItem(nullptr, {40});
            clickButton(dialog.m_add);
            dialog.m_name->SetValue("fresh");
            clickButton(dialog.m_ok);
        },
        "");
    ASSERT_EQ(enums().newItem(0), 2);
    Rows copied;
    wxString title;
    driveNextModal(
        [&](wxDialog& d) {
            auto& dialog = static_cast<eEnumerationDialog&>(d);
            copied = rows(dialog);
            title = d.GetTitle();
            // OK is pressed with nothing changed, so the values the duplicate opens with have to
            // pass the dialog's checks.
            clickButton(dialog.m_ok);
        },
        "");
    ASSERT_EQ(enums().duplicateItem(0), 3);
    EXPECT_EQ(title, "Duplicate Enumeration");
    EXPECT_EQ(copied, (Rows{"1 FFFFFF t1", "2 FFFFFF t2", "default FFFFFF d"}));
    // "a" holds indices 0 and 1, "b" 2 and "fresh" 3. The copy of "a" goes to 4 and 5, not next to
    // its source.
    EXPECT_EQ(itemValues(6), (std::vector<int>{1, 2, 10, 40, 1, 2}));
    EXPECT_EQ(enums().getFirstItemIndex(3), 4);
    EXPECT_EQ(enums().getFormulaText(3), "1='t1', 2='t2', default='d'");
    EXPECT_TRUE(deviceHolds(itemVariable(), 6));
    EXPECT_TRUE(deviceHolds(enums().firstVariableIndex, 4));
    // One step for the new enumeration and one for the duplicate. The enumerations added as
    // preparation count for none.
    EXPECT_EQ(g_undoManager.stepCount(), 2);
}

TEST_F(EnumerationDialog, CancelAndANameOverflowChangeNothing)
{
    addEnumeration("a", {1, 2});
    addEnumeration("b", {10});
    attachDevice();
    const Bytes before = variables();
    driveNextModal(
        [&](wxDialog& d) {
            auto& dialog = static_cast<eEnumerationDialog&>(d);
            answerItem(nullptr, {7});
            clickButton(dialog.m_add);
            clickButton(dialog.m_deleteAll);
            dialog.m_name->SetValue("changed");
            clickButton(dialog.m_cancel);
        },
        "");
    EXPECT_FALSE(enums().editItem(0));
    EXPECT_EQ(variables(), before);
    EXPECT_EQ(enums().getName(0), "a");

    // A longer name than the names block has room for.
    g_memoryMap.namesQuota = g_memoryMap.namesUsed + 3;
    testPrompt().clear();
    driveNextModal(
        [&](wxDialog& d) {
            auto& dialog = static_cast<eEnumerationDialog&>(d);
            answerItem(nullptr, {7});
            clickButton(dialog.m_add);
            // 18 characters replace the 1 of "a", so 17 more are needed. The quota leaves room for
            // 3, hence the overflow by 14.
            dialog.m_name->SetValue("a much longer name");
            clickButton(dialog.m_ok);
        },
        "");
    EXPECT_FALSE(enums().editItem(0));
    std::vector<wxString> messages;
    for (const ePromptRecord& r : testPrompt().records())
        if (r.kind == "message")
            messages.push_back(r.message);
    EXPECT_EQ(messages, (std::vector<wxString>{"Name buffer overflow by 14 characters."}));
    // The added item 7 is not written either: a name that does not fit rejects the whole edit,
    // without an undo step.
    EXPECT_EQ(variables(), before);
    EXPECT_EQ(enums().getName(0), "a");
    EXPECT_EQ(g_undoManager.stepCount(), 0);
    EXPECT_TRUE(deviceHolds(itemVariable(), 3));
}

TEST_F(EnumerationDialog, AStoredAlphaIsShownWithoutItAndKeptUntilTheItemIsEdited)
{
    addEnumeration("alpha", {1, 2});
    // Colours are stored as RRGGBBAA. The alpha here is 0x80, and the list shows just the six
    // digits before it.
    enums().setItemColor(0, 0xFFFFFF80u);
    enums().setItemColor(1, 0x00FF0080u);
    attachDevice();
    Rows shown;
    driveNextModal(
        [&](wxDialog& d) {
            auto& dialog = static_cast<eEnumerationDialog&>(d);
            shown = rows(dialog);
            select(dialog, 1);
            // The item gets its own value back and its colour is not touched. Confirming the item
            // dialog is enough to store the colour again with alpha FF.
            answerItem(nullptr, {2});
            clickButton(dialog.m_edit);
            clickButton(dialog.m_ok);
        },
        "");
    ASSERT_TRUE(enums().editItem(0));
    EXPECT_EQ(shown, (Rows{"1 FFFFFF t1", "2 00FF00 t2", "default FFFFFF d"}));
    EXPECT_EQ(enums().getItemColor(0), 0xFFFFFF80u) << "not edited: its alpha stays";
    EXPECT_EQ(enums().getItemColor(1), 0x00FF00FFu) << "edited: opaque";
}

TEST_F(EnumerationDialog, TheDialogsLieInsideTheirWindowsAtOneAndAHalf)
{
    addEnumeration("wide", {1});
    // Must come before the dialog is created, so that it is laid out at the new scale: 144 / 96 =
    // 1.5.
    useScreenDpi(144);
    driveNextModal(
        [&](wxDialog& d) {
            auto& dialog = static_cast<eEnumerationDialog&>(d);
            // With one item in row 0, row 1 is the default row. The first photograph therefore
            // shows the item dialog with its label in place of the value field.
            select(dialog, 1);
            answerItem(nullptr, {}, "", wxNullColour, nullptr, "enumeration_item_dialog_default_150");
            clickButton(dialog.m_edit);
            answerItem(nullptr, {9}, "", wxNullColour, nullptr, "enumeration_item_dialog_150");
            clickButton(dialog.m_add);
            clickButton(dialog.m_cancel);
        },
        "enumeration_dialog_150");
    EXPECT_FALSE(enums().editItem(0));
}

// 200 items in the array for one enumeration, and a limit below the count.
class EnumerationDialogLimits : public EnumerationDialog {
protected:
    // Room for the 200 items of "full", the 2 of "small" and one free place.
    std::map<std::string, int> arrayCounts() const override { return {{"enumerationsItems", 203}}; }
};

TEST_F(EnumerationDialogLimits, AddAtTwoHundredDoesNothingAndTooManyItemsAreRefused)
{
    const int32_t i = enums().appendItem("full", 0);
    enums().setItemCount(i, 200);
    for (int k = 0; k < 200; k++)
        enums().setItemValue(k, k);
    Rows shown;
    size_t itemDialogs = 0;
    driveNextModal(
        [&](wxDialog& d) {
            auto& dialog = static_cast<eEnumerationDialog&>(d);
            shown = rows(dialog);
            // No driver is registered for an item dialog, because neither the button nor the key
            // may open one at 200 items. The records are searched for its caption instead.
            clickButton(dialog.m_add);
            press(dialog.m_list, WXK_INSERT);
            for (const ePromptRecord& r : testPrompt().records())
                itemDialogs += r.caption == "eEnumerationItemDialog";
            clickButton(dialog.m_cancel);
        },
        "");
    EXPECT_FALSE(enums().editItem(i));
    // The 200 items and the default row.
    ASSERT_EQ(shown.size(), 201u);
    EXPECT_EQ(shown[199], "199 FFFFFF ");
    EXPECT_EQ(shown[200], "default FFFFFF ");
    EXPECT_EQ(itemDialogs, 0u);

    // A second enumeration of two items may keep 3 (its own and the one free slot): a fourth is
    // refused until one is deleted.
    const int32_t j = enums().appendItem("small", 0);
    enums().setItemCount(j, 2);
    std::vector<std::string> messages;
    bool openWhileTooMany = false;
    driveNextModal(
        [&](wxDialog& d) {
            auto& dialog = static_cast<eEnumerationDialog&>(d);
            // Both additions are accepted although "small" then has 4 items and the project 204
            // for 203 places. The total is checked on OK.
            for (int v : {300, 301}) {
                answerItem(nullptr, {v});
                clickButton(dialog.m_add);
            }
            // Removes what the item dialogs recorded, so that `messages` holds just the refusal of
            // OK.
            testPrompt().clear();
            clickButton(dialog.m_ok);
            for (const ePromptRecord& r : testPrompt().records())
                messages.push_back(r.message.utf8_string());
            openWhileTooMany = d.IsModal();
            select(dialog, 0);
            // Leaves 3 items, 203 in all, which fills the array exactly and is accepted.
            clickButton(dialog.m_delete);
            clickButton(dialog.m_ok);
        },
        "");
    EXPECT_TRUE(enums().editItem(j));
    EXPECT_EQ(messages, (std::vector<std::string>{"Too many enumerations items in project."}));
    EXPECT_TRUE(openWhileTooMany);
    EXPECT_EQ(enums().getItemCount(j), 3);
}
} // namespace
