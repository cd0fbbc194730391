#pragma once
// The editable copy of one table through which columns and rows are inserted and deleted.
// Not built yet beyond what the memory map's table operations need: the table editor owns the
// rest (swapping axes, physical breakpoints, increasing tests).
#include <wx/string.h>

#include <cstdint>

class eMemoryMapTblEntry;

constexpr uint32_t tableContentFill = 0xE3E3E3E3u;

struct eTableContentAxis {
    uint16_t count = 0;
    uint16_t channel = 0;
    int32_t breakpoints[32] = {};

    void insertBreakpoint(int i);
    void removeBreakpoint(int i);
};

class eTableContent {
public:
    void clear();
    void readFromObject(const eMemoryMapTblEntry& table);
    // False, with the table unchanged, when the tables area cannot hold the new block.
    bool writeToObject(eMemoryMapTblEntry& table) const;
    void insertColumn(int i);
    void insertRow(int i);
    void deleteColumn(int i);
    void deleteRow(int i);
    void fillUnused();

    eTableContentAxis x;
    eTableContentAxis y;
    int32_t cells[32][32] = {};
    uint32_t cols = 0;
    uint32_t rows = 0;
    wxString name;
};
