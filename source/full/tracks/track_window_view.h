#pragma once
// The track window's view math: projections of GPS positions (1e-7 degree units), the local
// tangent frame of a reference track, the two view transforms, fitting, panning and zooming.
// Pure functions of their arguments, so paints and tests share them.
#include "foundation/number_functions.h"

#include <wx/string.h>

#include <cstdint>

struct eTrackPoint;

struct eViewPoint {
    double x = 0, y = 0;
};

// Spherical Mercator (EPSG:3857 scale), metres.
eViewPoint mercatorProject(double longitude, double latitude);
// Mercator is infinite at the poles: positions beyond 85.05 degrees of latitude or 180 of
// longitude are not projected.
bool mercatorUsable(int32_t longitude, int32_t latitude);

// A box in view metres; spans narrower than this are widened so that a single point or a
// straight line still gives a finite scale.
constexpr double minimumViewSpan = 20.0;

struct eViewBox {
    eViewPoint min, max, centre;
    double spanX() const;
    double spanY() const;
};

// The east/north tangent frame at a position: metres east and north of it.
struct eLocalFrame {
    Vec3 origin, east, north;
    void setOrigin(int32_t latitude, int32_t longitude);
    eViewPoint toLocal(int32_t latitude, int32_t longitude) const;
    eViewPoint toLocal(const Vec3& cartesian) const;
};

// The reference track's box over every second point (local metres).
eViewBox referenceExtents(const eLocalFrame& frame, const eTrackPoint* points, size_t count);

// Zoom and pan shared by both views.
struct eTrackView {
    double zoom = 0.95;
    double fitZoom = 0.95;
    double panX = 0, panY = 0;
    int width = 0, height = 0;  // the window's client size

    double scale(const eViewBox& box) const;
    // Truncating transform (lines, markers); integer halves.
    void toPixel(const eViewBox& box, const eViewPoint& p, int& x, int& y) const;
    // Rounding transform with exact halves (circles).
    void toScreen(const eViewBox& box, const eViewPoint& p, int& x, int& y) const;

    // Fits the reference box into the window below the caption.
    void fitToTrack(const eViewBox& box, int captionHeight);
    // One wheel notch at (mx, my): forward zooms in up to 10; backward zooms out down to the
    // minimum, and in the reference view snaps to the fitted zoom and re-centres near it.
    void wheel(bool forward, int mx, int my, bool trackHidden, int captionHeight);
    // Whether the reference box allows a move (horizontal: left or right; vertical: down or up).
    bool canPan(const eViewBox& box, bool horizontal, bool leftOrDown) const;
    // A drag step from (lastX, lastY) to (x, y); free moves ignore the box.
    void drag(const eViewBox& box, int lastX, int lastY, int x, int y, bool free);
    // "Hide reference track" toggled: back to the fitted view when zoomed out past it, and
    // re-centred unless the whole view lies inside the track's box.
    void onHide(const eViewBox& box, int captionHeight);
    // "Center on track": zoom 1, centred, then fitted when there is a track.
    void centreOnTrack(const eViewBox* track, int captionHeight);
    void centre(int captionHeight)
    {
        panX = 0;
        panY = -captionHeight;
    }
};

// The perpendicular point at distance d from A, on the side given, of travel B -> A.
eViewPoint perpendicularPoint(const eViewPoint& a, const eViewPoint& b, double d, int side);

// The lap the wizard starts from: a stored lap that is negative or past the store's laps is
// replaced by the lap channel's minimum + 1.
int32_t wizardStartLap(int32_t stored, int32_t storeLapCount, int32_t channelMinimum);

// The file name part of a stored track name, so that it cannot leave the tracks folder.
wxString trackFileNameOnly(const wxString& stored);
