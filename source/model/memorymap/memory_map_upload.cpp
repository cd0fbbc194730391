// Write items: the dirty variables, single values, names and tables, and the whole upload.
#include "model/memorymap/image_log_link.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/texture_bank_transfer.h"
#include "core/communication.h"
#include "core/packet_buffer.h"
#include "core/transport.h"
#include "foundation/build_settings.h"
#include "foundation/string_functions.h"
#include "foundation/trace.h"

#include <cstring>

using namespace imageLayout;

namespace {
// Each run begins with two 16-bit numbers, so splitting one run in two costs four more bytes.
constexpr int32_t runHeaderSize = 4;  // offset, length
constexpr int32_t lengthItemHeader = 3;
// Two mask bytes plus one more; this item is charged without the three-byte header the other items
// get.
constexpr int32_t notifyItemSize = 3;
constexpr int channelOne = 1;

std::string narrow(const wxString& text) { return bytesFromString(text); }

// One item 151 with a single run of the working image.
void appendWriteItem(ePacketBuffer& packet, const uint8_t* image, int32_t offset, int32_t size)
{
    // Both numbers are cut to 16 bits and the image is read without a check here, so the caller
    // must have bounded offset and size first.
    packet.beginItem(0x97);
    packet.addU16(uint16_t(offset));
    packet.addU16(uint16_t(size));
    packet.addBytes(image + offset, size_t(size));
    packet.endItem();
}

void appendNotifyItem(ePacketBuffer& packet, uint32_t mask)
{
    packet.beginItem(0x20);
    packet.addU16(uint16_t(mask));
    packet.endItem();
}

// The sum is taken in 64 bits, so a large offset plus a large size cannot wrap round into range.
// The 0xFFFF limit is there because a run's length travels as 16 bits. A size of 0 passes.
bool inVariables(int64_t offset, int64_t size)
{
    return offset >= 0 && size >= 0 && offset + size <= int64_t(variablesSize) && size <= 0xFFFF;
}
} // namespace

// An index out of range is ignored. The flag waits until prepareDirtyVariables takes the variable
// or clearDirtyFlags drops it.
void eMemoryMap::markVariableDirty(int32_t index)
{
    if (index >= 0 && index < variables.getCount())
        variables[index].dirty = 1;
}

void eMemoryMap::clearDirtyFlags()
{
    for (eMemoryMapVarEntry& v : variables)
        v.dirty = 0;
}

// Adds the name item or, on false, leaves the packet untouched. A name ends where the next one
// starts, so nameOffsets needs one entry more than there are symbols. With offsets 40 and 46 the
// name is 6 bytes and the item needs 3 + 4 + 6 = 13 bytes of room.
bool eMemoryMap::prepareSymbolName(ePacketBuffer& packet, int32_t symbol)
{
    const int32_t symbols = std::min<int32_t>(symbolCount, maxSymbolCount);
    if (symbol < 0 || symbol >= symbols)
        return false;
    const uint32_t pos = nameOffsets[symbol];
    const uint32_t next = nameOffsets[symbol + 1];
    // Offsets that run backwards would make the unsigned difference huge, so their order is tested
    // before the length is used.
    if (next < pos || next > namesSize || !packet.hasRoom(lengthItemHeader + 4 + (next - pos)))
        return false;
    tracePrintf("prepareSymbolName: symbol: %i, name='%s'\n", symbol, narrow(getSymbolName(symbol)).c_str());
    packet.beginItem(0x99);
    packet.addU16(uint16_t(symbol));
    packet.addU16(uint16_t(pos));
    packet.addBytes(workingImage.names() + pos, next - pos);
    packet.endItem();
    return true;
}

namespace {
// Must match the room prepareSymbolName asks for, since callers add it up before they write
// anything. A symbol out of range counts as 0, and prepareSymbolName adds nothing for it either.
int64_t symbolItemSize(const eMemoryMap& map, int32_t symbol)
{
    if (symbol < 0 || symbol >= std::min<int32_t>(map.symbolCount, maxSymbolCount))
        return 0;
    return lengthItemHeader + 4 + int64_t(map.nameOffsets[symbol + 1]) - map.nameOffsets[symbol];
}
} // namespace

