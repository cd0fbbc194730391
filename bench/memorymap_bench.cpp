// The memory map's hot paths beside hand-written loops on the same bytes. "x_reference" is
// our time per pass over the reference loop's (goal: within 2); "allocs_per_call" counts
// operator new calls per call (goal: 0).
//
// The value codec over 10,000 mixed entries beside a hand-written loop that loads the same
// big-endian values (and divides them) at the same offsets, taking offset, type and divider
// from the same records as a caller holding the entries would.
// Table cells of 32 x 32 tables of each cell type and axis bin values, beside loops that
// decode the same block bytes directly.
#include "model/memorymap/memory_map_entry.h"
#include "model/memorymap/table_entry.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <vector>

namespace {
// Each plain operator new in the program adds one here, from whichever thread, hence the atomic.
// The counter is never reset: measure reads it before and after our pass and keeps the difference.
std::atomic<uint64_t> allocations{0};
}

// The counting pair is malloc and free underneath; GCC sees through the inlined pair.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would be taken here for exhausted memory and thrown as
    // bad_alloc, so a request for 0 bytes asks for 1.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// The operator new above takes its memory from malloc, so both delete forms must give it back with
// free; the sized form has no use for the size.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {
constexpr int entryCount = 10000;
// The fixture picks types with i % 10, so the length of this array and that 10 must change
// together.
const int32_t mixedTypes[] = {varTypeU8, varTypeS8, varTypeU16, varTypeS16, varTypeU32, varTypeS32, varTypeU12,
                              varTypeS12, varTypeChannel, varTypeBool};

// Each entry's base points into image, so image must keep its buffer as long as the entries are
// used. A copied fixture would have entries that still point into the first one's bytes.
struct eFixture {
    std::vector<uint8_t> image;
    std::vector<eMemoryMapEntry> entries;
    eFixture()
    {
        // Four bytes an entry cover the widest load and store of the reference. The full size is
        // set before the first base is taken, because a later growth could move the buffer.
        image.assign(size_t(entryCount) * 4, 0);
        int32_t at = 0;
        for (int i = 0; i < entryCount; i++) {
            eMemoryMapEntry e;
            e.type = mixedTypes[i % 10];
            e.offset = at;
            e.base = image.data();
            // Dividers repeat every 3 entries and types every 10, so over 30 entries each type
            // meets both dividers.
            e.divider = (i % 3 == 0) ? 10.0 : 1.0;
            at += e.getSize();
            entries.push_back(e);
        }
        // 37 is odd, so 256 consecutive bytes take 256 different values, high bits included; byte
        // 7 is 259 - 256 = 3.
        for (size_t i = 0; i < image.size(); i++)
            image[i] = uint8_t(i * 37);
    }
};

eFixture& fixture()
{
    // Built on the first call and then shared, so bytes written by the set benchmarks stay for
    // whatever runs next. The callers fetch it before measure starts, which keeps its allocations
    // out of the count.
    static eFixture f;
    return f;
}

// What a caller would write by hand for the same values.
int32_t loadRaw(const uint8_t* p, int32_t type)
{
    // Bytes are big-endian and the narrowing cast supplies the sign: FF FE gives -2 for varTypeS16
    // and 65534 in the default case. A varTypeU32 from 0x80000000 up comes back negative, as the
    // result is an int32_t.
    switch (type) {
    case varTypeU8: return p[0];
    case varTypeS8: return int8_t(p[0]);
    case varTypeBool: return p[0] != 0;
    case varTypeS12:
    case varTypeS16: return int16_t((p[0] << 8) | p[1]);
    case varTypeU32:
    case varTypeS32: return int32_t((uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]);
    default: return (p[0] << 8) | p[1];
    }
}

void storeRaw(uint8_t* p, int32_t type, int32_t v)
{
    // The 8-bit types clamp, so 300 is stored as 255 in a varTypeU8 and as 127 in a varTypeS8, and
    // varTypeBool stores 1 for a nonzero value. The wider types keep the low bytes without
    // clamping.
    switch (type) {
    case varTypeU8: p[0] = uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); break;
    case varTypeS8: p[0] = uint8_t(int8_t(v < -128 ? -128 : v > 127 ? 127 : v)); break;
    case varTypeBool: p[0] = v != 0; break;
    case varTypeU32:
    case varTypeS32:
        p[0] = uint8_t(uint32_t(v) >> 24);
        p[1] = uint8_t(uint32_t(v) >> 16);
        p[2] = uint8_t(uint32_t(v) >> 8);
        p[3] = uint8_t(v);
        break;
    default:
        p[0] = uint8_t(uint32_t(v) >> 8);
        p[1] = uint8_t(v);
    }
}

