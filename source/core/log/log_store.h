#pragma once
// The log sample store: every logged sample the program holds, from the live stream or from
// log files. Samples are addressed by slot (a log map channel number, 0..1023) and by tick
// (2 ms); they live in 4096-byte pages at their logged width. GUI thread only.
//
// The store sits below the log map: what it needs of it (group limits, signed types, the
// special channels, scaling and names) comes in one record the log map fills at each load.
#include "core/log/log_stream_layout.h"

#include <wx/string.h>

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

constexpr int logStoreChannelCount = 1024;
constexpr uint16_t logNoChannel = 0xC000;
constexpr int logPageBytes = 4096;
constexpr int logTicksPerFrame = 20;
constexpr int logTicksPerSecond = 500;
constexpr int logLiveHistorySeconds = 18000;
constexpr int logFileHeaderBytes = 128;

// Per frequency code 0..7: ticks per sample, samples per 40 ms frame.
extern const uint16_t g_logFreqPeriod[8];
extern const uint8_t g_logFreqSamples[8];

// Pages allocated and not yet freed.
extern int s_numPages;
// What every store's samples take: whole pages, the tails of closed buffers and the buffers.
int64_t logStoreBytesInUse();

// How a slot stores one sample.
enum class eLogSlotGroup : uint8_t { x8, x128, x32, x16 };
int logGroupSampleBytes(eLogSlotGroup group);
int logGroupPerPage(eLogSlotGroup group);
// Channel numbers one value takes in a packet (8 for x128, 2 for x32, else 1).
inline int logGroupStep(eLogSlotGroup group)
{
    return group == eLogSlotGroup::x128 ? 8 : group == eLogSlotGroup::x32 ? 2 : 1;
}

// The channels whose statistics the store writes after every sample packet, and the device
// channel it reads for them.
enum eLogStatChannel {
    statPktsPerFrame,
    statBytesPerFrame,
    statKbytesPerSec,
    statCondition,
    statSequence,
    statSample,
    statCompression,
    statAvgCompression,
    statLzufSize,
    statChannelCount
};

// Scaling and configured range of one channel, as the log map has it.
struct eLogChannelScale {
    double multiplier = 1;
    double divider = 1;
    double offset = 0;
    float minimum = 0;
    float maximum = 0;
};

// What the log map tells the store at each load.
struct eLogStoreLayout {
    uint16_t limit128End = 512;
    uint16_t limit32End = 512;
    int channelCount = logStoreChannelCount;
    std::bitset<logStoreChannelCount> signedType;  // the channel's type code is odd
    std::array<uint16_t, statChannelCount> special;
    std::function<eLogChannelScale(uint16_t channel)> scale;
    std::function<double(uint16_t channel, int32_t raw)> toPhysical;
    std::function<uint16_t(const wxString& name)> findChannel;  // logNoChannel when none
    std::function<wxString(uint16_t code)> channelName;
    std::function<wxString(uint16_t channel)> channelText;  // the entry's second text (dumps)
    // The program's log base map and symbol names, for streams recorded under another layout;
    // without a map the channel map stays the identity.
    const eLogBaseMap* baseMap = nullptr;
    eSymbolNameSource symbolName;
    // The channels of laps and their comparison.
    uint16_t lapChannel = logNoChannel;
    uint16_t ecuSpeedChannel = logNoChannel;
    uint16_t gpsSpeedChannel = logNoChannel;
    uint16_t timeSlipChannel = logNoChannel;

    eLogStoreLayout() { special.fill(logNoChannel); }
    eLogSlotGroup groupOf(uint32_t slot) const;
};

