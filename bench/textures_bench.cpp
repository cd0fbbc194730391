// PAL8 conversion (median cut, tree search, reduced Floyd-Steinberg) of a 1024 x 512 picture
// of about 500,000 colours, beside Pillow's median cut with Floyd-Steinberg dithering on the
// same pixels. Reported: our seconds per conversion, Pillow's, and their ratio "x_reference"
// (goal at most 1.0).
#include "model/memorymap/texture_bank.h"
#include "model/memorymap/texture_formats.h"

#include "reference_command.h"

#include <benchmark/benchmark.h>
#include <wx/image.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

namespace {
constexpr int width = 1024;
constexpr int height = 512;

// Built on the first call and kept. That call also writes the pixel file which the Python script
// reads, so it has to come before pillowSeconds.
const wxImage& picture()
{
    static const wxImage image = [] {
        wxImage p(width, height);
        // Allocates the alpha channel, which the per-pixel SetAlpha below needs.
        p.SetAlpha();
        uint64_t x = 99;
        std::vector<uint8_t> rgba;
        rgba.reserve(size_t(width) * height * 4);
        for (int y = 0; y < height; y++)
            for (int c = 0; c < width; c++) {
                // A 64-bit linear congruential generator that relies on unsigned wrap-around. The
                // fixed start of 99 gives the same picture in every run, and the noise comes from
                // separate groups of the higher bits.
                x = x * 6364136223846793005ull + 1442695040888963407ull;
                // A smooth gradient with noise: most pixels are a colour of their own.
                const uint8_t r = uint8_t(c / 4 + ((x >> 33) & 15));
                const uint8_t g = uint8_t(y / 2 + ((x >> 41) & 15));
                // The sums can pass 255 and wrap: at the far corner (1023 + 511) / 6 = 255, and
                // noise of 31 makes 286, stored as 30.
                const uint8_t b = uint8_t((c + y) / 6 + ((x >> 49) & 31));
                p.SetRGB(c, y, r, g, b);
                p.SetAlpha(c, y, 255);
                rgba.insert(rgba.end(), {r, g, b, 255});
            }
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before anything reads it.
        std::ofstream("/tmp/textures_bench_pixels.bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(rgba.data()), std::streamsize(rgba.size()));
        return p;
    }();
    return image;
}

double pillowSeconds()
{
    const std::string script = "/tmp/textures_bench.py";
    // The size 1024 x 512 is written out in the script and must change together with width and
    // height. The script prints the best of three runs, while our figure is a mean.
    std::ofstream(script) << "import time\n"
                             "from PIL import Image\n"
                             "d = open('/tmp/textures_bench_pixels.bin', 'rb').read()\n"
                             "im = Image.frombytes('RGBA', (1024, 512), d).convert('RGB')\n"
                             "best = 1e9\n"
                             "for i in range(3):\n"
                             "    t = time.perf_counter()\n"
                             "    im.quantize(256, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.FLOYDSTEINBERG)\n"
                             "    best = min(best, time.perf_counter() - t)\n"
                             "print(best)\n";
    return referencePrintedSeconds("/usr/bin/python3 " + script);
}

void BM_Paletted8Conversion(benchmark::State& state)
{
    const wxImage& image = picture();
    // The buffer is sized with the same format number, 16, that the conversion gets; the two must
    // agree.
    std::vector<uint8_t> out(textureByteSize(width, height, 16));
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        eTextureRect rect;
        convertImageToTexture(out.data(), uint32_t(out.size()), rect, image, 16, 0);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(out.data());
    }
    const double ours = seconds / double(state.iterations());
    // Runs after the timed loop, so the Python process does not disturb our measurement.
    const double reference = pillowSeconds();
    state.counters["s_ours"] = ours;
    state.counters["s_pillow"] = reference;
    state.counters["x_reference"] = ours / reference;
}
BENCHMARK(BM_Paletted8Conversion)->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace
