#pragma once
// The generated form of the keypad emulator: type and CAN ID rows, the two brightness values,
// a grid of twenty key cells and the OK button.
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

class eKeypadEmulatorDialogBase : public wxDialog {
public:
    static constexpr int keyCells = 20;
    static constexpr int firstKeyId = 1000;
    static constexpr int okId = 5100;

    eKeypadEmulatorDialogBase(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = "Keypad Emulator",
                              const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(784, 663),
                              long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL);
    ~eKeypadEmulatorDialogBase() override;

protected:
    wxStaticText* sizeLabel;
    wxChoice* typeChoice;
    wxStaticText* backlightLabel;
    wxStaticText* backlightValue;
    wxStaticText* keyBrightnessLabel;
    wxStaticText* keyBrightnessValue;
    wxStaticText* canIdLabel;
    wxSpinCtrl* canIdControl;
    wxChoice* versionChoice;
    wxFlexGridSizer* keyGrid;
    wxButton* okButton;

    // Per key cell.
    wxStaticText* ledLine[keyCells];
    wxBitmapButton* keyButton[keyCells];
    wxStaticText* blankLabel[keyCells];
    wxStaticText* nameLabel[keyCells];
    wxStaticText* modeLabel[keyCells];
    wxStaticText* stateLabel[keyCells];
    wxStaticText* imageNumberLabel[keyCells];
    // Owned here: taken out of the grid and put back whenever the layout changes.
    wxBoxSizer* cellSizer[keyCells];

    virtual void onChoice(wxCommandEvent& event) { event.Skip(); }
    virtual void onSpin(wxSpinEvent& event) { event.Skip(); }
    virtual void onText(wxCommandEvent& event) { event.Skip(); }
    virtual void onTextEnter(wxCommandEvent& event) { event.Skip(); }
    virtual void onKeyButton(wxCommandEvent& event) { event.Skip(); }
    virtual void onOk(wxCommandEvent& event) { event.Skip(); }

    // Takes every cell out of the grid, last to first; the cells stay alive.
    void detachAllCells();
};
