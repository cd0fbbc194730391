#pragma once
// A report window (headline, summary, and the details behind "&Show details >>") for callers
// that include no window header; modal, through the prompt service.
#include <wx/string.h>

void showReportWindow(const wxString& title, const wxString& headline, const wxString& summary,
                      const wxString& details, int width, int height);
