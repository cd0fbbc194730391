// The page editor's node tree: loading a page, the nodes over its records, renumbering and
// the last-control bit, the placeholder of an empty page, the two byte moves, the size
// labels, group layout, the position lock and the selection.
#include "model/dashboard/control_geometry.h"
#include "model/dashboard/control_label.h"
#include "model/dashboard/page_editor.h"
#include "model/dashboard/page_undo.h"
#include "model/memorymap/entry_structure.h"
#include "model/memorymap/memory_map.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/dashboard_page_adapter.h"
#include "core/deferred_packet_sender.h"
#include "core/packet_buffer.h"
#include "foundation/product.h"
#include "foundation/prompt.h"

#include <wx/defs.h>

#include <algorithm>
#include <cstring>

namespace {
using A = eControlAttribute;

eDashboardPageEditor* g_openEditor = nullptr;

eDashboardPageAdapter* pageAdapter()
{
    if (g_adapterManager.adapters.getCount() <= pageKind)
        return nullptr;
    return dynamic_cast<eDashboardPageAdapter*>(g_adapterManager.adapters[pageKind]);
}

// The top-level controls a page may hold, and a group's children: the count byte's range.
constexpr int32_t maxSiblings = 255;
// Byte places of packet items are 16 bits.
constexpr int64_t itemPlaceLimit = 0xFFFF;
} // namespace

ePagePackets::ePagePackets() { begin(); }
ePagePackets::~ePagePackets() = default;
bool ePagePackets::lastIsEmpty() const { return packets.back()->payloadLength() == 0; }
void ePagePackets::begin() { packets.push_back(std::make_unique<ePacketBuffer>()); }

eDashboardPageEditor::eDashboardPageEditor(eTransport& t, eIControlTreeView* v, eIPagePreview* p)
    : transport(t), view(v), preview(p)
{
    installDashboardPageUndo();
    pages = pageAdapter();
    pageNode.offset = 0;
    const eConfigImage& image = g_memoryMap.working();
    sender = std::make_unique<eDeferredPacketSender>(transport, image.bytes, uint32_t(sizeof image.bytes));
    sender->start();
    g_openEditor = this;
}

eDashboardPageEditor::~eDashboardPageEditor()
{
    close();
    clearTree();
}

void eDashboardPageEditor::close()
{
    if (g_openEditor == this)
        g_openEditor = nullptr;
    if (closed)
        return;
    closed = true;
    sender->stop();
}

eDashboardPageEditor* eDashboardPageEditor::openEditor() { return g_openEditor; }

int32_t eDashboardPageEditor::capacity() const { return pages ? pages->getControlsCapacity() : 0; }

int32_t eDashboardPageEditor::imageOffset(int32_t o) const { return (pages ? pages->areaImageOffset : 0) + o; }

void eDashboardPageEditor::bindRecord(eDashboardControlNode& n) const
{
    uint8_t* area = pages ? pages->area() : nullptr;
    n.record = area && &n != &pageNode ? eControlRecord{area + n.offset, n.size} : eControlRecord{};
}

bool eDashboardPageEditor::editable() const { return pages && pageElement >= 0 && !readOnly; }

bool eDashboardPageEditor::fits(int64_t extra) const
{
    return int64_t(usedBytes) + extra <= capacity() && imageOffset(0) + int64_t(usedBytes) + extra <= itemPlaceLimit;
}

bool eDashboardPageEditor::refuseOverflow() const
{
    thePrompt().messageBox("Page buffer OVERFLOW", productTitle, wxOK | wxICON_EXCLAMATION, nullptr);
    return false;
}

// ---- relatives ----

void eDashboardPageEditor::freeSubtree(eDashboardControlNode* n)
{
    for (eDashboardControlNode* c = n->firstChild; c;) {
        eDashboardControlNode* next = c->next;
        freeSubtree(c);
        c = next;
    }
    std::erase(selection, n);
    if (n != &pageNode)
        delete n;
}

void eDashboardPageEditor::clearTree()
{
    for (eDashboardControlNode* c = pageNode.firstChild; c;) {
        eDashboardControlNode* next = c->next;
        freeSubtree(c);
        c = next;
    }
    pageNode.firstChild = nullptr;
    pageNode.total = 0;
    pageNode.selected = false;
    selection.clear();
    if (view) {
        view->deleteChildren(view->rootItem());
        view->setItemText(view->rootItem(), "<none>");
        view->setSizeLabels(wxString(), wxString());
    }
}

void eDashboardPageEditor::addToTotals(eDashboardControlNode* from, int32_t delta)
{
    for (eDashboardControlNode* a = from; a; a = a->parent)
        a->total += delta;
}

void eDashboardPageEditor::unlink(eDashboardControlNode* n)
{
    if (n->previous)
        n->previous->next = n->next;
    else if (n->parent)
        n->parent->firstChild = n->next;
    if (n->next)
        n->next->previous = n->previous;
    addToTotals(n->parent, -n->total);
    n->parent = n->previous = n->next = nullptr;
}

void eDashboardPageEditor::insertAfter(eDashboardControlNode* n, eDashboardControlNode* after)
{
    n->parent = after->parent;
    n->previous = after;
    n->next = after->next;
    if (after->next)
        after->next->previous = n;
    after->next = n;
    addToTotals(n->parent, n->total);
}

void eDashboardPageEditor::insertBefore(eDashboardControlNode* n, eDashboardControlNode* before)
{
    n->parent = before->parent;
    n->next = before;
    n->previous = before->previous;
    if (before->previous)
        before->previous->next = n;
    else
        before->parent->firstChild = n;
    before->previous = n;
    addToTotals(n->parent, n->total);
}

void eDashboardPageEditor::appendChild(eDashboardControlNode* parent, eDashboardControlNode* n)
{
    eDashboardControlNode* last = parent->firstChild;
    while (last && last->next)
        last = last->next;
    n->parent = parent;
    n->previous = last;
    n->next = nullptr;
    (last ? last->next : parent->firstChild) = n;
    addToTotals(parent, n->total);
}

std::vector<eDashboardControlNode*> eDashboardPageEditor::preOrder()
{
    // Walked along the links, keeping only where each open group's siblings resume: every
    // drag step and repaint walks the page, so no list per node.
    std::vector<eDashboardControlNode*> out{&pageNode};
    std::vector<eDashboardControlNode*> resume;
    eDashboardControlNode* n = pageNode.firstChild;
    while (n || !resume.empty()) {
        if (!n) {
            n = resume.back();
            resume.pop_back();
            continue;
        }
        out.push_back(n);
        if (n->firstChild) {
            if (n->next)
                resume.push_back(n->next);
            n = n->firstChild;
        } else {
            n = n->next;
        }
    }
    return out;
}

// ---- loading ----

void eDashboardPageEditor::selectPage(int32_t i, bool isNew)
{
    pages = pageAdapter();
    // A new page needs a free element (canAdd says so when there is none).
    if (isNew && (!pages || !pages->canAdd()))
        return;
    ePagePackets packets;
    loadPage(packets, i, isNew);
    send(packets);
}

void eDashboardPageEditor::loadPage(ePagePackets& packets, int32_t i, bool isNew)
{
    // Writes still queued for the page being left would be dropped by the next page's push:
    // the page they belong to goes first, from the image as it stands.
    if (pages && pageElement >= 0 && sender->queued() > 0)
        preparePagePush(packets);
    pages = pageAdapter();
    const int32_t count = pages ? int32_t(pages->getCount()) : 0;
    const int32_t c = count + (isNew ? 1 : 0);
    // A new page needs a free element.
    const bool canMake = !isNew || (pages && count < pages->capacity);
    pageIndex = i >= 0 && i < c ? i : 0;
    readOnly = false;
    if (pages && pageIndex < c && canMake) {
        busy = true;
        if (view)
            view->freeze();
        clearTree();
        if (isNew) {
            recordPageUndo("Add Page");
            pages->initItem(pageIndex, 0);
        }
        pageElement = pages->getElementData(pageIndex);
        pageNode.offset = int16_t(pageElement - pages->areaImageOffset);
        pageStart = pages->getControlsSize(pageIndex);
        usedBytes = pages->getControlsSize(count);
        pageSize = 0;
        placeholder = false;
        if (isNew) {
            if (insertPlaceholder(packets))
                preparePagePush(packets);
        } else {
            buildNodes(pages->getControlsSize(pageIndex + 1));
        }
        if (view) {
            rebuildItems();
            view->setItemText(view->rootItem(), pages->getName(pageIndex));
            view->unselectAll();
            view->selectItem(view->rootItem(), true);
            view->setFocusedItem(view->rootItem());
        }
        pageNode.selected = true;
        selection.assign(1, &pageNode);
        pageShown = true;
        addPageSelection(packets);
        updateSizeLabels();
        updatePreview();
        busy = false;
        if (view)
            view->thaw();
    } else {
        busy = true;
        pageElement = -1;
        clearTree();
        pageStart = pageSize = 0;
        placeholder = false;
        updatePreview();
        busy = false;
    }
    // Older definitions show the page but cannot edit it.
    if (g_memoryMap.definitionVersion < 50)
        readOnly = true;
    if (view)
        view->enableEditing(editable());
    g_memoryMap.showFreeNameBytes();
}

