/*
 * Turns an XML description of logged variables into tables of units, prefixes, groups and
 * variables, and these into a checksum and a compact byte buffer; it can also rebuild the tables
 * from such a buffer. load runs parseVariables, computeLayoutCrc and buildBuffer in that order,
 * since the last two need finished tables. A group names its variables by first index and count,
 * and units and prefixes are referred to by index, so entries must keep their positions. The text
 * writers at the end use what the object holds at that moment.
 */
#include "core/log/log_base_map.h"

#include "core/crc16.h"
#include "foundation/generated_file.h"
#include "foundation/number_functions.h"
#include "foundation/string_functions.h"
#include "foundation/trace.h"

#include <wx/log.h>
#include <wx/xml/xml.h>

#include <cstring>

// Indexed by the low four bits of a type. Entries 8 to 15 are fillers, so that each value of those
// bits stays inside the array.
const char* const g_logVariableTypeNames[logVariableTypeCount] = {
    "u8", "s8", "u16", "s16", "bool", "u32", "s32", "u8x16", "??", "??", "??", "??", "??", "??", "??", "??"};
// Default gauge limits by type code. buildBuffer leaves out a limit equal to the entry here and
// parseBuffer fills it in again, so writer and reader need the same values.
const int32_t g_logVariableTypeMin[logVariableTypeCount] = {
    0, -128, 0, -32768, 0, INT32_MIN, INT32_MIN, 0, 0, 0, 0, 0, 0, 0, 0, 0};
const int32_t g_logVariableTypeMax[logVariableTypeCount] = {
    255, 127, 65535, 32767, 1, INT32_MAX, INT32_MAX, 255, 0, 0, 0, 0, 0, 0, 0, 0};

// The match is exact and the first one wins. An unknown name gives 0xFF, whose low four bits are
// 15, so masking it still leads to a filler entry.
uint8_t findLogVariableType(const wxString& name)
{
    for (int i = 0; i < logVariableTypeCount; ++i)
        if (name == g_logVariableTypeNames[i])
            return uint8_t(i);
    return 0xFF;
}

// The mask drops the array bit 0x10, so an array has the class of its elements. Codes 7 to 15, and
// with them the unknown type 0xFF, count as 128.
int logVariableWidthClass(uint8_t type)
{
    switch (type & 0x0F) {
    case 0: case 1: case 4: return 8;
    case 2: case 3: return 16;
    case 5: case 6: return 32;
    default: return 128;
    }
}

// Writes the first ten bytes only. Bytes 2 and 3 start as zero; buildBuffer puts the length there,
// high byte first.
void initBufferHeader(uint8_t* buffer, uint8_t kind)
{
    const uint8_t header[10] = {kind, 0x02, 0x00, 0x00, 0x00, 0x19, 0x01, 0xD6, 0x00, 0x00};
    memcpy(buffer, header, sizeof header);
}

namespace {

// Copies the 8-bit form of a text into a fixed field, zero-filled, cut to the field.
void copyField(char* field, size_t width, const wxString& text)
{
    const std::string bytes = bytesFromString(text);
    memset(field, 0, width);
    memcpy(field, bytes.data(), std::min(width, bytes.size()));
}

// A field filled to its full width has no closing zero, so the search has to stop at the width.
size_t fieldLength(const char* field, size_t width) { return strnlen(field, width); }

// A bounded byte writer; once full it writes nothing more and remembers the overflow.
struct eByteWriter {
    uint8_t* out;
    size_t capacity;
    size_t pos = 0;
    bool overflow = false;

