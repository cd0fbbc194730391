// The undo history and the channel rewiring on the shipped definition:
// - recording a step, beside memcpy of the four areas a step copies (76,800 bytes) into
//   storage of its own ("x_warm_copy": beside a copy into warm memory);
// - undo plus redo of a one-variable edit, beside two such copies plus the bus time of the
//   edit's packet at 1 Mbit/s (each CAN frame of 8 data bytes taken as 130 bits);
// - the bytes the history holds per step after 1,000 steps, beside 80 KB;
// - rewiring after a function is deleted, beside one read of every channel field.
// "x_reference" is our time (or size) over the reference's (goals: record within 2, undo and
// redo within 2, bytes per step within 1, rewiring within 3).
#include "shipped_definition.h"
#include "model/memorymap/entry_structure.h"
#include "model/memorymap/var_type.h"
#include "model/projectitems/operation_commands.h"
#include "model/projectitems/undo_history.h"
#include "core/packet_buffer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace {
constexpr size_t stepAreaBytes = 76800;

bool prepare()
{
    static const bool ready = [] {
        if (!loadShippedDefinition())
            return false;
        // Functions and switches that refer to them, so the rewiring has references to change.
        eCustomAdapter& functions = *g_adapterManager.adapters[functionKind];
        eCustomAdapter& switches = *g_adapterManager.adapters[switchKind];
        for (int i = 0; i < 40; i++)
            functions.appendItem(wxString::Format("f_bench%i", i), 0);
        const uint16_t base = g_operationTables.functionChannels;
        eMemoryMapEntry* input = switches.structure ? switches.structure->findField("inputChannel") : nullptr;
        for (int i = 0; i < 16 && input; i++) {
            switches.appendItem(wxString::Format("s_bench%i", i), 0);
            input->setRaw(base + 2 * i, switches.getElementData(i));
        }
        rebuildOperationTables();
        return input != nullptr && base < 1024;
    }();
    return ready;
}

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Copies of the four areas into storage of their own, kept as a history keeps its steps (a
// snapshot cannot reuse the last one's memory): the mean of 1,000.
double freshCopySeconds()
{
    static std::vector<uint8_t> from(stepAreaBytes, 0x5A);
    std::vector<std::vector<uint8_t>> kept;
    double total = 0;
    for (int k = 0; k < 1000; k++) {
        const auto t0 = std::chrono::steady_clock::now();
        kept.emplace_back(from.begin(), from.end());
        total += seconds(t0);
        if (kept.size() == 200)
            kept.clear();
    }
    return total / 1000;
}

// Best of 50 copies of the four areas into warm memory.
double copySeconds()
{
    static std::vector<uint8_t> from(stepAreaBytes, 0x5A);
    double best = 1e9;
    for (int k = 0; k < 50; k++) {
        std::vector<uint8_t> to(stepAreaBytes);
        const auto t0 = std::chrono::steady_clock::now();
        std::memcpy(to.data(), from.data(), stepAreaBytes);
        benchmark::DoNotOptimize(to.data());
        best = std::min(best, seconds(t0));
    }
    return best;
}

void BM_RecordStep(benchmark::State& state)
{
    if (!prepare()) {
        state.SkipWithError("shipped definition not found (KESTREL_BIN_DIR)");
        return;
    }
    g_undoManager.clear();
    double total = 0;
    int kept = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        g_undoManager.record("Bench", nullptr);
        const double s = seconds(t0);
        total += s;
        state.SetIterationTime(s);
        if (++kept == 200) {
            g_undoManager.clear();
            kept = 0;
        }
    }
    g_undoManager.clear();
    const double mean = total / double(state.iterations());
    state.counters["x_reference"] = mean / freshCopySeconds();
    state.counters["x_warm_copy"] = mean / copySeconds();
}
BENCHMARK(BM_RecordStep)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_UndoRedoOneVariable(benchmark::State& state)
{
    if (!prepare()) {
        state.SkipWithError("shipped definition not found (KESTREL_BIN_DIR)");
        return;
    }
    g_undoManager.clear();
    eCustomAdapter& functions = *g_adapterManager.adapters[functionKind];
    g_undoManager.record("Edit function", nullptr);
    functions.groupMember->setRaw(3, functions.getElementData(0));
    ePacketBuffer packet;
    g_memoryMap.prepareSingleVariable(packet, functions.firstVariableIndex);
    const size_t frames = (packet.payloadLength() + 7) / 8;
    const double busSeconds = double(frames) * 130.0 / 1e6;
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        g_undoManager.undo();
        g_undoManager.redo();
        const double s = seconds(t0);
        total += s;
        state.SetIterationTime(s);
    }
    g_undoManager.clear();
    functions.groupMember->setRaw(0, functions.getElementData(0));
    state.counters["x_reference"] = total / double(state.iterations()) / (2 * (copySeconds() + busSeconds));
}
BENCHMARK(BM_UndoRedoOneVariable)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_BytesPerStepAfterThousandSteps(benchmark::State& state)
{
    if (!prepare()) {
        state.SkipWithError("shipped definition not found (KESTREL_BIN_DIR)");
        return;
    }
    eCustomAdapter& functions = *g_adapterManager.adapters[functionKind];
    double perStep = 0;
    for (auto _ : state) {
        g_undoManager.clear();
        for (int k = 0; k < 1000; k++) {
            g_undoManager.record("Edit function", nullptr);
            functions.groupMember->setRaw(k % 7, functions.getElementData(1));
        }
        perStep = double(g_undoManager.heldBytes()) / 1000.0;
    }
    g_undoManager.clear();
    functions.groupMember->setRaw(0, functions.getElementData(1));
    state.counters["bytes_per_step"] = perStep;
    state.counters["x_reference"] = perStep / (80.0 * 1024.0);
}
BENCHMARK(BM_BytesPerStepAfterThousandSteps)->Iterations(1)->Unit(benchmark::kMillisecond);

