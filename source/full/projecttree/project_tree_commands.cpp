// What the tree's buttons, tools and keys do: every command works through the element
// adapters and the undo history, and ends with the rows rebuilt around the element touched.
#include "model/candatabase/canx_export.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/undo_manager.h"
#include "full/projecttree/project_tree_window.h"
#include "model/projectitems/canbus_input_adapter.h"
#include "full/projecttree/delete_confirmation.h"
#include "model/projectitems/element_commands.h"
#include "model/projectitems/function_adapters.h"
#include "model/projectitems/operation_tables.h"
#include "model/projectitems/undo_history.h"
#include "core/communication.h"
#include "core/packet_buffer.h"
#include "core/transport.h"
#include "foundation/chm_help.h"
#include "ui/candatabase/import_canx_dialog.h"
#include "ui/candatabase/import_dbc_dialog.h"
#include "ui/wx/treelistctrl/tree_list_ctrl2.h"

#include "foundation/icon_registry.h"
#include "foundation/prompt.h"
#include "foundation/ui_utilities.h"
#include "platform/folders.h"

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/menu.h>

#include <algorithm>

namespace {
// Modal dialogs must not meet a communication prompt.
class ePromptsOff {
public:
    // The switch is not counted: if two guards were nested, the end of the inner one would turn
    // prompts on again while the outer one still runs.
    ePromptsOff() { theCommunication.setPromptsEnabled(false); }
    ~ePromptsOff() { theCommunication.setPromptsEnabled(true); }
    ePromptsOff(const ePromptsOff&) = delete;
    ePromptsOff& operator=(const ePromptsOff&) = delete;
};

// A letter's control character is its place in the alphabet: D is 4, G is 7 and U is 21.
constexpr int ctrlD = 4;
constexpr int ctrlG = 7;
constexpr int ctrlU = 21;
} // namespace

// Both directions do the same work, since this step derives everything from the state as it stands
// when it runs.
void eProjectTreeUndo::undo() { redo(); }

void eProjectTreeUndo::redo()
{
    rebuildOperationTables();
    refreshProjectTree();
    eProjectTreeWindow::refreshLogGroupWindows();
}

// Creates an element of the given kind and selects it. A number outside the kinds, or a kind that
// is not shown, is ignored, so callers may pass an unchecked menu or tool number.
void eProjectTreeWindow::addElement(int32_t kind)
{
    if (kind < 0 || kind >= elementKindCount || !isShownKind(kind))
        return;
    eCustomAdapter* a = adapters[size_t(kind)];
    {
        // The inner block ends the guard before showFreeNameBytes runs, so prompts are on again by
        // then.
        ePromptsOff off;
        if (a->canAdd()) {
            const int32_t r = a->newItem(0);
            // The adapter answers -1 when no element was made; the tree then keeps its rows and
            // selection.
            if (r != -1) {
                rebuild(r, kind);
                refreshLogGroupWindows();
            }
        }
    }
    g_memoryMap.showFreeNameBytes();
}

void eProjectTreeWindow::editCurrent()
{
    {
        ePromptsOff off;
        const auto [i, k] = currentElement();
        // Both numbers are -1 when no element row is current, so they are tested before they index
        // the adapters.
        if (i >= 0 && k >= 0 && adapters[size_t(k)]->editItem(i)) {
            rebuild(i, k);
            refreshLogGroupWindows();
        }
    }
    g_memoryMap.showFreeNameBytes();
}

void eProjectTreeWindow::duplicateCurrent()
{
    const auto [i, k] = currentElement();
    if (i < 0 || k < 0)
        return;
    {
        ePromptsOff off;
        eCustomAdapter* a = adapters[size_t(k)];
        if (a->canAdd()) {
            // The copy's index comes back from the adapter, and the rebuild uses it to select the
            // copy instead of the element it was made from.
            const int32_t r = a->duplicateItem(i);
            if (r != -1) {
                rebuild(r, k);
                refreshLogGroupWindows();
            }
        }
    }
    g_memoryMap.showFreeNameBytes();
}

void eProjectTreeWindow::moveCurrent(bool up)
{
    const auto [i, k] = currentElement();
    if (i < 0 || k < 0)
        return;
    eCustomAdapter* a = adapters[size_t(k)];
    // Stops at the ends of the list. With 3 elements, index 2 cannot go down because 2 + 1 >= 3;
    // the sum is made in 64 bits so it cannot overflow.
    if (up ? i == 0 : int64_t(i) + 1 >= int64_t(a->getCount()))
        return;
    auto* undo = new eProjectTreeUndo;
    if (up ? a->moveUp(i, undo) : a->moveDown(i, undo))
        undo->redo();
    // The step's redo has already rebuilt the tree, but around the old index, where the neighbour
    // now stands. This second rebuild lets the selection follow the moved element.
    rebuild(up ? i - 1 : i + 1, k);
    refreshLogGroupWindows();
}

// Works in three stages: mark every element that has to go in a table of flags per kind, ask once
// about the whole set, then delete run by run. Marking first means that an element reached twice,
// by its own row and through its group, is deleted once.
void eProjectTreeWindow::deleteSelection()
{
    ePromptsOff off;
    eDeletionFlags flags = makeDeletionFlags();
    // An index outside the kind's table is dropped, so the callers below need no range checks of
    // their own.
    const auto flag = [&](int k, int64_t i) {
        if (i >= 0 && uint64_t(i) < flags[size_t(k)].size())
            flags[size_t(k)][size_t(i)] = 1;
    };
    // CAN inputs go with the message object they belong to; they are found by walking all inputs
    // and comparing their object index.
    const auto flagInputsOf = [&](uint32_t mob) {
        if (!canInputs || !isShownKind(canInputKind))
            return;
        const uint32_t n = canInputs->getCount();
        for (uint32_t c = 0; c < n; c++) {
            if (canInputs->getMobIndex(int32_t(c)) == mob)
                flag(canInputKind, c);
        }
    };
    const auto picked = selection();
    if (picked.empty())
        return;
    for (const auto& [i, k] : picked) {
        flag(k, i);
        if (k == mobKind)
            flagInputsOf(uint32_t(i));
        if (k != groupKind)
            continue;
        // Deleting a group takes its members along. This loop relies on groupKind being numbered
        // after the kinds that can be members.
        for (int m = 0; m < groupKind; m++) {
            // CAN inputs are not looked up by group here; they are flagged through their message
            // object below.
            if (m == canInputKind || !isShownKind(m))
                continue;
            const uint32_t n = adapters[size_t(m)]->getCount();
            for (uint32_t j = 0; j < n; j++) {
                // Group numbers stored in elements start at 1, with 0 for no group, while rows
                // count from 0: members of the group at index 2 carry the number 3.
                if (adapters[size_t(m)]->getGroup(int32_t(j)) != uint32_t(i) + 1)
                    continue;
                flag(m, j);
                if (m == mobKind)
                    flagInputsOf(j);
            }
        }
    }
    // Nothing has been changed up to here, so a refusal leaves without cleaning up.
    if (!confirmDelete(flags, wxTheApp ? wxTheApp->GetTopWindow() : nullptr))
        return;
    // Highest runs first, so the indexes of the lower ones stay valid; groups last.
    for (int k = 0; k < elementKindCount; k++) {
        if (!isShownKind(k))
            continue;
        const std::vector<uint8_t>& f = flags[size_t(k)];
        // Finds runs of flagged elements from the end. With flags 0 1 1 0 1 it deletes one element
        // at 4, then two at 1. Setting end to start lets the loop go on just below the run.
        for (int64_t end = int64_t(f.size()) - 1; end >= 0; end--) {
            if (!f[size_t(end)])
                continue;
            int64_t start = end;
            while (start > 0 && f[size_t(start - 1)])
                start--;
            const int32_t s = int32_t(start);
            const int32_t n = int32_t(end - start + 1);
            auto* undo = new eProjectTreeUndo;
            // One adapter call and one undo step serve the whole run.
            if (adapters[size_t(k)]->deleteItems(s, n, undo))
                undo->redo();
            // Moves the selection to an element before the run: a run of 1 at index 4 selects 3,
            // while a run of 2 at index 1 would go below zero and selects 0.
            rebuild(s < n ? 0 : s - n, k);
            refreshLogGroupWindows();
            end = start;
        }
    }
}