void eDashboardPageEditor::reloadPage()
{
    if (pageIndex < 0)
        return;
    // Writes queued or on their way before the history restored the image carry the undone
    // values: once they are through, the whole page buffer goes again with what it now holds.
    sender->clear();
    ePagePackets packets;
    loadPage(packets, pageIndex, false);
    if (pages && pageElement >= 0) {
        const int32_t variable = pages->firstVariableIndex + pageIndex;
        packets.add([&](ePacketBuffer& p) { return g_memoryMap.prepareSingleVariable(p, variable); });
    }
    // Also without a page left (its adding undone): the buffer's bytes are what the device keeps.
    if (pages) {
        for (int32_t done = 0; done < capacity(); done += 4096) {
            const int32_t n = std::min(4096, capacity() - done);
            packets.add([&](ePacketBuffer& p) { return g_memoryMap.prepareVariables(p, imageOffset(done), n, 0); });
        }
    }
    send(packets);
}

eDashboardControlNode* eDashboardPageEditor::makeNode(int32_t o)
{
    auto* n = new eDashboardControlNode;
    n->offset = o;
    n->size = pages->getControlSize(o);
    n->total = n->size;
    bindRecord(*n);
    return n;
}

int32_t eDashboardPageEditor::parseSiblings(eDashboardControlNode* parent, int32_t a, int32_t b, int32_t n)
{
    const int32_t s0 = pages->baseControlSize();
    // Linked after the last one parsed: looking for the end of the list each time made a
    // page's load quadratic in its controls.
    eDashboardControlNode* last = parent->firstChild;
    while (last && last->next)
        last = last->next;
    for (int32_t k = 0; (n < 0 || k < n) && a < b; k++) {
        if (int64_t(a) + s0 > b)
            break;
        eDashboardControlNode* node = makeNode(a);
        if (node->size <= 0) {
            delete node;
            break;
        }
        if (pages->getControlType(a) == 1) {
            const int32_t end = parseSiblings(node, a + node->size, b, pages->getControlCount(a));
            node->total = end - a;
        }
        // The node was not linked while its children were parsed: its whole total goes up now.
        if (last)
            insertAfter(node, last);
        else
            appendChild(parent, node);
        last = node;
        a += node->total;
    }
    return a;
}

void eDashboardPageEditor::buildNodes(int32_t end)
{
    const int32_t s0 = pages->baseControlSize();
    if (capacity() < int64_t(pageStart) + s0)
        return;
    placeholder = pages->getControlType(pageStart) == 0;
    if (placeholder) {
        pageSize = s0;
        return;
    }
    // The whole page or nothing: a page of more top-level controls than the count byte holds
    // is shown as it is and cannot be edited.
    const int32_t after = parseSiblings(&pageNode, pageStart, end, -1);
    pageSize = after - pageStart;
    int32_t top = 0;
    for (const eDashboardControlNode* c = pageNode.firstChild; c; c = c->next)
        top++;
    if (top > maxSiblings) {
        readOnly = true;
        thePrompt().messageBox(
            wxString::Format("The page holds %i controls, more than the %i the editor takes: it is shown read-only.",
                             int(top), int(maxSiblings)),
            productTitle, wxOK | wxICON_EXCLAMATION, nullptr);
    }
}

eDashboardControlNode* eDashboardPageEditor::renumberNodes(eDashboardControlNode* node, int32_t o)
{
    eDashboardControlNode* last = node;
    if (node != &pageNode) {
        node->offset = o;
        bindRecord(*node);
        pages->clearLastControlFlag(o);
        o += node->size;
    }
    for (eDashboardControlNode* c = node->firstChild; c; c = c->next) {
        last = renumberNodes(c, o);
        o += c->total;
    }
    return last;
}

void eDashboardPageEditor::flagLastControl()
{
    eDashboardControlNode* last = renumberNodes(&pageNode, pageStart);
    if (last != &pageNode)
        pages->setLastControlFlag(last->offset);
}

bool eDashboardPageEditor::insertPlaceholder(ePagePackets& packets)
{
    const int32_t s0 = pages->baseControlSize();
    if (!fits(s0) || !openGap(packets, pageStart, s0))
        return false;
    usedBytes += s0;
    pageSize = s0;
    if (pages->controlTypes.empty())
        std::memset(pages->area() + pageStart, 0, size_t(s0));
    else
        pages->initControl(pageStart, 0);
    pages->setLastControlFlag(pageStart);
    placeholder = true;
    return true;
}

