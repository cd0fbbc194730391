// The "configuration" section of a definition file: the tree, and the variables, tables,
// scope records and symbol numbers it declares, appended to the memory map.
#include "model/configtreestructure/config_tree_structure.h"

#include "model/memorymap/config_image.h"
#include "model/memorymap/memory_map.h"
#include "foundation/guarded_xml.h"
#include "foundation/number_functions.h"
#include "foundation/string_functions.h"
#include "foundation/trace.h"

#include <wx/log.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <memory>

namespace {
// An element takes at least a byte of the variables area and a table block four bytes of
// the tables area: a count beyond these could never be laid out.
constexpr int64_t maxVariables = imageLayout::variablesSize;
constexpr int64_t maxTables = imageLayout::tablesSize / 4;

// The result is a temporary that lives to the end of the full expression: its c_str() can go
// straight into a warning call but must not be stored.
std::string narrow(const wxString& text) { return bytesFromString(text); }

bool element(wxXmlNode* node, const wchar_t* name)
{
    return node->GetType() == wxXML_ELEMENT_NODE && node->GetName() == name;
}

// To be called before anything is appended. A count of 0 or less is taken as 1, because the switch
// and array parsers add their first element regardless. The sum is formed in 64 bits so that a
// huge count cannot overflow it.
bool roomForVariables(int64_t count, const wxString& id)
{
    if (int64_t(g_memoryMap.variables.getCount()) + std::max<int64_t>(count, 1) <= maxVariables)
        return true;
    reportWarning("'%s' asks for %lld variables, more than the variables area holds.", narrow(id).c_str(),
                  (long long)count);
    return false;
}

// Counts at least one table for the same reason: appendSubTables() adds its first entry whatever n
// is.
bool roomForTables(int64_t count, const wxString& id)
{
    if (int64_t(g_memoryMap.tables.getCount()) + std::max<int64_t>(count, 1) <= maxTables)
        return true;
    reportWarning("'%s' asks for %lld tables, more than the tables area holds.", narrow(id).c_str(), (long long)count);
    return false;
}

// Table entries subIndex 0 .. n - 1 from the template (one when n is 0 or less); the first index.
int32_t appendSubTables(eMemoryMapTblEntry& table, int32_t n)
{
    // The caller's template is changed in place. With n = 3 the entries get subIndex 0, 1 and 2,
    // all with subCount 3 and the same id, so the id alone does not tell them apart.
    table.subIndex = 0;
    table.subCount = n;
    const int32_t first = g_memoryMap.addTable(table);
    for (int32_t k = 1; k < n; k++) {
        table.subIndex = k;
        g_memoryMap.addTable(table);
    }
    return first;
}

// Clamped because a plain cast would wrap: 70000 would become 4464, whereas here it gives 65535,
// and a negative count gives 0.
uint16_t arrayCountOf(int32_t n) { return uint16_t(std::clamp<int32_t>(n, 0, 0xFFFF)); }
} // namespace

bool eConfigTreeStructure::parseXMLFile(const wxString& path)
{
    wxLogStatus("Start parsing ConfigTreeStructure");
    clear();
    return readDefinitionFile(path, "eConfigTreeStructure",
                              [this](wxXmlNode* root) { return parseConfigurationSections(root); });
}

// Reads all "configuration" children in document order and stops at the first one refused. A
// missing root or a document without such a section counts as success.
bool eConfigTreeStructure::parseConfigurationSections(wxXmlNode* root)
{
    for (wxXmlNode* child = root ? root->GetChildren() : nullptr; child; child = child->GetNext())
        if (element(child, L"configuration") && !parseItems(child)) {
            clear();
            return false;
        }
    return true;
}

// Builds one tree item and one scope record per "item" element. Missing names or scopes only raise
// a warning; the sole reason to fail is a refusal from the blocks below.
bool eConfigTreeStructure::parseItems(wxXmlNode* configuration)
{
    for (wxXmlNode* node = configuration->GetChildren(); node; node = node->GetNext()) {
        if (!element(node, L"item"))
            continue;
        auto item = std::make_unique<eItem>();
        item->name = node->GetAttribute(L"name", L"");
        item->icon = node->GetAttribute(L"icon", L"configuration");
        item->scope = node->GetAttribute(L"scope", L"");
        if (item->name.empty())
            reportWarning("Treeitem name is not defined.");
        if (item->scope.empty())
            reportWarning("Treeitem '%s': scope is not defined.", narrow(item->name).c_str());
        // The item's variables are those appended between here and the end of its blocks, as a
        // half-open range: with 40 variables before and 55 after, the scope runs from 40 to 55, 55
        // excluded.
        const int32_t first = g_memoryMap.variables.getCount();
        const bool ok = parseParamBlocks(node, item.get());
        // Ownership passes to the list and the local pointer is null from here on, which is why
        // the scope's name is read back through items.
        items.add(item.release());
        eMemoryMapScope scope;
        scope.name = items[items.getCount() - 1]->scope;
        scope.first = first;
        scope.end = g_memoryMap.variables.getCount();
        // Added only after the item's blocks are parsed. parseControls() relies on this when it
        // takes the current number of scopes as the index of the scope to come.
        g_memoryMap.scopes.add(scope);
        if (!ok)
            return false;
    }
    return true;
}

