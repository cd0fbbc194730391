// A lap's split times: the moments the car crossed the line at the start of each section,
// found by walking its GPS samples from 10 s before the lap.
#include "model/laptiming/lap_table.h"
#include "model/laptiming/track_model.h"
#include "core/log/log_channel_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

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

// Converts positions of one track: the angles lie within a few kilometres of the first, so the
// sine and cosine of each come from the first one's by the angle-sum rule, with the small
// difference's sine and cosine as short series (exact to the last bit or two, far below a
// millimetre), instead of four library calls a position.
class eNearbyGps {
public:
    Vec3 operator()(int32_t latitude, int32_t longitude)
    {
        if (!anchored || std::abs(int64_t(latitude) - lat0) > reach || std::abs(int64_t(longitude) - lon0) > reach)
            anchor(latitude, longitude);
        double sinLat, cosLat, sinLon, cosLon;
        rotate(double(int64_t(latitude) - lat0) * toRadians, sinLat0, cosLat0, sinLat, cosLat);
        rotate(double(int64_t(longitude) - lon0) * toRadians, sinLon0, cosLon0, sinLon, cosLon);
        return Vec3{cosLon * cosLat * radius, sinLon * cosLat * radius, sinLat * radius};
    }

private:
    static constexpr double toRadians = 1.7453292519943295e-9;  // pi / 180 / 1e7, as the library's
    static constexpr double radius = 6371000.0;
    static constexpr int64_t reach = 2000000;  // 0.2 degree: the series below stay exact

    void anchor(int32_t latitude, int32_t longitude)
    {
        anchored = true;
        lat0 = latitude;
        lon0 = longitude;
        sinLat0 = std::sin(latitude * toRadians);
        cosLat0 = std::cos(latitude * toRadians);
        sinLon0 = std::sin(longitude * toRadians);
        cosLon0 = std::cos(longitude * toRadians);
    }
    static void rotate(double d, double s0, double c0, double& s, double& c)
    {
        const double d2 = d * d;
        const double sd = d * (1 + d2 * (-1.0 / 6 + d2 * (1.0 / 120 + d2 * (-1.0 / 5040 + d2 * (1.0 / 362880)))));
        const double cd =
            1 + d2 * (-0.5 + d2 * (1.0 / 24 + d2 * (-1.0 / 720 + d2 * (1.0 / 40320 + d2 * (-1.0 / 3628800)))));
        s = s0 * cd + c0 * sd;
        c = c0 * cd - s0 * sd;
    }

    bool anchored = false;
    int64_t lat0 = 0, lon0 = 0;
    double sinLat0 = 0, cosLat0 = 1, sinLon0 = 0, cosLon0 = 1;
};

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
    stepWindow.reset();
}

