// The scope pane under a display (make bench runs it under Xvfb):
// - the refresh tick over the bench device's capture (a 36-1 wheel at 3000 rpm, a cam pulse a
//   turn, IGN and INJ events), the graph at 1000 x 500 and 1920 x 1000 pixels, zoom levels 0,
//   4 and 12, a selection and the cursor readouts shown: onRefreshTimer and the repaint it asks
//   for, beside the 47 ms tick the pane repaints on ("x_tick", goal 0.2 or less; "paints" the
//   graph's paint events per tick);
// - the channel report over a 4-hour log of its ten channels at 500 Hz, beside a plain
//   min/max/sum loop over the same values kept in arrays ("x_reference", goal 3 or less;
//   "agree" 1 when both found the same statistics).
#include "model/logview/channel_report.h"
#include "full/monitors/scope_graph.h"
#include "full/monitors/scope_window.h"
#include "bench_toolkit.h"
#include "core/communication.h"
#include "core/log/log_store.h"
#include "foundation/icon_registry.h"
#include "support/core/bench_full_device.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr double tickSeconds = 0.047;

struct eScopeBench {
    eScopeBench()
    {
        if (!benchToolkit("bench_scope_pane"))
            return;
        if (theIconRegistry.count() == 0)
            theIconRegistry.registerFrontEnd(false);
        const std::vector<uint8_t> capture = benchScopeCapture();
        if (capture.size() != sizeof theCommunication.scopeBlock)
            return;
        std::memcpy(theCommunication.scopeBlock, capture.data(), capture.size());
        // The bench's header: magic, version 2, the trigger bytes, edge flags 1 and 1.
        const uint8_t head[] = {0xEF, 0x65, 0x6D, 0x73, 2, 0, 0, 0, 0, 0, 0, 0, 0x03, 0x4D, 0x00, 0x19, 1, 1};
        std::memcpy(theCommunication.scopeHeader(), head, sizeof head);
        theCommunication.scopeValid = true;
        frame = new wxFrame(nullptr, wxID_ANY, "scope", wxPoint(0, 0), wxSize(2000, 1150));
        pane = new eScopeWindow(frame);
        pane->SetSize(frame->GetClientSize());
        pane->getGraph()->Bind(wxEVT_PAINT, [this](wxPaintEvent& e) {
            ++paints;
            e.Skip();
        });
        frame->Show();
        settle();
        ready = true;
    }
    static void settle()
    {
        for (int k = 0; k < 20; ++k)
            wxTheApp->Yield(true);
    }
    void view(int width, int height, int zoomIndex)
    {
        pane->getGraph()->SetSize(width, height);
        eScopeView& v = pane->getView();
        v.zoomIndex = zoomIndex;
        v.zoom = scopeZoomAt(zoomIndex);
        v.position = 0;
        // A selection over the middle third of the width, the cursor inside it.
        v.ts = v.timeAt(width / 3);
        v.te = v.timeAt(2 * width / 3);
        wxMouseEvent enter(wxEVT_ENTER_WINDOW);
        enter.m_x = width / 2;
        enter.m_y = height / 2;
        enter.SetEventObject(pane->getGraph());
        pane->getGraph()->GetEventHandler()->ProcessEvent(enter);
        settle();
    }

    bool ready = false;
    wxFrame* frame = nullptr;
    eScopeWindow* pane = nullptr;
    int paints = 0;
};

eScopeBench& scope()
{
    static eScopeBench b;
    return b;
}

void scopeTick(benchmark::State& state)
{
    eScopeBench& b = scope();
    if (!b.ready) {
        state.SkipWithError("no display or no bench capture");
        return;
    }
    const int width = int(state.range(0));
    const int height = int(state.range(1));
    b.view(width, height, int(state.range(2)));
    const wxSize shown = b.pane->getGraph()->GetClientSize();
    b.paints = 0;
    const double mean = meanSecondsOf(state, [&b] {
        b.pane->onRefreshTimer();
        b.pane->Update();
        b.pane->getGraph()->Update();
    });
    const double iterations = double(state.iterations());
    state.counters["tick_ms"] = 1000 * mean;
    state.counters["x_tick"] = mean / tickSeconds;
    state.counters["goal"] = 0.2;
    state.counters["paints"] = double(b.paints) / iterations;
    state.counters["graph_w"] = shown.x;
    state.counters["graph_h"] = shown.y;
    state.counters["zoom"] = b.pane->getView().zoom;
}
BENCHMARK(scopeTick)
    ->ArgNames({"w", "h", "zoom_index"})
    ->Args({1000, 500, 0})
    ->Args({1000, 500, 4})
    ->Args({1000, 500, 12})
    ->Args({1920, 1000, 0})
    ->Args({1920, 1000, 4})
    ->Args({1920, 1000, 12})
    ->Iterations(100)
    ->UseRealTime();

