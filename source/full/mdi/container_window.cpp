/*
 * Runs the main window's pane area: it finds, makes, places, replaces and closes the panes that
 * the splitter shows as a tree of rows and columns for each desktop. Adding a pane goes through
 * counts, a trial layout on a copy of the tree, creation, a second trial with the real pane, and
 * only then a change of the live tree, a relayout and attachPane. The children manager keeps the
 * list of current panes and the active one, so each change of the tree is matched by a call to it.
 * Focus events feed the same manager. Refusals are collected as text and shown after the frame is
 * unfrozen.
 */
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
#include <set>

namespace {

// Translates an arrow key into the splitter's drop side. Any other key gives 0, on which
// addNewPaneInDirection stops.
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

// Stands for a pane not made yet: only its least size counts.
class eLeastSizePane : public eDockPane {
public:
    // addPane hands this to findRoom when no desktop holds the wanted pane yet, so that a refusal
    // costs no window.
    explicit eLeastSizePane(const wxSize& least) : least(least) {}
    wxString windowTypeName() const override { return wxString(); }
    wxString itemPath() const override { return wxString(); }
    wxRect paneRect() const override { return wxRect(); }
    void placePane(int, int, int, int) override {}
    wxSize minimumPaneSize() const override { return least; }
    void saveSettings(ePaneSettings&) override {}
    void loadSettings(const ePaneSettings&) override {}
    void showPane(bool) override {}
    void destroyPane() override {}

private:
    wxSize least;
};

// Stands for a pane in a trial layout: records the rectangle it would get.
class eTrialPane : public eDockPane {
public:
    // Identity and least size come from the real pane, while placing it only fills rect, so a
    // trial layout moves no window on the screen.
    explicit eTrialPane(eDockPane* real) : real(real) {}
    wxString windowTypeName() const override { return real->windowTypeName(); }
    wxString itemPath() const override { return real->itemPath(); }
    wxRect paneRect() const override { return rect; }
    void placePane(int x, int y, int width, int height) override { rect = wxRect(x, y, width, height); }
    wxSize minimumPaneSize() const override { return real->minimumPaneSize(); }
    void saveSettings(ePaneSettings&) override {}
    void loadSettings(const ePaneSettings&) override {}
    void showPane(bool) override {}
    void destroyPane() override {}

