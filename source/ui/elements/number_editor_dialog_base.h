#pragma once
// Folder elements/: the element dialogs of the project's kinds.
// The form the number and logic function dialogs share: name, quantity and unit, decimal
// places, the operation list with its six buttons, OK and Cancel. It only builds and exposes
// the controls; the dialogs derived from it fill and check them.
#include <wx/dialog.h>

class wxBoxSizer;
class wxButton;
class wxChoice;
class wxListBox;
class wxSpinCtrl;
class wxStaticText;
class wxTextCtrl;

// The dialogs' own OK and Cancel ids.
constexpr int operationDialogOkId = 5100;
constexpr int operationDialogCancelId = 5101;

class eNumberEditorDialogBase : public wxDialog {
public:
    eNumberEditorDialogBase(wxWindow* parent, wxWindowID id, const wxString& title,
                            const wxPoint& position = wxDefaultPosition, const wxSize& size = wxSize(500, 735),
                            long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL);
    ~eNumberEditorDialogBase() override;

    wxTextCtrl* nameText = nullptr;
    wxStaticText* quantityLabel = nullptr;
    wxChoice* quantityChoice = nullptr;
    wxChoice* unitChoice = nullptr;
    wxStaticText* unitLabel = nullptr;
    wxSpinCtrl* decimalPlacesSpin = nullptr;
    wxListBox* operationList = nullptr;
    wxButton* addButton = nullptr;
    wxButton* deleteButton = nullptr;
    wxButton* editButton = nullptr;
    wxButton* moveUpButton = nullptr;
    wxButton* moveDownButton = nullptr;
    wxButton* deleteAllButton = nullptr;
    wxButton* okButton = nullptr;
    wxButton* cancelButton = nullptr;
    wxBoxSizer* quantityUnitRow = nullptr;
    wxBoxSizer* unitRow = nullptr;
    wxBoxSizer* decimalPlacesRow = nullptr;

protected:
    virtual void onChoiceSelected(wxCommandEvent& event) { event.Skip(); }
    virtual void onCancelClicked(wxCommandEvent& event) { event.Skip(); }
    virtual void onOkClicked(wxCommandEvent& event) { event.Skip(); }
    // Sizes the form for the screen: the list gives up height where the work area is short.
    void fitForm();

    wxBoxSizer* mainSizer = nullptr;

private:
    void choiceSelected(wxCommandEvent& event) { onChoiceSelected(event); }
    void cancelClicked(wxCommandEvent& event) { onCancelClicked(event); }
    void okClicked(wxCommandEvent& event) { onOkClicked(event); }
    wxDECLARE_EVENT_TABLE();
};
