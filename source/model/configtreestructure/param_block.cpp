/*
 * Resolves a block's scope and table indexes against the global memory map and searches the
 * block's own variable list by name.
 */
#include "model/configtreestructure/param_block.h"

#include "model/memorymap/memory_map.h"

const eMemoryMapScope* eParamBlock::getScope() const
{
    if (scopeIndex < 0 || scopeIndex >= g_memoryMap.scopes.getCount())
        return nullptr;
    return &g_memoryMap.scopes[scopeIndex];
}

const eParamBlockVariable* eParamBlock::findVariable(const wxString& variableName) const
{
    const int32_t i = findVariableIndex(variableName);
    return i < 0 ? nullptr : &variables[i];
}

int32_t eParamBlock::findVariableIndex(const wxString& variableName) const
{
    for (int32_t i = 0; i < variables.getCount(); i++)
        if (variables[i].variableName == variableName)
            return i;
    return -1;
}

int32_t eParamBlock::countUsedSubTables() const
{
    const int32_t n = subTableCount;
    if (n <= 0)
        return n;
    // An array block without tables has no first table to count from.
    if (tableIndex < 0)
        return 0;
    const eArray<eMemoryMapTblEntry>& tables = g_memoryMap.tables;
    // With tableIndex 10 and four sub-tables, a table 12 of width 0 gives 2, even if table 13 is
    // in use.
    for (int32_t k = 0; k < n; k++) {
        // Summed in 64 bits so that a large index cannot overflow before the range check.
        const int64_t t = int64_t(tableIndex) + k;
        if (t >= tables.getCount() || tables[int32_t(t)].width() == 0)
            return k;
    }
    return n;
}
