// The DBC import dialog (make bench runs it under Xvfb): opening a file of 1,000, 10,000 and
// 30,000 signals (load, records and channel names, the tree filled, shown and painted), and one
// keystroke in the filter at 30,000. Counters "ms" and "goal_ms": 500 for opening, 50 for a
// keystroke (a user types).
#include "support/silent_prompt.h"
#include "ui/candatabase/import_dbc_dialog.h"

#include "bench_toolkit.h"

#include <benchmark/benchmark.h>
#include <wx/textctrl.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int signalsPerMessage = 10;

std::string dbcFile(int signals)
{
    const std::string path =
        std::filesystem::temp_directory_path().string() + "/dbc_import_bench_" + std::to_string(signals) + ".dbc";
    std::ofstream out(path);
    out << "VERSION \"\"\n\nBU_: ECU\n\n";
    for (int m = 0; m < signals / signalsPerMessage; m++) {
        out << "BO_ " << (0x80000000u + unsigned(m)) << " Message_" << m << ": 8 ECU\n";
        for (int s = 0; s < signalsPerMessage; s++)
            out << " SG_ Signal_" << m << "_" << s << " : " << (s * 6) << "|6@1+ (0.5,0) [0|31.5] \"unit" << (s % 7)
                << "\" ECU\n";
        out << "\n";
    }
    return path;
}

template <typename F> double seconds(F body)
{
    const auto start = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_DbcImportOpen(benchmark::State& state)
{
    if (!benchToolkit("bench_dbc_import")) {
        state.SkipWithError("no display");
        return;
    }
    startSilentWorld();
    const int signals = int(state.range(0));
    const std::string path = dbcFile(signals);
    // Load, records and channel names, the tree filled, the dialog shown and painted once.
    const auto open = [&] {
        eImportDbcDialog dialog(nullptr, "Import DBC file: bench.dbc");
        dialog.loadFiles(wxString::FromUTF8(path));
        dialog.prepareTree();
        dialog.Show();
        dialog.Update();
        benchmark::DoNotOptimize(dialog.tree()->GetRootItem());
        dialog.Hide();
    };
    // Once untimed: the toolkit's first window of a kind loads its styles.
    open();
    double mine = 0;
    for (auto _ : state)
        mine += seconds(open);
    state.counters["ms"] = mine / double(state.iterations()) * 1000.0;
    state.counters["goal_ms"] = 500;
}
BENCHMARK(BM_DbcImportOpen)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DbcImportFilterKey(benchmark::State& state)
{
    if (!benchToolkit("bench_dbc_import")) {
        state.SkipWithError("no display");
        return;
    }
    startSilentWorld();
    const int signals = 30000;
    const std::string path = dbcFile(signals);
    eImportDbcDialog dialog(nullptr, "Import DBC file: bench.dbc");
    dialog.loadFiles(wxString::FromUTF8(path));
    dialog.prepareTree();
    dialog.Show();
    dialog.Update();
    // 0: "s" keeps every row, as the first letter of a filter often does, and back to all;
    // 1: "signal_1" keeps a tenth of them.
    const char* text = state.range(0) == 0 ? "s" : "signal_1";
    double mine = 0;
    int k = 0;
    for (auto _ : state)
        mine += seconds([&] {
            dialog.m_filter->SetValue(k++ % 2 ? "" : text);
            dialog.Update();
        });
    state.counters["ms"] = mine / double(state.iterations()) * 1000.0;
    state.counters["goal_ms"] = 50;
}
BENCHMARK(BM_DbcImportFilterKey)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
