/*
 * Implements two dialogs, one for a whole number element and one for a single operation of it.
 * Both work on copies: a load method fills the controls or a values structure, onOk checks them,
 * and a save method writes the result into the caller's record when the caller asks for it. In the
 * element dialog memberIsConstant decides, on loading, checking and saving alike, whether quantity
 * and unit take part, so the three must agree on it. The operation list is left to the controller,
 * which supplies the rows and their count.
 */
#include "ui/elements/number_editor_dialog.h"

#include "model/memorymap/entry_structure.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/var_type.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/custom_adapter.h"
#include "foundation/dialog_sizing.h"
#include "foundation/product.h"
#include "foundation/unit_table.h"
#include "foundation/prompt.h"
#include "ui/elements/function_editor_controller.h"
#include "ui/elements/function_editor_dialog.h"
#include "ui/ui_services.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/propgrid/property.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <algorithm>

// A derived table is searched before the base's, and this handler does not skip the event, so the
// base's okClicked is not reached for this dialog.
wxBEGIN_EVENT_TABLE(eNumberEditorDialog, eNumberEditorDialogBase)
    EVT_BUTTON(operationDialogOkId, eNumberEditorDialog::onOk)
wxEND_EVENT_TABLE()

eNumberEditorDialog::eNumberEditorDialog(wxWindow* parent, const wxString& title)
    : eNumberEditorDialogBase(parent, wxID_ANY, title, wxDefaultPosition, wxSize(500, 735))
{
    setElementDialogIcon(this, "kvq_counter");
    okButton->SetDefault();
    nameText->SetMaxLength(int(maxChannelNameLength));
    controller = new eNumberEditorController(this, nameText, operationList, addButton, deleteButton, editButton,
                                             moveUpButton, moveDownButton, deleteAllButton);
    Centre(wxBOTH);
}

// The controller was given the dialog's controls, so it goes here, before the base destructors
// destroy those windows.
eNumberEditorDialog::~eNumberEditorDialog() { delete controller; }

bool eNumberEditorDialog::memberIsConstant(const char* id) const
{
    // A number has quantity, unit and decimal places from configuration version 48 on.
    if (g_memoryMap.definitionVersion < 48)
        return true;
    // No adapter, no structure and no such field all count as constant, which hides the row in
    // question.
    const eMemoryMapEntry* f = adapter && adapter->structure ? adapter->structure->findField(id) : nullptr;
    return !f || f->type == varTypeConstant;
}

void eNumberEditorDialog::loadNumber(eCustomAdapter* a, int32_t i, const eNumberSettings& element,
                                     const eArray<eOperationRecord>& operations, uint16_t previous)
{
    adapter = a;
    index = i;
    toolBarHelper.createHelpToolBar(this, adapter, index, false);
    // Kept for onOk, which hands it to checkOperationSpace beside the new row count.
    previousCount = previous;
    fillElementFields(storedElementName(element.name), element.quantity, element.unit, element.decimalPlaces);
    fitForm();
    controller->showOperations(operations);
}

// A new number is an ordinary load of default settings with index -1, no operations and no rows
// taken before.
void eNumberEditorDialog::loadDefaults(eCustomAdapter* a)
{
    eNumberSettings element;
    storeElementName(makeDefaultNameForVariable("n_number", "numbers0", false), element.name, element.nameLength);
    loadNumber(a, -1, element, eArray<eOperationRecord>(), 0);
}

// Refills the unit list for one quantity. unitIds runs parallel to it, since a list position is
// not a unit id: with ids 7, 9 and 12, a selected unit of 9 gives position 1. An id outside the
// quantity's units leaves nothing selected, and onOk then asks for a unit.
void eNumberEditorDialog::fillUnits(uint8_t quantity, int selectedUnit)
{
    wxPGChoices choices;
    uiUnitChoices(choices, quantity);
    unitChoice->Clear();
    unitIds.clear();
    for (unsigned k = 0; k < choices.GetCount(); k++) {
        unitChoice->Append(choices.GetLabel(k));
        unitIds.push_back(choices.GetValue(k));
    }
    const auto at = std::find(unitIds.begin(), unitIds.end(), selectedUnit);
    unitChoice->SetSelection(at == unitIds.end() ? wxNOT_FOUND : int(at - unitIds.begin()));
}

