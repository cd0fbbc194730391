/*
 * Declares a wxDialog whose constructor creates every control and row sizer, so the pointers are
 * all set before a derived constructor's body runs. Controls are public, so helpers outside the
 * class can work on them directly, while sizers and handlers are kept for derived classes. A click
 * travels from the static event table to a private forwarder and from there to the virtual
 * handler, whose default skips the event and lets wxWidgets carry on with it.
 */
#pragma once
// The form of the power output dialog: name, pins, currents, retries, PWM, what switches the
// output, OK and Cancel. It builds the controls and routes their events to virtual handlers.
#include <wx/dialog.h>

// Only pointers to these classes are held here, so declarations are enough; code that calls into a
// control has to include its wx header itself.
class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxListBox;
class wxRadioButton;
class wxSpinCtrl;
class wxSpinCtrlDouble;
class wxStaticLine;
class wxStaticText;
class wxTextCtrl;

// Holds no output data and applies no rules between controls: checking a box or picking a radio
// button shows or enables nothing until a derived class overrides the handler.
class eOutputEditorDialogBase : public wxDialog {
public:
    // Values run on from 1000, so idRetryForever is 1001 and idFormulaControl 1011. A name
    // inserted in the middle shifts all those after it. Only controls that need a fixed id are
    // listed; the others are created with wxID_ANY.
    enum {
        idRetryCount = 1000,
        idRetryForever,
        idPwmConfiguration,
        idFrequencyChannelButton,
        idSoftStart,
        idDutyCycle,
        idDcButton,
        idDefaultControl,
        idOnOff,
        idChannelControl,
        idChannelButton,
        idFormulaControl,
    };

    // The default style has no wxRESIZE_BORDER, so the user can't stretch the dialog, and the
    // starting size has to hold all sections unless code resizes it.
    eOutputEditorDialogBase(wxWindow* parent, wxWindowID id, const wxString& title,
                            const wxPoint& position = wxDefaultPosition, const wxSize& size = wxSize(512, 748),
                            long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL);
    ~eOutputEditorDialogBase() override;

    // The dialog is the parent of all these windows and deletes them; the pointers are for access
    // only and must not be deleted or used after the dialog is gone.
    wxStaticText* nameLabel = nullptr;
    wxTextCtrl* nameText = nullptr;
    wxStaticText* pinCountLabel = nullptr;
    wxChoice* pinCount = nullptr;
    // Filled in the order shown on screen, left to right, after the pin count.
    wxChoice* pinChoice[3] = {};
    wxStaticText* inrushCurrentLabel = nullptr;
    wxSpinCtrlDouble* inrushCurrentSpin = nullptr;
    wxStaticText* inrushTimeLabel = nullptr;
    wxSpinCtrlDouble* inrushTimeSpin = nullptr;
    wxStaticText* maxCurrentLabel = nullptr;
    wxSpinCtrlDouble* maxCurrentSpin = nullptr;
    wxStaticText* minCurrentLabel = nullptr;
    wxSpinCtrlDouble* minCurrentSpin = nullptr;
    wxRadioButton* retryCountRadio = nullptr;
    wxSpinCtrl* retryCountSpin = nullptr;
    wxRadioButton* retryForeverRadio = nullptr;
    wxStaticText* retryDelayLabel = nullptr;
    wxSpinCtrlDouble* retryDelaySpin = nullptr;
    wxCheckBox* pwmCheck = nullptr;
    wxStaticText* frequencyLabel = nullptr;
    wxSpinCtrl* frequencySpin = nullptr;
    wxTextCtrl* frequencyChannelText = nullptr;
    wxButton* frequencyChannelButton = nullptr;
    wxCheckBox* softStartCheck = nullptr;
    wxStaticText* durationLabel = nullptr;
    wxSpinCtrl* durationSpin = nullptr;
    wxCheckBox* dutyCycleCheck = nullptr;
    wxStaticText* dcLabel = nullptr;
    wxTextCtrl* dcText = nullptr;
    wxButton* dcButton = nullptr;
    wxStaticText* outOfLabel = nullptr;
    wxSpinCtrl* outOfSpin = nullptr;
    wxRadioButton* defaultRadio = nullptr;
    wxCheckBox* onOffCheck = nullptr;
    wxRadioButton* channelRadio = nullptr;
    wxTextCtrl* channelText = nullptr;
    wxButton* channelButton = nullptr;
    wxRadioButton* formulaRadio = nullptr;
    wxStaticText* moreText = nullptr;
    wxListBox* operationList = nullptr;
    wxButton* addButton = nullptr;
    wxButton* deleteButton = nullptr;
    wxButton* editButton = nullptr;
    wxButton* moveUpButton = nullptr;
    wxButton* moveDownButton = nullptr;
    wxButton* deleteAllButton = nullptr;
    wxStaticLine* bottomLine = nullptr;
    wxButton* okButton = nullptr;
    wxButton* cancelButton = nullptr;

protected:
    // Called for the pin count as well as for each pin choice.
    virtual void onPinChoice(wxCommandEvent& event) { event.Skip(); }
    virtual void onRetryCount(wxCommandEvent& event) { event.Skip(); }
    virtual void onRetryForever(wxCommandEvent& event) { event.Skip(); }
    virtual void onPwmConfiguration(wxCommandEvent& event) { event.Skip(); }
    virtual void onSoftStart(wxCommandEvent& event) { event.Skip(); }
    virtual void onDutyCycle(wxCommandEvent& event) { event.Skip(); }
    virtual void onDefaultControl(wxCommandEvent& event) { event.Skip(); }
    virtual void onChannelControl(wxCommandEvent& event) { event.Skip(); }
    virtual void onFormulaControl(wxCommandEvent& event) { event.Skip(); }
    // The default lets the event reach wxDialog, which validates and then closes the dialog with
    // the affirmative id. An override that doesn't skip keeps the dialog open, which is how input
    // can be refused, and must end the dialog itself when the input is accepted.
    virtual void onOk(wxCommandEvent& event) { event.Skip(); }

