#include "model/projectitems/undo_history.h"

#include "model/logmap/log_map.h"
#include "model/memorymap/memory_map.h"
#include "core/communication.h"
#include "core/log/log_store.h"
#include "core/packet_buffer.h"
#include "core/transport.h"
#include "foundation/prompt.h"
#include "foundation/product.h"
#include "foundation/string_functions.h"
#include "foundation/trace.h"

#include <algorithm>
#include <cstring>

using namespace imageLayout;

eUndoManagerHistory g_undoManager;

namespace {
constexpr uint32_t channelRatesSize = channelRateCount * 4;
constexpr uint32_t firstNameAt = 12;

struct eArea {
    uint32_t offset;
    uint32_t size;
};
constexpr eArea variablesArea{variablesOffset, variablesSize};
constexpr eArea tablesArea{tablesOffset, tablesSize};
constexpr eArea ratesArea{channelRatesOffset, channelRatesSize};
constexpr eArea namesArea{namesOffset, namesSize};

std::vector<uint8_t> copyOf(const eArea& area)
{
    const uint8_t* p = g_memoryMap.working().bytes + area.offset;
    return std::vector<uint8_t>(p, p + area.size);
}

// Name k of a names block copy, walked from its first name; empty past the block's end.
std::vector<std::string> namesOf(const uint8_t* block, size_t size, int32_t count)
{
    std::vector<std::string> names;
    size_t pos = firstNameAt;
    for (int32_t k = 0; k < count; k++) {
        if (pos >= size) {
            names.emplace_back();
            continue;
        }
        const size_t length = std::min<size_t>(block[pos], size - pos - 1);
        names.emplace_back(reinterpret_cast<const char*>(block + pos + 1), length);
        pos += 1 + length;
    }
    return names;
}

struct eTableLayout {
    std::vector<uint8_t> block;
    uint32_t layout = 0;  // columns, rows, name length and cell type
    int32_t offset = -1;
};

std::vector<eTableLayout> tableBlocks()
{
    std::vector<eTableLayout> out;
    const uint8_t* area = g_memoryMap.working().tables();
    for (const eMemoryMapTblEntry& t : g_memoryMap.tables) {
        eTableLayout b;
        if (t.header && t.blockOffset != 0xFFFF && uint32_t(t.blockOffset) + t.blockSize <= tablesSize) {
            b.block.assign(area + t.blockOffset, area + t.blockOffset + t.blockSize);
            b.layout = uint32_t(t.header[1]) << 16 | uint32_t(t.header[2]) << 8 | t.header[3];
            b.offset = t.blockOffset;
        }
        out.push_back(std::move(b));
    }
    return out;
}
} // namespace

std::pair<int32_t, int32_t> findChangedRange(const uint8_t* a, const uint8_t* b, size_t size)
{
    size_t first = 0;
    while (first < size && a[first] == b[first])
        first++;
    if (first == size)
        return {-1, -1};
    size_t last = size - 1;
    while (last > first && a[last] == b[last])
        last--;
    return {int32_t(first), int32_t(last)};
}

eUndoManagerHistory::eUndoManagerHistory() { installUndoHistory(this); }

eUndoManagerHistory::~eUndoManagerHistory()
{
    if (theUndoHistory() == this)
        installUndoHistory(nullptr);
}

std::unique_ptr<eUndoStep> eUndoManagerHistory::makeStep(const wxString& name, eCustomUndo* custom)
{
    auto s = std::make_unique<eUndoStep>();
    s->name = name;
    s->variablesCopy = copyOf(variablesArea);
    s->tablesCopy = copyOf(tablesArea);
    s->logFrequenciesCopy = copyOf(ratesArea);
    s->namesCopy = copyOf(namesArea);
    s->customUndo.reset(custom);
    s->swaps = std::move(g_memoryMap.undoManager.pending);
    g_memoryMap.undoManager.pending.clear();
    return s;
}

