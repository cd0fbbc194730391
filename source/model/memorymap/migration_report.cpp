/*
 * Collects what happens while a project is loaded and turns it into a summary for the user.
 * Messages are stored both as single lines and as one text, with errors and notes counted apart.
 * Channel names met during reading are queued with the place their code belongs, and
 * resolveChannelReferences writes them all later; since it can add notes, it has to run before the
 * summary is made.
 */
#include "model/memorymap/migration_report.h"
#include "foundation/report_window.h"

#include "model/memorymap/channel_lookup.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/memory_map_entry.h"
#include "core/operand_parser.h"

namespace {
// Read at each call, so the comparisons below follow the version g_memoryMap has at that moment.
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
    // Copies the line just stored, prefix included, so the list and the text cannot differ.
    reportText += lines[lines.getCount() - 1] + "\n";
    errorCount++;
}

void eMigrationReport::addNote(const wxString& text)
{
    lines.add("Note: " + text);
    reportText += lines[lines.getCount() - 1] + "\n";
    noteCount++;
}

// Rebuilds a temporary entry from the saved place and lets its setRaw do the writing, so the width
// follows the type. The image behind base must still exist.
void ePendingChannelReference::write(int32_t code) const
{
    eMemoryMapEntry field;
    field.type = type;
    field.base = base;
    field.offset = offset;
    field.setRaw(code, displacement);
}

void eMigrationReport::addChannelReference(eMemoryMapEntry* entry, int32_t displacement, const wxString& channelName)
{
    // A null entry is dropped without a message, so callers can pass on a failed lookup.
    if (!entry)
        return;
    pendingReferences.push_back({entry->type, entry->base, entry->offset, displacement, channelName});
}

// Every queued reference gets a code written, found or not. The flag found is kept apart from the
// code because, without a parser, any 16-bit number is accepted.
void eMigrationReport::resolveChannelReferences()
{
    for (const ePendingChannelReference& ref : pendingReferences) {
        wxString error;
        eIOperandParser* parser = theOperandParser();
        uint16_t code = operandInvalid;
        bool found = false;
        if (parser) {
            code = parser->parseOperand(ref.channelName, error);
            found = code != operandInvalid;
        } else {
            // Without the project items' parser channels are written as their numbers (and
            // older files name them): both read back. The numbers are whole operands, with
            // the constant and member bits above the channel's, so any 16-bit number is one.
            unsigned long number = 0;
            // The text "1027" is taken as it stands, though it lies above the 0..1023 allowed for
            // a channel looked up by name.
            if (!ref.channelName.empty() && ref.channelName.ToULong(&number) && number <= 0xFFFF) {
                code = uint16_t(number);
                found = true;
            } else if (const int32_t channel = lookupChannelNumber(ref.channelName); channel >= 0 && channel < 1024) {
                code = uint16_t(channel);
                found = true;
            } else {
                error = wxString::Format("Channel '%s' not found.", ref.channelName);
            }
        }
        if (!found) {
            // An unknown name counts as a note, so by itself it does not turn the headline into
            // the one for errors.
            addNote(error);
            code = 3;
        }
        ref.write(code);
    }
    // Emptied so that a second call does not write the same fields again over later changes.
    pendingReferences.clear();
}

// With equal versions this and isDowngrade are both false, and the summary says "converted".
bool eMigrationReport::isUpgrade() const { return projectVersion < currentConfigurationVersion(); }

bool eMigrationReport::isDowngrade() const { return currentConfigurationVersion() < projectVersion; }

wxString eMigrationReport::headlineText() const
{
    return errorCount > 0 ? "Project has been loaded with errors." : "Project has been converted successfully.";
}

wxString eMigrationReport::summaryText() const
{
    // The text decides, not the versions: an upgrade that produced no line gives an empty summary,
    // and showSummary then opens no window.
    if (reportText.empty())
        return wxString();
    const int current = currentConfigurationVersion();
    const char* verb = isDowngrade() ? "downgraded" : isUpgrade() ? "upgraded" : "converted";
    // Project version 28 under version 30 reads "upgraded from version 28.x to firmware
    // configuration 30.x".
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

void eMigrationReport::showSummary()
{
    const wxString summary = summaryText();
    if (summary.empty())
        return;
    showReportWindow("Project conversion report", headlineText(), summary, reportText, 700, 400);
}
