/*
 * Works on two sets of panes: the live list, used by the refresh tick, activation and value
 * updates, and the panes found by walking the splitter layout, used by rebuild, commit, reset and
 * undo. The live list holds plain pointers, so a pane that goes away must be taken out with
 * forgetPane. Keyboard moves are split between onPaneCharHook, which sees keys go down, and
 * filterEvent, which sees Tab released; they share tabHeld and tabNavigated. Loading replaces the
 * desktops together with the graph tabs, custom groups, simulator values and colours.
 */
#include "full/childrenmanager/children_manager.h"

#include "full/mdi/container_pane.h"
#include "full/mdi/container_window.h"
#include "full/mdi/jqt_frame.h"
#include "model/projectitems/adapter_manager.h"
#include "foundation/trace.h"

#include "foundation/atomic_file.h"
#include "foundation/configuration.h"
#include "foundation/guarded_xml.h"
#include "foundation/ui_utilities.h"

#include <wx/app.h>
#include <wx/window.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/utils.h>
#include <wx/xml/xml.h>

#include <algorithm>

eChildrenManager theChildrenManager;

namespace {

// Set while a tick runs: a nested event loop inside a pane's refresh must not start another.
bool refreshTickRunning = false;

bool listed(const std::vector<eContainerPane*>& list, const eContainerPane* pane)
{
    return std::find(list.begin(), list.end(), pane) != list.end();
}

bool isArrow(int key) { return key == WXK_LEFT || key == WXK_UP || key == WXK_RIGHT || key == WXK_DOWN; }

} // namespace

// Ends what onPaneCharHook began: the hook swallows Tab when it goes down, and the active pane
// gets it here on release, unless an arrow moved between panes meanwhile. Also tells panes about
// windows being destroyed.
int eChildrenManager::filterEvent(wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_KEY_UP) {
        auto& key = static_cast<wxKeyEvent&>(event);
        if (key.GetKeyCode() == WXK_TAB && tabHeld) {
            tabHeld = false;
            if (!tabNavigated)
                if (eContainerPane* active = findActivePane())
                    active->onTabKey(key);
        }
    } else if (type == wxEVT_DESTROY) {
        JqtFrame* frame = mainFrame();
        auto* window = wxDynamicCast(event.GetEventObject(), wxWindow);
        if (frame && !frame->isClosing() && window) {
            std::vector<eContainerPane*> all;
            // Panes of every desktop are asked, not just the live ones, since a pane outside the
            // live list can also remember the window and would keep a dangling pointer.
            collectAllPanes(all);
            for (eContainerPane* pane : all)
                pane->forgetFocusTarget(window);
        }
    }
    return -1;
}

void eChildrenManager::onRefreshTick()
{
    // A tick refused here is not counted, so the rhythm of three goes on from the last tick that
    // ran.
    if (refreshTickRunning || !refreshEnabled)
        return;
    ++tickCount;
    refreshTickRunning = true;
    // The panes listed when the tick began; one closed by an earlier pane's refresh is skipped.
    const std::vector<eContainerPane*> listedAtStart = livePanes;
    for (eContainerPane* pane : listedAtStart) {
        // The copy may hold pointers to deleted panes, so the pointer is looked up in the live
        // list before it is used.
        if (!listed(livePanes, pane))
            continue;
        // Ticks 1 and 2 refresh the fast panes alone, tick 3 all of them; at 47 ms a tick the
        // slower panes follow about every 141 ms.
        if (pane->isFastRefresh() || tickCount % 3 == 0)
            pane->onRefreshTimer();
    }
    // Read the count again each time: a listener added during the pass is called in it.
    for (size_t i = 0; i < refreshListeners.size(); ++i)
        refreshListeners[i]->onTimerUpdate();
    refreshTickRunning = false;
}

void eChildrenManager::addRefreshListener(eITimerUpdatable* listener)
{
    // A listener added twice is kept once, so one removal is enough.
    if (listener && std::find(refreshListeners.begin(), refreshListeners.end(), listener) == refreshListeners.end())
        refreshListeners.push_back(listener);
}

void eChildrenManager::removeRefreshListener(eITimerUpdatable* listener)
{
    auto found = std::find(refreshListeners.begin(), refreshListeners.end(), listener);
    if (found != refreshListeners.end())
        refreshListeners.erase(found);
}

