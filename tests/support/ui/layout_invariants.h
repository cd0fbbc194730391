#pragma once
// Invariants of a layout tree, for the property test and the fuzz target. Each check returns
// the first violation as text, empty when the tree keeps them.
#include "ui/wx/gridsplitterwindow/grid_splitter_layout.h"

#include <map>
#include <string>

namespace layout_invariants {

inline std::string parents(const eGridSplitterNode* node)
{
    for (const eGridSplitterNode* child : node->children) {
        if (child->parent != node)
            return "a child's parent is not its list";
        if (std::string bad = parents(child); !bad.empty())
            return bad;
    }
    if (node->window && !node->children.empty())
        return "a window leaf with children";
    return {};
}

// Lists below the root have at least two children.
inline std::string noThinLists(const eGridSplitterNode* node, bool isRoot = true)
{
    if (!isRoot && !node->window && node->children.size() == 1)
        return "a list below the root with one child";
    for (const eGridSplitterNode* child : node->children)
        if (std::string bad = noThinLists(child, false); !bad.empty())
            return bad;
    return {};
}

inline void countPanes(const eGridSplitterNode* node, std::map<const eDockPane*, int>& counts)
{
    if (node->window)
        ++counts[node->window];
    for (const eGridSplitterNode* child : node->children)
        countPanes(child, counts);
}

// After a layout: sizes are sane and children plus sashes fill their list when the sashes fit.
inline std::string lengths(const eGridSplitterNode* node, int limit)
{
    if (node->width < 0 || node->height < 0 || node->width > limit || node->height > limit)
        return "a node's rectangle is negative or huge";
    if (node->children.empty())
        return {};
    long long sum = 0;
    for (const eGridSplitterNode* child : node->children) {
        if (child->size < 0 || child->size > limit)
            return "a negative or huge size";
        sum += child->size;
    }
    const long long sashes = 4LL * (long long)(node->children.size() - 1);
    const long long length = node->horizontal ? node->width : node->height;
    if (length >= sashes && sum + sashes != length)
        return "children and sashes do not fill their list";
    for (const eGridSplitterNode* child : node->children)
        if (std::string bad = lengths(child, limit); !bad.empty())
            return bad;
    return {};
}

inline bool validZone(int zone)
{
    return zone == 16 || zone == 32 || zone == 64 || zone == 128 || zone == 240;
}

} // namespace layout_invariants
