// Graph log exports of long logs: CSV of 1 hour x 10 channels at 500 Hz (1,800,000 rows) at
// the channels' rates and resampled at 500 Hz, and VBO of 5 hours at 10 Hz, each beside
// /usr/bin/python3's csv.writer writing the same rows (formatted the same way) from columns in
// memory (the VBO's GPS columns from a column of their own). Reported: our seconds, python's, python's time over ours (goal at least 5), and the
// peak memory the export took beyond the store (goal under 64 MB).
#include "model/logmap/log_map.h"
#include "model/logview/graph_panel_list.h"
#include "model/logview/log_export_csv.h"
#include "model/logview/log_store_fill.h"
#include "model/logview/vbo_export.h"
#include "reference_command.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>
#include <wx/log.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int channelCount = 10;
constexpr int32_t hourTicks = 1800000;
constexpr int32_t vboTicks = 5 * hourTicks;
const char* const gpsNames[] = {"gps.latitude", "gps.longitude", "gps.speed",
                                "gps.headingVehicle", "gps.height", "gps.numSatelites"};

int32_t sampleOf(int channel, int64_t i) { return int32_t((i * (channel + 3) + channel * 977) % 20000) - 10000; }

struct eWx {
    eWx() { wxInitialize(); }
    ~eWx() { wxUninitialize(); }
};

std::vector<uint16_t> codes;  // ch0..ch9, then the six GPS channels

// Channels ch0..ch9 (even ones divider 1, odd ones divider 10) and the six GPS channels, read
// from a definition as the program reads one.
void fillMap()
{
    static eWx wx;
    if (!codes.empty())
        return;
    wxLogNull quiet;
    std::string xml = "<logMap><frameData><variables><group name='g'>";
    for (int c = 0; c < channelCount; ++c)
        xml += "<symbol name='ch" + std::to_string(c) + "' type='s32' divider='" + (c % 2 ? "10" : "1") + "'/>";
    for (int g = 0; g < 6; ++g)
        xml += std::string("<symbol name='") + gpsNames[g] + "' type='s32' divider='" + (g < 2 ? "10000000" : "10") +
               "'/>";
    xml += "</group></variables></frameData></logMap>";
    const std::string path = "/tmp/log_export_bench.xml";
    std::ofstream(path) << xml;
    g_logMap.parseXMLFile(wxString::FromUTF8(path.c_str()));
    for (int c = 0; c < channelCount; ++c)
        codes.push_back(g_logMap.findChannel(wxString::Format("ch%d", c)));
    for (const char* name : gpsNames)
        codes.push_back(g_logMap.findChannel(name));
}

void fillChannels(int32_t ticks)
{
    theLogStore.clear();
    for (int c = 0; c < channelCount; ++c) {
        eLogChannelData& slot = freshStoreSlot(codes[size_t(c)], true, eLogSlotGroup::x32);
        eLogBuffer* buffer = slot.newBuffer(0, 0);
        for (int32_t i = 0; i < ticks; ++i)
            slot.appendValue(*buffer, sampleOf(c, i));
    }
    theLogStore.tickCount = ticks;
}

// The GPS channels at 25 Hz (every 20 ticks).
void fillGps(int32_t ticks)
{
    for (int g = 0; g < 6; ++g) {
        eLogChannelData& slot = freshStoreSlot(codes[size_t(channelCount + g)], true, eLogSlotGroup::x32);
        eLogBuffer* buffer = slot.newBuffer(4, 0);
        for (int32_t i = 0; i < ticks / 20; ++i)
            slot.appendValue(*buffer, g < 2 ? 520000000 + i : (g == 5 ? 9 : sampleOf(g, i)));
    }
}

eGraphPanelList graph(int channels)
{
    eGraphPanelList list("Bench");
    for (int c = 0; c < channels; ++c)
        list.appendChannel(codes[size_t(c)]);
    return list;
}

// Where the exports go (LOG_EXPORT_BENCH_DIR, else /tmp); python writes beside them.
std::string benchFolder()
{
    const char* dir = std::getenv("LOG_EXPORT_BENCH_DIR");
    return dir && *dir ? dir : "/tmp";
}

long statusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.compare(0, key.size(), key) == 0)
            return std::stol(line.substr(key.size()));
    return 0;
}

