#pragma once
// The form of the blinkers module dialog: name, each side's pins with its output's limits,
// the three input channels with their types, the flash time, OK and Cancel. It builds the
// controls and routes their events to virtual handlers.
#include <wx/dialog.h>

class wxBoxSizer;
class wxButton;
class wxChoice;
class wxSpinCtrlDouble;
class wxStaticText;
class wxTextCtrl;

class eBlinkersModuleDialogBase : public wxDialog {
public:
    enum {
        idLeftSettings = 1000,
        idRightSettings = 1001,
        idLeftSelect = 1002,
        idLeftType = 1003,
        idRightSelect = 1004,
        idRightType = 1005,
        idHazardSelect = 1006,
        idHazardType = 1007,
    };

    eBlinkersModuleDialogBase(wxWindow* parent, wxWindowID id, const wxString& title,
                              const wxPoint& position = wxDefaultPosition, const wxSize& size = wxSize(569, 358),
                              long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL);
    ~eBlinkersModuleDialogBase() override;

    wxTextCtrl* nameText = nullptr;
    // Left, right.
    wxChoice* pinChoice[2] = {};
    wxButton* settingsButton[2] = {};
    wxStaticText* limitsText[2] = {};
    // Left, right, hazard.
    wxTextCtrl* inputText[3] = {};
    wxButton* selectButton[3] = {};
    wxChoice* inputTypeChoice[3] = {};
    wxSpinCtrlDouble* flashTimeSpin = nullptr;
    wxButton* okButton = nullptr;
    wxButton* cancelButton = nullptr;

protected:
    virtual void onSideChoice(wxCommandEvent& event) { event.Skip(); }
    virtual void editOutput(int side) { (void)side; }
    virtual void onOk(wxCommandEvent& event) { event.Skip(); }

    wxBoxSizer* mainSizer = nullptr;

private:
    void sideChoiceRouted(wxCommandEvent& event) { onSideChoice(event); }
    void leftSettingsRouted(wxCommandEvent&) { editOutput(0); }
    void rightSettingsRouted(wxCommandEvent&) { editOutput(1); }
    void okRouted(wxCommandEvent& event) { onOk(event); }

    wxDECLARE_EVENT_TABLE();
};
