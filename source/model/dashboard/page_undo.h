#pragma once
// The undo object of every step the page editor records (and of "Duplicate Page"): the
// history restores the image itself; undo and redo then reload the open editor's page.
#include "model/memorymap/undo_manager.h"

#include <wx/string.h>

class eDashboardPageUndoObj : public eCustomUndo {
public:
    void undo() override;
    void redo() override;
};

// Records a step of that name with a new eDashboardPageUndoObj.
void recordPageUndo(const wxString& name);
// Reloads the current page of the open page editor, if any.
void refreshDashboardPageEditor();
// Lets the page adapter's "Duplicate Page" record its step with the page editor's object.
void installDashboardPageUndo();
