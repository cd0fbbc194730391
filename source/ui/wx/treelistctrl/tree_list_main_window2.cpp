/*
 * Holds the item tree of the control, finds where items lie, and runs selection, expansion,
 * deletion, search and sorting. Callers pass ids, which ToItem turns into pointers once they are
 * found in `live`; the inner methods work on the pointers. Inserting, freeing and expanding items
 * carry row counts up the tree, and RowOf and ItemAtRow turn those counts into positions for
 * scrolling and hit tests. Event handlers may change the tree, so code that still needs an item
 * after an event checks its pointer and serial again with IsAlive.
 */
#include "ui/wx/treelistctrl/tree_list_main_window2.h"

#include "ui/wx/treelistctrl/edit_text_ctrl2.h"
#include "ui/wx/treelistctrl/tree_list_ctrl2.h"
#include "ui/wx/treelistctrl/tree_list_header_window2.h"

#include <wx/dcclient.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include <algorithm>
#include <unordered_set>

wxBEGIN_EVENT_TABLE(wxTreeListMainWindow2, wxScrolledWindow)
    EVT_PAINT(wxTreeListMainWindow2::OnPaint)
    EVT_MOUSE_EVENTS(wxTreeListMainWindow2::OnMouse)
    EVT_CHAR(wxTreeListMainWindow2::OnChar)
    EVT_SET_FOCUS(wxTreeListMainWindow2::OnSetFocus)
    EVT_KILL_FOCUS(wxTreeListMainWindow2::OnKillFocus)
    EVT_IDLE(wxTreeListMainWindow2::OnIdle)
    EVT_SCROLLWIN(wxTreeListMainWindow2::OnScroll)
    EVT_MOUSE_CAPTURE_LOST(wxTreeListMainWindow2::OnCaptureLost)
wxEND_EVENT_TABLE()

wxTreeListMainWindow2::wxTreeListMainWindow2(wxTreeListCtrl2* parent, wxWindowID id, const wxPoint& pos,
                                             const wxSize& size, long style, const wxValidator& validator,
                                             const wxString& name)
    : owner(parent)
{
    // The item area takes every key, and no border of its own.
    long areaStyle = (style & ~long(0x1F000000)) | wxWANTS_CHARS;
    // The window is created with the reduced style, since the border belongs to the control around
    // it.
    wxScrolledWindow::Create(parent, id, pos, size, areaStyle | wxHSCROLL | wxVSCROLL, name);
    // Puts the caller's full style on the window, because HasFlag reads the wxTL2_ flags from
    // there. It must come before calculateLineHeight, which asks for the check box flag.
    SetWindowStyleFlag(style);
#if wxUSE_VALIDATORS
    SetValidator(validator);
#else
    (void)validator;
#endif
    normalFont = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    boldFont = normalFont.Bold();
    highlightBrush = wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
    unfocusedBrush = wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW));
    dottedPen = wxPen(wxColour(128, 128, 128), 1, wxPENSTYLE_DOT);
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX));
    // With this style wxWidgets does not erase the background before a paint event, which avoids
    // flicker; the paint handler has to fill the whole area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    renameTimer = std::make_unique<wxTreeListRenameTimer2>(this);
    // Needs the fonts, the style and the window itself, so it comes last.
    calculateLineHeight();
}

// Tears down without sending tree events. The timer and the editor are dealt with before the items
// are freed, so that neither can act on an item that is gone.
wxTreeListMainWindow2::~wxTreeListMainWindow2()
{
    renameTimer->Stop();
    if (editor) {
        editor->Detach();
        editor = nullptr;
    }
    // The window is going away: free the tree without events to a control being destroyed.
    std::vector<wxTreeListItem2*> stack;
    if (root)
        stack.push_back(root);
    while (!stack.empty()) {
        wxTreeListItem2* item = stack.back();
        stack.pop_back();
        for (wxTreeListItem2* child : item->children)
            stack.push_back(child);
        // The children were pushed on the stack above, so they can still be reached once this item
        // is gone. An explicit stack keeps a very deep tree from exhausting the call stack.
        delete item;
    }
    live.clear();
    root = nullptr;
    // An image list is deleted only when it was handed over with its `own` flag set; otherwise it
    // stays with the caller.
    if (ownsImageList)
        delete imageList;
    if (ownsStateImageList)
        delete stateImageList;
    if (ownsButtonsImageList)
        delete buttonsImageList;
}

// ---- checks --------------------------------------------------------------------------

wxTreeListItem2* wxTreeListMainWindow2::ToItem(const wxTreeItemId& id) const
{
    // The pointer in an id may be stale, so it is only compared, not followed, until it is known
    // to be alive. An id that is empty or belongs to a removed item gives null without an
    // assertion.
    auto* item = static_cast<wxTreeListItem2*>(id.GetID());
    if (!item)
        return nullptr;
    // The two items a sort compares are alive while nothing was added or removed since it
    // began: a comparison reading their texts needs no lookup.
    if (sorting && structureChanges == sortStamp && (item == comparing[0] || item == comparing[1]))
        return item;
    return live.contains(item) ? item : nullptr;
}

// Tells whether the item seen before an event is still the same one. Memory of a deleted item may
// be reused for a new one at the same address, so the pointer alone proves nothing; the serial
// tells the two apart. The order of the tests matters: `serial` may be read only once the pointer
// is known to be live.
bool wxTreeListMainWindow2::IsAlive(const wxTreeListItem2* item, uint64_t serial) const
{
    return live.contains(item) && item->serial == serial;
}

// Reports a null item as a programming error through wxFAIL_MSG. Where assertions are off the
// message vanishes and only the false result remains, so callers must still return on it.
bool wxTreeListMainWindow2::checkItem(const wxTreeListItem2* item) const
{
    if (item)
        return true;
    wxFAIL_MSG("invalid tree item");
    return false;
}

// Zero while there is no header. Code that gets past a check against this count can therefore use
// `header` without testing it.
int wxTreeListMainWindow2::columnCount() const
{
    return header ? header->GetColumnCount() : 0;
}

bool wxTreeListMainWindow2::checkColumn(int column) const
{
    if (column >= 0 && column < columnCount())
        return true;
    wxFAIL_MSG("Invalid column");
    return false;
}

// ---- events --------------------------------------------------------------------------

bool wxTreeListMainWindow2::sendTreeEvent(wxEventType type, wxTreeListItem2* item, wxTreeEvent* out, int column)
{
    // When the caller passes its own event in `out`, that one is sent, so that extra fields such
    // as the old item can be set beforehand; otherwise a local event serves.
    wxTreeEvent local(type, owner->GetId());
    wxTreeEvent& event = out ? *out : local;
    event.SetEventType(type);
    event.SetId(owner->GetId());
    // Events carry the id and object of the outer control and go through its handler, so that
    // users of the control need not know of the item area.
    event.SetEventObject(owner);
    event.SetItem(ToId(item));
    // The event's integer normally carries a column, with kCurrentColumn standing for whatever
    // column is current at this moment. toggleCheck uses the same field to pass the old check
    // state.
    event.SetInt(column == kCurrentColumn ? currentColumn : column);
    owner->GetEventHandler()->ProcessEvent(event);
    // False means that a handler vetoed the event. Only the callers that ask beforehand, such as
    // Expand, Collapse and SelectItem, look at the result.
    return event.IsAllowed();
}

// ---- items ---------------------------------------------------------------------------

wxTreeListItem2* wxTreeListMainWindow2::newItem(wxTreeListItem2* parent, const wxString& text, int image,
                                                int selectedImage, wxTreeItemData* data)
{
    // The new item is given its parent but is not yet among the parent's children; insertChild has
    // to follow for everything but the root.
    auto* item = new wxTreeListItem2(this, parent, size_t(columnCount()), mainColumn, text, image, selectedImage, data);
    // Serials are handed out in rising order, so items created one after another differ even when
    // they get the same address.
    item->serial = nextSerial++;
    live.insert(item);
    if (data)
        data->SetId(ToId(item));
    return item;
}

// Adds `delta` rows to `parent` and on upwards as long as the chain is expanded. With 3 rows added
// below an expanded parent whose own parent is collapsed, the parent's `rows` grows by 3 and the
// grandparent's row tree follows, but the grandparent still counts as 1 row and the loop ends
// there. The caller must have brought `parent`'s own row tree up to date first.
void wxTreeListMainWindow2::addRows(wxTreeListItem2* parent, int64_t delta)
{
    // A parent counts its children's rows only while it is expanded; its own parent's
    // row tree follows every change of its rows.
    for (wxTreeListItem2* p = parent; p && !p->collapsed; p = p->parent) {
        p->rows = uint64_t(int64_t(p->rows) + delta);
        if (p->parent)
            p->parent->childRowsChanged(p->index, delta);
    }
}

// The item's flag and `selectedItems` must change together, so selection changes go through here.
// Unselecting relies on the set being complete, as it visits nothing else.
void wxTreeListMainWindow2::setSelected(wxTreeListItem2* item, bool selected)
{
    if (item->selected == selected)
        return;
    item->selected = selected;
    if (selected)
        selectedItems.insert(item);
    else
        selectedItems.erase(item);
    refreshItem(item);
}

void wxTreeListMainWindow2::insertChild(wxTreeListItem2* parent, size_t index, wxTreeListItem2* item)
{
    // An index past the end means append, so a caller may pass any large number.
    index = std::min(index, parent->children.size());
    if (index == parent->children.size()) {
        // Filling a list appends: no renumbering, no rebuild of the row tree.
        parent->children.push_back(item);
        parent->childAppended();
    } else {
        parent->children.insert(parent->children.begin() + std::ptrdiff_t(index), item);
        parent->renumberChildren(index);
    }
    // Runs after the item has its index and its place in the parent's row tree. A collapsed parent
    // keeps its own `rows`, and the new row is counted once it is expanded.
    addRows(parent, int64_t(item->rows));
    // Tells a running sort that its list of children may be out of date, and switches off its
    // shortcut in ToItem.
    ++structureChanges;
    markDirty();
}

wxTreeItemId wxTreeListMainWindow2::AddRoot(const wxString& text, int image, int selectedImage, wxTreeItemData* data)
{
    if (root) {
        wxFAIL_MSG("tree can have only one root");
        return wxTreeItemId();
    }
    // Items are built for the present number of columns, so at least one has to exist before the
    // first item.
    if (columnCount() == 0) {
        wxFAIL_MSG("Add column(s) before adding the root item");
        return wxTreeItemId();
    }
    root = newItem(nullptr, text, image, selectedImage, data);
    if (HasFlag(wxTL2_HIDE_ROOT)) {
        // A hidden root has to be expanded from the start, as isShown treats everything below a
        // collapsed item as not shown. `hasPlus` makes it count as having children while it is
        // still empty.
        root->collapsed = false;
        root->hasPlus = true;
        current = root->children.empty() ? nullptr : root->children.front();
    }
    markDirty();
    return ToId(root);
}

// Inserts before the child now at `index`, or at the end if there are fewer children. The parent
// is checked before the item is made, so on failure nothing is allocated and `data` is not taken
// over.
wxTreeItemId wxTreeListMainWindow2::InsertItem(const wxTreeItemId& parentId, size_t index, const wxString& text,
                                               int image, int selectedImage, wxTreeItemData* data)
{
    wxTreeListItem2* parent = ToItem(parentId);
    if (!parent) {
        wxFAIL_MSG("item must have a parent, at least root!");
        return wxTreeItemId();
    }
    wxTreeListItem2* item = newItem(parent, text, image, selectedImage, data);
    insertChild(parent, index, item);
    return ToId(item);
}

wxTreeItemId wxTreeListMainWindow2::AppendItem(const wxTreeItemId& parentId, const wxString& text, int image,
                                               int selectedImage, wxTreeItemData* data)
{
    wxTreeListItem2* parent = ToItem(parentId);
    if (!parent) {
        wxFAIL_MSG("item must have a parent, at least root!");
        return wxTreeItemId();
    }
    wxTreeListItem2* item = newItem(parent, text, image, selectedImage, data);
    insertChild(parent, parent->children.size(), item);
    return ToId(item);
}

// The root is refused because DeleteRoot has more to do for it, above all resetting `root`.
void wxTreeListMainWindow2::Delete(const wxTreeItemId& id)
{
    wxTreeListItem2* item = ToItem(id);
    if (!checkItem(item))
        return;
    if (item == root) {
        wxFAIL_MSG("invalid item, root may not be deleted this way!");
        return;
    }
    deleteItem(item);
}

void wxTreeListMainWindow2::DeleteChildren(const wxTreeItemId& id)
{
    wxTreeListItem2* item = ToItem(id);
    if (!checkItem(item))
        return;
    const uint64_t serial = item->serial;
    // Works from the back, so that taking a child out moves no siblings. The item is checked on
    // every round because a handler may delete it, and the loop stops at a child whose deletion is
    // already under way further up the call chain, which would otherwise keep it spinning.
    while (IsAlive(item, serial) && !item->children.empty() && !item->children.back()->dying)
        deleteItem(item->children.back());
}

void wxTreeListMainWindow2::CollapseAndReset(const wxTreeItemId& id)
{
    wxTreeListItem2* item = ToItem(id);
    if (!checkItem(item))
        return;
    const uint64_t serial = item->serial;
    // A veto of the collapse does not stop the deletion below; only the loss of the item does.
    Collapse(id);
    if (IsAlive(item, serial))
        DeleteChildren(id);
}

// Unlinks and deletes one item without events. Every member that may point at it is cleared first,
// since a pointer left behind would dangle. The item's children must be gone already: they are not
// freed here.
void wxTreeListMainWindow2::freeItem(wxTreeListItem2* item)
{
    if (current == item)
        current = nullptr;
    if (shiftItem == item)
        shiftItem = nullptr;
    if (selectItem == item)
        selectItem = nullptr;
    if (dragItem == item)
        dragItem = nullptr;
    if (pressItem == item)
        pressItem = nullptr;
    if (editItem == item)
        editItem = nullptr;
    if (item->parent) {
        auto& siblings = item->parent->children;
        const size_t index = item->index;
        // Items detached by freeChildrenSilently have no parent and skip this block. For the
        // others the index is checked against the list, so that a wrong index cannot remove a
        // sibling.
        if (index < siblings.size() && siblings[index] == item) {
            siblings.erase(siblings.begin() + std::ptrdiff_t(index));
            // The siblings behind the gap have moved down by one, so their indices must follow
            // before anything looks up a row.
            item->parent->renumberChildren(index);
            // freeChildrenSilently has brought the rows of an item deleted by deleteItem down to
            // 1, so its parent loses just that one row here.
            addRows(item->parent, -int64_t(item->rows));
        }
    }
    selectedItems.erase(item);
    live.erase(item);
    ++structureChanges;
    delete item;
    markDirty();
}

// Frees an item's subtree without events (what a handler added or left behind).
void wxTreeListMainWindow2::freeChildrenSilently(wxTreeListItem2* item)
{
    std::vector<wxTreeListItem2*> stack;
    for (wxTreeListItem2* child : item->children) {
        // Without a parent, freeItem does not unlink this child from a list that is being emptied,
        // and the row counts are corrected once below instead of once per child.
        child->parent = nullptr;
        stack.push_back(child);
    }
    item->children.clear();
    item->rowTreeDirty = true;
    if (!item->collapsed) {
        // All rows but the item's own go away. An expanded item with `rows` of 6 falls to 1 and
        // its ancestors lose 5; a collapsed item had not counted its children, so nothing changes
        // above it.
        const int64_t removed = int64_t(item->rows - 1);
        item->rows = 1;
        if (item->parent) {
            item->parent->childRowsChanged(item->index, -removed);
            addRows(item->parent, -removed);
        }
    }
    while (!stack.empty()) {
        wxTreeListItem2* x = stack.back();
        stack.pop_back();
        // Grandchildren are detached and put on the stack before their parent is freed, as they
        // could not be reached afterwards.
        for (wxTreeListItem2* child : x->children) {
            child->parent = nullptr;
            stack.push_back(child);
        }
        x->children.clear();
        freeItem(x);
    }
}

// Handlers of the events sent here may delete or rebuild the tree: after each event the
// work goes on only with what still exists.
void wxTreeListMainWindow2::deleteItem(wxTreeListItem2* item)
{
    // Deletes an item and its subtree, sending a delete event for each item from the leaves up.
    // The flag stops a handler that deletes the same item again from starting a second run inside
    // the first.
    if (item->dying)
        return;
    item->dying = true;
    const uint64_t serial = item->serial;

    // An open editor is finished while the item still exists. That may run outside code, hence the
    // check that follows.
    if (editor)
        editor->Finish(true);
    if (!IsAlive(item, serial))
        return;
    // A press or drag on this item ends here, mouse capture included, so that later mouse movement
    // does not go on with a deleted item.
    if ((buttonHeld || dragging) && pressItem == item) {
        dragging = false;
        buttonHeld = false;
        pressItem = nullptr;
        if (HasCapture())
            ReleaseMouse();
    }
    // The current mark moves to the next sibling. Of children A, B and C, deleting B makes C
    // current, while deleting C leaves no current item.
    if (current == item) {
        wxTreeListItem2* next = nullptr;
        if (item->parent) {
            const size_t index = item->IndexInParent();
            if (index + 1 < item->parent->children.size())
                next = item->parent->children[index + 1];
        }
        current = next;
    }
    if (shiftItem == item)
        shiftItem = nullptr;
    if (selectItem == item) {
        if (current) {
            // Lets the selection follow to the new current item with the usual events. If a
            // handler vetoes it, the item simply stays selected until freeItem removes it from the
            // set.
            SelectItem(ToId(current), wxTreeItemId(), true);
        } else {
            selectItem = nullptr;
            setSelected(item, false);
        }
        if (!IsAlive(item, serial))
            return;
    }
    while (IsAlive(item, serial) && !item->children.empty()) {
        wxTreeListItem2* child = item->children.back();
        // A child that is already dying is being deleted by an outer call; deleting it again would
        // do nothing and the loop would not end.
        if (child->dying)
            break;
        deleteItem(child);
    }
    if (!IsAlive(item, serial))
        return;
    // Sent while the item is still complete, so that a handler can read its text and data. A veto
    // has no effect here.
    sendTreeEvent(wxEVT_TREE_DELETE_ITEM, item);
    if (!IsAlive(item, serial))
        return;
    // Children a handler added meanwhile go with it.
    freeChildrenSilently(item);
    freeItem(item);
}

