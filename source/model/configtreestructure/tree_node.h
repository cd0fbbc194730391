#pragma once
// Nodes of the configuration tree: items (project tree entries), groups (their folders) and
// parameter blocks (eParamBlock, param_block.h) that open editors.
#include "foundation/array.h"

#include <wx/string.h>

#include <cstdint>

enum eTreeNodeKind : int32_t {
    treeNodeParamBlock = 0,
    treeNodeTable = 1,
    treeNodeWizard = 2,
    treeNodeArray = 3,
    treeNodeItem = 4,
    treeNodeGroup = 5,
};

class eTreeNode {
public:
    eTreeNode() = default;
    eTreeNode(const eTreeNode&) = delete;
    eTreeNode& operator=(const eTreeNode&) = delete;
    virtual ~eTreeNode() = default;

    int32_t kind = treeNodeParamBlock;
    wxString name;
    wxString icon;      // a name of the icon registry
    bool hidden = false;  // left out of the project tree view, with everything below
};

class eTreeGroup : public eTreeNode {
public:
    eTreeGroup() { kind = treeNodeGroup; }
    ~eTreeGroup() override;

    // Takes ownership.
    void addChild(eTreeNode* node);

    eArray<eTreeNode*> children;
};

class eItem : public eTreeGroup {
public:
    eItem() { kind = treeNodeItem; }

    wxString scope;  // the memory-map scope of the item's variables
};
