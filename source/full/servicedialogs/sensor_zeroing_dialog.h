#pragma once
// "Analog sensor zeroing": up to four linear or calibrated analog inputs whose calibration is
// offset so that their present reading becomes zero, sent to the device in one packet. A pass
// runs from "&Zero sensor(s) now" or from a display button held for more than 2 seconds.
#include "ui/timer_updatable.h"
#include "model/service/sensor_zeroing.h"
#include "ui/propertygrid/property_descriptor.h"
#include "ui/propertygrid/property_window.h"

#include <memory>

class JqtFrame;
class ePacketBuffer;
class eSensorZeroingDialog;
class eMemoryMapVarEntry;
class wxBoxSizer;
class wxStaticText;

struct eZeroingSensor {
    void init(eSensorZeroingDialog& window, const wxString& label, int32_t input);
    void onChannelChanged(eSensorZeroingDialog& window);
    void showError(eSensorZeroingDialog& window, const wxString& text);
    void updateInfo(eSensorZeroingDialog& window);
    void refreshValue(eSensorZeroingDialog& window);
    // The zeroed calibration into the image and the packet.
    void applyZero(ePacketBuffer& packet);
    bool ready() const { return inputIndex != -1 && valid && supported; }

    uint16_t channel = 2;
    uint8_t option = 0;
    int16_t rawValue = 0;
    wxString currentText, minText, maxText, errorText;
    bool valid = false;
    bool supported = false;
    int32_t inputIndex = -1;
    uint8_t decimals = 0;
    int divider = 1;
    wxString unit;
    std::unique_ptr<ePropertyDescriptor> category, channelRow, currentRow, minRow, maxRow, errorRow;
};

class eSensorZeroingDialog : public ePropertyWindow, public eITimerUpdatable {
public:
    explicit eSensorZeroingDialog(wxWindow* parent);
    ~eSensorZeroingDialog() override;

    // The grid's rows and the texts below it.
    int getPreferredHeight() override;
    void onOk(wxCommandEvent& event) override;
    void onPropertyChanged(ePropertyDescriptor* descriptor) override;
    void onTimerUpdate() override;
    void onZeroNow();
    void zeroSensors();
    void updateActivationError();
    void updateZeroButton();

    static constexpr int zeroNowId = 5030;
    eZeroingSensor sensors[4];
    uint8_t sensorCount = 0;
    bool zeroed = false;
    unsigned attempts = 0;
    int32_t chosenButton = 0;
    wxString activationError;
    eMemoryMapVarEntry* buttonVariables[4] = {};
    eHoldDetector hold;
    wxButton* zeroButton = nullptr;
    wxStaticText* holdText = nullptr;
    wxStaticText* statusText = nullptr;
    wxBoxSizer* textsSizer = nullptr;
    std::unique_ptr<ePropertyDescriptor> buttonCategory, buttonRow, buttonErrorRow;

private:
    void buildActivationButton();
    uint16_t buttonCode() const;
};

void runSensorZeroingDialog(JqtFrame& frame);
