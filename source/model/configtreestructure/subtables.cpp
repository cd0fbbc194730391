/*
 * Edits the subtables of a table group inside g_memoryMap and passes the changed bytes on to the
 * device. An edit normally starts with an undo snapshot, then changes the working image, queues
 * the touched tables in an ePacketBuffer and hands that to send(). A slot of width 0 counts as
 * free, and a delete moves the emptied slot behind the used ones. Switch tables refer to subtables
 * by one-based number, so rewriteSwitches() has to run whenever a delete or swap renumbers them.
 * The check functions measure through roomFor() and are left to the caller, as the operations do
 * not run them.
 */
#include "model/configtreestructure/subtables.h"

#include "model/configtreestructure/config_tree_structure.h"
#include "model/configtreestructure/param_block.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/table_content.h"
#include "core/packet_buffer.h"
#include "core/transport.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "foundation/trace.h"

#include <wx/defs.h>
#include <wx/strconv.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace {
// Null switches sending off: send() then only clears the packet, and the image still changes.
eTransport* subtableTransport = &theTransport;

constexpr const char* separator = "--------------------------------------\n";
constexpr int32_t longestName = maxTableNameLength;

std::string eightBit(const wxString& text)
{
    static wxCSConv latin1(wxFONTENCODING_ISO8859_1);
    const wxCharBuffer bytes = text.mb_str(latin1);
    // A name that yields no converted buffer becomes an empty string, so callers can use c_str()
    // without a test.
    return bytes.data() ? std::string(bytes.data()) : std::string();
}

int32_t cellTypeOf(const eMemoryMapTblEntry& t)
{
    // A record whose type lies outside this range takes the cell type from its header instead, or
    // 0 when it has no header.
    if (t.type >= varTypeU8 && t.type <= varTypeS16)
        return t.type;
    // Header byte 3 packs two values: the low three bits are the cell type, the upper five the
    // name length. A byte of 42 gives type 2 (42 & 7) and length 5 (42 >> 3).
    return t.header ? t.header[3] & 7 : 0;
}

// The table record of subtable i; null outside the group or the memory map.
eMemoryMapTblEntry* subtable(const eParamBlock& group, int32_t i)
{
    if (group.tableIndex < 0 || i < 0 || i >= group.subTableCount)
        return nullptr;
    // Added in 64 bits so that a large tableIndex cannot overflow before the comparison with the
    // record count.
    const int64_t t = int64_t(group.tableIndex) + i;
    if (t >= g_memoryMap.tables.getCount())
        return nullptr;
    return &g_memoryMap.tables[int32_t(t)];
}

// The group's slots that really exist in the memory map. With tableIndex 10, subTableCount 8 and
// 14 records, 14 - 10 leaves 4. For every i below this count subtable() is not null, which the
// loops here rely on when they dereference it unchecked.
int32_t subtableCount(const eParamBlock& group)
{
    if (group.tableIndex < 0)
        return 0;
    // The inner max keeps the upper bound from dropping below 0, as std::clamp requires.
    return int32_t(std::clamp<int64_t>(int64_t(g_memoryMap.tables.getCount()) - group.tableIndex, 0,
                                       std::max(group.subTableCount, 0)));
}

int32_t firstFreeSubtable(const eParamBlock& group)
{
    const int32_t n = subtableCount(group);
    for (int32_t i = 0; i < n; i++)
        if (subtable(group, i)->width() == 0)
            return i;
    return -1;
}

// The target slot's own bytes (held) count as available, because the new block replaces the old
// one: a block of 300 bytes fits with 100 held and 200 free.
bool roomFor(int64_t held, int32_t columns, int32_t rows, int32_t cellType, int64_t nameLength, const wxString& label)
{
    // Without columns there are no rows either, so an empty table is costed as an empty block.
    const int64_t need = tableBlockSize(std::clamp(columns, 0, maxTableDimension),
                                        columns == 0 ? 0 : std::clamp(rows, 0, maxTableDimension), cellType,
                                        int32_t(std::min<int64_t>(nameLength, 255)));
    const int64_t available = held + g_memoryMap.freeTableBytes();
    if (available >= need)
        return true;
    thePrompt().messageBox(wxString::Format("Not enough free table memory for %s.", label), productTitle,
                           wxOK | wxICON_WARNING, nullptr);
    return false;
}

// The editor's undo object is not yet one the history can own: the snapshot alone undoes.
void recordStep(const char* name, const eChildTable3DUndo*) { g_memoryMap.undoManager.record(name, nullptr); }

