// Painting the graph log under a display (make bench runs it under Xvfb): 8 panels of 500 Hz
// channels over 5 hours (9,000,000 samples each) and over 10 hours, at zoom 1/512 (the whole
// width reads 700,000 samples a panel) and zoom 1, and 8 panels of bit lanes; each beside the
// 47 ms refresh tick. Goals: at most 20 ms a paint, and twice the log at most 1.1 x the time.
// The whole pane: the graph container (axes, grid, readout overlays, cursor) in a frame on the
// display, painted into its window (Refresh and Update) at the zooms from the whole log to
// 4 pixels a sample; "paint_ms" is the container's own paint, "window_ms" the wall time of
// the paint through the window; goal 5 ms each at every zoom (the store's summary per block
// makes the cost follow the pixels drawn, not the samples in view). The whole log and 1/512
// again with the summary off, as the reference read sample by sample ("summary_gain").
#include "model/logmap/log_map.h"
#include "model/logview/channel_reference.h"
#include "core/log/log_store.h"
#include "model/logview/graph_panel_list.h"
#include "ui/logview/channel_graph.h"
#include "ui/logview/graph_container.h"
#include "ui/logview/graph_log_host.h"

#include "bench_toolkit.h"

#include <benchmark/benchmark.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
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

// Bit-lane paints from the summary, by zoom, for the sample-by-sample cases' "summary_gain".
std::map<double, double> summarisedLaneSeconds;

void paintBench(benchmark::State& state, int hours, double zoom, bool bitLanes, bool summary = true)
{
    if (!benchToolkit("bench_graph_log_paint")) {
        state.SkipWithError("no display");
        return;
    }
    eBenchLog log(hours, bitLanes);
    wxBitmap bitmap(kWidth, kPanels * kPanelHeight, 24);
    wxMemoryDC dc(bitmap);
    double drawn = 0;
    logSummaryEnabled = summary;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state)
        drawn = paintOnce(dc, zoom, bitLanes);
    const double each = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() /
                        double(std::max<int64_t>(1, int64_t(state.iterations())));
    logSummaryEnabled = true;
    if (bitLanes && summary)
        summarisedLaneSeconds[zoom] = each;
    else if (bitLanes && summarisedLaneSeconds.count(zoom))
        state.counters["summary_gain"] = each / summarisedLaneSeconds[zoom];
    state.counters["drawn"] = drawn;
    state.counters["ticks_47ms"] =
        benchmark::Counter(kTickSeconds * double(state.iterations()), benchmark::Counter::kIsRate);
}

// The pane as the graph container sees it: one tab of the 8 panels, the view the benchmark sets.
class eBenchGraphHost : public eGraphLogHost {
public:
    double zoom = 1;
    double scroll = 1;
    eGraphPanelList list{"Tab 1"};

    double getZoom() const override { return zoom; }
    double getScrollPosition() const override { return scroll; }
    void setZoom(double z) override { zoom = z; }
    void setScrollPosition(double position) override { scroll = position; }
    void zoomExtents() override {}
    void setReadouts(const wxString&, const wxString&) override {}
    int screenDpi() const override { return 96; }
    wxFont graphFont() const override { return *wxNORMAL_FONT; }
    std::vector<eGraphPanelList*> graphLists() const override { return {const_cast<eGraphPanelList*>(&list)}; }
    void addGraphList(eGraphPanelList*, int) override {}
    void removeGraphList(eGraphPanelList*) override {}
    void moveGraphList(eGraphPanelList*, int) override {}
    void setLogFrequency(uint16_t, int) override {}
    void showChannelProperties(uint16_t) override {}
    uint16_t chooseChannel(wxWindow*, uint16_t current, const wxString&) override { return current; }
};

// zoom 0: the whole log across the width. Without the summary: the reference of the same
// picture read sample by sample (counter "summary_gain": its time over ours).
std::map<double, double> summarisedPaintSeconds;

void wholePaneBench(benchmark::State& state, int hours, double zoom, bool summary = true)
{
    if (!benchToolkit("bench_graph_log_paint")) {
        state.SkipWithError("no display");
        return;
    }
    eBenchLog log(hours, false);
    eBenchGraphHost host;
    for (int p = 0; p < kPanels; ++p)
        host.list.appendChannel(uint16_t(kFirst + p));
    auto* frame = new wxFrame(nullptr, wxID_ANY, "graph log paint", wxDefaultPosition, wxSize(kWidth, kPanels * kPanelHeight + 50));
    auto* container = new eGraphContainer(frame, host);
    frame->Show();
    container->SetSize(frame->GetClientSize());
    for (int i = 0; i < 20; ++i)
        wxTheApp->Yield(true);
    host.zoom = zoom > 0 ? zoom : double(container->plotWidth()) / double(theLogStore.tickCount);
    host.scroll = 1;
    logSummaryEnabled = summary;
    double paint = 0, window = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        container->Refresh(false);
        container->Update();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        window += seconds;
        paint += container->getLastPaintSeconds();
        state.SetIterationTime(seconds);
    }
    const double n = double(std::max<int64_t>(1, int64_t(state.iterations())));
    state.counters["paint_ms"] = 1000 * paint / n;
    state.counters["window_ms"] = 1000 * window / n;
    state.counters["goal_ms"] = 5;
    state.counters["drawn"] = double(paintLineCount + paintRectCount);
    if (summary)
        summarisedPaintSeconds[zoom] = paint / n;
    else if (summarisedPaintSeconds.count(zoom))
        state.counters["summary_gain"] = (paint / n) / summarisedPaintSeconds[zoom];
    logSummaryEnabled = true;
    frame->Destroy();
    for (int i = 0; i < 5; ++i)
        wxTheApp->Yield(true);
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
BENCHMARK_CAPTURE(paintBench, bit_lanes_5h_zoom_1_512_sample_by_sample, 5, 1.0 / 512, true, false)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(wholePaneBench, pane_5h_whole_log, 5, 0.0)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(wholePaneBench, pane_5h_zoom_1_512, 5, 1.0 / 512)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(wholePaneBench, pane_5h_zoom_1_64, 5, 1.0 / 64)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(wholePaneBench, pane_5h_zoom_1_8, 5, 1.0 / 8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(wholePaneBench, pane_5h_zoom_1, 5, 1.0)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(wholePaneBench, pane_5h_zoom_4, 5, 4.0)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(wholePaneBench, pane_5h_whole_log_sample_by_sample, 5, 0.0, false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(wholePaneBench, pane_5h_zoom_1_512_sample_by_sample, 5, 1.0 / 512, false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
