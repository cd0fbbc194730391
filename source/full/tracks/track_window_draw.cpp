// What each paint of the track window draws: the log-trace view or the reference view, and the
// markers of the graph log's cursor or of the two compared laps.
#include "model/laptiming/lap_table.h"
#include "model/laptiming/track_model.h"
#include "model/memorymap/memory_map.h"
#include "full/tracks/track_window.h"
#include "core/log/log_store.h"
#include "foundation/icon_registry.h"

#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <cmath>

namespace {

// Besides the empty area this paints the track's bed, the outlines of the cursor markers and the
// inner band of the selected sector, which looks like bed only because the colours are equal.
const wxColour background(64, 64, 64);

// Statuses outside 0 to 4, the default 7 of a cached step among them, share the dark green that
// drawTraceLines also starts with.
wxColour statusColour(int32_t status)
{
    switch (status) {
    case 0: return wxColour(255, 255, 255);
    case 1: return wxColour(255, 0, 0);
    case 2: return wxColour(255, 123, 0);
    case 3: return wxColour(255, 240, 0);
    case 4: return wxColour(195, 255, 0);
    default: return wxColour(16, 128, 16);
    }
}

// The style stays on the context after the call. The sector labels depend on that: drawSectorTicks
// sets no font of its own and inherits the one drawTrackLength left.
void setTextStyle(wxDC& dc)
{
    dc.SetFont(wxFont(12, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(*wxWHITE);
}

wxPen solidPen(const wxColour& colour, int width)
{
    // A zoom far out gives a width of 0: still one pixel.
    return wxPen(colour, std::max(width, 1));
}

void fillBackground(wxDC& dc, const wxSize& size)
{
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(background));
    dc.DrawRectangle(0, 0, size.x, size.y);
}

// The lap (index into the store's laps) a log tick belongs to; the count when none.
size_t lapOfTick(int32_t tick)
{
    // The lap found may begin after the tick; such a tick lies in no lap. Callers recognise the
    // returned count by testing it against laps.size().
    const size_t lap = theLogStore.findLapAt(tick);
    if (lap < theLogStore.laps.size() && tick < theLogStore.laps[lap].startTick)
        return theLogStore.laps.size();
    return lap;
}

// Returns a copy and checks no bounds, so the index must be below points.size().
eTrackPoint pointAt(size_t i)
{
    return theTrackModel().points[i];
}

// One zero coordinate is enough to mark a point as a gap. The line passes leave out the segments
// on both sides of it.
bool hasZero(const eTrackPoint& p)
{
    return int32_t(p.latitude) == 0 || int32_t(p.longitude) == 0;
}

} // namespace

// The local point must be in the current frame, and the reference box must have been measured in
// that same frame; drawReferenceTrack sets both.
void eTrackWindow::referencePixel(const eViewPoint& local, int& x, int& y) const
{
    viewState.toPixel(reference, local, x, y);
}

// On false, x and y keep the caller's values.
bool eTrackWindow::tracePixel(int32_t longitude, int32_t latitude, int& x, int& y) const
{
    if (!mercatorUsable(longitude, latitude))
        return false;
    viewState.toPixel(trace, mercatorProject(longitude, latitude), x, y);
    return true;
}

void eTrackWindow::render(wxDC& dc)
{
    // Must come first: the size read next is the one this call stores in the view.
    updateViewSize();
    const wxSize size(viewState.width, viewState.height);
    eTrackModel& track = theTrackModel();

    // Markers: the graph log's cursor, or the same offset into both compared laps.
    int32_t markerA = -1, markerB = -1;
    wxColour colourA(227, 43, 156), colourB(16, 255, 16);
    double cursor = 0;
    if (graphLogCursorTick(cursor)) {
        const int64_t c = int64_t(cursor);
        if (!theLogStore.comparing) {
            // The readers are indexed by frame, not by tick, so every marker position is divided
            // down before use.
            markerA = int32_t(c / logTicksPerFrame);
        } else if (theLogStore.lapA < theLogStore.laps.size() && theLogStore.lapB < theLogStore.laps.size()) {
            colourA = wxColour(255, 0, 0);
            colourB = wxColour(0, 0, 255);
            const eLogLap& a = theLogStore.laps[theLogStore.lapA];
            const eLogLap& b = theLogStore.laps[theLogStore.lapB];
            int64_t p = a.startTick + c;
            // Here the cursor is a distance. Times 100 it is added to the table's value at lap A's
            // start, and the sum is looked up to get a tick: cursor 250 with 40000 at the start
            // searches for 65000.
            if (theLogStore.xAxis == 1 && size_t(a.startTick) < theLogStore.distanceTable.size())
                p = theLogStore.findSampleIndex(
                    uint32_t(int64_t(c * 100 + theLogStore.distanceTable[size_t(a.startTick)])));
            // Both markers stop on the last tick of their lap. With lap A at 1000 to 5000 and lap
            // B at 5000 to 8000, cursor 3500 puts A at 4500; B would be at 8500 and is held at
            // 7999.
            const int64_t pA = std::min<int64_t>(p, a.endTick - 1);
            const int64_t offset = pA - a.startTick;
            const int64_t pB = std::min<int64_t>(b.startTick + offset, b.endTick - 1);
            markerA = int32_t(pA / logTicksPerFrame);
            markerB = int32_t(pB / logTicksPerFrame);
        }
    }

    toolbar->EnableTool(trackHideToolId, track.hasPoints());
    const bool traceView = !track.hasPoints() || isTrackHidden();
    // Opens the position readers for this paint; the extents, start lines and markers below read
    // through them.
    const bool channels = openLogChannels();
    if (traceView) {
        if (channels)
            computeTraceExtents(-1);
    } else if (!fitted) {
        // Done once while fitted is false, so that later paints keep the zoom and pan the user has
        // chosen since.
        fitToTrack();
        viewState.centre(headerHeight());
        fitted = true;
    }
    const int32_t completeLaps = track.getLapChannelLapCount();

    // The view without its markers is drawn again only when something it shows changed.
    eLayerKey key;
    // Whatever the layer shows must be represented in this key, or a change to it leaves the old
    // picture on screen. Markers stay out because they are drawn after the layer.
    key.traceView = traceView;
    key.channels = channels;
    key.width = size.x;
    key.height = size.y;
    key.zoom = viewState.zoom;
    key.panX = viewState.panX;
    key.panY = viewState.panY;
    key.storeTicks = theLogStore.tickCount;
    key.comparing = theLogStore.comparing;
    key.lapA = theLogStore.lapA;
    key.lapB = theLogStore.lapB;
    key.lapCount = theLogStore.laps.size();
    key.completeLaps = completeLaps;
    key.logEnd = theLapTable().getLogEndTime();
    // The trace view depends on the reference track only through its hints, which ask whether
    // points exist. Editing the track while it is hidden therefore costs no redraw.
    key.track = traceView ? uint64_t(track.hasPoints()) : trackFingerprint();
    key.userTracks = traceView ? userTracksFingerprint() : 0;
    // A client area of size 0 never matches, since the bitmap is at least 1 by 1; it is simply
    // made again.
    const bool sameLayer = layer.IsOk() && layer.GetWidth() == size.x && layer.GetHeight() == size.y;
    // The trace box decides where each position falls on screen. If a new step widens it, the
    // lines already drawn no longer fit and appending to them would bend the picture.
    const bool sameTrace = trace.min.x == layerTrace.min.x && trace.min.y == layerTrace.min.y &&
                           trace.max.x == layerTrace.max.x && trace.max.y == layerTrace.max.y &&
                           trace.centre.x == layerTrace.centre.x && trace.centre.y == layerTrace.centre.y;
    // The count of clears tells real growth from a store that was emptied and then filled beyond
    // its former length, which would otherwise also look like a longer log.
    if (sameLayer && traceView && channels && !theLogStore.comparing && key.grownFrom(layerKey) && sameTrace &&
        theLogStore.clears == layerClears) {
        // The log grew within the same view: its new steps go onto the picture kept.
        wxMemoryDC layerDc(layer);
        // Continues from tracePen, so the cost follows the number of new steps and not the length
        // of the log.
        drawTraceLines(layerDc);
        // New lines may run across the circles and start lines, so these and the hints are painted
        // over them again.
        drawTraceOverlays(layerDc);
        drawTraceHints(layerDc, channels);
        // The box and the clear count were just found equal to the stored ones, so the key is all
        // that needs updating.
        layerKey = key;
    } else if (!(key == layerKey) || !sameLayer) {
        // A bitmap of width or height 0 is invalid, hence the minimum of 1.
        layer = wxBitmap(std::max(size.x, 1), std::max(size.y, 1), 24);
        // The memory context lives only in this block. Its end releases the bitmap, which must not
        // be selected into a context any more when it is drawn below.
        wxMemoryDC layerDc(layer);
        fillBackground(layerDc, size);
        if (traceView) {
            if (channels)
                drawLogTrace(layerDc);
            drawTraceHints(layerDc, channels);
        } else {
            drawReferenceTrack(layerDc);
        }
        // The key, box and clear count together describe the picture just made; the next paint
        // compares against them to reuse it, extend it or start over.
        layerKey = key;
        layerTrace = trace;
        layerClears = theLogStore.clears;
    }
    dc.DrawBitmap(layer, 0, 0, false);
    // Markers go straight to the target and never into the layer, so moving the cursor needs just
    // a bitmap copy and a few ellipses. A marker of -1 draws nothing.
    if (traceView && channels) {
        drawTraceMarker(dc, markerA, colourA);
        drawTraceMarker(dc, markerB, colourB);
    } else if (!traceView && channels) {
        drawReferenceMarker(dc, markerA, colourA);
        drawReferenceMarker(dc, markerB, colourB);
    }
    // Stays at the end, as the layer and the markers both read through these two.
    longitudeReader.reset();
    latitudeReader.reset();
}

// Anything newly drawn in the reference view has to be mixed in here too, otherwise changing it
// does not refresh the layer.
uint64_t eTrackWindow::trackFingerprint() const
{
    // FNV-1a over what the reference view draws.
    const eTrackModel& track = theTrackModel();
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, size_t bytes) {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < bytes; ++i)
            h = (h ^ p[i]) * 1099511628211ull;
    };
    // Takes the points as raw bytes, so a change in any field of a point forces a redraw, even one
    // that is not drawn.
    mix(track.points.data(), track.points.size() * sizeof(eTrackPoint));
    // Hashed field by field, which keeps padding and the other fields of a section out of the
    // result.
    for (const eTrackSection& section : track.sections) {
        mix(&section.start, sizeof section.start);
        mix(&section.end, sizeof section.end);
        mix(&section.kind, sizeof section.kind);
    }
    mix(track.sectorEnds.data(), track.sectorEnds.size() * sizeof(uint32_t));
    for (const wxColour& c : track.sectorPalette) {
        // The colour's value is hashed, not the object's bytes, which may hold a platform handle
        // instead of the colour.
        const uint32_t rgb = c.GetRGB();
        mix(&rgb, sizeof rgb);
    }
    mix(&track.selectedSection, sizeof track.selectedSection);
    mix(&track.selectedSector, sizeof track.selectedSector);
    mix(&track.totalLength, sizeof track.totalLength);
    const bool arrow = arrowBitmap.IsOk();
    mix(&arrow, sizeof arrow);
    return h;
}

