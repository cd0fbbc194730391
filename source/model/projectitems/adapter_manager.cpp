/*
 * Builds one adapter per element kind and answers questions that span the kinds: whether a channel
 * name is free, which range a channel has, whether a firmware version can hold the project.
 * createAdapters fills the adapter list in kind order, so a kind number is also a list index, and
 * the other methods read that list. Keypad buttons have no adapter of their own, so their names
 * are found through state that createAdapters derives from the memory map. It also installs the
 * manager and a log map host that answers from the adapters and forwards the rest to the previous
 * host.
 */
#include "model/projectitems/adapter_manager.h"

#include "model/logmap/log_map.h"
#include "model/logmap/log_map_host.h"
#include "model/memorymap/memory_map.h"
#include "model/projectitems/analog_input_adapter.h"
#include "model/projectitems/blinkers_module_adapter.h"
#include "model/projectitems/canbus_export_adapter.h"
#include "model/projectitems/canbus_input_adapter.h"
#include "model/projectitems/canbus_keyboard_adapter.h"
#include "model/projectitems/canbus_mob_adapter.h"
#include "model/projectitems/dashboard_alarm_adapter.h"
#include "model/projectitems/dashboard_page_adapter.h"
#include "model/projectitems/digital_input_adapter.h"
#include "model/projectitems/enumeration_adapter.h"
#include "model/projectitems/function_adapters.h"
#include "model/projectitems/number_adapter.h"
#include "model/projectitems/output_adapter.h"
#include "model/projectitems/operation_tables.h"
#include "foundation/build_settings.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "foundation/ui_utilities.h"

#include <wx/defs.h>
#include <wx/log.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

eAdapterManager g_adapterManager;
// Recomputed by createAdapters from the definition; 12 applies as long as no keypad button array
// is found.
uint32_t g_buttonsPerKeypad = 12;

namespace {
constexpr int separatorKinds[] = {keypadKind, enumerationKind, functionKind, alarmKind, groupKind};

// A row's position is its kind number. For kinds with an adapter class of their own only prefix
// and icon are read from here; the remaining columns reach the base class used for a kind without
// one.
struct eKindRow {
    const char* label;
    const char* variable;
    const char* channelPath;
    const char* channelSuffix;
    const char* prefix;
    const char* icon;
    uint16_t minimumVersion;
    uint8_t mask;
    uint16_t quantityUnitVersion;
};
constexpr uint16_t never = 0xFFFF;
constexpr eKindRow kindRows[elementKindCount] = {
    {"&Analog Input", "analogInputs0", "functions.analogInputs0", "", "a_input", "kvq_inputAnalog", 0, 255, 48},
    {"&Digital Input", "digitalInputs0", "functions.digitalInputs0", "", "d_input", "kvq_inputDigital", 0, 4, never},
    {"CANbus &Message Object", "canbusMobs0", "functions.canbusMobs0", ".timeout", "m_mob", "kvq_mob", 0, 255, never},
    {"&CANbus Input", "canbusInputs0", "functions.canbusInputs0", "", "c_input", "kvq_inputCAN", 0, 255, 48},
    // Its own adapter asks for version 84 in the display family.
    {"CANbus &Keyboard", "canbusKeyboards0", "functions.canbusKeyboards0", ".active", "kb_", "kvq_keyboard", 0, 255,
     never},
    {"&Enumeration", "enumerations0", "", "", "e_enum", "kvq_enumeration", 50, 4, never},
    {"Time&r", "timers0", "functions.timers0", ".value", "r_timer", "kvq_timer", 49, 5, never},
    {"&Table", "tables0", "functions.tables0", "", "t_table", "kvq_table", 32, 255, 48},
    {"&Switch", "momentarySwitches0", "functions.momentarySwitches0", "", "s_switch", "kvq_sw", 0, 255, never},
    {"&Number", "numbers0", "functions.numbers0", "", "n_number", "kvq_counter", 8, 255, 48},
    {"&Function", "functions0", "functions.functions0", "", "f_function", "kvq_fn", 0, 255, never},
    {"&Wipers Module", "wipersModules0", "", "", "w_wipers", "kvq_wipers", 0, 1, never},
    {"&Blinkers Module", "blinkersModules0", "", "", "b_blinkers", "kvq_blinkers", 0, 1, never},
    {"Power &Output", "outputs0", "", "", "o_output", "kvq_output", 0, 1, never},
    {"CANbus E&xport", "canbusExports0", "", "", "x_export", "kvq_outputCAN", 0, 255, never},
    {"&Page", "dashboardPages0", "", "", "pg_", "dash_page", 0, 4, never},
    {"A&larm", "dashboardAlarms0", "", "", "al_", "dash_alarm", 0, 4, never},
    {"&Group", "groups0", "", "", "group", "group", 0, 255, never},
};

void showNameMessage(bool show, const wxString& text)
{
    if (show)
        showMessageBox(text, wxOK);
}

// A float limit of the log map as a 32-bit integer (saturated; NaN gives 0).
int32_t toRangeValue(double value)
{
    // NaN is the one value unequal to itself. It and the out-of-range values must be gone before
    // lround, whose result would not fit: 1e10 gives INT32_MAX, while 2.5 rounds away from zero to
    // 3.
    if (!(value == value))
        return 0;
    if (value >= 2147483647.0)
        return INT32_MAX;
    if (value <= -2147483648.0)
        return INT32_MIN;
    return int32_t(std::lround(value));
}

// The project items' answers to the log map about the elements that own channels: their
// decimal places, quantity and unit. The rest is the host that was installed before.
class eItemsLogMapHost : public eLogMapHost {
public:
    // Not owned. createAdapters sets it before this host is installed, and the forwarding methods
    // rely on that.
    eLogMapHost* rest = nullptr;

