/*
 * Reads CAN export frames from the memory map and describes them as text. The constructor binds
 * each member once; the getters then read through those pointers and supply a default where a
 * member is missing. Members that older definitions lack are bound to constants, so the text and
 * sum functions need few version checks. Values are numbered 1..8 in the interface and 0..7 in the
 * arrays. The element dialog is a replaceable hook, with the generic dialog as fallback.
 */
#include "model/projectitems/canbus_export_adapter.h"

#include "model/logmap/channel_names.h"
#include "model/memorymap/entry_structure.h"
#include "model/memorymap/memory_map.h"

#include <algorithm>
#include <utility>

wxString formatCanId(uint32_t identifier)
{
    // Bit 29 is a flag and not part of the identifier: 0x20000123 prints as "0x00000123", while
    // 0x123 prints as "0x123".
    if (identifier & (1u << 29))
        return wxString::Format("0x%08X", unsigned(identifier & 0x1FFFFFFFu));
    return wxString::Format("0x%03X", unsigned(identifier & 0x7FFu));
}

uint32_t getExportValueSize(int32_t format)
{
    switch (format) {
    case 0:
    case 4: return 1;
    case 1:
    case 2: return 2;
    default: return 4;
    }
}

eMemoryMapEntry* findNumberedMember(eEntryStructure* structure, const wxString& prefix, int n, uint16_t version,
                                    int32_t constant)
{
    if (!structure)
        return nullptr;
    // Tested before the lookup, so an older definition yields a readable constant instead of null.
    // A version of 0 never takes this branch.
    if (g_memoryMap.definitionVersion < version)
        return g_memoryMap.addConstantEntry(wxString::Format("%s%i", prefix, n), constant);
    // The presence of number 0 decides the numbering: value 1 is then "channel0", otherwise
    // "channel1".
    const bool fromZero = structure->findField(prefix + "0") != nullptr;
    return structure->findField(wxString::Format("%s%i", prefix, fromZero ? n - 1 : n));
}

eCanbusExportAdapter::eCanbusExportAdapter(const wxString& prefix, const wxString& icon)
    : eCustomAdapter("CANbus E&xport", "canbusExports0", "", "", prefix, icon, 0, 255, 0xFFFF)
{
    if (!present || !structure)
        return;
    canbusIdMember = member("canbusID");
    frequencyMember = member("frequency");
    busMember = member("canifChannel");
    // Without a stored length a frame counts as the full 8 bytes.
    dlcMember = structure->findFieldOrConstant("dlc", 82, 8);
    for (int n = 1; n <= 8; n++) {
        formatMembers[n - 1] = findNumberedMember(structure, "format", n, 0, 0);
        channelMembers[n - 1] = findNumberedMember(structure, "channel", n, 0, noOperand);
        multiplierMembers[n - 1] = findNumberedMember(structure, "multiplier", n, 31, 0);
    }
    triggerChannelMember = structure->findFieldOrConstant("triggerChannel", 58, noOperand);
    triggerEdgeMember = structure->findFieldOrConstant("triggerEdge", 58, 1);
    // The first value's list serves all eight; it stays null when that format member is missing.
    if (formatMembers[0])
        formatList = formatMembers[0]->getParamList();
}

uint32_t eCanbusExportAdapter::getCanbusId(int32_t i) const
{
    return uint32_t(readMember(canbusIdMember, i, 0));
}
int32_t eCanbusExportAdapter::getCanifChannel(int32_t i) const { return readMember(busMember, i, 0); }
int32_t eCanbusExportAdapter::getDlc(int32_t i) const { return readMember(dlcMember, i, 8); }
int32_t eCanbusExportAdapter::getFrequency(int32_t i) const { return readMember(frequencyMember, i, 0); }

int32_t eCanbusExportAdapter::getFormat(int32_t i, int n) const
{
    // The range test protects the n - 1 index; a number outside 1..8 reads as the default, as in
    // the two getters below.
    return n >= 1 && n <= 8 ? readMember(formatMembers[n - 1], i, 0) : 0;
}

uint16_t eCanbusExportAdapter::getChannel(int32_t i, int n) const
{
    return n >= 1 && n <= 8 ? uint16_t(readMember(channelMembers[n - 1], i, noOperand)) : noOperand;
}

