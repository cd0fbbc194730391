#pragma once
// What the memory map's firmware source writers share: the member walk over a structure's
// layout, the dashboard control structures and the texts of names.
#include "model/memorymap/entry_structure.h"
#include "foundation/array.h"
#include "foundation/string_functions.h"

#include <wx/string.h>

#include <string>
#include <vector>

namespace sourceWriters {

// Names go into sources as ISO-8859-1 bytes.
inline std::string text(const wxString& s) { return bytesFromString(s); }

// Each member once: an array through its first element, the walk resuming after its last.
template <class Visit>
void forEachMember(const eArray<eMemoryMapEntry*>& list, Visit visit)
{
    for (int32_t i = 0; i < list.getCount();) {
        const eMemoryMapEntry& e = *list[i];
        visit(e);
        i += e.arrayCount > 0 ? int32_t(e.arrayCount) : 1;
    }
}

// Dashboard control structures: the names that begin with "eUI" (case counts).
inline bool isUIStructure(const eEntryStructure& s) { return s.name.StartsWith("eUI"); }

} // namespace sourceWriters
