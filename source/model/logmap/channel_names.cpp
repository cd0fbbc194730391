/*
 * Converts operands both ways between 16-bit codes and the text a user types or reads.
 * parseOperand tries the empty text, then a constant, then the channel names; formatOperand turns
 * a code back into text, and the two row formatters decorate its result. Texts of unlinked
 * channels come from a hash index that is rebuilt when the log map changes, while linked channels
 * are compared one by one with the symbol names the host gives at that moment. Both routes must
 * give the code that a plain scan in channel order would find, so a duplicate name means the
 * lowest channel.
 */
#include "model/logmap/channel_names.h"

#include "model/logmap/channel_name_index.h"
#include "model/logmap/log_map.h"
#include "model/logmap/log_map_host.h"
#include "core/number_strings.h"
#include "foundation/unit_table.h"

#include <algorithm>
#include <vector>

namespace {

// The largest 15-bit two's complement value. The negative side stops at -16383 too, because -16384
// would encode as 0xC000, which is invalidOperand.
constexpr int maxConstant = 16383;
// Leading zeros and a "0x" prefix count: the device tools accept no longer constant texts.
constexpr size_t maxConstantLength = 9;
// Member values are four bits of the code.
constexpr int memberValueLimit = 16;

// Symbol name of a linked channel; empty for an unlinked one.
wxString linkedName(const eLogMapEntry& entry)
{
    return entry.linkedSymbol == 0xFFFF ? wxString() : theLogMapHost().getSymbolName(entry.linkedSymbol);
}

// Bit 14 is the sign of the 15-bit value: 0xFFFB leaves 0x7FFB = 32763, less 0x8000 = -5, while
// 0xBFFF stays 16383.
int signExtendConstant(eOperandCode code)
{
    int value = code & 0x7FFF;
    if (value & 0x4000)
        value -= 0x8000;
    return value;
}

// The 0x10 becomes the member flag in bit 14, so channel 5 with value 3 gives 0x4C05. Values must
// pass isMemberValue first: 16 would vanish in the flag, and a negative one would set the constant
// bit.
eOperandCode memberCode(int channel, int value) { return eOperandCode(channel | ((value | 0x10) << 10)); }

bool isMemberValue(int value) { return value >= 0 && value < memberValueLimit; }

// True when text is base + "." + member.
bool isMemberText(const wxString& text, const wxString& base, const wxString& member)
{
    const size_t length = base.length();
    // The length test comes first because it proves that text[length] exists. Comparing in place
    // saves building a joined string for each enumeration item.
    return text.length() == length + 1 + member.length() && text[length] == '.' && text.StartsWith(base) &&
           text.compare(length + 1, wxString::npos, member) == 0;
}

// Text of a constant when it is one (digits or "0x" and hex digits); false when it is no number.
// Sets code, or the range error.
bool parseConstant(const wxString& digits, const wxString& text, bool negative, eOperandCode& code, wxString& error)
{
    // A false result leaves code and error untouched, so parseOperand can go on to the channel
    // names.
    if (digits.empty() || !isNumberString(digits))
        return false;
    // At most nine characters, so the value fits 32 bits before it is compared.
    const int value = digits.length() <= maxConstantLength ? parseNumberString(digits) : maxConstant + 1;
    if (value < 0 || value > maxConstant) {
        error = wxString::Format("Constant '%s' is outside of valid range [-16383..16383].", text);
        code = invalidOperand;
        return true;
    }
    // The mask cuts the sign down to 15 bits: -5 becomes 0xFFFB, and both "0" and "-0" become
    // 0x8000.
    code = eOperandCode(0x8000 | ((negative ? -value : value) & 0x7FFF));
    return true;
}

// Tests one unlinked channel without the index. Its rules must match eUnlinkedNames::build, or a
// map over the budget would resolve texts differently from a map within it.
eOperandCode findUnlinked(const wxString& text, int channel, const eLogMapEntry& entry)
{
    if (text == entry.name)
        return eOperandCode(channel);
    if (entry.paramList < 0 || entry.paramList >= g_logMap.paramlists.getCount())
        return invalidOperand;
    const size_t length = entry.name.length();
    if (text.length() <= length || text[length] != '.' || !text.StartsWith(entry.name))
        return invalidOperand;
    const eParamList& list = g_logMap.paramlists[entry.paramList];
    const wxString member = text.Mid(length + 1);
    for (int i = 0; i < list.values.getCount(); ++i) {
        // A value without a text has an empty name, so the channel name with a bare "." after it
        // selects that value.
        const wxString itemName = i < list.texts.getCount() ? list.texts[i] : wxString();
        if (member == itemName && isMemberValue(list.values[i]))
            return memberCode(channel, list.values[i]);
    }
    return invalidOperand;
}

// Compares with the names as they are now. The prefix test on the symbol alone rejects a foreign
// text before the suffix is joined on.
eOperandCode findLinked(const wxString& text, int channel, const eLogMapEntry& entry)
{
    const wxString symbol = linkedName(entry);
    if (symbol.empty() || !text.StartsWith(symbol))
        return invalidOperand;
    const wxString base = symbol + entry.suffix;
    if (text == base)
        return eOperandCode(channel);
    // Only enumeration channels have members. The length test must stay ahead of the character
    // test, which would otherwise read past the end of the text.
    if (entry.getQuantity() != eUnitTable::enumerationQuantity || text.length() <= base.length() ||
        text[base.length()] != '.' || !text.StartsWith(base))
        return invalidOperand;
    eLogMapHost& host = theLogMapHost();
    const int enumeration = entry.getUnitIndex();
    const int count = host.getItemCountAt(enumeration);
    for (int i = 0; i < count; ++i) {
        const int value = host.getEnumerationItemValue(i, enumeration);
        if (isMemberValue(value) && isMemberText(text, base, host.getItemTextAt(i, enumeration)))
            return memberCode(channel, value);
    }
    return invalidOperand;
}

// The texts of unlinked channels and their paramlist members depend on the log map alone, so
// they are indexed once per load (first code of each text, as the scan in channel order finds
// it). Linked channels take their names from the memory map, which changes with every rename:
// those are always read.
class eUnlinkedNames {
public:
    // False when the map's candidates exceed the budget; the caller scans then.
    bool refresh()
    {
        const eLogMapEntry* first = g_logMap.entries.begin();
        const int count = std::min(g_logMap.getChannelCount(), logMapChannelCount);
        // The revision changes with each rebuildIndex; the storage address and the counts also
        // catch entries or lists that were replaced or resized without one.
        if (built && revision == g_logMap.revision && entries == first && channelCount == count &&
            listCount == g_logMap.paramlists.getCount())
            return usable;
        // The key is stored even when build fails, so an oversized map is not tried again on each
        // lookup.
        built = true;
        revision = g_logMap.revision;
        entries = first;
        channelCount = count;
        listCount = g_logMap.paramlists.getCount();
        usable = build();
        return usable;
    }
    // Meaningful only after refresh returned true; a refused build leaves the index empty.
    eOperandCode find(const wxString& text) const { return codes.find(text, invalidOperand); }
    // Ascending channel numbers, because build walks the channels in order; findChannelOperand
    // relies on it to stop early.
    const std::vector<uint16_t>& linkedChannels() const { return linked; }

private:
    // Far above what the shipped maps hold; keeps a hostile map's index within a few MB.
    static constexpr size_t candidateBudget = 1 << 16;

