/*
 * Holds one table as plain 32-bit numbers, changes its shape there and writes it back as a
 * complete block. readFromObject fills the copy, the insert, delete, resize and swap methods
 * change axes and cells together, and writeToObject resizes the block in the memory map before
 * storing anything. Cells outside cols and rows carry the fill pattern, which the shape methods
 * restore for the places they vacate. Limits of the cell type are not applied while editing but
 * when the rows are written.
 */
#include "model/memorymap/table_content.h"

#include "model/memorymap/channel_lookup.h"
#include "model/memorymap/memory_map.h"
#include "foundation/string_functions.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// As a signed number the pattern is far below what a 16-bit bin or cell can hold, so an unused
// place differs from any value read from a block.
constexpr int32_t fill = int32_t(tableContentFill);

// Integer sum, then a single-precision half, truncated toward zero.
int32_t meanOf(int32_t a, int32_t b) { return int32_t(float(int64_t(a) + b) * 0.5f); }
} // namespace

// Opens a gap by moving from the end down, then estimates the new breakpoint from its neighbours.
// With 300 and 500 present, inserting in front continues the line to 100, appending gives 700 and
// the middle gets 400. With fewer than two earlier breakpoints there is no slope to follow, so it
// becomes 0. i may equal count, which appends.
void eTableContentAxis::insertBreakpoint(int i)
{
    if (i < 0 || i > count || count >= 32)
        return;
    for (int k = count; k > i; k--)
        breakpoints[k] = breakpoints[k - 1];
    count++;
    const int32_t* b = breakpoints;
    if (count <= 2)
        breakpoints[i] = 0;
    else if (i == 0)
        breakpoints[i] = int32_t(2 * int64_t(b[1]) - b[2]);
    else if (i == count - 1)
        breakpoints[i] = int32_t(2 * int64_t(b[i - 1]) - b[i - 2]);
    else
        breakpoints[i] = meanOf(b[i - 1], b[i + 1]);
}

void eTableContentAxis::removeBreakpoint(int i)
{
    if (i < 0 || i >= count)
        return;
    for (int k = i; k + 1 < count; k++)
        breakpoints[k] = breakpoints[k + 1];
    count--;
    // count is already lowered, so this is the place the last breakpoint left.
    breakpoints[count] = fill;
}

void eTableContentAxis::resize(int n)
{
    n = std::clamp(n, 0, 32);
    for (int k = count; k < n; k++)
        breakpoints[k] = 0;
    for (int k = n; k < count; k++)
        breakpoints[k] = fill;
    count = uint16_t(n);
}

// Equal neighbours fail; an axis with no breakpoint or one passes.
bool eTableContentAxis::isIncreasing() const
{
    const int n = std::min<int>(count, 32);
    for (int k = 1; k < n; k++)
        if (breakpoints[k] <= breakpoints[k - 1])
            return false;
    return true;
}

void eTableContentAxis::setBreakpointValue(int i, float value)
{
    if (i < 0 || i >= 32)
        return;
    // On an on/off axis the scaling is skipped: anything other than 0 is stored as 1.
    if (channel & 0x4000) {
        breakpoints[i] = value != 0.0f ? 1 : 0;
        return;
    }
    eChannelRecord r;
    const bool known = lookupChannelRecord(channel >= 1024 ? 1u : channel, r);
    const float offset = known ? float(r.offset) : 0.0f;
    const float multiplier = known && r.multiplier != 0 ? float(r.multiplier) : 1.0f;
    const float divider = known ? float(r.divider) : 1.0f;
    float v = divider * (value - offset) / multiplier;
    // The cast below truncates toward zero, so adding half with the value's own sign rounds to the
    // nearest: 25.6 becomes 26 and -25.6 becomes -26.
    v = v >= 0.0f ? v + 0.5f : v - 0.5f;
    // The block holds 16 bits: a value past the channel word's range would wrap and break the
    // axis order on the device.
    const bool isSigned = known && (r.type == varTypeS8 || r.type == varTypeS12 || r.type == varTypeS16);
    const float lo = isSigned ? -32768.0f : 0.0f;
    const float hi = isSigned ? 32767.0f : 65535.0f;
    // clamp lets NaN through, and converting NaN to an integer is undefined.
    if (std::isnan(v))
        v = 0.0f;
    breakpoints[i] = int32_t(std::clamp(v, lo, hi));
}

