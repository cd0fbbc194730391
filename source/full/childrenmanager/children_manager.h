#pragma once
// The live panes (those of the current desktop), their activation, the fan-out of changes to
// the panes of one or all desktops, the refresh tick, and the keyboard moves between panes.
#include "full/childrenmanager/desktops_file.h"
#include "full/childrenmanager/graph_tab_record.h"
#include "ui/timer_updatable.h"
#include "full/childrenmanager/window_type.h"

#include <wx/event.h>

#include <array>
#include <map>
#include <memory>
#include <vector>

class eContainerPane;
class eContainerWindow;
class eStatusBar;
class eTabWindow;
class wxKeyEvent;
class wxTimer;

class eChildrenManager : public wxEvtHandler {
public:
    // Sees every event of the application first; always -1, so that normal processing goes on.
    int filterEvent(wxEvent& event);

    // Binds the key hook to the desktop tab strip and the status bar and starts the refresh
    // timer (47 ms); shutdown removes every desktop and stops it.
    void initialize(eTabWindow* tabs, eStatusBar* bar);
    void shutdown();
    wxTimer* refreshTimer() const { return timer; }

    // The frame's refresh event: fast panes every tick, the others every third.
    void onRefreshTick();
    int refreshTickCount() const { return tickCount; }
    void setRefreshEnabled(bool on) { refreshEnabled = on; }
    bool isRefreshEnabled() const { return refreshEnabled; }
    void addRefreshListener(eITimerUpdatable* listener);
    void removeRefreshListener(eITimerUpdatable* listener);

    // Live panes.
    void addPane(eContainerPane* pane);
    void clearPanes() { livePanes.clear(); }
    void removePane(eContainerPane* pane);
    // A pane that goes away: out of the live list and out of every layout leaf.
    void forgetPane(eContainerPane* pane);
    const std::vector<eContainerPane*>& panes() const { return livePanes; }
    void hideAllPanes();
    void setActivePane(eContainerPane* pane);
    eContainerPane* findActivePane() const;
    eContainerPane* findPaneByKind(const wxString& kind) const;
    eContainerPane* firstCurrentPane() const;
    void activateNextPane() { cyclePane(+1); }
    void activatePreviousPane() { cyclePane(-1); }
    void reactivateActivePane();

    // The panes of every desktop, each once, in tab and layout order.
    void collectAllPanes(std::vector<eContainerPane*>& list) const;
    void collectCurrentPanes(std::vector<eContainerPane*>& list) const;
    void updateAllPanes(bool force);
    void rebuildAllPanes();
    void rebuildPanesOfItem(int windowType);
    void commitAllPanes();
    void resetAllPanes();
    void notifyUndoRedo();

    // The key hook bound to every live pane, the tab strip and the status bar.
    void onPaneCharHook(wxKeyEvent& event);
    // The pane an arrow enters from the layout node (Up into a y-list: its bottom pane...).
    static eContainerPane* findEdgePane(const eGridSplitterNode* node, int key);

    // The desktops the manager saves and loads: the splitter's layout, the desktop tab strip,
    // the factory for panes a file names, and the layout commands of the main window.
    void setDesktopArea(eGridSplitterLayout* layout, eDesktopTabs* tabs, ePaneFactory factory);
    void setContainerWindow(eContainerWindow* window) { container = window; }
    eContainerWindow* containerWindow() const { return container; }
    // The desktops: the container window's, else those given with setDesktopArea.
    eGridSplitterLayout* layout() const;
    // Empties the live pane list and removes every desktop with its panes.
    void closeAllDesktops();
    // False (reported to the log, the old file kept) when the file cannot be written.
    bool saveDesktops(const wxString& fileName);
    // True when the file was read and held a `desktops` element.
    bool loadDesktops(const wxString& fileName);

    bool isTabHeld() const { return tabHeld; }

    // Channel references of the graph tabs, then of the custom groups 1 to 3: kept where the
    // channel still has its name, or all looked up by name again.
    void resolveChannelReferences();
    void reresolveChannelReferences();

    // The graph log's tabs, in tab order; the list owns the records it holds.
    void addGraphTab(eGraphTabRecord* record);
    void insertGraphTab(eGraphTabRecord* record, size_t index);
    // Takes the record out without deleting it (the caller has it again).
    void removeGraphTab(eGraphTabRecord* record);
    void moveGraphTabLeft(eGraphTabRecord* record);
    void moveGraphTabRight(eGraphTabRecord* record);
    void clearGraphTabs();
    const std::vector<std::unique_ptr<eGraphTabRecord>>& graphTabs() const { return tabs; }

    // The channel simulator's values: channel name to value text, in key order.
    void setSimulatorValue(const wxString& name, const wxString& value) { simulatorValues[name] = value; }
    void removeSimulatorValue(const wxString& name) { simulatorValues.erase(name); }

    // The channels of the variables inspector's custom groups 1, 2 and 3 (index 0 to 2).
    std::array<std::vector<eChannelReference>, 3> customGroupChannels;
    std::map<wxString, wxString> simulatorValues;

private:
    eDesktopsExtras extras();
    void cyclePane(int step);
    void moveGraphTab(eGraphTabRecord* record, int step);
    eContainerPane* neighbourInLayout(eContainerPane* from, int key) const;

    int tickCount = 0;
    bool refreshEnabled = true;
    std::vector<eContainerPane*> livePanes;
    wxTimer* timer = nullptr;
    std::vector<eITimerUpdatable*> refreshListeners;
    bool tabHeld = false;
    bool tabNavigated = false;
    eGridSplitterLayout* desktopLayout = nullptr;
    eDesktopTabs* desktopTabs = nullptr;
    ePaneFactory paneFactory;
    eContainerWindow* container = nullptr;
    std::vector<std::unique_ptr<eGraphTabRecord>> tabs;
};

extern eChildrenManager theChildrenManager;
