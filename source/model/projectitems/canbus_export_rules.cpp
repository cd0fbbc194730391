/*
 * Holds the rules for editing a CAN export frame: where each value lies, which rows fit the
 * length, what the multiplier list stores, and which rates and identifiers are refused. It also
 * writes a frame as a CANX XML tree. All of it works on plain arguments, apart from the log map
 * lookups used for the XML. Check functions return an empty string when there is nothing to
 * report. Byte positions come from getExportValueSize throughout, so the row states and the XML
 * offsets agree.
 */
#include "model/projectitems/canbus_export_rules.h"
#include "model/projectitems/canx_names.h"

#include "model/logmap/channel_names.h"
#include "model/logmap/log_map.h"
#include "model/memorymap/var_type.h"
#include "model/projectitems/canbus_export_adapter.h"

#include <wx/xml/xml.h>

#include <map>

std::array<uint32_t, exportRows> exportRowStarts(const std::array<int32_t, exportRows>& formats)
{
    std::array<uint32_t, exportRows> starts{};
    uint32_t at = 0;
    // Each row starts where the one before ends: formats 1, 0, 3 take 2, 1 and 4 bytes, so the
    // first four rows start at 0, 2, 3 and 7.
    for (int k = 0; k < exportRows; k++) {
        starts[size_t(k)] = at;
        at += getExportValueSize(formats[size_t(k)]);
    }
    return starts;
}

std::array<eExportRowState, exportRows> exportRowStates(const std::array<int32_t, exportRows>& formats, uint32_t dlc)
{
    const std::array<uint32_t, exportRows> starts = exportRowStarts(formats);
    std::array<eExportRowState, exportRows> states{};
    for (size_t k = 0; k < size_t(exportRows); k++) {
        // A row can be enabled and beyond at once. With length 3 and 16-bit rows, the second
        // starts at 2 and ends at 4, so it is both; the third starts at 4 and is disabled.
        states[k].enabled = starts[k] < dlc;
        states[k].beyond = starts[k] + getExportValueSize(formats[k]) > dlc;
    }
    return states;
}

wxString exportSpaceMessage(uint32_t start, int32_t format, uint32_t dlc, const wxString& channel)
{
    // Ending exactly at the length fits: start 6 with 2 bytes in a frame of 8. The sum is widened
    // so that a huge start cannot wrap round.
    if (uint64_t(start) + getExportValueSize(format) <= dlc)
        return wxString();
    return wxString::Format("No space in CAN frame for channel '%s'.", channel);
}

wxArrayString exportMultiplierItems()
{
    wxArrayString items;
    // The order is fixed, as exportMultiplierItem and exportMultiplierValue refer to these entries
    // by position.
    for (const char* item : {"*1", "*10", "*100", "*1000", "*custom", "raw"})
        items.Add(item);
    return items;
}

int exportMultiplierItem(int32_t stored)
{
    switch (stored) {
    case 1: return 0;
    case 10: return 1;
    case 100: return 2;
    case 1000: return 3;
    case 0: return multiplierRawItem;
    // A factor without its own entry, such as 50, selects the custom item.
    default: return multiplierCustomItem;
    }
}

int32_t exportMultiplierValue(int item, int32_t custom)
{
    static const int32_t values[] = {1, 10, 100, 1000, 0, 0};
    if (item == multiplierCustomItem)
        return custom;
    // The raw item stores 0, the value that exportMultiplierItem maps back to it. An index outside
    // the list gives a factor of 1.
    return item >= 0 && item <= multiplierRawItem ? values[item] : 1;
}

wxString exportFrameLimitMessage(uint32_t otherOnCan1, uint32_t otherOnCan2, int bus, uint32_t frequency,
                                 uint16_t configVersion)
{
    constexpr uint64_t limit = 500;
    uint64_t sums[2] = {otherOnCan1, otherOnCan2};
    // The sums passed in leave out the edited frame, so its rate is added here. Any bus other than
    // 1 counts as CAN1.
    sums[bus == 1 ? 1 : 0] += frequency;
    if (configVersion >= 64) {
        // From version 64 on each bus has its own limit and only the edited one is tested: 300 +
        // 250 is refused, exactly 500 passes.
        const uint64_t sum = sums[bus == 1 ? 1 : 0];
        if (sum > limit)
            return wxString::Format("Too many frames exported to CAN%i: %llu (500 frames maximum).", bus == 1 ? 2 : 1,
                                    static_cast<unsigned long long>(sum));
        return wxString();
    }
    // Before version 64 both buses share the limit, so 300 on CAN1 and 250 on CAN2 are refused
    // together.
    const uint64_t total = sums[0] + sums[1];
    if (total > limit)
        return wxString::Format("Too many frames exported to both CAN1 and CAN2: %llu (500 frames maximum).",
                                static_cast<unsigned long long>(total));
    return wxString();
}