// All or nothing: the room for value, notify and name is added up before the first append, so
// false leaves the packet as it was. A 2-byte variable with a mask and a 5-byte name needs 9 + 3 +
// 12 = 24 bytes.
bool eMemoryMap::prepareVariable(ePacketBuffer& packet, const eMemoryMapVarEntry& entry)
{
    const int32_t size = entry.getSize();
    if (!inVariables(entry.offset, size))
        return false;
    // 0xFFFF means the variable has no symbol.
    const bool named = entry.symbol != 0xFFFF;
    const int64_t need = lengthItemHeader + runHeaderSize + size + (entry.initMask & 0xFFFF ? notifyItemSize : 0) +
                         (named ? symbolItemSize(*this, entry.symbol) : 0);
    if (!packet.hasRoom(size_t(need)))
        return false;
    appendWriteItem(packet, workingImage.bytes, entry.offset, size);
    if (entry.initMask & 0xFFFF)
        appendNotifyItem(packet, entry.initMask);
    if (named)
        prepareSymbolName(packet, entry.symbol);
    return true;
}

bool eMemoryMap::prepareSingleVariable(ePacketBuffer& packet, int32_t index)
{
    if (index < 0 || index >= variables.getCount())
        return false;
    tracePrintf("prepareSingleVariable: var=%s\n", narrow(variables[index].id).c_str());
    return prepareVariable(packet, variables[index]);
}

// Sends count elements of an array as one run, starting at element at. It relies on the elements
// lying side by side with the size of the first. With the first at offset 100, size 2, at = 3 and
// count = 4, the run is offset 106, size 8.
bool eMemoryMap::prepareMultipleVariables(ePacketBuffer& packet, int32_t var, int32_t at, int32_t count)
{
    tracePrintf("prepareMultipleVariables: var=%i, at=%i, count=%i\n", var, at, count);
    if (var < 0 || var >= variables.getCount() || at < 0 || count < 0 ||
        int64_t(var) + at + count > variables.getCount())
        return false;
    const eMemoryMapVarEntry& v = variables[var];
    const int64_t s = v.getSize();
    const int64_t offset = v.offset + at * s;
    const int64_t size = count * s;
    if (!inVariables(offset, size))
        return false;
    // The first element decides for the whole array whether names go along, and its mask alone is
    // used for the notify item.
    const bool named = v.symbol != 0xFFFF;
    int64_t need = lengthItemHeader + runHeaderSize + size + (v.initMask & 0xFFFF ? notifyItemSize : 0);
    if (named)
        for (int32_t i = 0; i < count; i++)
            need += symbolItemSize(*this, variables[var + at + i].symbol);
    if (!packet.hasRoom(size_t(need)))
        return false;
    appendWriteItem(packet, workingImage.bytes, int32_t(offset), int32_t(size));
    if (v.initMask & 0xFFFF)
        appendNotifyItem(packet, v.initMask);
    if (named)
        for (int32_t i = 0; i < count; i++)
            prepareSymbolName(packet, variables[var + at + i].symbol);
    return true;
}

bool eMemoryMap::prepareMultipleVariablesRaw(ePacketBuffer& packet, int32_t offset, int32_t size)
{
    tracePrintf("prepareMultipleVariablesRaw: offset=%i, size=%i\n", offset, size);
    // The range test comes first, so size is known not to be negative before the sum is turned
    // into a size_t.
    if (!inVariables(offset, size) || !packet.hasRoom(size_t(lengthItemHeader + runHeaderSize + size)))
        return false;
    appendWriteItem(packet, workingImage.bytes, offset, size);
    return true;
}

// Like the raw form, but the caller supplies the mask. Its low 16 bits count, and if they are zero
// no notify item is added.
bool eMemoryMap::prepareVariables(ePacketBuffer& packet, int32_t offset, int32_t size, uint32_t mask)
{
    tracePrintf("prepareVariables: offset=%i, size=%i\n", offset, size);
    const int64_t need = lengthItemHeader + runHeaderSize + int64_t(size) + (mask & 0xFFFF ? notifyItemSize : 0);
    if (!inVariables(offset, size) || !packet.hasRoom(size_t(need)))
        return false;
    appendWriteItem(packet, workingImage.bytes, offset, size);
    if (mask & 0xFFFF)
        appendNotifyItem(packet, mask);
    return true;
}

namespace {
// Shared by both table methods. The offset is relative to the tables area, and the index field
// tells whether the bytes belong to one given table.
bool prepareUpdateTables(ePacketBuffer& packet, const uint8_t* area, int32_t offset, int32_t size, uint32_t index)
{
    tracePrintf("(internal prepareUpdateTables: offset=%i, size=%i, tableToResizeIdx=%u)\n", offset, size, index);
    if (offset < 0 || size < 0 || int64_t(offset) + size > int64_t(tablesSize) ||
        !packet.hasRoom(size_t(lengthItemHeader + 4 + int64_t(size))))
        return false;
    packet.beginItem(0x95);
    packet.addU16(uint16_t(index));
    packet.addU16(uint16_t(offset));
    packet.addBytes(area + offset, size_t(size));
    packet.endItem();
    return true;
}
} // namespace

