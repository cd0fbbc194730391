// The lap table: segments of the loaded logs, their laps and every lap's split times.
#include "model/laptiming/lap_table.h"

#include "model/laptiming/track_model.h"
#include "core/log/log_channel_reader.h"

#include <algorithm>
#include <vector>

// Cuts the loaded logs into complete laps and answers queries about their split times. A log
// reported through addLogSegment becomes a segment, and rebuild then recomputes the splits of all
// segments against the reference track and tells the open windows. Queries by global lap index go
// through locate, which turns the index into a segment and a lap within it. Section and sector
// times are differences of the stored cumulative splits, and unknownSplit passes through those
// differences unchanged.
eLapTable& theLapTable()
{
    static eLapTable table(theLogStore);
    return table;
}

void installLapTable() { setLogSegmentSink(&theLapTable()); }

eLapTable::eLapTable(eLogStore& logStore) : store(logStore) {}

void eLapTable::clearSegments()
{
    segments.clear();
    // The splits belong to the logs just dropped: their lap indexes no longer exist.
    lapSplits.clear();
}

// Must run after the log's data is in the store and before the next log follows, because the last
// value of the lap channel is taken as this log's end. The append flag has no effect here.
void eLapTable::addLogSegment(int32_t startTick, bool)
{
    eLogChannelReader lap(store);
    lap.attachByName("zdx.track.lap", 0);
    eLapSegment segment;
    const int32_t end = lap.hasData() ? lap.getEndTime() : 0;
    segment.endTime = uint32_t(std::max(end, 0));
    // startTick counts 2 ms store ticks while segments use 40 ms steps, hence 20: tick 1000
    // becomes step 50. A negative start counts as 0.
    segment.startTime = uint32_t(std::max(startTick, 0) / 20);
    const int32_t first = lap.getValueAt(int32_t(segment.startTime));
    const int32_t last = end > 0 ? lap.getValueAt(end - 1) : first;
    segment.firstLap = first;
    // Neither the lap in progress at the start nor the one at the end counts; a counter that
    // ends below its start (reset inside the log) gives none.
    const int64_t laps = int64_t(last) - first - 1;
    // A counter that runs from 3 to 8 gives 8 - 3 - 1 = 4 complete laps, numbers 4 to 7. The
    // 64-bit difference above cannot overflow, whatever the two counter values are.
    segment.lapCount = laps > 0 ? int32_t(std::min<int64_t>(laps, INT32_MAX)) : 0;
    segments.push_back(segment);
    rebuild();
}

void eLapTable::rebuild()
{
    eTrackModel& track = theTrackModel();
    if (track.hasPoints()) {
        lapSplits.clear();
        // Numbers the laps from 1 across all segments without restarting, so it is the global lap
        // index plus one.
        int32_t n = 0;
        std::vector<uint32_t> splits;
        track.indexLapStarts(true);
        for (const eLapSegment& segment : segments) {
            std::vector<std::vector<uint32_t>> laps;
            for (int32_t k = 0; k < segment.lapCount; ++k) {
                ++n;
                track.computeLapSplits(n, splits);
                laps.push_back(splits);
            }
            // A segment without complete laps still adds its empty list, so that lapSplits and
            // segments share the same index.
            lapSplits.push_back(std::move(laps));
        }
        track.indexLapStarts(false);
    }
    // Told even without a reference track, since the segments themselves may have changed.
    notifyViews();
}

namespace {

// The pointers are not owned. The list is created inside the first view's constructor, so it is
// also destroyed after any view with static lifetime.
std::vector<eILapTableView*>& lapTableViews()
{
    static std::vector<eILapTableView*> views;
    return views;
}

} // namespace

eILapTableView::eILapTableView() { lapTableViews().push_back(this); }

eILapTableView::~eILapTableView()
{
    auto& views = lapTableViews();
    views.erase(std::remove(views.begin(), views.end(), this), views.end());
}

void eLapTable::notifyViews()
{
    const auto tell = [](int id) {
        // A view may close another while it is told: look each id up afresh.
        for (eILapTableView* view : lapTableViews())
            if (view->lapTableViewId() == id) {
                // Return at once: the callback may create or destroy views, which changes the
                // vector being iterated. Hence one view at most is told per id.
                view->onLapTableRebuilt();
                return;
            }
    };
    tell(lapTimePlotWindowId);
    tell(sectionTimesWindowId);
    for (int k = 0; k < histogramWindowCount; ++k)
        tell(firstHistogramWindowId + k);
}

uint32_t eLapTable::getLapCount() const
{
    int64_t sum = 0;
    for (const eLapSegment& s : segments)
        sum += s.lapCount;
    return uint32_t(std::min<int64_t>(sum, UINT32_MAX));
}