void eChildrenManager::addPane(eContainerPane* pane)
{
    if (!pane)
        return;
    tracePrintf("addPane: %s\n", (const char*)pane->getTitle().utf8_str());
    // Unbinding first keeps a single binding when a pane is added again. With two, a skipped key
    // would run the hook twice.
    pane->Unbind(wxEVT_CHAR_HOOK, &eChildrenManager::onPaneCharHook, this);
    pane->Bind(wxEVT_CHAR_HOOK, &eChildrenManager::onPaneCharHook, this);
    if (!listed(livePanes, pane))
        livePanes.push_back(pane);
}

// Takes the pane out of the live list only: its key hook stays bound and the layout leaves still
// point to it.
void eChildrenManager::removePane(eContainerPane* pane)
{
    auto found = std::find(livePanes.begin(), livePanes.end(), pane);
    if (found != livePanes.end())
        livePanes.erase(found);
}

namespace {

// Empties each leaf that shows the pane but leaves the leaf itself in the tree. The whole tree is
// searched, without stopping at the first hit.
void clearLeaves(eGridSplitterNode* node, const eDockPane* pane)
{
    if (!node)
        return;
    if (node->window == pane)
        node->window = nullptr;
    for (eGridSplitterNode* child : node->children)
        clearLeaves(child, pane);
}

} // namespace

// Null when neither source has a layout, so callers must check. The container window's layout
// comes first even when setDesktopArea gave another.
eGridSplitterLayout* eChildrenManager::layout() const
{
    eGridSplitterLayout* own = container ? container->layout() : nullptr;
    return own ? own : desktopLayout;
}

void eChildrenManager::forgetPane(eContainerPane* pane)
{
    removePane(pane);
    if (eGridSplitterLayout* desktops = layout())
        for (eGridSplitterDesktop* desktop : desktops->desktops)
            clearLeaves(desktop, pane);
}

void eChildrenManager::hideAllPanes()
{
    for (eContainerPane* pane : livePanes)
        pane->Show(false);
}

// Null deactivates all live panes. Only listed panes are switched, so a target outside the live
// list leaves none of them active.
void eChildrenManager::setActivePane(eContainerPane* target)
{
    if (target && target->isActive())
        return;
    for (eContainerPane* pane : livePanes)
        pane->setActive(pane == target);
}

eContainerPane* eChildrenManager::findActivePane() const
{
    for (eContainerPane* pane : livePanes)
        if (pane->isActive())
            return pane;
    return nullptr;
}

eContainerPane* eChildrenManager::findPaneByKind(const wxString& kind) const
{
    for (eContainerPane* pane : livePanes)
        if (pane->windowTypeName() == kind)
            return pane;
    return nullptr;
}

eContainerPane* eChildrenManager::firstCurrentPane() const
{
    std::vector<eContainerPane*> current;
    collectCurrentPanes(current);
    return current.empty() ? nullptr : current.front();
}

void eChildrenManager::reactivateActivePane()
{
    // Off and on again, because setActivePane returns at once for a pane that is already active.
    if (eContainerPane* pane = findActivePane()) {
        pane->setActive(false);
        pane->setActive(true);
    }
}

// Steps through the current desktop's panes in layout order and wraps at both ends. Of three
// panes, +1 from index 2 gives 3 and wraps to 0; -1 from index 0 gives -1 and wraps to 2.
void eChildrenManager::cyclePane(int step)
{
    std::vector<eContainerPane*> current;
    collectCurrentPanes(current);
    if (current.empty())
        return;
    const long long count = static_cast<long long>(current.size());
    // When no pane is active, or the active one is not on this desktop, counting starts at index
    // 0, so +1 picks the second pane.
    long long i = 0;
    auto found = std::find(current.begin(), current.end(), findActivePane());
    if (found != current.end())
        i = found - current.begin();
    long long j = i + step;
    if (j < 0)
        j = count - 1;
    if (j >= count)
        j = 0;
    setActivePane(current[size_t(j)]);
}

