// Exchanges of adjacent runs (variable bytes, names, table blocks) in the working image, sent
// as items so the device makes the same move, and the writer and resizers of table blocks.
#include "model/memorymap/memory_map.h"
#include "model/memorymap/table_content.h"
#include "core/packet_buffer.h"
#include "foundation/string_functions.h"
#include "foundation/trace.h"

#include <algorithm>
#include <cstring>

using namespace imageLayout;

namespace {
constexpr int32_t swapItemSize = 9;  // code, length, three values
constexpr int32_t notifyItemSize = 3;

bool validCounts(int64_t a, int64_t b, int64_t c) { return a >= 0 && b >= 0 && c >= 0; }

void appendSwapItem(ePacketBuffer& packet, uint8_t code, int32_t a, int32_t b, int32_t c)
{
    packet.beginItem(code);
    packet.addU16(uint16_t(a));
    packet.addU16(uint16_t(b));
    packet.addU16(uint16_t(c));
    packet.endItem();
}

void exchangeRuns(uint8_t* p, int64_t n1, int64_t n2) { std::rotate(p, p + n1, p + n1 + n2); }

} // namespace

int32_t eMemoryMap::tableIndexOf(const eMemoryMapTblEntry& table) const
{
    const eMemoryMapTblEntry* first = tables.begin();
    if (&table < first || &table >= tables.end())
        return -1;
    return int32_t(&table - first);
}

bool eMemoryMap::swapAdjacentBinary(ePacketBuffer& packet, int32_t offset, int32_t n1, int32_t n2, bool record)
{
    tracePrintf("swapAdjacentBinary: offset=%i, count1=%i, count2=%i\n", offset, n1, n2);
    // The item carries 16-bit values: the runs lie in the first 64 KiB of the image.
    if (!validCounts(offset, n1, n2) || int64_t(offset) + n1 + n2 > 0xFFFF || !packet.hasRoom(swapItemSize))
        return false;
    exchangeRuns(workingImage.bytes + offset, n1, n2);
    appendSwapItem(packet, 0x9C, offset, n1, n2);
    if (record)
        undoManager.recordBinarySwap(uint16_t(offset), uint16_t(n1), uint16_t(n2));
    return true;
}

bool eMemoryMap::swapAdjacentNames(ePacketBuffer& packet, int32_t symbol, int32_t count1, int32_t count2, bool record)
{
    tracePrintf("swapAdjacentNames: symbolId=%i, count1=%i, count2=%i\n", symbol, count1, count2);
    const int32_t symbols = std::min<int32_t>(symbolCount, maxSymbolCount);
    if (!validCounts(symbol, count1, count2) || int64_t(symbol) + count1 + count2 > symbols ||
        !packet.hasRoom(swapItemSize))
        return false;
    const uint32_t o0 = nameOffsets[symbol];
    const uint32_t o1 = nameOffsets[symbol + count1];
    const uint32_t o2 = nameOffsets[symbol + count1 + count2];
    if (!(o0 <= o1 && o1 <= o2 && o2 <= namesUsed && namesUsed <= namesSize))
        return false;
    appendSwapItem(packet, 0x9B, int32_t(o0), int32_t(o1 - o0), int32_t(o2 - o1));
    uint8_t* block = workingImage.names();
    exchangeRuns(block + o0, o1 - o0, o2 - o1);
    // Names the last rebuild could not reach (a corrupt block) stay empty at the end of the
    // runs: the walk never passes them.
    uint32_t pos = o0;
    for (int32_t k = symbol; k < symbol + count1 + count2; k++) {
        nameOffsets[k] = uint16_t(pos);
        if (pos < o2)
            pos = std::min<uint32_t>(o2, pos + 1u + block[pos]);
    }
    namesChanged = 1;
    if (record)
        undoManager.recordNameSwap(uint16_t(symbol), uint16_t(count1), uint16_t(count2));
    return true;
}

