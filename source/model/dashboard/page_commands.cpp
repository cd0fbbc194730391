// The page editor's commands: add, duplicate, remove, move up and down, group, ungroup,
// attach, detach, copy, clicks and drags in the preview, and member values from the property
// grid. Each records its undo step before it changes anything and refuses, changing nothing,
// what the page buffer or a group's count byte cannot hold.
#include "model/dashboard/control_geometry.h"
#include "model/dashboard/page_editor.h"
#include "model/dashboard/page_undo.h"
#include "model/memorymap/memory_map.h"
#include "model/projectitems/dashboard_page_adapter.h"
#include "core/deferred_packet_sender.h"
#include "foundation/block_rotation.h"
#include "foundation/product.h"
#include "foundation/prompt.h"

#include <wx/defs.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <cstring>

namespace {
using A = eControlAttribute;
constexpr int32_t maxChildren = 255;
constexpr uint16_t firstEditableVersion = 50;

bool isGroup(const eDashboardControlNode* n) { return n && n->record.data && n->type() == 1; }

int32_t childCount(const eDashboardControlNode* n)
{
    int32_t k = 0;
    for (const eDashboardControlNode* c = n->firstChild; c; c = c->next)
        k++;
    return k;
}

bool refuseCount()
{
    thePrompt().messageBox("A group or a page holds at most 255 controls.", productTitle, wxOK | wxICON_EXCLAMATION,
                           nullptr);
    return false;
}

int32_t evenSize(int32_t size) { return size + (size & 1); }
} // namespace

wxXmlDocument& pageClipboard()
{
    static wxXmlDocument clipboard;
    return clipboard;
}

void eDashboardPageEditor::recordStep(const char* name) { recordPageUndo(name); }

void eDashboardPageEditor::finishStructural(ePagePackets& packets)
{
    preparePagePush(packets);
    send(packets);
    rebuildItems();
    applySelectionToTree();
    updatePreview();
    updateSizeLabels();
}

void eDashboardPageEditor::beginStep(const char* name)
{
    busy = true;
    if (view)
        view->freeze();
    recordStep(name);
}

void eDashboardPageEditor::endStep(ePagePackets& packets)
{
    layoutGroups();
    finishStructural(packets);
    busy = false;
    if (view)
        view->thaw();
}

eDashboardControlNode* eDashboardPageEditor::detachTarget(eDashboardControlNode* d, eDashboardControlNode* lastDetached,
                                                          eDashboardControlNode* lastParent)
{
    eDashboardControlNode* p = d->parent;
    if (!isGroup(p))
        return nullptr;
    // Members of one group keep their order behind it.
    eDashboardControlNode* q = p == lastParent && lastDetached ? lastDetached : p;
    return childCount(q->parent) < maxChildren ? q : nullptr;
}

void eDashboardPageEditor::exchangeBlocks(int32_t o, int32_t n1, int32_t n2)
{
    if (n1 > 0 && n2 > 0)
        swapAdjacentBlocks(pages->area() + o, n1, n2);
}

void eDashboardPageEditor::takeSnapshot()
{
    // The page buffer's capacity: a page of any size fits.
    // The page's bytes, zeroes behind them; only what an earlier, longer page left behind
    // the page is cleared again (a drag takes a snapshot every step).
    const size_t c = size_t(std::max(capacity(), 0));
    if (snapshot.size() != c) {
        snapshot.assign(c, 0);
        snapshotUsed = 0;
    }
    const size_t n = std::min(size_t(std::max(pageSize, 0)), c);
    if (n > 0)
        std::memcpy(snapshot.data(), pages->area() + pageStart, n);
    if (snapshotUsed > n)
        std::fill(snapshot.begin() + std::ptrdiff_t(n), snapshot.begin() + std::ptrdiff_t(snapshotUsed), uint8_t(0));
    snapshotUsed = n;
}

