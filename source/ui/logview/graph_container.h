#pragma once
// The graph area of the graph log: shows the selected graph tab through its drawer, keeps the
// time cursor and the selection, maps the pane's zoom and scroll position onto the log, pans
// with the middle button and answers the tab strip as its controller.
#include "model/logview/graph_view.h"
#include "ui/tabs/tabs_controller.h"

#include <wx/window.h>

#include <memory>
#include <vector>

class eGraphLogHost;
class eGraphPanelList;
class eLogDrawer;
class eTabWindow;
class wxMenu;

class eGraphContainer : public wxWindow, public eTabsController {
public:
    eGraphContainer(wxWindow* parent, eGraphLogHost& host);
    ~eGraphContainer() override;

    void setTabWindow(eTabWindow* tabs) { tabWindow = tabs; }
    eGraphLogHost& host() const { return owner; }

    // Queries (each builds the tabs first when needed).
    std::shared_ptr<eLogDrawer> getActiveDrawer();
    int64_t getFirstVisibleTick();
    double tickAtX(double x);
    double getCursorTick();
    int getCursorX();
    int plotWidth() const;
    eGraphView view() const;

    // View commands; each hands the new position (and zoom) to the host.
    void zoomBy(bool aroundMouse, bool absolute, double factor);
    void moveCursorBy(int steps);
    bool zoomToSelection();
    void showDuration(double units);
    void selectTabByName(const wxString& name);
    // False when the file could not be written.
    bool exportPng(const wxString& path);
    void rebuildTabs();

    void drawSelection(wxDC& dc, const wxRect& area, int64_t firstTick, double zoom);
    void drawCursorLine(wxDC& dc, const wxRect& area);
    void paintContents(wxDC& dc);
    double getLastPaintSeconds() const { return lastPaintSeconds; }
    // The chosen id of a drawer's menu, or wxID_NONE.
    int popupMenu(wxMenu& menu);

    void updateReadouts();
    bool hasSelection() const { return selectionActive; }
    double getSelectionStart() const { return selectionStart; }
    double getSelectionEnd() const { return selectionEnd; }
    bool isMouseInside() const { return mouseInside; }

    // The tab strip's questions.
    // As many tabs as a desktops file reads back: one more would be lost at the next start.
    static constexpr size_t maximumTabs = 20;

    void onTabChanged(unsigned index, eTabData data, bool programmatic) override;
    bool canAddTab() override;
    eTabData onTabAdded(unsigned index, wxString& name) override;
    bool canDuplicateTab(unsigned, eTabData) override { return canAddTab(); }
    eTabData onTabDuplicated(unsigned index, eTabData data, wxString& name) override;
    void onTabClosed(unsigned index, eTabData data) override;
    void onTabRenamed(unsigned index, eTabData data, const wxString& name, bool programmatic) override;
    void onAfterTabRename(unsigned index, eTabData data) override;
    void onTabMovedLeft(unsigned index, eTabData data) override;
    void onTabMovedRight(unsigned index, eTabData data) override;

private:
    void ensureBuilt();
    void onPaint(wxPaintEvent& event);
    void onMouse(wxMouseEvent& event);
    void onMotionLeftOver(wxMouseEvent& event);
    void mouseMotion(wxMouseEvent& event);
    void applyView(const eGraphView& v, bool zoomChanged);
    bool listsChanged() const;

    eGraphLogHost& owner;
    eTabWindow* tabWindow = nullptr;
    std::shared_ptr<eLogDrawer> activeDrawer;
    bool selecting = false;
    bool selectionActive = false;
    double selectionStart = 0;
    double selectionEnd = 0;
    double cursorTick = -999999;
    int cursorX = -2147483647 - 1;
    int panMouseX = 0;
    int panMouseY = 0;
    bool mouseInside = false;
    bool needsRebuild = true;
    wxString activeTabName;
    double lastPaintSeconds = 0;
    std::vector<std::shared_ptr<eLogDrawer>> drawers;  // one per tab, in tab order
    std::vector<std::unique_ptr<eGraphPanelList>> closedLists;

    wxDECLARE_EVENT_TABLE();
};
