#include "application/container_window.h"

#include "application/children_manager.h"
#include "foundation/ui_utilities.h"
#include "ui/wx/gridsplitterwindow/grid_splitter_window.h"

eGridSplitterWindow* eContainerWindow::createGridSplitter(wxWindow* frame)
{
    auto* splitter = new eGridSplitterWindow(frame, wxID_ANY);
    splitter->setMinimumPaneSize(20);
    return splitter;
}

void eContainerWindow::setSplitterRect(const wxRect& rect)
{
    if (!splitter || rect.width <= 0 || rect.height <= 0)
        return;
    splitter->SetSize(rect);
    splitter->relayout();
}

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