    void u8(uint8_t v)
    {
        // The other write methods all go through u8, which makes this the one bounds check.
        if (pos >= capacity) {
            overflow = true;
            return;
        }
        out[pos++] = v;
    }
    void u16be(uint16_t v) { u8(uint8_t(v >> 8)); u8(uint8_t(v)); }
    void u16le(uint16_t v) { u8(uint8_t(v)); u8(uint8_t(v >> 8)); }
    // Text and zero byte, or limit bytes without zero when the text fills them.
    void text(const char* bytes, size_t length, size_t limit)
    {
        // With a limit of 4, 'abc' takes four bytes including its zero, and 'abcd' takes four
        // bytes without one. The reader's text method ends by the same two conditions.
        const size_t n = std::min(length, limit);
        for (size_t i = 0; i < n; ++i)
            u8(uint8_t(bytes[i]));
        if (n < limit)
            u8(0);
    }
};

// A bounded byte reader; reading past the end gives zeros and marks the read short.
struct eByteReader {
    const uint8_t* in;
    size_t length;
    size_t pos = 0;
    bool shortRead = false;

    uint8_t u8()
    {
        if (pos >= length) {
            shortRead = true;
            return 0;
        }
        return in[pos++];
    }
    // The first byte is read in a statement of its own, because the operands of | have no fixed
    // order of evaluation.
    uint16_t u16be() { const uint8_t hi = u8(); return uint16_t(hi << 8 | u8()); }
    uint16_t u16le() { const uint8_t lo = u8(); return uint16_t(u8() << 8 | lo); }
    // Up to a zero byte or limit bytes.
    std::string text(size_t limit)
    {
        std::string s;
        while (s.size() < limit) {
            // A text cut off by the end of the data is returned as far as it goes, with shortRead
            // set.
            if (pos >= length) {
                shortRead = true;
                break;
            }
            const uint8_t c = in[pos++];
            if (c == 0)
                break;
            s.push_back(char(c));
        }
        return s;
    }
};

bool isEightBit(uint8_t type) { return logVariableWidthClass(type) == 8; }

} // namespace

eLogBaseMap::eLogBaseMap() = default;
eLogBaseMap::~eLogBaseMap() = default;

void eLogBaseMap::clearTables()
{
    units.clear();
    prefixes.clear();
    groups.clear();
    variables.clear();
}

// A null node leaves the object as it was. After a refusal only the empty unit and the empty
// prefix remain, and checksum and buffer are still made, so they describe a map without variables.
void eLogBaseMap::load(const wxXmlNode* variablesNode, const LinkResolver& resolveLink)
{
    if (!variablesNode)
        return;
    parseVariables(variablesNode, resolveLink);
    if (!refusal.empty()) {
        clearTables();
        units.add(wxString());
        prefixes.add(wxString());
    }
    computeLayoutCrc();
    buildBuffer();
}

// Keeps the first reason, while each one goes to the trace. A refusal that is not empty also ends
// the loops in parseVariables and parseGroup.
void eLogBaseMap::refuse(const wxString& why)
{
    if (refusal.empty())
        refusal = why;
    tracePrintf("WARNING: log base map: %s\n", bytesFromString(why).c_str());
}

void eLogBaseMap::parseVariables(const wxXmlNode* variablesNode, const LinkResolver& resolveLink)
{
    clearTables();
    refusal.clear();
    // Entry 0 of units and prefixes is the empty text, so unit index 0 means no unit; buildBuffer
    // relies on this when it leaves that index out.
    units.add(wxString());
    prefixes.add(wxString());
    for (const wxXmlNode* child = variablesNode ? variablesNode->GetChildren() : nullptr;
         child && refusal.empty(); child = child->GetNext()) {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        // A 'client' element ends the scan, so groups behind it are not read.
        if (child->GetName() == "group")
            parseGroup(child, resolveLink);
        else if (child->GetName() == "client")
            break;
    }
    // Has to wait for the full table, because the first number of one width class depends on how
    // many elements others have.
    assignChannelNumbers();
}

