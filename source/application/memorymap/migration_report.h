#pragma once
// The report of one load: "Error: " and "Note: " lines with their counts, and channel names
// that are resolved once the readers are done. It lives beside the memory map's readers that
// fill it; showSummary and its dialog are in the project files library (callers of showSummary
// link that).
#include "application/memorymap/memory_map_entry.h"

#include <wx/string.h>

#include <cstdint>
#include <vector>

struct ePendingChannelReference {
    eMemoryMapVarEntry variable;     // type and width of the operand field
    uint8_t* valueAddress = nullptr;  // where in the configuration image the code goes
    wxString channelName;
};

class eMigrationReport {
public:
    eMigrationReport(uint16_t formatVersion = 2, uint16_t projectVersion = 2);

    void addError(const wxString& text);
    void addNote(const wxString& text);
    void addChannelReference(const eMemoryMapVarEntry& variable, uint8_t* valueAddress, const wxString& channelName);
    // Codes through the installed operand parser; a name that names nothing gets code 3 and a note.
    void resolveChannelReferences();
    bool isUpgrade() const;
    bool isDowngrade() const;
    // The summary text showSummary shows; empty when there is nothing to report.
    wxString summaryText() const;
    void showSummary();

    std::vector<ePendingChannelReference> pendingReferences;
    wxString reportText;
    int noteCount = 0;
    int errorCount = 0;
    uint16_t formatVersion = 0;
    uint16_t projectVersion = 0;
};