// Sends any stretch of the tables area; noTableToResize fills the index field because no single
// table is meant.
bool eMemoryMap::prepareTableData(ePacketBuffer& packet, int32_t offset, int32_t size)
{
    tracePrintf("prepareTableData: offset=%i, size=%i\n", offset, size);
    return prepareUpdateTables(packet, workingImage.tables(), offset, size, noTableToResize);
}

// A table without a header is refused, as uploadWholeConfiguration skips it too.
bool eMemoryMap::prepareWholeTable(ePacketBuffer& packet, int32_t table)
{
    if (table < 0 || table >= tables.getCount() || !tables[table].header)
        return false;
    const eMemoryMapTblEntry& t = tables[table];
    tracePrintf("prepareWholeTable: tbl=%s\n", narrow(t.id).c_str());
    return prepareUpdateTables(packet, workingImage.tables(), t.blockOffset, t.blockSize, uint32_t(table));
}

void eMemoryMap::clearArrayRange(int32_t var, int32_t at, int32_t count)
{
    if (var < 0 || at < 0 || count < 0)
        return;
    // A range past the last variable is cut, not refused. With 10 variables, var = 6, at = 2 and
    // count = 5, entries 8 and 9 are cleared.
    const int64_t end = std::min<int64_t>(int64_t(var) + at + count, variables.getCount());
    for (int64_t i = int64_t(var) + at; i < end; i++)
        variables[int32_t(i)].clear();
}

// Gathers the dirty variables, joins neighbours into runs, and writes the runs, then one notify
// item, then the names. With a sender, full packets go out on the way; without one, everything
// must fit into the given packet.
bool eMemoryMap::prepareDirtyVariables(ePacketBuffer& packet, bool withNotify, const ePacketSender& send)
{
    std::vector<eMemoryMapVarEntry*> taken;
    uint32_t mask = 0;
    bool anySymbol = false;
    // The joining below compares each variable with the one before it, so it depends on imageOrder
    // running by offset. A dirty entry outside the variables area is passed over and keeps its
    // flag.
    for (eMemoryMapVarEntry* v : imageOrder)
        if (v->dirty && inVariables(v->offset, v->getSize())) {
            taken.push_back(v);
            mask |= v->initMask;
            anySymbol = anySymbol || v->symbol != 0xFFFF;
        }
    if (taken.empty()) {
        tracePrintf("prepareDirtyVariables: empty\n");
        return true;
    }
    struct eRun {
        size_t first, last;
        int32_t offset, size;
    };
    std::vector<eRun> runs;
    for (size_t i = 0; i < taken.size(); i++) {
        const eMemoryMapVarEntry* v = taken[i];
        if (!runs.empty()) {
            const eMemoryMapVarEntry* previous = taken[runs.back().last];
            // Variables at 10 (size 2), 12 (size 4) and 20 (size 2) give two runs: offset 10 with
            // size 6, and offset 20 with size 2. Together they take 3 + (4 + 6) + (4 + 2) = 19
            // bytes.
            if (v->offset == previous->offset + previous->getSize()) {
                runs.back().last = i;
                runs.back().size = v->offset + v->getSize() - runs.back().offset;
                continue;
            }
        }
        runs.push_back({i, i, v->offset, v->getSize()});
    }
    // Without a sender everything must fit this packet; otherwise nothing is taken.
    int64_t need = lengthItemHeader;
    for (const eRun& r : runs)
        need += runHeaderSize + r.size;
    if (withNotify && (mask & 0xFFFF))
        need += notifyItemSize;
    for (const eMemoryMapVarEntry* v : taken)
        need += symbolItemSize(*this, v->symbol);
    // With a sender the total does not matter, because flush makes room whenever it is needed.
    if (!send && !packet.hasRoom(size_t(need)))
        return false;
    // The flags fall after the room check, so when that check returns false every variable is
    // still dirty for a later try.
    for (eMemoryMapVarEntry* v : taken)
        v->dirty = 0;

    bool sent = true;
    bool itemOpen = false;
    // Closes the open item before the packet leaves, because an item cannot continue in the next
    // one. The sender is called even after an earlier failure, which stays recorded in sent. An
    // empty packet is not sent.
    const auto flush = [&] {
        if (itemOpen)
            packet.endItem();
        itemOpen = false;
        if (packet.payloadLength() > 0) {
            sent = (send && send(packet)) && sent;
            packet.clear();
        }
    };
    for (const eRun& r : runs) {
        tracePrintf("prepareDirtyVariables: %s .. %s (%i variables)\n", narrow(taken[r.first]->id).c_str(),
                    narrow(taken[r.last]->id).c_str(), int(r.last - r.first + 1));
        int32_t offset = r.offset;
        int32_t left = r.size;
        while (left > 0) {
            // Room for data once the run's header, and the item's if none is open, has been taken
            // off.
            int64_t room = int64_t(ePacketBuffer::maxPayload) - packet.payloadLength() - runHeaderSize -
                           (itemOpen ? 0 : lengthItemHeader);
            // A run that does not fit goes on in the next packet.
            if (room < std::min<int64_t>(left, 64)) {
                // Avoids tiny pieces: with 50 bytes of room a run with 200 left waits for the next
                // packet, while one with 30 left is still written. The loop relies on an emptied
                // packet having room for at least 64 bytes.
                flush();
                continue;
            }
            if (!itemOpen) {
                packet.beginItem(0x97);
                itemOpen = true;
            }
            // With room for 100 and 250 left, 100 bytes go now and the rest starts again as a run
            // of its own, at an offset 100 higher.
            const int32_t piece = int32_t(std::min<int64_t>(left, room));
            packet.addU16(uint16_t(offset));
            packet.addU16(uint16_t(piece));
            packet.addBytes(workingImage.bytes + offset, size_t(piece));
            offset += piece;
            left -= piece;
        }
    }
    if (itemOpen)
        packet.endItem();
    itemOpen = false;
    // The masks of all taken variables go out as one item, behind the last run, so it follows
    // every value it was gathered from.
    if (withNotify && (mask & 0xFFFF)) {
        if (!packet.hasRoom(notifyItemSize))
            flush();
        appendNotifyItem(packet, mask);
    }
    if (anySymbol)
        for (size_t i = 0; i < taken.size(); i++) {
            const eMemoryMapVarEntry* v = taken[i];
            if (v->symbol == 0xFFFF)
                continue;
            tracePrintf("prepareDirtyVariables: setSymbolName: %s link#%i - '%s'\n", narrow(v->id).c_str(), int(i),
                        narrow(getSymbolName(v->symbol)).c_str());
            // Names may spread over several packets, but each one stays whole.
            if (!packet.hasRoom(size_t(symbolItemSize(*this, v->symbol))))
                flush();
            prepareSymbolName(packet, v->symbol);
        }
    // What was written since the last flush is still in the packet and is the caller's to send;
    // the result speaks for the packets already handed to the sender.
    return sent;
}

