// The value codec over 10,000 mixed entries beside a hand-written loop that loads the same
// big-endian values (and divides them) at the same offsets, taking offset, type and divider
// from the same records as a caller holding the entries would. "x_reference" is our time per
// pass over the reference loop's (goal: within 2); "allocs_per_call" counts operator new
// calls per codec call (goal: 0).
#include "application/memorymap/memory_map_entry.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <vector>

namespace {
// A running total for the whole program. Only differences between two reads mean anything, since
// the fixture and the benchmark library allocate through the same operator.
std::atomic<uint64_t> allocations{0};
}

// The counting pair is malloc and free underneath; GCC sees through the inlined pair.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size)
{
    // Relaxed order is enough: the count guards no other data, and only its total is used.
    allocations.fetch_add(1, std::memory_order_relaxed);
    // A zero size is raised to 1 because malloc(0) may return null, while operator new must return
    // a pointer or throw.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// A program may hold only one replacement of these operators, so this source can't be linked with
// another one that defines them. Both forms must end in free, to match malloc.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {
constexpr int entryCount = 10000;
const int32_t mixedTypes[] = {varTypeU8, varTypeS8, varTypeU16, varTypeS16, varTypeU32, varTypeS32, varTypeU12,
                              varTypeS12, varTypeChannel, varTypeBool};

// Records and the bytes they describe, kept together because every entry's base is a raw pointer
// into image.
struct eFixture {
    std::vector<uint8_t> image;
    std::vector<eMemoryMapEntry> entries;
    eFixture()
    {
        // Sized once for the widest type, 4 bytes for each of the 10,000 entries, so neither the
        // base pointers nor the reference's loads leave the buffer.
        image.assign(size_t(entryCount) * 4, 0);
        int32_t at = 0;
        for (int i = 0; i < entryCount; i++) {
            eMemoryMapEntry e;
            e.type = mixedTypes[i % 10];
            e.offset = at;
            e.base = image.data();
            e.divider = (i % 3 == 0) ? 10.0 : 1.0;
            // Entries are packed without gaps, each starting where getSize ends the one before, so
            // the offset of an entry depends on all the types ahead of it.
            at += e.getSize();
            entries.push_back(e);
        }
        // The pattern is written straight into the bytes, so the raw values follow from the
        // position alone and are the same in each new process.
        for (size_t i = 0; i < image.size(); i++)
            image[i] = uint8_t(i * 37);
    }
};

eFixture& fixture()
{
    // One instance serves all four benchmarks. Each set benchmark leaves its values behind, so a
    // get benchmark that follows reads those and not the pattern.
    static eFixture f;
    return f;
}

// What a caller would write by hand for the same values.
int32_t loadRaw(const uint8_t* p, int32_t type)
{
    // The default case takes varTypeU16, varTypeU12 and varTypeChannel as plain unsigned 16-bit
    // words: 01 02 gives 258.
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
    // Only the 8-bit types saturate. In the default case 70,000, which is 0x11170, keeps its low
    // 16 bits and is stored as 11 70.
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
void measure(benchmark::State& state, Ours ours, Reference reference)
{
    using clock = std::chrono::steady_clock;
    uint64_t passes = 0;
    double oursSeconds = 0;
    double referenceSeconds = 0;
    uint64_t allocated = 0;
    for (auto _ : state) {
        // Taken before the clock starts and compared after it stops, so reading the counter isn't
        // part of the measured time.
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
    // Each pass must make exactly entryCount codec calls, as this and allocs_per_call take that
    // number for granted.
    state.SetItemsProcessed(int64_t(passes) * entryCount);
    // Sums over all passes are divided, not the ratios of single passes, so a short disturbed pass
    // weighs no more than its time.
    state.counters["x_reference"] = oursSeconds / referenceSeconds;
    state.counters["allocs_per_call"] = double(allocated) / double(passes * entryCount);
}

void BM_GetRaw(benchmark::State& state)
{
    eFixture& f = fixture();
    // Both passes add to the same 64-bit sum, which has ample room for 10,000 values of 32 bits in
    // each pass.
    int64_t sum = 0;
    measure(
        state,
        [&] {
            for (const eMemoryMapEntry& e : f.entries)
                sum += e.getRaw();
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
            // Starts from 0 in every pass, so entry i is given i, as in the reference, and each
            // pass writes the same bytes again.
            int32_t v = 0;
            for (eMemoryMapEntry& e : f.entries)
                e.setRaw(v++);
            benchmark::ClobberMemory();
        },
        [&] {
            for (int i = 0; i < entryCount; i++)
                {
                const eMemoryMapEntry& e = f.entries[size_t(i)];
                storeRaw(f.image.data() + e.offset, e.type, i);
            }
            // Makes the reference's stores count as observed too; without it the compiler could
            // drop them and the ratio would compare against nothing.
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
                // The divider is read from the record for each entry, as it alternates between 10
                // and 1 and can't be moved out of the loop.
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
            // v grows by 1.5 before each use, so the first entry gets 1.75 and the last 15,000.25;
            // both loops must step alike to store comparable values.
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
                // The half turns the truncating cast into rounding, which holds because v stays
                // positive: 4.75 * 1 + 0.5 = 5.25 is stored as 5.
                const double scaled = v * e.divider + 0.5;
                storeRaw(f.image.data() + e.offset, e.type, int32_t(scaled));
            }
            benchmark::ClobberMemory();
        });
}
} // namespace

// Benchmarks run in the order of registration by default, so BM_GetValue reads the bytes that
// BM_SetRaw's passes left in the shared fixture.
BENCHMARK(BM_GetRaw);
BENCHMARK(BM_SetRaw);
BENCHMARK(BM_GetValue);
BENCHMARK(BM_SetValue);
