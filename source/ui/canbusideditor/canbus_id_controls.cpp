#include "ui/canbusideditor/canbus_id_controls.h"

#include "ui/canbusideditor/canbus_id_value.h"
#include "ui/ui_services.h"

#include <wx/choice.h>
#include <wx/spinctrl.h>

void eCanbusIdControls::attach(uint32_t identifier, wxSpinCtrl* spinControl, wxChoice* choice)
{
    spin = spinControl;
    typeChoice = choice;
    if (uiConfigurationVersion() < 26) {
        typeChoice->Hide();
        identifier &= canStandardMask;
    }
    const bool extended = canIsExtended(identifier);
    spin->SetRange(0, int(canMaskFor(extended)));
    typeChoice->SetSelection(extended ? 1 : 0);
    spin->SetValue(int(identifier & canMaskFor(extended)));
}

uint32_t eCanbusIdControls::getId() const
{
    uint32_t id = uint32_t(spin->GetValue());
    if (typeChoice->GetSelection() == 1)
        id |= canExtendedFlag;
    return id;
}

void eCanbusIdControls::onTypeChanged()
{
    const bool extended = typeChoice->GetSelection() == 1;
    const uint32_t mask = canMaskFor(extended);
    const uint32_t value = uint32_t(spin->GetValue()) & mask;
    spin->SetRange(0, int(mask));
    // Re-applying the base makes the field show hexadecimal again; on GTK a base change re-reads
    // the field's text, so the value is set once more afterwards.
    spin->SetBase(16);
    spin->SetValue(int(value));
}
