// Repainting the frame lists (virtual lists over the statistics) once per tick, beside the
// 50 ms tick: with 10, 100, 4,096 and 10,000 identifiers the cost stays flat and under 5 ms
// ("share_of_tick" is the share of one tick). Needs a display (make bench runs it under Xvfb).
#include "compact/kd_frame_statistics.h"
#include "compact/kd_histogram_list_ctrl.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>

namespace {

class eBenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

void repaintList(benchmark::State& state)
{
    const uint32_t identifiers = uint32_t(state.range(0));
    eKDFrameStatistics statistics;
    for (uint32_t i = 0; i < identifiers; ++i)
        statistics.recordFrame(i % 2 ? i | 0x20000000 : i & 0x7FF, nullptr, 0, false, 0, true);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(600, 500));
    auto* list = new eKDHistogramListCtrl(&statistics.entries(), false, frame, wxID_ANY, wxDefaultPosition,
                                          wxSize(580, 480));
    setupFrameListColumns(list);
    list->SetItemCount(long(statistics.entries().size()));
    frame->Show();
    wxTheApp->Yield(true);
    const uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    uint64_t time = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // One tick: a few frames recorded, then one refresh of the whole list.
        for (uint32_t k = 0; k < 20; ++k)
            statistics.recordFrame(k & 0x7FF, data, 8, false, time += 1000, true);
        list->SetItemCount(long(statistics.entries().size()));
        list->Refresh();
        list->Update();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Wall time of one refresh as a share of the 50 ms tick.
    state.counters["share_of_tick"] = seconds / double(state.iterations()) / 0.050;
    frame->Destroy();
    wxTheApp->Yield(true);
}

} // namespace

BENCHMARK(repaintList)->Arg(10)->Arg(100)->Arg(4096)->Arg(10000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    wxApp::SetInstance(new eBenchApp);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "frame list benchmark: no display\n");
        return 0;
    }
    wxTheApp->CallOnInit();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
