// Keyboard, mouse, type-ahead search and in-place editing of the tree control's item area.
#include "platform/clock.h"
#include "ui/wx/treelistctrl/edit_text_ctrl2.h"
#include "ui/wx/treelistctrl/tree_list_ctrl2.h"
#include "ui/wx/treelistctrl/tree_list_header_window2.h"
#include "ui/wx/treelistctrl/tree_list_main_window2.h"

#include <wx/dcclient.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Longest pause between two typed characters that still extends the same search text. A key that
// comes exactly 500 ms after the last one already starts a new search.
constexpr uint64_t kTypeAheadBurstNs = 500ull * 1000 * 1000;
// Delay between the click that asks for a rename and the opening of the editor. It leaves time for
// a double click or the start of a drag to stop the timer.
constexpr int kRenameDelayMs = 250;
// Movement in pixels, on either axis, that must be exceeded before a held button becomes a drag: a
// shift of 3 is still a click, 4 starts dragging.
constexpr int kDragThreshold = 3;

} // namespace

// ---- keyboard ------------------------------------------------------------------------

// Item activated; unless a handler takes it, an item with children toggles.
void wxTreeListMainWindow2::activate(wxTreeListItem2* item)
{
    wxTreeEvent activated(wxEVT_TREE_ITEM_ACTIVATED, owner->GetId());
    activated.SetEventObject(owner);
    activated.SetItem(ToId(item));
    activated.SetInt(currentColumn);
    // The serial is read before the event goes out, because a handler may delete the item and
    // nothing may be read from it afterwards. IsAlive must therefore stand before HasPlus in the
    // condition below.
    const uint64_t serial = item->serial;
    if (!owner->GetEventHandler()->ProcessEvent(activated) && IsAlive(item, serial) && item->HasPlus())
        Toggle(ToId(item));
}

// Moves the current row for a navigation key or a type-ahead match. With Control only the current
// row moves and the selection stays as it was; otherwise the target is selected, as a range from
// shiftItem when the control allows multiple selection and Shift is down.
void wxTreeListMainWindow2::selectByKey(wxTreeListItem2* item, bool control, bool shift)
{
    wxTreeListItem2* old = current;
    if (control) {
        current = item;
        if (old)
            refreshItem(old);
        refreshItem(item);
        ScrollTo(ToId(item));
        return;
    }
    const bool range = HasFlag(wxTL2_MULTIPLE) && shift;
    const uint64_t serial = item->serial;
    // The last argument clears the other selected items, so it is false only for a range. Shift in
    // a single-selection control therefore acts as a plain move.
    SelectItem(ToId(item), range && shiftItem ? ToId(shiftItem) : wxTreeItemId(), !range);
    if (!IsAlive(item, serial))
        return;
    ScrollTo(ToId(item));
    current = item;
    // The selection above can run handlers that delete items, so the former current row is looked
    // up in the live set before it is touched.
    if (old && live.contains(old))
        refreshItem(old);
    refreshItem(item);
}

// Offers the key to the owner's handlers first and acts on it only if they leave it. Most
// navigation cases merely choose a target row, which selectByKey then applies at the end; cases
// that expand, collapse, activate or search do their work themselves.
void wxTreeListMainWindow2::OnChar(wxKeyEvent& event)
{
    wxTreeEvent keyEvent(wxEVT_TREE_KEY_DOWN, owner->GetId());
    keyEvent.SetEventObject(owner);
    keyEvent.SetKeyEvent(event);
    keyEvent.SetInt(currentColumn);
    if (owner->GetEventHandler()->ProcessEvent(keyEvent))
        return;
    if (!root) {
        event.Skip();
        return;
    }
    // The handler that has just run may have deleted the current item, hence the check against the
    // live set. The key that finds no current row is used up by selecting the first one: Down
    // selects the first row here, not the second.
    if (!current || !live.contains(current)) {
        current = firstShown();
        // Without a row the key is not the tree's: menu shortcuts must still reach the frame.
        if (!current) {
            event.Skip();
            return;
        }
        SelectItem(ToId(current), wxTreeItemId(), true);
        return;
    }

    const bool shift = event.ShiftDown();
    const bool control = event.ControlDown();
    // The anchor is set by the first shifted key and kept until a key comes without Shift. With
    // row 3 current, Shift+Down twice selects rows 3 to 4 and then 3 to 5. This has to happen
    // before the switch, since selectByKey reads the anchor.
    if (HasFlag(wxTL2_MULTIPLE) && shift) {
        if (!shiftItem)
            shiftItem = current;
    } else {
        shiftItem = nullptr;
    }
    const bool hideRoot = HasFlag(wxTL2_HIDE_ROOT);
    // Target for Left and Backspace. Under a hidden root a top-level item has no parent row to go
    // to, so its previous sibling is used; the first such item yields null and the key moves
    // nothing.
    auto parentOrSibling = [&](wxTreeListItem2* item) -> wxTreeListItem2* {
        wxTreeListItem2* parent = item->parent;
        if (parent == root && hideRoot) {
            const size_t index = item->IndexInParent();
            return index > 0 ? parent->children[index - 1] : nullptr;
        }
        return parent;
    };

    wxTreeListItem2* target = nullptr;
    const int key = event.GetKeyCode();
    switch (key) {
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
        target = firstShown();
        break;
    case WXK_END:
    case WXK_NUMPAD_END:
        target = lastShown();
        break;
    case WXK_UP:
    case WXK_NUMPAD_UP: {
        // The walk upwards can end at the root, which has no row of its own when hidden and so
        // must not become current.
        wxTreeListItem2* prev = prevExpanded(current);
        if (prev && !(prev == root && hideRoot))
            target = prev;
        break;
    }
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        target = nextExpanded(current);
        break;
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
        // Left works through three stages: back one column at a time, then collapse the item, then
        // go to its parent.
        if (currentColumn > 0) {
            currentColumn -= 1;
            refreshItem(current);
        } else if (current->IsExpanded() && current->HasPlus()) {
            Collapse(ToId(current));
        } else {
            target = parentOrSibling(current);
        }
        break;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
        // Right opens a closed item first, then steps to its first child. The current column
        // advances only when neither applies, as on an item without children.
        if (current->HasPlus() && !current->IsExpanded()) {
            Expand(ToId(current));
        } else if (current->IsExpanded() && !current->children.empty()) {
            target = current->children.front();
        } else if (currentColumn < columnCount() - 1) {
            currentColumn += 1;
            refreshItem(current);
        }
        break;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP: {
        const int64_t row = RowOf(current);
        const int64_t top = firstFullRow();
        // The step keeps one row of the old page in view, and is at least 1 so that a very low
        // window still moves. With 10 rows in view and row 20 the first full one, Page Up from row
        // 25 goes to 20, and from 20 to 11.
        const int64_t step = std::max(1, rowsInView() - 1);
        if (row > top)
            target = ItemAtRow(uint64_t(top));
        else
            target = ItemAtRow(uint64_t(std::max<int64_t>(0, row - step)));
        break;
    }
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN: {
        const int64_t row = RowOf(current);
        const int64_t last = int64_t(VisibleRowCount()) - 1;
        // The last full row can lie past the end of a short list, so it is capped at the last
        // existing row. With 100 rows, 10 in view and row 29 the last full one, Page Down goes
        // from 25 to 29 and from 29 to 38.
        const int64_t bottom = std::min<int64_t>(last, lastFullRow());
        const int64_t step = std::max(1, rowsInView() - 1);
        if (row < bottom)
            target = ItemAtRow(uint64_t(bottom));
        else
            target = ItemAtRow(uint64_t(std::min<int64_t>(last, row + step)));
        break;
    }
    case WXK_BACK:
        target = parentOrSibling(current);
        break;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER: {
        // Leaves at once, because the activation handler may have deleted the current item.
        activate(current);
        return;
    }
    case WXK_SPACE:
    case WXK_NUMPAD_SPACE:
        // Other selected items are kept, since the last argument is false. As Space, plus, minus
        // and asterisk have cases of their own, these characters cannot become part of a
        // type-ahead text.
        SelectItem(ToId(current), wxTreeItemId(), false);
        return;
    case '+':
    case WXK_ADD:
    case WXK_NUMPAD_ADD:
        if (current->HasPlus() && !current->IsExpanded())
            Expand(ToId(current));
        return;
    case '-':
    case WXK_SUBTRACT:
    case WXK_NUMPAD_SUBTRACT:
        if (current->IsExpanded())
            Collapse(ToId(current));
        return;
    case '*':
    case WXK_MULTIPLY:
    case WXK_NUMPAD_MULTIPLY:
        if (current->HasPlus() && !current->IsExpanded())
            ExpandAll(ToId(current));
        else
            Collapse(ToId(current));
        return;
    default:
        // Plain printable keys feed the search. Those pressed with Control or Alt are skipped, so
        // that they can still serve as shortcuts elsewhere.
        if (key >= 32 && key <= 127 && !control && !event.AltDown()) {
            typeAhead(wxChar(key));
            return;
        }
        event.Skip();
        return;
    }
    if (target && target != current)
        selectByKey(target, control, shift);
}

