#pragma once
// The form of the keypad dialog: name, type, bus and identifier rows, a grid of twenty button
// cells, the export group, "Order buttons", OK and Cancel. The handlers are empty here.
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

class eCanbusKeyboardDialogBase : public wxDialog {
public:
    static constexpr int cells = 20;
    static constexpr int moreSettingsId = 1000;
    static constexpr int speedInfoId = 1001;
    static constexpr int firstKeyId = 1002;
    static constexpr int exportEnabledId = 1022;
    static constexpr int saveCanxId = 1023;
    static constexpr int orderButtonsId = 1024;

    eCanbusKeyboardDialogBase(wxWindow* parent, wxWindowID id, const wxString& title,
                              const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(784, 723),
                              long style = wxDEFAULT_DIALOG_STYLE | wxTAB_TRAVERSAL);
    ~eCanbusKeyboardDialogBase() override;

    // One button cell, a panel: LED squares, key icon and a blank line beside the name, mode,
    // states and image texts. The row is the panel's sizer.
    struct eCell {
        wxPanel* panel = nullptr;
        wxBoxSizer* row = nullptr;
        wxStaticText* led = nullptr;
        wxBitmapButton* key = nullptr;
        wxSizerItem* blank = nullptr;
        wxStaticText* name = nullptr;
        wxStaticText* mode = nullptr;
        wxStaticText* states = nullptr;
        wxStaticText* image = nullptr;
    };

    wxTextCtrl* nameText;
    wxStaticText* sizeLabel;
    wxChoice* typeChoice;
    wxButton* moreSettingsButton;
    wxButton* speedInfoButton;
    wxStaticText* canbusLabel;
    wxChoice* busChoice;
    wxStaticText* nodeLabel;
    wxSpinCtrl* nodeSpin;
    wxStaticText* idLabel;
    wxStaticText* idText;
    wxChoice* idChoice;
    wxFlexGridSizer* buttonGrid;
    eCell cell[cells];
    wxCheckBox* exportCheck;
    wxChoice* exportBusChoice;
    wxSpinCtrl* exportIdSpin;
    wxSpinCtrl* frequencySpin;
    wxButton* saveCanxButton;
    wxButton* orderButtonsButton;
    wxButton* okButton;
    wxButton* cancelButton;

    // The designed widths, scaled, or the controls' best widths where these are larger.
    void fitControlWidths();

protected:
    virtual void onChoice(wxCommandEvent& event) { event.Skip(); }
    virtual void onMoreSettings(wxCommandEvent& event) { event.Skip(); }
    virtual void onSpeedInfo(wxCommandEvent& event) { event.Skip(); }
    virtual void onSpin(wxSpinEvent& event) { event.Skip(); }
    virtual void onText(wxCommandEvent& event) { event.Skip(); }
    virtual void onTextEnter(wxCommandEvent& event) { event.Skip(); }
    virtual void onKeyButton(wxCommandEvent& event) { event.Skip(); }
    virtual void onExportEnabled(wxCommandEvent& event) { event.Skip(); }
    virtual void onSaveCanx(wxCommandEvent& event) { event.Skip(); }
    virtual void onOrderButtons(wxCommandEvent& event) { event.Skip(); }
    virtual void onOk(wxCommandEvent& event) { event.Skip(); }
};
