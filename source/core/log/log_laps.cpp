// Laps of the loaded log and the comparison of two of them: a distance table integrated from
// a speed channel, and the time slip channel written from it.
#include "core/log/log_channel_reader.h"
#include "core/log/log_store.h"
#include "foundation/trace.h"

#include <algorithm>
#include <chrono>
#include <cmath>

// Cuts the newest file's ticks into laps wherever the lap channel changes value. The first change
// opens a lap, and each later accepted change closes it and opens the next. What lies before the
// first change or after the last gets no entry, so 3, 4, 5 yields one lap, number 4. The file
// record must already be in place.
void eLogStore::buildLaps(int32_t startTick, int32_t endTick)
{
    if (fileRecords.empty())
        return;
    eLogFileRecord& file = fileRecords.back();
    const uint8_t fileIndex = uint8_t(fileRecords.size() - 1);
    file.startTick = startTick;
    file.endTick = endTick;
    file.firstLap = int32_t(laps.size());
    file.lapCount = 0;
    if (!slot(map.lapChannel & 0x3FF) || (map.lapChannel & 0xC000) == 0xC000) {
        dumpLaps();
        return;  // no lap channel in this log: no laps, and no walk over its ticks
    }
    eLogChannelReader reader(*this);
    reader.attach(map.lapChannel, 0);
    // The starting value is just the baseline to compare with. Counting it as a lap would give the
    // partial stretch before the first change an entry.
    uint8_t previous = uint8_t(reader.getValueAtTick(startTick));
    bool inLap = false;
    int32_t lapStart = 0;
    uint8_t lapNumber = 0;
    for (int64_t tick = int64_t(startTick) + 1; tick < endTick; ++tick) {
        const uint8_t v = uint8_t(reader.getValueAtTick(int32_t(tick)));
        if (v == previous)
            continue;
        // Updated even when the change is then ignored as too early: the running lap keeps its
        // start and number and waits for a later change.
        previous = v;
        // No lap is shorter than half a second: a channel that changes faster is no lap
        // counter, and its changes inside a lap's first half second end nothing.
        if (inLap && tick - lapStart < logShortestLapTicks)
            continue;
        if (inLap)
            laps.push_back(eLogLap{lapStart, int32_t(tick), fileIndex, lapNumber});
        inLap = true;
        lapStart = int32_t(tick);
        lapNumber = v;
    }
    file.lapCount = int32_t(laps.size()) - file.firstLap;
    dumpLaps();
}

void eLogStore::dumpLaps() const
{
    tracePrintf("========================================\n");
    // The first laps one by one; a long table is counted, not written out.
    const size_t shown = std::min(laps.size(), logTracedLaps);
    for (size_t i = 0; i < shown; ++i) {
        const eLogLap& l = laps[i];
        // Ticks are 1/500 s, so a lap from tick 1000 to 46000 prints as 90.00 seconds.
        tracePrintf("lap:%c%i, duration:%6.2f range:%8.2f..%8.2f  [%i..%i]\n", char('A' + l.fileIndex),
                    int(l.lapNumber), (l.endTick - l.startTick) / 500.0, l.startTick / 500.0, l.endTick / 500.0,
                    int(l.startTick), int(l.endTick));
    }
    if (laps.size() > shown)
        tracePrintf("... and %zu laps more\n", laps.size() - shown);
    tracePrintf("========================================\n");
}

// The first lap that ends after the tick, found in list order. A tick equal to a lap's end belongs
// to the next one, a tick before the first lap gives the first, and laps.size() means the tick is
// past them.
size_t eLogStore::findLapAt(int32_t tick) const
{
    for (size_t i = 0; i < laps.size(); ++i)
        if (laps[i].endTick > tick)
            return i;
    return laps.size();
}

namespace {

int32_t distanceAt(const std::vector<int32_t>& table, int64_t tick)
{
    if (table.empty())
        return 0;
    // Ticks outside the table read its nearest end.
    return table[size_t(std::clamp<int64_t>(tick, 0, int64_t(table.size()) - 1))];
}

} // namespace

// The result is a distance, not a time: the difference of two table entries, in thousandths of a
// metre as the trace of the lap comparison prints them.
uint32_t eLogStore::getLapDuration(size_t lap) const
{
    if (lap >= laps.size())
        return 0;
    return uint32_t(distanceAt(distanceTable, laps[lap].endTick) - distanceAt(distanceTable, laps[lap].startTick));
}

// Binary search that needs distances in rising order. Without an exact match either neighbour may
// come back: in 0, 10, 20, 30 a search for 15 ends at index 2, one for 5 at index 0.
int32_t eLogStore::findSampleIndex(uint32_t distance) const
{
    if (tickCount <= 1 || distanceTable.empty())
        return 0;
    int64_t lo = 0, hi = std::min<int64_t>(tickCount - 1, int64_t(distanceTable.size()) - 1);
    while (lo < hi) {
        const int64_t mid = (lo + hi) / 2;
        const uint32_t d = uint32_t(distanceTable[size_t(mid)]);
        if (d < distance)
            lo = mid + 1;
        else if (d == distance)
            return int32_t(mid);
        else
            hi = mid - 1;
    }
    return int32_t(lo);
}