void eTableContent::clear()
{
    guard0 = guard1 = guard2 = guard3 = tableContentFill;
    for (int k = 0; k < 32; k++)
        x.breakpoints[k] = y.breakpoints[k] = fill;
    for (auto& row : cells)
        for (int32_t& c : row)
            c = fill;
    cols = rows = 0;
    x.count = y.count = 0;
    x.channel = y.channel = 0;
    name.clear();
}

// Clearing first leaves the fill pattern wherever the table is smaller than 32 by 32. Bins and
// cells are copied raw, without their scaling.
void eTableContent::readFromObject(const eMemoryMapTblEntry& table)
{
    clear();
    name = table.getUserName();
    // Blocks come from devices and files: counts past the copy's 32 are cut.
    cols = uint32_t(std::min(table.width(), 32));
    // Height 0 means a table without a y axis, which still has one row of cells; y then keeps the
    // count 0 from clear.
    rows = table.height() == 0 ? 1 : uint32_t(std::min(table.height(), 32));
    x.count = uint16_t(std::min<int>(table.xAxis.present() ? table.xAxis.count : 0, 32));
    x.channel = table.xAxis.channel;
    for (int k = 0; k < x.count; k++)
        x.breakpoints[k] = table.xAxis.rawBin(k);
    if (table.height() != 0) {
        y.count = uint16_t(std::min<int>(table.yAxis.present() ? table.yAxis.count : 0, 32));
        y.channel = table.yAxis.channel;
        for (int k = 0; k < y.count; k++)
            y.breakpoints[k] = table.yAxis.rawBin(k);
    }
    for (uint32_t r = 0; r < rows; r++)
        for (uint32_t c = 0; c < cols; c++)
            cells[r][c] = table.getRawCell(int(c), int(r));
}

// Everything that can fail comes before the first byte is written. A table that the memory map
// does not hold, or one without a base, is refused.
bool eTableContent::writeToObject(eMemoryMapTblEntry& table) const
{
    const int32_t index = g_memoryMap.tableIndexOf(table);
    if (index < 0 || !table.base)
        return false;
    // The limit counts bytes, as the block does.
    const std::string nameBytes = bytesFromString(name).substr(0, maxTableNameLength);
    const int32_t nameLength = int32_t(nameBytes.size());
    const int32_t w = int32_t(std::min<uint32_t>(cols, 32));
    // A single row is stored as height 0, which leaves the y axis out of the block.
    const int32_t storedRows = w > 0 && rows >= 2 ? int32_t(std::min<uint32_t>(rows, 32)) : 0;
    const int32_t cellType = tableCellTypeOf(table);
    if (!g_memoryMap.resizeTableBlock(index, tableBlockSize(w, storedRows, cellType, nameLength)))
        return false;
    uint8_t* area = table.base;
    uint8_t* p = area + table.blockOffset;
    // Pad bytes too: the block carries nothing of what lay there before.
    std::memset(p, 0, table.blockSize);
    p[0] = tableBlockMarker;
    p[1] = uint8_t(w);
    p[2] = uint8_t(storedRows);
    // The name length takes the upper five bits and the cell type the lower three.
    p[3] = uint8_t((nameLength << 3) | cellType);
    const uint16_t block = table.blockOffset;
    // Derives the axis pointers, the cell offset and the block size from the header bytes just
    // written, so it has to come after them and before any bin or cell is stored.
    table.attach(area, block);
    if (table.xAxis.present()) {
        // The axis word was zeroed with the block; this puts back the channel and its sign flag.
        table.xAxis.setChannel(x.channel);
        for (int k = 0; k < table.xAxis.count; k++)
            table.xAxis.setRawBin(k, x.breakpoints[k]);
    }
    if (table.yAxis.present()) {
        table.yAxis.setChannel(y.channel);
        for (int k = 0; k < table.yAxis.count; k++)
            table.yAxis.setRawBin(k, y.breakpoints[k]);
    }
    const int32_t cellRows = storedRows == 0 ? 1 : storedRows;
    // setRawRow limits each cell to the table's range, so a stored value can differ from the one
    // in the copy.
    for (int32_t r = 0; r < cellRows; r++)
        table.setRawRow(0, r, cells[r], w);
    // The name follows the cells without a terminator; its length is in the header.
    if (nameLength > 0)
        std::memcpy(area + table.offset + tableDataSize(w, storedRows, cellType), nameBytes.data(),
                    size_t(nameLength));
    return true;
}

