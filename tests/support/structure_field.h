#pragma once
// One field of a structure built in code for a test definition: any value fits, and it reads
// from the working image.
#include "application/memorymap/memory_map.h"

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
