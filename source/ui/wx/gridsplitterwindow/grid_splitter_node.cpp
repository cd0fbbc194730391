/*
 * Carries out the recursive work on a desktop's layout tree: deep copy, searches, minimum sizes,
 * collapsing of needless levels, and saving and loading of pane settings. The searches and
 * settings walks go down through the children and stop at a node with a window, which answers for
 * itself. Nodes delete their children but not the panes, so a subtree can go while its panes live
 * on. savePaneSettings() and loadPaneSettings() exchange state through the settings kept in each
 * window node.
 */
#include "ui/wx/gridsplitterwindow/grid_splitter_node.h"

#include "foundation/trace.h"

#include <algorithm>

eGridSplitterNode::~eGridSplitterNode() { clear(); }

void eGridSplitterNode::copy(const eGridSplitterNode& source)
{
    // Old children go first because the loop below appends. The parent link is not taken from the
    // source, so this node keeps its place in its own tree.
    clear();
    window = source.window;
    weight = source.weight;
    size = source.size;
    horizontal = source.horizontal;
    minWidth = source.minWidth;
    minHeight = source.minHeight;
    minLength = source.minLength;
    width = 0;
    height = 0;
    for (const eGridSplitterNode* child : source.children) {
        auto* copied = new eGridSplitterNode(this);
        copied->copy(*child);
        copied->parent = this;
        children.push_back(copied);
    }
}

void eGridSplitterNode::clear()
{
    for (eGridSplitterNode* child : children)
        delete child; // the destructor clears it first
    children.clear();
    children.shrink_to_fit();
    settings.clear();
}

void eGridSplitterNode::collectWindows(std::vector<eDockPane*>& windows) const
{
    // Only the outer call clears: clearing inside the recursion would drop the panes of earlier
    // siblings.
    windows.clear();
    appendWindows(windows);
}

void eGridSplitterNode::appendWindows(std::vector<eDockPane*>& windows) const
{
    if (window) {
        windows.push_back(window);
        return;
    }
    for (const eGridSplitterNode* child : children)
        child->appendWindows(windows);
}

eDockPane* eGridSplitterNode::firstWindow() const
{
    if (window)
        return window;
    for (const eGridSplitterNode* child : children)
        if (eDockPane* found = child->firstWindow())
            return found;
    return nullptr;
}

eDockPane* eGridSplitterNode::findPane(const wxString& typeName, const wxString& itemPath) const
{
    if (window)
        return window->windowTypeName() == typeName && window->itemPath() == itemPath ? window : nullptr;
    for (const eGridSplitterNode* child : children)
        if (eDockPane* found = child->findPane(typeName, itemPath))
            return found;
    return nullptr;
}

namespace {
int clampToInt(long long value)
{
    return int(std::clamp<long long>(value, 0, INT32_MAX));
}
} // namespace

void eGridSplitterNode::minimumSize(int sash, int minPane, int& outWidth, int& outHeight) const
{
    if (window) {
        const wxSize own = window->minimumPaneSize();
        outWidth = std::max(minPane, own.x);
        outHeight = std::max(minPane, own.y);
        return;
    }
    // An empty node needs no room. Returning here also keeps children.size() - 1 below from
    // wrapping around at zero.
    if (children.empty()) {
        outWidth = outHeight = 0;
        return;
    }
    // Lengths add up along the list, with one sash between neighbours; across it the largest child
    // decides. With sash 4 and minPane 20, an x-list of panes needing 50x30 and 10x40 gives 4 + 50
    // + 20 = 74 wide and 40 high.
    long long along = (long long)sash * (long long)(children.size() - 1);
    long long across = 0;
    for (const eGridSplitterNode* child : children) {
        int w = 0, h = 0;
        child->minimumSize(sash, minPane, w, h);
        along += horizontal ? w : h;
        across = std::max<long long>(across, horizontal ? h : w);
    }
    outWidth = clampToInt(horizontal ? along : across);
    outHeight = clampToInt(horizontal ? across : along);
}

eGridSplitterNode* eGridSplitterNode::normalize()
{
    for (size_t i = 0; i < children.size(); ++i) {
        eGridSplitterNode* child = children[i];
        // Working from the bottom up lets a chain of single-child lists collapse in one pass. This
        // node itself stays, even if it ends up with one child.
        child->normalize();
        if (child->children.size() == 1 && !child->window) {
            eGridSplitterNode* grandchild = child->children.front();
            // Unhook the grandchild before the delete below, or the child's destructor would free
            // it too.
            child->children.clear();
            // The weight is a share among siblings, so the grandchild takes that of the list it
            // replaces.
            grandchild->weight = child->weight;
            grandchild->parent = this;
            children[i] = grandchild;
            delete child;
        }
    }
    return this;
}

void eGridSplitterNode::savePaneSettings()
{
    if (window) {
        window->saveSettings(settings);
        return;
    }
    for (eGridSplitterNode* child : children)
        child->savePaneSettings();
}

void eGridSplitterNode::loadPaneSettings()
{
    if (window) {
        window->loadSettings(settings);
        return;
    }
    for (eGridSplitterNode* child : children)
        child->loadPaneSettings();
}

const char* eGridSplitterNode::kindName() const
{
    if (children.empty())
        return window ? "window" : "empty";
    return horizontal ? "x-list" : "y-list";
}

void eGridSplitterNode::dump(int indentation) const
{
    tracePrintf("%*s%s p=%i  w=%i:", indentation, "", kindName(), weight, size);
    if (window && children.empty()) {
        tracePrintf("  window: %s  %s\n", (const char*)window->windowTypeName().utf8_str(),
                    (const char*)window->itemPath().utf8_str());
        return;
    }
    tracePrintf("\n");
    for (const eGridSplitterNode* child : children)
        child->dump(indentation + 4);
}

// Returns null for a null node or window, so callers may pass a missing root.
eGridSplitterNode* findNodeIn(eGridSplitterNode* node, const eDockPane* window)
{
    if (!node || !window)
        return nullptr;
    if (node->window == window)
        return node;
    for (eGridSplitterNode* child : node->children)
        if (eGridSplitterNode* found = findNodeIn(child, window))
            return found;
    return nullptr;
}
