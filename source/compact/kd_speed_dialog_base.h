/*
 * Declares the form's controls as protected members, so that a derived dialog can read and change
 * them, and two virtual handlers that it may override.
 */
#pragma once
// Form of the start-up bit-rate dialog: failure line, prompt, six radio buttons, OK and Cancel.
#include <wx/dialog.h>

class wxBoxSizer;
class wxButton;
class wxRadioButton;
class wxStaticLine;
class wxStaticText;
class wxStdDialogButtonSizer;

class eKDSpeedDialogBase : public wxDialog {
public:
    // Every radio button carries this one id.
    static constexpr int radioId = 1000;

    eKDSpeedDialogBase(wxWindow* parent, wxWindowID id, const wxString& title,
                       const wxPoint& position = wxDefaultPosition, const wxSize& size = wxSize(512, 307),
                       long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL);
    ~eKDSpeedDialogBase() override;

protected:
    // Skip lets the event travel on to further handlers, so the form alone changes nothing about
    // the standard processing.
    virtual void onRadioButton(wxCommandEvent& event) { event.Skip(); }
    virtual void onOk(wxCommandEvent& event) { event.Skip(); }

    // The constructor fills these pointers. The controls are children of the dialog and wxWidgets
    // destroys them with it, so they must not be deleted here.
    wxBoxSizer* topSizer;
    wxStaticText* failureText;
    wxStaticText* promptText;
    wxRadioButton* autoRadio;
    wxRadioButton* speed1000Radio;
    wxRadioButton* speed500Radio;
    wxRadioButton* speed250Radio;
    wxRadioButton* speed125Radio;
    wxRadioButton* offlineRadio;
    wxStaticLine* staticLine;
    wxStdDialogButtonSizer* buttonSizer;
    wxButton* okButton;
    wxButton* cancelButton;

private:
    wxDECLARE_EVENT_TABLE();
};