void wxTreeListMainWindow2::DeleteRoot()
{
    if (!root)
        return;
    wxTreeListItem2* r = root;
    const uint64_t serial = r->serial;
    r->dying = true;
    // Cleared before the children go, so that deleteItem does not pass the selection from child to
    // child, with events for each step, in a tree that is going away as a whole.
    current = nullptr;
    shiftItem = nullptr;
    selectItem = nullptr;
    while (IsAlive(r, serial) && !r->children.empty()) {
        wxTreeListItem2* child = r->children.back();
        if (child->dying)
            break;
        deleteItem(child);
    }
    if (!IsAlive(r, serial))
        return;
    sendTreeEvent(wxEVT_TREE_DELETE_ITEM, r);
    // The handler may have removed this root and even added a new one, which must not be touched.
    if (!IsAlive(r, serial) || root != r)
        return;
    freeChildrenSilently(r);
    // `root` is reset before the memory is freed, so that nothing reached from freeItem finds the
    // old root.
    root = nullptr;
    freeItem(r);
    current = shiftItem = selectItem = nullptr;
}

// ---- item attributes -----------------------------------------------------------------

wxString wxTreeListMainWindow2::GetItemText(const wxTreeItemId& id, int column) const
{
    wxTreeListItem2* item = ToItem(id);
    if (!checkItem(item) || !checkColumn(column))
        return wxString();
    return cellText(item, column);
}

wxString wxTreeListMainWindow2::cellText(const wxTreeListItem2* item, int column) const
{
    // In virtual mode an item with data has its text supplied by the owner on each call; an item
    // without data still shows its stored text.
    if (HasFlag(wxTL2_VIRTUAL) && item->data)
        return owner->OnGetItemText(item->data, column);
    return item->GetText(size_t(column));
}

const wxString* wxTreeListMainWindow2::StoredText(const wxTreeItemId& id, int column) const
{
    // Gives the stored string without copying it, or null where there is none to point at: for a
    // bad id or column, and for text that the owner supplies. No assertion is raised, so a caller
    // can try this first and fall back on GetItemText. The pointer should be used at once, as it
    // refers to the item's own text.
    wxTreeListItem2* item = ToItem(id);
    if (!item || column < 0 || column >= columnCount() || (HasFlag(wxTL2_VIRTUAL) && item->data))
        return nullptr;
    return &item->GetText(size_t(column));
}

void wxTreeListMainWindow2::SetItemText(const wxTreeItemId& id, int column, const wxString& text)
{
    wxTreeListItem2* item = ToItem(id);
    if (!checkItem(item) || !checkColumn(column))
        return;
    item->SetText(size_t(column), text);
    refreshItem(item);
}

wxTreeItemData* wxTreeListMainWindow2::GetItemData(const wxTreeItemId& id) const
{
    wxTreeListItem2* item = ToItem(id);
    return checkItem(item) ? item->data : nullptr;
}

void wxTreeListMainWindow2::SetItemData(const wxTreeItemId& id, wxTreeItemData* data)
{
    // The item owns its data: the old object is deleted when another one takes its place. Setting
    // the same object again is harmless, which the comparison ensures.
    wxTreeListItem2* item = ToItem(id);
    if (!checkItem(item))
        return;
    if (item->data != data)
        delete item->data;
    item->data = data;
    // The data object keeps the id of its item, so it can find its way back to the tree.
    if (data)
        data->SetId(id);
}

void wxTreeListMainWindow2::SetItemBold(const wxTreeItemId& id, bool bold)
{
    wxTreeListItem2* item = ToItem(id);
    if (!checkItem(item))
        return;
    item->bold = bold;
    refreshItem(item);
}

bool wxTreeListMainWindow2::IsBold(const wxTreeItemId& id) const
{
    wxTreeListItem2* item = ToItem(id);
    return checkItem(item) && item->bold;
}

void wxTreeListMainWindow2::SetItemHasChildren(const wxTreeItemId& id, bool has)
{
    wxTreeListItem2* item = ToItem(id);
    if (!checkItem(item))
        return;
    // Lets an item show a button before it has children, so that they can be added when it is
    // expanded. Clearing the flag does not hide the button of an item that has children, since
    // HasPlus looks at both.
    item->hasPlus = has;
    refreshItem(item);
}

int wxTreeListMainWindow2::GetItemImage(const wxTreeItemId& id, int column, wxTreeItemIcon which) const
{
    wxTreeListItem2* item = ToItem(id);
    if (!checkItem(item) || !checkColumn(column))
        return -1;
    // The main column knows only two images: the expanded variants of the icon kinds fall back to
    // the normal and the selected one. For other columns `which` is ignored.
    if (column == mainColumn)
        return which == wxTreeItemIcon_Selected || which == wxTreeItemIcon_SelectedExpanded ? item->selectedImage
                                                                                            : item->image;
    return size_t(column) < item->columnImages.size() ? item->columnImages[size_t(column)] : -1;
}

void wxTreeListMainWindow2::SetItemImage(const wxTreeItemId& id, int column, int image, wxTreeItemIcon which)
{
    wxTreeListItem2* item = ToItem(id);
    if (!checkItem(item) || !checkColumn(column))
        return;
    if (column == mainColumn) {
        if (which == wxTreeItemIcon_Selected || which == wxTreeItemIcon_SelectedExpanded)
            item->selectedImage = image;
        else
            item->image = image;
    } else {
        // The vector grows only as far as needed and the gap is filled with -1, meaning no image.
        // Setting image 7 for column 3 on an empty vector gives -1, -1, -1, 7.
        if (size_t(column) >= item->columnImages.size())
            item->columnImages.resize(size_t(column) + 1, -1);
        item->columnImages[size_t(column)] = image;
    }
    refreshItem(item);
}

void wxTreeListMainWindow2::SetItemTextColour(const wxTreeItemId& id, const wxColour& colour)
{
    wxTreeListItem2* item = ToItem(id);
    if (!checkItem(item))
        return;
    // Most items need no colours or font of their own, so the attributes are allocated when the
    // first is set.
    if (!item->attr)
        item->attr = std::make_unique<wxTreeListItemAttr2>();
    item->attr->text = colour;
    refreshItem(item);
}

wxColour wxTreeListMainWindow2::GetItemTextColour(const wxTreeItemId& id) const
{
    wxTreeListItem2* item = ToItem(id);
    if (!checkItem(item))
        return wxNullColour;
    // A colour that was not set, or was set to an invalid one, falls back to the window's. Setting
    // wxNullColour thus returns an item to the default.
    return item->attr && item->attr->text.IsOk() ? item->attr->text : GetForegroundColour();
}

void wxTreeListMainWindow2::SetItemBackgroundColour(const wxTreeItemId& id, const wxColour& colour)
{
    wxTreeListItem2* item = ToItem(id);
    if (!checkItem(item))
        return;
    if (!item->attr)
        item->attr = std::make_unique<wxTreeListItemAttr2>();
    item->attr->background = colour;
    refreshItem(item);
}

wxColour wxTreeListMainWindow2::GetItemBackgroundColour(const wxTreeItemId& id) const
{
    wxTreeListItem2* item = ToItem(id);
    if (!checkItem(item))
        return wxNullColour;
    return item->attr && item->attr->background.IsOk() ? item->attr->background : GetBackgroundColour();
}

void wxTreeListMainWindow2::SetItemFont(const wxTreeItemId& id, const wxFont& font)
{
    wxTreeListItem2* item = ToItem(id);
    if (!checkItem(item))
        return;
    if (!item->attr)
        item->attr = std::make_unique<wxTreeListItemAttr2>();
    item->attr->font = font;
    refreshItem(item);
}

wxFont wxTreeListMainWindow2::GetItemFont(const wxTreeItemId& id) const
{
    wxTreeListItem2* item = ToItem(id);
    if (!checkItem(item))
        return wxNullFont;
    return fontOf(item);
}

const wxFont& wxTreeListMainWindow2::fontOf(const wxTreeListItem2* item) const
{
    // A valid font of the item's own wins over the bold flag, so SetItemBold has no visible effect
    // on such an item. The reference points into the item or this window and is not a copy.
    if (item->attr && item->attr->font.IsOk())
        return item->attr->font;
    return item->bold ? boldFont : normalFont;
}

// ---- check boxes ---------------------------------------------------------------------

