#pragma once
// The value axis with nice label steps (1, 2 or 5 times a power of ten) or the caller's, index
// labels in place of the first labels' numbers, and labels as times (m:ss.mmm).
#include "ui/chart/axis.h"

#include <vector>

// 1, 2, 5 or 10 times the power of ten of the raw step; not finite for a raw step of 0.
double niceLabelStep(double rawStep);

class NumberAxis : public LabelAxis {
public:
    explicit NumberAxis(AxisLocation location) : LabelAxis(location) {}

    void SetFixedBounds(double minimum, double maximum);
    void setIndexLabels(const std::vector<wxString>& labels) { indexLabels = labels; }
    void setTimeLabels();

    void getDataBounds(double& min, double& max) const override
    {
        min = minimum;
        max = maximum;
    }
    bool updateBounds() override;
    bool acceptDataset(XYDataset*) override { return true; }
    double getValue(size_t index) const override { return minimum + double(index) * labelStep; }
    void getLabel(size_t index, wxString& text) const override;
    bool isEnd(size_t index) const override { return index >= labelCount; }
    wxSize getLongestLabelExtent(wxDC& dc) const override;
    bool hasLabels() const override { return hasLabelsFlag; }

    double getLabelStep() const { return labelStep; }
    unsigned getLabelCount() const { return labelCount; }

    // Written by the callers.
    double userLabelStep = 0;  // 0 or less: automatic
    bool zeroThrough = true;
    wxString tickFormat = "%.2f";

private:
    void updateTickValues();

    bool fixedBounds = false;
    bool hasLabelsFlag = false;
    double minimum = 0;
    double maximum = 100;
    double labelStep = 10;
    unsigned labelCount = 0;
    bool timeLabels = false;
    std::vector<wxString> indexLabels;
};
