/*
 * Converts between the scroll position and ticks of the log, and formats the labels. The scroll
 * commands share one pattern: they turn the position into a first tick through a span, shift or
 * replace that tick, and scale it back with the span of the new zoom. The span never drops below
 * 1, so a log shorter than the view does not lead to a division by 0.
 */
#include "model/logview/graph_view.h"

#include <wx/intl.h>

#include <algorithm>
#include <cmath>

double clampGraphZoom(double zoom)
{
    // Written as a negated comparison so that NaN, which fails it, ends at the minimum too.
    if (!(zoom >= graphZoomMin))
        return graphZoomMin;
    return std::min(zoom, graphZoomMax);
}

double clampScrollPosition(double position)
{
    if (!(position >= 0))
        return 0;
    return std::min(position, graphScrollEnd);
}

double layoutZoom(double stored, double current)
{
    if (!(stored >= 0.001 && stored <= 1000))
        return current;
    // Beyond the container's limits the time axis would have no label step.
    return clampGraphZoom(stored);
}

wxString zoomLabelText(double zoom)
{
    // Whole percentages without decimals; 37.5 % keeps its one.
    const double p = zoom * 100;
    if (p == std::floor(p))
        return wxString::Format("zoom: %.0f%%", p);
    if (p >= 0.1)
        return wxString::Format("zoom: %.1f%%", p);
    return wxString::Format("zoom: %.2f%%", p);
}

int64_t eGraphView::maxStart() const
{
    // Ticks needed to fill the plot, rounded up: 800 pixels at zoom 0.5 take 1600, so a log of
    // 10000 ticks can start at most at 8400.
    const int64_t visible = int64_t(std::ceil(double(plotWidth) / zoom));
    return std::max<int64_t>(0, logLength - (zoom > 8 ? 1 : 0) - visible);
}

int64_t eGraphView::firstVisibleTick() const
{
    return int64_t(std::trunc(scrollPosition * double(maxStart()) / graphScrollEnd));
}

double eGraphView::scrollSpan() const
{
    const double visible = std::ceil(double(plotWidth) / zoom);
    return std::max(1.0, double(logLength) - (zoom > 8 ? 1 : 0) - visible);
}

namespace {
double spanAt(int64_t length, int width, double zoom)
{
    return std::max(1.0, double(length) - std::ceil(double(float(double(width) / zoom))));
}
} // namespace

void eGraphView::zoomBy(double anchorX, bool absolute, double factor)
{
    const double newZoom = clampGraphZoom(absolute ? factor : zoom * factor);
    const double oldMax = spanAt(logLength, plotWidth, zoom);
    const double newMax = spanAt(logLength, plotWidth, newZoom);
    // Keeps the tick under anchorX in place. With 10000 ticks, 800 pixels, position 4500 and
    // anchor 400, going from zoom 1 to 2 moves the first tick from 4600 to 4600 + 400 - 200 =
    // 4800, which is position 4800 * 9000 / 9600 = 4500 again.
    scrollPosition = (oldMax * scrollPosition / graphScrollEnd + anchorX / zoom - anchorX / newZoom) *
                     graphScrollEnd / newMax;
    zoom = newZoom;
}

void eGraphView::moveBy(int steps)
{
    const double span = scrollSpan();
    scrollPosition = (scrollPosition * span / graphScrollEnd + steps * 10 / zoom) * graphScrollEnd / span;
}

void eGraphView::pan(int previousX, int newX)
{
    const double span = scrollSpan();
    const double first = scrollPosition * span / graphScrollEnd;
    // Dragging right lowers the first tick, so the tick that was grabbed stays under the pointer.
    const double newFirst = first + previousX / zoom - newX / zoom;
    scrollPosition = newFirst * graphScrollEnd / span;
}

bool eGraphView::zoomToRange(double lo, double hi)
{
    if (!(hi > lo))
        return false;
    const double centre = (lo + hi) / 2;
    zoom = clampGraphZoom(plotWidth / (hi - lo) * 0.95);
    const double newMax = spanAt(logLength, plotWidth, zoom);
    scrollPosition = (centre - plotWidth * 0.5 / zoom) * graphScrollEnd / newMax;
    return true;
}

void eGraphView::showDuration(double units)
{
    const double c = units * 0.01;
    zoom = c > 0 ? clampGraphZoom(plotWidth / c * 0.95) : graphZoomMax;
    const double newMax = spanAt(logLength, plotWidth, zoom);
    scrollPosition = (c / 2 - plotWidth * 0.5 / zoom) * graphScrollEnd / newMax;
}

eTimeAxisStep timeAxisStep(double zoom, bool byDistance)
{
    eTimeAxisStep out;
    const float z = float(zoom);
    out.pixelsPerUnit = byDistance ? double(z) * 0.01 : double(z);
    double o = 300 / out.pixelsPerUnit;
    double unit = 1;
    if (!byDistance && o >= 60000) {
        o /= 60000;
        unit = 60000;
    }
    double p = std::pow(10.0, std::floor(std::log10(o)));
    if (o / p > 5)
        p *= 5;
    else if (o / p > 2)
        p *= 2;
    // On the time axis the factor 0.5 turns milliseconds into 2 ms ticks. At zoom 1, o = 300 gives
    // p = 100, then 200 because 3 is above 2, so the step is 100 ticks. At zoom 1/512, 153600
    // becomes 2.56 minutes, p is 2, and the step is 60000 ticks.
    out.step = std::max<int64_t>(1, int64_t(std::trunc(p * unit * 0.5)));
    out.fractions = out.step < 500;
    return out;
}

wxString formatTimeLabel(int64_t ms, bool forced)
{
    const int64_t minutes = ms / 60000;
    const int64_t seconds = ms / 1000 - minutes * 60;
    wxString text;
    // Hours appear from 3600 seconds on: 3725500 ms reads 1:02:05.500.
    if (ms / 1000 > 3599)
        text.Printf("%d:%02d:%02d", int(ms / 3600000), int(minutes % 60), int(seconds));
    else
        text.Printf("%d:%02d", int(minutes), int(seconds));
    if (forced || ms % 1000 != 0)
        text << wxString::Format(".%03d", int(ms % 1000));
    return text;
}

wxString formatDistanceLabel(int64_t mm, bool forced)
{
    wxString text = wxString::Format("%3d", int(mm / 1000));
    if (forced || mm % 1000 != 0)
        text << wxLocale::GetInfo(wxLOCALE_DECIMAL_POINT, wxLOCALE_CAT_NUMBER)
             << wxString::Format("%03d", int(mm % 1000));
    return text;
}

wxString formatLapDuration(int64_t d)
{
    // A minute is 30000 ticks, a second 500 and a hundredth 5; adding 4 rounds up, so 30501 ticks
    // read 1:01:01.
    return wxString::Format("%i:%02i:%02i", int(d / 30000), int((d / 500) % 60), int(((d % 500) + 4) / 5));
}
