#pragma once
// The CAN export dialog: one frame the device transmits, its identifier, length, transmit mode
// and up to eight values packed into it; the frame can be saved as a CANX file.
#include "model/projectitems/canbus_export_rules.h"
#include "ui/canbusideditor/canbus_id_controls.h"
#include "ui/element_toolbar.h"
#include "ui/elements/canbus_export_dialog_base.h"
#include "ui/select_channel_controller.h"

#include <array>
#include <cstdint>

class eCanbusExportAdapter;

class eCanbusExportDialog : public eCanbusExportDialogBase, public eIElementDialog {
public:
    eCanbusExportDialog(wxWindow* parent, const wxString& title);

    void setElement(eCanbusExportAdapter* adapter, int32_t index, int32_t elementData);
    bool validate() override;
    void saveElement();
    void loadElement(bool reload) override;
    bool checkFrameLimit();
    bool writeCanxFile(const wxString& path);
    // 5100 after OK, 5101 otherwise.
    int runElementDialog();

protected:
    void onChoice(wxCommandEvent& event) override;
    void onDlcSpin(wxSpinEvent& event) override;
    void onDlcText(wxCommandEvent& event) override;
    void onSaveCanx(wxCommandEvent& event) override;
    void onOk(wxCommandEvent& event) override;

private:
    void updateRows();
    void updateTransmitMode();
    std::array<int32_t, exportRows> shownFormats() const;
    eMemoryMapEntry* member(const char* format, int n = 0) const;
    bool hasMultipliers() const;

    eCanbusExportAdapter* adapter = nullptr;
    int32_t index = -1;
    int32_t data = 0;
    // Filled by validate, read by saveElement and writeCanxFile.
    std::array<uint8_t, exportRows> rowFormat{};
    std::array<uint16_t, exportRows> rowChannel{};
    std::array<uint16_t, exportRows> rowMultiplier{};
    eSelectChannelController rowControllers[exportRows];
    eSelectChannelController triggerController;
    eCanbusIdControls idControls;
    eToolBarHelper toolBarHelper;
};

int showCanbusExportDialog(eCanbusExportAdapter& adapter, bool isNew, int32_t i, const wxString& title);
