/*
 * Walks the active group's channel set for one frame slot, flattens channel structs into plain
 * signals and passes them to a visitor; it also holds the message, text and HTML helpers that the
 * writers share. forEachCandidate gathers the candidates through addCandidates, then checks that
 * the slot has a base identifier, and calls the visitor last. The visitor does its own filtering
 * with conditionTrue. State lasts across slots: expanded owns the entries that the visited
 * channels point to, and two flags limit repeated messages, so one eKDCanChannels object has to
 * live for the whole export.
 */
#include "model/compact/kd_can_channels.h"

#include "model/compact/compact_helpers.h"
#include "foundation/atomic_file.h"
#include "foundation/product.h"
#include "foundation/string_functions.h"
#include "foundation/prompt.h"

#include <wx/defs.h>

#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <tuple>

eKDCanChannels::eKDCanChannels(const eKDDescriptor& descriptor, wxWindow* parent)
    : descriptor(descriptor), parent(parent)
{
}

uint32_t eKDCanChannels::slotIdentifier(int slot) const
{
    // The base is made unsigned before the addition, so the sum wraps instead of overflowing. Base
    // 0x20000100 with offset 2 gives 0x20000102; an unset base of -1 counts as 0xFFFFFFFF, so
    // slotIdentifierSet has to be asked before the result means anything.
    return uint32_t(descriptor.frameBaseId[slot]) + descriptor.frameIdOffset[slot];
}

bool eKDCanChannels::slotIdentifierSet(int slot) const { return descriptor.frameBaseId[slot] != -1; }

bool eKDCanChannels::conditionTrue(const eKDExportChannel& channel) const
{
    // Without a result table every condition counts as false, so a writer run before the results
    // are filled in exports no channels.
    return descriptor.conditionResults && descriptor.conditionResults[channel.entry->condition];
}

void eKDCanChannels::addCandidates(uint32_t first, uint32_t end, uint64_t base, const wxString& prefix, int depth,
                                  int slot, std::vector<eKDExportChannel>& candidates) const
{
    // The channel set itself is depth 0 and each struct adds one, so a struct that leads back to
    // itself ends here.
    if (depth > eKDDescriptor::maxStructNesting)
        return;
    for (uint32_t i = first; i < end && visitBudget > 0; ++i, --visitBudget) {
        const eKDChannelEntry& entry = descriptor.channels[i];
        if (entry.isEmpty() || entry.type == 0xFF)
            continue;
        auto [label, unit] = splitFirstLine(entry.nameAndUnit, sizeof entry.nameAndUnit);
        // Kept in 64 bits because every nesting level adds its own position and stride; the range
        // is checked further down, before the value is narrowed.
        const uint64_t at = base + entry.position;
        // A channel struct, or an array of them: its members are signals at its position
        // (plus the element's stride), named after it as the Channels view heads them.
        if ((entry.type & 0xCF) == 8) {
            // In a struct entry, decimals is the index of the struct; an index outside the table
            // drops the entry.
            if (entry.decimals >= descriptor.channelStructRanges.size())
                continue;
            const auto& range = descriptor.channelStructRanges[entry.decimals];
            const uint64_t size = descriptor.channelStructs[entry.decimals].size;
            const bool array = entry.type & 0x10;
            // An array reuses the bit fields: bitCount is the number of elements and bitPosition
            // the number shown for the first one. With position 128, bitCount 3, bitPosition 1 and
            // a struct size of 64, the elements start at 128, 192 and 256 and are named 1, 2 and
            // 3.
            const unsigned elements = array ? entry.bitCount : 1;
            for (unsigned k = 0; k < elements; ++k) {
                const wxString name =
                    array ? prefix + label + wxString::Format(" %i ", int(k) + entry.bitPosition) : prefix + label + " ";
                addCandidates(range.first, range.end, at + size * k, name, depth + 1, slot, candidates);
            }
            continue;
        }
        // The slot is tested on signals only: a struct is entered whatever its own slot nibble
        // says, and its members decide for themselves. The last position accepted is 2047, page
        // 255 byte 7. Testing after the cast to uint16_t would let 65536 through as 0.
        if ((entry.flags & 0x0F) != slot || at >= 256u * 8u)
            continue;
        // A copy is needed because the table holds the position relative to the struct. Growing a
        // deque at its end leaves references to its elements valid, so the pointer stored below
        // survives later additions; a vector would not give that.
        eKDChannelEntry& placed = expanded.emplace_back(entry);
        placed.position = uint16_t(at);
        eKDExportChannel channel;
        channel.entry = &placed;
        channel.name = prefix + label;
        channel.unit = unit;
        candidates.push_back(channel);
    }
}

void eKDCanChannels::forEachCandidate(int slot, const std::function<void(const eKDExportChannel&)>& visit) const
{
    const eKDDescriptorHeader* header = descriptor.header;
    if (!header || !descriptor.channels)
        return;
    std::vector<eKDExportChannel> candidates;
    visitBudget = eKDDescriptor::maxRows;
    const std::vector<uint16_t>& set = descriptor.canChannelSet(descriptor.canGroup);
    // Just the first and last index of the set are used, and the entries between them are read as
    // one run. The end is exclusive: a set from 5 to 9 is walked as 5 up to but not including 10.
    if (!set.empty())
        addCandidates(set.front(), uint32_t(set.back()) + 1, 0, wxString(), 0, slot, candidates);
    if (candidates.empty())
        return;
    // Without a base identifier the slot's frames have no identifier to be exported under.
    if (!slotIdentifierSet(slot)) {
        // The message is worth showing only if a channel would really have been exported, so a
        // slot whose conditions are all false stays silent.
        for (const eKDExportChannel& channel : candidates)
            if (conditionTrue(channel)) {
                kdExportMessage(kdFormat("Frame slot %i has no CAN identifier; its channels are not exported.", slot),
                                wxICON_INFORMATION, parent);
                break;
            }
        return;
    }
    for (const eKDExportChannel& channel : candidates)
        visit(channel);
}