// Cells inside the old shape keep their values and the added ones become 0. Going from 4 columns
// by 3 rows to 6 by 4 zeroes columns 4 and 5 in the first three rows and the whole fourth row.
void eTableContent::resize(uint32_t newCols, uint32_t newRows)
{
    newCols = std::min<uint32_t>(newCols, 32);
    newRows = std::min<uint32_t>(newRows, 32);
    const uint32_t oldCols = std::min<uint32_t>(cols, 32);
    const uint32_t oldRows = std::min<uint32_t>(rows, 32);
    x.resize(int(newCols));
    y.resize(int(newRows));
    for (uint32_t r = 0; r < newRows; r++)
        for (uint32_t c = r < oldRows ? oldCols : 0; c < newCols; c++)
            cells[r][c] = 0;
    cols = newCols;
    rows = newRows;
    fillUnused();
}

// New cells between two columns get the mean of both, those at an edge copy their neighbour: 10,
// 20 becomes 10, 15, 20 or 10, 10, 20. i may equal cols, which appends.
void eTableContent::insertColumn(int i)
{
    if (i < 0 || i > int(cols) || cols >= 32 || rows > 32)
        return;
    x.insertBreakpoint(i);
    for (uint32_t r = 0; r < rows; r++) {
        for (int c = int(cols); c > i; c--)
            cells[r][c] = cells[r][c - 1];
    }
    // Raised before the cells are filled, because the tests for a short table and for the last
    // column use the new count.
    cols++;
    for (uint32_t r = 0; r < rows; r++) {
        int32_t* row = cells[r];
        if (cols <= 2)
            row[i] = 0;
        else if (i == 0)
            row[i] = row[1];
        else if (i == int(cols) - 1)
            row[i] = row[i - 1];
        else
            row[i] = meanOf(row[i - 1], row[i + 1]);
    }
}

void eTableContent::insertRow(int i)
{
    if (i < 0 || i > int(rows) || rows >= 32 || cols > 32)
        return;
    y.insertBreakpoint(i);
    // Runs upward from the bottom so that no row is overwritten before it has been copied. Whole
    // 32-cell rows move, fill included.
    for (int r = int(rows); r > i; r--)
        std::memcpy(cells[r], cells[r - 1], sizeof cells[r]);
    rows++;
    for (uint32_t c = 0; c < cols; c++) {
        if (rows <= 2)
            cells[i][c] = 0;
        else if (i == 0)
            cells[i][c] = cells[1][c];
        else if (i == int(rows) - 1)
            cells[i][c] = cells[i - 1][c];
        else
            cells[i][c] = meanOf(cells[i - 1][c], cells[i + 1][c]);
    }
}

void eTableContent::deleteColumn(int i)
{
    if (i < 0 || i >= int(cols) || cols > 32 || rows > 32)
        return;
    x.removeBreakpoint(i);
    for (uint32_t r = 0; r < rows; r++)
        for (int c = i; c + 1 < int(cols); c++)
            cells[r][c] = cells[r][c + 1];
    cols--;
    // cols now is the index of the vacated column.
    for (uint32_t r = 0; r < rows; r++)
        cells[r][cols] = fill;
}

void eTableContent::deleteRow(int i)
{
    if (i < 0 || i >= int(rows) || rows > 32 || cols > 32)
        return;
    y.removeBreakpoint(i);
    for (int r = i; r + 1 < int(rows); r++)
        std::memcpy(cells[r], cells[r + 1], sizeof cells[r]);
    rows--;
    for (uint32_t c = 0; c < cols; c++)
        cells[rows][c] = fill;
}

// Transposes through a second array, because writing in place would destroy cells still to be
// read. Channels move along with their breakpoints, and the cell in row 1, column 3 ends up in row
// 3, column 1.
void eTableContent::swapAxes()
{
    const uint32_t w = std::min<uint32_t>(cols, 32);
    const uint32_t h = std::min<uint32_t>(rows, 32);
    int32_t moved[32][32];
    for (uint32_t r = 0; r < h; r++)
        for (uint32_t c = 0; c < w; c++)
            moved[c][r] = cells[r][c];
    for (uint32_t c = 0; c < w; c++)
        for (uint32_t r = 0; r < h; r++)
            cells[c][r] = moved[c][r];
    std::swap(x, y);
    cols = h;
    rows = w;
    fillUnused();
}

wxString eTableContent::getDisplayName() const { return name.empty() ? wxString("default") : name; }

void eTableContent::setName(const wxString& text)
{
    if (text == "default")
        name.clear();
    else
        name = text;
}

// Needs cols and rows to be final, since they decide which cells count as unused.
void eTableContent::fillUnused()
{
    for (uint32_t r = 0; r < 32; r++)
        for (uint32_t c = 0; c < 32; c++)
            if (r >= rows || c >= cols)
                cells[r][c] = fill;
}
