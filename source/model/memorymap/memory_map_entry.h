#pragma once
// One value of the device configuration image (a variable, a structure field, a table, and
// through the same base a log channel) and the codec that is the only code knowing how each
// type lies in the image. All values are big-endian. A value's first byte is at
// base + displacement + offset: displacement 0 for a top-level variable, the offset of the
// holding variable for a field of a structure instance.
#include "model/memorymap/var_type.h"

#include <wx/string.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

class eParamList;
class wxXmlNode;

class eXmlSink;

class eMemoryMapEntry {
public:
    eMemoryMapEntry() = default;
    eMemoryMapEntry(const eMemoryMapEntry&) = default;
    eMemoryMapEntry& operator=(const eMemoryMapEntry&) = default;
    // Moves keep the texts' storage: a structure's fields are moved as its array grows.
    eMemoryMapEntry(eMemoryMapEntry&&) = default;
    eMemoryMapEntry& operator=(eMemoryMapEntry&&) = default;
    virtual ~eMemoryMapEntry() = default;

    int32_t getSize() const;
    // The codec is inline below: editors, upload preparation and generators call it in loops.
    int32_t getRaw(int32_t displacement = 0) const;
    void setRaw(int32_t value, int32_t displacement = 0);
    // The physical value: raw divided by the divider in force. The record's one virtual
    // operation; no class overrides it (final lets calls be bound directly).
    virtual double getValue(int32_t displacement = 0) const final;
    // Multiplied by the divider in force, rounded half away from zero, saturated to 32 bits;
    // NaN writes nothing.
    void setValue(double value, int32_t displacement = 0);
    bool getBool(int32_t displacement = 0) const;
    void setBool(uint8_t flag, int32_t displacement = 0);
    // Red, green, blue, alpha in storage order; color3 forces alpha 255.
    void setColor(const uint8_t colour[4], int32_t displacement = 0);

    // Texts are ISO-8859-1 bytes in the image whatever the locale.
    wxString getValueString(int32_t displacement = 0) const;
    // The same text into the caller's buffer (at most capacity bytes); bytes before the first zero.
    int32_t getString(char* buffer, int32_t capacity, int32_t displacement = 0) const;
    void setString(const char* bytes, size_t length, int32_t displacement = 0);
    void setString(const wxString& text, int32_t displacement = 0);

    bool isDefault(int32_t displacement = 0) const;
    void clear(int32_t displacement = 0);
    uint8_t* dataPointer(int32_t displacement = 0) const
    {
        return base ? base + (ptrdiff_t(displacement) + offset) : nullptr;
    }

    // Project form: a "variable" element (id, value, type), an "item" element (the value
    // alone), and the value itself on a given element (a structure's fields as children).
    wxXmlNode* toXML(int32_t displacement = 0, int depth = 0) const;
    wxXmlNode* toItemXml(int32_t displacement = 0, int depth = 0) const;
    void writeValueXml(wxXmlNode* element, int32_t displacement = 0, int depth = 0) const;
    // The same written into a sink (the value onto the element open last).
    void writeXml(eXmlSink& sink, int32_t displacement = 0, int depth = 0) const;
    void writeItemXml(eXmlSink& sink, int32_t displacement = 0, int depth = 0) const;
    void writeValueXml(eXmlSink& sink, int32_t displacement = 0, int depth = 0) const;

    const eParamList* getParamList() const;
    wxString getCTypeName() const;
    int32_t alignmentClass() const;
    wxString getDisplayName() const;

    // A basic type, then a structure, then a parameter list of that name; otherwise a
    // warning and the type is kept.
    void setTypeName(const wxString& text);
    void setType(int32_t code) { type = code; }
    void setDecimalPlacesVariableName(const wxString& text) { decimalPlacesVariableName = text; }
    // Channel entries: defaultText (empty, a number or a channel name) into defaultValue.
    void resolveChannelDefault();

    // 1, 10, 100 or 1000 from the decimal-places field, else the divider; 0, NaN or
    // infinite dividers count as 1.
    double dividerInForce(int32_t displacement = 0) const;

    // The codec's own fields first: one cache line in loops over element tables.
    int32_t type = varTypeNone;
    int32_t offset = 0;
    uint8_t* base = nullptr;
    eMemoryMapEntry* decimalPlacesVariable = nullptr;
    double divider = 1.0;
    int32_t defaultValue = 0;
    int32_t min = 0;
    int32_t max = 1;
    int32_t paramList = -1;
    int32_t structure = -1;

    wxString id;
    wxString alias;
    wxString name;
    wxString suffix;
    wxString unit;
    wxString typeName;
    wxString paramListName;
    wxString defaultText;
    uint32_t initMask = 0;
    uint8_t dirty = 0;
    uint8_t hidden = 0;
    uint8_t transient = 0;
    uint8_t readonly = 0;
    uint16_t arrayCount = 0;
    uint8_t radix = 10;
    uint8_t alignBits = 0;
    uint8_t stringvIndex = 0xFF;
    uint8_t drivesDecimals = 0;
    wxString decimalPlacesVariableName;
    uint8_t selectsUnit = 0;
    eMemoryMapEntry* unitOverrideVariable = nullptr;
    eMemoryMapEntry* unitOwner = nullptr;
    wxString maxdpChannelField;
    eMemoryMapEntry* maxdpChannelFieldEntry = nullptr;
    eMemoryMapEntry* maxdpOwner = nullptr;
    wxString minVariableName;
    eMemoryMapEntry* minVariable = nullptr;
    wxString maxVariableName;
    eMemoryMapEntry* maxVariable = nullptr;
    wxString domainVariableName;
    eMemoryMapEntry* domainVariable = nullptr;
    uint32_t color = 0;

private:
    friend class eEntryStructure;
    bool structureIsDefault(int32_t displacement, int depth) const;
    void clearStructure(int32_t displacement, int depth);
};