int32_t eCanbusExportAdapter::getMultiplier(int32_t i, int n) const
{
    return n >= 1 && n <= 8 ? readMember(multiplierMembers[n - 1], i, 0) : 0;
}

uint32_t eCanbusExportAdapter::getBusFrequencySum(uint8_t bus, int32_t skipped) const
{
    uint32_t sum = 0;
    const uint32_t count = getCount();
    // The comparison is made in 64 bits signed, so a negative skipped index matches no element and
    // every frame counts. The bus is 0-based.
    for (uint32_t i = 0; i < count; i++)
        if (int64_t(i) != skipped && uint8_t(getCanifChannel(int32_t(i))) == bus)
            sum += uint16_t(getFrequency(int32_t(i)));
    return sum;
}

wxString eCanbusExportAdapter::getFormulaText(int32_t i) const
{
    const int64_t dlc = getDlc(i);
    if (dlc == 0)
        return "(empty)";
    wxString text;
    int64_t bytes = 0;
    // Stops at the first value that starts at or past the length. With 16-bit values a length of 8
    // lists four; a length of 3 lists two, the second reaching past the end.
    for (int n = 1; n <= 8 && bytes < dlc; n++) {
        if (n > 1)
            text += ", ";
        // Negative multipliers scale nothing in the text, as a factor of 1.
        const int32_t m = getMultiplier(i, n);
        // The cap at 65535 comes before the narrowing, where 65537 would wrap to 1.
        text += formatOperandWithFactor(getChannel(i, n), uint16_t(m < 0 ? 1 : std::min(m, 0xFFFF)));
        bytes += getExportValueSize(getFormat(i, n));
    }
    return text;
}

wxString eCanbusExportAdapter::getDetailsText(int32_t i) const
{
    // The stored bus is 0-based and the text 1-based, so 0 reads "CAN1".
    wxString text = wxString::Format("send %s @ CAN%i, ", formatCanId(getCanbusId(i)), int(getCanifChannel(i)) + 1);
    // The same boundary as the constructor's 82: below it the length is only the constant and is
    // left out.
    if (g_memoryMap.definitionVersion > 81)
        text += wxString::Format("DLC=%i, ", int(getDlc(i)));
    const uint16_t trigger = uint16_t(readMember(triggerChannelMember, i, noOperand));
    // Without a trigger operand the frame is periodic and the text ends with its rate.
    if (trigger == noOperand)
        return text + wxString::Format("%i Hz", int(uint8_t(getFrequency(i))));
    // Code 1 is the rising edge, also the default; every other code reads as falling.
    const bool rising = readMember(triggerEdgeMember, i, 1) == 1;
    return text + wxString::Format("%s.%s", formatOperand(trigger, true), rising ? "rising" : "falling");
}

eMemoryMapEntry* eCanbusExportAdapter::exportMember(const wxString& id) const
{
    const std::pair<const char*, eMemoryMapEntry*> members[] = {
        {"name", nameMember},           {"canifChannel", busMember},          {"canbusID", canbusIdMember},
        {"dlc", dlcMember},             {"frequency", frequencyMember},       {"triggerChannel", triggerChannelMember},
        {"triggerEdge", triggerEdgeMember}};
    for (const auto& [name, entry] : members)
        if (id == name)
            return entry;
    // These ids always count from 1, even where the definition's own fields count from 0:
    // "channel1" returns the member bound to "channel0" there.
    for (int n = 1; n <= 8; n++) {
        if (id == wxString::Format("format%i", n))
            return formatMembers[n - 1];
        if (id == wxString::Format("channel%i", n))
            return channelMembers[n - 1];
        if (id == wxString::Format("multiplier%i", n))
            return multiplierMembers[n - 1];
    }
    return nullptr;
}

namespace {
eCanbusExportDialogFn exportDialog;
} // namespace

eCanbusExportDialogFn installCanbusExportDialog(eCanbusExportDialogFn dialog)
{
    return std::exchange(exportDialog, std::move(dialog));
}

int eCanbusExportAdapter::showItemDialog(bool isNew, int32_t i, const wxString& title)
{
    // The index check keeps the installed dialog from elements beyond the capacity.
    if (!exportDialog || !present || i < 0 || i >= int32_t(capacity))
        return eCustomAdapter::showItemDialog(isNew, i, title);
    return exportDialog(*this, isNew, i, title);
}
