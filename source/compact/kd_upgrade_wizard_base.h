#pragma once
// The form of the upgrade wizard: three simple pages (location, file list with the change log,
// result) and their controls.
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/wizard.h>

#include <vector>

class eKDChangelogView;

class eKDUpgradeWizardBase : public wxWizard {
public:
    enum { ID_WEB_SOURCE = 1000, ID_LOCAL_SOURCE = 1001, ID_FILE_LIST = 1002, ID_SHOW_EXPERIMENTAL = 1003 };

    eKDUpgradeWizardBase(wxWindow* parent, wxWindowID id, const wxString& title, long style);

    std::vector<wxWizardPageSimple*> pages;
    wxStaticText* locationCaption = nullptr;
    wxRadioButton* webSource = nullptr;
    wxRadioButton* localSource = nullptr;
    wxListCtrl* fileList = nullptr;
    wxCheckBox* showExperimental = nullptr;
    eKDChangelogView* changelogView = nullptr;
    wxStaticText* resultCaption = nullptr;
    wxStaticText* pathText = nullptr;

protected:
    virtual void onWebSource(wxCommandEvent& event) { event.Skip(); }
    virtual void onLocalSource(wxCommandEvent& event) { event.Skip(); }
    virtual void onListItemActivated(wxListEvent& event) { event.Skip(); }
    virtual void onListItemSelected(wxListEvent& event) { event.Skip(); }
    virtual void onListKeyDown(wxListEvent& event) { event.Skip(); }
    virtual void onListItemDeselected(wxListEvent& event) { event.Skip(); }
    virtual void onShowExperimental(wxCommandEvent& event) { event.Skip(); }
};
