// Packets and buffer requests of the full front end through the transport, on the simulated
// bus with the simulated device answering in virtual time: what is measured is the program's
// CPU time, no bus time. Read the frame rate beside the bus: about 9,000 8-byte frames per
// second at 1 Mbit/s ("x bus" = frames per CPU second / 9,000; the goal is 20 or more, and
// the same for every size).
#include "core/transport.h"
#include "support/core/full_device_rig.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr double busFramesPerSecond = 9000.0;

// The settings the device choice reads need the toolkit.
void initToolkit() { static wxInitializer init; }

void report(benchmark::State& state, int64_t framesPerExchange)
{
    const double frames = double(framesPerExchange) * double(state.iterations());
    state.counters["frames/s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["x bus"] = benchmark::Counter(frames / busFramesPerSecond, benchmark::Counter::kIsRate);
    state.counters["frames"] = double(framesPerExchange);
}

void sendPacket(benchmark::State& state)
{
    initToolkit();
    const int payload = int(state.range(0));
    eFullDeviceRig rig;
    if (!rig.connect()) {
        state.SkipWithError("no device");
        return;
    }
    std::vector<uint8_t> data(size_t(payload - 7), 0x5A);
    for (auto _ : state) {
        ePacketBuffer p;
        p.beginItem(0x97);
        p.addU16(0);
        p.addU16(uint16_t(data.size()));
        p.addBytes(data.data(), data.size());
        p.endItem();
        if (!rig.transport.sendPacket(p, 1)) {
            state.SkipWithError("packet failed");
            break;
        }
        rig.bus.clearLog();
    }
    report(state, (payload + 7 + 7) / 8 + 1);
}

void requestBuffer(benchmark::State& state)
{
    initToolkit();
    const int size = int(state.range(0));
    eFullDeviceRig rig;
    if (!rig.connect()) {
        state.SkipWithError("no device");
        return;
    }
    rig.device.setBuffer(0x40, std::vector<uint8_t>(size_t(size), 0x3C));
    std::vector<uint8_t> dest(static_cast<size_t>(size));
    for (auto _ : state) {
        if (!rig.transport.requestBuffer(0x40, dest.data(), 0, uint16_t(size), uint16_t(size))) {
            state.SkipWithError("request failed");
            break;
        }
        rig.bus.clearLog();
    }
    report(state, 2 + (size + 7) / 8);
}

} // namespace

BENCHMARK(sendPacket)->Arg(8)->Arg(512)->Arg(4096)->Arg(10233);
BENCHMARK(requestBuffer)->Arg(8)->Arg(512)->Arg(4096)->Arg(61440);
