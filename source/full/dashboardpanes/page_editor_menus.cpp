// The page editor pane's menus, keys, focus between tree and grid, tree events and what the
// grid shows of the selection.
#include "full/dashboardpanes/page_editor_pane.h"

#include "model/dashboard/dashboard_control_node.h"
#include "model/memorymap/entry_structure.h"
#include "model/memorymap/memory_map.h"
#include "model/projectitems/dashboard_page_adapter.h"
#include "foundation/string_functions.h"
#include "foundation/trace.h"

#include <wx/menu.h>
#include <wx/propgrid/propgrid.h>

#include <algorithm>

namespace {

// The common base of a and b: the first of a, a's base, ... that is b or one of b's bases.
const eEntryStructure* commonBase(const eEntryStructure* a, const eEntryStructure* b)
{
    // Bounds both walks, so a chain of bases that loops back on itself still ends. For a = P, Q, R
    // and b = S, Q, R, P matches nothing and Q is returned, the nearest shared one. A null on
    // either side gives null.
    constexpr int chainLimit = 32;
    int i = 0;
    for (const eEntryStructure* x = a; x && i < chainLimit; x = x->getBase(), i++) {
        int j = 0;
        for (const eEntryStructure* y = b; y && j < chainLimit; y = y->getBase(), j++)
            if (x == y)
                return x;
    }
    return nullptr;
}

wxString describeWindow(const wxWindow* w)
{
    return w ? w->GetClassInfo()->GetClassName() + wxString(" ") + w->GetName() : wxString("none");
}

} // namespace

// ---- menus ----

wxMenu* eDashboardPageDialog::makeAddMenu()
{
    // The caller owns the menu returned. Without an adapter it is empty but never null, so
    // makeContextMenu can attach it as it is.
    auto* menu = new wxMenu;
    eDashboardPageAdapter* pages = editor->pages;
    if (!pages)
        return menu;
    bool separatorDue = false;
    // The order of the items comes from structureOrder, while each item's id comes from the
    // structure's index in controlTypes; the two orders need not agree.
    for (eEntryStructure* s : g_memoryMap.structureOrder) {
        int type = -1;
        for (size_t t = 0; s && t < pages->controlTypes.size(); t++)
            if (pages->controlTypes[t].structure == s)
                type = int(t);
        // The separator is only noted here and added just before the next item, so the menu
        // neither starts nor ends with one: gap, A, gap, gap, B, gap shows as A, separator, B.
        if (type < 0) {
            // Runs of separators (and the structures that are no controls) show as one.
            separatorDue = menu->GetMenuItemCount() > 0;
            continue;
        }
        if (separatorDue)
            menu->AppendSeparator();
        separatorDue = false;
        // runCommand subtracts cmdAddControlBase again to get the type, so the offset must stay
        // the index in controlTypes.
        auto* item = new wxMenuItem(menu, cmdAddControlBase + type, s->menuLabel.empty() ? s->displayName : s->menuLabel);
        // typeBitmaps was sized when buildImageList ran, so a type may have no picture there. The
        // bitmap is set before Append because wxWidgets does not promise to show one set later.
        if (size_t(type) < typeBitmaps.size() && typeBitmaps[size_t(type)].IsOk())
            item->SetBitmap(typeBitmaps[size_t(type)]);
        menu->Append(item);
    }
    return menu;
}

wxMenu* eDashboardPageDialog::makeContextMenu()
{
    auto* menu = new wxMenu;
    // The parent menu takes ownership of the submenu. The keys named after the tabs are the ones
    // onTreeKey handles, so both places must change together.
    menu->AppendSubMenu(makeAddMenu(), "Add control\tAlt+A");
    menu->Append(wxID_DUPLICATE, "Duplicate\tCtrl+D");
    menu->AppendSeparator();
    menu->Append(wxID_REMOVE, "Remove\tDel");
    menu->AppendSeparator();
    menu->Append(cmdMoveUp, "Move up\tAlt+Up");
    menu->Append(cmdMoveDown, "Move down\tAlt+Down");
    menu->AppendSeparator();
    menu->Append(wxID_COPY, "Copy\tCtrl+C");
    menu->Append(wxID_PASTE, "Paste\tCtrl+V");
    menu->AppendSeparator();
    menu->Append(cmdAttach, "Attach to group\tAlt+Right");
    menu->Append(cmdDetach, "Detach from group\tAlt+Left");
    menu->Append(cmdRenameGroup, "Rename group\tAlt+R");
    menu->AppendSeparator();
    menu->Append(cmdGroup, "Group\tCtrl+G");
    menu->Append(cmdUngroup, "Ungroup\tCtrl+U");
    return menu;
}