void wxTreeListMainWindow2::CheckItem(const wxTreeItemId& id, wxCheckBoxState state)
{
    // Sets the mark without an event, unlike toggleCheck, so a handler of the checked event may
    // call this without starting a loop.
    wxTreeListItem2* item = ToItem(id);
    if (!checkItem(item) || item->checkState == uint8_t(state))
        return;
    item->checkState = uint8_t(state);
    refreshItem(item);
}

void wxTreeListMainWindow2::CheckItemRecursively(const wxTreeItemId& id, wxCheckBoxState state)
{
    wxTreeListItem2* item = ToItem(id);
    if (!checkItem(item))
        return;
    // Covers the item and all its descendants, those in collapsed branches included. No events are
    // sent on the way, so the pointers on the stack stay valid without any checks.
    std::vector<wxTreeListItem2*> stack{item};
    while (!stack.empty()) {
        wxTreeListItem2* i = stack.back();
        stack.pop_back();
        if (i->checkState != uint8_t(state)) {
            i->checkState = uint8_t(state);
            refreshItem(i);
        }
        stack.insert(stack.end(), i->children.begin(), i->children.end());
    }
}

wxCheckBoxState wxTreeListMainWindow2::GetCheckedState(const wxTreeItemId& id) const
{
    const wxTreeListItem2* item = ToItem(id);
    return checkItem(item) ? wxCheckBoxState(item->checkState) : wxCHK_UNCHECKED;
}

void wxTreeListMainWindow2::toggleCheck(wxTreeListItem2* item)
{
    const wxCheckBoxState old = wxCheckBoxState(item->checkState);
    // An undetermined box becomes checked, as a native one does.
    item->checkState = uint8_t(old == wxCHK_CHECKED ? wxCHK_UNCHECKED : wxCHK_CHECKED);
    refreshItem(item);
    // The integer of the event holds the state before the change; the new one is read from the
    // item. The event comes last because a handler may delete the item.
    sendTreeEvent(wxEVT_TREELIST2_ITEM_CHECKED, item, nullptr, int(old));
}

// ---- navigation ----------------------------------------------------------------------

size_t wxTreeListMainWindow2::GetSelections(wxArrayTreeItemIds& out) const
{
    // Walks the whole tree instead of copying `selectedItems`, so the ids come out in tree order,
    // parents before children. Selected items inside collapsed branches are included.
    out.Clear();
    if (!root)
        return 0;
    std::vector<wxTreeListItem2*> stack{root};
    while (!stack.empty()) {
        wxTreeListItem2* item = stack.back();
        stack.pop_back();
        if (item->selected)
            out.Add(ToId(item));
        // Children are pushed from last to first, so that the first one is popped next.
        for (auto it = item->children.rbegin(); it != item->children.rend(); ++it)
            stack.push_back(*it);
    }
    return out.GetCount();
}

wxTreeItemId wxTreeListMainWindow2::GetItemParent(const wxTreeItemId& id) const
{
    wxTreeListItem2* item = ToItem(id);
    return checkItem(item) ? ToId(item->parent) : wxTreeItemId();
}

wxTreeItemId wxTreeListMainWindow2::GetFirstChild(const wxTreeItemId& id, wxTreeItemIdValue& cookie) const
{
    wxTreeListItem2* item = ToItem(id);
    // The cookie holds the index of the child returned last, kept in the pointer value itself.
    // Null is index 0, the first child.
    cookie = nullptr;
    if (!checkItem(item) || item->children.empty())
        return wxTreeItemId();
    return ToId(item->children.front());
}

wxTreeItemId wxTreeListMainWindow2::GetNextChild(const wxTreeItemId& id, wxTreeItemIdValue& cookie) const
{
    wxTreeListItem2* item = ToItem(id);
    if (!checkItem(item))
        return wxTreeItemId();
    // After GetFirstChild the cookie is 0, so this returns child 1 and stores 1. As the cookie is
    // a bare position, adding or removing children during a walk shifts what comes next. At the
    // end the cookie is left as it was.
    const size_t index = size_t(reinterpret_cast<uintptr_t>(cookie)) + 1;
    if (index >= item->children.size())
        return wxTreeItemId();
    cookie = reinterpret_cast<wxTreeItemIdValue>(uintptr_t(index));
    return ToId(item->children[index]);
}

wxTreeItemId wxTreeListMainWindow2::GetPrevChild(const wxTreeItemId& id, wxTreeItemIdValue& cookie) const
{
    wxTreeListItem2* item = ToItem(id);
    if (!checkItem(item))
        return wxTreeItemId();
    // Steps back from the cookie's position: 2 returns child 1 and stores 1. A cookie equal to the
    // number of children is accepted too and yields the last child.
    const size_t index = size_t(reinterpret_cast<uintptr_t>(cookie));
    if (index == 0 || index > item->children.size())
        return wxTreeItemId();
    cookie = reinterpret_cast<wxTreeItemIdValue>(uintptr_t(index - 1));
    return ToId(item->children[index - 1]);
}

wxTreeItemId wxTreeListMainWindow2::GetLastChild(const wxTreeItemId& id) const
{
    wxTreeListItem2* item = ToItem(id);
    if (!checkItem(item) || item->children.empty())
        return wxTreeItemId();
    return ToId(item->children.back());
}

wxTreeItemId wxTreeListMainWindow2::GetNextSibling(const wxTreeItemId& id) const
{
    wxTreeListItem2* item = ToItem(id);
    if (!checkItem(item) || !item->parent)
        return wxTreeItemId();
    const size_t index = item->IndexInParent();
    return index + 1 < item->parent->children.size() ? ToId(item->parent->children[index + 1]) : wxTreeItemId();
}

wxTreeItemId wxTreeListMainWindow2::GetPrevSibling(const wxTreeItemId& id) const
{
    wxTreeListItem2* item = ToItem(id);
    if (!checkItem(item) || !item->parent)
        return wxTreeItemId();
    const size_t index = item->IndexInParent();
    return index > 0 ? ToId(item->parent->children[index - 1]) : wxTreeItemId();
}

// Gives the following item in the order the rows are drawn: first child, else next sibling, else
// the next sibling of the nearest ancestor that has one. With `fullTree` false the children of
// collapsed items are passed over. Null after the last item.
wxTreeListItem2* wxTreeListMainWindow2::nextItem(wxTreeListItem2* item, bool fullTree) const
{
    if (!item->children.empty() && (fullTree || !item->collapsed))
        return item->children.front();
    for (wxTreeListItem2* x = item; x->parent; x = x->parent) {
        const size_t index = x->IndexInParent();
        if (index + 1 < x->parent->children.size())
            return x->parent->children[index + 1];
    }
    return nullptr;
}

// The reverse of nextItem: the parent for a first child, otherwise the last item reached by going
// down the previous sibling's last children. It can return a hidden root, which callers have to
// filter out.
wxTreeListItem2* wxTreeListMainWindow2::prevItem(wxTreeListItem2* item, bool fullTree) const
{
    if (!item->parent)
        return nullptr;
    const size_t index = item->IndexInParent();
    if (index == 0)
        return item->parent;
    wxTreeListItem2* x = item->parent->children[index - 1];
    while (!x->children.empty() && (fullTree || !x->collapsed))
        x = x->children.back();
    return x;
}

wxTreeListItem2* wxTreeListMainWindow2::nextExpanded(wxTreeListItem2* item) const
{
    return nextItem(item, false);
}

wxTreeListItem2* wxTreeListMainWindow2::prevExpanded(wxTreeListItem2* item) const
{
    return prevItem(item, false);
}

wxTreeItemId wxTreeListMainWindow2::GetNext(const wxTreeItemId& id, bool fullTree) const
{
    wxTreeListItem2* item = ToItem(id);
    return checkItem(item) ? ToId(nextItem(item, fullTree)) : wxTreeItemId();
}

wxTreeItemId wxTreeListMainWindow2::GetPrev(const wxTreeItemId& id, bool fullTree) const
{
    wxTreeListItem2* item = ToItem(id);
    return checkItem(item) ? ToId(prevItem(item, fullTree)) : wxTreeItemId();
}

wxTreeItemId wxTreeListMainWindow2::GetNextExpanded(const wxTreeItemId& id) const
{
    wxTreeListItem2* item = ToItem(id);
    return checkItem(item) ? ToId(nextExpanded(item)) : wxTreeItemId();
}

wxTreeItemId wxTreeListMainWindow2::GetPrevExpanded(const wxTreeItemId& id) const
{
    wxTreeListItem2* item = ToItem(id);
    return checkItem(item) ? ToId(prevExpanded(item)) : wxTreeItemId();
}

// Shown means having a row, whether or not that row is scrolled into view: all ancestors must be
// expanded, and a hidden root has no row.
bool wxTreeListMainWindow2::isShown(const wxTreeListItem2* item) const
{
    if (item == root)
        return !HasFlag(wxTL2_HIDE_ROOT);
    for (const wxTreeListItem2* p = item->parent; p; p = p->parent)
        if (p->collapsed)
            return false;
    return true;
}

