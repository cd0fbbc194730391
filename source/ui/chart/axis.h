#pragma once
// Value axes of the chart layer: where a value lies in pixels, and the labels and ticks a label
// axis draws from what its subclass computes.
#include "ui/chart/chart_base.h"

enum class AxisLocation { left, right, top, bottom };

class Axis : public DrawObservable {
public:
    explicit Axis(AxisLocation location) : location(location) {}
    virtual ~Axis() = default;

    AxisLocation GetLocation() const { return location; }
    bool IsVertical() const { return location == AxisLocation::left || location == AxisLocation::right; }
    void AddDataset(XYDataset* dataset)
    {
        if (dataset && acceptDataset(dataset))
            datasets.push_back(dataset);
    }
    // Pixels kept free at both ends of the axis inside the data area.
    void SetMargins(int low, int high)
    {
        marginLow = low;
        marginHigh = high;
        FireNeedRedraw();
    }

    // A hidden axis still maps values but takes no room and draws nothing.
    void SetVisible(bool show)
    {
        visible = show;
        FireNeedRedraw();
    }
    bool IsShown() const { return visible; }
    virtual void getDataBounds(double& minimum, double& maximum) const = 0;
    // Recomputes the range from the datasets; true when it changed what is shown.
    virtual bool updateBounds() = 0;
    virtual bool acceptDataset(XYDataset*) { return true; }
    // The space the axis takes beside the data area (width of a vertical axis, height of a
    // horizontal one).
    virtual int GetExtent(wxDC& dc) const = 0;
    virtual void Draw(wxDC& dc, const wxRect& dataRect) = 0;

    // The pixel of a value along this axis over the data area.
    double ToGraphics(const wxRect& dataRect, double value) const;
    // The value is inside the range shown.
    bool IsVisible(double value) const;

protected:
    AxisLocation location;
    std::vector<XYDataset*> datasets;
    int marginLow = 0;
    int marginHigh = 0;
    bool visible = true;
};

// An axis that draws a label and a tick at each of its label values, with minor ticks between.
class LabelAxis : public Axis {
public:
    explicit LabelAxis(AxisLocation location) : Axis(location) {}

    virtual double getValue(size_t index) const = 0;
    virtual void getLabel(size_t index, wxString& text) const = 0;
    virtual bool isEnd(size_t index) const = 0;
    virtual wxSize getLongestLabelExtent(wxDC& dc) const = 0;
    virtual bool hasLabels() const = 0;

    void SetMinorIntervalCount(int count)
    {
        minorIntervals = count;
        FireNeedRedraw();
    }
    int GetMinorIntervalCount() const { return minorIntervals; }
    void SetLabelFont(const wxFont& font) { labelFont = font; }
    // Drawn beyond the labels: rotated beside a vertical axis, centred under a horizontal one.
    void SetTitle(const wxString& text) { title = text; }
    const wxString& GetTitle() const { return title; }
    // The caller's font, or the toolkit's small one (taken only once there is a display).
    const wxFont& GetLabelFont() const { return labelFont.IsOk() ? labelFont : *wxSMALL_FONT; }

    int GetExtent(wxDC& dc) const override;
    void Draw(wxDC& dc, const wxRect& dataRect) override;

protected:
    wxFont labelFont;
    wxString title;
    wxColour labelColour = *wxBLACK;
    int minorIntervals = 0;
    static constexpr int tickLength = 5;
    static constexpr int labelGap = 3;
};