// Adds the character to the running search text and moves to the next shown row that matches it,
// ignoring case. If nothing matches, characters are dropped from the end until something does or
// one character is left.
void wxTreeListMainWindow2::typeAhead(wxChar ch)
{
    const uint64_t now = clockNowNs();
    if (!findActive || now - findLastNs >= kTypeAheadBurstNs)
        findText.clear();
    findText += ch;
    findLastNs = now;
    findActive = true;

    wxTreeListItem2* first = firstShown();
    if (!first)
        return;
    // Steps to the next shown row and wraps from the last to the first, so that the search below
    // goes round in a circle.
    auto following = [&](wxTreeListItem2* x) {
        wxTreeListItem2* next = nextExpanded(x);
        return next ? next : first;
    };
    auto search = [&](const wxString& text) -> wxTreeListItem2* {
        // Starting after the current row lets a repeated search go on to the next match; the
        // current row itself is tested last. A current item hidden in a collapsed branch is not on
        // the circle, and starting from it could keep the loop from meeting its start again, so
        // the first row is used.
        wxTreeListItem2* start = current && isShown(current) ? following(current) : first;
        wxTreeListItem2* x = start;
        do {
            if (matches(x, text, wxTL2_MODE_FIND_PARTIAL | wxTL2_MODE_FIND_NOCASE))
                return x;
            x = following(x);
        } while (x != start);
        return nullptr;
    };
    wxTreeListItem2* found = search(findText);
    // The shortened text is kept for the next key: if "abx" matches nothing but "ab" does, a
    // following "c" within the burst searches for "abc".
    while (!found && findText.length() >= 2) {
        findText.RemoveLast();
        found = search(findText);
    }
    if (found)
        selectByKey(found, false, false);
}

// ---- mouse ---------------------------------------------------------------------------

