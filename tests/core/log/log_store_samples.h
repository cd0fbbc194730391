#pragma once
// The samples a store holds for a channel, in buffer order, read as unsigned 8-bit values.
#include "core/log/log_store.h"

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
