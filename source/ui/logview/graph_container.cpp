/*
 * Shows graph lists as drawers, one per tab, and turns mouse input into cursor, selection, pan and
 * zoom. The host holds the lists, scroll position and zoom, so a change of view takes a fresh
 * eGraphView, alters it and writes it back. The drawers mirror the host's lists in order, and
 * ensureBuilt rebuilds them when the two differ, before a paint or a tick lookup. For that reason
 * the tab callbacks near the end change the host's lists and the drawers together. Painting to the
 * screen and to a PNG takes the same path.
 */
#include "ui/logview/graph_container.h"

#include "model/logview/graph_panel_list.h"
#include "core/log/log_store.h"
#include "foundation/atomic_file.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "ui/logview/channel_graph.h"
#include "ui/logview/graph_log_host.h"
#include "ui/logview/graph_log_popups.h"
#include "ui/logview/log_drawer.h"
#include "ui/tabs/tab_window.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/mstream.h>

#include <algorithm>
#include <chrono>
#include <cmath>

wxBEGIN_EVENT_TABLE(eGraphContainer, wxWindow)
    EVT_PAINT(eGraphContainer::onPaint)
    EVT_MOUSE_EVENTS(eGraphContainer::onMouse)
    EVT_MAGNIFY(eGraphContainer::onMouse)
    EVT_MOTION(eGraphContainer::onMotionLeftOver)
wxEND_EVENT_TABLE()

eGraphContainer::eGraphContainer(wxWindow* parent, eGraphLogHost& graphHost)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE | wxWANTS_CHARS, "panel"),
      owner(graphHost)
{
    // wxAutoBufferedPaintDC in onPaint requires this style. The system then erases no background,
    // so paintContents has to fill the window itself even when there is no drawer.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        Refresh(false);
        e.Skip();
    });
}

eGraphContainer::~eGraphContainer()
{
    // Drawers hold plain pointers to their lists, so this window's references to them go here,
    // while closedLists, destroyed after this body, still keeps the closed ones alive.
    activeDrawer.reset();
    drawers.clear();
}

// Compares by address and position, so a reordered or replaced list counts as a change while a
// renamed one does not.
bool eGraphContainer::listsChanged() const
{
    const std::vector<eGraphPanelList*> lists = owner.graphLists();
    if (lists.size() != drawers.size())
        return true;
    for (size_t i = 0; i < lists.size(); ++i)
        if (drawers[i]->graphList() != lists[i])
            return true;
    return false;
}

void eGraphContainer::ensureBuilt()
{
    // The desktop may have replaced its lists (a desktop loaded): the drawers follow.
    if (needsRebuild || !activeDrawer || listsChanged())
        rebuildTabs();
}

// Discards the drawers and makes one per list, so whatever state the old drawers held is lost. The
// first drawer becomes active unless activeTabName matches a list. The tab strip is optional, and
// without it the drawers work alone.
void eGraphContainer::rebuildTabs()
{
    needsRebuild = false;
    activeDrawer.reset();
    drawers.clear();
    if (tabWindow)
        tabWindow->removeAllTabs();
    for (eGraphPanelList* list : owner.graphLists()) {
        auto drawer = std::make_shared<eLogDrawer>(this, list);
        drawers.push_back(drawer);
        if (tabWindow)
            tabWindow->addTab(list->name, drawer, drawers.size() == 1);
    }
    if (!drawers.empty())
        activeDrawer = drawers.front();
    // The loop does not stop at a match, so with duplicate names the last one wins. An unknown
    // name leaves the first drawer active.
    for (size_t i = 0; i < drawers.size(); ++i)
        if (!activeTabName.empty() && drawers[i]->graphList()->name == activeTabName) {
            activeDrawer = drawers[i];
            if (tabWindow)
                tabWindow->selectTabAt(unsigned(i), true);
        }
}

std::shared_ptr<eLogDrawer> eGraphContainer::getActiveDrawer()
{
    ensureBuilt();
    return activeDrawer;
}

int eGraphContainer::plotWidth() const
{
    return GetClientSize().x - graphPlotLeft;
}

// The result is a snapshot by value. Changing it moves nothing until applyView or a host setter
// stores it.
eGraphView eGraphContainer::view() const
{
    eGraphView v;
    v.logLength = theLogStore.tickCount;
    v.plotWidth = plotWidth();
    v.zoom = owner.getZoom();
    v.scrollPosition = owner.getScrollPosition();
    return v;
}

int64_t eGraphContainer::getFirstVisibleTick()
{
    ensureBuilt();
    return view().firstVisibleTick();
}

double eGraphContainer::tickAtX(double x)
{
    ensureBuilt();
    return view().tickAtX(x);
}

