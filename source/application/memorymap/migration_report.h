#pragma once
// The report of one project load: "Error: " and "Note: " lines with their counts, the
// document's two versions and the channel references read by name.
// Resolving the references and showing the summary: not built yet.
#include "foundation/array.h"

#include <wx/string.h>

#include <cstdint>

class eMemoryMapEntry;

struct eChannelReference {
    eMemoryMapEntry* entry = nullptr;
    int32_t displacement = 0;
    wxString channelName;
};

class eMigrationReport {
public:
    eMigrationReport() = default;
    eMigrationReport(uint16_t minimumClient, uint16_t project)
        : minimumClientVersion(minimumClient), projectVersion(project)
    {
    }

    void addError(const wxString& text);
    void addNote(const wxString& text);
    // The project is older than the loaded configuration version.
    bool isUpgrade() const;
    void addChannelReference(eMemoryMapEntry* entry, int32_t displacement, const wxString& channelName);

    eArray<wxString> lines;
    int errorCount = 0;
    int noteCount = 0;
    uint16_t minimumClientVersion = 0xFFFF;
    uint16_t projectVersion = 0xFFFF;
    eArray<eChannelReference> channelReferences;
};
