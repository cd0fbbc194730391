/*
 * Collects the errors and notes of a project load and turns them into a summary for the user.
 * Channel references are queued by name while loading and written into their entries in one later
 * pass, which may add notes of its own, so the summary has to be taken after it. The direction of
 * the conversion comes from comparing the project's version with the one loaded in g_memoryMap.
 */
#include "application/memorymap/migration_report.h"

#include "application/memorymap/channel_lookup.h"
#include "application/memorymap/memory_map.h"
#include "application/memorymap/memory_map_entry.h"
#include "core/operand_parser.h"

namespace {
uint16_t currentConfigurationVersion() { return g_memoryMap.definitionVersion; }
}  // namespace

eMigrationReport::eMigrationReport(uint16_t formatVersion, uint16_t projectVersion)
    : formatVersion(formatVersion), projectVersion(projectVersion)
{
    pendingReferences.reserve(1000);
}

void eMigrationReport::addError(const wxString& text)
{
    lines.add("Error: " + text);
    reportText += lines[lines.getCount() - 1] + "\n";
    errorCount++;
}

void eMigrationReport::addNote(const wxString& text)
{
    lines.add("Note: " + text);
    reportText += lines[lines.getCount() - 1] + "\n";
    noteCount++;
}

void eMigrationReport::addChannelReference(eMemoryMapEntry* entry, int32_t displacement, const wxString& channelName)
{
    pendingReferences.push_back({entry, displacement, channelName});
}

// Each reference ends in a code that is written to its entry. The queue is emptied at the end, so
// a second call does nothing.
void eMigrationReport::resolveChannelReferences()
{
    for (const ePendingChannelReference& ref : pendingReferences) {
        wxString error;
        eIOperandParser* parser = theOperandParser();
        uint16_t code = operandInvalid;
        if (parser) {
            code = parser->parseOperand(ref.channelName, error);
        } else {
            // Without the project items' parser operands are written as their codes (and older
            // files name channels): both read back. Codes of members (bit 14) and constants
            // (bit 15) are kept as written.
            unsigned long number = 0;
            // "1023" and "16384" are taken as codes, but "5000" lies in the gap between the ranges
            // and is looked up as a channel name instead.
            if (!ref.channelName.empty() && ref.channelName.ToULong(&number) &&
                (number < 1024 || (number >= 0x4000 && number <= 0xFFFF)))
                code = uint16_t(number);
            else if (const int32_t found = lookupChannelNumber(ref.channelName); found >= 0 && found < 1024)
                code = uint16_t(found);
            else
                error = wxString::Format("Channel '%s' not found.", ref.channelName);
        }
        if (code == operandInvalid) {
            addNote(error);
            // An unresolved reference still gets a definite value, 3, and the note tells the user
            // about it.
            code = 3;
        }
        // A reference without an entry is resolved all the same, so its note appears, but nothing
        // is written.
        if (ref.entry)
            ref.entry->setRaw(code, ref.displacement);
    }
    pendingReferences.clear();
}

bool eMigrationReport::isUpgrade() const { return projectVersion < currentConfigurationVersion(); }

bool eMigrationReport::isDowngrade() const { return currentConfigurationVersion() < projectVersion; }

wxString eMigrationReport::summaryText() const
{
    if (reportText.empty())
        return wxString();
    const int current = currentConfigurationVersion();
    // Equal versions are neither an upgrade nor a downgrade and read "converted". A project of
    // version 5 under a loaded version 4 reads "downgraded".
    const char* verb = isDowngrade() ? "downgraded" : isUpgrade() ? "upgraded" : "converted";
    wxString summary = wxString::Format("This project has been %s from version %i.x to firmware configuration %i.x.\n",
                                        verb, int(projectVersion), current);
    if (isDowngrade())
        summary += "Some features of the loaded project were skipped because it's not available in your firmware "
                   "configuration.\n";
    if (errorCount > 0)
        summary += wxString::Format("\n - %i error%s", errorCount, errorCount >= 2 ? "s" : "");
    if (noteCount > 0)
        summary += wxString::Format("\n - %i message%s", noteCount, noteCount >= 2 ? "s" : "");
    return summary;
}
