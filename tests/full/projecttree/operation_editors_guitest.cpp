// The function and number editors as the project tree opens them, on a simulated device that
// applies what it is sent: operations added, edited and deleted through the list's buttons
// and keys and the one-operation dialogs, the element written, undone and redone.
#include "model/logmap/channel_names.h"
#include "model/logmap/log_map.h"
#include "model/projectitems/formula_text.h"
#include "model/projectitems/image_in_step.h"
#include "model/projectitems/operation_commands.h"
#include "project_tree_fixture.h"
#include "support/ui/modal_driver.h"
#include "ui/elements/adapter_variables_dialog.h"
#include "ui/elements/function_editor_controller.h"
#include "ui/elements/function_editor_dialog.h"
#include "ui/elements/number_editor_dialog.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {
// Returns the row texts in list order, so a test can compare the whole list at once, separators
// and "..." rows included.
std::vector<std::string> listRows(const eNumberEditorDialogBase& d)
{
    std::vector<std::string> out;
    for (unsigned k = 0; k < d.operationList->GetCount(); k++)
        out.push_back(d.operationList->GetString(k).ToStdString());
    return out;
}

// Selects a row as a click would. SetSelection alone sends no event in wxWidgets, so the dialog
// would not learn of the new row; the listbox event is therefore built and processed by hand.
void selectRow(eNumberEditorDialogBase& d, int row)
{
    d.operationList->SetSelection(row);
    wxCommandEvent e(wxEVT_LISTBOX, d.operationList->GetId());
    e.SetEventObject(d.operationList);
    e.SetInt(row);
    d.operationList->GetEventHandler()->ProcessEvent(e);
}

// The key as the window's key hook gets it.
void key(wxWindow* w, int code, bool control = false)
{
    // A char hook event travels up from the window to its parents, so a key given to a child such
    // as the list or the name field can also be handled by the dialog around it.
    wxKeyEvent e(wxEVT_CHAR_HOOK);
    e.m_keyCode = code;
    e.SetControlDown(control);
    e.SetEventObject(w);
    w->GetEventHandler()->ProcessEvent(e);
}

// The order is add, delete, edit, move up, move down, delete all. The expected vectors in the
// tests are written in this order, so the two must change together.
std::vector<bool> buttonStates(const eNumberEditorDialogBase& d)
{
    return {d.addButton->IsEnabled(),    d.deleteButton->IsEnabled(),   d.editButton->IsEnabled(),
            d.moveUpButton->IsEnabled(), d.moveDownButton->IsEnabled(), d.deleteAllButton->IsEnabled()};
}

// Chooses an entry of a choice row by its value, not its position, since the entries offered can
// differ between configurations. The row must already have its dialog control and be an enum row,
// because the cast is unchecked.
void pick(ePropertyDescriptor& row, int32_t value)
{
    auto* choice = static_cast<eEnumDlgProp*>(row.dialogRow)->choice;
    int index = -1;
    for (int k = 0; k < row.choices.count(); k++)
        if (row.choices[k].value == value)
            index = k;
    // A fatal assertion leaves only this helper; the calling test goes on with the old choice and
    // the failure recorded.
    ASSERT_GE(index, 0) << "no choice " << value << " in " << row.label;
    // As with the list, setting the selection is silent, so the choice event below is what makes
    // the dialog take the new value.
    choice->SetSelection(index);
    wxCommandEvent e(wxEVT_CHOICE, choice->GetId());
    e.SetEventObject(choice);
    choice->GetEventHandler()->ProcessEvent(e);
}

// Sets the visible text and then calls the row's own handler with the code, so what is shown and
// what the dialog holds agree without going through the selector's popup or typing.
void setChannel(ePropertyDescriptor& row, uint16_t code)
{
    auto* channel = static_cast<eChannelDlgProp*>(row.dialogRow);
    channel->selector.setText(formatOperand(code, true));
    channel->onChannelSelected(code, 0);
}

// Takes the value in the row's shown units, not as stored: 1.5 on a channel with divider 10 ends
// as 15 in the record. The event is sent by hand because SetValue on the spin control sends none.
void setReal(ePropertyDescriptor& row, double value)
{
    wxSpinCtrlDouble* spin = static_cast<eFloatDlgProp*>(row.dialogRow)->spinCtrl;
    spin->SetValue(value);
    wxSpinDoubleEvent e(wxEVT_SPINCTRLDOUBLE, spin->GetId(), value);
    e.SetEventObject(spin);
    spin->GetEventHandler()->ProcessEvent(e);
}

// The whole-number twin of setReal. The event carries the value too, so a handler may read either
// the event or the control.
void setWhole(ePropertyDescriptor& row, int value)
{
    wxSpinCtrl* spin = static_cast<eIntDlgProp*>(row.dialogRow)->spinCtrl;
    spin->SetValue(value);
    wxSpinEvent e(wxEVT_SPINCTRL, spin->GetId());
    e.SetEventObject(spin);
    e.SetInt(value);
    spin->GetEventHandler()->ProcessEvent(e);
}

// A row without a control counts as hidden. IsShown is the label's own flag and does not depend on
// the parents being visible. rowLabel has no such null test, so call it only for a row known to
// have its control.
bool rowShown(const ePropertyDescriptor& row) { return row.dialogRow && row.dialogRow->labelText->IsShown(); }
std::string rowLabel(const ePropertyDescriptor& row) { return row.dialogRow->labelText->GetLabel().ToStdString(); }