void eTrackWindow::drawLogTrace(wxDC& dc)
{
    // Sends drawTraceLines back to step 0. This suits only a freshly filled background, as the
    // whole trace is then drawn again.
    tracePen = eTracePen{};
    drawTraceLines(dc);
    drawTraceOverlays(dc);
}

void eTrackWindow::drawTraceLines(wxDC& dc)
{
    eTracePen& pen = tracePen;
    const bool comparing = theLogStore.comparing != 0;
    // A new context knows nothing of the pen used last time. As the loop sets a pen only when the
    // status changes, a resumed trace needs its last colour restored here.
    if (!comparing && pen.lastStatus != INT32_MIN)
        dc.SetPen(solidPen(statusColour(pen.lastStatus), 2));
    else
        dc.SetPen(solidPen(wxColour(16, 128, 16), 2));
    updateTraceCache();
    for (size_t k = pen.next; k < traceCache.size(); ++k) {
        const eTraceStep& s = traceCache[k];
        // Each cached step covers 5 frames: step 10 is frame 50, turned into ticks because laps
        // are bounded in ticks.
        const int32_t tick = int32_t(k) * 5 * logTicksPerFrame;
        bool allowed = true;
        if (comparing) {
            const size_t lap = lapOfTick(tick);
            // lapOfTick returns the lap count for no lap. The second test keeps a selected lap
            // number equal to that count from matching such ticks.
            if (lap == theLogStore.lapA && lap < theLogStore.laps.size())
                dc.SetPen(solidPen(wxColour(255, 0, 0), 1));
            else if (lap == theLogStore.lapB && lap < theLogStore.laps.size())
                dc.SetPen(solidPen(wxColour(0, 0, 255), 1));
            else
                allowed = false;
        }
        // Breaks the line, so the next usable step starts a new one instead of bridging the gap.
        if (!s.valid || !allowed) {
            pen.previousDrawn = false;
            continue;
        }
        // Steps of status 0 to 2 are left out until the first better one has been drawn, and are
        // shown from then on. Of the statuses 1, 2, 3, 2 the trace starts at the third, and the
        // fourth appears in its own colour.
        if (s.status < 3 && !pen.drawnBefore) {
            pen.previousDrawn = false;
            continue;
        }
        int x = 0, y = 0;
        viewState.toPixel(trace, s.position, x, y);
        // A segment takes the colour of its later end. This test comes before the same-pixel
        // shortcut, so a status change is noted even when the position has not moved on screen.
        if (!comparing && s.status != pen.lastStatus) {
            dc.SetPen(solidPen(statusColour(s.status), 2));
            pen.lastStatus = s.status;
        } else if (pen.previousDrawn && x == pen.previousX && y == pen.previousY) {
            continue;  // within the pixel drawn last: hours of trace cost what the view shows
        }
        // The first step after a gap only records its position; there is nothing to connect it to.
        if (pen.previousDrawn)
            dc.DrawLine(pen.previousX, pen.previousY, x, y);
        pen.previousX = x;
        pen.previousY = y;
        pen.previousDrawn = true;
        pen.drawnBefore = true;
    }
    // Marks all steps as handled, including skipped ones, so that the next call takes up only what
    // the cache gains.
    pen.next = traceCache.size();
}

