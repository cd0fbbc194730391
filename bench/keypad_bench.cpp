// The keypads' two hot paths:
// - loadKeyboardPalettes on the shipped key folders beside decoding the same files into as
//   many bitmaps without recolouring ("x_reference", goal within 1.5);
// - the emulator's onCanbusFrame per received frame beside the time an 8-byte frame takes on a
//   1 Mbit/s bus, about 130 us ("x_reference" as a share of it; goals: 0.01 with the trace
//   muted, 0.05 with a trace file).
#include "model/projectitems/key_images.h"
#include "model/projectitems/keypad_frames.h"
#include "bench_toolkit.h"
#include "foundation/trace.h"
#include "platform/folders.h"
#include "ui/keypads/keypad_palettes.h"

#include <benchmark/benchmark.h>
#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/log.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

double seconds(const std::chrono::steady_clock::time_point& t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The reference: every shipped key file decoded, and made into as many bitmaps as the palettes
// keep of it (one of a key face, one per colour of a template and of the dot), no lists, no
// colours.
double decodeOnly()
{
    const auto t0 = std::chrono::steady_clock::now();
    std::vector<wxBitmap> bitmaps;
    const auto decode = [&bitmaps](const wxString& path, int copies) {
        wxImage image(path, wxBITMAP_TYPE_ANY);
        for (int c = 0; c < copies; ++c)
            bitmaps.emplace_back(image);
    };
    for (const wxString& path : listKeyImageFiles(eFolders::dataFolder() + "/Resources/Bitmaps/Keys"))
        decode(path, 1);
    for (const wxString& path : listKeyImageFiles(eFolders::dataFolder() + "/Resources/Bitmaps/KeysLR"))
        decode(path, keyImageColourCount);
    decode(eFolders::dataFolder() + "/Resources/Bitmaps/Icons/dot32.png", keyImageColourCount);
    benchmark::DoNotOptimize(bitmaps.data());
    return seconds(t0);
}

void BM_LoadKeyboardPalettes(benchmark::State& state)
{
    if (!benchToolkit("bench_keypad")) {
        state.SkipWithError("no display");
        return;
    }
    wxInitAllImageHandlers();
    setTraceMuted(true);
    double ours = 0;
    double reference = 0;
    for (auto _ : state) {
        theKeypadPaletteBM.clear();
        theKeypadPaletteLR.clear();
        const auto t0 = std::chrono::steady_clock::now();
        loadKeyboardPalettes();
        const double s = seconds(t0);
        ours += s;
        reference += decodeOnly();
        state.SetIterationTime(s);
    }
    if (theKeypadPaletteLR.getImageCount() != 52 || theKeypadPaletteBM.getImageCount() == 0)
        state.SkipWithError("the shipped key images were not loaded");
    state.counters["x_reference"] = ours / reference;
    state.counters["ms_per_load"] = ours * 1e3 / double(state.iterations());
}
BENCHMARK(BM_LoadKeyboardPalettes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// 8 data bytes at 1 Mbit/s: about 130 bit times with stuffing.
constexpr double frameBusSeconds = 130e-6;

void frames(benchmark::State& state, bool traceFile)
{
    const std::string path = "/tmp/keypad_bench_trace.txt";
    if (traceFile) {
        setTraceMuted(false);
        openTraceFile(path.c_str());
    } else {
        setTraceMuted(true);
    }
    eKeypadFrameInbox inbox;
    inbox.configure(342, 0x18C, 0x18C);
    const uint8_t leds[8] = {1, 0, 0, 0, 0, 0, 0, 0};
    int64_t n = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        inbox.onCanbusFrame(0x385, 8, leds, 0);
        ++n;
    }
    const double elapsed = seconds(t0);
    uint64_t value = 0;
    if (!inbox.takeLeds(value) || value != 1)
        state.SkipWithError("the LED frame was not kept");
    if (traceFile) {
        openTraceFile(nullptr);
        std::remove(path.c_str());
    }
    state.SetItemsProcessed(n);
    // A share of the bus time: 0.01 is the 1 % goal.
    state.counters["x_reference"] = n ? elapsed / double(n) / frameBusSeconds : 0.0;
}

void BM_OnCanbusFrameTraceMuted(benchmark::State& state) { frames(state, false); }
void BM_OnCanbusFrameTraceFile(benchmark::State& state) { frames(state, true); }
BENCHMARK(BM_OnCanbusFrameTraceMuted);
BENCHMARK(BM_OnCanbusFrameTraceFile);

} // namespace
