#pragma once
// The memory dump window's lists as plain data: per view its columns (heading, width; 0
// hides one) and its rows of texts from the loaded memory map and log map.
#include <wx/string.h>

#include <vector>

enum eMemoryDumpView { dumpVariables = 0, dumpTables = 1, dumpStructures = 2, dumpLogStructures = 3 };

struct eDumpColumn {
    const char* heading;
    int width;
};

struct eDumpRow {
    std::vector<wxString> cells;  // one a column
    bool heading = false;         // a structure's own row, shaded
    long itemData = 0;
};

const std::vector<eDumpColumn>& memoryDumpColumns(int view);
std::vector<eDumpRow> memoryDumpRows(int view);
// "%d" of an integral divider, else "%.2f".
wxString dumpDividerText(double divider);
