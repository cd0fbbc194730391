#pragma once
#include <wx/string.h>

// Shows a ".td" change-log file in the preview dialog.
void previewChangeLogFile(const wxString& path);
