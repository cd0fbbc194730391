// The table grid: drawing a 32 x 32 table into an 800 x 600 memory bitmap, beside the table
// pane's 141 ms refresh ("x_refresh", goal under 0.05); and a one-cell edit sent to the
// simulated device on a bus that charges wire time at 1 Mbit/s, beside the bus time of the
// frames it took, acknowledgement included ("x_bus", goal within 1.1).
#include "full/deviceservices/table_transfer.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/table_model.h"
#include "bench_toolkit.h"
#include "foundation/trace.h"
#include "support/core/full_device_rig.h"
#include "ui/table3d/table3d.h"

#include <benchmark/benchmark.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include <chrono>

namespace {
constexpr double paneRefreshMs = 141.0;

// Used by both benchmarks. It resets the global definitions first, so a repeated run starts from
// the same single table and the same cells.
int32_t buildTable()
{
    eMemoryMap& m = g_memoryMap;
    m.resetDefinitions(84);
    m.tablesQuota = 0x8000;
    m.userTablesSize = 4096;
    eMemoryMapTblEntry t;
    t.id = "fuel";
    t.name = "fuel";
    t.setType(varTypeS16);
    t.min = -32768;
    t.max = 32767;
    t.divider = 10;
    t.precision = 1;
    t.defaultWidth = 32;
    t.defaultHeight = 32;
    t.xBins = "0,100";
    t.yBins = "0,100";
    t.base = m.working().tables();
    const int32_t index = m.addTable(t);
    m.buildDefaultImage(false);
    // The cells go through the entry held by the map, not the local t, and only after the default
    // image has been built.
    eMemoryMapTblEntry& bound = m.tables[index];
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++)
            bound.setRawCell(x, y, (x * 37 + y * 91) % 2000 - 1000);
    return index;
}

void BM_Draw32x32(benchmark::State& state)
{
    if (!benchToolkit("bench_table_grid")) {
        state.SkipWithError("no display");
        return;
    }
    setTraceMuted(true);
    const int32_t index = buildTable();
    eTableModel model;
    model.setTable(&g_memoryMap.tables[index]);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(820, 640));
    auto* grid = new eTable3D(frame, wxDefaultPosition, wxSize(800, 600), &model);
    // Sets the client area itself to the bitmap's size, whatever the window borders take.
    grid->SetClientSize(800, 600);
    // With the whole table selected, the selection drawing is part of the measured cost.
    grid->selectAll();
    wxBitmap bitmap(800, 600);
    wxMemoryDC dc(bitmap);
    double totalMs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        grid->draw(dc);
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    dc.SelectObject(wxNullBitmap);
    frame->Destroy();
    state.counters["x_refresh"] = totalMs / double(state.iterations()) / paneRefreshMs;
}
BENCHMARK(BM_Draw32x32)->Unit(benchmark::kMillisecond);

void BM_OneCellEditOnTheBus(benchmark::State& state)
{
    static wxInitializer init;
    setTraceMuted(true);
    const int32_t index = buildTable();
    eFullDeviceRig rig;
    if (!rig.connect()) {
        state.SkipWithError("the simulated device did not answer");
        return;
    }
    eCommunication& comm = rig.comm;
    eSimulatedBus& bus = rig.bus;
    comm.setConnected(true);
    // Switched on only after connecting, so the connection's frames cost no virtual time.
    bus.chargeWireTime(true);
    eDeviceTableUploader uploader(g_memoryMap, comm, rig.transport);
    // The uploader is a global setting and this one is a local object, so the previous one must be
    // put back before the function returns.
    eTableUploader* previous = setTableUploader(&uploader);
    eTableModel model;
    model.setTable(&g_memoryMap.tables[index]);
    eTableCommands commands;
    commands.model = &model;
    commands.selection.set(5, 5, 5, 5);
    double editNs = 0, busNs = 0;
    for (auto _ : state) {
        // The log is emptied before each edit, so the sum below counts only the frames of that
        // edit.
        bus.clearLog();
        // Time is read from the rig's virtual clock, so the speed of the host does not enter the
        // ratio.
        const uint64_t start = rig.clock.clock.nowNs();
        commands.applyTypedValue(12.5, typedAdd);
        editNs += double(rig.clock.clock.nowNs() - start);
        // Frames of both directions are in the sum. A frame of 130 bits, for example, adds 130,000
        // ns.
        for (const eBusLogEntry& e : bus.log())
            busNs += double(eSimulatedBus::frameBits(e.frame)) * 1000.0;  // 1 bit = 1 us at 1 Mbit/s
    }
    setTableUploader(previous);
    // With no frame logged the ratio is reported as 0 instead of dividing by zero.
    state.counters["x_bus"] = busNs > 0 ? editNs / busNs : 0.0;
    state.counters["edit_us"] = editNs / 1000.0 / double(state.iterations());
}
// Each pass applies the same typed value to cell 5,5, so the cell's value carries over from one
// pass to the next. The fixed count bounds that change.
BENCHMARK(BM_OneCellEditOnTheBus)->Iterations(200);
} // namespace
