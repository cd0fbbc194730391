/*
 * Maps a table onto its block in the tables area and moves cell values in and out of it. The block
 * is a four-byte header, then the x and y axes if present, the cells and the name, padded to an
 * even size. attach derives the pointers and offsets from the header, so it runs before other
 * access and again after the header changes, while moveBy adjusts them when the block only shifts.
 * The cell writers here all pass through setRawRow, which applies the limits and the packing. The
 * text and XML methods use raw numbers.
 */
#include "model/memorymap/table_entry.h"

#include "model/memorymap/memory_map.h"
#include "model/memorymap/migration_report.h"
#include "foundation/number_functions.h"
#include "foundation/string_functions.h"

#include <wx/xml/xml.h>

#include <algorithm>
#include <cstring>
#include <climits>
#include <cmath>

namespace {
// Adding 1 and clearing the lowest bit turns 5 into 6 and leaves 6 alone.
int32_t roundUpEven(int32_t n) { return (n + 1) & ~1; }
} // namespace

int32_t tableDataSize(int32_t width, int32_t height, int32_t cellType)
{
    // Height 0 is a table without a y axis, which still has one row. The 64-bit type also keeps
    // the products below from overflowing.
    const int64_t rows = height == 0 ? 1 : height;
    switch (cellType) {
    case varTypeU8:
    case varTypeS8:
        return roundUpEven(int32_t(width * rows));
    case varTypeU12:
    case varTypeS12:
        // An odd width adds one byte for the whole table, not one per row.
        return roundUpEven(int32_t(rows * packedRowBytes(width) + (width & 1)));
    case varTypeU16:
    case varTypeS16:
        return int32_t(2 * width * rows);
    default:
        return 0;
    }
}

// Must follow the layout that attach walks. A table of 4 by 3 one-byte cells with a five-byte name
// takes 4 + 10 for header and x axis, 8 for the y axis, 12 for cells and 5 for the name: 39,
// rounded up to 40.
int32_t tableBlockSize(int32_t width, int32_t height, int32_t cellType, int32_t nameLength)
{
    // Without columns there are no axes or cells, whatever the height says.
    if (width == 0)
        return roundUpEven(4 + nameLength);
    int32_t size = 4 + 2 + 2 * width;
    if (height > 0)
        size += 2 + 2 * height;
    return roundUpEven(size + tableDataSize(width, height, cellType) + nameLength);
}

// "default" stands for no name and takes no bytes in the block.
int32_t tableNameLength(const wxString& userName)
{
    return userName == "default" ? 0 : std::min<int32_t>(int32_t(bytesFromString(userName).size()), maxTableNameLength);
}

// Resets all fields except desc, which does not come from the block.
void eMemoryMapTblEntry::clearAxis(eTableAxis& axis)
{
    const wxString desc = axis.desc;
    axis = eTableAxis();
    axis.desc = desc;
}

// For a block at 100 with 4 columns and 3 rows, the x axis word is at 104, the y axis word at 114
// and the cells at 122. The header bytes are read as they stand, so they have to be written
// beforehand.
void eMemoryMapTblEntry::attach(uint8_t* tablesArea, uint16_t newBlockOffset)
{
    base = tablesArea;
    blockOffset = newBlockOffset;
    header = tablesArea + newBlockOffset;
    const uint8_t w = header[1];
    const uint8_t h = header[2];
    int32_t at = newBlockOffset + 4;
    // Both axes are detached first, so a table that lost one does not keep a pointer to its old
    // place.
    xAxis.attach(tablesArea, nullptr, 0);
    yAxis.attach(tablesArea, nullptr, 0);
    if (w > 0) {
        xAxis.attach(tablesArea, tablesArea + at, w);
        at += 2 + 2 * w;
        if (h > 0) {
            yAxis.attach(tablesArea, tablesArea + at, h);
            at += 2 + 2 * h;
        }
    }
    offset = at;
    blockSize = uint16_t(tableBlockSize(w, h, header[3] & 7, header[3] >> 3));
}


void eMemoryMapTblEntry::setRawCell(int x, int y, int32_t raw) { setRawRow(x, y, &raw, 1); }

