#pragma once
// The frame that holds the desktops: the grid splitter, and the layout commands that add,
// replace and close panes, keep panes of two desktops apart, and follow the focus. The main
// frame is one.
#include "ui/docking/dock_host.h"

#include <wx/frame.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class eChildrenManager;
class eContainerPane;
class eDockPane;
class eGridSplitterLayout;
class eGridSplitterNode;
class eGridSplitterWindow;
class wxWindow;

// The kind and item path the user chose for a new pane; an empty kind is a cancel.
struct ePaneChoice {
    wxString kind;
    wxString path;
};

class eContainerWindow : public wxFrame, public eDockHost {
public:
    using Factory = std::function<eContainerPane*(const wxString& kind, const wxString& path)>;
    using Chooser = std::function<ePaneChoice()>;

    eContainerWindow(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& position = wxDefaultPosition,
                     const wxSize& size = wxDefaultSize, long style = wxDEFAULT_FRAME_STYLE,
                     const wxString& name = wxFrameNameStr);
    ~eContainerWindow() override;

    // The desktops of the splitter; none before createGridSplitter.
    eGridSplitterLayout* layout() const;
    eGridSplitterWindow* getSplitter() const { return splitter; }

    void setPaneFactory(Factory factory) { createPane = std::move(factory); }
    // The pane chooser; until the frame sets one, the default returns nothing.
    void setPaneChooser(Chooser chooser) { choosePane = std::move(chooser); }

    void hideAllPanes() override;
    void buildDefaultLayout() override;
    void reactivateActivePane() override;
    // False, with the user told, when a desktop more would not come back from the desktops file.
    bool mayAddDesktop() override;

    // The pane area of the frame.
    void createGridSplitter();
    // Places the pane area and lays out the current desktop in it.
    void setSplitterRect(const wxRect& rect);
    void clearDesktops();

    // A pane of that kind and path beside target in direction (16 left, 32 right, 64 above,
    // 128 below), or at the end of the current desktop; one already there is only activated.
    eContainerPane* addNewPane(eGridSplitterNode* target, int direction, const wxString& kind, const wxString& path);
    eContainerPane* addNewPaneAtEnd(const wxString& kind, const wxString& path);
    eContainerPane* replacePane(eContainerPane* old, const wxString& kind, const wxString& path);
    // Closes the active pane: the first pane hands the activation on, any other back.
    void onClosePane();
    void addNewPaneInDirection(int arrowKey);
    eContainerPane* addNewPaneFromChooser();
    eContainerPane* replaceActivePane();

    eContainerPane* findPaneInNode(const eGridSplitterNode* node, const wxString& kind, const wxString& path) const;
    eContainerPane* findPaneInCurrentDesktop(const wxString& kind, const wxString& path) const;
    eContainerPane* findPaneInDesktops(const wxString& kind, const wxString& path) const;
    eContainerPane* findOrCreatePane(const wxString& kind, const wxString& path);
    void collectCurrentPanes(std::vector<eContainerPane*>& list) const;
    static eContainerPane* findOwningPane(wxWindow* window);
    void activateOwningPane(wxWindow* window);
    void attachPane(eContainerPane* pane);

    // The key hook (F1 is consumed) and focus events (the owning pane becomes active).
    void onCharHook(wxKeyEvent& event);
    void onChildFocus(wxChildFocusEvent& event);
    void onSetFocus(wxFocusEvent& event);

protected:
    // The desktops; none until createGridSplitter.
    eGridSplitterWindow* splitter = nullptr;

private:
    // Where a new pane goes: at the end of the current desktop, or beside target in direction.
    struct ePlace {
        enum eHow { endOfDesktop, endOfLastRow, newRow, beside } how = endOfDesktop;
        std::vector<size_t> target; // beside: child indexes from the desktop's root
        int direction = 0;          // beside: 16, 32, 64 or 128
    };
    // A pane no desktop holds any more is destroyed; one another desktop holds is hidden.
    void hideOrDestroy(eContainerPane* pane);
    eContainerPane* addPane(eGridSplitterNode* target, int direction, const wxString& kind, const wxString& path,
                            wxString& refusal);
    eContainerPane* replacePaneChecked(eContainerPane* old, const wxString& kind, const wxString& path,
                                       wxString& refusal);
    // Why a desktops file would not keep one pane more of that kind and path ("" when it would);
    // replaced is the pane the new one takes the place of, or none.
    wxString refusalForCounts(const wxString& kind, const wxString& path, const eDockPane* replaced) const;
    // Puts leaf into the tree under root as place says; false (tree unchanged) when it cannot.
    bool placeLeaf(eGridSplitterNode* root, eGridSplitterNode* leaf, const ePlace& place) const;
    // Whether the pane would get its least size there, and every other pane keep its own (or,
    // where a small frame squeezes it already, what it has now): tried on a copy of the tree.
    bool wouldFit(eDockPane& pane, const ePlace& place) const;
    // The first of the places where the pane fits; false when there is none.
    bool findRoom(eDockPane& pane, const std::vector<ePlace>& places, ePlace& found) const;
    // A pane made for a place without room: hidden and kept for the next request.
    void park(eContainerPane* pane);
    // The pane another pane of that kind needed last, or that of a pane without tool bars.
    wxSize expectedLeastSize(const wxString& kind) const;
    void tell(const wxString& text);
    // Every pane of the current desktop with its rectangle and least size, in the trace.
    void tracePaneLayout(const char* reason) const;

    wxRect splitterRect;
    eChildrenManager& manager;
    Factory createPane;
    Chooser choosePane;
    std::map<wxString, wxSize> leastSizes;
    // Panes made for a place that then had no room for them: kept (a caller may hold one)
    // and given again to the next request of their kind and path; destroyed with the desktops.
    // Shared with each pane's destroy handler, which may run after this frame's part is gone.
    std::shared_ptr<std::vector<eContainerPane*>> parked;

    wxDECLARE_EVENT_TABLE();
};
