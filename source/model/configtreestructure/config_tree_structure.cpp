/*
 * Holds the tree's lookups, its cleanup and its text dump. Lookups by name pick the items in list
 * order, then walk the children below depth first, so the first match in tree order wins and null
 * means none. Items are owned here and deleted by clear, so a pointer handed out by a lookup must
 * not be kept across a clear or a new parse. Only dump reads the global memory map, for scopes,
 * variables and parameter lists; the other methods work on the tree alone.
 */
#include "model/configtreestructure/config_tree_structure.h"

#include "model/memorymap/memory_map.h"

#include <wx/ffile.h>

#include <set>

eConfigTreeStructure g_configTree;

void eConfigTreeStructure::clear()
{
    // The list holds plain pointers, so the items are deleted before it is emptied. The destructor
    // comes through here too.
    for (eItem* item : items)
        delete item;
    items.clear();
}

namespace {
// The first match below the items of that name, tried in order.
template <typename T, typename Find>
T* firstBelowItems(const eArray<eItem*>& items, const wxString& itemName, Find find)
{
    // Item names may repeat: when the first item named "A" has no match below it, the search goes
    // on to the next "A" instead of giving up.
    for (eItem* item : items)
        if (item->name == itemName)
            if (T* found = find(item))
                return found;
    return nullptr;
}
} // namespace

eParamBlock* eConfigTreeStructure::findParamBlock(const wxString& itemName, const wxString& windowName) const
{
    return firstBelowItems<eParamBlock>(items, itemName,
                                        [&](const eItem* item) { return findParamBlockBelow(item, windowName); });
}

eParamBlock* eConfigTreeStructure::findParamBlockBelow(const eTreeGroup* group, const wxString& windowName)
{
    for (eTreeNode* child : group->children) {
        // A block is tested and never descended into; any group is searched completely before its
        // next sibling.
        if (auto* block = dynamic_cast<eParamBlock*>(child)) {
            if (block->windowName == windowName)
                return block;
        } else if (auto* sub = dynamic_cast<eTreeGroup*>(child)) {
            if (eParamBlock* found = findParamBlockBelow(sub, windowName))
                return found;
        }
    }
    return nullptr;
}

eTreeNode* eConfigTreeStructure::findNode(const wxString& itemName, const wxString& nodeName) const
{
    return firstBelowItems<eTreeNode>(items, itemName,
                                      [&](const eItem* item) { return findNodeBelow(item, nodeName); });
}

eTreeNode* eConfigTreeStructure::findNodeBelow(const eTreeGroup* group, const wxString& nodeName)
{
    for (eTreeNode* child : group->children) {
        // The name is tested before descending, so a group wins over a node of the same name
        // inside it.
        if (child->name == nodeName)
            return child;
        if (auto* sub = dynamic_cast<eTreeGroup*>(child))
            if (eTreeNode* found = findNodeBelow(sub, nodeName))
                return found;
    }
    return nullptr;
}

eItem* eConfigTreeStructure::findItemOf(const eTreeNode* node) const
{
    // Nodes are compared by address, not by name, and the test starts at an item's children, so
    // passing a top-level item itself gives null.
    for (eItem* item : items)
        if (isBelow(item, node))
            return item;
    return nullptr;
}

bool eConfigTreeStructure::isBelow(const eTreeGroup* group, const eTreeNode* node)
{
    for (eTreeNode* child : group->children) {
        if (child == node)
            return true;
        if (auto* sub = dynamic_cast<eTreeGroup*>(child))
            if (isBelow(sub, node))
                return true;
    }
    return false;
}

namespace {
void collectBelow(const eTreeGroup* group, eArray<eParamBlock*>& list)
{
    for (eTreeNode* child : group->children) {
        if (auto* block = dynamic_cast<eParamBlock*>(child)) {
            if (block->kind == treeNodeTable)
                list.add(block);
        } else if (auto* sub = dynamic_cast<eTreeGroup*>(child)) {
            collectBelow(sub, list);
        }
    }
}
} // namespace

void eConfigTreeStructure::collectTableBlocks(eArray<eParamBlock*>& list) const
{
    // collectBelow only appends, so results of an earlier call have to go first.
    list.clear();
    for (eItem* item : items)
        collectBelow(item, list);
}

wxString eConfigTreeStructure::getVariablePath(const wxString& variableName) const
{
    // Looks at blocks directly under an item and at blocks of a group directly under it, giving
    // "Item/Block/Label" or "Item/Group/Block/Label"; deeper groups are not entered. A miss
    // returns a sentence, not an empty string.
    for (eItem* item : items) {
        for (eTreeNode* child : item->children) {
            if (auto* block = dynamic_cast<eParamBlock*>(child)) {
                if (const eParamBlockVariable* v = block->findVariable(variableName))
                    return wxString::Format("%s/%s/%s", item->name, block->name, v->label);
            } else if (auto* group = dynamic_cast<eTreeGroup*>(child)) {
                for (eTreeNode* inner : group->children)
                    if (auto* block = dynamic_cast<eParamBlock*>(inner))
                        if (const eParamBlockVariable* v = block->findVariable(variableName))
                            return wxString::Format("%s/%s/%s/%s", item->name, group->name, block->name, v->label);
            }
        }
    }
    return wxString::Format("Variable %s not found !", variableName);
}

bool eConfigTreeStructure::dump(const wxString& path) const
{
    wxFFile file(path, "w");
    if (!file.IsOpened())
        return false;
    wxString text;
    std::set<wxString> listsWritten;
    for (int32_t k = 0; k < items.getCount(); k++) {
        const eItem* item = items[k];
        // Items and scope records are paired by position: item 2 uses scope 2, and an item past
        // the last record gets null.
        const eMemoryMapScope* scope = k < g_memoryMap.scopes.getCount() ? &g_memoryMap.scopes[k] : nullptr;
        text << item->name << " \n";
        for (eTreeNode* child : item->children) {
            auto* block = dynamic_cast<eParamBlock*>(child);
            if (!block)
                continue;
            text << block->name << " \n";
            for (const eParamBlockVariable& v : block->variables) {
                text << v.label << " \n";
                const int32_t index = g_memoryMap.findVarIndexInScope(scope, v.variableName);
                const eParamList* list = index < 0 ? nullptr : g_memoryMap.variables[index].getParamList();
                // The insert reports false for a list name already written, so a list's values
                // appear only under the first variable using it.
                if (!list || !listsWritten.insert(list->name).second)
                    continue;
                for (int32_t i = 0; i < list->values.getCount(); i++) {
                    // A list may have fewer texts than values; the surplus values are written with
                    // an empty text.
                    const wxString itemText = i < list->texts.getCount() ? list->texts[i] : wxString();
                    text << wxString::Format("%s %d\n", itemText, int(list->values[i]));
                }
            }
            text << "\n";
        }
        text << "\n";
    }
    // Length and result are counted in UTF-8 bytes, not characters. Close is part of the result
    // because buffered data can still fail to reach the disk there.
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return file.Write(utf8.data(), utf8.length()) == utf8.length() && file.Close();
}
