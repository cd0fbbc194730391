// The project tree inside the full front end as start-up builds it: the element commands'
// refresh reaches the tree and the log group panes through the views the frame installs.
#include "full/childrenmanager/children_manager.h"
#include "full/projecttree/project_tree_window.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/custom_adapter.h"
#include "model/projectitems/operation_commands.h"
#include "support/trace_capture.h"
#include "support/ui/full_front_end.h"
#include "ui/wx/treelistctrl/tree_list_ctrl2.h"

#include <string>

namespace {

TEST_F(eFullFrontEnd, elementRefreshReachesTheTreeAndTheLogGroupPanes)
{
    start();
    frame->loadDesktops();
    eTestEnv::pumpEvents(50);
    ASSERT_NE(g_projectTreeWindow, nullptr);
    wxTreeListCtrl2* tree = g_projectTreeWindow->getTree();
    eCustomAdapter* functions = g_adapterManager.adapters[functionKind];
    ASSERT_TRUE(functions && functions->present);
    const int32_t i = functions->appendItem("f_front", 0);
    ASSERT_GE(i, 0);
    EXPECT_FALSE(tree->FindItem(tree->GetRootItem(), "f_front").IsOk());

    eTraceCapture trace;
    eFunctionUndoObj refresh(0);
    refresh.redo();
    EXPECT_TRUE(tree->FindItem(tree->GetRootItem(), "f_front").IsOk());
    EXPECT_NE(trace.text().find("eProjectTreeWindow::refreshLogGroupWindows() took"), std::string::npos);

    // Closed, the frame takes its views along.
    frame->Close(true);
    eTestEnv::pumpEvents(50);
    EXPECT_FALSE(static_cast<bool>(g_operationViews.refreshProjectTree));
    EXPECT_FALSE(static_cast<bool>(g_operationViews.refreshLogGroupWindows));
}

} // namespace
