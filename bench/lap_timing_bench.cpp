// Lap timing: rebuilding the splits of 100 laps of 72 s at 25 Hz against a four-section track,
// beside the numpy peer (tests/peers/lap_splits.py) timing the same samples ("x_peer": our
// time over the peer's; goal at most 1), and again with one line never crossed, where every lap
// scans to the end of the data (goal at most 2). Loading and saving a 50,000-point reference
// track beside "gzip -dc" of the same file and "gzip -c" of its content ("x_gzip_load",
// "x_gzip_save"; goal within 2). The rebuild of 150 laps, and of 150 laps with one split line
// never crossed, beside reading every position of the log once through the same channel
// readers ("x_read"; goal at most 2).
#include "model/laptiming/lap_table.h"
#include "model/laptiming/track_model.h"
#include "core/log/log_channel_reader.h"
#include "foundation/trace.h"
#include "reference_command.h"
#include "support/core/synthetic_gps_log.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

using namespace eSyntheticGps;

// A folder of its own, also as the home whose settings the track files name themselves in.
std::string workFolder()
{
    static const std::string folder = [] {
        char pattern[] = "/tmp/lap_timing_bench_XXXXXX";
        const char* made = mkdtemp(pattern);
        const std::string f = made ? made : "/tmp";
        setenv("HOME", f.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (f + "/.config").c_str(), 1);
        setenv("KESTREL_DOCUMENTS_DIR", (f + "/documents").c_str(), 1);
        return f;
    }();
    return folder;
}

double onceSeconds(const std::string& command)
{
    const auto t0 = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0)
        return 0;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Laps of about 72 s: an oval of 2,160 m at 30 m/s, speeds varying by lap.
bool prepareLog(std::vector<eSample>& samples, int laps = 100)
{
    static wxInitializer init;
    setTraceMuted(true);
    workFolder();
    eOptions o;
    o.oval.straight = (2160.0 - 2 * 3.14159265358979 * 80.0) / 2;
    o.lapSpeeds.clear();
    for (int k = 0; k < laps; ++k)
        o.lapSpeeds.push_back(30.0 + 0.5 * std::sin(k * 0.7));
    theLogStore.clear();
    theLogStore.setLayout(eSyntheticGps::layout());
    theLogStore.tickCount = 0;
    theLapTable().clearSegments();
    samples = makeSamples(o);
    appendToStore(theLogStore, samples, o);
    theLapTable().addLogSegment(0, false);
    return theTrackModel().buildFromLog(2, 0.3f, 80.0f) && theTrackModel().sectionCount() == 4;
}

void runRebuild(benchmark::State& state, bool missedLine)
{
    std::vector<eSample> samples;
    if (!prepareLog(samples)) {
        state.SkipWithError("no four-section track");
        return;
    }
    eTrackModel& track = theTrackModel();
    if (missedLine)
        track.points[size_t(track.sections[2].start)].latitude += 9000;  // 100 m off the road
    const std::string csv = workFolder() + "/samples.csv";
    const std::string file = workFolder() + "/track.zdxreftrack";
    if (!writeCsv(csv, samples) || !track.save(file)) {
        state.SkipWithError("cannot write the peer's input");
        return;
    }
    double ours = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        theLapTable().rebuild();
        ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    const double peer = onceSeconds(std::string("/usr/bin/python3 '") + LAP_BENCH_SOURCE_DIR +
                                    "/tests/peers/lap_splits.py' '" + csv + "' '" + file + "' > /dev/null");
    if (peer <= 0) {
        state.SkipWithError("the peer failed");
        return;
    }
    state.counters["laps"] = theLapTable().getLapCount();
    state.counters["x_peer"] = ours / double(state.iterations()) / peer;
    state.counters["goal"] = missedLine ? 2.0 : 1.0;
}