// A named channel of the shipped log map with this divider and no other scaling.
uint16_t channelWithDivider(float divider)
{
    // Takes the first match, so the result is stable for a given log map. Multiplier 1 and offset
    // 0 leave the divider as the only scaling, which keeps the expected raw values simple: shown
    // value times divider. Comparing floats with == is sound here because 1 and 10 are exact.
    for (uint16_t c = 3; c < 1024; c++) {
        const eLogMapEntry& e = g_logMap.channel(c);
        if (!e.isPlaceholder() && e.isNamed() && e.getDivider() == divider && e.multiplier == 1 &&
            e.offsetValue == 0)
            return c;
    }
    // This records a failure but does not stop the caller, so a valid channel code still has to be
    // returned.
    ADD_FAILURE() << "no channel with divider " << divider;
    return 2;
}

// The fixture joins the project tree with a simulated device that receives what the tree sends.
// Tests call makePane and sync first when they work through the tree; those that open a dialog
// directly need neither.
class OperationEditors : public ProjectTree, protected eRoutedDevice {
protected:
    void SetUp() override
    {
        // The base goes first because the rig connected below belongs to it. A fatal failure here
        // makes GoogleTest skip the test body but still run TearDown.
        ProjectTree::SetUp();
        ASSERT_TRUE(rig.connect());
        routeCommands();
        installElementDialogs();
        // On this channel a shown value is stored times ten, so 1.5 becomes 15 and a forgotten
        // conversion shows up. The plain channel stores the value as it is.
        tenths = channelWithDivider(10.0f);
        plain = channelWithDivider(1.0f);
    }
    void TearDown() override
    {
        // The installed dialogs are global hooks, so they are cleared here or later tests in the
        // same process would still open them.
        installElementDialog(nullptr);
        installOperationEditor(nullptr);
        unrouteCommands();
        // Undoes the screen resolution set by the scale test. The override is cleared before the
        // scale is computed again, otherwise the new scale would still come from it.
        clearDisplayOverride();
        initDpiScale();
        ProjectTree::TearDown();
    }
    // Brings device and working configuration to the same state before a test acts. Tables are
    // rebuilt before sending so that the device gets the current ones, and the undo history is
    // cleared last so that the steps seen later are the test's own.
    void sync()
    {
        rebuildOperationTables();
        ASSERT_TRUE(g_memoryMap.sendWholeConfiguration(rig.transport, rig.comm));
        g_undoManager.clear();
        sent = device.items.size();
    }
    // Sends the toolbar event straight to the pane. When the tool opens a modal dialog, this call
    // returns only after that dialog has ended.
    static void tool(eProjectTreeWindow* pane, int id)
    {
        wxCommandEvent event(wxEVT_TOOL, id);
        event.SetEventObject(pane);
        pane->GetEventHandler()->ProcessEvent(event);
    }
    // The next one-operation dialog of a function answered with an operator on a channel.
    static void answerFunctionOperation(int32_t op, uint16_t channel, double constant = 0)
    {
        // The handler is registered before the action that opens the dialog, and runs after this
        // function has returned. It therefore captures by value; references to the parameters
        // would dangle by then.
        driveNextModal(
            [=](wxDialog& d) {
                auto& o = static_cast<eEditFunctionOperationDialog&>(d);
                EXPECT_EQ(d.GetTitle(), "Add operation");
                // The operation comes first because it decides which other rows are shown.
                pick(o.rows[fnRowOperation], op);
                setChannel(o.rows[fnRowChannel], channel);
                // An operation without a constant, such as Is True, hides this row, and the
                // default 0 is then not entered.
                if (rowShown(o.rows[fnRowConstant]))
                    setReal(o.rows[fnRowConstant], constant);
                clickButton(o.okButton);
            },
            "");
    }
    // Compares the counts, then each record byte for byte, so a difference in a field that no test
    // names is found as well. Two empty arrays are equal.
    static bool sameRecords(const eArray<eOperationRow>& a, const eArray<eOperationRow>& b)
    {
        if (a.getCount() != b.getCount())
            return false;
        for (int32_t i = 0; i < a.getCount(); i++)
            if (std::memcmp(&a[i], &b[i], sizeof(eOperationRow)) != 0)
                return false;
        return true;
    }
    std::string folder() const { return eTestEnv::buildDir() + "/test-output/element_editors"; }

    // Placeholders until SetUp has searched the log map.
    uint16_t tenths = 2;
    uint16_t plain = 2;
};

