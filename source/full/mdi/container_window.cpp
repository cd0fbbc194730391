#include "full/mdi/container_window.h"

#include "full/childrenmanager/children_manager.h"
#include "full/childrenmanager/desktops_file.h"
#include "full/mdi/container_pane.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "foundation/trace.h"
#include "foundation/ui_utilities.h"
#include "ui/wx/gridsplitterwindow/grid_splitter_window.h"

#include <wx/app.h>
#include <wx/wupdlock.h>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace {

int directionOfKey(int key)
{
    switch (key) {
    case WXK_LEFT: return dropLeft;
    case WXK_RIGHT: return dropRight;
    case WXK_UP: return dropTop;
    case WXK_DOWN: return dropBottom;
    default: return 0;
    }
}

// The mean weight of the list's children other than skip, rounded up: a new pane's fair share.
int meanWeight(const eGridSplitterNode* list, const eGridSplitterNode* skip)
{
    long long sum = 0, count = 0;
    for (const eGridSplitterNode* child : list->children)
        if (child != skip) {
            sum += std::max(child->weight, 0);
            ++count;
        }
    return count > 0 && sum > 0 ? int(std::min<long long>((sum + count - 1) / count, INT32_MAX)) : 200;
}

void countPanes(const eGridSplitterNode* node, std::vector<const eDockPane*>& seen)
{
    if (node->window && node->children.empty()) {
        if (std::find(seen.begin(), seen.end(), node->window) == seen.end())
            seen.push_back(node->window);
        return;
    }
    for (const eGridSplitterNode* child : node->children)
        countPanes(child, seen);
}

} // namespace

wxBEGIN_EVENT_TABLE(eContainerWindow, wxFrame)
    EVT_CHAR_HOOK(eContainerWindow::onCharHook)
    EVT_CHILD_FOCUS(eContainerWindow::onChildFocus)
    EVT_SET_FOCUS(eContainerWindow::onSetFocus)
wxEND_EVENT_TABLE()

eContainerWindow::eContainerWindow(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& position,
                                   const wxSize& size, long style, const wxString& name)
    : wxFrame(parent, id, title, position, size, style, name), manager(theChildrenManager),
      choosePane([] { return ePaneChoice(); })
{
    manager.setContainerWindow(this);
}

eContainerWindow::~eContainerWindow()
{
    // The splitter goes with the frame's children, after this.
    if (splitter)
        splitter->setDockHost(nullptr);
    if (manager.containerWindow() == this)
        manager.setContainerWindow(nullptr);
}

eGridSplitterLayout* eContainerWindow::layout() const { return splitter ? &splitter->layout() : nullptr; }

void eContainerWindow::createGridSplitter()
{
    splitter = new eGridSplitterWindow(this, wxID_ANY);
    splitter->setDockHost(this);
    splitter->setMinimumPaneSize(20);
    splitter->SetBackgroundColour(wxColour(128, 128, 128));
}

void eContainerWindow::setSplitterRect(const wxRect& rect)
{
    splitterRect = rect;
    if (!splitter || rect.width <= 0 || rect.height <= 0)
        return;
    splitter->SetSize(rect);
    splitter->relayout();
    tracePaneLayout("size");
}

void eContainerWindow::clearDesktops()
{
    if (splitter)
        splitter->removeAllDesktops();
}

void eContainerWindow::hideAllPanes() { manager.hideAllPanes(); }

void eContainerWindow::reactivateActivePane() { manager.reactivateActivePane(); }

void eContainerWindow::buildDefaultLayout()
{
    manager.clearPanes();
    splitter->relayout();
    std::vector<eContainerPane*> panes;
    collectCurrentPanes(panes);
    // Panes made for other desktops (a desktops file names them all) stay out of sight.
    std::vector<eContainerPane*> all;
    manager.collectAllPanes(all);
    for (eContainerPane* pane : all)
        if (std::find(panes.begin(), panes.end(), pane) == panes.end())
            pane->Show(false);
    for (eContainerPane* pane : panes) {
        pane->Show(true);
        manager.addPane(pane);
    }
    if (!panes.empty())
        manager.setActivePane(panes.front());
    Refresh();
}

