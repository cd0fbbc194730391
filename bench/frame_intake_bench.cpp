// Frame intake through the program's own path, eCommunication::read:
// - over the PEAK and Kvaser connectors, whose vendor libraries are our fakes
//   (tests/support/fakes) delivering 8-byte frames as fast as asked; the fakes' own cost is
//   part of the figure, as a driver's would be;
// - over the Koralink connector from libKORALINK.so's receive queue: before each round the
//   simulated adapter (tests/peers/koralink_adapter.py, on a pseudo-terminal) sends a batch
//   of frames, which the library's worker sorts into its queue while the clock is stopped;
//   the round reads them out. A frame still on its way when the round starts is waited for
//   within the round, so the figure is a lower bound of the queue read.
// Yardstick: a 1 Mbit/s bus carries about 9,000 frames/s of 8 data bytes (about 21,000 of
// none); "bus_ratio" is our rate over the 8-byte figure (printed as a rate: "1.9k/s" means
// 1,900 times what the bus can carry).
#include "can/koralink/koralink_connector.h"
#include "can/kvaser/kvaser_connector.h"
#include "can/pcan/peak_connector.h"
#include "core/communication.h"
#include "support/fake_adapter_libraries.h"
#include "support/koralink_adapter_peer.h"

#include <benchmark/benchmark.h>
#include <wx/log.h>

#include <chrono>
#include <climits>
#include <functional>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The loader reads LD_LIBRARY_PATH at process start only: run again with the fakes' folder.
__attribute__((constructor)) void useTheFakeLibraries(int, char** argv)
{
    if (std::getenv("KESTREL_BENCH_FAKES"))
        return;
    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return;
    std::string folder(self, size_t(n));
    folder = folder.substr(0, folder.rfind('/'));
    setenv("LD_LIBRARY_PATH", (folder + "/../bench-fakes").c_str(), 1);
    setenv("KESTREL_BENCH_FAKES", "1", 1);
    execv(self, argv);
}

constexpr double busFramesPerSecond8 = 9000;
constexpr double busFramesPerSecond0 = 21000;

void countersOf(benchmark::State& state, int64_t frames)
{
    state.SetItemsProcessed(frames);
    state.counters["frames_per_s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["bus_8_byte_frames_per_s"] = busFramesPerSecond8;
    state.counters["bus_0_byte_frames_per_s"] = busFramesPerSecond0;
    state.counters["bus_ratio"] =
        benchmark::Counter(double(frames) / busFramesPerSecond8, benchmark::Counter::kIsRate);
}

// Reads batches of the benchmark's size through comm until the benchmark ends. Before each
// round, with the clock stopped, feed (when given) sends that round's frames.
void readBatches(benchmark::State& state, eCommunication& comm, int timeoutMs,
                 const std::function<bool(int batch)>& feed = {})
{
    const int batch = int(state.range(0));
    const size_t count = static_cast<size_t>(batch);
    std::vector<uint8_t> data(8 * count);
    std::vector<uint32_t> ids(count);
    std::vector<eCanFrameInfo> infos(count);
    int64_t frames = 0;
    for (auto _ : state) {
        if (feed) {
            state.PauseTiming();
            const bool fed = feed(batch);
            state.ResumeTiming();
            if (!fed) {
                state.SkipWithError("the frames could not be sent");
                break;
            }
        }
        int n = 0;
        comm.read(data.data(), batch, false, timeoutMs, &n, ids.data(), infos.data(), nullptr);
        if (n != batch) {
            state.SkipWithError("the connector delivered fewer frames than asked");
            break;
        }
        frames += n;
        benchmark::DoNotOptimize(data.data());
        benchmark::DoNotOptimize(infos.data());
    }
    countersOf(state, frames);
}

void readThrough(benchmark::State& state, UsbInterface& connector)
{
    eCommunication comm;
    comm.addConnectorInFront(&connector);
    comm.connectAdapter();
    if (!comm.isAdapterOpen()) {
        state.SkipWithError("the connector did not open");
        return;
    }
    readBatches(state, comm, 20);
    comm.clearConnectorsInFront();
}

void peakIntake(benchmark::State& state)
{
    wxLogNull quiet;  // the connectors' "Loading ..." lines
    eFakePcanBasic fake;
    if (!fake.loaded()) {
        state.SkipWithError("the fake libpcanbasic.so was not found in bench-fakes");
        return;
    }
    fake.reset();
    fake.addChannel(0x51);  // PCAN-USB bus 1
    fake.queueFrame(21, 0, 8, {1, 2, 3, 4, 5, 6, 7, 8}, 0, 0, 0, -1);
    PeakConnector peak;
    readThrough(state, peak);
}

void kvaserIntake(benchmark::State& state)
{
    wxLogNull quiet;
    eFakeCanlib fake;
    if (!fake.loaded()) {
        state.SkipWithError("the fake libcanlib.so.1 was not found in bench-fakes");
        return;
    }
    fake.reset();
    fake.setChannels(1);
    fake.queueFrame(21, {1, 2, 3, 4, 5, 6, 7, 8}, 8, 0x2 /* standard */, 0, -1);
    KvaserConnector kvaser;
    readThrough(state, kvaser);
}

void koralinkIntake(benchmark::State& state)
{
    wxLogNull quiet;
    setenv("KESTREL_SOURCE_DIR", KESTREL_SOURCE_DIR_DEFAULT, 0);
    static char root[] = "/tmp/frame-intake-bench-XXXXXX";
    static const bool haveRoot = mkdtemp(root) != nullptr;
    if (haveRoot) {
        setenv("KESTREL_TEST_ROOT", root, 0);
        // The connector writes the library's log into the per-user folder.
        setenv("KESTREL_DOCUMENTS_DIR", root, 1);
        setenv("KESTREL_DATA_DIR", root, 1);  // no adapter firmware shipped: nothing to offer
    }
    eKoralinkAdapterPeer::Options options;
    options.firmware = "15.1.0";  // the shipped firmware: no update offer
    eKoralinkAdapterPeer adapter(options);
    if (!adapter.running()) {
        state.SkipWithError("the simulated adapter did not start");
        return;
    }
    setenv("KORALINK_PORT", adapter.link().c_str(), 1);
    KoralinkConnector koralink;
    if (!koralink.isBound()) {
        state.SkipWithError("libKORALINK.so not found beside the benchmark");
        return;
    }
    eCommunication comm;
    comm.addConnectorInFront(&koralink);
    comm.connectAdapter();
    if (comm.activeConnector() != &koralink || !comm.isAdapterOpen()) {
        state.SkipWithError("the Koralink connector did not open");
        return;
    }
    comm.setFilter(0, 0xFFFFFFFFu);
    readBatches(state, comm, 1000, [&adapter](int batch) {
        if (adapter.command("inject id=0x15 data=0102030405060708 count=" + std::to_string(batch)) != "ok")
            return false;
        // About 21 bytes a frame through the pseudo-terminal, sorted by the library's worker.
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + batch / 50));
        return true;
    });
    comm.clearConnectorsInFront();
    unsetenv("KORALINK_PORT");
}

} // namespace

BENCHMARK(koralinkIntake)->Arg(64)->Arg(512)->ArgName("batch")->Iterations(40)->UseRealTime();
BENCHMARK(peakIntake)->Arg(1)->Arg(8)->Arg(64)->ArgName("batch");
BENCHMARK(kvaserIntake)->Arg(1)->Arg(8)->Arg(64)->ArgName("batch");
