// Frame intake through the program's own path: eCommunication::read over the PEAK and Kvaser
// connectors, whose vendor libraries are our fakes (tests/support/fakes) delivering 8-byte
// frames as fast as asked. Yardstick: a 1 Mbit/s bus carries about 9,000 frames/s of 8 data
// bytes (about 21,000 of none); "bus_ratio" is our rate over the 8-byte figure (printed as a
// rate: "1.9k/s" means 1,900 times what the bus can carry). The fakes' own cost is part of the
// figure, as a driver's would be. Not measured here: the Koralink connector's read from the
// library's receive queue.
#include "can/kvaser/kvaser_connector.h"
#include "can/pcan/peak_connector.h"
#include "core/communication.h"
#include "support/fake_adapter_libraries.h"

#include <benchmark/benchmark.h>
#include <wx/log.h>

#include <climits>
#include <cstdlib>
#include <string>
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

void readThrough(benchmark::State& state, UsbInterface& connector)
{
    eCommunication comm;
    comm.addConnectorInFront(&connector);
    comm.connectAdapter();
    if (!comm.isAdapterOpen()) {
        state.SkipWithError("the connector did not open");
        return;
    }
    const int batch = int(state.range(0));
    const size_t count = static_cast<size_t>(batch);
    std::vector<uint8_t> data(8 * count);
    std::vector<uint32_t> ids(count);
    std::vector<eCanFrameInfo> infos(count);
    int64_t frames = 0;
    for (auto _ : state) {
        int n = 0;
        comm.read(data.data(), batch, false, 20, &n, ids.data(), infos.data(), nullptr);
        if (n != batch) {
            state.SkipWithError("the connector delivered fewer frames than asked");
            break;
        }
        frames += n;
        benchmark::DoNotOptimize(data.data());
        benchmark::DoNotOptimize(infos.data());
    }
    state.SetItemsProcessed(frames);
    state.counters["frames_per_s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["bus_8_byte_frames_per_s"] = busFramesPerSecond8;
    state.counters["bus_0_byte_frames_per_s"] = busFramesPerSecond0;
    state.counters["bus_ratio"] =
        benchmark::Counter(double(frames) / busFramesPerSecond8, benchmark::Counter::kIsRate);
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

} // namespace

BENCHMARK(peakIntake)->Arg(1)->Arg(8)->Arg(64)->ArgName("batch");
BENCHMARK(kvaserIntake)->Arg(1)->Arg(8)->Arg(64)->ArgName("batch");