wxString exportReservedIdMessage(uint32_t identifier, int bus)
{
    // Bus 0 is CAN1. Both ends of the range are reserved, and the same identifiers are accepted on
    // CAN2.
    if (bus != 0 || identifier < 0x12 || identifier > 0x17)
        return wxString();
    return wxString::Format("ID=0x%X on CAN1 is used internally by PC<=>device communication.\n"
                            "Please choose different CANbus ID.",
                            unsigned(identifier));
}

wxString exportCanxMobId(const wxString& name)
{
    // Swaps the prefix, so "x_speed" becomes "m_speed". The length test leaves a bare "x_" whole,
    // giving "m_x_" rather than an empty name.
    if (name.length() >= 3 && name.StartsWith("x_"))
        return "m_" + name.Mid(2);
    return "m_" + name;
}

wxString exportCanxType(int32_t format, bool signedChannel)
{
    // The channel's sign matters only to the 16-bit types; the 8-bit ones have theirs fixed by the
    // format.
    const wxString sign = signedChannel ? "s" : "u";
    switch (format) {
    case 0:
    case 3: return "u8";
    case 4: return "s8";
    case 1:
    case 5: return sign + "16-le";
    case 2:
    case 6: return sign + "16-be";
    default: return "u8";
    }
}

namespace {
bool isSignedChannel(uint16_t channel)
{
    // Operands past the log map have no type to look up and count as unsigned.
    if (channel >= uint32_t(g_logMap.getChannelCount()))
        return false;
    const int type = g_logMap.channel(channel).type;
    return type == varTypeS8 || type == varTypeS12 || type == varTypeS16;
}
} // namespace

wxXmlNode* makeExportCanx(const wxString& name, uint32_t identifier, int bus, bool extended, uint32_t frequency,
                          const std::array<eExportCanxRow, exportRows>& rows)
{
    // AddChild gives each node to its parent, so the caller owns the whole tree through the
    // returned root.
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, canxRootName);
    auto* mob = new wxXmlNode(wxXML_ELEMENT_NODE, "mob");
    root->AddChild(mob);
    mob->AddAttribute("id", exportCanxMobId(name));
    // Written as hex without a prefix and without the flag bits: 0x20000123 becomes "123". The
    // frame kind goes into "ext".
    mob->AddAttribute("canbusID", wxString::Format("%X", unsigned(identifier & 0x1FFFFFFF)));
    mob->AddAttribute("canbusIF", bus == 1 ? "2" : "1");
    mob->AddAttribute("ext", extended ? "1" : "0");
    auto* frame = new wxXmlNode(wxXML_ELEMENT_NODE, "frame");
    mob->AddChild(frame);
    frame->AddAttribute("frequency", wxString::Format("%i", int(frequency)));
    std::map<uint16_t, int32_t> writtenWith;
    uint32_t start = 0;
    for (const eExportCanxRow& row : rows) {
        const uint32_t at = start;
        // Advances before the skips below, so a row that writes no element still takes up its
        // bytes and later offsets stay right.
        start += getExportValueSize(row.format);
        if (row.channel == 2 || row.channel >= 1024)
            continue;
        // The map keeps the last format written for each channel. A repeat in that format is left
        // out; another format gets its own element.
        const auto seen = writtenWith.find(row.channel);
        if (seen != writtenWith.end() && seen->second == row.format)
            continue;
        writtenWith[row.channel] = row.format;
        auto* channel = new wxXmlNode(wxXML_ELEMENT_NODE, "channel");
        frame->AddChild(channel);
        channel->AddAttribute("id", "c_" + formatOperand(eOperandCode(row.channel), true));
        channel->AddAttribute("type", exportCanxType(row.format, isSignedChannel(row.channel)));
        channel->AddAttribute("byteOffset", wxString::Format("%i", int(at)));
    }
    return root;
}
