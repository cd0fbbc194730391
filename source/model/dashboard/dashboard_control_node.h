#pragma once
// The page editor's tree item of a control: its record in the control area, whether it is
// selected, its first child (groups) and its next sibling. A page's top-level nodes form a
// list in record order.
#include "model/projectitems/dashboard_layouts.h"

#include <cstdint>
#include <deque>

class eDashboardControls;

struct eDashboardControlNode {
    eControlRecord record;
    bool selected = false;
    eDashboardControlNode* firstChild = nullptr;
    eDashboardControlNode* next = nullptr;
    // The page editor's bookkeeping: relatives, the record's place in the page buffer (the
    // subtree takes [offset, offset + total)), and its tree item.
    eDashboardControlNode* parent = nullptr;
    eDashboardControlNode* previous = nullptr;
    int32_t offset = 0x7FFF;
    int32_t size = 0;
    int32_t total = 0;
    bool expanded = true;
    intptr_t treeItem = 0;

    int32_t type() const { return readAttribute(record, eControlAttribute::Base_type); }
};

// The nodes of the run of records starting at o, groups holding their count children; the
// first top-level node is the first element (none for an empty page). A deque keeps the
// nodes where they are while it grows.
struct eControlNodeTree {
    std::deque<eDashboardControlNode> nodes;
    eDashboardControlNode* first() { return nodes.empty() ? nullptr : &nodes.front(); }
};
void buildControlNodes(const eDashboardControls& controls, int32_t o, eControlNodeTree& tree);