    // Root of the sizer tree, owned by the dialog once set; the sizers below belong to it,
    // directly or through controlSection.
    wxBoxSizer* mainSizer = nullptr;
    // Rows whose first column loadOutput widens, and the sections updateSections shows.
    wxBoxSizer* retryCountRow = nullptr;
    wxBoxSizer* retryForeverRow = nullptr;
    wxBoxSizer* retryDelayRow = nullptr;
    wxBoxSizer* frequencyRow = nullptr;
    wxBoxSizer* softStartRow = nullptr;
    wxBoxSizer* dutyCycleRow = nullptr;
    wxBoxSizer* controlSection = nullptr;
    wxBoxSizer* defaultRow = nullptr;
    wxBoxSizer* channelRow = nullptr;
    wxBoxSizer* formulaRow = nullptr;
    wxBoxSizer* listButtons = nullptr;
    wxBoxSizer* pinRow = nullptr;

private:
    void pinChoiceRouted(wxCommandEvent& event) { onPinChoice(event); }
    void retryCountRouted(wxCommandEvent& event) { onRetryCount(event); }
    void retryForeverRouted(wxCommandEvent& event) { onRetryForever(event); }
    void pwmConfigurationRouted(wxCommandEvent& event) { onPwmConfiguration(event); }
    void softStartRouted(wxCommandEvent& event) { onSoftStart(event); }
    void dutyCycleRouted(wxCommandEvent& event) { onDutyCycle(event); }
    void defaultControlRouted(wxCommandEvent& event) { onDefaultControl(event); }
    void channelControlRouted(wxCommandEvent& event) { onChannelControl(event); }
    void formulaControlRouted(wxCommandEvent& event) { onFormulaControl(event); }
    void okRouted(wxCommandEvent& event) { onOk(event); }
    // Skipping keeps the click unhandled here, so the search for a handler goes on past this
    // table.
    void passOnRouted(wxCommandEvent& event) { event.Skip(); }
    // The macro changes the access level for whatever follows it, so it belongs at the end of the
    // class.
    wxDECLARE_EVENT_TABLE();
};