void send(ePacketBuffer& packet)
{
    // The image keeps the change when the device does not answer: a whole upload brings it
    // in step again.
    if (subtableTransport && packet.payloadLength() > 0)
        subtableTransport->sendPacketLocked(packet, 1);
    // Emptied whether or not it was sent, so a reused packet does not repeat old changes.
    packet.clear();
}

// Recomputes each block size from its header: byte 1 holds the columns, byte 2 the rows, byte 3
// the type and name length. The memory checks read blockSize as the held bytes, so a stale value
// would distort them.
void checkTableBlocks()
{
    for (eMemoryMapTblEntry& t : g_memoryMap.tables)
        if (t.header)
            t.blockSize = uint16_t(tableBlockSize(t.header[1], t.header[2], t.header[3] & 7, t.header[3] >> 3));
}

// The switch tables' rows that refer to the group: every cell passes through change, and the
// rows changed are queued.
void rewriteSwitches(const eParamBlock& group, ePacketBuffer& packet, const std::function<uint32_t(uint32_t)>& change)
{
    if (group.kind != treeNodeTable)
        return;
    const eParamBlock* switches = g_configTree.findParamBlock("Switches", "Sw");
    if (!switches)
        return;
    const int32_t n = subtableCount(*switches);
    for (int32_t k = 0; k < n; k++) {
        eMemoryMapTblEntry& t = *subtable(*switches, k);
        const int32_t w = t.width();
        // Tables of one column or without a y axis are passed over, since the axis bin is what
        // ties a row to a group.
        if (!t.header || w <= 1 || t.height() < 1 || !t.yAxis.present())
            continue;
        for (int32_t j = 0; j < t.height(); j++) {
            // A row belongs to the group when its bin equals the group's first table index.
            if (t.yAxis.rawBin(j) != group.tableIndex)
                continue;
            bool changed = false;
            for (int32_t c = 0; c < w; c++) {
                const uint32_t was = uint32_t(t.getRawCell(c, j));
                const uint32_t now = change(was);
                if (now != was) {
                    t.setRawCell(c, j, int32_t(now));
                    changed = true;
                }
            }
            // Only the changed row is queued: with w = 4, row 2 starts at offset + 8 and is 4
            // long.
            if (changed)
                g_memoryMap.prepareTableData(packet, t.offset + j * w, w);
        }
    }
}

} // namespace

eTransport* setSubtableTransport(eTransport* transport)
{
    eTransport* previous = subtableTransport;
    subtableTransport = transport;
    // The undo history sends too, so it must follow to the same transport.
    if (eUndoHistory* history = theUndoHistory())
        history->setTransport(transport);
    return previous;
}

void tableSelfTestHook() {}

bool checkTableMemory(const eMemoryMapTblEntry& table, int32_t columns, int32_t rows, const wxString& name,
                      const wxString& label)
{
    const int64_t held = table.header ? table.blockSize : 0;
    return roomFor(held, columns, rows, cellTypeOf(table), int64_t(name.length()), label);
}

// The first subtable serves as the pattern for cell type and default size. The name is costed at
// its longest, so the answer holds for whichever permitted name is chosen later.
bool checkNewSubtableMemory(const eParamBlock& group, const wxString& label)
{
    const eMemoryMapTblEntry* first = subtable(group, 0);
    if (!first)
        return true;
    const int32_t type = cellTypeOf(*first);
    // The slot to be filled is free, so it holds just an empty block of this type.
    return roomFor(tableBlockSize(0, 0, type, 0), first->defaultWidth, first->defaultHeight, type, longestName,
                   label);
}

bool checkDuplicateSubtableMemory(const eParamBlock& group, int32_t source, const wxString& label)
{
    const eMemoryMapTblEntry* t = subtable(group, source);
    if (!t)
        return true;
    const int32_t type = cellTypeOf(*t);
    return roomFor(tableBlockSize(0, 0, type, 0), t->width(), t->height(), type, longestName, label);
}

bool checkRenameSubtable(const eParamBlock& group, int32_t index, const wxString& name, const wxString& label)
{
    if (int32_t(name.length()) > longestName) {
        thePrompt().messageBox(wxString::Format("Name '%s' too long. Max %i characters.", name, int(longestName)),
                               productTitle, wxOK | wxICON_WARNING, nullptr);
        return false;
    }
    const eMemoryMapTblEntry* t = subtable(group, index);
    if (!t)
        return true;
    // The size stays as it is and only the name length differs, so a shorter name lowers the need.
    return roomFor(t->header ? t->blockSize : 0, t->width(), t->height(), cellTypeOf(*t), int64_t(name.length()),
                   label);
}

