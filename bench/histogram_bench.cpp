// Histogram of a 5-hour channel at 500 Hz (9,000,000 samples) with 13 and 10,000 bins, beside
// numpy.histogram on the same samples and edges. Reported: our seconds per chart, numpy's, and
// their ratio (goal at most 2; with 13 bins also under one 141 ms refresh tick).
#include "model/logmap/log_map.h"
#include "model/logview/histogram_series.h"
#include "model/logview/log_store_fill.h"

#include "reference_command.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr uint16_t dataSlot = 5;
constexpr int32_t sampleCount = 9000000;

void fillStore()
{
    // The store and the sample file are made once per process and shared by both bin counts.
    static bool filled = false;
    if (filled)
        return;
    filled = true;
    g_logMap.entries.clear();
    // Sixteen entries cover index 5, the data slot, and a multiplier and divider of 1 leave the
    // scale neutral.
    for (int i = 0; i < 16; ++i) {
        eLogMapEntry e;
        e.multiplier = 1;
        e.divider = 1;
        g_logMap.entries.add(e);
    }
    eLogChannelData& slot = freshStoreSlot(dataSlot, true, eLogSlotGroup::x32);
    eLogBuffer* buffer = slot.newBuffer(0, 0);
    // A fixed seed gives the same samples on every run; the unsigned product below wraps by
    // definition.
    uint64_t x = 12345;
    std::vector<int32_t> samples;
    samples.reserve(sampleCount);
    for (int32_t i = 0; i < sampleCount; ++i) {
        x = x * 6364136223846793005ull + 1442695040888963407ull;
        // The sum of two draws of 0..19999, shifted by 20000, runs from -20000 to 19998 and peaks
        // near -1, so the bins fill unevenly.
        const int32_t v = int32_t((x >> 40) % 20000) + int32_t((x >> 20) % 20000) - 20000;
        slot.appendValue(*buffer, v);
        samples.push_back(v);
    }
    theLogStore.tickCount = sampleCount;
    std::ofstream("/tmp/histogram_bench_samples.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(samples.data()), std::streamsize(samples.size() * 4));
}

double numpySeconds(const eHistogramSeries& s)
{
    {
        std::ofstream edges("/tmp/histogram_bench_edges.txt");
        // 17 significant digits bring a double back exactly from text, so numpy bins on the same
        // edges.
        edges.precision(17);
        for (double e : s.edges)
            edges << e << "\n";
        // numpy wants one edge more than there are bins, so max closes the last one: 13 edges make
        // 14 lines. Its last bin includes that upper edge.
        edges << s.max << "\n";
    }
    const std::string script = "/tmp/histogram_bench.py";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before python reads it.
    std::ofstream(script) << "import numpy, time\n"
                             "d = numpy.fromfile('/tmp/histogram_bench_samples.bin', dtype=numpy.int32)\n"
                             "e = numpy.loadtxt('/tmp/histogram_bench_edges.txt')\n"
                             "best = 1e9\n"
                             "for i in range(5):\n"
                             "    t = time.perf_counter()\n"
                             "    numpy.histogram(d, bins=e)\n"
                             "    best = min(best, time.perf_counter() - t)\n"
                             "print(best)\n";
    // The printed figure is the best of five calls, without python's start or the file loading,
    // whereas ours is a mean.
    return referencePrintedSeconds("/usr/bin/python3 " + script);
}

void BM_HistogramChart(benchmark::State& state)
{
    fillStore();
    eHistogramSettings settings;
    settings.dataChannel.setIndex(dataSlot);
    // With autoscale off, the bin count set below is the one asked for.
    settings.autoscaleXAndBins = false;
    settings.binCount = int32_t(state.range(0));
    std::vector<eHistogramSeries> last;
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // Kept outside the loop because the last result supplies the edges for numpy and the
        // total.
        last = buildHistogramSeries(settings, false);
        last[0].makePoints();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    const double ours = seconds / double(state.iterations());
    const double numpy = numpySeconds(last[0]);
    state.counters["ours_ms"] = ours * 1000;
    state.counters["numpy_ms"] = numpy * 1000;
    // Stays 0 when no numpy time came back, which means no comparison rather than a fast chart.
    state.counters["ratio_to_numpy"] = numpy > 0 ? ours / numpy : 0;
    state.counters["ratio_to_141ms_tick"] = ours / 0.141;
    state.counters["counted"] = double(last[0].total);
}
BENCHMARK(BM_HistogramChart)->Arg(13)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
