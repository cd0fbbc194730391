/*
 * Turns the buttons, keys and list events of an operation dialog into changes of the operation
 * list model, then shows the model's rows again. A command on one operation reads the selected
 * row's tag, lets the model act, and gives rebuildList the row to reselect; that call also widens
 * the list and refreshes the buttons. Adding and editing go through the virtual editOperation and
 * row texts through the virtual formatOperation, so the number variant replaces these two and the
 * joining texts. The controls must outlive the controller, whose destructor unbinds from them.
 */
#include "ui/elements/function_editor_controller.h"
#include "ui/element_dialog_fit.h"

#include "model/projectitems/formula_text.h"
#include "model/projectitems/operation_conversions.h"
#include "foundation/dialog_sizing.h"
#include "foundation/prompt.h"
#include "ui/elements/function_editor_dialog.h"
#include "ui/elements/number_editor_dialog.h"
#include "ui/elements/number_editor_dialog_base.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include <algorithm>

eFunctionEditorController::eFunctionEditorController(wxDialog* d, wxTextCtrl* name, wxListBox* l, wxButton* add,
                                                     wxButton* remove, wxButton* edit, wxButton* up,
                                                     wxButton* down, wxButton* removeAll)
    : eFunctionEditorController(functionJoiners(), d, name, l, add, remove, edit, up, down, removeAll)
{
}

// The model's callback goes through this to the virtual formatOperation. While this constructor
// runs, such a call would still reach the base version and not the number one, so the list is not
// filled here but later, through rebuildList.
eFunctionEditorController::eFunctionEditorController(const eOperationJoiners& joiners, wxDialog* d,
                                                     wxTextCtrl* name, wxListBox* l, wxButton* add,
                                                     wxButton* remove, wxButton* edit, wxButton* up,
                                                     wxButton* down, wxButton* removeAll)
    : dialog(d), nameField(name), list(l), buttons{add, remove, edit, up, down, removeAll},
      model(joiners, [this](const eOperationRecord& r) { return formatOperation(r); })
{
    bindEvents();
}

eFunctionEditorController::~eFunctionEditorController() { unbindEvents(); }

void eFunctionEditorController::bindEvents()
{
    list->Bind(wxEVT_CHAR_HOOK, &eFunctionEditorController::onListKey, this);
    list->Bind(wxEVT_LISTBOX, &eFunctionEditorController::onListSelected, this);
    list->Bind(wxEVT_LISTBOX_DCLICK, &eFunctionEditorController::onListDoubleClick, this);
    for (wxButton* b : buttons) {
        b->Bind(wxEVT_BUTTON, &eFunctionEditorController::onButton, this);
        b->Bind(wxEVT_CHAR_HOOK, &eFunctionEditorController::onButtonKey, this);
    }
    nameField->Bind(wxEVT_CHAR_HOOK, &eFunctionEditorController::onNameKey, this);
    nameField->Bind(wxEVT_KILL_FOCUS, &eFunctionEditorController::onNameFocusLost, this);
}

// Each Unbind repeats the event, method and handler of its Bind, since wxWidgets finds the binding
// by these. A handler added to bindEvents needs its counterpart here.
void eFunctionEditorController::unbindEvents()
{
    list->Unbind(wxEVT_CHAR_HOOK, &eFunctionEditorController::onListKey, this);
    list->Unbind(wxEVT_LISTBOX, &eFunctionEditorController::onListSelected, this);
    list->Unbind(wxEVT_LISTBOX_DCLICK, &eFunctionEditorController::onListDoubleClick, this);
    for (wxButton* b : buttons) {
        b->Unbind(wxEVT_BUTTON, &eFunctionEditorController::onButton, this);
        b->Unbind(wxEVT_CHAR_HOOK, &eFunctionEditorController::onButtonKey, this);
    }
    nameField->Unbind(wxEVT_CHAR_HOOK, &eFunctionEditorController::onNameKey, this);
    nameField->Unbind(wxEVT_KILL_FOCUS, &eFunctionEditorController::onNameFocusLost, this);
}

wxString eFunctionEditorController::formatOperation(const eOperationRecord& record) const
{
    return formatFunctionRow(record);
}

bool eFunctionEditorController::editOperation(eOperationRecord& record, const wxString& title, bool)
{
    eEditFunctionOperationDialog d(dialog, title);
    d.loadOperation(record);
    // A cancelled edit leaves before saveOperation, so the caller's record keeps its content.
    if (d.execute() != wxID_OK || !d.accepted)
        return false;
    d.saveOperation(record);
    return true;
}

uint32_t eFunctionEditorController::selectedTag() const { return model.tagOf(list->GetSelection()); }

void eFunctionEditorController::rebuildList(int32_t operationIndex, int32_t rowOffset)
{
    // The model's rows are rebuilt before their texts are read, or the list would show the state
    // before the command.
    model.rebuild();
    const std::vector<wxString>& texts = model.rowTexts();
    wxArrayString items;
    items.reserve(texts.size());
    for (const wxString& t : texts)
        items.push_back(t);
    list->Freeze();
    list->Set(items);
    const int32_t row = model.rowToSelect({operationIndex, rowOffset});
    // SetSelection sends no event, so onListSelected does not run for it; updateButtons is
    // therefore called at the end.
    if (row >= 0 && row < int32_t(list->GetCount()))
        list->SetSelection(row);
    list->Thaw();
    fitListWidth();
    updateButtons();
}

void eFunctionEditorController::showOperations(const eArray<eOperationRecord>& records)
{
    model.setOperations(records);
    rebuildList(0, 0);
    // rebuildList has already asked the model for a row; with two or more rows, row 1 is taken
    // instead, and the buttons are refreshed again to match it.
    if (list->GetCount() > 1)
        list->SetSelection(1);
    updateButtons();
    list->SetFocus();
}

void eFunctionEditorController::fitListWidth()
{
    // The dialog grows (never shrinks) so that the longest operation shows whole. Measuring
    // every row is slow for long lists: only a text longer than those measured before can
    // need more room.
    size_t longest = 0;
    for (const wxString& t : model.rowTexts())
        longest = std::max(longest, t.length());
    // Length in characters stands in for width. After a longest text of 40, a list whose longest
    // has 35 stops here; one with 52 is measured, and 52 is remembered even if the list proves
    // wide enough.
    if (longest <= fittedLength)
        return;
    fittedLength = longest;
    // Half the work area is the limit: on a width of 1920, a best width of 1200 is cut to 960.
    const int wanted = std::min(list->GetBestSize().x, getWorkArea(dialog).width / 2);
    if (wanted <= list->GetSize().x)
        return;
    list->SetMinSize(wxSize(wanted, list->GetMinSize().y));
    dialog->Layout();
    // The dialog has to grow to the sizer's new minimum first; the second Layout then spreads the
    // controls over the new size.
    growToSizerMinimum(dialog);
    dialog->Layout();
    if (auto* shown = dynamic_cast<wxDialog*>(dialog))
        refitElementDialog(*shown);
}

void eFunctionEditorController::updateButtons()
{
    const eOperationButtons b = model.buttonsFor(list->GetSelection());
    // The flags stand in the order of the buttons array. The constructor's list, this line and the
    // tests in onButton must change together, or a button would be enabled for another one's
    // command.
    const bool on[6] = {b.add, b.remove, b.edit, b.up, b.down, b.removeAll};
    for (int k = 0; k < 6; k++)
        buttons[k]->Enable(on[k]);
}

void eFunctionEditorController::onAdd()
{
    eOperationRecord record = newOperationRecord();
    if (!editOperation(record, "Add operation", true))
        return;
    const eListSelection s = model.addAt(selectedTag(), record);
    rebuildList(s.index, s.offset);
}

void eFunctionEditorController::onEdit()
{
    const uint32_t tag = selectedTag();
    const int32_t i = int32_t(rowTagIndex(tag));
    // A row whose tag is no operation tag, or whose index is past the end, leads to Add, so Enter
    // or a double click there starts a new operation.
    if (!isOperationRowTag(tag) || i >= model.count()) {
        onAdd();
        return;
    }
    // Editing a copy leaves the model untouched until the dialog is confirmed.
    eOperationRecord copy = model.getOperation(i);
    if (!editOperation(copy, "Edit operation", false))
        return;
    model.setOperation(i, copy);
    rebuildList(i, 0);
}

void eFunctionEditorController::onDelete()
{
    eListSelection s;
    // When deleteAt returns false the list is not rebuilt, so its rows and selection stay as they
    // are.
    if (model.deleteAt(selectedTag(), s))
        rebuildList(s.index, s.offset);
}

void eFunctionEditorController::onMoveUp()
{
    const uint32_t tag = selectedTag();
    const int32_t i = int32_t(rowTagIndex(tag));
    // Operation 0 has nothing above it and stays. For the others the selection follows the index
    // the model returns.
    if (!isOperationRowTag(tag) || i <= 0 || i >= model.count())
        return;
    rebuildList(model.moveOperationUp(i), 0);
}

void eFunctionEditorController::onMoveDown()
{
    const uint32_t tag = selectedTag();
    const int32_t i = int32_t(rowTagIndex(tag));
    // The model answer that enables the button is asked again here, because this method is public
    // and can be called without the button.
    if (!model.buttonsFor(list->GetSelection()).down)
        return;
    rebuildList(model.moveOperationDown(i), 0);
}

