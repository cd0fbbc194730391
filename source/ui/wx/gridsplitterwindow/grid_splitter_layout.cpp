#include "ui/wx/gridsplitterwindow/grid_splitter_layout.h"

#include "foundation/trace.h"

#include <algorithm>
#include <set>
#include <vector>

// Lengths and weights come from files and drags: sums and products run in 64 bits and
// results are clamped, so that no length wraps, goes negative or becomes huge.
namespace {
int toLength(long long value)
{
    return int(std::clamp<long long>(value, 0, INT32_MAX));
}

long long nonNegative(long long value)
{
    return value < 0 ? 0 : value;
}

bool isSide(int zone)
{
    return zone == dropLeft || zone == dropRight || zone == dropTop || zone == dropBottom;
}

// Shares available out by weight, remainders carried from child to child. A child whose share
// falls below its minimum gets the minimum and the others share the rest, so that a pane added
// with a weight far above its neighbours' (or a narrow frame) crushes none of them to a strip.
// Where even the minimums do not fit, every child first gets half an equal share, then the
// rest goes to the children meant to be larger (by weight; the
// smaller minimum first among equals), each up to its minimum.
std::vector<int> shareLengths(const std::vector<long long>& weights, const std::vector<long long>& minimums,
                              long long available)
{
    const size_t n = weights.size();
    std::vector<int> lengths(n, 0);
    long long minimumSum = 0;
    for (long long m : minimums)
        minimumSum += m;
    if (minimumSum >= available) {
        const long long floor = nonNegative(available) / (2 * (long long)std::max<size_t>(n, 1));
        long long rest = nonNegative(available);
        for (size_t i = 0; i < n; ++i) {
            lengths[i] = toLength(floor);
            rest -= floor;
        }
        std::vector<size_t> order(n);
        for (size_t i = 0; i < n; ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return weights[a] != weights[b] ? weights[a] > weights[b] : minimums[a] < minimums[b];
        });
        for (size_t i : order) {
            const long long more = std::min(rest, nonNegative(minimums[i] - lengths[i]));
            lengths[i] = toLength(lengths[i] + more);
            rest -= more;
        }
        // What the floors' rounding left goes to the last child.
        if (n > 0 && rest > 0)
            lengths[n - 1] = toLength(lengths[n - 1] + rest);
        return lengths;
    }
    long long total = 0;
    for (long long w : weights)
        total += w;
    // Weights that add up to nothing (sashes dragged to 0) share the length equally.
    const bool equal = total <= 0;
    std::vector<char> pinned(n, 0);
    // Each round pins at least one more child at its minimum or ends: at most n rounds.
    for (;;) {
        long long rest = available;
        long long free = 0;
        for (size_t i = 0; i < n; ++i) {
            if (pinned[i])
                rest -= minimums[i];
            else
                free += equal ? 1 : weights[i];
        }
        bool changed = false;
        for (size_t i = 0; i < n; ++i) {
            const long long w = equal ? 1 : weights[i];
            // Compared without division: share = w * rest / free < minimum.
            if (!pinned[i] && (free <= 0 || (__int128)w * rest < (__int128)minimums[i] * free)) {
                pinned[i] = 1;
                changed = true;
            }
        }
        if (changed)
            continue;
        long long carry = 0, used = 0;
        for (size_t i = 0; i < n; ++i) {
            if (pinned[i]) {
                lengths[i] = toLength(minimums[i]);
            } else {
                carry += (equal ? 1 : weights[i]) * rest;
                lengths[i] = toLength(carry / free);
                carry %= free;
            }
            used += lengths[i];
        }
        // Only weightless children left unpinned: the last one takes what nobody took.
        if (n > 0 && used < available)
            lengths[n - 1] = toLength(lengths[n - 1] + available - used);
        return lengths;
    }
}

