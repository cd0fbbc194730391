/*
 * Carries out add, modify, delete and move for functions, numbers and outputs: each command
 * records an undo step, changes the memory image and sends the changes in a packet. Deleting or
 * moving an element shifts its channels, so references in variables, table axes and dashboard
 * pages are rewritten along with logged data, channel settings and log rates. Changed rates only
 * set a flag, and queueChangedLogRequests turns that into a request near the end of the command.
 * Delete and move work under a lock, and a warning raised there waits until it is released.
 * Callers refresh the views afterwards.
 */
#include "model/projectitems/operation_commands.h"

#include "model/logmap/log_map.h"
#include "model/memorymap/element_kinds.h"
#include "model/memorymap/entry_structure.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/var_type.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/custom_adapter.h"
#include "model/projectitems/dashboard_page_adapter.h"
#include "model/projectitems/element_commands.h"
#include "core/log/log_store.h"
#include "core/packet_buffer.h"
#include "foundation/product.h"
#include "foundation/prompt.h"

#include <wx/defs.h>

#include <algorithm>
#include <utility>

eOperationViews g_operationViews;

namespace {
constexpr uint16_t notLoggedWord = 0x7777;
// An operand word is a constant when bit 15 is set. Otherwise bits 0..9 hold the channel and bits
// 10..14 go with the reference: 0x0412 is channel 0x12 with member bits 0x0400.
constexpr uint16_t constantBit = 0x8000;
constexpr uint16_t memberBits = 0x7C00;
constexpr uint16_t channelBits = 0x3FF;
// The operand of no channel.
constexpr uint16_t noChannelOperand = 2;
// Pane kinds the views rebuild: those showing channel references and those showing log rates.
constexpr int referencePanes = 1;
constexpr int logRatePanes = 4;

eOperationEditor operationEditor;
// A log-request text collected under the lock, shown once the lock is given back.
wxString deferredLogMessage;

eOperationTables& tables() { return g_operationTables; }

void refreshViews()
{
    // The tables are rebuilt first so that the views called below find current row ranges. Every
    // view callback is optional.
    rebuildOperationTables();
    const eOperationViews& v = g_operationViews;
    if (v.resolveChannelReferences)
        v.resolveChannelReferences();
    if (v.refreshProjectTree)
        v.refreshProjectTree();
    if (v.refreshLogGroupWindows)
        v.refreshLogGroupWindows();
    if (v.refreshDashboardPageDialog)
        v.refreshDashboardPageDialog();
}

void rebuildPanes(int kind)
{
    if (g_operationViews.rebuildPanesOfItem)
        g_operationViews.rebuildPanesOfItem(kind);
}

void showDeferredLogMessage()
{
    if (deferredLogMessage.empty())
        return;
    // The stored text is emptied before the box opens, so the same message cannot be shown twice.
    const wxString text = std::exchange(deferredLogMessage, wxString());
    thePrompt().messageBox(text, productTitle, wxOK | wxICON_WARNING, nullptr);
}

bool isConstant(uint16_t code) { return (code & constantBit) != 0; }

// The window of a family in channel numbers, cut at the channels a log map can hold.
struct eWindow {
    uint32_t base = 0;
    uint32_t width = 1;
    uint32_t end = 0;
};

// Gives the channels that size elements of a family occupy, or false when there are none. With
// base 300, 10 elements and width 2 the window is 300 up to but not including 320. The end is
// computed in 64 bits before it is cut.
bool familyWindow(uint16_t base, int32_t size, eWindow& w)
{
    if (base == unboundFamily || !isElementChannel(base) || size <= 0)
        return false;
    w.base = base;
    w.width = familyChannelWidth(base);
    w.end = uint32_t(std::min<uint64_t>(uint64_t(base) + uint64_t(size) * w.width, elementChannelLimit));
    return w.end > w.base;
}

uint16_t deletedOperand()
{
    // Without a "deleted" channel the reference reads as no channel: 0xC000 would be taken
    // by the device as the constant -16384.
    const uint16_t d = tables().deletedChannel;
    return isElementChannel(d) ? d : noChannelOperand;
}

// Exchanges two channel blocks within one operand, keeping the member bits and the place inside
// the block. With ca 100, cb 102 and width 2, a reference to 103 becomes 101. The blocks must not
// overlap, since the first match wins.
uint16_t swappedOperand(uint16_t code, uint32_t ca, uint32_t cb, uint32_t width)
{
    // A constant has to be sorted out first, as its low bits could look like one of the channels.
    if (isConstant(code))
        return code;
    const uint32_t k = code & channelBits;
    if (k >= ca && k < ca + width)
        return uint16_t((code & memberBits) | (cb + (k - ca)));
    if (k >= cb && k < cb + width)
        return uint16_t((code & memberBits) | (ca + (k - cb)));
    return code;
}

// Calls change(word) on every channel field of the structure's record; true when one changed.
template <typename F> bool walkChannelFields(const eEntryStructure& s, uint8_t* bytes, size_t size, int depth, F& change)
{
    // The depth limit ends the recursion even if structures contain each other; the chain counter
    // does the same for base structures.
    if (depth >= maxStructureDepth)
        return false;
    bool changed = false;
    int chain = 0;
    for (const eEntryStructure* p = &s; p && chain < maxStructureDepth; p = p->getBase(), chain++)
        for (const eMemoryMapEntry& f : p->fields) {
            // Offsets count from the start of the record, for fields of base structures too. A
            // field outside the given bytes is passed over.
            if (f.offset < 0 || size_t(f.offset) >= size)
                continue;
            if (f.type == varTypeChannel) {
                if (size_t(f.offset) + 2 > size)
                    continue;
                uint8_t* q = bytes + f.offset;
                // Channel words are stored high byte first, so they are taken apart and put
                // together by hand.
                const uint16_t old = uint16_t(q[0] << 8 | q[1]);
                const uint16_t now = change(old);
                if (now != old) {
                    q[0] = uint8_t(now >> 8);
                    q[1] = uint8_t(now);
                    changed = true;
                }
            } else if (f.type == varTypeStructure && f.structure >= 0 &&
                       f.structure < g_memoryMap.structures.getCount()) {
                // The nested record gets only the bytes that remain after its offset. The |= form
                // makes the call even when an earlier field has already changed.
                changed |= walkChannelFields(g_memoryMap.structures[f.structure], bytes + f.offset,
                                             size - size_t(f.offset), depth + 1, change);
            }
        }
    return changed;
}

// Every variable's channel fields through change; changed variables get their dirty flag.
template <typename F> bool walkVariables(F change)
{
    eMemoryMap& m = g_memoryMap;
    uint8_t* image = m.working().bytes;
    bool any = false;
    for (int32_t i = 0; i < m.variables.getCount(); i++) {
        const eMemoryMapVarEntry& v = m.variables[i];
        const int32_t size = v.getSize();
        // Variables that do not lie wholly inside the variables area are skipped, since the walk
        // writes straight into the image.
        if (v.offset < 0 || size <= 0 || int64_t(v.offset) + size > int64_t(imageLayout::variablesSize))
            continue;
        uint8_t* p = image + imageLayout::variablesOffset + v.offset;
        bool changed = false;
        if (v.type == varTypeChannel && size >= 2) {
            const uint16_t old = uint16_t(p[0] << 8 | p[1]);
            const uint16_t now = change(old);
            if (now != old) {
                p[0] = uint8_t(now >> 8);
                p[1] = uint8_t(now);
                changed = true;
            }
        } else if (v.type == varTypeStructure && v.structure >= 0 && v.structure < m.structures.getCount()) {
            changed = walkChannelFields(m.structures[v.structure], p, size_t(size), 0, change);
        }
        if (changed) {
            // Only a variable whose bytes really changed is marked, which keeps the later packet
            // small.
            m.markVariableDirty(i);
            any = true;
        }
    }
    return any;
}

// Both axes of every table through change; changed tables are queued whole.
template <typename F> void walkTableAxes(ePacketBuffer& packet, F change)
{
    eMemoryMap& m = g_memoryMap;
    for (eMemoryMapTblEntry& t : m.tables) {
        // A table without a header or with block offset 0xFFFF has no data to rewrite.
        if (!t.header || t.blockOffset == 0xFFFF)
            continue;
        bool changed = false;
        // Both axes are handled before anything is queued, so a table with two changed axes is
        // sent once.
        for (eTableAxis* axis : {&t.xAxis, &t.yAxis}) {
            if (!axis->present())
                continue;
            const uint16_t now = change(axis->channel);
            if (now != axis->channel) {
                axis->setChannel(now);
                changed = true;
            }
        }
        if (changed)
            queueItem(packet, [&](ePacketBuffer& p) { return m.prepareTableData(p, t.blockOffset, t.blockSize); });
    }
}

void queueDirtyVariables(ePacketBuffer& packet)
{
    g_memoryMap.prepareDirtyVariables(packet, true, [](ePacketBuffer& p) {
        sendCommandPacket(p);
        return true;
    });
}

void markRatesDirty() { tables().logRequestsDirty = true; }

void setWord(uint32_t channel, uint16_t word) { g_memoryMap.setChannelFrequency(uint16_t(channel), word); }
uint16_t wordOf(uint32_t channel) { return g_memoryMap.getChannelFrequency(uint16_t(channel)); }

// Element table indexes of the three kinds.
int32_t numberTable(int32_t i) { return i; }
// The element table holds the numbers first, then the functions, then the outputs. With 5 numbers
// and 3 functions, function 1 is entry 6 and output 0 is entry 8.
int32_t functionTable(int32_t i) { return tables().numberCount + i; }
int32_t outputTable(int32_t i) { return tables().numberCount + tables().functionCount + i; }

int32_t firstRowOf(int32_t j)
{
    const eOperationTables& o = tables();
    // firstRow has one entry more than there are elements, the end of the last one. Callers get a
    // row count as firstRowOf(j + 1) - firstRowOf(j), and the clamp keeps that within the table.
    return o.firstRow[std::clamp(j, 0, o.elementCount)];
}

// A kind's number is also its position among the adapters. On null the commands leave out the
// variable and still handle the operation rows.
const eCustomAdapter* kindAdapter(int kind)
{
    if (kind >= g_adapterManager.adapters.getCount())
        return nullptr;
    const eCustomAdapter* a = g_adapterManager.adapters[kind];
    return a && a->present && a->firstVariableIndex >= 0 ? a : nullptr;
}

// The pages' controls hold channel fields of their own, outside the variables.
eDashboardPageAdapter* dashboardPages()
{
    if (pageKind >= g_adapterManager.adapters.getCount())
        return nullptr;
    auto* pages = dynamic_cast<eDashboardPageAdapter*>(g_adapterManager.adapters[pageKind]);
    return pages && pages->present ? pages : nullptr;
}

// The families of a kind: one, or the outputs' eleven.
std::vector<uint16_t> familiesOf(int kind)
{
    const eOperationTables& o = tables();
    if (kind == functionKind)
        return {o.functionChannels};
    if (kind == numberKind)
        return {o.numberChannels};
    // An output has several channels, each from a family of its own, so callers repeat their
    // channel work for every base returned.
    return std::vector<uint16_t>(std::begin(o.outputChannels), std::end(o.outputChannels));
}

struct eKindCommand {
    int kind;
    const char* noun;    // in the step names
    int32_t (*table)(int32_t);
    bool placeholder;     // an element without rows keeps one placeholder row
};
constexpr eKindCommand functionCommand{functionKind, "function", functionTable, true};
constexpr eKindCommand numberCommand{numberKind, "number", numberTable, true};
constexpr eKindCommand outputCommand{outputKind, "output", outputTable, false};

void record(const char* verb, const eKindCommand& c, const char* after, eCustomUndo* undo)
{
    // Builds step names such as "Modify number" or "Move output down".
    g_memoryMap.undoManager.record(wxString::Format("%s %s%s", verb, c.noun, after), undo);
}

template <typename Settings, typename Write>
int32_t addElement(const eKindCommand& c, const Settings& settings, const eArray<eOperationRow>& rows,
                   eCustomUndo* undo, Write write)
{
    record("Add", c, "", undo);
    const eCustomAdapter* a = kindAdapter(c.kind);
    // The count is read before the settings are written, because the new element takes the slot
    // just past the used ones.
    const int32_t i = a ? int32_t(a->getCount()) : 0;
    ePacketBuffer packet;
    // The settings must be in the image before the variable is put into the packet, or the old
    // contents would be sent.
    write(i, settings);
    if (a)
        g_memoryMap.prepareSingleVariable(packet, a->firstVariableIndex + i);
    // A function or number added without rows gets the placeholder row; an output may have none.
    insertOperationRows(packet, c.table(i), rows, c.placeholder && rows.getCount() == 0);
    for (uint16_t base : familiesOf(c.kind))
        setChannelLogFrequencyFromGroup(base, i);
    queueChangedLogRequests(packet);
    // No lock is held here, so the locking form of the send is used. Delete and move already hold
    // eDrainedLock and call the plain form.
    sendCommandPacketLocked(packet);
    showDeferredLogMessage();
    return i;
}

template <typename Settings, typename Write>
void modifyElement(const eKindCommand& c, int32_t i, const Settings& settings, const eArray<eOperationRow>& rows,
                   eCustomUndo* undo, Write write)
{
    record("Modify", c, "", undo);
    const eCustomAdapter* a = kindAdapter(c.kind);
    ePacketBuffer packet;
    // The element keeps its index and channels, so no references are rewired and no log rates
    // change; only the record and its rows are replaced.
    write(i, settings);
    if (a)
        g_memoryMap.prepareSingleVariable(packet, a->firstVariableIndex + i);
    replaceOperationRows(packet, c.table(i), rows, c.placeholder && rows.getCount() == 0);
    // Outputs are rebuilt by their callers.
    if (c.kind != outputKind)
        rebuildOperationTables();
    sendCommandPacketLocked(packet);
}

void deleteElements(const eKindCommand& c, int32_t first, int32_t count, eCustomUndo* undo)
{
    {
        // The lock covers the whole block, from the undo step to the table update, and ends with
        // the inner braces so that the message box opens without it.
        eDrainedLock lock;
        record("Delete", c, "", undo);
        eOperationTables& o = tables();
        const eCustomAdapter* a = kindAdapter(c.kind);
        const int32_t used = a ? int32_t(a->getCount()) : 0;
        const int32_t j = c.table(first);
        const int32_t s = firstRowOf(j);
        // Row positions are read before anything moves. With firstRow 0, 3, 5, 9, deleting element
        // 1 gives s = 3 and removed = 2.
        const int32_t removed = firstRowOf(j + count) - s;
        ePacketBuffer packet;
        if (a) {
            // The records are cleared in place first; the swap further down then carries them
            // behind the elements that follow.
            g_memoryMap.clearArrayRange(a->firstVariableIndex, first, count);
            queueItem(packet, [&](ePacketBuffer& p) {
                return g_memoryMap.prepareMultipleVariables(p, a->firstVariableIndex, first, count);
            });
            for (uint16_t base : familiesOf(c.kind))
                rewireChannelsAfterDelete(packet, first, count, base, a->capacity);
            // The cleared block changes places with all later used elements: with 6 used, deleting
            // 2 from index 1 swaps it with the 3 that follow. When the last elements go, that
            // number is 0.
            queueItem(packet, [&](ePacketBuffer& p) {
                return g_memoryMap.swapAdjacentVariables(p, a->firstVariableIndex, first, count,
                                                         std::max(used - first - count, 0), true);
            });
        }
        if (removed > 0)
            queueItem(packet, [&](ePacketBuffer& p) { return removeOperationRows(p, s, removed); });
        // This comes after the rewiring, which shifts the rate words and sets the dirty flag.
        queueChangedLogRequests(packet);
        sendCommandPacket(packet);
        // Rough until the caller's refresh rebuilds them.
        o.usedRows = uint16_t(std::max(int32_t(o.usedRows) - removed, 0));
        if (j >= 0 && j < o.elementCount) {
            // The loop runs up to the end entry, which has no row count of its own. With firstRow
            // 0, 3, 5, 9, deleting element 1 leaves 0, 3, 7.
            for (int32_t k = j; k + count <= o.elementCount; k++) {
                o.firstRow[k] = o.firstRow[k + count] - removed;
                if (k + count < o.elementCount)
                    o.rowCount[k] = o.rowCount[k + count];
            }
            o.elementCount = std::max(o.elementCount - count, 0);
        }
    }
    showDeferredLogMessage();
}

// Exchanges element a with a + 1. The direction only chooses the step name, so callers moving an
// element up pass the index above it. Both elements must exist; that is not tested here.
void moveElements(const eKindCommand& c, int32_t a, bool down, eCustomUndo* undo)
{
    record("Move", c, down ? " down" : " up", undo);
    {
        eDrainedLock lock;
        eOperationTables& o = tables();
        const eCustomAdapter* adapter = kindAdapter(c.kind);
        const int32_t b = a + 1;
        const int32_t ja = c.table(a);
        const int32_t jb = c.table(b);
        const int32_t sa = firstRowOf(ja);
        const int32_t ra = firstRowOf(ja + 1) - sa;
        const int32_t rb = firstRowOf(jb + 1) - firstRowOf(jb);
        ePacketBuffer packet;
        // References follow the elements to their new channels, so a formula that used element a
        // still means the same element after the move.
        for (uint16_t base : familiesOf(c.kind))
            swapChannelReferences(packet, base, a, b);
        if (adapter)
            queueItem(packet, [&](ePacketBuffer& p) {
                return g_memoryMap.swapAdjacentVariables(p, adapter->firstVariableIndex, a, 1, 1, true);
            });
        // If either element has no rows, the order of the rows stays as it is and there is nothing
        // to swap.
        if (ra > 0 && rb > 0)
            queueItem(packet, [&](ePacketBuffer& p) {
                return g_memoryMap.swapAdjacentVariables(p, o.operationsVariable, sa, ra, rb, true);
            });
        queueChangedLogRequests(packet);
        sendCommandPacket(packet);
        if (ja >= 0 && jb < o.elementCount) {
            // The pair still starts at row sa, and only the boundary between the two shifts: with
            // sa = 10, ra = 3 and rb = 2 the second element now starts at 12 instead of 13.
            o.firstRow[jb] = sa + rb;
            std::swap(o.rowCount[ja], o.rowCount[jb]);
        }
    }
    showDeferredLogMessage();
}
} // namespace

