// The memory dump window's structures view of the generated definition at 0.1x (10
// structures of 2,000 fields, 21,210 rows): columns, rows from the memory map and the shaded
// headings, shown and painted, beside the toolkit's list control (same style and columns)
// filled item by item with the same texts. Counters "ms" (goal at most 100 ms) and "ratio":
// the window's view over the plain fill. Under xvfb-run.
#include "model/configtreestructure/config_tree_structure.h"
#include "model/memorymap/memory_map.h"
#include "full/memoryreports/memory_dump_rows.h"
#include "full/memoryreports/memory_dump_window.h"
#include "bench_toolkit.h"
#include "foundation/icon_registry.h"
#include "foundation/trace.h"
#include "support/definition_generator.h"

#include <benchmark/benchmark.h>
#include <wx/dialog.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>

#include <string>
#include <vector>

namespace {

bool loaded(benchmark::State& state)
{
    if (!benchToolkit("bench_memory_dump")) {
        state.SkipWithError("no display");
        return false;
    }
    static const bool ready = [] {
        setTraceMuted(true);
        if (theIconRegistry.count() == 0)
            theIconRegistry.registerFrontEnd(false);
        const wxString path = wxFileName::GetTempDir() + "/kestrel_memory_dump_bench.xml";
        const std::string text = eDefinitionGenerator::generate(0.1);
        if (!wxFFile(path, "wb").Write(text.data(), text.size()))
            return false;
        const bool read = g_memoryMap.parseXMLFile(path, 84) && g_configTree.parseXMLFile(path) &&
                          g_memoryMap.layoutVariables(nullptr);
        wxRemoveFile(path);
        return read;
    }();
    if (!ready)
        state.SkipWithError("the generated definition was refused");
    return ready;
}

// The plain list: one item a row, a text a cell, nothing else.
void fillPlainList(wxListCtrl* list, const std::vector<eDumpRow>& rows)
{
    list->DeleteAllItems();
    list->Freeze();
    for (const eDumpRow& row : rows) {
        const long at = list->InsertItem(list->GetItemCount(), row.cells[0]);
        for (size_t c = 1; c < row.cells.size(); c++)
            list->SetItem(at, int(c), row.cells[c]);
    }
    list->Thaw();
}

double plainSeconds = 0;

void BM_PlainListFill(benchmark::State& state)
{
    if (!loaded(state))
        return;
    const std::vector<eDumpRow> rows = memoryDumpRows(dumpStructures);
    auto* dialog = new wxDialog(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(675, 430));
    auto* list = new wxListCtrl(dialog, wxID_ANY, wxDefaultPosition, wxSize(675, 400),
                                wxLC_REPORT | wxLC_HRULES | wxLC_VRULES | wxLC_SINGLE_SEL);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(list, 1, wxEXPAND);
    dialog->SetSizer(sizer);
    const std::vector<eDumpColumn>& columns = memoryDumpColumns(dumpStructures);
    for (size_t c = 0; c < columns.size(); c++)
        list->InsertColumn(long(c), columns[c].heading, wxLIST_FORMAT_LEFT, columns[c].width);
    dialog->Show();
    plainSeconds = meanSecondsOf(state, [&] { fillPlainList(list, rows); });
    state.counters["ms"] = plainSeconds * 1000.0;
    state.counters["rows"] = double(list->GetItemCount());
    dialog->Destroy();
}
BENCHMARK(BM_PlainListFill)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StructuresView(benchmark::State& state)
{
    if (!loaded(state))
        return;
    auto* window = new eMemoryDumpWindow(nullptr, 84);
    window->Show();
    const double ours = meanSecondsOf(state, [&] {
        window->showView(dumpStructures);
        window->Update();  // the rows on the screen painted
    });
    state.counters["ms"] = ours * 1000.0;
    state.counters["goal_ms"] = 100;
    state.counters["rows"] = double(window->list()->GetItemCount());
    if (plainSeconds > 0)
        state.counters["ratio"] = ours / plainSeconds;
    window->Destroy();
}
BENCHMARK(BM_StructuresView)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
