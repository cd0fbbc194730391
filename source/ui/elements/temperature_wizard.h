#pragma once
// Fills an analog input's table from an NTC thermistor: a sensor of the calibration library or
// three resistance/temperature points typed in, and the pull-up resistor Rx.
#include "ui/propertygrid/property_descriptor.h"
#include "ui/propertygrid/property_window.h"

#include <cstdint>
#include <memory>

class eMemoryMapTblEntry;
struct eTempSensorCal;

class eTemperatureWizard : public ePropertyWindow {
public:
    eTemperatureWizard(wxWindow* parent, const wxString& title, eMemoryMapTblEntry* table, uint16_t multiplier);
    ~eTemperatureWizard() override;

    void onOk(wxCommandEvent& event) override;
    void onPropertyChanged(ePropertyDescriptor* descriptor) override;
    void applyPreset(const eTempSensorCal& preset);

    static constexpr int32_t userDefined = 255;
    int32_t presetValue = 0;
    int32_t pullUp = 2200;
    int32_t temperature[3] = {};
    int32_t resistance[3] = {};
    std::unique_ptr<ePropertyDescriptor> presetRow;
    std::unique_ptr<ePropertyDescriptor> pullUpRow;
    std::unique_ptr<ePropertyDescriptor> temperatureRow[3];
    std::unique_ptr<ePropertyDescriptor> resistanceRow[3];

private:
    eMemoryMapTblEntry* table = nullptr;
    uint16_t multiplier = 1;
    ePropertyChoiceList choices;
};

// The analog input dialog's temperature command: runs the wizard, true when accepted.
bool runTemperatureWizard(wxWindow* parent, eMemoryMapTblEntry& table, int32_t multiplier);