void eTrackWindow::drawTraceHints(wxDC& dc, bool channels)
{
    const eTrackModel& track = theTrackModel();
    const int32_t completeLaps = track.getLapChannelLapCount();
    // The two hints share one place on screen but cannot overlap: this one needs at least one
    // complete lap, the other needs none.
    if (channels && completeLaps > 0 && !track.hasPoints()) {
        setTextStyle(dc);
        dc.DrawText("Please use Reference track wizard to generate reference lap", 10, 60);
    }
    if (completeLaps == 0 && !track.hasPoints() && theLapTable().getLogEndTime() != 0) {
        setTextStyle(dc);
        dc.DrawText("Please use Start Editor to generate laps", 10, 60);
    }
}

void eTrackWindow::drawTraceOverlays(wxDC& dc)
{
    // Without trace data there is no box to place the overlays in.
    if (!traceHasData)
        return;
    drawStartLineMarkers(dc);
    drawUserTracks(dc);
    const wxBrush dots(*wxWHITE);
    const wxPen widthPen(*wxWHITE, 1);
    wxPen radiusPen(wxColour(170, 170, 170), 1, wxPENSTYLE_DOT);
    for (const eCircuitRecord& c : builtInCircuits) {
        if (c.latitude == 0 && c.longitude == 0)
            continue;
        drawTrackCircles(dc, c.longitude, c.latitude, c.width, dots, widthPen);
        drawTrackCircles(dc, c.longitude, c.latitude, c.radiusCode * 200.0, dots, radiusPen);
    }
}