// Writes n cells of one row, or none at all when the run does not fit in the width.
void eMemoryMapTblEntry::setRawRow(int x, int y, const int32_t* raw, int n)
{
    uint8_t* p = cells();
    const int32_t w = width();
    if (!p || !header || x < 0 || y < 0 || y >= rows() || n <= 0 || int64_t(x) + n > w)
        return;
    // The two limits may be given in either order.
    const int32_t lo = std::min(min, max);
    const int32_t hi = std::max(min, max);
    const int32_t type = cellType();
    int32_t typeLo = INT32_MIN;
    int32_t typeHi = INT32_MAX;
    switch (type) {
    case varTypeU8: typeLo = 0, typeHi = 255; break;
    case varTypeS8: typeLo = -128, typeHi = 127; break;
    case varTypeU12: typeLo = 0, typeHi = 4095; break;
    case varTypeS12: typeLo = -2048, typeHi = 2047; break;
    case varTypeU16:
    case varTypeS16: break;
    default: return;
    }
    // The record's limits, then the cell type's range, as one range (a single value when the
    // two do not overlap).
    int32_t first = std::max(lo, typeLo);
    int32_t last = std::min(hi, typeHi);
    // A record range of 300 to 400 on an unsigned 8-bit cell shares nothing with 0 to 255, so
    // every value becomes 255, the end nearer to the record's range.
    if (first > last)
        first = last = hi < typeLo ? typeLo : typeHi;
    const auto limit = [first, last](int32_t r) { return std::min(std::max(r, first), last); };
    // One loop per cell size: whole tables are written this way.
    if (type == varTypeU8 || type == varTypeS8) {
        uint8_t* row = p + y * w + x;
        for (int k = 0; k < n; k++)
            row[k] = uint8_t(limit(raw[k]));
    } else if (type == varTypeU16 || type == varTypeS16) {
        uint8_t* row = p + 2 * (y * w + x);
        // Big-endian. Runs of eight with a fixed count, so the compiler turns each into
        // vector clamps and byte swaps; the rest one by one.
        int k = 0;
        for (; k + 8 <= n; k += 8) {
            uint16_t v[8];
            for (int j = 0; j < 8; j++)
                v[j] = __builtin_bswap16(uint16_t(limit(raw[k + j])));
            // The row may start at an odd address, so the values are copied as bytes rather than
            // stored through a 16-bit pointer.
            std::memcpy(row + 2 * k, v, sizeof v);
        }
        for (; k < n; k++) {
            const uint16_t v = __builtin_bswap16(uint16_t(limit(raw[k])));
            std::memcpy(row + 2 * k, &v, 2);
        }
    } else {
        // Two cells share three bytes: 0xABC and 0xDEF are stored as AB CD EF. The middle byte
        // belongs to both, so each branch keeps the other cell's half.
        for (int k = 0; k < n; k++) {
            const uint32_t bits = uint32_t(limit(raw[k])) & 0xFFF;
            const int32_t c = x + k;
            uint8_t* g = p + y * packedRowBytes(w) + (c / 2) * 3;
            if (c & 1) {
                g[1] = uint8_t((g[1] & 0xF0) | (bits >> 8));
                g[2] = uint8_t(bits);
            } else {
                g[0] = uint8_t(bits >> 4);
                g[1] = uint8_t((g[1] & 0x0F) | ((bits & 0xF) << 4));
            }
        }
    }
}

double eMemoryMapTblEntry::getCellValue(int x, int y) const
{
    return double(getRawCell(x, y)) / memoryMapCodec::usableDivider(divider);
}

void eMemoryMapTblEntry::setCellValue(int x, int y, double value)
{
    if (std::isnan(value))
        return;
    setRawCell(x, y, memoryMapCodec::roundToRaw(value * memoryMapCodec::usableDivider(divider)));
}

// The list runs row by row. When it ends early, the remaining cells keep their values.
void eMemoryMapTblEntry::setRawCells(const eArray<int32_t>& raw)
{
    const int32_t w = width();
    const int32_t h = rows();
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            const int32_t i = y * w + x;
            if (i >= raw.getCount())
                return;
            setRawCell(x, y, raw[i]);
        }
}

wxString eMemoryMapTblEntry::getUserName() const
{
    if (!header)
        return wxString();
    // The length comes from the header's upper five bits, so no terminator is searched for.
    const int32_t n = header[3] >> 3;
    // The name follows the cells, or the header when the table has none.
    const int32_t start =
        width() == 0 ? 4 : (offset - int32_t(blockOffset)) + tableDataSize(width(), height(), cellType());
    return stringFromBytes(reinterpret_cast<const char*>(header + start), size_t(n));
}

