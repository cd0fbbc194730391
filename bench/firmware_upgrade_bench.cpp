// Programming a 1 MiB firmware image and the KVQ family's data images into the simulated
// device's bootloader, on the simulated bus charging wire time at 1 Mbit/s, in virtual time.
// Beside it the bus time of every frame exchanged: "x bus" = programming time / bus time (the
// goal is 1.1 or less); and the CPU time per page beside the bus time per page: "cpu/bus"
// (the goal is below 0.01).
#include "full/deviceservices/firmware_upgrader.h"
#include "model/memorymap/memory_map.h"
#include "support/core/firmware_file_builder.h"
#include "support/core/full_device_rig.h"
#include "support/core/sim_bootloader.h"
#include "support/silent_prompt.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <unistd.h>

namespace {

uint64_t threadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return uint64_t(t.tv_sec) * 1000000000u + uint64_t(t.tv_nsec);
}

void upgradeOneMebibyte(benchmark::State& state)
{
    static wxInitializer init;
    eSilentPrompt prompt;
    installPrompt(&prompt);
    char folder[] = "/tmp/kestrel-upgrade-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no folder");
        return;
    }
    const std::string file = std::string(folder) + "/KESTREL_84_5.bin";
    eFirmwareFileBuilder f;
    f.architecture = 2;
    f.firmwareVersion = 845;
    f.image = eFirmwareFileBuilder::pattern(1048576);
    f.writeTo(file);

    eMemoryMap& m = g_memoryMap;
    m.variableQuota = 0x7000;
    m.tablesQuota = 0x4000;
    m.namesQuota = 0x1000;
    m.variablesUsed = 0x6000;
    m.namesUsed = 0x0800;
    m.working().textureBankSize = 0;

    eFullDeviceRig rig;
    rig.bus.chargeWireTime(true);
    eSimBootloader boot(rig.device);
    if (!rig.connect()) {
        state.SkipWithError("not connected");
        return;
    }
    rig.comm.setConnected(true);
    boot.inBootloader = true;
    eFirmwareUpgrader upgrader(eFamilyBuild{true, false, false});
    upgrader.configurationVersion = 84;
    if (!upgrader.loadFirmwareFile(wxString::FromUTF8(file), eFirmwareUpgrader::upgradeTarget())) {
        state.SkipWithError("firmware file refused");
        return;
    }
    double virtualNs = 0, busNs = 0, cpuNs = 0, pages = 0;
    for (auto _ : state) {
        rig.bus.clearLog();
        boot.pages.clear();
        const uint64_t start = rig.clock.clock.nowNs();
        const uint64_t cpuStart = threadCpuNs();
        eFirmwareUpgraderWorker worker(rig.transport, upgrader.family, 84);
        if (!upgrader.programFirmware(worker, "Programming", nullptr)) {
            state.SkipWithError("programming failed");
            break;
        }
        cpuNs += double(threadCpuNs() - cpuStart);
        virtualNs += double(rig.clock.clock.nowNs() - start);
        pages += double(boot.pages.size());
        for (const auto& e : rig.bus.framesFrom("SIMBUS"))
            busNs += double(eSimulatedBus::wireTimeNs(e.frame, canSpeed1M));
        for (const auto& e : rig.bus.framesFrom("fulldev"))
            busNs += double(eSimulatedBus::wireTimeNs(e.frame, canSpeed1M));
    }
    installPrompt(nullptr);
    std::remove(file.c_str());
    rmdir(folder);
    const double n = double(state.iterations());
    state.counters["pages"] = pages / n;
    state.counters["virtual s"] = virtualNs / n / 1e9;
    state.counters["bus s"] = busNs / n / 1e9;
    state.counters["x bus"] = busNs > 0 ? virtualNs / busNs : 0;
    state.counters["cpu us/page"] = pages > 0 ? cpuNs / pages / 1e3 : 0;
    state.counters["bus us/page"] = pages > 0 ? busNs / pages / 1e3 : 0;
    state.counters["cpu/bus"] = busNs > 0 ? cpuNs / busNs : 0;
}

} // namespace

BENCHMARK(upgradeOneMebibyte)->Iterations(2)->Unit(benchmark::kMillisecond);
