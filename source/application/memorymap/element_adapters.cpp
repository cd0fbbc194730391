/*
 * Binds a fixed table of element kinds to the arrays of the loaded definition, and uses that
 * binding to count elements and check a project against a firmware version. createAdapters must
 * run after the variables are loaded, and again when they change, because each present adapter
 * keeps an index into g_memoryMap.variables. ownsVariable, getCount and the keypad check rely on
 * those indices. The keypad check shows a message for the first keypad that is refused and stops
 * there.
 */
#include "application/memorymap/element_adapters.h"

#include "application/memorymap/memory_map.h"
#include "foundation/build_settings.h"
#include "foundation/ui_utilities.h"

#include <wx/msgdlg.h>

eAdapterManager g_adapterManager;

namespace {
void keypadRefused(const wxString& text) { showMessageBox(text, wxOK | wxICON_WARNING); }

struct eKindRow {
    const char* label;
    const char* variable;
    uint16_t minimumVersion;
    uint8_t mask;
};
// Row order is the kind number: keypadKind 4 is canbusKeyboards0 and groupKind 17 is groups0.
// Inserting or moving a row shifts these numbers, so the constants must change with it.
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
    // "analogInputs0" gives "analogInputs"; a name that does not end in 0 is returned whole.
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
    // Without a valid structure or a groupId field there is nothing to test, and every slot up to
    // the end counts as used.
    const eMemoryMapEntry* group = structure ? structure->findField("groupId") : nullptr;
    // The sum is made in 64 bits and clipped to the list, so a capacity reaching beyond the last
    // variable cannot read past it.
    const int64_t end = std::min<int64_t>(int64_t(firstVariable) + capacity, vars.getCount());
    int32_t used = 0;
    // With slots 0 to 2 in use and slot 3 at 255 the result is 3, even if slot 4 is in use again.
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
        // Bit 2 of the mask must be set: the timers, mask 5, qualify from version 49, while the
        // power outputs, mask 1, stay absent in any version.
        if (g_memoryMap.definitionVersion >= row.minimumVersion && (row.mask & 4)) {
            a.firstVariable = g_memoryMap.findVarIndex("functions", row.variable);
            a.present = a.firstVariable >= 0;
            // An array count of 0 still means one element.
            if (a.present)
                a.capacity = std::max<uint16_t>(g_memoryMap.variables[a.firstVariable].arrayCount, 1);
        }
        // Absent kinds are added too, so that adapters can be indexed by kind number.
        adapters.add(a);
    }
}

void eCustomAdapter::writeItemsXml(wxXmlNode*, int32_t) const {}

void eCustomAdapter::readItemsXml(wxXmlNode*, eMigrationReport*) const {}

bool eAdapterManager::ownsVariable(int32_t index) const
{
    // Lookups answer -1 for a missing array, so a negative index would otherwise match an absent
    // operations0.
    if (index < 0)
        return false;
    if (index == g_memoryMap.findVarIndex("functions", "operations0"))
        return true;
    for (const eCustomAdapter& a : adapters)
        if (a.present && a.firstVariable == index)
            return true;
    return false;
}

bool eAdapterManager::checkFirmwareCompatibility(uint16_t version) const
{
    return checkKeypadsFirmware(version) && checkMessageObjectsFit(version);
}

bool eAdapterManager::checkKeypadsFirmware(uint16_t version) const
{
    // Before createAdapters has run, or without a keypad array, there is nothing to refuse.
    if (adapters.getCount() <= keypadKind || !adapters[keypadKind].present)
        return true;
    const eCustomAdapter& keypads = adapters[keypadKind];
    const int32_t used = keypads.getCount();
    for (int32_t i = 0; i < used; i++) {
        const eMemoryMapVarEntry& element = g_memoryMap.variables[keypads.firstVariable + i];
        if (element.structure < 0 || element.structure >= g_memoryMap.structures.getCount())
            continue;
        const eMemoryMapEntry* size = g_memoryMap.structures[element.structure].findField("keyboardSize");
        if (size && !checkKeypadFirmware(size->getRaw(element.offset), version))
            return false;
    }
    return true;
}

// Message objects per bus belong to the message-object adapter: not built yet.
bool eAdapterManager::checkMessageObjectsFit(uint16_t) const { return true; }

// Either returns true silently or shows one message and returns false. Type 0 has a rule of its
// own only when kvqFamilyBuild is set; otherwise it matches no row and ends at the unknown-type
// message.
bool checkKeypadFirmware(int32_t type, uint16_t version)
{
    struct eKeypadRule {
        int32_t type;
        uint16_t minimumVersion;
        const char* name;
    };
    static const eKeypadRule rules[] = {
        {1, 44, "2x2 Zentravol (7 colors)"},   {3, 24, "3x2 Zentravol (7 colors)"},
        {5, 55, "5x2 Zentravol (7 colors)"},   {8, 35, "4x2 Zentravol (7 colors)"},
        {9, 42, "6x2 Zentravol (7 colors)"},   {45, 24, "Life Racing Keyboard"},
        {142, 45, "RaceGrade/MoTeC Keyboard"}, {153, 45, "RaceGrade/MoTeC Keyboard"},
        {224, 43, "Grayhill Keyboard"},        {234, 43, "Grayhill Keyboard"},
        {242, 43, "Grayhill Keyboard"},        {253, 43, "Grayhill Keyboard"},
        {254, 43, "Grayhill Keyboard"},        {342, 54, "Emtron Keyboard"},
    };
    if (type == 2 || type == 4 || type == 6)
        return true;
    if (type == 0 && kvqFamilyBuild) {
        if (version >= 83)
            return true;
        keypadRefused("To use '5x3 Zentravol (7 colors)' firmware v83.0 or newer is needed.");
        return false;
    }
    for (const eKeypadRule& r : rules) {
        if (r.type != type)
            continue;
        // Type 5 needs version 55: 54 is refused, 55 passes.
        if (version >= r.minimumVersion)
            return true;
        keypadRefused(
            wxString::Format("To use '%s' firmware v%i.0 or newer is needed.", r.name, int(r.minimumVersion)));
        return false;
    }
    keypadRefused(wxString::Format("To use keyboard type '%i' you need newer version of KestrelDesk software.\n"
                                   "Download latest software version from %s",
                                   int(type), makerWebAddress));
    return false;
}

void rebuildOperationTables() { rebuilds++; }
int32_t operationTableRebuilds() { return rebuilds; }