// Our pass and the reference pass alternate, so that both see the same machine load.
template <typename Ours, typename Reference>
void measure(benchmark::State& state, Ours ours, Reference reference, int calls = entryCount)
{
    using clock = std::chrono::steady_clock;
    uint64_t passes = 0;
    double oursSeconds = 0;
    double referenceSeconds = 0;
    uint64_t allocated = 0;
    for (auto _ : state) {
        // Only our pass lies between the two counter reads, so allocations of the reference are
        // left out. The second read comes after the clock has been stopped for our pass.
        const uint64_t before = allocations.load();
        const auto start = clock::now();
        ours();
        const auto middle = clock::now();
        allocated += allocations.load() - before;
        reference();
        const auto end = clock::now();
        oursSeconds += std::chrono::duration<double>(middle - start).count();
        referenceSeconds += std::chrono::duration<double>(end - middle).count();
        passes++;
    }
    // calls must be the number of codec or cell calls in one run of ours, since it scales both
    // this and allocs_per_call: 3 passes of 10,000 calls with 30,000 allocations give 1.
    state.SetItemsProcessed(int64_t(passes) * calls);
    // The ratio comes from the two sums kept here, because the library's own time for an iteration
    // spans both passes.
    state.counters["x_reference"] = oursSeconds / referenceSeconds;
    state.counters["allocs_per_call"] = double(allocated) / double(passes * uint64_t(calls));
}

void BM_GetRaw(benchmark::State& state)
{
    eFixture& f = fixture();
    int64_t sum = 0;
    measure(
        state,
        [&] {
            for (const eMemoryMapEntry& e : f.entries)
                sum += e.getRaw();
            // The sum counts as used from here on, so the compiler can't drop the loop that made
            // it.
            benchmark::DoNotOptimize(sum);
        },
        [&] {
            for (int i = 0; i < entryCount; i++)
                {
                const eMemoryMapEntry& e = f.entries[size_t(i)];
                sum += loadRaw(f.image.data() + e.offset, e.type);
            }
            benchmark::DoNotOptimize(sum);
        });
}

void BM_SetRaw(benchmark::State& state)
{
    eFixture& f = fixture();
    measure(
        state,
        [&] {
            // v counts up with the entries, so entry i gets the value i, the same as in the
            // reference loop.
            int32_t v = 0;
            for (eMemoryMapEntry& e : f.entries)
                e.setRaw(v++);
            // Nothing reads the stored bytes afterwards; the clobber makes the compiler treat them
            // as observed, so the stores have to happen.
            benchmark::ClobberMemory();
        },
        [&] {
            for (int i = 0; i < entryCount; i++)
                {
                const eMemoryMapEntry& e = f.entries[size_t(i)];
                storeRaw(f.image.data() + e.offset, e.type, i);
            }
            benchmark::ClobberMemory();
        });
}

void BM_GetValue(benchmark::State& state)
{
    eFixture& f = fixture();
    double sum = 0;
    measure(
        state,
        [&] {
            for (const eMemoryMapEntry& e : f.entries)
                sum += e.getValue();
            benchmark::DoNotOptimize(sum);
        },
        [&] {
            for (int i = 0; i < entryCount; i++) {
                const eMemoryMapEntry& e = f.entries[size_t(i)];
                // The raw value becomes a double before the division, so 257 with divider 10 gives
                // 25.7 and not 25.
                sum += double(loadRaw(f.image.data() + e.offset, e.type)) / e.divider;
            }
            benchmark::DoNotOptimize(sum);
        });
}

void BM_SetValue(benchmark::State& state)
{
    eFixture& f = fixture();
    measure(
        state,
        [&] {
            double v = 0.25;
            for (eMemoryMapEntry& e : f.entries)
                e.setValue(v += 1.5);
            benchmark::ClobberMemory();
        },
        [&] {
            double v = 0.25;
            for (int i = 0; i < entryCount; i++) {
                v += 1.5;
                const eMemoryMapEntry& e = f.entries[size_t(i)];
                // Adding 0.5 before the cast rounds to nearest, as the values are all positive:
                // entry 0 has 1.75 * 10 + 0.5 = 18, entry 1 has 3.25 + 0.5 = 3.75, stored as 3.
                // The largest, about 150,003, still fits the int32_t cast.
                const double scaled = v * e.divider + 0.5;
                storeRaw(f.image.data() + e.offset, e.type, int32_t(scaled));
            }
            benchmark::ClobberMemory();
        });
}
// Stored as a single byte in the block header, so it can't exceed 255. It is even, so cells packed
// in pairs fill their last group in a row.
constexpr int side = 32;