// With the pointer outside, the cursor rests at the right edge of the plot, or at the end of the
// log if that comes first, so readouts show the latest visible values.
double eGraphContainer::getCursorTick()
{
    if (mouseInside)
        return tickAtX(cursorX);
    return std::min(tickAtX(plotWidth()), double(theLogStore.tickCount));
}

int eGraphContainer::getCursorX()
{
    ensureBuilt();
    if (mouseInside)
        return cursorX;
    // Rests 40 pixels past the log's end, but within the plot. With 1000 ticks at zoom 0.5 that is
    // 540 in a plot 800 wide, and 500 in one 500 wide.
    return int(std::min<int64_t>(std::llround(double(theLogStore.tickCount) * owner.getZoom()) + 40, plotWidth()));
}

void eGraphContainer::applyView(const eGraphView& v, bool zoomChanged)
{
    owner.setScrollPosition(v.scrollPosition);
    if (zoomChanged)
        owner.setZoom(v.zoom);
}

void eGraphContainer::zoomBy(bool aroundMouse, bool absolute, double factor)
{
    eGraphView v = view();
    // The anchor is the plot x handed to the view to zoom around. With aroundMouse the last known
    // cursorX serves even after the pointer has left; otherwise the middle of the plot does.
    const double anchor = (mouseInside || aroundMouse) ? double(cursorX) : plotWidth() * 0.5;
    v.zoomBy(anchor, absolute, factor);
    applyView(v, true);
}

// Scrolls the view by steps. The mouse position, cursorTick and the selection stay as they are.
void eGraphContainer::moveCursorBy(int steps)
{
    eGraphView v = view();
    v.moveBy(steps);
    applyView(v, false);
}

bool eGraphContainer::zoomToSelection()
{
    if (!selectionActive)
        return false;
    // A selection dragged leftward has its end before its start, so the two are ordered first.
    // When the view refuses the range, nothing is written back to the host.
    eGraphView v = view();
    if (!v.zoomToRange(std::min(selectionStart, selectionEnd), std::max(selectionStart, selectionEnd)))
        return false;
    applyView(v, true);
    return true;
}

void eGraphContainer::showDuration(double units)
{
    eGraphView v = view();
    v.showDuration(units);
    applyView(v, true);
}

// Just records the request. The tabs are rebuilt at the next ensureBuilt, so the name is matched
// against the lists the host has by then.
void eGraphContainer::selectTabByName(const wxString& name)
{
    needsRebuild = true;
    activeTabName = name;
}

void eGraphContainer::paintContents(wxDC& dc)
{
    // The counters and the timing cover one paint, including any rebuild of the tabs. An export
    // comes through here too and replaces the figures of the last screen paint.
    paintLineCount = 0;
    paintRectCount = 0;
    const auto started = std::chrono::steady_clock::now();
    ensureBuilt();
    if (activeDrawer)
        activeDrawer->paint(dc);
    else {
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
    }
    lastPaintSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

void eGraphContainer::onPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    paintContents(dc);
}

bool eGraphContainer::exportPng(const wxString& path)
{
    const wxSize size = GetClientSize();
    if (size.x <= 0 || size.y <= 0)
        return false;
    wxBitmap bitmap(size.x, size.y, 24);
    {
        // The inner block destroys the memory DC, which releases the bitmap before it is converted
        // to an image.
        wxMemoryDC dc(bitmap);
        paintContents(dc);
    }
    // Silences wxWidgets log messages until the function returns, so a failure reaches the caller
    // through the result alone.
    wxLogNull quiet;
    // Encoded first, then saved beside the old file and renamed, so a failed write keeps it.
    wxMemoryOutputStream png;
    if (!bitmap.ConvertToImage().SaveFile(png, wxBITMAP_TYPE_PNG))
        return false;
    const wxStreamBuffer* bytes = png.GetOutputStreamBuffer();
    return saveFileAtomically(path, bytes->GetBufferStart(), size_t(png.GetLength())) == eSaveResult::ok;
}

void eGraphContainer::drawCursorLine(wxDC& dc, const wxRect& area)
{
    if (!mouseInside)
        return;
    dc.SetPen(wxPen(wxColour(0, 0, 128), 1));
    // cursorX counts from the plot's left edge, hence the added offset. DrawLine leaves out its
    // end point, so the extra 1 brings in the area's last row.
    dc.DrawLine(cursorX + graphPlotLeft, area.y, cursorX + graphPlotLeft, area.GetBottom() + 1);
}