bool eConfigTreeStructure::parseParamBlocks(wxXmlNode* node, eTreeGroup* parent, size_t depth)
{
    // The tree is walked recursively everywhere: a file nesting groups deeper than any
    // document of ours is refused rather than left to exhaust the stack.
    if (depth >= xmlDepthLimit) {
        reportWarning("Groups nested deeper than %u levels.", unsigned(xmlDepthLimit));
        return false;
    }
    // A missing list is only a warning: parsing goes on and the null pointer is handed down to the
    // entry parsers.
    const eParamList* initMaskList = g_memoryMap.findParamList("initMask");
    if (!initMaskList)
        reportWarning("Paramlist 'initMask' not found.");
    // Element names not handled below are skipped without a message, leaving ok true.
    for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        const wxString kind = child->GetName();
        bool ok = true;
        if (kind == L"paramblock" || kind == L"wizard") {
            auto block = std::make_unique<eParamBlock>();
            const bool wizard = kind == L"wizard";
            // The result is not tested until the block has been attached, so a partly read block
            // is owned by the tree when the failure is passed up.
            ok = parseControls(block.get(), child, wizard ? treeNodeWizard : treeNodeParamBlock,
                               wizard ? "wizard" : "listView", initMaskList);
            if (wizard) {
                block->wndClass = child->GetAttribute(L"wndClass", L"undefined class");
                block->wndParam1 = child->GetAttribute(L"wndParam1", L"");
                block->wndParam2 = child->GetAttribute(L"wndParam2", L"");
                block->hidden = parseBoolOrDefault(child->GetAttribute(L"hidden", L""), false);
            }
            parent->addChild(block.release());
        } else if (kind == L"table") {
            ok = parseTable(child, parent);
        } else if (kind == L"switch") {
            ok = parseSwitch(child);
        } else if (kind == L"array") {
            ok = parseBlockArray(child, parent, initMaskList);
        } else if (kind == L"group") {
            auto group = std::make_unique<eTreeGroup>();
            group->name = child->GetAttribute(L"name", L"");
            if (group->name.empty())
                reportWarning("Treeitem name is not defined.");
            group->icon = child->GetAttribute(L"icon", L"group");
            group->hidden = parseBoolOrDefault(child->GetAttribute(L"hidden", L""), false);
            // Recursion with the group as the new parent, one level deeper for the limit above. As
            // with blocks, the group is attached even if its content was refused.
            ok = parseParamBlocks(child, group.get(), depth + 1);
            parent->addChild(group.release());
        }
        // One refusal ends the whole read: false travels up through enclosing groups and
        // parseItems() to parseConfigurationSections(), which clears the tree.
        if (!ok)
            return false;
    }
    return true;
}