    uint16_t findVariableSymbol(const wxString& scope, const wxString& variable) override
    {
        return rest->findVariableSymbol(scope, variable);
    }
    wxString getSymbolName(uint16_t symbol) override { return rest->getSymbolName(symbol); }
    bool knowsVariables() override { return rest->knowsVariables(); }
    int projectEnumerationCount() override { return rest->projectEnumerationCount(); }
    uint16_t getChannelFrequency(uint16_t channel) override { return rest->getChannelFrequency(channel); }
    uint16_t getGroupFrequency(uint16_t slot) override { return rest->getGroupFrequency(slot); }
    int ownerDecimalPlaces(eChannelOwner kind, uint8_t index) override
    {
        const eCustomAdapter* a = owner(kind, index);
        // Analog inputs have a method of their own for this; the other kinds are read straight
        // from the raw field. No owner or no such field gives -1.
        if (const auto* analog = dynamic_cast<const eAnalogInputAdapter*>(a))
            return analog->getDecimalPlaces(index);
        const eMemoryMapEntry* places = a && a->structure ? a->structure->findField("decimalPlaces") : nullptr;
        return places ? places->getRaw(a->getElementData(index)) : -1;
    }
    bool ownerQuantityUnit(eChannelOwner kind, uint8_t index, uint8_t& quantity, uint8_t& unit) override
    {
        const eCustomAdapter* a = owner(kind, index);
        if (!a || !a->quantityMember || !a->unitMember)
            return false;
        quantity = uint8_t(a->getQuantity(index));
        unit = uint8_t(a->getUnit(index));
        return true;
    }
    bool isBitfieldAt(int e) override
    {
        const eEnumerationAdapter* a = enumerations();
        return a ? a->isBitfieldAt(e) : rest->isBitfieldAt(e);
    }
    int getItemCountAt(int e) override
    {
        const eEnumerationAdapter* a = enumerations();
        return a ? a->getItemCountAt(e) : rest->getItemCountAt(e);
    }
    wxString getItemTextAt(int item, int e) override
    {
        const eEnumerationAdapter* a = enumerations();
        // The adapter takes the enumeration first and the item second, the host interface the
        // other way round.
        return a ? a->getItemTextAt(e, item) : rest->getItemTextAt(item, e);
    }
    wxString getEnumerationNameAt(int e) override
    {
        const eEnumerationAdapter* a = enumerations();
        return a ? a->getNameAt(e) : rest->getEnumerationNameAt(e);
    }
    int getEnumerationItemValue(int item, int e) override
    {
        const eEnumerationAdapter* a = enumerations();
        return a ? a->getEnumerationItemValue(e, item) : rest->getEnumerationItemValue(item, e);
    }

private:
    // The project's enumerations come first, then the log map's lists.
    static const eEnumerationAdapter* enumerations()
    {
        // The list is empty between deleteAdapters and the next createAdapters while this host
        // stays installed, so the count is checked before indexing.
        if (g_adapterManager.adapters.getCount() <= enumerationKind)
            return nullptr;
        const auto* a = dynamic_cast<const eEnumerationAdapter*>(g_adapterManager.adapters[enumerationKind]);
        return a && a->present ? a : nullptr;
    }
    static const eCustomAdapter* owner(eChannelOwner kind, uint8_t index)
    {
        int k = -1;
        switch (kind) {
        case eChannelOwner::canbusInput: k = canInputKind; break;
        case eChannelOwner::number: k = numberKind; break;
        case eChannelOwner::table: k = tableKind; break;
        case eChannelOwner::analogInput: k = analogInputKind; break;
        }
        if (k < 0 || k >= g_adapterManager.adapters.getCount())
            return nullptr;
        const eCustomAdapter* a = g_adapterManager.adapters[k];
        // Only elements in use count as owners: with 3 numbers defined, index 3 already gives
        // null.
        return a && a->present && index < a->getCount() ? a : nullptr;
    }
};

eItemsLogMapHost itemsLogMapHost;
} // namespace