void wxTreeListMainWindow2::OnMouse(wxMouseEvent& event)
{
    {
        // The control's own handlers see every mouse event first.
        wxMouseEvent copy(event);
        // The copy carries the owner's identity, so handlers bound to the control see the event as
        // its own. The position is still relative to this window.
        copy.SetEventObject(owner);
        copy.SetId(owner->GetId());
        if (owner->GetEventHandler()->ProcessEvent(copy))
            return;
    }
    if (event.GetWheelRotation() != 0 || event.Entering() || event.Leaving()) {
        event.Skip();
        return;
    }
    if (event.LeftDown() || event.MiddleDown() || event.RightDown())
        SetFocus();

    int flags = 0, column = -1;
    wxTreeListItem2* item = ToItem(HitTest(event.GetPosition(), flags, column));

    // During a drag the next button press or release ends it, and other mouse events are
    // swallowed. The end event names the item under the pointer, which may be null when dropped
    // outside the rows.
    if (dragging) {
        if (event.ButtonDown() || event.ButtonUp()) {
            dragging = false;
            buttonHeld = false;
            // ReleaseMouse may only be called by the window that holds the capture, and a drag
            // need not have taken it.
            if (HasCapture())
                ReleaseMouse();
            wxTreeEvent end(wxEVT_TREE_END_DRAG, owner->GetId());
            end.SetPoint(event.GetPosition());
            sendTreeEvent(wxEVT_TREE_END_DRAG, item, &end);
        }
        return;
    }
    if (event.Dragging() && buttonHeld && !dragging) {
        const wxPoint delta = event.GetPosition() - pressPos;
        if (std::abs(delta.x) > kDragThreshold || std::abs(delta.y) > kDragThreshold) {
            if (pressItem && IsAlive(pressItem, pressSerial)) {
                dragging = true;
                renameTimer->Stop();
                const wxEventType type = dragRight ? wxEVT_TREE_BEGIN_RDRAG : wxEVT_TREE_BEGIN_DRAG;
                wxTreeEvent begin(type, owner->GetId());
                // The event reports the point of the press, not the present one, as the pointer
                // may have left the item by now.
                begin.SetPoint(pressPos);
                sendTreeEvent(type, pressItem, &begin);
            } else {
                // The pressed item is gone. Dropping the hold keeps this press from starting a
                // drag later and makes its release do nothing.
                buttonHeld = false;
            }
        }
        return;
    }

    // Selects the clicked item and makes it current, for a press and for a selection put off until
    // release. A left click with Shift extends from the anchor, which is the current row if none
    // is set yet.
    auto selectByClick = [&](wxTreeListItem2* target, int col, bool leftPress) {
        const bool multiple = HasFlag(wxTL2_MULTIPLE);
        wxTreeListItem2* last = nullptr;
        if (leftPress && multiple && event.ShiftDown()) {
            if (!shiftItem)
                shiftItem = current;
            last = shiftItem;
        } else {
            shiftItem = nullptr;
        }
        const bool unselectOthers = !(multiple && (event.ShiftDown() || event.ControlDown()));
        const uint64_t serial = target->serial;
        // The current row and column follow only if the selection went through and the target
        // outlived the handlers it may have run.
        if (!SelectItem(ToId(target), ToId(last), unselectOthers) || !IsAlive(target, serial))
            return;
        ScrollTo(ToId(target));
        wxTreeListItem2* old = current;
        current = target;
        // An item that can be expanded takes column 0 whatever column was hit. Since a rename
        // needs the press to be on the current column, a click in column 2 of such an item does
        // not start one.
        currentColumn = target->HasPlus() ? 0 : col;
        if (old && old != target && live.contains(old))
            refreshItem(old);
        refreshItem(target);
    };

    if (event.LeftDown() || event.RightDown() || event.MiddleDown()) {
        // Must be compared before the selection below changes the current cell. So the first click
        // on a cell only selects it, and a second click on the same cell can start a rename.
        lastPressOnCurrent = item && item == current && column == currentColumn;
        if (!item)
            return;
        if (!event.MiddleDown()) {
            buttonHeld = true;
            dragRight = event.RightDown();
            pressPos = event.GetPosition();
            pressItem = item;
            pressSerial = item->serial;
            pressColumn = column;
        }
        // Acts on the press and gives up the hold, so neither a drag nor the release handling
        // follows. The check box below does the same.
        if (event.LeftDown() && (flags & wxTREE_HITTEST_ONITEMBUTTON) && item->HasPlus()) {
            buttonHeld = false;
            Toggle(ToId(item));
            return;
        }
        if (event.LeftDown() && (flags & wxTREE_HITTEST_ONITEMSTATEICON) && HasFlag(wxTL2_CHECKBOX)) {
            buttonHeld = false;
            toggleCheck(item);
            return;
        }
        if (event.MiddleDown()) {
            wxTreeEvent middle(wxEVT_TREE_ITEM_MIDDLE_CLICK, owner->GetId());
            middle.SetPoint(event.GetPosition());
            sendTreeEvent(wxEVT_TREE_ITEM_MIDDLE_CLICK, item, &middle);
            return;
        }
        const uint64_t serial = item->serial;
        // Pressing an item that is already selected leaves the selection alone for now, so several
        // selected items can be dragged together. Without a drag, the release makes the selection.
        selectOnRelease = item->selected && !lastPressOnCurrent;
        if (!item->selected)
            selectByClick(item, column, event.LeftDown());
        if (event.RightDown() && IsAlive(item, serial)) {
            wxTreeEvent right(wxEVT_TREE_ITEM_RIGHT_CLICK, owner->GetId());
            right.SetPoint(event.GetPosition());
            sendTreeEvent(wxEVT_TREE_ITEM_RIGHT_CLICK, item, &right);
        }
        return;
    }

    if (event.LeftUp() || event.RightUp()) {
        // A release counts only if its press was held: one that follows a click on a button or
        // check box, or a press outside the rows, ends here.
        const bool held = buttonHeld;
        buttonHeld = false;
        if (!item || !held)
            return;
        const uint64_t serial = item->serial;
        const bool wasOnCurrent = lastPressOnCurrent;
        lastPressOnCurrent = false;
        const bool deferred = selectOnRelease;
        selectOnRelease = false;
        if (deferred && item == pressItem)
            selectByClick(item, column, event.LeftUp());
        if (!IsAlive(item, serial))
            return;
        if (event.RightUp()) {
            wxTreeEvent menu(wxEVT_TREE_ITEM_MENU, owner->GetId());
            menu.SetPoint(event.GetPosition());
            sendTreeEvent(wxEVT_TREE_ITEM_MENU, item, &menu);
            return;
        }
        // The column range is tested before GetColumn is called, because the hit test can leave
        // the column at -1. Press and release must both be on the current cell, with the release
        // on its label.
        if (wasOnCurrent && item == current && column == currentColumn && column >= 0 && column < columnCount() &&
            header->GetColumn(column).IsEditable() && (flags & wxTREE_HITTEST_ONITEMLABEL)) {
            // The item may be deleted while the timer runs, so its serial is stored along with the
            // pointer and OnRenameTimer checks both.
            editItem = item;
            editSerial = item->serial;
            editColumn = column;
            renameTimer->StartOnce(kRenameDelayMs);
        }
        return;
    }

    if (event.LeftDClick()) {
        // The first click of the pair may have started the rename timer. Clearing the hold also
        // makes the release that ends the double click do nothing.
        renameTimer->Stop();
        buttonHeld = false;
        lastPressOnCurrent = false;
        if (!item)
            return;
        const uint64_t serial = item->serial;
        if (!SelectItem(ToId(item), wxTreeItemId(), true) || !IsAlive(item, serial))
            return;
        activate(item);
        return;
    }
}

