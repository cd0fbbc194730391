#pragma once
// The CAN definition of a compact device as its exporters see it: the channels of the active
// group per frame slot, their names and units, duplicate-name numbering, the slot identifiers,
// and what every writer shares (messages, text output with CR LF line ends saved atomically,
// numbers in the C locale, escaping).
//
// The main window fills the descriptor's CAN values (canGroup, frameBaseId, frameIdOffset,
// frameName, conditionResults) from the device's variables before it calls a writer; the
// writers only read them.
#include "model/projectitems/canbus_export_adapter.h"
#include "model/compact/kd_descriptor.h"

#include <wx/string.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

class wxWindow;


// One channel entry of the CAN definition with its name split from its unit.
struct eKDExportChannel {
    const eKDChannelEntry* entry = nullptr;
    wxString name;
    wxString unit;

    uint16_t page() const { return uint16_t(entry->position / 8); }
    uint8_t byteOffset() const { return uint8_t(entry->position & 7); }
    uint8_t valueType() const { return entry->type & 0xCF; }
    bool isArray() const { return entry->type & 0x10; }
    bool isEnumeration() const { return entry->type & 0x20; }
    bool isCompoundIndex() const { return entry->flags & 0x10; }
    bool isIntel() const { return entry->flags & 0x80; }
};

class eKDCanChannels {
public:
    eKDCanChannels(const eKDDescriptor& descriptor, wxWindow* parent);

    // Slot identifier: frameBaseId + frameIdOffset (32-bit sum).
    uint32_t slotIdentifier(int slot) const;

    // Calls visit for every candidate of the slot in table order: an entry of the active
    // channel set (every empty entry starts the next set) whose slot nibble is the slot and
    // whose type is not 0xFF. A channel struct or an array of them gives its members, at their
    // absolute positions and named "<struct> <member>" or "<array> <element> <member>" as the
    // Channels view heads them; the struct entry itself is no signal.
    // A slot whose base identifier was never set (-1) is reported once, when it has a channel
    // to export, and gives no candidates.
    void forEachCandidate(int slot, const std::function<void(const eKDExportChannel&)>& visit) const;

    bool conditionTrue(const eKDExportChannel& channel) const;

    // The identifier of the slot's frame at the given page offset. False for a standard
    // identifier beyond 11 bits, which no frame can carry: reported once per export.
    bool frameIdentifier(int slot, unsigned pageOffset, uint32_t& identifier) const;

    // "Arrays not supported." (information box), once per export.
    void reportArray() const;

    const eKDDescriptor& descriptor;
    wxWindow* parent;

private:
    bool slotIdentifierSet(int slot) const;
    void addCandidates(uint32_t first, uint32_t end, uint64_t base, const wxString& prefix, int depth, int slot,
                       std::vector<eKDExportChannel>& candidates) const;

    mutable bool reportedBeyondStandard = false;
    mutable bool reportedArray = false;
    // The struct members placed at their absolute positions; the writers keep pointers into it
    // while they export.
    mutable std::deque<eKDChannelEntry> expanded;
    // Entries a slot's walk may still visit: nested arrays cannot make it grow without bound.
    mutable size_t visitBudget = 0;
};

// Counts export names while grouping; numbers repeated ones while writing ("rpm1", "rpm2").
class eKDNameNumbering {
public:
    void count(const wxString& name) { ++totals[name]; }
    // The name for its next occurrence in output order.
    wxString next(const wxString& name);

private:
    std::map<wxString, unsigned> totals;
    std::map<wxString, unsigned> seen;
};

// Text of an export: line feeds become CR LF, the text is UTF-8 without signature bytes.
class eKDTextExport {
public:
    eKDTextExport& operator<<(const wxString& text);
    eKDTextExport& operator<<(const char* text);
    // Saves through a temporary file; "Failed to create file '%s'." (error box) when that fails.
    bool save(const wxString& path, wxWindow* parent) const;
    const std::string& bytes() const { return text; }

private:
    std::string text;
};

// The text of a value-text entry (UTF-8, up to its first zero byte or 28 bytes).
wxString kdValueText(const eKDValueTextEntry& entry);

// The writers' message boxes: caption productTitle, OK, centred.
void kdExportMessage(const wxString& message, long icon, wxWindow* parent);
void kdReportCreateFailed(const wxString& path, wxWindow* parent);

// printf-like formatting of the writers' number formats, independent of the locale.
wxString kdFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A double with a fixed number of decimals, always with "." (the C locale).
wxString kdFixed(double value, int decimals);

// Pieces shared by the HTML pages: document head and tail, the table element, a bold header
// cell with its label.
extern const char* const kdHtmlDocumentHead;
extern const char* const kdHtmlDocumentTail;
extern const char* const kdHtmlTableElement;
wxString kdHtmlHeaderCell(const char* label);

// Markup-safe text for HTML pages: & < > " ' become entities; control characters other than
// tab and line breaks are dropped.
wxString kdEscapeHtml(const wxString& text);
