/*
 * Keeps the input pin in step with the input type while the generic element dialog runs. Each
 * variable change first updates the remembered pin, if the pin itself was edited, and then applies
 * the pin rule for the type. Validation adds the digital input check after the generic one.
 */
#include "ui/elements/digital_input_dialog.h"

#include "model/memorymap/memory_map_entry.h"
#include "model/projectitems/digital_input_adapter.h"
#include "model/projectitems/input_element_checks.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "ui/elements/dashboard_alarm_dialog.h"

#include <wx/app.h>

eDigitalInputDialog::eDigitalInputDialog(wxWindow* parent, eDigitalInputAdapter& adapter, int32_t i,
                                         const wxString& title)
    : eAdapterVariablesDialog(parent, adapter, i, title), inputs(adapter), element(i),
      remembered(adapter.getInputPin(i))
{
    // Applies the rule to the type the element already has; in a constructor this call reaches
    // this class's own version.
    updateDependentProperties();
}

void eDigitalInputDialog::onVariableChanged(eMemoryMapEntry* entry)
{
    eAdapterVariablesDialog::onVariableChanged(entry);
    // Must come before the rule is applied: with the old pin still remembered, a free type would
    // undo the user's new choice.
    if (entry && entry->id == "inputPin")
        remembered = inputs.getInputPin(element);
    updateDependentProperties();
}

void eDigitalInputDialog::updateDependentProperties()
{
    const eDigitalPinRule rule = digitalInputPinRule(inputs.getType(element), remembered);
    if (inputs.getInputPin(element) == rule.pin)
        return;
    // The remembered pin is not touched here. If the user chose 3 and a type demands 7, the
    // element gets 7 while 3 waits for a type that leaves the pin free.
    inputs.setInputPin(element, rule.pin);
    if (wxPGProperty* row = rowOf("inputPin")) {
        grid()->SetPropertyValue(row, long(rule.pin));
        grid()->EnableProperty(row, !rule.fixed);
    }
}

bool eDigitalInputDialog::validate()
{
    if (!eAdapterVariablesDialog::validate())
        return false;
    const eElementCheck check = checkDigitalInput(inputs, element);
    if (check.passed)
        return true;
    thePrompt().messageBox(check.message, productTitle, wxOK, this);
    focusMemberRow(*this, check.focusMember);
    return false;
}

int showDigitalInputDialog(eCustomAdapter& adapter, bool, int32_t i, const wxString& title)
{
    auto* inputs = dynamic_cast<eDigitalInputAdapter*>(&adapter);
    if (!inputs)
        return showAdapterVariablesDialog(adapter, false, i, title);
    eDigitalInputDialog dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, *inputs, i, title);
    return dialog.runElementDialog();
}
