#pragma once
// Where the attributes of a dashboard element lie in its binary record: slots filled from the
// element's structure definition, and the variable-length members (stringv, gradientv) read
// out of a record through their length bytes.
#include <cstddef>
#include <cstdint>

#include <wx/string.h>

class eEntryStructure;

struct eLayoutSlot {
    uint8_t present = 0;
    uint32_t value = 0;  // the member's offset (or ordinal) when present, else the default
};

eLayoutSlot layoutSlot16(const eEntryStructure* structure, const wxString& member, uint16_t defaultValue);
// A missing member keeps the default in the record's (big-endian) byte order.
eLayoutSlot layoutSlot32(const eEntryStructure* structure, const wxString& member, uint32_t defaultValue);
// The member's ordinal among the variable-length members, bases first.
eLayoutSlot layoutSlotOrdinal(const eEntryStructure* structure, const wxString& member);
// The member's length byte at dataStart - distance + ordinal; 0 when absent or outside the record.
uint8_t variableMemberLength(const uint8_t* record, size_t recordSize, const eLayoutSlot& slot, size_t dataStart,
                             size_t distance);
// Where the member's data start: dataStart plus the lengths of the members before it
// (ordinals above 5 count as 5); dataStart when absent or when a length byte lies outside.
size_t variableMemberData(const uint8_t* record, size_t recordSize, const eLayoutSlot& slot, size_t dataStart,
                          size_t distance);