// What a run of samples holds: its smallest and largest value as its slot reads them, the bits
// of its cells (at the cell's width) set in any of them and clear in any, and, in sample order,
// its first and last cell with the bits that rose from one cell to the next inside it (once,
// and twice or more): what a bit lane draws of the run, whatever its length.
struct eLogRangeSummary {
    int32_t min = INT32_MAX;
    int32_t max = INT32_MIN;
    uint32_t ones = 0;
    uint32_t zeros = 0;
    uint32_t first = 0;
    uint32_t last = 0;
    uint32_t rises = 0;
    uint32_t risesTwice = 0;
    bool empty = true;
    // o is the run that follows this one directly.
    void take(const eLogRangeSummary& o)
    {
        if (o.empty)
            return;
        min = o.min < min ? o.min : min;
        max = o.max > max ? o.max : max;
        ones |= o.ones;
        zeros |= o.zeros;
        if (empty) {
            first = o.first;
            rises = o.rises;
            risesTwice = o.risesTwice;
        } else {
            const uint32_t junction = ~last & o.first;
            risesTwice |= o.risesTwice | (rises & o.rises) | (junction & (rises | o.rises));
            rises |= o.rises | junction;
        }
        last = o.last;
        empty = false;
    }
};

// A buffer's summary of its samples: blocks of 256 at the lowest level, each level above of
// 16 blocks of the one below, complete blocks only. So a range's extremes cost the blocks and
// the samples at its two ends, whatever its length.
constexpr unsigned logSummaryShift = 8;
constexpr unsigned logSummaryFanShift = 4;
// Off, ranges are read sample by sample, as the reference the summary is checked against.
extern bool logSummaryEnabled;

// One run of samples at one frequency.
struct eLogBuffer {
    int32_t startTick = 0;
    int32_t count = 0;
    int32_t freqCode = 0;
    eLogSlotGroup group = eLogSlotGroup::x8;
    // Bytes of the last page when it is a closed buffer's tail (a heap block of its samples
    // only, beside the tails of other buffers); 0 while it is a whole page.
    uint16_t tailBytes = 0;
    std::vector<uint8_t*> pages;
    uint8_t* lastPage = nullptr;  // pages.back(), kept beside it for the intake
    int32_t min = INT32_MAX;
    int32_t max = INT32_MIN;
    // Level by level (see logSummaryShift), in the sign it was built for (-1: none yet).
    std::vector<std::vector<eLogRangeSummary>> summary;
    int8_t summarySigned = -1;
    int32_t summaryDue = 0;  // the count that completes the next block

    // From slabs, one after the other: the intake writes every buffer of a packet in turn.
    static void* operator new(size_t bytes);
    static void operator delete(void* p) noexcept;

    int32_t period() const { return g_logFreqPeriod[freqCode & 7]; }
    int32_t ticksToSamples(int32_t ticks) const { return ticks / period(); }
    // Address of sample i (i below count).
    const uint8_t* sampleAt(int32_t i) const;
    int32_t endTick() const { return startTick + period() * count; }
    // A buffer that takes no more samples gives back the rest of its last page: a run of a few
    // samples (a frequency that changes often) costs its samples, not a page.
    void closeTail();
    // The summary over every complete block of the samples so far; whoever adds samples calls it.
    // (A summary of the other sign is not read: see summariseRange.)
    void extendSummary(bool isSigned)
    {
        if (count >= summaryDue)
            buildSummary(isSigned);
    }
    // After the first samples (a multiple of a block) were dropped from the front.
    void dropSummaryFront(int32_t samples);
    // Samples from..to - 1 (within count; not of x128), from the summary where it covers them.
    // Either the extremes are wanted or (bitsOnly) the bits and their rises: the other part is
    // then partial.
    eLogRangeSummary summariseRange(int64_t from, int64_t to, bool isSigned, bool bitsOnly = false) const;
    void buildSummary(bool isSigned);  // extendSummary's slow part
    // 32-bit cells read the same either way.
    bool summarySign(bool isSigned) const { return isSigned || group == eLogSlotGroup::x32; }
};

class eLogChannelData {
public:
    eLogChannelData(uint16_t channel, bool isSigned, eLogSlotGroup group);
    ~eLogChannelData();
    eLogChannelData(const eLogChannelData&) = delete;
    eLogChannelData& operator=(const eLogChannelData&) = delete;

