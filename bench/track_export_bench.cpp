// The track data export of one hour (90,000 samples of 216 bytes) from a filled store, beside
// a reference over the same bytes: liblzf compressing the .bin, fprintf of the same header
// text and fwrite of the .bin. Counter ratio: our time over the reference's (goal <= 1.5).
#include "model/logview/log_store_fill.h"
#include "model/logview/track_log_export.h"
#include "core/log/log_store.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

// The stock library's functions have the names of ours: kept in a namespace.
namespace stock {
extern "C" {
#include <liblzf/lzf.h>
}
} // namespace stock

namespace {

// One hour at 25 Hz: 3600 * 25 = 90,000.
constexpr int samples = 90000;
const std::string folder = "/tmp/track_export_bench";

// Ties wxWidgets to the lifetime of one object. As a static in fillStore, it starts on the first
// fill and ends with the program.
struct eWx {
    eWx() { wxInitialize(); }
    ~eWx() { wxUninitialize(); }
};

// Shared by fillStore, which assigns the codes, and the store's channel lookup, which can run long
// after fillStore has returned.
std::map<std::string, uint16_t>& codes()
{
    static std::map<std::string, uint16_t> c;
    return c;
}

// An hour of driving: engine, both power units, GPS and tyres, every channel at 25 Hz.
void fillStore()
{
    static eWx wx;
    static bool filled = false;
    // The benchmark function can be entered more than once; the store is filled only the first
    // time.
    if (filled)
        return;
    filled = true;
    std::vector<std::string> names = {"ecu.rpm", "ecu.tps", "ecu.map", "ecu.speed", "ecu.gear", "ecu.clt",
                                      "ecu.battery", "ecu.lambda1", "ecu.oilPress", "gps.latitude",
                                      "gps.longitude", "gps.speed", "gps.accX", "gps.accY", "gps.accZ"};
    // Each unit adds 1 + 16 * 2 = 33 names, so with the 15 above there are 81 narrow channels.
    for (const char* unit : {"kvq1", "kvq2"}) {
        names.push_back(std::string(unit) + ".status");
        for (int n = 1; n <= 16; ++n) {
            names.push_back(std::string(unit) + ".o" + std::to_string(n) + ".current");
            names.push_back(std::string(unit) + ".o" + std::to_string(n) + ".status");
        }
    }
    // Codes are even numbers from 0 to 160, well below the tyre codes 800, 808, 816 and 824. The
    // fill loops below repeat the same formulas, and both places must agree or a name would lead
    // to the wrong slot.
    for (size_t i = 0; i < names.size(); ++i)
        codes()[names[i]] = uint16_t(2 * i);
    const char* const tyres[] = {"qln.tireTempFL", "qln.tireTempFR", "qln.tireTempRL", "qln.tireTempRR"};
    for (int t = 0; t < 4; ++t)
        codes()[tyres[t]] = uint16_t(800 + 8 * t);
    // The current layout is copied and only its lookup replaced, so its other settings stay as
    // they are. A name outside the map yields logNoChannel.
    eLogStoreLayout l = theLogStore.layout();
    l.findChannel = [](const wxString& name) -> uint16_t {
        const auto it = codes().find(name.utf8_string());
        return it == codes().end() ? logNoChannel : it->second;
    };
    theLogStore.setLayout(l);
    for (size_t i = 0; i < names.size(); ++i) {
        std::vector<int32_t> v(samples);
        // Gives each channel its own slope and start, within 0 to 8999. Channel 1 at sample 3
        // holds 3 * 8 / 3 + 911 = 919.
        for (int s = 0; s < samples; ++s)
            v[size_t(s)] = int32_t((int64_t(s) * (i + 7) / 3 + int64_t(i) * 911) % 9000);
        addSamples(freshStoreSlot(uint16_t(2 * i), true, eLogSlotGroup::x32), 4, 0, v);
    }
    for (int t = 0; t < 4; ++t) {
        std::vector<std::array<uint8_t, 16>> v(samples);
        // Sixteen bytes per sample, each from 120 to 159, stepping once every 50 samples, which is
        // two seconds.
        for (int s = 0; s < samples; ++s)
            for (int b = 0; b < 16; ++b)
                v[size_t(s)][size_t(b)] = uint8_t(120 + (s / 50 + b + t) % 40);
        addWideSamples(freshStoreSlot(uint16_t(800 + 8 * t), false, eLogSlotGroup::x128), 4, 0, v);
    }
    // Set by hand to the length of the hour, because the benchmark passes it as the end of the
    // export range.
    theLogStore.tickCount = samples * logTicksPerFrame;
    std::filesystem::create_directories(folder);
}

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The reference: the same header text by fprintf, the .bin by fwrite, liblzf on the .bin.
void reference(const std::vector<uint8_t>& raw, const std::string& path)
{
    // A sample is 27 groups of 8 bytes, 216 in all, which the loops below print one group to a
    // line. An incomplete sample at the end is left out of the text.
    const size_t n = raw.size() / 216;
    FILE* h = std::fopen(path.c_str(), "wb");
    std::fprintf(h, "#ifndef TRACKLOGDATA_H_\r\n#define TRACKLOGDATA_H_\r\n\r\n#include <stdint.h>\r\n\r\n");
    std::fprintf(h, "const uint32_t TLD_SAMPLE_CNT = %i;\r\n", int(n));
    std::fprintf(h, "const uint8_t TrackLogData[TLD_SAMPLE_CNT][TLD_FRAME_CNT][8] = {\r\n");
    for (size_t i = 0; i < n; ++i) {
        std::fprintf(h, "\t{\r\n");
        for (int f = 0; f < 27; ++f) {
            const uint8_t* b = raw.data() + i * 216 + size_t(f) * 8;
            std::fprintf(h, "\t\t{ %i, %i, %i, %i, %i, %i, %i, %i },\r\n", b[0], b[1], b[2], b[3], b[4], b[5], b[6],
                         b[7]);
        }
        std::fprintf(h, "\t},\r\n");
    }
    std::fprintf(h, "};\r\n\r\n#endif /* TRACKLOGDATA_H_ */\r\n");
    std::fclose(h);
    FILE* b = std::fopen((path + ".bin").c_str(), "wb");
    std::fwrite(raw.data(), 1, raw.size(), b);
    std::fclose(b);
    // Twice the input and 1024 bytes more, so that data which does not shrink still fits;
    // lzf_compress returns 0 when the output is too small.
    std::vector<uint8_t> out(raw.size() * 2 + 1024);
    const unsigned length = stock::lzf_compress(raw.data(), unsigned(raw.size()), out.data(), unsigned(out.size()));
    FILE* c = std::fopen((path + ".cmpr").c_str(), "wb");
    std::fwrite(out.data(), 1, length, c);
    std::fclose(c);
}

void BM_TrackExportHour(benchmark::State& state)
{
    fillStore();
    // Needed although fillStore makes the folder too: the end of this function deletes it, and a
    // second fillStore returns early.
    std::filesystem::create_directories(folder);
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const eTrackLogResult r =
            writeTrackLogDataHeader(theLogStore, wxString::FromUTF8(folder + "/TrackLogData.h"), 0,
                                    theLogStore.tickCount);
        ours += seconds(t0);
        // The sample count is checked as well, so an export that is too short does not pass as a
        // fast one.
        if (!r.ok || r.samples != uint32_t(samples))
            state.SkipWithError("the export failed");
        // The reference works on the .bin our export has just written, so both handle the same
        // bytes. Reading it falls between the two measurements and counts for neither.
        std::ifstream in(folder + "/TrackLogData.h.bin", std::ios::binary);
        const std::vector<uint8_t> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto t1 = std::chrono::steady_clock::now();
        // Its own file name keeps the reference from overwriting the export's files.
        reference(raw, folder + "/Reference.h");
        theirs += seconds(t1);
    }
    state.counters["ours_s"] = ours / double(state.iterations());
    state.counters["reference_s"] = theirs / double(state.iterations());
    state.counters["ratio"] = ours / theirs;
    // Some 250 MB of files: not left behind.
    std::filesystem::remove_all(folder);
}
// Wall-clock time is used because file writing includes waiting that CPU time would miss.
BENCHMARK(BM_TrackExportHour)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
