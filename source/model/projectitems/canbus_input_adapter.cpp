/*
 * Ties the CAN inputs held in the memory map to their names, descriptions and value ranges. The
 * constructor looks up the member entries once, and the settings are then read and written through
 * those pointers by element index. getSettings gathers one element into a plain structure, from
 * which getFormulaText builds its description and getValueRange its limits; addInput writes such a
 * structure into a free element. The override channel splits the inputs in two: with noOperand an
 * input has its own name and channel, otherwise it shows the name and scaling of the channel it
 * writes to. Message objects are fetched from the global adapter manager on each use.
 */
#include "model/projectitems/canbus_input_adapter.h"

#include "model/logmap/channel_names.h"
#include "model/logmap/log_map.h"
#include "model/memorymap/entry_structure.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/param_list.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/canbus_export_adapter.h"
#include "model/projectitems/canbus_mob_adapter.h"
#include "foundation/build_settings.h"
#include "foundation/unit_table.h"

#include <wx/numformatter.h>

#include <algorithm>
#include <utility>

namespace {
// Null while the adapter list does not yet reach mobKind, when the entry there is of another
// class, or when the definition has no message objects. Callers must test the result before each
// use.
const eCanbusMobAdapter* messageObjects()
{
    if (g_adapterManager.adapters.getCount() <= mobKind)
        return nullptr;
    const auto* a = dynamic_cast<const eCanbusMobAdapter*>(g_adapterManager.adapters[mobKind]);
    return a && a->present ? a : nullptr;
}

int64_t clampTo16(int64_t v) { return std::clamp<int64_t>(v, -32768, 32767); }

// Places are capped at 9, so the largest result is 1000000000; zero or negative places give 1. The
// result is therefore never 0 and getValueRange can divide by it.
int64_t powerOfTen(int32_t places)
{
    int64_t d = 1;
    for (int32_t k = 0; k < std::min(places, 9); k++)
        d *= 10;
    return d;
}
} // namespace

