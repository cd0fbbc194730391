// KestrelDesk at idle on tools/sim_bench at 500 kbit/s: three devices stream their channel
// frames (about 420 frames/s) while nobody touches the window. Its CPU share over a fixed span,
// measured beside a bare toolkit window (idle_reference_window) running at the same time, as an
// absolute share of one core and as a ratio. The bus log gives the frame rate of that span.
// Goal: at most 5 % of a core, whatever the frame rate.
#include "sim_bench_process.h"
#include "x_windows.h"

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* bitRateDialogTitle =
    "Zentravol Kestrel Desk v2.5            (c) Zentravol, for Zentravol devices";
constexpr const char* mainWindowTitle = "Zentravol Kestrel Desk: 500 kbps";
constexpr const char* referenceTitle = "Idle reference window";
constexpr double settleSeconds = 3.0;
constexpr double spanSeconds = 10.0;

bool waitForWindow(Display* display, const char* title, bool exact, int seconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (windowTitled(display, title, exact))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// CPU time of a whole process (all its threads) in seconds; negative when it cannot be read.
double processCpuSeconds(pid_t pid)
{
    clockid_t clock = 0;
    timespec t{};
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &t) != 0)
        return -1;
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

uint64_t linesIn(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    uint64_t lines = 0;
    for (std::istreambuf_iterator<char> c(in), end; c != end; ++c)
        lines += *c == '\n';
    return lines;
}

// Both programs end with the object, then their folder.
struct eRun {
    pid_t program = -1;
    pid_t reference = -1;
    std::string home;
    ~eRun()
    {
        stopBenchProcess(program, SIGKILL);
        stopBenchProcess(reference, SIGKILL);
        if (!home.empty())
            std::filesystem::remove_all(home);
    }
};

void BM_CompactWindowIdleCpu(benchmark::State& state)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    // Windows come and go while the list is read: a window gone is no error.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    double programShare = 0, referenceShare = 0, framesPerSecond = 0;
    for (auto _ : state) {
        eRun run;
        run.home = std::filesystem::temp_directory_path() / ("bench-idle-" + std::to_string(getpid()));
        std::filesystem::remove_all(run.home);
        std::filesystem::create_directories(run.home + "/documents");
        const std::string busLog = run.home + "/bus.log";
        eSimBenchProcess bench({"--rate", "500", "--bus-log", busLog});
        if (bench.link.empty()) {
            state.SkipWithError("sim_bench did not start");
            break;
        }
        const std::vector<std::string> env = {"KORALINK_PORT=" + bench.link, "HOME=" + run.home,
                                              "XDG_CONFIG_HOME=" + run.home + "/config",
                                              "KESTREL_DOCUMENTS_DIR=" + run.home + "/documents", "GDK_BACKEND=x11"};
        run.program = spawnBenchProcess({benchBinFolder() + "/KestrelDesk"}, env, -1);
        run.reference = spawnBenchProcess({benchBinFolder() + "/idle_reference_window"}, env, -1);
        if (run.program < 0 || run.reference < 0) {
            state.SkipWithError("KestrelDesk or the reference window did not start");
            break;
        }
        // Enter takes Auto in the bit-rate dialog; pressed again while the dialog is still
        // there (a key that arrives before it takes input is lost).
        if (!waitForWindow(display, bitRateDialogTitle, true, 30)) {
            state.SkipWithError("the bit-rate dialog did not come");
            break;
        }
        bool online = false;
        for (int attempt = 0; attempt < 10 && !online; ++attempt) {
            if (const Window dialog = windowTitled(display, bitRateDialogTitle, true)) {
                const std::string key = "xdotool windowfocus --sync " + std::to_string(dialog) + " key Return";
                if (std::system(key.c_str()) != 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            online = waitForWindow(display, mainWindowTitle, false, 6);
        }
        if (!online || !waitForWindow(display, referenceTitle, true, 10)) {
            state.SkipWithError("the window did not come up online at 500 kbps beside the reference");
            break;
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(settleSeconds));

        const auto start = std::chrono::steady_clock::now();
        const double program0 = processCpuSeconds(run.program), reference0 = processCpuSeconds(run.reference);
        const uint64_t frames0 = linesIn(busLog);
        std::this_thread::sleep_for(std::chrono::duration<double>(spanSeconds));
        const double program1 = processCpuSeconds(run.program), reference1 = processCpuSeconds(run.reference);
        const uint64_t frames1 = linesIn(busLog);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (program0 < 0 || program1 < 0 || reference0 < 0 || reference1 < 0) {
            state.SkipWithError("a process ended during the measurement");
            break;
        }
        state.SetIterationTime(seconds);
        programShare = 100.0 * (program1 - program0) / seconds;
        referenceShare = 100.0 * (reference1 - reference0) / seconds;
        framesPerSecond = double(frames1 - frames0) / seconds;
        if (framesPerSecond < 200) {
            state.SkipWithError("the bench did not stream its frames (fewer than 200 a second)");
            break;
        }
    }
    XCloseDisplay(display);
    state.counters["kestrel_cpu_pct"] = programShare;
    state.counters["reference_cpu_pct"] = referenceShare;
    state.counters["kestrel_minus_reference_pct"] = programShare - referenceShare;
    // A bare window may cost less than the clock resolves: the ratio is taken to 0.1 %.
    state.counters["ratio_to_reference"] = programShare / std::max(referenceShare, 0.1);
    state.counters["kestrel_per_goal_5pct"] = programShare / 5.0;
    state.counters["bus_frames_per_s"] = framesPerSecond;
}

} // namespace

BENCHMARK(BM_CompactWindowIdleCpu)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
