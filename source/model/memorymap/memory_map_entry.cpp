/*
 * Reads, writes, clears and serialises one typed value of the configuration image, with the type
 * code choosing the path. Plain numbers go through the inline codec, fixed texts are copied at
 * dataPointer, and name values live with the symbols of g_memoryMap rather than in the entry's own
 * bytes. A structure value is handed to its eEntryStructure, with displacement plus offset as the
 * displacement of the fields. Structures and parameter lists are held as indexes into g_memoryMap,
 * so both arrays must be filled before setTypeName searches them and keep their order afterwards.
 */
#include "model/memorymap/memory_map_entry.h"

#include "model/memorymap/channel_lookup.h"
#include "model/memorymap/entry_structure.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/param_list.h"
#include "model/memorymap/table_axis.h"
#include "foundation/string_functions.h"
#include "foundation/trace.h"
#include "foundation/xml_sink.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <wx/xml/xml.h>

namespace {
constexpr int32_t maxTextBytes = 64;

// Control bytes and double quotes would break the texts they end up in.
char displayable(uint8_t c) { return (c >= 1 && c <= 31) || c == '"' ? ' ' : char(c); }

// Gives null for an index out of range, including the -1 of an unresolved entry, so callers must
// test the result.
const eEntryStructure* structureAt(int32_t index)
{
    if (index < 0 || index >= g_memoryMap.structures.getCount())
        return nullptr;
    return &g_memoryMap.structures[index];
}

std::string narrow(const wxString& text) { return bytesFromString(text); }
} // namespace

int32_t eMemoryMapEntry::getSize() const
{
    if (type == varTypeStructure) {
        const eEntryStructure* s = structureAt(structure);
        return s ? s->size : 0;
    }
    return varTypeInfo(type).size;
}






// Only constants and bools can be true here; a U8 holding 1 still gives false.
bool eMemoryMapEntry::getBool(int32_t displacement) const
{
    if (type == varTypeConstant)
        return defaultValue != 0;
    if (type == varTypeBool) {
        const uint8_t* p = dataPointer(displacement);
        return p && p[0] != 0;
    }
    return false;
}

void eMemoryMapEntry::setBool(uint8_t flag, int32_t displacement)
{
    if (type != varTypeBool)
        return;
    if (uint8_t* p = dataPointer(displacement))
        p[0] = flag;
}

void eMemoryMapEntry::setColor(const uint8_t colour[4], int32_t displacement)
{
    if (type != varTypeColor3 && type != varTypeColor4)
        return;
    uint8_t* p = dataPointer(displacement);
    if (!p)
        return;
    // Storage order equals big-endian order, so bytes 12 34 56 00 (hex) in a color4 read back
    // through getRaw as 0x12345600. A color3 also occupies four bytes, the last being overwritten
    // below.
    std::memcpy(p, colour, 4);
    if (type == varTypeColor3)
        p[3] = 255;
}

wxString eMemoryMapEntry::getValueString(int32_t displacement) const
{
    char buffer[maxTextBytes];
    const int32_t n = getString(buffer, maxTextBytes, displacement);
    // The length is passed explicitly because a text filling all 64 bytes leaves the buffer
    // without a terminating zero.
    return wxString(buffer, wxCSConv(wxFONTENCODING_ISO8859_1), size_t(n));
}

int32_t eMemoryMapEntry::getString(char* buffer, int32_t capacity, int32_t displacement) const
{
    if (!buffer || capacity <= 0)
        return 0;
    if (type == varTypeName) {
        // The symbol is found from the displacement alone; the entry's own offset plays no part.
        const int32_t symbol = g_memoryMap.symbolOfOffset(displacement);
        const std::string text = symbol >= 0 ? g_memoryMap.getSymbolBytes(symbol) : std::string();
        const int32_t n = std::min<int32_t>({int32_t(text.size()), capacity, maxTextBytes});
        for (int32_t i = 0; i < n; i++)
            buffer[i] = displayable(uint8_t(text[size_t(i)]));
        // The terminator is written only if there is room, so callers rely on the returned count.
        if (n < capacity)
            buffer[n] = 0;
        return n;
    }
    const uint8_t* p = dataPointer(displacement);
    // Without a base the limit is 0 and the result is an empty text. The size bound matters
    // because a text filling its field has no zero byte to stop at.
    const int32_t limit = p ? std::min<int32_t>({getSize(), capacity, maxTextBytes}) : 0;
    int32_t n = 0;
    while (n < limit && p[n] != 0) {
        buffer[n] = displayable(p[n]);
        n++;
    }
    if (n < capacity)
        buffer[n] = 0;
    return n;
}