bool contains(const eGridSplitterNode* root, const eGridSplitterNode* node)
{
    if (root == node)
        return true;
    for (const eGridSplitterNode* child : root->children)
        if (contains(child, node))
            return true;
    return false;
}
} // namespace

eGridSplitterLayout::~eGridSplitterLayout()
{
    for (eGridSplitterDesktop* desktop : desktops)
        freeDesktop(desktop);
    desktops.clear();
    activeRoot = nullptr;
}

eGridSplitterNode* eGridSplitterLayout::createPaneNode(eDockPane* pane, int length)
{
    if (paneEntered && pane)
        paneEntered(pane);
    auto* leaf = new eGridSplitterNode(nullptr);
    leaf->window = pane;
    leaf->size = length;
    leaf->horizontal = false;
    return leaf;
}

eGridSplitterNode* eGridSplitterLayout::insertPaneAt(eGridSplitterNode* list, eDockPane* pane, int length)
{
    return insertPaneAtIndex(list, list->children.size(), pane, length);
}

eGridSplitterNode* eGridSplitterLayout::insertPaneAtIndex(eGridSplitterNode* list, size_t position, eDockPane* pane,
                                                          int length)
{
    eGridSplitterNode* leaf = createPaneNode(pane, length);
    leaf->parent = list;
    position = std::min(position, list->children.size());
    list->children.insert(list->children.begin() + long(position), leaf);
    return leaf;
}

eGridSplitterNode* eGridSplitterLayout::appendChild(eGridSplitterNode* list, int length)
{
    return insertChildAt(list, list->children.size(), length);
}

eGridSplitterNode* eGridSplitterLayout::insertChildAt(eGridSplitterNode* list, size_t position, int length)
{
    auto* node = new eGridSplitterNode(list);
    node->size = length;
    node->horizontal = false;
    position = std::min(position, list->children.size());
    list->children.insert(list->children.begin() + long(position), node);
    return node;
}

void eGridSplitterLayout::removeChild(eGridSplitterNode* node, eGridSplitterNode* child)
{
    auto& list = node->children;
    list.erase(std::remove(list.begin(), list.end(), child), list.end());
}

void eGridSplitterLayout::eraseAt(eGridSplitterNode* node, size_t position)
{
    if (position < node->children.size())
        node->children.erase(node->children.begin() + long(position));
}

bool eGridSplitterLayout::insertPane(eGridSplitterNode* target, int zone, eGridSplitterNode* node)
{
    if (!target || !node || !isSide(zone))
        return false;
    eGridSplitterNode* p = target->parent;
    const bool alongX = zone == dropLeft || zone == dropRight;
    const bool before = zone == dropLeft || zone == dropTop;
    if (p && p->horizontal == alongX) {
        long long sum = 0;
        for (const eGridSplitterNode* child : p->children)
            sum += nonNegative(child->weight);
        // The share is the weight sum over the splitter's child windows, rounded up; a
        // splitter without child windows counts as one.
        long long count = childWindowCount ? childWindowCount() : 0;
        if (count <= 0)
            count = 1;
        node->weight = toLength((sum + count - 1) / count);
        node->parent = p;
        auto at = std::find(p->children.begin(), p->children.end(), target);
        if (!before)
            ++at;
        p->children.insert(at, node);
        return true;
    }
    // Split the target: a new leaf takes over its content, the target becomes a two-child list.
    auto* moved = new eGridSplitterNode(target);
    moved->window = target->window;
    moved->horizontal = target->horizontal;
    moved->size = 200;
    moved->children = std::move(target->children);
    for (eGridSplitterNode* child : moved->children)
        child->parent = moved;
    moved->settings = std::move(target->settings);
    target->children.clear();
    target->settings.clear();
    target->window = nullptr;
    target->horizontal = alongX;
    moved->weight = 1;
    node->weight = 1;
    node->parent = target;
    if (before)
        target->children = {node, moved};
    else
        target->children = {moved, node};
    return true;
}