void eDashboardPageDialog::showAddMenu()
{
    // PopupMenu returns once the menu is dismissed, so the menu can be freed at the end of this
    // scope.
    std::unique_ptr<wxMenu> menu(makeAddMenu());
    const wxRect r = treeCtrl->GetRect();
    PopupMenu(menu.get(), r.x + r.width / 2, r.y + r.height / 2);
}

void eDashboardPageDialog::showContextMenu(const wxTreeItemId& item)
{
    std::unique_ptr<wxMenu> menu(makeContextMenu());
    wxRect label;
    // The bounding rectangle is unavailable for an item scrolled out of sight; like an invalid
    // item, that opens the menu at the mouse pointer.
    if (item.IsOk() && treeCtrl->GetBoundingRect(item, label, true)) {
        // The label's rectangle is in the tree's coordinates and PopupMenu expects the pane's,
        // hence the way through screen coordinates.
        const wxPoint at = ScreenToClient(treeCtrl->ClientToScreen(wxPoint(label.x, label.GetBottom() - 1)));
        PopupMenu(menu.get(), at);
    } else {
        PopupMenu(menu.get());
    }
}

bool eDashboardPageDialog::runCommand(int id)
{
    // A value still being typed in the grid belongs to the present selection, so it is stored
    // before a command can change that selection.
    commitGrid();
    bool done = false;
    if (id >= cmdAddControlBase && id <= cmdAddControlLast) {
        done = editor->addControl(id - cmdAddControlBase);
    } else {
        switch (id) {
        // This only opens the label editor; the new name arrives later in onEndLabelEdit, which
        // refreshes the grid itself.
        case cmdRenameGroup: renameGroup(); return true;
        case cmdMoveUp: done = editor->moveUp(); break;
        case cmdMoveDown: done = editor->moveDown(); break;
        case cmdGroup: done = editor->groupControls(); break;
        case cmdUngroup: done = editor->ungroupControls(); break;
        case cmdAttach: done = editor->attachControls(); break;
        case cmdDetach: done = editor->detachControls(); break;
        case wxID_DUPLICATE: done = editor->duplicateControl(); break;
        case wxID_REMOVE: done = editor->removeControls(); break;
        case wxID_COPY: editor->copyControls(); return true;
        case wxID_PASTE: done = editor->pasteControls(); break;
        default: return false;
        }
    }
    // The grid is refilled only when the command did something. The result says that the id was
    // recognised, not that the command succeeded.
    if (done)
        showSelectionProperties();
    return true;
}

void eDashboardPageDialog::onMenu(wxCommandEvent& event)
{
    if (!runCommand(event.GetId()))
        event.Skip();
}

void eDashboardPageDialog::renameGroup()
{
    eDashboardControlNode* n = editor->singleSelection();
    // The same test as in onBeginLabelEdit, which vetoes the edit of any other type.
    if (n && n->type() == 1 && n->treeItem)
        treeCtrl->EditLabel(wxTreeItemId(reinterpret_cast<void*>(n->treeItem)));
}

// ---- keys ----

void eDashboardPageDialog::onTreeKey(wxKeyEvent& event)
{
    // While a label is edited its keys belong to the text: Delete must remove a character, not the
    // selected controls.
    if (treeCtrl->GetEditControl()) {
        event.Skip();
        return;
    }
    const int key = event.GetKeyCode();
    // Tab is the shell's: it calls onTabKey when the key is released.
    if (key == WXK_TAB)
        return;
    // Letters are folded to upper case, so 'd' and 'D' give the same command.
    const int letter = key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key;
    const bool alt = event.AltDown(), ctrl = event.ControlDown(), shift = event.ShiftDown();
    int command = 0;
    if ((alt && letter == 'A') || key == WXK_INSERT || key == WXK_NUMPAD_INSERT) {
        showAddMenu();
        return;
    }
    if (alt && letter == 'R')
        command = cmdRenameGroup;
    else if (key == WXK_DELETE || key == WXK_NUMPAD_DELETE)
        command = wxID_REMOVE;
    else if (alt && key == WXK_UP)
        command = cmdMoveUp;
    else if (alt && key == WXK_DOWN)
        command = cmdMoveDown;
    else if (alt && key == WXK_LEFT)
        command = cmdDetach;
    else if (alt && key == WXK_RIGHT)
        command = cmdAttach;
    else if (ctrl && letter == 'D')
        command = wxID_DUPLICATE;
    else if (ctrl && letter == 'G')
        command = shift ? cmdUngroup : cmdGroup;
    else if (ctrl && letter == 'U')
        command = cmdUngroup;
    else if (ctrl && letter == 'C')
        command = wxID_COPY;
    else if (ctrl && letter == 'V')
        command = wxID_PASTE;
    else if (key == WXK_WINDOWS_MENU || key == WXK_MENU) {
        // The tree allows several selected items; the menu opens at the first, or at the mouse
        // pointer when none is selected.
        wxArrayTreeItemIds chosen;
        treeCtrl->GetSelections(chosen);
        showContextMenu(chosen.empty() ? wxTreeItemId() : chosen[0]);
        return;
    }
    // Unmatched keys go on to the tree for its own navigation. Matched ones are not skipped, so
    // Alt+Up does not also move the tree's selection.
    if (!command) {
        event.Skip();
        return;
    }
    runCommand(command);
}

// ---- focus ----

void eDashboardPageDialog::focusFirstProperty()
{
    wxPGProperty* p = propertyGrid->GetPropertyByName("posX");
    if (!p)
        p = propertyGrid->GetPropertyByName("name");
    propertyGrid->SetFocus();
    // The row is selected without moving the focus into its editor, so the grid itself keeps the
    // focus.
    if (p)
        propertyGrid->SelectProperty(p, false);
}

void eDashboardPageDialog::onTabKey(wxKeyEvent& event)
{
    commitGrid();
    const wxWindow* focused = wxWindow::FindFocus();
    tracePrintf("%s: %s\n", event.ShiftDown() ? "shift-tab" : "tab", describeWindow(focused).utf8_str().data());
    // An open cell editor is a child window of the grid, so comparing with propertyGrid alone
    // would miss it.
    const bool inGrid = focused && (focused == propertyGrid || propertyGrid->IsDescendant(const_cast<wxWindow*>(focused)));
    if (!event.ShiftDown()) {
        if (focused == treeCtrl) {
            focusFirstProperty();
        } else if (inGrid) {
            // The real key press is over by now, so the grid is handed a made-up Tab press and
            // moves on by its own rules.
            wxKeyEvent down(wxEVT_KEY_DOWN);
            down.m_keyCode = WXK_TAB;
            down.SetEventObject(propertyGrid);
            propertyGrid->GetEventHandler()->ProcessEvent(down);
        }
        return;
    }
    if (inGrid) {
        // Shift+Tab leaves the grid in two steps: from a cell editor it sends Escape to the grid,
        // and from the grid itself it goes to the tree.
        if (focused == propertyGrid || focused == propertyGrid->GetGrid()) {
            treeCtrl->SetFocus();
        } else {
            wxKeyEvent escape(wxEVT_KEY_DOWN);
            escape.m_keyCode = WXK_ESCAPE;
            escape.SetEventObject(propertyGrid);
            // Posted rather than processed at once, so the grid handles it after this handler has
            // returned.
            wxPostEvent(propertyGrid->GetEventHandler(), escape);
        }
    }
}

eContainerPane* eDashboardPageDialog::findNeighbourPane(int arrowKey)
{
    commitGrid();
    if (!treeCtrl->IsShownOnScreen())
        return nullptr;
    const wxWindow* focused = wxWindow::FindFocus();
    const bool inGrid = focused && (focused == propertyGrid || propertyGrid->IsDescendant(const_cast<wxWindow*>(focused)));
    // Right goes from tree to grid and Left from grid to tree; both answer with the handled marker
    // instead of a pane. Any other case gives null.
    if (arrowKey == WXK_RIGHT && focused == treeCtrl) {
        focusFirstProperty();
        return handled;
    }
    if (arrowKey == WXK_LEFT && inGrid) {
        treeCtrl->SetFocus();
        return handled;
    }
    return nullptr;
}

void eDashboardPageDialog::onGridMouse(wxMouseEvent& event)
{
    propertyGrid->SetFocus();
    event.Skip();
}

// ---- tree events ----

void eDashboardPageDialog::onSelectionChanged(wxTreeEvent& event)
{
    commitGrid();
    // While busy is set the tree is being changed by code, as in resetContents, and its events
    // must not overwrite the editor's selection.
    if (!editor || editor->busy)
        return;
    // Must come before showSelectionProperties, which reads editor->selection and not the tree.
    editor->rebuildSelectionFromTree();
    showSelectionProperties();
    event.Skip();
}

void eDashboardPageDialog::onItemExpanded(wxTreeEvent& event)
{
    // The node can be null: deleteChildren clears it in items kept for reuse during a load.
    if (eDashboardControlNode* n = nodeOf(event.GetItem()); n && n != &editor->pageNode)
        n->expanded = true;
}

void eDashboardPageDialog::onItemCollapsed(wxTreeEvent& event)
{
    if (eDashboardControlNode* n = nodeOf(event.GetItem()); n && n != &editor->pageNode)
        n->expanded = false;
}

void eDashboardPageDialog::onBeginLabelEdit(wxTreeEvent& event)
{
    const eDashboardControlNode* n = nodeOf(event.GetItem());
    if (!n || n == &editor->pageNode || n->type() != 1)
        event.Veto();
}