void eProjectTreeWindow::onKindTool(wxCommandEvent& event)
{
    const int id = event.GetId();
    // These two ids belong to no element kind, so they are passed on before the subtraction below
    // turns an id into a kind.
    if (id == importCanxToolId || id == wxID_HELP) {
        onButton(event);
        return;
    }
    addElement(id - firstKindToolId);
}

// Shared by the button column and the tools, which use the same ids for the same commands. An id
// not listed is skipped so that other handlers can see it.
void eProjectTreeWindow::onButton(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case wxID_ADD: showAddMenu(false); break;
    case importCanxToolId: importCanDatabase(); break;
    case groupButtonId: groupSelection(); break;
    case ungroupButtonId: ungroupSelection(); break;
    case wxID_DUPLICATE: duplicateCurrent(); break;
    case wxID_DELETE: deleteSelection(); break;
    case wxID_EDIT: editCurrent(); break;
    case moveUpButtonId: moveCurrent(true); break;
    case moveDownButtonId: moveCurrent(false); break;
    case wxID_HELP: showHelpTopic(title); break;
    default: event.Skip(); break;
    }
}

void eProjectTreeWindow::onTreeKey(wxKeyEvent& event)
{
    const int code = event.GetKeyCode();
    // A Ctrl key arrives as its control character or as the letter with Ctrl held.
    const bool ctrl = event.ControlDown() && !event.AltDown();
    // Accepts the control character, or either case of the letter while Ctrl is held without Alt.
    // For G these are the codes 7, 71 and 103.
    const auto isCtrl = [&](int control, char letter) {
        return code == control || (ctrl && (code == letter || code == letter - 'A' + 'a'));
    };
    // The order matters: Ctrl+G without Shift is taken here, so the next test, which does not look
    // at Shift, receives just Ctrl+Shift+G and Ctrl+U.
    if (isCtrl(ctrlG, 'G') && !event.ShiftDown())
        groupSelection();
    else if (isCtrl(ctrlG, 'G') || isCtrl(ctrlU, 'U'))
        ungroupSelection();
    else if (isCtrl(ctrlD, 'D'))
        duplicateCurrent();
    else if (event.AltDown() && (code == 'a' || code == 'A'))
        showAddMenu(true);
    else if (code == WXK_DELETE)
        deleteSelection();
    else if (event.AltDown() && code == WXK_UP)
        moveCurrent(true);
    else if (event.AltDown() && code == WXK_DOWN)
        moveCurrent(false);
    else if (code == WXK_F1)
        showHelpTopic(title);
    else
        event.Skip();
}

void eProjectTreeWindow::editAnalogInput(int32_t i)
{
    ePromptsOff off;
    // isShownKind comes first because it also proves that the adapter pointer is not null.
    if (isShownKind(analogInputKind) && adapters[analogInputKind]->editItem(i)) {
        rebuild(i, analogInputKind);
        refreshLogGroupWindows();
    }
}

void eProjectTreeWindow::newAnalogInput(int32_t row)
{
    ePromptsOff off;
    if (!isShownKind(analogInputKind))
        return;
    // The adapter gets the row plus one, so 4 arrives as 5 and -1 as 0; newOutput passes its
    // number on unchanged.
    const int32_t r = adapters[analogInputKind]->newItem(row + 1);
    if (r != -1) {
        rebuild(r, analogInputKind);
        refreshLogGroupWindows();
    }
}

void eProjectTreeWindow::editOutput(int32_t i)
{
    ePromptsOff off;
    if (isShownKind(outputKind) && adapters[outputKind]->editItem(i)) {
        rebuild(i, outputKind);
        refreshLogGroupWindows();
    }
}