eGridSplitterNode* eGridSplitterLayout::removeNode(eGridSplitterNode* node, eGridSplitterNode* tracked)
{
    eGridSplitterNode* p = node ? node->parent : nullptr;
    if (!p)
        return tracked;
    removeChild(p, node);
    node->parent = nullptr;
    if (p->children.empty()) {
        if (!p->parent)
            return tracked; // a root simply stays empty
        eGridSplitterNode* result = removeNode(p, tracked);
        // The emptied list is referenced by nobody any more.
        delete p;
        return result;
    }
    if (p->children.size() == 1 && p->parent) {
        eGridSplitterNode* c = p->children.front();
        p->children = std::move(c->children);
        c->children.clear();
        for (eGridSplitterNode* child : p->children)
            child->parent = p;
        p->window = c->window;
        p->size = c->size;
        p->horizontal = c->horizontal;
        c->window = nullptr;
        delete c;
        if (tracked == c)
            tracked = p;
    }
    return tracked;
}

void eGridSplitterLayout::movePane(eGridSplitterNode* leaf, eGridSplitterNode* target, int zone)
{
    if (!leaf || !target || zone == dropNone || leaf == target || !activeRoot)
        return;
    // A pane closed or a desktop switched during the caption drag leaves stale nodes behind.
    if (!inActiveTree(leaf) || !inActiveTree(target) || !leaf->window || !leaf->parent)
        return;
    eGridSplitterNode* newTarget = removeNode(leaf, target);
    if (!insertPane(newTarget, zone, leaf)) {
        // No place found: the pane goes back at the end rather than being lost.
        leaf->parent = activeRoot;
        activeRoot->children.push_back(leaf);
    }
}

eGridSplitterNode* eGridSplitterLayout::replaceWindow(eDockPane* oldPane, eDockPane* newPane)
{
    eGridSplitterNode* leaf = findNode(oldPane);
    if (leaf) {
        if (paneEntered && newPane)
            paneEntered(newPane);
        leaf->window = newPane;
    }
    return leaf;
}

eGridSplitterNode* eGridSplitterLayout::findNode(const eDockPane* window) const
{
    return findNodeIn(activeRoot, window);
}

bool eGridSplitterLayout::containsWindow(const eDockPane* window) const
{
    for (eGridSplitterDesktop* desktop : desktops)
        if (findNodeIn(desktop, window))
            return true;
    return false;
}

eDockPane* eGridSplitterLayout::findPane(const wxString& typeName, const wxString& itemPath) const
{
    for (const eGridSplitterDesktop* desktop : desktops)
        if (eDockPane* pane = desktop->findPane(typeName, itemPath))
            return pane;
    return nullptr;
}

void eGridSplitterLayout::layoutNode(eGridSplitterNode* node, int sash, int x, int y, int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    node->width = width;
    node->height = height;
    if (node->window && node->children.empty()) {
        node->window->placePane(x, y, width, height);
        return;
    }
    const size_t n = node->children.size();
    if (n == 0)
        return;
    const bool alongX = node->horizontal;
    // A list shorter than its sashes gives its children no length at all.
    const long long available = nonNegative((alongX ? width : height) - (long long)sash * (long long)(n - 1));
    std::vector<long long> weights, minimums;
    weights.reserve(n);
    minimums.reserve(n);
    for (const eGridSplitterNode* child : node->children) {
        weights.push_back(nonNegative(child->weight));
        int w = 0, h = 0;
        child->minimumSize(sash, 0, w, h);
        minimums.push_back(alongX ? w : h);
    }
    const std::vector<int> lengths = shareLengths(weights, minimums, available);
    long long pos = alongX ? x : y;
    for (size_t i = 0; i < n; ++i) {
        eGridSplitterNode* child = node->children[i];
        const int length = lengths[i];
        const int at = int(std::clamp<long long>(pos, INT32_MIN, INT32_MAX));
        if (alongX)
            layoutNode(child, sash, at, y, length, height);
        else
            layoutNode(child, sash, x, at, width, length);
        child->size = length;
        pos += (long long)length + sash;
    }
}

