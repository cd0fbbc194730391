/*
 * Builds the button row and the closing layout step that dialog forms share; a form adds its own
 * fields first and calls finishForm last.
 */
#include "compact/kd_form_rows.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statline.h>

wxStdDialogButtonSizer* addOkCancelRow(wxWindow* dialog, wxSizer* sizer, wxStaticLine*& line, wxButton*& ok,
                                       wxButton*& cancel)
{
    line = new wxStaticLine(dialog, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL);
    sizer->Add(line, 0, wxEXPAND | wxALL, 5);
    auto* buttons = new wxStdDialogButtonSizer();
    ok = new wxButton(dialog, wxID_OK);
    buttons->AddButton(ok);
    cancel = new wxButton(dialog, wxID_CANCEL);
    buttons->AddButton(cancel);
    // Realize arranges the buttons in the platform's order, so it has to follow both AddButton
    // calls.
    buttons->Realize();
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);
    return buttons;
}

void finishForm(wxWindow* dialog, wxSizer* topSizer)
{
    dialog->SetSizer(topSizer);
    dialog->Layout();
    dialog->Centre(wxBOTH);
}
