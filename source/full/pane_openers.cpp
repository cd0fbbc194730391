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

wxWindow* openScopePane()
{
    JqtFrame* frame = mainFrame();
    if (!frame)
        return nullptr;
    return eMainTreeView::openPane(*frame->getContainer(), theChildrenManager, "Scope2", wxString());
}
