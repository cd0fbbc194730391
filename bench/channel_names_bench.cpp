// Unique channel names for imports (a CAN database bringing the same signal name again and
// again): one more import of the name into a project that already holds 500 or 1,000 imports
// of it beside every other kind near capacity, beside a hash set of the names doing the same.
// "x_reference" is our time over the set's (goal: within 20); "us_per_import" shows the
// growth (twice the imports: at most 2.2 times the time, no scan of the names per candidate).
#include "model/memorymap/image_test_support.h"
#include "model/memorymap/memory_map.h"
#include "model/projectitems/adapter_manager.h"
#include "foundation/prompt.h"
#include "foundation/trace.h"
#include "support/silent_prompt.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>

#include <chrono>
#include <string>
#include <unordered_set>
#include <vector>

namespace {
constexpr int otherCapacity = 40;
constexpr int importRoom = 1040;
const char* const lists[] = {"analogInputs",  "digitalInputs",     "canbusMobs",   "canbusInputs",
                             "canbusKeyboards", "enumerations",    "timers",       "tables",
                             "momentarySwitches", "numbers",       "functions",    "canbusExports",
                             "dashboardPages", "dashboardAlarms",  "groups"};

// Every kind of the family full but one element; the functions have room for the imports.
void buildDefinition()
{
    static wxInitializer init;
    static eSilentPrompt prompt;
    setTraceMuted(true);
    installPrompt(&prompt);
    eMemoryMap& m = g_memoryMap;
    eTestDefinition d(84);
    eEntryStructure element;
    element.name = "eElement";
    for (const auto& [id, type, value] :
         {std::tuple<const char*, int32_t, int32_t>{"name", varTypeString16, 0}, {"groupId", varTypeU8, 255}}) {
        eMemoryMapEntry f;
        f.id = id;
        f.setType(type);
        f.defaultValue = value;
        f.base = m.working().bytes;
        element.fields.add(f);
    }
    m.structures.add(element);
    d.scope("functions");
    for (const char* list : lists) {
        const int count = std::string(list) == "functions" ? importRoom : otherCapacity;
        const int32_t first = d.array(list, varTypeStructure, count);
        for (int i = 0; i < count; i++) {
            m.variables[first + i].structure = 0;
            m.variables[first + i].typeName = "eElement";
        }
    }
    d.load();
    g_adapterManager.createAdapters();
    for (eCustomAdapter* a : g_adapterManager.adapters)
        for (int i = 0; a->present && i < otherCapacity - 1; i++)
            a->appendItem(wxString::Format("%s_%i", a->shortPrefix, i), 0);
}

// The functions hold the name and its numbered imports "speed", "speed-2" .. "speed-<imports>".
void importNames(int imports)
{
    eCustomAdapter& functions = *g_adapterManager.adapters[functionKind];
    for (int i = otherCapacity - 1; i < functions.capacity; i++)
        functions.groupMember->setRaw(255, functions.getElementData(i));
    for (int k = 1; k <= imports; k++)
        functions.appendItem(k == 1 ? wxString("speed") : wxString::Format("speed-%i", k), 0);
}

std::vector<std::string> namesInUse()
{
    std::vector<std::string> out;
    for (const eCustomAdapter* a : g_adapterManager.adapters)
        for (uint32_t i = 0; i < a->getCount(); i++)
            out.push_back(a->getName(int32_t(i)).utf8_string());
    return out;
}

// One import: the name the element gets, the element made and taken back.
double ourSeconds(wxString& name)
{
    eCustomAdapter& functions = *g_adapterManager.adapters[functionKind];
    const auto t0 = std::chrono::steady_clock::now();
    name = g_adapterManager.makeUniqueChannelName("speed");
    const int32_t made = functions.appendItem(name, 0);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    functions.groupMember->setRaw(255, functions.getElementData(made));
    return s;
}

double setSeconds(std::unordered_set<std::string>& taken)
{
    const auto t0 = std::chrono::steady_clock::now();
    std::string name = "speed";
    for (unsigned n = 2; taken.count(name); n++)
        name = "speed-" + std::to_string(n);
    taken.insert(name);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    taken.erase(name);
    return s;
}

void BM_UniqueImportNames(benchmark::State& state)
{
    const int imports = int(state.range(0));
    buildDefinition();
    importNames(imports);
    const std::vector<std::string> names = namesInUse();
    std::unordered_set<std::string> taken(names.begin(), names.end());
    double ours = 0;
    double reference = 0;
    wxString name;
    for (auto _ : state) {
        const double s = ourSeconds(name);
        ours += s;
        reference += setSeconds(taken);
        state.SetIterationTime(s);
    }
    if (name != wxString::Format("speed-%i", imports + 1))
        state.SkipWithError("the import did not get the name expected");
    state.counters["x_reference"] = ours / reference;
    state.counters["us_per_import"] = ours * 1e6 / double(state.iterations());
}
BENCHMARK(BM_UniqueImportNames)->Arg(500)->Arg(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);
} // namespace
