/*
 * Walks a structure together with its chain of bases to find a field, clear the fields or compare
 * them with their defaults. The limit maxStructureDepth is applied twice: to the chain, so that
 * bases referring to each other in a circle still come to an end, and to the depth handed on to
 * nested structures.
 */
#include "application/memorymap/entry_structure.h"

#include "application/memorymap/memory_map.h"

const eEntryStructure* eEntryStructure::getBase() const
{
    if (base < 0 || base >= g_memoryMap.structures.getCount())
        return nullptr;
    const eEntryStructure* b = &g_memoryMap.structures[base];
    // A structure that names itself as its base counts as having none.
    return b == this ? nullptr : b;
}

const eMemoryMapEntry* eEntryStructure::findField(const wxString& fieldId) const
{
    int depth = 0;
    for (const eEntryStructure* s = this; s && depth < maxStructureDepth; s = s->getBase(), depth++)
        for (const eMemoryMapEntry& f : s->fields)
            if (f.id == fieldId)
                return &f;
    return nullptr;
}

void eEntryStructure::clearFields(int32_t displacement, int depth)
{
    if (depth >= maxStructureDepth)
        return;
    int chain = 0;
    for (eEntryStructure* s = this; s && chain < maxStructureDepth; chain++) {
        for (eMemoryMapEntry& f : s->fields)
            if (f.type == varTypeStructure)
                f.clearStructure(displacement, depth);
            else
                f.clear(displacement);
        // The cast is sound because getBase points into g_memoryMap.structures, which is not
        // const.
        s = const_cast<eEntryStructure*>(s->getBase());
    }
}

bool eEntryStructure::fieldsAreDefault(int32_t displacement, int depth) const
{
    // At the limit nothing is inspected and the answer is true, matching clearFields, which clears
    // nothing there.
    if (depth >= maxStructureDepth)
        return true;
    int chain = 0;
    for (const eEntryStructure* s = this; s && chain < maxStructureDepth; s = s->getBase(), chain++)
        for (const eMemoryMapEntry& f : s->fields)
            if (f.type == varTypeStructure ? !f.structureIsDefault(displacement, depth) : !f.isDefault(displacement))
                return false;
    return true;
}
