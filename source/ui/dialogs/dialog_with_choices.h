#pragma once
// Asks the user to pick one of two options.
#include <wx/dialog.h>

class wxRadioButton;

class eDialogWithChoices : public wxDialog {
public:
    // Empty OK or cancel labels give the stock labels. A disabled first option is never selected.
    eDialogWithChoices(wxWindow* parent, wxWindowID id, const wxString& title, const wxString& message,
                       const wxString& firstLabel, const wxString& secondLabel, const wxString& okLabel,
                       const wxString& cancelLabel, bool firstEnabled, bool firstSelected, const wxPoint& pos,
                       const wxSize& designSize, long style);
    ~eDialogWithChoices() override;

    wxRadioButton* firstChoice;
    wxRadioButton* secondChoice;

private:
    void onButton(wxCommandEvent& event);
    wxDECLARE_EVENT_TABLE();
};