// The capture is already gone when this arrives, so it must not be released again; only the press
// and drag state is reset.
void wxTreeListMainWindow2::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    buttonHeld = false;
    dragging = false;
}

void wxTreeListMainWindow2::OnSetFocus(wxFocusEvent& event)
{
    if (current)
        refreshItem(current);
    Refresh(false);
    event.Skip();
}

// Selected rows are drawn with another brush when the focus is elsewhere, so the area is repainted
// on both focus changes.
void wxTreeListMainWindow2::OnKillFocus(wxFocusEvent& event)
{
    Refresh(false);
    event.Skip();
}

void wxTreeListMainWindow2::OnIdle(wxIdleEvent& event)
{
    // A paint may have done the layout already; the whole area is repainted all the same,
    // since rows changed meanwhile asked for no repaint of their own.
    if (dirty) {
        // Cleared before the call, so that a change which sets it again meanwhile is not lost.
        dirty = false;
        UpdateScrollRange();
    }
    if (repaintAll) {
        repaintAll = false;
        Refresh(false);
    }
    event.Skip();
}

void wxTreeListMainWindow2::OnScroll(wxScrollWinEvent& event)
{
    // The caption rows scroll horizontally with the items.
    HandleOnScroll(event);
    if (header)
        header->Refresh(false);
    if (wxTreeListHeaderWindow2* footer = owner->GetFooterWindow())
        footer->Refresh(false);
}

// ---- in-place editing ----------------------------------------------------------------

