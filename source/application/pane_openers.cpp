/*
 * Opens panes by kind name in the main frame's container through eMainTreeView::openPane and hands
 * on its result. Without a main frame these openers return null, so callers must allow for that.
 */
#include "application/pane_openers.h"

#include "application/childrenmanager/children_manager.h"
#include "application/mdi/container_pane.h"
#include "application/mdi/jqt_frame.h"
#include "application/mdi/main_tree_view.h"

wxWindow* openGraphLogPane()
{
    JqtFrame* frame = mainFrame();
    if (!frame)
        return nullptr;
    return eMainTreeView::openPane(*frame->getContainer(), theChildrenManager, "GraphLog", wxString());
}

wxWindow* openProjectTree()
{
    JqtFrame* frame = mainFrame();
    if (!frame)
        return nullptr;
    return eMainTreeView::openPane(*frame->getContainer(), theChildrenManager, "ProjectTree", wxString());
}

// The scope pane: not built yet; no pane is opened.
wxWindow* openScopePane() { return nullptr; }
