#pragma once
// Form of the CANX import dialog: name, bus and base identifier of the imported message
// objects, then the channels to import with their filter and selection buttons.
#include <wx/dialog.h>
#include <wx/spinctrl.h>

class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxListBox;
class wxStaticText;
class wxTextCtrl;

class eImportCANXDialogBase : public wxDialog {
public:
    eImportCANXDialogBase(wxWindow* parent, wxWindowID id, const wxString& title,
                          const wxPoint& position = wxDefaultPosition, const wxSize& size = wxSize(442, 682),
                          long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
    ~eImportCANXDialogBase() override;

    virtual void onIdTypeChoice(wxCommandEvent& event) { event.Skip(); }
    virtual void onBaseIdSpin(wxSpinEvent& event) { event.Skip(); }
    virtual void onBaseIdText(wxCommandEvent& event) { event.Skip(); }
    virtual void onShowFrames(wxCommandEvent& event) { event.Skip(); }
    virtual void onFilterText(wxCommandEvent& event) { event.Skip(); }
    virtual void onFilterEnter(wxCommandEvent& event) { event.Skip(); }
    virtual void onSelectAll(wxCommandEvent& event) { event.Skip(); }
    virtual void onSelectNone(wxCommandEvent& event) { event.Skip(); }
    virtual void onOk(wxCommandEvent& event) { event.Skip(); }

    wxBoxSizer* mainSizer;
    wxTextCtrl* m_name;
    wxChoice* m_canbus;
    wxSpinCtrl* m_baseId;
    wxChoice* m_idType;
    wxCheckBox* m_showFrames;
    wxTextCtrl* m_filter;
    // Where the dialog puts its tree.
    wxBoxSizer* treeSizer;
    wxListBox* m_list;
    wxButton* m_selectAll;
    wxButton* m_selectNone;
    wxButton* m_ok;
    wxButton* m_cancel;

private:
    wxDECLARE_EVENT_TABLE();
};
