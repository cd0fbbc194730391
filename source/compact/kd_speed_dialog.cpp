/*
 * Turns the generated-looking form's radio buttons into answers the caller can query after the
 * dialog closes. The failure line starts hidden and appears once showAutodetectionFailed is
 * called.
 */
#include "compact/kd_speed_dialog.h"

#include "foundation/dialog_sizing.h"
#include "foundation/window_utilities.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

const wxString eKDSpeedDialog::promptName = "speedDialog";

wxBEGIN_EVENT_TABLE(eKDSpeedDialog, eKDSpeedDialogBase)
wxEND_EVENT_TABLE()

eKDSpeedDialog::eKDSpeedDialog(wxWindow* parent, const wxString& title)
    : eKDSpeedDialogBase(parent, wxID_ANY, title)
{
    setWindowIcon(this, applicationIconId);
    scaleClientSizeByDpi(this);
    okButton->SetDefault();
    failureText->Hide();
    applyDialogFont(this, failureText);
    Layout();
    growToSizerMinimum(this);
}

bool eKDSpeedDialog::isAutodetect() const
{
    return autoRadio->GetValue();
}

bool eKDSpeedDialog::isOffline() const
{
    return offlineRadio->GetValue();
}

// Codes run from 0 for 1 Mbps to 3 for 125 kbps, so 0 alone does not tell a fixed rate from Auto
// or Offline; ask isAutodetect and isOffline first.
int eKDSpeedDialog::getSpeed() const
{
    if (speed1000Radio->GetValue())
        return 0;
    if (speed500Radio->GetValue())
        return 1;
    if (speed250Radio->GetValue())
        return 2;
    if (speed125Radio->GetValue())
        return 3;
    return 0;
}

void eKDSpeedDialog::showAutodetectionFailed()
{
    failureText->Show();
    // The line was hidden when the size was first worked out, so the dialog has to grow before the
    // new layout.
    growToSizerMinimum(this);
    Layout();
}

void eKDSpeedDialog::onOk(wxCommandEvent&)
{
    // EndDialog also ends a dialog that a test drives without a modal loop.
    SetReturnCode(wxID_OK);
    EndDialog(wxID_OK);
}