    // The buffer the samples of a frame at this tick go to: the last one continued when it has
    // the same frequency and its end plus one frame reaches the tick, else a new one.
    eLogBuffer* getBuffer(int freqCode, int32_t tick)
    {
        eLogBuffer* last = lastBuffer;
        if (last && last->freqCode == freqCode &&
            int64_t(last->startTick) + int64_t(g_logFreqPeriod[freqCode & 7]) * last->count + 20 >= tick)
            return last;
        return newBuffer(freqCode, tick);
    }
    eLogBuffer* newBuffer(int freqCode, int32_t tick);
    void append(eLogBuffer& buffer, const uint8_t* value);
    void appendValue(eLogBuffer& buffer, int32_t value);
    // n values from src, src + stride, ... (packet bytes), as n appends.
    void appendRun(eLogBuffer& buffer, const uint8_t* src, size_t stride, int n);
    void releaseBuffers();
    // (min, max) over all buffers; (INT32_MAX, INT32_MIN) without any.
    std::pair<int32_t, int32_t> getMinMax() const;

    uint16_t channel;
    uint8_t isSigned;
    eLogSlotGroup group;
    std::vector<eLogBuffer*> buffers;
    eLogBuffer* lastBuffer = nullptr;  // buffers.back(), kept beside it for the intake
};

// The intake's own view of a slot's last buffer (see eLogStore::intake): 32 bytes, two to a
// cache line, so that the entries of a packet's channels stay in L1 beside their pages. The
// buffer itself is in eLogStore::intakeBuffer.
struct eLogIntakeSlot {
    // Where an 8-bit slot's next sample goes in its last page; null, or the end of a full
    // page, when it needs a new one (pages are 4096-aligned, so its low bits are the place).
    uint8_t* next = nullptr;
    int64_t endTick = 0;  // the buffer's startTick + period x count
    int32_t min = 0;
    int32_t max = 0;
    // The store's epoch while the entry is open (bits 0-31), the buffer's frequency code
    // (32-39), the slot's group (40-47) and sign bit (48-55): one compare tells whether a
    // frame of a frequency continues the buffer.
    uint64_t tag = 0;

    static uint64_t keyOf(uint32_t epoch, int freqCode, eLogSlotGroup group)
    {
        return uint64_t(epoch) | uint64_t(uint8_t(freqCode)) << 32 | uint64_t(group) << 40;
    }
    uint32_t epoch() const { return uint32_t(tag); }
    eLogSlotGroup group() const { return eLogSlotGroup(uint8_t(tag >> 40)); }
    uint8_t signBit() const { return uint8_t(tag >> 48); }  // 0x80 for a signed slot: (byte ^ signBit) - signBit
    void close() { tag = 0; }
    // As getBuffer: the buffer of this group takes a frame at a tick whose reach (tick - 20)
    // its end meets.
    bool continues(uint64_t key, int64_t reach) const { return ((tag ^ key) << 16) == 0 && endTick >= reach; }
};

// The slot object that stands in for every absent channel.
eLogChannelData& emptyLogSlot();

class eILogBlobListener {
public:
    virtual ~eILogBlobListener() = default;
    virtual void onLogBlob(uint8_t type, const uint8_t* data, int length) = 0;
};

struct eLogFileRecord {
    wxString path;
    uint8_t header[logFileHeaderBytes] = {};
    int32_t startTick = 0;
    int32_t endTick = 0;
    int32_t firstLap = 0;
    int32_t lapCount = 0;
};

// The shortest lap (half a second), and how many laps the trace writes out one by one.
constexpr int64_t logShortestLapTicks = 250;
constexpr size_t logTracedLaps = 64;

// One lap: from one change of the lap channel to the next that comes half a second or more later.
struct eLogLap {
    int32_t startTick = 0;
    int32_t endTick = 0;
    uint8_t fileIndex = 0;  // shown as 'A' + index
    uint8_t lapNumber = 0;  // low byte of the lap channel during the lap
};

class eLogStore {
public:
    eLogStore();
    ~eLogStore();
    eLogStore(const eLogStore&) = delete;
    eLogStore& operator=(const eLogStore&) = delete;

    // The log map's record; taken at each load.
    void setLayout(const eLogStoreLayout& layout);
    const eLogStoreLayout& layout() const { return map; }