void eProjectTreeWindow::newOutput(int32_t n)
{
    ePromptsOff off;
    if (!isShownKind(outputKind))
        return;
    const int32_t r = adapters[outputKind]->newItem(n);
    if (r != -1) {
        rebuild(r, outputKind);
        refreshLogGroupWindows();
    }
}

// Makes a group from the selected rows. The new group and the memberships are written in two
// rounds but gathered in one packet, which is sent at the end.
void eProjectTreeWindow::groupSelection()
{
    const auto picked = selection();
    // Checked before the name is asked for, so the user never types a name for a group that could
    // not be added.
    if (picked.empty() || !groups || !isShownKind(groupKind) || !groups->canAdd())
        return;
    wxString name = groups->makeDefaultName();
    // Asks again until the name passes the check, starting from the text last typed. Cancelling or
    // an empty name leaves before anything is recorded.
    for (;;) {
        if (!showTextEntryDialog(name, "Group name:", "Group selection", this, 30) || name.empty())
            return;
        if (g_adapterManager.validateChannelName(groups, -1, name, -1, true))
            break;
    }
    auto* undo = new eProjectTreeUndo;
    g_undoManager.record("New " + groups->displayName, undo);
    // Forgets earlier marks, so the packet carries what this command changes and not leftovers.
    g_memoryMap.clearDirtyFlags();
    const int32_t b = groups->appendItem(name, 0);
    ePacketBuffer packet;
    // The group's own variables are collected before the members are touched, so they are put in
    // the packet ahead of the numbers that refer to the group.
    g_memoryMap.prepareDirtyVariables(packet, true);
    g_memoryMap.clearDirtyFlags();
    for (const auto& [i, k] : picked) {
        // Elements store the group number, one more than its index: index 0 is stored as 1.
        // Selected groups are passed over, as groups are not nested.
        if (k != groupKind)
            adapters[size_t(k)]->setGroup(i, uint8_t(b + 1));
    }
    // Runs before the second collection, so variables that the refresh marks as changed travel in
    // the same packet.
    undo->redo();
    g_memoryMap.prepareDirtyVariables(packet, true);
    g_memoryMap.clearDirtyFlags();
    sendTreePacket(packet);
}

// Selected elements lose their group; a selected group loses all its members and is then deleted.
// The detaching is finished and sent before the first deletion, because the comparisons rely on
// group numbers that a deletion would shift.
void eProjectTreeWindow::ungroupSelection()
{
    const auto picked = selection();
    if (picked.empty() || !groups)
        return;
    // The step keeps the Group command's name, as the history always showed it.
    auto* undo = new eProjectTreeUndo;
    g_undoManager.record("New " + groups->displayName, undo);
    g_memoryMap.clearDirtyFlags();
    std::vector<int32_t> emptied;
    for (const auto& [i, k] : picked) {
        if (k != groupKind) {
            adapters[size_t(k)]->setGroup(i, 0);
            continue;
        }
        // Noted for later: deleting the group here would change the indexes still waiting in
        // picked.
        emptied.push_back(i);
        for (int m = 0; m < groupKind; m++) {
            if (!isShownKind(m))
                continue;
            const uint32_t n = adapters[size_t(m)]->getCount();
            for (uint32_t j = 0; j < n; j++) {
                if (adapters[size_t(m)]->getGroup(int32_t(j)) == uint32_t(i) + 1)
                    adapters[size_t(m)]->setGroup(int32_t(j), 0);
            }
        }
    }
    undo->redo();
    sendDirtyVariables(true);
    // Deletes from the highest index down so the remaining indexes stay valid. Sorting also brings
    // equal values together, which unique needs: 1, 3, 1 becomes 3, 1.
    std::sort(emptied.begin(), emptied.end(), std::greater<>());
    emptied.erase(std::unique(emptied.begin(), emptied.end()), emptied.end());
    for (int32_t g : emptied) {
        auto* step = new eProjectTreeUndo;
        if (groups->deleteItems(g, 1, step))
            step->redo();
        // Selects the group before the deleted one, or the first when there is none before it.
        rebuild(g == 0 ? 0 : g - 1, groupKind);
        refreshLogGroupWindows();
    }
}