eFunctionUndoObj::eFunctionUndoObj(int) {}
eFunctionUndoObj::~eFunctionUndoObj() = default;
// Undo and redo here only refresh the views; this object holds no element data to put back.
void eFunctionUndoObj::undo() { refreshViews(); }
void eFunctionUndoObj::redo() { refreshViews(); }

uint32_t familyChannelWidth(uint16_t base)
{
    if (!isElementChannel(base) || int32_t(base) >= g_logMap.getChannelCount())
        return 1;
    // A family of 32-bit values takes two channels per element, others one. The type of the
    // family's first channel decides for all its elements.
    const int32_t type = g_logMap.channel(base).type;
    return type == varTypeU32 || type == varTypeS32 ? 2 : 1;
}

uint16_t rewiredOperand(uint16_t code, uint32_t f, uint32_t count, uint32_t base, uint32_t end)
{
    (void)base;
    if (isConstant(code))
        return code;
    // With f = 100, count = 2 and end = 120, channel 99 stays, 101 becomes the deleted operand,
    // 105 becomes 103 and 120 stays.
    const uint32_t k = code & channelBits;
    if (k < f || k >= end)
        return code;
    // A reference to a removed channel loses its member bits too, as the whole word is replaced.
    if (k < f + count)
        return deletedOperand();
    return uint16_t((code & memberBits) | (k - count));
}

