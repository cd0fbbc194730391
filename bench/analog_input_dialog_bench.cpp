// The analog input dialog's refresh tick on the shipped definition under a display (make bench
// runs it under Xvfb): an input of the table type bound to a 21 x 21 table with storage, the
// dialog shown, onTimerUpdate followed by the repaint it asks for (Update), beside the 47 ms
// refresh period the tick comes at. "x_reference" is the tick's cost over that period (goal
// 0.05 or less); "paints" the grid's paint events per tick (1: the tick really repainted it).
// refreshTickLiveMoving: the same with the pin's voltage stepping by one breakpoint every
// tick, so that every tick moves the live line and repaints.
#include "model/memorymap/memory_map.h"
#include "model/memorymap/table_entry.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/analog_input_adapter.h"
#include "bench_toolkit.h"
#include "core/log/log_store.h"
#include "foundation/icon_registry.h"
#include "shipped_definition.h"
#include "ui/elements/analog_input_dialog.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>


namespace {

constexpr double refreshPeriodSeconds = 0.047;
constexpr int tableSide = 21;

struct eAnalogDialogBench {
    eAnalogDialogBench()
    {
        if (!benchToolkit("bench_analog_input_dialog") || !loadShippedDefinition())
            return;
        if (theIconRegistry.count() == 0)
            theIconRegistry.registerFrontEnd(false);
        adapter = dynamic_cast<eAnalogInputAdapter*>(g_adapterManager.adapters[analogInputKind]);
        if (!adapter || !adapter->structure || adapter->firstTableIndex < 0)
            return;
        const int32_t i = adapter->appendItem("bench table", 0);
        if (i < 0)
            return;
        // Type 4 is the voltage-to-value table, on pin A1.
        for (const auto& [id, value] : {std::pair<const char*, int32_t>{"type", 4}, {"inputPin", 0}}) {
            eMemoryMapEntry* field = adapter->structure->findField(id);
            if (!field)
                return;
            field->setRaw(value, adapter->getElementData(i));
        }
        eMemoryMapTblEntry& table = g_memoryMap.tables[adapter->firstTableIndex + i];
        if (!g_memoryMap.resizeTable(table, tableSide, tableSide, "default"))
            return;
        channel = table.xAxis.channel;
        // Breakpoints a live sample (one byte on this channel) falls between: the default
        // ones span one unit.
        for (int32_t k = 0; k < tableSide; ++k) {
            table.xAxis.setRawBin(k, 12 * k);
            table.yAxis.setRawBin(k, 12 * k);
        }
        for (int32_t y = 0; y < tableSide; ++y)
            for (int32_t x = 0; x < tableSide; ++x)
                table.setRawCell(x, y, (x * 37 + y * 11) % 1000);
        dialog = new eAnalogInputDialog(nullptr, "Analog input");
        dialog->init(adapter, i, adapter->getElementData(i), false, 255);
        const eMemoryMapTblEntry* bound = dialog->boundTable();
        if (!bound || bound != &table || bound->width() != tableSide || bound->rows() != tableSide ||
            !dialog->tableHasStorage())
            return;
        dialog->m_grid->Bind(wxEVT_PAINT, [this](wxPaintEvent& e) {
            ++paints;
            e.Skip();
        });
        dialog->Show();
        for (int k = 0; k < 20; ++k)
            wxTheApp->Yield(true);
        ready = true;
    }

    bool ready = false;
    eAnalogInputAdapter* adapter = nullptr;
    eAnalogInputDialog* dialog = nullptr;
    int paints = 0;
    uint32_t channel = 0;
};

eAnalogDialogBench& bench()
{
    static eAnalogDialogBench b;
    return b;
}

void refreshTick(benchmark::State& state)
{
    eAnalogDialogBench& b = bench();
    if (!b.ready) {
        state.SkipWithError("no display, no shipped definition or no 21 x 21 table bound");
        return;
    }
    b.paints = 0;
    const double mean = meanSecondsOf(state, [&b] {
        b.dialog->onTimerUpdate();
        b.dialog->m_grid->Update();
    });
    const double iterations = double(state.iterations());
    state.counters["tick_ms"] = 1000 * mean;
    state.counters["period_ms"] = 1000 * refreshPeriodSeconds;
    state.counters["x_reference"] = mean / refreshPeriodSeconds;
    state.counters["goal"] = 0.05;
    state.counters["paints"] = double(b.paints) / iterations;
    state.counters["grid_w"] = b.dialog->m_grid->GetClientSize().x;
    state.counters["grid_h"] = b.dialog->m_grid->GetClientSize().y;
}
BENCHMARK(refreshTick)->Iterations(300)->UseRealTime();

void refreshTickLiveMoving(benchmark::State& state)
{
    eAnalogDialogBench& b = bench();
    if (!b.ready) {
        state.SkipWithError("no display, no shipped definition or no 21 x 21 table bound");
        return;
    }
    // Two voltages whose live lines stand one column apart near the middle: the raw value
    // for a position is found by bisection, the position rising with the voltage.
    auto rawAt = [&b](double position) {
        int32_t lo = 0, hi = 255;
        while (hi - lo > 1) {
            const int32_t mid = lo + (hi - lo) / 2;
            theLogStore.addClientSample(b.channel, mid);
            (b.dialog->model.getXLivePosition() < position ? lo : hi) = mid;
        }
        return hi;
    };
    const int32_t raws[2] = {rawAt(0.45), rawAt(0.5)};
    theLogStore.addClientSample(b.channel, raws[1]);
    b.dialog->onTimerUpdate();
    b.dialog->m_grid->Update();
    const double before = b.dialog->model.getXLivePosition();
    theLogStore.addClientSample(b.channel, raws[0]);
    if (b.dialog->model.getXLivePosition() == before) {
        state.SkipWithError("the pin's voltage does not move the live line");
        return;
    }
    b.paints = 0;
    int k = 0;
    const double mean = meanSecondsOf(state, [&b, &k, &raws] {
        theLogStore.addClientSample(b.channel, raws[k++ & 1]);
        b.dialog->onTimerUpdate();
        b.dialog->m_grid->Update();
    });
    const double iterations = double(state.iterations());
    state.counters["tick_ms"] = 1000 * mean;
    state.counters["period_ms"] = 1000 * refreshPeriodSeconds;
    state.counters["x_reference"] = mean / refreshPeriodSeconds;
    state.counters["goal"] = 0.05;
    state.counters["paints"] = double(b.paints) / iterations;
}
BENCHMARK(refreshTickLiveMoving)->Iterations(300)->UseRealTime();

} // namespace
