#pragma once
// The report of one load: "Error: " and "Note: " lines with their counts, and channel names
// that are resolved once the readers are done. It lives beside the memory map's readers that
// fill it; showSummary shows it in the report window.
#include "foundation/array.h"

#include <wx/string.h>

#include <cstdint>
#include <vector>

class eMemoryMapEntry;

// The operand field is the entry (its type and width) at the displacement: the code goes
// where entry->setRaw(code, displacement) writes. The entry's place is kept, not the entry:
// the list that holds it may grow before the references are resolved.
struct ePendingChannelReference {
    int32_t type = -1;
    uint8_t* base = nullptr;  // an image's bytes, which do not move
    int32_t offset = 0;
    int32_t displacement = 0;
    wxString channelName;
    // Writes the code where the entry's setRaw at the displacement would.
    void write(int32_t code) const;
};

class eMigrationReport {
public:
    eMigrationReport(uint16_t formatVersion = 2, uint16_t projectVersion = 2);

    void addError(const wxString& text);
    void addNote(const wxString& text);
    void addChannelReference(eMemoryMapEntry* entry, int32_t displacement, const wxString& channelName);
    // Codes through the installed operand parser; a name that names nothing gets code 3 and a note.
    void resolveChannelReferences();
    bool isUpgrade() const;
    bool isDowngrade() const;
    // The summary text showSummary shows; empty when there is nothing to report.
    wxString summaryText() const;
    // The line above the summary: success only without errors.
    wxString headlineText() const;
    void showSummary();

    std::vector<ePendingChannelReference> pendingReferences;
    wxString reportText;       // every line, each ending with "\n"
    eArray<wxString> lines;    // the same lines one by one, without the "\n"
    int noteCount = 0;
    int errorCount = 0;
    uint16_t formatVersion = 0;
    uint16_t projectVersion = 0;
};
