#include "application/memorymap/element_adapters.h"

#include "application/memorymap/memory_map.h"

eAdapterManager g_adapterManager;

namespace {
struct eKindRow {
    const char* label;
    const char* variable;
    uint16_t minimumVersion;
    uint8_t mask;
};
constexpr eKindRow kinds[] = {
    {"&Analog Input", "analogInputs0", 0, 255},
    {"&Digital Input", "digitalInputs0", 0, 4},
    {"CANbus &Message Object", "canbusMobs0", 0, 255},
    {"&CANbus Input", "canbusInputs0", 0, 255},
    {"CANbus &Keyboard", "canbusKeyboards0", 0, 255},
    {"&Enumeration", "enumerations0", 50, 4},
    {"Time&r", "timers0", 49, 5},
    {"&Table", "tables0", 32, 255},
    {"&Switch", "momentarySwitches0", 0, 255},
    {"&Number", "numbers0", 8, 255},
    {"&Function", "functions0", 0, 255},
    {"&Wipers Module", "wipersModules0", 0, 1},
    {"&Blinkers Module", "blinkersModules0", 0, 1},
    {"Power &Output", "outputs0", 0, 1},
    {"CANbus E&xport", "canbusExports0", 0, 255},
    {"&Page", "dashboardPages0", 0, 4},
    {"A&larm", "dashboardAlarms0", 0, 4},
    {"&Group", "groups0", 0, 255},
};

int32_t rebuilds = 0;
} // namespace

wxString eCustomAdapter::getDisplayName() const
{
    wxString text = menuLabel;
    text.Replace("&", "");
    return text;
}

wxString eCustomAdapter::getBaseVariableName() const
{
    return variableName.EndsWith("0") ? variableName.Left(variableName.length() - 1) : variableName;
}

int32_t eCustomAdapter::getCount() const
{
    if (!present || firstVariable < 0)
        return 0;
    const eArray<eMemoryMapVarEntry>& vars = g_memoryMap.variables;
    const eMemoryMapVarEntry& first = vars[firstVariable];
    const eEntryStructure* structure =
        first.structure >= 0 && first.structure < g_memoryMap.structures.getCount()
            ? &g_memoryMap.structures[first.structure]
            : nullptr;
    const eMemoryMapEntry* group = structure ? structure->findField("groupId") : nullptr;
    const int64_t end = std::min<int64_t>(int64_t(firstVariable) + capacity, vars.getCount());
    int32_t used = 0;
    for (int64_t i = firstVariable; i < end; i++, used++)
        if (!group || group->getRaw(vars[int32_t(i)].offset) == 255)
            break;
    return used;
}

void eAdapterManager::createAdapters()
{
    adapters.clear();
    for (const eKindRow& row : kinds) {
        eCustomAdapter a;
        a.menuLabel = row.label;
        a.variableName = row.variable;
        a.minimumVersion = row.minimumVersion;
        a.familyMask = row.mask;
        if (g_memoryMap.definitionVersion >= row.minimumVersion && (row.mask & 4)) {
            a.firstVariable = g_memoryMap.findVarIndex("functions", row.variable);
            a.present = a.firstVariable >= 0;
            if (a.present)
                a.capacity = std::max<uint16_t>(g_memoryMap.variables[a.firstVariable].arrayCount, 1);
        }
        adapters.add(a);
    }
}

void rebuildOperationTables() { rebuilds++; }
int32_t operationTableRebuilds() { return rebuilds; }
