#pragma once
// The frame that holds the desktops: the grid splitter, and the layout commands that add,
// replace and close panes, keep panes of two desktops apart, and follow the focus. The main
// frame is one.
#include "ui/docking/dock_host.h"

#include <wx/frame.h>

#include <functional>
#include <vector>

class eChildrenManager;
class eContainerPane;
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
    // A pane no desktop holds any more is destroyed; one another desktop holds is hidden.
    void hideOrDestroy(eContainerPane* pane);

    wxRect splitterRect;
    eChildrenManager& manager;
    Factory createPane;
    Chooser choosePane;

    wxDECLARE_EVENT_TABLE();
};
