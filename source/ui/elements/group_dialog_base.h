/*
 * Declares the plain form whose public controls the derived dialog reads and fills, with virtual
 * handlers for its two buttons.
 */
#pragma once
// The form of the group dialog: name, protected flag, OK and Cancel.
#include <wx/dialog.h>

class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxTextCtrl;

class eGroupDialogBase : public wxDialog {
public:
    eGroupDialogBase(wxWindow* parent, wxWindowID id, const wxString& title,
                     const wxPoint& position = wxDefaultPosition, const wxSize& size = wxSize(501, 149),
                     long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL);
    ~eGroupDialogBase() override;

    // The dialog owns its child windows and its sizer and destroys them with itself.
    wxTextCtrl* m_name;
    wxCheckBox* m_protected;
    wxButton* m_ok;
    wxButton* m_cancel;
    wxBoxSizer* m_mainSizer;

protected:
    // Skipping lets wxDialog's own handling close the dialog when no override acts.
    virtual void onCancel(wxCommandEvent& event) { event.Skip(); }
    virtual void onOk(wxCommandEvent& event) { event.Skip(); }

private:
    wxDECLARE_EVENT_TABLE();
};
