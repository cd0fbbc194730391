#pragma once
// The samples a store holds for a channel, in buffer order, read as unsigned 8-bit values.
#include "core/log/log_store.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

inline std::vector<int> storedSamples(const eLogStore& store, uint32_t channel)
{
    std::vector<int> values;
    if (const eLogChannelData* s = store.slot(channel))
        for (const eLogBuffer* b : s->buffers)
            for (int32_t i = 0; i < b->count; ++i)
                values.push_back(readLogSample(*b, 0, false, i));
    return values;
}

// How many ranges of the slot's buffers the summary tells otherwise than the samples read one
// by one (smallest, largest, bits set and clear in any cell, the first and last cell, the bits
// that rose from one cell to the next once and twice or more); ranges begin and end on block
// edges, beside them and anywhere. Every buffer's lowest level covers its complete blocks.
inline int summaryMismatches(const eLogStore& store, uint32_t channel)
{
    int mismatches = 0;
    const eLogChannelData* s = store.slot(channel);
    if (!s)
        return 0;
    for (const eLogBuffer* b : s->buffers) {
        if (b->group == eLogSlotGroup::x128)
            continue;
        const int64_t n = b->count;
        if (n >= 256 && (b->summary.empty() || int64_t(b->summary.front().size()) != n / 256))
            ++mismatches;
        std::vector<int64_t> points = {0, 1, 255, 256, 257, 4095, 4096, 4097, 65536, 65537, n / 3, n - 300, n - 256, n - 1, n};
        const int width = b->group == eLogSlotGroup::x8 ? 1 : b->group == eLogSlotGroup::x16 ? 2 : 4;
        for (int64_t from : points) {
            for (int64_t to : points) {
                if (from < 0 || to > n || from >= to)
                    continue;
                int32_t lo = INT32_MAX, hi = INT32_MIN;
                uint32_t ones = 0, zeros = 0, first = 0, last = 0;
                int riseCount[32] = {};
                for (int64_t i = from; i < to; ++i) {
                    const int32_t v = readLogSample(*b, 0, s->isSigned != 0, int32_t(i));
                    lo = std::min(lo, v);
                    hi = std::max(hi, v);
                    uint32_t cell = 0;
                    for (int byte = 0; byte < width; ++byte)
                        cell |= uint32_t(b->sampleAt(int32_t(i))[byte]) << (8 * byte);
                    const uint32_t mask = width == 4 ? 0xFFFFFFFFu : (1u << (8 * width)) - 1;
                    ones |= cell;
                    zeros |= ~cell & mask;
                    if (i == from)
                        first = cell;
                    else
                        for (int bit = 0; bit < 32; ++bit)
                            riseCount[bit] += !((last >> bit) & 1) && ((cell >> bit) & 1);
                    last = cell;
                }
                uint32_t rises = 0, twice = 0;
                for (int bit = 0; bit < 32; ++bit) {
                    rises |= uint32_t(riseCount[bit] >= 1) << bit;
                    twice |= uint32_t(riseCount[bit] >= 2) << bit;
                }
                const eLogRangeSummary values = b->summariseRange(from, to, s->isSigned != 0);
                const eLogRangeSummary bits = b->summariseRange(from, to, s->isSigned != 0, true);
                mismatches += values.min != lo || values.max != hi || bits.ones != ones || bits.zeros != zeros ||
                              bits.first != first || bits.last != last || bits.rises != rises ||
                              bits.risesTwice != twice;
            }
        }
    }
    return mismatches;
}