    bool build()
    {
        codes.clear();
        linked.clear();
        size_t candidates = 0;
        for (int c = 0; c < channelCount; ++c) {
            const eLogMapEntry& entry = g_logMap.entries[c];
            if (entry.linkedSymbol != 0xFFFF) {
                linked.push_back(uint16_t(c));
                continue;
            }
            codes.add(entry.name, eOperandCode(c));
            if (entry.paramList < 0 || entry.paramList >= listCount)
                continue;
            const eParamList& list = g_logMap.paramlists[entry.paramList];
            // Counted before any member text is built, with one more for the channel name. 1024
            // channels sharing a list of 64 values would need 66560 candidates, so that build
            // stops at the 1009th channel.
            candidates += size_t(list.values.getCount()) + 1;
            if (candidates > candidateBudget) {
                codes.clear();
                linked.clear();
                return false;
            }
            for (int i = 0; i < list.values.getCount(); ++i)
                if (isMemberValue(list.values[i]))
                    codes.add(entry.name + "." + (i < list.texts.getCount() ? list.texts[i] : wxString()),
                              memberCode(c, list.values[i]));
        }
        return true;
    }

    bool built = false;
    bool usable = false;
    uint32_t revision = 0;
    const eLogMapEntry* entries = nullptr;
    int channelCount = 0;
    int listCount = 0;
    eChannelNameIndex codes;
    std::vector<uint16_t> linked;
};

eUnlinkedNames unlinkedNames;

eOperandCode findChannelOperand(const wxString& text)
{
    const int count = std::min(g_logMap.getChannelCount(), logMapChannelCount);
    if (!unlinkedNames.refresh()) {
        for (int c = 0; c < count; ++c) {
            const eLogMapEntry& entry = g_logMap.entries[c];
            const eOperandCode code =
                entry.linkedSymbol == 0xFFFF ? findUnlinked(text, c, entry) : findLinked(text, c, entry);
            if (code != invalidOperand)
                return code;
        }
        return invalidOperand;
    }
    // One result may still be beaten: a linked channel with a lower number has precedence over an
    // unlinked match.
    const eOperandCode unlinked = unlinkedNames.find(text);
    // A linked channel before the unlinked match comes first.
    const int limit = unlinked == invalidOperand ? count : (unlinked & 0x3FF);
    // For a match of 0x4C05 the mask gives channel 5, so only linked channels 0 to 4 are tried.
    // Without a match the limit is the channel count.
    for (uint16_t c : unlinkedNames.linkedChannels()) {
        if (c >= limit)
            break;
        const eOperandCode code = findLinked(text, c, g_logMap.entries[c]);
        if (code != invalidOperand)
            return code;
    }
    return unlinked;
}

} // namespace