void eDashboardPageEditor::placeClearOfOthers(eDashboardControlNode& added)
{
    // Every new control at its type's default place would lie on the one added before it.
    constexpr int32_t displayWidth = 800, displayHeight = 480, step = 10, least = 16;
    const eControlBox own = getControlBounds(added.record);
    const int32_t x0 = readAttribute(added.record, A::Base_posX), y0 = readAttribute(added.record, A::Base_posY);
    const int32_t dx = own.x - x0, dy = own.y - y0;
    const int32_t w = std::max(own.width, least), h = std::max(own.height, least);
    std::vector<eControlBox> taken;
    for (eDashboardControlNode* n = pageNode.firstChild; n; n = n->next) {
        if (n == &added)
            continue;
        const eControlBox b = getControlBounds(n->record);
        if (b.width > 0 && b.height > 0)
            taken.push_back(b);
    }
    // The box's left and top edge at (bx, by).
    const auto freeAt = [&](int32_t bx, int32_t by) {
        for (const eControlBox& b : taken)
            if (bx < b.x + b.width && b.x < bx + w && by < b.y + b.height && b.y < by + h)
                return false;
        return true;
    };
    if (freeAt(x0 + dx, y0 + dy))
        return;
    for (int32_t by = 0; by + h <= displayHeight; by += step)
        for (int32_t bx = 0; bx + w <= displayWidth; bx += step)
            if (freeAt(bx, by)) {
                pages->setControlPosition(added.offset, bx - dx, by - dy);
                return;
            }
    // A full display: each one a step further than the last, so none hides another wholly.
    const int32_t k = int32_t(taken.size());
    pages->setControlPosition(added.offset, x0 + (k * step) % (displayWidth / 2), y0 + (k * step) % (displayHeight / 2));
}

bool eDashboardPageEditor::addControl(int32_t type)
{
    if (!editable() || type < 1 || size_t(type) >= pages->controlTypes.size() ||
        pages->controlTypes[size_t(type)].size == 0)
        return false;
    const int32_t n = evenSize(pages->controlTypes[size_t(type)].size);
    if (!fits(int64_t(n) + (placeholder ? pageSize : 0)))
        return refuseOverflow();
    if (childCount(&pageNode) >= maxChildren)
        return refuseCount();
    for (eDashboardControlNode* s : preOrder())
        s->selected = false;
    recordStep("Add control");
    ePagePackets packets;
    if (placeholder)
        removePlaceholder(packets);
    const int32_t o = pageStart + pageSize;
    openGap(packets, o, n);
    pageSize += n;
    usedBytes += n;
    pages->initControl(o, type);
    auto* node = new eDashboardControlNode;
    node->offset = o;
    node->size = node->total = n;
    bindRecord(*node);
    appendChild(&pageNode, node);
    flagLastControl();
    placeClearOfOthers(*node);
    node->selected = true;
    pageShown = false;
    finishStructural(packets);
    return true;
}

bool eDashboardPageEditor::duplicateControl()
{
    eDashboardControlNode* d = editable() ? singleSelection() : nullptr;
    if (!d)
        return false;
    if (!fits(d->total))
        return refuseOverflow();
    if (childCount(d->parent) >= maxChildren)
        return refuseCount();
    recordStep("Duplicate");
    ePagePackets packets;
    const int32_t o = d->offset + d->total;
    openGap(packets, o, d->total);
    pageSize += d->total;
    usedBytes += d->total;
    if (isGroup(d->parent))
        pages->setControlCount(d->parent->offset, pages->getControlCount(d->parent->offset) + 1);
    std::memcpy(pages->area() + o, pages->area() + d->offset, size_t(d->total));
    pages->setControlPosition(o, readAttribute(d->record, A::Base_posX), readAttribute(d->record, A::Base_posY) + 20);
    eDashboardControlNode* copy = makeNode(o);
    if (pages->getControlType(o) == 1)
        copy->total = parseSiblings(copy, o + copy->size, o + d->total, pages->getControlCount(o)) - o;
    insertAfter(copy, d);
    flagLastControl();
    layoutGroups();
    for (eDashboardControlNode* s : preOrder())
        s->selected = s == copy;
    finishStructural(packets);
    return true;
}

bool eDashboardPageEditor::removeControls()
{
    const std::vector<eDashboardControlNode*> removed = editable() ? topMostSelection() : std::vector<eDashboardControlNode*>{};
    if (removed.empty())
        return false;
    beginStep("Delete control(s)");
    ePagePackets packets;
    for (eDashboardControlNode* r : removed) {
        removeBytes(packets, r->offset, r->total);
        eDashboardControlNode* parent = r->parent;
        const int32_t total = r->total;
        unlink(r);
        if (isGroup(parent) && pages->getControlCount(parent->offset) != 0)
            pages->setControlCount(parent->offset, pages->getControlCount(parent->offset) - 1);
        pageSize -= total;
        usedBytes -= total;
        freeSubtree(r);
        // Later nodes of the list read their places from here on.
        renumberNodes(&pageNode, pageStart);
    }
    if (pageNode.firstChild)
        flagLastControl();
    else
        insertPlaceholder(packets);
    for (eDashboardControlNode* s : preOrder())
        s->selected = false;
    endStep(packets);
    rebuildSelectionFromTree();
    return true;
}

