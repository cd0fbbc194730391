// One paint of the preview at its largest area: the emulated 800 x 480 frame scaled to
// 4000 x 2400 by the firmware's bilinear resampler, beside wxImage::Scale with bilinear
// quality of the same frame. Reported: "x_reference" (ours / wxImage's, goal at most 1) and
// "ms" (ours; under the 47 ms refresh tick).
#include "ui/emulator/firmware_functions.h"

#include <benchmark/benchmark.h>
#include <wx/image.h>
#include <wx/init.h>

#include <chrono>
#include <vector>

namespace {
const wxImage& frame()
{
    static const wxImage image = [] {
        wxImage f(800, 480, false);
        unsigned char* p = f.GetData();
        for (int i = 0; i < 800 * 480; i++) {
            p[3 * i] = uint8_t(i % 800 / 4);
            p[3 * i + 1] = uint8_t(i / 800 / 2);
            p[3 * i + 2] = uint8_t((i * 7) & 255);
        }
        return f;
    }();
    return image;
}

template <typename F> double seconds(F&& f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void PreviewPaintAtTheLimit(benchmark::State& state)
{
    static wxInitializer init;
    wxImage scaled(4000, 2400, false);
    double ours = 0, reference = 0;
    int64_t n = 0;
    for (auto _ : state) {
        ours += seconds([&] { benchmark::DoNotOptimize(scaleImageBilinear(scaled, frame())); });
        reference += seconds([&] { benchmark::DoNotOptimize(frame().Scale(4000, 2400, wxIMAGE_QUALITY_BILINEAR)); });
        n++;
    }
    state.counters["x_reference"] = ours / reference;
    state.counters["ms"] = ours / double(n) * 1000;
}
BENCHMARK(PreviewPaintAtTheLimit)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace

namespace {
// The resampler alone, between its word buffers.
void ResamplerAlone(benchmark::State& state)
{
    std::vector<uint32_t> source(800 * 480, 0xFF336699u), out(4000 * 2400);
    for (auto _ : state)
        benchmark::DoNotOptimize(resampleWords(source.data(), 800, 480, out.data(), 4000, 2400, false));
}
BENCHMARK(ResamplerAlone)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace
