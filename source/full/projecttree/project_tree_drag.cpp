// Dragging the selection onto a group, onto a grouped element or onto empty space gives the
// selection that group (or the top level) as one undo step.
#include "model/memorymap/memory_map.h"
#include "full/projecttree/project_tree_window.h"
#include "model/projectitems/function_adapters.h"
#include "model/projectitems/undo_history.h"
#include "foundation/build_settings.h"
#include "ui/wx/treelistctrl/tree_list_ctrl2.h"


void eProjectTreeWindow::setGroupOfSelection(uint8_t group, const wxString& stepName)
{
    auto* undo = new eProjectTreeUndo;
    g_undoManager.record(stepName, undo);
    g_memoryMap.clearDirtyFlags();
    // Groups in the selection are passed over: a group cannot be put in another one.
    for (const auto& [i, k] : selection()) {
        if (k != groupKind)
            adapters[size_t(k)]->setGroup(i, group);
    }
    undo->redo();
    // Sent after the redo, so changes made by the refresh are included.
    sendDirtyVariables(true);
}

void eProjectTreeWindow::dropSelectionOn(const wxTreeItemId& row)
{
    // Empty space gives no data, and d stays null.
    const ChannelIdData* d = row.IsOk() ? dynamic_cast<const ChannelIdData*>(tree->GetItemData(row)) : nullptr;
    if (d && d->kind == groupKind && groups) {
        // A protected group takes no new members unless supervisor mode is on.
        if (groups->isProtected(d->index) && !supervisorMode)
            return;
        // The group at index 2 is stored as number 3.
        setGroupOfSelection(uint8_t(d->index + 1), "Attach to group " + groups->getName(d->index));
        return;
    }
    // Dropping on an element gives the selection that element's group. An ungrouped target, or a
    // number above the group count, sends the selection to the top level.
    const uint32_t h = d ? adapters[size_t(d->kind)]->getGroup(d->index) : 0;
    if (h != 0 && groups && h <= groups->getCount())
        setGroupOfSelection(uint8_t(h), "Attach to group " + groups->getName(int32_t(h - 1)));
    else
        setGroupOfSelection(0, "Reattach to top");
}

// wxWidgets cancels a tree drag unless its handler allows it.
void eProjectTreeWindow::onBeginDrag(wxTreeEvent& event) { event.Allow(); }

void eProjectTreeWindow::onEndDrag(wxTreeEvent& event)
{
    dropSelectionOn(event.GetItem());
    event.Allow();
}
