// Upload preparation beside the bus: "x_bus" is the time our preparation takes over the time
// its packets take on a 1 Mbit/s bus (about 8,000 frames a second; goal: below 0.01), for
// 1,000 to 8,000 variables (goal: linear, "ns_per_variable" flat).
//  - BM_PrepareDirtyVariables: every variable dirty, the packets sent to a sender that only
//    counts their frames;
//  - BM_WholeUpload: the packets of a whole upload (tables, names, variables, notify) to the
//    same sender, without bus time.
#include "model/memorymap/memory_map.h"
#include "core/packet_buffer.h"
#include "foundation/trace.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {
constexpr double busFramesPerSecond = 8000.0;
const int32_t mixedTypes[] = {varTypeU8, varTypeU16, varTypeS16, varTypeU32, varTypeS32, varTypeBool, varTypeString16};

void buildDefinition(int32_t variableCount)
{
    eMemoryMap& m = g_memoryMap;
    m.resetDefinitions(84);
    m.symbolCount = 64;
    m.namesQuota = 8192;
    m.tablesQuota = 0x8000;
    m.userTablesSize = 0;
    const int32_t scopes = 8;
    for (int32_t s = 0; s < scopes; s++) {
        eMemoryMapScope scope;
        scope.name = wxString::Format("scope%i", s);
        scope.first = m.variables.getCount();
        for (int32_t i = 0; i < variableCount / scopes; i++) {
            eMemoryMapVarEntry v;
            v.id = wxString::Format("v%i_%i", s, i);
            v.setType(mixedTypes[i % 7]);
            v.base = m.working().bytes;
            v.min = INT32_MIN;
            v.max = INT32_MAX;
            v.initMask = uint32_t(1) << (i % 16);
            v.symbol = i < 8 ? uint16_t(8 * s + i) : 0xFFFF;
            m.addVariable(v);
        }
        scope.end = m.variables.getCount();
        m.scopes.add(scope);
    }
    for (int32_t t = 0; t < 16; t++) {
        eMemoryMapTblEntry table;
        table.id = wxString::Format("table%i", t);
        table.setType(varTypeU16);
        table.defaultWidth = 16;
        table.defaultHeight = 8;
        table.min = INT32_MIN;
        table.max = INT32_MAX;
        table.xBins = "0,10";
        table.yBins = "0,100";
        table.base = m.working().tables();
        m.tables.add(table);
    }
    m.layoutVariables();
    m.buildDefaultImage(true);
    m.computeLayoutCrc();
    for (int32_t s = 0; s < m.symbolCount; s++)
        m.setSymbolName(s, wxString::Format("name%i", s));
}

struct eFrameCounter {
    int64_t frames = 0;
    bool operator()(ePacketBuffer& packet)
    {
        frames += packet.paddedLength() / 8;
        packet.clear();
        return true;
    }
};

void report(benchmark::State& state, int64_t frames, double seconds)
{
    const double busSeconds = double(frames) / busFramesPerSecond;
    state.counters["x_bus"] = seconds / busSeconds;
    state.counters["ns_per_variable"] = seconds * 1e9 / double(state.range(0));
    state.counters["frames"] = double(frames);
}

void BM_PrepareDirtyVariables(benchmark::State& state)
{
    setTraceMuted(true);
    buildDefinition(int32_t(state.range(0)));
    eFrameCounter counter;
    const ePacketSender send = [&](ePacketBuffer& p) { return counter(p); };
    ePacketBuffer packet;
    double seconds = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (eMemoryMapVarEntry& v : g_memoryMap.variables)
            v.dirty = 1;
        counter.frames = 0;
        packet.clear();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        g_memoryMap.prepareDirtyVariables(packet, true, send);
        counter(packet);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        frames += counter.frames;
    }
    const double n = double(state.iterations());
    report(state, int64_t(double(frames) / n), seconds / n);
}

void BM_WholeUpload(benchmark::State& state)
{
    setTraceMuted(true);
    buildDefinition(int32_t(state.range(0)));
    eFrameCounter counter;
    const ePacketSender send = [&](ePacketBuffer& p) { return counter(p); };
    double seconds = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        counter.frames = 0;
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(g_memoryMap.uploadWholeConfiguration(send));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        frames += counter.frames;
    }
    const double n = double(state.iterations());
    report(state, int64_t(double(frames) / n), seconds / n);
}
} // namespace

BENCHMARK(BM_PrepareDirtyVariables)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000);
BENCHMARK(BM_WholeUpload)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000);
