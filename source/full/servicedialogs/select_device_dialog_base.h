#pragma once
// The generated form of the device selector.
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>

class eSelectDeviceDialogBase : public wxDialog {
public:
    eSelectDeviceDialogBase(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = "Device selector",
                            const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(545, 356),
                            long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL);

    enum { idMoveUp = 1000, idMoveDown = 1001, idRefresh = 1002 };

protected:
    wxListCtrl* listCtrl;
    wxButton* moveUpButton;
    wxButton* moveDownButton;
    wxButton* refreshButton;
    wxButton* okButton;
    wxButton* cancelButton;

    virtual void onItemActivated(wxListEvent& event) { event.Skip(); }
    virtual void onMoveUp(wxCommandEvent& event) { event.Skip(); }
    virtual void onMoveDown(wxCommandEvent& event) { event.Skip(); }
    virtual void onRefresh(wxCommandEvent& event) { event.Skip(); }
};