void eLogBaseMap::parseGroup(const wxXmlNode* groupNode, const LinkResolver& resolveLink)
{
    // Record fields are 8 bits wide: more than 255 groups, prefixes, units, variables of one
    // group or elements of one array cannot be described, and leaving some out would number
    // the later variables differently from the log map: the definition is refused.
    if (groups.getCount() >= 255) {
        refuse("more than 255 groups");
        return;
    }
    const wxString name = groupNode->GetAttribute("name", "");
    const wxString prefix = groupNode->GetAttribute("prefix", "");
    int count = 0;
    for (const wxXmlNode* child = groupNode->GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        // A 'symbol' is a single variable and an 'array' one with a count; other elements are
        // passed over and do not count.
        const bool isSymbol = child->GetName() == "symbol";
        if (!isSymbol && child->GetName() != "array")
            continue;
        if (count >= 255) {
            refuse(wxString::Format("group '%s' has more than 255 variables", name));
            return;
        }
        variables.add(parseVariable(child, !isSymbol, resolveLink));
        ++count;
        // parseVariable can refuse because of a unit or an array count. The variable just added
        // needs no removal here, since load clears the tables.
        if (!refusal.empty())
            return;
    }
    int prefixIndex = -1;
    // Groups with equal prefixes share one entry. A new prefix goes to the end, so its index is
    // the count less one.
    for (int i = 0; i < prefixes.getCount(); ++i)
        if (prefixes[i] == prefix) {
            prefixIndex = i;
            break;
        }
    if (prefixIndex < 0) {
        if (prefixes.getCount() >= 255) {
            refuse("more than 255 prefixes");
            return;
        } else {
            prefixes.add(prefix);
            prefixIndex = prefixes.getCount() - 1;
        }
    }
    logBaseGroup group;
    // This group's variables were added right behind those of the earlier groups, so the sum of
    // the earlier counts is its start: after groups of 3 and 5 variables it is 8.
    uint32_t first = 0;
    for (const logBaseGroup& g : groups)
        first += g.variableCount;
    group.firstVariable = uint16_t(first);
    group.variableCount = uint8_t(count);
    group.prefix = uint8_t(prefixIndex);
    copyField(group.name, sizeof group.name, name);
    groups.add(group);
}

// Fills one record from the node's attributes, with a default for each that is missing. It can
// call refuse and still return a record, so the caller has to look at refusal afterwards.
logBaseVariable eLogBaseMap::parseVariable(const wxXmlNode* node, bool isArray, const LinkResolver& resolveLink)
{
    logBaseVariable v;
    memset(v.name, 0, sizeof v.name);
    memset(v.suffix, 0, sizeof v.suffix);
    copyField(v.name, sizeof v.name, node->GetAttribute("name", "undefined variable"));
    v.type = findLogVariableType(node->GetAttribute("type", "unknown type"));
    // An unknown type takes its gauge defaults from entry 15, where both are 0. Its value 0xFF
    // already contains the array bit, so none is added below.
    const uint8_t code = v.type == 0xFF ? 15 : v.type;
    if (isArray && v.type != 0xFF)
        v.type |= 0x10;
    wxString unit = node->GetAttribute("unit", "");
    // The degree sign is put in front of a plain 'C'. Its literal is kept apart from the letter
    // because a hex escape takes in each hex digit that follows, and C is one.
    if (unit == "C")
        unit = wxString::FromUTF8("\xC2\xB0" "C");
    v.unit = findOrAddUnit(unit);
    copyField(v.suffix, sizeof v.suffix, node->GetAttribute("suffix", ""));
    v.divider = uint16_t(parseIntOrDefault(node->GetAttribute("divider", "1"), 1));
    // As in the log map: a multiplier outside 1..65535 is taken as 1.
    const int multiplier = parseIntOrDefault(node->GetAttribute("multiplier", "1"), 1);
    v.multiplier = multiplier >= 1 && multiplier <= 65535 ? uint16_t(multiplier) : 1;
    v.offset = int16_t(parseIntOrDefault(node->GetAttribute("offset", "0"), 0));
    // The cast cuts the default to 16 bits: 65535, the maximum of u16, becomes -1 with the same
    // bits.
    v.gaugeMin = int16_t(parseIntOrDefault(node->GetAttribute("gaugeMin", ""), g_logVariableTypeMin[code]));
    v.gaugeMax = int16_t(parseIntOrDefault(node->GetAttribute("gaugeMax", ""), g_logVariableTypeMax[code]));
    v.precision = uint8_t(parseIntOrDefault(node->GetAttribute("precision", "0"), 0));
    // With radix 16 the stored precision is 7, whatever the precision attribute says.
    if (parseIntOrDefault(node->GetAttribute("radix", ""), 10) == 16)
        v.precision = 7;
    wxString link = node->GetAttribute("link", "");
    if (link.empty()) {
        v.link = 0xFFFF;
    } else {
        // Each '$' becomes '0' before the lookup, so 'a$b' is looked up as 'a0b'. A missing link
        // or resolver gives 0xFFFF, which buildBuffer takes as no link.
        link.Replace("$", "0");
        v.link = resolveLink ? resolveLink(link) : 0xFFFF;
    }
    v.count = 1;
    if (isArray) {
        // An array of no elements (or a count below 1) gives no channels, as in the log map.
        const wxString countText = node->GetAttribute("count", "");
        // A missing count gives 0, one that cannot be read gives 1. Above 255 the whole definition
        // is refused and the record gets 0.
        const int count = countText.empty() ? 0 : parseIntOrDefault(countText, 1);
        if (count > 255)
            refuse(wxString::Format("array '%s' has %i elements, more than 255", node->GetAttribute("name", ""),
                                    count));
        v.count = count > 0 && count <= 255 ? uint8_t(count) : 0;
    }
    // Stays a placeholder until assignChannelNumbers has seen the complete table.
    v.channelNumber = 0xFFFF;
    return v;
}