// Gives 0 when the entries cannot be used. The generation is compared before the entry pointers
// are followed, since they belong to the definition they were looked up in.
uint64_t eTrackWindow::userTracksFingerprint() const
{
    if (userTrackIndex < 0 || userTrackGeneration != g_memoryMap.definitionGeneration || !userTrackEnable)
        return 0;
    uint64_t h = 1469598103934665603ull;
    // The array's elements are consecutive variables starting at userTrackIndex, with the count
    // held by the first. The loop also stops at the end of the variable table, should the count
    // reach past it.
    const int32_t count = g_memoryMap.variables[userTrackIndex].arrayCount;
    for (int32_t i = 0; i < count && userTrackIndex + i < g_memoryMap.variables.getCount(); ++i) {
        const int32_t at = g_memoryMap.variables[userTrackIndex + i].offset;
        // Passing through uint32_t avoids sign extension: -1 enters the hash as 32 set bits, not
        // 64.
        for (const eMemoryMapEntry* e :
             {userTrackEnable, userTrackLatitude, userTrackLongitude, userTrackWidth, userTrackRadius})
            h = (h ^ uint64_t(uint32_t(e->getRaw(at)))) * 1099511628211ull;
    }
    return h;
}

void eTrackWindow::drawUserTracks(wxDC& dc)
{
    // Entries of another definition than the one they were looked up in are not read.
    if (userTrackIndex < 0 || userTrackGeneration != g_memoryMap.definitionGeneration || !userTrackEnable ||
        !userTrackLatitude || !userTrackLongitude || !userTrackWidth || !userTrackRadius)
        return;
    const wxBrush dots(*wxWHITE);
    const wxPen widthPen(*wxWHITE, 1);
    const wxPen radiusPen(wxColour(170, 170, 170), 1, wxPENSTYLE_DOT);
    const int32_t count = g_memoryMap.variables[userTrackIndex].arrayCount;
    for (int32_t i = 0; i < count && userTrackIndex + i < g_memoryMap.variables.getCount(); ++i) {
        const int32_t at = g_memoryMap.variables[userTrackIndex + i].offset;
        if (userTrackEnable->getRaw(at) == 0)
            continue;
        // Device tracks are drawn by the same rule as the built-in circuits: the width is a
        // diameter in metres, the radius value counts steps of 200 m.
        const int32_t lat = userTrackLatitude->getRaw(at), lon = userTrackLongitude->getRaw(at);
        drawTrackCircles(dc, lon, lat, userTrackWidth->getRaw(at), dots, widthPen);
        drawTrackCircles(dc, lon, lat, userTrackRadius->getRaw(at) * 200.0, dots, radiusPen);
    }
}

