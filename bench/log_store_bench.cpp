// The sample store's intake, eLogStore::addPacket, on
// in-memory records of the worst layouts: about 1,000 bytes of samples per packet as 8-bit
// channels at 500 Hz, 16-bit, x32, x128, and 128 small ranges.
// Yardsticks: memcpy of the same packet bytes ("memcpy_ratio" = our MB/s over memcpy's) and
// the device's ceiling of 25 packets of at most 1,000 bytes a second ("stream_ratio"; the
// 1 Mbit/s bus carries about 9,000 frames/s, so the stream can never be faster). Goal: at
// least 500 MB/s for every layout.
// LiveTick: one timer tick (two packets) of the live intake with five hours of history held.
#include "core/communication.h"
#include "core/comm_thread.h"
#include "core/live_log.h"
#include "core/log/log_store.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr double streamBytesPerSecond = 25.0 * 1000.0;

struct Range {
    uint16_t first;
    uint8_t freq;
    uint16_t count;
};

std::vector<uint8_t> makeRecord(const std::vector<Range>& ranges, uint8_t stamp)
{
    static const int samples[7] = {20, 10, 5, 2, 1, 1, 1};
    std::vector<uint8_t> p = {0xE8, 0, stamp, uint8_t(ranges.size())};
    for (const Range& r : ranges) {
        const uint16_t w = uint16_t(r.first << 4 | r.freq);
        p.insert(p.end(), {uint8_t(w >> 8), uint8_t(w), uint8_t(r.count >> 8), uint8_t(r.count)});
    }
    uint8_t v = 1;
    for (const Range& r : ranges)
        for (int i = 0; i < samples[r.freq] * r.count * (r.first < 512 ? 1 : 2); ++i)
            p.push_back(v += 37);
    while (p.size() % 8)
        p.push_back(0);
    p[1] = uint8_t(p.size() / 8 - 1);
    std::vector<uint8_t> record(2 + p.size());
    record[0] = uint8_t(p.size());
    record[1] = uint8_t(p.size() >> 8);
    std::copy(p.begin(), p.end(), record.begin() + 2);
    return record;
}

eLogStoreLayout benchLayout()
{
    eLogStoreLayout layout;
    layout.limit128End = 560;  // 512..559 128-bit, 560..599 32-bit, 600.. 16-bit
    layout.limit32End = 600;
    return layout;
}

std::vector<Range> layoutOf(int which)
{
    switch (which) {
    case 0: return {{0, 0, 48}};    // 960 bytes of 8-bit samples at 500 Hz
    case 1: return {{600, 0, 24}};  // 16-bit
    case 2: return {{560, 0, 24}};  // 12 x32 values
    case 3: return {{512, 0, 24}};  // 3 x128 values
    default: {
        std::vector<Range> many;  // 128 ranges of 3 channels at 25 Hz
        for (int i = 0; i < 128; ++i)
            many.push_back({uint16_t(i * 4), 4, 3});
        return many;
    }
    }
}

const char* const layoutNames[5] = {"8bit_500Hz", "16bit_500Hz", "x32_500Hz", "x128_500Hz", "128_ranges"};

double memcpyBytesPerSecond(const std::vector<uint8_t>& record)
{
    std::vector<uint8_t> sink(1 << 20);
    size_t at = 0;
    const auto start = std::chrono::steady_clock::now();
    const int rounds = 200000;
    for (int i = 0; i < rounds; ++i) {
        if (at + record.size() > sink.size())
            at = 0;
        std::memcpy(sink.data() + at, record.data(), record.size());
        benchmark::DoNotOptimize(sink.data());
        at += record.size();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return double(record.size()) * rounds / seconds;
}

void AddPacket(benchmark::State& state)
{
    const int which = int(state.range(0));
    state.SetLabel(layoutNames[which]);
    auto store = std::make_unique<eLogStore>();
    store->setLayout(benchLayout());
    std::vector<std::vector<uint8_t>> records;
    for (int i = 0; i < 25; ++i)
        records.push_back(makeRecord(layoutOf(which), uint8_t(i)));
    size_t next = 0;
    int64_t bytes = 0;
    double seconds = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const auto& r = records[next];
        next = (next + 1) % records.size();
        if (!store->addPacket(r.data(), r.size()))
            state.SkipWithError("packet refused");
        bytes += int64_t(r.size() - 2);
        if (store->tickCount >= 400000) {  // memory stays bounded: start over, off the clock
            state.PauseTiming();
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            store->clear();
            start = std::chrono::steady_clock::now();
            state.ResumeTiming();
        }
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetBytesProcessed(bytes);
    const double ours = double(bytes) / seconds;
    const double reference = memcpyBytesPerSecond(records[0]);
    state.counters["MB_per_s"] = ours / 1e6;
    state.counters["memcpy_MB_per_s"] = reference / 1e6;
    state.counters["memcpy_ratio"] = ours / reference;
    state.counters["stream_ratio"] = ours / streamBytesPerSecond;
    state.counters["goal_MB_per_s"] = 500;
    state.counters["packet_bytes"] = double(records[0].size() - 2);
}
BENCHMARK(AddPacket)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

// Channels 0-9 at 25 Hz, one 16-bit at 500 Hz, one x32 at 5 Hz, five hours of it held.
void LiveTick(benchmark::State& state)
{
    auto store = std::make_unique<eLogStore>();
    store->setLayout(benchLayout());
    auto live = std::make_unique<eLiveLog>(theCommunication, *store);
    live->autosaveEnabled = [] { return false; };
    live->logRunning = true;
    std::vector<eLogRecord> frames(25);
    for (int i = 0; i < 25; ++i) {
        std::vector<Range> ranges = {{0, 4, 10}, {600, 0, 1}};
        if (i % 5 == 0)
            ranges.push_back({560, 5, 2});
        const auto r = makeRecord(ranges, uint8_t(i));
        frames[size_t(i)].byteCount = uint16_t(r.size() - 2);
        std::memcpy(frames[size_t(i)].data, r.data() + 2, r.size() - 2);
    }
    const int fiveHours = 5 * 3600 * 25;
    std::vector<eLogRecord> batch;
    for (int i = 0; i < fiveHours; i += 25) {
        batch.assign(frames.begin(), frames.end());
        live->processLogFrames(batch);
    }
    size_t next = 0;
    for (auto _ : state) {
        batch.assign({frames[next], frames[(next + 1) % 25]});
        next = (next + 2) % 25;
        live->processLogFrames(batch);
    }
    state.counters["history_s"] = double(store->tickCount) / 500.0;
    state.counters["items"] = double(live->itemCount());
    state.counters["limit_us"] = 1000;
}
BENCHMARK(LiveTick)->Unit(benchmark::kMicrosecond);

} // namespace