namespace {

// One plain channel's values at consecutive steps, as eLogChannelReader::getValueAt gives
// them (default 0), read straight from its buffers a run at a time. Bit codes and missing
// channels go through the reader.
void readStepValues(const eLogStore& store, uint16_t code, int64_t first, int64_t count, int32_t* out)
{
    const eLogChannelData* slot = code < logStoreChannelCount ? store.slot(code) : nullptr;
    if (!slot || (code & 0xC000) != 0) {
        eLogChannelReader reader(store);
        reader.attach(code, 0);
        for (int64_t k = 0; k < count; ++k)
            out[k] = reader.getValueAt(int32_t(first + k));
        return;
    }
    store.flushIntake();
    const std::vector<eLogBuffer*>& buffers = slot->buffers;
    const bool isSigned = slot->isSigned != 0;
    int64_t k = 0;
    // Before the first buffer, or without any, the reader gives its default.
    for (; k < count && (buffers.empty() || (first + k) * logTicksPerFrame < buffers.front()->startTick); ++k)
        out[k] = 0;
    if (k == count)
        return;
    // The buffer the reader settles on for a tick: the first whose successor starts after it.
    size_t b = 0;
    while (k < count) {
        const int64_t tick = (first + k) * logTicksPerFrame;
        while (b + 1 < buffers.size() && tick >= buffers[b + 1]->startTick)
            ++b;
        const eLogBuffer& buffer = *buffers[b];
        const int64_t next = b + 1 < buffers.size() ? int64_t(buffers[b + 1]->startTick) : INT64_MAX;
        // The steps of this buffer's run: up to the tick the next one starts at.
        int64_t run = count - k;
        if (next != INT64_MAX)
            run = std::min<int64_t>(run, (next - tick + logTicksPerFrame - 1) / logTicksPerFrame);
        const int64_t period = buffer.period();
        const int64_t last = std::max<int64_t>(int64_t(period) * buffer.count - 1, 0);
        const int bytes = logGroupSampleBytes(buffer.group);
        const int perPage = logGroupPerPage(buffer.group);
        const bool plain = buffer.group != eLogSlotGroup::x128 && perPage > 0 && (perPage & (perPage - 1)) == 0 &&
                           period > 0 && buffer.count > 0;
        int64_t d = tick - buffer.startTick;
        if (!plain) {
            for (int64_t j = 0; j < run; ++j, ++k, d += logTicksPerFrame)
                out[k] = readLogSample(buffer, code, isSigned, int32_t(std::min<int64_t>(d, last) / period));
            continue;
        }
        const unsigned pageShift = unsigned(__builtin_ctz(unsigned(perPage)));
        // The sample index min(d, last) / period, carried from step to step without a division.
        int64_t index = std::min<int64_t>(d, last) / period;
        int64_t rest = std::min<int64_t>(d, last) % period;
        for (int64_t j = 0; j < run; ++j, ++k) {
            const uint8_t* p = buffer.pages[size_t(index >> pageShift)] +
                               size_t(index & (int64_t(perPage) - 1)) * size_t(bytes);
            switch (buffer.group) {
            case eLogSlotGroup::x8: out[k] = isSigned ? int32_t(int8_t(*p)) : int32_t(*p); break;
            case eLogSlotGroup::x16: {
                uint16_t raw;
                std::memcpy(&raw, p, 2);
                out[k] = isSigned ? int32_t(int16_t(raw)) : int32_t(raw);
                break;
            }
            default: std::memcpy(&out[k], p, 4); break;
            }
            if (d + logTicksPerFrame <= last) {
                rest += logTicksPerFrame;
                while (rest >= period) {
                    rest -= period;
                    ++index;
                }
            } else {
                index = last / period;
            }
            d += logTicksPerFrame;
        }
    }
}

} // namespace

// The positions of a rebuild, converted a chunk of steps at a time in the order the laps read
// them; chunks behind the lap being timed are dropped, so the window stays small.
struct eTrackModel::eStepWindow {
    static constexpr int shift = 12;
    static constexpr int64_t chunkSteps = int64_t(1) << shift;

    explicit eStepWindow(int64_t endStep) : end(endStep), speed(theLogStore)
    {
        const auto& find = theLogStore.layout().findChannel;
        lonCode = find ? find("gps.longitude") : logNoChannel;
        latCode = find ? find("gps.latitude") : logNoChannel;
        speed.attachByName("gps.speed", 0);
    }

