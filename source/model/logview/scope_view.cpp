/*
 * Keeps the scope's zoom, scroll position and range consistent and formats the texts drawn beside
 * the graph. Each zoom change sets zoomIndex and then copies the table's value to zoom, so the two
 * must be changed together. fitToData sets the range that scrollTo and scrollBy clamp to, and so
 * comes before scrolling in a new capture.
 */
#include "model/logview/scope_view.h"

#include <wx/datetime.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr double zoomTable[scopeZoomLevels] = {1, 2, 4, 8, 16, 32, 64, 128, 250, 500, 1000, 2000, 4000};

// The highest level below v, or the present one.
int levelBelow(double v, int present)
{
    for (int i = scopeZoomLevels - 1; i >= 0; --i)
        if (zoomTable[i] < v)
            return i;
    return present;
}

} // namespace

double scopeZoomAt(int index) { return zoomTable[std::clamp(index, 0, scopeZoomLevels - 1)]; }

// A capture of 100 ms on 800 pixels gives v = 6 / 0.9 = 6.67, so the level is 4 pixels per ms and
// the range 110 ms, a tenth more than the data. Lengths under 1 ms count as 1, which keeps the
// division defined.
void eScopeView::fitToData(double lengthMs, int width)
{
    const double length = std::max(lengthMs, 1.0);
    const double v = 3.0 * width / (4.0 * length) / 0.9;
    zoomIndex = levelBelow(v, zoomIndex);
    zoom = zoomTable[zoomIndex];
    range = int(std::lround(1.1 * length));
    position = 0;
}

void eScopeView::zoomIn()
{
    zoomIndex = std::min(zoomIndex + 1, scopeZoomLevels - 1);
    zoom = zoomTable[zoomIndex];
}

void eScopeView::zoomOut()
{
    zoomIndex = std::max(zoomIndex - 1, 0);
    zoom = zoomTable[zoomIndex];
}

void eScopeView::zoomToSelection(int width)
{
    const double lo = std::min(ts, te);
    const double hi = std::max(ts, te);
    // An empty selection gives infinity and thereby the highest level.
    const double v = hi > lo ? 3.0 * width / (4.0 * (hi - lo)) : HUGE_VAL;
    zoomIndex = levelBelow(v, zoomIndex);
    zoom = zoomTable[zoomIndex];
    // Half the visible time is taken off the middle. For 40..60 ms on 800 pixels v is 30, the
    // level 16, and the left edge 50 - 25 = 25 ms.
    const double left = (lo + hi) / 2 - width / (2 * zoom);
    // Clamped while still a double, so the conversion to int is in range.
    scrollTo(int(std::clamp(std::floor(left), 0.0, double(range))));
}

void eScopeView::scrollTo(int p) { position = std::clamp(p, 0, range); }

void eScopeView::scrollBy(int step, bool tenfold)
{
    // Widened before the multiplication, so a large step cannot overflow ahead of the clamp.
    const int64_t p = int64_t(position) + int64_t(step) * (tenfold ? 10 : 1);
    position = int(std::clamp<int64_t>(p, 0, range));
}

int scopeLabelStepMs(double zoom)
{
    if (zoom <= 1)
        return 100;
    if (zoom <= 2)
        return 50;
    if (zoom <= 5)
        return 20;
    if (zoom <= 10)
        return 10;
    if (zoom <= 40)
        return 5;
    if (zoom <= 80)
        return 2;
    return 1;
}

eScopeReadouts scopeReadouts(double t, double ts, double te, int edges)
{
    const double dt = std::fabs(te - ts);
    // Takes the selection as one revolution: 20 ms gives 60000 / 20 = 3000. An empty selection
    // reads 0 instead of dividing by zero.
    const double rpm = dt > 0 ? 60000.0 / dt : 0.0;
    eScopeReadouts r;
    r.t = wxString::Format("  t = %.3f ms", t);
    r.ts = wxString::Format(" ts = %.3f ms", ts);
    r.te = wxString::Format(" te = %.3f ms", te);
    r.dt = wxString::Format(" dt = %.3f ms", dt);
    r.rpm = wxString::Format(" RPM = %.1f", rpm);
    r.ne = wxString::Format(" NE = %d", edges);
    return r;
}

void scopeToothCountTexts(int count, wxString& tens, wxString& units)
{
    units = wxString::Format("%i", count % 10);
    tens = count >= 10 ? wxString::Format("%i", count / 10) : wxString();
}

wxString scopeDefaultFileName(const wxDateTime& when)
{
    // wxDateTime counts months from 0, hence the added 1.
    return wxString::Format("scope_%d%d%d_%d%d", when.GetYear(), int(when.GetMonth()) + 1, int(when.GetDay()),
                            int(when.GetHour()), int(when.GetMinute()));
}
