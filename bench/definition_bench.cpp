// Reading definition files of a quarter, a half and the whole of the largest definition the
// readers take: 100 structures of 2,000 fields, 100 lists, 3,000 variables and 300 tables
// scaled down until the file is just taken. What binds first is the memory map's total of
// structure fields (61,440, twice the variables area: 30 structures here); the XML reader's
// node bound (xmlNodeLimit, 524,288 elements, texts and attributes) lies beyond (counters
// "nodes" and "node_limit"), so this is the largest a real definition may be. The memory-map
// section, the layout of every structure and the configuration tree, beside the toolkit's XML
// loading of the same file (counter "over_xml_load": how many times the XML load alone our
// whole path takes; goal within 3x) and counter "over_1x" (time over the quarter's; goal at
// most 2.2 at the half).
#include "model/configtreestructure/config_tree_structure.h"
#include "model/memorymap/memory_map.h"
#include "foundation/guarded_xml.h"
#include "foundation/trace.h"
#include "support/definition_generator.h"

#include <benchmark/benchmark.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/xml/xml.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

namespace {
struct eWx {
    eWx() { setTraceMuted(true); }
    wxInitializer init;
    wxLogNull quiet;
};
eWx& wx()
{
    static eWx w;
    return w;
}

double seconds(const std::chrono::steady_clock::time_point& since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The generated files, removed when the benchmark ends.
struct eGeneratedFiles : std::map<int, std::string> {
    ~eGeneratedFiles()
    {
        for (const auto& f : *this)
            std::remove(f.second.c_str());
    }
};

bool readDefinition(const wxString& path);

// Whether the readers take the generator's file of this scale whole.
bool takenWhole(double scale)
{
    const std::string text = eDefinitionGenerator::generate(scale);
    if (checkXmlShape(text.data(), text.size()) != eXmlShape::ok)
        return false;
    const std::string path = wxFileName::GetTempDir().utf8_string() + "/kestrel_definition_bench_probe.xml";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    const bool taken = readDefinition(wxString::FromUTF8(path));
    std::remove(path.c_str());
    g_configTree.clear();
    g_memoryMap.resetDefinitions(0);
    return taken;
}

// The largest scale of the generator whose file the readers take.
double largestScale()
{
    static const double largest = [] {
        double low = 0.01, high = 4;
        for (int i = 0; i < 10; ++i) {
            const double middle = (low + high) / 2;
            (takenWhole(middle) ? low : high) = middle;
        }
        return low;
    }();
    return largest;
}

// Nodes of the document as the shape check counts them: the least node bound it passes.
size_t nodesOf(const std::string& text)
{
    size_t low = 0, high = xmlNodeLimit;
    eXmlLimits limits;
    while (high - low > 1) {
        limits.nodes = low + (high - low) / 2;
        (checkXmlShape(text.data(), text.size(), limits) == eXmlShape::ok ? high : low) = limits.nodes;
    }
    return high;
}

struct eDefinitionFile {
    std::string path;
    size_t bytes = 0;
    size_t nodes = 0;
};

// The given quarters of the largest file (1: a quarter, 2: a half, 4: the whole).
const eDefinitionFile& definitionFile(int quarters)
{
    static eGeneratedFiles files;
    static std::map<int, eDefinitionFile> sizes;
    auto it = sizes.find(quarters);
    if (it != sizes.end())
        return it->second;
    const std::string path = wxFileName::GetTempDir().utf8_string() + "/kestrel_definition_bench_" +
                             std::to_string(quarters) + "q.xml";
    const std::string text = eDefinitionGenerator::generate(largestScale() * quarters / 4);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    files[quarters] = path;
    return sizes[quarters] = {path, text.size(), nodesOf(text)};
}

// Seconds of the three steps, summed over the runs.
double stepSeconds[3] = {};

bool readDefinition(const wxString& path)
{
    auto start = std::chrono::steady_clock::now();
    if (!g_memoryMap.parseXMLFile(path, 84))
        return false;
    stepSeconds[0] += seconds(start);
    start = std::chrono::steady_clock::now();
    for (eEntryStructure& s : g_memoryMap.structures)
        if (!s.layout())
            return false;
    stepSeconds[1] += seconds(start);
    start = std::chrono::steady_clock::now();
    const bool tree = g_configTree.parseXMLFile(path);
    stepSeconds[2] += seconds(start);
    return tree;
}

std::map<int, double> ownSeconds;

void BM_ReadDefinition(benchmark::State& state)
{
    wx();
    const int scale = int(state.range(0));
    const eDefinitionFile& file = definitionFile(scale);
    const wxString path = wxString::FromUTF8(file.path);
    double own = 0;
    stepSeconds[0] = stepSeconds[1] = stepSeconds[2] = 0;
    double xml = 0;
    int runs = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        if (!readDefinition(path)) {
            state.SkipWithError("the generated definition was refused");
            return;
        }
        own += seconds(start);
        state.PauseTiming();
        start = std::chrono::steady_clock::now();
        {
            // Loaded and freed, as each reader does with its document.
            wxXmlDocument doc;
            benchmark::DoNotOptimize(doc.Load(path, "UTF-8"));
        }
        xml += seconds(start);
        state.ResumeTiming();
        runs++;
    }
    ownSeconds[scale] = own / runs;
    state.counters["over_xml_load"] = own / xml;
    state.counters["memorymap_over_xml"] = stepSeconds[0] / xml;
    state.counters["layout_over_xml"] = stepSeconds[1] / xml;
    state.counters["tree_over_xml"] = stepSeconds[2] / xml;
    state.counters["structures"] = g_memoryMap.structures.getCount();
    state.counters["variables"] = g_memoryMap.variables.getCount();
    state.counters["bytes"] = double(file.bytes);
    state.counters["nodes"] = double(file.nodes);
    state.counters["node_limit"] = double(xmlNodeLimit);
    if (ownSeconds.count(1))
        state.counters["over_1x"] = ownSeconds[scale] / ownSeconds[1];
    g_configTree.clear();
    g_memoryMap.resetDefinitions(0);
}
// Arguments: quarters of the largest file.
BENCHMARK(BM_ReadDefinition)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
