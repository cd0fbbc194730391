// From exec of KestrelDeskFull to its frame shown and connected ("... Device name: ..." in the
// title), on tools/sim_bench --full (the bench's full-front-end device behind the simulated
// Koralink adapter) through the real libKORALINK.so. Beside the total stand the waits the
// program is given: the start-up splash's 1,000 ms, the 10 ms pause before the enumeration and
// the enumeration's last 50 ms read. The difference is what the program adds. Goal: at most
// 0.5 s. Measured for KestrelDeskFull and each family program: the family byte is read at run
// time, and a family's extra menus, panes and status panes must not cost more. The bench's
// device is known and in factory state: the restore question's time on screen is left out.
#include "sim_bench_process.h"
#include "x_windows.h"

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

void BM_ExecToFrameConnected(benchmark::State& state, const char* executable)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    // Windows come and go while the list is read: a window gone is no error.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const double givenWaits = 1.000 + 0.010 + 0.050;
    double total = 0;
    for (auto _ : state) {
        eSimBenchProcess bench({"--full"});
        if (bench.link.empty()) {
            state.SkipWithError("sim_bench did not start");
            break;
        }
        const std::string home = std::filesystem::temp_directory_path() / ("bench-full-" + std::to_string(getpid()));
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home + "/documents/KestrelDesk");
        // The bench's device is known (no naming question); its factory state still asks
        // whether to restore: that question's time on screen is the user's, not the program's.
        {
            std::ofstream devices(home + "/documents/KestrelDesk/devices.xml");
            devices << "<devices version=\"1.0\"><device deviceID=\"1234-5673\" deviceName=\"Bench\" "
                       "upgradePromptDesk=\"\"/></devices>\n";
        }
        double answering = 0;
        const auto start = std::chrono::steady_clock::now();
        const pid_t program = spawnBenchProcess({benchBinFolder() + "/" + executable},
                                        {"KORALINK_PORT=" + bench.link, "HOME=" + home, "XDG_CONFIG_HOME=" + home,
                                         "KESTREL_DOCUMENTS_DIR=" + home + "/documents", "GDK_BACKEND=x11"},
                                        -1);
        bool shown = false;
        while (!shown && std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
            shown = windowTitled(display, "Zentravol Kestrel Desk. Device name: ") != 0;
            if (const Window question = shown ? 0 : windowTitled(display, "Zentravol Kestrel Desk", true)) {
                const auto asked = std::chrono::steady_clock::now();
                const std::string answer = "xdotool windowfocus --sync " + std::to_string(question) + " key Return";
                for (int i = 0; i < 50 && windowTitled(display, "Zentravol Kestrel Desk", true) == question; ++i) {
                    if (std::system(answer.c_str()) != 0)
                        std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
                answering += std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
            }
            if (!shown)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() - answering;
        stopBenchProcess(program, SIGKILL);
        std::filesystem::remove_all(home);
        if (!shown) {
            state.SkipWithError("the frame did not come up connected");
            break;
        }
        state.SetIterationTime(seconds);
        total += seconds;
    }
    XCloseDisplay(display);
    const double mean = state.iterations() ? total / double(state.iterations()) : 0;
    state.counters["total_s"] = mean;
    state.counters["given_waits_s"] = givenWaits;
    state.counters["difference_s"] = mean - givenWaits;
    state.counters["difference_per_goal_0.5s"] = (mean - givenWaits) / 0.5;
}

} // namespace

BENCHMARK_CAPTURE(BM_ExecToFrameConnected, KestrelDeskFull, "KestrelDeskFull")
    ->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExecToFrameConnected, KestrelDeskFull_kvq, "KestrelDeskFull-kvq")
    ->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExecToFrameConnected, KestrelDeskFull_zdx, "KestrelDeskFull-zdx")
    ->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExecToFrameConnected, KestrelDeskFull_jqt, "KestrelDeskFull-jqt")
    ->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