bool rewireStructureFields(uint32_t f, uint32_t count, uint32_t base, uint32_t end, const eEntryStructure& s,
                           uint8_t* bytes, size_t size)
{
    auto change = [&](uint16_t code) { return rewiredOperand(code, f, count, base, end); };
    // Null bytes give false without a walk; otherwise the result tells whether a field was
    // changed.
    return bytes && walkChannelFields(s, bytes, size, 0, change);
}

bool swapStructureFields(uint16_t ca, uint16_t cb, const eEntryStructure& s, uint8_t* bytes, size_t size)
{
    // The width is 1, so this exchanges single channels; a 32-bit pair needs a call for each half.
    auto change = [&](uint16_t code) { return swappedOperand(code, ca, cb, 1); };
    return bytes && walkChannelFields(s, bytes, size, 0, change);
}

void rewireChannelsAfterDelete(ePacketBuffer& packet, int32_t first, int32_t count, uint16_t familyBase, int32_t size)
{
    eWindow w;
    if (count <= 0 || first < 0 || first >= size || !familyWindow(familyBase, size, w))
        return;
    // Elements are turned into channels here: with base 300 and width 2, deleting one element at
    // index 2 gives f = 304 and n = 2.
    const uint32_t f = w.base + uint32_t(first) * w.width;
    if (f >= w.end)
        return;
    // The window may have been cut at the channel limit, so the removed range is cut with it.
    const uint32_t n = std::min<uint32_t>(uint32_t(count) * w.width, w.end - f);
    const uint32_t window = w.end - w.base;
    // The log store and the log map take the start as an offset from the family's base, while the
    // operands and dashboard pages below use full channel numbers.
    theLogStore.removeChannels(f - w.base, n, w.base, window);
    g_logMap.moveChannelSettings(uint16_t(f - w.base), uint16_t(n), uint16_t(w.base), uint16_t(window));

    // Flags left from before are cleared so that queueDirtyVariables picks up just the variables
    // this walk changes.
    g_memoryMap.clearDirtyFlags();
    auto change = [&](uint16_t code) { return rewiredOperand(code, f, n, w.base, w.end); };
    const bool changed = walkVariables(change);
    queueDirtyVariables(packet);
    walkTableAxes(packet, change);
    eDashboardPageAdapter* pages = dashboardPages();
    const bool pagesChanged = pages && pages->remapChannelsAfterDelete(packet, int32_t(f), int32_t(n),
                                                                       int32_t(w.base), int32_t(window));
    if (changed || pagesChanged)
        rebuildPanes(referencePanes);

    // Removing a channel that was being logged changes the log request, even if no later channel
    // is logged.
    for (uint32_t c = f; c < f + n; c++)
        if (wordOf(c) != notLoggedWord)
            markRatesDirty();
    // The rate words move down by n in ascending order, so each is read before it is overwritten.
    // With f = 304, n = 2 and an end of 320, the word of 306 goes to 304.
    for (uint32_t c = f + n; c < w.end; c++) {
        const uint16_t word = wordOf(c);
        if (word != notLoggedWord)
            markRatesDirty();
        setWord(c - n, word);
    }
    // The last n channels of the window no longer belong to a used element and must not go on
    // being logged; in that example they are 318 and 319.
    for (uint32_t c = w.end - n; c < w.end; c++)
        setWord(c, notLoggedWord);
}

