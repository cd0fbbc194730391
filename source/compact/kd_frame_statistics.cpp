/*
 * Keeps one statistics entry per identifier, sorted so that a binary search finds it, and turns
 * adapter time stamps into window time. In a tick the entries are aged first, then recordFrame
 * resets the age of those that got a frame, then updateActiveFlags compares the ages with the
 * limit.
 */
#include "compact/kd_frame_statistics.h"

#include "compact/kd_trace_recorder.h"
#include "platform/clock.h"

#include <algorithm>

eKDFrameEntry newTransmitEntry()
{
    eKDFrameEntry e;  // cyclic at 10 Hz, running, nothing sent
    e.id = 0x500;
    e.length = 8;
    return e;
}

uint64_t eKDFrameStatistics::elapsedMicroseconds()
{
    const uint64_t now = clockNowNs();
    if (!stopwatchStarted) {
        stopwatchStarted = true;
        stopwatchStartNs = now;
        return 0;
    }
    return (now - stopwatchStartNs) / 1000u;
}

uint64_t eKDFrameStatistics::toWindowTime(uint64_t frameTime)
{
    if (receiveOffset == 0) {
        // With a first stamp of 5,000,000 at 2,000 elapsed the offset is 4,998,000, and a later
        // stamp of 5,001,000 becomes 3,000. An offset of 0 would read as not set, so all ones
        // replaces it; the subtraction then wraps to frameTime + 1.
        receiveOffset = frameTime - elapsedMicroseconds();
        if (receiveOffset == 0)
            receiveOffset = ~uint64_t(0);
    }
    return frameTime - receiveOffset;
}

bool eKDFrameStatistics::recordFrame(uint32_t id, const uint8_t* data, uint8_t length, bool remote, uint64_t time,
                                     bool received)
{
    auto at = std::lower_bound(list.begin(), list.end(), id,
                               [](const eKDFrameEntry& e, uint32_t value) { return e.id < value; });
    bool inserted = false;
    if (at == list.end() || at->id != id) {
        // The statistics fields start at 0, the Transmit fields as for a new entry.
        eKDFrameEntry fresh = newTransmitEntry();
        fresh.id = id;
        fresh.count = 1;
        fresh.length = 0;
        // Inserting at the lower bound keeps the order. It may move the storage, so the iterator
        // is taken anew.
        at = list.insert(at, fresh);
        inserted = true;
    } else if (at->count < countLimit) {
        ++at->count;
    }
    eKDFrameEntry& e = *at;
    // Own frames are timed when sent, received ones by the adapter clock: the two can cross.
    e.period = (e.count >= 2 && time >= e.lastTime) ? time - e.lastTime : 0;
    e.length = length;
    e.lastTime = time;
    e.age = 0;
    e.remote = remote ? 1 : 0;
    e.received = received ? 1 : 0;
    // With null data the bytes of the previous frame stay.
    if (data)
        std::copy(data, data + dataByteCount(length), e.data);
    if (recorder)
        recorder->addFrame(id, data, length, remote, received, time);
    return inserted;
}

void eKDFrameStatistics::ageFrameStatistics()
{
    for (eKDFrameEntry& e : list)
        if (e.age < ageLimit)
            ++e.age;
}

bool eKDFrameStatistics::updateActiveFlags()
{
    bool changed = false;
    for (eKDFrameEntry& e : list) {
        // An entry turns inactive at the 25th ageing without a frame.
        const uint8_t active = e.age < ageLimit ? 1 : 0;
        if (e.enabled != active) {
            e.enabled = active;
            changed = true;
        }
    }
    return changed;
}

void eKDFrameStatistics::clear()
{
    list.clear();
    stopwatchStarted = false;
    stopwatchStartNs = 0;
    receiveOffset = 0;
}