namespace {

// Adds to the list without clearing it, which lets collectAllPanes gather several desktops. The
// cast drops empty leaves and dock panes of other types; the check keeps a pane found twice from
// being listed twice.
void appendPanes(const eGridSplitterNode* root, std::vector<eContainerPane*>& list)
{
    std::vector<eDockPane*> windows;
    if (root)
        root->collectWindows(windows);
    for (eDockPane* window : windows)
        if (auto* pane = dynamic_cast<eContainerPane*>(window))
            if (!listed(list, pane))
                list.push_back(pane);
}

} // namespace

void eChildrenManager::collectAllPanes(std::vector<eContainerPane*>& list) const
{
    list.clear();
    if (eGridSplitterLayout* desktops = layout())
        for (const eGridSplitterDesktop* desktop : desktops->desktops)
            appendPanes(desktop, list);
}

void eChildrenManager::collectCurrentPanes(std::vector<eContainerPane*>& list) const
{
    list.clear();
    if (eGridSplitterLayout* desktops = layout())
        appendPanes(desktops->activeRoot, list);
}

// Reaches the live panes only. It works on a copy and checks each pane again, as onRefreshTick
// does, so that updateValues may change the live list.
void eChildrenManager::updateAllPanes(bool force)
{
    const std::vector<eContainerPane*> listedAtStart = livePanes;
    for (eContainerPane* pane : listedAtStart) {
        if (!listed(livePanes, pane))
            continue;
        // The mark has to be set before updateValues runs below.
        if (force) {
            pane->setNeedsUpdate(true);
            pane->Refresh(true);
        }
        pane->updateValues();
    }
}

void eChildrenManager::resolveChannelReferences()
{
    for (const auto& record : tabs)
        for (eChannelReference& graph : record->graphs)
            graph.resolve();
    for (auto& group : customGroupChannels)
        for (eChannelReference& channel : group)
            channel.resolve();
}

void eChildrenManager::reresolveChannelReferences()
{
    for (const auto& record : tabs)
        for (eChannelReference& graph : record->graphs)
            graph.resolveByName();
    for (auto& group : customGroupChannels)
        for (eChannelReference& channel : group)
            channel.resolveByName();
}

void eChildrenManager::addGraphTab(eGraphTabRecord* record)
{
    // The list owns the record from here on; the caller must not delete it.
    if (record)
        tabs.emplace_back(record);
}

void eChildrenManager::insertGraphTab(eGraphTabRecord* record, size_t index)
{
    if (!record)
        return;
    // An index past the end appends: 5 with three tabs becomes 3.
    index = std::min(index, tabs.size());
    tabs.emplace(tabs.begin() + long(index), record);
}

void eChildrenManager::removeGraphTab(eGraphTabRecord* record)
{
    for (auto it = tabs.begin(); it != tabs.end(); ++it)
        if (it->get() == record) {
            // Released before erasing, because erasing a unique_ptr that still holds the record
            // would delete it.
            it->release();
            tabs.erase(it);
            return;
        }
}

void eChildrenManager::moveGraphTab(eGraphTabRecord* record, int step)
{
    for (size_t i = 0; i < tabs.size(); ++i)
        if (tabs[i].get() == record) {
            // A step past either end does nothing: the first tab moved left gives -1 and stays.
            // Signed arithmetic is needed, as an unsigned index would wrap to a huge value.
            const long long j = static_cast<long long>(i) + step;
            if (j >= 0 && j < static_cast<long long>(tabs.size()))
                std::swap(tabs[i], tabs[size_t(j)]);
            return;
        }
}

void eChildrenManager::moveGraphTabLeft(eGraphTabRecord* record) { moveGraphTab(record, -1); }

void eChildrenManager::moveGraphTabRight(eGraphTabRecord* record) { moveGraphTab(record, +1); }

// Deletes the records as well, so pointers to them held elsewhere become invalid.
void eChildrenManager::clearGraphTabs() { tabs.clear(); }

// The order matters: channel ranges first, then the references looked up by name, and the panes
// last, so that they rebuild from refreshed references.
void eChildrenManager::rebuildAllPanes()
{
    g_adapterManager.updateAllChannelRanges();
    reresolveChannelReferences();
    std::vector<eContainerPane*> all;
    collectAllPanes(all);
    for (eContainerPane* pane : all)
        pane->rebuild();
}

