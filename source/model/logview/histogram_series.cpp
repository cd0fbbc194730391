/*
 * Counts how long a channel spends at each value, or with each bit of a bitfield set, and turns
 * the counts into chart points. A build runs in a fixed order: reset attaches the readers, the
 * time range picks the buffers, their periods give the stride, statistics give the outlier limits,
 * makeBins settles range and edges, and the counting pass fills the bins. Each pass reads the data
 * channel through visitBlocks. Values stay raw integers until makePoints converts them. Comparing
 * files adds an earlier pass that finds one range for all of them.
 */
#include "model/logview/histogram_series.h"

#include "model/logmap/log_map.h"
#include "model/logmap/log_map_host.h"
#include "foundation/unit_table.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

eHistogramScale eHistogramScale::of(uint16_t code)
{
    eHistogramScale s;
    const int index = code & 0x3FF;
    if (code == eChannelReference::unresolved || index >= g_logMap.getChannelCount())
        return s;
    const eLogMapEntry& entry = g_logMap.entries[index];
    s.multiplier = entry.multiplier;
    s.divider = entry.getDivider();
    s.offset = entry.offsetValue;
    // A zero scale would divide by zero in every conversion; such channels read unscaled.
    if (s.multiplier == 0)
        s.multiplier = 1;
    if (s.divider == 0 || std::isnan(s.divider))
        s.divider = 1;
    return s;
}

int32_t eHistogramScale::toRaw(double physicalValue) const
{
    // Inverts the scaling: with divider 10, multiplier 2 and offset 5, a physical 7 gives 10 * 2 /
    // 2 = 10. Results beyond int32_t saturate below, since casting them would be undefined
    // behaviour.
    const double raw = divider * (physicalValue - offset) / multiplier;
    if (std::isnan(raw))
        return 0;
    const double rounded = std::round(raw);
    if (rounded >= double(INT32_MAX))
        return INT32_MAX;
    if (rounded <= double(INT32_MIN))
        return INT32_MIN;
    return int32_t(rounded);
}

bool histogramNiceStep(double x, bool allowTwo, double& step, int& exponent)
{
    // Zero and infinity have to go here: scaling by ten never brings them into 1..10, so the loops
    // below would not end.
    if (!(x > 0) || !std::isfinite(x))
        return false;
    int p = 0;
    double d = x;
    while (d < 1) {
        d *= 10;
        --p;
    }
    while (d >= 10) {
        d /= 10;
        ++p;
    }
    // x = 370 leaves d = 3.7 and p = 2, so the step is 2 * 10 = 20, or 50 when twos are not
    // allowed. With twos, x spans 10 to 25 steps.
    const double e = d < 2 ? 1 : (d < 5 && allowTwo) ? 2 : 5;
    step = e * std::pow(10.0, p - 1);
    exponent = p;
    return true;
}

eHistogramSeries::eHistogramSeries(int32_t segmentIndex, bool fixed, int32_t minimum, int32_t maximum)
    : fixedRange(fixed), segment(segmentIndex)
{
    if (fixed) {
        min = minimum;
        max = maximum;
    }
}

// Rebuilds what depends on the channel codes. It leaves min, max, the statistics and the settings
// alone, which the second pass of a comparison relies on.
void eHistogramSeries::reset()
{
    edges.clear();
    bins.clear();
    bitItems.clear();
    bitfield = false;
    usableRange = true;
    const uint16_t code = settings.dataChannel.getIndex();
    const int index = code & 0x3FF;
    if (code != eChannelReference::unresolved && index < g_logMap.getChannelCount()) {
        const eLogMapEntry& entry = g_logMap.entries[index];
        eLogMapHost& host = theLogMapHost();
        const int enumeration = entry.getUnitIndex();
        if (entry.getQuantity() == eUnitTable::enumerationQuantity && host.isBitfieldAt(enumeration)) {
            bitfield = true;
            const int count = host.getItemCountAt(enumeration);
            if (code & 0x4000) {
                // The reader delivers only this member's bit.
                const int value = (code >> 10) & 0x0F;
                eHistogramBitItem item;
                for (int k = 0; k < count; ++k)
                    if (host.getEnumerationItemValue(k, enumeration) == value) {
                        item.name = host.getItemTextAt(k, enumeration);
                        break;
                    }
                // Added even when no member matches. The member's value is not stored with it,
                // because decodeBlock has already moved the bit to position 0.
                bitItems.push_back(item);
            } else {
                for (int k = 0; k < count; ++k) {
                    const int value = host.getEnumerationItemValue(k, enumeration);
                    if (value < 0 || value > 31)
                        continue;  // no bit of a 32-bit value
                    bitItems.push_back({host.getItemTextAt(k, enumeration), uint8_t(value)});
                }
            }
        }
    }
    dataScale = eHistogramScale::of(code);
    filterScale = eHistogramScale::of(settings.filterChannel.getIndex());
    dataReader.attach(code, 0);
    filterReader.attach(settings.filterChannel.isChannel() ? settings.filterChannel.getIndex() : logNoChannel, 0);
}

