#pragma once
// What graph log drawers paint over a graph: the store's memory status (bottom right, with the
// option "logShowDiagnosticInformation") and the loaded files' versions (top right).
#include <wx/dc.h>
#include <wx/gdicmn.h>

#include <cstdint>

class eLogStore;

// packetBytes: the byte total of the live log's packet records.
void drawLogOverlay(wxDC& dc, const wxRect& area, eLogStore& store, uint64_t packetBytes);
void drawLogMemoryStatus(wxDC& dc, const wxRect& area, eLogStore& store, uint64_t packetBytes);
void drawLogFileVersions(wxDC& dc, const wxRect& area, const eLogStore& store);
// Where drawLogFileVersions puts its box (empty without loaded files); leaves the DC's font set.
wxRect logFileVersionsRect(wxDC& dc, const wxRect& area, const eLogStore& store);
