#pragma once
// Developer diagnostics of the memory map as plain text through a trace file of their own:
// every table of the tables area with its place, dimensions, bins and cells, and the
// symbols of the names block.
#include <wx/string.h>

class eMemoryMap;
class eTableAxis;

void writeMemoryReport(eMemoryMap& map, const wxString& path);
void dumpSymbols(eMemoryMap& map, const wxString& path);
// "label[count]: " and each bin as "%5.1f ", one line.
void traceAxisBins(const char* label, const eTableAxis& axis);