// Hands out numbers by width class, in table order. 8-bit elements count from 0; from 512 on come
// the 128-bit ones at 8 numbers each, then the 32-bit ones at 2, then the 16-bit ones at 1. One
// u8x16, two u32 and one u16 get 512, then 520 and 522, then 524.
void eLogBaseMap::assignChannelNumbers()
{
    uint32_t n128 = 0, n32 = 0;
    for (const logBaseVariable& v : variables) {
        const int width = logVariableWidthClass(v.type);
        if (width == 128)
            n128 += v.count;
        else if (width == 32)
            n32 += v.count;
    }
    uint16_t next8 = 0;
    uint16_t next128 = 512;
    uint16_t next32 = uint16_t(512 + 8 * n128);
    uint16_t next16 = uint16_t(512 + 8 * n128 + 2 * n32);
    // An array gets the number of its first element, and the counter moves on by all its elements.
    // With a count of 0 it uses up none, so the next variable of its class gets the same number.
    for (logBaseVariable& v : variables) {
        switch (logVariableWidthClass(v.type)) {
        case 8: v.channelNumber = next8; next8 = uint16_t(next8 + v.count); break;
        case 16: v.channelNumber = next16; next16 = uint16_t(next16 + v.count); break;
        case 32: v.channelNumber = next32; next32 = uint16_t(next32 + 2 * v.count); break;
        default: v.channelNumber = next128; next128 = uint16_t(next128 + 8 * v.count); break;
        }
    }
}

// Takes in the number of variables, then for each group its prefix and for each variable type,
// name, link, count and suffix. Group names, units, scaling, gauge limits and precision stay out,
// so changing only those keeps the value. The order of the update calls is part of the result.
void eLogBaseMap::computeLayoutCrc()
{
    eCrc16 crc;
    crc.updateU16(uint16_t(variables.getCount()));
    for (const logBaseGroup& g : groups) {
        if (g.prefix < prefixes.getCount())
            crc.updateString(prefixes[g.prefix]);
        for (uint32_t i = g.firstVariable; i < uint32_t(g.firstVariable) + g.variableCount; ++i) {
            if (i >= uint32_t(variables.getCount()))
                break;
            const logBaseVariable& v = variables[int32_t(i)];
            crc.updateByte(v.type);
            crc.update(v.name, fieldLength(v.name, sizeof v.name) % 256);
            crc.updateU16(v.link);
            crc.updateU16(v.count);
            crc.update(v.suffix, fieldLength(v.suffix, sizeof v.suffix) % 256);
        }
    }
    layoutCrc = crc.value;
}

