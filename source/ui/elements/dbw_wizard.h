#pragma once
// The throttle wizard: the shipped throttle presets (Xml/DBW of the data folder) by name; OK
// resets the friction tables to their defaults, keeps the chosen position in the block's
// variable (wndParam2), sends it and opens the help's "dbwWarning" once it has closed. In developer mode opening
// exports the current throttle calibration to <per-user>/dbwCal.jqt first. The preset file's
// content is not read: only its position is kept.
#include "ui/propertygrid/property_descriptor.h"
#include "ui/propertygrid/property_window.h"

#include <cstdint>
#include <memory>

class eParamBlock;

class eDBWWizard : public ePropertyWindow {
public:
    eDBWWizard(wxWindow* parent, const wxString& title, eParamBlock* block);
    ~eDBWWizard() override;

    int getSplitterPosition() override { return 120; }
    void onOk(wxCommandEvent& event) override;
    void onPropertyChanged(ePropertyDescriptor* descriptor) override;
    void exportCalibration();

    ePropertyDescriptor* presetRow() const { return descriptor.get(); }
    int32_t presetIndex = 0;

private:
    std::unique_ptr<ePropertyDescriptor> descriptor;
    ePropertyChoiceList choices;
    eParamBlock* block = nullptr;
};

// Why the block's throttle wizard cannot open ("" when it can): its variable is missing.
wxString throttleWizardRefusal(const eParamBlock& block);