void eChildrenManager::rebuildPanesOfItem(int windowType)
{
    std::vector<eContainerPane*> all;
    collectAllPanes(all);
    // The argument is compared with the pane's data group, not with its window type name.
    for (eContainerPane* pane : all)
        if (pane->getDataGroup() == windowType)
            pane->rebuild();
}

// Like reset, undo and rebuild, this goes through the layout and so also reaches panes on desktops
// not shown at the moment.
void eChildrenManager::commitAllPanes()
{
    std::vector<eContainerPane*> all;
    collectAllPanes(all);
    for (eContainerPane* pane : all)
        pane->commitChanges();
}

void eChildrenManager::resetAllPanes()
{
    std::vector<eContainerPane*> all;
    collectAllPanes(all);
    for (eContainerPane* pane : all)
        pane->resetContents();
}

void eChildrenManager::notifyUndoRedo()
{
    std::vector<eContainerPane*> all;
    collectAllPanes(all);
    for (eContainerPane* pane : all)
        pane->onUndoRedo();
}

// Descends to the leaf nearest the side the move comes from. Left enters a horizontal list at its
// last child, Right at its first. A list running across the arrow is entered at its first child,
// so Left into a vertical list gives its top pane. An empty leaf gives null.
eContainerPane* eChildrenManager::findEdgePane(const eGridSplitterNode* node, int key)
{
    while (node) {
        if (node->children.empty())
            return dynamic_cast<eContainerPane*>(node->window);
        const bool last = node->horizontal ? key == WXK_LEFT : key == WXK_UP;
        node = last ? node->children.back() : node->children.front();
    }
    return nullptr;
}

// Climbs from the pane's leaf until a list running along the arrow has a sibling on that side. In
// a horizontal list of A and a vertical list of B over C, Left from C finds no step in the
// vertical list, climbs, goes from index 1 to 0 and gives A. Right from C gives index 2, outside
// the list, and ends at the root with null.
eContainerPane* eChildrenManager::neighbourInLayout(eContainerPane* from, int key) const
{
    eGridSplitterLayout* desktops = layout();
    const eGridSplitterNode* node = desktops ? desktops->findNode(from) : nullptr;
    while (node && node->parent) {
        const eGridSplitterNode* list = node->parent;
        int step = 0;
        if (list->horizontal)
            step = key == WXK_LEFT ? -1 : key == WXK_RIGHT ? 1 : 0;
        else
            step = key == WXK_UP ? -1 : key == WXK_DOWN ? 1 : 0;
        if (step != 0) {
            auto at = std::find(list->children.begin(), list->children.end(), node);
            const long long index = at - list->children.begin() + step;
            // The first sibling found decides: if its edge leaf holds no container pane the result
            // is null, and the climb does not go on.
            if (index >= 0 && index < static_cast<long long>(list->children.size()))
                return findEdgePane(list->children[size_t(index)], key);
        }
        node = list;
    }
    return nullptr;
}

// Keys not skipped here go no further. Ctrl+Tab and Ctrl+Shift+Tab cycle the panes, Ctrl+F4 closes
// one, and Tab held with an arrow moves to a neighbour or, with Shift, adds a pane on that side.
void eChildrenManager::onPaneCharHook(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (event.ControlDown()) {
        if (key == WXK_TAB)
            cyclePane(event.ShiftDown() ? -1 : +1);
        else if (key == WXK_F4)
            // After this key's handling: closing deletes the window the key came from.
            wxTheApp->CallAfter([] {
                // Looked up when the call runs, not when the key was pressed, because the
                // container window may have been unset in between.
                if (eContainerWindow* window = theChildrenManager.containerWindow())
                    window->onClosePane();
            });
        else
            event.Skip();
        return;
    }
    if (key == WXK_TAB) {
        // Tab is not skipped: whether it belongs to the pane or starts a move is known only on
        // release, in filterEvent.
        tabHeld = true;
        tabNavigated = false;
        return;
    }
    if (!tabHeld || !isArrow(key)) {
        event.Skip();
        return;
    }
    if (event.ShiftDown()) {
        if (container)
            container->addNewPaneInDirection(key);
        return;
    }
    eContainerPane* target = nullptr;
    eContainerPane* active = findActivePane();
    if (!active) {
        target = firstCurrentPane();
        if (!target)
            return;
    } else {
        // The active pane is asked first, so it can answer with a neighbour of its own choice; the
        // splitter layout is the fallback.
        target = active->findNeighbourPane(key);
        if (!target)
            target = neighbourInLayout(active, key);
    }
    // With nowhere to go tabNavigated stays false, so releasing Tab still reaches the active pane.
    if (!target)
        return;
    tabNavigated = true;
    // This value stands for a move already dealt with, so nothing is focused or activated here. It
    // still counts as navigation and keeps the Tab release from the pane.
    if (target == eContainerPane::handled)
        return;
    target->SetFocus();
    setActivePane(target);
}