// The same tick with the view scrolled on by a millisecond before each: every tick repaints
// the whole graph (grid, traces, axis), as while the user scrolls through a capture.
void scopeScrollTick(benchmark::State& state)
{
    eScopeBench& b = scope();
    if (!b.ready) {
        state.SkipWithError("no display or no bench capture");
        return;
    }
    b.view(int(state.range(0)), int(state.range(1)), int(state.range(2)));
    const wxSize shown = b.pane->getGraph()->GetClientSize();
    b.paints = 0;
    const double mean = meanSecondsOf(state, [&b] {
        b.pane->getView().position += 1;
        b.pane->onRefreshTimer();
        b.pane->Update();
        b.pane->getGraph()->Update();
    });
    const double iterations = double(state.iterations());
    state.counters["tick_ms"] = 1000 * mean;
    state.counters["x_tick"] = mean / tickSeconds;
    state.counters["goal"] = 0.2;
    state.counters["paints"] = double(b.paints) / iterations;
    state.counters["graph_w"] = shown.x;
    state.counters["graph_h"] = shown.y;
    state.counters["zoom"] = b.pane->getView().zoom;
}
BENCHMARK(scopeScrollTick)
    ->ArgNames({"w", "h", "zoom_index"})
    ->Args({1000, 500, 0})
    ->Args({1000, 500, 4})
    ->Args({1920, 1000, 0})
    ->Args({1920, 1000, 4})
    ->Iterations(100)
    ->UseRealTime();

// The report's ten channels on store slots 0 to 9; 4 hours of 500 Hz samples each.
constexpr int reportChannels = 10;
constexpr int32_t logTicks = 4 * 3600 * logTicksPerSecond;

struct eReportLog {
    eReportLog()
    {
        previous = theLogStore.layout();
        theLogStore.clear();
        eLogStoreLayout l = previous;
        l.findChannel = [](const wxString& name) -> uint16_t {
            const std::vector<eReportChannel> rows = defaultReportChannels();
            for (size_t i = 0; i < rows.size(); ++i)
                if (rows[i].name == name)
                    return uint16_t(i);
            return logNoChannel;
        };
        theLogStore.setLayout(l);
        eLogChannelData* slots[logStoreChannelCount] = {};
        theLogStore.copySlotsTo(slots);
        const int32_t steps = logTicks / logTicksPerFrame;
        atSteps.assign(reportChannels, std::vector<int32_t>(size_t(steps)));
        for (int c = 0; c < reportChannels; ++c) {
            delete slots[c];
            auto* slot = new eLogChannelData(uint16_t(c), false, eLogSlotGroup::x16);
            eLogBuffer* buffer = slot->newBuffer(0, 0);
            for (int32_t t = 0; t < logTicks; ++t) {
                // The engine speed idles below 500 a fifth of the time; the others wander.
                const int32_t v = c == 0 ? ((t / 6000) % 5 == 0 ? 400 + t % 97 : 800 + (t * 7) % 5000)
                                         : (t * (13 + c) + (t >> 8) * c) % 20000;
                slot->appendValue(*buffer, v);
                if (t % logTicksPerFrame == 0)
                    atSteps[size_t(c)][size_t(t / logTicksPerFrame)] = v;
            }
            slots[c] = slot;
        }
        theLogStore.copySlotsFrom(slots);
        theLogStore.tickCount = logTicks;
        theLogStore.flushIntake();
    }
    ~eReportLog()
    {
        theLogStore.clear();
        theLogStore.setLayout(previous);
    }
    // The reference: the same gate and statistics over plain arrays.
    void plainLoop(std::vector<eReportChannel>& rows) const
    {
        rows.assign(reportChannels, eReportChannel());
        const size_t steps = atSteps[0].size();
        auto add = [](eReportChannel& r, int32_t v) {
            r.minimum = std::min(r.minimum, v);
            r.maximum = std::max(r.maximum, v);
            r.sum += v;
            ++r.count;
        };
        for (size_t t = 0; t < steps; ++t) {
            const int32_t gate = atSteps[0][t];
            add(rows[0], gate);
            if (gate > 500)
                for (size_t c = 1; c < size_t(reportChannels); ++c)
                    add(rows[c], atSteps[c][t]);
        }
    }

    eLogStoreLayout previous;
    std::vector<std::vector<int32_t>> atSteps;
};

void channelReport(benchmark::State& state)
{
    const auto log = std::make_unique<eReportLog>();
    std::vector<eReportChannel> ours = defaultReportChannels();
    std::vector<eReportChannel> plain;
    if (ours.size() != size_t(reportChannels)) {
        state.SkipWithError("the report has another number of channels");
        return;
    }
    double mine = 0, theirs = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        computeChannelReport(theLogStore, ours);
        mine += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        start = std::chrono::steady_clock::now();
        log->plainLoop(plain);
        benchmark::DoNotOptimize(plain.data());
        theirs += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    bool agree = true;
    for (int c = 0; c < reportChannels; ++c)
        agree = agree && ours[size_t(c)].count == plain[size_t(c)].count &&
                ours[size_t(c)].minimum == plain[size_t(c)].minimum &&
                ours[size_t(c)].maximum == plain[size_t(c)].maximum && ours[size_t(c)].sum == plain[size_t(c)].sum;
    const double iterations = double(state.iterations());
    state.counters["steps"] = double(log->atSteps[0].size());
    state.counters["report_ms"] = 1000 * mine / iterations;
    state.counters["plain_ms"] = 1000 * theirs / iterations;
    state.counters["x_reference"] = theirs > 0 ? mine / theirs : 0;
    state.counters["goal"] = 3;
    state.counters["agree"] = agree ? 1 : 0;
}
BENCHMARK(channelReport)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
