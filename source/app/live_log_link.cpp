#include "app/live_log_link.h"

#include "model/logmap/log_map.h"
#include "model/memorymap/memory_map.h"
#include "core/live_log.h"

#include <algorithm>

namespace {

// The first bytes of a buffer up to its length rounded up to 8, the padding as the buffer holds it.
std::vector<uint8_t> padded(const uint8_t* bytes, size_t length, size_t capacity)
{
    const size_t rounded = std::min((length + 7) / 8 * 8, capacity);
    return std::vector<uint8_t>(bytes, bytes + rounded);
}

} // namespace

void startLiveLog()
{
    eLiveLog& live = theLiveLog();
    live.namesSnapshot = [] {
        const int32_t used = g_memoryMap.namesBlockLength();
        return used > 0 ? padded(g_memoryMap.namesBlock(), size_t(used), imageLayout::namesSize) : std::vector<uint8_t>();
    };
    live.namesTaken = [] { g_memoryMap.takeNamesChanged(); };
    live.baseSnapshot = [] {
        const eLogBaseMap& base = g_logMap.logBaseMap;
        return padded(base.buffer, base.bufferLength, eLogBaseMap::bufferSize);
    };
    live.attach();
    // Recording is on from the start: the graph log shows the live log as it comes.
    live.logRunning = true;
}