void eDashboardPageEditor::swapWithNext(eDashboardControlNode* p, eDashboardControlNode* d)
{
    eDashboardControlNode* q = p->next;
    exchangeBlocks(p->offset, p->total, q->total);
    unlink(p);
    insertAfter(p, q);
    flagLastControl();
    layoutGroups();
    for (eDashboardControlNode* s : preOrder())
        s->selected = s == d;
}

bool eDashboardPageEditor::moveUp()
{
    eDashboardControlNode* d = editable() ? singleSelection() : nullptr;
    if (!d || !d->previous)
        return false;
    recordStep("Move up");
    swapWithNext(d->previous, d);
    ePagePackets packets;
    finishStructural(packets);
    return true;
}

bool eDashboardPageEditor::moveDown()
{
    eDashboardControlNode* d = editable() ? singleSelection() : nullptr;
    if (!d || !d->next)
        return false;
    recordStep("Move down");
    swapWithNext(d, d);
    ePagePackets packets;
    finishStructural(packets);
    return true;
}

bool eDashboardPageEditor::groupControls()
{
    const std::vector<eDashboardControlNode*> members = editable() ? topMostSelection() : std::vector<eDashboardControlNode*>{};
    if (members.empty() || pages->controlTypes.size() < 2 || pages->controlTypes[1].size == 0)
        return false;
    if (int32_t(members.size()) > maxChildren)
        return refuseCount();
    const int32_t g = evenSize(pages->controlTypes[1].size);
    if (!fits(g))
        return refuseOverflow();
    if (view)
        view->freeze();
    recordStep("Group control(s)");
    ePagePackets packets;
    eDashboardControlNode* a = members.front();
    const int32_t at = a->offset;
    openGap(packets, at, g);
    pages->initControl(at, 1);
    pages->setControlCount(at, int32_t(members.size()));
    auto* group = new eDashboardControlNode;
    group->offset = at;
    group->size = group->total = g;
    bindRecord(*group);
    insertBefore(group, a);
    pageSize += g;
    usedBytes += g;
    if (isGroup(group->parent) && pages->getControlCount(group->parent->offset) != maxChildren)
        pages->setControlCount(group->parent->offset, pages->getControlCount(group->parent->offset) + 1);
    flagLastControl();
    int32_t c = group->offset + group->size;
    for (eDashboardControlNode* f : members) {
        exchangeBlocks(c, f->offset - c, f->total);
        c += f->total;
        eDashboardControlNode* parent = f->parent;
        unlink(f);
        appendChild(group, f);
        renumberNodes(&pageNode, pageStart);
        if (isGroup(parent) && pages->getControlCount(parent->offset) != 0)
            pages->setControlCount(parent->offset, pages->getControlCount(parent->offset) - 1);
    }
    flagLastControl();
    layoutGroup(group);
    flagLastControl();
    for (eDashboardControlNode* s : preOrder())
        s->selected = s == group;
    group->expanded = true;
    finishStructural(packets);
    if (view) {
        view->thaw();
        view->editLabel(group->treeItem);
    }
    return true;
}

void eDashboardPageEditor::moveNodeAfter(eDashboardControlNode* d, eDashboardControlNode* q)
{
    eDashboardControlNode* oldParent = d->parent;
    exchangeBlocks(d->offset, d->total, q->offset + q->total - (d->offset + d->total));
    unlink(d);
    insertAfter(d, q);
    renumberNodes(&pageNode, pageStart);
    if (isGroup(oldParent) && pages->getControlCount(oldParent->offset) != 0)
        pages->setControlCount(oldParent->offset, pages->getControlCount(oldParent->offset) - 1);
    if (isGroup(d->parent) && pages->getControlCount(d->parent->offset) != maxChildren)
        pages->setControlCount(d->parent->offset, pages->getControlCount(d->parent->offset) + 1);
    flagLastControl();
}

bool eDashboardPageEditor::ungroupControls()
{
    const std::vector<eDashboardControlNode*> chosen = editable() ? topMostSelection() : std::vector<eDashboardControlNode*>{};
    if (chosen.empty())
        return false;
    beginStep("Ungroup control(s)");
    ePagePackets packets;
    eDashboardControlNode* lastDetached = nullptr;
    eDashboardControlNode* lastParent = nullptr;
    for (eDashboardControlNode* u : chosen) {
        if (isGroup(u)) {
            const int32_t children = childCount(u);
            // The holding group's count must take the children.
            if (childCount(u->parent) - 1 + children > maxChildren)
                continue;
            removeBytes(packets, u->offset, u->size);
            pageSize -= u->size;
            usedBytes -= u->size;
            eDashboardControlNode* after = u;
            while (eDashboardControlNode* c = u->firstChild) {
                unlink(c);
                insertAfter(c, after);
                c->selected = true;
                after = c;
            }
            eDashboardControlNode* parent = u->parent;
            unlink(u);
            freeSubtree(u);
            renumberNodes(&pageNode, pageStart);
            if (isGroup(parent))
                pages->setControlCount(parent->offset, pages->getControlCount(parent->offset) + children - 1);
            flagLastControl();
        } else if (eDashboardControlNode* q = detachTarget(u, lastDetached, lastParent)) {
            lastParent = u->parent;
            moveNodeAfter(u, q);
            lastDetached = u;
        }
    }
    if (pageSize == 0)
        insertPlaceholder(packets);
    endStep(packets);
    return true;
}

bool eDashboardPageEditor::attachControls()
{
    const std::vector<eDashboardControlNode*> chosen = editable() ? topMostSelection() : std::vector<eDashboardControlNode*>{};
    bool any = false;
    for (eDashboardControlNode* d : chosen) {
        eDashboardControlNode* e = d->previous;
        if (!isGroup(e) || childCount(e) >= maxChildren)
            continue;
        if (!any)
            beginStep("attach control(s)");
        any = true;
        eDashboardControlNode* parent = d->parent;
        unlink(d);
        appendChild(e, d);
        if (isGroup(parent) && pages->getControlCount(parent->offset) != 0)
            pages->setControlCount(parent->offset, pages->getControlCount(parent->offset) - 1);
        pages->setControlCount(e->offset, pages->getControlCount(e->offset) + 1);
        flagLastControl();
    }
    if (!any)
        return false;
    ePagePackets packets;
    endStep(packets);
    return true;
}

bool eDashboardPageEditor::detachControls()
{
    const std::vector<eDashboardControlNode*> chosen = editable() ? topMostSelection() : std::vector<eDashboardControlNode*>{};
    bool any = false;
    eDashboardControlNode* lastDetached = nullptr;
    eDashboardControlNode* lastParent = nullptr;
    for (eDashboardControlNode* d : chosen) {
        eDashboardControlNode* q = detachTarget(d, lastDetached, lastParent);
        if (!q)
            continue;
        if (!any)
            beginStep("Detach control(s)");
        any = true;
        lastParent = d->parent;
        moveNodeAfter(d, q);
        lastDetached = d;
    }
    if (!any)
        return false;
    ePagePackets packets;
    endStep(packets);
    return true;
}

bool eDashboardPageEditor::copyControls()
{
    const std::vector<eDashboardControlNode*> chosen = pages ? topMostSelection() : std::vector<eDashboardControlNode*>{};
    if (chosen.empty())
        return false;
    auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, "element");
    g_memoryMap.writeVersionNode(element);
    element->AddAttribute("type", "eDashboardPage");
    auto* layout = new wxXmlNode(element, wxXML_ELEMENT_NODE, "layout");
    for (const eDashboardControlNode* n : chosen)
        pages->writeControlsXml(layout, n->offset, n->offset + n->total);
    pageClipboard().SetRoot(element);
    return true;
}

void eDashboardPageEditor::selectControlAt(int32_t x, int32_t y, bool toggle)
{
    if (!pages || pageElement < 0 || g_memoryMap.definitionVersion < firstEditableVersion)
        return;
    dragPending = true;
    auto* hit = const_cast<eDashboardControlNode*>(hitTestControls(pageNode.firstChild, x, y));
    if (hit && toggle) {
        hit->selected = !hit->selected;
    } else if (hit && !hit->selected) {
        for (eDashboardControlNode* n : preOrder())
            n->selected = n == hit;
    } else if (!hit && !toggle) {
        for (eDashboardControlNode* n : preOrder())
            n->selected = false;
    }
    busy = true;
    applySelectionToTree();
    busy = false;
    if (preview)
        preview->repaint();
}

