/*
 * Holds the controls and routes list selection, activation and OK to virtual handlers that by
 * default just pass the event on.
 */
#pragma once
// The form of the page template browser: a list of preview pictures over OK and Cancel.
#include <wx/dialog.h>
#include <wx/listctrl.h>

class wxButton;
class wxStdDialogButtonSizer;

class eDashboardTemplateBrowserDialogBase : public wxDialog {
public:
    // Not the stock wxID_OK, so wxDialog does not accept on its own: the onOkClicked override must
    // end the dialog.
    enum { idList = 1000, idOk = 5100, idCancel = 5101 };

    eDashboardTemplateBrowserDialogBase(wxWindow* parent, wxWindowID id = wxID_ANY,
                                        const wxString& title = "Load page template",
                                        const wxPoint& position = wxDefaultPosition, const wxSize& size = wxSize(1200, 800),
                                        long style = wxCAPTION | wxSYSTEM_MENU | wxRESIZE_BORDER | wxCLOSE_BOX);

    // Created by the constructor and owned by the dialog's window tree or sizer.
    wxListCtrl* list = nullptr;
    wxStdDialogButtonSizer* buttons = nullptr;
    wxButton* okButton = nullptr;

protected:
    virtual void onItemActivated(wxListEvent& event) { event.Skip(); }
    virtual void onItemSelected(wxListEvent& event) { event.Skip(); }
    virtual void onOkClicked(wxCommandEvent& event) { event.Skip(); }

private:
    wxDECLARE_EVENT_TABLE();
};