// The dialogs nest: the tool call opens the editor, whose handler opens operation dialogs in turn.
// Most results are stored in locals inside the handlers and checked after the editor has closed,
// when the stored rows and the device can be checked too.
TEST_F(OperationEditors, AFunctionOfTwoTermsIsBuiltFromTheProjectTreeAndUndone)
{
    eProjectTreeWindow* pane = makePane();
    sync();
    std::vector<std::string> empty, twoTerms, afterDelete;
    std::vector<bool> emptyButtons;
    bool hysteresisRows = false;
    std::string setLabel;
    ePromptRecord deleteAll;
    size_t rowsAfterCancelledDeleteAll = 0;
    int hysteresisOperator = 0;
    // Capturing by reference is fine here, because the tool call further down blocks until the
    // handler has run and the locals outlive it.
    driveNextModal(
        [&](wxDialog& d) {
            auto& f = static_cast<eFunctionEditorDialog&>(d);
            empty = listRows(f);
            emptyButtons = buttonStates(f);

            // Insert on the list: the hysteresis, its values swapped at OK.
            driveNextModal(
                [&](wxDialog& od) {
                    auto& o = static_cast<eEditFunctionOperationDialog&>(od);
                    pick(o.rows[fnRowOperation], fnHysteresis);
                    // Read straight from the dialog's values after the pick, which shows that the
                    // hand-made event reached the dialog and not only the control.
                    hysteresisOperator = o.values.op;
                    setChannel(o.rows[fnRowChannel], tenths);
                    // Upper is set below Lower on purpose, 80 against 100, so that OK has to ask
                    // about it.
                    setReal(o.rows[fnRowUpper], 80);
                    setReal(o.rows[fnRowLower], 100);
                    hysteresisRows = rowShown(o.rows[fnRowPolarity]) && rowShown(o.rows[fnRowUpper]) &&
                                     !rowShown(o.rows[fnRowConstant]) && !rowShown(o.rows[fnRowTrueDelay]);
                    setLabel = rowLabel(o.rows[fnRowChannel]);
                    eTestEnv::pumpEvents(30);
                    EXPECT_LAYOUT_OK(&od);
                    eTestEnv::saveScreenshot(&od, "function_operation_hysteresis");
                    // The answer is queued before the click because the question opens and is
                    // answered inside clickButton.
                    testPrompt().pushButton(wxOK);  // Swap
                    clickButton(o.okButton);
                },
                "");
            key(f.operationList, WXK_INSERT);
            // The "and ..." of the first term takes a comparison into it.
            selectRow(f, 2);
            // With one term the rows are "value =", the hysteresis, "and ...", "or" and "...", so
            // row 2 is the place to add to that term.
            answerFunctionOperation(fnGreater, tenths, 1.5);
            clickButton(f.addButton);
            // The final row starts a second term.
            selectRow(f, int(f.operationList->GetCount()) - 1);
            answerFunctionOperation(fnIsTrue, plain);
            key(f.operationList, WXK_INSERT);
            // Nine rows: the heading, two operations and "and ..." for the first term, "or", one
            // operation and "and ..." for the second, then "or" and "..." for a possible third.
            // Row 5 is thus the second term's only operation.
            twoTerms = listRows(f);

            // Enter edits; a cancelled operation dialog changes nothing.
            selectRow(f, 5);
            driveNextModal(
                [](wxDialog& od) {
                    EXPECT_EQ(od.GetTitle(), "Edit operation");
                    clickButton(static_cast<eBaseEditorDialog&>(od).cancelButton);
                },
                "");
            key(f.operationList, WXK_RETURN);
            EXPECT_EQ(listRows(f), twoTerms);

            // Delete all asks, Cancel first; answered Cancel it keeps the list.
            testPrompt().pushButton(wxCANCEL);
            clickButton(f.deleteAllButton);
            // Kept now, since last() gives the newest prompt and a later one would replace it.
            deleteAll = testPrompt().last();
            rowsAfterCancelledDeleteAll = listRows(f).size();

            // Delete on the second term's only operation removes the term; Insert adds it again.
            selectRow(f, 5);
            key(f.operationList, WXK_DELETE);
            afterDelete = listRows(f);
            // The row count changed with the deletion, so the final row is computed again instead
            // of reusing an index.
            selectRow(f, int(f.operationList->GetCount()) - 1);
            answerFunctionOperation(fnIsTrue, plain);
            key(f.operationList, WXK_INSERT);
            EXPECT_EQ(listRows(f), twoTerms);
            eTestEnv::pumpEvents(30);
            EXPECT_LAYOUT_OK(&d);
            eTestEnv::saveScreenshot(&d, "function_editor");
            // Ctrl+Enter on a list button runs OK's checks and ends the dialog.
            key(f.addButton, WXK_RETURN, true);
        },
        "");
    // Everything in the handler above happens during this call.
    tool(pane, firstKindToolId + functionKind);
    EXPECT_EQ(empty, (std::vector<std::string>{"value =", "    ..."}));
    EXPECT_EQ(emptyButtons, (std::vector<bool>{true, false, false, false, false, false}));
    EXPECT_EQ(hysteresisOperator, fnHysteresis);
    EXPECT_TRUE(hysteresisRows);
    EXPECT_EQ(setLabel, "Source channel:");
    // Fatal, because the checks below index into the list and would read past the end of a shorter
    // one.
    ASSERT_EQ(twoTerms.size(), 9u);
    EXPECT_EQ(twoTerms[4], "or");
    EXPECT_EQ(twoTerms[3], "    and ...");
    EXPECT_EQ(deleteAll.message, "Do you want to delete all operations?");
    EXPECT_TRUE(deleteAll.style & wxCANCEL_DEFAULT);
    EXPECT_TRUE(deleteAll.style & wxICON_WARNING);
    EXPECT_EQ(rowsAfterCancelledDeleteAll, 9u);
    // Rows 0 to 4 end with the first "or"; the single "..." after it is the place for a new term.
    // That makes six rows where there were nine.
    std::vector<std::string> oneTerm(twoTerms.begin(), twoTerms.begin() + 5);
    oneTerm.push_back("    ...");
    EXPECT_EQ(afterDelete, oneTerm) << "the second term and its separator are gone";

    ASSERT_EQ(kind(functionKind).getCount(), 1u);
    const eArray<eOperationRow> rows = getFunctionRows(0);
    ASSERT_EQ(rows.getCount(), 3);
    EXPECT_EQ(rows[0].type, fnHysteresis);
    EXPECT_EQ(rows[0].channel1, tenths);
    // A constant operand is stored with the top bit set, which tells it from a channel code. The
    // channel has divider 10, so 100 becomes 1000 and 80 becomes 800.
    EXPECT_EQ(rows[0].channel2, 0x8000 | 1000) << "Upper 100 after the swap, in tenths";
    EXPECT_EQ(rows[0].channel3, 0x8000 | 800);
    // The three rows carry 3, 1 and 7. Bit 0x02 is on the rows that open a term, the first and
    // third; 0x04 is on the last row of the function; 0x01 is on all three.
    EXPECT_EQ(rows[0].flags, 0x03);
    EXPECT_EQ(rows[1].type, fnGreater);
    EXPECT_EQ(rows[1].const1, 15);
    EXPECT_EQ(rows[1].flags, 0x01);
    EXPECT_EQ(rows[2].type, fnIsTrue);
    EXPECT_EQ(rows[2].channel1, plain);
    EXPECT_EQ(rows[2].flags, 0x07);
    EXPECT_EQ(variablesOf(device), workingVariables()) << "the device holds the rows we hold";

    // One undo removes the whole function with its rows, and the device has to follow. Redo must
    // bring back the same bytes, not merely an equivalent function.
    g_undoManager.undo();
    EXPECT_EQ(kind(functionKind).getCount(), 0u);
    EXPECT_EQ(variablesOf(device), workingVariables());
    g_undoManager.redo();
    ASSERT_EQ(kind(functionKind).getCount(), 1u);
    EXPECT_TRUE(sameRecords(getFunctionRows(0), rows));
    EXPECT_EQ(variablesOf(device), workingVariables());
}
// Follows one number through its life: added, refused once for lack of room, stored, written to a
// file and read back by another parser, edited, and duplicated. Each stage starts from what the
// one before it left, so their order matters.
TEST_F(OperationEditors, ANumberWithALookupIsAddedEditedAndDuplicated)
{
    eProjectTreeWindow* pane = makePane();
    sync();
    std::vector<std::string> lookupLabels, relabelled, rows;
    bool quantityShown = false;
    ePromptRecord tooMany;
    bool stayedOpen = false;
    driveNextModal(
        [&](wxDialog& d) {
            auto& n = static_cast<eNumberEditorDialog&>(d);
            quantityShown = n.quantityChoice->IsShown() && n.decimalPlacesSpin->IsShown();
            n.nameText->SetValue("n_fuel");
            driveNextModal(
                [&](wxDialog& od) {
                    auto& o = static_cast<eEditNumberOperationDialog&>(od);
                    EXPECT_EQ(o.values.op, nbChannel) << "a new operation";
                    EXPECT_EQ(o.values.multiplier[0], 1);
                    pick(o.rows[nbRowOperation], nbLookup3);
                    setChannel(o.rows[nbRowChannel], plain);
                    // The constant is the index of the first lookup value and the labels count up
                    // from it. It is set to 0 here and to 5 below to see them renumbered;
                    // relabelled holds the labels for 0, lookupLabels those for 5.
                    setWhole(o.rows[nbRowConstant], 0);
                    for (int k = nbRowLookup1; k <= nbRowLookup4; k++)
                        if (rowShown(o.rows[k]))
                            relabelled.push_back(rowLabel(o.rows[k]));
                    setWhole(o.rows[nbRowConstant], 5);
                    // The loop covers all four lookup rows but collects only the shown ones, so
                    // the three labels expected also prove that the fourth is hidden.
                    for (int k = nbRowLookup1; k <= nbRowLookup4; k++)
                        if (rowShown(o.rows[k]))
                            lookupLabels.push_back(rowLabel(o.rows[k]));
                    // A negative, a small positive and a third value, because the third operand is
                    // stored in another field and in another form than the first two.
                    setWhole(o.rows[nbRowLookup1], -3);
                    setWhole(o.rows[nbRowLookup2], 7);
                    setWhole(o.rows[nbRowLookup3], 20);
                    eTestEnv::pumpEvents(30);
                    EXPECT_LAYOUT_OK(&od);
                    eTestEnv::saveScreenshot(&od, "number_operation_lookup3");
                    clickButton(o.okButton);
                },
                "");
            clickButton(n.addButton);
            rows = listRows(n);
            eTestEnv::pumpEvents(30);
            EXPECT_LAYOUT_OK(&d);
            eTestEnv::saveScreenshot(&d, "number_editor");
            // With the operation array full the dialog says so and stays open.
            eOperationTables& o = g_operationTables;
            // Fakes a full operation array by raising the used count to the capacity. The real
            // count is put back before the second OK, which would otherwise be refused as well and
            // leave the dialog open.
            const uint16_t used = o.usedRows;
            o.usedRows = uint16_t(o.rowCapacity);
            clickButton(n.okButton);
            tooMany = testPrompt().last();
            // Must be read between the two clicks; after the second one the dialog has ended.
            stayedOpen = d.IsModal();
            o.usedRows = used;
            clickButton(n.okButton);
        },
        "");
    tool(pane, firstKindToolId + numberKind);
    EXPECT_TRUE(quantityShown);
    EXPECT_EQ(relabelled, (std::vector<std::string>{"Value [0]:", "Value [1]:", "Value [2]:"}));
    EXPECT_EQ(lookupLabels, (std::vector<std::string>{"Value [5]:", "Value [6]:", "Value [7]:"}));
    // The heading, the lookup, a row for adding to its term, "+" and the row for a new term. A
    // number joins its terms with "+" where a function uses "or".
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0], "value =");
    EXPECT_EQ(rows[3], "+");
    EXPECT_EQ(tooMany.message, "Too many operations in project.");
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(kind(numberKind).getCount(), 1u);
    EXPECT_EQ(kind(numberKind).getName(0), "n_fuel");
    eArray<eOperationRow> stored = getNumberRows(0);
    ASSERT_EQ(stored.getCount(), 1);
    EXPECT_EQ(stored[0].type, nbLookup3);
    EXPECT_EQ(stored[0].channel1, plain);
    // The constant -3 keeps its low 15 bits, 0x7FFD, and gets the top bit: 0xFFFD. In the same way
    // 7 becomes 0x8007.
    EXPECT_EQ(stored[0].channel2, 0xFFFD);
    EXPECT_EQ(stored[0].channel3, 0x8007);
    // The third lookup value is kept as a plain number, without the constant mark.
    EXPECT_EQ(stored[0].time1, 20);
    EXPECT_EQ(stored[0].const1, 5);
    // A single row both opens its term and ends the program, hence 7, as for the last row of the
    // function test.
    EXPECT_EQ(stored[0].flags, 0x07);
    EXPECT_EQ(variablesOf(device), workingVariables());

    // Kept as the editor made it, and read by Python's XML parser: one row, the lookup's
    // constant operands -3, 7 and 20 as the file writes constants, the constant 5.
    std::filesystem::create_directories(folder());
    const std::string lookupProject = folder() + "/lookup3.kvq";
    ASSERT_TRUE(g_memoryMap.saveProjectFile(wxString::FromUTF8(lookupProject), true));
    // The script takes the project entry out of the zip file and prints one line per operation row
    // of each number. A variable missing from the file prints as None, so it shows as a mismatch
    // instead of being passed over.
    const std::string reader = R"(import sys, zipfile