void eUndoManagerHistory::record(const wxString& name, eCustomUndo* custom)
{
    if (joinDepth > 0) {
        std::unique_ptr<eCustomUndo> owned(custom);
        if (at > 0 && owned && !steps[size_t(at) - 1]->customUndo)
            steps[size_t(at) - 1]->customUndo = std::move(owned);
        return;
    }
    steps.resize(size_t(at));
    steps.push_back(makeStep(name, custom));
    at = int(steps.size());
    notify();
}

void eUndoManagerHistory::notify()
{
    if (stateChanged)
        stateChanged(int(steps.size()), at);
}

wxString eUndoManagerHistory::stepName(int i) const
{
    return i >= 0 && i < int(steps.size()) ? steps[size_t(i)]->name : wxString();
}

const eUndoStep* eUndoManagerHistory::step(int i) const
{
    return i >= 0 && i < int(steps.size()) ? steps[size_t(i)].get() : nullptr;
}

eTransport* eUndoManagerHistory::setTransport(eTransport* t)
{
    eTransport* old = transport;
    transport = t;
    return old;
}

size_t eUndoManagerHistory::heldBytes() const
{
    size_t n = 0;
    const auto count = [&](const eUndoStep* s) {
        if (s)
            n += sizeof(eUndoStep) + s->variablesCopy.capacity() + s->tablesCopy.capacity() +
                 s->logFrequenciesCopy.capacity() + s->namesCopy.capacity() + s->swaps.capacity() * sizeof(eUndoSwap);
    };
    for (const auto& s : steps)
        count(s.get());
    count(present.get());
    return n;
}

void eUndoManagerHistory::clear()
{
    steps.clear();
    present.reset();
    at = 0;
    notify();
}

void eUndoManagerHistory::snapshotNames()
{
    nameSnapshot.clear();
    for (int32_t k = 0; k < int32_t(g_memoryMap.symbolCount); k++)
        nameSnapshot.push_back(g_memoryMap.getSymbolBytes(k));
}

void eUndoManagerHistory::replay(const eUndoStep& source, bool backwards, ePacketBuffer& packet)
{
    eTransport& t = transport ? *transport : theTransport;
    const auto room = [&](const std::function<bool()>& swap) {
        if (swap())
            return;
        // A full packet goes first; a swap that fails in an empty one is left out.
        if (packet.payloadLength() > 0) {
            t.sendPacket(packet, 1);
            packet.clear();
            swap();
        }
    };
    const std::vector<eUndoSwap>& q = source.swaps;
    for (eUndoSwap::eKind kind : {eUndoSwap::variable, eUndoSwap::binary, eUndoSwap::table, eUndoSwap::names}) {
        for (size_t n = 0; n < q.size(); n++) {
            const eUndoSwap& s = q[backwards ? q.size() - 1 - n : n];
            if (s.kind != kind || (kind == eUndoSwap::names && s.byVariable))
                continue;
            const int32_t c1 = backwards ? s.count2 : s.count1;
            const int32_t c2 = backwards ? s.count1 : s.count2;
            const bool rec = !backwards;
            room([&] {
                switch (kind) {
                case eUndoSwap::variable: return g_memoryMap.swapAdjacentVariables(packet, s.first, s.at, c1, c2, rec);
                case eUndoSwap::binary: return g_memoryMap.swapAdjacentBinary(packet, s.first, c1, c2, rec);
                case eUndoSwap::table: return g_memoryMap.swapAdjacentTables(packet, s.first, c1, c2, rec);
                case eUndoSwap::names: return g_memoryMap.swapAdjacentNames(packet, s.first, c1, c2, rec);
                }
                return false;
            });
        }
    }
}

