/*
 * Reads and writes one table axis directly in the bytes of the tables area: a two-byte word, then
 * big-endian 16-bit bins. attach or initDefaultBins binds the object to a word, and from then on
 * the bin methods work on those bytes, so the axis holds no copy of its bins. The channel number
 * and its record are cached in the object, and setChannel keeps them and the word in step.
 * Physical values pass through the record's offset, multiplier and divider, while the XML texts
 * carry raw numbers, or table and variable names on a switch axis.
 */
#include "model/memorymap/table_axis.h"

#include "model/memorymap/memory_map.h"
#include "model/memorymap/migration_report.h"
#include "core/log/log_store.h"
#include "core/operand_parser.h"
#include "foundation/number_functions.h"

#include <wx/xml/xml.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

bool isSignedChannelType(int32_t type) { return type == varTypeS8 || type == varTypeS12 || type == varTypeS16; }
} // namespace

// A space with another space after it is skipped, so the last one of a run closes the token. A
// trailing space gives an empty last token and an empty text gives one empty token, so the list
// has at least one entry.
eArray<wxString> splitTableTokens(const wxString& text)
{
    eArray<wxString> tokens;
    wxString current;
    const size_t n = text.length();
    for (size_t i = 0; i < n; i++) {
        const wxUniChar c = text[i];
        if (c == ' ') {
            if (i + 1 < n && text[i + 1] == ' ')
                continue;
            tokens.add(current);
            current.clear();
            continue;
        }
        current += c;
    }
    tokens.add(current);
    return tokens;
}

wxString channelText(uint16_t channel)
{
    if (eIOperandParser* parser = theOperandParser())
        return parser->formatOperand(channel, false);
    return decimalText(channel);
}

// A null word marks the axis as absent, but channel and its record then keep their former values.
void eTableAxis::attach(uint8_t* tablesArea, uint8_t* word, uint8_t binCount)
{
    area = tablesArea;
    bins = word;
    count = binCount;
    if (word) {
        channel = uint16_t(((word[0] & 0x7F) << 8) | word[1]);
        // Numbers from 1024 up borrow the record of channel 1; channel itself keeps the number
        // read from the word.
        hasChannelEntry = lookupChannelRecord(channel >= 1024 ? 1u : channel, channelEntry);
    }
}


void eTableAxis::setRawBin(int i, int32_t raw)
{
    if (!bins || i < 0 || i >= count)
        return;
    // Skips the axis word, then two bytes per bin, high byte first. Only the low 16 bits are kept:
    // -1 is stored as FF FF and reads back as -1 or 65535, depending on the sign flag in the word.
    uint8_t* p = bins + 2 + 2 * i;
    p[0] = uint8_t(uint32_t(raw) >> 8);
    p[1] = uint8_t(raw);
}



// Inverse of binValue with the same truncated divider; a multiplier of 0 counts as 1 because it is
// divided by. With divider 10, multiplier 1 and offset 5, the value 17.5 gives (17.5 - 5) * 10 =
// 125.
int32_t eTableAxis::valueToRawBin(double value) const
{
    const double multiplier = hasChannelEntry && channelEntry.multiplier != 0 ? channelEntry.multiplier : 1.0;
    const double offset = hasChannelEntry ? channelEntry.offset : 0.0;
    return memoryMapCodec::roundToRaw((value - offset) * integerDivider() / multiplier);
}

void eTableAxis::setBinFromValue(int i, double value) { setRawBin(i, valueToRawBin(value)); }

// Fits the value to its neighbours before storing it. An end bin that reaches or passes its
// neighbour is put one physical unit away from it, an inner one goes to the midpoint: 25 entered
// between 10 and 20 becomes 15. NaN leaves the bin as it was.
void eTableAxis::setBinValue(int i, double value)
{
    if (i < 0 || i >= count || std::isnan(value))
        return;
    // Stored in an unsigned bin, a raw -1 would read back as 65535.
    if (!isSigned() && value < 0)
        value = 0;
    if (count >= 2) {
        const int last = count - 1;
        if (i == 0) {
            if (value >= binValue(1))
                value = binValue(1) - 1.0;
        } else if (i == last) {
            if (value <= binValue(last - 1))
                value = binValue(last - 1) + 1.0;
        } else if (value <= binValue(i - 1) || value >= binValue(i + 1)) {
            value = (double(binValue(i - 1)) + double(binValue(i + 1))) / 2.0;
        }
    }
    setBinFromValue(i, value);
}

