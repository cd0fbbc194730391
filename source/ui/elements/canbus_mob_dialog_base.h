/*
 * Declares the form on its own, so that layout and event routing stay apart from the logic in the
 * derived dialog. The constructor assigns every control pointer, and a derived class reacts by
 * overriding the handlers.
 */
#pragma once
// The form of the CAN message object dialog: its controls and empty handlers.
#include <wx/dialog.h>
#include <wx/spinctrl.h>

class wxBoxSizer;
class wxCheckBox;
class wxChoice;
class wxSizer;
class wxStaticText;
class wxTextCtrl;

class eCanbusMobDialogBase : public wxDialog {
public:
    // Fixed window IDs for the controls that the event table tells apart; the values must stay
    // distinct within the dialog.
    static constexpr int baseIdId = 1000;
    static constexpr int muxStartId = 1001;
    static constexpr int bitCountId = 1002;
    static constexpr int startBitId = 1003;
    static constexpr int liveCaptureId = 1005;
    // Sizes the row arrays and equals the largest entry of the size choice.
    static constexpr int frameRows = 8;

    eCanbusMobDialogBase(wxWindow* parent, wxWindowID id, const wxString& title,
                         const wxPoint& position = wxDefaultPosition, const wxSize& size = wxSize(445, 620),
                         long style = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL);
    ~eCanbusMobDialogBase() override;

    // The controls belong to their parent windows and are deleted with them, so these pointers
    // must not be deleted here.
    wxTextCtrl* m_name;
    wxChoice* m_canbus;
    wxSpinCtrl* m_baseId;
    wxChoice* m_idType;
    // Row sizers are kept so that a row can be hidden as a whole, label included.
    wxSizer* m_typeRow;
    wxChoice* m_type;
    wxSizer* m_muxStartRow;
    wxSpinCtrl* m_muxStart;
    wxSizer* m_muxTypeRow;
    wxChoice* m_muxType;
    wxSizer* m_endianRow;
    wxChoice* m_endian;
    wxSizer* m_bitCountRow;
    wxSpinCtrl* m_bitCount;
    wxSizer* m_startBitRow;
    wxSpinCtrl* m_startBit;
    wxChoice* m_size;
    wxSpinCtrlDouble* m_timeout;
    wxCheckBox* m_liveCapture;
    wxBoxSizer* m_framesSizer;
    wxSizer* m_rowSizer[frameRows];
    wxStaticText* m_rowLabel[frameRows];
    wxTextCtrl* m_rowLength[frameRows];
    wxTextCtrl* m_rowData[frameRows][8];
    wxTextCtrl* m_rowFrequency[frameRows];
    wxBoxSizer* m_mainSizer;

protected:
    // By default each handler skips its event, so one that isn't overridden leaves the toolkit's
    // own processing in place.
    virtual void onChoice(wxCommandEvent& event) { event.Skip(); }
    virtual void onBaseIdSpin(wxSpinEvent& event) { event.Skip(); }
    virtual void onBaseIdText(wxCommandEvent& event) { event.Skip(); }
    virtual void onMuxSpin(wxSpinEvent& event) { event.Skip(); }
    virtual void onMuxText(wxCommandEvent& event) { event.Skip(); }
    virtual void onLiveCapture(wxCommandEvent& event) { event.Skip(); }
    virtual void onCancel(wxCommandEvent& event) { event.Skip(); }
    virtual void onOK(wxCommandEvent& event) { event.Skip(); }

private:
    wxDECLARE_EVENT_TABLE();
};
