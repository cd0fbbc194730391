#pragma once
// One field of a structure built in code for a test definition: any value fits, and it reads
// from the working image.
#include "model/memorymap/entry_structure.h"
#include "model/memorymap/memory_map.h"

#include <cstdint>

inline eMemoryMapEntry structureField(const char* id, int32_t type, int32_t defaultValue)
{
    eMemoryMapEntry f;
    f.id = id;
    f.setType(type);
    f.defaultValue = defaultValue;
    f.min = INT32_MIN;
    f.max = INT32_MAX;
    f.base = g_memoryMap.working().bytes;
    return f;
}

// The operation row structure ("eOperation") of a definition built in code; its three channel
// operands of the given type.
inline eEntryStructure operationRowStructure(int32_t channelType)
{
    eEntryStructure row;
    row.name = "eOperation";
    for (const char* id : {"channel1", "channel2", "channel3"})
        row.fields.add(structureField(id, channelType, 2));
    row.fields.add(structureField("const1", varTypeS16, 0));
    row.fields.add(structureField("time1", varTypeU16, 0));
    row.fields.add(structureField("time2", varTypeU16, 0));
    for (const char* id : {"type", "flags", "edgeFlags", "multiplier1", "multiplier2", "multiplier3"})
        row.fields.add(structureField(id, varTypeU8, 0));
    return row;
}
