#pragma once
// "Define channels" of the scatter plot: the X, Y and colour channels and the colour window.
#include "model/logview/scatter_settings.h"
#include "ui/propertygrid/property_window.h"

#include <memory>

class eScatterPlotConfigDialog : public ePropertyWindow {
public:
    eScatterPlotConfigDialog(wxWindow* parent, const eScatterPlotSettings& settings);
    ~eScatterPlotConfigDialog() override;

    void onPropertyChanged(ePropertyDescriptor* descriptor) override;

    enum eRow { rowX, rowY, rowColour, rowDiscardBelow, rowBelowValue, rowDiscardAbove, rowAboveValue, rowCount };
    ePropertyDescriptor* row(eRow r) const { return rows[r].get(); }

    eScatterPlotSettings settings;
    uint16_t operands[3] = {3, 3, 3};

private:
    std::unique_ptr<ePropertyDescriptor> rows[rowCount];
};
