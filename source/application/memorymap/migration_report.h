#pragma once
// The report of one project load: "Error: " and "Note: " lines with their counts.
// Versions, the upgrade test and pending channel references: not built yet.
#include "foundation/array.h"

#include <wx/string.h>

class eMigrationReport {
public:
    void addError(const wxString& text);
    void addNote(const wxString& text);

    eArray<wxString> lines;
    int errorCount = 0;
    int noteCount = 0;
};
