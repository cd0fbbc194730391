// Frames per second and CPU time per frame through libKORALINK (loaded with dlopen, as the
// program loads it) to the simulated adapter on a pseudo-terminal. The rate is bounded by the
// pseudo-terminal and the Python simulator behind it, not by a CAN bus: it shows the
// library's own cost, not what a real adapter reaches. Only frames whose write succeeded
// are counted.
#include "koralink.h"

#include "support/koralink_adapter_peer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include <dlfcn.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The library handle is neither kept nor closed, so the five pointers stay valid until the process
// ends. They may be called only when ok is true.
struct eLibrary {
    int (*initialize)(int, int) = nullptr;
    int (*uninitialize)() = nullptr;
    int (*write)(const KoralinkCanMessage*) = nullptr;
    int (*waitWriteFinish)(int) = nullptr;
    int (*read)(KoralinkCanMessage*, uint32_t*, uint8_t*) = nullptr;
    bool ok = false;

    eLibrary()
    {
        char self[4096] = {};
        // readlink adds no terminator, so the string is built from the returned length. On failure
        // (-1) the folder becomes ".", which the cut at the last slash leaves whole; "/opt/b/run"
        // becomes "/opt/b".
        const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
        std::string folder = n > 0 ? std::string(self, size_t(n)) : std::string(".");
        folder = folder.substr(0, folder.rfind('/'));
        // RTLD_NOW binds the library's functions here, so an unresolved one fails the load and no
        // binding cost falls into the timed loop.
        void* handle = dlopen((folder + "/libKORALINK.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return;
        initialize = reinterpret_cast<int (*)(int, int)>(dlsym(handle, "KORALINK_initialize"));
        uninitialize = reinterpret_cast<int (*)()>(dlsym(handle, "KORALINK_uninitialize"));
        write = reinterpret_cast<int (*)(const KoralinkCanMessage*)>(dlsym(handle, "KORALINK_write"));
        waitWriteFinish = reinterpret_cast<int (*)(int)>(dlsym(handle, "KORALINK_waitWriteFinish"));
        read = reinterpret_cast<int (*)(KoralinkCanMessage*, uint32_t*, uint8_t*)>(dlsym(handle, "KORALINK_read"));
        ok = initialize && uninitialize && write && waitWriteFinish && read;
    }
};

// User plus system time of all threads in this process; child processes are not included. 1.25 s
// user and 0.5 s system give 1.75.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Batches of frames written and waited for, with the adapter's buffer of 2000 bytes.
void framesToTheAdapter(benchmark::State& state, const char* firmware)
{
    static eLibrary library;
    if (!library.ok) {
        state.SkipWithError("libKORALINK.so not found beside the benchmark");
        return;
    }
    setenv("KESTREL_SOURCE_DIR", KORALINK_BENCH_SOURCE_DIR, 0);
    // mkdtemp writes the chosen name into this array, so it must be writable, and static so that
    // later calls reuse the same folder.
    static char root[] = "/tmp/koralink-bench-XXXXXX";
    static const bool haveRoot = mkdtemp(root) != nullptr;
    if (haveRoot)
        setenv("KESTREL_TEST_ROOT", root, 0);
    eKoralinkAdapterPeer::Options options;
    options.firmware = firmware;
    eKoralinkAdapterPeer peer(options);
    // Overwrites, unlike the settings above: each call builds a new peer, and an earlier peer's
    // link must not remain.
    setenv("KORALINK_PORT", peer.link().c_str(), 1);
    if (!peer.running() || library.initialize(KORALINK_SPEED_1M, KORALINK_API_VERSION) != KORALINK_STAT_OK) {
        state.SkipWithError("simulated adapter did not answer");
        return;
    }
    const int batch = int(state.range(0));
    KoralinkCanMessage frame{};
    frame.id = 0x123;
    frame.dlc = 8;
    long frames = 0;
    long refused = 0;
    const double cpuStart = cpuSeconds();
    for (auto _ : state) {
        for (int i = 0; i < batch; ++i) {
            // The byte wraps in batches above 256: frame 256 carries 0 again.
            frame.data[0] = uint8_t(i);
            if (library.write(&frame) == KORALINK_STAT_OK)
                ++frames;
            else
                ++refused;
        }
        // Waiting inside the loop makes an iteration last until the whole batch is reported
        // finished. A failure breaks rather than returns, so uninitialize still runs.
        if (library.waitWriteFinish(10000) != KORALINK_STAT_OK) {
            state.SkipWithError("write-finished not acknowledged");
            break;
        }
    }
    state.counters["refused_writes"] = double(refused);
    // Read before uninitialize, so closing is not charged to the frames.
    const double cpu = cpuSeconds() - cpuStart;
    state.counters["frames_per_s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    // CPU spent on refused writes is included, though only accepted frames divide it: 0.5 s over
    // 100,000 frames gives 5.
    state.counters["cpu_us_per_frame"] = frames ? cpu * 1e6 / double(frames) : 0.0;
    library.uninitialize();
}

void newestPacing(benchmark::State& state) { framesToTheAdapter(state, "15.0.0"); }
void middlePacing(benchmark::State& state) { framesToTheAdapter(state, "1.2.0"); }

} // namespace

// The argument is the batch size, so 1 waits after every frame. Real time makes the frame rate
// count time spent blocked.
BENCHMARK(newestPacing)->Arg(1)->Arg(100)->Arg(1000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(middlePacing)->Arg(100)->Arg(1000)->UseRealTime()->Unit(benchmark::kMillisecond);
