/*
 * Keeps a quantity list and a unit list in step with two element variables. attach reads both raw
 * values and fills the lists, a new quantity refills the units and picks their default, and
 * storeSelection writes the chosen values back. Item i of a control stands for item i of the
 * matching wxPGChoices, so selections serve as indexes into those lists. Call attach first: until
 * then the picker counts as inactive, and onQuantityChanged uses the controls without checking for
 * that.
 */
#include "ui/quantity_unit_helper.h"

#include "foundation/product.h"
#include "foundation/prompt.h"
#include "ui/ui_services.h"

#include <wx/choice.h>
#include <wx/sizer.h>

eQuantityUnitHelper::eQuantityUnitHelper() = default;
eQuantityUnitHelper::~eQuantityUnitHelper() = default;

// One constant or missing variable switches off the pair, since a unit means nothing without its
// quantity. Before attach both entries are null, so validate passes and storeSelection does
// nothing.
bool eQuantityUnitHelper::inactive() const
{
    return !quantityEntry || !unitEntry || quantityEntry->isConstant() || unitEntry->isConstant();
}

// Clear also drops the selection, so callers set one after filling.
void eQuantityUnitHelper::fill(wxChoice* control, const wxPGChoices& choices)
{
    control->Clear();
    wxArrayString labels;
    for (unsigned i = 0; i < choices.GetCount(); i++)
        labels.Add(choices.GetLabel(i));
    if (!labels.IsEmpty())
        control->Append(labels);
}

// An unknown value gives wxNOT_FOUND, which SetSelection takes as "nothing selected"; validate
// then asks the user for it.
int eQuantityUnitHelper::indexOfValue(const wxPGChoices& choices, int value)
{
    for (unsigned i = 0; i < choices.GetCount(); i++)
        if (choices.GetValue(i) == value)
            return int(i);
    return wxNOT_FOUND;
}

// An unknown label gives item 0 rather than wxNOT_FOUND. With 300 items the count becomes 44, so
// items 0 to 43 are searched.
int eQuantityUnitHelper::indexOfLabel(const wxPGChoices& choices, const wxString& label)
{
    // 8-bit walk over the first (count modulo 256) items, as the table's numbers are 8 bits.
    const uint8_t count = uint8_t(choices.GetCount());
    for (uint8_t i = 0; i < count; i++)
        if (choices.GetLabel(i) == label)
            return i;
    return 0;
}

// Only shows or hides the items; the space they take changes when the owner next lays out its
// window.
void eQuantityUnitHelper::showRows(bool visible)
{
    if (quantityRow)
        quantityRow->ShowItems(visible);
    if (unitRow)
        unitRow->ShowItems(visible);
}

void eQuantityUnitHelper::attach(eIElementAdapter* adapter, int index, const eIElementVariable* quantityVariable,
                                 const eIElementVariable* unitVariable, wxChoice* quantityControl,
                                 wxChoice* unitControl, wxSizer* quantitySizer, wxSizer* unitSizer)
{
    quantityEntry = quantityVariable;
    unitEntry = unitVariable;
    quantityChoice = quantityControl;
    unitChoice = unitControl;
    quantityRow = quantitySizer;
    unitRow = unitSizer;
    // Stops before anything is bound, read or filled, so the lists of an inactive picker stay
    // empty while the control pointers are already set.
    if (inactive()) {
        showRows(false);
        return;
    }
    quantityChoice->Bind(wxEVT_CHOICE, &eQuantityUnitHelper::onChoice, this);
    unitChoice->Bind(wxEVT_CHOICE, &eQuantityUnitHelper::onChoice, this);

    const uint8_t* data = adapter->getElementData(index);
    const uint8_t q = uint8_t(quantityEntry->getRaw(data));
    const uint8_t u = uint8_t(unitEntry->getRaw(data));
    uiQuantityChoices(quantityChoices);
    fill(quantityChoice, quantityChoices);
    quantityChoice->SetSelection(indexOfValue(quantityChoices, q));
    // The units depend on the quantity, so they are filled after it has been read. SetSelection
    // sends no choice event, so the listener hears nothing during attach.
    uiUnitChoices(unitChoices, q);
    fill(unitChoice, unitChoices);
    unitChoice->SetSelection(indexOfValue(unitChoices, u));
}

