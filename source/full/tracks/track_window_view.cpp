/*
 * Turns GPS positions into view metres and those into window pixels, and keeps the zoom and pan
 * that steer the second step. Metres come from mercatorProject or from eLocalFrame, whose
 * setOrigin has to run before toLocal. An eViewBox then supplies the centre and the horizontal
 * span that eTrackView scales to the window width. Pan is held in pixels with y pointing up, while
 * window y points down, hence the flipped signs throughout. fitToTrack changes only the zoom
 * values, so callers centre the view separately.
 */
#include "full/tracks/track_window_view.h"

#include "model/laptiming/track_model.h"


#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr double mercatorHalfWorld = 20037508.34;
constexpr double pi = 3.14159265358979323846;

} // namespace

// Longitude comes first here, while gpsToCartesian takes latitude first. A longitude of 1800000000
// gives x = 20037508.34.
eViewPoint mercatorProject(double longitude, double latitude)
{
    eViewPoint p;
    p.x = longitude / 1e7 * mercatorHalfWorld / 180.0;
    p.y = std::log(std::tan((latitude / 1e7 + 90.0) * pi / 360.0)) / (pi / 180.0) * mercatorHalfWorld / 180.0;
    return p;
}

bool mercatorUsable(int32_t longitude, int32_t latitude)
{
    // Widened to 64 bits before abs, because the smallest int32_t has no positive counterpart in
    // 32 bits.
    return std::abs(int64_t(latitude)) <= 850500000 && std::abs(int64_t(longitude)) <= 1800000000;
}

double eViewBox::spanX() const
{
    return std::max(max.x - min.x, minimumViewSpan);
}

double eViewBox::spanY() const
{
    return std::max(max.y - min.y, minimumViewSpan);
}

void eLocalFrame::setOrigin(int32_t latitude, int32_t longitude)
{
    origin = gpsToCartesian(latitude, longitude);
    // East is the polar axis crossed with the origin, so it has a direction only off that axis.
    // North is built from east and must follow it.
    east = Vec3::cross(Vec3{0, 0, 1}, origin).normalized();
    north = Vec3::cross(origin, east).normalized();
}

eViewPoint eLocalFrame::toLocal(const Vec3& cartesian) const
{
    const Vec3 d{cartesian.x - origin.x, cartesian.y - origin.y, cartesian.z - origin.z};
    return eViewPoint{Vec3::dot(d, east), Vec3::dot(d, north)};
}

eViewPoint eLocalFrame::toLocal(int32_t latitude, int32_t longitude) const
{
    return toLocal(gpsToCartesian(latitude, longitude));
}