bool checkTableContentMemory(const eMemoryMapTblEntry& table, const eTableContent& content, const wxString& label)
{
    const int32_t columns = int32_t(std::min<uint32_t>(content.cols, maxTableDimension));
    // Content of a single row is costed with a row count of 0.
    const int32_t rows = content.rows == 1 ? 0 : int32_t(std::min<uint32_t>(content.rows, maxTableDimension));
    return roomFor(table.header ? table.blockSize : 0, columns, rows, cellTypeOf(table),
                   int64_t(content.getDisplayName().length()), label);
}

int32_t newSubTable(eParamBlock& group, const wxString& name, eChildTable3DUndo* undo)
{
    const std::string groupName = eightBit(group.name);
    tracePrintf("%s", separator);
    tracePrintf("B newSubTable: %s\n", groupName.c_str());
    // Recorded before the first change, as the snapshot is what undo goes back to.
    recordStep("New subtable", undo);
    const int32_t s = firstFreeSubtable(group);
    if (s >= 0 && g_memoryMap.initSubTable(group.tableIndex + s, name)) {
        ePacketBuffer packet;
        g_memoryMap.prepareWholeTable(packet, group.tableIndex + s);
        send(packet);
    }
    tracePrintf("A newSubTable: %s: subIndex=%i\n", groupName.c_str(), s);
    return s;
}

int32_t duplicateSubTable(eParamBlock& group, int32_t source, const wxString& name, eChildTable3DUndo* undo)
{
    const std::string groupName = eightBit(group.name);
    tracePrintf("%s", separator);
    tracePrintf("B duplicateSubTable: %s: subIndex=%i\n", groupName.c_str(), source);
    recordStep("Duplicate subtable", undo);
    const int32_t s = firstFreeSubtable(group);
    const eMemoryMapTblEntry* from = subtable(group, source);
    if (s >= 0 && from) {
        eTableContent content;
        content.readFromObject(*from);
        // Must follow the read, which would otherwise put the source's name back.
        content.setName(name);
        if (content.writeToObject(*subtable(group, s))) {
            ePacketBuffer packet;
            g_memoryMap.prepareWholeTable(packet, group.tableIndex + s);
            send(packet);
        }
    }
    checkTableBlocks();
    tracePrintf("A duplicateSubTable: %s: subIndex=%i\n", groupName.c_str(), s);
    return s;
}

// Switch cells are renumbered, the table is cleared and the emptied slot is moved behind the
// remaining ones, all in one packet so that tables and references travel together.
void deleteSubTable(eParamBlock& group, int32_t index, eChildTable3DUndo* undo)
{
    const std::string groupName = eightBit(group.name);
    tracePrintf("%s", separator);
    tracePrintf("B deleteSubTable: %s: subIndex=%i\n", groupName.c_str(), index);
    recordStep("Delete subtable", undo);
    // Counted before the clearing, because the move below needs the number that includes the
    // deleted table.
    const int32_t used = group.countUsedSubTables();
    const eMemoryMapTblEntry* t = subtable(group, index);
    if (t && t->width() != 0) {
        ePacketBuffer packet;
        const uint32_t number = uint32_t(index) + 1;
        // Cells naming the deleted subtable become 0 and higher numbers drop by one. Deleting
        // index 2 (number 3) turns cells 1, 3, 5 into 1, 0, 4.
        rewriteSwitches(group, packet, [number](uint32_t v) { return v == number ? 0u : v > number ? v - 1 : v; });
        if (g_memoryMap.clearTable(group.tableIndex + index))
            g_memoryMap.prepareWholeTable(packet, group.tableIndex + index);
        checkTableBlocks();
        // Exchanges the one emptied table with the block of used ones after it: with used = 5 and
        // index = 1, that block is 5 - 1 - 1 = 3 tables. The last used subtable needs no move.
        if (index < used - 1)
            g_memoryMap.swapAdjacentTables(packet, group.tableIndex + index, 1, used - index - 1, true);
        send(packet);
    }
    checkTableBlocks();
    tracePrintf("A deleteSubTable: %s\n", groupName.c_str());
}

