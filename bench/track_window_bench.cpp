// The track window's paint under a display (make bench runs it under Xvfb): the log-trace view
// of a 10 h log at 25 Hz and the reference view of a 50,000-point track, each into a memory
// context of 1000 x 700, beside the pane's 141 ms refresh period. The goal is under 10% of
// the period per paint with the projected trace cached. While 10 h of trace grow by a refresh
// period's samples (4 steps of 40 ms) before each paint, the paint beside a paint of the kept
// picture with nothing new ("x_cached"; goal at most 2).
#include "model/laptiming/lap_table.h"
#include "model/laptiming/track_model.h"
#include "full/tracks/track_window.h"
#include "foundation/icon_registry.h"
#include "support/core/synthetic_gps_log.h"
#include "support/lap_store_reset.h"

#include "bench_toolkit.h"

#include <benchmark/benchmark.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <chrono>

namespace {

constexpr double kRefreshSeconds = 0.141;

struct eBenchTrack {
    explicit eBenchTrack(double hours, size_t held = 0)
    {
        startEmptyGpsStore();
        if (theIconRegistry.count() == 0)
            theIconRegistry.registerFrontEnd(false);
        eSyntheticGps::eOptions o;
        const double lapSeconds = o.oval.length() / 30.0;
        o.lapSpeeds.assign(size_t(hours * 3600 / lapSeconds), 30.0);
        options = o;
        samples = eSyntheticGps::makeSamples(o);
        // The last `held` samples arrive later, through grow().
        held = std::min(held, samples.size());
        appended = samples.size() - held;
        eSyntheticGps::appendToStore(theLogStore, {samples.begin(), samples.begin() + long(appended)}, o);
        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(1000, 760));
        window = new eTrackWindow(frame);
        frame->Show();
        wxTheApp->ProcessIdle();
        window->SetClientSize(1000, 700);
        bitmap = wxBitmap(1000, 700, 24);
    }
    ~eBenchTrack()
    {
        frame->Destroy();
        wxTheApp->ProcessIdle();
        theTrackModel() = eTrackModel();
        theLogStore.clear();
    }
    double paint()
    {
        const auto start = std::chrono::steady_clock::now();
        {
            wxMemoryDC dc(bitmap);
            window->render(dc);
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // The next `steps` samples reach the store, as the logger's stream adds them.
    bool grow(size_t steps)
    {
        if (appended + steps > samples.size())
            return false;
        eSyntheticGps::appendToStore(
            theLogStore, {samples.begin() + long(appended), samples.begin() + long(appended + steps)}, options);
        appended += steps;
        return true;
    }
    eSyntheticGps::eOptions options;
    std::vector<eSyntheticGps::eSample> samples;
    size_t appended = 0;
    wxFrame* frame = nullptr;
    eTrackWindow* window = nullptr;
    wxBitmap bitmap;
};

void report(benchmark::State& state, double seconds)
{
    const double each = seconds / double(state.iterations());
    state.counters["ms"] = each * 1e3;
    state.counters["refresh_%"] = each / kRefreshSeconds * 100.0;
}

void BM_TracePaint10Hours(benchmark::State& state)
{
    if (!benchToolkit("bench_track_window")) {
        state.SkipWithError("no display");
        return;
    }
    eBenchTrack bench(10.0);
    bench.paint();  // the first paint fills the cache
    double total = 0;
    for (auto _ : state)
        total += bench.paint();
    state.counters["steps"] = double(bench.samples.size());
    report(state, total);
}
BENCHMARK(BM_TracePaint10Hours)->Unit(benchmark::kMillisecond);

void BM_TracePaintGrowing10Hours(benchmark::State& state)
{
    if (!benchToolkit("bench_track_window")) {
        state.SkipWithError("no display");
        return;
    }
    constexpr size_t stepsPerRefresh = 4;  // 141 ms at 25 Hz
    constexpr int paints = 300;
    eBenchTrack bench(10.0, stepsPerRefresh * paints);
    bench.paint();  // the first paint fills the cache
    double growing = 0;
    for (auto _ : state) {
        if (!bench.grow(stepsPerRefresh)) {
            state.SkipWithError("no samples left to add");
            return;
        }
        growing += bench.paint();
    }
    double cached = 0;
    for (int k = 0; k < paints; ++k)
        cached += bench.paint();
    const double each = growing / double(state.iterations());
    state.counters["ms"] = each * 1e3;
    state.counters["cached_ms"] = cached / paints * 1e3;
    state.counters["x_cached"] = each / (cached / paints);
    state.counters["goal"] = 2.0;
}
BENCHMARK(BM_TracePaintGrowing10Hours)->Unit(benchmark::kMillisecond)->Iterations(300);

void BM_ReferencePaint50000Points(benchmark::State& state)
{
    if (!benchToolkit("bench_track_window")) {
        state.SkipWithError("no display");
        return;
    }
    eBenchTrack bench(0.5);
    eTrackModel& track = theTrackModel();
    // 50,000 points round the oval, four sections, two sectors, nothing selected.
    for (size_t i = 0; i < 50000; ++i) {
        const auto& s = bench.samples[i % bench.samples.size()];
        track.points.push_back(eTrackPoint{double(s.longitude), double(s.latitude)});
    }
    for (int k = 0; k < 4; ++k) {
        eTrackSection section;
        section.start = k * 12500;
        section.end = (k + 1) * 12500;
        section.length = 300;
        section.kind = k % 2 ? eSectionKind::turnRight : eSectionKind::straight;
        track.sections.push_back(section);
    }
    track.sectorEnds = {1, 3};
    track.totalLength = 1200;
    track.selectedSection = 4;
    track.selectedSector = 0;
    bench.paint();
    double total = 0;
    for (auto _ : state)
        total += bench.paint();
    report(state, total);
}
BENCHMARK(BM_ReferencePaint50000Points)->Unit(benchmark::kMillisecond);

} // namespace
