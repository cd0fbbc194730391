/*
 * Lists, by readable name, the places that would lose a connection if a set of flagged elements
 * were deleted. The flags hold one byte per element and kind; flaggedChannels turns them into a
 * table of affected channels, and each search step compares the codes it finds with that table or
 * looks at the flags directly. Flagged elements are left out as users, since they go as well. All
 * steps append to one list, which lostConnectionsMessage shortens for display. Channel fields
 * inside nested structures are reached by entryConnections and structureConnections calling each
 * other, with a shared depth count.
 */
#include "model/projectitems/deletion_check.h"

#include "model/memorymap/entry_structure.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/table_entry.h"
#include "model/projectitems/canbus_input_adapter.h"
#include "model/projectitems/canbus_keyboard_adapter.h"
#include "model/projectitems/dashboard_page_adapter.h"
#include "model/projectitems/operation_tables.h"

#include <algorithm>

namespace {
// Structures nest and chain their bases; a definition that loops must not recurse for ever.
constexpr int nestingLimit = 16;
// In an element with this quantity, the unit is the index of an enumeration.
constexpr int32_t enumerationQuantity = 24;
// The message names this many places and sums up the rest in one line.
constexpr size_t listedConnections = 12;

// The text of a place, made only when a connection is found there: most places name none.
struct ePlace {
    // Places are linked through the stack frames of the running search and own nothing, so one
    // must not be kept after its call returns.
    const ePlace* parent = nullptr;
    const wxString* part = nullptr;            // a field's id, or the whole text at the root
    const eCustomAdapter* adapter = nullptr;   // at the root: the element's name instead
    int32_t index = 0;
    const eCanbusKeyboardAdapter* keypads = nullptr;  // at the root: keypad index's button
    int32_t button = 0;

