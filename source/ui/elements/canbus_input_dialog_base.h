/*
 * Holds what the form and its behaviour share: the identifiers matched by the event table, the
 * pointers to the controls and the virtual handlers. The constructor creates the controls and
 * fills every pointer; a derived dialog then works on them directly and overrides the handlers it
 * needs. A handler left alone passes its event on, so the form also works as a plain dialog by
 * itself.
 */
#pragma once
// The form of the CAN input dialog: its controls, their first states and empty handlers.
#include <wx/dialog.h>
#include <wx/spinctrl.h>

// These types appear only as pointers here, so a forward declaration is enough. The spin header is
// included because the inline handlers call Skip on wxSpinEvent, which needs the full type.
class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxRadioButton;
class wxSizer;
class wxStaticLine;
class wxStaticText;
class wxStdDialogButtonSizer;
class wxTextCtrl;

// Control pointers are public, so code outside the class can reach them too; the handlers are
// protected.
class eCanbusInputDialogBase : public wxDialog {
public:
    // The numbers run without gaps from 1000 to 1025, the last eight being the byte fields, so a
    // new identifier starts at 1026. Reusing a number would send the new control's events to an
    // existing handler.
    static constexpr int createNewId = 1000;
    static constexpr int overrideExistingId = 1001;
    static constexpr int overrideChannelButtonId = 1002;
    static constexpr int byteOffsetId = 1003;
    static constexpr int extractBitfieldId = 1004;
    static constexpr int bitCountId = 1005;
    static constexpr int bitPositionId = 1006;
    static constexpr int customBitCountId = 1007;
    static constexpr int startBitId = 1008;
    // The multiplier and the decimal places share one identifier, so do offset and default value.
    static constexpr int multiplierId = 1009;
    static constexpr int dividerId = 1010;
    // Used by two labels, those of the offset and of the default value.
    static constexpr int offsetLabelId = 1011;
    static constexpr int offsetId = 1012;
    static constexpr int timeoutPreviousId = 1013;
    static constexpr int timeoutSetValueId = 1014;
    static constexpr int timeoutValueId = 1015;
    static constexpr int testLengthId = 1016;
    static constexpr int liveCaptureId = 1017;
    static constexpr int firstTestByteId = 1018;  // bytes 0..7: 1018..1025

    eCanbusInputDialogBase(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& position,
                           const wxSize& size, long style);

