/*
 * Keeps one adapter per kind of project element and ties each to its block of variables in the
 * global memory map. createAdapters has to run once the map is filled, and again when the map
 * changes, because the adapters store indexes into it. Counts are not stored but read from the map
 * on each call. The firmware check uses them to go through the keypads in use, and tells the user
 * in a message box when a version is too old.
 */
#include "application/projectitems/adapter_manager.h"

#include "application/memorymap/memory_map.h"
#include "foundation/build_settings.h"
#include "foundation/ui_utilities.h"

#include <wx/msgdlg.h>

#include <algorithm>

eAdapterManager g_adapterManager;

namespace {
// One row per kind, where the row's position is the kind number. The variable name is that of the
// block's first element, hence the 0 at its end.
struct eKindRecord {
    const char* menuLabel;
    const char* variableName;
    uint16_t minimumVersion;
    uint8_t familyMask;
};
// The order matters: createAdapters uses the position as the kind, so moving a row changes what
// adapter(kind) returns. The last number is a bit mask tested against programFamilyBit: 255, 4 and
// 5 contain bit 4 and pass, 1 does not.
constexpr eKindRecord kindRecords[elementKindCount] = {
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
// The program is built for the family of this bit.
constexpr uint8_t programFamilyBit = 4;

void keypadRefused(const wxString& text) { showMessageBox(text, wxOK | wxICON_WARNING); }
} // namespace

eCustomAdapter::eCustomAdapter(int k, const wxString& label, const wxString& variable, uint16_t minimum,
                               uint8_t mask)
    : kind(k), menuLabel(label), variableName(variable), minimumVersion(minimum), familyMask(mask)
{
}

// Cuts off the one-digit index: "outputs0" becomes "outputs".
wxString eCustomAdapter::getBaseVariableName() const { return variableName.Left(variableName.length() - 1); }

// Strips the menu's shortcut markers, so "CANbus E&xport" reads "CANbus Export".
wxString eCustomAdapter::getDisplayName() const
{
    wxString text = menuLabel;
    text.Replace("&", "");
    return text;
}

// Counts used elements from the start of the block up to the first default one; anything behind
// that gap is not counted. Kinds that are not offered or have no variable give 0.
int32_t eCustomAdapter::getCount() const
{
    if (!offered || variableIndex < 0)
        return 0;
    // Added in 64 bits so the sum cannot overflow, then limited to the number of variables in the
    // map, which keeps the loop's index in range.
    const int32_t end = std::min<int64_t>(int64_t(variableIndex) + capacity, g_memoryMap.variables.getCount());
    int32_t n = 0;
    while (variableIndex + n < end && !g_memoryMap.variables[variableIndex + n].isDefault())
        n++;
    return n;
}

void eCustomAdapter::writeItemsXml(wxXmlNode*, int32_t) const {}

void eCustomAdapter::readItemsXml(wxXmlNode*, eMigrationReport*) {}

void eAdapterManager::createAdapters()
{
    deleteAdapters();
    const eMemoryMapScope* functions = g_memoryMap.findScope("functions");
    // An adapter is made even for a kind that is not offered. Leaving one out would shift the
    // later ones and break the lookup by kind.
    for (int kind = 0; kind < elementKindCount; kind++) {
        const eKindRecord& r = kindRecords[kind];
        auto a = std::make_unique<eCustomAdapter>(kind, r.menuLabel, r.variableName, r.minimumVersion, r.familyMask);
        // Both tests must pass: "enumerations0" needs a definition version of at least 50 and has
        // the family bit, while "outputs0" fails on its mask at any version.
        a->offered = g_memoryMap.definitionVersion >= r.minimumVersion && (r.familyMask & programFamilyBit) != 0;
        if (a->offered) {
            a->variableIndex = g_memoryMap.findVarIndexInScope(functions, r.variableName);
            if (a->variableIndex >= 0)
                a->capacity = g_memoryMap.variables[a->variableIndex].arrayCount;
        }
        adapters.push_back(std::move(a));
    }
    operationsVariable = g_memoryMap.findVarIndexInScope(functions, "operations0");
}

void eAdapterManager::deleteAdapters()
{
    // This destroys the adapters, so pointers obtained from adapter() must not be kept across a
    // rebuild.
    adapters.clear();
    operationsVariable = -1;
}

// Gives null for a kind out of range, and for every kind while no adapters exist. The manager
// keeps ownership.
eCustomAdapter* eAdapterManager::adapter(int kind) const
{
    return kind >= 0 && kind < int(adapters.size()) ? adapters[size_t(kind)].get() : nullptr;
}

bool eAdapterManager::ownsVariable(int32_t index) const
{
    // Without this test, an index of -1 would match operationsVariable whenever no operations
    // variable is known.
    if (index < 0)
        return false;
    if (index == operationsVariable)
        return true;
    for (const auto& a : adapters)
        if (a->variableIndex == index)
            return true;
    return false;
}

bool eAdapterManager::checkFirmwareCompatibility(uint16_t version) const
{
    return checkKeypadsFirmware(version) && checkMessageObjectsFit(version);
}

// Stops at the first keypad that is refused, so the user sees one message and not one per keypad.
// Having no keypads counts as compatible.
bool eAdapterManager::checkKeypadsFirmware(uint16_t version) const
{
    const eCustomAdapter* keypads = adapter(keypadKind);
    if (!keypads || keypads->variableIndex < 0)
        return true;
    const int32_t used = keypads->getCount();
    for (int32_t i = 0; i < used; i++) {
        const eMemoryMapVarEntry& element = g_memoryMap.variables[keypads->variableIndex + i];
        // An element whose structure index is outside the table cannot be searched for fields, so
        // it is passed over without being refused.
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

// Not a silent query: each refusal opens a message box before false is returned.
bool checkKeypadFirmware(int32_t type, uint16_t version)
{
    struct eKeypadRule {
        int32_t type;
        uint16_t minimumVersion;
        const char* name;
    };
    // Types are unique here, so the first match settles the answer. Type 9 needs version 42: 41 is
    // refused, 42 passes.
    static const eKeypadRule rules[] = {
        {1, 44, "2x2 Zentravol (7 colors)"},   {3, 24, "3x2 Zentravol (7 colors)"},
        {5, 55, "5x2 Zentravol (7 colors)"},   {8, 35, "4x2 Zentravol (7 colors)"},
        {9, 42, "6x2 Zentravol (7 colors)"},   {45, 24, "Life Racing Keyboard"},
        {142, 45, "RaceGrade/MoTeC Keyboard"}, {153, 45, "RaceGrade/MoTeC Keyboard"},
        {224, 43, "Grayhill Keyboard"},        {234, 43, "Grayhill Keyboard"},
        {242, 43, "Grayhill Keyboard"},        {253, 43, "Grayhill Keyboard"},
        {254, 43, "Grayhill Keyboard"},        {342, 54, "Emtron Keyboard"},
    };
    // These types are accepted with any version and so need no row in the table.
    if (type == 2 || type == 4 || type == 6)
        return true;
    // When kvqFamilyBuild is false, type 0 goes on to the table, matches no row and is refused as
    // an unknown type.
    if (type == 0 && kvqFamilyBuild) {
        if (version >= 83)
            return true;
        keypadRefused("To use '5x3 Zentravol (7 colors)' firmware v83.0 or newer is needed.");
        return false;
    }
    for (const eKeypadRule& r : rules) {
        if (r.type != type)
            continue;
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

// Not built yet: the operation tables belong to the function, number and output adapters.
void rebuildOperationTables() {}