// A segment that is negative or has no file means the whole log. The ticks only choose the
// buffers: visitBlocks then walks each chosen buffer from its start to its end.
void eHistogramSeries::selectTimeRange()
{
    const auto& files = theLogStore.files();
    if (segment >= 0 && size_t(segment) < files.size()) {
        startTick = files[size_t(segment)].startTick;
        endTick = files[size_t(segment)].endTick;
    } else {
        startTick = 0;
        endTick = theLogStore.tickCount;
    }
    firstBuffer = dataReader.findBuffer(startTick);
    // The window ends before endTick: the next file's first buffer starts there.
    lastBuffer = dataReader.findBuffer(endTick > startTick ? endTick - 1 : endTick);
    if (firstBuffer < 0)
        lastBuffer = -1;  // no samples: nothing to visit
}

// Finds a tick step that is a whole number of sample periods in every visited buffer, so that each
// sample taken stands for the same time. Periods of 4 and 10 ticks give 20: every fifth sample of
// the one, every second of the other. Without buffers the stride is 1.
void eHistogramSeries::computeStride()
{
    uint64_t l = 1;
    for (int i = firstBuffer; i <= lastBuffer; ++i) {
        const uint64_t p = uint64_t(std::max(1, dataReader.getBufferPeriod(i)));
        l = std::lcm(l, p);
        if (l > 500)
            l = 500;  // every period divides 500
    }
    stride = uint32_t(l);
}

namespace {

constexpr int blockSize = 1024;

// n samples of a buffer from index first on, every advance-th one (at least 1), page by page.
template <typename Cell>
void decodeSamples(const eLogBuffer& b, int64_t first, int64_t advance, int n, int32_t* out)
{
    // Page and slot come from a shift and a mask, which needs the samples per page to be a power
    // of two.
    const unsigned shift = unsigned(__builtin_ctz(unsigned(logGroupPerPage(b.group))));
    const int64_t mask = (int64_t(1) << shift) - 1;
    int64_t index = first;
    int j = 0;
    while (j < n && index < b.count) {
        const int64_t inPage = index & mask;
        // A run ends at the page, the buffer or the request, whichever comes first. With 8 samples
        // a page, slot 6 and advance 3, (7 - 6) / 3 + 1 = 1 sample is taken, and the index moves
        // on by 3 to slot 1 of the next page.
        const int64_t m = std::min<int64_t>({(mask - inPage) / advance + 1, (b.count - 1 - index) / advance + 1,
                                             int64_t(n - j)});
        const uint8_t* page = b.pages[size_t(index >> shift)] + size_t(inPage) * sizeof(Cell);
        int32_t* to = out + j;
        if (advance == 1) {
            for (int64_t k = 0; k < m; ++k) {
                Cell raw;
                std::memcpy(&raw, page + size_t(k) * sizeof(Cell), sizeof raw);
                to[k] = int32_t(raw);
            }
        } else {
            const size_t bytesStep = size_t(advance) * sizeof(Cell);
            for (int64_t k = 0; k < m; ++k) {
                Cell raw;
                std::memcpy(&raw, page + size_t(k) * bytesStep, sizeof raw);
                to[k] = int32_t(raw);
            }
        }
        j += int(m);
        index += m * advance;
    }
    // Past the buffer's count a sample reads 0, as readLogSample has it.
    std::fill(out + j, out + n, 0);
}

template <typename Signed, typename Unsigned>
void decodeEither(bool isSigned, const eLogBuffer& b, int64_t first, int64_t advance, int n, int32_t* out)
{
    if (isSigned)
        decodeSamples<Signed>(b, first, advance, n, out);
    else
        decodeSamples<Unsigned>(b, first, advance, n, out);
}

void decodeBlock(const eLogBuffer& b, bool isSigned, uint16_t code, int64_t first, int64_t advance, int n, int32_t* out)
{
    switch (b.group) {
    case eLogSlotGroup::x8: decodeEither<int8_t, uint8_t>(isSigned, b, first, advance, n, out); break;
    case eLogSlotGroup::x16: decodeEither<int16_t, uint16_t>(isSigned, b, first, advance, n, out); break;
    case eLogSlotGroup::x32: decodeSamples<int32_t>(b, first, advance, n, out); break;
    case eLogSlotGroup::x128: std::fill(out, out + n, 0); return;
    }
    // Code 0x4C05 reads bit 3 of channel 5: a raw 10, binary 1010, becomes 1.
    if ((code & 0xC000) == 0x4000) {
        const unsigned bitShift = (code >> 10) & 15;
        for (int j = 0; j < n; ++j)
            out[j] = (out[j] >> bitShift) & 1;
    }
}

} // namespace

