#pragma once
// A structure type of the definition: its fields as entries (offsets relative to the start
// of an instance), its size and its base structure. Field placement and reference
// resolution come with the structure definitions.
#include "application/memorymap/memory_map_entry.h"
#include "foundation/array.h"

#include <wx/string.h>

#include <cstdint>

class eEntryStructure {
public:
    // The base structure in the memory map's list, null when none.
    const eEntryStructure* getBase() const;
    // The field with that id here or in the bases, nearest first; null when absent.
    const eMemoryMapEntry* findField(const wxString& fieldId) const;
    // Clears every field of this structure and of each base, most derived first.
    void clearFields(int32_t displacement, int depth = 0);
    // Every field of this structure and of its bases at its default.
    bool fieldsAreDefault(int32_t displacement, int depth = 0) const;

    wxString name;
    eArray<eMemoryMapEntry> fields;
    uint16_t size = 0;
    uint16_t fixedSize = 0;
    int32_t base = -1;
    uint8_t needs32BitAlignment = 0;
};

// Structures may hold structures; a chain deeper than this is a faulty definition.
constexpr int maxStructureDepth = 16;
