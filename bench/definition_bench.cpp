// Reading definition files of 1x, 2x and 4x a base size (100 structures of 2,000 fields,
// 100 lists, 3,000 variables, 300 tables): the memory-map section, the layout of every
// structure and the configuration tree, beside the toolkit's XML loading of the same file
// (counter "over_xml_load": how many times the XML load alone our whole path takes; goal
// within 3x) and counter "over_1x" (time over the 1x definition's; goal at most 2.2 at 2x).
#include "model/configtreestructure/config_tree_structure.h"
#include "model/memorymap/memory_map.h"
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

const std::string& definitionFile(int scale)
{
    static eGeneratedFiles files;
    auto it = files.find(scale);
    if (it != files.end())
        return it->second;
    const std::string path = wxFileName::GetTempDir().utf8_string() + "/kestrel_definition_bench_" +
                             std::to_string(scale) + "x.xml";
    const std::string text = eDefinitionGenerator::generate(scale);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    return files[scale] = path;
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
    const wxString path = wxString::FromUTF8(definitionFile(scale));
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
    if (ownSeconds.count(1))
        state.counters["over_1x"] = ownSeconds[scale] / ownSeconds[1];
    g_configTree.clear();
    g_memoryMap.resetDefinitions(0);
}
BENCHMARK(BM_ReadDefinition)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