bool eMemoryMap::swapAdjacentVariables(ePacketBuffer& packet, int32_t var, int32_t at, int32_t count1,
                                       int32_t count2, bool record)
{
    tracePrintf("swapAdjacentVariables: varId=%i, at=%i, count1=%i, count2=%i\n", var, at, count1, count2);
    if (var < 0 || var >= variables.getCount() || !validCounts(at, count1, count2) ||
        int64_t(var) + at + count1 + count2 > variables.getCount())
        return false;
    const eMemoryMapVarEntry& v = variables[var];
    const int64_t s = v.getSize();
    const int64_t offset = v.offset + at * s;
    if (offset < 0 || offset + (count1 + count2) * s > int64_t(variablesSize))
        return false;
    const bool named = v.symbol != 0xFFFF;
    const int32_t need = swapItemSize + (v.initMask & 0xFFFF ? notifyItemSize : 0) + (named ? swapItemSize : 0);
    if (!packet.hasRoom(size_t(need)))
        return false;
    if (named && int64_t(v.symbol) + at + count1 + count2 > std::min<int32_t>(symbolCount, maxSymbolCount))
        return false;
    exchangeRuns(workingImage.bytes + offset, count1 * s, count2 * s);
    appendSwapItem(packet, 0x9C, int32_t(offset), int32_t(count1 * s), int32_t(count2 * s));
    if (v.initMask & 0xFFFF) {
        packet.beginItem(0x20);
        packet.addU16(uint16_t(v.initMask));
        packet.endItem();
    }
    if (record)
        undoManager.recordVariableSwap(uint16_t(var), uint16_t(at), uint16_t(count1), uint16_t(count2));
    if (named) {
        undoManager.inVariableSwap = true;
        swapAdjacentNames(packet, v.symbol + at, count1, count2, record);
        undoManager.inVariableSwap = false;
    }
    return true;
}

bool eMemoryMap::swapAdjacentTables(ePacketBuffer& packet, int32_t table, int32_t count1, int32_t count2, bool record)
{
    tracePrintf("swapAdjacentTables: tableId=%i, count1=%i, count2=%i\n", table, count1, count2);
    if (!validCounts(table, count1, count2) || int64_t(table) + count1 + count2 > tables.getCount() ||
        !packet.hasRoom(swapItemSize))
        return false;
    int64_t n1 = 0, n2 = 0;
    for (int32_t k = table; k < table + count1 + count2; k++) {
        if (!tables[k].header)
            return false;
        (k < table + count1 ? n1 : n2) += tables[k].blockSize;
    }
    if (count1 + count2 == 0)
        return true;
    uint8_t* area = tables[table].base;
    const int64_t p = tables[table].blockOffset;
    if (p + n1 + n2 > workingImage.tablesSize())
        return false;
    exchangeRuns(area + p, n1, n2);
    int64_t at = p;
    for (int32_t k = table; k < table + count1 + count2; k++) {
        tables[k].attach(area, uint16_t(at));
        at += tables[k].blockSize;
    }
    appendSwapItem(packet, 0x98, table, count1, count2);
    if (record)
        undoManager.recordTableSwap(uint16_t(table), uint16_t(count1), uint16_t(count2));
    return true;
}

bool eMemoryMap::removeArrayElements(ePacketBuffer& packet, int32_t var, int32_t at, int32_t count, int32_t following)
{
    if (var < 0 || var >= variables.getCount() || !validCounts(at, count, following) ||
        int64_t(var) + at + count + following > variables.getCount())
        return false;
    const eMemoryMapVarEntry& v = variables[var];
    const bool named = v.symbol != 0xFFFF;
    // Everything this appends must fit before anything changes.
    int64_t need = 3 + 4 + int64_t(count) * v.getSize() + swapItemSize;
    if (v.initMask & 0xFFFF)
        need += 2 * notifyItemSize;
    if (named) {
        need += swapItemSize;
        for (int32_t i = 0; i < count; i++)
            need += 7 + 1 + maxSymbolNameLength;
    }
    if (!packet.hasRoom(size_t(need)))
        return false;
    clearArrayRange(var, at, count);
    return prepareMultipleVariables(packet, var, at, count) &&
           swapAdjacentVariables(packet, var, at, count, following, true);
}