void eLogStore::calculateTimeVsDistanceTables()
{
    const auto began = std::chrono::steady_clock::now();
    const uint16_t channel = speedSource == 0 ? map.ecuSpeedChannel : map.gpsSpeedChannel;
    eLogChannelReader reader(*this);
    reader.attach(channel, 0);
    const eLogChannelScale scale = map.scale && channel < logStoreChannelCount ? map.scale(channel) : eLogChannelScale{};
    const double divider = scale.divider == 0 ? 1.0 : scale.divider;
    // For a speed scaled to km/h, 10/36 turns it into m/s, and the factor 2 below makes that
    // millimetres per 2 ms tick. At 180 km/h this is 50 m/s, so each tick adds 100.
    const double k = double(float(scale.multiplier * 10)) / (divider * 36);
    // Grown to the store: a log past the usual five hours is covered whole.
    distanceTable.assign(size_t(std::max(tickCount, 0)) + 1, 0);
    // Summed as a double and truncated just for storing. At 1 km/h a tick adds about 0.56 mm,
    // which an integer sum would lose every time.
    double dist = 0.0;
    for (int32_t t = 0; t < tickCount; ++t) {
        distanceTable[size_t(t)] = int32_t(dist);
        dist += reader.getValueAtTick(t) * k * 2;
    }
    // One entry past the last tick lets a lap that ends at tickCount read its full distance.
    distanceTable[size_t(std::max(tickCount, 0))] = int32_t(dist);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
    tracePrintf("calculateTimeVsDistanceTables: took %i ms\n", int(std::ceil(ms)));
}

uint16_t eLogStore::compareLaps(int a, int b, int axis, bool normalize, int source)
{
    lapA = uint8_t(a);
    lapB = uint8_t(b);
    xAxis = uint8_t(axis);
    normalizeDistance = normalize ? 1 : 0;
    speedSource = uint8_t(source);
    comparing = 1;
    // The speed source must be set before this call, and the table must be ready before the slip
    // is derived from it.
    calculateTimeVsDistanceTables();
    rebuildTimeSlip(a, b);
    return map.timeSlipChannel;
}

// For each tick i of lap b, finds the first tick j of lap a that has covered as much distance, and
// stores i - j. If b needs 1000 ticks for a distance a covers in 950, the value is 50, or 0.1 s
// behind. As distances rise, j just moves forward, so both laps are walked once.
void eLogStore::appendLapDifference(eLogChannelData& slip, const eLogLap& a, const eLogLap& b)
{
    const int32_t cB = distanceAt(distanceTable, b.startTick), cA = distanceAt(distanceTable, a.startTick);
    tracePrintf("lap1: %.3fm, lap2: %.3fm\n", (distanceAt(distanceTable, b.endTick) - cB) / 1000.0,
                (distanceAt(distanceTable, a.endTick) - cA) / 1000.0);
    eLogBuffer* buffer = slip.newBuffer(0, b.startTick);
    const int64_t lengthA = int64_t(a.endTick) - a.startTick;
    int64_t j = 0;
    for (int64_t i = 0; i < int64_t(b.endTick) - b.startTick; ++i) {
        const int64_t dB = int64_t(distanceAt(distanceTable, b.startTick + i)) - cB;
        while (j < lengthA && int64_t(distanceAt(distanceTable, a.startTick + j)) - cA < dB)
            ++j;
        slip.appendValue(*buffer, int32_t(std::clamp<int64_t>(i - j, -32768, 32767)));
    }
}

void eLogStore::rebuildTimeSlip(int a, int b)
{
    const uint16_t channel = map.timeSlipChannel;
    if (channel >= logStoreChannelCount || a < 0 || b < 0 || size_t(a) >= laps.size() || size_t(b) >= laps.size())
        return;
    delete slots[channel];
    slots[channel] = nullptr;
    eLogChannelData& slip = *slotFor(channel);
    auto zeroLap = [&](const eLogLap& lap) {
        eLogBuffer* buffer = slip.newBuffer(0, lap.startTick);
        for (int64_t t = lap.startTick; t < lap.endTick; ++t)
            slip.appendValue(*buffer, 0);
    };
    const eLogLap& lapOfA = laps[size_t(a)];
    const eLogLap& lapOfB = laps[size_t(b)];
    // The lap with the lower index is written first, which keeps the slot's buffers in the order
    // of the lap table. A lap compared with itself gets zeros alone.
    if (a < b) {
        zeroLap(lapOfA);
        appendLapDifference(slip, lapOfA, lapOfB);
    } else if (b < a) {
        appendLapDifference(slip, lapOfA, lapOfB);
        zeroLap(lapOfA);
    } else {
        zeroLap(lapOfA);
    }
}