// An unlinked channel shows its user name here, whereas formatOperand writes the name that
// parseOperand looks up. The two texts are not interchangeable.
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
    if (code & 0x8000)
        return wxString::Format("%i", signExtendConstant(code));
    // Must come before the channel lookup, since 2 read as a channel number would name channel 2.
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
    if (code & 0x4000) {
        // Stays "?" when the channel is no enumeration or no item has the value.
        wxString member = "?";
        if (entry.getQuantity() == eUnitTable::enumerationQuantity) {
            eLogMapHost& host = theLogMapHost();
            const int enumeration = entry.getUnitIndex();
            // The mask drops the member flag: 0x4C05 shifted by 10 is 0x13, which leaves 3.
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

eOperandCode parseOperand(const wxString& text, wxString& error)
{
    error.clear();
    if (text.empty())
        return noOperand;
    eOperandCode code = invalidOperand;
    if (text[0] == '-') {
        // A "-" never starts a channel name.
        if (parseConstant(text.Mid(1), text, true, code, error))
            return code;
        error = wxString::Format("Value '%s' is not valid negative constant.", text);
        return invalidOperand;
    }
    // Numbers are tried before names, so a text that reads as a number does not reach the channel
    // search. One out of range also ends here, with invalidOperand and its own error text.
    if (parseConstant(text, text, false, code, error))
        return code;
    code = findChannelOperand(text);
    if (code == invalidOperand)
        error = wxString::Format("Channel '%s' not found.", text);
    return code;
}

// Saturates before encoding, because the 15-bit mask would wrap larger values: 16384 would turn
// into 0xC000.
eOperandCode encodeConstantOperand(const eLogMapEntry& channel, float physical)
{
    const int raw = channel.toRaw(double(physical));
    // 0xC001 decodes to -16383 and 0xBFFF to 16383, the two ends of the constant range.
    if (raw < -maxConstant)
        return 0xC001;
    if (raw > maxConstant)
        return 0xBFFF;
    return eOperandCode(0x8000 | (raw & 0x7FFF));
}

float operandToPhysical(const eLogMapEntry& channel, eOperandCode code, float fallback)
{
    // Channels, members and noOperand have bit 15 clear and take the fallback.
    if (!(code & 0x8000))
        return fallback;
    return float(channel.toPhysical(signExtendConstant(code)));
}

bool operandIsScaled(eOperandCode code)
{
    if (code & 0x8000)
        return false;
    const eLogMapEntry& entry = g_logMap.channel(code & 0x3FF);
    // Any one of the three makes the raw number differ from the physical one, which is what the
    // "raw " mark tells the reader.
    return entry.getDivider() != 1.0f || entry.multiplier != 1 || entry.offsetValue != 0;
}

wxString formatNumberOperand(eOperandCode code, const wxString& noneText, uint8_t multiplierCode)
{
    wxString text = code == noOperand ? noneText : formatOperand(code, true);
    if (multiplierCode == 0 && operandIsScaled(code))
        text = "raw " + text;
    // Code 1 adds nothing; the power of ten starts at code 2, and codes above 4 read as 1000 too.
    if (multiplierCode >= 2)
        text += wxString::Format("_*%i", multiplierCode == 2 ? 10 : multiplierCode == 3 ? 100 : 1000);
    return text;
}

wxString formatOperandWithFactor(eOperandCode code, uint16_t factor)
{
    wxString text = code == noOperand ? wxString("0") : formatOperand(code, true);
    if (factor == 0 && operandIsScaled(code))
        text = "raw " + text;
    // Here the factor is the number itself, not a code: 2 gives "_*2", and 1 leaves the text
    // plain.
    if (factor >= 2)
        text += wxString::Format("_*%i", int(factor));
    return text;
}