bool eDashboardPageEditor::removePlaceholder(ePagePackets& packets)
{
    if (!placeholder)
        return true;
    if (!removeBytes(packets, pageStart, pageSize))
        return false;
    usedBytes -= pages->baseControlSize();
    pageSize = 0;
    placeholder = false;
    return true;
}

bool eDashboardPageEditor::openGap(ePagePackets& packets, int32_t o, int32_t n)
{
    if (o < 0 || n < 0 || o > usedBytes || !fits(n))
        return false;
    const int32_t at = imageOffset(o), first = usedBytes - o;
    return packets.add([&](ePacketBuffer& p) { return g_memoryMap.swapAdjacentBinary(p, at, first, n, true); });
}

bool eDashboardPageEditor::removeBytes(ePagePackets& packets, int32_t o, int32_t n)
{
    if (o < 0 || n < 0 || int64_t(o) + n > usedBytes || imageOffset(usedBytes) > itemPlaceLimit)
        return false;
    std::memset(pages->area() + o, 0, size_t(n));
    // The zeroes in pieces that fit a packet each.
    constexpr int32_t piece = 4096;
    for (int32_t done = 0; done < n; done += piece) {
        const int32_t k = std::min(piece, n - done);
        packets.add([&](ePacketBuffer& p) { return g_memoryMap.prepareMultipleVariablesRaw(p, imageOffset(o + done), k); });
    }
    const int32_t at = imageOffset(o), second = usedBytes - o - n;
    return packets.add([&](ePacketBuffer& p) { return g_memoryMap.swapAdjacentBinary(p, at, n, second, true); });
}

void eDashboardPageEditor::updateSizeLabels()
{
    const int64_t c = capacity();
    const auto percent = [c](int64_t n) { return c > 0 ? int(uint8_t((n * 100 + c - 1) / c)) : 0; };
    pageSizeLabel = wxString::Format("Page size: %i (%i%%)", int(pageSize), percent(pageSize));
    totalSizeLabel = wxString::Format("Total size: %i (%i%%)", int(usedBytes), percent(usedBytes));
    if (view)
        view->setSizeLabels(pageSizeLabel, totalSizeLabel);
}

// ---- layout and moves ----

void eDashboardPageEditor::layoutGroup(eDashboardControlNode* node)
{
    for (eDashboardControlNode* c = node->firstChild; c; c = c->next)
        layoutGroup(c);
    if (node == &pageNode || node->type() != 1 || !node->firstChild)
        return;
    const int32_t s = readAttribute(node->record, A::Group_spacing);
    const int32_t m = (s + 1) / 2;
    const int32_t orientation = readAttribute(node->record, A::Group_orientation);
    std::vector<eControlBox> boxes;
    for (eDashboardControlNode* c = node->firstChild; c; c = c->next)
        boxes.push_back(getControlBounds(c->record));
    int32_t left = boxes[0].x, top = boxes[0].y, right = boxes[0].x + boxes[0].width,
            bottom = boxes[0].y + boxes[0].height;
    int32_t sumW = 0, sumH = 0, maxW = 0, maxH = 0;
    for (const eControlBox& b : boxes) {
        left = std::min(left, b.x);
        top = std::min(top, b.y);
        right = std::max(right, b.x + b.width);
        bottom = std::max(bottom, b.y + b.height);
        sumW += b.width;
        sumH += b.height;
        maxW = std::max(maxW, b.width);
        maxH = std::max(maxH, b.height);
    }
    const int32_t gaps = s * int32_t(boxes.size() - 1);
    int32_t w = right - left, h = bottom - top;
    if (orientation == 1) {
        w = sumW + gaps;
        h = maxH;
    } else if (orientation != 0) {
        w = maxW;
        h = sumH + gaps;
    }
    pages->setControlPosition(node->offset, int16_t(left - m), int16_t(top - m));
    pages->setControlSize(node->offset, uint16_t(w + 2 * m), uint16_t(h + 2 * m));
    if (orientation == 0)
        return;
    int32_t px = left, py = top;
    size_t k = 0;
    for (eDashboardControlNode* c = node->firstChild; c; c = c->next, k++) {
        moveSubtree(c, px - boxes[k].x, py - boxes[k].y);
        if (orientation == 1)
            px += boxes[k].width + s;
        else
            py += boxes[k].height + s;
    }
}