import xml.etree.ElementTree as ET
root = ET.fromstring(zipfile.ZipFile(sys.argv[1]).read("project.KESTREL"))
for scope in root.iter("scope"):
    if scope.get("id") != "functions":
        continue
    for array in scope.iter("array"):
        if array.get("id") != "numbers":
            continue
        for item in array.findall("item"):
            for program in item.findall("program"):
                for row in program.findall("item"):
                    values = {v.get("id"): v.get("value") for v in row.findall("variable")}
                    print(" ".join("%s=%s" % (k, values.get(k)) for k in
                                   ("type", "flags", "channel2", "channel3", "time1", "const1")))
)";
    eTestEnv::writeFile(folder() + "/lookup3_reader.py", reader);
    std::string rowsRead;
    // Error output is merged into the captured text, so a Python traceback appears in the failure
    // message. The quotes allow paths with spaces.
    ASSERT_EQ(eTestEnv::run(eTestEnv::python() + " '" + folder() + "/lookup3_reader.py' '" + lookupProject + "' 2>&1",
                            &rowsRead),
              0)
        << rowsRead;
    // The file holds the signed values, -3 and 7, not the marked words 0xFFFD and 0x8007.
    // Comparing the whole output also proves that there is exactly one row.
    EXPECT_EQ(rowsRead, "type=74 flags=7 channel2=-3 channel3=7 time1=20 const1=5\n");

    // Edit from the tree's button: the stored operation loads back; Addition clears what it
    // does not use.
    std::vector<int32_t> loaded;
    driveNextModal(
        [&](wxDialog& d) {
            auto& n = static_cast<eNumberEditorDialog&>(d);
            // Row 0 is the "value =" heading, so the first operation is row 1.
            selectRow(n, 1);
            driveNextModal(
                [&](wxDialog& od) {
                    auto& o = static_cast<eEditNumberOperationDialog&>(od);
                    // Copied before the pick, which changes the values.
                    loaded = {o.values.op, o.values.lookup[0], o.values.lookup[1], o.values.lookup[2]};
                    pick(o.rows[nbRowOperation], nbAddition);
                    clickButton(o.okButton);
                },
                "");
            clickButton(n.editButton);
            clickButton(n.okButton);
        },
        "");
    clickButton(pane->getButton(wxID_EDIT));
    EXPECT_EQ(loaded, (std::vector<int32_t>{nbLookup3, -3, 7, 20}));
    stored = getNumberRows(0);
    ASSERT_EQ(stored.getCount(), 1);
    EXPECT_EQ(stored[0].type, nbAddition);
    // Both fields held lookup operands before, 0x8007 and 20. Left in place, they would stay in a
    // record whose operation has no use for them.
    EXPECT_EQ(stored[0].channel3, 2);
    EXPECT_EQ(stored[0].time1, 0);

    // Duplicate: the same operations under the proposed name.
    wxString proposed;
    driveNextModal(
        [&](wxDialog& d) {
            // The base class is enough here, because only the name field and the OK button are
            // used.
            proposed = static_cast<eNumberEditorDialogBase&>(d).nameText->GetValue();
            clickButton(static_cast<eNumberEditorDialogBase&>(d).okButton);
        },
        "");
    press(pane, 'D', wxMOD_CONTROL);
    EXPECT_EQ(proposed, "n_fuel2");
    ASSERT_EQ(kind(numberKind).getCount(), 2u);
    // Editing came before duplicating, so the copy must hold the addition and not the lookup.
    EXPECT_TRUE(sameRecords(getNumberRows(1), getNumberRows(0)));
    // The duplicate is recorded under the same name as an ordinary addition.
    EXPECT_EQ(undoStepNames(), (std::vector<wxString>{"Add number", "Modify number", "Add number"}));
    EXPECT_EQ(variablesOf(device), workingVariables());
    std::filesystem::create_directories(folder());
    EXPECT_TRUE(g_memoryMap.saveProjectFile(wxString::FromUTF8(folder() + "/operations.kvq"), true))
        << "kept, the project's own path unchanged";
}