bool eMemoryMap::resizeElementRun(ePacketBuffer& packet, int32_t var, int32_t at, int32_t oldCount, int32_t newCount,
                                  int32_t used)
{
    if (oldCount == newCount)
        return true;
    if (newCount > oldCount)
        return swapAdjacentVariables(packet, var, at + oldCount, used - at - oldCount, newCount - oldCount, true);
    return removeArrayElements(packet, var, at + newCount, oldCount - newCount, used - at - oldCount);
}

int32_t eMemoryMap::initTableBlock(int32_t table, int32_t width, int32_t height, const wxString& name)
{
    if (table < 0 || table >= tables.getCount())
        return 0;
    eMemoryMapTblEntry& t = tables[table];
    uint8_t* area = t.base;
    const int32_t w = std::clamp(width, 0, maxTableDimension);
    const int32_t h = w == 0 ? 0 : std::clamp(height, 0, maxTableDimension);
    const int32_t cellType = tableCellTypeOf(t);
    const std::string nameBytes = name == "default" ? std::string() : bytesFromString(name).substr(0, maxTableNameLength);
    const int32_t nameLength = int32_t(nameBytes.size());
    const int32_t size = tableBlockSize(w, h, cellType, nameLength);
    if (!area || t.blockOffset == 0xFFFF || int64_t(t.blockOffset) + size > int64_t(tablesSize))
        return 0;
    uint8_t* p = area + t.blockOffset;
    p[0] = tableBlockMarker;
    p[1] = uint8_t(w);
    p[2] = uint8_t(h);
    p[3] = uint8_t((nameLength << 3) | cellType);
    t.header = p;
    eMemoryMapTblEntry::clearAxis(t.xAxis);
    eMemoryMapTblEntry::clearAxis(t.yAxis);
    int32_t axisBytes = 0;
    if (w >= 1) {
        axisBytes = t.xAxis.initDefault(area, p + 4, t.xBins, uint8_t(w));
        if (h >= 1)
            axisBytes += t.yAxis.initDefault(area, p + 4 + axisBytes, t.yBins, uint8_t(h));
    }
    t.offset = t.blockOffset + 4 + axisBytes;
    if (nameLength > 0)
        std::memcpy(area + t.offset + tableDataSize(w, h, cellType), nameBytes.data(), size_t(nameLength));
    t.blockSize = uint16_t(size);
    return size;
}

bool eMemoryMap::resizeTableBlock(int32_t table, int32_t newSize)
{
    if (table < 0 || table >= tables.getCount())
        return false;
    eMemoryMapTblEntry& t = tables[table];
    uint8_t* area = t.base;
    const int64_t at = t.blockOffset;
    const int64_t old = t.blockSize;
    const int64_t used = area ? memoryMapCodec::read16(area) : 0;
    const int64_t grown = used - old + newSize;
    if (!area || !t.header || newSize < 0 || at + old > used || used > int64_t(tablesSize) ||
        grown > int64_t(tablesSize)) {
        tracePrintf("resizeTableBlock: table %i to %i bytes refused (tables %lld of %u bytes)\n", table, newSize,
                    static_cast<long long>(grown), unsigned(tablesSize));
        return false;
    }
    std::memmove(area + at + newSize, area + at + old, size_t(used - at - old));
    memoryMapCodec::write16(area, int32_t(grown));
    t.blockSize = uint16_t(newSize);
    const int32_t delta = int32_t(newSize - old);
    if (delta != 0)
        for (eMemoryMapTblEntry& other : tables)
            if (&other != &t && other.base == area && other.header && other.blockOffset > at)
                other.moveBy(delta);
    showFreeTableBytes();
    return true;
}