void eNumberEditorDialog::fillElementFields(const wxString& name, uint8_t quantity, uint8_t unit,
                                            uint8_t decimalPlaces)
{
    nameText->SetValue(name);
    // Quantity and unit stand or fall together: if either is a constant, both rows go and the
    // lists are not filled.
    if (memberIsConstant("quantity") || memberIsConstant("unit")) {
        mainSizer->Hide(quantityUnitRow, true);
        mainSizer->Hide(unitRow, true);
    } else {
        wxPGChoices choices;
        uiQuantityChoices(choices);
        quantityChoice->Clear();
        quantityIds.clear();
        for (unsigned k = 0; k < choices.GetCount(); k++) {
            quantityChoice->Append(choices.GetLabel(k));
            quantityIds.push_back(choices.GetValue(k));
        }
        const auto at = std::find(quantityIds.begin(), quantityIds.end(), int(quantity));
        quantityChoice->SetSelection(at == quantityIds.end() ? wxNOT_FOUND : int(at - quantityIds.begin()));
        fillUnits(quantity, unit);
    }
    mainSizer->Show(decimalPlacesRow, !memberIsConstant("decimalPlaces"), true);
    decimalPlacesSpin->SetValue(decimalPlaces);
    Layout();
}

// The base routes choice events here whatever control sent them, so those of the unit list are
// turned away first.
void eNumberEditorDialog::onChoiceSelected(wxCommandEvent& event)
{
    if (event.GetEventObject() != quantityChoice)
        return;
    const int k = quantityChoice->GetSelection();
    if (k < 0 || size_t(k) >= quantityIds.size())
        return;
    const uint8_t quantity = uint8_t(quantityIds[size_t(k)]);
    // The old unit belongs to the previous quantity, so the list is rebuilt and starts at the
    // default unit of the new one.
    fillUnits(quantity, uiDefaultUnit(quantity));
}

void eNumberEditorDialog::saveNumber(eNumberSettings& element, eArray<eOperationRecord>& operations) const
{
    storeElementName(nameText->GetValue(), element.name, element.nameLength);
    // Held to 0..3 before the narrowing cast, so an outlying value cannot wrap to some other byte.
    element.decimalPlaces = uint8_t(std::clamp(decimalPlacesSpin->GetValue(), 0, 3));
    if (memberIsConstant("quantity") || memberIsConstant("unit")) {
        element.quantity = 0;
        element.unit = 0;
    } else {
        const int q = quantityChoice->GetSelection();
        const int u = unitChoice->GetSelection();
        // No selection is -1; testing it before the cast to size_t keeps it from becoming a huge
        // index, and 0 is stored instead.
        element.quantity = q >= 0 && size_t(q) < quantityIds.size() ? uint8_t(quantityIds[size_t(q)]) : 0;
        element.unit = u >= 0 && size_t(u) < unitIds.size() ? uint8_t(unitIds[size_t(u)]) : 0;
        // A custom quantity's values are shown as they come.
        if (element.quantity == eUnitTable::enumerationQuantity)
            element.decimalPlaces = 0;
    }
    controller->getOperations(operations);
}

uint8_t eNumberEditorDialog::getNameLength() const { return uint8_t(nameText->GetValue().length()); }

// The checks run in the order of the form, and the first refusal returns without ending the
// dialog, so the user can correct the field. A hidden quantity or unit is not asked for.
void eNumberEditorDialog::onOk(wxCommandEvent&)
{
    if (!checkElementName(adapter, index, nameText))
        return;
    const bool picked = !(memberIsConstant("quantity") || memberIsConstant("unit"));
    if (picked && quantityChoice->GetSelection() == wxNOT_FOUND) {
        thePrompt().messageBox("Please specify quantity.", productTitle, wxOK, this);
        quantityChoice->SetFocus();
        return;
    }
    if (picked && unitChoice->GetSelection() == wxNOT_FOUND) {
        thePrompt().messageBox("Please specify unit.", productTitle, wxOK, this);
        unitChoice->SetFocus();
        return;
    }
    if (!checkOperationSpace(this, previousCount, controller->operationCount()))
        return;
    uiEndModal(*this, operationDialogOkId);
}