bool eKDCanChannels::frameIdentifier(int slot, unsigned pageOffset, uint32_t& identifier) const
{
    identifier = slotIdentifier(slot) + pageOffset;
    // Bit 29 marks an extended identifier, which is not limited here. A standard one is tested
    // after the page is added: slot 0x7FE with page offset 3 gives 0x801 and is refused. The
    // identifier is stored in the output argument in either case.
    if ((identifier & 0x20000000u) || identifier <= 0x7FFu)
        return true;
    if (!reportedBeyondStandard)
        kdExportMessage(kdFormat("Frame slot %i: identifier 0x%X is beyond the standard range; its frames are not "
                                 "exported.",
                                 slot, unsigned(identifier)),
                        wxICON_INFORMATION, parent);
    reportedBeyondStandard = true;
    return false;
}

void eKDCanChannels::reportArray() const
{
    if (!reportedArray)
        kdExportMessage("Arrays not supported.", wxICON_INFORMATION, parent);
    reportedArray = true;
}

wxString eKDNameNumbering::next(const wxString& name)
{
    // All count calls have to come before the first call of next, since the total decides whether
    // a number is added at all. A name counted twice comes back as "rpm1" and then "rpm2"; a name
    // counted once, or not at all, comes back unchanged.
    const unsigned occurrence = ++seen[name];
    auto total = totals.find(name);
    if (total == totals.end() || total->second <= 1)
        return name;
    return name + kdFormat("%u", occurrence);
}

eKDTextExport& eKDTextExport::operator<<(const wxString& piece)
{
    const wxScopedCharBuffer utf8 = piece.utf8_str();
    for (size_t i = 0; i < utf8.length(); ++i) {
        // The preceding character is not looked at, so pieces must use a bare line feed; one that
        // already has CR LF would get a second carriage return. Testing single bytes is enough, as
        // no multi-byte UTF-8 character contains this value.
        if (utf8.data()[i] == '\n')
            text += '\r';
        text += utf8.data()[i];
    }
    return *this;
}

eKDTextExport& eKDTextExport::operator<<(const char* piece) { return *this << wxString::FromUTF8(piece); }

bool eKDTextExport::save(const wxString& path, wxWindow* parent) const
{
    if (saveFileAtomically(path, text.data(), text.size()) == eSaveResult::ok)
        return true;
    kdReportCreateFailed(path, parent);
    return false;
}

wxString kdValueText(const eKDValueTextEntry& entry)
{
    const void* zero = std::memchr(entry.text, 0, sizeof entry.text);
    return stringFromUtf8(entry.text, zero ? size_t(static_cast<const char*>(zero) - entry.text) : sizeof entry.text);
}

void kdExportMessage(const wxString& message, long icon, wxWindow* parent)
{
    thePrompt().messageBox(message, productTitle, wxOK | icon | wxCENTRE, parent);
}

void kdReportCreateFailed(const wxString& path, wxWindow* parent)
{
    kdExportMessage(wxString::Format("Failed to create file '%s'.", path), wxICON_ERROR, parent);
}

wxString kdFormat(const char* format, ...)
{
    char buffer[256];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0)
        return wxString();
    // vsnprintf returns the length the full text would need, not what it stored, so a longer
    // result is cut to the 255 bytes that are in the buffer.
    return wxString::FromUTF8(buffer, size_t(n) < sizeof buffer ? size_t(n) : sizeof buffer - 1);
}

wxString kdFixed(double value, int decimals)
{
    // The largest double has 309 digits before the point, so with sign and point there is room for
    // 89 decimals. to_chars writes no terminating zero, hence the explicit length below.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return "0";
    return wxString::FromAscii(buffer, size_t(result.ptr - buffer));
}

const char* const kdHtmlDocumentHead =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\n"
    "<HTML>\n"
    "<HEAD>\n"
    "\t<META HTTP-EQUIV=\"CONTENT-TYPE\" CONTENT=\"text/html;\">\n"
    "\t<TITLE></TITLE>\n"
    "</HEAD>\n"
    "<BODY LANG=\"en-US\" LINK=\"#000080\" VLINK=\"#800000\" DIR=\"LTR\">\n"
    "\n";

const char* const kdHtmlDocumentTail = "</BODY>\n</HTML>\n";

const char* const kdHtmlTableElement =
    "<TABLE BORDER=1 BORDERCOLOR=\"#000000\" CELLPADDING=4 CELLSPACING=0 STYLE=\"page-break-after: auto; "
    "page-break-inside: auto; border-collapse: collapse\">\n";

wxString kdHtmlHeaderCell(const char* label)
{
    // The label goes in as markup; text that may contain "<" or "&" has to pass through
    // kdEscapeHtml first.
    return wxString("\t\t<TD BGCOLOR=\"#CCCCCC\"> <P> <FONT size=\"2\"> <B> ") + label + " </B> </FONT> <P> </TD>\n";
}

wxString kdEscapeHtml(const wxString& text)
{
    wxString out;
    out.reserve(text.length());
    // One pass over the input keeps the entities intact: "<" becomes "&lt;", and its ampersand is
    // not escaped again.
    for (wxUniChar c : text) {
        switch (c.GetValue()) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default:
            // Control characters have no place in a page (tab and line breaks excepted).
            if (c.GetValue() >= 0x20 || c == '\t' || c == '\n' || c == '\r')
                out += c;
        }
    }
    return out;
}
