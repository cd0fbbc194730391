// A lap's split times: the moments the car crossed the line at the start of each section,
// found by walking its GPS samples from 10 s before the lap.
#include "application/laptiming/lap_table.h"
#include "application/laptiming/track_model.h"
#include "core/log/log_channel_reader.h"

#include <algorithm>
#include <cmath>

namespace {

Vec3 minus(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 plus(const Vec3& a, const Vec3& b) { return Vec3{a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 times(const Vec3& a, double f) { return Vec3{a.x * f, a.y * f, a.z * f}; }
bool same(const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// Positions as the file keeps them are averaged doubles; the line's point takes them whole.
int32_t truncated(double v)
{
    if (!std::isfinite(v))
        return 0;
    return int32_t(std::clamp(v, double(INT32_MIN), double(INT32_MAX)));
}

// The lateral limit of a crossing: the point must lie within this of the line of travel.
constexpr double lateralLimit = 20.0;

} // namespace

Vec3 eTrackModel::splitPointOf(int32_t pointIndex) const
{
    if (pointIndex < 0 || size_t(pointIndex) >= points.size())
        return Vec3{};
    const eTrackPoint& p = points[size_t(pointIndex)];
    return gpsToCartesian(truncated(p.latitude), truncated(p.longitude));
}

int32_t eTrackModel::findLapSearchStart(int32_t lapNumber) const
{
    const eLapTable& table = theLapTable();
    const auto& segments = table.getSegments();
    if (segments.empty())
        return -1;
    size_t chosen = 0;
    int64_t before = 0;
    bool found = false;
    for (size_t s = 0; s < segments.size(); ++s) {
        if (before + segments[s].lapCount >= lapNumber) {
            chosen = s;
            found = true;
            break;
        }
        before += segments[s].lapCount;
    }
    if (!found)
        chosen = 0;  // with every lap counted before it
    const int64_t target = int64_t(segments[chosen].firstLap) + lapNumber - before;
    eLogChannelReader lap(theLogStore);
    lap.attachByName("zdx.track.lap", 0);
    const int64_t end = table.getLogEndTime();
    if (lapStartsIndexed) {
        auto made = lapStarts.try_emplace(chosen);
        std::unordered_map<int64_t, int32_t>& first = made.first->second;
        // The same steps the scan below visits; the first step of each value is kept.
        if (made.second)
            for (int64_t step = segments[chosen].startTime; step < end; step += 25)
                first.try_emplace(lap.getValueAt(int32_t(step)), int32_t(step - 250));
        const auto found = first.find(target);
        return found == first.end() ? -1 : found->second;
    }
    for (int64_t step = segments[chosen].startTime; step < end; step += 25)
        if (lap.getValueAt(int32_t(step)) == target)
            return int32_t(step - 250);
    return -1;
}

void eTrackModel::indexLapStarts(bool on)
{
    lapStartsIndexed = on;
    lapStarts.clear();
    std::vector<eStepPosition>().swap(steps);
    stepsBuilt = false;
}

const std::vector<eTrackModel::eStepPosition>& eTrackModel::stepPositions(int64_t end)
{
    if (stepsBuilt)
        return steps;
    stepsBuilt = true;
    eLogChannelReader speed(theLogStore), lon(theLogStore), lat(theLogStore);
    speed.attachByName("gps.speed", 0);
    lon.attachByName("gps.longitude", 0);
    lat.attachByName("gps.latitude", 0);
    steps.assign(size_t(std::max<int64_t>(end, 0)), eStepPosition{});
    // A held position repeats the raw values: it is converted once. The search reads the speed
    // only where the position moved from the one before, which is the same step here.
    bool haveLast = false;
    int32_t lastX = 0, lastY = 0;
    Vec3 last;
    for (int64_t i = 0; i < end; ++i) {
        const int32_t x = lon.getValueAt(int32_t(i));
        const int32_t y = lat.getValueAt(int32_t(i));
        if (x == 0 || y == 0)
            continue;
        eStepPosition& step = steps[size_t(i)];
        step.known = true;
        step.position = haveLast && x == lastX && y == lastY ? last : gpsToCartesian(y, x);
        if (!haveLast || !same(step.position, last))
            step.speedKmh = float(speed.getValueAt(int32_t(i))) * 36.0f / 1000.0f;
        haveLast = true;
        lastX = x;
        lastY = y;
        last = step.position;
    }
    return steps;
}

bool eTrackModel::crossesLine(const Vec3& point, double& fraction, float speedKmh, double& lastAlong)
{
    return crossesLineAlong(travelDirection(), point, fraction, speedKmh, lastAlong);
}

Vec3 eTrackModel::travelDirection() const
{
    return minus(ring[(ringHead + 4) % 5], ring[ringHead]).normalized();
}

bool eTrackModel::crossesLineAlong(const Vec3& dir, const Vec3& point, double& fraction, float speedKmh,
                                   double& lastAlong)
{
    const Vec3& cur = ring[(ringHead + 4) % 5];
    const Vec3& old = ring[ringHead];
    const double t = Vec3::dot(minus(point, cur), dir);
    const bool passed = lastAlong >= 0 && t < 0;  // tested first: it spares the lengths
    lastAlong = t;
    if (!passed)
        return false;
    const Vec3 foot = plus(cur, times(dir, t));
    if (!(minus(point, cur).length() < 0.3 * speedKmh && minus(point, foot).length() < lateralLimit))
        return false;
    const Vec3& prev = ring[(ringHead + 3) % 5];
    const double back = Vec3::dot(minus(prev, cur), dir);
    fraction = minus(cur, foot).length() * times(dir, back).inverseLength();
    if (fraction < 0 || fraction > 2) {
        debugPoints.push_back(eTrackDebugPoint{point, wxColour(255, 255, 0)});
        debugPoints.push_back(eTrackDebugPoint{foot, wxColour(170, 170, 0)});
        debugPoints.push_back(eTrackDebugPoint{cur, wxColour(0, 255, 0)});
        debugPoints.push_back(eTrackDebugPoint{old, wxColour(0, 0, 255)});
        ++trackDebugEvents;
    }
    return true;
}

void eTrackModel::computeLapSplits(int32_t lapNumber, std::vector<uint32_t>& out)
{
    const int32_t count = sectionCount();
    out.assign(size_t(count), unknownSplit);
    if (!canTime())
        return;  // a track without sections is not timed
    eLogChannelReader speed(theLogStore), lon(theLogStore), lat(theLogStore);
    speed.attachByName("gps.speed", 0);
    lon.attachByName("gps.longitude", 0);
    lat.attachByName("gps.latitude", 0);
    const int64_t end = theLapTable().getLogEndTime();
    const int32_t s0 = findLapSearchStart(lapNumber);
    if (s0 < 0)
        return;  // the lap was not found, or it starts within 10 s of the data
    // In a rebuild every lap reads the positions converted once; a single lap reads the log.
    const eStepPosition* cached = lapStartsIndexed ? stepPositions(end).data() : nullptr;
    const Vec3 startLine = splitPointOf(sections.front().start);
    Vec3 target = startLine;
    ringHead = 0;
    ringReady = false;
    int32_t crossed = 0;  // lines crossed
    int64_t startLineTime = 0;
    bool havePrevious = false;
    Vec3 previous;
    bool complete = false;
    // Positions arrive at the logger's rate, each held over the 40 ms steps until the next: a
    // crossing lies within the time from the step the last one arrived to this one.
    int64_t lastMove = s0;
    double targetAlong = 0;
    // While a split line is sought the start line is watched too: a lap whose split line is
    // never crossed ends at its finish, not at the end of the log.
    double finishAlong = 0;
    const auto timeOf = [&](int64_t step, double fraction) {
        return int64_t(std::llround(double(40 * (step - s0)) - 40.0 * double(step - lastMove) * fraction));
    };
    const auto record = [&](size_t split, int64_t t) {
        out[split] = uint32_t(std::clamp<int64_t>(t - startLineTime, 0, unknownSplit - 1));
    };
    for (int64_t i = s0; i < end && !complete; ++i) {
        Vec3 current;
        if (cached) {
            if (!cached[i].known)
                continue;
            current = cached[i].position;
        } else {
            const int32_t x = lon.getValueAt(int32_t(i));
            const int32_t y = lat.getValueAt(int32_t(i));
            if (x == 0 || y == 0)
                continue;
            current = gpsToCartesian(y, x);
        }
        if (!havePrevious) {
            previous = current;
            havePrevious = true;
            lastMove = i;
            continue;
        }
        if (!ringReady) {
            for (Vec3& slot : ring)
                slot = previous;
            ringReady = true;
        }
        ring[ringHead] = current;
        ringHead = (ringHead + 1) % 5;
        if (same(current, ring[(ringHead + 3) % 5]))
            continue;  // the position is held: nothing moved
        const float kmh = cached ? cached[i].speedKmh : float(speed.getValueAt(int32_t(i))) * 36.0f / 1000.0f;
        double fraction = 0;
        const bool seekingSplit = crossed >= 1 && crossed < count;
        double finishFraction = 0;
        const Vec3 dir = travelDirection();  // both lines are tested across the same movement
        const bool finished = seekingSplit && crossesLineAlong(dir, startLine, finishFraction, kmh, finishAlong);
        if (crossesLineAlong(dir, target, fraction, kmh, targetAlong)) {
            const int64_t t = timeOf(i, std::min(fraction, 2.0));
            if (crossed == 0) {
                startLineTime = t;
                // A track of one section is timed from the start line round to it again.
                target = count >= 2 ? splitPointOf(sections[1].start) : startLine;
                crossed = 1;
                finishAlong = -1;
            } else {
                record(size_t(crossed) - 1, t);
                const int32_t was = crossed++;
                if (was == count) {
                    complete = true;
                } else if (crossed < count) {
                    target = splitPointOf(sections[size_t(crossed)].start);
                } else if (finished) {
                    // The last split line and the finish within one movement.
                    record(size_t(count) - 1, timeOf(i, std::min(finishFraction, 2.0)));
                    complete = true;
                } else {
                    target = startLine;
                    targetAlong = finishAlong;
                }
            }
        } else if (finished) {
            record(size_t(count) - 1, timeOf(i, std::min(finishFraction, 2.0)));
            complete = true;
        }
        lastMove = i;
        previous = current;
    }
    if (complete || crossed < 1 || crossed > count)
        return;
    // The data ended inside the lap: the line reached next is estimated from where the next lap
    // starts, measured like this lap's start. The last lap of a log has no next lap to tell.
    const size_t segment = theLapTable().findSegmentOfLap(uint32_t(lapNumber - 1));
    const bool nextInSameLog = uint32_t(lapNumber) < theLapTable().getLapCount() &&
                               theLapTable().findSegmentOfLap(uint32_t(lapNumber)) == segment;
    const int32_t next = nextInSameLog ? findLapSearchStart(lapNumber + 1) : -1;
    if (next >= 0)
        out[size_t(crossed) - 1] = uint32_t(std::clamp<int64_t>(40 * (int64_t(next) - s0), 0, unknownSplit - 1));
}