eContainerPane* eContainerWindow::findPaneInNode(const eGridSplitterNode* node, const wxString& kind,
                                                 const wxString& path) const
{
    if (!node)
        return nullptr;
    if (node->children.empty()) {
        auto* pane = dynamic_cast<eContainerPane*>(node->window);
        return pane && pane->windowTypeName() == kind && pane->itemPath() == path ? pane : nullptr;
    }
    for (const eGridSplitterNode* child : node->children)
        if (eContainerPane* pane = findPaneInNode(child, kind, path))
            return pane;
    return nullptr;
}

eContainerPane* eContainerWindow::findPaneInCurrentDesktop(const wxString& kind, const wxString& path) const
{
    return findPaneInNode(splitter->activeRoot(), kind, path);
}

eContainerPane* eContainerWindow::findPaneInDesktops(const wxString& kind, const wxString& path) const
{
    for (const eGridSplitterDesktop* desktop : splitter->layout().desktops)
        if (eContainerPane* pane = findPaneInNode(desktop, kind, path))
            return pane;
    return nullptr;
}

eContainerPane* eContainerWindow::findOrCreatePane(const wxString& kind, const wxString& path)
{
    if (eContainerPane* pane = findPaneInDesktops(kind, path))
        return pane;
    return createPane ? createPane(kind, path) : nullptr;
}

void eContainerWindow::collectCurrentPanes(std::vector<eContainerPane*>& list) const
{
    manager.collectCurrentPanes(list);
}

eContainerPane* eContainerWindow::findOwningPane(wxWindow* window)
{
    for (; window; window = window->GetParent())
        if (auto* pane = dynamic_cast<eContainerPane*>(window))
            return pane;
    return nullptr;
}

void eContainerWindow::activateOwningPane(wxWindow* window)
{
    eContainerPane* pane = findOwningPane(window);
    if (!pane)
        return;
    pane->setFocusTarget(window);
    manager.setActivePane(pane);
}

void eContainerWindow::attachPane(eContainerPane* pane)
{
    splitter->SetFocus();
    manager.addPane(pane);
    pane->Layout();
    pane->SetFocus();
    manager.setActivePane(pane);
    pane->Show(true);
}

eContainerPane* eContainerWindow::addNewPane(eGridSplitterNode* target, int direction, const wxString& kind,
                                             const wxString& path)
{
    wxWindowUpdateLocker freeze(this);
    if (eContainerPane* existing = findPaneInCurrentDesktop(kind, path)) {
        manager.setActivePane(existing);
        return existing;
    }
    if (!target || !mayAddPane(kind, path))
        return nullptr;
    eContainerPane* pane = findOrCreatePane(kind, path);
    if (!pane)
        return nullptr;
    eGridSplitterNode* leaf = splitter->createPaneNode(pane, 200);
    if (!splitter->insertPane(target, direction, leaf)) {
        delete leaf;
        hideOrDestroy(pane);
        return nullptr;
    }
    // Beside its siblings the new pane takes their mean share; a split cell halves.
    if (leaf->parent && leaf->parent != target)
        leaf->weight = meanWeight(leaf->parent, leaf);
    if (!panesFit()) {
        // The user chose the place: the pane goes nowhere else.
        splitter->removeNode(leaf, nullptr);
        refuseForRoom(leaf, pane);
        return nullptr;
    }
    splitter->relayout();
    attachPane(pane);
    tracePaneLayout("add");
    return pane;
}

eContainerPane* eContainerWindow::addNewPaneAtEnd(const wxString& kind, const wxString& path)
{
    wxWindowUpdateLocker freeze(this);
    if (eContainerPane* existing = findPaneInCurrentDesktop(kind, path)) {
        manager.setActivePane(existing);
        return existing;
    }
    eGridSplitterDesktop* root = splitter->activeRoot();
    if (!root || !mayAddPane(kind, path))
        return nullptr;
    eContainerPane* pane = findOrCreatePane(kind, path);
    if (!pane)
        return nullptr;
    // The new pane takes the mean of its neighbours' weights: the fixed 200 beside the small
    // weights a desktops file holds ("p" 1 and 3 in the default desktop) crushed them to strips.
    const int share = meanWeight(root, nullptr);
    eGridSplitterNode* leaf = splitter->insertPaneAtIndex(root, root->children.size(), pane, 200);
    leaf->weight = share;
    if (!panesFit()) {
        // No room at the end of the row: below the desktop's panes, or nowhere.
        splitter->removeNode(leaf, nullptr);
        if (!placeInNewRow(leaf)) {
            refuseForRoom(leaf, pane);
            return nullptr;
        }
    }
    splitter->relayout();
    attachPane(pane);
    tracePaneLayout("add");
    return pane;
}

