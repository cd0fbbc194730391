// The table graphs beside the table pane's 141 ms refresh: the 3D surface of a 32 x 32 table
// rendered on an 800 x 600 OpenGL canvas and finished ("x_refresh", goal under 0.15), and the
// curve of a 32-column 2D table painted into an 800 x 600 memory bitmap ("x_refresh", goal
// under 0.05). Run under xvfb-run with GLX.
#include "model/memorymap/memory_map.h"
#include "model/memorymap/table_model.h"
#include "bench_toolkit.h"
#include "foundation/trace.h"
#include "ui/gl_context.h"
#include "ui/table3d/graph_2d.h"
#include "ui/table3d/graph_3d.h"
#include "ui/table3d/table3d.h"

#include <benchmark/benchmark.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include <GL/gl.h>

#include <chrono>

namespace {
// The divisor of both x_refresh counters: an average of 14.1 ms per pass is reported as 0.1.
constexpr double paneRefreshMs = 141.0;

// A surface and a curve with some relief, in one definition.
void buildTables(int32_t& surface, int32_t& curve)
{
    eMemoryMap& m = g_memoryMap;
    m.resetDefinitions(84);
    m.tablesQuota = 0x8000;
    m.userTablesSize = 4096;
    // Both tables share these settings and differ only in name and height; height 0 makes the
    // curve. The result is the index in m.tables, which the callers use to find the table again.
    const auto add = [&](const char* id, int32_t height) {
        eMemoryMapTblEntry t;
        t.id = id;
        t.name = id;
        t.setType(varTypeS16);
        t.min = -2000;
        t.max = 2000;
        t.divider = 10;
        t.precision = 1;
        t.defaultWidth = 32;
        t.defaultHeight = height;
        t.xBins = "0,250";
        t.yBins = "0,10";
        t.desc = "Bench";
        t.unit = "ms";
        t.base = m.working().tables();
        return m.addTable(t);
    };
    surface = add("surface", 32);
    curve = add("curve", 0);
    // The default image is built before the cells are set, so that the values below are written
    // into a finished image.
    m.buildDefaultImage(false);
    // The remainder keeps raw values within -1500 to 1499, inside the limits of -2000 and 2000. It
    // also folds the slope into a cliff where the sum passes 3000.
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++)
            m.tables[surface].setRawCell(x, y, (x * x * 3 + y * 41) % 3000 - 1500);
    // Column 26 gives 2938 - 1500 = 1438 and column 27 gives 51 - 1500 = -1449, so the curve has
    // one steep drop.
    for (int x = 0; x < 32; x++)
        m.tables[curve].setRawCell(x, 0, (x * 113) % 3000 - 1500);
}

// The display and both tables, or the benchmark skipped.
bool startBench(benchmark::State& state, int32_t& surface, int32_t& curve)
{
    // On false the state already carries its error, and the caller must return without entering
    // its timing loop.
    if (!benchToolkit("bench_table_graphs")) {
        state.SkipWithError("no display");
        return false;
    }
    setTraceMuted(true);
    buildTables(surface, curve);
    return true;
}

void BM_Render3D32x32(benchmark::State& state)
{
    int32_t surface = 0, curve = 0;
    if (!startBench(state, surface, curve))
        return;
    eTableModel model;
    model.setTable(&g_memoryMap.tables[surface]);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(900, 700));
    // The graph takes the grid as well as the model, so a grid must exist. It stays hidden and
    // outside the sizer, which leaves the whole client area to the graph.
    auto* grid = new eTable3D(frame, wxDefaultPosition, wxSize(10, 10), &model);
    grid->Hide();
    grid->commands.selection.set(10, 10, 20, 20);
    auto* graph = new eGraph3D(frame, &model, grid);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(graph, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->SetClientSize(800, 600);
    frame->Show();
    // The window must be on screen before OpenGL can draw into it. The wait is capped at 100
    // rounds so that a window that stays unmapped cannot hang the run.
    for (int i = 0; i < 100 && !graph->IsShownOnScreen(); i++)
        wxTheApp->Yield(true);
    wxTheApp->Yield(true);
    // The first render tells whether a context can be had, and keeps first-time set-up out of the
    // measured passes.
    if (!graph->render()) {
        frame->Destroy();
        state.SkipWithError("no OpenGL context (needs GLX)");
        return;
    }
    double totalMs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        graph->render();
        // OpenGL may return before the drawing is done. Without glFinish the clock would cover
        // little more than queueing the commands.
        glFinish();
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    // Read while the graph still exists, to report the size that was really rendered.
    const wxSize size = graph->GetClientSize();
    deleteSharedGLContext();
    frame->Destroy();
    // Destroy on a frame only queues its deletion. This gives the event loop a turn to carry it
    // out while model, which the windows point to, is still alive.
    wxTheApp->Yield(true);
    state.counters["x_refresh"] = totalMs / double(state.iterations()) / paneRefreshMs;
    state.counters["width"] = size.x;
    state.counters["height"] = size.y;
}
BENCHMARK(BM_Render3D32x32)->Unit(benchmark::kMillisecond);

void BM_Paint2D32Columns(benchmark::State& state)
{
    int32_t surface = 0, curve = 0;
    if (!startBench(state, surface, curve))
        return;
    eTableModel model;
    model.setTable(&g_memoryMap.tables[curve]);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(820, 640));
    auto* grid = new eTable3D(frame, wxDefaultPosition, wxSize(10, 10), &model);
    // The curve has a single row, so the selection covers columns 5 to 9 of row 0.
    grid->commands.selection.set(5, 0, 9, 0);
    auto* graph = new eGraph2D(frame, &model, grid);
    wxBitmap bitmap(800, 600);
    wxMemoryDC dc(bitmap);
    double totalMs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Called directly with a memory DC, so neither paint events nor the screen enter the time.
        graph->paint(dc, wxSize(800, 600));
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    // wxWidgets wants a bitmap released from its DC before it is destroyed.
    dc.SelectObject(wxNullBitmap);
    frame->Destroy();
    state.counters["x_refresh"] = totalMs / double(state.iterations()) / paneRefreshMs;
}
BENCHMARK(BM_Paint2D32Columns)->Unit(benchmark::kMillisecond);
} // namespace