bool eMemoryMap::clearTable(int32_t table)
{
    if (table < 0 || table >= tables.getCount() || !resizeTableBlock(table, tableBlockSize(0, 0, 0, 0)))
        return false;
    initTableBlock(table, 0, 0, "");
    return true;
}

bool eMemoryMap::initSubTable(int32_t table, const wxString& name)
{
    if (table < 0 || table >= tables.getCount())
        return false;
    eMemoryMapTblEntry& t = tables[table];
    const int32_t w = std::clamp(t.defaultWidth, 0, maxTableDimension);
    const int32_t h = w == 0 ? 0 : std::clamp(t.defaultHeight, 0, maxTableDimension);
    if (!resizeTableBlock(table, tableBlockSize(w, h, tableCellTypeOf(t), tableNameLength(name))))
        return false;
    initTableBlock(table, w, h, name);
    t.clear();
    return true;
}

bool eMemoryMap::resizeTable(int32_t table, int32_t width, int32_t height, const wxString& name)
{
    if (table < 0 || table >= tables.getCount())
        return false;
    eMemoryMapTblEntry& t = tables[table];
    const int32_t w = std::clamp(width, 0, maxTableDimension);
    const int32_t h = w == 0 ? 0 : std::clamp(height, 0, maxTableDimension);
    const bool hadX = t.xAxis.present();
    const bool hadY = t.yAxis.present();
    const uint16_t xChannel = t.xAxis.channel;
    const uint16_t yChannel = t.yAxis.channel;
    if (!resizeTableBlock(table, tableBlockSize(w, h, tableCellTypeOf(t), tableNameLength(name))))
        return false;
    // The header is written for a width of 0 too, so that it matches the block's size.
    initTableBlock(table, w, h, name);
    if (hadX && t.xAxis.present())
        t.xAxis.setChannel(xChannel);
    if (hadY && t.yAxis.present())
        t.yAxis.setChannel(yChannel);
    return true;
}

namespace {
enum class eShapeChange { deleteColumn, deleteRow, insertColumn, insertRow };

bool changeShape(eMemoryMap& map, int32_t table, int32_t i, eShapeChange change)
{
    if (table < 0 || table >= map.tables.getCount() || !map.tables[table].header)
        return false;
    eMemoryMapTblEntry& t = map.tables[table];
    eTableContent content;
    content.readFromObject(t);
    const int64_t cols = content.cols;
    const int64_t rows = t.height() == 0 ? 0 : content.rows;
    switch (change) {
    case eShapeChange::deleteColumn:
        if (i < 0 || i >= cols || cols < 1)
            return false;
        content.deleteColumn(i);
        break;
    case eShapeChange::insertColumn:
        if (i < 0 || i > cols || cols >= maxTableDimension)
            return false;
        content.insertColumn(i);
        break;
    case eShapeChange::deleteRow:
        if (i < 0 || i >= rows)
            return false;
        content.deleteRow(i);
        break;
    case eShapeChange::insertRow:
        if (i < 0 || i > rows || rows < 1 || rows >= maxTableDimension)
            return false;
        content.insertRow(i);
        break;
    }
    return content.writeToObject(t);
}
} // namespace

bool eMemoryMap::deleteTableColumn(int32_t table, int32_t i)
{
    return changeShape(*this, table, i, eShapeChange::deleteColumn);
}
bool eMemoryMap::deleteTableRow(int32_t table, int32_t i) { return changeShape(*this, table, i, eShapeChange::deleteRow); }
bool eMemoryMap::insertTableColumn(int32_t table, int32_t i)
{
    return changeShape(*this, table, i, eShapeChange::insertColumn);
}
bool eMemoryMap::insertTableRow(int32_t table, int32_t i) { return changeShape(*this, table, i, eShapeChange::insertRow); }