TEST_F(OperationEditors, TheFourDialogsLieInsideTheirWindowsAtBothScales)
{
    for (unsigned dpi : {96u, 144u}) {
        // Set before the dialogs are created, so that they are laid out at this scale from the
        // start. TearDown removes the override.
        useScreenDpi(dpi);
        const std::string suffix = dpi == 96 ? "_100" : "_150";
        for (int k : {functionKind, numberKind}) {
            // The request is enough to open an editor without a project tree. Every dialog is
            // cancelled, so the configuration is not touched.
            eOperationEditorRequest request;
            request.kind = k;
            request.isNew = true;
            request.title = k == functionKind ? "New Function" : "New Number";
            const std::string name = k == functionKind ? "function" : "number";
            driveNextModal(
                [&](wxDialog& d) {
                    // Function and number editors share this base, so one handler serves both
                    // kinds.
                    auto& e = static_cast<eNumberEditorDialogBase&>(d);
                    driveNextModal(
                        [&](wxDialog& od) {
                            auto& o = static_cast<eBaseEditorDialog&>(od);
                            // The tallest row sets: Pulse with both times, a lookup of four.
                            if (k == functionKind) {
                                auto& f = static_cast<eEditFunctionOperationDialog&>(od);
                                pick(f.rows[fnRowOperation], fnPulse);
                                // The second time row depends on the pulse count, so a count of 2
                                // is needed for the dialog's full height.
                                setWhole(f.rows[fnRowCount], 2);
                            } else {
                                pick(static_cast<eEditNumberOperationDialog&>(od).rows[nbRowOperation], nbLookup4);
                            }
                            eTestEnv::pumpEvents(30);
                            EXPECT_LAYOUT_OK(&od);
                            eTestEnv::saveScreenshot(&od, name + "_operation" + suffix);
                            clickButton(o.cancelButton);
                        },
                        "");
                    clickButton(e.addButton);
                    clickButton(e.cancelButton);
                },
                name + "_editor" + suffix);
            // The editor runs inside this call, and the result shows that the cancel went through
            // to the caller.
            EXPECT_EQ(runOperationEditor(request), itemDialogCancel);
        }
    }
}