void eUndoManagerHistory::restore(const eUndoStep& target, ePacketBuffer& packet, wxString& deferredMessage)
{
    eTransport& t = transport ? *transport : theTransport;
    const ePacketSender send = [&](ePacketBuffer& p) {
        const bool ok = t.sendPacket(p, 1);
        p.clear();
        return ok;
    };
    eConfigImage& image = g_memoryMap.working();

    // Variables: the ones that differ, written back and queued.
    g_memoryMap.clearDirtyFlags();
    for (int32_t i = 0; i < g_memoryMap.variables.getCount(); i++) {
        const eMemoryMapVarEntry& v = g_memoryMap.variables[i];
        const int64_t size = v.getSize();
        if (v.offset < 0 || size <= 0 || int64_t(v.offset) + size > int64_t(variablesSize))
            continue;
        uint8_t* live = image.variables() + v.offset;
        const uint8_t* old = target.variablesCopy.data() + v.offset;
        if (std::memcmp(live, old, size_t(size)) != 0) {
            std::memcpy(live, old, size_t(size));
            g_memoryMap.markVariableDirty(i);
        }
    }
    g_memoryMap.prepareDirtyVariables(packet, true, send);

    // Tables: the whole area back, then per table what differs in index order (the device's
    // blocks before a table are ours by then, so its block sits where ours does).
    const std::vector<eTableLayout> before = tableBlocks();
    std::memcpy(image.tables(), target.tablesCopy.data(), tablesSize);
    wxString errors;
    g_memoryMap.unpackTables(errors);
    if (!errors.empty())
        tracePrintf("undo restore: %s", bytesFromString(errors).c_str());
    g_memoryMap.showFreeTableBytes();
    const std::vector<eTableLayout> after = tableBlocks();
    const auto queue = [&](const std::function<bool()>& prepare) {
        if (!prepare() && packet.payloadLength() > 0) {
            send(packet);
            prepare();
        }
    };
    for (size_t i = 0; i < after.size() && i < before.size(); i++) {
        const eTableLayout& a = after[i];
        const eTableLayout& b = before[i];
        if (a.block.empty() || a.block == b.block)
            continue;
        if (a.layout == b.layout && a.offset == b.offset && a.block.size() == b.block.size()) {
            // Plain variables: a lambda may not capture structured bindings in every compiler here.
            const auto range = findChangedRange(a.block.data(), b.block.data(), a.block.size());
            const auto first = range.first;
            const auto last = range.second;
            queue([&] { return g_memoryMap.prepareTableData(packet, a.offset + first, last - first + 1); });
        } else {
            queue([&] { return g_memoryMap.prepareWholeTable(packet, int32_t(i)); });
        }
    }

    // Channel log rates and the log requests made of them.
    uint8_t* rates = image.bytes + channelRatesOffset;
    if (std::memcmp(rates, target.logFrequenciesCopy.data(), channelRatesSize) != 0) {
        std::memcpy(rates, target.logFrequenciesCopy.data(), channelRatesSize);
        uint16_t buffer[logRequestBufferWords] = {};
        uint32_t ranges = 0, groups = 0;
        if (g_logMap.prepareLogRequestsToJQT(ranges, groups, buffer, &deferredMessage))
            queue([&] { return buildLogRequestsPacket(packet, ranges, groups, buffer); });
    }

    // Names, symbol by symbol.
    const std::vector<std::string> old = namesOf(target.namesCopy.data(), namesSize, g_memoryMap.symbolCount);
    for (int32_t k = 0; k < int32_t(old.size()); k++) {
        if (g_memoryMap.getSymbolBytes(k) == old[size_t(k)])
            continue;
        g_memoryMap.setSymbolName(k, old[size_t(k)].data(), old[size_t(k)].size());
        queue([&] { return g_memoryMap.prepareSymbolName(packet, k); });
    }
}

void eUndoManagerHistory::apply(const eUndoStep& target, const eUndoStep& swapSource, bool backwards)
{
    eTransport& t = transport ? *transport : theTransport;
    eCommunication& comm = t.communication();
    wxString deferredMessage;
    comm.lock();
    // Records received so far land in the slots of the channels they were taken for.
    comm.drainLogRecords();
    snapshotNames();
    ePacketBuffer packet;
    replay(swapSource, backwards, packet);
    restore(target, packet, deferredMessage);
    remapLogIds();
    // The image keeps the restore when the device does not answer: a whole upload brings
    // it in step again.
    if (packet.payloadLength() > 0)
        t.sendPacket(packet, 1);
    comm.unlock();
    if (!deferredMessage.empty())
        thePrompt().messageBox(deferredMessage, productTitle, wxOK | wxICON_WARNING, nullptr);
}

