#pragma once
// Asks the user to pick one of any number of options; the OK label may follow the option.
#include <wx/dialog.h>

#include <vector>

class wxButton;
class wxRadioButton;

struct eDialogChoice {
    wxString label;
    wxString okLabel;  // empty: the dialog's default OK label
    bool enabled = true;
    bool visible = true;
};

class eDialogWithChoices3 : public wxDialog {
public:
    eDialogWithChoices3(wxWindow* parent, const wxString& title, const wxString& heading, const wxString& message,
                        const std::vector<eDialogChoice>& choices, int selection, const wxString& okLabel,
                        const wxString& cancelLabel, const wxSize& designSize, long style);
    ~eDialogWithChoices3() override;

    // Index of the first selected option that can be chosen (shown and enabled); otherwise the
    // first option that can be chosen, 0 when there is none.
    int getSelection() const;

    wxButton* okButton;
    std::vector<wxRadioButton*> radioButtons;
    wxString defaultOkLabel;
    std::vector<eDialogChoice> choices;

private:
    bool selectable(size_t index) const;
    void onButton(wxCommandEvent& event);
    void onChoice(wxCommandEvent& event);
    wxDECLARE_EVENT_TABLE();
};