void BM_Rebuild100Laps(benchmark::State& state) { runRebuild(state, false); }
void BM_Rebuild100LapsOneLineMissed(benchmark::State& state) { runRebuild(state, true); }

// Every step's longitude and latitude read once, as the rebuild reads them: the least any
// rebuild of the whole log costs.
double readPositionsOnce()
{
    eLogChannelReader lon(theLogStore), lat(theLogStore);
    lon.attachByName("gps.longitude", 0);
    lat.attachByName("gps.latitude", 0);
    const int64_t end = theLapTable().getLogEndTime();
    const auto t0 = std::chrono::steady_clock::now();
    int64_t sum = 0;
    for (int64_t i = 0; i < end; ++i)
        sum += lon.getValueAt(int32_t(i)) ^ lat.getValueAt(int32_t(i));
    benchmark::DoNotOptimize(sum);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void runRebuild150(benchmark::State& state, bool missedLine)
{
    std::vector<eSample> samples;
    if (!prepareLog(samples, 150)) {
        state.SkipWithError("no four-section track");
        return;
    }
    eTrackModel& track = theTrackModel();
    if (missedLine)
        track.points[size_t(track.sections[2].start)].latitude += 9000;  // 100 m off the road
    double ours = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        theLapTable().rebuild();
        ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    double reading = readPositionsOnce();
    for (int k = 0; k < 4; ++k)
        reading = std::min(reading, readPositionsOnce());
    state.counters["laps"] = theLapTable().getLapCount();
    state.counters["read_ms"] = reading * 1e3;
    state.counters["x_read"] = ours / double(state.iterations()) / reading;
    state.counters["goal"] = 2.0;
}

void BM_Rebuild150Laps(benchmark::State& state) { runRebuild150(state, false); }
void BM_Rebuild150LapsOneLineMissed(benchmark::State& state) { runRebuild150(state, true); }

void BM_LoadAndSave50000Points(benchmark::State& state)
{
    static wxInitializer init;
    setTraceMuted(true);
    workFolder();
    eTrackModel model;
    for (int i = 0; i < 50000; ++i) {
        const double a = i * 2 * 3.14159265358979 / 50000;
        model.points.push_back(eTrackPoint{144200000 + 30000 * std::cos(a), 500800000 + 20000 * std::sin(a)});
        model.stepLengths.push_back(120.0 + std::sin(a));
    }
    for (int s = 0; s < 40; ++s)
        model.sections.push_back(eTrackSection{s * 1250, (s + 1) * 1250, 1500.0, eSectionKind(s % 3)});
    model.divideIntoSectors(3);
    const std::string file = workFolder() + "/big.zdxreftrack";
    double saving = 0, loading = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const bool saved = model.save(file);
        const auto t1 = std::chrono::steady_clock::now();
        eTrackModel loaded;
        const bool read = loaded.load(file);
        const auto t2 = std::chrono::steady_clock::now();
        saving += std::chrono::duration<double>(t1 - t0).count();
        loading += std::chrono::duration<double>(t2 - t1).count();
        if (!saved || !read || loaded.points.size() != model.points.size())
            state.SkipWithError("round trip failed");
    }
    const std::string content = workFolder() + "/big.content";
    const double unzip = referenceCommandSeconds("gzip -dc '" + file + "' > '" + content + "'");
    const double zip = referenceCommandSeconds("gzip -c '" + content + "' > /dev/null");
    if (unzip <= 0 || zip <= 0) {
        state.SkipWithError("gzip failed");
        return;
    }
    const double n = double(state.iterations());
    state.counters["x_gzip_load"] = loading / n / unzip;
    state.counters["x_gzip_save"] = saving / n / zip;
    state.counters["goal"] = 2.0;
}

} // namespace

BENCHMARK(BM_Rebuild100Laps)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Rebuild100LapsOneLineMissed)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Rebuild150Laps)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Rebuild150LapsOneLineMissed)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadAndSave50000Points)->Unit(benchmark::kMillisecond);
