// The track window's view math: both projections against the PROJ command line tool (cs2cs),
// fitting tall and wide tracks, wheel zoom limits and the snap to the fitted zoom, dragging
// limits, re-centring, the wizard's start lap, degenerate boxes and the stored file name.
#include "model/laptiming/track_model.h"
#include "full/tracks/track_window_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct eRaw {
    int32_t latitude, longitude;
};

// Positions from -80 to 80 degrees of latitude, odd fractions, both hemispheres.
std::vector<eRaw> positions()
{
    std::vector<eRaw> out;
    for (int lat = -80; lat <= 80; lat += 10)
        out.push_back({lat * 10000000 + 1234567 * (lat < 0 ? -1 : 1), (lat * 2 + 3) * 10000000 + 7654321});
    out.push_back({-800000000, -1799999999});
    out.push_back({800000000, 1799999999});
    out.push_back({0, 0});
    out.push_back({501234567, 144200001});
    return out;
}

std::string degrees(int32_t raw)
{
    char text[32];
    const int64_t v = raw;
    const int64_t a = v < 0 ? -v : v;
    std::snprintf(text, sizeof text, "%s%lld.%07lld", v < 0 ? "-" : "", (long long)(a / 10000000),
                  (long long)(a % 10000000));
    return text;
}

// Runs cs2cs over "lon lat" lines; each output line's numbers.
std::vector<std::vector<double>> cs2cs(const std::string& to, const std::vector<eRaw>& in, const std::string& radius)
{
    const std::string input = testing::TempDir() + "track_view_cs2cs.txt";
    FILE* f = std::fopen(input.c_str(), "w");
    EXPECT_NE(f, nullptr);
    for (const eRaw& p : in)
        std::fprintf(f, "%s %s\n", degrees(p.longitude).c_str(), degrees(p.latitude).c_str());
    std::fclose(f);
    const std::string command = "cs2cs -f %.6f +proj=longlat +R=" + radius + " +to " + to + " < " + input;
    FILE* pipe = popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr);
    std::vector<std::vector<double>> out;
    char line[256];
    while (pipe && std::fgets(line, sizeof line, pipe)) {
        std::istringstream s(line);
        std::vector<double> numbers;
        double v;
        while (s >> v)
            numbers.push_back(v);
        out.push_back(numbers);
    }
    if (pipe)
        pclose(pipe);
    return out;
}

TEST(TrackViewProjection, MercatorMatchesProjWithinOneCentimetre)
{
    const std::vector<eRaw> in = positions();
    const auto expected = cs2cs("+proj=merc +R=6378137", in, "6378137");
    ASSERT_EQ(expected.size(), in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        ASSERT_GE(expected[i].size(), 2u);
        const eViewPoint p = mercatorProject(in[i].longitude, in[i].latitude);
        EXPECT_NEAR(p.x, expected[i][0], 0.01) << degrees(in[i].latitude) << " " << degrees(in[i].longitude);
        EXPECT_NEAR(p.y, expected[i][1], 0.01) << degrees(in[i].latitude) << " " << degrees(in[i].longitude);
    }
}

TEST(TrackViewProjection, CartesianMatchesProjWithinOneMillimetre)
{
    const std::vector<eRaw> in = positions();
    const auto expected = cs2cs("+proj=geocent +R=6371000", in, "6371000");
    ASSERT_EQ(expected.size(), in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        ASSERT_GE(expected[i].size(), 3u);
        const Vec3 c = gpsToCartesian(in[i].latitude, in[i].longitude);
        EXPECT_NEAR(c.x, expected[i][0], 0.001) << i;
        EXPECT_NEAR(c.y, expected[i][1], 0.001) << i;
        EXPECT_NEAR(c.z, expected[i][2], 0.001) << i;
    }
}

TEST(TrackViewProjection, PolarAndWrappedPositionsAreNotProjected)
{
    struct eCase {
        int32_t longitude, latitude;
        bool usable;
    } cases[] = {{0, 850500000, true},     {0, -850500000, true},   {0, 850500001, false},
                 {0, -900000000, false},   {1800000000, 0, true},   {-1800000000, 0, true},
                 {1800000001, 0, false},   {INT32_MIN, 0, false},   {0, INT32_MAX, false}};
    for (const eCase& c : cases)
        EXPECT_EQ(mercatorUsable(c.longitude, c.latitude), c.usable) << c.longitude << " " << c.latitude;
    const eViewPoint edge = mercatorProject(0, 850500000);
    EXPECT_TRUE(std::isfinite(edge.y));
}

TEST(TrackViewFrame, LocalFrameIsMetresEastAndNorth)
{
    eLocalFrame frame;
    frame.setOrigin(500000000, 144200000);
    const eViewPoint origin = frame.toLocal(500000000, 144200000);
    EXPECT_NEAR(origin.x, 0, 1e-6);
    EXPECT_NEAR(origin.y, 0, 1e-6);
    // 0.001 degree north on a 6371 km sphere: 111.19 m (chord, a hair shorter).
    const eViewPoint north = frame.toLocal(500010000, 144200000);
    EXPECT_NEAR(north.x, 0, 1e-3);
    EXPECT_NEAR(north.y, 111.1949, 1e-3);
    // 0.001 degree east at 50 degrees: 111.19 x cos 50 = 71.47 m; the parallel bends towards
    // the pole by x^2 tan(50) / 2R = 0.48 mm.
    const eViewPoint east = frame.toLocal(500000000, 144210000);
    EXPECT_NEAR(east.x, 71.4740, 1e-3);
    EXPECT_NEAR(east.y, 0.000478, 2e-5);
}

// A view of a given client size over a box centred on 0.
eViewBox box(double w, double h)
{
    eViewBox b;
    b.min = {-w / 2, -h / 2};
    b.max = {w / 2, h / 2};
    b.centre = {0, 0};
    return b;
}

TEST(TrackViewFit, TallAndWideTracks)
{
    struct eCase {
        double boxW, boxH;
        double zoom, fitZoom;
    } cases[] = {
        // a = trunc((600 - 36) x 0.94) = 530; r = 530 x bw / (bh x 800)
        {100, 1000, 0.06625, 0.06625},  // tall: r = 0.06625
        {2000, 500, 0.95, 0.95},        // wide: r = 2.65, capped
        {1000, 697, 0.95, 0.95},        // r = 0.9505 just above
        {1000, 800, 0.828125, 0.828125},
    };
    for (const eCase& c : cases) {
        eTrackView v;
        v.width = 800;
        v.height = 600;
        v.zoom = 3;
        v.fitToTrack(box(c.boxW, c.boxH), 18);
        EXPECT_NEAR(v.zoom, c.zoom, 1e-9) << c.boxW << "x" << c.boxH;
        EXPECT_NEAR(v.fitZoom, c.fitZoom, 1e-9) << c.boxW << "x" << c.boxH;
    }
}

TEST(TrackViewFit, PointAndLineGiveFiniteViews)
{
    const eViewBox point = box(0, 0);
    const eViewBox horizontal = box(500, 0);
    const eViewBox vertical = box(0, 500);
    for (const eViewBox* b : {&point, &horizontal, &vertical}) {
        eTrackView v;
        v.width = 800;
        v.height = 600;
        v.fitToTrack(*b, 18);
        EXPECT_TRUE(std::isfinite(v.zoom));
        EXPECT_GT(v.zoom, 0);
        EXPECT_TRUE(std::isfinite(v.scale(*b)));
        EXPECT_GT(v.scale(*b), 0);
        int x = 0, y = 0;
        v.toPixel(*b, eViewPoint{0, 0}, x, y);
        EXPECT_EQ(x, 400);
        EXPECT_EQ(y, 300);
    }
    // A vertical line of 500 m: the 20 m width floor gives r = 530 x 20 / (500 x 800).
    eTrackView v;
    v.width = 800;
    v.height = 600;
    v.fitToTrack(vertical, 18);
    EXPECT_NEAR(v.zoom, 0.0265, 1e-9);
}

