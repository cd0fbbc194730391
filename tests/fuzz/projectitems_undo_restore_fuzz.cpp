// Undo and redo between snapshots whose tables areas come from the input (images read from a
// device): the restore walks arbitrary headers, so every table it touches must stay inside
// the 32 KB area, and undoing or redoing the same step again gives the same tables. (A step of hostile data may not come back byte for byte:
// unpacking rewrites an axis word's sign flag from the channel's type as it finds it.)
#include "model/memorymap/memory_map.h"
#include "model/projectitems/undo_history.h"
#include "foundation/trace.h"
#include "support/silent_prompt.h"

#include <wx/init.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {
void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

std::vector<uint8_t> tablesNow()
{
    const uint8_t* p = g_memoryMap.working().tables();
    return std::vector<uint8_t>(p, p + imageLayout::tablesSize);
}

void checkTablesInside()
{
    uint8_t* area = g_memoryMap.working().tables();
    for (const eMemoryMapTblEntry& t : g_memoryMap.tables) {
        if (!t.header)
            continue;
        check(t.header >= area && t.header < area + imageLayout::tablesSize);
        if (t.blockOffset != 0xFFFF && t.header - area == t.blockOffset)
            for (const eTableAxis* axis : {&t.xAxis, &t.yAxis})
                if (axis->present())
                    check(axis->bins >= area && axis->bins + 2 + 2 * axis->count <= area + imageLayout::tablesSize);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    startSilentWorld();
    if (size < 2)
        return 0;
    eMemoryMap& m = g_memoryMap;
    g_undoManager.clear();
    m.resetDefinitions(84);
    const size_t tableCount = data[0] % 16;
    size_t pos = 1;
    for (size_t i = 0; i < tableCount && pos + 1 <= size; i++, pos++) {
        eMemoryMapTblEntry t;
        t.id = "t";
        t.setType(data[pos] % 6);
        t.min = INT32_MIN;
        t.max = INT32_MAX;
        t.base = m.working().tables();
        m.tables.add(t);
    }
    const uint8_t* rest = data + pos;
    const size_t restSize = size - pos;
    // Two device images: the first half of the rest, then the second.
    const size_t half = restSize / 2;
    const auto load = [&](const uint8_t* bytes, size_t n) {
        uint8_t* area = m.working().tables();
        std::memset(area, 0, imageLayout::tablesSize);
        std::memcpy(area, bytes, std::min<size_t>(n, imageLayout::tablesSize));
        wxString errors;
        m.unpackTables(errors);
        checkTablesInside();
    };
    load(rest, half);
    g_undoManager.record("first", nullptr);
    load(rest + half, restSize - half);
    g_undoManager.record("second", nullptr);
    load(rest, restSize);

    g_undoManager.undo();
    checkTablesInside();
    const std::vector<uint8_t> once = tablesNow();
    g_undoManager.undo();
    checkTablesInside();
    const std::vector<uint8_t> back = tablesNow();
    g_undoManager.redo();
    checkTablesInside();
    check(tablesNow() == once);
    g_undoManager.undo();
    check(tablesNow() == back);
    g_undoManager.clear();
    return 0;
}