// firstLap + lapCount is the counter value of a log's last complete lap: 3 + 4 = 7. A second log
// ending at lap 5 makes the sum 12.
int32_t eLapTable::sumOfLastLapNumbers() const
{
    int64_t sum = 0;
    for (const eLapSegment& s : segments)
        sum += int64_t(s.firstLap) + s.lapCount;
    return int32_t(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

// Segments without laps are passed over, as they do not raise the sum: with counts 3, 0, 2 lap 3
// lies in segment 2. The result 0 is ambiguous; locate tells a missing lap apart.
size_t eLapTable::findSegmentOfLap(uint32_t lap) const
{
    int64_t sum = 0;
    for (size_t s = 0; s < segments.size(); ++s) {
        sum += segments[s].lapCount;
        if (sum > int64_t(lap))
            return s;
    }
    return 0;
}

// With lap counts 4, 0, 3, lap 5 gives segment 2 and k = 5 - 4 = 1. On false both outputs keep
// their old values.
bool eLapTable::locate(uint32_t lap, size_t& segment, size_t& k) const
{
    int64_t before = 0;
    for (size_t s = 0; s < segments.size(); ++s) {
        if (before + segments[s].lapCount > int64_t(lap)) {
            segment = s;
            k = size_t(int64_t(lap) - before);
            return true;
        }
        before += segments[s].lapCount;
    }
    return false;
}

int32_t eLapTable::getLapInSegment(uint32_t lap) const
{
    size_t s = 0, k = 0;
    if (!locate(lap, s, k))
        return 0;
    return int32_t(int64_t(segments[s].firstLap) + int64_t(k));
}

uint32_t eLapTable::getSplitTime(size_t segment, size_t lap, size_t section) const
{
    // Each level is checked because lapSplits can be shorter than segments: without a reference
    // track new segments arrive but no splits are computed, so locate may succeed where nothing is
    // stored.
    if (segment >= lapSplits.size() || lap >= lapSplits[segment].size() || section >= lapSplits[segment][lap].size())
        return unknownSplit;
    return lapSplits[segment][lap][section];
}

uint32_t eLapTable::getSplitTime(uint32_t lap, size_t section) const
{
    size_t s = 0, k = 0;
    return locate(lap, s, k) ? getSplitTime(s, k, section) : unknownSplit;
}

namespace {
uint32_t difference(uint32_t later, uint32_t earlier)
{
    // A later split below the earlier one would wrap to a huge unsigned time, so it counts as
    // unknown too.
    if (later == unknownSplit || earlier == unknownSplit || later < earlier)
        return unknownSplit;
    return later - earlier;
}
} // namespace

// Splits of 20000 and 45000 ms give 25000 ms for section 1. Section 0 starts at the start line, so
// its split is its time. One unknown split makes the sections on both sides of it unknown.
uint32_t eLapTable::getSectionTime(size_t segment, size_t lap, size_t section) const
{
    const uint32_t split = getSplitTime(segment, lap, section);
    return section == 0 ? split : difference(split, getSplitTime(segment, lap, section - 1));
}

uint32_t eLapTable::getSectionTime(uint32_t lap, size_t section) const
{
    size_t s = 0, k = 0;
    return locate(lap, s, k) ? getSectionTime(s, k, section) : unknownSplit;
}

uint32_t eLapTable::getSectorSplit(size_t segment, size_t lap, size_t sector) const
{
    const eTrackModel& track = theTrackModel();
    // Checked here because getSectorEnd answers 0 for a missing sector, which is also a real
    // section index. The sector ends are read at each call, so moving them needs no rebuild.
    if (sector >= size_t(track.sectorCount()))
        return unknownSplit;
    return getSplitTime(segment, lap, size_t(track.getSectorEnd(int32_t(sector))));
}

uint32_t eLapTable::getSectorSplit(uint32_t lap, size_t sector) const
{
    size_t s = 0, k = 0;
    return locate(lap, s, k) ? getSectorSplit(s, k, sector) : unknownSplit;
}

// With sectors ending at sections 2 and 5, sector 1 takes the split of section 5 minus that of
// section 2.
uint32_t eLapTable::getSectorTime(size_t segment, size_t lap, size_t sector) const
{
    const uint32_t split = getSectorSplit(segment, lap, sector);
    return sector == 0 ? split : difference(split, getSectorSplit(segment, lap, sector - 1));
}

uint32_t eLapTable::getSectorTime(uint32_t lap, size_t sector) const
{
    size_t s = 0, k = 0;
    return locate(lap, s, k) ? getSectorTime(s, k, sector) : unknownSplit;
}

wxString formatLapTime(uint32_t ms)
{
    if (ms == unknownSplit)
        return "-";
    const uint32_t m = ms / 60000, s = (ms % 60000) / 1000, t = ms % 1000;
    // Seconds are padded only after a minute: 59999 ms reads "59.999" and 60000 ms "1:00.000".
    return m > 0 ? wxString::Format("%01u:%02u.%03u", m, s, t) : wxString::Format("%u.%03u", s, t);
}

wxString formatTickTime(uint32_t ticks)
{
    // Hundredths rounded up first, so that 499 ticks read 1.00 and not 0.100.
    const uint64_t hundredths = (uint64_t(ticks) + 4) / 5;
    // Splitting the already rounded value lets the carry reach the minutes: 29996 ticks are 6000
    // hundredths and read "1:00.00", not "60.00".
    const uint64_t seconds = hundredths / 100, h = hundredths % 100;
    const uint64_t m = seconds / 60, s = seconds % 60;
    return m > 0 ? wxString::Format("%llu:%02llu.%02llu", (unsigned long long)m, (unsigned long long)s,
                                    (unsigned long long)h)
                 : wxString::Format("%llu.%02llu", (unsigned long long)s, (unsigned long long)h);
}
