/*
 * Builds the rows of a channel pane from the global log map, and later turns a row back into its
 * value text, unit or graph code. A row holds just a channel index, an enumeration item and a sort
 * key, so the cell functions look the definition up again in g_logMap and the host on each call.
 * The builders append to the caller's vector and leave the rows already in it alone. The CAN
 * overrides come in as an argument, so usedCanInputChannels has to run before the group builders.
 */
#include "model/logview/log_group_rows.h"

#include "model/logmap/channel_names.h"
#include "model/logmap/log_map.h"
#include "model/logmap/log_map_host.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/canbus_input_adapter.h"
#include "foundation/unit_table.h"

#include <algorithm>

const char* const inspectorGroupNames[11] = {
    "Analog inputs", "Digital inputs", "CANbus inputs", "Keyboards",    "Timers/value",  "Timers/running",
    "Timers/elapsed", "Table/value",   "Switches",      "Number/value", "Function/value",
};

namespace {

bool isEnumerationChannel(const eLogMapEntry& e) { return e.getQuantity() == eUnitTable::enumerationQuantity; }

// The unit index is taken as an enumeration number here, which holds only for the enumeration
// quantity; that test therefore comes first and cuts off the host lookup.
bool isBitfieldChannel(const eLogMapEntry& e)
{
    return isEnumerationChannel(e) && theLogMapHost().isBitfieldAt(e.getUnitIndex());
}

// A channel of a used CAN input that overrides another channel is shown as that one.
bool isOverriddenCanInput(uint32_t channel, const eCanInputChannels& can)
{
    // A channel below firstChannel wraps to a huge unsigned number, so one size comparison rejects
    // both sides. With firstChannel 100 and 8 inputs, channel 107 gives 7 and channel 99 gives
    // 4294967295.
    const uint32_t k = channel - can.firstChannel;
    return k < can.overrideChannels.size() && can.overrideChannels[k] != noOperand;
}

// Searches by item value, not by position, so the values may have gaps; the first item wins when
// two share a value.
wxString textByValue(int value, int enumeration)
{
    eLogMapHost& host = theLogMapHost();
    const int count = host.getItemCountAt(enumeration);
    for (int k = 0; k < count; ++k)
        if (host.getEnumerationItemValue(k, enumeration) == value)
            return host.getItemTextAt(k, enumeration);
    return "Invalid";
}

int truncated(double value)
{
    // Written as a negation so that NaN, which fails both comparisons, lands here too and becomes
    // 0. Values out of range are clamped, because casting them to int would be undefined.
    if (!(value > -2147483648.0 && value < 2147483648.0))
        return value > 0 ? INT32_MAX : (value < 0 ? INT32_MIN : 0);
    return int(value);
}

} // namespace

eCanInputChannels usedCanInputChannels()
{
    eCanInputChannels can;
    // The kind doubles as the index into the adapter list, hence the count test before the access.
    // Each early return leaves the override list empty, which hides no channel.
    if (g_adapterManager.adapters.getCount() <= canInputKind)
        return can;
    auto* a = dynamic_cast<eCanbusInputAdapter*>(g_adapterManager.adapters[canInputKind]);
    if (!a || !a->present)
        return can;
    can.firstChannel = uint32_t(a->firstChannel);
    const uint32_t count = a->getCount();
    can.overrideChannels.reserve(count);
    // Inputs without an override get an entry too: isOverriddenCanInput finds an input by its
    // distance from firstChannel, so the positions must not shift.
    for (uint32_t i = 0; i < count; ++i)
        can.overrideChannels.push_back(a->getOverrideChannel(int32_t(i)));
    return can;
}

wxString makeLogGroupRowName(uint16_t channel, uint8_t itemIndex)
{
    const eLogMapEntry& e = g_logMap.channel(channel);
    if (itemIndex == logGroupWholeChannel)
        return e.getDisplayName();
    return "+      ." + theLogMapHost().getItemTextAt(itemIndex, e.getUnitIndex());
}

int compareLogGroupRows(const eLogGroupRow& a, const eLogGroupRow& b)
{
    // The sort key is a byte, so a factor of 256 lets the definition number decide first: number 5
    // with key 3 gives 1283, still below number 6 with key 0, which gives 1536.
    const int64_t ka = int64_t(g_logMap.channel(a.channel).definitionNumber) * 256 + a.sortKey;
    const int64_t kb = int64_t(g_logMap.channel(b.channel).definitionNumber) * 256 + b.sortKey;
    return ka < kb ? -1 : (ka > kb ? 1 : 0);
}