wxTreeListItem2* wxTreeListMainWindow2::firstShown() const
{
    if (!root)
        return nullptr;
    if (!HasFlag(wxTL2_HIDE_ROOT))
        return root;
    return root->children.empty() ? nullptr : root->children.front();
}

wxTreeListItem2* wxTreeListMainWindow2::lastShown() const
{
    if (!root)
        return nullptr;
    wxTreeListItem2* x = root;
    while (!x->collapsed && !x->children.empty())
        x = x->children.back();
    if (x == root && HasFlag(wxTL2_HIDE_ROOT))
        return nullptr;
    return x;
}

uint64_t wxTreeListMainWindow2::VisibleRowCount() const
{
    if (!root)
        return 0;
    // The root's `rows` already covers every expanded level, so no walk is needed; a hidden root
    // merely gives up its own row.
    return HasFlag(wxTL2_HIDE_ROOT) ? root->rows - 1 : root->rows;
}

// Adds up, level by level, the parent's own row and the rows of the siblings before the item. For
// a child of the root at index 2, behind siblings taking 3 and 1 rows, that is 1 + 4 = row 5, or
// row 4 with a hidden root. Items without a row give -1.
int64_t wxTreeListMainWindow2::RowOf(const wxTreeListItem2* item) const
{
    if (!item || !isShown(item))
        return -1;
    uint64_t row = 0;
    for (const wxTreeListItem2* x = item; x->parent; x = x->parent)
        row += 1 + x->parent->rowsBeforeChild(x->index);
    if (HasFlag(wxTL2_HIDE_ROOT))
        row -= 1;
    return int64_t(row);
}

wxTreeListItem2* wxTreeListMainWindow2::ItemAtRow(uint64_t row) const
{
    if (!root || row >= VisibleRowCount())
        return nullptr;
    // From here the root counts as row 0 even when hidden, which lets one loop serve both cases.
    if (HasFlag(wxTL2_HIDE_ROOT))
        row += 1;
    wxTreeListItem2* x = root;
    while (row > 0) {
        row -= 1; // the row of x itself
        // childAtOffset picks the child holding the row and leaves the remaining offset in `row`.
        // With children taking 3, 1 and 2 rows, row 5 becomes offset 4, which is the third child
        // with 0 left, so the walk ends on it.
        const size_t child = x->childAtOffset(row);
        if (child >= x->children.size())
            return nullptr;
        x = x->children[child];
    }
    return x;
}

// Rows start 2 pixels down in unscrolled coordinates. The sum is made in 64 bits and cut off at
// the largest int, so that huge trees do not wrap to negative positions.
int wxTreeListMainWindow2::RowTop(uint64_t row) const
{
    const uint64_t top = 2 + row * uint64_t(lineHeight);
    return int(std::min<uint64_t>(top, uint64_t(INT32_MAX)));
}

int64_t wxTreeListMainWindow2::firstFullRow() const
{
    const int64_t viewTop = CalcUnscrolledPosition(wxPoint(0, 0)).y;
    const int64_t height = std::max(1, lineHeight);
    // Rounds up, so that a row cut by the upper edge does not count. With rows of 20 pixels and
    // the view starting at 20, the result is 1, as row 0 begins at 2.
    return std::max<int64_t>(0, (viewTop - 2 + height - 1) / height);
}

int64_t wxTreeListMainWindow2::lastFullRow() const
{
    const int64_t viewBottom = CalcUnscrolledPosition(wxPoint(0, GetClientSize().GetHeight())).y;
    const int64_t height = std::max(1, lineHeight);
    // Rounds down, leaving out a row cut by the lower edge: with rows of 20 pixels and the view
    // ending at 102, the last full row is 4. In a view too small for a whole row the result is
    // held at firstFullRow, so the range is not turned round.
    return std::max<int64_t>(firstFullRow(), (viewBottom - 2) / height - 1);
}

int wxTreeListMainWindow2::rowsInView() const
{
    const int height = GetClientSize().GetHeight();
    return std::max(1, height / std::max(1, lineHeight));
}

wxTreeItemId wxTreeListMainWindow2::GetFirstVisibleItem(bool fullRow) const
{
    const wxPoint top = CalcUnscrolledPosition(wxPoint(0, 0));
    int64_t row = (top.y - 2) / std::max(1, lineHeight);
    if (row < 0)
        row = 0;
    // The row under the upper edge may be cut off; when a full row is wanted, the next one is
    // taken instead.
    if (fullRow && RowTop(uint64_t(row)) < top.y)
        ++row;
    return ToId(ItemAtRow(uint64_t(row)));
}

bool wxTreeListMainWindow2::IsVisible(const wxTreeItemId& id, bool fullRow) const
{
    wxTreeListItem2* item = ToItem(id);
    if (!checkItem(item))
        return false;
    const int64_t row = RowOf(item);
    if (row < 0)
        return false;
    const wxPoint top = CalcUnscrolledPosition(wxPoint(0, 0));
    const int height = GetClientSize().GetHeight();
    const int y = RowTop(uint64_t(row));
    if (fullRow)
        return y >= top.y && y + lineHeight <= top.y + height;
    // One pixel inside the view is enough here, whereas `fullRow` asks for both edges of the row.
    return y + lineHeight > top.y && y < top.y + height;
}

wxTreeItemId wxTreeListMainWindow2::GetNextVisible(const wxTreeItemId& id, bool fullRow) const
{
    wxTreeListItem2* item = ToItem(id);
    if (!checkItem(item))
        return wxTreeItemId();
    // Looks only at the one item that follows; if it is outside the view the answer is empty,
    // without searching on.
    wxTreeListItem2* next = nextExpanded(item);
    return next && IsVisible(ToId(next), fullRow) ? ToId(next) : wxTreeItemId();
}

wxTreeItemId wxTreeListMainWindow2::GetPrevVisible(const wxTreeItemId& id, bool fullRow) const
{
    wxTreeListItem2* item = ToItem(id);
    if (!checkItem(item))
        return wxTreeItemId();
    wxTreeListItem2* prev = prevExpanded(item);
    if (prev == root && HasFlag(wxTL2_HIDE_ROOT))
        return wxTreeItemId();
    return prev && IsVisible(ToId(prev), fullRow) ? ToId(prev) : wxTreeItemId();
}

bool wxTreeListMainWindow2::IsExpanded(const wxTreeItemId& id) const
{
    wxTreeListItem2* item = ToItem(id);
    return checkItem(item) && item->IsExpanded();
}

bool wxTreeListMainWindow2::IsSelected(const wxTreeItemId& id) const
{
    wxTreeListItem2* item = ToItem(id);
    return checkItem(item) && item->selected;
}

bool wxTreeListMainWindow2::HasChildren(const wxTreeItemId& id) const
{
    wxTreeListItem2* item = ToItem(id);
    // Also true for an item that only has its `hasPlus` flag set, so GetChildrenCount may still
    // return 0 for it.
    return checkItem(item) && item->HasPlus();
}

size_t wxTreeListMainWindow2::GetChildrenCount(const wxTreeItemId& id, bool recursively) const
{
    wxTreeListItem2* item = ToItem(id);
    if (!checkItem(item))
        return 0;
    if (!recursively)
        return item->children.size();
    size_t count = 0;
    // Counts descendants at all depths, without the item itself.
    std::vector<wxTreeListItem2*> stack(item->children.begin(), item->children.end());
    while (!stack.empty()) {
        wxTreeListItem2* x = stack.back();
        stack.pop_back();
        ++count;
        stack.insert(stack.end(), x->children.begin(), x->children.end());
    }
    return count;
}

// ---- expansion -----------------------------------------------------------------------

void wxTreeListMainWindow2::setExpanded(wxTreeListItem2* item, bool expanded)
{
    // Changes the state and the row counts without events; Expand and Collapse add those.
    if (expanded == !item->collapsed)
        return;
    if (expanded) {
        // The children kept their own counts while the item was collapsed, so their sum gives the
        // rows to add. Children taking 3 and 1 rows turn the item's count from 1 to 5, and its
        // ancestors gain 4.
        uint64_t add = 0;
        for (wxTreeListItem2* child : item->children)
            add += child->rows;
        item->collapsed = false;
        item->rows = 1 + add;
        if (item->parent) {
            // The parent's row tree is updated here for this item, even if the parent is
            // collapsed; addRows then takes care of the levels above.
            item->parent->childRowsChanged(item->index, int64_t(add));
            addRows(item->parent, int64_t(add));
        }
    } else {
        const uint64_t removed = item->rows - 1;
        item->rows = 1;
        if (item->parent) {
            item->parent->childRowsChanged(item->index, -int64_t(removed));
            addRows(item->parent, -int64_t(removed));
        }
        item->collapsed = true;
    }
    markDirty();
    refreshFrom(item);
}

