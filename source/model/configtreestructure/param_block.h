#pragma once
// A parameter block of the configuration tree: the variables, tables or array elements that
// one editor window shows, with the rules and conditions the editor applies. Variables and
// tables are memory-map indexes, never pointers.
#include "model/configtreestructure/tree_node.h"
#include "model/memorymap/control_rule.h"
#include "foundation/array.h"

#include <wx/string.h>

#include <cstdint>

struct eMemoryMapScope;

struct eParamBlockVariable {
    wxString label;
    wxString variableName;
    int32_t variableIndex = -1;
    bool reserved = false;
    bool violated = false;  // set by the editors while an assume condition on it fails
};

class eParamBlock : public eTreeNode {
public:
    eParamBlock() = default;

    // The memory map's scope record of the block's item; null for table and array blocks.
    const eMemoryMapScope* getScope() const;
    const eParamBlockVariable* findVariable(const wxString& variableName) const;
    int32_t findVariableIndex(const wxString& variableName) const;
    // Sub-tables in use, from the front: the position of the first of width 0, else all.
    int32_t countUsedSubTables() const;

    wxString windowName;
    int32_t scopeIndex = -1;
    int32_t tableIndex = -1;
    int32_t subTableCount = 1;
    eArray<eParamBlockVariable> variables;
    eArray<eControlRule> rules;
    eArray<eAssumeCondition> assumes;
    wxString arrayId;
    int32_t firstArrayVariable = -1;
    wxString buttonName;
    wxString buttonId;
    wxString tableName;
    wxString wndClass;
    wxString wndParam1;
    wxString wndParam2;
};