wxString eMemoryMapTblEntry::getDisplayName() const
{
    const wxString user = getUserName();
    return user.empty() ? wxString("default") : user;
}

// The y channel matters only from two rows up; below that the x channel decides alone.
bool eMemoryMapTblEntry::hasAxisChannels() const
{
    if (xAxis.channel == axisNoChannel)
        return false;
    return height() < 2 || yAxis.channel != axisNoChannel;
}

// Restores the default shape first, since a resize changes how many bins and cells there are to
// fill. The user name is handed on to the resize.
void eMemoryMapTblEntry::clear()
{
    if (!header)
        return;
    const int32_t w0 = std::clamp(defaultWidth, 0, maxTableDimension);
    // A table without columns cannot have rows.
    const int32_t h0 = w0 == 0 ? 0 : std::clamp(defaultHeight, 0, maxTableDimension);
    // A table the memory map does not hold (or cannot grow) keeps its size.
    if (width() != w0 || height() != h0)
        g_memoryMap.resizeTable(*this, w0, h0, getUserName());
    if (!defaultXBins.empty() && xAxis.present())
        xAxis.setRawBins(defaultXBins);
    if (height() > 0 && !defaultYBins.empty() && yAxis.present())
        yAxis.setRawBins(defaultYBins);
    // Read again rather than taken from the defaults, because the resize may not have happened.
    const int32_t w = width();
    const int32_t h = rows();
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            const int32_t i = y * w + x;
            // A default list shorter than the cells leaves the rest at defaultValue.
            setRawCell(x, y, i < defaultCells.getCount() ? defaultCells[i] : defaultValue);
        }
}

// Adjusts only this object after its block has shifted by delta bytes within the same area; the
// bytes themselves are not moved here. Absent axes keep their null pointers.
void eMemoryMapTblEntry::moveBy(int32_t delta)
{
    blockOffset = uint16_t(int32_t(blockOffset) + delta);
    offset += delta;
    if (base)
        header = base + blockOffset;
    if (xAxis.bins)
        xAxis.bins += delta;
    if (yAxis.bins)
        yAxis.bins += delta;
}

wxString eMemoryMapTblEntry::cellsText() const
{
    wxString text;
    const int32_t w = width();
    const int32_t h = rows();
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            if (!text.empty())
                text += ' ';
            text += wxString::Format("%i", getRawCell(x, y));
        }
    return text;
}

// Missing and empty tokens count as 0 without an error, unlike in parseBins; only text that is not
// a number makes the result false. Reading continues after a bad token, and the report gets one
// error for the whole table.
bool eMemoryMapTblEntry::parseCells(const wxString& text, eMigrationReport* report, const wxString& tableName)
{
    const eArray<wxString> tokens = splitTableTokens(text);
    bool ok = true;
    const int32_t w = width();
    const int32_t h = rows();
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            const int32_t i = y * w + x;
            int value = 0;
            if (i < tokens.getCount() && !tokens[i].empty() && !parseInt(tokens[i], value)) {
                value = 0;
                ok = false;
            }
            setRawCell(x, y, value);
        }
    if (!ok && report)
        report->addError(
            wxString::Format("Content of the table '%s' is not valid. Default value 0 will be assigned.", tableName));
    return ok;
}

// The caller owns the returned node, which in turn owns its children.
wxXmlNode* eMemoryMapTblEntry::toXML() const
{
    auto* node = new wxXmlNode(wxXML_ELEMENT_NODE, "table");
    node->AddAttribute("id", id);
    if (subCount > 1)
        node->AddAttribute("sub", wxString::Format("%i", subIndex));
    node->AddAttribute("type", typeName);
    const wxString user = getUserName();
    if (!user.empty())
        node->AddAttribute("userName", user);
    if (isSwitch)
        node->AddAttribute("isSwitch", "1");
    if (width() == 0)
        return node;
    node->AddChild(xAxis.toXML("x", false));
    // Only the y axis of a switch table writes names; its x axis keeps raw numbers.
    if (yAxis.present() && yAxis.count > 0)
        node->AddChild(yAxis.toXML("y", isSwitch != 0));
    auto* values = new wxXmlNode(wxXML_ELEMENT_NODE, "v");
    values->AddAttribute("data", cellsText());
    node->AddChild(values);
    return node;
}
