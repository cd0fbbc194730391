#pragma once
// The generated form of the conversion report dialog.
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

class eReportWindowDialogBase : public wxDialog {
public:
    eReportWindowDialogBase(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = wxEmptyString,
                            const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(700, 400),
                            long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);

protected:
    wxStaticText* headlineText;
    wxStaticText* summaryText;
    wxButton* detailsButton;
    wxTextCtrl* detailsText;
    wxButton* continueButton;

    virtual void onShowDetails(wxCommandEvent& event) { event.Skip(); }
    virtual void onContinue(wxCommandEvent& event) { event.Skip(); }
};