void eGridSplitterLayout::layout(int width, int height)
{
    if (!activeRoot)
        return;
    layoutNode(activeRoot, sashWidth, 0, 0, width, height);
    activeRoot->size = std::max(width, 0);
}

bool eGridSplitterLayout::hitTestNode(eGridSplitterHit& result, const eGridSplitterNode* node, int x, int y, int nx,
                                      int ny) const
{
    if (node->window && node->children.empty()) {
        if ((long long)ny <= y && (long long)y < (long long)ny + captionStrip) {
            result.kind = hitCaption;
            result.node = const_cast<eGridSplitterNode*>(node);
            result.offset = 0;
            result.x = nx;
            result.y = ny;
            return true;
        }
        return false;
    }
    const bool alongX = node->horizontal;
    const long long pos = alongX ? x : y;
    long long start = alongX ? nx : ny;
    for (const eGridSplitterNode* child : node->children) {
        const long long off = pos - start;
        const int at = int(std::clamp<long long>(start, INT32_MIN, INT32_MAX));
        if (off < child->size)
            return hitTestNode(result, child, x, y, alongX ? at : nx, alongX ? ny : at);
        if (off < (long long)child->size + sashWidth) {
            result.kind = alongX ? hitSashX : hitSashY;
            result.node = const_cast<eGridSplitterNode*>(child);
            result.offset = int(off);
            result.x = alongX ? at : nx;
            result.y = alongX ? ny : at;
            return true;
        }
        start += (long long)child->size + sashWidth;
    }
    return false;
}

bool eGridSplitterLayout::hitTest(eGridSplitterHit& result, int x, int y) const
{
    result = eGridSplitterHit();
    if (!activeRoot)
        return false;
    return hitTestNode(result, activeRoot, x, y, 0, 0);
}

bool eGridSplitterLayout::hitTestDrop(eGridSplitterDrop& drop, eGridSplitterNode* node, int sash, int x, int y, int nx,
                                      int ny) const
{
    if (!node)
        return false;
    if (!node->window || !node->children.empty()) {
        const bool alongX = node->horizontal;
        const long long pos = alongX ? x : y;
        long long start = alongX ? nx : ny;
        for (eGridSplitterNode* child : node->children) {
            const int at = int(std::clamp<long long>(start, INT32_MIN, INT32_MAX));
            if (pos - start < child->size)
                return hitTestDrop(drop, child, sash, x, y, alongX ? at : nx, alongX ? ny : at);
            start += (long long)child->size + sash;
        }
        return false;
    }
    const wxRect rect = node->window->paneRect();
    const long long px = rect.x, py = rect.y, w = rect.width, h = rect.height;
    if (x < px || y < py || x >= px + w || y >= py + h)
        return false;
    drop.target = node;
    if (node == dragRecord.node && y < py + captionStrip) {
        drop.x = int(px);
        drop.y = int(py);
        drop.width = int(w);
        drop.height = int(h);
        drop.zone = dropNone;
        return true;
    }
    const long long hw = w / 2, hh = h / 2;
    const long long dx = x - hw - px, dy = y - hh - py;
    const int horizontalZone = dx < 0 ? dropLeft : dropRight;
    const int verticalZone = dy <= 0 ? dropTop : dropBottom;
    drop.zone = std::llabs(dy) < std::llabs(dx) ? horizontalZone : verticalZone;
    drop.x = int(px);
    drop.y = int(py);
    drop.width = int(w);
    drop.height = int(h);
    switch (drop.zone) {
    case dropLeft: drop.width = int(hw); break;
    case dropRight: drop.x = int(px + hw); drop.width = int(hw); break;
    case dropTop: drop.height = int(hh); break;
    default: drop.y = int(py + hh); drop.height = int(hh); break;
    }
    return true;
}

