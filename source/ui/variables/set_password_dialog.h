#pragma once
// Asks for a new password: typed twice, or once in plain text with "&Show password". It only
// collects the text; the caller writes it.
#include "ui/variables/set_password_dialog_base.h"

#include <cstdint>

class eSetPasswordDialog : public eSetPasswordDialogBase {
public:
    // The new field starts empty (startEmpty), with firstKey and the caret after it, or with
    // the current password; the confirmation with the current password.
    eSetPasswordDialog(wxWindow* parent, const wxString& current, bool startEmpty, uint16_t firstKey);
    ~eSetPasswordDialog() override;

    wxString getPassword() const;
    bool isShowingPassword() const;
    wxTextCtrl* newPasswordField() const { return newPassword; }
    wxTextCtrl* plainPasswordField() const { return plainPassword; }
    wxTextCtrl* confirmationField() const { return confirmPassword; }
    wxCheckBox* showPasswordBox() const { return showPassword; }

protected:
    void onShowPassword(wxCommandEvent& event) override;
    void onOk(wxCommandEvent& event) override;
};