template <typename Visit>
void eHistogramSeries::visitBlocks(uint32_t step, Visit visit)
{
    // The data channel's samples straight from its buffers, a block at a time: every step is a
    // whole number of sample periods, so the index advances by step / period (no lookup per tick).
    const uint16_t code = settings.dataChannel.getIndex();
    const bool bitCode = (code & 0xC000) == 0x4000;
    const eLogChannelData* slot = (bitCode || code < logStoreChannelCount) ? theLogStore.slot(code & 0x3FF) : nullptr;
    int32_t values[blockSize];
    for (int i = firstBuffer; i <= lastBuffer; ++i) {
        const int64_t start = dataReader.getBufferStart(i);
        const int64_t end = start + dataReader.getBufferDuration(i);
        const eLogBuffer* buffer = slot && size_t(i) < slot->buffers.size() ? slot->buffers[size_t(i)] : nullptr;
        const int64_t period = buffer ? buffer->period() : 1;
        const bool direct = buffer && step % period == 0;
        const int64_t advance = direct ? int64_t(step) / period : 0;
        int64_t index = 0;
        for (int64_t t = start; t < end;) {
            // Rounded up so that a partial last step still counts: 50 ticks at step 20 give (50 +
            // 19) / 20 = 3 samples, at 0, 20 and 40.
            const int n = int(std::min<int64_t>(blockSize, (end - t + step - 1) / step));
            if (direct) {
                decodeBlock(*buffer, slot->isSigned != 0, code, index, advance, n, values);
                index += advance * n;
            } else {
                for (int j = 0; j < n; ++j)
                    values[j] = dataReader.getValueAtTick(int32_t(t + int64_t(j) * step));
            }
            // The array is reused for the next block, so a visitor must not keep the pointer; t is
            // the tick of values[0].
            visit(values, n, t);
            t += int64_t(step) * n;
        }
    }
}

void eHistogramSeries::computeStatistics()
{
    uint64_t n = 0;
    double mu = 0, sum2 = 0;
    // Stride 1 would read every tick; here it reads each 20th, so mean and deviation are then an
    // estimate, while the range and the counts still use every tick.
    visitBlocks(stride == 1 ? 20 : stride, [&](const int32_t* values, int count, int64_t) {
        for (int j = 0; j < count; ++j) {
            const double x = values[j];
            ++n;
            const double old = mu;
            // Updates mean and squared distances in one pass without storing samples. Values 2 and
            // 4 move the mean from 2 to 3 and add (4 - 3) * (4 - 2) = 2, so the deviation is
            // sqrt(2 / 2) = 1.
            mu += (x - old) / double(n);
            sum2 += (x - mu) * (x - old);
        }
    });
    statisticsCount = n;
    mean = mu;
    m2 = sum2;
    standardDeviation = std::sqrt(sum2 / double(n));  // NaN without samples: nothing is an outlier
}