void wxTreeListMainWindow2::Expand(const wxTreeItemId& id)
{
    wxTreeListItem2* item = ToItem(id);
    if (!checkItem(item))
        return;
    if (!item->HasPlus() || item->IsExpanded())
        return;
    const uint64_t serial = item->serial;
    // The event comes before the children are counted, so a handler may add them now, and they are
    // included. The serial check covers a handler that deletes the item.
    if (!sendTreeEvent(wxEVT_TREE_ITEM_EXPANDING, item) || !IsAlive(item, serial))
        return;
    setExpanded(item, true);
    sendTreeEvent(wxEVT_TREE_ITEM_EXPANDED, item);
}

void wxTreeListMainWindow2::ExpandAll(const wxTreeItemId& id)
{
    wxTreeListItem2* start = ToItem(id);
    if (!checkItem(start))
        return;
    // Iterative, so that deep trees cannot exhaust the stack; ids re-checked after every event.
    std::vector<wxTreeItemId> stack{id};
    while (!stack.empty()) {
        const wxTreeItemId next = stack.back();
        stack.pop_back();
        wxTreeListItem2* item = ToItem(next);
        if (!item)
            continue;
        // An item that cannot be expanded, or whose expansion was vetoed, does not end the walk:
        // its children are still visited.
        Expand(next);
        item = ToItem(next);
        if (!item)
            continue;
        for (auto it = item->children.rbegin(); it != item->children.rend(); ++it)
            stack.push_back(ToId(*it));
    }
}

void wxTreeListMainWindow2::Collapse(const wxTreeItemId& id)
{
    wxTreeListItem2* item = ToItem(id);
    if (!checkItem(item))
        return;
    if (!item->HasPlus() || !item->IsExpanded())
        return;
    const uint64_t serial = item->serial;
    // A handler can veto this or delete the item; in both cases nothing more may be done with it.
    if (!sendTreeEvent(wxEVT_TREE_ITEM_COLLAPSING, item) || !IsAlive(item, serial))
        return;
    setExpanded(item, false);
    sendTreeEvent(wxEVT_TREE_ITEM_COLLAPSED, item);
}

void wxTreeListMainWindow2::Toggle(const wxTreeItemId& id)
{
    wxTreeListItem2* item = ToItem(id);
    if (!checkItem(item))
        return;
    if (item->IsExpanded())
        Collapse(id);
    else
        Expand(id);
}

// ---- selection -----------------------------------------------------------------------

void wxTreeListMainWindow2::unselectAll()
{
    // Only the selected items are visited, not the whole tree.
    const std::vector<wxTreeListItem2*> selected(selectedItems.begin(), selectedItems.end());
    // The loop runs over a copy because setSelected removes the item from `selectedItems`, which
    // would upset a loop over the set itself.
    for (wxTreeListItem2* x : selected)
        setSelected(x, false);
}

void wxTreeListMainWindow2::selectRange(wxTreeListItem2* a, wxTreeListItem2* b)
{
    int64_t ra = RowOf(a), rb = RowOf(b);
    // Without a row for both ends there is no range to walk, so only the first item is selected.
    if (ra < 0 || rb < 0) {
        setSelected(a, true);
        return;
    }
    // The walk below goes downwards only, so the upper item has to come first.
    if (rb < ra)
        std::swap(a, b);
    for (wxTreeListItem2* x = a; x; x = nextExpanded(x)) {
        if (!(x == root && HasFlag(wxTL2_HIDE_ROOT)))
            setSelected(x, true);
        if (x == b)
            break;
    }
}

bool wxTreeListMainWindow2::SelectItem(const wxTreeItemId& id, const wxTreeItemId& lastId, bool unselectOthers)
{
    wxTreeListItem2* item = ToItem(id);
    if (!checkItem(item))
        return false;
    // Both items are remembered with their serials, as the event sent below may delete either of
    // them.
    const uint64_t serial = item->serial;
    wxTreeListItem2* last = ToItem(lastId);
    const uint64_t lastSerial = last ? last->serial : 0;

    wxTreeListItem2* previous = current;
    wxTreeEvent changing(wxEVT_TREE_SEL_CHANGING, owner->GetId());
    changing.SetOldItem(ToId(previous));
    // Asked before anything is altered, so a veto leaves the selection as it was.
    if (!sendTreeEvent(wxEVT_TREE_SEL_CHANGING, item, &changing))
        return false;
    if (!IsAlive(item, serial))
        return false;
    if (last && !IsAlive(last, lastSerial))
        last = nullptr;

    if (unselectOthers) {
        // With multiple selection any number of items may be marked; otherwise clearing the one in
        // `selectItem` is enough.
        if (HasFlag(wxTL2_MULTIPLE)) {
            unselectAll();
        } else if (selectItem && selectItem != item) {
            setSelected(selectItem, false);
        }
    }
    // Without a second item, or with the same one given twice, a single item is set or toggled;
    // two different ones select everything between them.
    if (!last || last == item) {
        if (unselectOthers) {
            setSelected(item, true);
            current = item;
            selectItem = item;
        } else {
            setSelected(item, !item->selected);
            // After toggling off, `selectItem` must not go on naming an item that is no longer
            // selected.
            if (!item->selected && selectItem == item)
                selectItem = nullptr;
        }
        refreshItem(item);
    } else {
        // A range leaves `current` and `selectItem` as they are.
        selectRange(item, last);
    }

    wxTreeEvent changed(wxEVT_TREE_SEL_CHANGED, owner->GetId());
    // The former current item may be gone by now, in which case the event carries an empty id.
    changed.SetOldItem(live.contains(previous) ? ToId(previous) : wxTreeItemId());
    sendTreeEvent(wxEVT_TREE_SEL_CHANGED, item, &changed);
    return true;
}

void wxTreeListMainWindow2::SelectAll()
{
    if (!HasFlag(wxTL2_MULTIPLE) || !root)
        return;
    // Reaches items in collapsed branches too, and sends no selection events.
    std::vector<wxTreeListItem2*> stack{root};
    while (!stack.empty()) {
        wxTreeListItem2* x = stack.back();
        stack.pop_back();
        if (!(x == root && HasFlag(wxTL2_HIDE_ROOT)))
            setSelected(x, true);
        stack.insert(stack.end(), x->children.begin(), x->children.end());
    }
    Refresh();
}

void wxTreeListMainWindow2::Unselect()
{
    if (selectItem) {
        setSelected(selectItem, false);
        selectItem = nullptr;
    }
}

void wxTreeListMainWindow2::UnselectAll()
{
    unselectAll();
    selectItem = nullptr;
}

// ---- visibility, search, hit test ----------------------------------------------------

void wxTreeListMainWindow2::EnsureVisible(const wxTreeItemId& id)
{
    wxTreeListItem2* item = ToItem(id);
    if (!checkItem(item))
        return;
    // Ids are collected before any expanding, because the handlers that Expand calls may remove
    // ancestors and break the parent chain.
    std::vector<wxTreeItemId> ancestors;
    for (wxTreeListItem2* p = item->parent; p; p = p->parent)
        ancestors.push_back(ToId(p));
    // Goes from the root downwards. If an expansion is vetoed, the item still has no row and
    // ScrollTo leaves the view alone.
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it)
        if (ToItem(*it))
            Expand(*it);
    if (ToItem(id))
        ScrollTo(id);
}

void wxTreeListMainWindow2::ScrollTo(const wxTreeItemId& id)
{
    wxTreeListItem2* item = ToItem(id);
    if (!checkItem(item))
        return;
    const int64_t row = RowOf(item);
    if (row < 0)
        return;
    // Rows that have just appeared may lie beyond the old scroll range, and Scroll cannot go past
    // it.
    UpdateScrollRange();
    // One scroll unit is one row; the rows start 2 pixels down.
    if (row < firstFullRow())
        Scroll(-1, int(std::min<int64_t>(row, INT32_MAX)));
    else if (row > lastFullRow())
        Scroll(-1, int(std::min<int64_t>(row - (lastFullRow() - firstFullRow()), INT32_MAX)));
}

bool wxTreeListMainWindow2::matches(const wxTreeListItem2* item, const wxString& text, int mode) const
{
    // Compares the text of the main column. A partial match means that the item's text begins with
    // the wanted text, not that it contains it somewhere.
    wxString itemText = cellText(item, std::max(0, mainColumn));
    wxString wanted = text;
    if (mode & wxTL2_MODE_FIND_NOCASE) {
        itemText.MakeLower();
        wanted.MakeLower();
    }
    if (mode & wxTL2_MODE_FIND_PARTIAL)
        return itemText.StartsWith(wanted);
    return itemText == wanted;
}

