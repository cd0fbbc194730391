/*
 * Turns keys, mouse events and context menu choices into calls on the shared commands object. A
 * key is tried as copy or paste, then as a configurable shortcut, then as a fixed key that
 * deletes, opens the editor or moves the cursor. Mouse handling writes the hit cell into the
 * selection's cursor first, and the selection helpers and menus then work from that. Commands that
 * change the table end in afterCommand, which repaints, while copying, pasting and the wizard look
 * after themselves.
 */
#include "ui/table3d/table3d.h"

#include "model/memorymap/table_entry.h"
#include "model/memorymap/table_model.h"
#include "foundation/icon_registry.h"
#include "foundation/shortcut_manager.h"

#include <wx/menu.h>

namespace {
struct eNamedCommand {
    const char* name;
    int id;
};
// Tried in this order; the first that matches runs.
enum eNamedId { nIncrease, nIncreaseFine, nIncreaseCoarse, nDecrease, nDecreaseFine, nDecreaseCoarse, nFollow,
                nAutomodify, nSelectAll, nInterpolateH, nInterpolateV, nInterpolateD, nEqualize };
// The names are lookup keys into theShortcuts, so each must keep the exact spelling the shortcut
// is registered under.
const eNamedCommand namedCommands[] = {
    {"Increase value", nIncrease},           {"Increase value fine", nIncreaseFine},
    {"Increase value coarse", nIncreaseCoarse}, {"Decrease value", nDecrease},
    {"Decrease value fine", nDecreaseFine},  {"Decrease value coarse", nDecreaseCoarse},
    {"Toggle follow cursor", nFollow},       {"Toggle automodyfication up", nAutomodify},
    {"Select all cells", nSelectAll},        {"Interpolate horizontally", nInterpolateH},
    {"Interpolate vertically", nInterpolateV}, {"Interpolate diagonally", nInterpolateD},
    {"Equalize selection", nEqualize},
};

void addItem(wxMenu& menu, int id, const wxString& label, const char* icon, bool enabled)
{
    wxMenuItem* item = new wxMenuItem(&menu, id, label);
    if (icon && theIconRegistry.getBitmap(icon).IsOk())
        item->SetBitmap(theIconRegistry.getBitmap(icon));
    // The menu owns the item from here on.
    menu.Append(item);
    item->Enable(enabled);
}

wxString withKey(const wxString& label, const char* name)
{
    // wxWidgets shows whatever follows the tab as the key text at the right of the entry.
    return label + "\t" + theShortcuts.getKeyTextByName(name);
}
} // namespace

void eTable3D::afterCommand()
{
    repaintParent();
}

// Returns true when the key is used up. A command whose precondition fails is passed over with
// continue, which resumes the loop over the names, so a later command on the same key can still
// run; if none does, the caller goes on to the fixed keys.
bool eTable3D::runNamedCommand(int keyCode, bool ctrl, bool alt, bool shift)
{
    const eMemoryMapTblEntry* t = commands.table();
    if (!t)
        return false;
    const eTableSelection& s = commands.selection;
    for (const eNamedCommand& c : namedCommands) {
        if (!theShortcuts.isShortcut(c.name, keyCode, ctrl, alt, shift))
            continue;
        // Following, automodify and selecting leave cell values alone, so they work on a locked
        // table. For the others a lock swallows the key instead of letting it fall through to
        // another meaning.
        const bool changes = c.id != nFollow && c.id != nAutomodify && c.id != nSelectAll;
        if (changes && locked())
            return true;
        switch (c.id) {
        // Steps pass through int8_t and so lie between -128 and 127. A stored step of 5 gives +5
        // here and -5 for the matching decrease.
        case nIncrease: commands.stepSelection(int8_t(t->step)); break;
        case nIncreaseFine: commands.stepSelection(int8_t(t->stepFine)); break;
        case nIncreaseCoarse: commands.stepSelection(int8_t(t->stepCoarse)); break;
        case nDecrease: commands.stepSelection(-int8_t(t->step)); break;
        case nDecreaseFine: commands.stepSelection(-int8_t(t->stepFine)); break;
        case nDecreaseCoarse: commands.stepSelection(-int8_t(t->stepCoarse)); break;
        case nFollow:
        case nAutomodify:
            // Only a table pane has these toggles.
            if (!owner)
                continue;
            if (c.id == nFollow)
                owner->toggleFollowCursor();
            else
                owner->toggleAutomodify();
            break;
        case nSelectAll: selectAll(); break;
        case nInterpolateH:
            // Three columns are the least that leave a cell between the two ends to fill in.
            if (s.columnSpan() < 3)
                continue;
            commands.interpolateHorizontally();
            break;
        case nInterpolateV:
            if (s.rowSpan() < 3)
                continue;
            commands.interpolateVertically();
            break;
        case nInterpolateD:
            if (s.columnSpan() < 3 || s.rowSpan() < 3)
                continue;
            commands.interpolateDiagonally();
            break;
        case nEqualize: commands.equalizeSelection(); break;
        default: break;
        }
        afterCommand();
        return true;
    }
    return false;
}