// Takes the smallest and largest sample, optionally ignoring those more than three deviations from
// the mean, for which computeStatistics must have run. Deviation 2 gives the limit 36, so at mean
// 10 a 16 stays and a 17 goes. Without samples min ends above max, which makeBins treats as an
// empty range.
void eHistogramSeries::computeRange()
{
    if (fixedRange)
        return;
    int32_t lo = INT32_MAX, hi = INT32_MIN;
    // z^2 > 9 as a product, without a division per sample; a NaN deviation excludes nothing.
    const bool exclude = settings.excludeOutliers && !std::isnan(standardDeviation);
    const double limit = 9 * standardDeviation * standardDeviation;
    const bool zeroDeviation = standardDeviation == 0;
    const double mu = mean;
    const auto isOutlier = [=](int32_t v) {
        const double d = double(v) - mu;
        return zeroDeviation ? d != 0 : d * d > limit;
    };
    visitBlocks(stride, [&](const int32_t* values, int count, int64_t) {
        int32_t blockLo = INT32_MAX, blockHi = INT32_MIN;
        for (int j = 0; j < count; ++j) {
            blockLo = std::min(blockLo, values[j]);
            blockHi = std::max(blockHi, values[j]);
        }
        // d * d grows with the distance from the mean, rounding included: with both ends of a
        // block inside the window every value between them is.
        if (!exclude || count == 0 || (!isOutlier(blockLo) && !isOutlier(blockHi))) {
            lo = std::min(lo, blockLo);
            hi = std::max(hi, blockHi);
            return;
        }
        for (int j = 0; j < count; ++j) {
            const int32_t v = values[j];
            // With no spread every value off the mean is infinitely far; the mean itself is 0/0.
            const bool outlier = isOutlier(v);
            lo = outlier ? lo : std::min(lo, v);
            hi = outlier ? hi : std::max(hi, v);
        }
    });
    min = lo;
    max = hi;
}

void eHistogramSeries::autoscaleRange()
{
    if (max == min)
        return;
    const double width = dataScale.physicalWidth(double(uint32_t(int64_t(max) - int64_t(min))));
    double step = 0;
    int exponent = 0;
    if (!histogramNiceStep(width, true, step, exponent)) {
        usableRange = false;
        return;
    }
    const double pmin = dataScale.physical(min), pmax = dataScale.physical(max);
    // Moves both ends outward to multiples of the step: a physical -13..357 is 370 wide, the step
    // is 20, and the range becomes -20..360. Truncation rounds toward zero, hence the extra step
    // down for a negative minimum.
    double k = std::trunc(pmin / step);
    if (pmin < 0)
        k -= 1;
    const double m = std::trunc(pmax / step + 1);
    min = dataScale.toRaw(k * step);
    max = dataScale.toRaw(m * step);
    if (!(settings.setBinWidth && !settings.autoscaleXAndBins))
        settings.binWidth = dataScale.rawWidth(step);
}

namespace {

// Bins from a raw width over min..max: the quotient, one more, and one more for a remainder.
int64_t countFromWidth(int32_t min, int32_t max, double width)
{
    const double diff = double(int64_t(max) - int64_t(min));
    // A zero width gives infinity or NaN here, and both end as -1, like a quotient above ten
    // million, which bounds the edge list. Otherwise 0..100 at width 20 gives six bins, the last
    // starting at 100 so that the maximum has one.
    const double q = std::trunc(diff / width);
    if (!std::isfinite(q) || q < 0 || q > 1e7)
        return -1;
    int64_t count = int64_t(q) + 1;
    if (diff > width * double(count))
        ++count;
    return count;
}

} // namespace

// Fixes range, bin width and count, then lays out the left edges. The width changes from physical
// to raw inside the settings, so a further build of the same series needs the caller's settings
// copied in again. In the second pass of a comparison computeRange returns at once, and equal
// inputs give the series equal edges.
void eHistogramSeries::makeBins()
{
    int64_t count = 0;
    if (settings.autoscaleXAndBins) {
        computeRange();
        autoscaleRange();
        count = countFromWidth(min, max, settings.binWidth);
    } else {
        if (settings.autoscaleX) {
            computeRange();
            autoscaleRange();
        } else {
            min = dataScale.toRaw(settings.xMin);
            max = dataScale.toRaw(settings.xMax);
        }
        settings.binWidth = dataScale.rawWidth(settings.binWidth);
        if (settings.setBinWidth) {
            count = countFromWidth(min, max, settings.binWidth);
        } else {
            // Raw values are whole numbers and both ends count, hence the + 1: 0..99 in 10 bins
            // gives a width of 10.
            settings.binWidth = (double(int64_t(max) - int64_t(min)) + 1) / double(settings.binCount);
            count = settings.binCount;
        }
    }
    edges.clear();
    // Widths that are not positive and finite (or an empty range) give an empty chart.
    if (!usableRange || min > max || !(settings.binWidth > 0) || !std::isfinite(settings.binWidth) || count <= 0) {
        usableRange = false;
        settings.binCount = 0;
        return;
    }
    settings.binCount = int32_t(count);
    edges.reserve(size_t(count));
    for (int64_t i = 0; i < count; ++i)
        edges.push_back(double(i) * settings.binWidth + double(min));
}