int addGroupChannels(std::vector<eLogGroupRow>& rows, const wxString& groupName, const eCanInputChannels& can)
{
    if (!g_logMap.findGroup(groupName))
        return 0;
    // Kept as an index because push_back may move the rows and invalidate an iterator. Sorting
    // starts here, so groups added earlier keep their order.
    const size_t first = rows.size();
    eLogMapHost& host = theLogMapHost();
    for (int i = 0; i < g_logMap.getChannelCount(); ++i) {
        const eLogMapEntry& e = g_logMap.entries[i];
        if (e.hidden || e.groupName != groupName || !e.isNamed() || isOverriddenCanInput(uint32_t(i), can))
            continue;
        const uint16_t channel = uint16_t(i);
        // Key 0 puts the channel's own row ahead of its bit rows, whose keys start at 1.
        rows.push_back({channel, logGroupWholeChannel, 0, makeLogGroupRowName(channel, logGroupWholeChannel)});
        if (!isBitfieldChannel(e))
            continue;
        const int enumeration = e.getUnitIndex();
        // The cap keeps the item index at 254 or less, since 255 marks a whole channel, and lets j
        // + 1 still fit the byte of the sort key.
        const int items = std::min(host.getItemCountAt(enumeration), 255);
        for (int j = 0; j < items; ++j) {
            // The item's value is the bit number, while j is merely its place in the enumeration.
            // Values of 16 and more get no row; the graph code has four bits for the number.
            const int bit = host.getEnumerationItemValue(j, enumeration);
            if (bit < 16)
                rows.push_back({channel, uint8_t(j), uint8_t(j + 1), makeLogGroupRowName(channel, uint8_t(j))});
        }
    }
    // Stable, so rows with equal keys, such as two channels sharing a definition number, stay in
    // log map order.
    std::stable_sort(rows.begin() + std::ptrdiff_t(first), rows.end(),
                     [](const eLogGroupRow& a, const eLogGroupRow& b) { return compareLogGroupRows(a, b) < 0; });
    return int(rows.size() - first);
}

void buildInspectorRows(std::vector<eLogGroupRow>& rows, const eCanInputChannels& can)
{
    for (const char* group : inspectorGroupNames)
        addGroupChannels(rows, group, can);
}

void buildCustomRows(std::vector<eLogGroupRow>& rows, const std::vector<eChannelReference>& list)
{
    for (size_t i = 0; i < list.size(); ++i) {
        // An index above 1023 is no plain log channel. The row is added all the same, with the
        // reference's name, so row positions match the list.
        const uint16_t index = list[i].getIndex();
        rows.push_back({index <= 1023 ? index : logGroupNoChannel, logGroupWholeChannel, uint8_t(i), list[i].getName()});
    }
}

wxString logGroupRowValue(const eLogGroupRow& row, bool valid, double value)
{
    if (!row.hasChannel())
        return wxString();
    if (!valid)
        return "  ?";
    const eLogMapEntry& e = g_logMap.channel(row.channel);
    if (!isEnumerationChannel(e))
        return e.formatValue(value);
    const int enumeration = e.getUnitIndex();
    const int v = truncated(value);
    eLogMapHost& host = theLogMapHost();
    if (row.isBitRow()) {
        // The bit number is read from the enumeration again, as the row stores the item. A value
        // of 5 shows 1 for bit 2 and 0 for bit 1; numbers outside 0 to 31 show 0, because such a
        // shift would be undefined.
        const int bit = host.getEnumerationItemValue(row.itemIndex, enumeration);
        return wxString::Format("%i", bit >= 0 && bit < 32 ? int((unsigned(v) >> bit) & 1u) : 0);
    }
    if (!host.isBitfieldAt(enumeration))
        return textByValue(v, enumeration) + wxString::Format(" (%i)", v);
    const bool eightBit = e.type == varTypeU8 || e.type == varTypeS8;
    return wxString::Format(eightBit ? "0x%02X" : "0x%04X", unsigned(v));
}

wxString logGroupRowUnit(const eLogGroupRow& row)
{
    if (!row.hasChannel())
        return wxString();
    return g_logMap.channel(row.channel).getUnit();
}

uint16_t logGroupRowGraphCode(const eLogGroupRow& row)
{
    const eLogMapEntry& e = g_logMap.channel(row.channel);
    if (!row.isBitRow() || !isEnumerationChannel(e))
        return row.channel;
    const int bit = theLogMapHost().getEnumerationItemValue(row.itemIndex, e.getUnitIndex());
    // Channel indices up to 1023 fill the low ten bits, leaving those above free: channel 37 with
    // bit 5 gives 0x4000 + 0x1400 + 0x25 = 0x5425.
    return uint16_t(row.channel | 0x4000 | ((unsigned(bit) & 15u) << 10));
}