// One table block of side x side cells, placed 2 bytes into area. The table is attached to area's
// buffer, so area must not be resized afterwards.
struct eTableFixture {
    std::vector<uint8_t> area;
    eMemoryMapTblEntry table;
    explicit eTableFixture(uint8_t cellType)
    {
        const int32_t size = tableBlockSize(side, side, cellType, 0);
        area.assign(size_t(size) + 2, 0);
        uint8_t* h = area.data() + 2;
        h[0] = 0xE3;
        h[1] = side;
        h[2] = side;
        h[3] = cellType;
        for (int32_t i = 4; i < size; i++)
            h[i] = uint8_t(i * 73);
        // This overwrites the pattern byte 4 * 73 = 292, kept as 0x24, so it has to follow the
        // loop.
        h[4] = 0x01;  // an unsigned axis word
        table.type = cellType;
        // The widest limits an int32_t allows, so no raw cell value lies outside them.
        table.min = INT32_MIN;
        table.max = INT32_MAX;
        table.attach(area.data(), 2);
    }
};

// Decodes cell (x, y) from the block bytes as a caller would by hand.
int32_t handCell(const uint8_t* cells, uint8_t cellType, int x, int y)
{
    switch (cellType) {
    case 0: return cells[y * side + x];
    case 1: return int8_t(cells[y * side + x]);
    case 2:
    case 3: {
        const uint8_t* g = cells + y * (12 * side + 7) / 8 + (x / 2) * 3;
        // Two 12-bit cells share the three bytes at g: 12 34 56 holds 0x123 for even x and 0x456
        // for odd x.
        const int32_t v = (x & 1) ? ((g[1] & 0x0F) << 8) | g[2] : (g[0] << 4) | (g[1] >> 4);
        // Type 3 is signed, with bit 11 as its sign: 0xFFF becomes -1 and 0x7FF stays 2047.
        return cellType == 3 && (v & 0x800) ? v - 0x1000 : v;
    }
    case 4: return (cells[2 * (y * side + x)] << 8) | cells[2 * (y * side + x) + 1];
    default: return int16_t((cells[2 * (y * side + x)] << 8) | cells[2 * (y * side + x) + 1]);
    }
}

void BM_TableCells(benchmark::State& state)
{
    const uint8_t cellType = uint8_t(state.range(0));
    eTableFixture f(cellType);
    // Read after the fixture has attached the table; the reference takes table.offset as the
    // distance from the start of area to the first cell.
    const uint8_t* cells = f.area.data() + f.table.offset;
    int64_t sum = 0;
    measure(
        state,
        [&] {
            for (int y = 0; y < side; y++)
                for (int x = 0; x < side; x++)
                    sum += f.table.getRawCell(x, y);
            benchmark::DoNotOptimize(sum);
        },
        [&] {
            for (int y = 0; y < side; y++)
                for (int x = 0; x < side; x++)
                    sum += handCell(cells, cellType, x, y);
            benchmark::DoNotOptimize(sum);
        },
        side * side);
}

void BM_BinValue(benchmark::State& state)
{
    eTableFixture f(4);
    // Skips the 2 bytes before the block and its 4 header bytes, which leads to the first axis
    // word.
    const uint8_t* word = f.area.data() + 2 + 4;
    // The channel's scaling as the axis holds it: the reference applies the same numbers.
    f.table.xAxis.hasChannelEntry = true;
    f.table.xAxis.channelEntry.multiplier = 5;
    f.table.xAxis.channelEntry.divider = 10;
    f.table.xAxis.channelEntry.offset = -40;
    // Held in locals, so the reference loop need not go back to the channel entry for each bin.
    const double multiplier = f.table.xAxis.channelEntry.multiplier;
    const double divider = f.table.xAxis.channelEntry.divider;
    const double offset = f.table.xAxis.channelEntry.offset;
    benchmark::DoNotOptimize(multiplier);
    benchmark::DoNotOptimize(divider);
    benchmark::DoNotOptimize(offset);
    double sum = 0;
    measure(
        state,
        [&] {
            for (int pass = 0; pass < side; pass++)
                for (int i = 0; i < side; i++)
                    sum += f.table.xAxis.binValue(i);
            benchmark::DoNotOptimize(sum);
        },
        [&] {
            // Bin 0 holds 01 6D, which is 365, and gives 365 * 5 / 10 - 40 = 142.5. The 32 bins
            // are read 32 times to make the side * side calls passed to measure.
            for (int pass = 0; pass < side; pass++)
                for (int i = 0; i < side; i++)
                    sum += float(double((word[2 + 2 * i] << 8) | word[3 + 2 * i]) * multiplier / divider + offset);
            benchmark::DoNotOptimize(sum);
        },
        side * side);
}
} // namespace

// Both ends are included, so this makes six runs, one for each cell type from 0 to 5.
BENCHMARK(BM_TableCells)->DenseRange(0, 5);
BENCHMARK(BM_BinValue);
BENCHMARK(BM_GetRaw);
BENCHMARK(BM_SetRaw);
BENCHMARK(BM_GetValue);
BENCHMARK(BM_SetValue);
