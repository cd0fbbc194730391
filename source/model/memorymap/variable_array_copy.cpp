#include "model/memorymap/variable_array_copy.h"

#include "model/memorymap/config_image.h"
#include "model/memorymap/memory_map.h"
#include "foundation/trace.h"

#include <cstring>

namespace {
constexpr uint16_t noSymbol = 0xFFFF;

// The run's bytes in the image: its offset and length, or false when it lies beyond them.
bool runBytes(int32_t firstEntry, int32_t count, int32_t& offset, int32_t& length)
{
    const int64_t variables = g_memoryMap.variables.getCount();
    if (firstEntry < 0 || count <= 0 || int64_t(firstEntry) + count > variables)
        return false;
    const eMemoryMapVarEntry& entry = g_memoryMap.variables[firstEntry];
    const int64_t bytes = int64_t(entry.getSize()) * count;
    if (entry.offset < 0 || bytes <= 0 || bytes > eVariableArrayCopy::maxBytes ||
        int64_t(entry.offset) + bytes > int64_t(imageLayout::variablesSize))
        return false;
    offset = entry.offset;
    length = int32_t(bytes);
    return true;
}
} // namespace

bool eVariableArrayCopy::load(int32_t firstEntry, int32_t count)
{
    byteCount = -1;
    nameCount = 0;
    first = -1;
    elements = 0;
    int32_t offset = 0, length = 0;
    if (count > maxNames || !runBytes(firstEntry, count, offset, length)) {
        tracePrintf("Variable array copy: run %d + %d refused\n", int(firstEntry), int(count));
        return false;
    }
    std::memcpy(data, g_memoryMap.working().variables() + offset, size_t(length));
    byteCount = length;
    const uint16_t symbol = g_memoryMap.variables[firstEntry].symbol;
    if (symbol != noSymbol) {
        nameCount = count;
        for (int32_t i = 0; i < count; i++)
            names[i] = g_memoryMap.getSymbolBytes(int32_t(symbol) + i);
    }
    first = firstEntry;
    elements = count;
    return true;
}

bool eVariableArrayCopy::store(int32_t firstEntry, int32_t count) const
{
    int32_t offset = 0, length = 0;
    if (isEmpty() || firstEntry != first || count != elements || !runBytes(firstEntry, count, offset, length) ||
        length != byteCount) {
        tracePrintf("Variable array copy: not the run %d + %d\n", int(firstEntry), int(count));
        return false;
    }
    std::memcpy(g_memoryMap.working().variables() + offset, data, size_t(length));
    const uint16_t symbol = g_memoryMap.variables[firstEntry].symbol;
    if (symbol != noSymbol)
        for (int32_t i = 0; i < count && i < nameCount; i++)
            g_memoryMap.setSymbolName(int32_t(symbol) + i, names[i].data(), names[i].size());
    return true;
}
