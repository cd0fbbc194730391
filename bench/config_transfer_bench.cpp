// Uploading and reading a full configuration (30 KB of variables, the tables grown to about
// 32 KB, names to about 9 KB, the log requests) with the simulated device on the simulated bus,
// charging wire time at 1 Mbit/s, in virtual time. Beside each the bus time of every frame
// exchanged: "x bus" = transfer time / bus time (goal 1.1 or less; 1.3 with 256-byte pieces).
#include "full/deviceservices/configuration_transfer.h"
#include "model/memorymap/memory_map.h"
#include "shipped_definition.h"
#include "support/core/full_device_rig.h"
#include "support/core/sim_device_config.h"
#include "support/core/sim_device_image.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// The shipped definition with its areas filled: every table grown while the area takes it,
// every symbol named with 31 characters, the variables used to the end of their area, a few
// channels logged.
bool prepareFullConfiguration()
{
    static bool ready = [] {
        if (!loadShippedDefinition())
            return false;
        eMemoryMap& m = g_memoryMap;
        m.tablesQuota = 0x8000;
        m.variableQuota = 0x7800;
        m.namesQuota = 0x2400;
        for (int32_t i = 0; i < m.tables.getCount() && m.working().tablesSize() < 0x7C00; ++i)
            if (m.tables[i].header)
                m.resizeTable(i, 32, 32, wxString());
        for (int32_t s = 0; s < m.symbolCount && m.namesUsed < 0x2300; ++s)
            m.setSymbolName(s, wxString::Format("a rather long channel name %04d", s));
        m.variablesUsed = 0x7800;
        for (int c = 1; c < 200; c += 3)
            m.setChannelFrequency(uint16_t(c), 0x7712);
        return true;
    }();
    return ready;
}

struct eBenchRig {
    eBenchRig()
    {
        rig.bus.chargeWireTime(true);
        connected = rig.connect();
        rig.comm.setConnected(true);
    }
    double busNs() const
    {
        double ns = 0;
        for (const char* sender : {"SIMBUS", "fulldev"})
            for (const auto& e : rig.bus.framesFrom(sender))
                ns += double(eSimulatedBus::wireTimeNs(e.frame, canSpeed1M));
        return ns;
    }
    eFullDeviceRig rig;
    eSimDeviceImage image{rig.device};
    eSimDeviceConfig config{rig.device, image};
    bool connected = false;
};

// Runs the transfer once per iteration and reports it beside the bus time of its frames.
template <class Transfer>
void measure(benchmark::State& state, eBenchRig& b, const char* failure, Transfer transfer)
{
    double virtualNs = 0, busNs = 0;
    for (auto _ : state) {
        b.rig.bus.clearLog();
        const uint64_t start = b.rig.clock.clock.nowNs();
        if (!transfer()) {
            state.SkipWithError(failure);
            break;
        }
        virtualNs += double(b.rig.clock.clock.nowNs() - start);
        busNs += b.busNs();
    }
    const double n = double(state.iterations());
    state.counters["virtual ms"] = virtualNs / n / 1e6;
    state.counters["bus ms"] = busNs / n / 1e6;
    state.counters["x bus"] = busNs > 0 ? virtualNs / busNs : 0;
    state.counters["tables B"] = double(g_memoryMap.working().tablesSize());
    state.counters["names B"] = double(g_memoryMap.namesUsed);
}

void uploadFullConfiguration(benchmark::State& state)
{
    if (!prepareFullConfiguration()) {
        state.SkipWithError("shipped definition missing (KESTREL_BIN_DIR)");
        return;
    }
    eBenchRig b;
    if (!b.connected) {
        state.SkipWithError("not connected");
        return;
    }
    measure(state, b, "upload failed", [&] { return sendAllDataToJQT(g_memoryMap, b.rig.comm, b.rig.transport); });
}

void readFullConfiguration(benchmark::State& state)
{
    if (!prepareFullConfiguration()) {
        state.SkipWithError("shipped definition missing (KESTREL_BIN_DIR)");
        return;
    }
    eBenchRig b;
    b.rig.adapter.maxTransferSize = int(state.range(0));
    if (!b.connected || !sendAllDataToJQT(g_memoryMap, b.rig.comm, b.rig.transport)) {
        state.SkipWithError("not connected");
        return;
    }
    measure(state, b, "read failed", [&] { return readAllDataToTransfer(g_memoryMap, b.rig.comm, b.rig.transport); });
}

} // namespace

BENCHMARK(uploadFullConfiguration)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(readFullConfiguration)->Arg(61440)->Arg(256)->Iterations(3)->Unit(benchmark::kMillisecond);