TEST_F(OperationEditors, ATemperatureElementTakesOnlyACameraChannel)
{
    // The record is made as if loaded from a project: it has the operation already, but with a
    // channel the dialog does not accept.
    eOperationRecord record = newOperationRecord();
    record.type = nbTemperatureElement;
    record.channel1 = 511;
    std::vector<ePromptRecord> seen;
    bool stayedOpen = false;
    bool offered = false;
    driveNextModal(
        [&](wxDialog& d) {
            auto& o = static_cast<eEditNumberOperationDialog&>(d);
            for (int k = 0; k < o.rows[nbRowOperation].choices.count(); k++)
                offered = offered || o.rows[nbRowOperation].choices[k].value == nbTemperatureElement;
            testPrompt().pushButton(wxOK);
            clickButton(o.okButton);
            seen = testPrompt().records();
            // Checks both signs of a refusal: the dialog is still running modally and has not
            // marked itself accepted. Read before the second OK, which succeeds with channel 2.
            stayedOpen = d.IsModal() && !o.accepted;
            setChannel(o.rows[nbRowChannel], 2);
            clickButton(o.okButton);
        },
        "");
    // Built by the test itself, so it still exists after execute and its values can be saved into
    // the record. The handler is registered above, before execute starts the modal loop.
    eEditNumberOperationDialog dialog(nullptr, "Edit operation");
    dialog.loadOperation(record);
    EXPECT_EQ(dialog.execute(), wxID_OK);
    EXPECT_TRUE(offered) << "a stored one is shown";
    // Fatal, because back() on an empty vector is undefined.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().message, "Only a Quillon (qln.*) channel accepted here.");
    EXPECT_TRUE(stayedOpen);
    dialog.saveOperation(record);
    EXPECT_EQ(record.type, nbTemperatureElement);
    EXPECT_EQ(record.channel1, 2);
}

TEST_F(OperationEditors, AMultiplierOfZeroWarnsOnceAndTheConstantSaves)
{
    const uint16_t broken = plain;
    // Changes the shared log map, which outlives this test. The value is put back to 1 below,
    // which is right because the plain channel was chosen for having multiplier 1.
    g_logMap.channel(broken).multiplier = 0;
    eOperationRecord record = newOperationRecord();
    record.type = fnEqual;
    record.channel1 = broken;
    record.const1 = 4;
    eEditFunctionOperationDialog dialog(nullptr, "Edit operation");
    dialog.loadOperation(record);
    // Loading has to cope without dividing by zero: the raw 4 is shown as 4. Saving does likewise,
    // and 9 is stored as 9.
    EXPECT_FLOAT_EQ(dialog.values.constant, 4.0f);
    dialog.values.constant = 9;
    dialog.saveOperation(record);
    g_logMap.channel(broken).multiplier = 1;
    EXPECT_EQ(record.const1, 9);
    // Loading and saving both convert with the zero multiplier, yet only one warning may appear.
    // Other prompts are not counted.
    int warnings = 0;
    for (const ePromptRecord& r : testPrompt().records())
        warnings += r.caption == "WARNING" ? 1 : 0;
    EXPECT_EQ(warnings, 1);
}
// Each case presses OK twice: the first is answered with Cancel and must leave the dialog open,
// the second must get through. The cases differ in how the second succeeds: confirmed, swapped or
// corrected.
TEST_F(OperationEditors, TheOperationChecksAskBeforeOk)
{
    struct eCase {
        int32_t op;
        std::vector<std::string> labels;  // of the question; empty: a plain OK and Cancel box
        const char* message;
    };
    const std::vector<eCase> cases = {
        {fnLatch, {"Continue anyway", "Edit"}, "Both channels are the same."},
        {fnHysteresis, {"Swap", "Edit"}, "'Upper value' must be greater or equal to 'Lower value'."},
        {fnChanged, {}, "Threshold should be positive."},
    };
    for (const eCase& c : cases) {
        // The prompt record is shared by the cases, so it is emptied to keep last() from returning
        // the previous case's question.
        testPrompt().clear();
        ePromptRecord asked;
        bool stayedOpen = false;
        driveNextModal(
            [&](wxDialog& d) {
                auto& o = static_cast<eEditFunctionOperationDialog&>(d);
                pick(o.rows[fnRowOperation], c.op);
                setChannel(o.rows[fnRowChannel], plain);
                if (c.op == fnLatch)
                    setChannel(o.rows[fnRowChannel2], plain);
                if (c.op == fnHysteresis) {
                    setReal(o.rows[fnRowUpper], 10);
                    setReal(o.rows[fnRowLower], 20);
                }
                // The row's own minimum keeps the threshold above 0: what an older dialog stored.
                if (c.op == fnChanged)
                    o.values.constant = 0;
                testPrompt().pushButton(wxCANCEL);  // Edit, or Cancel
                clickButton(o.okButton);
                // Read before the second click, which for two of the cases raises the question
                // again.
                asked = testPrompt().last();
                stayedOpen = d.IsModal() && !o.accepted;
                // This check offers no way to carry on with the bad value, so a valid one has to
                // be entered. The other two are answered with their first button instead.
                if (c.op == fnChanged) {
                    setReal(o.rows[fnRowConstant], 2);
                } else {
                    testPrompt().pushButton(wxOK);  // Continue anyway, or Swap
                }
                clickButton(o.okButton);
            },
            "");
        eEditFunctionOperationDialog dialog(nullptr, "Add operation");
        dialog.loadOperation(newOperationRecord());
        EXPECT_EQ(dialog.execute(), wxID_OK) << c.message;
        EXPECT_EQ(asked.message, c.message);
        EXPECT_TRUE(stayedOpen) << c.message;
        std::vector<std::string> labels;
        for (const wxString& l : asked.choices)
            labels.push_back(l.ToStdString());
        EXPECT_EQ(labels, c.labels) << c.message;
        eOperationRecord saved = newOperationRecord();
        dialog.saveOperation(saved);
        EXPECT_EQ(saved.type, c.op);
        if (c.op == fnHysteresis) {
            // The plain channel has divider 1, so the values are stored unscaled apart from the
            // constant mark: 20 as the upper and 10 as the lower.
            EXPECT_EQ(saved.channel2, 0x8000 | 20) << "swapped";
            EXPECT_EQ(saved.channel3, 0x8000 | 10);
        }
    }
}

