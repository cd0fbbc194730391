// Scatter plot paint over a 5-hour log (450,000 steps of 40 ms): a full paint (the picture made
// again) and a repaint with nothing changed (the cached picture). Reported as a share of their
// limits: 141 ms (one refresh tick) for the full paint, 5 ms for the repaint.
#include "full/logpanes/scatter_plot_window.h"
#include "model/logview/log_store_fill.h"
#include "model/logview/plain_log_map.h"

#include "bench_toolkit.h"

#include <benchmark/benchmark.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include <chrono>

namespace {

// Times eScatterPlotWindow::drawPlot on a memory bitmap, so no screen update enters the figures.
// benchPane fills the global log store and builds the window once; paintBench draws that one pane
// for both registered cases, and its full flag decides whether settingsChanged runs before each
// timed paint.
constexpr int32_t steps = 450000;

eScatterPlotWindow* benchPane()
{
    // Made on the first call and then kept, so the toolkit must be running by then: the lambda
    // creates a wxFrame.
    static eScatterPlotWindow* pane = [] {
        fillPlainLogMap(700);
        std::vector<int32_t> x, y, c;
        for (int32_t j = 0; j < steps; ++j) {
            x.push_back(473000000 + (j * 7) % 1500000);
            y.push_back(85000000 + (j * 13) % 3000000);
            c.push_back(j % 7000);
        }
        // The slots must exist before addSamples dereferences them; positions from 473,000,000 up
        // do not fit 16 bits, hence x32.
        for (uint16_t slot : {600, 602, 5})
            freshStoreSlot(slot, true, eLogSlotGroup::x32);
        addSamples(*theLogStore.slot(600), 4, 0, x);
        addSamples(*theLogStore.slot(602), 4, 0, y);
        addSamples(*theLogStore.slot(5), 4, 0, c);
        // 20 ticks a step: 450,000 x 20 = 9,000,000 ticks, 5 hours at 2 ms each.
        theLogStore.tickCount = steps * 20;
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Scatter", wxDefaultPosition, wxSize(1200, 900));
        frame->SetSizer(new wxBoxSizer(wxVERTICAL));
        auto* p = new eScatterPlotWindow(frame, "ch600/ch602/ch5");
        p->getSettings().channelX.setIndex(600);
        p->getSettings().channelY.setIndex(602);
        p->getSettings().channelColour.setIndex(5);
        frame->GetSizer()->Add(p, 1, wxEXPAND);
        frame->Show();
        frame->Layout();
        return p;
    }();
    return pane;
}

void paintBench(benchmark::State& state, bool full, double limitSeconds)
{
    if (!benchToolkit("bench_scatter_plot")) {
        state.SkipWithError("no display");
        return;
    }
    eScatterPlotWindow* pane = benchPane();
    wxBitmap bitmap(pane->GetClientSize());
    wxMemoryDC dc(bitmap);
    // Untimed first paint, so the cached case starts with its picture already made.
    pane->drawPlot(dc);
    double seconds = 0;
    for (auto _ : state) {
        // Called before the clock starts, so only the drawing it causes is counted.
        if (full)
            pane->settingsChanged();
        const auto t0 = std::chrono::steady_clock::now();
        pane->drawPlot(dc);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    const double each = seconds / double(state.iterations());
    state.counters["ms"] = each * 1000;
    // A mean of 70.5 ms against 0.141 s gives 0.5; above 1 the limit is exceeded.
    state.counters["ratio_to_limit"] = each / limitSeconds;
}
BENCHMARK_CAPTURE(paintBench, full_paint_450k_steps, true, 0.141)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(paintBench, cached_repaint_450k_steps, false, 0.005)->Unit(benchmark::kMillisecond);

} // namespace