void eTrackWindow::drawStartLineMarkers(wxDC& dc)
{
    // These readers are local because the member readers hold the position channels, which are
    // still needed for the markers.
    eLogChannelReader lat(theLogStore), lon(theLogStore);
    lat.attachByName("zdx.track.startLineLatitiude", 0);
    lon.attachByName("zdx.track.startLineLongitude", 0);
    if (!lat.hasData() || !lon.hasData())
        return;
    // The length comes from the position channel, so the member reader must still be open here.
    const int32_t steps = latitudeReader.getEndTime();
    int32_t lastLat = 0, lastLon = 0;
    // Samples every 25th frame; a start line that held for a shorter time can fall between two
    // samples.
    for (int32_t i = 0; i < steps; i += 25) {
        const int32_t y = lat.getValueAt(i), x = lon.getValueAt(i);
        // Only the previous marker is compared. A position logged unchanged for a whole session
        // gives one marker, while one that returns after another is drawn again.
        if ((y == 0 && x == 0) || (y == lastLat && x == lastLon))
            continue;
        drawStartLineMarker(dc, x, y);
        lastLat = y;
        lastLon = x;
    }
}

namespace {

// The west, east, south and north points of a circle round a position, in 1e-7 degree units.
void circlePoints(int32_t longitude, int32_t latitude, double diameter, int32_t out[4][2])
{
    constexpr double radius = 6371000.0, pi = 3.14159265358979323846;
    const double half = diameter / 2;
    // The float keeps 24 significant bits: near 50 degrees (500000000) the centre falls on steps
    // of 32 units, about 0.36 m.
    const double phi = double(float(latitude)) / 1e7 * pi / 180;
    const double lambda = double(float(longitude)) / 1e7 * pi / 180;
    // Meridians converge away from the equator, so the same distance spans more longitude: at 60
    // degrees the cosine is 0.5 and the angle doubles.
    const double dLambda = half / (radius * std::cos(phi));
    const double dPhi = half / radius;
    // Clamped before the cast, because converting a double outside the int32_t range is undefined,
    // and close to a pole the longitude offset grows without limit.
    auto raw = [](double radians) {
        const double v = radians * 180 / pi * 1e7;
        return int32_t(std::clamp(v, -2147483647.0, 2147483647.0));
    };
    // The order west, east, south, north is a contract: the callers index the four points by it.
    out[0][0] = raw(lambda - dLambda), out[0][1] = latitude;
    out[1][0] = raw(lambda + dLambda), out[1][1] = latitude;
    out[2][0] = longitude, out[2][1] = raw(phi - dPhi);
    out[3][0] = longitude, out[3][1] = raw(phi + dPhi);
}

} // namespace

bool eTrackWindow::circleOnScreen(int32_t longitude, int32_t latitude, double diameter, wxPoint out[4]) const
{
    int32_t raw[4][2];
    circlePoints(longitude, latitude, diameter, raw);
    for (int i = 0; i < 4; ++i) {
        // One unusable point rejects the whole circle. The array may be partly filled by then, so
        // it is valid only on true.
        if (!mercatorUsable(raw[i][0], raw[i][1]))
            return false;
        viewState.toScreen(trace, mercatorProject(raw[i][0], raw[i][1]), out[i].x, out[i].y);
    }
    return true;
}

void eTrackWindow::drawTrackCircles(wxDC& dc, int32_t longitude, int32_t latitude, double diameter,
                                    const wxBrush& dots, const wxPen& pen)
{
    wxPoint p[4];
    if (!circleOnScreen(longitude, latitude, diameter, p))
        return;
    dc.SetPen(pen);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    // The box runs from the west to the east point and from north down to south, as screen y grows
    // downwards.
    dc.DrawEllipse(p[0].x, p[3].y, p[1].x - p[0].x, p[2].y - p[3].y);
    dc.SetBrush(dots);
    for (const wxPoint& q : p)
        dc.DrawEllipse(q.x - 2, q.y - 2, 4, 4);
}

void eTrackWindow::drawStartLineMarker(wxDC& dc, int32_t longitude, int32_t latitude)
{
    wxPoint p[4];
    if (!circleOnScreen(longitude, latitude, 12, p))
        return;
    // The icon follows a 12 m circle within limits: 8 pixels on screen give 10, raised to 20; 30
    // give 32; 90 are cut to 50.
    const int side = std::clamp(p[1].x - p[0].x + 2, 20, 50);
    wxImage image = theIconRegistry.getBitmap("clickStart").ConvertToImage();
    if (!image.IsOk())
        return;
    image.Rescale(side, side);
    // Centres the icon on the midpoint between the west and east points, and likewise vertically.
    const int x = (p[0].x + p[1].x) / 2 - int(std::lround(side / 2.0));
    const int y = (p[0].y + p[1].y) / 2 - int(std::lround(side / 2.0));
    dc.DrawBitmap(wxBitmap(image), x, y, false);
}

void eTrackWindow::drawTraceMarker(wxDC& dc, int32_t step, const wxColour& colour)
{
    if (step < 0)
        return;
    const int32_t x = longitudeReader.getValueAt(step), y = latitudeReader.getValueAt(step);
    // A zero in either coordinate counts as no position, so no marker appears.
    if (x == 0 || y == 0)
        return;
    int px = 0, py = 0;
    if (!tracePixel(x, y, px, py))
        return;
    dc.SetPen(wxPen(background, 1));
    dc.SetBrush(wxBrush(colour));
    dc.DrawEllipse(px - 5, py - 5, 10, 10);
}

void eTrackWindow::drawReferenceMarker(wxDC& dc, int32_t step, const wxColour& colour)
{
    // This also skips the debug points below, which therefore show only while there is a cursor
    // marker.
    if (step < 0)
        return;
    // Past the end of the position channel the log marker is left out, but the debug points are
    // still drawn.
    if (step < latitudeReader.getEndTime()) {
        const int32_t x = longitudeReader.getValueAt(step), y = latitudeReader.getValueAt(step);
        if (x != 0 && y != 0) {
            int px = 0, py = 0;
            // toLocal takes latitude first, whereas tracePixel and the circle helpers take
            // longitude first. The frame and box are those of the last drawReferenceTrack, which
            // persist while the layer is reused.
            referencePixel(frame.toLocal(y, x), px, py);
            dc.SetPen(wxPen(background, 1));
            dc.SetBrush(wxBrush(colour));
            dc.DrawEllipse(px - 5, py - 5, 10, 10);
        }
    }
    for (const eTrackDebugPoint& d : theTrackModel().debugPoints) {
        int px = 0, py = 0;
        referencePixel(frame.toLocal(d.position), px, py);
        dc.SetPen(wxPen(*wxBLACK, 1));
        dc.SetBrush(wxBrush(d.colour));
        dc.DrawEllipse(px - 3, py - 3, 6, 6);
    }
}

void eTrackWindow::drawTrackLength(wxDC& dc)
{
    setTextStyle(dc);
    dc.DrawText(wxString::Format("Track length: %d m", int(theTrackModel().totalLength)), 10, 60);
}

