#pragma once
// The editable copy of one table: every shape change, wizard and backup of a table reads the
// block into this copy, changes it and writes it back as a new block.
#include <wx/string.h>

#include <cstdint>

class eMemoryMapTblEntry;

constexpr uint32_t tableContentFill = 0xE3E3E3E3u;

struct eTableContentAxis {
    uint16_t count = 0;
    // Bit 14 marks an on/off axis whose breakpoints are 0 or 1.
    uint16_t channel = 0;
    int32_t breakpoints[32] = {};

    void insertBreakpoint(int i);
    void removeBreakpoint(int i);
    // Growing adds breakpoints of 0, shrinking fills the dropped ones.
    void resize(int n);
    bool isIncreasing() const;
    // From a physical value through the channel's scaling, limited to the channel word's range.
    void setBreakpointValue(int i, float value);
};

class eTableContent {
public:
    void clear();
    // Counts above 32 in the block are taken as 32.
    void readFromObject(const eMemoryMapTblEntry& table);
    // False, with the table unchanged, when the tables area cannot hold the new block.
    bool writeToObject(eMemoryMapTblEntry& table) const;
    // Counts of at most 32 each; the caller checks.
    void resize(uint32_t newCols, uint32_t newRows);
    void insertColumn(int i);
    void insertRow(int i);
    void deleteColumn(int i);
    void deleteRow(int i);
    void swapAxes();
    void setXAxisChannel(uint16_t channel) { x.channel = channel; }
    void setYAxisChannel(uint16_t channel) { y.channel = channel; }
    bool isXAxisIncreasing() const { return x.isIncreasing(); }
    bool isYAxisIncreasing() const { return y.isIncreasing(); }
    // An empty name shows as "default"; setting "default" (exactly) stores an empty one.
    wxString getDisplayName() const;
    void setName(const wxString& text);
    void fillUnused();

    uint32_t guard0 = tableContentFill;
    eTableContentAxis x;
    uint32_t guard1 = tableContentFill;
    eTableContentAxis y;
    uint32_t guard2 = tableContentFill;
    int32_t cells[32][32] = {};
    uint32_t guard3 = tableContentFill;
    uint32_t cols = 0;
    uint32_t rows = 0;
    wxString name;
};
