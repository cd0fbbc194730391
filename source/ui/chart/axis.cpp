#include "ui/chart/axis.h"
#include "ui/chart/number_axis.h"

#include <cmath>

void FillAreaDraw::Draw(wxDC& dc, const wxRect& rect)
{
    dc.SetPen(pen);
    dc.SetBrush(brush);
    dc.DrawRectangle(rect);
}

bool XYDataset::GetBounds(bool vertical, double& minimum, double& maximum) const
{
    bool any = false;
    for (const XYSerie& s : series)
        for (const wxRealPoint& p : s.points) {
            const double v = vertical ? p.y : p.x;
            if (!std::isfinite(v))
                continue;
            if (!any || v < minimum)
                minimum = v;
            if (!any || v > maximum)
                maximum = v;
            any = true;
        }
    return any;
}

// ---- axes ---------------------------------------------------------------------------------------

double Axis::ToGraphics(const wxRect& dataRect, double value) const
{
    double minimum = 0, maximum = 0;
    getDataBounds(minimum, maximum);
    const double range = maximum - minimum;
    if (IsVertical()) {
        const double span = double(dataRect.height - marginLow - marginHigh);
        const double f = range != 0 ? (value - minimum) / range : 0.0;
        return double(dataRect.y + dataRect.height - marginLow) - f * span;
    }
    const double span = double(dataRect.width - marginLow - marginHigh);
    const double f = range != 0 ? (value - minimum) / range : 0.0;
    return double(dataRect.x + marginLow) + f * span;
}

bool Axis::IsVisible(double value) const
{
    double minimum = 0, maximum = 0;
    getDataBounds(minimum, maximum);
    return std::isfinite(value) && value >= minimum && value <= maximum;
}

int LabelAxis::GetExtent(wxDC& dc) const
{
    const wxSize label = getLongestLabelExtent(dc);
    int titleRoom = 0;
    if (!title.empty()) {
        dc.SetFont(GetLabelFont());
        titleRoom = dc.GetTextExtent(title).y + labelGap;
    }
    return (IsVertical() ? label.x : label.y) + tickLength + 2 * labelGap + titleRoom;
}

void LabelAxis::Draw(wxDC& dc, const wxRect& dataRect)
{
    dc.SetFont(GetLabelFont());
    dc.SetTextForeground(labelColour);
    dc.SetPen(*wxBLACK_PEN);
    const bool vertical = IsVertical();
    // The axis line along the data area's edge.
    if (location == AxisLocation::left)
        dc.DrawLine(dataRect.x, dataRect.y, dataRect.x, dataRect.GetBottom() + 1);
    else if (location == AxisLocation::right)
        dc.DrawLine(dataRect.GetRight(), dataRect.y, dataRect.GetRight(), dataRect.GetBottom() + 1);
    else if (location == AxisLocation::bottom)
        dc.DrawLine(dataRect.x, dataRect.GetBottom(), dataRect.GetRight() + 1, dataRect.GetBottom());
    else
        dc.DrawLine(dataRect.x, dataRect.y, dataRect.GetRight() + 1, dataRect.y);
    if (!title.empty()) {
        const wxSize t = dc.GetTextExtent(title);
        const int extent = GetExtent(dc);
        dc.SetFont(GetLabelFont());
        switch (location) {
        case AxisLocation::left:
            dc.DrawRotatedText(title, dataRect.x - extent, dataRect.y + (dataRect.height + t.x) / 2, 90);
            break;
        case AxisLocation::right:
            dc.DrawRotatedText(title, dataRect.GetRight() + extent - t.y, dataRect.y + (dataRect.height + t.x) / 2, 90);
            break;
        case AxisLocation::bottom:
            dc.DrawText(title, dataRect.x + (dataRect.width - t.x) / 2, dataRect.GetBottom() + extent - t.y);
            break;
        case AxisLocation::top: dc.DrawText(title, dataRect.x + (dataRect.width - t.x) / 2, dataRect.y - extent); break;
        }
    }
    if (!hasLabels())
        return;
    const auto tickAt = [&](double pixel, int length) {
        const int p = int(std::lround(pixel));
        switch (location) {
        case AxisLocation::left: dc.DrawLine(dataRect.x - length, p, dataRect.x, p); break;
        case AxisLocation::right: dc.DrawLine(dataRect.GetRight(), p, dataRect.GetRight() + length, p); break;
        case AxisLocation::bottom: dc.DrawLine(p, dataRect.GetBottom(), p, dataRect.GetBottom() + length); break;
        case AxisLocation::top: dc.DrawLine(p, dataRect.y - length, p, dataRect.y); break;
        }
    };
    // A bounded walk: a label list never runs on without end.
    constexpr size_t labelLimit = 10000;
    for (size_t i = 0; !isEnd(i) && i < labelLimit; ++i) {
        const double value = getValue(i);
        const double pixel = ToGraphics(dataRect, value);
        tickAt(pixel, tickLength);
        if (minorIntervals > 1 && !isEnd(i + 1)) {
            const double next = ToGraphics(dataRect, getValue(i + 1));
            for (int k = 1; k < minorIntervals; ++k)
                tickAt(pixel + (next - pixel) * k / minorIntervals, tickLength / 2 + 1);
        }
        wxString text;
        getLabel(i, text);
        const wxSize size = dc.GetTextExtent(text);
        const int p = int(std::lround(pixel));
        switch (location) {
        case AxisLocation::left:
            dc.DrawText(text, dataRect.x - tickLength - labelGap - size.x, p - size.y / 2);
            break;
        case AxisLocation::right: dc.DrawText(text, dataRect.GetRight() + tickLength + labelGap, p - size.y / 2); break;
        case AxisLocation::bottom: dc.DrawText(text, p - size.x / 2, dataRect.GetBottom() + tickLength + labelGap); break;
        case AxisLocation::top:
            dc.DrawText(text, p - size.x / 2, dataRect.y - tickLength - labelGap - size.y);
            break;
        }
        (void)vertical;
    }
}