void swapChannelReferences(ePacketBuffer& packet, uint16_t familyBase, int32_t a, int32_t b)
{
    eWindow w;
    // The window is made just large enough for the higher of the two elements, so the order of a
    // and b does not matter.
    if (a < 0 || b < 0 || a == b || !familyWindow(familyBase, std::max(a, b) + 1, w))
        return;
    const uint32_t ca = w.base + uint32_t(a) * w.width;
    const uint32_t cb = w.base + uint32_t(b) * w.width;
    // The channel limit can cut the window in the middle of an element; a pair that does not fit
    // whole is left alone.
    if (uint64_t(cb) + w.width > w.end || uint64_t(ca) + w.width > w.end)
        return;
    // Logged data and settings move one channel at a time, keeping the two halves of a 32-bit
    // value in order.
    for (uint32_t k = 0; k < w.width; k++) {
        theLogStore.swapChannels(ca + k, cb + k);
        g_logMap.swapChannelSettings(uint16_t(ca + k), uint16_t(cb + k));
    }
    // As after a delete, old flags are cleared so that only variables changed by this swap are
    // queued.
    g_memoryMap.clearDirtyFlags();
    auto change = [&](uint16_t code) { return swappedOperand(code, ca, cb, w.width); };
    const bool changed = walkVariables(change);
    queueDirtyVariables(packet);
    walkTableAxes(packet, change);
    bool pagesChanged = false;
    // Controls on the pages are handled one channel pair at a time, and the results are gathered
    // so that the panes are rebuilt once at most.
    if (eDashboardPageAdapter* pages = dashboardPages())
        for (uint32_t k = 0; k < w.width; k++)
            pagesChanged |= pages->swapChannelsInControls(packet, int32_t(ca + k), int32_t(cb + k));
    if (changed || pagesChanged)
        rebuildPanes(referencePanes);
    for (uint32_t k = 0; k < w.width; k++) {
        const uint16_t wa = wordOf(ca + k);
        const uint16_t wb = wordOf(cb + k);
        // Equal rates leave the log request as it was, so no new one is asked for.
        if (wa != wb) {
            markRatesDirty();
            setWord(ca + k, wb);
            setWord(cb + k, wa);
        }
    }
}

