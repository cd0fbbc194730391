#pragma once
// Shows a long read-only text (a list of errors or a report) with an OK button.
#include <wx/dialog.h>

class wxTextCtrl;
class wxButton;

class eErrorWindow : public wxDialog {
public:
    // designSize in pixels at 96 DPI.
    eErrorWindow(wxWindow* parent, const wxString& title, const wxSize& designSize, long style);
    ~eErrorWindow() override;
    void setText(const wxString& text);

    wxTextCtrl* textCtrl;
    wxButton* okButton;
};
