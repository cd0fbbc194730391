#include "application/container_window.h"

#include "application/children_manager.h"
#include "foundation/ui_utilities.h"
#include "ui/wx/gridsplitterwindow/grid_splitter_window.h"

void eContainerWindow::hideAllPanes() { manager.hideAllPanes(); }

void eContainerWindow::reactivateActivePane() { manager.reactivateActivePane(); }

void eContainerWindow::buildDefaultLayout()
{
    manager.clearPanes();
    splitter->relayout();
    if (!splitter->activeRoot())
        return;
    std::vector<eDockPane*> panes;
    splitter->activeRoot()->collectWindows(panes);
    for (eDockPane* pane : panes) {
        pane->showPane(true);
        manager.addPane(pane);
    }
    if (!panes.empty())
        manager.setActivePane(panes.front());
    if (theMainFrame)
        theMainFrame->Refresh();
}
