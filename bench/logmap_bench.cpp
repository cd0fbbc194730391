// Channel lookups of the log map: by name through the name index and by number, in a map of
// 1,024 channels and in the index alone (4,096 to 65,536 names), each beside the linear scan
// in channel order that the index replaces (counter "scan_over_index": how many times slower
// the scan is on the same names). Goal: flat within 2x across sizes, at least 10x the scan at
// 1,024 channels. Also the load time of the shipped log0_084.xml.
#include "model/logmap/channel_name_index.h"
#include "model/logmap/log_map.h"
#include "foundation/trace.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>
#include <wx/log.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct eWx {
    eWx() { setTraceMuted(true); }
    wxInitializer init;
};
eWx& wx()
{
    static eWx w;
    return w;
}

std::string shippedDefinition()
{
    const char* dir = std::getenv("KESTREL_BIN_DIR");
    return std::string(dir ? dir : "build/release/bin") + "/Xml/KestrelDesk/log/log0_084.xml";
}

// Names as the definitions make them: a prefix, a member, a running number.
std::vector<wxString> channelNames(int count)
{
    std::vector<wxString> names;
    for (int i = 0; i < count; ++i)
        names.push_back(wxString::Format("kvq.group%d.channel%d.value", i % 37, i));
    return names;
}

// Nanoseconds per call of f over the names, a few passes.
template <typename F> double nsPerLookup(const std::vector<wxString>& probe, F f)
{
    const auto start = std::chrono::steady_clock::now();
    int passes = 0;
    do {
        for (const wxString& n : probe)
            benchmark::DoNotOptimize(f(n));
        ++passes;
    } while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(50));
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    return ns / (double(passes) * double(probe.size()));
}

std::vector<wxString> probeOf(const std::vector<wxString>& names)
{
    std::vector<wxString> probe;
    for (size_t i = 0; i < names.size(); i += names.size() / 64 + 1)
        probe.push_back(names[i]);
    probe.push_back("kvq.no.such.channel");
    return probe;
}

// The map filled with 1,024 named channels (as a definition of that size would leave it).
void loadMapOf1024()
{
    wx();
    wxLogNull quiet;
    std::string xml = "<logMap><frameData><variables><group name='g'>";
    // Arrays of at most 255 elements (the log base map's 8-bit count).
    xml += "<array name='kvq.b$.value' type='u8' count='250'/><array name='kvq.c$.value' type='u8' count='250'/>";
    xml += "<array name='kvq.w$.value' type='u16' count='255'/><array name='kvq.x$.value' type='u16' count='255'/>";
    xml += "<symbol name='kvq.y.value' type='u16'/>";
    xml += "</group></variables></frameData></logMap>";
    const std::string path = "/tmp/logmap_bench_1024.xml";
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(xml.data(), 1, xml.size(), f);
    fclose(f);
    g_logMap.parseXMLFile(path);
}

void BM_MapFindChannel(benchmark::State& state)
{
    loadMapOf1024();
    std::vector<wxString> names;
    for (const eLogMapEntry& e : g_logMap.entries)
        names.push_back(e.name);
    const std::vector<wxString> probe = probeOf(names);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(g_logMap.findChannel(probe[i]));
        if (++i == probe.size())
            i = 0;
    }
    const double index = nsPerLookup(probe, [](const wxString& n) { return g_logMap.findChannel(n); });
    const double scan = nsPerLookup(probe, [](const wxString& n) { return g_logMap.findChannelByScan(n); });
    state.counters["scan_over_index"] = scan / index;
    state.counters["channels"] = g_logMap.getChannelCount();
}
BENCHMARK(BM_MapFindChannel);

void BM_MapByNumber(benchmark::State& state)
{
    loadMapOf1024();
    uint32_t n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(&g_logMap.channel(n));
        n = (n + 97) & 1023;
    }
}
BENCHMARK(BM_MapByNumber);

void BM_IndexAlone(benchmark::State& state)
{
    wx();
    const std::vector<wxString> names = channelNames(int(state.range(0)));
    eChannelNameIndex index;
    for (size_t i = 0; i < names.size(); ++i)
        index.add(names[i], uint16_t(i));
    const std::vector<wxString> probe = probeOf(names);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(index.find(probe[i], 0xC000));
        if (++i == probe.size())
            i = 0;
    }
    const double indexed = nsPerLookup(probe, [&](const wxString& n) { return index.find(n, 0xC000); });
    const double scan = nsPerLookup(probe, [&](const wxString& n) {
        const size_t length = n.length();
        for (size_t k = 0; k < names.size(); ++k)
            if (names[k].length() == length && names[k] == n)
                return uint16_t(k);
        return uint16_t(0xC000);
    });
    state.counters["scan_over_index"] = scan / indexed;
}
BENCHMARK(BM_IndexAlone)->Arg(4096)->Arg(16384)->Arg(65536);

void BM_LoadShippedDefinition(benchmark::State& state)
{
    wx();
    wxLogNull quiet;
    const wxString path = wxString::FromUTF8(shippedDefinition().c_str());
    for (auto _ : state)
        benchmark::DoNotOptimize(g_logMap.parseXMLFile(path));
    state.counters["channels"] = g_logMap.getChannelCount();
}
BENCHMARK(BM_LoadShippedDefinition)->Unit(benchmark::kMillisecond);

std::string writeDefinition(const std::string& name, const std::string& variables)
{
    const std::string xml = "<logMap><frameData><variables>" + variables + "</variables></frameData></logMap>";
    const std::string path = "/tmp/logmap_bench_" + name + ".xml";
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(xml.data(), 1, xml.size(), f);
    fclose(f);
    return path;
}

// A definition at the channel limits (512 8-bit channels, 1,024 numbers) and a hostile one of
// about 140 KB (3,000 arrays of 255 8-bit channels, 765,000 channels asked for), refused at the
// 513th channel. Limits: 50 ms for the first, the same order for the refusal (counter
// "ms_over_50ms").
void loadTimed(benchmark::State& state, const std::string& path, bool expected)
{
    wx();
    wxLogNull quiet;
    double total = 0;
    bool read = !expected;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        read = g_logMap.parseXMLFile(wxString::FromUTF8(path.c_str()));
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    if (read != expected)
        state.SkipWithError("unexpected load result");
    const double ms = total / double(state.iterations()) * 1000.0;
    state.counters["ms"] = ms;
    state.counters["ms_over_50ms"] = ms / 50.0;
}

void BM_LoadAtTheChannelLimits(benchmark::State& state)
{
    static const std::string path = writeDefinition(
        "limits", "<group name='g'><array name='b$' type='u8' count='255'/><array name='c$' type='u8' count='255'/>"
                  "<array name='d$' type='u8' count='2'/><array name='w$' type='u16' count='255'/>"
                  "<array name='x$' type='u16' count='255'/><symbol name='y' type='u16'/></group>");
    loadTimed(state, path, true);
}
BENCHMARK(BM_LoadAtTheChannelLimits)->Unit(benchmark::kMillisecond);

void BM_RefuseHostileArrays(benchmark::State& state)
{
    static const std::string path = [] {
        std::string v;
        for (int g = 0; g < 12; ++g) {
            v += "<group name='g" + std::to_string(g) + "'>";
            for (int a = 0; a < 250; ++a)
                v += "<array name='a" + std::to_string(g) + "_" + std::to_string(a) + "_$' type='u8' count='255'/>";
            v += "</group>";
        }
        return writeDefinition("hostile", v);
    }();
    loadTimed(state, path, false);
}
BENCHMARK(BM_RefuseHostileArrays)->Unit(benchmark::kMillisecond);

} // namespace