eGridSplitterDrop eGridSplitterLayout::dropOnItself(eGridSplitterNode* leaf)
{
    eGridSplitterDrop drop;
    if (leaf && leaf->window) {
        const wxRect rect = leaf->window->paneRect();
        drop.x = rect.x;
        drop.y = rect.y;
        drop.width = rect.width;
        drop.height = rect.height;
    }
    drop.zone = dropNone;
    drop.target = leaf;
    return drop;
}

bool eGridSplitterLayout::startDropHitTest(eGridSplitterDrop& drop, int x, int y) const
{
    drop = dropOnItself(dragRecord.node);
    return hitTestDrop(drop, activeRoot, sashWidth, x, y, 0, 0);
}

bool eGridSplitterLayout::inActiveTree(const eGridSplitterNode* node) const
{
    return node && activeRoot && contains(activeRoot, node);
}

int eGridSplitterLayout::clampSashSize(int proposed)
{
    eGridSplitterNode* d = dragRecord.node;
    if (!d || !d->parent || !inActiveTree(d))
        return -1;
    eGridSplitterNode* p = d->parent;
    long long before = 0, after = 0;
    bool behind = false;
    for (eGridSplitterNode* child : p->children) {
        child->minimumSize(sashWidth, minPaneSize, child->minWidth, child->minHeight);
        child->minLength = p->horizontal ? child->minWidth : child->minHeight;
        if (child == d)
            behind = true;
        else if (behind)
            after += (long long)child->minLength + sashWidth;
        else
            before += (long long)child->size + sashWidth;
    }
    const long long maximum = (long long)(p->horizontal ? p->width : p->height) - after - before;
    const long long minimum = d->minLength;
    if (maximum < minimum)
        return -1;
    return toLength(std::clamp<long long>(proposed, minimum, maximum));
}

void eGridSplitterLayout::applySashDrag(int newLength)
{
    eGridSplitterNode* d = dragRecord.node;
    if (!d || !d->parent || !inActiveTree(d))
        return;
    if (newLength == dragRecord.offset)
        return;
    newLength = std::max(newLength, 0);
    eGridSplitterNode* p = d->parent;
    auto self = std::find(p->children.begin(), p->children.end(), d);
    std::vector<eGridSplitterNode*> followers(self + 1, p->children.end());
    const long long oldLength = d->size;
    if (newLength > oldLength) {
        // A follower already below its minimum has no space to give and ends at its minimum.
        long long slack = 0;
        for (const eGridSplitterNode* f : followers)
            slack += nonNegative((long long)f->size - f->minLength);
        if (slack != 0) {
            const long long factor = nonNegative(oldLength - newLength + slack);
            long long carry = slack / 2;
            for (eGridSplitterNode* f : followers) {
                const long long v = nonNegative((long long)f->size - f->minLength) * factor + carry;
                carry = v % slack;
                f->size = toLength(v / slack + f->minLength);
            }
        }
    } else {
        long long total = 0;
        for (const eGridSplitterNode* f : followers)
            total += nonNegative(f->size);
        if (total != 0) {
            const long long factor = nonNegative(oldLength - newLength + total);
            long long carry = total / 2;
            for (eGridSplitterNode* f : followers) {
                const long long v = nonNegative(f->size) * factor + carry;
                carry = v % total;
                f->size = toLength(v / total);
            }
        }
    }
    d->size = newLength;
    dragRecord.offset = newLength;
    for (eGridSplitterNode* child : p->children)
        child->weight = child->size;
}

bool eGridSplitterLayout::columnAt(int x, int y, int& column, int& row) const
{
    column = row = -1;
    if (!activeRoot)
        return false;
    long long c = 0;
    for (size_t i = 0; i < activeRoot->children.size(); ++i) {
        const eGridSplitterNode* child = activeRoot->children[i];
        if (c <= x && x < c + child->size) {
            long long stack = 0;
            for (const eGridSplitterNode* cell : child->children)
                stack += (long long)cell->size + sashWidth;
            if (stack < y) {
                column = int(i);
                row = int(child->children.size());
                return true;
            }
        }
        c += (long long)child->size + sashWidth;
    }
    if (c < x) {
        column = int(activeRoot->children.size());
        row = 0;
        return true;
    }
    return false;
}

