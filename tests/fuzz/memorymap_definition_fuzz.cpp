// The "memorymap" section of a definition file: lists, structures with their fields,
// quotas, order and textures; every structure is then laid out. Quotas stay within their
// areas and a laid-out structure's fields lie inside it; control rules are applied over the
// structure's fields.
#include "model/memorymap/control_rule.h"
#include "model/memorymap/memory_map.h"
#include "fuzz/definition_fuzz_input.h"

#include <wx/xml/xml.h>

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxXmlDocument doc;
    if (!loadDefinitionInput(data, size, doc))
        return 0;
    eMemoryMap& m = g_memoryMap;
    m.resetDefinitions(84);
    if (!m.parseMemoryMapSections(doc.GetRoot()))
        return 0;
    if (m.tablesQuota > 32768 || m.variableQuota > 30720 || m.namesQuota > 8192 || m.userTablesSize >= 32768)
        __builtin_trap();
    for (eEntryStructure& s : m.structures) {
        if (!s.layout())
            continue;
        for (const eMemoryMapEntry& f : s.fields)
            if (f.type != varTypeStringv && f.type != varTypeGradientv && int64_t(f.offset) + f.getSize() > s.size)
                __builtin_trap();
        std::vector<eRuleRow> rows;
        for (const eMemoryMapEntry& f : s.fields) {
            eRuleRow row;
            row.name = f.id;
            rows.push_back(row);
        }
        const eEntryStructure* structure = &s;
        applyControlRules(
            s.rules,
            [structure](const wxString& name, int32_t& raw) {
                const eMemoryMapEntry* f = structure->findField(name);
                if (!f)
                    return false;
                raw = int32_t(name.length()) * 7 - 3;  // no instance: a value that varies by name
                return true;
            },
            rows);
    }
    for (const eEntryStructure* s : m.structureOrder)
        if (s && (s < &m.structures[0] || s > &m.structures[m.structures.getCount() - 1]))
            __builtin_trap();
    return 0;
}