eNameWithSuffix splitNameSuffix(const wxString& name, uint32_t defaultNumber)
{
    // Only the last dash can start a suffix, and at least two digits must follow it. "Speed-12"
    // splits into "Speed" and 12, while "Speed-7" stays whole and gets the default number.
    const size_t dash = name.rfind('-');
    if (dash != wxString::npos) {
        const size_t digits = name.length() - dash - 1;
        bool allDigits = digits >= 2;
        uint64_t value = 0;
        for (size_t k = dash + 1; allDigits && k < name.length(); k++) {
            const wxUniChar::value_type c = name[k].GetValue();
            if (c < '0' || c > '9') {
                allDigits = false;
                break;
            }
            // The 64-bit value is compared after each digit, so it cannot wrap: "Speed-4294967296"
            // stays whole.
            value = value * 10 + (c - '0');
            // A run past 32 bits is no suffix.
            if (value > UINT32_MAX)
                allDigits = false;
        }
        if (allDigits)
            return {name.Left(dash), uint32_t(value)};
    }
    return {name, defaultNumber};
}

eAdapterManager::~eAdapterManager()
{
    // The host is uninstalled before the adapters are deleted, and only if it is still this
    // manager, so a host installed later is kept.
    if (&theElementKindsHost() == this)
        installElementKindsHost(nullptr);
    deleteAdapters();
}