// One operation.

eEditNumberOperationDialog::eEditNumberOperationDialog(wxWindow* parent, const wxString& title)
    : eBaseEditorDialog(parent, title, 220), context(currentOperationContext())
{
    setElementDialogIcon(this, "kvq_counter");
}

eEditNumberOperationDialog::~eEditNumberOperationDialog() = default;

void eEditNumberOperationDialog::loadOperation(const eOperationRecord& record)
{
    // The rows below get addresses inside values, so values is filled before they are set up; the
    // record itself stays unchanged until saveOperation.
    values = loadNumberOperation(record);
    ePropertyChoiceList operations;
    for (const eOperationChoice& c : numberOperationChoices(context, record.type))
        appendPropertyChoice(operations, {c.label, c.code});
    rows[nbRowOperation].initEnum("Operation:", operations, &values.op);
    clearPropertyChoices(operations);
    // Without edited selectors the channel rows get a null multiplier pointer.
    const bool selectors = numberSelectorsEdited(context);
    for (int k = 0; k < 3; k++)
        rows[nbRowChannel + k].initChannel(defaultNumberRowLabel(nbRowChannel + k), &values.channel[k],
                                           selectors ? &values.multiplier[k] : nullptr);
    rows[nbRowConstant].initInt("Constant:", &values.constant, -32768, 32767, 1, false);
    rows[nbRowElementIndex].initInt("Element index:", &values.elementIndex, 1, 16, 1, false);
    for (int k = 0; k < 4; k++)
        rows[nbRowLookup1 + k].initInt(defaultNumberRowLabel(nbRowLookup1 + k), &values.lookup[k], -16383, 16383, 1,
                                       false);
    // Rows are added only after their init calls. The loops rely on the row constants from channel
    // to element index, and those of the four lookups, being consecutive.
    addSpacer(10);
    addProperty(&rows[nbRowOperation]);
    addSpacer(10);
    for (int k = nbRowChannel; k <= nbRowElementIndex; k++)
        addProperty(&rows[k]);
    addSpacer(10);
    for (int k = nbRowLookup1; k <= nbRowLookup4; k++)
        addProperty(&rows[k]);
    createButtons();
    fitToRows();
    // Comes last, as it relabels and hides rows that must already be in the dialog.
    updateRows();
}

// Takes label and visibility of each row from the current values. Rows may appear, so the dialog
// grows to the sizer's minimum and a second Layout places them in the new size.
void eEditNumberOperationDialog::updateRows()
{
    const eNumberRowsLayout layout = numberRowsLayout(values);
    for (int k = 0; k < nbRowTotal; k++) {
        setPropertyLabel(&rows[k], layout.rows[k].label);
        showProperty(&rows[k], layout.rows[k].shown);
    }
    Layout();
    growToSizerMinimum(this);
    Layout();
}

void eEditNumberOperationDialog::onValueChanged(ePropertyDescriptor* d)
{
    // Besides the operation itself, the constant matters to the rows of the lookup operations, so
    // a change of it refreshes them only there.
    const bool lookup = values.op == nbLookup2 || values.op == nbLookup3 || values.op == nbLookup4;
    if (d == &rows[nbRowOperation] || (d == &rows[nbRowConstant] && lookup))
        updateRows();
}

void eEditNumberOperationDialog::saveOperation(eOperationRecord& record) const { saveNumberOperation(values, record); }

void eEditNumberOperationDialog::onOk()
{
    // Pending edits must reach values before the channel check reads them. A refusal returns
    // without the base's onOk.
    commitEdits();
    if (!numberChannelAccepted(values, context)) {
        thePrompt().messageBox("Only a Quillon (qln.*) channel accepted here.", productTitle, wxOK | wxCANCEL, this);
        if (rows[nbRowChannel].dialogRow)
            rows[nbRowChannel].dialogRow->setFocus();
        return;
    }
    eBaseEditorDialog::onOk();
}
