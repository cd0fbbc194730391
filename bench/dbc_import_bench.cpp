// The DBC import dialog (make bench runs it under Xvfb): opening a file of 1,000, 10,000 and
// 30,000 signals (load, records and channel names, the tree filled), and one keystroke in the
// filter at 30,000, beside a wxTreeListCtrl filled with the same rows' ready texts. Counter
// "x_tree": our time over the reference's; "goal" 3 for opening, 1.5 for the keystroke.
#include "support/silent_prompt.h"
#include "ui/candatabase/import_dbc_dialog.h"

#include "bench_toolkit.h"

#include <benchmark/benchmark.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/treelist.h>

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

// The same rows, texts ready: message rows and four columns of each signal row.
void referenceTree(int signals)
{
    wxFrame frame(nullptr, wxID_ANY, "reference");
    wxTreeListCtrl tree(&frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                        wxTL_CHECKBOX | wxTL_3STATE | wxTL_MULTIPLE);
    for (const char* c : {"DBC signal name", "Channel name", "DBC unit", "Channel unit"})
        tree.AppendColumn(c, 200);
    tree.Freeze();
    const wxTreeListItem root = tree.GetRootItem();
    for (int m = 0; m < signals / signalsPerMessage; m++) {
        const wxTreeListItem message = tree.AppendItem(root, wxString::Format("Message_%d", m));
        for (int s = 0; s < signalsPerMessage; s++) {
            const wxString name = wxString::Format("Signal_%d_%d", m, s);
            const wxTreeListItem item = tree.AppendItem(message, name);
            tree.SetItemText(item, 1, name);
            tree.SetItemText(item, 2, wxString::Format("unit%d", s % 7));
            tree.SetItemText(item, 3, wxString());
        }
        tree.Expand(message);
    }
    tree.Thaw();
    benchmark::DoNotOptimize(tree.GetFirstItem());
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
    const auto open = [&] {
        eImportDbcDialog dialog(nullptr, "Import DBC file: bench.dbc");
        dialog.loadFiles(wxString::FromUTF8(path));
        dialog.prepareTree();
        benchmark::DoNotOptimize(dialog.tree()->GetRootItem());
    };
    // Once each untimed: the toolkit's first window of a kind loads its styles, which neither
    // side should be charged with.
    open();
    referenceTree(signals);
    double mine = 0, theirs = 0;
    for (auto _ : state) {
        mine += seconds(open);
        theirs += seconds([&] { referenceTree(signals); });
    }
    state.counters["x_tree"] = mine / theirs;
    state.counters["goal"] = 3;
}
BENCHMARK(BM_DbcImportOpen)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond)->Iterations(2);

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
    double mine = 0, theirs = 0;
    int k = 0;
    for (auto _ : state) {
        // "S" keeps every row, as the first letter of a filter often does.
        mine += seconds([&] { dialog.m_filter->SetValue(k++ % 2 ? "" : "s"); });
        theirs += seconds([&] { referenceTree(signals); });
    }
    state.counters["x_tree"] = mine / theirs;
    state.counters["goal"] = 1.5;
}
BENCHMARK(BM_DbcImportFilterKey)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
