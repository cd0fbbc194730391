// Painting the graph log under a display (make bench runs it under Xvfb): 8 panels of 500 Hz
// channels over 5 hours (9,000,000 samples each) and over 10 hours, at zoom 1/512 (the whole
// width reads 700,000 samples a panel) and zoom 1, and 8 panels of bit lanes; each beside the
// 47 ms refresh tick. Goals: at most 20 ms a paint, and twice the log at most 1.1 x the time.
#include "application/logmap/log_map.h"
#include "application/logview/channel_reference.h"
#include "core/log/log_store.h"
#include "ui/logview/channel_graph.h"

#include "bench_toolkit.h"

#include <benchmark/benchmark.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr double kTickSeconds = 0.047;
constexpr int kPanels = 8;
constexpr int kWidth = 1400;
constexpr int kPanelHeight = 100;
constexpr uint16_t kFirst = 3;  // channel 2 is the code of no operand

// Channels kFirst.. of 8 bits, 0..255, the bit-lane ones with a list of 8 named bits; the store
// filled with hours of 500 Hz samples that never repeat their neighbour.
struct eBenchLog {
    eBenchLog(int hours, bool bitLanes)
    {
        g_logMap.entries.clear();
        g_logMap.paramlists.clear();
        eParamList bits;
        bits.bitSet = 1;
        for (int b = 0; b < 8; ++b)
            bits.addItem(b, wxString::Format("bit%i", b));
        g_logMap.paramlists.add(bits);
        for (int c = 0; c < kFirst + 2 * kPanels; ++c) {
            eLogMapEntry e;
            e.name = wxString::Format("c%i", c);
            e.userName = e.name;
            e.type = 0;
            e.graphMin = 0;
            e.graphMax = 255;
            e.color = uint32_t(c % 8);
            if (c >= kFirst + kPanels)
                e.paramList = 0;
            g_logMap.entries.add(e);
        }
        theLogStore.clear();
        const int32_t ticks = hours * 3600 * 500;
        theLogStore.tickCount = ticks;
        eLogChannelData* slots[logStoreChannelCount] = {};
        for (int p = 0; p < kPanels; ++p) {
            const uint16_t channel = uint16_t(kFirst + (bitLanes ? kPanels : 0) + p);
            auto* slot = new eLogChannelData(channel, false, eLogSlotGroup::x8);
            eLogBuffer* b = slot->newBuffer(0, 0);
            for (int32_t i = 0; i < ticks; ++i)
                slot->appendValue(*b, int32_t((i * 37 + (i >> 9) * 11 + p) & 0xFF));
            slots[channel] = slot;
        }
        theLogStore.copySlotsFrom(slots);
        theLogStore.flushIntake();
    }
    ~eBenchLog() { theLogStore.clear(); }
};

double paintOnce(wxDC& dc, double zoom, bool bitLanes)
{
    eGraphPaintView view;
    view.zoom = zoom;
    const int64_t visible = int64_t(std::ceil((kWidth - 45) / zoom));
    view.firstTick = std::max<int64_t>(0, theLogStore.tickCount - visible);
    view.cursorTick = theLogStore.tickCount - 1;
    view.cursorX = kWidth - 60;
    view.font = *wxNORMAL_FONT;
    paintLineCount = paintRectCount = 0;
    for (int p = 0; p < kPanels; ++p) {
        eChannelReference reference;
        reference.setIndex(uint16_t(kFirst + (bitLanes ? kPanels : 0) + p));
        paintChannelGraph(reference, dc, wxRect(0, p * kPanelHeight, kWidth, kPanelHeight), view);
    }
    return double(paintLineCount + paintRectCount);
}

void paintBench(benchmark::State& state, int hours, double zoom, bool bitLanes)
{
    if (!benchToolkit("bench_graph_log_paint")) {
        state.SkipWithError("no display");
        return;
    }
    eBenchLog log(hours, bitLanes);
    wxBitmap bitmap(kWidth, kPanels * kPanelHeight, 24);
    wxMemoryDC dc(bitmap);
    double drawn = 0;
    for (auto _ : state)
        drawn = paintOnce(dc, zoom, bitLanes);
    state.counters["drawn"] = drawn;
    state.counters["ticks_47ms"] =
        benchmark::Counter(kTickSeconds * double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

// ticks_47ms: paints per refresh tick (above 2.35: under 20 ms).
BENCHMARK_CAPTURE(paintBench, lines_5h_zoom_1_512, 5, 1.0 / 512, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(paintBench, lines_10h_zoom_1_512, 10, 1.0 / 512, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(paintBench, lines_5h_zoom_1, 5, 1.0, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(paintBench, lines_10h_zoom_1, 10, 1.0, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(paintBench, bit_lanes_5h_zoom_1_512, 5, 1.0 / 512, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(paintBench, bit_lanes_10h_zoom_1_512, 10, 1.0 / 512, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(paintBench, bit_lanes_5h_zoom_1, 5, 1.0, true)->Unit(benchmark::kMillisecond);
