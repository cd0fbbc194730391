#pragma once
// The form of the password dialog: the new password twice (masked) or once in plain text.
#include <wx/dialog.h>

class wxCheckBox;
class wxStaticText;
class wxTextCtrl;

class eSetPasswordDialogBase : public wxDialog {
public:
    explicit eSetPasswordDialogBase(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = "Set Password",
                                    const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(395, 210),
                                    long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL);
    ~eSetPasswordDialogBase() override;

protected:
    virtual void onShowPassword(wxCommandEvent& event) { event.Skip(); }
    virtual void onOk(wxCommandEvent& event) { event.Skip(); }

    wxStaticText* newLabel;
    wxTextCtrl* newPassword;
    wxTextCtrl* plainPassword;
    wxStaticText* confirmLabel;
    wxTextCtrl* confirmPassword;
    wxStaticText* emptyLabel;
    wxCheckBox* showPassword;
};
