// Channel lookups, stepping across the wide-channel regions, channel choices and the
// settings records of channels.
#include "model/logmap/log_map.h"

#include "model/logmap/channel_names.h"
#include "model/logmap/log_map_host.h"
#include "foundation/number_functions.h"
#include "foundation/string_functions.h"
#include "foundation/unit_table.h"

#include <algorithm>
#include <cstring>

// Relies on nameIndex matching entries; findChannelByScan gives the answer without the index.
uint16_t eLogMap::findChannel(const wxString& fullName) const { return nameIndex.find(fullName, noChannel); }

// Reads the entries directly, so it also works while nameIndex is not up to date. The length is
// compared first to spare most string comparisons, and the first of several equal names wins.
uint16_t eLogMap::findChannelByScan(const wxString& fullName) const
{
    const size_t length = fullName.length();
    for (int i = 0; i < entries.getCount(); ++i) {
        const wxString& name = entries[i].name;
        if (name.length() == length && name == fullName)
            return uint16_t(i);
    }
    return noChannel;
}

// The pointer leads into entries, so it must not be kept across a change of that array.
eLogMapEntry* eLogMap::findEntry(const wxString& fullName)
{
    const uint16_t n = findChannel(fullName);
    return n == noChannel ? nullptr : &entries[n];
}

// The device family decides the prefix, zdx being tested before jqt. Only the remaining case falls
// back to the bare name: "rpm" is tried as "kvq.rpm", then as "rpm".
uint16_t eLogMap::findDeviceChannel(const wxString& name) const
{
    if (g_logMapFamily.zdx)
        return findChannel("zdx." + name);
    if (g_logMapFamily.jqt)
        return findChannel("jqt." + name);
    const uint16_t prefixed = findChannel("kvq." + name);
    return prefixed != noChannel ? prefixed : findChannel(name);
}

uint16_t eLogMap::findChannelBySource(const wxString& linkText, const wxString& suffix) const
{
    // The 0x1F separator keeps pairs apart that would join to the same text, such as "ab" with "c"
    // and "a" with "bc". The index has to be filled with keys built the same way.
    if (!linkText.empty())
        return sourceIndex.find(linkText + wxUniChar(0x1F) + suffix, noChannel);
    // Channels without a link are searched one by one, and the first with this suffix is returned.
    for (int i = 0; i < entries.getCount(); ++i)
        if (entries[i].link.empty() && entries[i].suffix == suffix)
            return uint16_t(i);
    return noChannel;
}

const eLogGroup* eLogMap::findGroup(const wxString& name) const
{
    const int i = findGroupIndex(name);
    return i == noChannel ? nullptr : &groups[i];
}

// Absence is reported as noChannel, not as -1, so callers have to compare with noChannel before
// using the result as an index.
int eLogMap::findGroupIndex(const wxString& name) const
{
    for (int i = 0; i < groups.getCount(); ++i)
        if (groups[i].name == name)
            return i;
    return noChannel;
}

// Membership goes by group name, so this is the lowest-numbered channel carrying that name; a bad
// index or a group without channels gives nullptr.
const eLogMapEntry* eLogMap::firstChannelOfGroup(int groupIndex) const
{
    if (groupIndex < 0 || groupIndex >= groups.getCount())
        return nullptr;
    for (const eLogMapEntry& e : entries)
        if (e.groupName == groups[groupIndex].name)
            return &e;
    return nullptr;
}

bool eLogMap::isListedGroupName(const wxString& name) const
{
    return name == "Debug" || name.empty() || name == "placeholder" || findGroupIndex(name) != noChannel;
}

// Wide channels take several numbers: eight per 128-bit channel from 512 up to limit128End, two
// per 32-bit channel up to limit32End. With limits 528 and 532 the steps are 511, 512, 520, 528,
// 530, 532, 533. The number must be the first of its channel, and the result can lie past the last
// entry, so callers check it.
uint16_t eLogMap::nextChannel(uint16_t number) const
{
    if (number < 512)
        return uint16_t(number + 1);
    if (number < limit128End)
        return uint16_t(number + 8);
    if (number < limit32End)
        return uint16_t(number + 2);
    return uint16_t(number + 1);
}