// Lengths are compared first, so memcmp stays inside the field and 'ab' does not match 'abc'. The
// result points into the table and must not be used after the table is cleared.
const logBaseGroup* eLogBaseMap::findGroup(const char* name) const
{
    const size_t length = strlen(name);
    for (const logBaseGroup& g : groups)
        if (fieldLength(g.name, sizeof g.name) == length && memcmp(g.name, name, length) == 0)
            return &g;
    return nullptr;
}

// A null group gives null, so the result of findGroup can be passed straight in. Only that group's
// run of variables is searched; the same name in another group is not found.
const logBaseVariable* eLogBaseMap::findVariable(const char* name, const logBaseGroup* group) const
{
    if (!group)
        return nullptr;
    const size_t length = strlen(name);
    const uint16_t end = uint16_t(group->firstVariable + group->variableCount);
    for (uint16_t i = group->firstVariable; i != end; ++i) {
        if (i >= variables.getCount())
            break;
        const logBaseVariable& v = variables[i];
        if (fieldLength(v.name, sizeof v.name) == length && memcmp(v.name, name, length) == 0)
            return &v;
    }
    return nullptr;
}

// Returns the index of an equal text or adds the text at the end. When the table is full the
// definition is refused, and the 0 returned stands for the empty unit.
uint8_t eLogBaseMap::findOrAddUnit(const wxString& unit)
{
    for (int i = 0; i < units.getCount(); ++i)
        if (units[i] == unit)
            return uint8_t(i);
    if (units.getCount() >= 255) {
        refuse("more than 255 units");
        return 0;
    }
    units.add(unit);
    return uint8_t(units.getCount() - 1);
}

