#pragma once
// "Define channels" of a histogram pane: the data and filter channels, the filter window, the
// range and bins, the Y unit. Edits a copy of the pane's settings; OK refuses what cannot be
// drawn, one message per fault.
#include "model/logview/histogram_settings.h"
#include "ui/propertygrid/property_window.h"

#include <memory>

class eHistogramConfigDialog : public ePropertyWindow {
public:
    eHistogramConfigDialog(wxWindow* parent, const eHistogramSettings& settings);
    ~eHistogramConfigDialog() override;

    void onPropertyChanged(ePropertyDescriptor* descriptor) override;
    void onOk(wxCommandEvent& event) override;

    enum eRow {
        rowData,
        rowFilter,
        rowDiscardAbove,
        rowAboveValue,
        rowDiscardBelow,
        rowBelowValue,
        rowAutoscaleBins,
        rowAutoscaleX,
        rowMin,
        rowMax,
        rowSetBinWidth,
        rowBinWidth,
        rowBinCount,
        rowExcludeOutliers,
        rowYUnit,
        rowCentered,
        rowCount
    };
    ePropertyDescriptor* row(eRow r) const { return rows[r].get(); }

    eHistogramSettings settings;
    uint16_t dataOperand = 2;
    uint16_t filterOperand = 2;

private:
    void showRangeRows();
    std::unique_ptr<ePropertyDescriptor> rows[rowCount];
    int32_t yAxisUnit = 1;
};

// The channel has samples in the store (its reader ends after tick 0).
bool histogramChannelHasSamples(uint16_t code);
