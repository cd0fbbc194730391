/*
 * Computes the byte layout of a structure and runs the operations that walk its fields: lookup,
 * clearing, comparing with defaults, and reading and writing XML. Structures form chains through a
 * base index into g_memoryMap.structures, and most walks start at the derived end and stop after
 * maxStructureDepth levels, so a circular chain cannot hang them. layout must run on the base
 * before the derived structure, because it continues from the base's size and variable-length
 * fields; it ends by resolving references between fields. Field values are addressed by a
 * displacement handed down to each entry.
 */
#include "model/memorymap/entry_structure.h"

#include "model/memorymap/memory_map.h"
#include "model/memorymap/migration_report.h"
#include "foundation/string_functions.h"
#include "foundation/trace.h"
#include "foundation/xml_sink.h"

#include <wx/xml/xml.h>

namespace {
// For non-negative n: roundUp(21, 4) is 24 / 4 * 4 = 24, and a multiple of step stays as it is.
int64_t roundUp(int64_t n, int64_t step) { return (n + step - 1) / step * step; }

bool isVariableLength(int32_t type) { return type == varTypeStringv || type == varTypeGradientv; }

std::string narrow(const wxString& text) { return bytesFromString(text); }
} // namespace

// Gives nullptr for an index out of range and for a structure that names itself as base. Longer
// cycles are not detected here; the callers' depth limits end them.
const eEntryStructure* eEntryStructure::getBase() const
{
    if (base < 0 || base >= g_memoryMap.structures.getCount())
        return nullptr;
    const eEntryStructure* b = &g_memoryMap.structures[base];
    return b == this ? nullptr : b;
}

eEntryStructure* eEntryStructure::getBase()
{
    return const_cast<eEntryStructure*>(static_cast<const eEntryStructure*>(this)->getBase());
}

// Places fields by alignment class, 0 to 5, and in definition order within a class. Returns false
// if there are too many variable-length fields or the structure is too large, and then leaves size
// and fixedSize as they were. The two lists hold addresses of elements of fields, so they are
// valid only while those elements stay in place.
bool eEntryStructure::layout()
{
    orderedFields.clear();
    variableFields.clear();
    int64_t start = 0;
    bool aligned = false;
    if (const eEntryStructure* b = getBase()) {
        // Own fields start where the base's fixed part ends. The base's class 5 fields and length
        // bytes are not part of fixedSize.
        start = roundUp(b->fixedSize, 2);
        aligned = b->needs32BitAlignment != 0;
        variableFields = b->variableFields;
    }
    // One class 0 field is enough to align the whole structure to 4 bytes, and derived structures
    // inherit this. Class 0 is placed first, directly at the aligned start.
    for (const eMemoryMapEntry& f : fields)
        if (f.alignmentClass() == 0)
            aligned = true;
    needs32BitAlignment = aligned ? 1 : 0;
    if (aligned)
        start = roundUp(start, 4);
    // Indices are 8 bits and 255 means "none": more variable-length fields cannot be numbered.
    int64_t variableLength = variableFields.getCount();
    for (const eMemoryMapEntry& f : fields)
        variableLength += isVariableLength(f.type) ? 1 : 0;
    // Inherited fields count too: 255 of them take the indices 0 to 254, and one more would need
    // the reserved 255.
    if (variableLength > 255) {
        orderedFields.clear();
        variableFields.clear();
        return false;
    }
    for (eMemoryMapEntry& f : fields)
        if (isVariableLength(f.type)) {
            f.stringvIndex = uint8_t(variableFields.getCount());
            variableFields.add(&f);
        }
    const int64_t variableCount = variableFields.getCount();
    int64_t next = start;
    int64_t fixed = start;
    for (int32_t placement = 0; placement <= 5; placement++) {
        // Pads so that the class 5 start plus one byte per variable-length field is even: with
        // next = 21 and two such fields the sum is 23, so next becomes 22.
        if (placement == 5 && variableCount > 0 && ((next + variableCount) & 1))
            next++;
        for (eMemoryMapEntry& f : fields)
            if (f.alignmentClass() == placement) {
                // Clamped so that an oversized structure cannot overflow the offset before the
                // size check below rejects it.
                f.offset = int32_t(std::min<int64_t>(next, INT32_MAX));
                orderedFields.add(&f);
                next += f.getSize();
                if (placement < 5)
                    fixed += f.getSize();
            }
    }
    // Adds one byte per variable-length field, inherited ones included, then rounds: 22 + 3 = 25
    // becomes 26, and 28 if the structure is aligned to 4 bytes.
    int64_t total = roundUp(fixed + variableCount, 2);
    if (aligned)
        total = roundUp(total, 4);
    if (total > maxStructureSize) {
        // Sizes are 16 bits: a larger structure would wrap and overlap what follows it.
        orderedFields.clear();
        return false;
    }
    fixedSize = uint16_t(fixed);
    size = uint16_t(total);
    resolveReferences();
    return true;
}