void eTrackWindow::drawReferenceTrack(wxDC& dc)
{
    eTrackModel& track = theTrackModel();
    if (!track.hasPoints())
        return;
    // Line width in pixels, growing with the zoom: zoom 2 gives 16, zoom 0.1 gives 0, which
    // solidPen raises to 1.
    const int t = int(viewState.zoom * 0.5 * 16);
    // The origin is set before the extents are measured, and both before the first referencePixel;
    // another order would mix coordinates of two frames.
    frame.setOrigin(int32_t(track.points[0].latitude), int32_t(track.points[0].longitude));
    reference = referenceExtents(frame, track.points.data(), track.points.size());
    const size_t n = track.points.size();
    // Both passes use the same pixels, so each point is projected once.
    std::vector<wxPoint> pixels(n);
    for (size_t i = 0; i < n; ++i) {
        const eTrackPoint p = pointAt(i);
        referencePixel(frame.toLocal(int32_t(p.latitude), int32_t(p.longitude)), pixels[i].x, pixels[i].y);
    }

    // Pass 1: the dark bed.
    dc.SetPen(solidPen(background, 13));
    for (size_t i = 1; i < n; ++i)
        if (!hasZero(pointAt(i)) && !hasZero(pointAt(i - 1)))
            dc.DrawLine(pixels[i - 1], pixels[i]);
    drawTrackLength(dc);

    // Pass 2: the selected sector's rim, then the sections in their colours.
    drawSelectedSector(dc);
    // Stays in use for the whole track when it has no sections.
    dc.SetPen(solidPen(wxColour(240, 240, 240), t));
    const int32_t sections = track.sectionCount();
    int32_t c = 0;
    eSectionKind previous = eSectionKind::straight;
    for (size_t p = 0; p < n; ++p) {
        if (sections > 0) {
            // Moves on by at most one section per point and keeps the old pen for that point. If
            // the next section starts at 100, point 101 switches but its line still has the old
            // colour; the line from 101 to 102 is the first in the new one.
            if (c < sections - 1 && int32_t(p) > track.sections[size_t(c) + 1].start) {
                previous = track.sections[size_t(c)].kind;
                ++c;
            } else {
                const eTrackSection& s = track.sections[size_t(c)];
                wxColour colour = eTrackModel::sectionKindColour(s.kind);
                // Neighbouring bends of one kind would merge, so each after the first of such a
                // run is darkened. Straights are not.
                if (s.kind != eSectionKind::straight && s.kind == previous)
                    colour = eTrackModel::darkerColour(colour);
                // Tested last, so that the selection overrides both the kind's colour and the
                // darkening.
                if (c == track.selectedSection)
                    colour = wxColour(255, 32, 32);
                dc.SetPen(solidPen(colour, t));
            }
        }
        if (p > 0 && !hasZero(pointAt(p)) && !hasZero(pointAt(p - 1)))
            dc.DrawLine(pixels[p - 1], pixels[p]);
    }
    // Repeated because the sections may have been drawn over the first text.
    drawTrackLength(dc);
    drawSectorTicks(dc);
    drawFinishArrow(dc);
}

void eTrackWindow::drawSelectedSector(wxDC& dc)
{
    eTrackModel& track = theTrackModel();
    const int32_t k = track.selectedSector;
    if (k < 0 || k >= track.sectorCount())
        return;
    // A sector is stored as the index of its last section, whose end gives the point. An index
    // beyond the sections yields -1, and nothing is drawn.
    auto sectorEndPoint = [&](int32_t sector) -> int64_t {
        const uint32_t last = track.sectorEnds[size_t(sector)];
        if (last >= track.sections.size())
            return -1;
        return track.sections[last].end;
    };
    const int64_t first = k == 0 ? 0 : sectorEndPoint(k - 1);
    const int64_t last = sectorEndPoint(k);
    if (first < 0 || last < 0)
        return;
    auto band = [&](int64_t from, int64_t to, const wxPen& pen) {
        std::vector<wxPoint> line;
        for (int64_t i = std::max<int64_t>(from, 0); i <= to && i < int64_t(track.points.size()); ++i) {
            const eTrackPoint p = pointAt(size_t(i));
            // Zero points are dropped and their neighbours joined, unlike in the line passes,
            // which leave a gap.
            if (hasZero(p))
                continue;
            int x = 0, y = 0;
            referencePixel(frame.toLocal(int32_t(p.latitude), int32_t(p.longitude)), x, y);
            line.push_back(wxPoint(x, y));
        }
        if (line.size() < 2)
            return;
        dc.SetPen(pen);
        dc.DrawLines(int(line.size()), line.data());
    };
    // The narrower band over the wide one leaves a rim of about 2.5 pixels on either side. For
    // points 100 to 400 the colour covers 111 to 389 and the bed 101 to 399; a sector spanning 22
    // points or fewer gets no colour.
    band(first + 11, last - 11, solidPen(track.getSectorColour(k), 20));
    band(first + 1, last - 1, solidPen(background, 15));
}

