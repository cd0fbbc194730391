#pragma once
// CSV text of the graph's channels over a range of ticks: at the channels' own rates (one row
// per tick that has a value) or resampled at a fixed step. The same writers make the file and
// the settings dialog's preview.
#include "model/logview/log_export.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstdint>

class eGraphPanelList;

// decimal: "" keeps the user's decimal point, "." writes dots; separator ';' or ','.
// rowLimit < 0: no limit. Return the number of columns + 1 (the time).
int writeCsvAtChannelRates(eExportOutput& out, const eGraphPanelList& list, int32_t start, int32_t end,
                           const wxString& decimal, char separator, int rowLimit,
                           const eExportProgress& progress = {});
int writeCsvResampled(eExportOutput& out, const eGraphPanelList& list, int32_t start, int32_t end, int step,
                      bool interpolate, const wxString& decimal, char separator, int rowLimit,
                      const eExportProgress& progress = {});

// The whole file, written beside the path under a temporary name and renamed when complete.
eExportResult exportCsvAtChannelRates(const wxString& path, const eGraphPanelList& list, int32_t start, int32_t end,
                                      const wxString& decimal, char separator, const eExportProgress& progress = {});
eExportResult exportCsvResampled(const wxString& path, const eGraphPanelList& list, int32_t start, int32_t end,
                                 int step, bool interpolate, const wxString& decimal, char separator,
                                 const eExportProgress& progress = {});

// A header field: quoted (quotes doubled) when it holds the separator, a quote or a line break.
std::string csvHeaderField(const wxString& name, char separator);

// What the export preview reads back: splits off the text's first line (up to "\r\n") and
// returns its fields, quoted names read as csvHeaderField writes them; an empty last field is
// kept. Empty text gives no fields.
wxArrayString splitCsvLine(wxString& text, const wxString& separator);