// Turns the names that fields hold into pointers, searching this structure and then its bases. A
// name that isn't found gives a warning and leaves a null pointer, so users of these pointers must
// check them.
void eEntryStructure::resolveReferences()
{
    for (eMemoryMapEntry& f : fields) {
        // Cleared first so that a repeated layout keeps no pointer to a field that can no longer
        // be found.
        f.decimalPlacesVariable = nullptr;
        f.unitOverrideVariable = nullptr;
        f.maxdpChannelFieldEntry = nullptr;
        f.minVariable = nullptr;
        f.maxVariable = nullptr;
        f.domainVariable = nullptr;
        if (!f.decimalPlacesVariableName.empty()) {
            f.decimalPlacesVariable = findField(f.decimalPlacesVariableName);
            // The link is also marked on the field referred to, which may belong to a base
            // structure and is then changed there.
            if (f.decimalPlacesVariable)
                f.decimalPlacesVariable->drivesDecimals = 1;
            else
                reportWarning("%s: decimalPlacesVariableName=%s not found", narrow(f.id).c_str(),
                              narrow(f.decimalPlacesVariableName).c_str());
        }
        // A unit beginning with "=" names the field that selects the unit: "=mode" looks up
        // "mode". Other units are plain text.
        if (f.unit.StartsWith(L"=")) {
            const wxString selector = f.unit.Mid(1);
            f.unitOverrideVariable = findField(selector);
            if (!f.unitOverrideVariable) {
                reportWarning("%s: unitOverride='%s' not found", narrow(f.id).c_str(), narrow(selector).c_str());
            } else if (f.type == varTypeChannel) {
                // Only a channel field makes itself known to its selector. If several share one
                // selector, the last one processed becomes its unitOwner.
                f.unitOverrideVariable->selectsUnit = 1;
                f.unitOverrideVariable->unitOwner = &f;
            }
        }
        if (!f.maxdpChannelField.empty()) {
            f.maxdpChannelFieldEntry = findField(f.maxdpChannelField);
            if (f.maxdpChannelFieldEntry)
                f.maxdpChannelFieldEntry->maxdpOwner = &f;
            else
                reportWarning("%s: maxdpChannelField=%s not found", narrow(f.id).c_str(), narrow(f.maxdpChannelField).c_str());
        }
        // An empty name means no reference and is skipped without a warning.
        if (!f.minVariableName.empty() && !(f.minVariable = findField(f.minVariableName)))
            reportWarning("%s: minVariableName=%s not found", narrow(f.id).c_str(), narrow(f.minVariableName).c_str());
        if (!f.maxVariableName.empty() && !(f.maxVariable = findField(f.maxVariableName)))
            reportWarning("%s: maxVariableName=%s not found", narrow(f.id).c_str(), narrow(f.maxVariableName).c_str());
        if (!f.domainVariableName.empty() && !(f.domainVariable = findField(f.domainVariableName)))
            reportWarning("%s: domainVariableName=%s not found", narrow(f.id).c_str(), narrow(f.domainVariableName).c_str());
    }
}

// The most derived structure is searched first, so its field hides a base field with the same id.
const eMemoryMapEntry* eEntryStructure::findField(const wxString& fieldId) const
{
    int depth = 0;
    for (const eEntryStructure* s = this; s && depth < maxStructureDepth; s = s->getBase(), depth++)
        for (const eMemoryMapEntry& f : s->fields)
            if (f.id == fieldId)
                return &f;
    return nullptr;
}

eMemoryMapEntry* eEntryStructure::findField(const wxString& fieldId)
{
    return const_cast<eMemoryMapEntry*>(static_cast<const eEntryStructure*>(this)->findField(fieldId));
}

// Same search order as findField, but gives the structure and index, which parseFields needs to
// step through the array elements that follow. owner and index are left untouched when nothing is
// found.
bool eEntryStructure::locateField(const wxString& fieldId, eEntryStructure*& owner, int32_t& index)
{
    int depth = 0;
    for (eEntryStructure* s = this; s && depth < maxStructureDepth; s = s->getBase(), depth++)
        for (int32_t i = 0; i < s->fields.getCount(); i++)
            if (s->fields[i].id == fieldId) {
                owner = s;
                index = i;
                return true;
            }
    return false;
}

// For definitions older than the given version the field is not looked up; a constant entry with
// the given value stands in for it. Otherwise the result can be nullptr.
eMemoryMapEntry* eEntryStructure::findFieldOrConstant(const wxString& fieldId, uint16_t version, int32_t value)
{
    if (g_memoryMap.definitionVersion < version)
        return g_memoryMap.addConstantEntry(fieldId, value);
    return findField(fieldId);
}

bool eEntryStructure::hasFieldValue(int32_t type, int32_t raw, int32_t displacement) const
{
    int depth = 0;
    for (const eEntryStructure* s = this; s && depth < maxStructureDepth; s = s->getBase(), depth++)
        for (const eMemoryMapEntry& f : s->fields)
            if (f.type == type && f.getRaw(displacement) == raw)
                return true;
    return false;
}