void eTable3D::moveCursor(int dx, int dy, bool extend, bool copyValue)
{
    eTableSelection& s = commands.selection;
    const int nx = s.cursorX + dx;
    const int ny = s.cursorY + dy;
    // A step over the edge is ignored, not wrapped: with 16 columns, moving right from column 15
    // gives 16 and nothing happens.
    if (nx < 0 || nx >= commands.columns() || ny < 0 || ny >= commands.rows())
        return;
    if (copyValue) {
        // Runs while the cursor still stands on the source cell, since the target is given as an
        // offset. If the copy is refused, the cursor stays put.
        if (locked() || !commands.copyValueTo(dx, dy))
            return;
        s.cursorX = nx;
        s.cursorY = ny;
        updateSelection(false);
        commands.uploadChanges();
        return;
    }
    s.cursorX = nx;
    s.cursorY = ny;
    updateSelection(extend);
}

void eTable3D::onKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    const bool ctrl = event.ControlDown();
    const bool alt = event.AltDown();
    const bool shift = event.ShiftDown();
    // Skipped up front, so default key handling goes ahead on every return path below.
    event.Skip();
    if (!commands.model || editing)
        return;
    // Tested ahead of the shortcut table, so a named command bound to plain Ctrl+C or Ctrl+V is
    // not reached.
    if (ctrl && !alt && !shift && (key == 'C' || key == 'c')) {
        copyCells();
        return;
    }
    if (ctrl && !alt && !shift && (key == 'V' || key == 'v')) {
        if (!locked())
            pasteCells();
        return;
    }
    // Paints what is still pending before the next change, so a held key shows its steps instead
    // of piling them up in one late repaint.
    if (GetParent())
        GetParent()->Update();
    if (runNamedCommand(key, ctrl, alt, shift))
        return;
    if (key == WXK_DELETE && !ctrl && !alt && !shift) {
        if (!locked()) {
            commands.resetToDefault();
            afterCommand();
        }
        return;
    }
    if (key == WXK_BACK && alt && !ctrl) {
        // Shift picks the row, otherwise the column goes. The repaint follows only if something
        // was deleted.
        if (!locked() && (shift ? commands.deleteRow() : commands.deleteColumn()))
            afterCommand();
        return;
    }
    // A digit or minus opens the editor with that character in place of the old value.
    if (!ctrl && !alt && !shift && ((key >= '0' && key <= '9') || key == '-')) {
        if (!locked())
            startEdit(false, key);
        return;
    }
    if ((key >= WXK_NUMPAD0 && key <= WXK_NUMPAD9) && !ctrl && !alt) {
        // Maps the keypad code to its character: WXK_NUMPAD7 is 7 past WXK_NUMPAD0 and gives '7'.
        if (!locked())
            startEdit(false, '0' + (key - WXK_NUMPAD0));
        return;
    }
    if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && !ctrl && !alt) {
        // Keeps the current value in the editor; the '0' is not used in this mode.
        if (!locked())
            startEdit(true, '0');
        return;
    }
    int dx = 0, dy = 0;
    switch (key) {
    case WXK_LEFT: dx = -1; break;
    case WXK_RIGHT: dx = 1; break;
    // Rows count upwards from the bottom of the grid, so Up raises the row index.
    case WXK_UP: dy = 1; break;
    case WXK_DOWN: dy = -1; break;
    default: return;
    }
    // While following, each drawing sets the selection from the live point, so arrow keys would be
    // overridden.
    if (followCursor)
        return;
    if (alt && ctrl) {
        if (locked())
            return;
        bool done = false;
        if (dx > 0)
            done = commands.insertColumnAfter();
        else if (dx < 0)
            done = commands.insertColumnBefore();
        else if (dy > 0)
            done = commands.insertRowAbove();
        else
            done = commands.insertRowBelow();
        if (done)
            afterCommand();
        return;
    }
    moveCursor(dx, dy, shift, ctrl);
    repaintParent();
}