void setChannelLogFrequencyFromGroup(uint16_t base, int32_t i)
{
    if (base == unboundFamily || !isElementChannel(base) || i < 0)
        return;
    // For a family of width 2 this is the first of the element's two channels, and only that one
    // gets the group's rate.
    const uint64_t k = uint64_t(base) + uint64_t(i) * familyChannelWidth(base);
    if (k >= elementChannelLimit || int64_t(k) >= g_logMap.getChannelCount())
        return;
    const eLogMapEntry& entry = g_logMap.channel(uint16_t(k));
    // A channel with linkedSymbol 0xFFFF keeps its rate, as does one whose group is not found or
    // has no frequency index.
    if (entry.linkedSymbol == 0xFFFF)
        return;
    const eLogGroup* group = g_logMap.findGroup(entry.groupName);
    if (!group || group->groupFrequencyIndex < 0)
        return;
    const uint16_t word = g_memoryMap.getGroupFrequency(uint16_t(group->groupFrequencyIndex));
    // An equal word is not written again, which avoids a needless log request.
    if (wordOf(uint32_t(k)) != word) {
        markRatesDirty();
        setWord(uint32_t(k), word);
    }
}

void setChannelFrequencyIfChanged(uint16_t base, int32_t i, uint16_t word)
{
    if (base == unboundFamily || !isElementChannel(base) || i < 0)
        return;
    const uint64_t k = uint64_t(base) + uint64_t(i) * familyChannelWidth(base);
    // The limit is tested first, because wordOf narrows the channel to 16 bits.
    if (k >= elementChannelLimit || wordOf(uint32_t(k)) == word)
        return;
    setWord(uint32_t(k), word);
    markRatesDirty();
}

