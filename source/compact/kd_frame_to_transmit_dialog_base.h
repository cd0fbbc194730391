/*
 * Gives a derived dialog its controls as protected pointers and its events as protected virtual
 * handlers. A handler that is not overridden passes its event on with Skip, so wxWidgets goes on
 * with its own processing, such as closing the dialog on Cancel. A derived class overrides just
 * the handlers it needs and reads or fills the controls directly.
 */
#pragma once
// Form of the transmit frame dialog: identifier, length, eight data bytes, activation,
// message type and comment, OK and Cancel.
#include <wx/dialog.h>

class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxRadioButton;
class wxSpinCtrl;
class wxSpinEvent;
class wxStaticLine;
class wxStaticText;
class wxStdDialogButtonSizer;
class wxTextCtrl;

class eKDFrameToTransmitDialogBase : public wxDialog {
public:
    enum {
        idText = 1000,
        idLength = 1001,
        idData0 = 1002,  // .. 1009
        // Follows directly on the eight data identifiers 1002 to 1009, so a ninth data field would
        // collide with it.
        idCycle = 1010,
        idFrequency = 1011,
        idPaused = 1012,
        idManual = 1013,
        idExtended = 1014,
        idRemote = 1015,
        idComment = 1016,
    };

    // The default style has no wxRESIZE_BORDER, so the user cannot drag the dialog larger; a field
    // that needs more room must be widened by code.
    eKDFrameToTransmitDialogBase(wxWindow* parent, wxWindowID id = wxID_ANY,
                                 const wxString& title = "Edit transmit CAN frame",
                                 const wxPoint& position = wxDefaultPosition, const wxSize& size = wxSize(403, 320),
                                 long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL);
    ~eKDFrameToTransmitDialogBase() override;

protected:
    // The identifier and data fields as wide as their widest text needs (in the user's font);
    // true when one grew.
    bool widenFieldsToText();
    bool fieldsMeasured = false;

    virtual void onIdText(wxCommandEvent& event) { event.Skip(); }
    // Has no inline body because wxSpinEvent is only forward declared here, and calling Skip needs
    // the full type.
    virtual void onLengthSpin(wxSpinEvent& event);
    virtual void onLengthText(wxCommandEvent& event) { event.Skip(); }
    virtual void onDataText(wxCommandEvent& event) { event.Skip(); }
    virtual void onCycle(wxCommandEvent& event) { event.Skip(); }
    virtual void onManual(wxCommandEvent& event) { event.Skip(); }
    virtual void onExtended(wxCommandEvent& event) { event.Skip(); }
    virtual void onRemoteRequest(wxCommandEvent& event) { event.Skip(); }
    virtual void onCancel(wxCommandEvent& event) { event.Skip(); }
    virtual void onOk(wxCommandEvent& event) { event.Skip(); }

    // The windows among these are deleted by wxWidgets along with their parent, so they must not
    // be deleted by hand.
    wxBoxSizer* topSizer;
    wxStaticText* idLabel;
    wxTextCtrl* idField;
    wxStaticText* lengthLabel;
    wxSpinCtrl* lengthSpin;
    wxStaticText* dataLabel;
    wxTextCtrl* dataField[8];
    wxStaticText* byteNumber[8];
    wxStaticText* activationLabel;
    wxRadioButton* cycleRadio;
    wxStaticText* frequencyLabel;
    wxSpinCtrl* frequencySpin;
    wxStaticText* hzLabel;
    wxCheckBox* pausedCheck;
    wxRadioButton* manualRadio;
    wxStaticText* typeLabel;
    wxCheckBox* extendedCheck;
    wxCheckBox* remoteCheck;
    wxStaticText* commentLabel;
    wxTextCtrl* commentField;
    wxStaticLine* staticLine;
    wxStdDialogButtonSizer* buttonSizer;
    wxButton* okButton;
    wxButton* cancelButton;

private:
    wxDECLARE_EVENT_TABLE();
};
