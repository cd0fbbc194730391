#pragma once
// The message box with its own button labels that the prompt service shows for
// labelledMessage: an icon, the text, and up to three buttons (OK or Yes, No, Cancel).
#include <wx/arrstr.h>
#include <wx/dialog.h>

#include <vector>

class wxButton;
class wxStaticText;

class eLabelledMessageDialog : public wxDialog {
public:
    // Arguments as for eIPrompt::labelledMessage.
    eLabelledMessageDialog(wxWindow* parent, const wxString& message, const wxString& caption, long style,
                           const wxArrayString& labels, int defaultButton);

    // The box's answer for a ShowModal result (wxID_OK ... ) as wxOK, wxYES, wxNO or wxCANCEL.
    static int answerOf(int modalResult);

    wxStaticText* messageLabel() const { return text; }
    // The buttons in their order; the affirmative one first.
    const std::vector<wxButton*>& buttons() const { return shown; }
    wxButton* defaultButton() const { return chosenDefault; }

private:
    void finish(int id);

    wxStaticText* text = nullptr;
    std::vector<wxButton*> shown;
    wxButton* chosenDefault = nullptr;
};
