#include "foundation/report_window_dialog_base.h"

#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statline.h>

eReportWindowDialogBase::eReportWindowDialogBase(wxWindow* parent, wxWindowID id, const wxString& title,
                                                 const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    SetSizeHints(wxDefaultSize, wxDefaultSize);
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));

    auto* sizer = new wxBoxSizer(wxVERTICAL);

    headlineText = new wxStaticText(this, wxID_ANY, "Project has been converted successfully.");
    headlineText->Wrap(-1);
    headlineText->SetFont(wxFont(11, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD));
    sizer->Add(headlineText, 0, wxLEFT | wxRIGHT | wxTOP, 20);

    summaryText = new wxStaticText(this, wxID_ANY,
                                   "This project was created with version %i.x and now it has been loaded to the "
                                   "firmware configuration %i.x. \nSome features of original project may not be "
                                   "available with this firmware configuration.");
    summaryText->Wrap(-1);
    sizer->Add(summaryText, 0, wxALL, 20);

    auto* detailsRow = new wxBoxSizer(wxHORIZONTAL);
    detailsButton = new wxButton(this, wxID_MORE, "&Show details >>");
    detailsRow->Add(detailsButton, 0, wxLEFT | wxBOTTOM, 20);
    detailsRow->Add(0, 0, 1, wxEXPAND, 5);
    detailsRow->Add(0, 0, 1, wxEXPAND, 5);
    sizer->Add(detailsRow, 0, wxEXPAND, 5);

    detailsText = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                 wxTE_MULTILINE | wxTE_READONLY);
    sizer->Add(detailsText, 100, wxALL | wxEXPAND, 5);

    sizer->Add(new wxStaticLine(this, wxID_ANY), 0, wxEXPAND | wxTOP | wxLEFT | wxRIGHT, 5);

    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    buttonRow->Add(0, 0, 1, wxEXPAND, 5);
    continueButton = new wxButton(this, wxID_OK, "&Continue");
    continueButton->SetDefault();
    buttonRow->Add(continueButton, 0, wxALL, 10);
    sizer->Add(buttonRow, 0, wxEXPAND, 0);

    SetSizer(sizer);
    Layout();
    Centre(wxBOTH);

    detailsButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { onShowDetails(e); });
    continueButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { onContinue(e); });
}