    wxString text() const
    {
        // Builds the text from the root down: a root named Fan with the fields pid and source
        // gives Fan.pid.source. The root itself is a keypad button, an element or a fixed text,
        // tested in that order.
        if (parent)
            return parent->text() + "." + *part;
        if (keypads)
            return keypads->getName(index) + "." + keypads->getButtonName(index, button);
        return adapter ? adapter->getName(index) : *part;
    }
};

// Declared ahead because this function and the next call each other.
void entryConnections(std::vector<wxString>& list, const uint8_t* channelFlags, const eMemoryMapEntry& entry,
                      int32_t data, const ePlace& place, int depth);

void structureConnections(std::vector<wxString>& list, const uint8_t* channelFlags, const eEntryStructure& structure,
                          int32_t data, const ePlace& prefix, int depth);

bool namesFlaggedChannel(const uint8_t* channelFlags, int32_t code)
{
    if (code & 0x8000)
        return false;  // a constant
    // The low ten bits are the channel, so code 0x0405 looks up entry 5. The index can reach 1023,
    // and the table must be that long.
    return channelFlags[code & 0x3FF] != 0;
}

// Gives null for a kind that is not in the manager, not present or without variables, so callers
// can use firstVariableIndex without testing it again.
eCustomAdapter* presentAdapter(int kind)
{
    if (kind >= g_adapterManager.adapters.getCount())
        return nullptr;
    eCustomAdapter* a = g_adapterManager.adapters[kind];
    return a && a->present && a->firstVariableIndex >= 0 ? a : nullptr;
}

// An index that is negative or past the end counts as not flagged. The wide type lets callers pass
// a computed index without narrowing it first.
bool flagged(const eDeletionFlags& flags, int kind, int64_t i)
{
    const std::vector<uint8_t>& f = flags[size_t(kind)];
    return i >= 0 && uint64_t(i) < f.size() && f[size_t(i)];
}

// Holds the loops to the capacity even if the count read is larger.
uint32_t usedCount(const eCustomAdapter& a) { return std::min<uint32_t>(a.getCount(), a.capacity); }

void plainVariables(std::vector<wxString>& list, const uint8_t* channels)
{
    const int32_t n = g_memoryMap.variables.getCount();
    for (int32_t v = 0; v < n;) {
        const eMemoryMapVarEntry& e = g_memoryMap.variables[v];
        // The first entry of an array carries its length, so an array of 3 at index 5 continues
        // the search at 8.
        if (e.arrayCount > 0) {
            v += e.arrayCount;  // an array's elements are looked at by the steps naming them
            continue;
        }
        ePlace place;
        place.part = &e.id;
        entryConnections(list, channels, e, 0, place, 0);
        v++;
    }
}

void tableAxes(std::vector<wxString>& list, const uint8_t* channels, const eDeletionFlags& flags)
{
    const eCustomAdapter* tables = presentAdapter(tableKind);
    for (int32_t t = 0; t < g_memoryMap.tables.getCount(); t++) {
        const eMemoryMapTblEntry& table = g_memoryMap.tables[t];
        // The table's own id is the name unless the table belongs to an element, whose name then
        // replaces it.
        wxString name = table.id;
        if (tables && tables->firstTableIndex >= 0) {
            // With firstTableIndex 4, table 6 is element 2. Tables before 4 give a negative
            // number, keep their id and cannot be flagged.
            const int64_t element = int64_t(t) - tables->firstTableIndex;
            if (element >= 0 && element < int64_t(usedCount(*tables))) {
                if (flagged(flags, tableKind, element))
                    continue;
                name = tables->getName(int32_t(element));
            }
        }
        // Each axis is a connection of its own, so one table can be listed twice.
        if (namesFlaggedChannel(channels, table.xAxis.channel))
            list.push_back(name + " (X axis)");
        if (namesFlaggedChannel(channels, table.yAxis.channel))
            list.push_back(name + " (Y axis)");
    }
}

void elementVariables(std::vector<wxString>& list, const uint8_t* channels, const eDeletionFlags& flags)
{
    for (int k = 0; k < elementKindCount; k++) {
        const eCustomAdapter* a = presentAdapter(k);
        if (!a)
            continue;
        const uint32_t n = usedCount(*a);
        for (uint32_t i = 0; i < n; i++) {
            // Element i has its variable at the kind's first index plus i. The sum is made in 64
            // bits and compared with the number of variables before it is used as an index.
            const int64_t v = int64_t(a->firstVariableIndex) + i;
            if (flagged(flags, k, i) || v >= g_memoryMap.variables.getCount())
                continue;
            ePlace place;
            place.adapter = a;
            place.index = int32_t(i);
            entryConnections(list, channels, g_memoryMap.variables[int32_t(v)], 0, place, 0);
        }
    }
}

void canInputs(std::vector<wxString>& list, const eDeletionFlags& flags)
{
    // A dynamic_cast of null gives null, so the one test below covers both a missing adapter and
    // one of another class.
    const auto* inputs = dynamic_cast<const eCanbusInputAdapter*>(presentAdapter(canInputKind));
    const eCustomAdapter* mobs = presentAdapter(mobKind);
    if (!inputs || !mobs)
        return;
    const uint32_t mobCount = usedCount(*mobs);
    const uint32_t n = usedCount(*inputs);
    for (uint32_t i = 0; i < n; i++) {
        if (flagged(flags, canInputKind, i))
            continue;
        // The connection here is the input's index into the other kind, not a channel, so the
        // flags are asked directly. An index past the used count refers to nothing and is ignored.
        const uint32_t mob = inputs->getMobIndex(int32_t(i));
        if (mob < mobCount && flagged(flags, mobKind, mob))
            list.push_back(inputs->getName(int32_t(i)));
    }
}

// The buttons are searched through their keypad, so that a connection reads as keypad name and
// button name.
void keypadButtons(std::vector<wxString>& list, const uint8_t* channels, const eDeletionFlags& flags)
{
    const auto* keypads = dynamic_cast<const eCanbusKeyboardAdapter*>(presentAdapter(keypadKind));
    if (!keypads)
        return;
    const uint32_t n = usedCount(*keypads);
    for (uint32_t k = 0; k < n; k++) {
        if (flagged(flags, keypadKind, k))
            continue;
        const uint32_t buttons = keypads->getButtonCount(int32_t(k));
        for (uint32_t b = 0; b < buttons; b++) {
            const eMemoryMapVarEntry* e = keypads->getButtonEntry(int32_t(k), int32_t(b));
            // A button may have no entry, and then it has nothing to search.
            if (!e)
                continue;
            ePlace place;
            place.keypads = keypads;
            place.index = int32_t(k);
            place.button = int32_t(b);
            entryConnections(list, channels, *e, 0, place, 0);
        }
    }
}

void operationRows(std::vector<wxString>& list, const uint8_t* channels, const eDeletionFlags& flags)
{
    const eOperationTables& o = g_operationTables;
    if (o.operationsVariable < 0)
        return;
    // Rows are limited by the used rows, the capacity and the variables left after
    // operationsVariable, so no row index passes the end of the variables.
    const int64_t rowEnd = std::min<int64_t>({int64_t(o.usedRows), int64_t(o.rowCapacity),
                                              int64_t(g_memoryMap.variables.getCount()) - o.operationsVariable});
    struct Block {
        int kind;
        int32_t first;
        int32_t count;
    };
    // The three kinds share one numbering in firstRow, one block after the other. With 5 numbers
    // and 3 functions, function 1 is element 6 and the outputs begin at 8.
    const Block blocks[] = {{numberKind, 0, o.numberCount},
                            {functionKind, o.numberCount, o.functionCount},
                            {outputKind, o.numberCount + o.functionCount, o.outputCount}};
    // The loop below reads firstRow at e + 1 as well as at e, so the element count is clamped
    // before it is used as a limit.
    const int32_t elements = std::clamp<int32_t>(o.elementCount, 0, maxOperationElements);
    for (const Block& b : blocks) {
        const eCustomAdapter* a = presentAdapter(b.kind);
        if (!a)
            continue;
        for (int32_t i = 0; i < b.count; i++) {
            const int64_t e = int64_t(b.first) + i;
            if (e >= elements)
                break;
            if (flagged(flags, b.kind, i))
                continue;
            ePlace place;
            place.adapter = a;
            place.index = i;
            // An element's rows end where the next one's begin: with firstRow values 10 and 14
            // they are 10 to 13. All rows share the element's place, so an element is listed once
            // for each connection its rows hold.
            const int64_t last = std::min<int64_t>(o.firstRow[e + 1], rowEnd);
            for (int64_t r = std::max<int32_t>(o.firstRow[e], 0); r < last; r++)
                entryConnections(list, channels, g_memoryMap.variables[int32_t(o.operationsVariable + r)], 0, place,
                                 0);
        }
    }
}

void dashboardPages(std::vector<wxString>& list, const uint8_t* channels, const eDeletionFlags& flags)
{
    const auto* pages = dynamic_cast<const eDashboardPageAdapter*>(presentAdapter(pageKind));
    if (!pages)
        return;
    const std::vector<uint8_t>& f = flags[pageKind];
    // The page adapter takes a vector of bool, so the flag bytes are converted, nonzero becoming
    // true. It leaves the selected pages out itself.
    std::vector<bool> selected(f.begin(), f.end());
    pages->listChannelReferences(list, selected, channels);
}

void enumerationUsers(std::vector<wxString>& list, const eDeletionFlags& flags)
{
    const eCustomAdapter* enumerations = presentAdapter(enumerationKind);
    if (!enumerations)
        return;
    for (int k = 0; k < elementKindCount; k++) {
        const eCustomAdapter* a = presentAdapter(k);
        // Kinds that lack a quantity or a unit member cannot refer to an enumeration.
        if (!a || !a->quantityMember || !a->unitMember)
            continue;
        const uint32_t n = usedCount(*a);
        for (uint32_t i = 0; i < n; i++) {
            // The quantity must match before the unit is looked at; with any other quantity the
            // unit is no enumeration index.
            if (flagged(flags, k, i) || a->getQuantity(int32_t(i)) != enumerationQuantity)
                continue;
            const int32_t unit = a->getUnit(int32_t(i));
            if (unit >= 0 && unit < int32_t(enumerations->capacity) && flagged(flags, enumerationKind, unit))
                list.push_back(a->getName(int32_t(i)));
        }
    }
}
} // namespace

