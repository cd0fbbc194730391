#pragma once
// Form of the DBC import dialog: bus of the imported message objects, the unit mapping file,
// then the signals to import with their filter, unit buttons and selection buttons.
#include <wx/dialog.h>

class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxStaticText;
class wxTextCtrl;

class eImportDbcDialogBase : public wxDialog {
public:
    eImportDbcDialogBase(wxWindow* parent, wxWindowID id, const wxString& title,
                         const wxPoint& position = wxDefaultPosition, const wxSize& size = wxSize(785, 788),
                         long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxTAB_TRAVERSAL);
    ~eImportDbcDialogBase() override;

    virtual void onCanbusChoice(wxCommandEvent& event) { event.Skip(); }
    virtual void onFilterText(wxCommandEvent& event) { event.Skip(); }
    virtual void onFilterEnter(wxCommandEvent& event) { event.Skip(); }
    virtual void onLoadUnitMap(wxCommandEvent& event) { event.Skip(); }
    virtual void onClearUnitMap(wxCommandEvent& event) { event.Skip(); }
    virtual void onShowFrames(wxCommandEvent& event) { event.Skip(); }
    virtual void onWarningsOnly(wxCommandEvent& event) { event.Skip(); }
    virtual void onAddUnit(wxCommandEvent& event) { event.Skip(); }
    virtual void onAllUnits(wxCommandEvent& event) { event.Skip(); }
    virtual void onSelectAll(wxCommandEvent& event) { event.Skip(); }
    virtual void onSelectNone(wxCommandEvent& event) { event.Skip(); }
    virtual void onOk(wxCommandEvent& event) { event.Skip(); }

    wxTextCtrl* m_name;
    wxChoice* m_canbus;
    wxStaticText* m_version;
    wxTextCtrl* m_unitMapPath;
    wxButton* m_loadUnitMap;
    wxButton* m_clearUnitMap;
    wxCheckBox* m_showFrames;
    wxCheckBox* m_warningsOnly;
    wxTextCtrl* m_filter;
    // Where the dialog puts its tree.
    wxBoxSizer* treeSizer;
    wxButton* m_addUnit;
    wxButton* m_allUnits;
    wxButton* m_selectAll;
    wxButton* m_selectNone;
    wxButton* m_ok;
    wxButton* m_cancel;

private:
    wxDECLARE_EVENT_TABLE();
};