    // Not owned. wouldFit compares it with the new pane and reads the present rectangle through
    // it.
    eDockPane* real;
    wxRect rect;
};

void standInForPanes(eGridSplitterNode* node, std::vector<std::unique_ptr<eTrialPane>>& trials)
{
    if (node->window) {
        trials.push_back(std::make_unique<eTrialPane>(node->window));
        node->window = trials.back().get();
    }
    for (eGridSplitterNode* child : node->children)
        standInForPanes(child, trials);
}

// The mean weight of the list's children other than skip, rounded up: a new pane's fair share.
int meanWeight(const eGridSplitterNode* list, const eGridSplitterNode* skip)
{
    // Weights 1 and 3 give (4 + 1) / 2 = 2; weights 1 and 2 give (3 + 1) / 2 = 2, rounded up. A
    // negative weight adds nothing but still counts as a child. An empty list, or one whose
    // weights are all zero, gives 200.
    long long sum = 0, count = 0;
    for (const eGridSplitterNode* child : list->children)
        if (child != skip) {
            sum += std::max(child->weight, 0);
            ++count;
        }
    return count > 0 && sum > 0 ? int(std::min<long long>((sum + count - 1) / count, INT32_MAX)) : 200;
}

// The rows of a desktop whose panes stand in rows: its one child, a list along y. The root
// itself is always a row (the desktops file stores no orientation for it).
eGridSplitterNode* rowsOf(eGridSplitterNode* root)
{
    if (root->children.size() != 1)
        return nullptr;
    eGridSplitterNode* only = root->children.front();
    // The one child must be an inner node with children along y. A single pane, or a single list
    // along x, is no set of rows, and the callers then choose another way.
    return !only->window && !only->horizontal && !only->children.empty() ? only : nullptr;
}

// The child indices that lead from the root down to the node: the second child of the root's first
// child gives {0, 1}. A place is kept this way, and not as a pointer, because it is tried on a
// copy of the tree, whose nodes are others. The root itself gives an empty path, and so does a
// node outside the tree, which is why addPane checks the target with inActiveTree first.
std::vector<size_t> pathOf(const eGridSplitterNode* node, const eGridSplitterNode* root)
{
    std::vector<size_t> path;
    for (; node && node != root; node = node->parent) {
        const eGridSplitterNode* parent = node->parent;
        if (!parent)
            return {};
        const auto at = std::find(parent->children.begin(), parent->children.end(), node);
        path.insert(path.begin(), size_t(at - parent->children.begin()));
    }
    return path;
}

// The reverse of pathOf, on the live tree or on a copy of the same shape. An empty path gives the
// root, an index beyond the children null.
eGridSplitterNode* nodeAt(eGridSplitterNode* root, const std::vector<size_t>& path)
{
    eGridSplitterNode* node = root;
    for (size_t index : path) {
        if (index >= node->children.size())
            return nullptr;
        node = node->children[index];
    }
    return node;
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
      choosePane([] { return ePaneChoice(); }), parked(std::make_shared<std::vector<eContainerPane*>>())
{
    // From here on the manager's containerWindow() answers with this frame; the caption's menu
    // commands reach it that way.
    manager.setContainerWindow(this);
}

eContainerWindow::~eContainerWindow()
{
    // The splitter goes with the frame's children, after this.
    if (splitter)
        splitter->setDockHost(nullptr);
    // Cleared only while it still names this frame, so that another frame registered since then
    // stays registered.
    if (manager.containerWindow() == this)
        manager.setContainerWindow(nullptr);
}

// Null until createGridSplitter has run.
eGridSplitterLayout* eContainerWindow::layout() const { return splitter ? &splitter->layout() : nullptr; }

void eContainerWindow::createGridSplitter()
{
    // A child window of the frame, so the toolkit deletes it; the frame's destructor only takes
    // itself out as dock host.
    splitter = new eGridSplitterWindow(this, wxID_ANY);
    splitter->setDockHost(this);
    splitter->setMinimumPaneSize(20);
    splitter->SetBackgroundColour(wxColour(128, 128, 128));
}

void eContainerWindow::setSplitterRect(const wxRect& rect)
{
    // Kept even when there is no splitter yet or the rectangle is empty; only a rectangle with a
    // positive width and height is applied.
    splitterRect = rect;
    if (!splitter || rect.width <= 0 || rect.height <= 0)
        return;
    splitter->SetSize(rect);
    splitter->relayout();
    tracePaneLayout("size");
}

// Parked panes stand in no desktop, so emptying the desktops does not reach them and they are
// destroyed one by one. The loop runs over a copy because the handler bound in park erases from
// the list during Destroy.
void eContainerWindow::clearDesktops()
{
    if (splitter)
        splitter->removeAllDesktops();
    // Each leaves the list as it goes.
    const std::vector<eContainerPane*> kept = *parked;
    for (eContainerPane* pane : kept)
        pane->Destroy();
}

void eContainerWindow::hideAllPanes() { manager.hideAllPanes(); }

void eContainerWindow::reactivateActivePane() { manager.reactivateActivePane(); }

void eContainerWindow::buildDefaultLayout()
{
    // The manager's list is emptied and refilled from the desktop now shown. Its first pane
    // becomes active; on an empty desktop no pane is set.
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
    // A node without children is a leaf, or an empty list whose window is null; the cast gives
    // null for that and for a dock pane that is no eContainerPane. Kind and path must both match.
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

// Searches all desktops, hidden ones included. A pane of the same kind and path found there is
// used again, so several desktops can show one window.
eContainerPane* eContainerWindow::findPaneInDesktops(const wxString& kind, const wxString& path) const
{
    for (const eGridSplitterDesktop* desktop : splitter->layout().desktops)
        if (eContainerPane* pane = findPaneInNode(desktop, kind, path))
            return pane;
    return nullptr;
}

// Looks in the desktops first, then among the parked panes, and makes a new pane last. A parked
// pane leaves the list here, as its caller is about to place it. Null comes back when no
// createPane function is set or when that function gives none.
eContainerPane* eContainerWindow::findOrCreatePane(const wxString& kind, const wxString& path)
{
    if (eContainerPane* pane = findPaneInDesktops(kind, path))
        return pane;
    for (auto it = parked->begin(); it != parked->end(); ++it)
        if ((*it)->windowTypeName() == kind && (*it)->itemPath() == path) {
            eContainerPane* pane = *it;
            parked->erase(it);
            return pane;
        }
    return createPane ? createPane(kind, path) : nullptr;
}

void eContainerWindow::collectCurrentPanes(std::vector<eContainerPane*>& list) const
{
    manager.collectCurrentPanes(list);
}

// Starts with the window itself, so a pane owns itself; null when no pane is among its parents.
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
    // Remembered before the pane is activated, so that the activation already finds the control
    // that has the focus.
    pane->setFocusTarget(window);
    manager.setActivePane(pane);
}

// The manager must know the pane before it takes the focus, since a focus change can come back
// through onChildFocus and make the pane active. Called after the relayout, when the pane has its
// rectangle.
void eContainerWindow::attachPane(eContainerPane* pane)
{
    splitter->SetFocus();
    manager.addPane(pane);
    pane->Layout();
    pane->SetFocus();
    manager.setActivePane(pane);
    pane->Show(true);
}

// Adds beside the target. Without a target it adds nothing: it only looks for the pane on the
// current desktop and activates it if it is there.
eContainerPane* eContainerWindow::addNewPane(eGridSplitterNode* target, int direction, const wxString& kind,
                                             const wxString& path)
{
    wxString refusal;
    eContainerPane* pane = nullptr;
    {
        wxWindowUpdateLocker freeze(this);
        pane = target ? addPane(target, direction, kind, path, refusal) : findPaneInCurrentDesktop(kind, path);
        if (pane && !target)
            manager.setActivePane(pane);
    }
    // Told once the frame shows again.
    if (!refusal.empty())
        tell(refusal);
    return pane;
}

// Adds without a target: addPane then tries the end of the desktop's row, the end of the last row
// and a new row, in that order.
eContainerPane* eContainerWindow::addNewPaneAtEnd(const wxString& kind, const wxString& path)
{
    wxString refusal;
    eContainerPane* pane = nullptr;
    {
        wxWindowUpdateLocker freeze(this);
        pane = addPane(nullptr, 0, kind, path, refusal);
    }
    if (!refusal.empty())
        tell(refusal);
    return pane;
}

// The result is the new pane, or the existing one if this desktop already shows it. Null with a
// filled refusal means the user is to be told; null with an empty one means there was no desktop,
// no valid target or no pane made. The callers hold the update lock, so the text is handed back
// instead of shown here.
eContainerPane* eContainerWindow::addPane(eGridSplitterNode* target, int direction, const wxString& kind,
                                          const wxString& path, wxString& refusal)
{
    if (eContainerPane* existing = findPaneInCurrentDesktop(kind, path)) {
        manager.setActivePane(existing);
        return existing;
    }
    eGridSplitterDesktop* root = splitter->activeRoot();
    // The target must stand in the tree now shown, as its path is taken from that tree's root.
    if (!root || (target && !splitter->layout().inActiveTree(target)))
        return nullptr;
    refusal = refusalForCounts(kind, path, nullptr);
    if (!refusal.empty())
        return nullptr;
    // At the end of the desktop's row, else of its last row, else in a new row below; beside
    // another pane only where the user asked for it.
    std::vector<ePlace> places;
    if (target) {
        ePlace beside;
        beside.how = ePlace::beside;
        beside.target = pathOf(target, root);
        beside.direction = direction;
        places.push_back(beside);
    } else {
        for (ePlace::eHow how : {ePlace::endOfDesktop, ePlace::endOfLastRow, ePlace::newRow}) {
            ePlace place;
            place.how = how;
            places.push_back(place);
        }
    }
    const wxString noRoom = "There is no room for another pane on this desktop: every pane needs its least size. "
                            "Close a pane, make the window larger or add the pane on another desktop.";
    // Judged before the pane is made, by the least size a pane of its kind needed before.
    ePlace found;
    eLeastSizePane expected(expectedLeastSize(kind));
    eContainerPane* known = findPaneInDesktops(kind, path);
    // A pane that another desktop holds is judged by its own least size, any other by what its
    // kind is expected to need.
    if (!findRoom(known ? static_cast<eDockPane&>(*known) : expected, places, found)) {
        refusal = noRoom;
        return nullptr;
    }
    eContainerPane* pane = findOrCreatePane(kind, path);
    if (!pane)
        return nullptr;
    // Remembered for the kind, so that the next request for one is judged by a measured size
    // before a window is made.
    leastSizes[kind] = pane->minimumPaneSize();
    eGridSplitterNode* leaf = nullptr;
    // Searched again, as the real pane may need more than was expected; the place found may then
    // differ from the first one.
    if (findRoom(*pane, places, found)) {
        leaf = splitter->createPaneNode(pane, 200);
        if (!placeLeaf(root, leaf, found)) {
            // A leaf that placeLeaf turned down belongs to no tree and must be deleted here. The
            // pane is dealt with below.
            delete leaf;
            leaf = nullptr;
        }
    }
    if (!leaf) {
        // Its tool bars need more than panes of its kind did: not shown, and not destroyed
        // either, as the one who asked for it may hold it.
        park(pane);
        refusal = noRoom;
        return nullptr;
    }
    splitter->relayout();
    attachPane(pane);
    tracePaneLayout("add");
    return pane;
}

eContainerPane* eContainerWindow::replacePane(eContainerPane* old, const wxString& kind, const wxString& path)
{
    wxString refusal;
    eContainerPane* pane = nullptr;
    {
        wxWindowUpdateLocker freeze(this);
        pane = replacePaneChecked(old, kind, path, refusal);
    }
    if (!refusal.empty())
        tell(refusal);
    return pane;
}

// Like addPane, but the tree keeps its shape and only the window in the leaf changes. A pane that
// this desktop already shows is activated instead, and the old one stays.
eContainerPane* eContainerWindow::replacePaneChecked(eContainerPane* old, const wxString& kind, const wxString& path,
                                                     wxString& refusal)
{
    if (eContainerPane* existing = findPaneInCurrentDesktop(kind, path)) {
        manager.setActivePane(existing);
        return existing;
    }
    if (!old || !splitter->findNode(old))
        return nullptr;
    refusal = refusalForCounts(kind, path, old);
    if (!refusal.empty())
        return nullptr;
    // The user chose the place: the new pane takes it as it is, however small.
    eContainerPane* pane = findOrCreatePane(kind, path);
    if (!pane)
        return nullptr;
    // The old pane leaves the tree before hideOrDestroy looks for it, so that a hit there means
    // another desktop still shows it.
    splitter->replaceWindow(old, pane);
    manager.removePane(old);
    hideOrDestroy(old);
    splitter->relayout();
    attachPane(pane);
    tracePaneLayout("replace");
    return pane;
}

// Gives an empty text when the pane may come, otherwise the reason for the refusal. The replaced
// pane is null when one is added.
wxString eContainerWindow::refusalForCounts(const wxString& kind, const wxString& path,
                                            const eDockPane* replaced) const
{
    if (path.length() > eDesktopsBounds::pathLength)
        return "The item's path is too long to be kept with the desktops.";
    const eGridSplitterDesktop* root = splitter->activeRoot();
    std::vector<eDockPane*> here;
    root->collectWindows(here);
    // A replacement leaves the number of panes on this desktop as it was, so this limit is only
    // for additions.
    if (!replaced && here.size() >= eDesktopsBounds::panesPerDesktop)
        return wxString::Format("This desktop holds %zu panes, as many as a desktop keeps. Close a pane or add the "
                                "new one on another desktop.",
                                eDesktopsBounds::panesPerDesktop);
    // A pane that some desktop already holds brings no new window, so the total over all desktops
    // need not be counted.
    if (findPaneInDesktops(kind, path))
        return wxString();
    // Every window counts once, however many desktops show it.
    std::set<const eDockPane*> all;
    size_t holdingReplaced = 0;
    for (const eGridSplitterDesktop* desktop : splitter->layout().desktops) {
        std::vector<eDockPane*> own;
        desktop->collectWindows(own);
        all.insert(own.begin(), own.end());
        if (replaced && std::find(own.begin(), own.end(), replaced) != own.end())
            ++holdingReplaced;
    }
    // A replaced pane that no other desktop shows goes.
    const size_t after = all.size() + 1 - (replaced && holdingReplaced == 1 ? 1 : 0);
    if (after > eDesktopsBounds::panes)
        return wxString::Format("The desktops hold %zu panes, as many as they keep together. Close a pane first.",
                                eDesktopsBounds::panes);
    return wxString();
}

// Puts the leaf into the tree under the given root, which is a copy when called from wouldFit and
// the live desktop when called from addPane. On true the tree holds the leaf; on false the leaf is
// still the caller's to delete. It sets weights and links only, and the rectangles follow from the
// next layout.
bool eContainerWindow::placeLeaf(eGridSplitterNode* root, eGridSplitterNode* leaf, const ePlace& place) const
{
    switch (place.how) {
    case ePlace::endOfDesktop: {
        // The row is the root, or its one child along x (a closed row leaves one behind).
        eGridSplitterNode* row = root;
        if (root->children.size() == 1 && !root->children.front()->window && root->children.front()->horizontal &&
            !root->children.front()->children.empty())
            row = root->children.front();
        // The mean of its neighbours' weights: the fixed 200 beside the small weights a
        // desktops file holds ("p" 1 and 3 in the default desktop) crushed them to strips.
        leaf->weight = meanWeight(row, nullptr);
        leaf->parent = row;
        row->children.push_back(leaf);
        return true;
    }
    case ePlace::endOfLastRow: {
        eGridSplitterNode* rows = rowsOf(root);
        if (!rows)
            return false;
        eGridSplitterNode* last = rows->children.back();
        if (!last->window && last->horizontal) {
            leaf->weight = meanWeight(last, nullptr);
            leaf->parent = last;
            last->children.push_back(leaf);
            return true;
        }
        // A row of one pane becomes a row of two, halved.
        return splitter->insertPane(last, dropRight, leaf);
    }
    case ePlace::newRow: {
        // An empty desktop has no row to stand below; endOfDesktop takes its first pane.
        if (root->children.empty())
            return false;
        eGridSplitterNode* rows = rowsOf(root);
        if (!rows) {
            // Puts a list along y between the root and its children. Three columns a, b and c
            // become one row of three, and the new leaf is the second row. The wrapped row has
            // weight 1, so the leaf gets the mean 1 as well and both rows weigh the same.
            rows = new eGridSplitterNode(root);
            rows->horizontal = false;
            rows->weight = 1;
            rows->size = root->size;
            if (root->children.size() == 1) {
                // One pane or column: it is the first row as it is.
                rows->children.push_back(root->children.front());
            } else {
                auto* row = new eGridSplitterNode(rows);
                row->horizontal = true;
                row->weight = 1;
                row->size = root->size;
                row->children = std::move(root->children);
                // The children moved with their subtrees but still name the root as parent; pathOf
                // and the later edits follow these links.
                for (eGridSplitterNode* child : row->children)
                    child->parent = row;
                rows->children.push_back(row);
            }
            // Needed for the single child that was taken over as it is, whose parent was the root
            // until now.
            rows->children.front()->parent = rows;
            // Drops the pointers only; the nodes live on below the new list.
            root->children.clear();
            root->children.push_back(rows);
        }
        leaf->weight = meanWeight(rows, nullptr);
        leaf->parent = rows;
        rows->children.push_back(leaf);
        return true;
    }
    case ePlace::beside: {
        eGridSplitterNode* target = nodeAt(root, place.target);
        if (!target)
            return false;
        // Read before the insertion, which can put the target under a new list. If the leaf then
        // has this same parent it became a sibling, and beside weights 1 and 3 it gets 2.
        // Otherwise the cell was split, and the weights insertPane gave remain.
        eGridSplitterNode* parent = target->parent;
        if (!splitter->insertPane(target, place.direction, leaf))
            return false;
        // Beside its siblings it takes their mean share; a split cell halves.
        if (parent && leaf->parent == parent)
            leaf->weight = meanWeight(parent, leaf);
        return true;
    }
    }
    return false;
}

bool eContainerWindow::wouldFit(eDockPane& pane, const ePlace& place) const
{
    const eGridSplitterDesktop* root = splitter->activeRoot();
    if (!root)
        return false;
    const wxSize area = splitter->GetClientSize();
    // Before the frame has its size nothing can be judged: the layout shares what comes.
    const bool judged = splitter->IsShownOnScreen() && area.x > 0 && area.y > 0;
    // Tried on a copy: the desktop's own tree is changed only where the pane goes.
    eGridSplitterDesktop copy;
    copy.copy(*root);
    auto* leaf = new eGridSplitterNode(nullptr);
    leaf->window = &pane;
    leaf->horizontal = false;
    leaf->size = 200;
    // Tried even when sizes cannot be judged, so a place that this tree does not have is turned
    // down in either case.
    if (!placeLeaf(&copy, leaf, place)) {
        delete leaf;
        return false;
    }
    if (!judged)
        return true;
    std::vector<std::unique_ptr<eTrialPane>> trials;
    standInForPanes(&copy, trials);
    eGridSplitterLayout trial;
    trial.layoutNode(&copy, splitter->getSashWidth(), 0, 0, area.x, area.y);
    // The new pane gets its least size (all of the area where even that is less); every other
    // pane its least size, or where a small frame gives it less already, no less than now.
    for (const auto& t : trials) {
        const wxSize least = t->minimumPaneSize();
        if (t->real == &pane) {
            // A pane that needs 160 in an area 120 wide must get all 120, so a small window can
            // still take a first pane.
            if (t->rect.width < std::min(least.x, area.x) || t->rect.height < std::min(least.y, area.y))
                return false;
            continue;
        }
        const wxRect now = t->real->paneRect();
        // With a least width of 160, a pane now 300 wide may shrink to 170 but not to 150. One
        // that is only 100 wide already may stay at 100 but not drop to 90.
        if (t->rect.width < least.x && t->rect.width < now.width)
            return false;
        if (t->rect.height < least.y && t->rect.height < now.height)
            return false;
    }
    return true;
}

// The order of the places is the order of preference. When none fits, found is left as it was.
bool eContainerWindow::findRoom(eDockPane& pane, const std::vector<ePlace>& places, ePlace& found) const
{
    for (const ePlace& place : places)
        if (wouldFit(pane, place)) {
            found = place;
            return true;
        }
    return false;
}

// Before a pane of this kind has been made through addPane, the size of a plain pane without tool
// bars stands in.
wxSize eContainerWindow::expectedLeastSize(const wxString& kind) const
{
    const auto known = leastSizes.find(kind);
    return known != leastSizes.end() ? known->second : eContainerPane::leastPlainPaneSize();
}

void eContainerWindow::park(eContainerPane* pane)
{
    // A pane that a desktop still holds is left alone, shown or not, and one already parked is not
    // listed twice.
    if (splitter->containsWindow(pane) || std::find(parked->begin(), parked->end(), pane) != parked->end())
        return;
    pane->Show(false);
    parked->push_back(pane);
    // However it goes (with the pane area, or closed by its own code), it leaves the list.
    pane->Bind(wxEVT_DESTROY, [list = parked, pane](wxWindowDestroyEvent& event) {
        if (event.GetEventObject() == pane)
            list->erase(std::remove(list->begin(), list->end(), pane), list->end());
        event.Skip();
    });
}

bool eContainerWindow::mayAddDesktop()
{
    // Without a splitter there is nothing to count, and the answer is yes.
    if (!splitter || splitter->layout().desktops.size() < eDesktopsBounds::desktops)
        return true;
    tell(wxString::Format("There are %zu desktops, as many as are kept. Close a desktop before adding another.",
                          eDesktopsBounds::desktops));
    return false;
}

void eContainerWindow::tell(const wxString& text)
{
    tracePrintf("refused: %s\n", (const char*)text.utf8_str());
    thePrompt().messageBox(text, productTitle, wxOK | wxICON_INFORMATION, this);
}

// Writes one line with the reason, the area and each pane of the shown desktop. An entry such as
// "0,0 300x200/160x98" gives position, actual size and, after the slash, least size, so a squeezed
// pane can be read off.
void eContainerWindow::tracePaneLayout(const char* reason) const
{
    if (!splitter || !splitter->activeRoot())
        return;
    std::vector<eDockPane*> panes;
    splitter->activeRoot()->collectWindows(panes);
    const wxSize area = splitter->GetClientSize();
    const wxPoint origin = splitter->GetScreenPosition();
    wxString line = wxString::Format("pane layout (%s) %dx%d at %d,%d:", reason, area.x, area.y, origin.x, origin.y);
    for (const eDockPane* pane : panes) {
        const wxRect rect = pane->paneRect();
        const wxSize least = pane->minimumPaneSize();
        line += wxString::Format(" %s %d,%d %dx%d/%dx%d;", pane->windowTypeName(), rect.x, rect.y, rect.width,
                                 rect.height, least.x, least.y);
    }
    tracePrintf("%s\n", (const char*)line.utf8_str());
}

// To be called after the pane has left the shown tree. Another desktop may hold the same window,
// and then it is only hidden.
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
            // Another pane is activated while the closing one is still listed, since next and
            // previous are reckoned from it. The first pane hands over to the next one, any other
            // to the one before it.
            if (active == first)
                manager.activateNextPane();
            else
                manager.activatePreviousPane();
            if (eGridSplitterNode* leaf = splitter->findNode(active)) {
                // removeNode only takes the leaf out of the tree; deleting it is left to this
                // code.
                splitter->removeNode(leaf, nullptr);
                delete leaf;
            }
            manager.removePane(active);
            hideOrDestroy(active);
            splitter->relayout();
            tracePaneLayout("close");
        } else if (first) {
            // With no active pane nothing is closed: the first one becomes active, and a second
            // command can close it.
            manager.setActivePane(first);
        }
    }
    // Runs the idle work at once, after the block above has released the update lock.
    if (wxTheApp)
        wxTheApp->ProcessIdle();
}

void eContainerWindow::addNewPaneInDirection(int arrowKey)
{
    const int direction = directionOfKey(arrowKey);
    if (!direction)
        return;
    // Falls back to the first pane when none is active. The chooser opens even if the splitter has
    // no node for the target, but then nothing is added.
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
    // On an empty desktop there is nothing to stand beside, so the direction no longer matters. An
    // empty kind means that nothing was chosen.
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
    // Unlike addNewPaneInDirection this has no fallback: without an active pane the chooser does
    // not open.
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
    // Without Skip the hook would swallow the key, and no control would see it.
    event.Skip();
}

void eContainerWindow::onChildFocus(wxChildFocusEvent& event)
{
    // The event climbs up from whichever control got the focus, so a click or a Tab into a pane
    // makes that pane active and records the control as its focus target.
    activateOwningPane(event.GetWindow());
    event.Skip();
}

void eContainerWindow::onSetFocus(wxFocusEvent& event)
{
    // An event object that is no window becomes null, for which activateOwningPane does nothing.
    activateOwningPane(dynamic_cast<wxWindow*>(event.GetEventObject()));
    event.Skip();
}
