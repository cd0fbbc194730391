/*
 * Keeps the controls as protected members, which a derived dialog fills and reads directly, and
 * leaves the reaction to OK to a virtual handler.
 */
#pragma once
// Form of the bit-rate change dialog: prompt, rate choice, "permanent" check box, OK and Cancel.
#include <wx/dialog.h>

// Pointers need no more than these names; code that calls into a control includes its wx header
// itself.
class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxStaticLine;
class wxStaticText;
class wxStdDialogButtonSizer;

class eKDChangeSpeedDialogBase : public wxDialog {
public:
    eKDChangeSpeedDialogBase(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = "Change bit rate",
                             const wxPoint& position = wxDefaultPosition, const wxSize& size = wxSize(512, 230),
                             long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL);
    ~eKDChangeSpeedDialogBase() override;

protected:
    // Skip() passes the event on, so without an override wxDialog's own OK handling runs.
    virtual void onOk(wxCommandEvent& event) { event.Skip(); }

    wxBoxSizer* topSizer;
    wxStaticText* promptText;
    wxChoice* speedChoice;
    wxCheckBox* permanentCheck;
    wxStaticLine* staticLine;
    wxStdDialogButtonSizer* buttonSizer;
    wxButton* okButton;
    wxButton* cancelButton;

private:
    wxDECLARE_EVENT_TABLE();
};
