/*
 * A tree group owns its children and deletes them with itself.
 */
#include "model/configtreestructure/tree_node.h"

eTreeGroup::~eTreeGroup()
{
    for (eTreeNode* child : children)
        delete child;
}

void eTreeGroup::addChild(eTreeNode* node) { children.add(node); }
