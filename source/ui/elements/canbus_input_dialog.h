/*
 * Declares the working half of a two-class dialog: the base class builds the controls and its
 * event table calls virtual handlers, many of which are overridden here. The element to edit is
 * not a constructor argument; it comes in through initialize, and m_adapter is null before that.
 * User edits, log blobs, a chosen channel and a changed unit arrive as separate callbacks, so what
 * must last from one to the next is held in members such as the test frame and the capture flag.
 */
#pragma once
// The CAN input dialog: edits one CAN input, decodes a test frame with its settings as they are
// edited and, while "Live Capture" is on, takes the frames the device receives as the test frame.
#include "model/projectitems/canbus_input_preview.h"
#include "core/log/log_store.h"
#include "ui/element_members.h"
#include "ui/element_toolbar.h"
#include "ui/elements/canbus_input_dialog_base.h"
#include "ui/quantity_unit_helper.h"
#include "ui/select_channel_controller.h"

#include <cstdint>
#include <memory>

class wxConfigBase;
class eCanbusInputAdapter;
class eCanbusMobAdapter;
class eMemoryMapEntry;

class eCanbusInputDialog : public eCanbusInputDialogBase,
                           public eILogBlobListener,
                           public eIElementDialog,
                           public eIToolBarXmlSerializer,
                           public eISelectChannelControllerListener,
                           public eIUnitChangedListener {
public:
    eCanbusInputDialog(wxWindow* parent, const wxString& title);
    // Stops a capture still running: the listener is cleared and the device told.
    ~eCanbusInputDialog() override;

    void initialize(eCanbusInputAdapter* adapter, int32_t elementNumber, int32_t elementData, bool isNew);
    bool validate() override;
    void saveElement();
    void loadElement(bool clearSelection) override;
    void controlsRestored() override;
    void writeParameters(wxXmlNode* root) override;
    bool readParameters(wxXmlNode* root) override;
    void onLogBlob(uint8_t kind, const uint8_t* data, int count) override;
    void onChannelSelected(uint16_t code, int32_t cookie) override;
    void onUnitChanged() override;

    bool isCapturing() const { return m_capturing; }
    // Returns a reference to the live member, not a snapshot: it follows later changes and must
    // not be kept beyond the dialog's life.
    const eCanInputTestFrame& testFrame() const { return m_testFrame; }
    wxToolBar* toolBar() const { return m_toolBarHelper.toolBar; }
    // 5100 after OK, 5101 otherwise.
    int runElementDialog();

protected:
    // An override replaces a base body that does nothing but event.Skip(), so an override that
    // does not skip ends the event here.
    void onCreateNewChannel(wxCommandEvent& event) override;
    void onOverrideExisting(wxCommandEvent& event) override;
    // The base table sends all seven choice controls here under wxID_ANY; only the event object
    // tells them apart.
    void onChoice(wxCommandEvent& event) override;
    void onByteOffsetSpin(wxSpinEvent& event) override;
    void onByteOffsetText(wxCommandEvent& event) override;
    void onExtractBitfield(wxCommandEvent& event) override;
    void onBitCountSpin(wxSpinEvent& event) override;
    void onBitCountText(wxCommandEvent& event) override;
    void onBitPositionSpin(wxSpinEvent& event) override;
    void onBitPositionText(wxCommandEvent& event) override;
    void onCustomBitCountSpin(wxSpinEvent& event) override;
    void onCustomBitCountText(wxCommandEvent& event) override;
    void onStartBitSpin(wxSpinEvent& event) override;
    void onStartBitText(wxCommandEvent& event) override;
    // The multiplier and decimal places spins carry one identifier, so in the base table this
    // handler comes first for both, and onDecimalPlacesSpin runs only if this one skips.
    void onMultiplierSpin(wxSpinEvent& event) override;
    void onMultiplierText(wxCommandEvent& event) override;
    void onDividerSpin(wxSpinEvent& event) override;
    void onDividerText(wxCommandEvent& event) override;
    // Also receives the default value spin, which is created with the same identifier as the
    // offset spin.
    void onOffsetSpin(wxSpinEvent& event) override;
    void onOffsetText(wxCommandEvent& event) override;
    void onDecimalPlacesSpin(wxSpinEvent& event) override;
    void onDecimalPlacesText(wxCommandEvent& event) override;
    void onTestLengthSpin(wxSpinEvent& event) override;
    void onTestLengthText(wxCommandEvent& event) override;
    void onLiveCapture(wxCommandEvent& event) override;
    void onTestDataText(wxCommandEvent& event) override;
    // The default closing done by wxDialog on Cancel and OK happens only if the handler skips; one
    // that does not skip has to end the dialog itself.
    void onCancel(wxCommandEvent& event) override;
    void onOK(wxCommandEvent& event) override;
    // The base table has no entries for these four.
    virtual void onMessageObjectChanged();
    virtual void onFrameOffsetChanged();
    virtual void onEndianChanged();
    virtual void onDataFormatChanged();

private:
    // Ordinary key events stay with the focused window and do not climb to the dialog, so this has
    // to be bound to the byte fields themselves. Child focus events do climb.
    void onTestByteChar(wxKeyEvent& event);
    void onChildFocus(wxChildFocusEvent& event);
    eMemoryMapEntry* member(const char* id) const;
    bool isPlaceholder(const char* id) const;
    int32_t raw(const char* id) const;
    eCanbusMobAdapter* messageObjects() const;
    bool loadTestFrameSettings();
    void saveTestFrameSettings();
    void showTestBytes();
    void fillMessageObjectChoice();
    void fillFrameOffsetChoice(int messageObject, int frameOffset);
    void clearFrameOffsets();
    void showFrameId(uint32_t identifier);
    void setCreateNewMode(bool create);
    void limitBitPosition();
    void limitBitCount();
    void updateByteShading();
    void updateResult();
    eCanInputPreviewSettings previewSettings() const;
    void sendCaptureSelection();
    void startLiveCapture();
    void stopLiveCapture();
    void showCapturedFrame();
    bool overrideMode() const;

    eCanbusInputAdapter* m_adapter = nullptr;
    int32_t m_elementNumber = -1;
    // Holds 16 bits while initialize takes 32: a value of -1 stored here becomes 0xFFFF, the same
    // as the starting value.
    uint16_t m_elementData = 0xFFFF;
    bool m_isNew = false;
    eToolBarHelper m_toolBarHelper;
    eCanInputTestFrame m_testFrame;
    wxTextCtrl* m_testBytes[8] = {};
    bool m_capturing = false;
    bool m_resultEnabled = true;
    bool m_showPending = false;
    uint8_t m_createNewIndex = 255;
    uint8_t m_frameOffset = 0;
    eSelectChannelController m_channelController;
    uint8_t m_overrideDecimals = 0;
    wxString m_overrideUnit;
    eQuantityUnitHelper m_quantityUnitHelper;
    wxConfigBase* m_configuration = nullptr;
    uint16_t m_overrideFirst = 0;
    uint16_t m_overrideEnd = 0;
    // Members are destroyed in reverse order, so both variables below go before these bytes. Keep
    // that order if they refer to them.
    std::unique_ptr<eElementMemberBytes> m_elementBytes;
    std::unique_ptr<eElementMemberVariable> m_quantityVariable;
    std::unique_ptr<eElementMemberVariable> m_unitVariable;

    wxDECLARE_EVENT_TABLE();
};

// The entry point the CAN input adapter reaches through installCanbusInputDialog.
int showCanbusInputDialog(eCanbusInputAdapter& adapter, bool isNew, int32_t i, const wxString& title);