eViewBox referenceExtents(const eLocalFrame& frame, const eTrackPoint* points, size_t count)
{
    eViewBox box;
    bool any = false;
    for (size_t i = 0; i < count; i += 2) {
        const eViewPoint p = frame.toLocal(int32_t(points[i].latitude), int32_t(points[i].longitude));
        // The first point seeds both corners; otherwise the zeros of a new box would count as a
        // point. With no points the box stays at zero.
        if (!any) {
            box.min = box.max = p;
            any = true;
            continue;
        }
        box.min.x = std::min(box.min.x, p.x);
        box.min.y = std::min(box.min.y, p.y);
        box.max.x = std::max(box.max.x, p.x);
        box.max.y = std::max(box.max.y, p.y);
    }
    box.centre = eViewPoint{(box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2};
    return box;
}

double eTrackView::scale(const eViewBox& box) const
{
    return width * zoom / box.spanX();
}

void eTrackView::toPixel(const eViewBox& box, const eViewPoint& p, int& x, int& y) const
{
    const double s = scale(box);
    x = int((p.x - box.centre.x) * s + width / 2 + panX);
    y = int(height - ((p.y - box.centre.y) * s + height / 2 + panY));
}

void eTrackView::toScreen(const eViewBox& box, const eViewPoint& p, int& x, int& y) const
{
    const double s = scale(box);
    x = int(std::lround((p.x - box.centre.x) * s + width / 2.0 + panX));
    y = int(std::lround(height - ((p.y - box.centre.y) * s + height / 2.0 + panY)));
}

void eTrackView::fitToTrack(const eViewBox& box, int captionHeight)
{
    zoom = 0.95;
    if (width <= 0) {
        fitZoom = zoom;
        return;
    }
    const int a = int((height - 2 * captionHeight) * 0.94);
    // The zoom at which the box is exactly a pixels high. For an 800 x 600 window, caption 20 and
    // a 400 x 400 m box, a is 526 and r is 0.6575; a flat box gives a larger r and the width limit
    // 0.95 holds.
    const double r = a * box.spanX() / (box.spanY() * width);
    if (r < 0.95)
        zoom = r;
    fitZoom = std::min(r, 0.95);
}

void eTrackView::wheel(bool forward, int mx, int my, bool trackHidden, int captionHeight)
{
    const double minimum = trackHidden ? fitZoom + 0.19 : 0.2;
    auto offset = [&](double step, double& ox, double& oy) {
        // Keeps the point under the cursor in place, and needs the zoom from before the step. From
        // zoom 1 with the cursor 200 pixels right of the centre and no pan, ox is 40: the point
        // would move to 240, and panX takes the 40 back.
        const double k = step / zoom;
        ox = k * (mx - width / 2 - panX);
        oy = -k * (height - height / 2 - my - panY);
    };
    double ox = 0, oy = 0;
    if (forward) {
        if (zoom >= 10)
            return;
        offset(0.2, ox, oy);
        panX -= ox;
        panY += oy;
        zoom += 0.2;
        return;
    }
    if (zoom <= minimum)
        return;
    // At fitZoom 0.95 a notch from 1.3 snaps, since 0.9 is below the fit, while one from 1.4 steps
    // to 1.2.
    if (!trackHidden && fitZoom > zoom - 0.4) {
        centre(captionHeight);
        zoom = fitZoom;
        return;
    }
    offset(-0.2, ox, oy);
    panX -= ox;
    panY += oy;
    zoom -= 0.2;
}

bool eTrackView::canPan(const eViewBox& box, bool horizontal, bool leftOrDown) const
{
    const double s = scale(box);
    if (horizontal) {
        // Inverts toPixel to find the view's edge in metres. Moving left needs track beyond the
        // right edge, and moving down needs it above the top, where a max.y of 200 counts as 220.
        if (leftOrDown)
            return box.centre.x + (width / 2 - panX) / s < box.max.x;
        return box.min.x < box.centre.x + (-(width / 2) - panX) / s;
    }
    if (leftOrDown)
        return box.centre.y + (height / 2 - panY) / s < 1.1 * box.max.y;
    return box.min.y < box.centre.y + (-(height / 2) - panY) / s;
}

void eTrackView::drag(const eViewBox& box, int lastX, int lastY, int x, int y, bool free)
{
    int dx = x - lastX;
    int dy = y - lastY;
    if (!free) {
        // Each axis is tested alone, so a blocked one still lets the other move.
        if (!canPan(box, true, x < lastX))
            dx = 0;
        if (!canPan(box, false, lastY < y))
            dy = 0;
    }
    panX += dx;
    panY -= dy;
}

void eTrackView::onHide(const eViewBox& box, int captionHeight)
{
    if (fitZoom > zoom) {
        centre(captionHeight);
        zoom = fitZoom;
    }
    // Read after the zoom may have changed, since the edges below depend on it.
    const double s = scale(box);
    const double left = box.centre.x + (-(width / 2) - panX) / s;
    const double right = box.centre.x + (width / 2 - panX) / s;
    const double bottom = box.centre.y + (-(height / 2) - panY) / s;
    const double top = box.centre.y + (height / 2 - panY) / s;
    const bool inside = bottom > box.min.y && top < 1.1 * box.max.y && left > box.min.x && right < box.max.x;
    if (!inside)
        centre(captionHeight);
}

void eTrackView::centreOnTrack(const eViewBox* track, int captionHeight)
{
    centre(captionHeight);
    zoom = 1;
    if (track)
        fitToTrack(*track, captionHeight);
}

eViewPoint perpendicularPoint(const eViewPoint& a, const eViewPoint& b, double d, int side)
{
    const double ux = a.x - b.x, uy = a.y - b.y;
    eViewPoint p;
    if (ux != 0) {
        const double r = uy / ux;
        const double n = std::sqrt(r * r + 1);
        p = eViewPoint{-d * r / n, d / n};
    } else if (uy != 0) {
        const double q = ux / uy;
        const double n = std::sqrt(q * q + 1);
        p = eViewPoint{d / n, -d * q / n};
    }
    // The cross product tells on which side of the travel p lies. For A (10, 0), B (0, 0) and d 5,
    // p is (0, 5) and crossZ is 50, so side 1 gives (10, -5) and side -1 gives (10, 5). Coinciding
    // points leave p zero and return A.
    const double crossZ = ux * p.y - p.x * uy;
    if (side * int64_t(crossZ) <= 0)
        return eViewPoint{a.x + p.x, a.y + p.y};
    return eViewPoint{a.x - p.x, a.y - p.y};
}

int32_t wizardStartLap(int32_t stored, int32_t storeLapCount, int32_t channelMinimum)
{
    if (stored < 0 || stored > storeLapCount)
        return channelMinimum + 1;
    return stored;
}

wxString trackFileNameOnly(const wxString& stored)
{
    wxString name = stored;
    // Either separator: the setting may come from another system.
    const size_t cut = name.find_last_of("/\\");
    if (cut != wxString::npos)
        name = name.substr(cut + 1);
    // These name folders, not files. The result is empty for them and for a text ending in a
    // separator.
    if (name == "." || name == "..")
        return wxString();
    return name;
}
