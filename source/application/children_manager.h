#pragma once
// The live panes and desktops of the full front end.
#include "application/childrenmanager/desktops_file.h"

#include <vector>

class wxEvent;

class eChildrenManager {
public:
    // The global event filter: always -1, so that every event is processed normally.
    int filterEvent(wxEvent& event);
    void rebuildAllPanes();
    void updateAllPanes(bool force);

    // not built yet: the live pane list holds only what the docking area needs.
    void addPane(eDockPane* pane);
    void clearPanes() { livePanes.clear(); }
    void setActivePane(eDockPane* pane);
    const std::vector<eDockPane*>& panes() const { return livePanes; }
    void hideAllPanes();
    void reactivateActivePane();

    // The desktops the manager saves and loads: the splitter's layout, the desktop tab strip
    // and the factory for panes a file names.
    void setDesktopArea(eGridSplitterLayout* layout, eDesktopTabs* tabs, ePaneFactory factory);
    // Empties the live pane list and removes every desktop with its panes.
    void closeAllDesktops();
    void saveDesktops(const wxString& fileName);
    // True when the file was read and held a `desktops` element.
    bool loadDesktops(const wxString& fileName);

private:
    std::vector<eDockPane*> livePanes;
    eGridSplitterLayout* desktopLayout = nullptr;
    eDesktopTabs* desktopTabs = nullptr;
    ePaneFactory paneFactory;
};

extern eChildrenManager theChildrenManager;