    // A record is a little-endian u16 size and the packet; recordBytes is what the caller
    // holds (size field included), so a size beyond it is refused. missedFrames: frames the
    // stream lost before this one (their time passes before its samples are stored).
    bool addPacket(const uint8_t* record, size_t recordBytes, int missedFrames = 0);
    bool checkPacket(const uint8_t* record, size_t recordBytes) const;
    void dumpPacket(const uint8_t* record, size_t recordBytes) const;

    void clear();
    void addFileRecord(const wxString& path, const uint8_t header[logFileHeaderBytes], bool append);
    void getFirstFileHeader(uint8_t out[logFileHeaderBytes]) const;
    const std::vector<eLogFileRecord>& files() const { return fileRecords; }

    int32_t getLastRawValue(uint32_t channel, bool& valid) const;
    int32_t getLastRawValue(const wxString& name, bool& valid) const;
    double getLastValue(uint32_t channel, bool& valid) const;
    double getLastValue(const wxString& name, bool& valid) const;
    const uint8_t* getLastWideSample(uint32_t channel, bool& valid) const;

    void trimHistory(int seconds);
    void swapChannels(uint32_t a, uint32_t b);
    void removeChannels(uint32_t first, uint32_t count, uint32_t base, uint32_t windowSize);
    void copySlotsTo(eLogChannelData* destination[logStoreChannelCount]) const;
    void copySlotsFrom(eLogChannelData* const source[logStoreChannelCount]);
    void resetChannelMap();
    void resetCompressionAverage() { compressionSum = compressionBytes = 0; }
    // Samples a stream or file had in the channels the store writes its own statistics to:
    // those channels are the program's, so such samples are not stored (the records keep them).
    uint64_t ownChannelSamplesDropped() const { return ownDropped; }
    void setPacketListener(eILogBlobListener* listener) { packetListener = listener; }
    eILogBlobListener* getPacketListener() const { return packetListener; }

    void addClientSample(uint32_t channel, int32_t value);
    void addRamp(uint32_t channel);

    // Laps (log_laps.cpp). buildLaps: the laps of the file just read, between its ticks.
    void buildLaps(int32_t startTick, int32_t endTick);
    size_t findLapAt(int32_t tick) const;
    uint32_t getLapDuration(size_t lap) const;
    int32_t findSampleIndex(uint32_t distance) const;
    // Stores the settings, fills the distance table, writes the time slip; its channel.
    uint16_t compareLaps(int lapA, int lapB, int xAxis, bool normalizeDistance, int speedSource);
    void calculateTimeVsDistanceTables();
    void rebuildTimeSlip(int lapA, int lapB);
    void endLapComparison() { comparing = 0; }
    void dumpLaps() const;
    std::vector<eLogLap> laps;
    // Entry t: millimetres from tick 0 to tick t (tickCount + 1 entries after a comparison).
    std::vector<int32_t> distanceTable;
    uint8_t comparing = 0, lapA = 0, lapB = 1, xAxis = 1, normalizeDistance = 0, speedSource = 0;

    // The slot of a channel, null when it has no samples (or is not a slot). Read only: the
    // intake keeps its own view of every slot's last buffer, so samples change through the store.
    eLogChannelData* slot(uint32_t channel) const
    {
        flushIntake();
        return channel < logStoreChannelCount ? slots[channel] : nullptr;
    }
    // Writes the count, minimum and maximum the intake holds for the slots' open buffers back
    // into those buffers. Whoever reads buffers it holds from slot() calls it before reading.
    void flushIntake() const
    {
        if (intakeDirty)
            flushAllIntake();
    }
    int32_t tickCount = 0;
    // Counts clear(): what a reader drew or cached of the store stays valid while this stays
    // and the tick count only grows.
    uint32_t clears = 0;
    uint32_t compressionSum = 0;
    uint32_t compressionBytes = 0;
    int32_t lastMemoryTraceBucket = -1;
    std::array<uint16_t, logStoreChannelCount> channelMap;
    bool baseBufferTaken = false;
    const std::vector<uint8_t>& rememberedNameBuffer() const { return nameBuffer; }
    eLogStreamLayout streamLayout;