// ---- the number axis ------------------------------------------------------------------------------

double niceLabelStep(double rawStep)
{
    const double a = std::fabs(rawStep);
    if (!(a > 0) || !std::isfinite(a))
        return std::nan("");
    const double e = std::floor(std::log10(a));
    const double power = std::pow(10.0, e);
    const double f = rawStep / power;
    const double nice = f <= 1 ? 1 : f <= 2 ? 2 : f <= 5 ? 5 : 10;
    return nice * power;
}

void NumberAxis::SetFixedBounds(double min, double max)
{
    minimum = min;
    maximum = max;
    fixedBounds = true;
    updateTickValues();
    FireNeedRedraw();
}

void NumberAxis::setTimeLabels()
{
    if (timeLabels)
        return;
    timeLabels = true;
    FireNeedRedraw();
}

namespace {
// A label count from a range and a step, 0 when they do not make one.
unsigned countOf(double minimum, double maximum, double step)
{
    const double n = (maximum - minimum) / step + 1;
    if (!std::isfinite(n) || n < 0)
        return 0;
    return unsigned(std::min(n, 1e6));
}
} // namespace

bool NumberAxis::updateBounds()
{
    if (fixedBounds) {
        labelStep = userLabelStep > 0 ? userLabelStep : niceLabelStep((maximum - minimum) / 9);
        labelCount = countOf(minimum, maximum, labelStep);
        updateTickValues();
        return false;
    }
    hasLabelsFlag = false;
    bool any = false;
    for (XYDataset* d : datasets) {
        double low = 0, high = 0;
        if (!d->GetBounds(IsVertical(), low, high))
            continue;
        if (!any || low < minimum)
            minimum = low;
        if (!any || high > maximum)
            maximum = high;
        any = true;
    }
    if (zeroThrough && minimum > 0)
        minimum = 0;
    if (minimum == maximum) {
        if (maximum > 0)
            minimum = 0;
        else
            maximum = 0;
    }
    labelStep = userLabelStep > 0 ? userLabelStep : niceLabelStep((maximum - minimum) / 9);
    maximum = std::ceil(maximum / labelStep) * labelStep;
    minimum = std::floor(minimum / labelStep) * labelStep;
    labelCount = countOf(minimum, maximum, labelStep);
    updateTickValues();
    FireNeedRedraw();
    return true;
}

void NumberAxis::updateTickValues()
{
    if (!std::isfinite(labelStep) || !std::isfinite(minimum) || !std::isfinite(maximum)) {
        minimum = maximum = labelStep = 0;
        labelCount = 0;
        hasLabelsFlag = false;
    } else {
        hasLabelsFlag = labelCount != 0;
    }
    FireNeedRedraw();
}

void NumberAxis::getLabel(size_t index, wxString& text) const
{
    double v = getValue(index);
    if (v == 0)
        v = 0;  // no "-0"
    if (index < indexLabels.size()) {
        text = indexLabels[index];
        return;
    }
    if (timeLabels) {
        const long long whole = (long long)v;
        const int ms = int((v - double(whole)) * 1000);
        const long long m = whole / 60, s = whole % 60;
        if (m != 0 && ms != 0)
            text = wxString::Format("%01lld:%02lld.%03d", m, s, ms);
        else if (m != 0)
            text = wxString::Format("%01lld:%02lld", m, s);
        else if (ms != 0)
            text = wxString::Format("%lld.%03d", s, ms);
        else
            text = wxString::Format("%lld", s);
        return;
    }
    text = wxString::Format(tickFormat, v);
}

wxSize NumberAxis::getLongestLabelExtent(wxDC& dc) const
{
    dc.SetFont(GetLabelFont());
    const wxSize low = dc.GetTextExtent(wxString::Format(tickFormat, minimum));
    const wxSize high = dc.GetTextExtent(wxString::Format(tickFormat, maximum));
    wxSize kept = low.x > high.x ? low : high;
    for (const wxString& label : indexLabels) {
        const wxSize s = dc.GetTextExtent(label);
        if (s.x > kept.x)
            kept = s;
    }
    return kept;
}