void eTrackWindow::drawSectorTicks(wxDC& dc)
{
    eTrackModel& track = theTrackModel();
    const int64_t n = int64_t(track.points.size());
    if (n <= 3 || track.sectorCount() < 1)
        return;
    const int t = int(viewState.zoom * 0.5 * 16);
    auto local = [&](int64_t i) {
        const eTrackPoint p = pointAt(size_t(i));
        return frame.toLocal(int32_t(p.latitude), int32_t(p.longitude));
    };
    for (int32_t k = 0; k < track.sectorCount(); ++k) {
        const uint32_t lastSection = track.sectorEnds[size_t(k)];
        if (lastSection >= track.sections.size())
            continue;
        const int64_t e = int64_t(track.sections[lastSection].end) - 1;
        // A sector ending at point 0 has no direction to draw.
        if (e <= 0 || e >= n)
            continue;
        const eViewPoint A = local(e);
        // The direction is taken over three points. Near the start it wraps to the lap's end,
        // treating the track as closed: with 500 points, e = 2 uses point 497.
        const eViewPoint B = local(e < 3 ? n - 3 : e - 3);
        const eViewPoint Q = perpendicularPoint(A, B, 1000, 1);
        int ax = 0, ay = 0, qx = 0, qy = 0;
        referencePixel(A, ax, ay);
        referencePixel(Q, qx, qy);
        // Only the direction towards Q matters; its length is replaced by 2 * t. With t = 16 the
        // tick reaches 32 pixels to each side. If both fall on one pixel, the offset stays 0 and
        // no division takes place.
        const double dx = qx - ax, dy = qy - ay;
        const double length = std::hypot(dx, dy);
        int vx = 0, vy = 0;
        if (length > 0) {
            vx = int(dx / length * 2 * t);
            vy = int(dy / length * 2 * t);
        }
        const bool lastSector = k == track.sectorCount() - 1;
        if (!lastSector) {
            dc.SetPen(solidPen(track.getSectorColour(k), 3 * t / 4));
            dc.DrawLine(ax + vx, ay + vy, ax - vx, ay - vy);
        }
        // The label names the sector that begins here: the end of the first sector reads S2, the
        // end of the last reads S1.
        const wxString label = wxString::Format("S%i", lastSector ? 1 : k + 2);
        const int ddx = int(A.x - B.x), ddy = int(A.y - B.y);
        const double norm = std::hypot(double(ddx), double(ddy));
        // Shifts the label by 2.5 line widths along the track's direction, 40 pixels for t = 16.
        // Coinciding points give no shift instead of a division by zero.
        const double f = norm > 0 ? std::trunc(2.5 * t) / norm : 0;
        const wxSize extent = dc.GetTextExtent(label);
        dc.DrawText(label, ax + vx - int(f * ddx) - extent.x / 2, ay + vy - int(f * ddy) - extent.y / 2);
    }
}

void eTrackWindow::drawFinishArrow(wxDC& dc)
{
    eTrackModel& track = theTrackModel();
    const size_t n = track.points.size();
    if (n <= 5 || !arrowBitmap.IsOk())
        return;
    const int t = int(viewState.zoom * 0.5 * 16);
    auto local = [&](size_t i) {
        const eTrackPoint p = pointAt(i);
        return frame.toLocal(int32_t(p.latitude), int32_t(p.longitude));
    };
    const eViewPoint A = local(n - 1), B = local(n - 3);
    const eViewPoint Q = perpendicularPoint(A, B, 1000, 1);
    int ax = 0, ay = 0, qx = 0, qy = 0;
    referencePixel(A, ax, ay);
    referencePixel(Q, qx, qy);
    // An image scaled to nothing is not drawn.
    if (3 * t <= 0 || 9 * t <= 0)
        return;
    wxImage image = arrowBitmap.ConvertToImage();
    if (!image.IsOk())
        return;
    image.Rescale(3 * t, 9 * t);
    // Screen y is negated to get the usual counterclockwise angle, then a quarter turn is taken
    // off. With Q straight above A the image stays as it is; with Q to the right it turns 90
    // degrees clockwise.
    const double angle = std::atan2(double(ay - qy), double(qx - ax)) - 1.570796326795;
    wxImage rotated = image.Rotate(angle, wxPoint(0, 0), true);
    if (!rotated.IsOk() || rotated.GetWidth() <= 0 || rotated.GetHeight() <= 0)
        return;
    // Rotation enlarges the image to hold its corners, so it is centred by its new size and not by
    // 3 * t and 9 * t. Drawing with the mask keeps the added corners from covering the track.
    dc.DrawBitmap(wxBitmap(rotated), ax - int(std::lround(rotated.GetWidth() / 2.0)),
                  ay - int(std::lround(rotated.GetHeight() / 2.0)), true);
}
