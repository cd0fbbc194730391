// The CANX import up to its chooser (make bench runs it under Xvfb): loading a file of 5,000
// channels in 500 message objects, the first pass and filling the chooser's tree, beside the
// toolkit's own wxXmlDocument loading the same file plus a wxTreeListCtrl filled with the 5,000
// names. Counter "x_ref": our time over the reference's; "goal": 2.
#include "model/candatabase/canx_import.h"
#include "foundation/guarded_xml.h"
#include "support/silent_prompt.h"
#include "ui/candatabase/import_canx_dialog.h"

#include "bench_toolkit.h"

#include <benchmark/benchmark.h>
#include <wx/frame.h>
#include <wx/mstream.h>
#include <wx/textctrl.h>
#include <wx/treelist.h>
#include <wx/xml/xml.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

const std::string& canxFile()
{
    static const std::string text = [] {
        std::string t = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CANbuseXport>\n";
        for (int m = 0; m < 500; m++) {
            t += "  <mob id=\"m_" + std::to_string(m) + "\" canbusID=\"" + std::to_string(100 + m) +
                 "\" ext=\"1\" width=\"8\">\n";
            for (int f = 0; f < 2; f++) {
                t += "    <frame offset=\"" + std::to_string(f) + "\" id=\"frame +" + std::to_string(f) + "\">\n";
                for (int c = 0; c < 5; c++)
                    t += "      <channel id=\"c_" + std::to_string(m) + "_" + std::to_string(f * 5 + c) +
                         "\" type=\"u16-be\" byteOffset=\"" + std::to_string(c) + "\" unit=\"V\" divider=\"10\" "
                         "decimalPlaces=\"1\" details=\"channel of the bench\"/>\n";
                t += "    </frame>\n";
            }
            t += "  </mob>\n";
        }
        return t + "</CANbuseXport>\n";
    }();
    return text;
}

template <typename F> double seconds(F body)
{
    const auto start = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Load, first pass, and the chooser's tree filled (the silent prompt ends its modal loop).
void ours()
{
    wxXmlDocument document;
    loadGuardedXml(document, canxFile().data(), canxFile().size());
    eImportCANXDialog dialog(nullptr, "Import CANX file: bench.canx");
    readCanxFirstPass(document.GetRoot(), dialog, eCanxImportContext{},
                      [](const eCanbusMobSettings&) { return -1; });
    dialog.setBaseId(0, 3, 0, 0);
    dialog.choose();
    benchmark::DoNotOptimize(dialog.tree()->GetRootItem());
}

void reference()
{
    wxMemoryInputStream in(canxFile().data(), canxFile().size());
    wxXmlDocument document(in);
    wxFrame frame(nullptr, wxID_ANY, "reference");
    wxTreeListCtrl tree(&frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTL_CHECKBOX | wxTL_MULTIPLE);
    tree.AppendColumn("Name");
    const wxTreeListItem root = tree.GetRootItem();
    for (int m = 0; m < 500; m++)
        for (int c = 0; c < 10; c++)
            tree.AppendItem(root, wxString::Format("c_%d_%d", m, c));
    benchmark::DoNotOptimize(tree.GetFirstItem());
}

void BM_CanxImportToChooser(benchmark::State& state)
{
    if (!benchToolkit("bench_canx_import")) {
        state.SkipWithError("no display");
        return;
    }
    startSilentWorld();
    double mine = 0;
    double theirs = 0;
    for (auto _ : state) {
        mine += seconds(ours);
        theirs += seconds(reference);
    }
    state.counters["ms"] = mine / double(state.iterations()) * 1000.0;
    state.counters["ref_ms"] = theirs / double(state.iterations()) * 1000.0;
    state.counters["x_ref"] = mine / theirs;
    state.counters["goal"] = 2;
}
BENCHMARK(BM_CanxImportToChooser)->Unit(benchmark::kMillisecond)->Iterations(3);

// The chooser alone at 30,000 channels in 3,000 frames: filled and shown, then one keystroke
// in its filter. Counters "ms" and "goal_ms": 500 to open, 50 for a keystroke.
void fillChooser(eImportCANXDialog& dialog)
{
    for (int f = 0; f < 3000; f++)
        for (int c = 0; c < 10; c++) {
            const wxString name = wxString::Format("c_%d_%d", f, c);
            dialog.addInput(f / 2, f % 2, wxString::Format("frame +%d", f % 2), name, name, "channel of the bench",
                            false);
        }
    dialog.setBaseId(0, 3, 0, 0);
}

void BM_CanxChooserOpen30k(benchmark::State& state)
{
    if (!benchToolkit("bench_canx_import")) {
        state.SkipWithError("no display");
        return;
    }
    startSilentWorld();
    double mine = 0;
    for (auto _ : state)
        mine += seconds([] {
            eImportCANXDialog dialog(nullptr, "Import CANX file: bench.canx");
            fillChooser(dialog);
            dialog.choose();
            dialog.Show();
            dialog.Update();
            benchmark::DoNotOptimize(dialog.tree()->GetRootItem());
            dialog.Hide();
        });
    state.counters["ms"] = mine / double(state.iterations()) * 1000.0;
    state.counters["goal_ms"] = 500;
}
BENCHMARK(BM_CanxChooserOpen30k)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CanxChooserFilterKey30k(benchmark::State& state)
{
    if (!benchToolkit("bench_canx_import")) {
        state.SkipWithError("no display");
        return;
    }
    startSilentWorld();
    eImportCANXDialog dialog(nullptr, "Import CANX file: bench.canx");
    fillChooser(dialog);
    dialog.choose();
    dialog.Show();
    dialog.Update();
    double mine = 0;
    int k = 0;
    // "c" keeps every row, as the first letter of a filter often does.
    for (auto _ : state)
        mine += seconds([&] {
            dialog.m_filter->SetValue(k++ % 2 ? "" : "c");
            dialog.Update();
        });
    state.counters["ms"] = mine / double(state.iterations()) * 1000.0;
    state.counters["goal_ms"] = 50;
}
BENCHMARK(BM_CanxChooserFilterKey30k)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