// Reads what blocks and wizards have in common. Every variable, category or array element goes
// into the memory map, and the block keeps a record with its index there, so records and map
// entries are created in the same order.
bool eConfigTreeStructure::parseControls(eParamBlock* block, wxXmlNode* node, int32_t kind, const wxString& icon,
                                         const eParamList* initMaskList)
{
    eMemoryMap& m = g_memoryMap;
    block->name = node->GetAttribute(L"name", L"undefined name");
    // Captions fall back on what was read just before, the window name on the block's name and the
    // button name on its id, so the order of these lines matters.
    block->windowName = node->GetAttribute(L"windowName", block->name);
    block->buttonId = node->GetAttribute(L"buttonId", L"");
    block->buttonName = node->GetAttribute(L"buttonName", block->buttonId);
    block->hidden = parseBoolOrDefault(node->GetAttribute(L"hidden", L""), false);
    // Only the default for the block's "variable" elements; an attribute on the variable itself
    // takes precedence.
    const bool supervisorBlock = parseBoolOrDefault(node->GetAttribute(L"supervisor", L""), false);
    block->kind = kind;
    block->icon = icon;
    // The scope of the item being read does not exist yet. parseItems() adds it after the blocks,
    // so the present count is the index it will get.
    block->scopeIndex = m.scopes.getCount();
    for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        const wxString name = child->GetName();
        if (name == L"variable") {
            if (!roomForVariables(1, child->GetAttribute(L"id", L"")))
                return false;
            eMemoryMapVarEntry v;
            m.parseEntryAttributes(v, child, initMaskList);
            v.flags = parseBoolOrDefault(child->GetAttribute(L"supervisor", L""), supervisorBlock) ? supervisorVariableFlag
                                                                                                 : 0;
            eParamBlockVariable record;
            record.label = child->GetAttribute(L"name", L"undefined name");
            record.variableName = v.id;
            record.variableIndex = m.addVariable(v);
            block->variables.add(record);
        } else if (name == L"category") {
            // A category takes an entry in the variable list like a real variable and so counts
            // against the same limit.
            if (!roomForVariables(1, child->GetAttribute(L"name", L"")))
                return false;
            eMemoryMapVarEntry v;
            m.parseCategory(v, child);
            eParamBlockVariable record;
            record.label = record.variableName = v.name;
            record.variableIndex = m.addVariable(v);
            block->variables.add(record);
        } else if (name == L"array") {
            const int32_t count = parseIntOrDefault(child->GetAttribute(L"count", L""), 10);
            const wxString id = child->GetAttribute(L"id", L"undefined name");
            const wxString label = child->GetAttribute(L"name", id);
            // The loop below adds nothing for a count of 0 or less, so the room check, which would
            // count one element, is skipped.
            if (count > 0 && !roomForVariables(count, id))
                return false;
            eMemoryMapVarEntry element;
            m.parseEntryAttributes(element, child, initMaskList);
            for (int32_t i = 0; i < count; i++) {
                // Ids count from 0 and labels from 1: id "gain" with count 3 and no name gives
                // gain0 to gain2, labelled gain1 to gain3.
                element.id = element.alias = wxString::Format("%s%d", id, i);
                element.name = wxString::Format("%s%d", label, i + 1);
                // Only the first element carries the array's length; the others have 0, which
                // marks them as followers. The same template is reused, so the field must be set
                // on each pass.
                element.arrayCount = i == 0 ? arrayCountOf(count) : 0;
                eParamBlockVariable record;
                record.label = element.name;
                record.variableName = element.id;
                record.variableIndex = m.addVariable(element);
                block->variables.add(record);
            }
        } else if (name == L"control") {
            eControlRule rule;
            parseControlRule(rule, child);
            block->rules.add(std::move(rule));
        } else if (name == L"assume") {
            eAssumeCondition condition;
            parseAssumeCondition(condition, child);
            block->assumes.add(condition);
        }
    }
    return true;
}

bool eConfigTreeStructure::parseTable(wxXmlNode* node, eTreeGroup* parent)
{
    eMemoryMap& m = g_memoryMap;
    const int32_t n = parseIntOrDefault(node->GetAttribute(L"numSubTables", L""), 1);
    // Checked before the attributes are read, so even a table that would be left out for its type
    // can fail the file when there is no room.
    if (!roomForTables(n, node->GetAttribute(L"id", L"")))
        return false;
    eMemoryMapTblEntry table;
    m.parseTableAttributes(table, node);
    // Cells are 8, 12 or 16 bits: a table of another type has a block no reader can size.
    if (!isTableCellType(table.type)) {
        reportWarning("Table '%s' has type '%s', which is not a type of table cells. The table is left out.",
                      narrow(table.id).c_str(), narrow(node->GetAttribute(L"type", L"")).c_str());
        // Returns true although nothing was added: a bad cell type costs this table only, and the
        // rest of the definition is still read.
        return true;
    }
    auto block = std::make_unique<eParamBlock>();
    block->kind = treeNodeTable;
    // A default height of 0 marks a table with a single axis and selects the 2D icon.
    block->icon = table.defaultHeight != 0 ? "table3d" : "table2d";
    block->name = node->GetAttribute(L"name", L"undefined name");
    block->windowName = node->GetAttribute(L"windowName", block->name);
    block->tableName = table.id;
    block->subTableCount = n;
    block->wndClass = node->GetAttribute(L"wndClass", L"undefined class");
    block->wndParam1 = node->GetAttribute(L"wndParam1", L"");
    block->wndParam2 = node->GetAttribute(L"wndParam2", L"");
    block->hidden = parseBoolOrDefault(node->GetAttribute(L"hidden", L""), false);
    // Index of the first sub-table; together with subTableCount it describes the run of entries
    // belonging to this block.
    block->tableIndex = appendSubTables(table, n);
    parent->addChild(block.release());
    return true;
}

