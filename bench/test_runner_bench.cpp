// One request of the built-in test runner from its worker to the GUI thread and back (a NOP,
// taken by the program's idle hook while the event loop waits), beside the same hand-over
// done with CallAfter and a semaphore. Run under xvfb-run.
#include "app/my_app.h"
#include "full/tests/test_runner.h"

#include <benchmark/benchmark.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/thread.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

extern const unsigned char frontEndBuildSetting = 0;

namespace {

class eBenchApp : public MyApp {
public:
    bool OnInit() override { return true; }
    int OnExit() override { return wxApp::OnExit(); }
};

bool startToolkit()
{
    static const bool ready = [] {
        static int argc = 1;
        static std::string name = "bench_test_runner";
        static char* argv[] = {name.data(), nullptr};
        wxApp::SetInstance(new eBenchApp);
        if (!wxEntryStart(argc, argv)) {
            std::fprintf(stderr, "bench_test_runner: no display; run it under xvfb-run\n");
            return false;
        }
        wxTheApp->CallOnInit();
        return true;
    }();
    return ready;
}

// The body on a worker thread while this thread runs an event loop; its seconds.
double onWorker(const std::function<void()>& body)
{
    wxGUIEventLoop loop;
    double seconds = 0;
    std::thread worker([&] {
        const auto start = std::chrono::steady_clock::now();
        body();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        wxTheApp->CallAfter([&loop] { loop.Exit(); });
    });
    loop.Run();
    worker.join();
    return seconds;
}

void requestRoundTrip(benchmark::State& state)
{
    if (!startToolkit()) {
        state.SkipWithError("no display");
        return;
    }
    constexpr int perIteration = 200;
    theTestRunner.beginRun();
    double ours = 0, reference = 0;
    for (auto _ : state) {
        const double o = onWorker([] {
            for (int i = 0; i < perIteration; ++i)
                theTestRunner.nop();
        });
        const double r = onWorker([] {
            wxSemaphore handed(0, 1);
            for (int i = 0; i < perIteration; ++i) {
                wxTheApp->CallAfter([&handed] { handed.Post(); });
                handed.Wait();
            }
        });
        ours += o;
        reference += r;
        state.SetIterationTime(o / perIteration);
    }
    theTestRunner.finishRun();
    state.counters["us_per_request"] = ours / double(state.iterations()) / perIteration * 1e6;
    state.counters["us_per_callafter"] = reference / double(state.iterations()) / perIteration * 1e6;
    state.counters["ratio"] = reference > 0 ? ours / reference : 0;
}
BENCHMARK(requestRoundTrip)->Iterations(20)->UseManualTime();

} // namespace
