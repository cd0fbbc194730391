#pragma once
// The form of the CAN export dialog: its controls and empty handlers.
#include <wx/dialog.h>
#include <wx/spinctrl.h>

class wxBoxSizer;
class wxButton;
class wxChoice;
class wxSizer;
class wxStaticText;
class wxTextCtrl;

class eCanbusExportDialogBase : public wxDialog {
public:
    static constexpr int idSpinId = 1000;
    static constexpr int dlcId = 1001;
    static constexpr int triggerButtonId = 1002;
    static constexpr int saveCanxId = 1019;
    static constexpr int rows = 8;
    // Row k's ellipsis button and custom multiplier field: 1003 + 2k and 1004 + 2k.
    static constexpr int rowButtonId(int k) { return 1003 + 2 * k; }
    static constexpr int rowCustomId(int k) { return 1004 + 2 * k; }

    eCanbusExportDialogBase(wxWindow* parent, wxWindowID id, const wxString& title,
                            const wxPoint& position = wxDefaultPosition, const wxSize& size = wxSize(585, 443),
                            long style = wxDEFAULT_DIALOG_STYLE | wxTAB_TRAVERSAL);
    ~eCanbusExportDialogBase() override;

    wxTextCtrl* m_name;
    wxChoice* m_canbus;
    wxSpinCtrl* m_id;
    wxChoice* m_idType;
    wxStaticText* m_dlcLabel;
    wxSpinCtrl* m_dlc;
    wxStaticText* m_modeLabel;
    wxChoice* m_mode;
    wxStaticText* m_frequencyLabel;
    wxSpinCtrl* m_frequency;
    wxStaticText* m_edgeLabel;
    wxChoice* m_edge;
    wxStaticText* m_triggerLabel;
    wxTextCtrl* m_trigger;
    wxButton* m_triggerButton;
    wxStaticText* m_rowLabel[rows];
    wxChoice* m_format[rows];
    wxTextCtrl* m_channel[rows];
    wxButton* m_channelButton[rows];
    wxChoice* m_multiplier[rows];
    wxSpinCtrl* m_custom[rows];
    wxButton* m_saveCanx;
    wxBoxSizer* m_mainSizer;

protected:
    virtual void onChoice(wxCommandEvent& event) { event.Skip(); }
    virtual void onDlcSpin(wxSpinEvent& event) { event.Skip(); }
    virtual void onDlcText(wxCommandEvent& event) { event.Skip(); }
    virtual void onSelectChannel(wxCommandEvent& event) { event.Skip(); }
    virtual void onSaveCanx(wxCommandEvent& event) { event.Skip(); }
    virtual void onOk(wxCommandEvent& event) { event.Skip(); }

private:
    wxDECLARE_EVENT_TABLE();
};
