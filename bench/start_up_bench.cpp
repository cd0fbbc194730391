// From OK in the bit-rate dialog to the main window ticking, on tools/sim_bench (two devices
// and a keypad behind the simulated Koralink adapter) through the real libKORALINK.so: a
// fixed rate and Auto. Beside the total stand the waits the protocol fixes (the enumeration's
// last 50 ms read, keypad discovery's 3 x 200 ms and its 100 ms read, 110 ms per silent rate
// of the autodetection); the difference is what the program adds. Goal: at most 0.5 s.
#include "compact/kestrel_desk_timer.h"
#include "compact/kestrel_desk_window.h"
#include "core/communication.h"
#include "foundation/icon_registry.h"
#include "foundation/prompt.h"
#include "platform/folders.h"
#include "support/silent_prompt.h"

#include "sim_bench_process.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

bool startToolkit()
{
    static bool started = [] {
        static int argc = 1;
        static char name[] = "bench_start_up";
        static char* argv[] = {name, nullptr};
        wxApp::SetInstance(new wxApp);
        if (!wxEntryStart(argc, argv))
            return false;
        wxTheApp->CallOnInit();
        char self[4096] = {};
        const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
        const std::string path = n > 0 ? std::string(self, size_t(n)) : std::string("./x");
        eFolders::setProgramFolder(wxString::FromUTF8(path.substr(0, path.rfind('/'))));
        wxInitAllImageHandlers();
        theIconRegistry.registerAll();
        static eSilentPrompt quiet;
        installPrompt(&quiet);
        return true;
    }();
    return started;
}

void okToTicking(benchmark::State& state, bool autodetect)
{
    if (!startToolkit()) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    // Enumeration's last read, keypad discovery's three pauses and its read; Auto at 500 kbit/s
    // listens 110 ms at 1 Mbit/s first.
    const double fixedWaits = 0.050 + 3 * 0.200 + 0.100 + (autodetect ? 0.110 : 0.0);
    double total = 0;
    int devices = 0;
    for (auto _ : state) {
        // A fresh bench each time: a closed port of the simulated adapter keeps what the bus
        // sent meanwhile, which a real adapter would not.
        eSimBenchProcess bench({"--rate", "500"});
        if (bench.link.empty()) {
            state.SkipWithError("sim_bench did not start");
            break;
        }
        setenv("KORALINK_PORT", bench.link.c_str(), 1);
        eCommunication comm;
        eKestrelDeskWindow window(nullptr, "2.5", comm);
        bool offline = false;
        const auto start = std::chrono::steady_clock::now();
        window.build(autodetect, offline, 1);
        const bool ticking = window.getTimer()->IsRunning();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
        devices = int(window.getDevices().size() + window.getKeypads().size());
        if (!ticking || offline) {
            state.SkipWithError("the window did not come online");
            break;
        }
        window.getTimer()->Stop();
        comm.releaseAdapters();
    }
    const double mean = state.iterations() ? total / double(state.iterations()) : 0;
    state.counters["total_s"] = mean;
    state.counters["fixed_waits_s"] = fixedWaits;
    state.counters["difference_s"] = mean - fixedWaits;
    state.counters["difference_per_goal_0.5s"] = (mean - fixedWaits) / 0.5;
    state.counters["devices_and_keypads"] = devices;
}

void BM_OkToTickingFixedRate(benchmark::State& state) { okToTicking(state, false); }
void BM_OkToTickingAuto(benchmark::State& state) { okToTicking(state, true); }

} // namespace

BENCHMARK(BM_OkToTickingFixedRate)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OkToTickingAuto)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
