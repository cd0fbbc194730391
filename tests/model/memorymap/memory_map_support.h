#pragma once
// What the memory-map tests share: emptying the global map's records and the messages the
// scripted prompt was shown.
#include "model/memorymap/memory_map.h"
#include "support/scripted_prompt.h"

#include <vector>

inline void clearMemoryMapRecords()
{
    eMemoryMap& m = g_memoryMap;
    m.variables.clear();
    m.scopes.clear();
    m.structures.clear();
    m.paramLists.clear();
    m.constants.clear();
}

inline std::vector<wxString> promptMessages()
{
    std::vector<wxString> out;
    for (const ePromptRecord& r : testPrompt().records())
        out.push_back(r.message);
    return out;
}
