// Arbitrary XML through snapshot and restore: the input is a reference project and a user
// project separated by the first zero byte (the same text twice when there is none), under a
// definition built here with supervisor, transient and array variables and every element kind.
// Nothing crashes, the counts stay within the renumbering tables, and both documents serialise
// and parse again.
#include "model/projectitems/adapter_manager.h"
#include "model/memorymap/memory_map.h"
#include "model/projectfiles/project_xml_document.h"
#include "foundation/trace.h"
#include "xml_round_trip.h"
#include "foundation/guarded_xml.h"

#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace {
void addVariable(const char* id, uint8_t flags, bool transient, uint16_t arrayCount = 0)
{
    eMemoryMapVarEntry v;
    v.id = id;
    v.flags = flags;
    v.transient = transient ? 1 : 0;
    v.arrayCount = arrayCount;
    g_memoryMap.addVariable(v);
}

void buildDefinition()
{
    eMemoryMap& m = g_memoryMap;
    m.variables.clear();
    m.scopes.clear();
    addVariable("a", 0, false);
    addVariable("pin", supervisorVariableFlag, false);
    addVariable("live", 0, true);
    addVariable("t", supervisorVariableFlag, true);
    addVariable("limits0", supervisorVariableFlag, false, 3);
    addVariable("limits1", 0, false);
    addVariable("limits2", 0, false);
    addVariable("notes0", 0, false, 2);
    addVariable("notes1", 0, false);
    m.scopes.add(eMemoryMapScope{"general", 0, m.variables.getCount()});
    const int32_t functions = m.variables.getCount();
    // The element kinds' arrays; groups last, as "extra" below starts at the last variable.
    for (const char* kind : {"analogInputs0", "digitalInputs0", "canbusMobs0", "canbusInputs0", "canbusKeyboards0",
                             "enumerations0", "timers0", "tables0", "momentarySwitches0", "numbers0", "functions0",
                             "wipersModules0", "blinkersModules0", "outputs0", "canbusExports0", "dashboardPages0",
                             "dashboardAlarms0"})
        addVariable(kind, 0, false);
    addVariable("groups0", 0, false);
    m.scopes.add(eMemoryMapScope{"functions", functions, m.variables.getCount()});
    // A scope running past the variables: the walk stops at their end.
    m.scopes.add(eMemoryMapScope{"extra", m.variables.getCount() - 1, m.variables.getCount() + 5});
}

std::unique_ptr<eProjectXmlDocument> load(const uint8_t* data, size_t size)
{
    auto doc = std::make_unique<eProjectXmlDocument>();
    if (!loadGuardedXml(*doc, data, size))
        doc->clear();
    return doc;
}

void roundTrip(eProjectXmlDocument& doc)
{
    if (doc.GetRoot())
        requireXmlRoundTrip(doc);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer init;
    static bool ready = (setTraceMuted(true), buildDefinition(), true);
    (void)ready;
    if (size < 1)
        return 0;
    // The first byte picks the configuration version, so kinds come and go.
    g_memoryMap.definitionVersion = uint16_t(data[0]);
    g_adapterManager.createAdapters();  // presence follows the version
    ++data;
    --size;
    wxLogNull quiet;
    const uint8_t* end = data + size;
    const uint8_t* split = std::find(data, end, uint8_t(0));
    auto reference = load(data, size_t(split - data));
    auto target = split == end ? load(data, size) : load(split + 1, size_t(end - split - 1));

    eProjectXmlDocument kept;
    kept.snapshotVariables(*reference);
    if (kept.protectedGroupCount > 255 || kept.protectedMobCount > 255)
        __builtin_trap();
    kept.restoreVariables(*target);
    roundTrip(kept);
    roundTrip(*target);

    // Again after the reference is gone and after the kept document was cleared.
    reference.reset();
    auto second = split == end ? load(data, size) : load(split + 1, size_t(end - split - 1));
    kept.restoreVariables(*second);
    kept.clear();
    kept.restoreVariables(*second);
    roundTrip(*second);
    return 0;
}