// Clears inherited fields too. depth limits the nesting of structures within structures, while
// chain separately limits the walk along the bases.
void eEntryStructure::clearFields(int32_t displacement, int depth)
{
    if (depth >= maxStructureDepth)
        return;
    int chain = 0;
    for (eEntryStructure* s = this; s && chain < maxStructureDepth; s = s->getBase(), chain++)
        for (eMemoryMapEntry& f : s->fields)
            if (f.type == varTypeStructure)
                f.clearStructure(displacement, depth);
            else
                f.clear(displacement);
}

bool eEntryStructure::fieldsAreDefault(int32_t displacement, int depth) const
{
    // Anything nested too deeply counts as default, matching clearFields and writeFields, which do
    // nothing at that depth.
    if (depth >= maxStructureDepth)
        return true;
    int chain = 0;
    for (const eEntryStructure* s = this; s && chain < maxStructureDepth; s = s->getBase(), chain++)
        for (const eMemoryMapEntry& f : s->fields)
            if (f.type == varTypeStructure ? !f.structureIsDefault(displacement, depth) : !f.isDefault(displacement))
                return false;
    return true;
}

void eEntryStructure::resolveChannelDefaults()
{
    for (eMemoryMapEntry& f : fields)
        f.resolveChannelDefault();
}

void eEntryStructure::writeFields(wxXmlNode* element, int32_t displacement, int depth) const
{
    if (!element)
        return;
    eXmlNodeSink sink(element);
    writeFields(sink, displacement, depth);
}

// Writes base fields before derived ones. The chain is collected from the derived end, so if it
// exceeds maxWrittenBaseChain the most distant bases are the ones left out.
void eEntryStructure::writeFields(eXmlSink& sink, int32_t displacement, int depth) const
{
    if (depth >= maxStructureDepth)
        return;
    const eEntryStructure* chain[maxWrittenBaseChain];
    int levels = 0;
    for (const eEntryStructure* s = this; s && levels < maxWrittenBaseChain; s = s->getBase())
        chain[levels++] = s;
    for (int level = levels - 1; level >= 0; level--) {
        const eArray<eMemoryMapEntry>& own = chain[level]->fields;
        for (int32_t i = 0; i < own.getCount();) {
            const eMemoryMapEntry& f = own[i];
            // Array elements are separate consecutive entries. The count is limited to the entries
            // remaining, so a wrong arrayCount cannot run past the end.
            const int32_t count = f.arrayCount ? std::min<int32_t>(f.arrayCount, own.getCount() - i) : 1;
            const int32_t step = i;
            // Advanced before the skips below, so that they pass over the whole array; step keeps
            // its first index.
            i += count;
            if (isVariableLength(f.type) || f.transient)
                continue;
            if (!f.arrayCount) {
                f.writeXml(sink, displacement, depth);
                continue;
            }
            sink.open(wxS("array"));
            sink.attribute(wxS("id"), f.getDisplayName());
            sink.attribute(wxS("type"), f.typeName);
            int32_t used = 0;
            // Finds the last element that differs from its default; only the ones after it are
            // omitted. For default, 5, default, 7, default, used is 4: the inner defaults are
            // written because parseFields assigns items by position. An array of defaults is
            // written without items.
            for (int32_t k = 0; k < count; k++)
                if (!own[step + k].isDefault(displacement))
                    used = k + 1;
            for (int32_t k = 0; k < used; k++)
                own[step + k].writeItemXml(sink, displacement, depth);
            sink.close();
        }
    }
}

// Only fields present in the element are read; others keep their current value. Unknown fields are
// skipped, with a note if there is a report and it isn't for an upgrade.
void eEntryStructure::parseFields(wxXmlNode* element, int32_t displacement, eMigrationReport* report, int depth)
{
    if (!element || depth >= maxStructureDepth)
        return;
    const bool quiet = report && report->isUpgrade();
    for (wxXmlNode* child = element->GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        if (child->GetName() == wxS("variable")) {
            const wxString id = child->GetAttribute(wxS("id"), wxS("undefined param"));
            if (eMemoryMapEntry* f = findField(id))
                g_memoryMap.parseEntryValue(*f, child, displacement, report, depth);
            else if (report && !quiet)
                report->addNote(wxString::Format("Field '%s' not found. Skipped.", id));
        } else if (child->GetName() == "array") {
            const wxString id = child->GetAttribute("id", "undefined param");
            eEntryStructure* owner = nullptr;
            int32_t first = 0;
            // The project names the array and the structure names its elements, so "gear" is found
            // through "gear0".
            if (!locateField(id + "0", owner, first)) {
                if (report && !quiet)
                    report->addNote(wxString::Format("Array field '%s' not found. Skipped.", id));
                continue;
            }
            const int32_t count = std::min<int32_t>(std::max<int32_t>(owner->fields[first].arrayCount, 1),
                                                    owner->fields.getCount() - first);
            int32_t k = 0;
            // k advances only for item elements, so text and comments between them don't shift
            // positions. Surplus items are ignored, and elements without an item are not touched.
            for (wxXmlNode* item = child->GetChildren(); item && k < count; item = item->GetNext())
                if (item->GetType() == wxXML_ELEMENT_NODE && item->GetName() == "item")
                    g_memoryMap.parseEntryValue(owner->fields[first + k++], item, displacement, report, depth);
        }
    }
}
