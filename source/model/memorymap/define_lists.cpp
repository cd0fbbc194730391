// tablesAccessors.h of the engine-control family, the parameter lists' constants and the
// version lines that the other generated files share.
#include "foundation/generated_file.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/source_names.h"
#include "model/memorymap/source_writers.h"
#include "core/log/log_base_map.h"

#include <algorithm>

using sourceWriters::text;

// Writes an inline function per table that returns its value in real units. Tables with several
// instances get none, since the accessor takes no instance number.
std::string eMemoryMap::tablesAccessorsText() const
{
    std::string out = "#ifndef __tablesAccessors_h__\n#define __tablesAccessors_h__\n#pragma once\n\n";
    for (int32_t i = 0; i < tables.getCount();) {
        const eMemoryMapTblEntry& t = tables[i];
        const int32_t instances = std::max<int32_t>(t.subCount, 1);
        // Advances past the whole group before the test below can skip it: a table at index 2 with
        // subCount 4 continues at index 6. A subCount of 0 counts as one, so the loop always moves
        // on.
        i += instances;
        if (instances != 1)
            continue;
        const std::string accessor = text(prefixCapitalized("sampleTable", t.id)) + "F()";
        const std::string name = text(t.id);
        // A divider of 1 needs no scaling. With a divider of 10, a stored 125 is returned as about
        // 12.5.
        if (t.divider == 1.0)
            appendFormat(out, "inline float  %-36s  { return theTables.getValue(eTableID::%s); }\n", accessor.c_str(),
                         name.c_str());
        else
            appendFormat(out, "inline float  %-36s  { return theTables.getValue(eTableID::%s) * (float)(1.0F / %s); }\n",
                         accessor.c_str(), name.c_str(), text(formatFloatLiteral(t.divider)).c_str());
    }
    out += "\n#endif\n";
    return out;
}

void eMemoryMap::writeTablesAccessors(const wxString& folder)
{
    writeGeneratedFile(folder + "tablesAccessors.h", tablesAccessorsText());
}

void eMemoryMap::writeDefines(std::string& out, uint8_t mask) const
{
    for (const eParamList& list : paramLists) {
        // A list is written if it shares at least one bit with the mask.
        if (!(list.exportFlag & mask))
            continue;
        for (int32_t j = 0; j < list.itemCount(); j++) {
            // A value without a matching text is still written, under a name made with "Invalid".
            const wxString item = j < list.texts.getCount() ? list.texts[j] : wxString("Invalid");
            appendFormat(out, "#define %s  %d\n", text(makeJoinedIdentifier(list.name, item)).c_str(),
                         int(list.values[j]));
        }
        out += "\n";
    }
}

void eMemoryMap::writeVersionDefines(std::string& out) const { writeVersionLines(out, false); }