bool eContainerWindow::mayAddPane(const wxString& kind, const wxString& path)
{
    const eGridSplitterDesktop* root = splitter->activeRoot();
    if (!root)
        return false;
    wxString refusal;
    std::vector<const eDockPane*> here, all;
    countPanes(root, here);
    for (const eGridSplitterDesktop* desktop : splitter->layout().desktops)
        countPanes(desktop, all);
    if (here.size() >= eDesktopsBounds::panesPerDesktop)
        refusal = wxString::Format("This desktop holds %zu panes, as many as a desktop keeps. Close a pane or add "
                                   "the new one on another desktop.",
                                   eDesktopsBounds::panesPerDesktop);
    else if (!findPaneInDesktops(kind, path) && all.size() >= eDesktopsBounds::panes)
        refusal = wxString::Format("The desktops hold %zu panes, as many as they keep together. Close a pane "
                                   "first.",
                                   eDesktopsBounds::panes);
    else if (path.length() > eDesktopsBounds::pathLength)
        refusal = "The item's path is too long to be kept with the desktops.";
    if (refusal.empty())
        return true;
    tellRefusal(refusal);
    return false;
}

bool eContainerWindow::mayAddDesktop()
{
    if (!splitter || splitter->layout().desktops.size() < eDesktopsBounds::desktops)
        return true;
    const wxString refusal = wxString::Format(
        "There are %zu desktops, as many as are kept. Close a desktop before adding another.",
        eDesktopsBounds::desktops);
    tellRefusal(refusal);
    return false;
}

bool eContainerWindow::panesFit() const
{
    const eGridSplitterDesktop* root = splitter->activeRoot();
    const wxSize area = splitter->GetClientSize();
    // Before the frame has its size nothing can be judged: the layout shares what comes.
    if (!root || area.x <= 0 || area.y <= 0)
        return true;
    int width = 0, height = 0;
    root->minimumSize(splitter->getSashWidth(), 0, width, height);
    return width <= area.x && height <= area.y;
}

bool eContainerWindow::placeInNewRow(eGridSplitterNode* leaf)
{
    eGridSplitterDesktop* root = splitter->activeRoot();
    // The desktop's root is always a row (the file stores no orientation for it): rows are
    // the children of a column that is its only child.
    eGridSplitterNode* rows = nullptr;
    eGridSplitterNode* oldRow = nullptr;
    if (root->children.size() == 1 && !root->children.front()->window && !root->children.front()->horizontal) {
        rows = root->children.front();
    } else {
        rows = new eGridSplitterNode(root);
        rows->horizontal = false;
        rows->weight = 1;
        oldRow = new eGridSplitterNode(rows);
        oldRow->horizontal = true;
        oldRow->weight = 1;
        oldRow->children = std::move(root->children);
        root->children.clear();
        for (eGridSplitterNode* child : oldRow->children)
            child->parent = oldRow;
        rows->children.push_back(oldRow);
        root->children.push_back(rows);
    }
    leaf->weight = meanWeight(rows, nullptr);
    leaf->parent = rows;
    rows->children.push_back(leaf);
    if (panesFit())
        return true;
    rows->children.pop_back();
    leaf->parent = nullptr;
    if (oldRow) {
        root->children = std::move(oldRow->children);
        oldRow->children.clear();
        for (eGridSplitterNode* child : root->children)
            child->parent = root;
        rows->children.clear();
        delete oldRow;
        delete rows;
    }
    return false;
}

void eContainerWindow::refuseForRoom(eGridSplitterNode* leaf, eContainerPane* pane)
{
    delete leaf;
    hideOrDestroy(pane);
    splitter->relayout();
    tellRefusal("There is no room for another pane on this desktop: every pane needs its least size. Close a "
                "pane, make the window larger or add the pane on another desktop.");
}

void eContainerWindow::tellRefusal(const wxString& refusal)
{
    tracePrintf("refused: %s\n", (const char*)refusal.utf8_str());
    // Once the command has ended and the frame is thawed again.
    CallAfter([this, refusal] { thePrompt().messageBox(refusal, productTitle, wxOK | wxICON_INFORMATION, this); });
}