bool eMemoryMap::sendWholeConfiguration() { return sendWholeConfiguration(theTransport, theCommunication); }

bool eMemoryMap::sendWholeConfiguration(eTransport& transport, eCommunication& communication)
{
    // A pending hardware-variant conversion of the power-distribution family comes first,
    // unless the device reported it as done (status bit 0); its report is not shown here.
    if (powerDistributionFamily && workingImage.conversionPending && !(communication.status & 1)) {
        (void)createConversionReport();
        // Cleared so that the next upload does not convert again. If status bit 0 skipped the
        // block, the mark stays set.
        workingImage.conversionPending = 0;
    }
    // The lock spans the upload and the change of stream key. An early return added in between
    // would have to unlock first.
    communication.lock();
    communication.waitForReadQueueEmpty();
    // The channel is chosen for each packet, as the user bank's chunks pass through the same
    // sender as everything else.
    const bool ok = uploadWholeConfiguration([&](ePacketBuffer& p) {
        return transport.sendPacket(p, isUserBankPacket(p) ? userBankChannel : channelOne);
    });
    if (definitionVersion < 30) {
        communication.clearStreamKey();
    } else {
        const eMemoryMapScope* general = findScope("general");
        const eMemoryMapVarEntry* enabled = getVarInScope(general, "passwordEnabled");
        const eMemoryMapVarEntry* password = getVarInScope(general, "passwordStr");
        // If either variable is absent from the scope, the stream key is left as it was.
        if (enabled && password) {
            // Sixteen characters and a terminator. The reported length is clamped to 0..16 before
            // it is used, and the text is wiped once the key has been derived.
            char text[17] = {};
            const int32_t n = password->getString(text, 16);
            communication.deriveStreamKey(enabled->getRaw() != 0, reinterpret_cast<const uint8_t*>(text),
                                          size_t(std::clamp(n, 0, 16)));
            std::memset(text, 0, sizeof text);
        }
    }
    communication.unlock();
    return ok;
}

