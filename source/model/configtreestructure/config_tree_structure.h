#pragma once
// The configuration tree of the loaded definition: items with their groups and parameter
// blocks, read from the "configuration" section of the definition file right after the
// memory map read its "memorymap" section. Parsing also appends the variables, tables and
// scope records the section declares to the memory map. One global instance, g_configTree.
#include "model/configtreestructure/param_block.h"
#include "model/configtreestructure/tree_node.h"
#include "foundation/array.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>

class wxXmlNode;
class eParamList;

class eConfigTreeStructure {
public:
    eConfigTreeStructure() = default;
    eConfigTreeStructure(const eConfigTreeStructure&) = delete;
    eConfigTreeStructure& operator=(const eConfigTreeStructure&) = delete;
    ~eConfigTreeStructure() { clear(); }

    // Empties the tree and fills it from the file; false (tree empty) when the file does not
    // load or the definition asks for more than the image can hold.
    bool parseXMLFile(const wxString& path);
    // Every "configuration" child of the root, in order; false when the definition is refused.
    bool parseConfigurationSections(wxXmlNode* root);
    bool parseItems(wxXmlNode* configuration);
    bool parseParamBlocks(wxXmlNode* element, eTreeGroup* parent, size_t depth = 0);
    bool parseControls(eParamBlock* block, wxXmlNode* element, int32_t kind, const wxString& icon,
                       const eParamList* initMaskList);
    void clear();

    eParamBlock* findParamBlock(const wxString& itemName, const wxString& windowName) const;
    static eParamBlock* findParamBlockBelow(const eTreeGroup* group, const wxString& windowName);
    eTreeNode* findNode(const wxString& itemName, const wxString& nodeName) const;
    static eTreeNode* findNodeBelow(const eTreeGroup* group, const wxString& nodeName);
    eItem* findItemOf(const eTreeNode* node) const;
    static bool isBelow(const eTreeGroup* group, const eTreeNode* node);
    void collectTableBlocks(eArray<eParamBlock*>& list) const;
    wxString getVariablePath(const wxString& variableName) const;
    // The tree as text (items, their direct blocks, labels, each parameter list once);
    // false when the file cannot be written.
    bool dump(const wxString& path) const;

    int32_t getCount() const { return items.getCount(); }
    eItem* operator[](int32_t i) const { return items[i]; }

    eArray<eItem*> items;

private:
    bool parseTable(wxXmlNode* element, eTreeGroup* parent);
    bool parseSwitch(wxXmlNode* element);
    bool parseBlockArray(wxXmlNode* element, eTreeGroup* parent, const eParamList* initMaskList);
};

extern eConfigTreeStructure g_configTree;