void eContainerWindow::tracePaneLayout(const char* reason) const
{
    std::vector<eContainerPane*> panes;
    collectCurrentPanes(panes);
    const wxSize area = splitter->GetClientSize();
    const wxPoint origin = splitter->GetScreenPosition();
    wxString line = wxString::Format("pane layout (%s) %dx%d at %d,%d:", reason, area.x, area.y, origin.x, origin.y);
    for (const eContainerPane* pane : panes) {
        const wxRect rect = pane->GetRect();
        const wxSize least = pane->minimumPaneSize();
        line += wxString::Format(" %s %d,%d %dx%d/%dx%d;", pane->windowTypeName(), rect.x, rect.y, rect.width,
                                 rect.height, least.x, least.y);
    }
    tracePrintf("%s\n", (const char*)line.utf8_str());
}

eContainerPane* eContainerWindow::replacePane(eContainerPane* old, const wxString& kind, const wxString& path)
{
    wxWindowUpdateLocker freeze(this);
    if (eContainerPane* existing = findPaneInCurrentDesktop(kind, path)) {
        manager.setActivePane(existing);
        return existing;
    }
    if (!old || !splitter->findNode(old))
        return nullptr;
    eContainerPane* pane = findOrCreatePane(kind, path);
    if (!pane)
        return nullptr;
    splitter->replaceWindow(old, pane);
    if (!panesFit()) {
        splitter->replaceWindow(pane, old);
        hideOrDestroy(pane);
        tellRefusal("There is no room for that pane here: every pane needs its least size. Close a pane, make "
                    "the window larger or add the pane on another desktop.");
        return nullptr;
    }
    manager.removePane(old);
    hideOrDestroy(old);
    splitter->relayout();
    attachPane(pane);
    tracePaneLayout("replace");
    return pane;
}

void eContainerWindow::hideOrDestroy(eContainerPane* pane)
{
    if (splitter->containsWindow(pane))
        pane->Show(false);
    else
        pane->Destroy();
}

void eContainerWindow::onClosePane()
{
    {
        wxWindowUpdateLocker freeze(this);
        eContainerPane* active = manager.findActivePane();
        eContainerPane* first = manager.firstCurrentPane();
        if (active) {
            if (active == first)
                manager.activateNextPane();
            else
                manager.activatePreviousPane();
            if (eGridSplitterNode* leaf = splitter->findNode(active)) {
                splitter->removeNode(leaf, nullptr);
                delete leaf;
            }
            manager.removePane(active);
            hideOrDestroy(active);
            splitter->relayout();
            tracePaneLayout("close");
        } else if (first) {
            manager.setActivePane(first);
        }
    }
    if (wxTheApp)
        wxTheApp->ProcessIdle();
}

void eContainerWindow::addNewPaneInDirection(int arrowKey)
{
    const int direction = directionOfKey(arrowKey);
    if (!direction)
        return;
    eContainerPane* target = manager.findActivePane();
    if (!target)
        target = manager.firstCurrentPane();
    if (target) {
        eGridSplitterNode* node = splitter->findNode(target);
        const ePaneChoice choice = choosePane();
        if (node && !choice.kind.empty())
            addNewPane(node, direction, choice.kind, choice.path);
        return;
    }
    const ePaneChoice choice = choosePane();
    if (!choice.kind.empty())
        addNewPaneAtEnd(choice.kind, choice.path);
}

eContainerPane* eContainerWindow::addNewPaneFromChooser()
{
    const ePaneChoice choice = choosePane();
    return choice.kind.empty() ? nullptr : addNewPaneAtEnd(choice.kind, choice.path);
}

eContainerPane* eContainerWindow::replaceActivePane()
{
    eContainerPane* active = manager.findActivePane();
    if (!active)
        return nullptr;
    const ePaneChoice choice = choosePane();
    return choice.kind.empty() ? nullptr : replacePane(active, choice.kind, choice.path);
}

void eContainerWindow::onCharHook(wxKeyEvent& event)
{
    // Help is not built: F1 reaches no control.
    if (event.GetKeyCode() == WXK_F1)
        return;
    event.Skip();
}

void eContainerWindow::onChildFocus(wxChildFocusEvent& event)
{
    activateOwningPane(event.GetWindow());
    event.Skip();
}

void eContainerWindow::onSetFocus(wxFocusEvent& event)
{
    activateOwningPane(dynamic_cast<wxWindow*>(event.GetEventObject()));
    event.Skip();
}
