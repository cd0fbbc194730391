#include "ui/variables/set_password_dialog.h"

#include "foundation/icon_registry.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "ui/ui_services.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

eSetPasswordDialog::eSetPasswordDialog(wxWindow* parent, const wxString& current, bool startEmpty, uint16_t firstKey)
    : eSetPasswordDialogBase(parent)
{
    SetIcon(theIconRegistry.getIcon("lock"));
    if (startEmpty) {
        newPassword->ChangeValue(wxString());
    } else if (firstKey != 0) {
        newPassword->ChangeValue(wxString(wxUniChar(firstKey)));
        newPassword->SetInsertionPointEnd();
    } else {
        newPassword->ChangeValue(current);
    }
    confirmPassword->ChangeValue(current);
    if (auto* ok = wxDynamicCast(FindWindow(wxID_OK), wxButton))
        ok->SetDefault();
    newPassword->SetFocus();
    Layout();
}

eSetPasswordDialog::~eSetPasswordDialog() = default;

bool eSetPasswordDialog::isShowingPassword() const { return showPassword->GetValue(); }

wxString eSetPasswordDialog::getPassword() const
{
    return isShowingPassword() ? plainPassword->GetValue() : newPassword->GetValue();
}

void eSetPasswordDialog::onShowPassword(wxCommandEvent&)
{
    const bool shown = isShowingPassword();
    wxTextCtrl* from = shown ? newPassword : plainPassword;
    wxTextCtrl* to = shown ? plainPassword : newPassword;
    to->ChangeValue(from->GetValue());
    from->Hide();
    to->Show();
    to->SelectAll();
    confirmLabel->Show(!shown);
    confirmPassword->Show(!shown);
    Layout();
    to->SetFocus();
}

void eSetPasswordDialog::onOk(wxCommandEvent&)
{
    if (!isShowingPassword() && newPassword->GetValue() != confirmPassword->GetValue()) {
        thePrompt().messageBox("Passwords do not match.", productTitle, wxOK | wxICON_WARNING, this);
        newPassword->SetFocus();
        return;
    }
    uiEndModal(*this, wxID_OK);
}