void eDashboardPageEditor::layoutGroups()
{
    for (eDashboardControlNode* c = pageNode.firstChild; c; c = c->next)
        layoutGroup(c);
}

void eDashboardPageEditor::moveSubtree(eDashboardControlNode* node, int32_t dx, int32_t dy)
{
    if (node != &pageNode) {
        const int32_t x = readAttribute(node->record, A::Base_posX), y = readAttribute(node->record, A::Base_posY);
        pages->setControlPosition(node->offset, int16_t(x + dx), int16_t(y + dy));
    }
    for (eDashboardControlNode* c = node->firstChild; c; c = c->next)
        moveSubtree(c, dx, dy);
}

bool eDashboardPageEditor::isPositionLocked(const eDashboardControlNode* node) const
{
    for (const eDashboardControlNode* a = node->parent; a; a = a->parent) {
        if (a->selected)
            return true;
        if (a != &pageNode && a->type() == 1 && readAttribute(a->record, A::Group_orientation) != 0)
            return true;
    }
    return false;
}

// ---- selection and items ----

wxString eDashboardPageEditor::labelOf(const eDashboardControlNode& n) const
{
    const int32_t type = n.type();
    const bool missing = type >= 0 && size_t(type) < iconMissing.size() && iconMissing[size_t(type)];
    wxString label = controlLabel(*pages, n.offset, !missing);
    // A control with no text, channel or picture yet (every new one) goes by its kind: an item
    // with only an icon is hard to tell apart and to pick.
    if (label.empty() && type >= 0 && size_t(type) < pages->controlTypes.size()) {
        if (const eEntryStructure* s = pages->controlTypes[size_t(type)].structure) {
            label = s->displayName.empty() ? s->name : s->displayName;
            label.Replace("&", "");
        }
    }
    return label;
}

void eDashboardPageEditor::rebuildItems()
{
    if (!view)
        return;
    view->deleteChildren(view->rootItem());
    for (eDashboardControlNode* n : preOrder()) {
        if (n == &pageNode) {
            n->treeItem = view->rootItem();
            continue;
        }
        n->treeItem = view->appendItem(n->parent->treeItem, labelOf(*n), n->type(), n);
    }
    for (eDashboardControlNode* n : preOrder())
        if (n != &pageNode && n->firstChild)
            view->expand(n->treeItem, n->expanded);
}

void eDashboardPageEditor::rebuildSelectionFromTree()
{
    selection.clear();
    for (eDashboardControlNode* n : preOrder()) {
        if (view)
            n->selected = n->treeItem && view->isSelected(n->treeItem);
        if (n->selected)
            selection.push_back(n);
    }
    pageShown = selection.empty() || (selection.size() == 1 && selection[0] == &pageNode);
}

std::vector<eDashboardControlNode*> eDashboardPageEditor::topMostSelection()
{
    pageNode.selected = false;
    std::vector<eDashboardControlNode*> out;
    std::vector<eDashboardControlNode*> stack;
    for (eDashboardControlNode* c = pageNode.firstChild; c; c = c->next)
        stack.insert(stack.begin(), c);
    while (!stack.empty()) {
        eDashboardControlNode* n = stack.back();
        stack.pop_back();
        if (n->selected) {
            out.push_back(n);
            continue;
        }
        std::vector<eDashboardControlNode*> children;
        for (eDashboardControlNode* c = n->firstChild; c; c = c->next)
            children.push_back(c);
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
    return out;
}

eDashboardControlNode* eDashboardPageEditor::singleSelection()
{
    if (selection.size() != 1 || selection[0] == &pageNode)
        return nullptr;
    return selection[0];
}

void eDashboardPageEditor::applySelectionToTree()
{
    selection.clear();
    if (view)
        view->unselectAll();
    eDashboardControlNode* focus = nullptr;
    for (eDashboardControlNode* n : preOrder()) {
        if (!n->selected)
            continue;
        if (view && n->treeItem)
            view->selectItem(n->treeItem, true);
        selection.push_back(n);
        if (!focus)
            focus = n;
    }
    if (view)
        view->setFocusedItem(focus ? focus->treeItem : view->rootItem());
    pageShown = selection.empty() || (selection.size() == 1 && selection[0] == &pageNode);
}

void eDashboardPageEditor::selectNodes(const std::vector<eDashboardControlNode*>& nodes)
{
    for (eDashboardControlNode* n : preOrder())
        n->selected = std::find(nodes.begin(), nodes.end(), n) != nodes.end();
    applySelectionToTree();
}