void eTableAxis::setRawBins(const eArray<int32_t>& raw)
{
    for (int i = 0; i < count && i < raw.getCount(); i++)
        setRawBin(i, raw[i]);
}

void eTableAxis::setChannel(uint16_t number)
{
    channel = number;
    // The record has to be current before the word is built, since its type decides the sign flag.
    // The bins keep their bytes, so a changed flag changes how they read.
    hasChannelEntry = lookupChannelRecord(number >= 1024 ? 1u : number, channelEntry);
    if (!bins)
        return;
    // Bit 15 of the word is the sign flag, never part of the number.
    uint16_t word = number & 0x7FFF;
    if (hasChannelEntry && isSignedChannelType(channelEntry.type))
        word |= 0x8000;
    bins[0] = uint8_t(word >> 8);
    bins[1] = uint8_t(word);
}

wxString eTableAxis::getChannelName() const
{
    // A set desc replaces the whole text, unit included.
    if (!desc.empty())
        return desc;
    wxString text = channelText(channel);
    if (hasChannelEntry && !channelEntry.unit.empty())
        text += wxString::Format("[%s]", channelEntry.unit);
    return text;
}

bool eTableAxis::hasScaledChannel() const { return hasChannelEntry && channelEntry.divider != 1.0; }

// Places a bin by its value, 0 for the first and 1 for the last: bins 0, 50 and 200 put the middle
// one at 0.25.
double eTableAxis::binPosition(int i) const
{
    if (count < 2)
        return 0.0;
    const double first = binValue(0);
    const double span = double(binValue(count - 1)) - first;
    if (span == 0.0)
        return 0.0;
    return (double(binValue(i)) - first) / span;
}

// Places the last logged value on a scale where the bins are evenly spaced, whatever their values.
// With bins 0, 100 and 400, the value 250 lies halfway through the second interval and gives 0.75.
// The result is -1 without a channel record and otherwise stays within 0 to 0.995.
double eTableAxis::currentPosition() const
{
    if (!hasChannelEntry)
        return -1.0;
    if (count < 2)
        return 0.0;
    bool valid = false;
    const double v = theLogStore.getLastValue(channel, valid);
    const int last = count - 1;
    if (v <= binValue(0))
        return 0.0;
    if (v >= binValue(last))
        return 0.995;
    for (int i = 0; i < last; i++) {
        const double lo = binValue(i);
        const double hi = binValue(i + 1);
        if (v <= hi) {
            // Equal neighbours would divide by zero, so the lower bin's place is used.
            const double m = hi > lo ? (v - lo) / (hi - lo) : 0.0;
            return (double(i) / last) * (1.0 - m) + m * (double(i + 1) / last);
        }
    }
    // A NaN value ends up here, since every comparison with it fails.
    return 0.995;
}

int32_t eTableAxis::headerOffset() const
{
    if (!bins || !area)
        return -1;
    return int32_t(bins - area);
}

wxString eTableAxis::binsText() const
{
    wxString text;
    for (int i = 0; i < count; i++) {
        if (i)
            text += ' ';
        text += wxString::Format("%i", rawBin(i));
    }
    return text;
}

wxString eTableAxis::switchBinsText() const
{
    wxString text;
    for (int i = 0; i < count; i++) {
        if (i)
            text += ' ';
        // rawBin extends the sign on a signed axis; the cast brings back the 16 stored bits, so
        // bit 15 can be tested.
        const uint16_t bin = uint16_t(rawBin(i));
        wxString item = "unknown";
        if (bin != switchBinUnknown) {
            if (bin & 0x8000) {
                if (const eMemoryMapVarEntry* v = g_memoryMap.findVarByOffset(bin & 0x7FFF))
                    item = v->id;
            } else if (bin < g_memoryMap.tables.getCount()) {
                item = g_memoryMap.tables[bin].id;
            }
        }
        // An empty item would leave two adjacent spaces, which splitTableTokens reads as one
        // separator, and the later bins would shift by one place.
        text += item.empty() ? wxString("unknown") : item;
    }
    return text;
}

// Every bin is written even on failure: a missing or unreadable token stores 0 and makes the
// result false. Surplus tokens are ignored.
bool eTableAxis::parseBins(const wxString& text)
{
    const eArray<wxString> tokens = splitTableTokens(text);
    bool ok = true;
    for (int i = 0; i < count; i++) {
        int value = 0;
        if (i >= tokens.getCount() || !parseInt(tokens[i], value)) {
            value = 0;
            ok = false;
        }
        setRawBin(i, value);
    }
    return ok;
}