TEST_F(OperationEditors, NamesAreStoredAsLatin1BytesOfAtMost33)
{
    struct eCase {
        wxString text;
        std::string bytes;
    };
    // Three conversions: an accented letter of two UTF-8 bytes becomes one Latin-1 byte, a
    // character outside Latin-1 becomes a question mark, and forty letters are cut to 33.
    const std::vector<eCase> cases = {
        {wxString::FromUTF8("f_\xC3\xA9t\xC3\xA9"), std::string("f_\xE9t\xE9")},
        {wxString::FromUTF8("f_\xE2\x82\xAC"), "f_?"},
        {wxString('x', 40), std::string(33, 'x')},
    };
    for (const eCase& c : cases) {
        eFunctionSettings s;
        storeElementName(c.text, s.name, s.nameLength);
        EXPECT_EQ(std::string(s.name, s.nameLength), c.bytes);
        EXPECT_EQ(s.nameLength, c.bytes.size());
        // The rest of the buffer must be zero, so that no leftover bytes are kept behind a short
        // name.
        for (size_t k = s.nameLength; k < sizeof s.name; k++)
            EXPECT_EQ(s.name[k], 0);
    }
}
TEST_F(OperationEditors, TheMoveButtonsJoinAndSplitTermsAndEnterInTheNameGoesToTheList)
{
    eOperationEditorRequest request;
    request.kind = functionKind;
    request.title = "Duplicate Function";
    // Terms {a} {b c}: three Is True operations on channels the texts tell apart.
    const uint16_t channels[3] = {plain, tenths, plain};
    for (int k = 0; k < 3; k++) {
        eOperationRow r = newOperationRecord();
        r.type = fnIsTrue;
        r.channel1 = channels[k];
        r.const1 = int16_t(k);
        // Flags 3, 3 and 5: the first two rows each open a term (0x02), the third continues the
        // second term and ends the function (0x04).
        r.flags = uint8_t(k < 2 ? 3 : 5);
        request.rows.add(r);
    }
    std::vector<std::string> opened, merged, split;
    // Neither a row nor wxNOT_FOUND, which is -1, so a handler that never ran cannot pass for an
    // empty selection.
    int selectedAfterEnter = -2;
    std::vector<bool> downOnLast;
    driveNextModal(
        [&](wxDialog& d) {
            auto& f = static_cast<eFunctionEditorDialog&>(d);
            opened = listRows(f);
            // Move down on the lone first operation: the next term joins behind it.
            selectRow(f, 1);
            clickButton(f.moveDownButton);
            // Now {a b c}: the heading, three operations, "and ...", "or" and "...", seven rows.
            // The last operation is row 3.
            merged = listRows(f);
            // Move down on the last operation, which does not start its term: a term of its own.
            selectRow(f, 3);
            clickButton(f.moveDownButton);
            // Now {a b} {c}: rows 1 and 2, then "and ..." and "or", and the moved operation at row
            // 5, with nine rows again.
            split = listRows(f);
            selectRow(f, 5);
            downOnLast = buttonStates(f);
            // Enter in the name field with nothing selected selects row 1.
            f.operationList->SetSelection(wxNOT_FOUND);
            key(f.nameText, WXK_RETURN);
            selectedAfterEnter = f.operationList->GetSelection();
            clickButton(f.cancelButton);
        },
        "");
    EXPECT_EQ(runOperationEditor(request), itemDialogCancel);
    ASSERT_EQ(opened.size(), 9u);
    EXPECT_EQ(opened[3], "or");
    ASSERT_EQ(merged.size(), 7u) << "one term of three";
    EXPECT_EQ(merged[1], opened[1]);
    EXPECT_EQ(merged[2].substr(0, 8), "    and ");
    ASSERT_EQ(split.size(), 9u);
    EXPECT_EQ(split[4], "or");
    // The first eight characters of a continuing row are "    and "; a row that opens a term has
    // only the four spaces. The rest of the text must be unchanged by the move.
    EXPECT_EQ(split[5], "    " + merged[3].substr(8)) << "the last operation opens its own term";
    EXPECT_EQ(downOnLast, (std::vector<bool>{true, true, true, true, false, true}))
        << "Move down is off on a last operation that starts its term";
    EXPECT_EQ(selectedAfterEnter, 1);
}

