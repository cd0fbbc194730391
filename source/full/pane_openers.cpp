/*
 * Opens or brings up a named pane by passing its kind string, the main frame's container and the
 * shared children manager to eMainTreeView::openPane. Without a main frame the functions return
 * null, so callers must check the result.
 */
#include "full/pane_openers.h"

#include "full/childrenmanager/children_manager.h"
#include "full/mdi/container_pane.h"
#include "full/mdi/jqt_frame.h"
#include "full/mdi/main_tree_view.h"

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

wxWindow* openScopePane()
{
    JqtFrame* frame = mainFrame();
    if (!frame)
        return nullptr;
    return eMainTreeView::openPane(*frame->getContainer(), theChildrenManager, "Scope2", wxString());
}
