#pragma once
// The All frames statistics of the compact main window: one entry per identifier seen on the
// bus or sent, sorted by the unsigned identifier word, with count, interval, last data and
// activity, and the window's microsecond time base. No window: the owner refreshes its list
// once per tick when recordFrame or updateActiveFlags say that rows changed.
#include "model/compact/kd_frame_entry.h"

#include <cstdint>
#include <vector>

class eKDTraceRecorder;

class eKDFrameStatistics {
public:
    static constexpr uint32_t countLimit = 999999;
    static constexpr uint8_t ageLimit = 25;

    // Frames recorded also go to the recorder (may be null).
    explicit eKDFrameStatistics(eKDTraceRecorder* recorder = nullptr) : recorder(recorder) {}
    void setTraceRecorder(eKDTraceRecorder* r) { recorder = r; }

    const std::vector<eKDFrameEntry>& entries() const { return list; }

    // Microseconds since the first call (which returns 0) after construction or clear.
    uint64_t elapsedMicroseconds();
    // An adapter time stamp in window time; the first one sets the receive offset.
    uint64_t toWindowTime(uint64_t frameTime);

    // Adds one frame (time in window time); true when a new entry was inserted, so the list's
    // item count changes. data holds as many bytes as the length carries.
    bool recordFrame(uint32_t id, const uint8_t* data, uint8_t length, bool remote, uint64_t time, bool received);
    // Per tick, before the frames are read: every entry one tick older.
    void ageFrameStatistics();
    // Per tick, after the frames: true when any entry's activity changed.
    bool updateActiveFlags();
    // The trace area's clear command: no entries, the time base starts again.
    void clear();

private:
    std::vector<eKDFrameEntry> list;
    eKDTraceRecorder* recorder;
    bool stopwatchStarted = false;
    uint64_t stopwatchStartNs = 0;
    uint64_t receiveOffset = 0;  // 0 = not set
};

// The defaults of a new Transmit entry (identifier 0x500, length 8, cyclic at 10 Hz).
eKDFrameEntry newTransmitEntry();