void eDashboardPageEditor::moveSelectionBy(int32_t dx, int32_t dy)
{
    if (!editable() || g_memoryMap.definitionVersion < firstEditableVersion || pageShown || selection.empty())
        return;
    if (dragPending) {
        recordStep("Mouse move control(s)");
        dragPending = false;
    }
    takeSnapshot();
    for (eDashboardControlNode* n : selection)
        if (n != &pageNode && !isPositionLocked(n))
            moveSubtree(n, dx, dy);
    layoutGroups();
    queueChangedFields();
    sender->wake();
    updatePreview();
}

void eDashboardPageEditor::beforeValueChange()
{
    if (!editable())
        return;
    recordStep("Set parameter");
    takeSnapshot();
}

void eDashboardPageEditor::afterValueChange(const eMemoryMapEntry& member)
{
    if (!editable())
        return;
    if (view) {
        if (pageShown && member.id == "name")
            view->setItemText(view->rootItem(), pages->getName(pageIndex));
        for (eDashboardControlNode* n : selection)
            if (n != &pageNode && n->treeItem)
                view->setItemText(n->treeItem, labelOf(*n));
    }
    const bool resizable = member.type == varTypeStringv || member.type == varTypeGradientv;
    if (!resizable) {
        if (pageShown && member.id == "name") {
            ePagePackets packets;
            preparePagePush(packets);
            send(packets);
        } else if (pageShown) {
            queueMember(member, pageElement);
        } else {
            layoutGroups();
            queueChangedFields();
        }
        sender->wake();
    }
    updatePreview();
    g_memoryMap.showFreeNameBytes();
}

bool eDashboardPageEditor::setResizableField(int32_t v, const uint8_t* bytes, int32_t length)
{
    if (!editable() || v < 0 || length < 0 || length > 255)
        return false;
    struct eChange {
        eDashboardControlNode* node;
        const eControlType* type;
    };
    std::vector<eChange> changes;
    int64_t growth = 0;
    for (eDashboardControlNode* n : selection) {
        if (n == &pageNode)
            continue;
        const int32_t t = pages->getControlType(n->offset);
        if (t < 0 || size_t(t) >= pages->controlTypes.size() || pages->controlTypes[size_t(t)].variableCount <= v)
            continue;
        const eControlType& type = pages->controlTypes[size_t(t)];
        const uint8_t* lengths = pages->area() + n->offset + type.lengthOffset;
        int32_t sum = 0;
        for (int k = 0; k < type.variableCount; k++)
            sum += lengths[k];
        const int32_t before = type.size + sum, after = before - lengths[v] + length;
        growth += int64_t(after + (after & 1)) - (before + (before & 1));
        changes.push_back({n, &type});
    }
    if (changes.empty())
        return false;
    if (!fits(growth))
        return refuseOverflow();
    ePagePackets packets;
    for (const eChange& c : changes) {
        eDashboardControlNode* n = c.node;
        const eControlType& type = *c.type;
        const int32_t o = n->offset;
        const auto lengthsAt = [&] { return pages->area() + o + type.lengthOffset; };
        int32_t sum = 0, before = 0;
        for (int k = 0; k < type.variableCount; k++) {
            sum += lengthsAt()[k];
            if (k < v)
                before += lengthsAt()[k];
        }
        const int32_t old = lengthsAt()[v];
        const auto shrink = [&](int32_t at, int32_t count) {
            if (count > 0 && removeBytes(packets, at, count)) {
                pageSize -= count;
                usedBytes -= count;
            }
        };
        const auto grow = [&](int32_t at, int32_t count) {
            if (count > 0 && openGap(packets, at, count)) {
                pageSize += count;
                usedBytes += count;
                std::memset(pages->area() + at, 0, size_t(count));
            }
        };
        if ((type.size + sum) & 1)
            shrink(o + type.size + sum, 1);
        shrink(o + type.size + before, old);
        grow(o + type.size + before, length);
        if (length > 0)
            std::memcpy(pages->area() + o + type.size + before, bytes, size_t(length));
        const int32_t newSum = sum - old + length;
        lengthsAt()[v] = uint8_t(length);
        if ((type.size + newSum) & 1)
            grow(o + type.size + newSum, 1);
        const int32_t size = pages->getControlSize(o);
        const int32_t delta = size - n->size;
        n->size = size;
        addToTotals(n, delta);
        flagLastControl();
    }
    layoutGroups();
    finishStructural(packets);
    return true;
}