// The loaded configuration's version, put back however the test ends.
struct eVersionKept {
    // Taken when the object is made, so it must be declared before the test changes the version.
    // The destructor also runs when a fatal assertion returns early.
    uint16_t version = g_memoryMap.definitionVersion;
    ~eVersionKept() { g_memoryMap.definitionVersion = version; }
};

// Configurations before version 48: a new number from the tree shows no quantity, unit or
// decimal places and stores quantity and unit 0; from 48 on they are shown and kept.
TEST_F(OperationEditors, NumbersBeforeVersion48HideQuantityUnitAndDecimals)
{
    eProjectTreeWindow* pane = makePane();
    sync();
    const eVersionKept kept;
    // One version on each side of the limit. Quantity 2 differs from the 0 stored by the older
    // version, so a choice that was not saved would be noticed.
    const struct {
        uint16_t version;
        bool shown;
        uint8_t quantity;
    } cases[] = {{47, false, 0}, {48, true, 2}};
    int32_t index = 0;
    for (const auto& c : cases) {
        g_memoryMap.definitionVersion = c.version;
        // Each starts as the opposite of what is expected, so the test fails if the dialog never
        // opens.
        bool quantityShown = !c.shown, unitShown = !c.shown, decimalsShown = !c.shown;
        driveNextModal(
            [&](wxDialog& d) {
                auto& n = static_cast<eNumberEditorDialog&>(d);
                eTestEnv::pumpEvents(20);
                quantityShown = n.quantityChoice->IsShown();
                unitShown = n.unitChoice->IsShown();
                decimalsShown = n.decimalPlacesSpin->IsShown();
                if (c.shown) {
                    // The choice control works by position while the settings hold an id;
                    // quantityIds gives the id at each position.
                    const auto at = std::find(n.quantityIds.begin(), n.quantityIds.end(), int(c.quantity));
                    ASSERT_NE(at, n.quantityIds.end());
                    n.quantityChoice->SetSelection(int(at - n.quantityIds.begin()));
                    wxCommandEvent picked(wxEVT_CHOICE, n.quantityChoice->GetId());
                    picked.SetEventObject(n.quantityChoice);
                    n.quantityChoice->GetEventHandler()->ProcessEvent(picked);
                } else {
                    EXPECT_LAYOUT_OK(&d);
                    eTestEnv::saveScreenshot(&d, "number_editor_version47");
                }
                n.nameText->SetValue(wxString::Format("n_v%i", int(c.version)));
                clickButton(n.okButton);
            },
            "");
        tool(pane, firstKindToolId + numberKind);
        EXPECT_EQ(quantityShown, c.shown) << c.version;
        EXPECT_EQ(unitShown, c.shown) << c.version;
        EXPECT_EQ(decimalsShown, c.shown) << c.version;
        // Each pass adds one number, so the new one is at index. Fatal, because its settings are
        // read next.
        ASSERT_EQ(kind(numberKind).getCount(), uint32_t(index + 1)) << c.version;
        EXPECT_EQ(readNumberSettings(index).quantity, c.quantity) << c.version;
        // The unit is checked only where it is hidden; with a quantity chosen, the test does not
        // fix which unit comes with it.
        if (!c.shown)
            EXPECT_EQ(readNumberSettings(index).unit, 0) << c.version;
        index++;
    }
}

// The function operation dialog by configuration version: delays and Retrigger from 42,
// "Changed" offered from 49.
TEST_F(OperationEditors, FunctionOperationRowsFollowTheConfigurationVersion)
{
    const eVersionKept kept;
    const struct {
        uint16_t version;
        bool delays;
        bool retrigger;
        bool changed;
    } cases[] = {{41, false, false, false}, {42, true, true, false}, {48, true, true, false}, {49, true, true, true}};
    for (const auto& c : cases) {
        g_memoryMap.definitionVersion = c.version;
        eOperationRecord record = newOperationRecord();
        record.type = fnIsTrue;
        record.channel1 = plain;
        // Created anew for each version, after the version has been set, so no rows or choices
        // carry over from the previous case.
        eEditFunctionOperationDialog dialog(nullptr, "Edit operation");
        dialog.loadOperation(record);
        // Shown without a modal loop, so the test can inspect and change the rows directly and
        // needs no handler.
        dialog.Show();
        eTestEnv::pumpEvents(10);
        EXPECT_EQ(rowShown(dialog.rows[fnRowTrueDelay]), c.delays) << c.version;
        EXPECT_EQ(rowShown(dialog.rows[fnRowFalseDelay]), c.delays) << c.version;
        bool changedOffered = false;
        for (int k = 0; k < dialog.rows[fnRowOperation].choices.count(); k++)
            changedOffered = changedOffered || dialog.rows[fnRowOperation].choices[k].value == fnChanged;
        EXPECT_EQ(changedOffered, c.changed) << c.version;
        // Changing the operation in the open dialog must also rearrange its rows: for Pulse the
        // delay rows go, even in versions that have them.
        pick(dialog.rows[fnRowOperation], fnPulse);
        EXPECT_EQ(rowShown(dialog.rows[fnRowRetrigger]), c.retrigger) << c.version;
        EXPECT_FALSE(rowShown(dialog.rows[fnRowTrueDelay])) << "a pulse has no delays";
        dialog.Hide();
    }
}

} // namespace
