#pragma once
// Edits the graph colour list in place: add, change, delete the last one, back to the defaults.
#include <wx/dialog.h>

class wxButton;
class eColorProperty;
class eListBox;

class eColorEditor : public wxDialog {
public:
    eColorEditor(wxWindow* parent, int selection, eColorProperty* row);
    ~eColorEditor() override;

    // "Delete" only for the selected last colour while more than 8 are listed.
    void updateButtons();

    eColorProperty* property;
    wxButton* addButton;
    wxButton* deleteButton;
    wxButton* changeButton;
    wxButton* defaultButton;
    wxButton* okButton;
    eListBox* listBox;

private:
    void onDefault(wxCommandEvent& event);
    void onDelete(wxCommandEvent& event);
    void onAdd(wxCommandEvent& event);
    void onChange(wxCommandEvent& event);
    void onOk(wxCommandEvent& event);
    void syncList();
    wxDECLARE_EVENT_TABLE();
};
