#pragma once
// Fills an analog input's table with a two-point pressure calibration: a sensor of the
// calibration library or two points typed in.
#include "ui/propertygrid/property_descriptor.h"
#include "ui/propertygrid/property_window.h"

#include <cstdint>
#include <memory>

class eMemoryMapTblEntry;
struct ePressureSensorCal;

class ePressureWizard : public ePropertyWindow {
public:
    ePressureWizard(wxWindow* parent, const wxString& title, eMemoryMapTblEntry* table);
    ~ePressureWizard() override;

    void onOk(wxCommandEvent& event) override;
    void onPropertyChanged(ePropertyDescriptor* descriptor) override;
    void applyPreset(const ePressureSensorCal& preset);

    static constexpr int32_t userDefined = 255;
    int32_t presetValue = 0;
    float voltage[2] = {};
    float pressure[2] = {};
    std::unique_ptr<ePropertyDescriptor> presetRow;
    std::unique_ptr<ePropertyDescriptor> voltageRow[2];
    std::unique_ptr<ePropertyDescriptor> pressureRow[2];

private:
    eMemoryMapTblEntry* table = nullptr;
    ePropertyChoiceList choices;
};
