/*
 * Declares two wxDialog forms whose controls are public and whose reactions are virtual. A button
 * event goes through the form's event table to a handler; the defaults skip it, so wxDialog's own
 * handling follows. A derived dialog overrides the handlers it needs and decides there whether to
 * skip.
 */
#pragma once
// The forms of the enumeration dialog and of its item dialog: their controls and the handlers
// the dialogs override.
#include <wx/dialog.h>

// Declarations suffice for the pointers below; code that uses a control includes its header
// itself.
class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxColourPickerCtrl;
class wxListCtrl;
class wxListEvent;
class wxSpinCtrl;
class wxStaticText;
class wxTextCtrl;

class eEnumerationDialogBase : public wxDialog {
public:
    // The item form uses 1000 and 1001 as well. They do not meet, because a dialog does not pass
    // command events on to its parent.
    static constexpr int addId = 1000;
    static constexpr int deleteId = 1001;
    static constexpr int editId = 1002;
    static constexpr int deleteAllId = 1003;

    // The default style has no resize border, so the user cannot change the size.
    eEnumerationDialogBase(wxWindow* parent, wxWindowID id, const wxString& title,
                           const wxPoint& position = wxDefaultPosition, const wxSize& size = wxSize(501, 562),
                           long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL);
    ~eEnumerationDialogBase() override;

    // The constructor sets these pointers. The controls are child windows that the dialog
    // destroys, so they must not be deleted by hand.
    wxStaticText* m_nameLabel;
    wxTextCtrl* m_name;
    wxListCtrl* m_list;
    wxButton* m_add;
    wxButton* m_delete;
    wxButton* m_edit;
    wxButton* m_deleteAll;
    wxCheckBox* m_bitfield;
    wxButton* m_ok;
    wxButton* m_cancel;
    wxBoxSizer* m_mainSizer;

protected:
    virtual void onItemActivated(wxListEvent& event);
    virtual void onAdd(wxCommandEvent& event) { event.Skip(); }
    virtual void onDelete(wxCommandEvent& event) { event.Skip(); }
    virtual void onEdit(wxCommandEvent& event) { event.Skip(); }
    virtual void onDeleteAll(wxCommandEvent& event) { event.Skip(); }
    virtual void onCancel(wxCommandEvent& event) { event.Skip(); }
    // An override that does not skip has to end the dialog itself.
    virtual void onOk(wxCommandEvent& event) { event.Skip(); }

private:
    wxDECLARE_EVENT_TABLE();
};

class eEnumerationItemDialogBase : public wxDialog {
public:
    static constexpr int textId = 1000;
    static constexpr int valueId = 1001;

    eEnumerationItemDialogBase(wxWindow* parent, wxWindowID id, const wxString& title,
                               const wxPoint& position = wxDefaultPosition, const wxSize& size = wxSize(380, 203),
                               long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL);
    ~eEnumerationItemDialogBase() override;

    wxTextCtrl* m_text;
    wxSpinCtrl* m_value;
    wxStaticText* m_defaultLabel;
    wxColourPickerCtrl* m_colour;
    wxButton* m_ok;
    wxButton* m_cancel;
    wxBoxSizer* m_mainSizer;

protected:
    // Skipped by default, which lets wxDialog close with wxID_CANCEL.
    virtual void onCancel(wxCommandEvent& event) { event.Skip(); }
    virtual void onOk(wxCommandEvent& event) { event.Skip(); }

private:
    wxDECLARE_EVENT_TABLE();
};
