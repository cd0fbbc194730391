// unpackImage over an image whose tables and names areas come from the input (an image read
// from a device): the table entries and the name index must stay inside their areas, and
// nothing outside the tables and names areas may change.
#include "model/memorymap/memory_map.h"
#include "foundation/trace.h"
#include "support/silent_prompt.h"

#include <wx/init.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {
// Lays the input over a fresh version 84 definition, runs unpackImage on it and checks what the
// walk left behind. Three header bytes come first, then two bytes per table entry; half of the
// remainder fills the tables area and the rest the names area. The definition and image are global
// and outlive the call, so the reset must come before the entries are added. A failed check traps,
// which ends the run on that input.
void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    startSilentWorld();
    if (size < 3)
        return 0;
    eMemoryMap& m = g_memoryMap;
    m.resetDefinitions(84);
    const size_t tableCount = data[0] % 16;
    // The shift gives even counts from 0 to 510: a byte of 200 asks for 400 symbols.
    m.symbolCount = uint16_t(data[1] << 1);
    m.dashboardFamily = data[2] & 1;
    size_t pos = 3;
    for (size_t i = 0; i < tableCount && pos + 2 <= size; i++, pos += 2) {
        eMemoryMapTblEntry t;
        t.id = "t";
        t.setType(data[pos] % 6);
        t.min = INT32_MIN;
        t.max = INT32_MAX;
        t.subCount = 1 + (data[pos + 1] & 3);
        // The modulo keeps the index below the count. Byte 0x0E gives subCount 3 and subIndex 3 %
        // 3 = 0.
        t.subIndex = (data[pos + 1] >> 2) % t.subCount;
        t.base = m.working().tables();
        m.tables.add(t);
    }
    eConfigImage& image = m.working();
    const size_t rest = size - pos;
    // With an odd remainder the names get the extra byte: 7 bytes split into 3 and 4.
    const size_t tablesPart = std::min<size_t>(rest / 2, imageLayout::tablesSize);
    std::memcpy(image.tables(), data + pos, tablesPart);
    const size_t namesPart = std::min<size_t>(rest - rest / 2, imageLayout::namesSize);
    std::memcpy(image.names(), data + pos + rest / 2, namesPart);
    if (m.dashboardFamily) {
        std::memcpy(image.bytes + imageLayout::texturesOffset, data + pos, std::min<size_t>(rest, 600));
        // The last input byte is the highest of the three, so sizes reach 16777215.
        image.textureBankSize = rest > 4 ? uint32_t(data[size - 1] << 16 | data[size - 2] << 8 | data[size - 3]) : 0;
    }
    const std::vector<uint8_t> ratesBefore(image.bytes + imageLayout::channelRatesOffset,
                                           image.bytes + imageLayout::namesOffset);

    (void)m.unpackImage();

    check(std::equal(ratesBefore.begin(), ratesBefore.end(), image.bytes + imageLayout::channelRatesOffset));
    // The image's own size comes from input bytes, so it is capped at the area before it serves as
    // a bound.
    const int64_t used = std::min<int64_t>(image.tablesSize(), imageLayout::tablesSize);
    for (const eMemoryMapTblEntry& t : m.tables) {
        if (!t.header || t.header < image.tables() || t.header >= image.tables() + imageLayout::tablesSize)
            continue;  // not reached by the walk
        const int64_t at = t.header - image.tables();
        if (at != t.blockOffset || at + t.blockSize > used)
            continue;  // the entry the walk stopped at, or one it never reached
        for (const eTableAxis* axis : {&t.xAxis, &t.yAxis})
            if (axis->present())
                check(axis->bins >= t.header && axis->bins + 2 + 2 * axis->count <= t.header + t.blockSize);
        for (int y = 0; y < t.rows() && t.width() > 0; y++)
            for (int x = 0; x < t.width(); x++)
                (void)t.getRawCell(x, y);
        (void)t.getUserName();
    }
    check(m.namesUsed <= imageLayout::namesSize);
    // Each pass also reads offset s + 1, the end of name s; equal offsets are an empty name.
    for (int32_t s = 0; s < std::min<int32_t>(m.symbolCount, maxSymbolCount); s++) {
        check(m.nameOffsets[s] <= m.nameOffsets[s + 1] && m.nameOffsets[s + 1] <= imageLayout::namesSize);
        (void)m.getSymbolName(s);
    }
    return 0;
}
