/*
 * Declares a form whose control pointers are public, so a derived class and its helpers can fill
 * and read them directly. The constructor creates the controls and sets the pointers; as child
 * windows they belong to the dialog and must not be deleted through these members. User actions
 * arrive through the event table at the virtual handlers below, and a derived class overrides
 * those it wants to act on.
 */
#pragma once
// The wipers module dialog's form: name, the two motor outputs, the park switch, the brake
// timings, the single-swipe input and the selector input with its eight position rows.
#include <wx/dialog.h>

class wxBoxSizer;
class wxButton;
class wxChoice;
class wxSpinCtrlDouble;
class wxStaticText;
class wxTextCtrl;

// Each button needs its own id, as the event table tells them apart by it. The values stay below
// the range wxWidgets reserves for stock ids such as wxID_OK.
enum eWipersModuleDialogIds : int {
    wipersInfoButtonId = 1000,
    wipersSlowSettingsId = 1001,
    wipersFastSettingsId = 1002,
    wipersParkChannelId = 1003,
    wipersSingleChannelId = 1004,
    wipersMultipleChannelId = 1005,
};

class eWipersModuleDialogBase : public wxDialog {
public:
    // Sizes the five parallel arrays below and bounds the loop that fills them; one index means
    // the same row in each.
    static constexpr int rotaryRows = 8;

    eWipersModuleDialogBase(wxWindow* parent, wxWindowID id, const wxString& title,
                            const wxPoint& position = wxDefaultPosition, const wxSize& size = wxSize(599, 635),
                            long style = wxDEFAULT_DIALOG_STYLE | wxTAB_TRAVERSAL);
    ~eWipersModuleDialogBase() override;

    wxBoxSizer* m_mainSizer = nullptr;
    wxTextCtrl* m_name = nullptr;
    wxButton* m_info = nullptr;
    wxStaticText* m_slowLabel = nullptr;
    wxStaticText* m_fastLabel = nullptr;
    wxChoice* m_slowPin = nullptr;
    wxChoice* m_fastPin = nullptr;
    wxButton* m_slowSettings = nullptr;
    wxButton* m_fastSettings = nullptr;
    wxStaticText* m_slowLimits = nullptr;
    wxStaticText* m_fastLimits = nullptr;
    wxChoice* m_parkType = nullptr;
    wxStaticText* m_parkPinLabel = nullptr;
    wxChoice* m_parkPin = nullptr;
    wxStaticText* m_pullLabel = nullptr;
    wxChoice* m_pull = nullptr;
    wxStaticText* m_parkChannelLabel = nullptr;
    wxTextCtrl* m_parkChannel = nullptr;
    wxButton* m_parkChannelButton = nullptr;
    wxBoxSizer* m_brakeDelayRow = nullptr;
    wxStaticText* m_brakeDelayLabel = nullptr;
    wxSpinCtrlDouble* m_brakeDelay = nullptr;
    wxSpinCtrlDouble* m_brakeTime = nullptr;
    wxTextCtrl* m_singleChannel = nullptr;
    wxButton* m_singleChannelButton = nullptr;
    wxTextCtrl* m_multipleChannel = nullptr;
    wxButton* m_multipleChannelButton = nullptr;
    wxBoxSizer* m_rotarySizer[rotaryRows] = {};
    wxStaticText* m_rotaryLabel[rotaryRows] = {};
    wxChoice* m_rotaryMode[rotaryRows] = {};
    wxStaticText* m_rotaryDelayLabel[rotaryRows] = {};
    wxSpinCtrlDouble* m_rotaryDelay[rotaryRows] = {};
    wxButton* m_ok = nullptr;
    wxButton* m_cancel = nullptr;

protected:
    // Skip leaves the event unhandled, so wxWidgets goes on looking for a handler. For onOk this
    // means the standard OK handling of wxDialog still runs; an override that does not skip has to
    // end the dialog itself.
    virtual void onInfoButton(wxCommandEvent& event) { event.Skip(); }
    virtual void onChoiceChanged(wxCommandEvent& event) { event.Skip(); }
    virtual void onSlowSettings(wxCommandEvent& event) { event.Skip(); }
    virtual void onFastSettings(wxCommandEvent& event) { event.Skip(); }
    virtual void onParkChannelButton(wxCommandEvent& event) { event.Skip(); }
    virtual void onSingleChannelButton(wxCommandEvent& event) { event.Skip(); }
    virtual void onTextEnter(wxCommandEvent& event) { event.Skip(); }
    virtual void onMultipleChannelButton(wxCommandEvent& event) { event.Skip(); }
    virtual void onOk(wxCommandEvent& event) { event.Skip(); }

private:
    wxDECLARE_EVENT_TABLE();
};