// Reads every channel field of every variable once, through the entries.
size_t readEveryChannelField()
{
    size_t sum = 0;
    eMemoryMap& m = g_memoryMap;
    for (int32_t i = 0; i < m.variables.getCount(); i++) {
        const eMemoryMapVarEntry& v = m.variables[i];
        if (v.offset < 0)
            continue;
        if (v.type == varTypeChannel) {
            sum += size_t(v.getRaw());
            continue;
        }
        if (v.type != varTypeStructure || v.structure < 0 || v.structure >= m.structures.getCount())
            continue;
        for (const eEntryStructure* s = &m.structures[v.structure]; s; s = s->getBase())
            for (const eMemoryMapEntry& f : s->fields)
                if (f.type == varTypeChannel)
                    sum += size_t(f.getRaw(v.offset));
    }
    return sum;
}

double readSeconds()
{
    double best = 1e9;
    size_t sum = 0;
    for (int k = 0; k < 50; k++) {
        const auto t0 = std::chrono::steady_clock::now();
        sum += readEveryChannelField();
        best = std::min(best, seconds(t0));
    }
    benchmark::DoNotOptimize(sum);
    return best;
}

void BM_RewireChannelsAfterDelete(benchmark::State& state)
{
    if (!prepare()) {
        state.SkipWithError("shipped definition not found (KESTREL_BIN_DIR)");
        return;
    }
    const uint16_t base = g_operationTables.functionChannels;
    const int32_t size = g_adapterManager.adapters[functionKind]->capacity;
    double total = 0;
    for (auto _ : state) {
        ePacketBuffer packet;
        const auto t0 = std::chrono::steady_clock::now();
        rewireChannelsAfterDelete(packet, 5, 1, base, size);
        const double s = seconds(t0);
        total += s;
        state.SetIterationTime(s);
    }
    state.counters["x_reference"] = total / double(state.iterations()) / readSeconds();
}
BENCHMARK(BM_RewireChannelsAfterDelete)->UseManualTime()->Unit(benchmark::kMicrosecond);
} // namespace
