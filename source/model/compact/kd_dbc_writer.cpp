/*
 * Writes the CAN definition as DBC text, again in two passes. The first collects the exportable
 * channels of all slots under their final frame identifier and counts their names; the second
 * writes one message per identifier with its signals. Value tables follow after the last message,
 * so enumerated signals are noted on the way with the name they were actually given. Channels
 * point into entries owned by the walk object, which has to live until the signals are written.
 */
#include "model/compact/kd_dbc_writer.h"

#include "model/compact/compact_helpers.h"
#include "model/compact/kd_can_channels.h"
#include "model/compact/kd_device.h"

#include <map>
#include <vector>

namespace {

bool isAsciiLetter(wxUniChar c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

struct eMessageGroup {
    std::vector<eKDExportChannel> channels;
    // Set when a compound index determined this message's identifier; the signals then carry
    // multiplexer marks.
    bool multiplexed = false;
};

struct eEnumeratedSignal {
    uint32_t dbcIdentifier;
    // The numbered name as written in the signal line, since the value table has to refer to
    // exactly that signal.
    wxString signalName;
    uint8_t list;
};

// A signal name never empty (a name field that starts with its line feed has no name).
wxString exportName(const wxString& name) { return name.empty() ? wxString("_") : makeDbcIdentifier(name); }

// Texts between double quotes: a double quote or a line break would end the text or the line.
wxString quotedText(const wxString& text)
{
    wxString out;
    for (wxUniChar c : text) {
        if (c == '"')
            out += '\'';
        else if (c == '\\')
            out += '/';  // the format has no escapes: a backslash may not stand in a quoted text
        else if (c.GetValue() < 0x20 || c.GetValue() == 0x7F)
            out += ' ';
        else
            out += c;
    }
    return out;
}

struct eSignalLayout {
    int startBit;
    int length;
    char byteOrder;
    char sign;
};

eSignalLayout signalLayout(const eKDChannelEntry& entry)
{
    int width = 8;
    char sign = '+';
    switch (entry.type & 0xCF) {
    case 1: sign = '-'; break;
    case 2: width = 16; break;
    case 3: width = 16; sign = '-'; break;
    case 4: width = 32; break;
    case 5: width = 32; sign = '-'; break;
    default: break;
    }
    const bool intel = entry.flags & 0x80;
    const int8_t b = int8_t(entry.position & 7);
    // Big-endian positions are first counted from the end of the 8 bytes, so that bitPosition can
    // be added from the least significant bit in both byte orders. A 16-bit value at byte 2 starts
    // at 16 if little-endian and at 64 - 16 - 16 = 32 if big-endian.
    int8_t start = intel ? int8_t(8 * b) : int8_t(64 - 8 * b - width);
    if (start < 0)
        start = 0;
    int8_t length = int8_t(width);
    if (entry.bitCount != 0 && entry.bitCount != width) {
        start = int8_t(start + entry.bitPosition);
        length = int8_t(entry.bitCount);
    }
    if (!intel) {
        // The format numbers a big-endian signal by its most significant bit.
        const int8_t top = int8_t(start + length - 1);
        // Converts the top bit to the format's numbering, where byte 0 holds bits 0 to 7. For the
        // 16-bit value at byte 2 the top bit is 32 + 15 = 47, which gives 8 * (7 - 5) + 7 = 23,
        // the highest bit of byte 2.
        start = int8_t(8 * (7 - top / 8) + top % 8);
    }
    return {start, length, intel ? '1' : '0', sign};
}

const char* const dbcHeader =
    "VERSION \"\"\n"
    "\n"
    "NS_ : \n"
    "\tNS_DESC_\n"
    "\tCM_\n"
    "\tBA_DEF_\n"
    "\tBA_\n"
    "\tVAL_\n"
    "\tCAT_DEF_\n"
    "\tCAT_\n"
    "\tFILTER\n"
    "\tBA_DEF_DEF_\n"
    "\tEV_DATA_\n"
    "\tENVVAR_DATA_\n"
    "\tSGTYPE_\n"
    "\tSGTYPE_VAL_\n"
    "\tBA_DEF_SGTYPE_\n"
    "\tBA_SGTYPE_\n"
    "\tSIG_TYPE_REF_\n"
    "\tVAL_TABLE_\n"
    "\tSIG_GROUP_\n"
    "\tSIG_VALTYPE_\n"
    "\tSIGTYPE_VALTYPE_\n"
    "\n"
    "BS_:\n"
    "\n"
    "BU_:\n"
    "\n"
    "\n";

} // namespace

wxString formatDbcNumber(int32_t value, uint32_t divider)
{
    if (value == 0)
        return "0";
    // A divider of 0 is treated like 1, so the division below cannot meet a zero.
    if (divider <= 1)
        return kdFormat("%i", int(value));
    const double quotient = double(value) / double(divider);
    int decimals = 0;
    int n = 1;
    // Finds dividers of the form 2, 5 or 10 times a power of ten, for which n decimals are exact:
    // 3/20 matches in the second round and gives "0.15". Any other divider gets six decimals, so
    // 1/3 gives "0.333333". The loop ends after nine rounds.
    for (uint64_t v = 1; 10 * v <= 1000000000u; v *= 10, ++n) {
        if (divider == 2 * v || divider == 5 * v || divider == 10 * v) {
            decimals = n;
            break;
        }
    }
    return kdFixed(quotient, decimals ? decimals : 6);
}

wxString makeDbcName(const wxString& text)
{
    wxString out;
    // Other characters, digits included, are left out: "Unit 2A" becomes "UnitA". If nothing
    // remains, the fixed name keeps the message name from starting with the bare identifier.
    for (wxUniChar c : text)
        if (isAsciiLetter(c) || c == '_')
            out += c;
    return out.empty() ? wxString("id") : out;
}

wxString makeDbcIdentifier(const wxString& text)
{
    wxString out;
    bool first = true;
    for (wxUniChar c : text) {
        const bool digit = c >= '0' && c <= '9';
        // Replaces instead of dropping, so the length stays the same: "2nd gear" becomes
        // "_nd_gear". A digit is refused only in first place. Empty text stays empty, which is why
        // exportName handles it beforehand.
        out += (isAsciiLetter(c) || c == '_' || (digit && !first)) ? c : wxUniChar('_');
        first = false;
    }
    return out;
}

void exportDBC(const eKDDevice& device, const eKDDescriptor& descriptor, const wxString& path, wxWindow* parent)
{
    const eKDCanChannels walk(descriptor, parent);
    // Keyed by the full identifier, so slots that arrive at the same one share a message, and
    // messages come out in ascending order.
    std::map<uint32_t, eMessageGroup> groups;
    eKDNameNumbering names;

    for (int s = 0; s < eKDDescriptor::frameSlots; ++s) {
        bool multiplexerSet = false;
        uint32_t multiplexerIdentifier = 0;
        const uint32_t slotIdentifier = walk.slotIdentifier(s);
        walk.forEachCandidate(s, [&](const eKDExportChannel& channel) {
            if (!walk.conditionTrue(channel))
                return;
            if (channel.isArray()) {
                walk.reportArray();
                return;
            }
            uint32_t identifier = slotIdentifier + (channel.page() & 0xFF);
            if (channel.isCompoundIndex() && !multiplexerSet) {
                multiplexerSet = true;
                multiplexerIdentifier = identifier;
            }
            // Once the slot's multiplexer is known, its channels go into that message whatever
            // their own page. With slot 0x600 and the index on page 1, a channel on page 3 lands
            // in 0x601 and keeps its page as the selector "m3".
            if (multiplexerSet)
                identifier = multiplexerIdentifier;
            // frameIdentifier adds the slot identifier again, so the difference is passed in and
            // the same identifier comes back; the call matters for its range check.
            if (!walk.frameIdentifier(s, identifier - slotIdentifier, identifier))
                return;
            eMessageGroup& group = groups[identifier];
            if (multiplexerSet)
                group.multiplexed = true;
            group.channels.push_back(channel);
            names.count(exportName(channel.name));
        });
    }

    eKDTextExport out;
    out << dbcHeader;
    const wxString prefix = makeDbcName(device.typeName);
    std::vector<eEnumeratedSignal> enumerations;
    for (const auto& [identifier, group] : groups) {
        uint32_t dbcIdentifier;
        wxString name;
        if (identifier & 0x20000000u) {
            name = prefix + kdFormat("_%08X", identifier & 0x1FFFFFFFu);
            // The format marks an extended identifier with bit 31 where the descriptor uses bit
            // 29: 0x20000123 is written as 0x80000123, in decimal 2147483939.
            dbcIdentifier = (identifier & 0x1FFFFFFFu) + 0x80000000u;
        } else {
            name = prefix + kdFormat("_%03X", identifier & 0x7FFu);
            dbcIdentifier = identifier & 0x7FFu;
        }
        out << kdFormat("BO_ %u ", dbcIdentifier) << name << ": 8 Vector__XXX\n";
        bool multiplexerWritten = false;
        for (const eKDExportChannel& channel : group.channels) {
            const eKDChannelEntry& entry = *channel.entry;
            // Called before a repeated compound index is skipped, so that one uses up its number
            // as well and the sequence stays in step with the first pass.
            const wxString signal = names.next(exportName(channel.name));
            wxString selector = " ";
            if (group.multiplexed) {
                if (channel.isCompoundIndex()) {
                    // A second compound index has no signal line, so no value table either.
                    if (multiplexerWritten)
                        continue;
                    multiplexerWritten = true;
                    selector = " M ";
                } else {
                    selector = kdFormat(" m%u ", unsigned(channel.page() & 0xFF));
                }
            }
            if (channel.isEnumeration())
                enumerations.push_back({dbcIdentifier, signal, entry.decimals});
            const eSignalLayout layout = signalLayout(entry);
            wxString factor = "1", offset = "0";
            // Enumerations keep factor 1 and offset 0: their value texts are listed by raw value,
            // and their decimals field holds the list number.
            if (!channel.isEnumeration()) {
                factor = formatDbcNumber(entry.multiplier, nonZeroDivider(decodeLargeNumber(entry.divider)));
                // The device adds its offset after the division, so it is not divided here.
                offset = formatDbcNumber(entry.offset, 1);
            }
            out << " SG_ " << signal << selector
                << kdFormat(": %i|%i@%c%c (", layout.startBit, layout.length, layout.byteOrder, layout.sign) << factor
                << "," << offset << ") [0|0] \"" << quotedText(channel.unit) << "\" Vector__XXX\n";
        }
        out << "\n";
    }
    out << "\n";
    for (const eEnumeratedSignal& e : enumerations) {
        out << kdFormat("VAL_ %u ", e.dbcIdentifier) << e.signalName;
        // The list is looked up by the number saved from the signal's decimals field; each text is
        // written with its raw value in front.
        for (const eKDValueTextEntry* text : descriptor.valueTextList(e.list)) {
            out << kdFormat(" %i \"", int(text->value)) << quotedText(kdValueText(*text)) << "\"";
        }
        out << " ;\n";
    }
    // Nothing has touched the file until now, and save reports a failure to the user itself.
    out.save(path, parent);
}
