// Downloading a 4 MB log from a device's memory on the simulated bus with its wire time at
// 1 Mbit/s, plain (a buffer request per page) and compressed (the device streams each
// sector's pages). Beside each: the bus time of the frames that crossed the bus, and for the
// compressed transfer also the bus time its frames would take with every block at its
// compressed size ("x bus" = transfer time / bus time; the goal is 1.1 or less), and the
// program's CPU time per page beside the bus time of a page ("cpu/page %" of it; the goal is
// under 1 %).
#include "model/logview/download_log_memory.h"
#include "core/log/log_packet_maker.h"
#include "foundation/prompt.h"
#include "foundation/trace.h"
#include "support/core/full_device_rig.h"
#include "support/core/sim_log_memory.h"
#include "support/silent_prompt.h"

#include <benchmark/benchmark.h>
#include <wx/filename.h>
#include <wx/init.h>

#include <ctime>
#include <string>
#include <vector>

namespace {

void initToolkit()
{
    static wxInitializer init;
    static bool quiet = (setTraceMuted(true), installPrompt(new eSilentPrompt), true);
    (void)quiet;
}

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

std::vector<std::vector<uint8_t>> fourMegabytes()
{
    // Forty channels at 500 Hz that wander like sensors: a slow drift and noise in the low bits.
    std::vector<std::vector<uint8_t>> log;
    size_t total = 0;
    uint32_t noise = 12345;
    std::vector<int> level(40, 128);
    for (int n = 0; total + 1024 < 32u * 131072u; ++n) {
        eTestRange fast{5, 0, 40, {}};
        for (int set = 0; set < 20; ++set)
            for (int c = 0; c < 40; ++c) {
                noise = noise * 1103515245u + 12345u;
                level[size_t(c)] = (level[size_t(c)] + int((noise >> 16) % 3) - 1) & 0xFF;
                fast.data.push_back(uint8_t(level[size_t(c)] ^ ((noise >> 24) & 3)));
            }
        std::vector<uint8_t> record = makeSampleRecord({fast}, uint8_t(n % 25), {}, 1000);
        log.emplace_back(record.begin() + 2, record.end());
        total += log.back().size();
    }
    return log;
}

void download(benchmark::State& state)
{
    initToolkit();
    const bool compressed = state.range(0) != 0;
    const std::string folder = wxFileName::CreateTempFileName("logdl").ToStdString();
    wxRemoveFile(folder);
    wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    double transfer = 0, bus = 0, busCompressed = 0, cpu = 0;
    uint64_t pages = 0;
    for (auto _ : state) {
        eFullDeviceRig rig;
        rig.device.deviceFlags = 0x02;
        if (!rig.connect()) {
            state.SkipWithError("no device");
            return;
        }
        rig.comm.setConnected(true);
        eSimLogMemory memory(rig.device, rig.bus);
        const uint64_t bytes = memory.writePackets(100, fourMegabytes());
        eSimLogMemory::eSlot slot;
        slot.start = 100;
        slot.end = 100 + uint32_t((bytes - 1) / eSimLogMemory::sectorBytes);
        memory.setSlot(0, slot);
        eLogMemorySession session(rig.comm, rig.transport);
        session.lock = [] {};
        session.unlock = [] {};
        session.enableStream = [](bool) {};
        session.streamLost = [] { return false; };
        session.deviceFolder = [&] { return wxString(folder); };
        session.readDirectory();
        // A first pass lets the simulated device make its compressed blocks; the measured
        // pass sends them again.
        memory.cacheBlocks = true;
        if (compressed)
            wxRemoveFile(session.downloadLogFile(0, true));
        memory.blocksSent = 0;
        memory.blockBytes = 0;
        rig.bus.chargeWireTime(true);
        rig.bus.clearLog();
        const uint64_t startNs = rig.clock.clock.nowNs();
        const double cpuStart = cpuSeconds();
        const wxString path = session.downloadLogFile(0, compressed);
        cpu += cpuSeconds() - cpuStart;
        transfer += double(rig.clock.clock.nowNs() - startNs) / 1e9;
        if (path.empty()) {
            state.SkipWithError("download failed");
            return;
        }
        wxRemoveFile(path);
        for (const auto& e : rig.bus.log())
            bus += double(eSimulatedBus::wireTimeNs(e.frame, canSpeed1M)) / 1e9;
        pages += uint64_t(slot.end - slot.start + 1) * 256;
        // The compressed blocks' own frames: reply header and data frames of every block.
        eSimFrame full;
        full.length = 8;
        busCompressed += double(eSimulatedBus::wireTimeNs(full, canSpeed1M)) *
                         double(memory.blocksSent + memory.blockBytes / 8) / 1e9;
    }
    const double runs = double(state.iterations());
    eSimFrame full;
    full.length = 8;
    const double pageBusSeconds = double(eSimulatedBus::wireTimeNs(full, canSpeed1M)) * 66.0 / 1e9;
    state.counters["transfer s"] = transfer / runs;
    state.counters["bus s"] = bus / runs;
    state.counters["x bus"] = transfer / bus;
    if (compressed) {
        state.counters["compressed bus s"] = busCompressed / runs;
        state.counters["x compressed bus"] = transfer / busCompressed;
    }
    state.counters["cpu/page %"] = 100.0 * (cpu / double(pages)) / pageBusSeconds;
    wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
}

} // namespace

BENCHMARK(download)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
