/*
 * Shows text in a read-only multiline field that fills the dialog above an OK button. There is no
 * event table: the button's wxID_OK is enough for wxDialog to close by itself.
 */
#include "ui/dialogs/error_window.h"

#include "ui/ui_services.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

eErrorWindow::eErrorWindow(wxWindow* parent, const wxString& title, const wxSize& designSize, long style)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, designSize, style, "dialog")
{
    SetSize(wxSize(int(designSize.x * uiDpiScaleX()), int(designSize.y * uiDpiScaleY())));
    SetSizeHints(wxDefaultSize, wxDefaultSize);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    textCtrl = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                              wxTE_MULTILINE | wxTE_READONLY, wxDefaultValidator, "text");
    textCtrl->SetFont(wxFont(11, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false));
    // Weights of 100 to 1 give nearly all the spare height to the text.
    sizer->Add(textCtrl, 100, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
    // An empty label with a stock id makes wxWidgets supply the standard OK text.
    okButton = new wxButton(this, wxID_OK, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                            "button");
    sizer->Add(okButton, 1, wxALIGN_RIGHT | wxALL, 5);
    SetSizer(sizer);
    Layout();
    Centre(wxBOTH);
}

eErrorWindow::~eErrorWindow() = default;

// Replaces the whole text; nothing is appended to an earlier one.
void eErrorWindow::setText(const wxString& text) { textCtrl->SetValue(text); }
