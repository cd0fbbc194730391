// The variables pane's rebuild: updateValues of a block of 200 rows with 20 control rules and
// 10 assumptions, beside the same 200 rows put into a plain wxPropertyGrid.
// "x_reference" is our time over the plain grid's (goal: within 1.5).
#include "model/configtreestructure/config_tree_structure.h"
#include "model/configtreestructure/param_block.h"
#include "model/memorymap/memory_map.h"
#include "full/parameditors/variables_window.h"
#include "bench_toolkit.h"
#include "foundation/icon_registry.h"
#include "foundation/trace.h"

#include <benchmark/benchmark.h>
#include <wx/ffile.h>
#include <wx/frame.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>

#include <chrono>
#include <functional>
#include <string>

namespace {

// Builds the project text in memory. Even rows are u8 without a divider and odd rows are u16 with
// divider 10, so v4 is a plain u8 with default 4 and v5 a divided u16 with default 5.
std::string definition()
{
    std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<project version=\"84\"><memorymap>"
                    "<tablesQuota value=\"32K\"/><userTablesSize value=\"16K\"/><variableQuota value=\"30K\"/>"
                    "<namesQuota value=\"8K\"/><paramlists><paramlist name=\"initMask\"><item name=\"a\" value=\"1\"/>"
                    "</paramlist></paramlists><structures/></memorymap><configuration>"
                    "<item name=\"Bench\" scope=\"bench\"><paramblock name=\"Block\">";
    for (int i = 0; i < 200; i++) {
        const std::string id = "v" + std::to_string(i);
        x += i % 2 ? "<variable id=\"" + id + "\" type=\"u16\" divider=\"10\" default=\"" + std::to_string(i) + "\"/>"
                   : "<variable id=\"" + id + "\" type=\"u8\" default=\"" + std::to_string(i % 200) + "\"/>";
    }
    // Each rule takes its operand and two targets from one group of ten rows: r = 3 compares v30
    // and names v31 and, negated, v32. The last, r = 19, reaches v192, so a smaller row count
    // would leave rules naming absent variables.
    for (int r = 0; r < 20; r++)
        x += "<control arg1=\"v" + std::to_string(r * 10) + "\" cond=\"ge\" arg2=\"5\">v" + std::to_string(r * 10 + 1) +
             " !v" + std::to_string(r * 10 + 2) + "</control>";
    // Each assumption pairs two neighbours that no rule uses: a = 2 gives v43 and v44, and the
    // last gives v183 and v184.
    for (int a = 0; a < 10; a++)
        x += "<assume arg1=\"v" + std::to_string(a * 20 + 3) + "\" arg2=\"v" + std::to_string(a * 20 + 4) +
             "\" cond=\"le\"/>";
    x += "</paramblock></item></configuration></project>\n";
    return x;
}

// The static initializer runs once, so both benchmarks work on the same block. A failure is kept
// as well: later calls return the same null without another try.
eParamBlock* loadBlock()
{
    static eParamBlock* block = [] {
        const wxString path = "/tmp/kestrel_variables_window_bench.xml";
        // The temporary wxFFile closes at the end of this statement, so the text is flushed to
        // disk before the parsers open the path.
        wxFFile(path, "w").Write(wxString::FromUTF8(definition().c_str()));
        wxString error;
        // The steps run from left to right and stop at the first failure, so the image is built
        // only from a parsed and laid out memory map.
        if (!g_memoryMap.parseXMLFile(path, 84) || !g_configTree.parseXMLFile(path) ||
            !g_memoryMap.layoutVariables(&error) || !g_memoryMap.buildDefaultImage(false))
            return static_cast<eParamBlock*>(nullptr);
        return const_cast<eParamBlock*>(g_configTree.findParamBlock("Bench", "Block"));
    }();
    return block;
}

// The plain grid's rows: the same labels, names and values, no attributes, rules or colours.
void fillPlainGrid(wxPropertyGrid* grid, const eParamBlock& block)
{
    // Every timed call starts by emptying the grid; otherwise the rows of earlier calls would pile
    // up. The clearing is part of the measured time.
    grid->Clear();
    grid->Append(new wxPropertyCategory(block.name, wxPG_LABEL));
    for (const eParamBlockVariable& v : block.variables) {
        const eMemoryMapVarEntry& e = g_memoryMap.variables[v.variableIndex];
        if (e.divider != 1.0)
            grid->Append(new wxFloatProperty(e.name, e.id, e.getValue()));
        else
            grid->Append(new wxIntProperty(e.name, e.id, e.getRaw()));
    }
}

// Written by BM_PlainGrid and read by BM_VariablesPaneUpdate, so the plain grid has to be
// registered, and run, first. It stays 0 when that benchmark is filtered out or skipped.
double referenceSeconds = 0;

// The toolkit and the block, or null with the state's error.
eParamBlock* readyBlock(benchmark::State& state)
{
    if (!benchToolkit("bench_variables_window")) {
        state.SkipWithError("no display");
        return nullptr;
    }
    setTraceMuted(true);
    eParamBlock* block = loadBlock();
    if (!block)
        state.SkipWithError("definition did not load");
    return block;
}

void BM_PlainGrid(benchmark::State& state)
{
    eParamBlock* block = readyBlock(state);
    if (!block)
        return;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(500, 900));
    auto* grid = new wxPropertyGrid(frame, wxID_ANY, wxDefaultPosition, wxSize(480, 880));
    frame->Show();
    referenceSeconds = meanSecondsOf(state, [&] { fillPlainGrid(grid, *block); });
    state.counters["ms"] = referenceSeconds * 1000.0;
    // Destroying the frame also destroys its child grid, so the grid is not deleted separately.
    frame->Destroy();
}
BENCHMARK(BM_PlainGrid)->Unit(benchmark::kMillisecond);

void BM_VariablesPaneUpdate(benchmark::State& state)
{
    eParamBlock* block = readyBlock(state);
    if (!block)
        return;
    // Icons are registered at most once and before the measurement, which times updateValues
    // alone.
    if (theIconRegistry.count() == 0)
        theIconRegistry.registerFrontEnd(false);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(500, 900));
    auto* pane = new eVariablesWindow(frame, block);
    frame->Show();
    const double ours = meanSecondsOf(state, [&] { pane->updateValues(); });
    state.counters["ms"] = ours * 1000.0;
    // Without a reference time the counter is left out, which also avoids a division by zero.
    if (referenceSeconds > 0)
        state.counters["x_reference"] = ours / referenceSeconds;
    frame->Destroy();
}
BENCHMARK(BM_VariablesPaneUpdate)->Unit(benchmark::kMillisecond);

} // namespace
