// Log files on generated recordings of 1, 2 and 5 hours (25 packets a second of about 1,000
// bytes: 5 h is 450,000 packets, about 460 MB raw), gzip-compressed as the program writes them.
// Load: loadLogFile beside `gzip -dc file > /dev/null` ("gzip_ratio", goal at most 1.2), and
// its time per raw byte against the 1-hour file's ("scaling", goal: twice the file at most
// 2.1x the time, so 2h at most 1.05, 5h at most 1.05 per byte). Peak memory of the process
// over the raw size ("memory_ratio", goal under 2.5).
// Save: saveLogFile of the loaded log beside `gzip -6` of the same raw bytes (goal at most 1.1).
// Both on noisy channels (hardly compressible) and on smooth ones (slow curves, as sensors
// give: well compressed, where gzip -dc is fastest and the reader's own cost shows), with the
// store's own bytes over the raw size ("store_ratio": what the running program holds, goal
// under 2.5; measured here in release, the 5-hour file is too big for a sanitized test).
// Remap: a file under a foreign layout (its channels land on the program's by name) beside the
// same packets under the identity (goal at most 1.1).
// Loading shows its progress dialog: needs a display (make bench runs it under Xvfb).
#include "core/communication.h"
#include "core/live_log.h"
#include "core/log/log_base_map.h"
#include "core/log/log_store.h"
#include "core/log_file.h"
#include "reference_command.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/init.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

class eBenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

std::string folder()
{
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string f = std::string(tmp && *tmp ? tmp : "/tmp") + "/kestrel_log_files_bench_" + std::to_string(getpid());
        std::system(("mkdir -p '" + f + "'").c_str());
        return f;
    }();
    return path;
}

void putText(std::vector<uint8_t>& out, const char* text)
{
    out.insert(out.end(), text, text + std::strlen(text));
    out.push_back(0);
}

// The foreign file's layout: group "Engine" with rpm (ch 0), temp[3] linked to symbols 0..2
// (ch 1-3), extra[2] (ch 4-5), a (ch 6), b (ch 7).
std::vector<uint8_t> foreignBaseBuffer()
{
    std::vector<uint8_t> b = {0xEB, 2, 0, 0, 0, 25, 0x01, 0xD6, 0, 0, 0, 0, 1, 0, 0, 5};
    b.insert(b.end(), {5, 0});
    putText(b, "Engine");
    b.insert(b.end(), {0x00, 0x00});
    putText(b, "rpm");
    b.insert(b.end(), {0x10, 0x40, 3, 0, 0});
    putText(b, "");
    putText(b, "temp");
    b.insert(b.end(), {0x10, 0x00, 2});
    putText(b, "extra");
    b.insert(b.end(), {0x00, 0x00});
    putText(b, "a");
    b.insert(b.end(), {0x00, 0x00});
    putText(b, "b");
    b[2] = uint8_t(b.size() >> 8);
    b[3] = uint8_t(b.size());
    while (b.size() % 8)
        b.push_back(0);
    return b;
}

std::vector<uint8_t> foreignNameBuffer()
{
    std::vector<uint8_t> b = {0xE9, 2, 0, 0, 0, 25, 0x01, 0xD6, 0, 0, 0, 3};
    for (const char* n : {"t_a", "t_b", "t_c"}) {
        b.push_back(uint8_t(std::strlen(n)));
        b.insert(b.end(), n, n + std::strlen(n));
    }
    b[2] = uint8_t(b.size() >> 8);
    b[3] = uint8_t(b.size());
    while (b.size() % 8)
        b.push_back(0);
    return b;
}

// The program's layout: extra[2] (ch 0-1), temp[3] linked to symbols 10..12 = t_c, t_a, t_b
// (ch 2-4), rpm (ch 5), b (ch 6), a (ch 7): the file's eight channels in another order.
eLogBaseMap& programMap()
{
    static eLogBaseMap m = [] {
        eLogBaseMap map;
        logBaseGroup g;
        g.firstVariable = 0;
        g.variableCount = 5;
        std::strcpy(g.name, "Engine");
        map.groups.add(g);
        auto variable = [&](const char* name, uint8_t type, uint8_t count, uint16_t link, uint16_t channel) {
            logBaseVariable v;
            std::strcpy(v.name, name);
            v.type = type;
            v.count = count;
            v.link = link;
            v.channelNumber = channel;
            map.variables.add(v);
        };
        variable("extra", 0x10, 2, 0xFFFF, 0);
        variable("temp", 0x10, 3, 10, 2);
        variable("rpm", 0x00, 1, 0xFFFF, 5);
        variable("b", 0x00, 1, 0xFFFF, 6);
        variable("a", 0x00, 1, 0xFFFF, 7);
        return map;
    }();
    return m;
}

wxString programSymbol(int32_t symbol)
{
    static const std::map<int32_t, wxString> names = {{10, "t_c"}, {11, "t_a"}, {12, "t_b"}};
    auto it = names.find(symbol);
    return it == names.end() ? wxString() : it->second;
}

