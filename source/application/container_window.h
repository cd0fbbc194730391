#pragma once
// The main window's pane area: the splitter with the panes of the active desktop.
// not built yet: only the pane registration that follows a change of the active desktop.
#include "ui/dock_host.h"

class eGridSplitterWindow;
class eChildrenManager;

class eContainerWindow : public eDockHost {
public:
    eContainerWindow(eGridSplitterWindow* splitter, eChildrenManager& manager) : splitter(splitter), manager(manager) {}

    void hideAllPanes() override;
    void buildDefaultLayout() override;
    void reactivateActivePane() override;

private:
    eGridSplitterWindow* splitter;
    eChildrenManager& manager;
};