void eChildrenManager::setDesktopArea(eGridSplitterLayout* layout, eDesktopTabs* tabs, ePaneFactory factory)
{
    desktopLayout = layout;
    desktopTabs = tabs;
    paneFactory = std::move(factory);
}

void eChildrenManager::closeAllDesktops()
{
    // The live list is emptied first, so that it holds no pointers to panes while the desktops are
    // removed.
    clearPanes();
    if (container)
        container->clearDesktops();
    else if (desktopLayout)
        desktopLayout->removeAllDesktops();
    // Idle processing also deletes objects wx has scheduled for destruction, so these are gone
    // before loadDesktops builds new panes.
    if (wxTheApp)
        wxTheApp->ProcessIdle();
}

bool eChildrenManager::saveDesktops(const wxString& fileName)
{
    // Saving uses the layout given to setDesktopArea, not the one layout() would choose.
    if (!desktopLayout)
        return false;
    // Must come before the document is built from the same layout.
    desktopLayout->saveDesktopSettings();
    wxXmlDocument document;
    buildDesktopsDocument(document, *desktopLayout);
    writeDesktopsExtras(document.GetRoot(), extras());
    // Serialised in memory first, so a failure at this stage never touches the file.
    wxMemoryOutputStream stream;
    bool saved = document.Save(stream, 2);
    if (saved) {
        std::string bytes(size_t(stream.GetLength()), '\0');
        stream.CopyTo(bytes.data(), bytes.size());
        // Written beside and renamed over: a failure leaves the old file as it was.
        saved = saveFileAtomically(fileName, bytes.data(), bytes.size()) == eSaveResult::ok;
    }
    if (!saved)
        wxLogError("Could not write the desktops file %s.", fileName);
    return saved;
}

eDesktopsExtras eChildrenManager::extras()
{
    return {tabs, simulatorValues, theConfiguration.graphColours(), customGroupChannels};
}

bool eChildrenManager::loadDesktops(const wxString& fileName)
{
    wxXmlDocument document;
    // Both early returns come before closeAllDesktops, so a file that cannot be used leaves the
    // present desktops, tabs and values alone.
    if (!loadGuardedXmlFile(document, fileName)) {
        showMessageBox(wxString::Format("Failed to load desktop template '%s'.", fileName), wxOK);
        return false;
    }
    // Looked for before anything is closed: a file without desktops leaves the current ones.
    const wxXmlNode* root = document.GetRoot();
    const wxXmlNode* desktops = findChildElement(root, "desktops");
    if (!desktops) {
        wxLogStatus("Desktops file %s does not contain 'desktops' subnode - probably loading obsolete file version! ",
                    fileName);
        return false;
    }
    closeAllDesktops();
    wxBusyCursor busy;
    readCustomGroups(root, customGroupChannels);
    eDesktopsLeftOut leftOut;
    readGraphTabs(root, tabs, &leftOut);
    // Runs after both the custom groups and the graph tabs are read, since it looks up the
    // channels of both, and before panes are created from the file.
    reresolveChannelReferences();
    readSimulatorValues(root, simulatorValues);
    // Without a layout and a tab strip no desktops are built, but the other settings are still
    // taken over and the result is true.
    if (desktopLayout && desktopTabs)
        readDesktopsElement(desktops, *desktopLayout, *desktopTabs, paneFactory, &leftOut);
    // A file without usable colours brings back the defaults instead of keeping those of the
    // desktops just closed.
    if (!readGraphColours(root, theConfiguration.graphColours()))
        theConfiguration.resetGraphColours();
    // Whatever the graph tabs and the desktops had to leave out is gathered in one object and
    // gives one warning; the load still counts as successful.
    if (leftOut.any())
        wxLogWarning("%s", leftOut.note(fileName));
    return true;
}
