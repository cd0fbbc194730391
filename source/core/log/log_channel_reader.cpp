/*
 * Reads the values of one log channel by tick or frame through a cursor that remembers the buffer
 * used last. Attaching picks the slot, and rewind chooses a buffer and caches its duration and the
 * distance to the next buffer's start, from which indexInCurrent turns a tick into a sample index.
 * The value reads move the cursor themselves when a tick lies outside its reach, and give the
 * default value before the first buffer or without data. getValuesAt passes runs of frames inside
 * one buffer to readRun, whose results have to agree with getValueAtTick. Counts pending in the
 * store's intake are flushed before samples are read.
 */
#include "core/log/log_channel_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

// Detaches the reader. The slot becomes the shared empty slot instead of null, so the other
// methods can use it unchecked, and mask -1 lets all bits through.
uint16_t eLogChannelReader::reset()
{
    buffer = nullptr;
    channelCode = logNoChannel;
    isSigned = 0;
    bitShift = 0;
    mask = -1;
    defaultValue = 0;
    slot = &emptyLogSlot();
    bufferIndex = -1;
    bufferDuration = 0;
    nextStartDistance = INT32_MAX;
    return logNoChannel;
}

// Without a lookup function in the layout the reader attaches to no channel, and reads then give
// the default value.
void eLogChannelReader::attachByName(const wxString& name, int32_t value)
{
    const auto& find = store().layout().findChannel;
    attach(find ? find(name) : logNoChannel, value);
}

// Selects slot and mask from the code, then puts the cursor on the first buffer. Code 0x4C05, for
// example, means slot 5 and bit 3, since 0x4C05 >> 10 is 19 and 19 & 15 is 3.
void eLogChannelReader::attach(uint16_t code, int32_t value)
{
    channelCode = code;
    defaultValue = value;
    bitShift = 0;
    mask = -1;
    const eLogChannelData* s = nullptr;
    // 0xC000 carries bit 14 too, but names no channel: only codes below 0x8000 are bit codes.
    if ((code & 0xC000) == 0x4000) {
        s = store().slot(code & 0x3FF);
        // The mask also cuts the default value down to one bit: a default of 6 reads as 0.
        mask = 1;
    } else if (code < logStoreChannelCount) {
        s = store().slot(code);
    }
    slot = s ? s : &emptyLogSlot();
    isSigned = slot->isSigned;
    rewind(0);
}

// Moves the cursor to the last buffer that starts at or before the tick, or to the first one if
// the tick precedes them all. This relies on the buffers being ordered by start tick. The flush
// comes first because the cached duration is computed from the buffer's count.
void eLogChannelReader::rewind(int32_t tick)
{
    flushed();
    const auto& buffers = slot->buffers;
    if (buffers.empty()) {
        buffer = nullptr;
        bufferIndex = -1;
        bufferDuration = 0;
        nextStartDistance = INT32_MAX;
        return;
    }
    for (size_t i = 0; i < buffers.size(); ++i) {
        buffer = buffers[i];
        bufferIndex = int(i);
        bufferDuration = buffer->period() * buffer->count;
        if (i + 1 == buffers.size()) {
            nextStartDistance = INT32_MAX;
            return;
        }
        // The reach runs up to the next buffer's start, so the gap after a buffer still belongs to
        // it; the last buffer's reach is open-ended.
        nextStartDistance = buffers[i + 1]->startTick - buffer->startTick;
        if (tick < buffers[i + 1]->startTick)
            return;
    }
}

int32_t eLogChannelReader::indexInCurrent(int32_t tick) const
{
    const int64_t d = int64_t(tick) - buffer->startTick;
    if (d < 0 || d >= nextStartDistance)
        return -1;
    // Past the recorded samples the last one is held. With period 10 and 5 samples the duration is
    // 50: distance 23 gives index 2, and distance 70 is cut to 49 and gives index 4.
    return int32_t(std::min<int64_t>(d, int64_t(bufferDuration) - 1) / buffer->period());
}