void eUndoManagerHistory::undo()
{
    if (steps.empty() || at == 0)
        return;
    const bool fromTop = at == int(steps.size());
    at--;
    eUndoStep& target = *steps[size_t(at)];
    if (fromTop)
        present = makeStep(target.name, nullptr);
    const eUndoStep& source = fromTop ? *present : *steps[size_t(at) + 1];
    tracePrintf("---------------------- undo %s\n", bytesFromString(target.name).c_str());
    apply(target, source, true);
    if (target.customUndo)
        target.customUndo->undo();
    if (imageRestored)
        imageRestored();
    notify();
}

void eUndoManagerHistory::redo()
{
    if (at >= int(steps.size()))
        return;
    eUndoStep& applied = *steps[size_t(at)];
    const bool toTop = at + 1 == int(steps.size());
    if (toTop && !present)
        return;  // only an undo from the top leads here, and it made the present state
    const eUndoStep& target = toTop ? *present : *steps[size_t(at) + 1];
    tracePrintf("---------------------- redo %s\n", bytesFromString(target.name).c_str());
    at++;
    // The live queues hold the swaps of the redone action only, as if it had just been made.
    g_memoryMap.undoManager.pending.clear();
    apply(target, target, false);
    if (applied.customUndo)
        applied.customUndo->redo();
    if (imageRestored)
        imageRestored();
    notify();
}

void eUndoManagerHistory::remapLogIds()
{
    eLogChannelData* oldSlots[logStoreChannelCount];
    theLogStore.copySlotsTo(oldSlots);
    eLogChannelData* newSlots[logStoreChannelCount] = {};
    bool moved[logStoreChannelCount] = {};
    eArray<eLogChannelSettings> oldSettings;
    g_logMap.getAllChannelSettings(oldSettings);
    eArray<eLogChannelSettings> newSettings = oldSettings;
    const int32_t channels = std::min<int32_t>(g_logMap.getChannelCount(), int32_t(logStoreChannelCount));
    const int32_t symbols = int32_t(g_memoryMap.symbolCount);
    const auto nameNow = [&](int32_t s) { return s < symbols ? g_memoryMap.getSymbolBytes(s) : std::string(); };

    // Linked channels in runs of consecutive symbols: one variable's elements.
    int32_t c = 0;
    while (c < channels) {
        const eLogMapEntry& e = g_logMap.channel(uint32_t(c));
        if (e.linkedSymbol == 0xFFFF) {
            c++;
            continue;
        }
        const int32_t f = c;
        const int32_t s = e.linkedSymbol;
        int32_t n = 1;
        while (f + n < channels && g_logMap.channel(uint32_t(f + n)).linkedSymbol == uint32_t(s + n))
            n++;
        for (int32_t d = 0; d < n; d++) {
            if (size_t(s + d) >= nameSnapshot.size() || nameSnapshot[size_t(s + d)].empty())
                continue;
            const std::string& was = nameSnapshot[size_t(s + d)];
            for (int32_t k = 0; k < n; k++) {
                if (nameNow(s + k) != was || moved[f + k])
                    continue;
                if (d != k)
                    tracePrintf("remap %s#%i    %i -> %i\n", bytesFromString(e.link).c_str(), int(d), int(f + d), int(f + k));
                newSlots[f + k] = oldSlots[f + d];
                oldSlots[f + d] = nullptr;
                moved[f + k] = true;
                if (f + k < newSettings.getCount() && f + d < oldSettings.getCount())
                    newSettings[f + k] = oldSettings[f + d];
                break;
            }
        }
        c = f + n;
    }
    // Channels not found again, and those of no element, keep their data at their number
    // while no moved channel took it.
    for (uint32_t i = 0; i < uint32_t(logStoreChannelCount); i++) {
        if (!oldSlots[i])
            continue;
        if (!moved[i])
            newSlots[i] = oldSlots[i];
        else
            delete oldSlots[i];
    }
    theLogStore.copySlotsFrom(newSlots);
    g_logMap.setAllChannelSettings(newSettings);
    nameSnapshot.clear();
}