wxTreeItemId wxTreeListMainWindow2::FindItem(const wxTreeItemId& startId, const wxString& text, int mode) const
{
    if (!root)
        return wxTreeItemId();
    wxTreeListItem2* start = ToItem(startId);
    // Gives the item where the walk of the chosen mode begins, and where it resumes after its end.
    // When several mode bits are set, level is tested first, then visible, then expanded.
    auto first = [&](wxTreeListItem2* from) -> wxTreeListItem2* {
        if (mode & wxTL2_MODE_NAV_LEVEL)
            return from && from->parent ? from->parent->children.front() : firstShown();
        if (mode & wxTL2_MODE_NAV_VISIBLE)
            return ToItem(GetFirstVisibleItem(false));
        if (mode & wxTL2_MODE_NAV_EXPANDED)
            return firstShown();
        return root;
    };
    auto step = [&](wxTreeListItem2* x) -> wxTreeListItem2* {
        wxTreeListItem2* next = nullptr;
        if (mode & wxTL2_MODE_NAV_LEVEL) {
            if (x->parent) {
                const size_t index = x->IndexInParent();
                if (index + 1 < x->parent->children.size())
                    next = x->parent->children[index + 1];
            }
        } else if (mode & wxTL2_MODE_NAV_VISIBLE) {
            next = ToItem(GetNextVisible(ToId(x), false));
        } else {
            next = nextItem(x, !(mode & wxTL2_MODE_NAV_EXPANDED));
        }
        // At the end of its range the walk wraps round to the beginning, so items before the start
        // are found as well.
        return next ? next : first(x);
    };
    // Only without a start is the first item itself tested. A given start is skipped, so that
    // passing in the last match finds the next one.
    if (!start) {
        start = first(nullptr);
        if (!start)
            return wxTreeItemId();
        if (matches(start, text, mode))
            return ToId(start);
    }
    // The walk of a mode may never reach the start (a hidden root, an item outside the
    // view): it also ends where it first came round.
    wxTreeListItem2* firstStep = step(start);
    for (wxTreeListItem2* x = firstStep; x && x != start;) {
        if (matches(x, text, mode))
            return ToId(x);
        x = step(x);
        if (x == firstStep)
            break;
    }
    return wxTreeItemId();
}

bool wxTreeListMainWindow2::hasButtonZone() const
{
    // Room for a button is kept when either button style is set, and also when lines are drawn.
    // Layout and hit test both ask here, so that they agree.
    return HasFlag(wxTL2_HAS_BUTTONS) || HasFlag(wxTL2_TWIST_BUTTONS) || !HasFlag(wxTL2_NO_LINES);
}

int wxTreeListMainWindow2::levelOf(const wxTreeListItem2* item) const
{
    int level = item->Depth();
    // With a hidden root everything moves one level to the left; the lower limit keeps the root
    // itself at 0.
    if (HasFlag(wxTL2_HIDE_ROOT))
        level -= 1;
    return std::max(0, level);
}

// Left edge of an item's content in the main column, in unscrolled pixels. With the column at 0,
// an indent of 16, level 2 and room for a button this is 0 + 2 + 32 + 16 = 50.
int wxTreeListMainWindow2::contentX(const wxTreeListItem2* item) const
{
    const int cellLeft = header ? header->GetColumnLeft(mainColumn) : 0;
    int x = cellLeft + 2 + int(indent) * levelOf(item);
    if (hasButtonZone())
        x += int(indent);
    return x;
}

int wxTreeListMainWindow2::imageWidth() const
{
    int w = 0, h = 0;
    if (imageList && imageList->GetImageCount() > 0)
        imageList->GetSize(0, w, h);
    return w;
}

int wxTreeListMainWindow2::checkZoneWidth() const
{
    return HasFlag(wxTL2_CHECKBOX) ? checkSize.GetWidth() + 2 : 0;
}

int wxTreeListMainWindow2::imageOf(const wxTreeListItem2* item, int column) const
{
    // A selected item without a selected image falls back to its normal one.
    if (column == mainColumn)
        return item->selected && item->selectedImage >= 0 ? item->selectedImage : item->image;
    return size_t(column) < item->columnImages.size() ? item->columnImages[size_t(column)] : -1;
}

// Check box, image and text follow each other from contentX. With content at 50, a check box 13
// wide and an image 16 wide, the text starts at 50 + 15 + 18 = 83. HitTest divides the row at the
// same positions, so a change here moves its zones too.
int wxTreeListMainWindow2::textX(const wxTreeListItem2* item) const
{
    int x = contentX(item) + checkZoneWidth();
    if (imageOf(item, mainColumn) >= 0 && imageList)
        x += imageWidth() + 2;
    return x;
}

int wxTreeListMainWindow2::textWidth(const wxTreeListItem2* item, int column) const
{
    const wxString text = cellText(item, column);
    if (text.empty())
        return 0;
    // Measuring needs a device context, and wxClientDC takes a window that is not const; nothing
    // is drawn.
    wxClientDC dc(const_cast<wxTreeListMainWindow2*>(this));
    dc.SetFont(fontOf(item));
    return dc.GetTextExtent(text).GetWidth();
}

wxTreeItemId wxTreeListMainWindow2::HitTest(const wxPoint& point, int& flags, int& column) const
{
    // A point outside the window gives only flags, of which two may be set at a corner, and no
    // item. Inside it, exactly one flag describes the part of the row that was hit.
    flags = 0;
    column = -1;
    const wxSize size = GetClientSize();
    if (point.x < 0)
        flags |= wxTREE_HITTEST_TOLEFT;
    if (point.x > size.GetWidth())
        flags |= wxTREE_HITTEST_TORIGHT;
    if (point.y < 0)
        flags |= wxTREE_HITTEST_ABOVE;
    if (point.y > size.GetHeight())
        flags |= wxTREE_HITTEST_BELOW;
    if (flags)
        return wxTreeItemId();
    // From here on the coordinates are those of the whole scrolled area, which RowTop and contentX
    // use as well.
    const wxPoint p = CalcUnscrolledPosition(point);
    if (p.y < 2) {
        flags = wxTREE_HITTEST_NOWHERE;
        return wxTreeItemId();
    }
    // The reverse of RowTop: with rows of 18 pixels, y = 40 gives 38 / 18 = 2, and row 2 does
    // start at 38.
    const uint64_t row = uint64_t(p.y - 2) / uint64_t(std::max(1, lineHeight));
    wxTreeListItem2* item = ItemAtRow(row);
    if (!item) {
        flags = wxTREE_HITTEST_NOWHERE;
        return wxTreeItemId();
    }
    int left = 0;
    // Hidden columns take no width, so they are passed over without moving `left`.
    for (int c = 0; c < columnCount(); ++c) {
        const wxTreeListColumnInfo2& info = header->GetColumn(c);
        if (!info.IsShown())
            continue;
        if (p.x >= left && p.x < left + info.GetWidth()) {
            column = c;
            break;
        }
        left += info.GetWidth();
    }
    // Right of the last column the row still counts as hit, with the column left at -1.
    if (column < 0) {
        flags = wxTREE_HITTEST_ONITEMRIGHT;
        return ToId(item);
    }
    if (column != mainColumn) {
        flags = wxTREE_HITTEST_ONITEMLABEL;
        return ToId(item);
    }
    const int content = contentX(item);
    const int rowTop = RowTop(row);
    // The button lies left of the content, inside the indent, so it must be tested before the
    // indent is. With content at 50, an indent of 16 and a button no wider than 9, the centre is
    // 40 and x from 35 to 45 counts as a hit.
    if (item->HasPlus() && hasButtonZone()) {
        const int centreX = content - int(indent) / 2 - 2;
        const int centreY = rowTop + lineHeight / 2;
        const int halfW = std::max(buttonWidth, 9) / 2 + 1;
        const int halfH = std::max(buttonHeight, 9) / 2 + 1;
        if (std::abs(p.x - centreX) <= halfW && std::abs(p.y - centreY) <= halfH) {
            flags = wxTREE_HITTEST_ONITEMBUTTON;
            return ToId(item);
        }
    }
    if (p.x < content) {
        flags = wxTREE_HITTEST_ONITEMINDENT;
        return ToId(item);
    }
    if (p.x < content + checkZoneWidth()) {
        flags = wxTREE_HITTEST_ONITEMSTATEICON;
        return ToId(item);
    }
    const int text = textX(item);
    if (p.x < text) {
        flags = wxTREE_HITTEST_ONITEMICON;
        return ToId(item);
    }
    // Text is measured last, since it needs a device context and most other zones are settled by
    // then.
    if (p.x < text + textWidth(item, column)) {
        flags = wxTREE_HITTEST_ONITEMLABEL;
        return ToId(item);
    }
    flags = wxTREE_HITTEST_ONITEMRIGHT;
    return ToId(item);
}

bool wxTreeListMainWindow2::GetBoundingRect(const wxTreeItemId& id, wxRect& rect, bool textOnly, int column) const
{
    wxTreeListItem2* item = ToItem(id);
    if (!item)
        return false;
    // An item without a row has no rectangle. One that is merely scrolled out of view has, with
    // coordinates outside the client area.
    const int64_t row = RowOf(item);
    if (row < 0)
        return false;
    const int top = RowTop(uint64_t(row));
    // A column out of range, such as -1, asks for the whole row. `textOnly` narrows the rectangle
    // only in the main column.
    if (column >= 0 && column < columnCount()) {
        int x = header->GetColumnLeft(column);
        int width = header->GetColumn(column).GetWidth();
        if (textOnly && column == mainColumn) {
            x = textX(item);
            width = textWidth(item, column);
        }
        rect = wxRect(CalcScrolledPosition(wxPoint(x, top)), wxSize(width, lineHeight));
    } else {
        rect = wxRect(CalcScrolledPosition(wxPoint(0, top)), wxSize(header ? header->GetWidth() : 0, lineHeight));
    }
    return true;
}

