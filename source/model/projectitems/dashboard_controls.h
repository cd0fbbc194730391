#pragma once
// The controls of all dashboard pages: variable-length records packed page after page into
// one byte area of the configuration image ("dashboardControls0"), which the device reads as
// it stands. A record is its type's fixed part, whose last bytes are the lengths of its
// variable-length fields (stringv, gradientv), then those fields' data, padded to an even
// length. A page's run ends with the record whose flags bit 0 is set; an empty page is one
// base record. Offsets here are byte offsets into the area.
#include "model/memorymap/memory_map_entry.h"

#include <wx/string.h>

#include <algorithm>
#include <cstdint>
#include <vector>

class wxXmlNode;
class eXmlSink;
class eEntryStructure;
class eMemoryMapEntry;
class eMigrationReport;
class ePacketBuffer;

// The firmware numbers control types 0..22; a type has at most five variable-length fields.
constexpr int maxControlTypes = 23;
constexpr int maxControlVariableFields = 5;
// The base control's size when the definitions hold no control types.
constexpr int32_t defaultBaseControlSize = 6;
constexpr uint8_t lastControlFlag = 1;

// Sizes and variable-field counts of the control types for the dashboard code (0 past the
// types found).
extern uint16_t g_controlTypeSizes[maxControlTypes];
extern uint8_t g_controlTypeVariableCounts[maxControlTypes];

struct eControlType {
    eEntryStructure* structure = nullptr;
    uint16_t size = 0;
    uint8_t variableCount = 0;
    // The length bytes of all its variable fields are the fixed part's last bytes.
    uint16_t lengthOffset = 0;
    // Its channel fields and its bases', for the channel walks, and their labels
    // ("<display name>.<field>").
    std::vector<eMemoryMapEntry*> channelFields;
    std::vector<wxString> channelLabels;
};

// A gradient value's text ("1, {{0,FF0000,1}, {100,00FF00,0}}") to its packed data (at most
// 41 bytes; empty without keys); faults are traced and end the key list.
std::vector<uint8_t> parseGradientText(const wxString& text);
// Packed data back to its text; empty data gives an empty text.
wxString formatGradientText(const uint8_t* data, size_t length);

class eDashboardControls {
public:
    // The "eUI" structures of the definitions in definition order (the surplus past 23, or
    // past five variable fields, is traced and not taken), the members the walks read, the
    // published arrays, and the area.
    void bindControls();

    int32_t getControlsCapacity() const { return areaCapacity; }
    // S(0): the size of the base record (an empty page).
    int32_t baseControlSize() const;
    // Bytes of the record at o: its type's fixed size and the lengths its last length bytes
    // give, rounded up to even; a type the table does not hold reads as a base record, and a
    // record never reaches past the area.
    int32_t getControlSize(int32_t o) const;
    // Offset after the run starting at o; a damaged record ends it before itself.
    int32_t getRunEnd(int32_t o) const;
    // Start of page n: the runs of pages 0..n-1. The starts found are kept with the bytes
    // they were read from: a start stays valid while the bytes before it do not change.
    int32_t getControlsSize(int32_t n) const;
    int32_t getPageRunSize(int32_t k) const;

    // The record's fields through the base members (byte 0 type, byte 1 flags without them).
    int32_t getControlType(int32_t o) const;
    uint8_t getControlFlags(int32_t o) const;
    bool isLastControl(int32_t o) const { return (getControlFlags(o) & lastControlFlag) != 0; }
    void initControl(int32_t o, int32_t type);
    void setLastControlFlag(int32_t o);
    void clearLastControlFlag(int32_t o);
    void setControlCount(int32_t o, int32_t n);
    int32_t getControlCount(int32_t o) const;
    void setControlSize(int32_t o, int32_t width, int32_t height);
    void setControlPosition(int32_t o, int32_t x, int32_t y);

    // The run at o as "item" nodes under node; the offset after it.
    int32_t writeControlsXml(wxXmlNode* node, int32_t o, int32_t capacity) const;
    // A "layout" node under parent holding the run at o; the offset after the run.
    int32_t writeLayoutXml(wxXmlNode* parent, int32_t o) const;
    // The same into a sink: the "item" elements, or a "layout" element holding them.
    int32_t writeControlsXml(eXmlSink& sink, int32_t o, int32_t capacity) const;
    int32_t writeLayoutXml(eXmlSink& sink, int32_t o) const;
    // The page's "layout" as records from o on; the offset after the written run.
    int32_t readLayoutXml(wxXmlNode* page, int32_t o, eMigrationReport* report)
    {
        return readLayoutXmlWithin(page, o, areaCapacity, report);
    }
    // The same into a buffer of the caller's (capacity bytes; the editor's scratch copy):
    // controls past its end are left out with a note. The area's first bytes serve as the
    // workspace and get their bytes back. The bytes written; 0 without the area.
    int32_t readLayoutXml(wxXmlNode* page, uint8_t* target, int32_t capacity, eMigrationReport* report);

    // The area's bytes in the working image; null without the area.
    uint8_t* area() const;
    // Image offset of area offset o (member entries read records at it).
    int32_t imageOffset(int32_t o) const { return areaImageOffset + o; }

    std::vector<eControlType> controlTypes;
    int32_t areaVariable = -1;
    int32_t areaImageOffset = 0;
    int32_t areaCapacity = 0;

protected:
    // What the walks read of the record at o, inside the area (o >= 0, o + s0 <= capacity,
    // a the area, s0 the base size): its type byte, flags byte, its type (null when the table
    // does not hold it) and its size as recordSize gives it.
    int32_t typeOf(const uint8_t* a, int32_t o) const
    {
        return typeByte >= 0 ? a[o + typeByte] : typeMember->getRaw(imageOffset(o));
    }
    uint8_t flagsOf(const uint8_t* a, int32_t o) const
    {
        return uint8_t(flagsByte >= 0 ? a[o + flagsByte] : flagsMember->getRaw(imageOffset(o)));
    }
    const eControlType* knownType(int32_t type) const
    {
        return type >= 0 && type < int32_t(controlTypes.size()) ? &controlTypes[size_t(type)] : nullptr;
    }
    int32_t sizeOf(const uint8_t* a, int32_t o, const eControlType* t, int32_t s0) const;

    const eControlType* typeAt(int32_t o) const;
    // Bytes of the record at o (inside the area, o + S(0) <= capacity) of type t (null: unknown).
    int32_t recordSize(int32_t o, const eControlType* t) const;
    // Appends the variable fields of the item at o (fixed part already written); their
    // total length, even; -1 when they would pass the area. Texts keep 255 bytes, noted.
    int32_t readVariableFields(wxXmlNode* item, int32_t o, int32_t limit, const eControlType& type,
                               eMigrationReport* report);
    // readLayoutXml with records ending before limit (at most the area's capacity).
    int32_t readLayoutXmlWithin(wxXmlNode* page, int32_t o, int32_t limit, eMigrationReport* report);
    // A record of a type the definitions lack, or of one without a size, once types are known.
    bool isDamaged(const eControlType* t) const { return !controlTypes.empty() && (!t || t->size == 0); }
    void writeVariableFields(eXmlSink& sink, int32_t o, const eControlType& type) const;

    eMemoryMapEntry* typeMember = nullptr;
    eMemoryMapEntry* flagsMember = nullptr;
    eMemoryMapEntry* posXMember = nullptr;
    eMemoryMapEntry* posYMember = nullptr;
    eMemoryMapEntry* countMember = nullptr;
    eMemoryMapEntry* widthMember = nullptr;
    eMemoryMapEntry* heightMember = nullptr;
    eMemoryMapEntry* groupNameMember = nullptr;
    // Offsets of the type and flags bytes inside a record, -1 where a member reads otherwise.
    int32_t typeByte = 0;
    int32_t flagsByte = 1;

private:
    mutable std::vector<int32_t> pageStarts{0};
    mutable std::vector<uint8_t> startsReadFrom;
};

inline int32_t eDashboardControls::sizeOf(const uint8_t* a, int32_t o, const eControlType* t, int32_t s0) const
{
    const int64_t room = int64_t(areaCapacity) - o;
    // Never shorter than a base record: the type and flags read are the record's own bytes.
    int64_t size = std::max<int64_t>(t ? t->size : 0, s0);
    if (size > room)
        return int32_t(room);
    if (t) {
        const uint8_t* lengths = a + o + t->lengthOffset;
        for (int k = 0; k < t->variableCount; k++)
            size += lengths[k];
    }
    size += size & 1;
    return int32_t(std::min(size, room));
}
