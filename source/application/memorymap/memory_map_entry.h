#pragma once
// One value of the device configuration image (a variable, a structure field, a table, and
// through the same base a log channel) and the codec that is the only code knowing how each
// type lies in the image. All values are big-endian. A value's first byte is at
// base + displacement + offset: displacement 0 for a top-level variable, the offset of the
// holding variable for a field of a structure instance.
#include "application/memorymap/var_type.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>

class eParamList;

class eMemoryMapEntry {
public:
    eMemoryMapEntry() = default;
    eMemoryMapEntry(const eMemoryMapEntry&) = default;
    eMemoryMapEntry& operator=(const eMemoryMapEntry&) = default;
    virtual ~eMemoryMapEntry() = default;

    int32_t getSize() const;
    int32_t getRaw(int32_t displacement = 0) const;
    void setRaw(int32_t value, int32_t displacement = 0);
    // The physical value: raw divided by the divider in force.
    virtual double getValue(int32_t displacement = 0) const;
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
    uint8_t* dataPointer(int32_t displacement = 0) const;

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

    wxString id;
    wxString alias;
    wxString name;
    wxString suffix;
    wxString unit;
    int32_t type = varTypeNone;
    wxString typeName;
    int32_t paramList = -1;
    wxString paramListName;
    int32_t structure = -1;
    int32_t offset = 0;
    double divider = 1.0;
    int32_t defaultValue = 0;
    wxString defaultText;
    int32_t min = 0;
    int32_t max = 1;
    uint8_t* base = nullptr;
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
    eMemoryMapEntry* decimalPlacesVariable = nullptr;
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
