/*
 * Lays out the preview form with a label, the change-log view and a standard button row, leaving
 * the loading of text to the caller through changelogView.
 */
#include "compact/kd_td_preview_dialog_base.h"

#include "compact/kd_changelog_view.h"

#include <wx/sizer.h>
#include <wx/button.h>
#include <wx/stattext.h>

eKDTDPreviewDialogBase::eKDTDPreviewDialogBase(wxWindow* parent, wxWindowID id, const wxString& title)
    : wxDialog(parent, id, title, wxDefaultPosition, wxSize(778, 522), wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX,
               "dialog")
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->AddSpacer(5);
    sizer->Add(new wxStaticText(this, wxID_ANY, "Changelog:"), 0, wxLEFT | wxRIGHT, 10);
    sizer->AddSpacer(5);
    changelogView = new eKDChangelogView(this, wxID_ANY);
    // The view is the only item with proportion 1, so it takes all height the fixed rows leave
    // over.
    sizer->Add(changelogView, 1, wxEXPAND | wxALL, 10);
    sizer->AddSpacer(5);
    auto* buttons = new wxStdDialogButtonSizer();
    buttons->AddButton(new wxButton(this, wxID_OK));
    buttons->AddButton(new wxButton(this, wxID_CANCEL));
    buttons->Realize();
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 5);
    SetSizer(sizer);
    Layout();
    Centre(wxBOTH);
}