    // The step's entry; i lies below end.
    const eStepPosition& at(int64_t i)
    {
        const int64_t c = i >> shift;
        if (c < firstChunk || c >= firstChunk + int64_t(chunks.size()))
            fill(c);
        return chunks[size_t(c - firstChunk)][size_t(i & (chunkSteps - 1))];
    }
    // Chunks wholly before step i are not needed again.
    void dropBefore(int64_t i)
    {
        while (!chunks.empty() && ((firstChunk + 1) << shift) <= i) {
            spare.push_back(std::move(chunks.front()));
            chunks.erase(chunks.begin());
            ++firstChunk;
        }
    }
    int32_t speedAt(int64_t i) { return speed.getValueAt(int32_t(i)); }

private:
    void fill(int64_t c)
    {
        if (c < firstChunk) {
            // Converted from the log's start again: a held position takes the one before it.
            for (auto& chunk : chunks)
                spare.push_back(std::move(chunk));
            chunks.clear();
            firstChunk = 0;
            haveLast = false;
        }
        while (firstChunk + int64_t(chunks.size()) <= c)
            convertNext();
    }
    void convertNext()
    {
        const int64_t from = (firstChunk + int64_t(chunks.size())) << shift;
        const int64_t n = std::clamp<int64_t>(end - from, 0, chunkSteps);
        std::vector<eStepPosition> chunk;
        if (!spare.empty()) {
            chunk = std::move(spare.back());
            spare.pop_back();
        }
        chunk.resize(size_t(chunkSteps));
        lon.resize(size_t(chunkSteps));
        lat.resize(size_t(chunkSteps));
        readStepValues(theLogStore, lonCode, from, n, lon.data());
        readStepValues(theLogStore, latCode, from, n, lat.data());
        for (int64_t k = n; k < chunkSteps; ++k)
            chunk[size_t(k)] = eStepPosition{};
        for (int64_t k = 0; k < n; ++k) {
            const int32_t x = lon[size_t(k)], y = lat[size_t(k)];
            eStepPosition& step = chunk[size_t(k)];
            step.known = x != 0 && y != 0;
            if (!step.known)
                continue;
            step.position = haveLast && x == lastX && y == lastY ? last : convert(y, x);
            haveLast = true;
            lastX = x;
            lastY = y;
            last = step.position;
        }
        chunks.push_back(std::move(chunk));
    }

    int64_t end;
    uint16_t lonCode = logNoChannel, latCode = logNoChannel;
    eLogChannelReader speed;
    eNearbyGps convert;
    std::vector<std::vector<eStepPosition>> chunks, spare;
    int64_t firstChunk = 0;
    std::vector<int32_t> lon, lat;
    bool haveLast = false;
    int32_t lastX = 0, lastY = 0;
    Vec3 last;
};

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
    const double t = Vec3::dot(minus(point, cur), dir);
    const bool passed = lastAlong >= 0 && t < 0;  // tested first: it spares the lengths
    lastAlong = t;
    return passed && crossingAt(dir, point, fraction, speedKmh);
}

bool eTrackModel::crossingAt(const Vec3& dir, const Vec3& point, double& fraction, float speedKmh)
{
    const Vec3& cur = ring[(ringHead + 4) % 5];
    const Vec3& old = ring[ringHead];
    const double t = Vec3::dot(minus(point, cur), dir);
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
    eStepWindow* cached = nullptr;
    if (lapStartsIndexed) {
        if (!stepWindow)
            stepWindow = std::make_shared<eStepWindow>(end);
        cached = stepWindow.get();
        cached->dropBefore(s0);
    }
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
            const eStepPosition& step = cached->at(i);
            if (!step.known)
                continue;
            current = step.position;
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
        double fraction = 0;
        const bool seekingSplit = crossed >= 1 && crossed < count;
        double finishFraction = 0;
        // Both lines are tested across the same movement. A line is passed where the distance
        // along the travel turns negative: its sign needs no unit direction, so the square root
        // and the speed are taken only at a step that passes one.
        const Vec3& cur = ring[(ringHead + 4) % 5];
        const Vec3 moved = minus(cur, ring[ringHead]);
        const auto passes = [&](const Vec3& point, double& along) {
            const Vec3 d = minus(point, cur);
            const double t = d.x * moved.x + d.y * moved.y + d.z * moved.z;
            const bool passed = along >= 0 && t < 0;
            along = t;
            return passed;
        };
        const bool finishPassed = seekingSplit && passes(startLine, finishAlong);
        const bool targetPassed = passes(target, targetAlong);
        Vec3 dir;
        float kmh = 0;
        if (finishPassed || targetPassed) {
            dir = moved.normalized();
            kmh = float(cached ? cached->speedAt(i) : speed.getValueAt(int32_t(i))) * 36.0f / 1000.0f;
        }
        const bool finished = finishPassed && crossingAt(dir, startLine, finishFraction, kmh);
        if (targetPassed && crossingAt(dir, target, fraction, kmh)) {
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