// With record false no undo step is made, so the rename belongs to whatever step the caller
// recorded.
void renameSubTable(eParamBlock& group, int32_t index, const wxString& name, eChildTable3DUndo* undo, bool record)
{
    if (record)
        recordStep("Rename subtable", undo);
    if (eMemoryMapTblEntry* t = subtable(group, index)) {
        eTableContent content;
        content.readFromObject(*t);
        content.setName(name);
        if (content.writeToObject(*t)) {
            ePacketBuffer packet;
            g_memoryMap.prepareWholeTable(packet, group.tableIndex + index);
            send(packet);
        }
    }
    checkTableBlocks();
}

// Records no undo step; the two move functions do that before calling. A pair with a missing
// record is left alone.
void swapSubTables(eParamBlock& group, int32_t a, int32_t b, eChildTable3DUndo*)
{
    if (!subtable(group, a) || !subtable(group, b))
        return;
    ePacketBuffer packet;
    if (g_memoryMap.swapAdjacentTables(packet, group.tableIndex + a, 1, 1, true)) {
        const uint32_t na = uint32_t(a) + 1, nb = uint32_t(b) + 1;
        // Keeps each switch cell on the same table after the exchange: for a = 1 and b = 2, cells
        // 2 become 3 and cells 3 become 2.
        rewriteSwitches(group, packet, [na, nb](uint32_t v) { return v == na ? nb : v == nb ? na : v; });
    }
    send(packet);
    checkTableBlocks();
}

int32_t moveSubTableLeft(eParamBlock& group, int32_t index, eChildTable3DUndo* undo)
{
    recordStep("Move subtable left", undo);
    swapSubTables(group, index - 1, index, undo);
    // The subtable's new index, for the caller to go on with.
    return index - 1;
}

int32_t moveSubTableRight(eParamBlock& group, int32_t index, eChildTable3DUndo* undo)
{
    recordStep("Move subtable right", undo);
    swapSubTables(group, index, index + 1, undo);
    return index + 1;
}

eMemoryMapTblEntry* subtableRecord(const eParamBlock& group, int32_t index) { return subtable(group, index); }

int32_t countSubtablesInUse(const eParamBlock& group)
{
    int32_t count = 0;
    const int32_t n = subtableCount(group);
    for (int32_t i = 0; i < n; i++)
        if (subtable(group, i)->width() != 0)
            count++;
    return count;
}

// "map12" splits into "map" and 12, "map007" into "map" and 7, and "map" into "map" and 1.
std::pair<wxString, int32_t> splitTrailingNumber(const wxString& name)
{
    size_t end = name.length();
    const auto digit = [&](size_t k) {
        const wxUniChar::value_type c = name[k].GetValue();
        return c >= '0' && c <= '9' ? int(c - '0') : -1;
    };
    while (end > 0 && digit(end - 1) >= 0)
        end--;
    int64_t number = 0;
    // Capped at every digit, so a long run of digits stops at INT32_MAX and cannot overflow the
    // 64-bit product.
    for (size_t k = end; k < name.length(); k++)
        number = std::min<int64_t>(number * 10 + digit(k), INT32_MAX);
    return {name.substr(0, end), number == 0 ? 1 : int32_t(number)};
}

// One pass is enough, because start only grows: a number skipped as too small stays below it. With
// base "fuel", start 1 and the names "fuel" and "fuel3", start goes to 2, then 4, giving "fuel4".
// At INT32_MAX it stops growing.
wxString makeUniqueSubtableName(const eParamBlock& group, const wxString& base, int32_t start)
{
    const int32_t n = subtableCount(group);
    for (int32_t i = 0; i < n; i++) {
        const auto [text, number] = splitTrailingNumber(subtable(group, i)->getDisplayName());
        if (text == base && number >= start)
            start = number == INT32_MAX ? number : number + 1;
    }
    return wxString::Format("%s%i", base, int(start));
}

wxString makeDefaultSubtableName(const eParamBlock& group)
{
    // With two subtables in use the search starts at "default3".
    return makeUniqueSubtableName(group, "default", countSubtablesInUse(group) + 1);
}

wxString makeDuplicateSubtableName(const eParamBlock& group, int32_t index)
{
    const eMemoryMapTblEntry* t = subtable(group, index);
    if (!t)
        return wxString();
    const auto [text, number] = splitTrailingNumber(t->getDisplayName());
    // Duplicating "map" starts at 2, as a missing number counts as 1, and gives "map2" if that is
    // free.
    return makeUniqueSubtableName(group, text, number == INT32_MAX ? number : number + 1);
}

bool undoLastTableStep()
{
    eUndoHistory* history = theUndoHistory();
    if (!history || history->position() == 0)
        return false;
    history->undo();
    return true;
}