void eQuantityUnitHelper::fillUnits(uint8_t quantity)
{
    uiUnitChoices(unitChoices, quantity);
    fill(unitChoice, unitChoices);
}

// The unit is selected before the listener is called, so a listener that asks getUnitName gets the
// new unit. That selection raises no event of its own, hence the direct call.
void eQuantityUnitHelper::onQuantityChanged()
{
    const int selected = quantityChoice->GetSelection();
    if (selected < 0 || unsigned(selected) >= quantityChoices.GetCount())
        return;
    const uint8_t q = uint8_t(quantityChoices.GetValue(unsigned(selected)));
    fillUnits(q);
    unitChoice->SetSelection(indexOfValue(unitChoices, uiDefaultUnit(q)));
    if (listener)
        listener->onUnitChanged();
}

// Events of the two controls end here and do not travel on to the parent window; others are
// skipped so they can.
void eQuantityUnitHelper::onChoice(wxCommandEvent& event)
{
    if (event.GetEventObject() == quantityChoice)
        onQuantityChanged();
    else if (event.GetEventObject() == unitChoice) {
        if (listener)
            listener->onUnitChanged();
    } else
        event.Skip();
}

void eQuantityUnitHelper::selectByNames(const wxString& quantityLabel, const wxString& unitLabel)
{
    if (inactive())
        return;
    const int q = indexOfLabel(quantityChoices, quantityLabel);
    quantityChoice->SetSelection(q);
    // The units have to be refilled for the new quantity before the unit label is looked up. An
    // empty quantity list falls back to quantity 0, and an empty unit list leaves the unit
    // unselected. The listener is not told.
    fillUnits(q < int(quantityChoices.GetCount()) ? uint8_t(quantityChoices.GetValue(unsigned(q))) : 0);
    unitChoice->SetSelection(unitChoices.GetCount() ? indexOfLabel(unitChoices, unitLabel) : wxNOT_FOUND);
}

bool eQuantityUnitHelper::validate()
{
    // Rows that are hidden for a constant cannot be filled in: nothing to ask for.
    if (inactive())
        return true;
    if (quantityChoice->GetSelection() < 0) {
        thePrompt().messageBox("Please specify quantity.", productTitle, wxOK | wxCENTRE, quantityChoice);
        quantityChoice->SetFocus();
        return false;
    }
    if (unitChoice->GetSelection() < 0) {
        thePrompt().messageBox("Please specify unit.", productTitle, wxOK | wxCENTRE, unitChoice);
        unitChoice->SetFocus();
        return false;
    }
    return true;
}

void eQuantityUnitHelper::storeSelection(eIElementAdapter* adapter, int index)
{
    if (inactive())
        return;
    const int q = quantityChoice->GetSelection();
    const int u = unitChoice->GetSelection();
    // Without a complete choice nothing is written (dialogs validate first).
    if (q < 0 || u < 0 || unsigned(q) >= quantityChoices.GetCount() || unsigned(u) >= unitChoices.GetCount())
        return;
    // The values behind the items are written, not their positions: if item 2 carries the value 7,
    // 7 is stored.
    uint8_t* data = adapter->getElementData(index);
    quantityEntry->setRaw(quantityChoices.GetValue(unsigned(q)), data);
    unitEntry->setRaw(unitChoices.GetValue(unsigned(u)), data);
}

wxString eQuantityUnitHelper::getUnitName() const
{
    const int q = quantityChoice ? quantityChoice->GetSelection() : -1;
    const int u = unitChoice ? unitChoice->GetSelection() : -1;
    if (q < 0 || u < 0)
        return "?";
    // Reached when both controls have a selection but the lists were never filled, as after an
    // attach that found a constant; the name is then empty instead of "?".
    if (quantityChoices.GetCount() == 0)
        return wxString();
    if (unsigned(q) >= quantityChoices.GetCount() || unsigned(u) >= unitChoices.GetCount())
        return "?";
    return uiUnitName(uint8_t(quantityChoices.GetValue(unsigned(q))), uint8_t(unitChoices.GetValue(unsigned(u))));
}

// Rows that attach hid for a constant stay hidden, whatever the dialog asks for.
void eQuantityUnitHelper::show(bool visible)
{
    if (!inactive())
        showRows(visible);
}