// One top-level configuration variable or one element of an array variable.
class eMemoryMapVarEntry : public eMemoryMapEntry {
public:
    uint16_t symbol = 0xFFFF;  // its name in the names block; 0xFFFF for none
    uint8_t flags = 0;         // 1: supervisor variable
};

constexpr uint8_t supervisorVariableFlag = 1;

// "%d" of the value without the format machinery: a project writes one for each value.
inline wxString decimalText(int64_t value)
{
    wxChar digits[24];
    wxChar* const end = digits + 24;
    wxChar* p = end;
    uint64_t v = value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
    do {
        *--p = wxChar('0' + v % 10);
        v /= 10;
    } while (v);
    if (value < 0)
        *--p = wxT('-');
    return wxString(p, size_t(end - p));
}

namespace memoryMapCodec {
inline int32_t read16(const uint8_t* p) { return (int32_t(p[0]) << 8) | p[1]; }
inline uint32_t read32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
inline void write16(uint8_t* p, int32_t v)
{
    p[0] = uint8_t(uint32_t(v) >> 8);
    p[1] = uint8_t(v);
}
inline void write32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}
// Rounded half away from zero (the sign test on the value), saturated to 32 bits; NaN gives 0.
inline int32_t roundToRaw(double value)
{
    const double r = value >= 0 ? value + 0.5 : value - 0.5;
    if (r >= 2147483647.0)
        return INT32_MAX;
    if (r <= -2147483648.0)
        return INT32_MIN;
    return r == r ? int32_t(r) : 0;  // the conversion truncates toward zero
}
// A divider of 0, NaN or infinity counts as 1.
inline double usableDivider(double divider)
{
    return divider == 0.0 || !std::isfinite(divider) ? 1.0 : divider;
}
} // namespace memoryMapCodec

inline int32_t eMemoryMapEntry::getRaw(int32_t displacement) const
{
    if (type == varTypeConstant)
        return defaultValue;
    // Types without storage fall to the default: no size test on this path.
    const uint8_t* p = dataPointer(displacement);
    if (!p)
        return 0;
    switch (type) {
    case varTypeU8:
    case varTypeParamList8:
    case varTypeTexture:
        return p[0];
    case varTypeS8:
        return int8_t(p[0]);
    case varTypeU12:
    case varTypeU16:
    case varTypeChannel:
    case varTypeParamList16:
    case varTypeCanbusId16:
        return memoryMapCodec::read16(p);
    case varTypeS12:
    case varTypeS16:
        return int16_t(memoryMapCodec::read16(p));
    case varTypeU32:
    case varTypeS32:
    case varTypeCanbusId32:
        return int32_t(memoryMapCodec::read32(p));
    case varTypePercent7:
        return p[0] * 100 / 127;
    case varTypeBool:
        return p[0] != 0 ? 1 : 0;
    case varTypeColor3:
        return int32_t((memoryMapCodec::read32(p) & 0xFFFFFF00u) | 0xFFu);
    case varTypeColor4:
        return int32_t(memoryMapCodec::read32(p));
    default:
        return 0;
    }
}

inline void eMemoryMapEntry::setRaw(int32_t value, int32_t displacement)
{
    uint8_t* p = dataPointer(displacement);
    if (!p)
        return;
    switch (type) {
    case varTypeU8:
    case varTypeParamList8:
    case varTypeTexture:
        p[0] = uint8_t(std::clamp<int32_t>(value, 0, 255));
        break;
    case varTypeS8:
        p[0] = uint8_t(int8_t(std::clamp<int32_t>(value, -128, 127)));
        break;
    case varTypeU12:
    case varTypeS12:
    case varTypeU16:
    case varTypeS16:
    case varTypeChannel:
    case varTypeParamList16:
    case varTypeCanbusId16:
        memoryMapCodec::write16(p, value);
        break;
    case varTypeU32:
    case varTypeS32:
    case varTypeColor4:
    case varTypeCanbusId32:
        memoryMapCodec::write32(p, uint32_t(value));
        break;
    case varTypeColor3:
        memoryMapCodec::write32(p, uint32_t(value) | 0xFFu);
        break;
    case varTypeBool:
        p[0] = value != 0 ? 1 : 0;
        break;
    case varTypePercent7: {
        // The inverse of the read, rounded up, so that 0..100 reads back unchanged.
        const int64_t scaled = (int64_t(std::clamp<int32_t>(value, 0, 100)) * 127 + 99) / 100;
        p[0] = uint8_t(std::min<int64_t>(scaled, 127));
        break;
    }
    default:
        break;
    }
}

inline double eMemoryMapEntry::dividerInForce(int32_t displacement) const
{
    if (decimalPlacesVariable) {
        static const double powers[4] = {1.0, 10.0, 100.0, 1000.0};
        return powers[std::clamp<int32_t>(decimalPlacesVariable->getRaw(displacement), 0, 3)];
    }
    return memoryMapCodec::usableDivider(divider);
}

inline double eMemoryMapEntry::getValue(int32_t displacement) const
{
    return double(getRaw(displacement)) / dividerInForce(displacement);
}

inline void eMemoryMapEntry::setValue(double value, int32_t displacement)
{
    if (std::isnan(value))
        return;
    setRaw(memoryMapCodec::roundToRaw(value * dividerInForce(displacement)), displacement);
}
