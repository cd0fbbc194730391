// Hands the log sample store what it needs of the loaded log map.
#include "model/logmap/channel_names.h"
#include "model/logmap/log_map.h"
#include "model/memorymap/memory_map.h"
#include "core/log/log_store.h"

// Channel types, limits and special channel numbers are copied now, whereas the functions in the
// layout read the log map each time they are called. After the map is reloaded this has to run
// again, or the copied numbers no longer match.
void linkLogStoreLayout(const eLogMap& logMap)
{
    // Only the program's log map: the store keeps pointers into it.
    if (&logMap != &g_logMap)
        return;
    eLogStoreLayout layout;
    layout.limit128End = logMap.limit128End;
    layout.limit32End = logMap.limit32End;
    // Channels beyond the store's capacity are left out of the layout.
    layout.channelCount = std::min(logMap.getChannelCount(), logStoreChannelCount);
    // Bit 0 of the type marks a signed channel: type 3 counts as signed, type 2 does not.
    for (int i = 0; i < layout.channelCount; ++i)
        layout.signedType[size_t(i)] = (logMap.entries[i].type & 1) != 0;
    // The position in this table is the index in layout.special, so its order must agree with the
    // one the store reads by.
    static const eSpecialChannel specials[statChannelCount] = {
        specialBwPktsPerFrame, specialBwBytesPerFrame, specialBwKbytesPerSec, specialCondition,  specialSequence,
        specialSample,         specialCompression,     specialAvgCompression, specialLogLzufSize};
    for (int i = 0; i < statChannelCount; ++i)
        layout.special[size_t(i)] = logMap.specialChannels[specials[i]];
    // The functions below capture this pointer by value. Capturing the reference parameter's local
    // context instead would leave them tied to a call that has ended.
    const eLogMap* m = &logMap;
    layout.toPhysical = [m](uint16_t channel, int32_t raw) { return m->channel(channel).toPhysical(raw); };
    layout.scale = [m](uint16_t channel) {
        const eLogMapEntry& e = m->channel(channel);
        eLogChannelScale s;
        s.multiplier = e.multiplier;
        s.divider = e.getDivider();
        s.offset = e.offsetValue;
        s.minimum = float(e.lowerLimit);
        s.maximum = float(e.upperLimit);
        return s;
    };
    layout.findChannel = [m](const wxString& name) { return m->findChannel(name); };
    layout.channelName = [](uint16_t code) { return formatOperand(code, false); };
    layout.channelText = [m](uint16_t channel) { return m->channel(channel).userName; };
    layout.lapChannel = logMap.specialChannels[specialTrackLap];
    layout.ecuSpeedChannel = logMap.specialChannels[specialEcuSpeed];
    layout.gpsSpeedChannel = logMap.specialChannels[specialGpsSpeed];
    layout.timeSlipChannel = logMap.specialChannels[specialTimeSlip];
    layout.baseMap = &logMap.logBaseMap;
    layout.symbolName = [](int32_t symbol) { return g_memoryMap.getSymbolName(symbol); };
    theLogStore.setLayout(layout);
}
