#pragma once
// The main window's pane area: the splitter with the panes of the active desktop.
// not built yet: only the pane registration that follows a change of the active desktop, the
// splitter's creation and its placement.
#include "ui/dock_host.h"

#include <wx/gdicmn.h>

class eGridSplitterWindow;
class eChildrenManager;
class wxWindow;

class eContainerWindow : public eDockHost {
public:
    eContainerWindow(eGridSplitterWindow* splitter, eChildrenManager& manager) : splitter(splitter), manager(manager) {}

    void hideAllPanes() override;
    void buildDefaultLayout() override;
    void reactivateActivePane() override;

    // The pane area of the frame.
    static eGridSplitterWindow* createGridSplitter(wxWindow* frame);
    // Places the pane area and lays out the current desktop in it.
    void setSplitterRect(const wxRect& rect);

private:
    eGridSplitterWindow* splitter;
    eChildrenManager& manager;
};