// A sample packet: `channels` 8-bit channels from 0 at 500 Hz, values drifting like signals;
// smooth ones follow sine curves of 4 to 53 seconds a period, unchanged for many samples.
std::vector<uint8_t> samplePacket(int channels, uint32_t n, bool smooth = false)
{
    std::vector<uint8_t> p = {0xE8, 0, uint8_t(n % 25), 1};
    const uint16_t word = uint16_t(0 << 4 | 0);
    p.insert(p.end(), {uint8_t(word >> 8), uint8_t(word), uint8_t(channels >> 8), uint8_t(channels)});
    uint32_t noise = n * 2654435761u + 1;
    for (int set = 0; set < 20; ++set)
        for (int c = 0; c < channels; ++c) {
            const double t = double(n * 20 + uint32_t(set)) / 500.0;
            if (smooth) {
                p.push_back(uint8_t(127.5 + 120.0 * std::sin(2 * M_PI * t / (4.0 + c) + c)));
                continue;
            }
            noise = noise * 1103515245u + 12345u;
            p.push_back(uint8_t(((n * 20 + uint32_t(set)) * uint32_t(c + 1) >> 4) + (noise >> 29)));
        }
    while (p.size() % 8)
        p.push_back(0);
    p[1] = uint8_t(p.size() / 8 - 1);
    return p;
}

// Writes the plain file (header, optional layout blobs, packets), then its gzip copy; returns
// the raw size.
uint64_t makeFile(const std::string& plain, const std::string& packed, uint32_t packets, int channels, bool foreign,
                  bool smooth = false)
{
    std::FILE* f = std::fopen(plain.c_str(), "wb");
    if (!f)
        return 0;
    uint8_t header[128] = {0xEF, 0x65, 0x6D, 0x6C, 3, 2, 0x01, 0xD6};
    const uint32_t count = packets + (foreign ? 2 : 0);
    for (int i = 0; i < 4; ++i)
        header[8 + i] = uint8_t(count >> (24 - 8 * i));
    header[12] = 0x01;
    header[13] = 0xC5;
    header[14] = 0x03;
    header[15] = 0x4D;
    uint64_t size = std::fwrite(header, 1, sizeof header, f);
    if (foreign)
        for (const auto& b : {foreignBaseBuffer(), foreignNameBuffer()})
            size += std::fwrite(b.data(), 1, b.size(), f);
    for (uint32_t n = 0; n < packets; ++n) {
        const std::vector<uint8_t> p = samplePacket(channels, n, smooth);
        size += std::fwrite(p.data(), 1, p.size(), f);
    }
    std::fclose(f);
    if (std::system(("gzip -6 -c '" + plain + "' > '" + packed + "'").c_str()) != 0)
        return 0;
    return size;
}

struct Recording {
    std::string plain, packed;
    uint64_t raw = 0;
};

const Recording& recording(int hours, bool smooth = false)
{
    static std::map<std::pair<int, bool>, Recording> made;
    Recording& r = made[{hours, smooth}];
    if (r.raw == 0) {
        const std::string name = std::to_string(hours) + (smooth ? "h_smooth" : "h");
        r.plain = folder() + "/" + name + ".raw";
        r.packed = folder() + "/" + name + ".kvqlog";
        r.raw = makeFile(r.plain, r.packed, uint32_t(hours) * 90000, 50, false, smooth);
    }
    return r;
}

uint64_t fileBytes(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return 0;
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fclose(f);
    return size > 0 ? uint64_t(size) : 0;
}

double peakBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) * 1024.0;
}

std::map<int, double> loadSecondsPerByte;
double baselineBytes = 0;

