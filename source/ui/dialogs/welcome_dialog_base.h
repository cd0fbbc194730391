#pragma once
// Form of the start dialog: prompt, list of choices, device search line, OK and Cancel.
#include <wx/dialog.h>

class wxBoxSizer;
class wxButton;
class wxListBox;
class wxStaticLine;
class wxStaticText;
class wxStdDialogButtonSizer;

class eWelcomeDialogBase : public wxDialog {
public:
    eWelcomeDialogBase(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& position,
                       const wxSize& size, long style);
    ~eWelcomeDialogBase() override;

protected:
    virtual void onListDoubleClick(wxCommandEvent& event) { event.Skip(); }
    virtual void onOk(wxCommandEvent& event) { event.Skip(); }

    wxStaticText* promptText;
    wxListBox* listBox;
    wxStaticText* searchLabel;
    wxStaticText* spinnerText;
    wxStaticLine* staticLine;
    wxStdDialogButtonSizer* buttonSizer;
    wxButton* okButton;
    wxButton* cancelButton;

private:
    wxDECLARE_EVENT_TABLE();
};
