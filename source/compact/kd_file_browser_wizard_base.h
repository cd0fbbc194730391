#pragma once
// The form of the device file browser: four simple wizard pages and their controls.
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/wizard.h>

#include <vector>

class eKDFileBrowserWizardBase : public wxWizard {
public:
    enum { ID_DEVICE_LIST = 1000, ID_FILE_LIST = 1001 };

    eKDFileBrowserWizardBase(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& position,
                             long style);

    std::vector<wxWizardPageSimple*> pages;
    wxListCtrl* deviceList = nullptr;
    wxListCtrl* fileList = nullptr;
    wxStaticText* resultHeading = nullptr;
    wxStaticText* pathLabel = nullptr;

protected:
    virtual void onListItemActivated(wxListEvent& event) { event.Skip(); }
};
