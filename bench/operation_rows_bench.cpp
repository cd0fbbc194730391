// A project of the shipped definition with all 256 operation rows in use (32 numbers, 64
// functions): saving it, and loading plus applying it, beside `unzip -p` piping its document
// into `xmllint --noout -`; rebuilding the operation tables plus every formula text of it,
// beside snprintf of as many row fields.
// "x_reference" is our time over the reference's (goals: save and load within 4, tables and
// texts within 10).
#include "reference_command.h"
#include "shipped_definition.h"
#include "model/configtreestructure/config_tree_structure.h"
#include "model/logmap/log_map.h"
#include "model/memorymap/memory_map.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/formula_text.h"
#include "model/projectitems/operation_tables.h"
#include "foundation/prompt.h"
#include "foundation/trace.h"
#include "support/silent_prompt.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
// The path goes into shell commands, unquoted in prepare() and inside single quotes in
// referenceSeconds(), so it must hold no spaces, quotes or other shell characters.
const std::string folder = "/tmp/kestrel_operation_rows_bench";

// The third channel and the multipliers are the same for every row; rows differ only in type,
// flags, the first two channels and the constant.
eOperationRow makeRow(uint8_t type, uint8_t flags, uint16_t c1, uint16_t c2, int16_t const1)
{
    eOperationRow r;
    r.type = type;
    r.flags = flags;
    r.channel1 = c1;
    r.channel2 = c2;
    r.channel3 = 2;
    r.const1 = const1;
    // Zero counts as a multiple of 7, so every number row, whose constant is 0, gets 50. A
    // function row with constant 14 gets 50 too, one with 15 gets 0.
    r.time1 = uint16_t(const1 % 7 == 0 ? 50 : 0);
    r.multiplier1 = 1;
    r.multiplier2 = 2;
    r.multiplier3 = 1;
    return r;
}

// Loaded once: the shipped definition, 32 numbers of 3 rows, 64 functions of 2 or 3 rows.
bool prepare()
{
    // The static initialiser runs at the first call only, so the items are appended once however
    // often the benchmarks call this. A failure is kept as well, and each later benchmark then
    // skips.
    static const bool ready = [] {
        if (!loadShippedDefinition())
            return false;
        for (int i = 0; i < 32; i++)
            g_adapterManager.adapters[numberKind]->appendItem(wxString::Format("n_bench%i", i), 0);
        for (int i = 0; i < 64; i++)
            g_adapterManager.adapters[functionKind]->appendItem(wxString::Format("f_bench%i", i), 0);
        // The rows name a number as this base plus an index from 0 to 31.
        const uint16_t numbers = g_operationTables.numberChannels;
        uint16_t r = 0;
        for (int i = 0; i < 32; i++) {
            // The modulo wraps the operand back into the 32 numbers: number 31 reads numbers 0, 1
            // and 2 in its three rows.
            writeOperationRow(r++, makeRow(65, 1, uint16_t(numbers + (i + 1) % 32), 2, 0));
            writeOperationRow(r++, makeRow(68, 1, uint16_t(numbers + (i + 2) % 32), 0x8005, 0));
            writeOperationRow(r++, makeRow(67, 7, uint16_t(numbers + (i + 3) % 32), 2, 0));
        }
        for (int i = 0; i < 64; i++) {
            writeOperationRow(r++, makeRow(7, 1, uint16_t(numbers + i % 32), 2, int16_t(i)));
            // Only the first 32 functions get this middle row, which brings the total to 32 * 3 +
            // 32 * 3 + 32 * 2 = 256.
            if (i < 32)
                writeOperationRow(r++, makeRow(9, 1, uint16_t(numbers + (i + 5) % 32), 0x8001, int16_t(i)));
            // 0x0103 is 259, or 7 * 37, so makeRow() sets the time of this row to 50 for every
            // function.
            writeOperationRow(r++, makeRow(14, 7, uint16_t(numbers + (i + 7) % 32), 2, 0x0103));
        }
        rebuildOperationTables();
        std::system(("mkdir -p " + folder).c_str());
        // The count of rows written and the count the rebuilt tables report must both be 256,
        // otherwise the goals would be measured on a smaller load.
        return r == 256 && g_operationTables.usedRows == 256;
    }();
    return ready;
}

// The file must already be saved when this runs, so callers take the reference after their own
// saves.
double referenceSeconds(const std::string& file)
{
    return referenceCommandSeconds("unzip -p '" + file + "' project.KESTREL | xmllint --noout -");
}

void BM_SaveProjectWithRows(benchmark::State& state)
{
    if (!prepare()) {
        state.SkipWithError("shipped definition not found (KESTREL_BIN_DIR)");
        return;
    }
    const std::string file = folder + "/save.kvq";
    const double seconds = timedProjectSaves(state, file);
    // The summed seconds become a mean per save before the division: 0.2 s over 100 saves is 2 ms,
    // which beside a reference of 1 ms gives 2.
    state.counters["x_reference"] = seconds / double(state.iterations()) / referenceSeconds(file);
}
BENCHMARK(BM_SaveProjectWithRows)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LoadAndApplyProjectWithRows(benchmark::State& state)
{
    if (!prepare()) {
        state.SkipWithError("shipped definition not found (KESTREL_BIN_DIR)");
        return;
    }
    const std::string file = folder + "/load.kvq";
    // Saved once ahead of the loop, so the save is not part of the measured time.
    g_memoryMap.saveProjectFile(wxString::FromUTF8(file), true);
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const bool opened = g_memoryMap.openProject(wxString::FromUTF8(file), true);
        // The clock is read before the result is checked, which keeps the check out of the
        // measurement.
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!opened || g_operationTables.usedRows != 256)
            state.SkipWithError("load failed");
        seconds += s;
        state.SetIterationTime(s);
    }
    state.counters["x_reference"] = seconds / double(state.iterations()) / referenceSeconds(file);
}
BENCHMARK(BM_LoadAndApplyProjectWithRows)->UseManualTime()->Unit(benchmark::kMillisecond);

// snprintf of the twelve fields of each of the 256 rows.
double snprintfSeconds()
{
    char buffer[256];
    size_t total = 0;
    double best = 1e9;
    for (int k = 0; k < 20; k++) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int r = 0; r < 256; r++)
            for (int f = 0; f < 12; f++)
                total += size_t(std::snprintf(buffer, sizeof buffer, "%s %i", f % 2 ? "x" : "y", r * 12 + f));
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    // Using the summed lengths keeps the compiler from dropping the formatting as unused work.
    benchmark::DoNotOptimize(total);
    return best;
}

void BM_RebuildTablesAndFormulaTexts(benchmark::State& state)
{
    if (!prepare()) {
        state.SkipWithError("shipped definition not found (KESTREL_BIN_DIR)");
        return;
    }
    double seconds = 0;
    size_t length = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        rebuildOperationTables();
        // Both loop bounds come from the tables rebuilt just above, so the rebuild has to stay
        // first.
        for (int i = 0; i < g_operationTables.numberCount; i++)
            length += getNumberFormula(i).length();
        for (int i = 0; i < g_operationTables.functionCount; i++)
            length += getFunctionFormula(i).length();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        seconds += s;
        state.SetIterationTime(s);
    }
    benchmark::DoNotOptimize(length);
    // Our mean is set against the reference's best pass, so noise in the run raises this ratio
    // rather than hiding a slowdown.
    state.counters["x_reference"] = seconds / double(state.iterations()) / snprintfSeconds();
}
BENCHMARK(BM_RebuildTablesAndFormulaTexts)->UseManualTime()->Unit(benchmark::kMicrosecond);
}  // namespace
