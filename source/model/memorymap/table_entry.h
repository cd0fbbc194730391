#pragma once
// One table of the tables area. Block: E3, width, height, (name length << 3) | cell type,
// then (when width > 0) the x axis word and bins, the y axis word and bins (height > 0),
// the cells row after row, the user name and one padding byte to an even length.
#include "model/memorymap/memory_map_entry.h"
#include "model/memorymap/table_axis.h"
#include "foundation/array.h"

#include <wx/string.h>

#include <cstdint>

class wxXmlNode;
class eMigrationReport;

constexpr uint8_t tableBlockMarker = 0xE3;
constexpr int32_t maxTableNameLength = 31;

// Bytes of the cells of a table of the cell type (height 0 counts as one row).
int32_t tableDataSize(int32_t width, int32_t height, int32_t cellType);
// Bytes of a whole block, even.
int32_t tableBlockSize(int32_t width, int32_t height, int32_t cellType, int32_t nameLength);
// Bytes a user name takes in a block: none for "default", at most 31.
int32_t tableNameLength(const wxString& userName);
constexpr int32_t maxTableDimension = 32;

class eMemoryMapTblEntry : public eMemoryMapEntry {
public:
    // Takes the block at blockOffset of the tables area: header, axes and cell offset.
    void attach(uint8_t* tablesArea, uint16_t newBlockOffset);

    int32_t width() const { return header ? header[1] : 0; }
    int32_t height() const { return header ? header[2] : 0; }
    int32_t rows() const { return height() == 0 ? 1 : height(); }
    int32_t cellType() const { return header ? (header[3] & 7) : -1; }

    // Inline: table editors read every cell on every refresh. A cell outside the table
    // reads 0 and is not written.
    int32_t getRawCell(int x, int y) const;
    // Limited to the record's raw limits and the cell type's range; cells outside the table
    // are not written.
    void setRawCell(int x, int y, int32_t raw);
    // Cells x .. x + n - 1 of row y at once.
    void setRawRow(int x, int y, const int32_t* raw, int n);
    double getCellValue(int x, int y) const;
    void setCellValue(int x, int y, double value);
    void setRawCells(const eArray<int32_t>& raw);

    wxString getUserName() const;
    wxString getDisplayName() const;
    bool hasAxisChannels() const;
    // The defaults: bins from the default lists, cells from defaultCells or defaultValue.
    void clear();
    void moveBy(int32_t delta);

    wxString cellsText() const;
    bool parseCells(const wxString& text, eMigrationReport* report, const wxString& tableName);
    wxXmlNode* toXML() const;

    int32_t defaultWidth = 1;
    int32_t defaultHeight = 1;
    wxString xBins;
    wxString yBins;
    wxString desc;
    int32_t precision = 1;
    uint8_t step = 5;
    uint8_t stepFine = 1;
    uint8_t stepCoarse = 10;
    // An axis that is not present: no bins, count 0, channel 0, no record; its text stays.
    static void clearAxis(eTableAxis& axis);

    eTableAxis xAxis;
    eTableAxis yAxis;
    uint8_t* header = nullptr;
    uint16_t blockOffset = 0xFFFF;
    uint16_t blockSize = 0xFFFF;
    int32_t subIndex = 0;
    int32_t subCount = 1;
    uint8_t isSwitch = 0;
    eArray<int32_t> defaultXBins;
    eArray<int32_t> defaultYBins;
    eArray<int32_t> defaultCells;

private:
    uint8_t* cells() const { return base ? base + offset : nullptr; }
};

inline int32_t packedRowBytes(int32_t width) { return (12 * width + 7) / 8; }

// Whether a type can be a table's cells (u8 .. s16).
inline bool isTableCellType(int32_t type) { return type >= varTypeU8 && type <= varTypeS16; }
// The cells' type a table's block is sized and written with: the table's own type, else the
// type its block header holds (0 without a block).
inline int32_t tableCellTypeOf(const eMemoryMapTblEntry& table)
{
    if (isTableCellType(table.type))
        return table.type;
    return table.header ? table.header[3] & 7 : 0;
}

inline int32_t eMemoryMapTblEntry::getRawCell(int x, int y) const
{
    const uint8_t* p = cells();
    if (!p || !header)
        return 0;
    const int32_t w = width();
    // A cell outside the table would be another table's byte (or past the area).
    if (x < 0 || x >= w || y < 0 || y >= rows())
        return 0;
    switch (cellType()) {
    case varTypeU8:
        return p[y * w + x];
    case varTypeS8:
        return int8_t(p[y * w + x]);
    case varTypeU12:
    case varTypeS12: {
        const uint8_t* g = p + y * packedRowBytes(w) + (x / 2) * 3;
        const int32_t v = (x & 1) ? ((g[1] & 0x0F) << 8) | g[2] : (g[0] << 4) | (g[1] >> 4);
        return cellType() == varTypeS12 && (v & 0x800) ? v - 0x1000 : v;
    }
    case varTypeU16:
    case varTypeS16: {
        const uint8_t* c = p + 2 * (y * w + x);
        const uint16_t v = uint16_t((c[0] << 8) | c[1]);
        return cellType() == varTypeS16 ? int32_t(int16_t(v)) : int32_t(v);
    }
    default:
        return 0;
    }
}