// Declares switches in the memory map only and adds no node to the tree. Each switch is a 1 x 1
// table of one unsigned byte plus a state variable.
bool eConfigTreeStructure::parseSwitch(wxXmlNode* node)
{
    eMemoryMap& m = g_memoryMap;
    const wxString tableId = node->GetAttribute(L"tableId", L"undefined tableId");
    const wxString stateId = node->GetAttribute(L"stateId", L"undefined stateId");
    const int32_t n = parseIntOrDefault(node->GetAttribute(L"numSwitches", L""), 10);
    // Both limits are tested before either list grows, so a refusal does not leave tables without
    // their state variables.
    if (!roomForTables(n, tableId) || !roomForVariables(n, stateId))
        return false;
    eMemoryMapTblEntry table;
    table.setTypeName("u8");
    table.defaultWidth = 1;
    table.defaultHeight = 1;
    table.min = 0;
    table.max = 255;
    table.xBins = "zero";
    table.yBins = "zero";
    table.desc = "XXX";
    table.isSwitch = 1;
    table.base = m.working().tables();
    table.id = tableId;
    appendSubTables(table, n);

    eMemoryMapVarEntry state;
    state.setTypeName("eSwitchInput");
    state.base = m.working().bytes;
    state.id = stateId + "0";
    // The length goes on state 0 only and is zeroed once that entry is added. The tables share one
    // id and differ by subIndex, while the states have numbered ids.
    state.arrayCount = arrayCountOf(n);
    m.addVariable(state);
    state.arrayCount = 0;
    for (int32_t k = 1; k < n; k++) {
        state.id = wxString::Format("%s%d", stateId, k);
        m.addVariable(state);
    }
    return true;
}

// Declares an array of variables shown as a single tree node, optionally with a symbol number and
// a sub-table for each element.
bool eConfigTreeStructure::parseBlockArray(wxXmlNode* node, eTreeGroup* parent, const eParamList* initMaskList)
{
    eMemoryMap& m = g_memoryMap;
    const wxString id = node->GetAttribute(L"id", L"undefined id");
    const wxString name = node->GetAttribute(L"name", id);
    const int32_t n = parseIntOrDefault(node->GetAttribute(L"count", L""), 10);
    const bool link = parseBoolOrDefault(node->GetAttribute(L"link", L""), false);
    const bool withTable = parseBoolOrDefault(node->GetAttribute(L"table", L""), false);
    if (!roomForVariables(n, id) || (withTable && !roomForTables(n, id)))
        return false;
    // The names block holds maxSymbolCount names: a definition asking for more is refused
    // before any element takes a number past it.
    if (link && int64_t(m.symbolCount) + std::max(n, 1) > maxSymbolCount) {
        reportWarning("Array '%s' needs %i symbols, more than the names block holds (%i).", narrow(id).c_str(),
                      int(std::max(n, 1)), int(maxSymbolCount));
        return false;
    }
    eMemoryMapVarEntry element;
    element.setTypeName(node->GetAttribute(L"type", L"undefined type"));
    element.base = m.working().bytes;
    element.id = id + "0";
    element.arrayCount = arrayCountOf(n);
    m.applyInitMask(element, node->GetAttribute(L"initMask", L""), initMaskList);
    // The number is used and then advanced, so the elements of a linked array get consecutive
    // symbols, element j having the first one plus j.
    if (link)
        element.symbol = m.symbolCount++;
    auto block = std::make_unique<eParamBlock>();
    // The block stores just the index of element 0; the other elements are appended directly after
    // it with a length of 0.
    block->firstArrayVariable = m.addVariable(element);
    element.arrayCount = 0;
    for (int32_t j = 1; j < n; j++) {
        element.id = wxString::Format("%s%d", id, j);
        if (link)
            element.symbol = m.symbolCount++;
        m.addVariable(element);
    }
    if (withTable) {
        // One sub-table per element under the array's own id, so the subIndex of a table equals
        // the number of its element. The size is left at 0 by 0 here.
        eMemoryMapTblEntry table;
        table.setTypeName("s16");
        table.min = -32768;
        table.max = 32767;
        table.defaultWidth = 0;
        table.defaultHeight = 0;
        table.xBins = "one";
        table.yBins = "one";
        table.base = m.working().tables();
        table.id = id;
        block->tableIndex = appendSubTables(table, n);
    }
    block->kind = treeNodeArray;
    block->icon = "kvq_fn";
    block->name = name;
    block->windowName = node->GetAttribute(L"windowName", name);
    block->arrayId = id;
    // Holds the number of elements here, whether or not the array has tables.
    block->subTableCount = n;
    parent->addChild(block.release());
    return true;
}