// The layout is ten header bytes, three counts and a zero, the 16-bit variable count, then units,
// prefixes, groups and variables. parseBuffer reads the fields in the same order, so a change to
// one method needs the same change in the other. False means the tables did not fit.
bool eLogBaseMap::buildBuffer()
{
    eByteWriter w{buffer, sizeof buffer};
    initBufferHeader(buffer, blobKindLogBase);
    w.pos = 10;
    w.u8(uint8_t(units.getCount()));
    w.u8(uint8_t(prefixes.getCount()));
    w.u8(uint8_t(groups.getCount()));
    w.u8(0);
    w.u16be(uint16_t(variables.getCount()));
    for (const wxString& u : units) {
        const std::string b = bytesFromString(u);
        w.text(b.data(), b.size(), 255);
    }
    for (const wxString& p : prefixes) {
        const std::string b = bytesFromString(p);
        w.text(b.data(), b.size(), 255);
    }
    for (const logBaseGroup& g : groups) {
        w.u8(g.variableCount);
        w.u8(g.prefix);
        w.text(g.name, fieldLength(g.name, sizeof g.name), sizeof g.name);
    }
    for (const logBaseVariable& v : variables) {
        const uint8_t code = v.type & 0x0F;
        // Each bit marks a value that differs from its default and therefore follows in the
        // record. A single variable with no bit set takes only its type, the flags and its name.
        uint8_t flags = 0;
        if (v.unit != 0) flags |= 0x01;
        if (v.gaugeMin != g_logVariableTypeMin[code]) flags |= 0x02;
        if (v.gaugeMax != g_logVariableTypeMax[code]) flags |= 0x04;
        if (v.divider != 1) flags |= 0x08;
        if (v.multiplier != 1) flags |= 0x10;
        if (v.offset != 0) flags |= 0x20;
        if (v.link != 0xFFFF) flags |= 0x40;
        if (v.precision != 0) flags |= 0x80;
        w.u8(v.type);
        w.u8(flags);
        if (v.type & 0x10)
            w.u8(v.count);
        if (flags & 0x01)
            w.u8(v.unit);
        // The minimum goes before the maximum. 8-bit types store one byte for each, all wider ones
        // two, even the 32-bit types.
        for (int bit : {0x02, 0x04}) {
            if (!(flags & bit))
                continue;
            const uint16_t value = uint16_t(bit == 0x02 ? v.gaugeMin : v.gaugeMax);
            if (isEightBit(v.type))
                w.u8(uint8_t(value));
            else
                w.u16be(value);
        }
        if (flags & 0x08) w.u16be(v.divider);
        if (flags & 0x10) w.u16be(v.multiplier);
        if (flags & 0x20) w.u16be(uint16_t(v.offset));
        // The link goes out low byte first, unlike the other 16-bit values written here.
        if (flags & 0x40) w.u16le(v.link);
        if (flags & 0x80) w.u8(v.precision);
        // The suffix shares bit 0x40 with the link but comes after the precision, so it cannot be
        // written together with it.
        if (flags & 0x40)
            w.text(v.suffix, fieldLength(v.suffix, sizeof v.suffix), sizeof v.suffix);
        w.text(v.name, fieldLength(v.name, sizeof v.name), sizeof v.name);
    }
    // The writer stopped at the end of the buffer and left a cut-off record, so a header with all
    // counts zero replaces the contents: 10 + 6 = 16 bytes. Byte 2 is already zero, so byte 3
    // alone carries the length.
    if (w.overflow) {
        tracePrintf("WARNING: log base buffer does not fit %d bytes; an empty buffer is used\n", bufferSize);
        memset(buffer, 0, sizeof buffer);
        initBufferHeader(buffer, blobKindLogBase);
        const uint8_t empty[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        memcpy(buffer + 10, empty, 6);
        buffer[3] = 16;
        bufferLength = 16;
        return false;
    }
    const size_t length = w.pos;
    // Rounds up to a multiple of 8: 21 bytes become 24. The header keeps the 21 and bufferLength
    // the 24, and the gap is zeroed so that no old bytes remain in it.
    const size_t padded = (length + 7) / 8 * 8;
    memset(buffer + length, 0, std::min(padded, sizeof buffer) - length);
    // High byte first: a length of 300 is stored as 1 and 44.
    buffer[2] = uint8_t(length >> 8);
    buffer[3] = uint8_t(length);
    bufferLength = uint16_t(padded);
    return true;
}

// The tables are cleared first, so a failed parse replaces the old ones too. On false they hold
// what was read before the data ran out. Input longer than the buffer is cut to its size.
bool eLogBaseMap::parseBuffer(const uint8_t* bytes, uint16_t length)
{
    clearTables();
    const size_t kept = std::min<size_t>(length, sizeof buffer);
    // The object's own buffer may be passed in; zeroing it then would destroy the data about to be
    // read.
    if (bytes != buffer) {
        memset(buffer, 0, sizeof buffer);
        if (bytes && kept)
            memcpy(buffer, bytes, kept);
    }
    bufferLength = uint16_t(kept);
    eByteReader r{buffer, kept};
    r.pos = 10;
    const uint8_t unitCount = r.u8();
    const uint8_t prefixCount = r.u8();
    const uint8_t groupCount = r.u8();
    r.u8();
    const uint16_t variableCount = r.u16be();
    // Without the counts nothing more can be read, and the tables stay empty.
    if (r.shortRead)
        return false;
    for (int i = 0; i < unitCount && !r.shortRead; ++i) {
        const std::string s = r.text(64);
        units.add(stringFromBytes(s.data(), s.size()));
    }
    for (int i = 0; i < prefixCount && !r.shortRead; ++i) {
        const std::string s = r.text(64);
        prefixes.add(stringFromBytes(s.data(), s.size()));
    }
    uint32_t first = 0;
    for (int i = 0; i < groupCount && !r.shortRead; ++i) {
        logBaseGroup g;
        g.variableCount = r.u8();
        g.prefix = r.u8();
        const std::string name = r.text(sizeof g.name);
        memcpy(g.name, name.data(), name.size());
        // The start index is not part of the data; it is rebuilt by adding up the counts of the
        // groups before.
        g.firstVariable = uint16_t(first);
        first += g.variableCount;
        // A record that was cut off is dropped, because its missing fields would have been read as
        // zeros.
        if (!r.shortRead)
            groups.add(g);
    }
    for (uint32_t i = 0; i < variableCount && !r.shortRead; ++i) {
        logBaseVariable v;
        v.type = r.u8();
        const uint8_t code = v.type & 0x0F;
        // The type's defaults are set before the flags are looked at, because a clear bit means
        // that the default applies.
        v.gaugeMin = int16_t(g_logVariableTypeMin[code]);
        v.gaugeMax = int16_t(g_logVariableTypeMax[code]);
        const uint8_t flags = r.u8();
        if (v.type & 0x10)
            v.count = r.u8();
        if (flags & 0x01)
            v.unit = r.u8();
        if (flags & 0x02)
            v.gaugeMin = int16_t(isEightBit(v.type) ? r.u8() : r.u16be());
        if (flags & 0x04)
            v.gaugeMax = int16_t(isEightBit(v.type) ? r.u8() : r.u16be());
        if (flags & 0x08) v.divider = r.u16be();
        if (flags & 0x10) v.multiplier = r.u16be();
        if (flags & 0x20) v.offset = int16_t(r.u16be());
        if (flags & 0x40) v.link = r.u16le();
        if (flags & 0x80) v.precision = r.u8();
        if (flags & 0x40) {
            const std::string suffix = r.text(sizeof v.suffix);
            memcpy(v.suffix, suffix.data(), suffix.size());
        }
        const std::string name = r.text(sizeof v.name);
        memcpy(v.name, name.data(), name.size());
        if (!r.shortRead)
            variables.add(v);
    }
    // The buffer carries no channel numbers. Counting by the same rules as after an XML load gives
    // the same numbers for the same variables.
    assignChannelNumbers();
    if (r.shortRead)
        tracePrintf("WARNING: log base buffer of %u bytes ends before its counts\n", unsigned(length));
    return !r.shortRead;
}

// Lists the padded buffer as a C++ array, 16 values to a line. A value and its comma are filled up
// to four characters, and the last value has no comma.
std::string eLogBaseMap::bufferSourceText() const
{
    std::string out = "#include \"stdafx.h\"\n#include \"logBaseBuffer.h\"\n\n";
    out += wxString::Format("// %i bytes\n", int(bufferLength)).ToStdString();
    out += "uint8_t g_logBaseBuffer[eLOG_BASE_BUFFER_SIZE] __attribute__((section(\".flash\"))) = {\n";
    const int length = std::min<int>(bufferLength, bufferSize);
    char entry[16];
    char cell[16];
    for (int i = 0; i < length; ++i) {
        if (i % 16 == 0)
            out += "\t";
        snprintf(entry, sizeof entry, i + 1 < length ? "%i," : "%i", int(buffer[i]));
        snprintf(cell, sizeof cell, "%-4s", entry);
        out += cell;
        if ((i + 1) % 16 == 0)
            out += "\n";
    }
    // A full last line was already ended inside the loop, so only a partial one needs its line
    // break here.
    if (length % 16 != 0)
        out += "\n";
    out += "};\n\n";
    return out;
}

// The size written here is the bufferLength that bufferSourceText lists its values by, so both
// texts have to be made from the same state of the object.
std::string eLogBaseMap::bufferHeaderText(uint16_t projectCrc) const
{
    std::string out = "#ifndef __logBaseBuffer_h__\n#define __logBaseBuffer_h__\n#pragma once\n\n";
    char line[96];
    snprintf(line, sizeof line, "enum { eLOG_BASE_BUFFER_SIZE = %d };\n\n", int(bufferLength));
    out += line;
    snprintf(line, sizeof line, "#define EXPORTED_LOG_CRC16 0x%04X\n", unsigned(layoutCrc));
    out += line;
    // This line and the next start with comment signs in the generated header, so the project
    // values are there to read but define nothing.
    snprintf(line, sizeof line, "//#define EXPORTED_PROJECT_CRC16 0x%04X\n", unsigned(projectCrc));
    out += line;
    snprintf(line, sizeof line, "//#define EXPORTED_PROJECT_XOR_LOG_CRC16 0x%04X\n", unsigned(projectCrc ^ layoutCrc));
    out += line;
    out += "\nextern uint8_t g_logBaseBuffer[];\n\n#endif\n";
    return out;
}

// Writes out the present buffer, checksum and tables, so load has to come first. The status line
// of a file appears only when writeGeneratedFile returns true.
void eLogBaseMap::create_logBaseBuffer_cpp_h(const wxString& prefix, uint16_t projectCrc)
{
    if (writeGeneratedFile(prefix + "logBaseBuffer.cpp", bufferSourceText()))
        wxLogStatus("File 'logBaseBuffer.cpp' created sucessfully !");
    if (writeGeneratedFile(prefix + "logBaseBuffer.h", bufferHeaderText(projectCrc)))
        wxLogStatus("File 'logBaseBuffer.h' created sucessfully !");
    // The trace file belongs to this thread while it is open, so the listing gets no lines
    // of the communication thread.
    openTraceFile(bytesFromString(prefix + "logBaseBuffer.txt").c_str());
    // The dump prints with tracePrintf, so it has to run between the two openTraceFile calls to
    // land in the listing.
    writeTextDump();
    openTraceFile(nullptr);
}

// Walks the groups and, for each, its run of variables, so a variable that belongs to no group is
// not listed.
void eLogBaseMap::writeTextDump() const
{
    tracePrintf("========================\n");
    for (const logBaseGroup& g : groups) {
        const std::string groupName(g.name, fieldLength(g.name, sizeof g.name));
        // parseBuffer stores prefix and unit indexes as they were read; one beyond its table is
        // printed here as an empty text.
        const std::string prefixText = g.prefix < prefixes.getCount() ? bytesFromString(prefixes[g.prefix]) : "";
        tracePrintf("group '%s', prefix='%s'\n", groupName.c_str(), prefixText.c_str());
        for (uint32_t i = g.firstVariable; i < uint32_t(g.firstVariable) + g.variableCount; ++i) {
            if (i >= uint32_t(variables.getCount()))
                break;
            const logBaseVariable& v = variables[int32_t(i)];
            const std::string name(v.name, fieldLength(v.name, sizeof v.name));
            std::string typeText = g_logVariableTypeNames[v.type & 0x0F];
            if (v.type & 0x10)
                typeText = wxString::Format("%s[%i]", typeText.c_str(), int(v.count)).ToStdString();
            const std::string unitText =
                "[" + (v.unit < units.getCount() ? bytesFromString(units[v.unit]) : std::string()) + "]";
            char line[256];
            // snprintf cuts the line at 255 characters. Gauge limits and offset are printed as
            // unsigned 16-bit numbers, so -128 appears as 65408.
            snprintf(line, sizeof line, "\t%-30s %-15s %-15s min:%7i max:%7i  div:%5i mult:%i ofs:%i", name.c_str(),
                     typeText.c_str(), unitText.c_str(), int(uint16_t(v.gaugeMin)), int(uint16_t(v.gaugeMax)),
                     int(v.divider), int(v.multiplier), int(uint16_t(v.offset)));
            // Goes through '%s' because a name within the line may contain a percent sign.
            tracePrintf("%s", line);
            if (v.link != 0xFFFF) {
                const std::string suffix(v.suffix, fieldLength(v.suffix, sizeof v.suffix));
                tracePrintf(" link:%i suffix:'%s'", int(v.link), suffix.c_str());
            }
            tracePrintf("\n");
        }
        tracePrintf("\n");
    }
    tracePrintf("========================\n");
}