void eAdapterManager::createAdapters()
{
    // A repeated call starts from an empty list; adapter pointers taken earlier are dangling from
    // here on.
    deleteAdapters();
    g_buttonsPerKeypad = 12;
    for (int kind = 0; kind < elementKindCount; kind++) {
        const eKindRow& r = kindRows[kind];
        eCustomAdapter* a = nullptr;
        if (kind == analogInputKind)
            a = new eAnalogInputAdapter(r.prefix, r.icon);
        else if (kind == digitalInputKind)
            a = new eDigitalInputAdapter(r.prefix, r.icon);
        else if (kind == mobKind)
            a = new eCanbusMobAdapter(r.prefix, r.icon);
        else if (kind == canInputKind)
            a = new eCanbusInputAdapter(r.prefix, r.icon);
        else if (kind == keypadKind)
            a = new eCanbusKeyboardAdapter(r.prefix, r.icon);
        else if (kind == canExportKind)
            a = new eCanbusExportAdapter(r.prefix, r.icon);
        else if (kind == blinkersKind)
            a = new eBlinkersModuleAdapter(r.prefix, r.icon);
        else if (kind == timerKind)
            a = new eTimerAdapter(r.prefix, r.icon);
        else if (kind == tableKind)
            a = new eTableAdapter(r.prefix, r.icon);
        else if (kind == switchKind)
            a = new eSwitchAdapter(r.prefix, r.icon);
        else if (kind == numberKind)
            a = new eNumberAdapter(r.prefix, r.icon);
        else if (kind == functionKind)
            a = new eFunctionAdapter(r.prefix, r.icon);
        else if (kind == wipersKind)
            a = new eWipersModuleAdapter(r.prefix, r.icon);
        else if (kind == outputKind)
            a = new eOutputAdapter(r.prefix, r.icon);
        else if (kind == enumerationKind)
            a = new eEnumerationAdapter(r.prefix, r.icon);
        else if (kind == pageKind)
            a = new eDashboardPageAdapter(r.prefix, r.icon);
        else if (kind == alarmKind)
            a = new eDashboardAlarmAdapter(r.prefix, r.icon);
        else if (kind == groupKind)
            a = new eGroupAdapter(r.prefix, r.icon);
        else
            // A kind row without an adapter class of its own gets the base with its arguments.
            a = new eCustomAdapter(r.label, r.variable, r.channelPath, r.channelSuffix, r.prefix, r.icon,
                                   r.minimumVersion, r.mask, r.quantityUnitVersion);
        adapters.add(a);
        // separatorAfter runs parallel to adapters, one flag per kind, so both must grow together.
        separatorAfter.add(0);
    }
    for (int kind : separatorKinds)
        separatorAfter[kind] = 1;
    reportKindsLackingInDefinition();

    // The keypads' button slots, for the names checked over every kind.
    const eCustomAdapter* keypads = adapters[keypadKind];
    if (keypads->present && keypads->firstVariableIndex >= 0) {
        eMemoryMap& m = g_memoryMap;
        buttonVariable = m.findVarIndexInScope(m.findScope("functions"), "canbusKeyboardsButtons0");
        if (buttonVariable >= 0) {
            const eMemoryMapVarEntry& first = m.variables[buttonVariable];
            // An array count of 0 is taken as one slot, and the run is cut at the end of the
            // variable list because buttonNameAt indexes it directly. A count of 96 starting at
            // entry 950 of 1000 gives 50 slots.
            buttonCapacity = uint32_t(std::min<int64_t>(std::max<uint16_t>(first.arrayCount, 1),
                                                        int64_t(m.variables.getCount()) - buttonVariable));
            const eEntryStructure* s =
                first.structure >= 0 && first.structure < m.structures.getCount() ? &m.structures[first.structure]
                                                                                   : m.findStructure(first.typeName);
            buttonNameMember = s ? s->findField("name") : nullptr;
            // For example, 96 slots shared by 8 keypads make 12 buttons each. The inner max keeps
            // a capacity of 0 from dividing by zero.
            g_buttonsPerKeypad = buttonCapacity / std::max<uint32_t>(keypads->capacity, 1);
        }
    }

    installElementKindsHost(this);
    // Installed once only. On a second createAdapters this host would otherwise become its own
    // rest, and each forwarded call would recurse without end.
    if (&theLogMapHost() != &itemsLogMapHost) {
        itemsLogMapHost.rest = &theLogMapHost();
        installLogMapHost(&itemsLogMapHost);
    }
    bindFunctionTables();
}

wxString eAdapterManager::kindsLackingInDefinition() const
{
    wxString kinds;
    for (const eCustomAdapter* a : adapters)
        if (a->lackingInDefinition)
            kinds += (kinds.empty() ? "" : ", ") + a->displayName;
    if (kinds.empty())
        return kinds;
    return wxString::Format("The loaded definition (version %i) has no elements of these kinds this program "
                            "edits: %s.",
                            int(g_memoryMap.definitionVersion), kinds);
}

void eAdapterManager::reportKindsLackingInDefinition() const
{
    // Said once per definition, in the log, rather than a kind missing from the menus unexplained.
    const wxString text = kindsLackingInDefinition();
    // The text goes through "%s" so that a percent sign in a kind name is not read as a format.
    if (!text.empty())
        wxLogMessage("%s", text);
}

void eAdapterManager::deleteAdapters()
{
    for (eCustomAdapter* a : adapters)
        delete a;
    adapters.clear();
    separatorAfter.clear();
    // The button state is reset with the adapters, since buttonNameMember points into the
    // definition's structures. With it null, buttonSlotCount is 0 and no button name is read.
    buttonVariable = -1;
    buttonCapacity = 0;
    buttonNameMember = nullptr;
    // The tables point into the definitions that are going away.
    g_operationTables = eOperationTables();
}

