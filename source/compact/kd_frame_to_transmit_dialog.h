#pragma once
// Edits a copy of one Transmit entry; after OK (5100) the caller takes the copy back.
// The identifier and data fields take hexadecimal digits only.
#include "model/compact/kd_frame_entry.h"
#include "compact/kd_frame_to_transmit_dialog_base.h"

class wxChildFocusEvent;
class wxKeyEvent;

class eKDFrameToTransmitDialog : public eKDFrameToTransmitDialogBase {
public:
    // Name under which the dialog passes the prompt service's showModal.
    static const wxString promptName;  // "frameToTransmit"

    eKDFrameToTransmitDialog(wxWindow* parent, const eKDFrameEntry& entry);

    const eKDFrameEntry& getEntry() const { return entry; }

protected:
    void onIdText(wxCommandEvent& event) override;
    void onLengthSpin(wxSpinEvent& event) override;
    void onLengthText(wxCommandEvent& event) override;
    void onDataText(wxCommandEvent& event) override;
    void onCycle(wxCommandEvent& event) override;
    void onManual(wxCommandEvent& event) override;
    void onExtended(wxCommandEvent& event) override;
    void onRemoteRequest(wxCommandEvent& event) override;
    void onCancel(wxCommandEvent& event) override;
    void onOk(wxCommandEvent& event) override;
    virtual void onHexChar(wxKeyEvent& event);
    virtual void onChildFocus(wxChildFocusEvent& event);

private:
    void updateDataFields();
    void endWith(int code);

    eKDFrameEntry entry;

    wxDECLARE_EVENT_TABLE();
};

// The hexadecimal digits of the text, other characters dropped.
wxString keepHexDigits(const wxString& text);
// The text read as a hexadecimal number; text that is not hexadecimal reads as 0.
uint32_t readHexText(const wxString& text);