// Builds the menu afresh on each call, from the kinds present at that moment, and runs the chosen
// command after the menu has closed. The keyboard opens it at the centre of the tree, since the
// mouse may be elsewhere.
void eProjectTreeWindow::showAddMenu(bool atTreeCentre)
{
    wxMenu menu;
    bool itemSinceSeparator = false;
    for (int k = 0; k < elementKindCount; k++) {
        const eCustomAdapter* a = adapters[size_t(k)];
        if (a && a->present) {
            auto* item = new wxMenuItem(&menu, firstKindToolId + k, a->menuLabel);
            item->SetBitmap(theIconRegistry.getBitmap(a->getIconName().utf8_str()));
            menu.Append(item);
            itemSinceSeparator = true;
        }
        // A separator is added only when an item has come since the last one, so a stretch of
        // absent kinds leaves neither a leading nor a doubled line.
        if (k < g_adapterManager.separatorAfter.getCount() && g_adapterManager.separatorAfter[k] &&
            itemSinceSeparator) {
            menu.AppendSeparator();
            itemSinceSeparator = false;
        }
    }
    auto* import = new wxMenuItem(&menu, importCanxToolId, "Import &.CANX/.DBC file");
    import->SetBitmap(theIconRegistry.getBitmap("kvq_canxFile"));
    menu.Append(import);
    const int chosen = atTreeCentre ? GetPopupMenuSelectionFromUser(menu, tree->GetPosition() + tree->GetSize() / 2)
                                    : GetPopupMenuSelectionFromUser(menu);
    // A closed menu returns an id that matches neither branch, so nothing happens.
    if (chosen == importCanxToolId)
        importCanDatabase();
    else if (chosen >= firstKindToolId && chosen < firstKindToolId + elementKindCount)
        addElement(chosen - firstKindToolId);
}

eCanDatabaseType canDatabaseTypeOf(const wxString& path)
{
    // Lower case is used for the comparison alone, so "Bus.DBC" counts as a DBC file.
    const wxString lower = path.Lower();
    if (lower.EndsWith(".canx"))
        return eCanDatabaseType::canx;
    if (lower.EndsWith(".dbc"))
        return eCanDatabaseType::dbc;
    return eCanDatabaseType::unknown;
}

int32_t importCanxFile(const wxString& path) { return loadCANXFile(path); }
int32_t importDbcFile(const wxString& path) { return runDbcImport(path, theMainFrame); }

// Both importers answer with the index of a message object to select, or -1 when there is nothing
// to show. A cancelled file dialog gives an empty path and ends the command.
void eProjectTreeWindow::importCanDatabase()
{
    const wxString folder = canxImportFolder();
    const wxString path = thePrompt().fileDialog(
        "Open CANX/DBC file", folder, wxString(),
        "CAN files (*.canx;*.dbc)|*.canx;*.dbc|CANX files (*.canx)|*.canx|DBC files (*.dbc)|*.dbc",
        wxFD_OPEN | wxFD_FILE_MUST_EXIST, wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    if (path.empty())
        return;
    int32_t r = -1;
    switch (canDatabaseTypeOf(path)) {
    case eCanDatabaseType::canx: r = importCanxFile(path); break;
    case eCanDatabaseType::dbc: r = importDbcFile(path); break;
    // The file dialog's filter does not bind the user, who can type another name, so an unknown
    // extension has to be handled here.
    case eCanDatabaseType::unknown: showMessageBox("Unrecognized file extension.", wxOK | wxICON_ERROR); return;
    }
    if (r != -1) {
        rebuild(r, mobKind);
        refreshLogGroupWindows();
        g_memoryMap.showFreeNameBytes();
    }
}
