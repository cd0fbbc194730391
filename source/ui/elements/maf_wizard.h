#pragma once
// Lets the user pick a mass-air-flow sensor of the calibration library for an analog input's
// table. How a sensor's points become table points is not settled: OK generates nothing, says
// so and ends the wizard not accepted.
#include "ui/propertygrid/property_descriptor.h"
#include "ui/propertygrid/property_window.h"

#include <cstdint>
#include <memory>

class eMemoryMapTblEntry;

class eMAFWizard : public ePropertyWindow {
public:
    eMAFWizard(wxWindow* parent, const wxString& title, eMemoryMapTblEntry* table, int32_t multiplier);
    ~eMAFWizard() override;

    void onOk(wxCommandEvent& event) override;
    void onPropertyChanged(ePropertyDescriptor* descriptor) override;

    int32_t presetIndex = 0;
    int32_t multiplier = 1;
    std::unique_ptr<ePropertyDescriptor> presetRow;

private:
    eMemoryMapTblEntry* table = nullptr;
    int32_t shownIndex = 0;
    ePropertyChoiceList choices;
};
