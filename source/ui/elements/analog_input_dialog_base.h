/*
 * Separates layout from behaviour: the event table calls protected virtual handlers, while a
 * derived dialog works on the public control pointers directly. Those pointers don't own anything,
 * since the window deletes its children and sizers.
 */
#pragma once
// The form of the analog input dialog: its controls and empty handlers.
#include <wx/dialog.h>
#include <wx/spinctrl.h>

class wxBoxSizer;
class wxButton;
class wxChoice;
class wxSizer;
class wxStaticText;
class wxTextCtrl;
class eTable3D;

class eAnalogInputDialogBase : public wxDialog {
public:
    static constexpr int decimalsId = 1000;
    static constexpr int wizardButtonId = 1001;

    eAnalogInputDialogBase(wxWindow* parent, wxWindowID id, const wxString& title,
                           const wxPoint& position = wxDefaultPosition, const wxSize& size = wxSize(368, 452),
                           long style = wxDEFAULT_DIALOG_STYLE | wxTAB_TRAVERSAL);
    ~eAnalogInputDialogBase() override;

    wxTextCtrl* m_name;
    wxChoice* m_pin;
    wxChoice* m_type;
    wxChoice* m_pull;
    wxChoice* m_quantity;
    wxChoice* m_unit;
    wxSpinCtrl* m_decimals;
    wxStaticText* m_upperLabel;
    wxSpinCtrlDouble* m_upperThreshold;
    wxSpinCtrlDouble* m_upperTime;
    wxStaticText* m_lowerLabel;
    wxSpinCtrlDouble* m_lowerThreshold;
    wxSpinCtrlDouble* m_lowerTime;
    wxSpinCtrlDouble* m_minValue;
    wxSpinCtrlDouble* m_minVoltage;
    wxSpinCtrlDouble* m_maxValue;
    wxSpinCtrlDouble* m_maxVoltage;
    wxButton* m_wizard;
    eTable3D* m_grid;
    wxBoxSizer* m_mainSizer;
    wxBoxSizer* m_quantityRow;
    wxBoxSizer* m_unitRow;
    wxBoxSizer* m_decimalRow;
    wxBoxSizer* m_switchGroup;
    wxBoxSizer* m_scaleGroup;
    wxBoxSizer* m_tableGroup;

protected:
    // The default handlers skip the event so that wxDialog still processes it, which is what
    // closes the dialog on OK or Cancel. An override that doesn't skip has to end the dialog
    // itself.
    virtual void onChoice(wxCommandEvent& event) { event.Skip(); }
    virtual void onDecimalsChanged(wxSpinEvent& event) { event.Skip(); }
    virtual void onDecimalsChanged(wxCommandEvent& event) { event.Skip(); }
    virtual void onWizardButton(wxCommandEvent& event) { event.Skip(); }
    virtual void onCancel(wxCommandEvent& event) { event.Skip(); }
    virtual void onOk(wxCommandEvent& event) { event.Skip(); }

private:
    // Separately named forwarders give each event table entry a member that isn't overloaded, and
    // pick the onDecimalsChanged overload by event type.
    void decimalsSpin(wxSpinEvent& event) { onDecimalsChanged(event); }
    void decimalsText(wxCommandEvent& event) { onDecimalsChanged(event); }
    wxDECLARE_EVENT_TABLE();
};