// Resets the peak so that the next reading is the peak of what follows.
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Python writes the rows of the same columns: rows ticks of all channels (every `every`-th
// tick), with the time and the values formatted as ours are.
double pythonSeconds(int32_t rows, int every, const char* delimiter, bool vbo)
{
    const std::string script = "/tmp/log_export_bench.py";
    std::ofstream(script)
        << "import array, csv, sys, time\n"
           "rows, every, delim, vbo = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3], sys.argv[4] == '1'\n"
           "n = 10\n"
           "cols = [array.array('d', (((i * every) * (c + 3) + c * 977) % 20000 - 10000 for i in range(rows)))"
           " for c in range(n)]\n"
           "divs = [1 if c % 2 == 0 else 10 for c in range(n)]\n"
           "gps = array.array('d', (520000000 + i // 2 for i in range(rows))) if vbo else None\n"
           "def pre(v):\n"
           "    return ('+' if v > 0 else '') + '%.3f' % v\n"
           "def fmt(v, d):\n"
           "    return '%i' % int(v) if d == 1 else '%.3f' % (v / d)\n"
           "def gen():\n"
           "    for i in range(rows):\n"
           "        t = i * every\n"
           "        if vbo:\n"
           "            g = gps[i]\n"
           "            head = ['%02i%02i%02i.%03i' % (t // 1800000, (t // 30000) % 60, (t // 500) % 60, (t % 500) * 2),"
           " '+%.7f' % (g * 60 / 1e7), '%.7f' % (g * -60 / 1e7), pre(g % 997 / 10), pre(g % 991 / 10),"
           " pre(g % 983 / 10), '%.0f' % min(g % 40, 31)]\n"
           "        else:\n"
           "            head = ['%.3f' % (t / 500.0)]\n"
           "        yield head + [fmt(cols[c][i], divs[c]) for c in range(4 if vbo else n)]\n"
           "with open(sys.argv[5], 'w', newline='') as f:\n"
           "    w = csv.writer(f, delimiter=delim, lineterminator='\\r\\n')\n"
           "    t0 = time.perf_counter()\n"
           "    w.writerows(gen())\n"
           "    print(time.perf_counter() - t0)\n";
    const std::string command = "/usr/bin/python3 " + script + " " + std::to_string(rows) + " " +
                                std::to_string(every) + " '" + delimiter + "' " + (vbo ? "1" : "0") + " '" + benchFolder() +
                                "/log_export_bench_python.txt'";
    return referencePrintedSeconds(command);
}

// Runs the export in the benchmark's loop and reports its mean seconds, python's and the
// peak memory it took beyond what the process held before.
void measure(benchmark::State& state, const std::string& file, const std::function<eExportResult()>& run,
             const std::function<double()>& python)
{
    double seconds = 0;
    long extraKb = 0;
    for (auto _ : state) {
        const long before = statusKb("VmRSS");
        resetPeak();
        const auto t0 = std::chrono::steady_clock::now();
        const eExportResult r = run();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        extraKb = std::max(extraKb, statusKb("VmHWM") - before);
        if (!r.ok)
            state.SkipWithError("export failed");
    }
    const double ours = seconds / double(state.iterations());
    const double reference = python();
    state.counters["ours_s"] = ours;
    state.counters["python_s"] = reference;
    state.counters["python_over_ours"] = ours > 0 ? reference / ours : 0;
    state.counters["extra_MB"] = double(extraKb) / 1024;
    std::remove(file.c_str());
    std::remove((benchFolder() + "/log_export_bench_python.txt").c_str());
}

void BM_CsvExport(benchmark::State& state)
{
    const bool resampled = state.range(0) != 0;
    fillMap();
    fillChannels(hourTicks);
    const eGraphPanelList list = graph(channelCount);
    const std::string file = benchFolder() + "/log_export_bench.csv";
    const wxString path = wxString::FromUTF8(file);
    measure(
        state, file,
        [&] {
            return resampled ? exportCsvResampled(path, list, 0, hourTicks, 1, false, ".", ',')
                             : exportCsvAtChannelRates(path, list, 0, hourTicks, ".", ',');
        },
        [] { return pythonSeconds(hourTicks, 1, ",", false); });
}
BENCHMARK(BM_CsvExport)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_VboExport(benchmark::State& state)
{
    fillMap();
    fillChannels(vboTicks);
    fillGps(vboTicks);
    const eGraphPanelList list = graph(4);
    const std::string file = benchFolder() + "/log_export_bench.vbo";
    const wxString path = wxString::FromUTF8(file);
    measure(
        state, file, [&] { return exportVbo(path, list, 0, vboTicks, 50, true); },
        [] { return pythonSeconds(vboTicks / 50, 50, " ", true); });
    theLogStore.clear();
}
BENCHMARK(BM_VboExport)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
