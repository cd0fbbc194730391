// A whole definition file: the "memorymap" section, then the "configuration" section into
// the tree. Every index the tree holds must then name an entry of the memory map's arrays,
// scope ranges must lie within the variables, and symbol numbers within the names block;
// block rules and conditions are applied over the block's rows.
#include "model/configtreestructure/config_tree_structure.h"
#include "model/memorymap/control_rule.h"
#include "model/memorymap/memory_map.h"
#include "fuzz/definition_fuzz_input.h"

#include <wx/xml/xml.h>

#include <cstdint>
#include <vector>

namespace {
// Traps instead of returning a result, so a broken rule ends the run at the failing spot, and
// unlike assert it stays active in NDEBUG builds.
void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

// Recurses through nested groups with itemIndex unchanged, so a block at any depth is held to the
// scope of the top-level item it sits under.
void checkGroup(const eTreeGroup* group, int32_t itemIndex)
{
    const eMemoryMap& m = g_memoryMap;
    for (const eTreeNode* node : group->children) {
        if (auto* sub = dynamic_cast<const eTreeGroup*>(node)) {
            check(node->kind == treeNodeGroup);
            checkGroup(sub, itemIndex);
            continue;
        }
        // A child that is not a group must be a parameter block; the null check has to come before
        // the first use of block.
        auto* block = dynamic_cast<const eParamBlock*>(node);
        check(block != nullptr);
        // An index that is in range but names a different variable fails too. The range tests come
        // first and guard the array access.
        for (const eParamBlockVariable& v : block->variables)
            check(v.variableIndex >= 0 && v.variableIndex < m.variables.getCount() &&
                  m.variables[v.variableIndex].id == v.variableName);
        if (block->kind == treeNodeParamBlock || block->kind == treeNodeWizard) {
            check(block->scopeIndex == itemIndex);
            const eMemoryMapScope* scope = block->getScope();
            check(scope != nullptr);
            // Scope ranges are half-open: with first 3 and end 5, indexes 3 and 4 pass and 5
            // traps.
            for (const eParamBlockVariable& v : block->variables)
                check(v.variableIndex >= scope->first && v.variableIndex < scope->end);
            std::vector<eRuleRow> rows;
            for (const eParamBlockVariable& v : block->variables) {
                eRuleRow row;
                row.name = v.variableName;
                rows.push_back(row);
            }
            // A name outside the scope returns false and leaves raw untouched.
            const eRuleValueLookup lookup = [scope](const wxString& name, int32_t& raw) {
                const eMemoryMapVarEntry* e = g_memoryMap.getVarInScope(scope, name);
                if (!e)
                    return false;
                raw = e->getRaw();
                return true;
            };
            checkAssumeConditions(block->assumes, lookup, rows);
            applyControlRules(block->rules, lookup, rows);
        } else {
            check(block->scopeIndex == -1 && block->getScope() == nullptr);
        }
        if (block->tableIndex >= 0) {
            // The sum is taken in 64 bits so a huge index cannot wrap round and pass. A count of
            // zero or less still claims one table: tableIndex 4 with subTableCount 0 gives last 5,
            // so the map needs at least five tables.
            const int64_t last = int64_t(block->tableIndex) + std::max(block->subTableCount, 1);
            check(last <= m.tables.getCount());
        }
        if (block->kind == treeNodeArray)
            check(block->firstArrayVariable >= 0 && block->firstArrayVariable < m.variables.getCount());
        const int32_t used = block->countUsedSubTables();
        check(used <= std::max(block->subTableCount, 0) || used == block->subTableCount);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxXmlDocument doc;
    if (!loadDefinitionInput(data, size, doc))
        return 0;
    eMemoryMap& m = g_memoryMap;
    // Both globals outlive a call, so they are emptied first; otherwise entries from the previous
    // input would mix with this one.
    m.resetDefinitions(84);
    g_configTree.clear();
    if (!m.parseMemoryMapSections(doc.GetRoot()))
        return 0;
    // A failure does not return at once, because the memory map's own limits must hold whether or
    // not the tree was accepted.
    const bool parsed = g_configTree.parseConfigurationSections(doc.GetRoot());
    check(m.symbolCount <= maxSymbolCount);
    check(m.variables.getCount() <= int32_t(imageLayout::variablesSize));
    check(m.tables.getCount() <= int32_t(imageLayout::tablesSize / 4));
    for (const eMemoryMapVarEntry& v : m.variables)
        check(v.symbol == 0xFFFF || v.symbol < maxSymbolCount);
    if (!parsed) {
        // A refused configuration must leave an empty tree, not a half-built one.
        check(g_configTree.getCount() == 0);
        return 0;
    }
    check(m.scopes.getCount() == g_configTree.getCount());
    int32_t previousEnd = 0;
    for (const eMemoryMapScope& s : m.scopes) {
        // Scopes lie end to end in item order: 0 to 3, 3 to 3, then 3 to 7 passes, while a gap or
        // an overlap traps. Empty scopes are allowed.
        check(s.first == previousEnd && s.first <= s.end && s.end <= m.variables.getCount());
        previousEnd = s.end;
    }
    for (int32_t k = 0; k < g_configTree.getCount(); k++) {
        checkGroup(g_configTree[k], k);
        // The results are dropped; both lookups run only to see that names taken from the input do
        // not break them.
        g_configTree.getVariablePath(g_configTree[k]->name);
        g_configTree.findParamBlock(g_configTree[k]->name, g_configTree[k]->scope);
    }
    eArray<eParamBlock*> tables;
    g_configTree.collectTableBlocks(tables);
    for (const eParamBlock* b : tables)
        check(b->kind == treeNodeTable && g_configTree.findItemOf(b) != nullptr);
    return 0;
}
