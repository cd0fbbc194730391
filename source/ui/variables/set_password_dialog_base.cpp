#include "ui/variables/set_password_dialog_base.h"

#include "foundation/dialog_sizing.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

eSetPasswordDialogBase::eSetPasswordDialogBase(wxWindow* parent, wxWindowID id, const wxString& title,
                                               const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, 5, 5);
    grid->AddGrowableCol(1);
    newLabel = new wxStaticText(this, wxID_ANY, "New password:", wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT);
    grid->Add(newLabel, 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // The plain field takes the masked one's place while the password is shown.
    auto* fields = new wxBoxSizer(wxHORIZONTAL);
    newPassword = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PASSWORD);
    plainPassword = new wxTextCtrl(this, wxID_ANY);
    plainPassword->Hide();
    fields->Add(newPassword, 1, wxEXPAND, 0);
    fields->Add(plainPassword, 1, wxEXPAND, 0);
    grid->Add(fields, 1, wxEXPAND | wxALL, 5);
    confirmLabel =
        new wxStaticText(this, wxID_ANY, "Confirm new password:", wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT);
    grid->Add(confirmLabel, 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL | wxALL, 5);
    confirmPassword = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PASSWORD);
    grid->Add(confirmPassword, 1, wxEXPAND | wxALL, 5);
    emptyLabel = new wxStaticText(this, wxID_ANY, wxString());
    grid->Add(emptyLabel, 0, wxALL, 5);
    showPassword = new wxCheckBox(this, wxID_ANY, "&Show password");
    grid->Add(showPassword, 0, wxALL, 5);
    top->Add(grid, 0, wxEXPAND | wxALL, 5);
    top->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    auto* buttons = new wxStdDialogButtonSizer();
    auto* ok = new wxButton(this, wxID_OK);
    buttons->AddButton(ok);
    buttons->AddButton(new wxButton(this, wxID_CANCEL));
    buttons->Realize();
    top->Add(buttons, 0, wxEXPAND | wxALL, 10);
    SetSizer(top);
    layoutGeneratedDialog(this, false);
    // The form's own height: its fields, not the generated band below them.
    const wxSize needed = top->GetMinSize();
    SetClientSize(wxSize(std::max(GetClientSize().x, needed.x), needed.y));

    showPassword->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& e) { onShowPassword(e); });
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { onOk(e); });
}

eSetPasswordDialogBase::~eSetPasswordDialogBase() = default;