TEST(TrackViewTransform, TruncatingAndRoundingTransforms)
{
    eTrackView v;
    v.width = 801;
    v.height = 601;
    v.zoom = 1;
    v.panX = 10;
    v.panY = -18;
    const eViewBox b = box(801, 400);  // 1 pixel per metre
    int x = 0, y = 0;
    v.toPixel(b, eViewPoint{0.7, 0.7}, x, y);
    EXPECT_EQ(x, 410);  // 0.7 + 400 + 10 truncated
    EXPECT_EQ(y, 318);  // 601 - (0.7 + 300 - 18) = 318.3
    v.toScreen(b, eViewPoint{0.7, 0.7}, x, y);
    EXPECT_EQ(x, 411);  // 0.7 + 400.5 + 10 = 411.2
    EXPECT_EQ(y, 318);  // 601 - (0.7 + 300.5 - 18) = 317.8
}

TEST(TrackViewZoom, WheelLimitsAndSnap)
{
    eTrackView v;
    v.width = 800;
    v.height = 600;
    v.zoom = 9.9;
    v.wheel(true, 400, 300, false, 18);
    EXPECT_NEAR(v.zoom, 10.1, 1e-9);
    v.wheel(true, 400, 300, false, 18);
    EXPECT_NEAR(v.zoom, 10.1, 1e-9);  // stops once at or past 10

    // Zooming in about a point off centre moves the pan towards it.
    eTrackView z;
    z.width = 800;
    z.height = 600;
    z.zoom = 1;
    z.wheel(true, 500, 300, false, 18);
    EXPECT_NEAR(z.panX, -20, 1e-9);  // k = 0.2, 0.2 x (500 - 400)
    EXPECT_NEAR(z.panY, 0, 1e-9);

    // Near the fitted zoom, zooming out snaps to it and re-centres.
    eTrackView s;
    s.width = 800;
    s.height = 600;
    s.fitZoom = 0.8;
    s.zoom = 1.1;
    s.panX = 55;
    s.panY = 33;
    s.wheel(false, 100, 100, false, 18);
    EXPECT_NEAR(s.zoom, 0.8, 1e-9);
    EXPECT_EQ(s.panX, 0);
    EXPECT_EQ(s.panY, -18);

    // Far from it, one step out.
    s.zoom = 2.0;
    s.panX = 0;
    s.panY = 0;
    s.wheel(false, 400, 300, false, 18);
    EXPECT_NEAR(s.zoom, 1.8, 1e-9);

    // Hidden track: no snap, and a floor of fitZoom + 0.19.
    eTrackView h;
    h.width = 800;
    h.height = 600;
    h.fitZoom = 0.5;
    h.zoom = 0.8;
    h.wheel(false, 400, 300, true, 18);
    EXPECT_NEAR(h.zoom, 0.6, 1e-9);
    h.wheel(false, 400, 300, true, 18);
    EXPECT_NEAR(h.zoom, 0.6, 1e-9);
}

TEST(TrackViewPan, DragStopsAtTheFarEdgeUnlessFree)
{
    // A 400 m wide box in an 800 pixel window at zoom 1: 2 pixels per metre, view edges at
    // +-200 m, exactly the box.
    const eViewBox b = box(400, 300);
    eTrackView v;
    v.width = 800;
    v.height = 600;
    v.zoom = 1;
    // Moving left needs right < max.x: right = 200 - panX / 2.
    v.panX = 0;
    v.drag(b, 300, 300, 290, 300, false);
    EXPECT_EQ(v.panX, 0);  // right edge equals the box: stopped
    v.panX = 2;
    v.drag(b, 300, 300, 290, 300, false);
    EXPECT_EQ(v.panX, -8);  // right = 199 < 200: moves
    // Moving right needs min.x < left: left = -200 - panX / 2.
    v.panX = 0;
    v.drag(b, 300, 300, 310, 300, false);
    EXPECT_EQ(v.panX, 0);
    v.panX = -4;
    v.drag(b, 300, 300, 310, 300, false);
    EXPECT_EQ(v.panX, 6);
    // Free: as far as the mouse goes.
    v.panX = 0;
    v.panY = 0;
    v.drag(b, 300, 300, 100, 500, true);
    EXPECT_EQ(v.panX, -200);
    EXPECT_EQ(v.panY, -200);
    // Down needs top < 1.1 x max.y = 165; top = (300 - panY) / 2.
    v.panY = 0;
    v.drag(b, 300, 300, 300, 310, false);
    EXPECT_EQ(v.panY, -10);  // top 150 < 165
    v.panY = -40;
    v.drag(b, 300, 300, 300, 310, false);
    EXPECT_EQ(v.panY, -40);  // top 170: stopped
}

