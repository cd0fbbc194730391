#pragma once
// Samples put straight into the program's sample store, buffer by buffer, for the graph log's
// tests.
#include "core/log/log_store.h"

#include <array>
#include <cstdint>
#include <vector>

// The store's slot of a channel, made empty when it held samples.
inline eLogChannelData& freshStoreSlot(uint16_t channel, bool isSigned, eLogSlotGroup group)
{
    eLogChannelData* slots[logStoreChannelCount] = {};
    theLogStore.copySlotsTo(slots);
    delete slots[channel];
    slots[channel] = new eLogChannelData(channel, isSigned, group);
    theLogStore.copySlotsFrom(slots);
    return *slots[channel];
}

// One buffer of values at a frequency code from a start tick.
inline eLogBuffer& addSamples(eLogChannelData& slot, int freqCode, int32_t startTick, const std::vector<int32_t>& values)
{
    eLogBuffer* buffer = slot.newBuffer(freqCode, startTick);
    for (int32_t v : values)
        slot.appendValue(*buffer, v);
    return *buffer;
}

inline eLogBuffer& addWideSamples(eLogChannelData& slot, int freqCode, int32_t startTick,
                                  const std::vector<std::array<uint8_t, 16>>& values)
{
    eLogBuffer* buffer = slot.newBuffer(freqCode, startTick);
    for (const auto& v : values)
        slot.append(*buffer, v.data());
    return *buffer;
}