eGridSplitterDesktop* eGridSplitterLayout::addEmptyDesktop(size_t index, const wxString& name)
{
    auto* desktop = new eGridSplitterDesktop();
    desktop->horizontal = true;
    desktop->weight = 1;
    desktop->size = 100;
    desktop->name = name;
    index = std::min(index, desktops.size());
    desktops.insert(desktops.begin() + long(index), desktop);
    return desktop;
}

eGridSplitterDesktop* eGridSplitterLayout::duplicateDesktop(size_t source, const wxString& name)
{
    if (source >= desktops.size())
        return nullptr;
    const eGridSplitterDesktop* from = desktops[source];
    auto* desktop = new eGridSplitterDesktop();
    desktop->copy(*from);
    desktop->name = name;
    desktop->layoutWidth = from->layoutWidth;
    desktop->layoutHeight = from->layoutHeight;
    desktops.insert(desktops.begin() + long(source + 1), desktop);
    return desktop;
}

void eGridSplitterLayout::freeDesktop(eGridSplitterDesktop* desktop)
{
    desktop->clear();
    delete desktop;
}

void eGridSplitterLayout::closeDesktop(size_t index)
{
    if (index >= desktops.size())
        return;
    eGridSplitterDesktop* desktop = desktops[index];
    desktops.erase(desktops.begin() + long(index));
    if (activeRoot == desktop) {
        activeRoot = nullptr;
        activeIndex = -1;
    } else if (int(index) < activeIndex) {
        --activeIndex;
    }
    if (contains(desktop, dragRecord.node))
        dragRecord = eGridSplitterHit();
    std::vector<eDockPane*> panes;
    desktop->collectWindows(panes);
    std::set<eDockPane*> destroyed;
    freeDesktop(desktop);
    for (eDockPane* pane : panes)
        if (!containsWindow(pane) && destroyed.insert(pane).second)
            pane->destroyPane();
}

void eGridSplitterLayout::removeAllDesktops()
{
    std::vector<eDockPane*> panes;
    std::set<eDockPane*> seen;
    for (eGridSplitterDesktop* desktop : desktops) {
        std::vector<eDockPane*> own;
        desktop->collectWindows(own);
        for (eDockPane* pane : own)
            if (seen.insert(pane).second)
                panes.push_back(pane);
        freeDesktop(desktop);
    }
    desktops.clear();
    activeRoot = nullptr;
    activeIndex = -1;
    dragRecord = eGridSplitterHit();
    for (eDockPane* pane : panes)
        pane->destroyPane();
}

void eGridSplitterLayout::swapDesktops(size_t a, size_t b)
{
    if (a < desktops.size() && b < desktops.size())
        std::swap(desktops[a], desktops[b]);
}

void eGridSplitterLayout::saveDesktopSettings()
{
    if (activeRoot)
        activeRoot->savePaneSettings();
}

void eGridSplitterLayout::activateDesktop(size_t index)
{
    if (index >= desktops.size())
        return;
    if (activeIndex != -1) {
        if (activeRoot)
            activeRoot->savePaneSettings();
        if (host)
            host->hideAllPanes();
    }
    dragRecord = eGridSplitterHit();
    activeIndex = int(index);
    activeRoot = desktops[index];
    activeRoot->loadPaneSettings();
    if (host)
        host->buildDefaultLayout();
}

void eGridSplitterLayout::dumpActive() const
{
    if (!activeRoot)
        return;
    tracePrintf("============================\n");
    activeRoot->dump(0);
    tracePrintf("============================\n");
}
