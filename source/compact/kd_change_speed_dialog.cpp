/*
 * Sets up the form's controls from the caller's arguments and decides whether OK may close the
 * dialog. The caller reads the rate and the check box through the getters afterwards.
 */
#include "compact/kd_change_speed_dialog.h"

#include "foundation/dialog_sizing.h"
#include "foundation/ui_utilities.h"
#include "foundation/window_utilities.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>

const wxString eKDChangeSpeedDialog::promptName = "changeSpeedDialog";

wxBEGIN_EVENT_TABLE(eKDChangeSpeedDialog, eKDChangeSpeedDialogBase)
wxEND_EVENT_TABLE()

eKDChangeSpeedDialog::eKDChangeSpeedDialog(wxWindow* parent, bool permanentAllowed, bool oneMbpsBlocked,
                                           int currentSpeed, bool fixedRateDevices)
    : eKDChangeSpeedDialogBase(parent, wxID_ANY, "Change bit rate"), oneMbpsBlocked(oneMbpsBlocked)
{
    setWindowIcon(this, applicationIconId);
    scaleClientSizeByDpi(this);
    // A speed outside the list is ignored; the first rate, selected by the form's constructor,
    // then stays chosen.
    if (currentSpeed >= 0 && currentSpeed < int(speedChoice->GetCount()))
        speedChoice->SetSelection(currentSpeed);
    // With nothing found the box is disabled but stays ticked, as the form has it.
    permanentCheck->Enable(permanentAllowed && !fixedRateDevices);
    if (fixedRateDevices)
        permanentCheck->SetValue(false);
    okButton->SetDefault();
    growToSizerMinimum(this);
    Layout();
}

int eKDChangeSpeedDialog::getSpeed() const
{
    // The list index is itself the speed code, because the form adds its rates in the order of
    // eCanSpeed: 500 kbps is entry 1, as is canSpeed500k.
    return speedChoice->GetSelection();
}

bool eKDChangeSpeedDialog::isPermanent() const
{
    return permanentCheck->GetValue();
}

void eKDChangeSpeedDialog::onOk(wxCommandEvent&)
{
    // Index 0 is 1 Mbps. Returning without EndDialog keeps the dialog open for another choice.
    if (speedChoice->GetSelection() == 0 && oneMbpsBlocked) {
        showMessageBox("INFO: 1 Mbps not available on old keypads.", wxOK | wxICON_EXCLAMATION);
        return;
    }
    // EndDialog also ends a dialog that a test drives without a modal loop.
    SetReturnCode(wxID_OK);
    EndDialog(wxID_OK);
}