// Every kind gets a vector as long as its capacity, all zero. An absent kind gets an empty one,
// for which flagged answers false to every index.
eDeletionFlags makeDeletionFlags()
{
    eDeletionFlags flags;
    for (int k = 0; k < elementKindCount; k++) {
        const eCustomAdapter* a = presentAdapter(k);
        flags[size_t(k)].assign(a ? a->capacity : 0, 0);
    }
    return flags;
}

namespace {
void entryConnections(std::vector<wxString>& list, const uint8_t* channelFlags, const eMemoryMapEntry& entry,
                      int32_t data, const ePlace& place, int depth)
{
    // A channel is compared at once and its text made only on a match. A structure is entered with
    // its own offset added: at data 100 and offset 8, the inner fields are read from 108. A
    // structure index outside the table is passed over, and other types hold no channel.
    if (entry.type == varTypeChannel) {
        if (namesFlaggedChannel(channelFlags, entry.getRaw(data)))
            list.push_back(place.text());
    } else if (entry.type == varTypeStructure && depth < nestingLimit && entry.structure >= 0 &&
               entry.structure < g_memoryMap.structures.getCount()) {
        structureConnections(list, channelFlags, g_memoryMap.structures[entry.structure],
                             int32_t(int64_t(data) + entry.offset), place, depth + 1);
    }
}

void structureConnections(std::vector<wxString>& list, const uint8_t* channelFlags, const eEntryStructure& structure,
                          int32_t data, const ePlace& prefix, int depth)
{
    const eEntryStructure* s = &structure;
    // Follows the chain of bases, whose fields are read from the same data and named without
    // mentioning the base. Each base raises the level just as nesting does, so a chain that loops
    // ends at the limit.
    for (int level = depth; s && level < nestingLimit; level++) {
        for (int32_t f = 0; f < s->fields.getCount(); f++) {
            const eMemoryMapEntry& field = s->fields[f];
            if (field.type != varTypeChannel && field.type != varTypeStructure)
                continue;
            ePlace place;
            place.parent = &prefix;
            place.part = &field.id;
            // Passing level instead of depth makes structures found in a base continue the same
            // count, which bounds both kinds of recursion together.
            entryConnections(list, channelFlags, field, data, place, level);
        }
        s = s->getBase();
    }
}
} // namespace

