#pragma once
// Developer diagnostics of the memory map as plain text: every table of the tables area with
// its place, dimensions, bins and cells (a generated file), and the symbols of the names block
// (through a trace file of its own).
#include <wx/string.h>

class eMemoryMap;
class eTableAxis;

// False after a warning naming the file; an older report stays.
bool writeMemoryReport(eMemoryMap& map, const wxString& path);
void dumpSymbols(eMemoryMap& map, const wxString& path);
// "label[count]: " and each bin as "%5.1f ", one line.
void traceAxisBins(const char* label, const eTableAxis& axis);
