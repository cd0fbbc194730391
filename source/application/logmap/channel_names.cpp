/*
 * Turns channel numbers and packed 16-bit operand codes into display text, taking names from the
 * log map's entries and the host. Both functions treat linkedSymbol 0xFFFF as unlinked, but then
 * getChannelDisplayName shows userName while formatOperand shows name. For a linked channel both
 * build the same text from symbol, suffix and the unnamed fallback.
 */
#include "application/logmap/channel_names.h"

#include "application/logmap/log_map.h"
#include "application/logmap/log_map_host.h"
#include "foundation/unit_table.h"

namespace {

// Symbol name of a linked channel; empty for an unlinked one.
wxString linkedName(const eLogMapEntry& entry)
{
    return entry.linkedSymbol == 0xFFFF ? wxString() : theLogMapHost().getSymbolName(entry.linkedSymbol);
}

} // namespace

wxString getChannelDisplayName(uint16_t channel, bool nameUnnamed)
{
    const eLogMapEntry& entry = g_logMap.channel(channel);
    if (entry.linkedSymbol == 0xFFFF)
        return entry.userName;
    const wxString symbol = linkedName(entry);
    if (!symbol.empty())
        return symbol + entry.suffix;
    if (nameUnnamed)
        return wxString::Format("unnamed%i", int(entry.elementIndex) + 1) + entry.suffix;
    return wxString();
}

wxString formatOperand(eOperandCode code, bool nameUnnamed)
{
    if (code & 0x8000) {
        int value = code & 0x7FFF;
        // Bit 14 is the sign of the 15-bit constant, so 0xFFFF gives 0x7FFF - 0x8000 = -1 and the
        // range is -16384 to 16383.
        if (value & 0x4000)
            value -= 0x8000;
        return wxString::Format("%i", value);
    }
    if (code == noOperand)
        return wxString();
    const eLogMapEntry& entry = g_logMap.channel(code & 0x3FF);
    wxString text;
    if (entry.linkedSymbol == 0xFFFF) {
        text = entry.name;
    } else {
        const wxString symbol = linkedName(entry);
        if (!symbol.empty())
            text = symbol + entry.suffix;
        else if (nameUnnamed)
            text = wxString::Format("unnamed%i", int(entry.elementIndex) + 1) + entry.suffix;
    }
    // Bits 10 to 13 hold the member's value and bits 0 to 9 the channel: 0x4C05 is value 3 of
    // channel 5. Without a matching item the member stays "?".
    if (code & 0x4000) {
        wxString member = "?";
        if (entry.getQuantity() == eUnitTable::enumerationQuantity) {
            eLogMapHost& host = theLogMapHost();
            const int enumeration = entry.getUnitIndex();
            const int value = (code >> 10) & 0x0F;
            const int count = host.getItemCountAt(enumeration);
            for (int k = 0; k < count; ++k)
                if (host.getEnumerationItemValue(k, enumeration) == value) {
                    member = host.getItemTextAt(k, enumeration);
                    break;
                }
        }
        text += "." + member;
    }
    return text;
}