// Appends to choices without clearing it, and the final sort covers what was there before too. end
// is exclusive and cut to the channel count. A channel whose unit is a bitfield enumeration adds
// one further choice per named bit.
void buildChannelChoices(std::vector<eChannelChoice>& choices, uint16_t first, uint16_t end)
{
    end = uint16_t(std::min<int>(end, g_logMap.getChannelCount()));
    eLogMapHost& host = theLogMapHost();
    for (uint32_t c = first; c < end; ++c) {
        const eLogMapEntry& e = g_logMap.entries[int32_t(c)];
        if (e.groupName == "Debug" || e.userName == "None" || e.name.StartsWith("placeholder") || e.name == "deleted" ||
            e.hidden)
            continue;
        const wxString text = formatOperand(eOperandCode(c), false);
        if (text.empty() || text == ".")
            continue;
        choices.push_back({text, int(c)});
        if (e.getQuantity() != eUnitTable::enumerationQuantity)
            continue;
        const int enumeration = e.getUnitIndex();
        if (!host.isBitfieldAt(enumeration))
            continue;
        const int count = host.getItemCountAt(enumeration);
        for (int k = 0; k < count; ++k) {
            const int v = host.getEnumerationItemValue(k, enumeration);
            // Only bits 0 to 15 fit the four bits the code below has for them; this also drops the
            // -1 for a missing item.
            if (v < 0 || v >= 16)
                continue;
            // The channel sits in the low ten bits, the bit number in bits 10 to 13, and bit 14
            // marks a bit choice: bit 3 of channel 100 gives (19 << 10) | 100 = 19556.
            choices.push_back({text + "." + host.getItemTextAt(k, enumeration), ((v | 0x10) << 10) | int(c)});
        }
    }
    std::stable_sort(choices.begin(), choices.end(), [](const eChannelChoice& a, const eChannelChoice& b) {
        return compareNatural(a.text, b.text) < 0;
    });
}

void eLogMap::getAllChannelSettings(eArray<eLogChannelSettings>& out) const
{
    out.clear();
    for (const eLogMapEntry& e : entries)
        out.add(e.getSettings());
}

// Matches by position, so the array should come from a map with the same channel order. Surplus
// records are ignored, and channels without a record keep their settings.
void eLogMap::setAllChannelSettings(const eArray<eLogChannelSettings>& in)
{
    const int count = std::min(in.getCount(), entries.getCount());
    for (int i = 0; i < count; ++i)
        entries[i].setSettings(in[i]);
}

// Takes count records out at first, closes the gap and fills the freed tail with the first record
// taken out. first and end count from base, end exclusive. In A B C D, first 1 and count 1 give A
// C D B; first 0 and count 2 give C D A A.
void eLogMap::moveChannelSettings(uint16_t first, uint16_t count, uint16_t base, uint16_t end)
{
    // Summed in 32 bits, so that base plus offset cannot wrap round in 16 bits and slip past the
    // range check.
    const uint32_t from = uint32_t(base) + first;
    const uint32_t stop = uint32_t(base) + end;
    // Ranges outside the map (or a count beyond the range) would read or write past it.
    if (count == 0 || stop > uint32_t(entries.getCount()) || from >= stop || uint32_t(count) > stop - from)
        return;
    // Saved before the loop, whose first step may overwrite this record.
    const eLogChannelSettings saved = entries[int32_t(from)].getSettings();
    // Has to run upward: the target lies below the source, so each record is read before it is
    // overwritten.
    for (uint32_t c = from + count; c < stop; ++c)
        entries[int32_t(c - count)].setSettings(entries[int32_t(c)].getSettings());
    for (uint32_t c = stop - count; c < stop; ++c)
        entries[int32_t(c)].setSettings(saved);
}

void eLogMap::swapChannelSettings(uint16_t a, uint16_t b)
{
    if (a >= entries.getCount() || b >= entries.getCount())
        return;
    const eLogChannelSettings sa = entries[a].getSettings();
    entries[a].setSettings(entries[b].getSettings());
    entries[b].setSettings(sa);
}
