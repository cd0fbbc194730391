// Recording frames in the All frames statistics as the tick does it: 4,096 identifiers (half of
// them extended) in random order, beside the 1 Mbit/s bus (about 21,000 frames/s). The goal is
// at least 100 times the bus ("x_bus" >= 100, 2.1 million frames/s).
#include "compact/kd_frame_statistics.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

constexpr double busFramesPerSecond = 21000.0;

void recordFrames(benchmark::State& state)
{
    const size_t identifiers = size_t(state.range(0));
    std::mt19937 random(22);
    std::vector<uint32_t> ids;
    for (size_t i = 0; i < identifiers; ++i)
        ids.push_back(i % 2 ? (uint32_t(random()) & 0x1FFFFFFF) | 0x20000000 : uint32_t(i / 2) & 0x7FF);
    std::vector<uint32_t> order;
    for (int i = 0; i < 1 << 16; ++i)
        order.push_back(ids[random() % ids.size()]);
    eKDFrameStatistics statistics;
    for (uint32_t id : ids)
        statistics.recordFrame(id, nullptr, 0, false, 0, true);
    const uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    uint64_t time = 0, frames = 0;
    size_t next = 0;
    for (auto _ : state) {
        statistics.recordFrame(order[next], data, 8, false, time += 47, true);
        next = (next + 1) & 0xFFFF;
        ++frames;
    }
    state.counters["frames_per_s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["x_bus"] = benchmark::Counter(double(frames) / busFramesPerSecond, benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(recordFrames)->Arg(10)->Arg(4096);