void eHistogramSeries::computeFilterWindow()
{
    // The window includes its low end and excludes its high end. Both extremes together stand for
    // no filter, which lets the counting skip the filter channel.
    filterLow = settings.discardBelow ? filterScale.toRaw(settings.belowValue) : INT32_MIN;
    filterHigh = settings.discardAbove ? filterScale.toRaw(settings.aboveValue) : INT32_MAX;
}

// Finds the last bin whose left edge is at or below v; values outside the edges get the first or
// last bin. At least one edge is needed, because count - 1 would wrap for none.
inline size_t eHistogramSeries::binNear(int32_t v, double reciprocalWidth) const
{
    const size_t count = edges.size();
    const double fromMin = double(int64_t(v) - int64_t(min));
    // A first guess from a multiplication; the edges settle it below. Negative and NaN guesses
    // start at the first bin, huge ones at the last.
    const double q = std::max(0.0, fromMin * reciprocalWidth);
    size_t i = q < double(count - 1) ? size_t(q) : count - 1;
    // The arithmetic may land one off an edge that rounding put on the other side.
    while (i + 1 < count && edges[i + 1] <= double(v))
        ++i;
    while (i > 0 && edges[i] > double(v))
        --i;
    return i;
}

size_t eHistogramSeries::binOf(int32_t v) const
{
    return binNear(v, 1.0 / settings.binWidth);
}

// Counts the samples within min..max that pass the filter; total holds just these, so percentages
// refer to them. Bins are sized before the early return, so they match the edges even when there
// are none.
void eHistogramSeries::countValues()
{
    bins.assign(edges.size(), 0);
    total = 0;
    computeFilterWindow();
    if (edges.empty())
        return;
    const bool filtered = filterLow != INT32_MIN || filterHigh != INT32_MAX;
    const double reciprocal = 1.0 / settings.binWidth;
    const int32_t lo = min, hi = max;
    const double low = lo;
    const double* e = edges.data();
    const int64_t last = int64_t(edges.size()) - 1;
    const double lastGuess = double(last);
    // binOf without its conversions: values here lie within min..max, so the guess is not
    // negative (NaN for a huge reciprocal starts at the last bin).
    const auto bin = [=](int32_t v) {
        const double x = v;
        const double q = (x - low) * reciprocal;
        int64_t i = q < lastGuess ? int64_t(q) : last;
        while (i < last && e[i + 1] <= x)
            ++i;
        while (i > 0 && e[i] > x)
            --i;
        return size_t(i);
    };
    // Four interleaved tallies: runs of one bin do not wait on their own increments.
    constexpr size_t lanes = 4;
    const size_t count = edges.size();
    std::vector<uint32_t> tally(count * lanes, 0);
    int64_t counted = 0;
    const int64_t tickStep = stride;
    visitBlocks(stride, [&, bin, lo, hi](const int32_t* values, int n, int64_t firstTick) {
        uint32_t* const t = tally.data();
        int64_t blockCounted = 0;
        int j = 0;
        if (!filtered) {
            for (; j + 4 <= n; j += 4)
                for (size_t l = 0; l < lanes; ++l) {
                    const int32_t v = values[j + int(l)];
                    if (v < lo || v > hi)
                        continue;
                    // The lane is the position within the group of four, so neighbouring samples
                    // of one bin write different cells: bin 3 uses cells 12 to 15.
                    ++t[bin(v) * lanes + l];
                    ++blockCounted;
                }
        }
        // Handles the up to three samples left over, or the whole block when filtered, since j is
        // then still 0.
        for (; j < n; ++j) {
            const int32_t v = values[j];
            if (v < lo || v > hi)
                continue;
            if (filtered) {
                // The filter channel is read at the data sample's own tick, and only for values
                // already in range, because this is a lookup per sample.
                const int32_t f = filterReader.getValueAtTick(int32_t(firstTick + int64_t(j) * tickStep));
                if (f < filterLow || f >= filterHigh)
                    continue;
            }
            ++t[bin(v) * lanes];
            ++blockCounted;
        }
        counted += blockCounted;
    });
    for (size_t i = 0; i < count; ++i)
        bins[i] = tally[i * lanes] + tally[i * lanes + 1] + tally[i * lanes + 2] + tally[i * lanes + 3];
    total = int32_t(counted);
}