// The text becomes the root of the place and is only pointed at, so it has to live until the call
// returns. A caller that is already inside a structure passes its depth, so the limit still covers
// the whole way down.
void addEntryConnections(std::vector<wxString>& list, const uint8_t* channelFlags, const eMemoryMapEntry& entry,
                         int32_t data, const wxString& text, int depth)
{
    ePlace place;
    place.part = &text;
    entryConnections(list, channelFlags, entry, data, place, depth);
}

void addStructureConnections(std::vector<wxString>& list, const uint8_t* channelFlags,
                             const eEntryStructure& structure, int32_t data, const wxString& prefix, int depth)
{
    ePlace place;
    place.part = &prefix;
    structureConnections(list, channelFlags, structure, data, place, depth);
}

std::vector<uint8_t> flaggedChannels(const eDeletionFlags& flags)
{
    std::vector<uint8_t> channels(elementChannelLimit, 0);
    for (int k = 0; k < elementKindCount; k++) {
        const eCustomAdapter* a = presentAdapter(k);
        if (!a)
            continue;
        const std::vector<uint8_t>& f = flags[size_t(k)];
        // Both bounds are tested, since the flags need not have the length of the present
        // capacity.
        for (size_t i = 0; i < f.size() && i < a->capacity; i++) {
            if (f[i])
                a->markOwnedChannels(int32_t(i), channels.data());
        }
    }
    return channels;
}

// The order of these steps is the order of the list, and so decides which places the shortened
// message names. Nothing is merged: a place found twice stays in the list twice.
std::vector<wxString> findLostConnections(const eDeletionFlags& flags)
{
    const std::vector<uint8_t> channels = flaggedChannels(flags);
    std::vector<wxString> list;
    plainVariables(list, channels.data());
    tableAxes(list, channels.data(), flags);
    elementVariables(list, channels.data(), flags);
    canInputs(list, flags);
    keypadButtons(list, channels.data(), flags);
    operationRows(list, channels.data(), flags);
    dashboardPages(list, channels.data(), flags);
    enumerationUsers(list, flags);
    return list;
}

wxString lostConnectionsMessage(const std::vector<wxString>& connections)
{
    const size_t n = connections.size();
    // The count is cast because %i expects an int, not a size_t. The plural starts at 2.
    wxString text = wxString::Format("%i connection%s will be lost:\n", int(n), n >= 2 ? "s" : "");
    for (size_t i = 0; i < n && i < listedConnections; i++)
        text << "\n - " << connections[i];
    // With 15 connections the heading says 15, twelve are named and this line stands for the other
    // three.
    if (n > listedConnections)
        text << "\n --- more ---";
    return text;
}

