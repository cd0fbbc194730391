/*
 * Implements the tree's item node and a hash set of live item addresses. Each node keeps a binary
 * indexed tree over the row counts of its children, so a child's first row, or the child at a row
 * offset, is found in logarithmic time. Structural changes mark that tree dirty and the next
 * lookup rebuilds it, while appends and row-count changes update it in place. The set answers
 * whether an address is a known item without dereferencing it.
 */
#include "ui/wx/treelistctrl/tree_list_item2.h"

#include <algorithm>

wxTreeListItem2::wxTreeListItem2(wxTreeListMainWindow2* owner, wxTreeListItem2* parent, size_t columns, int column,
                                 const wxString& text, int image, int selectedImage, wxTreeItemData* data)
    : owner(owner), parent(parent), image(image), selectedImage(selectedImage), data(data)
{
    // A column outside the range drops the text without notice; column 0 is accepted even when
    // there are no columns yet.
    if (column >= 0 && size_t(column) < std::max<size_t>(columns, 1))
        SetText(size_t(column), text);
}

wxTreeListItem2::~wxTreeListItem2()
{
    // The item owns its data, but its children are not deleted here.
    delete data;
}

void wxTreeListItem2::renumberChildren(size_t from)
{
    for (size_t i = from; i < children.size(); ++i)
        children[i]->index = i;
    rowTreeDirty = true;
}

namespace {
// Entry i sums as many children as the lowest set bit of i. Rows 1, 3, 2, 1 give entries 1, 4, 2,
// 7 from index 1 on; entry 0 is unused.
void buildRowTree(const std::vector<wxTreeListItem2*>& children, std::vector<uint64_t>& tree)
{
    const size_t n = children.size();
    tree.assign(n + 1, 0);
    for (size_t i = 1; i <= n; ++i) {
        tree[i] += children[i - 1]->rows;
        const size_t up = i + (i & (~i + 1));
        if (up <= n)
            tree[up] += tree[i];
    }
}
} // namespace

uint64_t wxTreeListItem2::rowsBeforeChild(size_t child) const
{
    if (rowTreeDirty) {
        buildRowTree(children, rowTree);
        rowTreeDirty = false;
    }
    uint64_t sum = 0;
    for (size_t i = std::min(child, children.size()); i > 0; i -= i & (~i + 1))
        sum += rowTree[i];
    return sum;
}

// On return, offset is relative to the child found. With rows 1, 3, 2, 1, offset 5 gives child 2
// and offset 1.
size_t wxTreeListItem2::childAtOffset(uint64_t& offset) const
{
    if (rowTreeDirty) {
        buildRowTree(children, rowTree);
        rowTreeDirty = false;
    }
    const size_t n = children.size();
    size_t step = 1;
    while (step * 2 <= n)
        step *= 2;
    size_t pos = 0;
    for (; step > 0; step /= 2) {
        if (pos + step <= n && rowTree[pos + step] <= offset) {
            pos += step;
            offset -= rowTree[pos];
        }
    }
    return pos;   // n when the offset lies past the last child
}

// Adjusts the sums alone; the child's own rows field must be updated as well, since a rebuild
// reads it.
void wxTreeListItem2::childRowsChanged(size_t child, int64_t delta)
{
    if (rowTreeDirty)
        return;   // rebuilt from the children when next needed
    for (size_t i = child + 1; i < rowTree.size(); i += i & (~i + 1))
        rowTree[i] = uint64_t(int64_t(rowTree[i]) + delta);
}

// Call this after the child is in the vector. The sums are read before push_back, while the tree
// still describes the earlier children.
void wxTreeListItem2::childAppended()
{
    const size_t n = children.size();
    children[n - 1]->index = n - 1;
    if (rowTreeDirty || rowTree.size() != n)
        return void(rowTreeDirty = true);
    // Entry n covers children (n - lowbit(n), n]: the new one plus sums the tree already has.
    const size_t low = n - (n & (~n + 1));
    const uint64_t value = children[n - 1]->rows + rowsBeforeChild(n - 1) - rowsBeforeChild(low);
    rowTree.push_back(value);
}

int wxTreeListItem2::Depth() const
{
    int depth = 0;
    for (const wxTreeListItem2* p = parent; p; p = p->parent)
        ++depth;
    return depth;
}

const wxString& wxTreeListItem2::GetText(size_t column) const
{
    static const wxString none;
    if (column < kInlineTexts)
        return firstTexts[column];
    column -= kInlineTexts;
    return column < moreTexts.size() ? moreTexts[column] : none;
}

void wxTreeListItem2::SetText(size_t column, const wxString& text)
{
    if (column < kInlineTexts)
        return void(firstTexts[column] = text);
    column -= kInlineTexts;
    if (column >= moreTexts.size())
        moreTexts.resize(column + 1);
    moreTexts[column] = text;
}

namespace {
const wxTreeListItem2* tombstone()
{
    // Marks an erased slot; it is compared but never dereferenced.
    return reinterpret_cast<const wxTreeListItem2*>(uintptr_t(1));
}
} // namespace

size_t wxTreeListLiveItems2::slotOf(const wxTreeListItem2* item) const
{
    // Fibonacci hashing of the address; the table size is a power of two.
    const uint64_t h = uint64_t(reinterpret_cast<uintptr_t>(item)) * 0x9E3779B97F4A7C15ull;
    return size_t(h >> shift);
}

bool wxTreeListLiveItems2::contains(const wxTreeListItem2* item) const
{
    if (!item || item == tombstone() || slots.empty())
        return false;
    const size_t mask = slots.size() - 1;
    // The loop ends because insert keeps at least a quarter of the slots empty.
    for (size_t i = slotOf(item);; i = (i + 1) & mask) {
        const wxTreeListItem2* s = slots[i];
        if (s == item)
            return true;
        if (!s)
            return false;
    }
}

void wxTreeListLiveItems2::insert(const wxTreeListItem2* item)
{
    if (!item || item == tombstone() || contains(item))
        return;
    // Counts erased slots too: of 16 slots, 12 may be filled, and the next insert grows the table.
    // An empty table grows at once.
    if ((filled + 1) * 4 > slots.size() * 3)
        grow();
    const size_t mask = slots.size() - 1;
    size_t i = slotOf(item);
    while (slots[i] && slots[i] != tombstone())
        i = (i + 1) & mask;
    if (!slots[i])
        ++filled;
    slots[i] = item;
    ++used;
}

void wxTreeListLiveItems2::erase(const wxTreeListItem2* item)
{
    if (!item || item == tombstone() || slots.empty())
        return;
    const size_t mask = slots.size() - 1;
    for (size_t i = slotOf(item); slots[i]; i = (i + 1) & mask)
        if (slots[i] == item) {
            // Emptying the slot would cut off items stored further along the same probe path.
            slots[i] = tombstone();
            --used;
            return;
        }
}

void wxTreeListLiveItems2::clear()
{
    slots.clear();
    used = filled = 0;
}

void wxTreeListLiveItems2::grow()
{
    // Twice the live items at least, so that tombstones are dropped and probes stay short.
    size_t size = 16;
    // shift is 64 minus the base-2 logarithm of the size: 60 for 16 slots, 59 for 32. With 12 live
    // items, 26 slots are needed, so the size becomes 32.
    shift = 60;
    while (size < (used + 1) * 2) {
        size *= 2;
        --shift;
    }
    std::vector<const wxTreeListItem2*> old(size, nullptr);
    old.swap(slots);
    used = filled = 0;
    for (const wxTreeListItem2* item : old)
        if (item && item != tombstone()) {
            size_t i = slotOf(item);
            while (slots[i])
                i = (i + 1) & (slots.size() - 1);
            slots[i] = item;
            ++used;
            ++filled;
        }
}