// With the name "Oil", the candidates "Oil" and "Oil-12" match, while "Oil-", "Oil-1a" and "Oil2"
// do not.
bool matchesNameOrSuffixed(const wxString& candidate, const wxString& name)
{
    if (candidate == name)
        return true;
    // The length test must come first: it guarantees that the character after the name exists and
    // that at least one more follows the dash.
    if (candidate.length() < name.length() + 2 || !candidate.StartsWith(name) || candidate[name.length()] != '-')
        return false;
    for (size_t k = name.length() + 1; k < candidate.length(); k++) {
        const wxUniChar::value_type c = candidate[k].GetValue();
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

eCanbusInputAdapter::eCanbusInputAdapter(const wxString& prefix, const wxString& icon)
    : eCustomAdapter("&CANbus Input", "canbusInputs0", "functions.canbusInputs0", "", prefix, icon, 0, 255, 48)
{
    // Without the definition the member pointers stay null, so code that dereferences one directly
    // has to test it first.
    if (!present || !structure)
        return;
    mobIndexMember = member("mobIndex");
    mobOffsetMember = member("mobOffset");
    byteOffsetMember = member("byteOffset");
    dataFormatMember = member("dataFormat");
    dataEndianMember = member("dataEndian");
    bitCountMember = member("bitCount");
    bitPositionMember = member("bitPosition");
    multiplierMember = member("multiplier");
    dividerMember = member("divider");
    offsetMember = member("offset");
    holdPreviousMember = member("holdPrevious");
    defaultValueMember = member("defaultValue");
    // These three may be absent from a definition. A constant entry then stands in, and its type
    // varTypeConstant is what isOverrideChannelSupported and getSettings test to tell it from a
    // real field.
    timeoutValueMember = structure->findFieldOrConstant("timeoutValue", 25, 0);
    decimalPlacesMember = structure->findFieldOrConstant("decimalPlaces", 31, 0);
    // The constant's value is noOperand, so without the field every input counts as one with its
    // own channel.
    overrideChannelMember = structure->findFieldOrConstant("overrideChannel", zdxFamilyBuild ? 42 : 0xFFFF,
                                                           noOperand);
    if (dataFormatMember)
        dataFormatList = dataFormatMember->getParamList();
    bindChannelOwners();
}

void eCanbusInputAdapter::bindChannelOwners() { bindOwnedChannels(&eLogMapEntry::setCanbusInputIndex); }

// 255 is also the index of a deleted message object, so an input whose member cannot be read is
// treated as having none.
uint32_t eCanbusInputAdapter::getMobIndex(int32_t i) const { return uint32_t(readMember(mobIndexMember, i, 255)) & 0xFF; }
void eCanbusInputAdapter::setMobIndex(int32_t i, uint8_t mob) { writeMember(mobIndexMember, i, mob); }
uint16_t eCanbusInputAdapter::getOverrideChannel(int32_t i) const
{
    return uint16_t(readMember(overrideChannelMember, i, noOperand));
}
int32_t eCanbusInputAdapter::getDecimalPlaces(int32_t i) const { return readMember(decimalPlacesMember, i); }

bool eCanbusInputAdapter::isOverrideChannelSupported() const
{
    return overrideChannelMember && overrideChannelMember->type != varTypeConstant;
}

// More than five items means the list goes past the codes 0 to 4, to the code 5 that
// getFormulaText prints as a signed bit field.
bool eCanbusInputAdapter::hasExtendedDataFormats() const
{
    return dataFormatList && dataFormatList->itemCount() > 5;
}

// The table is built on each call from the current pointers. Null can mean an unknown id, but also
// a known member whose entry was not found.
eMemoryMapEntry* eCanbusInputAdapter::inputMember(const wxString& id) const
{
    const std::pair<const char*, eMemoryMapEntry*> members[] = {
        {"name", nameMember},           {"groupId", groupMember},           {"mobIndex", mobIndexMember},
        {"mobOffset", mobOffsetMember}, {"byteOffset", byteOffsetMember},   {"dataFormat", dataFormatMember},
        {"dataEndian", dataEndianMember}, {"bitCount", bitCountMember},     {"bitPosition", bitPositionMember},
        {"multiplier", multiplierMember}, {"divider", dividerMember},       {"offset", offsetMember},
        {"holdPrevious", holdPreviousMember}, {"defaultValue", defaultValueMember},
        {"timeoutValue", timeoutValueMember}, {"decimalPlaces", decimalPlacesMember},
        {"quantity", quantityMember},   {"unit", unitMember},               {"overrideChannel", overrideChannelMember}};
    for (const auto& [name, entry] : members)
        if (id == name)
            return entry;
    return nullptr;
}

namespace {
eCanbusInputDialogFn inputDialog;
} // namespace

// Returns the dialog installed before, so that a caller can put it back later. An empty function
// removes the dialog and brings back the generic one.
eCanbusInputDialogFn installCanbusInputDialog(eCanbusInputDialogFn dialog)
{
    return std::exchange(inputDialog, std::move(dialog));
}

int eCanbusInputAdapter::showItemDialog(bool isNew, int32_t i, const wxString& title)
{
    // The installed dialog gets only indexes within the capacity; everything else goes to the base
    // class.
    if (!inputDialog || !present || i < 0 || i >= int32_t(capacity))
        return eCustomAdapter::showItemDialog(isNew, i, title);
    return inputDialog(*this, isNew, i, title);
}

bool eCanbusInputAdapter::hasChannels(int32_t i) const { return getOverrideChannel(i) == noOperand; }

wxString eCanbusInputAdapter::getName(int32_t i) const
{
    // The stored name of an overriding input is not shown here. Code that needs it must call
    // eCustomAdapter::getName, as findInput does.
    const uint16_t overridden = getOverrideChannel(i);
    if (overridden == noOperand)
        return eCustomAdapter::getName(i);
    return formatOperand(overridden, true);
}

// The offset has two readings. In a compound object it selects a multiplexer value: start 0x10 and
// offset 2 give "m=0x12" and leave the identifier alone. Otherwise it moves the identifier by the
// offset shifted left: identifier 0x600, offset 2 and shift 3 give " +0x10" and frame 0x610, while
// shift 0 gives " +2" and 0x602.
wxString eCanbusInputAdapter::getDetailsText(int32_t i) const
{
    const eCanbusMobAdapter* mobs = messageObjects();
    const uint32_t m = getMobIndex(i);
    // A deleted object leaves 255; an index past the used objects names none either.
    if (!mobs || m >= mobs->getCount())
        return "deleted mob";
    const int32_t mob = int32_t(m);
    const uint32_t offset = uint32_t(readMember(mobOffsetMember, i)) & 0xFF;
    wxString text = mobs->getName(mob);
    uint32_t identifier = mobs->getCanbusId(mob);
    if (mobs->isCompound(mob)) {
        text += wxString::Format(" m=0x%X", unsigned(mobs->getMuxStart(mob) + offset));
    } else {
        const uint32_t shift = mobs->getIdShift(mob);
        const uint32_t shifted = offset << shift;
        identifier += shifted;
        // An object of width 0 gets no offset text, though the identifier printed below still
        // includes the offset.
        if (mobs->getWidth(mob) != 0)
            text += shift != 0 ? wxString::Format(" +0x%X", unsigned(shifted)) : wxString::Format(" +%i", int(offset));
    }
    // The bus is stored from 0 and shown from 1.
    return text + wxString::Format(" (%s @ CAN%i)", formatCanId(identifier), int(mobs->getCanifChannel(mob)) + 1);
}

// Formats 0 to 3 are whole bytes or words with an optional extraction; higher ones address bits
// directly. For example, format 2 at byte 4, big endian, 12 bits from position 2, divider 10 and
// timeout hold reads "at byte 4, u16 be, extract(c12, p2), /10, default set 0, timeout hold",
// followed by decimals and unit if there are any.
wxString eCanbusInputAdapter::getFormulaText(int32_t i) const
{
    const eCanbusInputSettings s = getSettings(i);
    const bool bigEndian = s.dataEndian != 0;
    wxString text;
    if (s.dataFormat <= 3) {
        static const char* const formats[] = {"u8", "s8", "u16", "s16"};
        text = wxString::Format("at byte %i, %s", int(s.byteOffset), formats[s.dataFormat]);
        const int width = s.dataFormat >= 2 ? 16 : 8;
        if (width == 16)
            text += bigEndian ? " be" : " le";
        // The extraction is left out when it covers the full width from position 0, as it then
        // changes nothing.
        if (s.bitCount != width || s.bitPosition != 0)
            text += wxString::Format(", extract(c%i, p%i)", int(s.bitCount), int(s.bitPosition));
    } else {
        text = wxString::Format("at bit %i, ", int(s.bitPosition));
        if (s.dataFormat == 4)
            text += wxString::Format("u%i", int(s.bitCount));
        else if (s.dataFormat == 5)
            text += wxString::Format("s%i", int(s.bitCount));
        else
            text += "??";
        text += bigEndian ? " be" : " le";
    }
    // The settings hold these as unsigned 16-bit values; the casts bring the sign back, so 0xFFFF
    // prints as -1.
    const int multiplier = int16_t(s.multiplier);
    const int divider = int16_t(s.divider);
    const int offset = int16_t(s.offset);
    if (multiplier != 1 || divider != 1 || offset != 0) {
        text += ",";
        if (multiplier != 1)
            text += wxString::Format(" *%i", multiplier);
        if (divider != 1)
            text += wxString::Format(" /%i", divider);
        // A negative offset brings its own minus sign, so only positive ones need the plus in the
        // format.
        if (offset >= 1)
            text += wxString::Format(" +%i", offset);
        else if (offset < 0)
            text += wxString::Format(" %i", offset);
    }
    text += wxString::Format(", default set %i", int(int16_t(s.defaultValue)));
    if (s.holdPrevious)
        text += ", timeout hold";
    else
        text += wxString::Format(", timeout set %i", int(int16_t(s.timeoutValue)));

    int decimals = s.decimalPlaces;
    wxString unit;
    if (s.overrideChannel == noOperand) {
        unit = theUnitTable.getUnit({s.quantity, s.unit});
    } else {
        // An overriding input is shown with the target channel's scaling, not its own. Decimals
        // stay 0 and the unit empty when the top bit is set or the channel number lies outside the
        // log map.
        decimals = 0;
        // A member selector does not change the channel whose scaling is shown.
        const uint32_t channel = s.overrideChannel & 0x3FF;
        if (!(s.overrideChannel & 0x8000) && int64_t(channel) < g_logMap.getChannelCount()) {
            const eLogMapEntry& entry = g_logMap.channel(channel);
            const float d = entry.getDivider();
            decimals = d == 1 ? 0 : d == 10 ? 1 : d == 100 ? 2 : d == 1000 ? 3 : 4;
            unit = entry.getUnit();
        }
    }
    if (decimals != 0) {
        static const char* const scales[] = {"1", "01", "001"};
        text += wxString(", *0") + wxNumberFormatter::GetDecimalSeparator() +
                wxString(decimals >= 1 && decimals <= 3 ? scales[decimals - 1] : "???");
    }
    if (!unit.empty())
        text += ", [" + unit + "]";
    return text;
}

// Takes the limits of the raw field, applies multiplier, divider and offset, clamps to 16 bits and
// then drops the decimal places. An unsigned 16-bit field with neutral scaling reaches 65535, is
// clamped to 32767 and, with one decimal place, gives a maximum of 3276.
eChannelRange eCanbusInputAdapter::getValueRange(int32_t i) const
{
    eChannelRange range;
    const eCanbusInputSettings s = getSettings(i);
    // In 64 bits: bit counts from images reach 255; above 32 they count as 32.
    const uint32_t bits = std::min<uint32_t>(s.bitCount, 32);
    int64_t low = 0;
    int64_t high = 0;
    if (s.dataFormat == 1 || s.dataFormat == 3) {
        // For 8 signed bits high is 128 and low -128; the maximum below uses high - 1, that is
        // 127. The test for 0 bits avoids a shift by a negative count.
        high = int64_t(1) << (bits == 0 ? 0 : bits - 1);
        low = -high;
    } else {
        high = int64_t(1) << bits;
    }
    int64_t d = int16_t(s.divider);
    // A divider of 0 would stop the division below; zero and negative ones count as 1.
    if (d <= 0)
        d = 1;
    const int64_t m = int16_t(s.multiplier);
    const int64_t off = int16_t(s.offset);
    // The clamp has to come before the division by the scale, since the 16-bit limit applies to
    // the stored number and not to the displayed one.
    const int64_t maximum = clampTo16(off + m * (high - 1) / d);
    const int64_t minimum = clampTo16(off + low * m / d);
    const int64_t scale = powerOfTen(s.decimalPlaces);
    range.minimum = int32_t(minimum / scale);
    range.maximum = int32_t(maximum / scale);
    return range;
}

void eCanbusInputAdapter::updateChannelInfo(int32_t i)
{
    setChannelRangeOf(i, getValueRange(i));
}

// The fallback of 1 for multiplier and divider keeps the scaling neutral when the member cannot be
// read; the message object falls back to 255, none.
eCanbusInputSettings eCanbusInputAdapter::getSettings(int32_t i) const
{
    eCanbusInputSettings s;
    s.mobIndex = uint8_t(readMember(mobIndexMember, i, 255));
    s.mobOffset = uint8_t(readMember(mobOffsetMember, i));
    s.byteOffset = uint8_t(readMember(byteOffsetMember, i));
    s.dataFormat = uint8_t(readMember(dataFormatMember, i));
    s.dataEndian = uint8_t(readMember(dataEndianMember, i));
    s.bitCount = uint8_t(readMember(bitCountMember, i));
    s.bitPosition = uint8_t(readMember(bitPositionMember, i));
    s.multiplier = uint16_t(readMember(multiplierMember, i, 1));
    s.divider = uint16_t(readMember(dividerMember, i, 1));
    s.offset = uint16_t(readMember(offsetMember, i));
    s.holdPrevious = readMember(holdPreviousMember, i) != 0;
    s.defaultValue = uint16_t(readMember(defaultValueMember, i));
    // Before the member existed the default value stood for it.
    s.timeoutValue = timeoutValueMember && timeoutValueMember->type == varTypeConstant
                         ? s.defaultValue
                         : uint16_t(readMember(timeoutValueMember, i));
    s.decimalPlaces = uint8_t(readMember(decimalPlacesMember, i));
    s.quantity = uint8_t(getQuantity(i));
    s.unit = uint8_t(getUnit(i));
    s.overrideChannel = getOverrideChannel(i);
    return s;
}

// Returns the index of the new input, or -1 with no member written when no free element is left.
int32_t eCanbusInputAdapter::addInput(const wxString& name, const eCanbusInputSettings& s)
{
    const int32_t i = takeFreeElement(name);
    if (i < 0)
        return -1;
    writeMember(mobIndexMember, i, s.mobIndex);
    writeMember(mobOffsetMember, i, s.mobOffset);
    writeMember(byteOffsetMember, i, s.byteOffset);
    writeMember(dataFormatMember, i, s.dataFormat);
    writeMember(dataEndianMember, i, s.dataEndian);
    writeMember(bitCountMember, i, s.bitCount);
    writeMember(bitPositionMember, i, s.bitPosition);
    // The casts pass these on as signed numbers: 0xFFFE in the settings is written as -2, and
    // getSettings turns it back into 0xFFFE.
    writeMember(multiplierMember, i, int16_t(s.multiplier));
    writeMember(dividerMember, i, int16_t(s.divider));
    writeMember(offsetMember, i, int16_t(s.offset));
    writeMember(holdPreviousMember, i, s.holdPrevious ? 1 : 0);
    writeMember(defaultValueMember, i, int16_t(s.defaultValue));
    writeMember(timeoutValueMember, i, int16_t(s.timeoutValue));
    writeMember(decimalPlacesMember, i, s.decimalPlaces);
    setQuantity(i, s.quantity);
    setUnit(i, s.unit);
    writeMember(overrideChannelMember, i, s.overrideChannel);
    return i;
}

// Walks the used elements in order, so the lowest index wins among several matches, and returns -1
// when there is none. The message object has to agree in either kind of search.
int32_t eCanbusInputAdapter::findInput(const wxString& name, uint16_t overrideChannel, uint8_t mobIndex) const
{
    const uint32_t count = getCount();
    for (uint32_t k = 0; k < count; k++) {
        const int32_t i = int32_t(k);
        if (getMobIndex(i) != mobIndex)
            continue;
        // By name, "Oil-2" is found when looking for "Oil". The base class name is used because
        // getName would give an overriding input the name of its target.
        if (overrideChannel == noOperand ? matchesNameOrSuffixed(eCustomAdapter::getName(i), name)
                                         : getOverrideChannel(i) == overrideChannel)
            return i;
    }
    return -1;
}