void eGraphContainer::drawSelection(wxDC& dc, const wxRect& area, int64_t firstTick, double zoom)
{
    if (!selectionActive)
        return;
    // Ticks become plot pixels. With firstTick 1000 and zoom 0.5, a selection from 1200 to 1100
    // gives x1 = 100, x2 = 50 and a width of -50.
    const double x1 = zoom * (selectionStart - double(firstTick));
    const double x2 = zoom * (selectionEnd - double(firstTick));
    const wxColour band(224, 240, 240);
    dc.SetPen(wxPen(band, 1));
    // The brush is opaque, so the band covers whatever was drawn there before it.
    dc.SetBrush(wxBrush(band));
    const int left = int(std::trunc(x1 + graphPlotLeft));
    const int width = int(std::trunc(x2 - x1));
    // A leftward selection has a negative width: the rectangle starts at its smaller end.
    dc.DrawRectangle(width >= 0 ? left : left + width, area.y, std::abs(width), area.height);
    dc.SetPen(wxPen(wxColour(144, 144, 144), 1));
    dc.DrawLine(left, area.y, left, area.GetBottom() + 1);
    const int right = int(std::trunc(x2 + graphPlotLeft));
    dc.DrawLine(right, area.y, right, area.GetBottom() + 1);
}

void eGraphContainer::updateReadouts()
{
    const double lo = std::min(selectionStart, selectionEnd), hi = std::max(selectionStart, selectionEnd);
    const bool byDistance = theLogStore.comparing && theLogStore.xAxis == 1;
    auto text = [byDistance](double units) {
        // The formatters take whole numbers, hundredths for distance and halves for time, and the
        // rest is cut off: 12.349 passes 1234 as a distance, and 7.3 passes 14 as a time.
        return byDistance ? formatDistanceLabel(int64_t(std::trunc(units * 100)), true) + "m"
                          : formatTimeLabel(int64_t(std::trunc(units * 2)), true) + "s";
    };
    if (selectionActive)
        owner.setReadouts("S: " + text(lo), "L: " + text(hi - lo));
    else
        owner.setReadouts("C: " + text(cursorTick), wxString());
}

// The event table lists this after onMouse, so motion arrives here when that handling skipped it.
// Not skipping it again ends its processing.
void eGraphContainer::onMotionLeftOver(wxMouseEvent&) {}

void eGraphContainer::mouseMotion(wxMouseEvent& event)
{
    if (!event.Dragging() || !event.MiddleIsDown())
        return;
    eGraphView v = view();
    // The old position must be read before panMouseX is overwritten, since each step pans from the
    // last mouse position to the new one.
    const int previous = panMouseX - graphPlotLeft;
    panMouseX = event.GetX();
    panMouseY = event.GetY();
    const double before = v.scrollPosition;
    v.pan(previous, event.GetX() - graphPlotLeft);
    wxLogTrace("graphlog", "x0=%i, x1=%i, scroll=%6.2f, scroll2=%6.2f", previous, event.GetX() - graphPlotLeft, before,
               v.scrollPosition);
    owner.setScrollPosition(v.scrollPosition);
}

// Runs for each mouse event in a fixed order: cursor position, then pan or selection, then focus
// and menu. A drag with the middle button skips the selection, the readouts and the drawer, while
// the middle press itself takes the normal branch.
void eGraphContainer::onMouse(wxMouseEvent& event)
{
    // Left of the plot, over the value axis, the cursor is held at 0, the first visible column.
    cursorX = std::max(0, event.GetX() - graphPlotLeft);
    if (event.MiddleIsDown() && !event.MiddleDown()) {
        mouseMotion(event);
    } else {
        if (event.Entering())
            mouseInside = true;
        else if (event.Leaving())
            mouseInside = false;
        else if (event.GetEventType() == wxEVT_MOTION || event.ButtonDown() || event.ButtonUp())
            mouseInside = true;
        // tickAtX also runs ensureBuilt, so activeDrawer below matches the host's current lists.
        const double t = tickAtX(cursorX);
        if (event.LeftDown()) {
            selectionStart = selectionEnd = t;
            selecting = true;
            // The selecting flag ties the drag to a press seen here. Entering with the left button
            // already held does not move the end of an older selection.
            selectionActive = true;
        } else if (event.LeftIsDown() && selecting) {
            selectionEnd = t;
        } else if (event.LeftUp()) {
            // A selection under one tick is dropped on release, so a plain click clears it: 500.2
            // to 500.9 spans 0.7 and goes, 500.2 to 501.4 stays.
            selectionActive = std::abs(selectionStart - selectionEnd) >= 1;
            selecting = false;
        }
        cursorTick = t;
        updateReadouts();
        if (activeDrawer)
            activeDrawer->onMouse(event);
    }
    if (event.MiddleDClick())
        owner.zoomExtents();
    if (event.RightDown()) {
        SetFocus();
        if (activeDrawer)
            activeDrawer->showContextMenu(event);
    }
    if (event.LeftDown())
        SetFocus();
    if (event.MiddleDown()) {
        if (GetParent())
            GetParent()->SetFocus();
        // The starting point for mouseMotion. Without it the first drag step would pan from where
        // the previous pan ended.
        panMouseX = event.GetX();
        panMouseY = event.GetY();
    }
}