void eDashboardPageDialog::onEndLabelEdit(wxTreeEvent& event)
{
    eDashboardControlNode* n = nodeOf(event.GetItem());
    // A cancelled edit carries no label: the group keeps its name.
    if (!n || n == &editor->pageNode || n->type() != 1 || event.IsEditCancelled()) {
        if (event.IsEditCancelled())
            event.Veto();
        return;
    }
    const std::string bytes = bytesFromString(event.GetLabel());
    // Finds the index of the "name" field in the structure of type 1, or -1 when the adapter, the
    // structure or the field is absent; the edit is then vetoed.
    const int32_t v = editor->pages ? [&] {
        const eEntryStructure* s = editor->pages->controlTypes.size() > 1 ? editor->pages->controlTypes[1].structure : nullptr;
        const eMemoryMapEntry* name = s ? s->findField("name") : nullptr;
        return name ? int32_t(name->stringvIndex) : -1;
    }() : -1;
    if (v < 0 || v == 0xFF) {
        event.Veto();
        return;
    }
    // setResizableField is given no node, so the renamed one is made the selection first. If it is
    // already part of a selection, that selection stands.
    if (!n->selected)
        editor->selectNodes({n});
    // At most 255 bytes are passed on, counted after conversion: a label of 300 bytes loses its
    // last 45.
    editor->setResizableField(v, reinterpret_cast<const uint8_t*>(bytes.data()), int32_t(std::min<size_t>(bytes.size(), 255)));
    // The tree was rebuilt from the records: the control's own label stands, not the edit's.
    event.Veto();
    showSelectionProperties();
}

void eDashboardPageDialog::onItemMenu(wxTreeEvent& event) { showContextMenu(event.GetItem()); }

// ---- properties ----

void eDashboardPageDialog::showSelectionProperties()
{
    commitGrid();
    // Cancels the refresh that enableEditing queued. Left set, it would make
    // lockConstrainedPositions below show the page and drop this selection.
    gridRefreshPending = false;
    eDashboardPageAdapter* pages = editor->pages;
    const eEntryStructure* common = nullptr;
    bool first = true;
    for (const eDashboardControlNode* n : editor->selection) {
        const eEntryStructure* s = nullptr;
        if (n == &editor->pageNode) {
            s = pages ? pages->structure : nullptr;
        } else if (pages) {
            const int32_t t = n->type();
            s = t >= 0 && size_t(t) < pages->controlTypes.size() ? pages->controlTypes[size_t(t)].structure : nullptr;
        }
        // The flag tells "nothing looked at yet" from "nothing in common". With types A and B that
        // share base C, common goes from A to C; a node without a structure makes it null and the
        // grid gets no structure.
        common = first ? s : commonBase(common, s);
        first = false;
        if (!common)
            break;
    }
    setVariables(const_cast<eEntryStructure*>(common));
    // enableEditing compares this with the page's structure to decide whether the rows can stay,
    // so it must follow each setVariables.
    shownStructure = common;
    lockConstrainedPositions();
    editor->updatePreview();
}

void eDashboardPageDialog::showNodeProperties(eDashboardControlNode* node)
{
    commitGrid();
    gridRefreshPending = false;
    // Null stands for the page itself.
    eDashboardControlNode* n = node ? node : &editor->pageNode;
    // Only the editor's selection is replaced; the highlight in the tree is not touched here.
    editor->selection.assign(1, n);
    editor->pageShown = n == &editor->pageNode;
    eDashboardPageAdapter* pages = editor->pages;
    const eEntryStructure* s = nullptr;
    if (pages && editor->pageElement >= 0) {
        if (n == &editor->pageNode)
            s = pages->structure;
        else if (n->type() >= 0 && size_t(n->type()) < pages->controlTypes.size())
            s = pages->controlTypes[size_t(n->type())].structure;
    }
    setVariables(const_cast<eEntryStructure*>(s));
    shownStructure = s;
    lockConstrainedPositions();
    editor->updatePreview();
}

void eDashboardPageDialog::lockConstrainedPositions()
{
    // A queued refresh is done now instead. showNodeProperties clears the flag before it calls
    // back here, so this goes only one level deep.
    if (gridRefreshPending) {
        showNodeProperties(nullptr);
        return;
    }
    refreshProperties();
    if (editor->pageShown)
        return;
    // One locked control is enough to lock the rows, since they stand for the whole selection.
    const bool locked = std::any_of(editor->selection.begin(), editor->selection.end(), [&](const eDashboardControlNode* n) {
        return n != &editor->pageNode && editor->isPositionLocked(n);
    });
    if (!locked)
        return;
    for (const char* name : {"posX", "posY"})
        if (wxPGProperty* p = propertyGrid->GetPropertyByName(name))
            p->Enable(false);
}