void wxTreeListMainWindow2::EditLabel(const wxTreeItemId& id, int column)
{
    wxTreeListItem2* item = ToItem(id);
    if (!checkItem(item) || !checkColumn(column))
        return;
    const uint64_t serial = item->serial;
    wxTreeEvent begin(wxEVT_TREE_BEGIN_LABEL_EDIT, owner->GetId());
    // The begin event goes out before anything is changed. A handler can refuse the edit, or
    // delete the item, and any open editor then stays as it is.
    begin.SetLabel(cellText(item, column));
    if (!sendTreeEvent(wxEVT_TREE_BEGIN_LABEL_EDIT, item, &begin, column) || !IsAlive(item, serial))
        return;
    // An editor still open must be finished before the edit fields are overwritten below, since
    // OnRenameAccept reads its item, column and text from them. That may run further handlers,
    // hence the second check of the item.
    if (editor)
        editor->Finish(true);
    if (!IsAlive(item, serial))
        return;
    const int64_t row = RowOf(item);
    // An item without a row, such as one in a collapsed branch, has no place to put an editor.
    if (row < 0)
        return;

    const wxTreeListColumnInfo2& info = header->GetColumn(column);
    const int alignment = info.GetAlignment();
    // In the main column the editor begins at the text, behind indent and images, and is as wide
    // as the text; elsewhere it covers the cell. A cell at 100 with alignment 0 and width 80 gives
    // an editor 88 wide at x 97, less the scroll offset.
    int x = column == mainColumn ? textX(item) - 2 : header->GetColumnLeft(column);
    if (alignment == 0 || alignment == wxTREELIST2_ALIGN_CENTRE)
        x -= 1;
    const int width = (column == mainColumn ? textWidth(item, column) : info.GetWidth()) + 8;
    const wxPoint pos = CalcScrolledPosition(wxPoint(x - 2, RowTop(uint64_t(row)) - 1));
    long style = wxSIMPLE_BORDER | wxTE_PROCESS_ENTER;
    if (alignment == wxTREELIST2_ALIGN_RIGHT)
        style |= wxTE_RIGHT;
    else if (alignment == wxTREELIST2_ALIGN_CENTRE)
        style |= wxTE_CENTRE;
    editItem = item;
    editSerial = serial;
    editColumn = column;
    editAccept = false;
    editResult.clear();
    // The editor is given the addresses of editAccept and editResult, so both members must outlast
    // it and are reset before it is created.
    editor = new wxEditTextCtrl2(this, wxID_ANY, &editAccept, &editResult, this, cellText(item, column), pos,
                                 wxSize(width, lineHeight + 3), style);
    editor->SetFocus();
}

void wxTreeListMainWindow2::OnRenameTimer()
{
    if (editItem && IsAlive(editItem, editSerial))
        EditLabel(ToId(editItem), editColumn);
}

// Takes the editor's result to the handlers and stores it if they agree. The end event is sent for
// a cancelled edit too, marked as such, but the cell then keeps its text.
void wxTreeListMainWindow2::OnRenameAccept(bool cancelled)
{
    wxTreeListItem2* item = editItem && IsAlive(editItem, editSerial) ? editItem : nullptr;
    const int column = editColumn;
    // Column and text are copied because a handler of the end event may start another edit, which
    // overwrites the members.
    const wxString text = editResult;
    if (!item)
        return;
    const uint64_t serial = item->serial;
    wxTreeEvent end(wxEVT_TREE_END_LABEL_EDIT, owner->GetId());
    end.SetLabel(text);
    end.SetEditCanceled(cancelled);
    const bool allowed = sendTreeEvent(wxEVT_TREE_END_LABEL_EDIT, item, &end, column);
    // The handler may also have removed the item or some columns, so both are checked again before
    // the text is stored.
    if (!cancelled && allowed && IsAlive(item, serial) && column >= 0 && column < columnCount())
        SetItemText(ToId(item), column, text);
}

void wxTreeListMainWindow2::OnEditorDestroyed(wxEditTextCtrl2* ended)
{
    // An old editor can be destroyed after a new one has opened; the comparison keeps it from
    // clearing the pointer to the new one.
    if (editor == ended)
        editor = nullptr;
}