void eFunctionEditorController::onDeleteAll()
{
    // Cancel is the default button, so a hasty Enter keeps the operations.
    const int answer = thePrompt().messageBox("Do you want to delete all operations?", dialog->GetTitle(),
                                              wxOK | wxCANCEL | wxCANCEL_DEFAULT | wxICON_WARNING, dialog);
    if (answer != wxOK)
        return;
    model.deleteAll();
    rebuildList(0, 0);
}

void eFunctionEditorController::onListKey(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    const bool enter = key == WXK_RETURN || key == WXK_NUMPAD_ENTER;
    if (key == WXK_INSERT || key == WXK_NUMPAD_INSERT) {
        onAdd();
    } else if (key == WXK_DELETE || key == WXK_NUMPAD_DELETE) {
        onDelete();
    } else if (enter && !event.ControlDown()) {
        onEdit();
    } else {
        // A key hook that is not skipped ends here. Arrow keys, Escape and Ctrl+Enter must be
        // passed on, or neither the list nor the dialog would see them.
        event.Skip();
    }
}

void eFunctionEditorController::onListSelected(wxCommandEvent& event)
{
    updateButtons();
    event.Skip();
}

void eFunctionEditorController::onListDoubleClick(wxCommandEvent&)
{
    onEdit();
    // A cancelled edit rebuilds nothing, so the buttons are refreshed here for the clicked row.
    updateButtons();
}

void eFunctionEditorController::onButton(wxCommandEvent& event)
{
    wxObject* source = event.GetEventObject();
    if (source == buttons[0])
        onAdd();
    else if (source == buttons[1])
        onDelete();
    else if (source == buttons[2])
        onEdit();
    else if (source == buttons[3])
        onMoveUp();
    else if (source == buttons[4])
        onMoveDown();
    else if (source == buttons[5])
        onDeleteAll();
    else
        event.Skip();
}

void eFunctionEditorController::onButtonKey(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    // Plain Enter is passed on and can still press the focused button; only Ctrl+Enter is taken as
    // OK.
    if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && event.ControlDown()) {
        // The dialog's OK checks run as for a click on OK.
        wxCommandEvent ok(wxEVT_BUTTON, operationDialogOkId);
        ok.SetEventObject(dialog->FindWindow(operationDialogOkId));
        dialog->GetEventHandler()->ProcessEvent(ok);
        return;
    }
    event.Skip();
}

void eFunctionEditorController::selectFirstRowIfNone()
{
    if (list->GetCount() >= 2 && list->GetSelection() == wxNOT_FOUND) {
        list->SetSelection(1);
        updateButtons();
    }
}

void eFunctionEditorController::onNameKey(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    // Enter is consumed whether or not a row gets selected, so in the name field it does not go on
    // to press the dialog's default button.
    if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && !event.ControlDown()) {
        if (list->GetCount() >= 2 && list->GetSelection() == wxNOT_FOUND) {
            // The row is selected before the focus moves: SetFocus sets off onNameFocusLost, which
            // then finds a selection and leaves it alone.
            selectFirstRowIfNone();
            list->SetFocus();
        }
        return;
    }
    event.Skip();
}

void eFunctionEditorController::onNameFocusLost(wxFocusEvent& event)
{
    // wxWidgets needs a focus loss to be skipped, so that the native text control can finish its
    // own handling.
    event.Skip();
    selectFirstRowIfNone();
}

// Numbers.

eNumberEditorController::eNumberEditorController(wxDialog* d, wxTextCtrl* name, wxListBox* l, wxButton* add,
                                                 wxButton* remove, wxButton* edit, wxButton* up, wxButton* down,
                                                 wxButton* removeAll)
    : eFunctionEditorController(numberJoiners(), d, name, l, add, remove, edit, up, down, removeAll)
{
}

wxString eNumberEditorController::formatOperation(const eOperationRecord& record) const
{
    return formatNumberRow(record);
}

bool eNumberEditorController::editOperation(eOperationRecord& record, const wxString& title, bool isNew)
{
    // For a new operation in such a context the multipliers start at 1, set before loadOperation
    // so that the dialog opens with them. If the dialog is cancelled, onAdd drops the record along
    // with them.
    if (isNew && numberSelectorsEdited(currentOperationContext())) {
        record.multiplier1 = 1;
        record.multiplier2 = 1;
        record.multiplier3 = 1;
    }
    eEditNumberOperationDialog d(dialog, title);
    d.loadOperation(record);
    if (d.execute() != wxID_OK || !d.accepted)
        return false;
    d.saveOperation(record);
    return true;
}
