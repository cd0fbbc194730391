#include "full/mdi/container_window.h"

#include "full/childrenmanager/children_manager.h"
#include "full/mdi/container_pane.h"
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
    eContainerPane* pane = findOrCreatePane(kind, path);
    if (!pane || !target)
        return nullptr;
    eGridSplitterNode* leaf = splitter->createPaneNode(pane, 200);
    if (!splitter->insertPane(target, direction, leaf)) {
        delete leaf;
        hideOrDestroy(pane);
        return nullptr;
    }
    splitter->relayout();
    attachPane(pane);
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
    if (!root)
        return nullptr;
    eContainerPane* pane = findOrCreatePane(kind, path);
    if (!pane)
        return nullptr;
    // The new pane takes the mean of its neighbours' weights: the fixed 200 beside the small
    // weights a desktops file holds ("p" 1 and 3 in the default desktop) crushed them to strips.
    long long sum = 0;
    for (const eGridSplitterNode* child : root->children)
        sum += std::max(child->weight, 0);
    const long long count = (long long)root->children.size();
    const int share = count > 0 && sum > 0 ? int(std::min<long long>((sum + count - 1) / count, INT32_MAX)) : 200;
    eGridSplitterNode* leaf = splitter->insertPaneAtIndex(root, root->children.size(), pane, 200);
    if (leaf)
        leaf->weight = share;
    splitter->relayout();
    attachPane(pane);
    return pane;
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
    manager.removePane(old);
    hideOrDestroy(old);
    splitter->relayout();
    attachPane(pane);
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
