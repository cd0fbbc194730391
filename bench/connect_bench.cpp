// From a device found to CONNECTED: enumeration, select, the checks after connecting and the
// read of a 32 KiB configuration, on the simulated bus charging wire time at 500 kbit/s, in
// virtual time. Beside it the bus time of the frames exchanged: "x bus" = connect time / bus
// time (the goal is 1.3 or less).
#include "full/deviceservices/connect_checks.h"
#include "core/comm_thread.h"
#include "core/transport.h"
#include "support/core/full_device_rig.h"
#include "support/connect_host_stub.h"
#include "support/silent_prompt.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>

#include <vector>

namespace {

// The frame and model: every answer leads to CONNECTED; the configuration read is the 32 KiB
// tables block of the device.
struct eBenchHost : eStubConnectHost {
    eTransport* transport = nullptr;
    std::vector<uint8_t> image = std::vector<uint8_t>(32768);
    bool readAllDataToTransfer() override
    {
        return transport->requestBufferChunked(0x41, image.data(), 0, uint32_t(image.size()), 1, 61440);
    }
};

void connectToConnected(benchmark::State& state)
{
    static wxInitializer init;
    eSilentPrompt prompt;
    installPrompt(&prompt);
    eFullDeviceRig rig;
    rig.bus.chargeWireTime(true);
    rig.device.speedCode = canSpeed500k;
    rig.adapter.setSpeed(canSpeed500k);
    rig.device.setBuffer(0x41, std::vector<uint8_t>(32768, 0x5A));
    eBenchHost host;
    host.equalsReference = true;
    host.transport = &rig.transport;
    eConnectChecks checks(rig.comm, rig.transport, host);
    double connectNs = 0, busNs = 0;
    for (auto _ : state) {
        rig.bus.clearLog();
        rig.comm.setConnected(false);
        const uint64_t start = rig.clock.clock.nowNs();
        if (!rig.connect() || !checks.afterConnect(nullptr, true) || !rig.comm.isConnected()) {
            state.SkipWithError("not connected");
            break;
        }
        connectNs += double(rig.clock.clock.nowNs() - start);
        for (const auto& e : rig.bus.framesFrom("SIMBUS"))
            busNs += double(eSimulatedBus::wireTimeNs(e.frame, canSpeed500k));
        for (const auto& e : rig.bus.framesFrom("fulldev"))
            busNs += double(eSimulatedBus::wireTimeNs(e.frame, canSpeed500k));
    }
    installPrompt(nullptr);
    const double n = double(state.iterations());
    state.counters["connect ms"] = connectNs / n / 1e6;
    state.counters["bus ms"] = busNs / n / 1e6;
    state.counters["x bus"] = busNs > 0 ? connectNs / busNs : 0;
}

} // namespace

BENCHMARK(connectToConnected)->Iterations(5)->Unit(benchmark::kMillisecond);