// A table name is tried before a variable of "general", so a table wins when both share a name.
// Table 5 is stored as 0x0005, a variable at offset 0x120 as 0x8120. Names that match neither
// become switchBinUnknown and are not reported as a failure.
bool eTableAxis::parseSwitchBins(const wxString& text)
{
    const eArray<wxString> tokens = splitTableTokens(text);
    for (int i = 0; i < count; i++) {
        const wxString token = i < tokens.getCount() ? tokens[i] : wxString();
        int32_t bin = switchBinUnknown;
        const int32_t table = token.empty() ? -1 : g_memoryMap.findTableIndex(token);
        if (table >= 0 && table < 0x8000) {
            bin = table;
        } else if (!token.empty()) {
            const eMemoryMapVarEntry* v = g_memoryMap.getVar("general", token);
            if (v && v->offset >= 0 && v->offset < 0x8000)
                bin = 0x8000 | v->offset;
        }
        setRawBin(i, bin);
    }
    return true;
}

bool eTableAxis::readXml(const wxString& binsText, const wxString& channelName, bool isSwitch,
                         eMigrationReport* report)
{
    // Bins go in before the channel is known; this works because they are raw 16-bit patterns that
    // do not depend on the sign flag.
    const bool binsOk = isSwitch ? parseSwitchBins(binsText) : parseBins(binsText);
    uint16_t code = operandInvalid;
    if (eIOperandParser* parser = theOperandParser()) {
        wxString error;
        code = parser->parseOperand(channelName, error);
    } else {
        int number = 0;
        if (parseInt(channelName, number) && number >= 0 && number < 0xC000)
            code = uint16_t(number);
        else if (channelName.empty())
            code = operandNone;
        else
            code = uint16_t(lookupChannelNumber(channelName));
    }
    // The new bins are already stored at this point; only the channel and the axis word stay as
    // they were.
    if (code == operandInvalid) {
        if (report)
            report->addNote(wxString::Format("Axis channel '%s' not found.", channelName));
        return false;
    }
    setChannel(code);
    return binsOk;
}

wxXmlNode* eTableAxis::toXML(const wxString& elementName, bool isSwitch) const
{
    auto* node = new wxXmlNode(wxXML_ELEMENT_NODE, elementName);
    node->AddAttribute("size", wxString::Format("%i", int(count)));
    node->AddAttribute("signed", isSigned() ? "1" : "0");
    node->AddAttribute("channel", channelText(channel));
    node->AddAttribute("data", isSwitch ? switchBinsText() : binsText());
    return node;
}

// A text that starts with a digit or a minus sign is a raw start and step without a channel:
// "500,250" over four bins gives 500, 750, 1000, 1250. Other texts name a channel whose limits are
// divided evenly, so 0 to 8000 over five bins steps by 2000.
int32_t eTableAxis::initDefaultBins(uint8_t* tablesArea, uint8_t* word, const wxString& text, uint8_t binCount)
{
    area = tablesArea;
    bins = word;
    count = binCount;
    if (!text.empty() && ((text[0] >= '0' && text[0] <= '9') || text[0] == '-')) {
        const std::string narrow = text.ToStdString();
        char* end = nullptr;
        long long start = std::strtoll(narrow.c_str(), &end, 10);
        long long step = 1;
        if (end && *end == ',') {
            char* after = nullptr;
            const long long parsed = std::strtoll(end + 1, &after, 10);
            // A comma with no number after it keeps the step of 1.
            if (after != end + 1)
                step = parsed;
        }
        // Limited to 32 bits each, start plus at most 254 steps cannot overflow the 64-bit sum
        // below.
        start = std::clamp<long long>(start, INT32_MIN, INT32_MAX);
        step = std::clamp<long long>(step, INT32_MIN, INT32_MAX);
        setChannel(axisNoChannel);
        for (int i = 0; i < count; i++)
            setRawBin(i, int32_t(uint32_t(uint64_t(start + int64_t(i) * step))));
    } else {
        int32_t number = text.empty() ? axisNoChannel : lookupChannelNumber(text);
        if (number == noChannelNumber)
            number = axisChannelNotFound;
        setChannel(uint16_t(number));
        const double lo = hasChannelEntry ? channelEntry.lowerLimit : 0.0;
        const double hi = hasChannelEntry ? channelEntry.upperLimit : 0.0;
        // A single bin takes the lower limit, which also avoids dividing by count - 1 = 0.
        for (int i = 0; i < count; i++)
            setBinFromValue(i, count < 2 ? lo : lo + (hi - lo) * i / (count - 1));
    }
    return 2 + 2 * int32_t(count);
}
