#include "application/memorymap/migration_report.h"

#include "application/memorymap/memory_map.h"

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

bool eMigrationReport::isUpgrade() const { return projectVersion < g_memoryMap.definitionVersion; }

void eMigrationReport::addChannelReference(eMemoryMapEntry* entry, int32_t displacement, const wxString& channelName)
{
    channelReferences.add(eChannelReference{entry, displacement, channelName});
}
