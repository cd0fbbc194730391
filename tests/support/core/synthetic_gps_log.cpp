/*
 * Produces the GPS log of a car lapping an oval, with a known true distance for each sample to
 * check lap timing against. makeSamples drives the car in 40 ms steps, asking speedAt for the
 * speed and positionAt for the place, and turns metres into raw coordinates. appendToStore puts
 * the samples into the slots that layout() describes, so a store should be built with that layout
 * first. rawToMetres and nearestDistance go the other way, from raw coordinates back to a distance
 * along the track.
 */
#include "support/core/synthetic_gps_log.h"

#include <cmath>
#include <fstream>

namespace eSyntheticGps {

namespace {

constexpr double earthRadius = 6371000.0;
constexpr double pi = 3.14159265358979323846;
constexpr double gravity = 9.81;

// Position (east, north in metres from the start line) and whether in a turn, at distance s.
void positionAt(const eOval& o, double s, double& east, double& north, bool& turning)
{
    const double l = o.length();
    s = std::fmod(s, l);
    // fmod keeps the sign, and the lead-in has negative distances: -10 becomes 10 m before the end
    // of the lap.
    if (s < 0)
        s += l;
    const double arc = pi * o.radius;
    turning = false;
    if (s < o.straight) {  // straight 1, eastwards
        east = s;
        north = 0;
    } else if (s < o.straight + arc) {  // right turn round (straight, -r)
        // The angle falls from pi/2 to -pi/2, so the car goes clockwise from (straight, 0) to
        // (straight, -2r), where straight 2 begins.
        const double a = pi / 2 - (s - o.straight) / o.radius;
        east = o.straight + o.radius * std::cos(a);
        north = -o.radius + o.radius * std::sin(a);
        turning = true;
    } else if (s < 2 * o.straight + arc) {  // straight 2, westwards
        east = o.straight - (s - o.straight - arc);
        north = -2 * o.radius;
    } else {  // right turn round (0, -r)
        // Runs on from -pi/2 to -3 pi/2, from (0, -2r) back to (0, 0), which closes the lap
        // without a jump.
        const double a = -pi / 2 - (s - 2 * o.straight - arc) / o.radius;
        east = o.radius * std::cos(a);
        north = -o.radius + o.radius * std::sin(a);
        turning = true;
    }
}

// Units of 1e-7 degree; even 180 degrees gives 1.8e9, which fits the 32-bit result.
int32_t toRaw(double degrees) { return int32_t(std::lround(degrees * 1e7)); }

// The speed of the lap being driven at distance travelled d (0 at the first crossing).
double speedAt(const eOptions& options, double d)
{
    if (options.lapSpeeds.empty())
        return 30.0;
    const double l = options.oval.length();
    // The lead-in drives at the first lap's speed, and distances past the last lap take that of
    // the last one.
    long lap = d < 0 ? 0 : long(std::floor(d / l));
    if (lap >= long(options.lapSpeeds.size()))
        lap = long(options.lapSpeeds.size()) - 1;
    const bool secondHalf = d >= 0 && d - double(lap) * l >= l / 2;
    // secondHalfSpeeds may be shorter than lapSpeeds; a lap without an entry there keeps one speed
    // throughout. On a 1000 m lap, d = 1600 lies in the second half of lap index 1.
    if (secondHalf && size_t(lap) < options.secondHalfSpeeds.size())
        return options.secondHalfSpeeds[size_t(lap)];
    return options.lapSpeeds[size_t(lap)];
}

} // namespace

double eOval::length() const { return 2 * straight + 2 * pi * radius; }

void ovalPosition(const eOval& oval, double s, double& east, double& north)
{
    bool turning = false;
    positionAt(oval, s, east, north, turning);
}

// Undoes the flat projection of makeSamples, so it must use the same radius and the cosine of the
// origin's latitude. What remains is the rounding of the raw units, about 1.1 cm each to the
// north.
void rawToMetres(const eOval& o, double latitude, double longitude, double& east, double& north)
{
    const double latitude0 = o.originLatitude * pi / 180;
    north = (latitude / 1e7 - o.originLatitude) * pi / 180 * earthRadius;
    east = (longitude / 1e7 - o.originLongitude) * pi / 180 * earthRadius * std::cos(latitude0);
}

double nearestDistance(const eOval& o, double east, double north)
{
    // Centimetre steps, then millimetres round the best.
    const auto gap = [&](double s) {
        double e = 0, n = 0;
        ovalPosition(o, s, e, n);
        return (e - east) * (e - east) + (n - north) * (n - north);
    };
    double best = 0;
    // Tries the whole lap, because near points of the oval can lie on different parts of it. This
    // costs a hundred steps per metre for each call.
    for (double s = 0; s < o.length(); s += 0.01)
        if (gap(s) < gap(best))
            best = s;
    // Kept apart from best, which moves during the fine search and would shift its limits.
    const double around = best;
    for (double s = around - 0.01; s <= around + 0.01; s += 0.0001)
        if (gap(s) < gap(best))
            best = s;
    // The fine search can end just below 0; -0.003 then becomes 3 mm before the lap's end.
    return std::fmod(best + o.length(), o.length());
}

std::vector<eSample> makeSamples(const eOptions& options)
{
    const eOval& o = options.oval;
    const double laps = double(options.lapSpeeds.size());
    std::vector<eSample> out;
    // d: distance from the first crossing; the car starts leadIn seconds before it.
    double d = -options.leadIn * speedAt(options, 0);
    const double end = laps * o.length();
    double afterEnd = 0;
    const double latitude0 = o.originLatitude * pi / 180;
    // Time after the last crossing ends the loop, so runOut has to be above 0 for there to be
    // samples at all.
    while (afterEnd < options.runOut) {
        // One metre before the end still belongs to the last lap, so the run-out keeps its closing
        // speed.
        const double v = d < end ? speedAt(options, d) : speedAt(options, end - 1);
        double east = 0, north = 0;
        bool turning = false;
        positionAt(o, d, east, north, turning);
        eSample s;
        s.distance = d;
        // The counter is firstCounter during the lead-in and goes up at each crossing, the first
        // one at d = 0 included.
        s.lap = options.firstCounter + (d < 0 ? 0 : int32_t(std::floor(d / o.length())) + 1);
        s.status = options.withStatus ? 4 : 0;
        s.latitude = toRaw(o.originLatitude + north / earthRadius * 180 / pi);
        s.longitude = toRaw(o.originLongitude + east / (earthRadius * std::cos(latitude0)) * 180 / pi);
        s.speed = int32_t(std::lround(v * 100));
        // Lateral acceleration in g, stored in hundredths: 30 m/s on a 50 m radius is 1.83 g,
        // stored as 183. The straights give 0.
        const double g = turning ? v * v / o.radius / gravity : 0.0;
        s.accY = int32_t(std::lround(g * 100));
        // Imitates a receiver slower than the log. With stepsPerFix = 5, samples 0, 5 and 10 are
        // new fixes and those between repeat lap, position and speed, while distance and accY go
        // on changing.
        if (options.stepsPerFix > 1 && out.size() % size_t(options.stepsPerFix) != 0) {
            const eSample& held = out.back();
            s.lap = held.lap;
            s.latitude = held.latitude;
            s.longitude = held.longitude;
            s.speed = held.speed;
        }
        out.push_back(s);
        // Uses the speed at the start of the step for all of its 40 ms.
        d += v * 0.04;
        if (d >= end)
            afterEnd += 0.04;
    }
    return out;
}

eLogStoreLayout layout()
{
    eLogStoreLayout l;
    l.limit128End = 512;
    l.limit32End = 520;
    l.signedType.set(latitudeSlot);
    l.signedType.set(longitudeSlot);
    l.signedType.set(accYSlot);
    l.signedType.set(latGSlot);
    l.lapChannel = lapSlot;
    // Finds each channel by name whether or not a log fills it; appendToStore decides that through
    // its options.
    l.findChannel = [](const wxString& name) -> uint16_t {
        if (name == "zdx.track.lap")
            return lapSlot;
        if (name == "gps.status")
            return statusSlot;
        if (name == "gps.latitude")
            return latitudeSlot;
        if (name == "gps.longitude")
            return longitudeSlot;
        if (name == "gps.speed")
            return speedSlot;
        if (name == "gps.accY")
            return accYSlot;
        if (name == "zdx.latG")
            return latGSlot;
        return logNoChannel;
    };
    l.scale = [](uint16_t channel) {
        eLogChannelScale s;
        // The latG slot receives the same hundredths of g as accY, so its divider brings them back
        // to g.
        if (channel == latGSlot)
            s.divider = 100;
        return s;
    };
    return l;
}

// Returns the tick at which the new samples begin, which is the store's tickCount before the call.
int32_t appendToStore(eLogStore& store, const std::vector<eSample>& samples, const eOptions& options)
{
    const int32_t start = store.tickCount;
    const auto fill = [&](uint16_t slot, auto value) {
        if (samples.empty())
            return;
        // The first sample makes the slot and its 25 Hz buffer at the log's start.
        store.addClientSample(slot, value(samples.front()));
        eLogChannelData* s = store.slot(slot);
        eLogBuffer* b = s->lastBuffer;
        for (size_t i = 1; i < samples.size(); ++i)
            s->appendValue(*b, value(samples[i]));
    };
    fill(lapSlot, [](const eSample& s) { return s.lap; });
    if (options.withStatus)
        fill(statusSlot, [](const eSample& s) { return s.status; });
    fill(latitudeSlot, [](const eSample& s) { return s.latitude; });
    fill(longitudeSlot, [](const eSample& s) { return s.longitude; });
    fill(speedSlot, [](const eSample& s) { return s.speed; });
    if (options.withAccY)
        fill(accYSlot, [](const eSample& s) { return s.accY; });
    else
        fill(latGSlot, [](const eSample& s) { return s.accY; });
    // Moved once, after the last channel is filled; 25 samples add 500 ticks.
    store.tickCount = start + int32_t(samples.size()) * 20;
    return start;
}

bool writeCsv(const std::string& path, const std::vector<eSample>& samples)
{
    std::ofstream out(path);
    out << "step,lap,status,latitude,longitude,speed,accY\n";
    for (size_t i = 0; i < samples.size(); ++i) {
        const eSample& s = samples[i];
        out << i << ',' << s.lap << ',' << s.status << ',' << s.latitude << ',' << s.longitude << ',' << s.speed << ','
            << s.accY << '\n';
    }
    // The stream keeps its error state, so a path that cannot be opened gives false here as well.
    return bool(out);
}

} // namespace eSyntheticGps
