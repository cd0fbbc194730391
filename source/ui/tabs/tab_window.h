#pragma once
// Folder tabs/: the tab strip, its tabs and the controller interface it reports to.
// A thin painted strip of named tabs, one selected; every change goes to its controller.
#include "ui/tabs/tabs_controller.h"

#include <wx/window.h>

#include <vector>

class eTab;
class wxMenu;

enum eTabCommand : int {
    tabRenameId = 8290,
    tabNewId = 8291,
    tabDeleteId = 8292,
    tabDuplicateId = 8293,
    tabMoveLeftId = 8294,
    tabMoveRightId = 8295,
};

// Tabs a strip takes before New and Duplicate are disabled, unless its owner says otherwise.
constexpr unsigned tabStripTabLimit = 20;

class eTabWindow : public wxWindow {
public:
    eTabWindow(wxWindow* parent, eTabsController* controller, const wxString& namePrefix, bool vertical,
               const wxPoint& position = wxDefaultPosition);

    eTab* addTab(const wxString& name, eTabData data, bool select);
    void removeAllTabs();
    unsigned getSelectedIndex() const;
    void selectTabAt(unsigned index, bool programmatic);
    void selectTab(eTab* tab, bool programmatic);
    void setHighlightedIndex(int index);
    eTab* newTab();
    void duplicateTab(eTab* tab);
    void deleteTab(eTab* tab);
    void moveTabLeft(eTab* tab);
    void moveTabRight(eTab* tab);
    void commitAllRenames();
    // Places the tabs one after the other; called when tabs come, go, move or change size,
    // never from a paint.
    void layoutTabs();
    bool hasTabNamed(const wxString& name) const;
    unsigned indexOfTab(const eTab* tab) const;
    size_t findTab(const eTab* tab) const { return indexOfTab(tab); }
    bool isVertical() const { return vertical == 1; }
    wxString makeUniqueName(const wxString& base, unsigned minimum) const;
    // The strip's own menu (New only).
    wxMenu* buildMenu();

    const std::vector<eTab*>& getTabs() const { return tabs; }
    eTab* getSelectedTab() const { return selected; }
    eTabsController* getController() const { return controller; }
    const wxString& getNamePrefix() const { return namePrefix; }
    int getHighlightedIndex() const { return highlighted; }
    void setRenaming(bool flag) { renaming = flag; }
    bool isRenaming() const { return renaming; }

    unsigned maxTabs = tabStripTabLimit;

    // Paints of the strip and its tabs since it was made: an idle strip adds none.
    size_t paintCount() const { return paints; }
    void countPaint() { ++paints; }

private:
    void onPaint(wxPaintEvent& event);
    void onMouse(wxMouseEvent& event);
    void onMenu(wxCommandEvent& event);
    eTab* createTab(const wxString& name, bool renamePending);

    std::vector<eTab*> tabs;
    eTab* selected = nullptr;
    eTabsController* controller;
    int vertical;
    wxString namePrefix;
    bool renaming = false;
    int highlighted = -1;
    size_t paints = 0;

    wxDECLARE_EVENT_TABLE();
};