void eMemoryMapEntry::setString(const char* bytes, size_t length, int32_t displacement)
{
    if (type == varTypeName) {
        const int32_t symbol = g_memoryMap.symbolOfOffset(displacement);
        if (symbol >= 0)
            g_memoryMap.setSymbolName(symbol, bytes, length);
        return;
    }
    if (!isFixedTextType(type))
        return;
    uint8_t* p = dataPointer(displacement);
    if (!p)
        return;
    const size_t size = size_t(getSize());
    // Zeroing the whole field first keeps the tail of a longer old text from showing after a
    // shorter new one. Null bytes therefore clear the field, and text beyond the field size is
    // cut.
    std::memset(p, 0, size);
    if (bytes)
        std::memcpy(p, bytes, std::min(length, size));
}

void eMemoryMapEntry::setString(const wxString& text, int32_t displacement)
{
    const std::string bytes = bytesFromString(text);
    setString(bytes.data(), bytes.size(), displacement);
}

bool eMemoryMapEntry::isDefault(int32_t displacement) const
{
    if (isFixedTextType(type) || type == varTypeName) {
        char first = 0;
        // Texts count as default when empty, whatever defaultValue holds. One byte of capacity is
        // enough to tell: the count is 0 only if there is no first character.
        return getString(&first, 1, displacement) == 0;
    }
    if (type == varTypeStructure)
        return structureIsDefault(displacement, 0);
    return getRaw(displacement) == defaultValue;
}

bool eMemoryMapEntry::structureIsDefault(int32_t displacement, int depth) const
{
    const eEntryStructure* s = structureAt(structure);
    // A structure at displacement 100 with offset 8 has its fields tested at displacement 108, so
    // a field at offset 4 reads byte 112 of the image. The sum is made in 64 bits to avoid signed
    // overflow. An unresolved structure counts as default.
    return !s || s->fieldsAreDefault(int32_t(int64_t(displacement) + offset), depth + 1);
}

void eMemoryMapEntry::clear(int32_t displacement)
{
    if (isFixedTextType(type)) {
        if (uint8_t* p = dataPointer(displacement))
            std::memset(p, 0, size_t(getSize()));
    } else if (type == varTypeStructure) {
        clearStructure(displacement, 0);
    } else if (type == varTypeName) {
        setString("", 0, displacement);
    } else {
        // defaultValue must be storable in the type: 300 in a U8 would be stored as 255, and
        // isDefault would then report false.
        setRaw(defaultValue, displacement);
    }
}

void eMemoryMapEntry::clearStructure(int32_t displacement, int depth)
{
    if (structure < 0 || structure >= g_memoryMap.structures.getCount())
        return;
    g_memoryMap.structures[structure].clearFields(int32_t(int64_t(displacement) + offset), depth + 1);
}

const eParamList* eMemoryMapEntry::getParamList() const
{
    if (paramList < 0 || paramList >= g_memoryMap.paramLists.getCount())
        return nullptr;
    return &g_memoryMap.paramLists[paramList];
}

wxString eMemoryMapEntry::getCTypeName() const
{
    if (type == varTypeStructure) {
        const eEntryStructure* s = structureAt(structure);
        // An unresolved structure falls back to the C name of varTypeNone.
        return s ? s->name : wxString(varTypeInfo(varTypeNone).cTypeName);
    }
    return varTypeInfo(type).cTypeName;
}

int32_t eMemoryMapEntry::alignmentClass() const
{
    if (type == varTypeStructure) {
        const eEntryStructure* s = structureAt(structure);
        return s && s->needs32BitAlignment ? 0 : 2;
    }
    return varTypeInfo(type).placement;
}

wxString eMemoryMapEntry::getDisplayName() const
{
    if (arrayCount != 0 && !id.empty())
        return id.Left(id.length() - 1);
    return id;
}

void eMemoryMapEntry::setTypeName(const wxString& text)
{
    typeName = text;
    // The old links are dropped before the search, so none survives a change of type. If nothing
    // matches, type stays as it was but structure is -1; a former structure entry then has size 0.
    paramList = -1;
    paramListName.clear();
    structure = -1;
    const int32_t basic = varTypeOfName(text);
    if (basic != varTypeNone) {
        type = basic;
        return;
    }
    const int32_t s = g_memoryMap.findStructureIndex(text);
    if (s >= 0) {
        type = varTypeStructure;
        structure = s;
        return;
    }
    const int32_t list = g_memoryMap.findParamListIndex(text);
    if (list >= 0) {
        paramList = list;
        paramListName = text;
        // The list's width fixes the storage: two bytes in the image if wide, else one.
        type = g_memoryMap.paramLists[list].wide ? varTypeParamList16 : varTypeParamList8;
        return;
    }
    reportWarning("Storage '%s' not found.\n", narrow(text).c_str());
}

