/*
 * Ties the page editor to the undo history. Undo and redo run the same refresh, which does nothing
 * when no editor is open.
 */
#include "model/dashboard/page_undo.h"

#include "model/dashboard/page_editor.h"
#include "model/memorymap/memory_map.h"
#include "model/projectitems/dashboard_page_adapter.h"

namespace {
// The object has no state of its own, so a plain new one serves any step.
eCustomUndo* makePageUndo() { return new eDashboardPageUndoObj; }
} // namespace

void eDashboardPageUndoObj::undo() { refreshDashboardPageEditor(); }
void eDashboardPageUndoObj::redo() { refreshDashboardPageEditor(); }

void recordPageUndo(const wxString& name) { g_memoryMap.undoManager.record(name, new eDashboardPageUndoObj); }

void refreshDashboardPageEditor()
{
    if (eDashboardPageEditor* editor = eDashboardPageEditor::openEditor())
        editor->reloadPage();
}

void installDashboardPageUndo() { installPageUndoFactory(makePageUndo); }
