#pragma once
// The rows a parameter block's editors show, as data: one per variable, a structure's
// category followed by one per field ("id.field"); the state its rules and assumptions give
// the rows; and the check of the names the rules use.
#include "model/memorymap/control_rule.h"
#include "model/memorymap/variable_rows.h"

#include <wx/string.h>

#include <cstdint>
#include <vector>

class eMemoryMap;
class eMemoryMapEntry;
class eParamBlock;

// The data of one row: the block variable it was made through, the offset of the structure
// holding it (0 for a variable) and the variable or field itself.
struct eVariableRow {
    int32_t blockVariable = -1;  // index in the block's variables
    int32_t baseOffset = 0;
    eMemoryMapEntry* entry = nullptr;
    wxString name;       // unique in the grid
    int32_t parent = -1; // row of the structure's category, -1 under the block's category
    eVariableRowShape shape;
};

// The table grows with the block (a block of any size gets all its rows). Rows whose
// variable index is out of the map are left out.
std::vector<eVariableRow> buildBlockRows(const eParamBlock& block, eMemoryMap& map);
// The variable of a block variable, null when its index is out of the map.
eMemoryMapEntry* blockVariableEntry(const eParamBlock& block, eMemoryMap& map, int32_t blockVariable);

// One rule state per table row, kept across evaluations (a nested rule whose parent fails
// leaves its rows as they were). Fresh: shown, enabled, the cell colour.
std::vector<eRuleRow> freshRuleRows(const std::vector<eVariableRow>& rows);
// Assumptions (flags redone each pass, kept in the block's variables), then the block's
// control rules, then the structures' rules, which only show and hide their field rows.
void evaluateBlockRules(eParamBlock& block, eMemoryMap& map, const std::vector<eVariableRow>& rows,
                        std::vector<eRuleRow>& states);
// The error lines of rule and assumption arguments that name no variable of the block.
wxString checkParamBlock(const eParamBlock& block, const eMemoryMap& map);
