#pragma once
// The form of the variables dialog: toolbar, property grid, OK and Cancel.
#include <wx/dialog.h>

class wxBoxSizer;
class wxPropertyGrid;
class wxToolBar;

class eVariablesDialogBase : public wxDialog {
public:
    eVariablesDialogBase(wxWindow* parent, const wxString& title);

    virtual void onCancel(wxCommandEvent& event) { event.Skip(); }
    virtual void onOk(wxCommandEvent& event) { event.Skip(); }

protected:
    wxToolBar* toolbar = nullptr;
    wxBoxSizer* innerSizer = nullptr;
    wxPropertyGrid* propertyGrid = nullptr;
};
