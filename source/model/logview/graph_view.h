#pragma once
// The graph log's view of time: the zoom (pixels per 2 ms tick) and the scroll position
// (0..9000, 9000 = the view ends at the log's end) mapped onto the log, the commands that
// change them, and the texts of the zoom label, the time axis and the readouts.
#include <wx/string.h>

#include <cstdint>

constexpr double graphZoomMin = 1.0 / 512;
constexpr double graphZoomMax = 16;
constexpr double graphScrollEnd = 9000;
constexpr int graphPlotLeft = 45;

double clampGraphZoom(double zoom);
double clampScrollPosition(double position);

// A zoom stored in a layout, or the current one when the stored value is unusable.
double layoutZoom(double stored, double current);

// "zoom: 100%", "zoom: 37.5%", "zoom: 0.2%".
wxString zoomLabelText(double zoom);

// Where a view stands: the log length, the plot width and the pane's zoom and position.
struct eGraphView {
    int64_t logLength = 0;
    int plotWidth = 0;
    double zoom = 1;
    double scrollPosition = graphScrollEnd;

    // The first tick that can start the view (at least 0).
    int64_t maxStart() const;
    int64_t firstVisibleTick() const;
    double tickAtX(double x) const { return double(firstVisibleTick()) + x / zoom; }

    // Each sets zoom and scrollPosition (the position unclamped, as the pane clamps it).
    void zoomBy(double anchorX, bool absolute, double factor);
    void moveBy(int steps);
    void pan(int previousX, int newX);
    // Centres lo..hi at 95 % of the width; false for an empty selection.
    bool zoomToRange(double lo, double hi);
    void showDuration(double units);

private:
    // maxStart for the scroll commands: never below 1.
    double scrollSpan() const;
};

// The time axis' label step in ticks (at least 1) and whether labels show milliseconds.
struct eTimeAxisStep {
    double pixelsPerUnit = 1;
    int64_t step = 1;
    bool fractions = false;
};
eTimeAxisStep timeAxisStep(double zoom, bool byDistance);

// "m:ss" or "h:mm:ss", with ".mmm" when forced or not whole seconds.
wxString formatTimeLabel(int64_t milliseconds, bool forced);
// "%3d" metres, with the decimal separator and "%03d" millimetres when forced or not whole.
wxString formatDistanceLabel(int64_t millimetres, bool forced);
// A lap's time as the lap list shows it: minutes, seconds, hundredths rounded up.
wxString formatLapDuration(int64_t ticks);