bool eTable3D::isHeaderCell(const eTableHit& hit) const
{
    const int32_t nc = commands.columns();
    const int32_t nr = commands.rows();
    // The corner at column nc, row -1 belongs to neither axis and does not count as a header.
    return (hit.y == -1 && hit.x >= 0 && hit.x < nc) || (hit.x == nc && hit.y >= 0 && hit.y < nr);
}

// Expects the cursor to be on a label already: a negative row means an X label and selects its
// column, anything else selects the cursor's row. The anchor goes to the far end and the cursor to
// index 0, and passing true keeps that span. At least one column must exist, or the clamp has an
// empty range.
void eTable3D::selectRowOrColumn()
{
    eTableSelection& s = commands.selection;
    if (s.cursorY < 0) {
        s.cursorX = std::clamp(s.cursorX, 0, commands.columns() - 1);
        s.anchorX = s.cursorX;
        s.anchorY = commands.rows() - 1;
        s.cursorY = 0;
    } else {
        s.anchorY = s.cursorY;
        s.anchorX = commands.columns() - 1;
        s.cursorX = 0;
    }
    updateSelection(true);
}

void eTable3D::onMouse(wxMouseEvent& event)
{
    event.Skip();
    if (!commands.model || commands.columns() == 0)
        return;
    if (editing) {
        // The first events after a double click belong to that click and must not close the editor
        // it opened. Later a button press commits the edit and is then handled below as an
        // ordinary click.
        if (mouseSkip > 0)
            mouseSkip--;
        else if (event.ButtonDown())
            endEdit(false);
        if (editing)
            return;
    }
    eTableSelection& s = commands.selection;
    const eTableHit hit = hitTest(event.GetX(), event.GetY());
    const int32_t nc = commands.columns();
    if (event.LeftDClick()) {
        // Hits beyond the labels are pulled back to column nc and row -1, the positions
        // startAxisEdit reads: (nc, 3) edits the Y label of row 3, (4, -1) the X label of column
        // 4.
        s.cursorX = std::min(hit.x, nc);
        s.cursorY = std::max(hit.y, -1);
        mouseSkip = 5;
        if (isHeaderCell(hit)) {
            if (commands.model->hasAxisChannels()) {
                startAxisEdit();
                Refresh(false);
            }
        } else if (hit.x >= 0 && hit.y >= -1) {
            if (s.cursorX < nc && s.cursorY >= 0) {
                updateSelection(true);
                if (!locked())
                    startEdit(true, '0');
            }
        }
        return;
    }
    if (event.LeftDown()) {
        SetFocus();
        s.cursorX = hit.x;
        s.cursorY = hit.y;
        if (isHeaderCell(hit))
            selectRowOrColumn();
        else
            updateSelection(false);
        return;
    }
    if (event.LeftIsDown() && (event.Dragging() || event.Moving())) {
        s.cursorX = hit.x;
        s.cursorY = hit.y;
        updateSelection(true);
        return;
    }
    if (event.RightDown()) {
        SetFocus();
        s.cursorX = hit.x;
        s.cursorY = hit.y;
        wxMenu menu;
        if (isHeaderCell(hit)) {
            selectRowOrColumn();
            appendAxisMenu(menu);
        } else {
            // A right click on the corner selects the whole table before the menu opens.
            if (hit.x == nc && hit.y == -1)
                selectAll();
            else
                updateSelection(false);
            // The owning pane may supply its own menu; the standard one is added only if there is
            // no owner or it declines.
            if (!owner || !owner->fillContextMenu(menu))
                appendCellMenu(menu);
        }
        // The menu can live on the stack because PopupMenu returns only after it has closed. It
        // stays empty for a label of a table without axis channels, and then nothing pops up.
        if (menu.GetMenuItemCount() > 0)
            PopupMenu(&menu, event.GetPosition());
    }
}

void eTable3D::appendAxisMenu(wxMenu& menu)
{
    if (!commands.model || !commands.model->hasAxisChannels())
        return;
    addItem(menu, tableMenuXBins, "X Axis bins wizard...", "wizard", true);
    if (yLabels)
        addItem(menu, tableMenuYBins, "Y Axis bins wizard...", "wizard", true);
}