    // Diagnostics (log_memory_status.cpp).
    void dumpChannels() const;

private:
    void storePacket(const uint8_t* packet, uint16_t size);
    void keepOwnChannels();
    void planEntries(const uint8_t* packet);
    bool storeByteSets(const uint8_t* data, unsigned first, unsigned count, int freq, int sets);
    void newIntakePage(eLogIntakeSlot& h, uint32_t target);
    void addStatistics(const uint8_t* packet);
    void walkCustomData(const uint8_t* packet, size_t from, size_t size);
    eLogChannelData* slotFor(uint32_t channel);
    const eLogBuffer* freshLastBuffer(uint32_t channel) const;
    eLogIntakeSlot* intakeFor(uint32_t target, eLogSlotGroup streamGroup, int freqCode);
    eLogIntakeSlot* intakeMiss(uint32_t target, eLogSlotGroup streamGroup, int freqCode);
    void syncIntake(uint32_t target, const eLogChannelData& slot, eLogBuffer* buffer);
    void forgetIntake();
    void flushAllIntake() const;
    void flushIntakeOf(uint32_t target) const;

    void appendLapDifference(eLogChannelData& slip, const eLogLap& a, const eLogLap& b);

    eLogStoreLayout map;
    eLogChannelData* slots[logStoreChannelCount] = {};
    // Each slot's last buffer as the intake needs it, in one flat array: a packet of many
    // small ranges reads and writes one entry per value here instead of the slot's object and
    // then its buffer's. While an entry is open (its epoch is intakeEpoch) its count, minimum
    // and maximum are the buffer's true ones; the buffer gets them back at flushIntake(), which
    // every way of reading or changing buffers takes first. The epoch moves on when slots are
    // swapped, moved, restored or freed.
    std::array<eLogIntakeSlot, logStoreChannelCount> intake{};
    std::array<eLogBuffer*, logStoreChannelCount> intakeBuffer{};  // each entry's buffer
    // Slots already met in the range at hand: seen[slot] == seenGeneration.
    std::array<uint32_t, logStoreChannelCount> seen{};
    uint32_t seenGeneration = 0;
    uint32_t intakeEpoch = 1;
    mutable bool intakeDirty = false;  // some open entry may be ahead of its buffer
    std::vector<eLogFileRecord> fileRecords;
    std::vector<uint8_t> nameBuffer;
    eILogBlobListener* packetListener = nullptr;
    uint64_t ownDropped = 0;
    // The entry table of the last packet stored, decoded: a stream keeps its table from packet
    // to packet, so each table is checked and taken apart once. Consecutive 8-bit ranges of
    // one sample per channel and one frequency are one step, their values one after the other.
    struct eEntryPlan {
        struct Step {
            uint32_t pos;  // of the step's first value in the packet
            uint16_t first;  // channel number; for a step of bytes, its first place in numbers
            uint16_t count;  // numbers
            uint8_t freq;
            bool bytes;
        };
        int entries = -1;
        std::vector<uint8_t> table = std::vector<uint8_t>(4 * 255);
        size_t sampleEnd = 0;  // where the custom data begins
        uint32_t ownSamples = 0;  // of the program's statistics channels, not stored
        std::vector<Step> steps;
        std::vector<uint16_t> numbers;  // channel numbers of the steps of bytes
        bool fits(const uint8_t* packet) const
        {
            return packet[3] == entries && std::memcmp(packet + 4, table.data(), 4 * size_t(entries)) == 0;
        }
    };
    eEntryPlan plan;
};

extern eLogStore theLogStore;

// Set when a log was loaded: the first channel report pane to refresh recomputes and clears it.
extern bool channelReportsStale;
inline void invalidateChannelReports() { channelReportsStale = true; }

// Sample i of a buffer as a value (the channel reader reads through it); for a bit code (0x4000) the
// bit (code >> 10) & 15 of it. x128 samples read 0 here.
int32_t readLogSample(const eLogBuffer& buffer, uint16_t code, bool isSigned, int32_t index);