double seconds(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void Load(benchmark::State& state)
{
    const int hours = int(state.range(0));
    const bool smooth = state.range(1) != 0;
    const Recording& file = recording(hours, smooth);
    if (file.raw == 0) {
        state.SkipWithError("cannot write the recording");
        return;
    }
    const double reference = referenceCommandSeconds("gzip -dc '" + file.packed + "' > /dev/null");
    double best = 1e9;
    double storeBytes = 0;
    for (auto _ : state) {
        auto store = std::make_unique<eLogStore>();
        auto live = std::make_unique<eLiveLog>(theCommunication, *store);
        eLogFileContext context{*store, *live, [] { return uint16_t(0); }, nullptr};
        wxString error;
        const auto t0 = std::chrono::steady_clock::now();
        if (!loadLogFile(file.packed, error, false, context)) {
            state.SkipWithError(error.utf8_string().c_str());
            return;
        }
        best = std::min(best, seconds(t0));
        storeBytes = double(logStoreBytesInUse()) + double(live->totalBytes());
        if (store->tickCount < int32_t(hours) * 90000 - 1) {
            state.SkipWithError("the log did not load whole");
            return;
        }
    }
    if (!smooth)
        loadSecondsPerByte[hours] = best / double(file.raw);
    state.counters["raw_MB"] = double(file.raw) / 1e6;
    state.counters["compression"] = double(file.raw) / double(std::max<uint64_t>(1, fileBytes(file.packed)));
    state.counters["store_ratio"] = storeBytes / double(file.raw);
    state.counters["load_s"] = best;
    state.counters["gzip_dc_s"] = reference;
    state.counters["gzip_ratio"] = reference > 0 ? best / reference : 0;
    state.counters["gzip_goal"] = 1.2;
    if (loadSecondsPerByte.count(1) && hours > 1 && !smooth) {
        state.counters["scaling"] = loadSecondsPerByte[hours] / loadSecondsPerByte[1];
        state.counters["scaling_goal"] = 1.05;
    }
    // The process's peak beyond what it held before the first load (the noisy files run
    // first and grow: later ones cannot raise the peak they left).
    if (!smooth)
        state.counters["memory_ratio"] = (peakBytes() - baselineBytes) / double(file.raw);
    state.counters["memory_goal"] = 2.5;
}
BENCHMARK(Load)->Args({1, 0})->Args({2, 0})->Args({5, 0})->Args({1, 1})->Args({5, 1})->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void Save(benchmark::State& state)
{
    const int hours = int(state.range(0));
    const Recording& file = recording(hours);
    auto store = std::make_unique<eLogStore>();
    auto live = std::make_unique<eLiveLog>(theCommunication, *store);
    eLogFileContext context{*store, *live, [] { return uint16_t(453); }, nullptr};
    wxString error;
    if (file.raw == 0 || !loadLogFile(file.packed, error, false, context)) {
        state.SkipWithError("cannot load the recording");
        return;
    }
    const std::string out = folder() + "/saved.kvqlog";
    const double reference = referenceCommandSeconds("gzip -6 -c '" + file.plain + "' > /dev/null");
    double best = 1e9;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!saveLogFile(out, error, context)) {
            state.SkipWithError(error.utf8_string().c_str());
            return;
        }
        best = std::min(best, seconds(t0));
    }
    std::remove(out.c_str());
    state.counters["raw_MB"] = double(file.raw) / 1e6;
    state.counters["save_s"] = best;
    state.counters["gzip6_s"] = reference;
    state.counters["gzip_ratio"] = reference > 0 ? best / reference : 0;
    state.counters["gzip_goal"] = 1.1;
}
BENCHMARK(Save)->Arg(1)->Arg(5)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// One hour of packets of channels 0..7, loaded into a store laid out as the program's.
double loadUnderProgramLayout(const std::string& path, bool& ok, const uint16_t* expectedMap)
{
    auto store = std::make_unique<eLogStore>();
    eLogStoreLayout layout;
    layout.baseMap = &programMap();
    layout.symbolName = programSymbol;
    store->setLayout(layout);
    auto live = std::make_unique<eLiveLog>(theCommunication, *store);
    eLogFileContext context{*store, *live, [] { return uint16_t(0); }, nullptr};
    wxString error;
    const auto t0 = std::chrono::steady_clock::now();
    ok = loadLogFile(path, error, false, context);
    const double s = seconds(t0);
    ok = ok && store->tickCount >= 90000 - 1;
    // Every file channel landed on a program channel of its own.
    for (size_t c = 0; ok && c < 8; ++c)
        ok = store->slot(expectedMap[c]) && store->slot(expectedMap[c])->buffers.size() > 0;
    return s;
}

void Remap(benchmark::State& state)
{
    const std::string identity = folder() + "/identity.kvqlog", foreign = folder() + "/foreign.kvqlog";
    if (!makeFile(folder() + "/identity.raw", identity, 90000, 8, false) ||
        !makeFile(folder() + "/foreign.raw", foreign, 90000, 8, true)) {
        state.SkipWithError("cannot write the recordings");
        return;
    }
    double bestIdentity = 1e9, bestForeign = 1e9;
    for (auto _ : state) {
        bool ok1 = false, ok2 = false;
        static const uint16_t same[8] = {0, 1, 2, 3, 4, 5, 6, 7}, moved[8] = {5, 3, 4, 2, 0, 1, 7, 6};
        bestIdentity = std::min(bestIdentity, loadUnderProgramLayout(identity, ok1, same));
        bestForeign = std::min(bestForeign, loadUnderProgramLayout(foreign, ok2, moved));
        if (!ok1 || !ok2) {
            state.SkipWithError("a recording did not load whole");
            return;
        }
    }
    state.counters["identity_s"] = bestIdentity;
    state.counters["foreign_s"] = bestForeign;
    state.counters["identity_ratio"] = bestForeign / bestIdentity;
    state.counters["identity_goal"] = 1.1;
}
BENCHMARK(Remap)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    wxApp::SetInstance(new eBenchApp);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "log files benchmark: no display\n");
        return 0;
    }
    wxTheApp->CallOnInit();
    benchmark::Initialize(&argc, argv);
    baselineBytes = peakBytes();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::system(("rm -rf '" + folder() + "'").c_str());  // the recordings go with the run
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