uint32_t eAdapterManager::buttonSlotCount() const { return buttonNameMember ? buttonCapacity : 0; }

uint32_t eAdapterManager::keypadButtonSlots() const
{
    if (adapters.getCount() <= keypadKind)
        return 0;
    // The product is formed in 64 bits and capped by the slots that exist. It can be smaller than
    // buttonCapacity, because the division in createAdapters drops the remainder: 50 slots for 8
    // keypads give 6 each, so 48 are checked.
    const uint64_t slots = uint64_t(g_buttonsPerKeypad) * adapters[keypadKind]->capacity;
    return uint32_t(std::min<uint64_t>(slots, buttonSlotCount()));
}

wxString eAdapterManager::buttonNameAt(uint32_t slot) const
{
    if (slot >= buttonSlotCount())
        return wxString();
    // Each array element has its own entry in the variable list, so the slot is added to the
    // index, and that entry's offset locates the name.
    return buttonNameMember->getValueString(g_memoryMap.variables[buttonVariable + int32_t(slot)].offset);
}

// Searches the names of all kinds, then of the keypad buttons, and stops at the first clash.
// edited and element name the element being renamed, whose present name must not count against it;
// button is 0 or more when a keypad button is renamed. A null edited with -1 for both numbers
// exempts nothing, which is how makeUniqueChannelName calls it.
bool eAdapterManager::validateChannelName(const eCustomAdapter* edited, int32_t element, const wxString& name,
                                          int32_t button, bool showMessages) const
{
    if (name.empty()) {
        showNameMessage(showMessages, "Please specify channel name.");
        return false;
    }
    if (name.length() > maxChannelNameLength) {
        showNameMessage(showMessages,
                        wxString::Format("Channel name too long. Max %i characters.", int(maxChannelNameLength)));
        return false;
    }
    for (const eCustomAdapter* a : adapters) {
        const uint32_t count = a->getCount();
        for (uint32_t i = 0; i < count; i++) {
            // A button being renamed does not exempt its keypad: the two have separate names, and
            // a button may not take the keypad's.
            if (a == edited && int64_t(i) == element && button < 0)
                continue;
            if (a->getName(int32_t(i)) == name) {
                showNameMessage(showMessages, wxString::Format("Channel name \"%s\" already used by %s #%u.", name,
                                                               a->displayName, unsigned(i + 1)));
                return false;
            }
        }
    }
    const bool editsKeypad = adapters.getCount() > keypadKind && edited == adapters[keypadKind];
    const uint32_t slots = keypadButtonSlots();
    for (uint32_t s = 0; s < slots; s++) {
        // When the keypad itself is renamed, button is negative and matches no slot, so its
        // buttons are all compared.
        if (editsKeypad && int64_t(s) == button)
            continue;
        if (buttonNameAt(s) == name) {
            showNameMessage(showMessages,
                            wxString::Format("Channel name \"%s\" already used by Button #%u.", name, unsigned(s + 1)));
            return false;
        }
    }
    return true;
}

