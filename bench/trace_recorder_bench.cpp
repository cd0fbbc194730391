// The CAN trace recorder's intake, beside the 1 Mbit/s bus: about 21,000 frames/s without data
// (9,000 with eight bytes). The goal is at least 100 times the bus ("x_bus" >= 100). Direct
// traces are formatted on the caller's thread and written by the recorder's writer thread into
// a real file in a temporary folder.
#include "compact/kd_trace_recorder.h"
#include "foundation/configuration.h"

#include <benchmark/benchmark.h>
#include <wx/confbase.h>
#include <wx/init.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr double busFramesPerSecond = 21000.0;

// Creates the folder once and points XDG_CONFIG_HOME at it, which keeps configuration files looked
// up there away from the user's own. It therefore has to run before the configuration is first
// used.
std::string benchFolder()
{
    static std::string folder = [] {
        std::string tmpl = (std::filesystem::temp_directory_path() / "kestrel-bench-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs the string's own writable
        // buffer.
        if (!mkdtemp(tmpl.data()))
            std::abort();
        setenv("XDG_CONFIG_HOME", tmpl.c_str(), 1);
        return tmpl;
    }();
    return folder;
}

// Extension 0 is text and 1 is CSV; method 0 buffers in memory and 1 writes directly to a file.
void setMethod(eKDTraceRecorder& recorder, int extension, int method)
{
    recorder.setExtension(extension);
    recorder.setSaveMethod(method);
}

void report(benchmark::State& state, uint64_t frames)
{
    state.counters["frames_per_s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    // kIsRate divides by the measured time, so 2,100,000 frames in one second give an x_bus of
    // 100.
    state.counters["x_bus"] =
        benchmark::Counter(double(frames) / busFramesPerSecond, benchmark::Counter::kIsRate);
}

const uint8_t eightBytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};

void addFrameBufferedFullRing(benchmark::State& state)
{
    benchFolder();
    eKDTraceRecorder recorder;
    setMethod(recorder, 0, 0);
    uint64_t t = 0;
    // Fills the ring to its limit first, so that each timed call meets a full ring and not the
    // cheaper filling phase.
    for (size_t i = 0; i < eKDTraceRecorder::maxFrames; ++i)
        recorder.addFrame(0x123, eightBytes, 8, false, true, t++);
    uint64_t frames = 0;
    for (auto _ : state) {
        // The identifier fits in 29 bits and 0x20000000 is the bit above them, so the OR leaves
        // the identifier unchanged.
        recorder.addFrame(0x18FF1234 | 0x20000000, eightBytes, 8, false, true, t++);
        ++frames;
    }
    report(state, frames);
}

void addFrameDirect(benchmark::State& state)
{
    const int extension = int(state.range(0));
    eKDTraceRecorder recorder;
    setMethod(recorder, extension, 1);
    const std::string path = benchFolder() + (extension ? "/direct.csv" : "/direct.trace");
    if (!recorder.openDirect(wxString::FromUTF8(path)))
        std::abort();
    uint64_t t = 0, frames = 0;
    for (auto _ : state) {
        recorder.addFrame(0x123, eightBytes, 8, false, true, t += 47);
        ++frames;
    }
    recorder.drain();  // the file holds every line before the clock stops
    report(state, frames);
    state.SetLabel(extension ? "csv" : "text");
    recorder.startStopSave(nullptr);
}

void saveBufferedFullRing(benchmark::State& state)
{
    eKDTraceRecorder recorder;
    setMethod(recorder, int(state.range(0)), 0);
    uint64_t t = 0;
    // Varies the lines to be saved: identifiers repeat after 2048 frames, and lengths run from 0
    // to 8, which stays within eightBytes.
    for (size_t i = 0; i < eKDTraceRecorder::maxFrames; ++i)
        recorder.addFrame(uint32_t(i & 0x7FF), eightBytes, uint8_t(i % 9), false, i % 4 != 0, t += 47);
    const wxString path = wxString::FromUTF8(benchFolder() + "/saved.trace");
    uint64_t frames = 0;
    for (auto _ : state) {
        if (!recorder.saveBuffered(path))
            std::abort();
        // Each save writes the whole buffer again, so the rate counts its frames once per pass.
        frames += recorder.queuedFrames().size();
    }
    report(state, frames);
    state.SetLabel(state.range(0) ? "csv" : "text");
}

} // namespace

BENCHMARK(addFrameBufferedFullRing);
BENCHMARK(addFrameDirect)->Arg(0)->Arg(1);
BENCHMARK(saveBufferedFullRing)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A main of its own keeps wxWidgets initialised around all benchmarks and removes the folder once
// they are done. The recorders are local to the benchmarks, so they are gone by then.
int main(int argc, char** argv)
{
    wxInitializer init;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(benchFolder());
    return 0;
}