TEST(TrackViewPan, HideAndCentre)
{
    const eViewBox b = box(400, 300);
    eTrackView v;
    v.width = 800;
    v.height = 600;
    v.fitZoom = 0.9;
    v.zoom = 0.5;
    v.panX = 70;
    v.onHide(b, 18);
    EXPECT_NEAR(v.zoom, 0.9, 1e-9);
    EXPECT_EQ(v.panX, 0);
    EXPECT_EQ(v.panY, -18);
    // Zoomed well inside the box: left as it is.
    v.zoom = 4;
    v.panX = 10;
    v.panY = 5;
    v.onHide(b, 18);
    EXPECT_EQ(v.panX, 10);
    EXPECT_EQ(v.panY, 5);
    // "Center on track" without a track: zoom 1 and the caption's offset.
    eTrackView c;
    c.zoom = 3;
    c.panX = 9;
    c.centreOnTrack(nullptr, 18);
    EXPECT_EQ(c.zoom, 1);
    EXPECT_EQ(c.panX, 0);
    EXPECT_EQ(c.panY, -18);
}

TEST(TrackViewGeometry, PerpendicularPointIsRightOfTravel)
{
    struct eCase {
        eViewPoint a, b;
        eViewPoint expected;
    } cases[] = {
        {{0, 0}, {0, -10}, {1000, 0}},    // northwards: right is east
        {{0, 0}, {10, 0}, {0, 1000}},     // westwards: right is north
        {{0, 0}, {-10, 0}, {0, -1000}},   // eastwards: right is south
        {{5, 5}, {5, 5}, {5, 5}},         // no direction
    };
    for (const eCase& c : cases) {
        const eViewPoint p = perpendicularPoint(c.a, c.b, 1000, 1);
        EXPECT_NEAR(p.x, c.expected.x, 1e-9);
        EXPECT_NEAR(p.y, c.expected.y, 1e-9);
    }
}

TEST(TrackViewWizard, StartLap)
{
    struct eCase {
        int32_t stored, storeLaps, minimum, expected;
    } cases[] = {{9, 5, 3, 4}, {-1, 5, 3, 4}, {5, 5, 3, 5}, {4, 5, 3, 4}, {0, 5, 3, 0}};
    for (const eCase& c : cases)
        EXPECT_EQ(wizardStartLap(c.stored, c.storeLaps, c.minimum), c.expected) << c.stored;
}

TEST(TrackViewSettings, StoredNameKeepsOnlyTheFileName)
{
    struct eCase {
        const char* stored;
        const char* name;
    } cases[] = {{"oval.zdxreftrack", "oval.zdxreftrack"},
                 {"../../etc/passwd", "passwd"},
                 {"..\\..\\x.zdxreftrack", "x.zdxreftrack"},
                 {"/abs/path/t.zdxreftrack", "t.zdxreftrack"},
                 {"..", ""},
                 {"", ""}};
    for (const eCase& c : cases)
        EXPECT_EQ(trackFileNameOnly(c.stored), wxString(c.name)) << c.stored;
}

TEST(TrackViewExtents, EverySecondPointAndTheOrigin)
{
    // Points 0.0001 degree apart to the north; the odd ones far east, which the box skips.
    std::vector<eTrackPoint> points;
    for (int i = 0; i < 5; ++i)
        points.push_back({144200000.0 + (i % 2 ? 5000.0 : 0.0), 500000000.0 + 1000.0 * i});
    eLocalFrame frame;
    frame.setOrigin(500000000, 144200000);
    const eViewBox b = referenceExtents(frame, points.data(), points.size());
    EXPECT_NEAR(b.min.x, 0, 1e-3);
    EXPECT_NEAR(b.max.x, 0, 1e-3);
    EXPECT_NEAR(b.min.y, 0, 1e-9);
    EXPECT_NEAR(b.max.y, 44.4780, 1e-3);
    EXPECT_NEAR(b.centre.y, 22.2390, 1e-3);
}

} // namespace
