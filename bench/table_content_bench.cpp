// writeToObject growing a 32 x 32 table at the front of a full 32,768-byte tables area (and
// shrinking it back), beside memmove of the bytes that move both ways. "x_reference" is our
// time per pass over the reference's (goal: within 3).
#include "model/memorymap/memory_map.h"
#include "model/memorymap/table_content.h"
#include "foundation/trace.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// The limits run from -32768 to 65535, so one record serves both the u16 and the u8 tables built
// here.
eMemoryMapTblEntry record(const char* id, int32_t type, int32_t w, int32_t h)
{
    eMemoryMapTblEntry t;
    t.id = id;
    t.setType(type);
    t.min = -32768;
    t.max = 65535;
    t.defaultWidth = w;
    t.defaultHeight = h;
    t.xBins = "0,10";
    t.yBins = "0,10";
    t.base = g_memoryMap.working().tables();
    return t;
}

// Table 0 is a 1-column u16 curve; 32 x 32 u16 fillers and one u8 filler bring the area to
// exactly 32,768 bytes once table 0 is 32 x 32.
bool buildFullArea()
{
    eMemoryMap& m = g_memoryMap;
    m.resetDefinitions(84);
    m.tablesQuota = 0x8000;
    m.userTablesSize = 0;
    m.addTable(record("front", varTypeU16, 1, 0));
    const int32_t grown = tableBlockSize(32, 32, varTypeU16, 0);
    // Two bytes go to the used-size count at the start of the area, and the room table 0 needs
    // once grown is set aside now, although it is added small.
    int64_t left = 0x8000 - 2 - grown;
    const int32_t filler = tableBlockSize(32, 32, varTypeU16, 0);
    const int32_t byteFiller = tableBlockSize(32, 32, varTypeU8, 0);
    // Stops with at least one u8 filler plus 12 bytes left, so the next loop still has work and
    // ends with 1 to byteFiller bytes over, not zero.
    while (left - filler >= byteFiller + 12) {
        m.addTable(record("filler", varTypeU16, 32, 32));
        left -= filler;
    }
    while (left > byteFiller) {
        m.addTable(record("filler", varTypeU8, 32, 32));
        left -= byteFiller;
    }
    // The largest u8 block that fits, then a name for the bytes left over.
    int32_t bestW = 0, bestH = 0, best = 0;
    for (int w = 1; w <= 32; w++)
        for (int h = 0; h <= 32; h++) {
            const int32_t size = tableBlockSize(w, h, varTypeU8, 0);
            // Only a strictly larger size replaces the best one, so among equal sizes the first
            // found, the narrowest, wins.
            if (h != 1 && size <= left && size > best) {
                best = size;
                bestW = w;
                bestH = h;
            }
        }
    if (best == 0 || left - best > maxTableNameLength)
        return false;
    const int32_t last = m.addTable(record("last", varTypeU8, bestW, bestH));
    m.buildDefaultImage(false);
    // The name of left - best letters pads the last block. A false return makes the caller skip
    // the benchmark.
    return m.resizeTable(last, bestW, bestH, wxString(size_t(left - best), 'n'));
}

void BM_GrowAtTheFront(benchmark::State& state)
{
    static wxInitializer init;
    setTraceMuted(true);
    if (!buildFullArea()) {
        state.SkipWithError("no filler fits the area exactly");
        return;
    }
    eMemoryMap& m = g_memoryMap;
    eMemoryMapTblEntry& front = m.tables[0];
    eTableContent big;
    // Both contents are read while table 0 is still one column. big is then resized and filled
    // with 0 to 1023: row 31, column 31 gives 31 * 32 + 31.
    big.readFromObject(front);
    big.resize(32, 32);
    for (int r = 0; r < 32; r++)
        for (int c = 0; c < 32; c++)
            big.cells[r][c] = r * 32 + c;
    eTableContent small;
    small.readFromObject(front);
    const int32_t smallSize = front.blockSize;
    const int32_t bigSize = tableBlockSize(32, 32, varTypeU16, 0);
    uint8_t* area = m.working().tables();
    // The bytes behind table 0: the used size less the two count bytes and the small block.
    const size_t moved = size_t(memoryMapCodec::read16(area) - 2 - smallSize);
    // A trial growth shows that the write is accepted and fills the area. The shrink after it
    // matters because each timed pass starts from the small table.
    if (!big.writeToObject(front) || memoryMapCodec::read16(area) != 0x8000) {
        state.SkipWithError("the area is not full");
        return;
    }
    small.writeToObject(front);
    std::vector<uint8_t> copy(area, area + 0x8000);
    uint8_t* at = copy.data() + 2;

    using clock = std::chrono::steady_clock;
    double oursSeconds = 0, referenceSeconds = 0;
    uint64_t passes = 0;
    bool ok = true;
    for (auto _ : state) {
        const auto start = clock::now();
        // The write stands left of && so that it still runs after an earlier refusal, while one
        // refusal keeps ok false to the end.
        ok = big.writeToObject(front) && ok;
        ok = small.writeToObject(front) && ok;
        const auto middle = clock::now();
        // Source and target overlap, hence memmove. The outward copy ends exactly at the end of
        // the buffer, as 2 + bigSize + moved = 0x8000.
        std::memmove(at + bigSize, at + smallSize, moved);
        benchmark::DoNotOptimize(copy.data());
        std::memmove(at + smallSize, at + bigSize, moved);
        benchmark::ClobberMemory();
        const auto end = clock::now();
        oursSeconds += std::chrono::duration<double>(middle - start).count();
        referenceSeconds += std::chrono::duration<double>(end - middle).count();
        passes++;
    }
    if (!ok)
        state.SkipWithError("a write was refused");
    state.counters["bytes_moved"] = double(moved);
    state.counters["x_reference"] = oursSeconds / referenceSeconds;
    state.counters["goal"] = 3.0;
}
} // namespace

BENCHMARK(BM_GrowAtTheFront);
