#pragma once
// One graph tab of the graph log: its panels stacked above a 20-pixel time axis, separators the
// user drags, the sample store's overlays and a context menu per panel.
#include <wx/dc.h>
#include <wx/event.h>
#include <wx/gdicmn.h>

#include <cstdint>
#include <vector>

class eGraphContainer;
class eGraphPanelList;

// Menu ids of a panel's context menu.
enum eLogDrawerMenu : int {
    drawerMenuRemove = 8347,
    drawerMenuChange = 8348,
    drawerMenuAdd = 8349,
    drawerMenuProperties = 8350,
    drawerMenuMoveUp = 25109,
    drawerMenuMoveDown = 25110,
    drawerMenuFrequency500 = 24991,  // .. 24997 "1 Hz": code = id - 24991
    drawerMenuFrequency1 = 24997,
    drawerMenuFrequencyClear = 5038,
};

class eLogDrawer {
public:
    eLogDrawer(eGraphContainer* container, eGraphPanelList* list);
    // The copy shows a clone of the list (the caller registers it).
    eLogDrawer(const eLogDrawer& other, eGraphPanelList* clone);
    virtual ~eLogDrawer() = default;

    void paint(wxDC& dc);
    wxRect getGraphArea() const;
    void onMouse(wxMouseEvent& event);
    void showContextMenu(wxMouseEvent& event);
    // The panel showing the code; when none does a panel is appended for it (then -1).
    int showChannel(uint16_t code);

    // The panel and half under a point (-1 and 2 over a separator or nothing); on an empty graph
    // panel 0, upper half, anywhere in the graph area.
    void hitTest(const wxPoint& point);
    void onMenuCommand(int id);
    void layoutSeparators();
    std::vector<wxRect> panelRects() const;
    void paintTimeAxis(wxDC& dc, int64_t firstTick, double zoom);

    eGraphPanelList* graphList() const { return list; }
    const std::vector<wxRect>& getSeparators() const { return separators; }
    int getMenuPanel() const { return menuPanel; }
    int getMenuHalf() const { return menuHalf; }
    int getDraggedSeparator() const { return draggedSeparator; }
    // The last menu built (for its enabled states), kept until the next.
    struct eMenuState {
        bool change = false, remove = false, moveUp = false, moveDown = false, frequency = false, properties = false;
    };
    const eMenuState& lastMenu() const { return menuState; }

private:
    void setLogFrequency(int code);
    void paintGraphs(wxDC& dc, int64_t firstTick);
    void paintDiagnostics(wxDC& dc);

    eGraphContainer* container;
    int draggedSeparator = -1;
    int menuPanel = -1;
    int menuHalf = 2;
    std::vector<wxRect> separators;
    eGraphPanelList* list;
    eMenuState menuState;
};
