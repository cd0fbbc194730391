#pragma once
// Forms of the production tools: a production order (batch), a device series and a device
// revision. Labels are the production staff's own (Polish). The derived dialog supplies title,
// position, size and style and overrides the empty handlers.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

class eEditBatchDialogBase : public wxDialog {
public:
    eEditBatchDialogBase(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
                         const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);

    wxTextCtrl* orderNumber;
    wxTextCtrl* orderYear;
    wxSpinCtrl* quantity;
    wxChoice* product;
    wxStaticText* productLocked;
    wxListCtrl* deliveries;
    wxButton* newDelivery;
    wxButton* editDelivery;
    wxButton* deleteDelivery;
    wxTextCtrl* comment;

protected:
    virtual void onProductChoice(wxCommandEvent&) {}
    virtual void onDeliveryActivated(wxListEvent&) {}
    virtual void onDeliveryKey(wxListEvent&) {}
    virtual void onNew(wxCommandEvent&) {}
    virtual void onEdit(wxCommandEvent&) {}
    virtual void onDelete(wxCommandEvent&) {}
    virtual void onCancel(wxCommandEvent& event) { event.Skip(); }
    virtual void onOk(wxCommandEvent& event) { event.Skip(); }
};

class eEditSeriesDialogBase : public wxDialog {
public:
    eEditSeriesDialogBase(wxWindow* parent, wxWindowID id, const wxString& title,
                          const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                          long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);

    wxTextCtrl* seriesNumber;
    wxTextCtrl* seriesYear;
    wxSpinCtrl* quantity;
    wxTextCtrl* design;
    wxChoice* revision;
    wxStaticText* revisionLocked;
    wxTextCtrl* comment;

protected:
    virtual void onOk(wxCommandEvent& event) { event.Skip(); }
};

class eEditRevisionDialogBase : public wxDialog {
public:
    eEditRevisionDialogBase(wxWindow* parent, wxWindowID id, const wxString& title,
                            const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                            long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);

    wxTextCtrl* name;
    wxStaticText* nameLocked;
    wxChoice* design;
    wxStaticText* designLocked;
    wxCheckBox* produced;
    wxTextCtrl* comment;

protected:
    virtual void onOk(wxCommandEvent& event) { event.Skip(); }
};
