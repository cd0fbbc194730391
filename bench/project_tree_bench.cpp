// The project tree pane over the shipped definition with every kind filled to its capacity:
// a rebuild of the rows, beside filling the same tree control with the same texts made before
// the clock starts (goal: within 2 times), and the same pair each followed by one paint of the
// rows in view, since the rows' texts are made when the tree shows them; the deletion check of
// one element, beside one read of every channel field of the configuration (goal: within 3
// times). "texts_ms" is the time the adapters take for every row's texts at once.
// "x_reference" is our time over the reference's. Runs under a display (xvfb-run).
#include "model/memorymap/entry_structure.h"
#include "model/memorymap/memory_map.h"
#include "full/projecttree/project_tree_window.h"
#include "model/projectitems/adapter_manager.h"
#include "full/projecttree/delete_confirmation.h"
#include "bench_toolkit.h"
#include "shipped_definition.h"
#include "foundation/icon_registry.h"
#include "foundation/prompt.h"
#include "foundation/trace.h"
#include "support/silent_prompt.h"
#include "ui/wx/treelistctrl/tree_list_ctrl2.h"

#include <benchmark/benchmark.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

// Loaded once: the shipped definition with every present kind at its capacity.
bool prepare()
{
    static const bool ready = [] {
        if (!benchToolkit("bench_project_tree"))
            return false;
        static eSilentPrompt prompt;
        setTraceMuted(true);
        installPrompt(&prompt);
        theIconRegistry.registerFrontEnd(false);
        if (!loadShippedDefinition())
            return false;
        for (int k = 0; k < elementKindCount; k++) {
            eCustomAdapter* a = g_adapterManager.adapters[k];
            if (!a->present || a->firstVariableIndex < 0)
                continue;
            for (int i = int(a->getCount()); i < int(a->capacity); i++)
                a->appendItem(wxString::Format("k%d_%d", k, i), uint8_t(k == groupKind ? 0 : i % 4));
        }
        return true;
    }();
    return ready;
}

struct ePane {
    wxFrame* frame = nullptr;
    eProjectTreeWindow* pane = nullptr;
    ePane()
    {
        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(1000, 700));
        frame->SetSizer(new wxBoxSizer(wxVERTICAL));
        pane = new eProjectTreeWindow(frame);
        frame->GetSizer()->Add(pane, 1, wxEXPAND);
        frame->Show();
        frame->Layout();
    }
    ~ePane()
    {
        frame->Destroy();
        wxTheApp->ProcessIdle();
    }
};

struct eRowText {
    int depth;
    wxString name, formula, details;
    int image;
    bool expanded;
};

// The rows as the rebuild left them, depth first.
void collect(wxTreeListCtrl2* tree, const wxTreeItemId& row, int depth, std::vector<eRowText>& out)
{
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = tree->GetFirstChild(row, cookie); c.IsOk(); c = tree->GetNextChild(row, cookie)) {
        out.push_back({depth, tree->GetItemText(c, 0), tree->GetItemText(c, 1), tree->GetItemText(c, 2),
                       tree->GetItemImage(c), tree->IsExpanded(c)});
        collect(tree, c, depth + 1, out);
    }
}

double seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// The rebuild beside the reference, run in turns so that both see the same machine; with
// paint, each is followed by one paint of the rows in view, as the screen would ask for them.
void rebuildBesideReference(benchmark::State& state, bool paint)
{
    if (!prepare()) {
        state.SkipWithError("no display or shipped definition not found (KESTREL_BIN_DIR)");
        return;
    }
    ePane p;
    wxTreeListCtrl2* tree = p.pane->getTree();
    std::vector<eRowText> rows;
    collect(tree, tree->GetRootItem(), 0, rows);

    // The reference: the same rows appended, texted and expanded with nothing to compute.
    const auto fill = [&] {
        tree->Freeze();
        tree->DeleteRoot();
        std::vector<wxTreeItemId> parents{tree->AddRoot("Setup")};
        std::vector<wxTreeItemId> expanded;
        for (const eRowText& r : rows) {
            parents.resize(size_t(r.depth) + 1);
            const wxTreeItemId row = tree->AppendItem(parents.back(), r.name, r.image);
            tree->SetItemText(row, 1, r.formula);
            tree->SetItemText(row, 2, r.details);
            parents.push_back(row);
            if (r.expanded)
                expanded.push_back(row);
        }
        for (const wxTreeItemId& row : expanded)
            tree->Expand(row);
        tree->Thaw();
    };
    wxTreeListMainWindow2* area = tree->GetMainWindow();
    const wxSize size = area->GetClientSize();
    wxBitmap bitmap(std::max(size.x, 1), std::max(size.y, 1));
    wxMemoryDC dc(bitmap);
    uint64_t painted = 0;
    const auto view = [&] {
        if (paint)
            painted = area->PaintRegion(dc, wxRect(wxPoint(0, 0), size), false);
    };

    // The adapters' texts alone: what the rows would cost if every text were made at once.
    const auto texts = [] {
        size_t length = 0;
        for (int k = 0; k < elementKindCount; k++) {
            const eCustomAdapter* a = g_adapterManager.adapters[k];
            if (!a->present || a->firstVariableIndex < 0)
                continue;
            for (int32_t i = 0; i < int32_t(a->getCount()); i++)
                length += a->getName(i).length() + a->getFormulaText(i).length() + a->getDetailsText(i).length();
        }
        return length;
    };
    double textsTime = 0;
    for (int i = 0; i < 5; i++) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(texts());
        textsTime += seconds(start);
    }
    textsTime /= 5;

    double reference = 0, ours = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        fill();
        view();
        reference += seconds(start);
        start = std::chrono::steady_clock::now();
        p.pane->rebuild(0, -1);
        view();
        const double s = seconds(start);
        ours += s;
        state.SetIterationTime(s);
    }
    const double n = double(state.iterations());
    state.counters["texts_ms"] = textsTime * 1000.0;
    state.counters["rows"] = double(rows.size());
    if (paint)
        state.counters["painted"] = double(painted);
    state.counters["ms"] = ours / n * 1000.0;
    state.counters["reference_ms"] = reference / n * 1000.0;
    state.counters["x_reference"] = ours / reference;
}

void BM_RebuildAtCapacity(benchmark::State& state) { rebuildBesideReference(state, false); }
BENCHMARK(BM_RebuildAtCapacity)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_RebuildAndPaintAtCapacity(benchmark::State& state) { rebuildBesideReference(state, true); }
BENCHMARK(BM_RebuildAndPaintAtCapacity)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

template <typename F> double timed(benchmark::State& state, F body)
{
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        body();
        total += seconds(start);
    }
    return total / double(state.iterations());
}

// Every channel entry of the variables, the fields of structured variables included, read once.
int64_t readEveryChannel(const eEntryStructure* s, int32_t data, int depth)
{
    int64_t sum = 0;
    for (; s && depth < 16; s = s->getBase(), depth++) {
        for (int32_t f = 0; f < s->fields.getCount(); f++) {
            const eMemoryMapEntry& e = s->fields[f];
            if (e.type == varTypeChannel)
                sum += e.getRaw(data);
            else if (e.type == varTypeStructure && e.structure >= 0)
                sum += readEveryChannel(&g_memoryMap.structures[e.structure], data + e.offset, depth + 1);
        }
    }
    return sum;
}

void BM_DeletionCheckOfOneElement(benchmark::State& state)
{
    if (!prepare()) {
        state.SkipWithError("no display or shipped definition not found (KESTREL_BIN_DIR)");
        return;
    }
    const auto readAll = [] {
        int64_t sum = 0;
        for (int32_t v = 0; v < g_memoryMap.variables.getCount(); v++) {
            const eMemoryMapVarEntry& e = g_memoryMap.variables[v];
            if (e.type == varTypeChannel)
                sum += e.getRaw(0);
            else if (e.type == varTypeStructure && e.structure >= 0)
                sum += readEveryChannel(&g_memoryMap.structures[e.structure], e.offset, 0);
        }
        for (int32_t t = 0; t < g_memoryMap.tables.getCount(); t++)
            sum += g_memoryMap.tables[t].xAxis.channel + g_memoryMap.tables[t].yAxis.channel;
        return sum;
    };
    double reference = 0;
    int64_t sink = 0;
    for (int i = 0; i < 20; i++) {
        const auto start = std::chrono::steady_clock::now();
        sink += readAll();
        reference += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    reference /= 20;
    benchmark::DoNotOptimize(sink);
    eDeletionFlags flags = makeDeletionFlags();
    flags[numberKind].at(0) = 1;
    const size_t found = findLostConnections(flags).size();
    const double ours = timed(state, [&] { benchmark::DoNotOptimize(confirmDelete(flags, nullptr)); });
    state.counters["connections"] = double(found);
    state.counters["us"] = ours * 1e6;
    state.counters["x_reference"] = ours / reference;
}
BENCHMARK(BM_DeletionCheckOfOneElement)->Unit(benchmark::kMicrosecond);

} // namespace
