/*
 * Flattens a parameter block into a list of rows and works out which of them its rules show, hide
 * or mark. buildBlockRows() fixes the order of the rows; the rule states run parallel to it, so
 * index i means the same row in both lists. evaluateBlockRules() works on a copy of the top-level
 * states, writes it back, and then lets the structures' own rules act on the field rows.
 * checkParamBlock() is independent of the rows and tests names against the block and its scope.
 */
#include "model/configtreestructure/block_rows.h"

#include "model/configtreestructure/param_block.h"
#include "model/memorymap/entry_structure.h"
#include "model/memorymap/memory_map.h"
#include "foundation/configuration.h"

namespace {

const eEntryStructure* structureOf(const eMemoryMap& map, const eMemoryMapEntry& entry)
{
    // An index outside the map gives null, which callers treat as a structure without fields or
    // rules.
    return entry.structure >= 0 && entry.structure < map.structures.getCount() ? &map.structures[entry.structure]
                                                                                : nullptr;
}

// Fields in definition order, deepest base first, as the project form writes them.
void collectFields(const eMemoryMap& map, const eEntryStructure* s, std::vector<eMemoryMapEntry*>& out, int depth)
{
    // The depth limit ends a chain of bases that leads back to itself through another structure; a
    // structure naming itself as base is caught by the test below.
    if (!s || depth > 64)
        return;
    if (s->base >= 0 && s->base < map.structures.getCount() && &map.structures[s->base] != s)
        collectFields(map, &map.structures[s->base], out, depth + 1);
    for (const eMemoryMapEntry& f : s->fields)
        out.push_back(const_cast<eMemoryMapEntry*>(&f));
}

uint32_t cellColour(const eMemoryMapEntry& entry)
{
    const wxColour c = theConfiguration.getCellColour(int(entry.color));
    return rowColour(c.Red(), c.Green(), c.Blue());
}

} // namespace

// Two indices are checked in turn: the position in the block, then the map index stored there.
// Callers have to expect null from either.
eMemoryMapEntry* blockVariableEntry(const eParamBlock& block, eMemoryMap& map, int32_t blockVariable)
{
    if (blockVariable < 0 || blockVariable >= block.variables.getCount())
        return nullptr;
    const int32_t index = block.variables[blockVariable].variableIndex;
    return index >= 0 && index < map.variables.getCount() ? &map.variables[index] : nullptr;
}

std::vector<eVariableRow> buildBlockRows(const eParamBlock& block, eMemoryMap& map)
{
    std::vector<eVariableRow> rows;
    for (int32_t i = 0; i < block.variables.getCount(); i++) {
        eMemoryMapEntry* entry = blockVariableEntry(block, map, i);
        if (!entry)
            continue;
        eVariableRow row;
        // Row and variable numbers drift apart. For variables a, s, b, where s is a structure with
        // fields x and y, the rows are a, s, s.x, s.y, b: b is row 4 but block variable 2, and
        // both fields have parent 1.
        row.blockVariable = i;
        row.entry = entry;
        row.name = entry->id;
        if (entry->type != varTypeStructure) {
            row.shape = describeVariableRow(*entry, entry->id);
            rows.push_back(row);
            continue;
        }
        // The category of a structure is labelled with the variable's label here.
        row.shape.kind = eVariableRowKind::category;
        row.shape.label = entry->name.empty() ? entry->id : entry->name;
        row.shape.name = entry->id;
        // Taken before the push, so it is the index the category row is about to get.
        const int32_t category = int32_t(rows.size());
        rows.push_back(row);
        std::vector<eMemoryMapEntry*> fields;
        collectFields(map, structureOf(map, *entry), fields, 0);
        for (eMemoryMapEntry* field : fields) {
            eVariableRow f;
            f.blockVariable = i;
            // The field entry is shared by all variables of this structure type; the offset tells
            // which variable the row belongs to.
            f.baseOffset = entry->offset;
            f.entry = field;
            f.name = entry->id + "." + field->id;
            f.parent = category;
            f.shape = describeVariableRow(*field, f.name);
            rows.push_back(f);
        }
    }
    return rows;
}

std::vector<eRuleRow> freshRuleRows(const std::vector<eVariableRow>& rows)
{
    std::vector<eRuleRow> states(rows.size());
    for (size_t i = 0; i < rows.size(); i++) {
        states[i].name = rows[i].name;
        // Both colours start equal, leaving the normal one to return to. The entry is used
        // unchecked, so the rows must have one, as those of buildBlockRows() do.
        states[i].normalBackground = states[i].background = cellColour(*rows[i].entry);
    }
    return states;
}

