#pragma once
// The memory report's rows as plain data: per element kind its count beside what the
// device holds, the shared pools of operations and enumeration items, and the buffers.
#include <wx/string.h>

#include <vector>

struct eMemoryReportRow {
    std::vector<wxString> cells;  // Name, Count, Max count, Element size, Free bytes
    bool bold = false;            // a section row
};

std::vector<eMemoryReportRow> memoryReportRows(bool showSizes);