int eGraphContainer::popupMenu(wxMenu& menu) { return popupGraphLogMenu(this, menu); }

// ---- the tab strip's questions ---------------------------------------------------------------

namespace {
// The cast is unchecked, which holds because the tab data handed out here are eLogDrawer objects.
// Empty data gives a null pointer, which the callers test for.
std::shared_ptr<eLogDrawer> drawerOf(const eTabData& data) { return std::static_pointer_cast<eLogDrawer>(data); }
} // namespace

void eGraphContainer::onTabChanged(unsigned, eTabData data, bool)
{
    activeDrawer = drawerOf(data);
}

bool eGraphContainer::canAddTab()
{
    if (owner.graphLists().size() < maximumTabs)
        return true;
    thePrompt().messageBox(wxString::Format("The graph log keeps %zu tabs. Close a tab before adding another.",
                                            maximumTabs),
                           productTitle, wxOK | wxICON_INFORMATION, this);
    return false;
}

eTabData eGraphContainer::onTabAdded(unsigned index, wxString& name)
{
    auto* list = new eGraphPanelList(name);
    owner.addGraphList(list, -1);
    auto drawer = std::make_shared<eLogDrawer>(this, list);
    // The index is capped at the drawer count, as inserting beyond the end is undefined.
    drawers.insert(drawers.begin() + std::ptrdiff_t(std::min<size_t>(index, drawers.size())), drawer);
    return drawer;
}

eTabData eGraphContainer::onTabDuplicated(unsigned index, eTabData data, wxString& name)
{
    std::shared_ptr<eLogDrawer> source = drawerOf(data);
    if (!source)
        return {};
    // release gives up ownership, so from here the clone is a plain pointer that addGraphList
    // passes to the host.
    eGraphPanelList* clone = source->graphList()->clone().release();
    clone->name = name;
    const std::vector<eGraphPanelList*> lists = owner.graphLists();
    const auto at = std::find(lists.begin(), lists.end(), source->graphList());
    // The clone follows its source: a source at position 2 puts it at 3. If the host no longer has
    // the source, -1 is passed, as for a new tab.
    owner.addGraphList(clone, at == lists.end() ? -1 : int(at - lists.begin()) + 1);
    auto copy = std::make_shared<eLogDrawer>(*source, clone);
    // The copy's tab goes right after its source's.
    drawers.insert(drawers.begin() + std::ptrdiff_t(std::min<size_t>(size_t(index) + 1, drawers.size())), copy);
    return copy;
}

void eGraphContainer::onTabClosed(unsigned, eTabData data)
{
    // This local pointer keeps the drawer alive through the erase below, so it can still be
    // compared with activeDrawer.
    std::shared_ptr<eLogDrawer> drawer = drawerOf(data);
    if (!drawer)
        return;
    owner.removeGraphList(drawer->graphList());
    // The list stays alive while a drawer may still point at it.
    closedLists.emplace_back(drawer->graphList());
    drawers.erase(std::remove(drawers.begin(), drawers.end(), drawer), drawers.end());
    // Closing the active tab falls back to the first drawer. With none left the pointer is null,
    // and paintContents fills the window white.
    if (activeDrawer == drawer)
        activeDrawer = drawers.empty() ? nullptr : drawers.front();
}

void eGraphContainer::onTabRenamed(unsigned, eTabData data, const wxString& name, bool)
{
    if (std::shared_ptr<eLogDrawer> drawer = drawerOf(data))
        drawer->graphList()->name = name;
}

void eGraphContainer::onAfterTabRename(unsigned, eTabData) { SetFocus(); }

// Moves the list in the host and swaps the drawer with its left neighbour, keeping both orders
// equal. The first drawer stays where it is.
void eGraphContainer::onTabMovedLeft(unsigned, eTabData data)
{
    if (std::shared_ptr<eLogDrawer> drawer = drawerOf(data)) {
        owner.moveGraphList(drawer->graphList(), -1);
        auto it = std::find(drawers.begin(), drawers.end(), drawer);
        if (it != drawers.end() && it != drawers.begin())
            std::iter_swap(it, it - 1);
    }
}

void eGraphContainer::onTabMovedRight(unsigned, eTabData data)
{
    if (std::shared_ptr<eLogDrawer> drawer = drawerOf(data)) {
        owner.moveGraphList(drawer->graphList(), +1);
        // The end test must come first, because it + 1 is valid only when the drawer was found.
        auto it = std::find(drawers.begin(), drawers.end(), drawer);
        if (it != drawers.end() && it + 1 != drawers.end())
            std::iter_swap(it, it + 1);
    }
}
