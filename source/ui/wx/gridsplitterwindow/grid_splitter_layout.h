#pragma once
// The desktops of the docking area and every operation on their trees, with no window: the
// splitter window runs its operations of the same names through this class.
#include "ui/docking/dock_host.h"
#include "ui/wx/gridsplitterwindow/grid_splitter_node.h"

#include <cstdint>
#include <functional>
#include <vector>

enum eDropZone : int { dropLeft = 16, dropRight = 32, dropTop = 64, dropBottom = 128, dropNone = 240 };

enum eHitKind : int { hitNone = 0, hitSashY = 1, hitSashX = 2, hitCaption = 3 };

struct eGridSplitterHit {
    int kind = hitNone;
    eGridSplitterNode* node = nullptr;
    int offset = 0;
    int x = 0;
    int y = 0;
};

struct eGridSplitterDrop {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    eGridSplitterNode* target = nullptr;
    int zone = dropNone;
};

class eGridSplitterLayout {
public:
    static constexpr int sashWidth = 4;
    static constexpr int captionStrip = 16;

    eGridSplitterLayout() = default;
    eGridSplitterLayout(const eGridSplitterLayout&) = delete;
    eGridSplitterLayout& operator=(const eGridSplitterLayout&) = delete;
    ~eGridSplitterLayout();

    std::vector<eGridSplitterDesktop*> desktops; // owned, in tab order
    eGridSplitterDesktop* activeRoot = nullptr;
    int activeIndex = -1;
    int minPaneSize = 0;
    // What the last press hit; during a sash drag its offset is the last applied length.
    eGridSplitterHit dragRecord;
    // How many child windows the splitter has (insertPane divides by it).
    std::function<unsigned()> childWindowCount;
    // The main window's pane management, told when the active desktop changes (may be none).
    eDockHost* host = nullptr;
    // Called for every pane that enters a leaf (the window binds its caption).
    std::function<void(eDockPane*)> paneEntered;

    int getSashWidth() const { return sashWidth; }
    void setMinimumPaneSize(int pixels) { minPaneSize = pixels; }

    eGridSplitterNode* createPaneNode(eDockPane* pane, int length);
    eGridSplitterNode* insertPaneAt(eGridSplitterNode* list, eDockPane* pane, int length);
    eGridSplitterNode* insertPaneAtIndex(eGridSplitterNode* list, size_t position, eDockPane* pane, int length);
    eGridSplitterNode* appendChild(eGridSplitterNode* list, int length);
    eGridSplitterNode* insertChildAt(eGridSplitterNode* list, size_t position, int length);
    void removeChild(eGridSplitterNode* node, eGridSplitterNode* child);
    void eraseAt(eGridSplitterNode* node, size_t position);
    // False (nothing changed) for a zone other than the four sides or no target.
    bool insertPane(eGridSplitterNode* target, int zone, eGridSplitterNode* node);
    eGridSplitterNode* removeNode(eGridSplitterNode* node, eGridSplitterNode* tracked);
    void movePane(eGridSplitterNode* leaf, eGridSplitterNode* target, int zone);
    eGridSplitterNode* replaceWindow(eDockPane* oldPane, eDockPane* newPane);
    eGridSplitterNode* findNode(const eDockPane* window) const;
    bool containsWindow(const eDockPane* window) const;
    eDockPane* findPane(const wxString& typeName, const wxString& itemPath) const;

    void layoutNode(eGridSplitterNode* node, int sash, int x, int y, int width, int height);
    // Lays out the active tree in (0, 0, width, height).
    void layout(int width, int height);

    bool hitTest(eGridSplitterHit& result, int x, int y) const;
    bool hitTestDrop(eGridSplitterDrop& drop, eGridSplitterNode* node, int sash, int x, int y, int nx, int ny) const;
    bool startDropHitTest(eGridSplitterDrop& drop, int x, int y) const;
    // The drop record at the start of a pane drag: the leaf's whole pane, no zone.
    static eGridSplitterDrop dropOnItself(eGridSplitterNode* leaf);
    int clampSashSize(int proposed);
    void applySashDrag(int newLength);
    bool columnAt(int x, int y, int& column, int& row) const;

    // Desktops.
    void addDesktop(eGridSplitterDesktop* desktop) { desktops.push_back(desktop); }
    eGridSplitterDesktop* addEmptyDesktop(size_t index, const wxString& name);
    eGridSplitterDesktop* duplicateDesktop(size_t source, const wxString& name);
    // Takes the desktop out, destroys the panes no other desktop holds, deletes it.
    void closeDesktop(size_t index);
    void removeAllDesktops();
    void swapDesktops(size_t a, size_t b);
    void saveDesktopSettings();
    // Leaves the active desktop (its panes store their settings, all panes are hidden) and
    // enters the one at index.
    void activateDesktop(size_t index);
    // Whether node is part of the active tree.
    bool inActiveTree(const eGridSplitterNode* node) const;
    void dumpActive() const;

private:
    bool hitTestNode(eGridSplitterHit& result, const eGridSplitterNode* node, int x, int y, int nx, int ny) const;
    static void freeDesktop(eGridSplitterDesktop* desktop);
};