void wxTreeListMainWindow2::SortChildren(const wxTreeItemId& id)
{
    wxTreeListItem2* item = ToItem(id);
    if (!checkItem(item))
        return;
    // The owner's comparison is outside code and could call back here; a second sort would
    // overwrite `comparing` and `sortStamp` of the first.
    if (sorting) {
        wxFAIL_MSG("wxTreeListMainWindow2::SortChildren is not reentrant");
        return;
    }
    if (item->children.size() < 2)
        return;
    sorting = true;
    sortStamp = structureChanges;
    std::vector<wxTreeListItem2*> sorted;
    sorted.swap(sortScratch);   // its capacity is kept from one sort to the next
    sorted.assign(item->children.begin(), item->children.end());
    // Records the pair before asking the owner, so that the ToItem calls made by the comparison
    // can take the short way.
    auto before = [&](wxTreeListItem2* a, wxTreeListItem2* b) {
        comparing[0] = a;
        comparing[1] = b;
        return owner->OnCompareItems(ToId(a), ToId(b)) < 0;
    };
    if (sorted.size() <= 16) {
        // Groups of a few children are the common case: an insertion sort needs no buffer.
        for (size_t i = 1; i < sorted.size(); ++i) {
            wxTreeListItem2* x = sorted[i];
            size_t j = i;
            // Moves on only past children that are strictly greater, so equal ones keep their
            // order, just as std::stable_sort does for larger groups.
            for (; j > 0 && before(x, sorted[j - 1]); --j)
                sorted[j] = sorted[j - 1];
            sorted[j] = x;
        }
    } else {
        std::stable_sort(sorted.begin(), sorted.end(), before);
    }
    sorting = false;
    comparing[0] = comparing[1] = nullptr;
    // The comparison may have changed the tree: keep only children that are still there
    // (checked in linear time, by pointer only: a removed child must not be touched).
    // Without an item added or removed meanwhile, the children are the ones sorted.
    bool same = ToItem(id) == item && sorted.size() == item->children.size();
    if (same && structureChanges != sortStamp) {
        std::unordered_set<const wxTreeListItem2*> present(item->children.begin(), item->children.end());
        for (const wxTreeListItem2* child : sorted)
            if (present.erase(child) == 0) {
                same = false;
                break;
            }
    }
    // If the children did change, the sorted list is dropped and the present order stays.
    if (same) {
        std::copy(sorted.begin(), sorted.end(), item->children.begin());
        // Index and row tree depend on the position among the siblings, so both must be renewed
        // for all children after reordering.
        item->renumberChildren(0);
    }
    sorted.clear();
    sortScratch.swap(sorted);
    markDirty();
}

// ---- columns and looks ---------------------------------------------------------------

void wxTreeListMainWindow2::SetCurrentColumn(int column)
{
    // -1 is accepted and means that no column is current.
    if (column != -1 && !checkColumn(column))
        return;
    currentColumn = column;
    if (current)
        refreshItem(current);
}

void wxTreeListMainWindow2::SetMainColumn(int column)
{
    if (column >= 0 && column < columnCount()) {
        mainColumn = column;
        markDirty();
    }
}

void wxTreeListMainWindow2::SetImageList(wxImageList* list, bool own)
{
    // The old list is deleted only if it is owned and really replaced; passing the same list again
    // just changes who owns it.
    if (ownsImageList && imageList != list)
        delete imageList;
    imageList = list;
    ownsImageList = own;
    calculateLineHeight();
    markDirty();
}

void wxTreeListMainWindow2::SetStateImageList(wxImageList* list, bool own)
{
    if (ownsStateImageList && stateImageList != list)
        delete stateImageList;
    stateImageList = list;
    ownsStateImageList = own;
    calculateLineHeight();
    markDirty();
}

void wxTreeListMainWindow2::SetButtonsImageList(wxImageList* list, bool own)
{
    if (ownsButtonsImageList && buttonsImageList != list)
        delete buttonsImageList;
    buttonsImageList = list;
    ownsButtonsImageList = own;
    calculateLineHeight();
    markDirty();
}

void wxTreeListMainWindow2::SetIndent(unsigned value)
{
    // Values below 16 are raised to 16, so there is always some room for buttons and lines.
    indent = std::max(16u, value);
    markDirty();
}

void wxTreeListMainWindow2::SetLineSpacing(unsigned value)
{
    lineSpacing = value;
    calculateLineHeight();
    markDirty();
}

void wxTreeListMainWindow2::SetWindowStyleFlag(long style)
{
    const long old = GetWindowStyleFlag();
    // Switching between single and multiple selection clears the selection, since marks made under
    // one rule may not fit the other. The test for a root skips this while the window is being
    // built.
    if (((old ^ style) & wxTL2_MULTIPLE) && root)
        UnselectAll();
    wxScrolledWindow::SetWindowStyleFlag(style | wxWANTS_CHARS);
    markDirty();
}

void wxTreeListMainWindow2::SetDragItem(const wxTreeItemId& id)
{
    wxTreeListItem2* old = dragItem;
    // The rows of both the old and the new drag item are repainted, as the mark leaves one and
    // appears on the other.
    dragItem = ToItem(id);
    if (old)
        refreshItem(old);
    if (dragItem)
        refreshItem(dragItem);
}

bool wxTreeListMainWindow2::SetFont(const wxFont& font)
{
    wxScrolledWindow::SetFont(font);
    // Both fonts are replaced together, because fontOf chooses between them and the line height is
    // measured from the normal one.
    normalFont = font;
    boldFont = font.Bold();
    calculateLineHeight();
    markDirty();
    return true;
}

void wxTreeListMainWindow2::calculateLineHeight()
{
    wxClientDC dc(this);
    dc.SetFont(normalFont);
    int height = dc.GetCharHeight() + int(lineSpacing);
    // All rows share one height, so the tallest image of either list sets a minimum for every row.
    for (wxImageList* list : {imageList, stateImageList}) {
        if (!list)
            continue;
        for (int i = 0; i < list->GetImageCount(); ++i) {
            int w = 0, h = 0;
            list->GetSize(i, w, h);
            height = std::max(height, h);
        }
    }
    if (HasFlag(wxTL2_CHECKBOX)) {
        checkSize = wxRendererNative::Get().GetCheckBoxSize(this);
        height = std::max(height, checkSize.GetHeight());
    }
    // Adds some air: 2 pixels to small rows, a tenth to larger ones, so 16 becomes 18 and 40
    // becomes 44.
    if (height < 30)
        height += 2;
    else
        height += height / 10;
    lineHeight = height;
    // Makes one vertical scroll step exactly one row, which ScrollTo relies on when it passes row
    // numbers to Scroll.
    SetScrollRate(10, lineHeight);
}

void wxTreeListMainWindow2::UpdateScrollRange()
{
    const int width = header ? header->GetWidth() : 0;
    const uint64_t height = 2 + VisibleRowCount() * uint64_t(lineHeight) + 2;
    // The height is worked out in 64 bits and limited, as the window takes an int; rows beyond the
    // limit cannot be scrolled to.
    SetVirtualSize(width, int(std::min<uint64_t>(height, uint64_t(INT32_MAX / 2))));
}

// Only sets flags, so adding thousands of items costs no layout or painting each time. While
// `repaintAll` is set, refreshItem and refreshFrom return at once.
void wxTreeListMainWindow2::markDirty()
{
    dirty = true;
    repaintAll = true;
}

void wxTreeListMainWindow2::refreshItem(const wxTreeListItem2* item)
{
    // A pending relayout repaints the whole area; a row found now would cost a walk for nothing.
    if (repaintAll)
        return;
    // Items in collapsed branches have no row and need no repaint.
    const int64_t row = RowOf(item);
    if (row < 0)
        return;
    const wxPoint top = CalcScrolledPosition(wxPoint(0, RowTop(uint64_t(row))));
    RefreshRect(wxRect(0, top.y, GetClientSize().GetWidth(), lineHeight), false);
}

void wxTreeListMainWindow2::refreshFrom(const wxTreeListItem2* item)
{
    if (repaintAll)
        return;
    const int64_t row = RowOf(item);
    if (row < 0)
        return;
    const wxPoint top = CalcScrolledPosition(wxPoint(0, RowTop(uint64_t(row))));
    const wxSize size = GetClientSize();
    // Repaints from the item's row down to the lower edge, for changes that move the rows below
    // it. A row above the view is cut off at 0, and nothing is done if it starts below the view.
    if (top.y < size.GetHeight())
        RefreshRect(wxRect(0, std::max(0, top.y), size.GetWidth(), size.GetHeight() - std::max(0, top.y)), false);
}