// Returns the proposal if it is free, else the base with the next free number after its own. With
// "Fuel", "Fuel-2" and "Fuel-4" in use, proposing "Fuel" splits into "Fuel" and 1, marks the
// numbers 2 and 4, and returns "Fuel-3".
wxString eAdapterManager::makeUniqueChannelName(const wxString& proposed) const
{
    const wxString name = proposed.Left(maxChannelNameLength);
    const eNameWithSuffix split = splitNameSuffix(name, 1);
    // One pass over every name in use: whether the proposal is taken, and which numbers
    // after its own the proposal's base already bears ("<base>-<n>", n without leading
    // zeros). Only the numbers up to one past the count of names can decide the result.
    const wxString stem = split.base + "-";
    const uint32_t slots = keypadButtonSlots();
    uint64_t names = slots;
    for (const eCustomAdapter* a : adapters)
        names += a->getCount();
    // numbered[i] stands for split.number + 1 + i. There is one more entry than there are names,
    // and a name marks at most one entry, so at least one stays free.
    std::vector<bool> numbered(size_t(names) + 1);
    // An empty proposal can never be used, so it counts as taken and leads to "-2" when that is
    // free.
    bool taken = name.empty();
    const auto see = [&](const wxString& used) {
        if (used == name)
            taken = true;
        // A name such as "Fuel-02" is skipped because the numbers tried are written without zeros
        // in front, so it cannot collide with "Fuel-2".
        if (used.length() <= stem.length() || !used.StartsWith(stem) || used[stem.length()] == '0')
            return;
        uint64_t n = 0;
        for (size_t k = stem.length(); k < used.length(); k++) {
            const wxUniChar::value_type c = used[k].GetValue();
            // Checking n before the multiplication keeps it within 64 bits however long the digits
            // run.
            if (c < '0' || c > '9' || n > UINT32_MAX)
                return;
            n = n * 10 + (c - '0');
        }
        // For the proposal "Fuel-12", a used "Fuel-14" sets entry 1. Numbers at or below 12 cannot
        // be results and are left out.
        if (n > split.number && n - split.number - 1 < numbered.size())
            numbered[size_t(n - split.number - 1)] = true;
    };
    for (const eCustomAdapter* a : adapters) {
        const uint32_t count = a->getCount();
        for (uint32_t i = 0; i < count; i++)
            see(a->getName(int32_t(i)));
    }
    for (uint32_t s = 0; s < slots; s++)
        see(buttonNameAt(s));
    if (!taken)
        return name;

    // The first free number, when its candidate needs no shortening of the base.
    uint64_t free = 0;
    while (free < numbered.size() && numbered[size_t(free)])
        free++;
    const uint64_t n = uint64_t(split.number) + 1 + free;
    if (n <= UINT32_MAX) {
        const wxString candidate = wxString::Format("%s-%u", split.base, unsigned(n));
        if (candidate.length() <= maxChannelNameLength)
            return candidate;
    }
    // Long names lose characters of their base as the number grows: candidate by candidate.
    wxString base = split.base;
    wxString candidate;
    // A shortened base forms names the table above never looked at, so each candidate is checked
    // against all names in use. The base is not restored between rounds and only gets shorter.
    for (uint64_t k = uint64_t(split.number) + 1; k <= UINT32_MAX; k++) {
        for (;;) {
            candidate = wxString::Format("%s-%u", base, unsigned(k));
            if (candidate.length() <= maxChannelNameLength || base.empty())
                break;
            base.RemoveLast();
        }
        if (validateChannelName(nullptr, -1, candidate, -1, false))
            return candidate;
    }
    return candidate;
}

eChannelRange eAdapterManager::getChannelRange(uint32_t channel) const
{
    // The full 32-bit range is the answer for the channels excluded here and for those that
    // neither the log map nor an adapter knows.
    eChannelRange range{INT32_MIN, INT32_MAX};
    if (channel == 2 || channel >= elementChannelLimit)
        return range;
    if (int64_t(channel) < g_logMap.getChannelCount()) {
        const eLogMapEntry& entry = g_logMap.channel(channel);
        range.minimum = toRangeValue(entry.lowerLimit);
        range.maximum = toRangeValue(entry.upperLimit);
    }
    // An adapter that owns the channel overrides the log map limits. The first one that answers
    // true wins, and owned is meaningful only then.
    for (const eCustomAdapter* a : adapters) {
        eChannelRange owned;
        if (a->getChannelRange(owned, channel)) {
            range = owned;
            break;
        }
    }
    return range;
}

void eAdapterManager::updateAllChannelRanges()
{
    for (eCustomAdapter* a : adapters)
        a->updateAllChannelInfo();
}

bool eAdapterManager::checkFirmwareCompatibility(uint16_t version) const
{
    // The keypads are checked first, and a refusal there skips the second check, so the user sees
    // one message at most.
    return checkKeypadsFirmware(version) && checkMessageObjectsFit(version);
}

