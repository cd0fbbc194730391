#pragma once
// The live panes and desktops of the full front end.
#include "application/childrenmanager/desktops_file.h"

#include <vector>

class eStatusBar;
class eTabWindow;
class wxEvent;
class wxTimer;

class eChildrenManager {
public:
    // The global event filter: always -1, so that every event is processed normally.
    int filterEvent(wxEvent& event);

    // Starts the refresh timer (47 ms) that has the main frame queue one refresh event while
    // none is pending; shutdown stops it and removes every desktop. not built yet: the pane
    // key hook on the tab strip and the status bar.
    void initialize(eTabWindow* tabs, eStatusBar* bar);
    void shutdown();
    wxTimer* refreshTimer() const { return timer; }
    // The frame's refresh event. not built yet: the panes' own refresh; the ticks are counted.
    void onRefreshTick() { ++ticks; }
    int refreshTickCount() const { return ticks; }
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
    wxTimer* timer = nullptr;
    int ticks = 0;
};

extern eChildrenManager theChildrenManager;
