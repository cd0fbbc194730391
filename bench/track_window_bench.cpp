// The track window's paint under a display (make bench runs it under Xvfb): the log-trace view
// of a 10 h log at 25 Hz and the reference view of a 50,000-point track, each into a memory
// context of 1000 x 700, beside the pane's 141 ms refresh period. The goal is under 10% of
// the period per paint with the projected trace cached.
#include "application/laptiming/lap_table.h"
#include "application/laptiming/track_model.h"
#include "application/tracks/track_window.h"
#include "foundation/icon_registry.h"
#include "support/core/synthetic_gps_log.h"
#include "support/lap_store_reset.h"

#include "bench_toolkit.h"

#include <benchmark/benchmark.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/toolbar.h>

#include <chrono>

namespace {

constexpr double kRefreshSeconds = 0.141;

struct eBenchTrack {
    explicit eBenchTrack(double hours)
    {
        startEmptyGpsStore();
        if (theIconRegistry.count() == 0)
            theIconRegistry.registerFrontEnd(false);
        eSyntheticGps::eOptions o;
        const double lapSeconds = o.oval.length() / 30.0;
        o.lapSpeeds.assign(size_t(hours * 3600 / lapSeconds), 30.0);
        samples = eSyntheticGps::makeSamples(o);
        eSyntheticGps::appendToStore(theLogStore, samples, o);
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
    std::vector<eSyntheticGps::eSample> samples;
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