void eMemoryMapEntry::resolveChannelDefault()
{
    if (type != varTypeChannel)
        return;
    // Must come before the look at the first character below, which needs a non-empty text.
    if (defaultText.empty()) {
        defaultValue = 2;
        return;
    }
    // A leading digit commits the text to being a number; it is not tried as a channel name
    // afterwards. "0x1F" gives 31, "010" gives 10 since the base is fixed, and "12abc" or
    // 2147483648 gives 0. "-5" has no leading digit and is looked up as a name.
    if (defaultText[0] >= '0' && defaultText[0] <= '9') {
        long long number = 0;
        bool ok;
        if (defaultText.StartsWith("0x") || defaultText.StartsWith("0X"))
            ok = defaultText.Mid(2).ToLongLong(&number, 16);
        else
            ok = defaultText.ToLongLong(&number, 10);
        defaultValue = ok && number >= INT32_MIN && number <= INT32_MAX ? int32_t(number) : 0;
        return;
    }
    const int32_t channel = lookupChannelNumber(defaultText);
    if (channel == noChannelNumber) {
        reportWarning("%s: Channel not found '%s'.", narrow(id).c_str(), narrow(defaultText).c_str());
        defaultValue = 3;
        return;
    }
    defaultValue = channel;
}

wxXmlNode* eMemoryMapEntry::toXML(int32_t displacement, int depth) const
{
    eXmlNodeSink sink;
    writeXml(sink, displacement, depth);
    return sink.result();
}

wxXmlNode* eMemoryMapEntry::toItemXml(int32_t displacement, int depth) const
{
    eXmlNodeSink sink;
    writeItemXml(sink, displacement, depth);
    return sink.result();
}

void eMemoryMapEntry::writeValueXml(wxXmlNode* element, int32_t displacement, int depth) const
{
    if (!element)
        return;
    eXmlNodeSink sink(element);
    writeValueXml(sink, displacement, depth);
}

void eMemoryMapEntry::writeXml(eXmlSink& sink, int32_t displacement, int depth) const
{
    sink.open(wxS("variable"));
    sink.attribute(wxS("id"), id);
    // A structure's value is its fields, children that come after every attribute.
    const bool children = type == varTypeStructure;
    // Attributes must be written before the fields open child elements; for other types the order
    // is id, value, type.
    if (children)
        sink.attribute(wxS("type"), typeName);
    writeValueXml(sink, displacement, depth);
    if (!children)
        sink.attribute(wxS("type"), typeName);
    sink.close();
}

void eMemoryMapEntry::writeItemXml(eXmlSink& sink, int32_t displacement, int depth) const
{
    sink.open(wxS("item"));
    writeValueXml(sink, displacement, depth);
    sink.close();
}

void eMemoryMapEntry::writeValueXml(eXmlSink& sink, int32_t displacement, int depth) const
{
    switch (type) {
    case varTypeStructure:
        // The fields become children of the element open last; an unresolved structure adds
        // nothing.
        if (const eEntryStructure* s = structureAt(structure))
            s->writeFields(sink, int32_t(int64_t(displacement) + offset), depth + 1);
        return;
    // These types get no value attribute, so their variable element carries just id and type.
    case varTypeStringv:
    case varTypeGradientv:
    case varTypeCategory:
        return;
    case varTypeChannel:
        sink.attribute(wxS("value"), channelText(uint16_t(getRaw(displacement))));
        return;
    case varTypeColor3:
        // The shift removes the alpha byte: 0x123456FF becomes "123456". It is done unsigned
        // because a red of 0x80 or more makes the raw value negative, and a signed shift would
        // fill the top with ones.
        sink.attribute(wxS("value"), wxString::Format("%06X", unsigned(uint32_t(getRaw(displacement)) >> 8)));
        return;
    case varTypeColor4:
        sink.attribute(wxS("value"), wxString::Format("%08X", unsigned(getRaw(displacement))));
        return;
    case varTypeString8:
    case varTypeString16:
    case varTypeString32:
    case varTypeString64:
    case varTypeName:
        // The text has passed through displayable, so a double quote in the image is written as a
        // space.
        sink.attribute(wxS("value"), getValueString(displacement));
        return;
    default:
        // Writes the raw number, not the physical value: raw 125 with a divider of 10 is written
        // as "125", not 12.5.
        sink.attribute(wxS("value"), decimalText(getRaw(displacement)));
        return;
    }
}
