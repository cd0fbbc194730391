#include "model/projectfiles/layout_lookups.h"

#include "model/memorymap/entry_structure.h"
#include "model/memorymap/var_type.h"

#include <vector>

namespace {

bool isVariableLength(int32_t type) { return type == varTypeStringv || type == varTypeGradientv; }

// The length byte of ordinal i, or -1 when it lies outside the record.
int lengthByte(const uint8_t* record, size_t recordSize, size_t dataStart, size_t distance, size_t i)
{
    if (!record || distance > dataStart)
        return -1;
    const size_t at = dataStart - distance + i;
    return at < recordSize ? record[at] : -1;
}

} // namespace

eLayoutSlot layoutSlot16(const eEntryStructure* structure, const wxString& member, uint16_t defaultValue)
{
    const eMemoryMapEntry* field = structure ? structure->findField(member) : nullptr;
    if (!field)
        return {0, defaultValue};
    return {1, uint16_t(field->offset)};
}

eLayoutSlot layoutSlot32(const eEntryStructure* structure, const wxString& member, uint32_t defaultValue)
{
    const eMemoryMapEntry* field = structure ? structure->findField(member) : nullptr;
    if (!field)
        return {0, __builtin_bswap32(defaultValue)};
    return {1, uint32_t(field->offset)};
}

eLayoutSlot layoutSlotOrdinal(const eEntryStructure* structure, const wxString& member)
{
    if (!structure)
        return {};
    std::vector<const eEntryStructure*> chain;
    for (const eEntryStructure* s = structure; s && chain.size() < size_t(maxStructureDepth); s = s->getBase())
        chain.push_back(s);
    uint32_t ordinal = 0;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const eMemoryMapEntry& f : (*it)->fields) {
            if (!isVariableLength(f.type))
                continue;
            if (f.id == member)
                return {1, ordinal};
            ++ordinal;
        }
    return {};
}

uint8_t variableMemberLength(const uint8_t* record, size_t recordSize, const eLayoutSlot& slot, size_t dataStart,
                             size_t distance)
{
    if (!slot.present)
        return 0;
    const int length = lengthByte(record, recordSize, dataStart, distance, slot.value);
    return length < 0 ? 0 : uint8_t(length);
}

size_t variableMemberData(const uint8_t* record, size_t recordSize, const eLayoutSlot& slot, size_t dataStart,
                          size_t distance)
{
    if (!slot.present)
        return dataStart;
    const uint32_t ordinal = slot.value > 5 ? 5 : slot.value;
    size_t at = dataStart;
    for (uint32_t i = 0; i < ordinal; ++i) {
        const int length = lengthByte(record, recordSize, dataStart, distance, i);
        if (length < 0)
            return dataStart;
        at += size_t(length);
    }
    return at;
}
