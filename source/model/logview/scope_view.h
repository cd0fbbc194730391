#pragma once
// The scope pane's view state and the texts and steps it draws with: zoom levels in pixels per
// millisecond, the left-edge time and its range in whole milliseconds, the selection.
#include <wx/string.h>

#include <cstdint>

class wxDateTime;

constexpr int scopeZoomLevels = 13;
double scopeZoomAt(int index);

struct eScopeView {
    int zoomIndex = 4;
    double zoom = 16.0;
    int range = 10;
    int position = 0;
    double ts = 0;  // selection start and end (ms); te may lie left of ts
    double te = 0;

    bool hasSelection() const { return ts != te; }
    // The capture of lengthMs fills about three quarters of a graph width pixels wide.
    void fitToData(double lengthMs, int width);
    void zoomIn();
    void zoomOut();
    // Zooms so the selection fills three quarters of the width and centres it.
    void zoomToSelection(int width);
    void scrollTo(int p);
    void scrollBy(int step, bool tenfold);
    // The time (ms) under pixel x.
    double timeAt(int x) const { return x / zoom + position; }
};

// The time axis label step (ms) at a zoom.
int scopeLabelStepMs(double zoom);
// Lines between the tenth milliseconds are drawn from a zoom of 10.
inline bool scopeMinorGridShown(double zoom) { return zoom >= 10; }
// The readouts beside the cursor: t, ts, te, dt, RPM (a blank line before it), NE.
struct eScopeReadouts {
    wxString t, ts, te, dt, rpm, ne;
};
eScopeReadouts scopeReadouts(double t, double ts, double te, int edges);
// A tooth count's units digit and, from 10, its tens digit above it (empty below 10).
void scopeToothCountTexts(int count, wxString& tens, wxString& units);
// "scope_%d%d%d_%d%d" of year, month, day, hour and minute, without leading zeros.
wxString scopeDefaultFileName(const wxDateTime& when);