namespace {

// Rule names are bare field names, while rows carry the variable in front: with prefix "s." the
// name "x" matches the row "s.x". A rule whose tested field is not found changes nothing, and its
// nested rules are not tried.
void applyStructureRule(const eControlRule& rule, const eEntryStructure& s, int32_t offset, const wxString& prefix,
                        const std::vector<eVariableRow>& rows, std::vector<eRuleRow>& states, int depth)
{
    const eMemoryMapEntry* field = s.findField(rule.testedVariable);
    if (!field || depth > 64)
        return;
    const bool holds = rule.evaluate(field->getRaw(offset));
    const auto show = [&](const eArray<wxString>& names, bool on) {
        for (const wxString& n : names)
            for (size_t i = 0; i < rows.size(); i++)
                if (rows[i].parent >= 0 && rows[i].name == prefix + n)
                    states[i].shown = on;
    };
    show(rule.shownNames, holds);
    show(rule.negatedNames, !holds);
    if (holds)
        for (const eControlRule& nested : rule.children)
            applyStructureRule(nested, s, offset, prefix, rows, states, depth + 1);
}

} // namespace

void evaluateBlockRules(eParamBlock& block, eMemoryMap& map, const std::vector<eVariableRow>& rows,
                        std::vector<eRuleRow>& states)
{
    // States of another length belong to other rows and are replaced by fresh ones; otherwise the
    // earlier states are the starting point.
    if (states.size() != rows.size())
        states = freshRuleRows(rows);
    const eMemoryMapScope* scope = block.getScope();
    const eRuleValueLookup lookup = [&](const wxString& id, int32_t& raw) {
        const eMemoryMapVarEntry* v = map.getVarInScope(scope, id);
        // False tells the rule code that the name has no value in this scope; raw is then left
        // untouched.
        if (!v)
            return false;
        raw = v->getRaw();
        return true;
    };
    // Only the block's own rows take part in the block's rules.
    std::vector<eRuleRow> top;
    // at[k] is the row that top[k] was copied from. With rows a, s, s.x, s.y, b it holds 0, 1, 4,
    // and it is the only way back to the states and block variables.
    std::vector<size_t> at;
    for (size_t i = 0; i < rows.size(); i++)
        if (rows[i].parent < 0) {
            top.push_back(states[i]);
            at.push_back(i);
        }
    checkAssumeConditions(block.assumes, lookup, top);
    // Reset for the whole list and not just for variables with a row, so no old mark survives.
    for (eParamBlockVariable& v : block.variables)
        v.violated = false;
    for (size_t k = 0; k < top.size(); k++)
        if (top[k].violated)
            block.variables[rows[at[k]].blockVariable].violated = true;
    applyControlRules(block.rules, lookup, top);
    for (size_t k = 0; k < top.size(); k++)
        states[at[k]] = top[k];
    // Runs after the copy back, because it writes to states directly. A field that is itself a
    // structure is skipped, as it has a parent row.
    for (size_t i = 0; i < rows.size(); i++) {
        if (rows[i].parent >= 0 || rows[i].entry->type != varTypeStructure)
            continue;
        const eEntryStructure* s = structureOf(map, *rows[i].entry);
        if (!s)
            continue;
        for (const eControlRule& rule : s->rules)
            applyStructureRule(rule, *s, rows[i].entry->offset, rows[i].name + ".", rows, states, 0);
    }
}

wxString checkParamBlock(const eParamBlock& block, const eMemoryMap& map)
{
    const eMemoryMapScope* scope = block.getScope();
    // A name must be in the block's own list and also resolve in its scope; one without the other
    // is reported.
    const auto known = [&](const wxString& id) {
        return block.findVariable(id) != nullptr && map.findVarIndexInScope(scope, id) >= 0;
    };
    wxString text;
    // Each format passed in must take exactly two strings, the block's name and then the offending
    // one.
    const auto line = [&](const char* format, const wxString& id) {
        text += wxString::Format(format, block.name, id);
    };
    for (const eControlRule& rule : block.rules) {
        if (!known(rule.testedVariable))
            line("Error: Param block %s. Argument arg1 %s not found in variable list! \n", rule.testedVariable);
        for (const eArray<wxString>* list : {&rule.shownNames, &rule.negatedNames})
            for (const wxString& target : *list)
                if (!known(target))
                    line("Error: Param block %s. Target %s not found in variable list! \n", target);
    }
    for (const eAssumeCondition& c : block.assumes) {
        if (!known(c.leftVariable))
            line("Error: Param block %s. Argument arg1 %s not found in variable list! \n", c.leftVariable);
        if (!known(c.rightVariable))
            line("Error: Param block %s. Argument arg2 %s not found in variable list! \n", c.rightVariable);
    }
    return text;
}
