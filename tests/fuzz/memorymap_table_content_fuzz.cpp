// readFromObject then writeToObject over arbitrary blocks in a tables area: headers of any
// width, height, cell type and name length, as a device or a file could hold them. The copy
// must stay inside its 32 x 32, the blocks inside the area, and every written block must be
// one the block rules accept.
#include "model/memorymap/memory_map.h"
#include "model/memorymap/table_content.h"
#include "foundation/trace.h"
#include "support/silent_prompt.h"

#include <wx/init.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {
void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

int64_t blockBytes(const uint8_t* h)
{
    const int64_t w = h[1], rows = h[2] ? h[2] : 1, type = h[3] & 7, name = h[3] >> 3;
    if (w == 0)
        return (4 + name + 1) & ~1;
    int64_t cells = 0;
    if (type <= 1)
        cells = (w * rows + 1) & ~1;
    else if (type <= 3)
        cells = (rows * ((12 * w + 7) / 8) + (w & 1) + 1) & ~1;
    else if (type <= 5)
        cells = 2 * w * rows;
    return (4 + 2 + 2 * w + (h[2] ? 2 + 2 * int64_t(h[2]) : 0) + cells + name + 1) & ~1;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    startSilentWorld();
    if (size < 2)
        return 0;
    eMemoryMap& m = g_memoryMap;
    m.resetDefinitions(84);
    uint8_t* area = m.working().tables();
    std::memset(area, 0, imageLayout::tablesSize);
    // First byte: the records' cell types (0..7 by turns); the rest is the tables area from
    // its first block on.
    const uint8_t types = data[0];
    const size_t body = std::min<size_t>(size - 1, imageLayout::tablesSize - 2);
    std::memcpy(area + 2, data + 1, body);
    const int64_t used = 2 + int64_t(body);
    memoryMapCodec::write16(area, int32_t(used));
    int64_t at = 2;
    for (int i = 0; i < 16 && at + 4 <= used; i++) {
        area[at] = 0xE3;
        const int64_t bytes = blockBytes(area + at);
        if (at + bytes > used)
            break;
        eMemoryMapTblEntry t;
        t.id = "t";
        t.setType((types + i) & 7);
        t.min = INT32_MIN;
        t.max = INT32_MAX;
        t.base = area;
        t.attach(area, uint16_t(at));
        m.tables.add(t);
        at += bytes;
    }
    // Blocks past the last record stay as they are: the used size ends with the records.
    memoryMapCodec::write16(area, int32_t(at));
    for (int32_t i = 0; i < m.tables.getCount(); i++) {
        eMemoryMapTblEntry& t = m.tables[i];
        eTableContent content;
        content.readFromObject(t);
        check(content.cols <= 32 && content.rows <= 32 && content.x.count <= 32 && content.y.count <= 32);
        check(content.guard0 == tableContentFill && content.guard3 == tableContentFill);
        if (data[i % size] & 1)
            content.insertColumn(int(content.cols / 2));
        if (data[i % size] & 2)
            content.swapAxes();
        if (!content.writeToObject(t))
            continue;
        check(t.header && t.header[1] <= 32 && t.header[2] <= 32);
        check(int64_t(t.blockOffset) + t.blockSize <= memoryMapCodec::read16(area));
        check(memoryMapCodec::read16(area) <= int32_t(imageLayout::tablesSize));
        check(t.blockSize == blockBytes(t.header));
        eTableContent again;
        again.readFromObject(t);
        check(again.cols == t.header[1]);
    }
    m.tables.clear();
    return 0;
}
