#pragma once
// The lap table: every loaded log cut into complete laps by the lap counter "zdx.track.lap",
// and each lap's cumulative split times at the section lines of the reference track. The lap
// windows, the track window and the histograms read it. GUI thread only.
#include "core/log/log_segment_sink.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <vector>

class eLogStore;

// A split time that could not be measured (a line never crossed, the last lap's estimate).
constexpr uint32_t unknownSplit = 0xFFFFFFFFu;

// One loaded log. Times in steps of 40 ms from the start of the store.
struct eLapSegment {
    uint32_t endTime = 0;  // end of the lap channel's data after this log was loaded
    int32_t lapCount = 0;  // complete laps in this log
    int32_t firstLap = 0;  // the lap counter at the log's start
    uint32_t startTime = 0;
};

// The lap windows, known by their fixed ids and told of every rebuild. A view is known from
// its construction to its destruction.
class eILapTableView {
public:
    eILapTableView();
    eILapTableView(const eILapTableView&) = delete;
    eILapTableView& operator=(const eILapTableView&) = delete;
    virtual ~eILapTableView();
    virtual void onLapTableRebuilt() = 0;
    // The window id the view has now.
    virtual int lapTableViewId() const = 0;
};
constexpr int lapTimePlotWindowId = 25163;
constexpr int sectionTimesWindowId = 25164;
constexpr int firstHistogramWindowId = 25174;
constexpr int histogramWindowCount = 10;

class eLapTable : public eILogSegmentSink {
public:
    explicit eLapTable(eLogStore& store);

    void clearSegments() override;
    void addLogSegment(int32_t startTick, bool append) override;
    void setLiveRecording(bool on) override { liveRecording = on; }

    // Recomputes every lap's splits against the reference track (none: they stay) and tells
    // the lap windows.
    void rebuild();

    bool hasLaps() const { return !lapSplits.empty(); }
    uint32_t getLapCount() const;
    int32_t sumOfLastLapNumbers() const;
    uint32_t getLogEndTime() const { return segments.empty() ? 0 : segments.back().endTime; }
    // The segment of a global lap index (0-based); 0 when the index is past the last lap.
    size_t findSegmentOfLap(uint32_t lap) const;
    // The lap counter's value before the lap (firstLap of its segment + its index there).
    int32_t getLapInSegment(uint32_t lap) const;

    // Split accessors in ms, by global lap index or by (segment, lap in it); unknownSplit for a
    // split that was not measured or an index outside the table.
    uint32_t getSplitTime(uint32_t lap, size_t section) const;
    uint32_t getSplitTime(size_t segment, size_t lap, size_t section) const;
    uint32_t getSectionTime(uint32_t lap, size_t section) const;
    uint32_t getSectionTime(size_t segment, size_t lap, size_t section) const;
    uint32_t getSectorSplit(uint32_t lap, size_t sector) const;
    uint32_t getSectorSplit(size_t segment, size_t lap, size_t sector) const;
    uint32_t getSectorTime(uint32_t lap, size_t sector) const;
    uint32_t getSectorTime(size_t segment, size_t lap, size_t sector) const;

    const std::vector<eLapSegment>& getSegments() const { return segments; }
    // [segment][lap in segment][section]: cumulative ms from the start-line crossing.
    const std::vector<std::vector<std::vector<uint32_t>>>& splits() const { return lapSplits; }

    // The graph log's recording state; cleared when a log file is loaded.
    bool liveRecording = false;

private:
    bool locate(uint32_t lap, size_t& segment, size_t& k) const;
    void notifyViews();

    eLogStore& store;
    std::vector<eLapSegment> segments;
    std::vector<std::vector<std::vector<uint32_t>>> lapSplits;
};

eLapTable& theLapTable();
// Makes the lap table the log loader's listener (program start).
void installLapTable();

// 83456 ms "1:23.456", 9005 ms "9.005".
wxString formatLapTime(uint32_t ms);
// Store ticks (2 ms) in hundredths: 30000 "1:00.00", 1000 "2.00".
wxString formatTickTime(uint32_t ticks);
