/*
 * Declares the dialog class that joins the form, the log listener and the element dialog
 * interface, along with the function that runs it. The private state falls into three groups: the
 * element being edited, the latest record of each frame row waiting to be shown, and flags that
 * hold back events, repeated messages and repeated flushes.
 */
#pragma once
// The CAN message object dialog: edits one message object in place, sends every change to the
// device and shows the frames the device receives with it, row by row.
#include "model/projectitems/canbus_mob_rules.h"
#include "core/log/log_store.h"
#include "ui/canbusideditor/canbus_id_controls.h"
#include "ui/element_toolbar.h"
#include "ui/elements/canbus_mob_dialog_base.h"

#include <cstdint>

class eCanbusMobAdapter;

class eCanbusMobDialog : public eCanbusMobDialogBase, public eILogBlobListener, public eIElementDialog {
public:
    static constexpr int saveCanxToolId = 25102;

    eCanbusMobDialog(wxWindow* parent, const wxString& title);
    // Stops capturing whichever way the dialog ends.
    ~eCanbusMobDialog() override;

    void setElement(eCanbusMobAdapter* adapter, int32_t index, int32_t elementData, bool reload);

    bool validate() override;
    // Targets the adapter given to setElement; of the arguments only elementData is used.
    void saveElement(eCustomAdapter* adapter, int32_t index, int32_t elementData);
    void loadElement(bool reload) override;
    void onLogBlob(uint8_t type, const uint8_t* data, int length) override;

    // Reflects the widgets, including edits not yet stored.
    eCanbusMuxSettings readMuxSettings() const;
    bool isCapturing() const { return capturing; }
    int shownRows() const { return rowsShown; }
    wxToolBar* toolBar() const { return toolBarHelper.toolBar; }
    // The modal result: 5100 after OK, 5005 otherwise.
    int runElementDialog();

protected:
    void onChoice(wxCommandEvent& event) override;
    void onBaseIdSpin(wxSpinEvent& event) override;
    void onBaseIdText(wxCommandEvent& event) override;
    void onMuxSpin(wxSpinEvent& event) override;
    void onMuxText(wxCommandEvent& event) override;
    void onCancel(wxCommandEvent& event) override;
    void onOK(wxCommandEvent& event) override;
    void onSaveCanx(wxCommandEvent& event);
    void onClose(wxCloseEvent& event);

private:
    void initFrameRows();
    void updateMuxRows();
    void applyIdentifier();
    void uploadElement(bool showMessage);
    void refreshFrames();
    void onTypeChoice();
    void updateFrameLabels();
    void showRows(int n);
    void onIdentifierChanged();
    void stopCapture();
    void showCapturedRows();
    uint32_t selectedType() const;
    bool isMultiplexed() const;
    uint16_t configVersion() const;
    wxString maximumMessage() const;

    eCanbusMobAdapter* adapter = nullptr;
    // Position within the adapter; firstVariableIndex is added to it to address the memory map.
    int32_t index = -1;
    // Passed to the entries' getters and setters to pick this element's values.
    int32_t data = 0;
    eCanbusIdControls idControls;
    eToolBarHelper toolBarHelper;
    eMobCaptureRecord lastFrame[frameRows];
    // Seconds from the latest upload to the arrival of the row's last record.
    double frameSeconds[frameRows] = {};
    // Marks rows with a record not yet shown; showCapturedRows clears it.
    bool rowDirty[frameRows] = {};
    // True while a showCapturedRows call is queued, so a burst of records queues just one.
    bool flushPending = false;
    uint64_t uploadStart = 0;
    bool capturing = false;
    // Allows the message about too many objects once per dialog.
    bool maximumArmed = true;
    bool loading = false;
    // Number of visible frame rows; -1 before the first showRows call.
    int rowsShown = -1;

    wxDECLARE_EVENT_TABLE();
};

// The entry point the message object adapter reaches through installCanbusMobDialog.
int showCanbusMobDialog(eCanbusMobAdapter& adapter, bool isNew, int32_t i, const wxString& title);
