// Saving a project, and loading plus applying it, beside `unzip -p` piping its document into
// `xmllint --noout -` on the same file. Projects generated here: 2,000 variables and 100
// tables times 1, 2 and 4.
// "x_reference" is our time over the reference's (goals: load and apply within 4, save within
// 3); "us_per_unit" shows the growth (twice the project: at most 2.2 times the time).
#include "reference_command.h"
#include "model/logmap/log_map.h"
#include "model/projectitems/adapter_manager.h"
#include "model/memorymap/memory_map.h"
#include "foundation/prompt.h"
#include "foundation/trace.h"
#include "model/memorymap/image_test_support.h"
#include "support/silent_prompt.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
// Fills the global memory map with a generated definition and values, then times saving it as a
// project file or opening such a file again. Both benchmarks call buildDefinition first, since
// saving and opening work on that shared map, and its size follows the benchmark's argument. The
// reference command reads the project file afterwards, so it runs only once the file has been
// written.
const std::string folder = "/tmp/kestrel_projects_bench";

// scale x (1,500 plain values, 5 arrays of 100, 100 tables of 4 x 4), all away from defaults.
void buildDefinition(int scale)
{
    static wxInitializer init;
    // Static because installPrompt is given its address, which must stay valid after this function
    // returns.
    static eSilentPrompt prompt;
    setTraceMuted(true);
    installPrompt(&prompt);
    eMemoryMap& m = g_memoryMap;
    eTestDefinition d(84);
    for (int s = 0; s < scale; s++) {
        d.scope(wxString::Format("scope%i", s).c_str());
        // Names such as v0 recur in every scope; the scope's number keeps them apart. One in three
        // is a u8, which makes 500 u8 and 1000 s16 per scope.
        for (int i = 0; i < 1500; i++)
            d.variable(wxString::Format("v%i", i), i % 3 == 0 ? varTypeU8 : varTypeS16);
        for (int a = 0; a < 5; a++)
            d.array(wxString::Format("list%i_", a).c_str(), varTypeU16, 100);
    }
    for (int t = 0; t < 100 * scale; t++)
        d.table(wxString::Format("t%i", t).c_str(), varTypeU8, 4, 4);
    std::string log = "<logMap><units><quantity name=\"none\"><unit name=\"\" xmlName=\"none\"/></quantity></units>"
                      "<frameData><paramlists></paramlists><variables><group name=\"bench\" prefix=\"kvq.\">"
                      "<array name=\"ch$\" type=\"u8\" count=\"200\"/></group></variables></frameData></logMap>";
    std::system(("mkdir -p " + folder).c_str());
    const std::string logPath = folder + "/log.xml";
    // The file is closed before parseXMLFile reads it, so that the buffered text has reached the
    // disk.
    if (FILE* f = std::fopen(logPath.c_str(), "wb")) {
        std::fputs(log.c_str(), f);
        std::fclose(f);
    }
    g_logMap.parseXMLFile(wxString::FromUTF8(logPath));
    d.load();
    m.resolveProjectNameVariable();
    g_adapterManager.createAdapters();
    // One counter runs through variables and tables. Variables get 1 to 200, which fits a u8 and
    // is never zero; the 201st gets 1 again.
    int32_t k = 0;
    for (eMemoryMapVarEntry& v : m.variables)
        v.setRaw(1 + (k++ % 200));
    for (eMemoryMapTblEntry& t : m.tables)
        for (int y = 0; y < t.rows(); y++)
            for (int x = 0; x < t.width(); x++)
                t.setRawCell(x, y, (x + 3 * y + k++) % 250);
    // Covers every third of the 200 channels declared in the log map above, 0 to 198, which makes
    // 67.
    for (uint16_t c = 0; c < 200; c += 3)
        m.fillChannelFrequency(c, 6);
}

double referenceSeconds(const std::string& file)
{
    return referenceCommandSeconds("unzip -p '" + file + "' project.KESTREL | xmllint --noout -");
}

void BM_SaveProject(benchmark::State& state)
{
    const int scale = int(state.range(0));
    buildDefinition(scale);
    const std::string file = folder + "/save.kvq";
    const double seconds = timedProjectSaves(state, file);
    const double mean = seconds / double(state.iterations());
    state.counters["x_reference"] = mean / referenceSeconds(file);
    // At scale 4 a mean of 0.2 s gives 50000; equal figures across the scales mean that the time
    // grows in step with the project.
    state.counters["us_per_unit"] = mean * 1e6 / scale;
}
BENCHMARK(BM_SaveProject)->Arg(1)->Arg(2)->Arg(4)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LoadAndApplyProject(benchmark::State& state)
{
    const int scale = int(state.range(0));
    buildDefinition(scale);
    const std::string file = folder + "/load.kvq";
    // Written once, outside the clock, from the definition that is still loaded when the loop
    // opens the file.
    g_memoryMap.saveProjectFile(wxString::FromUTF8(file), true);
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const bool opened = g_memoryMap.openProject(wxString::FromUTF8(file), true);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!opened)
            state.SkipWithError("load failed");
        seconds += s;
        state.SetIterationTime(s);
    }
    const double mean = seconds / double(state.iterations());
    state.counters["x_reference"] = mean / referenceSeconds(file);
    state.counters["us_per_unit"] = mean * 1e6 / scale;
}
BENCHMARK(BM_LoadAndApplyProject)->Arg(1)->Arg(2)->Arg(4)->UseManualTime()->Unit(benchmark::kMillisecond);
}  // namespace