bool queueChangedLogRequests(ePacketBuffer& packet)
{
    eOperationTables& o = tables();
    // The request is built only when a rate has changed, but the log rate panes are rebuilt on
    // every call. The flag is cleared before the build, and the result is true in either case.
    if (o.logRequestsDirty) {
        o.logRequestsDirty = false;
        // The lambda below refers to this local buffer, so queueItem has to run it before the
        // block ends.
        uint16_t buffer[logRequestBufferWords] = {};
        uint32_t ranges = 0, groups = 0;
        wxString message;
        if (g_logMap.prepareLogRequestsToJQT(ranges, groups, buffer, &message))
            queueItem(packet, [&](ePacketBuffer& p) { return buildLogRequestsPacket(p, ranges, groups, buffer); });
        // The text is kept rather than shown, because delete and move call this while they hold
        // the lock.
        if (!message.empty())
            deferredLogMessage = message;
    }
    rebuildPanes(logRatePanes);
    return true;
}

int32_t addFunctionUndoable(const eFunctionSettings& s, const eArray<eOperationRow>& rows, eCustomUndo* undo)
{
    return addElement(functionCommand, s, rows, undo, writeFunctionSettings);
}
int32_t addNumberUndoable(const eNumberSettings& s, const eArray<eOperationRow>& rows, eCustomUndo* undo)
{
    return addElement(numberCommand, s, rows, undo, writeNumberSettings);
}
int32_t addOutputUndoable(const eOutputSettings& s, const eArray<eOperationRow>& rows, eCustomUndo* undo)
{
    return addElement(outputCommand, s, rows, undo, writeOutputSettings);
}
void modifyFunctionUndoable(int32_t i, const eFunctionSettings& s, const eArray<eOperationRow>& rows, eCustomUndo* undo)
{
    modifyElement(functionCommand, i, s, rows, undo, writeFunctionSettings);
}
void modifyNumberUndoable(int32_t i, const eNumberSettings& s, const eArray<eOperationRow>& rows, eCustomUndo* undo)
{
    modifyElement(numberCommand, i, s, rows, undo, writeNumberSettings);
}
void modifyOutputUndoable(int32_t i, const eOutputSettings& s, const eArray<eOperationRow>& rows, eCustomUndo* undo)
{
    modifyElement(outputCommand, i, s, rows, undo, writeOutputSettings);
}
void deleteFunctionsUndoable(int32_t first, int32_t count, eCustomUndo* undo)
{
    deleteElements(functionCommand, first, count, undo);
}
void deleteNumbersUndoable(int32_t first, int32_t count, eCustomUndo* undo)
{
    deleteElements(numberCommand, first, count, undo);
}
void deleteOutputsUndoable(int32_t first, int32_t count, eCustomUndo* undo)
{
    deleteElements(outputCommand, first, count, undo);
}
void moveFunctionDownUndoable(int32_t i, eCustomUndo* undo) { moveElements(functionCommand, i, true, undo); }
// Moving element 4 up is the same exchange as moving element 3 down, hence i - 1. An index of 0
// must be refused by the caller.
void moveFunctionUpUndoable(int32_t i, eCustomUndo* undo) { moveElements(functionCommand, i - 1, false, undo); }
void moveNumberDownUndoable(int32_t i, eCustomUndo* undo) { moveElements(numberCommand, i, true, undo); }
void moveNumberUpUndoable(int32_t i, eCustomUndo* undo) { moveElements(numberCommand, i - 1, false, undo); }
void moveOutputDownUndoable(int32_t i, eCustomUndo* undo) { moveElements(outputCommand, i, true, undo); }
void moveOutputUpUndoable(int32_t i, eCustomUndo* undo) { moveElements(outputCommand, i - 1, false, undo); }

// The editor installed before is handed back, so a caller can put it in place again later.
eOperationEditor installOperationEditor(eOperationEditor editor) { return std::exchange(operationEditor, std::move(editor)); }

int runOperationEditor(eOperationEditorRequest& request)
{
    // The editors come with the dialogs: until one is installed nothing is changed.
    return operationEditor ? operationEditor(request) : itemDialogCancel;
}