void eTable3D::appendCellMenu(wxMenu& menu)
{
    const eTableSelection& s = commands.selection;
    const bool threeD = commands.is3D();
    const bool channels = commands.model && commands.model->hasAxisChannels();
    const int32_t nc = commands.columns();
    const int32_t nr = commands.rows();
    addItem(menu, tableMenuInterpolateH, withKey("Interpolate &horizontally", "Interpolate horizontally"),
            "horizontal", s.columnSpan() >= 3);
    // A table with a single row of values has nothing to interpolate vertically or diagonally, so
    // these entries are left out, not greyed.
    if (threeD) {
        addItem(menu, tableMenuInterpolateV, withKey("Interpolate &vertically", "Interpolate vertically"), "vertical",
                s.rowSpan() >= 3);
        addItem(menu, tableMenuInterpolateD, withKey("Interpolate &diagonally", "Interpolate diagonally"), "diagonal",
                s.columnSpan() >= 3 && s.rowSpan() >= 3);
        addItem(menu, tableMenuEqualize, withKey("&Equalize selection", "Equalize selection"), "equalize", true);
    }
    if (threeD && channels) {
        menu.AppendSeparator();
        addItem(menu, tableMenuSwapAxes, "Swap axes", nullptr, true);
    }
    if (channels) {
        menu.AppendSeparator();
        wxMenu* bins = new wxMenu;
        if (threeD) {
            // Inserting is greyed out once the table has reached its maximum size.
            addItem(*bins, tableMenuInsertRowAbove, "Insert row above\tAlt+Ctrl+Up", "horizontal",
                    nr < commands.maxRows);
            addItem(*bins, tableMenuInsertRowBelow, "Insert row below\tAlt+Ctrl+Down", "horizontal",
                    nr < commands.maxRows);
        }
        addItem(*bins, tableMenuInsertColumnBefore,
                threeD ? "Insert column before\tAlt+Ctrl+Left" : "Insert cell before\tAlt+Ctrl+Left", "vertical",
                nc < commands.maxColumns);
        addItem(*bins, tableMenuInsertColumnAfter,
                threeD ? "Insert column after\tAlt+Ctrl+Right" : "Insert cell after\tAlt+Ctrl+Right", "vertical",
                nc < commands.maxColumns);
        bins->AppendSeparator();
        // Deleting needs more than two rows or columns, so at least two remain on an axis.
        if (threeD)
            addItem(*bins, tableMenuDeleteRow, "Delete row\tAlt+Shift+Back", "horizontal", nr > 2);
        addItem(*bins, tableMenuDeleteColumn, threeD ? "Delete column\tAlt+Back" : "Delete cell\tAlt+Back",
                "vertical", nc > 2);
        bins->AppendSeparator();
        addItem(*bins, tableMenuXBins, "X Axis bins wizard...", "wizard", true);
        if (yLabels)
            addItem(*bins, tableMenuYBins, "Y Axis bins wizard...", "wizard", true);
        // The parent menu takes ownership of the submenu.
        menu.AppendSubMenu(bins, "&Modify bins");
    }
    menu.AppendSeparator();
    addItem(menu, tableMenuCopy, "Copy cells\tCtrl+C", "copyIcon", true);
    // Greyed out until the program's own copy buffer holds cells; text copied elsewhere does not
    // enable it.
    addItem(menu, tableMenuPaste, "Paste cells\tCtrl+V", "pasteIcon",
            tableCopyBuffer.columns > 0 && tableCopyBuffer.rows > 0);
}

void eTable3D::onMenu(wxCommandEvent& event)
{
    // Stays true for the commands that return nothing. Swapping, inserting and deleting report
    // whether they changed the table, and a refusal skips the repaint.
    bool done = true;
    switch (event.GetId()) {
    case tableMenuInterpolateH: commands.interpolateHorizontally(); break;
    case tableMenuInterpolateV: commands.interpolateVertically(); break;
    case tableMenuInterpolateD: commands.interpolateDiagonally(); break;
    case tableMenuEqualize: commands.equalizeSelection(); break;
    case tableMenuSwapAxes: done = commands.swapAxes(); break;
    case tableMenuInsertRowAbove: done = commands.insertRowAbove(); break;
    case tableMenuInsertRowBelow: done = commands.insertRowBelow(); break;
    case tableMenuInsertColumnBefore: done = commands.insertColumnBefore(); break;
    case tableMenuInsertColumnAfter: done = commands.insertColumnAfter(); break;
    case tableMenuDeleteRow: done = commands.deleteRow(); break;
    case tableMenuDeleteColumn: done = commands.deleteColumn(); break;
    case tableMenuXBins:
    case tableMenuYBins:
        if (commands.model && commands.model->hasAxisChannels())
            runBinsWizard(event.GetId() == tableMenuXBins ? tableAxisX : tableAxisY);
        // The wizard, copy and paste set this to false because they do any repainting themselves.
        done = false;
        break;
    case tableMenuCopy: copyCells(); done = false; break;
    case tableMenuPaste: pasteCells(); done = false; break;
    default: done = false; break;
    }
    if (done)
        afterCommand();
}
