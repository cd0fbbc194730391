// The names block from outside data (an image read from a device or a file): a names area
// and a symbol count from the input, re-indexed, renamed and read; the block never grows
// past its area and nothing is read outside it, by the editors or by the symbol dump.
#include "model/memorymap/memory_map.h"
#include "model/memorymap/memory_text_reports.h"
#include "foundation/trace.h"
#include "support/silent_prompt.h"

#include <wx/init.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer init;
    // The space check warns the user when the block is full; nobody is there to answer here.
    static eSilentPrompt prompt;
    static bool muted = (setTraceMuted(true), installPrompt(&prompt), true);
    (void)muted;
    if (size < 3)
        return 0;
    eMemoryMap& map = g_memoryMap;
    map.symbolCount = uint16_t((data[0] << 8) | data[1]) % 700;  // past the 512 a definition may hold
    map.namesQuota = 8192;
    const size_t edits = data[2] % 16;
    data += 3;
    size -= 3;
    const size_t editBytes = std::min(size, edits * 3);
    const uint8_t* edit = data + size - editBytes;
    const size_t areaBytes = std::min<size_t>(size - editBytes, imageLayout::namesSize);
    uint8_t* names = map.working().names();
    std::memset(names, 0, imageLayout::namesSize);
    std::memcpy(names, data, areaBytes);

    map.rebuildNameOffsets();
    if (map.namesUsed > imageLayout::namesSize)
        __builtin_trap();
    // The symbol dump walks the stored count and lengths; it stays inside the block.
    dumpSymbols(map, "/dev/null");
    for (int32_t i = 0; i < map.symbolCount + 2; i++)
        (void)map.getSymbolName(i);
    char text[40];
    std::memset(text, 'n', sizeof text);
    for (size_t k = 0; k + 2 < editBytes; k += 3) {
        const int32_t symbol = (edit[k] << 8 | edit[k + 1]) % 600;
        const size_t length = edit[k + 2] % 40;
        (void)map.checkNameBufferSpace(0, int32_t(length));
        map.setSymbolName(symbol, text, length);
        if (map.namesUsed > imageLayout::namesSize)
            __builtin_trap();
        if (symbol < std::min<int32_t>(map.symbolCount, maxSymbolCount) && map.getSymbolName(symbol).length() > 31)
            __builtin_trap();
    }
    map.rebuildNameOffsets();
    (void)map.takeNamesChanged();
    map.resetNames();
    return 0;
}
