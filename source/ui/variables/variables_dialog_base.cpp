#include "ui/variables/variables_dialog_base.h"

#include <wx/button.h>
#include <wx/propgrid/propgrid.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/toolbar.h>

eVariablesDialogBase::eVariablesDialogBase(wxWindow* parent, const wxString& title)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxSize(467, 655), wxDEFAULT_DIALOG_STYLE | wxTAB_TRAVERSAL,
               "dialog")
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    toolbar = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_HORIZONTAL | wxTB_FLAT, "toolbar");
    sizer->Add(toolbar, 0, wxEXPAND, 5);
    innerSizer = new wxBoxSizer(wxVERTICAL);
    propertyGrid = new wxPropertyGrid(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "wxPropertyGrid");
    propertyGrid->SetMinSize(wxSize(-1, 260));
    innerSizer->Add(propertyGrid, 1, wxEXPAND | wxALL, 0);
    sizer->Add(innerSizer, 1, wxEXPAND, 5);
    sizer->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL, "staticLine"), 0,
               wxEXPAND | wxALL, 5);
    auto* buttons = new wxStdDialogButtonSizer();
    buttons->AddButton(new wxButton(this, wxID_OK));
    buttons->AddButton(new wxButton(this, wxID_CANCEL));
    buttons->Realize();
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);
    sizer->Add(0, 5);
    SetSizer(sizer);
    Layout();
    Centre();
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { onOk(e); }, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { onCancel(e); }, wxID_CANCEL);
}