    // The pointers have no initial values and are valid only once the constructor has run. They do
    // not own anything: windows are deleted by their parent and sizers by the sizer or window that
    // holds them, so never delete through them.
    wxBoxSizer* m_modeSizer;
    wxRadioButton* m_createNewRadio;
    wxRadioButton* m_overrideExistingRadio;
    wxBoxSizer* m_nameSizer;
    wxTextCtrl* m_nameText;
    wxBoxSizer* m_overrideSizer;
    wxStaticText* m_overrideChannelLabel;
    wxTextCtrl* m_overrideChannelText;
    wxButton* m_overrideChannelButton;
    wxChoice* m_messageObjectChoice;
    wxChoice* m_frameOffsetChoice;
    wxStaticText* m_messageIdLabel;
    wxChoice* m_typeChoice;
    wxChoice* m_dataFormatChoice;
    wxChoice* m_endianChoice;
    wxBoxSizer* m_standardLayoutSizer;
    wxSpinCtrl* m_byteOffsetSpin;
    wxCheckBox* m_extractBitfieldCheck;
    wxSpinCtrl* m_bitCountSpin;
    wxSpinCtrl* m_bitPositionSpin;
    wxBoxSizer* m_customLayoutSizer;
    wxSpinCtrl* m_customBitCountSpin;
    wxSpinCtrl* m_startBitSpin;
    wxSpinCtrl* m_multiplierSpin;
    wxSpinCtrl* m_dividerSpin;
    wxSpinCtrl* m_offsetSpin;
    wxStaticText* m_decimalPlacesLabel;
    wxSpinCtrl* m_decimalPlacesSpin;
    wxStaticText* m_decimalPlacesText;
    wxBoxSizer* m_quantitySizer;
    wxStaticText* m_quantityLabel;
    wxChoice* m_quantityChoice;
    wxBoxSizer* m_unitSizer;
    wxStaticText* m_unitLabel;
    wxChoice* m_unitChoice;
    wxBoxSizer* m_defaultValueSizer;
    wxSpinCtrl* m_defaultValueSpin;
    wxStaticLine* m_timeoutLine;
    wxStaticText* m_timeoutLabel;
    wxRadioButton* m_timeoutPreviousRadio;
    wxRadioButton* m_timeoutSetValueRadio;
    wxSpinCtrl* m_timeoutValueSpin;
    wxSpinCtrl* m_testLengthSpin;
    wxStaticText* m_testDataLabel;
    wxCheckBox* m_liveCaptureCheck;
    // Index i is data byte i, and its field has the identifier firstTestByteId + i.
    wxTextCtrl* m_testByteText[8];
    wxStaticText* m_resultLabel;
    wxStdDialogButtonSizer* m_buttonSizer;
    wxButton* m_buttonSizerOK;
    wxButton* m_buttonSizerCancel;

protected:
    // Each default body skips, so the event goes on to later table entries and then to wxDialog or
    // the parent class handling. An override that should add to this, not replace it, has to call
    // Skip as well.
    virtual void onCreateNewChannel(wxCommandEvent& event) { event.Skip(); }
    virtual void onOverrideExisting(wxCommandEvent& event) { event.Skip(); }
    virtual void onSelectOverrideChannel(wxCommandEvent& event) { event.Skip(); }
    virtual void onChoice(wxCommandEvent& event) { event.Skip(); }
    virtual void onByteOffsetSpin(wxSpinEvent& event) { event.Skip(); }
    virtual void onByteOffsetText(wxCommandEvent& event) { event.Skip(); }
    virtual void onExtractBitfield(wxCommandEvent& event) { event.Skip(); }
    virtual void onBitCountSpin(wxSpinEvent& event) { event.Skip(); }
    virtual void onBitCountText(wxCommandEvent& event) { event.Skip(); }
    virtual void onBitPositionSpin(wxSpinEvent& event) { event.Skip(); }
    virtual void onBitPositionText(wxCommandEvent& event) { event.Skip(); }
    virtual void onCustomBitCountSpin(wxSpinEvent& event) { event.Skip(); }
    virtual void onCustomBitCountText(wxCommandEvent& event) { event.Skip(); }
    virtual void onStartBitSpin(wxSpinEvent& event) { event.Skip(); }
    virtual void onStartBitText(wxCommandEvent& event) { event.Skip(); }
    virtual void onMultiplierSpin(wxSpinEvent& event) { event.Skip(); }
    virtual void onMultiplierText(wxCommandEvent& event) { event.Skip(); }
    virtual void onDividerSpin(wxSpinEvent& event) { event.Skip(); }
    virtual void onDividerText(wxCommandEvent& event) { event.Skip(); }
    virtual void onOffsetSpin(wxSpinEvent& event) { event.Skip(); }
    virtual void onOffsetText(wxCommandEvent& event) { event.Skip(); }
    // Shares its identifier with the multiplier handlers, which stand earlier in the table, so it
    // is reached only after onMultiplierSpin has skipped.
    virtual void onDecimalPlacesSpin(wxSpinEvent& event) { event.Skip(); }
    virtual void onDecimalPlacesText(wxCommandEvent& event) { event.Skip(); }
    virtual void onTimeoutUsePrevious(wxCommandEvent& event) { event.Skip(); }
    virtual void onTimeoutSetValue(wxCommandEvent& event) { event.Skip(); }
    virtual void onTimeoutValueSpin(wxSpinEvent& event) { event.Skip(); }
    virtual void onTimeoutValueText(wxCommandEvent& event) { event.Skip(); }
    virtual void onTestLengthSpin(wxSpinEvent& event) { event.Skip(); }
    virtual void onTestLengthText(wxCommandEvent& event) { event.Skip(); }
    virtual void onLiveCapture(wxCommandEvent& event) { event.Skip(); }
    // Serves all eight byte fields; the event's identifier says which one changed.
    virtual void onTestDataText(wxCommandEvent& event) { event.Skip(); }
    // Skipping leaves Cancel and OK to wxDialog, which closes the dialog and returns the button's
    // identifier from a modal run.
    virtual void onCancel(wxCommandEvent& event) { event.Skip(); }
    virtual void onOK(wxCommandEvent& event) { event.Skip(); }

private:
    // Keep this last: the macro contains access specifiers of its own, so members placed after it
    // would not stay private.
    wxDECLARE_EVENT_TABLE();
};
