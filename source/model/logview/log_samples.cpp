/*
 * Finds samples in a channel's buffers by tick arithmetic and turns them into physical values,
 * panel ranges, axis steps and export columns. A buffer starts at startTick and holds count
 * samples one period apart, so a sample's time follows from its index. The two whole-column
 * functions pass the full log range to their span versions. Those resolve the reference through
 * columnSource, fill the column with DBL_MAX and then overwrite the entries that samples reach.
 * They walk the buffers front to back, so a later buffer wins where two overlap.
 */
#include "model/logview/log_samples.h"

#include "model/logmap/log_map.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

std::array<uint8_t, 16> getWideSample(const eLogBuffer& buffer, int32_t index)
{
    std::array<uint8_t, 16> bytes{};
    if (index < 0 || index >= buffer.count || buffer.group != eLogSlotGroup::x128)
        return bytes;
    // A page holds 256 samples of 16 bytes: the upper index bits choose the page, the low eight
    // the place in it. Sample 515 is on page 2 at byte 48.
    const size_t page = size_t(uint32_t(index) >> 8);
    if (page >= buffer.pages.size())
        return bytes;
    std::memcpy(bytes.data(), buffer.pages[page] + size_t(index & 0xFF) * 16, 16);
    return bytes;
}

// The result is a raw reading or a mean of raw readings; scaling is left to the caller. When no
// buffer qualifies, value stays untouched.
bool findSampleAtTick(const eLogChannelData& slot, uint16_t code, int32_t tick, int filterLength, double& value)
{
    for (auto it = slot.buffers.rbegin(); it != slot.buffers.rend(); ++it) {
        const eLogBuffer& b = **it;
        if (b.count < 1 || b.startTick > tick)
            continue;
        // The index steps back by one from the period that holds the tick, except at the buffer's
        // start. With start 100 and period 10, tick 135 gives 3 and then 2, the sample of tick
        // 120. The subtraction is done in 64 bits so that it cannot overflow.
        int64_t k = (int64_t(tick) - b.startTick) / b.period();
        if (k > 0)
            --k;
        // A tick beyond the buffer's end takes its last sample, so the value is held across a gap
        // up to the next buffer.
        k = std::min<int64_t>(k, b.count - 1);
        const bool isSigned = slot.isSigned != 0;
        if (filterLength >= 2) {
            int64_t sum = 0;
            // Indices before the buffer's start are held at 0 and the divisor stays the full
            // length: with k = 1 and length 4 the mean is over samples 1, 0, 0 and 0. Earlier
            // buffers are not consulted.
            for (int i = 0; i < filterLength; ++i)
                sum += readLogSample(b, code, isSigned, int32_t(std::max<int64_t>(0, k - i)));
            value = double(sum) / filterLength;
        } else {
            value = readLogSample(b, code, isSigned, int32_t(k));
        }
        return true;
    }
    return false;
}

eChannelScaling channelScaling(const eLogMapEntry& entry)
{
    eChannelScaling s;
    s.multiplier = entry.multiplier;
    s.divider = entry.getDivider();
    s.offset = entry.offsetValue;
    // toPhysical divides by this, so a zero divider is replaced by 1.
    if (s.divider == 0)
        s.divider = 1;
    return s;
}

std::pair<double, double> panelValueRange(uint16_t code, const eLogMapEntry& entry, const eLogChannelData* slot)
{
    double lo = entry.graphMin, hi = entry.graphMax;
    // A bit's range is fixed whatever the entry's limits say. Without a slot the code falls
    // through to the configured range.
    if (slot && (code & 0x4000))
        return {0, 1};
    if (slot && entry.autoscale) {
        const double minLimit = entry.hotspotMin;
        const double maxLimit = entry.hotspotMax;
        const std::pair<int32_t, int32_t> raw = slot->getMinMax();
        // A minimum above the maximum means there are no extremes to scale by, so the limits alone
        // make the range.
        if (raw.first > raw.second) {
            lo = minLimit;
            hi = maxLimit;
        } else {
            const eChannelScaling s = channelScaling(entry);
            const double pmin = s.toPhysical(raw.first), pmax = s.toPhysical(raw.second);
            const double low = std::min(pmin, minLimit);
            double margin;
            // Leaves an eighth of the span free above the highest sample. With divider 1 the
            // margin is cut to a whole number: a peak of 100 over a low of 0 gets 12, where
            // another divider gives 12.5.
            if (s.divider == 1)
                margin = std::trunc(std::trunc(pmax - std::trunc(low)) / 8);
            else
                margin = (pmax - low) * 0.125;
            lo = std::min(minLimit, pmin);
            hi = std::max(maxLimit, pmax + margin);
        }
    } else if (slot && lo <= hi) {
        // A configured range is the least shown: samples beyond it widen the axis, so that no
        // trace is cut off at the panel's edge (a 0-5 V input that reads 65 V shows 65 V).
        const std::pair<int32_t, int32_t> raw = slot->getMinMax();
        if (raw.first <= raw.second) {
            // A negative multiplier turns the raw minimum into the larger physical value, so both
            // ends go into both comparisons.
            const eChannelScaling s = channelScaling(entry);
            const double a = s.toPhysical(raw.first), b = s.toPhysical(raw.second);
            lo = std::min({lo, a, b});
            hi = std::max({hi, a, b});
        }
    }
    // Also for a configured range: an empty or reversed one has no axis to draw.
    if (!(lo <= hi))
        return {0, 1};
    if (lo == hi)
        hi += 1;
    return {lo, hi};
}

eValueAxis valueAxisSteps(double minimum, double maximum, double plotHeight, bool dividerIsOne)
{
    eValueAxis axis;
    const double range = maximum - minimum;
    // The negated tests also reject NaN. The default axis returned has lastIndex -1 below
    // firstIndex 0, so a loop over its indices runs zero times.
    if (!(range > 0) || !std::isfinite(range) || !(plotHeight > 0))
        return axis;
    // Aims at one tick per 22 pixels. For a range of 0 to 50 on 220 pixels, n is 10 and range / n
    // is 5, so e is 0 and o is 1. Steps of 1 and 2 would lie 4.4 and 8.8 pixels apart, too close
    // for the 18 pixel test below, which leaves step 5 with indices 0 to 10.
    const double n = std::max(1.0, std::floor(plotHeight / 22));
    int e = int(std::floor(std::log10(range / n)));
    // A channel with divider 1 gets no fractional steps; others stop at thousandths, the finest
    // the formats below can print.
    if (e < 0)
        e = dividerIsOne ? 0 : std::max(e, -3);
    const double o = std::pow(10.0, e);
    double step = 5 * o;
    if (o / range * plotHeight > 18)
        step = o;
    else if (2 * o / range * plotHeight > 18)
        step = 2 * o;
    axis.step = step;
    axis.exponent = e;
    // The small tolerance keeps a tick that lies on a limit: a quotient of 2.0000000001 from
    // rounding still gives first index 2 and not 3.
    axis.firstIndex = int64_t(std::ceil(minimum / step - 0.000001));
    axis.lastIndex = int64_t(std::floor(maximum / step + 0.000001));
    axis.format = e >= 0 ? "%.0f" : e == -1 ? "%.1f" : e == -2 ? "%.2f" : "%.3f";
    return axis;
}

namespace {

struct eColumnSource {
    const eLogMapEntry* entry = nullptr;
    const eLogChannelData* slot = nullptr;
    eChannelScaling scaling;
    uint16_t code = logNoChannel;
};

// The divider is set even on failure: 1 for a reference that is no channel, the channel's own when
// just the slot is missing. The mask 0x3FF strips the bit flag and bit number, leaving the index
// shared by log map and store.
bool columnSource(const eChannelReference& reference, double& divider, eColumnSource& source)
{
    divider = 1;
    source.code = reference.getIndex();
    if (!reference.isChannel())
        return false;
    source.entry = &g_logMap.channel(source.code & 0x3FFu);
    source.scaling = channelScaling(*source.entry);
    divider = source.scaling.divider;
    source.slot = theLogStore.slot(source.code & 0x3FFu);
    return source.slot != nullptr;
}

double columnValue(const eColumnSource& source, const eLogBuffer& b, int32_t n, int32_t next, double fraction,
                   bool interpolate, int byteIndex)
{
    // Anything below 16 is used as an index into the byte array, so byteIndex must not be
    // negative.
    const bool wide = byteIndex < 16;
    auto raw = [&](int32_t i) -> double {
        if (wide)
            return getWideSample(b, i)[size_t(byteIndex)];
        return readLogSample(b, source.code, source.slot->isSigned != 0, i);
    };
    double value = raw(n);
    // Interpolation needs a following sample in the same buffer and a divider above 1. The result
    // is cut to a whole raw step before scaling: halfway between 10 and 13 gives 11.
    if (interpolate && fraction != 0 && source.scaling.divider > 1 && next < b.count)
        value = std::trunc(value + (raw(next) - value) * fraction);
    // A bit is returned as read, without multiplier and offset; the bytes of a wide sample do go
    // through the scaling.
    if (!wide && (source.code & 0x4000))
        return value;
    return source.scaling.toPhysical(value);
}

} // namespace

void fetchSampleColumn(const eChannelReference& reference, std::vector<double>& column, double& divider,
                       int byteIndex)
{
    fetchSampleSpan(reference, column, divider, 0, std::max(0, theLogStore.tickCount), byteIndex);
}

void fetchSampleSpan(const eChannelReference& reference, std::vector<double>& column, double& divider,
                     int32_t first, int32_t end, int byteIndex)
{
    const int64_t length = std::max(0, theLogStore.tickCount);
    const int64_t from = std::max<int64_t>(0, first);
    const int64_t to = std::min<int64_t>(length, end);
    // Sized by the requested span, not the clipped one, and before any return: entries outside the
    // log or without a sample stay DBL_MAX, and tick - first remains a valid index.
    column.assign(size_t(std::max<int64_t>(0, int64_t(end) - first)), DBL_MAX);
    eColumnSource source;
    if (!columnSource(reference, divider, source) || from >= to)
        return;
    for (const eLogBuffer* b : source.slot->buffers) {
        const int64_t period = b->period();
        const int64_t start = b->startTick;
        if (b->count < 1 || start >= to || start + period * b->count <= from)
            continue;
        // The first sample at or after from, the last before to.
        const int64_t jFirst = start >= from ? 0 : (from - start + period - 1) / period;
        // Both bounds round up. With start 100, period 10, from 125 and to 150, jFirst is 3 and
        // jEnd is 5, so ticks 130 and 140 are written.
        const int64_t jEnd = std::min<int64_t>(b->count, (to - start + period - 1) / period);
        for (int64_t j = jFirst; j < jEnd; ++j) {
            const int64_t tick = start + j * period;
            column[size_t(tick - first)] = columnValue(source, *b, int32_t(j), int32_t(j), 0, false, byteIndex);
        }
    }
}

void fetchResampledColumn(const eChannelReference& reference, std::vector<double>& column, double& divider,
                          int step, bool interpolate, int byteIndex)
{
    // An incomplete last step gives no row: 105 ticks at step 10 make 10 rows, the last at tick
    // 90. A step below 1 counts as 1.
    const int64_t rows = std::max(0, theLogStore.tickCount) / std::max(1, step);
    fetchResampledSpan(reference, column, divider, step, interpolate, byteIndex, 0, rows);
}

void fetchResampledSpan(const eChannelReference& reference, std::vector<double>& column, double& divider,
                        int step, bool interpolate, int byteIndex, int64_t firstRow, int64_t endRow)
{
    const int64_t s = std::max(1, step);
    const int64_t rows = std::max(0, theLogStore.tickCount) / s;
    const int64_t from = std::max<int64_t>(0, firstRow);
    const int64_t to = std::min(rows, endRow);
    column.assign(size_t(std::max<int64_t>(0, endRow - firstRow)), DBL_MAX);
    eColumnSource source;
    if (!columnSource(reference, divider, source) || from >= to)
        return;
    for (const eLogBuffer* b : source.slot->buffers) {
        const int64_t period = b->period();
        const int64_t start = b->startTick;
        // For an empty buffer this equals start, so the row loop below does not run.
        const int64_t end = start + period * b->count;
        // Every row whose own tick lies inside the buffer takes the sample at that tick.
        const int64_t first = std::max(from, start <= 0 ? 0 : (start + s - 1) / s);
        for (int64_t row = first; row < to && row * s < end; ++row) {
            // Cannot be negative, because first was rounded up. Row 3 at step 10, in a buffer with
            // start 25 and period 4, has offset 5: sample 1 and a fraction of 0.25 towards sample
            // 2.
            const int64_t offset = row * s - start;
            const int32_t n = int32_t(offset / period);
            const double fraction = double(offset % period) / double(period);
            column[size_t(row - firstRow)] = columnValue(source, *b, n, n + 1, fraction, interpolate, byteIndex);
        }
    }
}