bool eAdapterManager::checkKeypadsFirmware(uint16_t version) const
{
    if (adapters.getCount() <= keypadKind)
        return true;
    const eCustomAdapter* keypads = adapters[keypadKind];
    const uint32_t used = keypads->getCount();
    const eMemoryMapEntry* size = keypads->structure ? keypads->structure->findField("keyboardSize") : nullptr;
    // size is part of the loop condition: a definition without the field has nothing to check, and
    // the result is true.
    for (uint32_t i = 0; size && i < used; i++)
        if (!checkKeypadFirmware(size->getRaw(keypads->getElementData(int32_t(i))), version))
            return false;
    return true;
}

bool eAdapterManager::checkMessageObjectsFit(uint16_t version) const
{
    // From version 66 on the firmware holds as many message objects per bus as a project can.
    if (version > 65 || adapters.getCount() <= mobKind)
        return true;
    const auto* mobs = dynamic_cast<const eCanbusMobAdapter*>(adapters[mobKind]);
    if (!mobs || !mobs->present)
        return true;
    const uint32_t limit = mobs->getMaxPerBus();
    for (uint8_t bus = 0; bus < 2; bus++) {
        const uint32_t count = mobs->countOnBus(bus, -1);
        // The limit applies to each bus separately, and a count equal to it still fits.
        if (limit < count) {
            showProjectDoesNotFitMessage(bus == 0 ? "CAN1" : "CAN2", count, limit);
            return false;
        }
    }
    return true;
}

bool eAdapterManager::ownsVariable(int32_t index) const
{
    if (index < 0 || index >= g_memoryMap.variables.getCount())
        return false;
    // The kinds flag the arrays they write themselves (operation rows, enumeration items,
    // dashboard controls).
    if ((g_memoryMap.variables[index].flags & adapterOwnedFlag) || index == g_memoryMap.findVarIndex("functions", "operations0"))
        return true;
    // firstVariableIndex counts only for present kinds. Only the first entry of a kind's array
    // matches here, not the entries behind it.
    for (const eCustomAdapter* a : adapters)
        if (a->present && a->firstVariableIndex == index)
            return true;
    return false;
}

int eAdapterManager::kindCount() { return adapters.getCount(); }
// Here and in the next two methods kind is used as an index without a check of its own; callers
// must stay within 0 and kindCount() - 1.
wxString eAdapterManager::kindListName(int kind) { return adapters[kind]->getBaseVariableName(); }
wxString eAdapterManager::kindDisplayName(int kind) { return adapters[kind]->displayName; }
uint32_t eAdapterManager::kindCapacity(int kind) { return adapters[kind]->capacity; }
void eAdapterManager::imageReplaced() { rebuildOperationTables(); }

void showProjectDoesNotFitMessage(const wxString& bus, uint32_t count, uint32_t limit)
{
    showMessageBox(wxString::Format("This project could not fit into existing firmware.\n(e.g. trying to load %u "
                                    "Message Objects for %s, but only %u possible in existing firmware)\n\nPlease "
                                    "upgrade to version %u.0 or newer.",
                                    unsigned(count), bus, unsigned(limit), 80u),
                   wxOK | wxICON_WARNING);
}

// Shows a message and returns false when the keypad type cannot be used with the firmware version.
// Type 3 passes from version 24 on, so 23 is refused. Types are compared by number, and one listed
// nowhere is refused for every version.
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
    const auto refuse = [](const wxString& text) {
        showMessageBox(text, wxOK | wxICON_WARNING);
        return false;
    };
    // These types have no minimum version and pass at once.
    if (type == 2 || type == 4 || type == 6)
        return true;
    // Outside this build family type 0 matches no rule below and ends at the unknown-type message.
    if (type == 0 && kvqFamilyBuild) {
        if (version >= 83)
            return true;
        return refuse("To use '5x3 Zentravol (7 colors)' firmware v83.0 or newer is needed.");
    }
    for (const eKeypadRule& r : rules) {
        if (r.type != type)
            continue;
        if (version >= r.minimumVersion)
            return true;
        return refuse(
            wxString::Format("To use '%s' firmware v%i.0 or newer is needed.", r.name, int(r.minimumVersion)));
    }
    return refuse(wxString::Format("To use keyboard type '%i' you need newer version of KestrelDesk software.\n"
                                   "Download latest software version from %s",
                                   int(type), makerWebAddress));
}