int32_t eLogChannelReader::getValueAtTick(int32_t tick)
{
    flushed();  // readLogSample checks the index against the buffer's count
    if (!buffer)
        return (defaultValue >> bitShift) & mask;
    int32_t index = indexInCurrent(tick);
    if (index < 0) {
        // Before the first buffer there is nothing to find, so the cursor stays where it is. Any
        // other miss means another buffer covers the tick, hence one rewind and a second try.
        if (tick < slot->buffers.front()->startTick)
            return (defaultValue >> bitShift) & mask;
        rewind(tick);
        index = indexInCurrent(tick);
        if (index < 0)
            return (defaultValue >> bitShift) & mask;
    }
    return (readLogSample(*buffer, channelCode, isSigned != 0, index) >> bitShift) & mask;
}

namespace {

// A sample's value as readLogSample decodes it, the width fixed for a whole run.
template <eLogSlotGroup group, bool isSigned>
inline int32_t decodeSample(const uint8_t* p)
{
    if constexpr (group == eLogSlotGroup::x8) {
        return isSigned ? int32_t(int8_t(*p)) : int32_t(*p);
    } else if constexpr (group == eLogSlotGroup::x16) {
        // Copied bytewise, so the sample's address need not be aligned.
        uint16_t raw;
        std::memcpy(&raw, p, 2);
        return isSigned ? int32_t(int16_t(raw)) : int32_t(raw);
    } else {
        int32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
}

// The frames of one buffer, from sample index `whole` (+ `rest` ticks) on, until the buffer's
// reach ends or count frames are read; returns the frames read. The sample index moves on by
// whole periods from frame to frame, kept as quotient and remainder, clamped at the last
// sample; the page is looked up only when the index leaves the current one.
template <eLogSlotGroup group, bool isSigned>
int32_t readRun(const eLogBuffer& b, int64_t d, int64_t whole, int64_t rest, int64_t lastIndex,
                int64_t reach, int32_t count, bool bitCode, unsigned bit, uint8_t bitShift, int32_t mask,
                int32_t* out)
{
    // A page holds 4096, 2048 or 1024 samples by width. The high bits of a sample index thus give
    // the page and the low bits, masked by within, the place in it.
    constexpr unsigned shift = group == eLogSlotGroup::x8 ? 12 : group == eLogSlotGroup::x16 ? 11 : 10;
    constexpr size_t bytes = size_t(logPageBytes) >> shift;
    constexpr uint32_t within = (1u << shift) - 1;
    const int32_t period = b.period();
    // If a frame were 100 ticks and the period 30, step would be 3 and stepRest 10. From index 0
    // the frames read indexes 0, 3, 6 and then 10, because the third remainder reaches 30 and
    // carries one.
    const int64_t step = logTicksPerFrame / period, stepRest = logTicksPerFrame % period;
    // Indexes above this limit but within lastIndex have no counted sample and read as 0.
    const int64_t readable = std::min<int64_t>(lastIndex, int64_t(b.count) - 1);
    uint8_t* const* pages = b.pages.data();
    const size_t pageCount = b.pages.size();
    size_t pageIndex = SIZE_MAX;
    const uint8_t* page = nullptr;
    int32_t k = 0;
    for (; k < count; ++k) {
        if (d >= reach)
            break;
        if (stepRest == 0 && !bitCode && whole <= readable) {
            // A period that divides the frame: a strided run to the end of the page, of the
            // readable samples or of the buffer's reach, whichever comes first.
            const uint32_t i0 = uint32_t(whole);
            // Setting all the low bits gives the last index of the page. From 4090 with step 4 in
            // an 8-bit page ending at 4095, two samples fit, 4090 and 4094, and the next run
            // starts at 4098.
            const int64_t pageEnd = int64_t(i0 | within);
            const int64_t lastInRun = std::min(pageEnd, readable);
            int64_t n = (lastInRun - whole) / step + 1;
            // Rounded up, so that a frame starting just before the end of the reach still counts.
            n = std::min<int64_t>(n, (reach - d + logTicksPerFrame - 1) / logTicksPerFrame);
            n = std::min<int64_t>(n, count - k);
            // A single sample or an absent page is left to the code below, which handles one frame
            // and reads 0 where there is no page.
            if (n > 1 && (i0 >> shift) < pageCount && pages[i0 >> shift]) {
                const uint8_t* p = pages[i0 >> shift] + size_t(i0 & within) * bytes;
                const size_t stride = size_t(step) * bytes;
                int32_t* to = out + k;
                for (int64_t j = 0; j < n; ++j, p += stride)
                    to[j] = (decodeSample<group, isSigned>(p) >> bitShift) & mask;
                // The loop's own increment adds the last frame of the run. The remainder needs no
                // update, as stepRest is 0 here.
                k += int32_t(n) - 1;
                d += n * logTicksPerFrame;
                whole += n * step;
                continue;
            }
        }
        // Only the index used for reading is clamped; whole keeps growing, so the last sample
        // repeats through the gap.
        const int64_t index = std::min(whole, lastIndex);
        int32_t v = 0;
        if (index <= readable) {
            const uint32_t i = uint32_t(index);
            if ((i >> shift) != pageIndex) {
                pageIndex = i >> shift;
                page = pageIndex < pageCount ? pages[pageIndex] : nullptr;
            }
            if (page) {
                v = decodeSample<group, isSigned>(page + size_t(i & within) * bytes);
                if (bitCode)
                    v = (v >> bit) & 1;
            }
        }
        out[k] = (v >> bitShift) & mask;
        d += logTicksPerFrame;
        whole += step;
        rest += stepRest;
        if (rest >= period) {
            rest -= period;
            ++whole;
        }
    }
    return k;
}

} // namespace

// Gives the same values as getValueAtTick frame by frame, but decodes whole runs. Each pass of the
// loop writes at least one frame.
void eLogChannelReader::getValuesAt(int32_t first, int32_t count, int32_t* out)
{
    flushed();
    const bool bitCode = (channelCode & 0xC000) == 0x4000;
    const unsigned bit = (channelCode >> 10) & 15;
    int32_t k = 0;
    while (k < count) {
        int32_t tick = int32_t(int64_t(first + k) * logTicksPerFrame);
        // The single read moves the cursor when a later buffer covers the frame, so the following
        // frames can go as a run again.
        if (!buffer || indexInCurrent(tick) < 0) {
            out[k++] = getValueAtTick(tick);
            continue;
        }
        // The frames inside the buffer read last, decoded as readLogSample does.
        const eLogBuffer& b = *buffer;
        const int32_t period = b.period();
        const int64_t d0 = int64_t(tick) - b.startTick;
        // An empty buffer has duration 0 and thus no last sample to hold, so no run is started on
        // it.
        if (bufferDuration < 1 || period < 1 || d0 < 0) {
            out[k++] = getValueAtTick(tick);
            continue;
        }
        const int64_t lastIndex = (int64_t(bufferDuration) - 1) / period;
        const int64_t whole = d0 / period, rest = d0 % period;
        int32_t* to = out + k;
        const int32_t left = count - k;
        int32_t done = 0;
        // Width and sign are chosen once per run, which keeps that decision out of the sample
        // loop. Both 32-bit cases share one instance because 32-bit samples are always taken as
        // int32_t.
        switch (int(b.group) * 2 + (isSigned ? 1 : 0)) {
        case int(eLogSlotGroup::x8) * 2:
            done = readRun<eLogSlotGroup::x8, false>(b, d0, whole, rest, lastIndex, nextStartDistance, left, bitCode,
                                                     bit, bitShift, mask, to);
            break;
        case int(eLogSlotGroup::x8) * 2 + 1:
            done = readRun<eLogSlotGroup::x8, true>(b, d0, whole, rest, lastIndex, nextStartDistance, left, bitCode,
                                                    bit, bitShift, mask, to);
            break;
        case int(eLogSlotGroup::x16) * 2:
            done = readRun<eLogSlotGroup::x16, false>(b, d0, whole, rest, lastIndex, nextStartDistance, left, bitCode,
                                                      bit, bitShift, mask, to);
            break;
        case int(eLogSlotGroup::x16) * 2 + 1:
            done = readRun<eLogSlotGroup::x16, true>(b, d0, whole, rest, lastIndex, nextStartDistance, left, bitCode,
                                                     bit, bitShift, mask, to);
            break;
        case int(eLogSlotGroup::x32) * 2:
        case int(eLogSlotGroup::x32) * 2 + 1:
            done = readRun<eLogSlotGroup::x32, false>(b, d0, whole, rest, lastIndex, nextStartDistance, left, bitCode,
                                                      bit, bitShift, mask, to);
            break;
        default: {
            // 128-bit samples read 0 as values.
            for (; done < left && d0 + int64_t(done) * logTicksPerFrame < nextStartDistance; ++done)
                to[done] = (0 >> bitShift) & mask;
            break;
        }
        }
        k += done;
        if (done == 0)  // the buffer's reach ends at this frame: the next buffer or the default
            out[k++] = getValueAtTick(tick);
    }
}

// Copies a 16-byte sample from a 128-bit buffer. Without one for the frame, the low byte of the
// default value fills all 16 bytes: 0x1234 gives sixteen times 0x34.
void eLogChannelReader::getWideSampleAt(uint8_t out[16], int32_t frame)
{
    flushed();
    const int32_t tick = int32_t(int64_t(frame) * logTicksPerFrame);
    int32_t index = buffer && buffer->group == eLogSlotGroup::x128 ? indexInCurrent(tick) : -1;
    if (buffer && buffer->group == eLogSlotGroup::x128 && index < 0 && tick >= slot->buffers.front()->startTick) {
        rewind(tick);
        index = indexInCurrent(tick);
    }
    if (index < 0) {
        std::memset(out, uint8_t(defaultValue), 16);
        return;
    }
    std::memcpy(out, buffer->sampleAt(index), 16);
}

// Follows the same choice as rewind but leaves the cursor alone: 0 also for a tick before the
// first buffer, -1 only when there are no buffers.
int eLogChannelReader::findBuffer(int32_t tick) const
{
    const auto& buffers = slot->buffers;
    if (buffers.empty())
        return -1;
    int found = 0;
    for (size_t i = 1; i < buffers.size(); ++i)
        if (buffers[i]->startTick <= tick)
            found = int(i);
    return found;
}

int32_t eLogChannelReader::getBufferStart(int i) const
{
    return i >= 0 && size_t(i) < slot->buffers.size() ? slot->buffers[size_t(i)]->startTick : 0;
}

int32_t eLogChannelReader::getBufferDuration(int i) const
{
    if (i < 0 || size_t(i) >= slot->buffers.size())
        return 0;
    flushed();
    const eLogBuffer* b = slot->buffers[size_t(i)];
    return b->period() * b->count;
}

// An index out of range gives 1 rather than 0, so dividing by the result stays defined.
int32_t eLogChannelReader::getBufferPeriod(int i) const
{
    return i >= 0 && size_t(i) < slot->buffers.size() ? slot->buffers[size_t(i)]->period() : 1;
}

// The end of the last buffer in whole frames; a started frame is rounded off.
int32_t eLogChannelReader::getEndTime() const
{
    flushed();
    if (slot->buffers.empty())
        return 0;
    return slot->buffers.back()->endTick() / logTicksPerFrame;
}

std::pair<int32_t, int32_t> eLogChannelReader::getDisplayRange() const
{
    // Bit codes and the no-channel code lie outside the channel table and use the scale of entry
    // 1.
    const uint16_t entry = channelCode < logStoreChannelCount ? channelCode : 1;
    const auto& scaleOf = store().layout().scale;
    const eLogChannelScale s = scaleOf ? scaleOf(entry) : eLogChannelScale{};
    int32_t low = 0, high = 1;
    const bool configured = s.maximum > s.minimum;
    if (!configured) {
        if (s.divider > 1000)
            high = int32_t(std::ceil(float(s.divider) / 1000.0f));
    } else {
        const float multiplier = s.multiplier == 0 ? 1.0f : float(s.multiplier);
        // Turns the configured limits back into raw sample values. Limits 0 and 100 with offset
        // -40, divider 10 and multiplier 1 give 400 to 1400. Rounding low down and high up keeps
        // both limits inside.
        low = int32_t(std::floor(float(s.divider) * (s.minimum - float(s.offset)) / multiplier));
        high = int32_t(std::ceil((s.maximum - float(s.offset)) * float(s.divider) / multiplier));
    }
    const auto [dataMin, dataMax] = getMinMax();
    std::pair<int32_t, int32_t> r{low, high};
    // A data maximum below the minimum counts as no data. Configured limits are only ever widened
    // by the data, while without them the data's own range replaces the fallback.
    if (dataMax >= dataMin)
        r = configured ? std::pair<int32_t, int32_t>{std::min(low, dataMin), std::max(high, dataMax)}
                       : std::pair<int32_t, int32_t>{dataMin, dataMax};
    // Keeps the range from being empty: constant data of 5 gives 5 to 6.
    if (r.first >= r.second)
        r.second = r.first + 1;
    return r;
}

wxString eLogChannelReader::getChannelName() const
{
    const auto& name = store().layout().channelName;
    return name ? name(channelCode) : wxString();
}
