#pragma once
// The bins wizard's dialog: the channel of one table axis, its range and how the bins are
// spread over it. OK refuses what the wizard cannot use and fits the range to the channel.
#include "ui/propertygrid/property_window.h"
#include "ui/table3d/axis_bins.h"

#include <memory>

class eMemoryMapTblEntry;
class eTableAxis;

class eAxisChannelWindow : public ePropertyWindow {
public:
    eAxisChannelWindow(wxWindow* parent, const wxString& title, const wxString& axisLetter, eMemoryMapTblEntry* table,
                       const eTableAxis& axis, bool yAxis, int32_t maximumBins, bool channelChangeable);
    ~eAxisChannelWindow() override;

    void onPropertyChanged(ePropertyDescriptor* descriptor) override;
    void onOk(wxCommandEvent& event) override;
    int getSplitterPosition() override { return 120; }

    eAxisWizardValues values;
    float lowerLimit = 0.0f;
    float upperLimit = 100.0f;
    // The firmware configuration version the bit-field check compares with.
    uint16_t configurationVersion = 0;

    enum eRow { rowTableType, rowChannel, rowMin, rowMax, rowCreation, rowStep, rowBins, rowCount };
    std::unique_ptr<ePropertyDescriptor> rows[rowCount];

private:
    void applyCreationVisibility();
    void applyTableTypeVisibility();
    void setChannelLimits();
    void colourRows();
    void selectRow(eRow row);

    eMemoryMapTblEntry* table;
    bool yAxis;
    int32_t maximumBins;
    bool channelChangeable;
    int32_t binsValue = 2;
};
