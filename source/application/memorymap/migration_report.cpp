#include "application/memorymap/migration_report.h"

void eMigrationReport::addError(const wxString& text)
{
    lines.add("Error: " + text);
    errorCount++;
}

void eMigrationReport::addNote(const wxString& text)
{
    lines.add("Note: " + text);
    noteCount++;
}