// The total counts samples, not set bits: a value of 5 raises total by one and the bins of bits 0
// and 2 by one each, so the percentages can add up to more than 100.
void eHistogramSeries::countBits()
{
    bins.assign(bitItems.size(), 0);
    total = 0;
    computeFilterWindow();
    const bool filtered = filterLow != INT32_MIN || filterHigh != INT32_MAX;
    const int64_t tickStep = stride;
    visitBlocks(stride, [&](const int32_t* values, int n, int64_t firstTick) {
        for (int i = 0; i < n; ++i) {
            const int32_t v = values[i];
            if (filtered) {
                const int32_t f = filterReader.getValueAtTick(int32_t(firstTick + int64_t(i) * tickStep));
                if (f < filterLow || f >= filterHigh)
                    continue;
            }
            ++total;
            for (size_t j = 0; j < bitItems.size(); ++j)
                if ((v >> bitItems[j].bit) & 1)
                    ++bins[j];
        }
    });
}

void eHistogramSeries::build(bool keepStatistics)
{
    reset();
    selectTimeRange();
    computeStride();
    if (bitfield) {
        settings.binWidth = 1;
        settings.binCount = int32_t(bitItems.size());
        edges.clear();
        for (size_t i = 0; i < bitItems.size(); ++i)
            edges.push_back(double(i));
        countBits();
        return;
    }
    if (!keepStatistics)
        computeStatistics();
    makeBins();
    countValues();
}

eHistogramPoints eHistogramSeries::makePoints() const
{
    eHistogramPoints points;
    const bool percent = settings.percent;
    // A bitfield's edges are bit positions, not raw values.
    const auto xOf = [&](double edge) { return bitfield ? edge : dataScale.physical(edge); };
    for (size_t i = 0; i < edges.size() && i < bins.size(); ++i) {
        double y = 0;
        if (percent)
            y = total > 0 ? double(bins[i]) * 100.0 / double(total) : 0;
        else
            y = double(stride) * double(bins[i]) / double(logTicksPerSecond);
        points.emplace_back(xOf(edges[i]), y);
    }
    // A lone edge has no neighbour to give its bar a width, so a zero point closes it.
    if (edges.size() == 1)
        points.emplace_back(xOf(edges[0] + settings.binWidth), 0.0);
    return points;
}

double histogramYMaximum(const std::vector<eHistogramPoints>& series, bool percent)
{
    double top = 0;
    for (const auto& points : series)
        for (const auto& p : points)
            top = std::max(top, p.second);
    double step = 0;
    int exponent = 0;
    if (!(top > 0) || !histogramNiceStep(top, false, step, exponent))
        return 1;
    // Goes at least one step above the highest point: top 37 has step 5, and trunc(7.4 + 2) = 9
    // gives 45. In percent, 97 would give 105 and is capped at 100.
    const double result = step * std::trunc(top / step + 2);
    return percent ? std::min(result, 100.0) : result;
}

// Without comparison one series covers the whole log. With it, the first pass measures each file
// and the second builds them all on the joint range. A value channel without samples in a file
// leaves min at INT32_MAX and max at INT32_MIN there, which does not affect the joint range. No
// files give an empty list.
std::vector<eHistogramSeries> buildHistogramSeries(const eHistogramSettings& settings, bool compare)
{
    std::vector<eHistogramSeries> list;
    if (!compare) {
        list.emplace_back(-1, false);
        list.back().settings = settings;
        list.back().build(false);
        return list;
    }
    const size_t segments = theLogStore.files().size();
    int32_t lo = INT32_MAX, hi = INT32_MIN;
    for (size_t i = 0; i < segments; ++i) {
        list.emplace_back(int32_t(i), false);
        eHistogramSeries& s = list.back();
        s.settings = settings;
        s.reset();
        s.selectTimeRange();
        s.computeStride();
        if (!s.bitfield) {
            s.computeStatistics();
            s.computeRange();
        }
        lo = std::min(lo, s.min);
        hi = std::max(hi, s.max);
    }
    for (eHistogramSeries& s : list) {
        s.fixedRange = true;
        s.min = lo;
        s.max = hi;
        s.build(true);
    }
    return list;
}
