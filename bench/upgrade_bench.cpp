// Programming 1 MiB into the bootloader device on the simulated bus at 1 Mbit/s, in pages of
// 256 and 4096 bytes, through the upgrader's own page loop. The bus charges every frame's wire
// time to the virtual clock, so waits and frames add up as on a real bus. Bus time is counted
// without stuff bits (47 + 8 per data byte for a standard frame), on the bus and here alike.
// Two ratios are printed:
// - "cpu/bus per page": the program's CPU time per page beside the bus time the page's frames
//   take at 1 Mbit/s (goal under 0.01);
// - "virtual/bus+tail": the virtual duration of the programming beside the bus time of all its
//   frames, both ways, plus the 20 x 50 ms wait after the last page (goal at most 1.05).
#include "model/compact/firmware_upgrader_kestrel_desk.h"
#include "model/compact/kd_device.h"
#include "foundation/prompt.h"
#include "foundation/trace.h"
#include "support/compact/kd_descriptor_builder.h"
#include "support/compact/kd_test_bus.h"
#include "support/compact/sim_upgradable_device.h"
#include "support/core/firmware_file_builder.h"
#include "support/silent_prompt.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>

#include <ctime>
#include <filesystem>
#include <fstream>

namespace {

constexpr size_t imageBytes = 1u << 20;
constexpr double tailSeconds = 20 * 0.050;

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void upgradeOneMebibyte(benchmark::State& state)
{
    static wxInitializer init;
    static eSilentPrompt silent;
    installPrompt(&silent);
    setTraceMuted(true);
    const unsigned pageSize = unsigned(state.range(0));
    const std::string folder = (std::filesystem::temp_directory_path() / "kestrel_upgrade_bench").string();
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/KESTREL_53_2.bin";
    eFirmwareFileBuilder file;
    file.architecture = 0x01;
    file.deviceType = 1;
    file.setDeviceName("KVQ16");
    file.image = eFirmwareFileBuilder::pattern(imageBytes);
    {
        const std::vector<uint8_t> bytes = file.build();
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    double cpu = 0, virtualSeconds = 0, busSeconds = 0;
    size_t pages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        eKDTestBus bus;
        bus.bus.chargeWireTime(true);
        eSimUpgradableDevice sim("kd", 0);
        sim.descriptor = kdSampleDescriptor(false).upgradable().build();
        sim.variables = kdDefaultImage(sim.descriptor);
        sim.setTypeName("KVQ16");
        sim.pageSize = uint16_t(pageSize);
        sim.startInBootloader();
        bus.attach(sim);
        bus.communication->setSpeedAll(0);
        std::vector<eKDFrame> replies;
        bus.protocol.enumerateDevices(replies);
        eKDDevice device;
        eKDIdentityRecord record;
        wxString error;
        if (replies.size() != 1 || !bus.protocol.readDeviceInfo(record, replies[0], error)) {
            state.SkipWithError("no device");
            return;
        }
        device.setIdentity(record);
        bus.protocol.sendSetDevice(device, error, 500);
        device.readFromDevice(bus.protocol, error);
        eFirmwareUpgraderKestrelDesk upgrader(wxString::FromUTF8(path));
        if (!upgrader.loadFirmware(error, kdFirmwareTarget(device))) {
            state.SkipWithError("file refused");
            return;
        }
        bus.bus.clearLog();
        state.ResumeTiming();

        const double cpuStart = cpuSeconds();
        const uint64_t virtualStart = bus.clock.clock.nowNs() / 1000;
        const bool ok = upgrader.programFirmware(pageSize, bus.protocol, error, nullptr);
        const uint64_t virtualEnd = bus.clock.clock.nowNs() / 1000;
        cpu += cpuSeconds() - cpuStart;

        state.PauseTiming();
        if (!ok || !sim.programmed) {
            state.SkipWithError("not programmed");
            return;
        }
        virtualSeconds += double(virtualEnd - virtualStart) * 1e-6;
        for (const eBusLogEntry& e : bus.bus.log())
            busSeconds += double(eSimulatedBus::wireTimeNs(e.frame, e.speedCode)) * 1e-9;
        pages += sim.pageNumbers.size();
        bus.clock.clock.advanceMs(2000);
        state.ResumeTiming();
    }
    const double runs = double(state.iterations());
    const double pageBus = busSeconds / double(pages);
    state.counters["pages"] = double(pages) / runs;
    state.counters["cpu/page us"] = cpu / double(pages) * 1e6;
    state.counters["bus/page us"] = pageBus * 1e6;
    state.counters["cpu/bus per page"] = (cpu / double(pages)) / pageBus;
    state.counters["virtual s"] = virtualSeconds / runs;
    state.counters["bus+tail s"] = busSeconds / runs + tailSeconds;
    state.counters["virtual/bus+tail"] = (virtualSeconds / runs) / (busSeconds / runs + tailSeconds);
    state.SetLabel("bus time without stuff bits, wire time charged");
    installPrompt(nullptr);
}

} // namespace

BENCHMARK(upgradeOneMebibyte)->Arg(256)->Arg(4096)->Unit(benchmark::kMillisecond)->Iterations(2);
