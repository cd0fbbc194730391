#pragma once
// A structure type of the definition: its fields as entries (offsets relative to the start
// of an instance), their placement, the named references between them, its size and its
// base structure; and the project form of an instance's fields.
#include "model/memorymap/control_rule.h"
#include "model/memorymap/memory_map_entry.h"
#include "foundation/array.h"

#include <wx/string.h>

#include <cstdint>

class wxXmlNode;
class eXmlSink;
class eMigrationReport;

// A structure may not be larger than the variables area.
constexpr int32_t maxStructureSize = 30720;

class eEntryStructure {
public:
    // Places the fields and resolves their references (after the bases are laid out).
    // False, with nothing placed, when the structure would not fit the variables area.
    bool layout();
    // The base structure in the memory map's list, null when none.
    const eEntryStructure* getBase() const;
    eEntryStructure* getBase();
    // The field with that id here or in the bases, nearest first; null when absent.
    const eMemoryMapEntry* findField(const wxString& fieldId) const;
    eMemoryMapEntry* findField(const wxString& fieldId);
    eMemoryMapEntry* findFieldEntry(const wxString& fieldId) { return findField(fieldId); }
    // Below the loaded configuration version a constant holding the value stands in for
    // a field that newer firmware added.
    eMemoryMapEntry* findFieldOrConstant(const wxString& fieldId, uint16_t version, int32_t value);
    bool hasFieldValue(int32_t type, int32_t raw, int32_t displacement) const;
    // Clears every field of this structure and of each base, most derived first.
    void clearFields(int32_t displacement, int depth = 0);
    // Every field of this structure and of its bases at its default.
    bool fieldsAreDefault(int32_t displacement, int depth = 0) const;
    void resolveChannelDefaults();

    // "variable" and "array" children of the element, deepest base first.
    void writeFields(wxXmlNode* element, int32_t displacement, int depth = 0) const;
    void writeFields(eXmlSink& sink, int32_t displacement, int depth = 0) const;
    void parseFields(wxXmlNode* element, int32_t displacement, eMigrationReport* report, int depth = 0);

    wxString name;
    wxString displayName;
    wxString menuLabel;
    uint8_t abstract = 0;
    uint8_t exportFlag = 1;
    eArray<eMemoryMapEntry> fields;
    eArray<eMemoryMapEntry*> orderedFields;
    eArray<eMemoryMapEntry*> variableFields;
    uint16_t size = 0;
    uint16_t fixedSize = 0;
    int32_t base = -1;
    uint8_t needs32BitAlignment = 0;
    // Applied by the structure's editors to its field rows.
    eArray<eControlRule> rules;

private:
    void resolveReferences();
    // The structure of the chain that declares the field and the field's index there.
    bool locateField(const wxString& fieldId, eEntryStructure*& owner, int32_t& index);
};

// Structures may hold structures; a chain deeper than this is a faulty definition.
constexpr int maxStructureDepth = 16;
// Base chains written to a project: the structure and its 31 nearest bases.
constexpr int maxWrittenBaseChain = 32;
