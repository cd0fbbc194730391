/*
 * Puts a wxWidgets panel around eGridSplitterLayout, which holds the trees and does the work on
 * them. Many public methods are plain forwards to model; the panel adds painting, mouse handling
 * and the tab callbacks. The mouse handlers share dragging, the press position and dropRecord,
 * which belong together from button press to release or loss of capture. Code that changes a tree
 * through a forward must see to the new layout itself, for instance with relayout().
 */
#pragma once
// The docking area of the main window: one layout tree per desktop tab, the active one shown;
// sashes are dragged to resize panes, captions to move them. It is the desktop strip's controller.
#include "ui/tabs/tabs_controller.h"
#include "ui/wx/gridsplitterwindow/grid_splitter_layout.h"

#include <wx/cursor.h>
#include <wx/panel.h>

class wxStaticText;

// The pane a caption binding belongs to, passed as the binding's user data.
class wxWindowRef2 : public wxObject {
public:
    // Holds a plain pointer, so the pane must stay alive as long as events can arrive through the
    // binding.
    explicit wxWindowRef2(eDockPane* pane) : pane(pane) {}
    eDockPane* pane;
};

// Can be built in one step or in two; either way Create() sets up the model's callbacks, so the
// panel is not usable before it.
class eGridSplitterWindow : public wxNavigationEnabled<wxPanel>, public eTabsController {
public:
    // Needed by the dynamic class macros, which create the object first and leave Create() to the
    // caller.
    eGridSplitterWindow() = default;
    eGridSplitterWindow(wxWindow* parent, wxWindowID id, const wxPoint& position = wxDefaultPosition,
                        const wxSize& size = wxDefaultSize, long style = 0x300, const wxString& name = "gridSplitter");
    ~eGridSplitterWindow() override;
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& position = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0x300, const wxString& name = "gridSplitter");

    // The trees and their operations.
    eGridSplitterLayout& layout() { return model; }
    eGridSplitterDesktop* activeRoot() const { return model.activeRoot; }
    eGridSplitterNode* createPaneNode(eDockPane* pane, int length) { return model.createPaneNode(pane, length); }
    eGridSplitterNode* insertPaneAt(eGridSplitterNode* list, eDockPane* pane, int length)
    {
        return model.insertPaneAt(list, pane, length);
    }
    eGridSplitterNode* insertPaneAtIndex(eGridSplitterNode* list, size_t position, eDockPane* pane, int length)
    {
        return model.insertPaneAtIndex(list, position, pane, length);
    }
    bool insertPane(eGridSplitterNode* target, int zone, eGridSplitterNode* node)
    {
        return model.insertPane(target, zone, node);
    }
    eGridSplitterNode* removeNode(eGridSplitterNode* node, eGridSplitterNode* tracked)
    {
        return model.removeNode(node, tracked);
    }
    // Unlike the forwards around it, this one also calls relayout() after the change.
    void movePane(eGridSplitterNode* leaf, eGridSplitterNode* target, int zone);
    eGridSplitterNode* replaceWindow(eDockPane* oldPane, eDockPane* newPane)
    {
        return model.replaceWindow(oldPane, newPane);
    }
    eGridSplitterNode* findNode(const eDockPane* window) const { return model.findNode(window); }
    bool containsWindow(const eDockPane* window) const { return model.containsWindow(window); }
    eDockPane* findPane(const wxString& typeName, const wxString& itemPath) const
    {
        return model.findPane(typeName, itemPath);
    }
    int getSashWidth() const { return model.getSashWidth(); }
    void setMinimumPaneSize(int pixels) { model.setMinimumPaneSize(pixels); }
    void setDockHost(eDockHost* host) { model.host = host; }

    void relayout();
    void paintLayout(wxDC& dc);
    void addDesktop(eGridSplitterDesktop* desktop) { model.addDesktop(desktop); }
    void removeAllDesktops() { model.removeAllDesktops(); }
    void saveDesktopSettings() { model.saveDesktopSettings(); }
    void activateDesktop(unsigned index) { model.activateDesktop(index); }

    // The desktop tab strip's controller.
    void onTabChanged(unsigned index, eTabData data, bool programmatic) override;
    // Without a dock host nothing restricts new desktops; otherwise the host decides.
    bool canAddTab() override { return !model.host || model.host->mayAddDesktop(); }
    eTabData onTabAdded(unsigned index, wxString& name) override;
    // A duplicate is one more desktop, so the same limit applies.
    bool canDuplicateTab(unsigned, eTabData) override { return canAddTab(); }
    eTabData onTabDuplicated(unsigned index, eTabData data, wxString& name) override;
    void onTabClosed(unsigned index, eTabData data) override;
    void onTabRenamed(unsigned index, eTabData data, const wxString& name, bool firstNaming) override;
    void onAfterTabRename(unsigned index, eTabData data) override;
    void onTabMovedLeft(unsigned index, eTabData data) override;
    void onTabMovedRight(unsigned index, eTabData data) override;

    // Carries out the layout that sash drags ask for through needsRelayout.
    void OnInternalIdle() override;

    // For tests and the main window: the mouse state.
    bool isDragging() const { return dragging != 0; }
    // Null unless a caption drag is under way.
    wxStaticText* getDropIndicator() const { return dropIndicator; }
    const eGridSplitterDrop& getDropRecord() const { return dropRecord; }
    const wxCursor& getSashCursorWE() const { return sashCursorWE; }
    const wxCursor& getSashCursorNS() const { return sashCursorNS; }
    const wxCursor& getMoveCursor() const { return moveCursor; }
    bool needsRelayoutAtIdle() const { return needsRelayout; }

private:
    void init();
    void bindCaptionEvents(eDockPane* pane);
    void paintNode(wxDC& dc, const wxBrush& background, const eGridSplitterNode* node, int sash, int x, int y,
                   int width, int height);
    void onPaint(wxPaintEvent& event);
    void onSize(wxSizeEvent& event);
    void onMouse(wxMouseEvent& event);
    void onCaptureLost(wxMouseCaptureLostEvent& event);
    void onSetCursor(wxSetCursorEvent& event);
    void onCaptionMouse(wxMouseEvent& event);
    void setCursorForKind(int kind);
    void resetCursor();
    void redrawIfHot(bool hot);
    void createDropIndicator(const wxRect& rect);
    void moveDropIndicator(const eGridSplitterDrop& drop);
    void destroyDropIndicator();
    // Depends on the press fields and on model.dragRecord.kind, so it is meaningful only during a
    // sash drag.
    int proposedLength(int x, int y) const;

    eGridSplitterLayout model;
    // Nonzero from the press until release or loss of capture. Whether a sash or a caption is
    // dragged is told by model.dragRecord.kind.
    int dragging = 0;
    int pressX = 0;
    int pressY = 0;
    // The sash offset at the moment of the press. It stays fixed during the drag, so movement is
    // measured from one origin and rounding or clamping does not add up.
    int pressOffset = 0;
    wxCursor sashCursorWE{wxCURSOR_SIZEWE};
    wxCursor sashCursorNS{wxCURSOR_SIZENS};
    wxCursor moveCursor{wxCURSOR_SIZING};
    // The drop place last found during a caption drag; the release of the button acts on it.
    eGridSplitterDrop dropRecord;
    // A child window of this panel, removed through Destroy() and then set to null.
    wxStaticText* dropIndicator = nullptr;
    // Lets many mouse moves share one layout, done at idle time.
    bool needsRelayout = false;

    wxDECLARE_DYNAMIC_CLASS(eGridSplitterWindow);
    wxDECLARE_EVENT_TABLE();
};
