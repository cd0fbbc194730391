/*
 * Declares the two forms as base classes: the constructor builds the controls, and user actions
 * arrive in virtual handlers that pass the event on unless a derived dialog overrides them. The
 * control pointers are public and stay valid while the dialog lives, since wxWidgets deletes child
 * windows with their parent.
 */
#pragma once
// Forms of the unit mapping dialogs: the list of all rules of a unit map with its buttons, and
// the editor of one rule.
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/spinctrl.h>

class wxButton;
class wxCheckBox;
class wxChoice;
class wxTextCtrl;

class eDbcAllRulesDialogBase : public wxDialog {
public:
    eDbcAllRulesDialogBase(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = wxString(),
                           const wxPoint& position = wxDefaultPosition, const wxSize& size = wxSize(550, 514),
                           long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER);
    ~eDbcAllRulesDialogBase() override;

    virtual void onRuleActivated(wxListEvent& event) { event.Skip(); }
    virtual void onRuleSelected(wxListEvent& event) { event.Skip(); }
    virtual void onEdit(wxCommandEvent& event) { event.Skip(); }
    virtual void onDelete(wxCommandEvent& event) { event.Skip(); }
    virtual void onClear(wxCommandEvent& event) { event.Skip(); }
    // Passing OK on reaches wxDialog's own handler, which validates and closes the dialog. An
    // override that neither skips the event nor calls EndModal keeps the dialog open.
    virtual void onOk(wxCommandEvent& event) { event.Skip(); }

    wxListCtrl* m_rules;
    wxButton* m_edit;
    wxButton* m_delete;
    wxButton* m_clear;
    wxButton* m_ok;
    wxButton* m_cancel;

private:
    wxDECLARE_EVENT_TABLE();
};

// This form leaves out wxRESIZE_BORDER, which the list form has so that its rules can use extra
// space.
class eDbcEditRuleDialogBase : public wxDialog {
public:
    eDbcEditRuleDialogBase(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = wxString(),
                           const wxPoint& position = wxDefaultPosition, const wxSize& size = wxSize(500, 209),
                           long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    ~eDbcEditRuleDialogBase() override;

    virtual void onChoice(wxCommandEvent& event) { event.Skip(); }
    virtual void onOk(wxCommandEvent& event) { event.Skip(); }

    wxTextCtrl* m_dbcUnit;
    wxCheckBox* m_caseSensitive;
    wxChoice* m_quantity;
    wxChoice* m_unit;
    wxSpinCtrlDouble* m_scale;
    wxSpinCtrlDouble* m_offset;
    wxButton* m_ok;
    wxButton* m_cancel;

private:
    wxDECLARE_EVENT_TABLE();
};