// The order is fixed: command 6, tables, names, variables with their notify, log requests, user
// bank, command 7. A failed send does not stop the sequence; it makes the result false.
bool eMemoryMap::uploadWholeConfiguration(const ePacketSender& send)
{
    ePacketBuffer packet;
    bool ok = true;
    const auto sendPacket = [&] {
        // send stands before ok so that it is still called after a failure; the other way round,
        // the rest of the upload would be skipped.
        ok = send(packet) && ok;
        packet.clear();
    };
    // Items 6 and 7 travel alone, as a command item does.
    const auto sendCommand = [&](uint8_t code) {
        packet.clear();
        packet.beginItem(code);
        packet.endItem();
        sendPacket();
    };
    sendCommand(6);

    uint8_t* area = workingImage.tables();
    for (int32_t i = 0; i < tables.getCount(); i++) {
        const eMemoryMapTblEntry& t = tables[i];
        if (!t.header || int64_t(t.blockOffset) + t.blockSize > int64_t(tablesSize))
            continue;
        // Tables share a packet until the next would bring the count to 10232. With 10000 bytes in
        // the packet, a table of 225 joins it (10231), while one of 226 goes into a new packet.
        if (packet.payloadLength() + t.blockSize + 6 >= 10232)
            sendPacket();
        packet.beginItem(0x94);
        packet.addU16(uint16_t(i));
        packet.addU16(t.blockOffset);
        packet.addBytes(area + t.blockOffset, t.blockSize);
        packet.endItem();
    }
    if (packet.payloadLength() > 0)
        sendPacket();

    const uint32_t names = std::min<uint32_t>(namesUsed, namesSize);
    packet.beginItem(0x9A);
    packet.addU16(symbolCount);
    packet.addU16(uint16_t(names));
    packet.addBytes(workingImage.names(), names);
    packet.endItem();
    sendPacket();

    // Pieces end where a variable would take them past the limit, so none passes it.
    const int64_t used = std::min<uint32_t>(variablesUsed, variablesSize);
    int64_t start = 0;
    // Sends from start up to end and moves start there, so the pieces follow each other without
    // gap or overlap.
    const auto sendPiece = [&](int64_t end) {
        tracePrintf("prepareVariables: offset=%i, size=%i\n", int(start), int(end - start));
        appendWriteItem(packet, workingImage.bytes, int32_t(start), int32_t(end - start));
        sendPacket();
        start = end;
    };
    for (const eMemoryMapVarEntry* v : imageOrder) {
        const int64_t end = std::min<int64_t>(int64_t(v->offset) + v->getSize(), used);
        // If the limit were 1000 and a variable lay at 990..1009, the piece would end at 990 and
        // the variable would go whole in the next. A variable longer than the limit, or a gap that
        // long, is cut at the limit instead; testing for an offset beyond start keeps a piece from
        // being empty.
        while (end - start > wholeUploadPieceSize)
            sendPiece(v->offset > start && v->offset - start <= wholeUploadPieceSize ? v->offset
                                                                                   : start + wholeUploadPieceSize);
    }
    // Covers used bytes behind the last variable in imageOrder.
    while (used - start > wholeUploadPieceSize)
        sendPiece(start + wholeUploadPieceSize);
    tracePrintf("prepareVariables: offset=%i, size=%i\n", int(start), int(used - start));
    appendWriteItem(packet, workingImage.bytes, int32_t(start), int32_t(used - start));
    // All 16 mask bits are set, since every variable has just been sent. The last piece goes out
    // even if it is empty, because it carries this item.
    appendNotifyItem(packet, 0xFFFF);
    sendPacket();

    if (eImageLogLink* link = imageLogLink())
        if (link->prepareLogRequests(packet))
            sendPacket();
    // Drops whatever a link that returned false may have left in the packet.
    packet.clear();
    // The display family's user texture bank follows from version 43, on its own channel.
    if ((dashboardFamily || programFamilyBuild().zdx) && definitionVersion > 42)
        ok = sendUserBankChunks(workingImage, send) && ok;
    sendCommand(7);
    return ok;
}

bool eMemoryMap::sendProjectName() { return sendProjectName(theTransport, theCommunication); }

bool eMemoryMap::sendProjectName(eTransport& transport, eCommunication& communication)
{
    // Having nothing to send counts as success: no connection, or a map without a project name
    // variable.
    if (!communication.isConnected() || projectNameVariable < 0 || projectNameVariable >= variables.getCount())
        return true;
    ePacketBuffer packet;
    if (!prepareVariable(packet, variables[projectNameVariable]))
        return false;
    return transport.sendPacketLocked(packet, channelOne);
}
