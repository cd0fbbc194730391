/*
 * Lays out, paints and edits one tab of stacked channel graphs. layoutSeparators turns the list's
 * divider fractions into pixel bars; panelRects, hitTest and the mouse code read those cached
 * bars, so they must be laid out again after the list or the window size changes. Painting goes
 * from the background through time axis and bars to graphs and overlays. The context menu first
 * records the panel and half under the pointer, and the chosen command then acts on that record,
 * changing the list or calling the host.
 */
#include "ui/logview/log_drawer.h"

#include "model/logview/graph_panel_list.h"
#include "model/logview/graph_view.h"
#include "foundation/configuration.h"
#include "foundation/window_diagnostics.h"
#include "ui/log_overlay.h"
#include "ui/logview/channel_graph.h"
#include "ui/logview/graph_container.h"
#include "ui/logview/graph_log_host.h"

#include <wx/menu.h>

#include <algorithm>
#include <cmath>

eLogDrawer::eLogDrawer(eGraphContainer* owner, eGraphPanelList* shown) : container(owner), list(shown) {}

// The copy starts with the same container, bars and menu target but works on its own list.
// menuState is not copied and begins with all entries off. A drawer does not delete its list, so
// the list must outlive it.
eLogDrawer::eLogDrawer(const eLogDrawer& other, eGraphPanelList* clone)
    : container(other.container), draggedSeparator(other.draggedSeparator), menuPanel(other.menuPanel),
      menuHalf(other.menuHalf), separators(other.separators), list(clone)
{
}

wxRect eLogDrawer::getGraphArea() const
{
    // The bottom 20 pixels belong to the time axis: a client height of 420 leaves 400 for the
    // graphs.
    const wxSize size = container->GetClientSize();
    return wxRect(0, 0, size.x, size.y - 20);
}

void eLogDrawer::layoutSeparators()
{
    separators.clear();
    const wxRect area = getGraphArea();
    // Each boundary is a fraction of the graph height and gives the top of a four-pixel bar: 0.5
    // of 400 puts it at y 200.
    for (double boundary : list->positions)
        separators.emplace_back(area.x, int(std::trunc(area.y + area.height * boundary)), area.x + area.width, 4);
}

// Panels fill the gaps between the bars: with height 400 and one bar at 200, two panels get rows 0
// to 199 and 204 to 399. If there are too few bars, the panel after the last bar runs to the
// bottom and later ones get height 0.
std::vector<wxRect> eLogDrawer::panelRects() const
{
    std::vector<wxRect> rects;
    const wxRect area = getGraphArea();
    const size_t n = list->graphs.size();
    for (size_t i = 0; i < n; ++i) {
        const int top = i == 0 ? area.y : (i - 1 < separators.size() ? separators[i - 1].y + 4 : area.GetBottom() + 1);
        const int bottom = i < separators.size() && i + 1 < n ? separators[i].y : area.GetBottom() + 1;
        rects.emplace_back(area.x, top, area.width, std::max(0, bottom - top));
    }
    return rects;
}

void eLogDrawer::paint(wxDC& dc)
{
    const wxRect area = getGraphArea();
    dc.SetPen(*wxWHITE_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(area);
    const int64_t first = container->getFirstVisibleTick();
    paintTimeAxis(dc, first, container->host().getZoom());
    // The axis also draws grid columns over the full height, so the bars come afterwards and cover
    // them. paintGraphs needs this fresh layout too.
    layoutSeparators();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxColour(190, 224, 255)));
    for (const wxRect& s : separators)
        dc.DrawRectangle(s.x, s.y + 1, s.width, 2);
    paintGraphs(dc, first);
}

void eLogDrawer::paintGraphs(wxDC& dc, int64_t firstTick)
{
    eGraphPaintView view;
    view.zoom = container->host().getZoom();
    view.firstTick = firstTick;
    view.cursorTick = int64_t(std::llround(container->getCursorTick()));
    view.cursorX = container->getCursorX();
    view.dpi = container->host().screenDpi();
    view.font = container->host().graphFont();
    view.keepClear = logFileVersionsRect(dc, getGraphArea(), theLogStore);
    dc.SetPen(*wxBLACK_PEN);
    const std::vector<wxRect> rects = panelRects();
    for (size_t i = 0; i < rects.size(); ++i)
        paintChannelGraph(list->graphs[i], dc, rects[i], view);
    // Drawn after the graphs so that the overlay lies on top of the curves.
    drawLogOverlay(dc, getGraphArea(), theLogStore, container->host().livePacketBytes());
    if (theConfiguration.getOption(8) != 0)
        paintDiagnostics(dc);
}

void eLogDrawer::paintDiagnostics(wxDC& dc)
{
    dc.SetFont(wxFont(9, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    const wxString text = describeFocusedWindow() + "\n" +
                          wxString::Format("   paint: %.0f ms", container->getLastPaintSeconds() * 1000) +
                          wxString::Format("   lines: %i", paintLineCount) +
                          wxString::Format("   rects: %i", paintRectCount);
    wxCoord w = 0, h = 0;
    dc.GetMultiLineTextExtent(text, &w, &h);
    const wxRect area = getGraphArea();
    // The box is w + 12 wide, so one pixel stays free at the right edge; its top lies one pixel
    // more than its own height below the top of the area.
    const int x = area.x + area.width - w - 13, y = area.y + h + 11;
    const wxColour grey(238, 238, 238);
    dc.SetBrush(wxBrush(grey));
    dc.SetPen(*wxBLACK_PEN);
    dc.DrawRectangle(x, y, w + 12, h + 10);
    dc.SetTextBackground(grey);
    dc.SetTextForeground(*wxBLACK);
    dc.DrawText(text, x + 5, y + 5);
}

// Tick d sits at x 45; labels, marks and grid columns are placed from there by their distance
// times pixelsPerUnit. The loop ends at the first label that would start beyond the right edge, so
// it relies on a positive step and scale.
void eLogDrawer::paintTimeAxis(wxDC& dc, int64_t d, double zoom)
{
    const wxSize size = container->GetClientSize();
    dc.SetTextForeground(*wxBLACK);
    dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
    const int axisY = size.y - 20;
    dc.SetPen(wxPen(wxColour(176, 176, 192), 1));
    dc.SetBrush(wxBrush(wxColour(176, 176, 192)));
    dc.DrawRectangle(0, axisY, size.x, size.y - axisY);
    const wxPen axisPen(wxColour(96, 96, 160), 1);
    dc.SetPen(axisPen);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.DrawLine(45, axisY, size.x, axisY);

    // DestroyClippingRegion at the end drops the caller's clip as well, so it is remembered here
    // and set again afterwards.
    wxRect previousClip;
    const bool restoreClip = dc.GetClippingBox(previousClip) && !previousClip.IsEmpty();
    dc.SetClippingRegion(45, 0, std::max(0, size.x - 45), size.y);
    // Must come before d is scaled for the distance axis, because the selection expects the
    // unscaled first tick.
    container->drawSelection(dc, getGraphArea(), d, zoom);
    wxFont font = container->host().graphFont();
    if (!font.IsOk())
        font = *wxNORMAL_FONT;
    // The point size shrinks as the resolution grows, which keeps the pixel height about constant:
    // 96 dpi gives 9 points, 144 dpi gives 6.
    font.SetPointSize(std::max(1, 864 / std::max(1, container->host().screenDpi())));
    dc.SetFont(font);

    const bool byDistance = theLogStore.comparing && theLogStore.xAxis == 1;
    const eTimeAxisStep step = timeAxisStep(zoom, byDistance);
    if (byDistance)
        d *= 100;
    const int64_t r = step.step;
    // Start at the multiple of the step at or before d, so that a label partly scrolled out is
    // still drawn. With d 1234 and step 100, s is 1200 and u is -34; at 0.5 pixels per unit the
    // label is centred on x 28 and clipped at 45.
    int64_t s = d - d % r;
    double u = double(s - d);
    const wxPen tickPen(wxColour(96, 96, 160), 1);
    const wxColour gridColour(210, 210, 210);
    for (;;) {
        const wxString text = byDistance ? formatDistanceLabel(s, false) : formatTimeLabel(2 * s, false);
        const int x = int(std::trunc(u * step.pixelsPerUnit + 45));
        const wxSize extent = dc.GetTextExtent(text);
        if (x - extent.x / 2 > size.x)
            break;
        dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
        dc.DrawText(text, x - extent.x / 2, axisY + 5);
        dc.SetPen(tickPen);
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        // Four short marks lead up to the long one at the label: for step 100 they lie 80, 60, 40
        // and 20 units before s.
        for (int i = 0; i < 5; ++i) {
            const int tx = int(std::trunc(double(s - (4 * r - i * r) / 5 - d) * step.pixelsPerUnit + 45));
            dc.DrawLine(tx, axisY, tx, axisY + (i == 4 ? 5 : 2));
        }
        if (x > 44)
            drawDottedColumn(dc, x, 0, axisY, gridColour);
        s += r;
        u += double(r);
    }
    container->drawCursorLine(dc, getGraphArea());
    dc.DestroyClippingRegion();
    if (restoreClip)
        dc.SetClippingRegion(previousClip);
}

void eLogDrawer::onMouse(wxMouseEvent& event)
{
    const int y = event.GetY();
    int over = -1;
    for (size_t i = 0; i < separators.size(); ++i)
        if (y >= separators[i].y && y <= separators[i].y + 4) {
            over = int(i);
            break;
        }
    // A running drag is handled before the hit test result counts, so the bar keeps following a
    // pointer that has left it.
    if (event.Dragging() && draggedSeparator >= 0 && size_t(draggedSeparator) < separators.size()) {
        container->SetCursor(wxCursor(wxCURSOR_SIZENS));
        const size_t k = size_t(draggedSeparator);
        const int current = separators[k].y;
        const int previous = k == 0 ? 0 : separators[k - 1].y;
        const int next = k + 1 < separators.size() ? separators[k + 1].y : container->GetClientSize().y - 20;
        // A move must leave more than 50 pixels to the neighbouring bar or the edge. Otherwise the
        // bar stays put, but the drag goes on because the return below keeps draggedSeparator.
        const bool up = y < current && y > previous + 50;
        const bool down = y > current && y < next - 50;
        const wxRect area = getGraphArea();
        if ((up || down) && area.height > 0 && k < list->positions.size()) {
            // Two pixels are taken off to centre the bar on the pointer: y 202 in an area 400 high
            // stores 0.5, and the bar lands at 200.
            list->setDivider(int(k), double(y - 2) / area.height);
            layoutSeparators();
            container->Refresh(false);
        }
        return;
    }
    if (event.LeftIsDown() && over >= 0) {
        container->SetCursor(wxCursor(wxCURSOR_SIZENS));
        draggedSeparator = over;
        return;
    }
    container->SetCursor(over >= 0 ? wxCursor(wxCURSOR_SIZENS) : *wxSTANDARD_CURSOR);
    draggedSeparator = -1;
}

void eLogDrawer::hitTest(const wxPoint& point)
{
    // Reset first: a stale panel must not survive a click elsewhere.
    menuPanel = -1;
    menuHalf = 2;
    // The separators are tested first because row y + 4 is also the first row of the panel below;
    // there the separator wins.
    for (const wxRect& s : separators)
        if (point.y >= s.y && point.y <= s.y + 4)
            return;
    const std::vector<wxRect> rects = panelRects();
    for (size_t i = 0; i < rects.size(); ++i)
        if (rects[i].Contains(point)) {
            menuPanel = int(i);
            // In a panel 101 high, offsets 0 to 49 are the upper half and 50 onwards the lower.
            menuHalf = point.y - rects[i].y < rects[i].height / 2 ? 0 : 1;
            return;
        }
    // An empty graph: the whole area is where the first channel goes, so that the menu can add it.
    if (rects.empty() && getGraphArea().Contains(point)) {
        menuPanel = 0;
        menuHalf = 0;
    }
}

void eLogDrawer::showContextMenu(wxMouseEvent& event)
{
    // hitTest reads the cached bars, which may be older than the last change to the list.
    layoutSeparators();
    hitTest(event.GetPosition());
    if (menuPanel < 0)
        return;
    // On an empty graph menuPanel is 0 while the count is 0, so Add is the only command left
    // enabled.
    const bool any = list->panelCount() > 0;
    menuState.change = menuState.remove = menuState.frequency = menuState.properties = any;
    menuState.moveUp = menuPanel > 0;
    menuState.moveDown = menuPanel + 1 < list->panelCount();
    wxMenu menu;
    menu.Append(drawerMenuChange, "Change")->Enable(menuState.change);
    menu.Append(drawerMenuAdd, "Add");
    menu.Append(drawerMenuRemove, "Remove Graph")->Enable(menuState.remove);
    menu.AppendSeparator();
    menu.Append(drawerMenuMoveUp, "Move Up")->Enable(menuState.moveUp);
    menu.Append(drawerMenuMoveDown, "Move Down")->Enable(menuState.moveDown);
    menu.AppendSeparator();
    // Allocated with new because the parent menu takes ownership when it is appended.
    auto* frequencies = new wxMenu;
    static const char* const names[7] = {"1 Hz", "5 Hz", "25 Hz", "50 Hz", "125 Hz", "250 Hz", "500 Hz"};
    for (int i = 0; i < 7; ++i)
        frequencies->Append(drawerMenuFrequency1 - i, names[i]);
    frequencies->AppendSeparator();
    frequencies->Append(drawerMenuFrequencyClear, "&Clear");
    menu.AppendSubMenu(frequencies, "Set Log Frequency")->Enable(menuState.frequency);
    menu.AppendSeparator();
    menu.Append(drawerMenuProperties, "Properties")->Enable(menuState.properties);
    const int chosen = container->popupMenu(menu);
    if (chosen != wxID_NONE)
        onMenuCommand(chosen);
}

// Works on the panel recorded by hitTest, wherever the pointer is now, and checks it against the
// list again, since the id need not come from an enabled menu entry.
void eLogDrawer::onMenuCommand(int id)
{
    if (menuPanel < 0)
        return;
    eGraphLogHost& host = container->host();
    const bool onPanel = menuPanel < list->panelCount();
    if (id == drawerMenuChange && onPanel) {
        const eChannelReference& r = list->graphs[size_t(menuPanel)];
        const uint16_t chosen = host.chooseChannel(container, r.getIndex(), r.getName());
        // 0xFFFF means that no channel was chosen, and the list stays as it is.
        if (chosen != 0xFFFF)
            list->setChannel(menuPanel, chosen);
    } else if (id == drawerMenuAdd) {
        const uint16_t chosen = host.chooseChannel(container, 2, wxString());
        if (chosen != 0xFFFF)
            list->insertChannel(chosen, menuPanel, menuHalf == 0);
    } else if (id == drawerMenuRemove && onPanel) {
        list->removePanel(menuPanel);
    } else if (id == drawerMenuMoveUp && menuPanel > 0 && onPanel) {
        // Moving up is the upper neighbour changing places with its successor: panel 2 moves up by
        // swapping 1 with 2.
        list->swapWithNext(menuPanel - 1);
    } else if (id == drawerMenuMoveDown && menuPanel + 1 < list->panelCount()) {
        list->swapWithNext(menuPanel);
    } else if (id >= drawerMenuFrequency500 && id <= drawerMenuFrequency1) {
        setLogFrequency(id - drawerMenuFrequency500);
    } else if (id == drawerMenuFrequencyClear) {
        // Code 7 follows the seven rates, whose codes run from 0 for 500 Hz to 6 for 1 Hz.
        setLogFrequency(7);
    } else if (id == drawerMenuProperties && onPanel) {
        const uint16_t code = list->channelAt(menuPanel);
        if (code != 0xC000)
            host.showChannelProperties(code);
    }
    container->Refresh(false);
}

void eLogDrawer::setLogFrequency(int code)
{
    if (menuPanel < 0 || menuPanel >= list->panelCount())
        return;
    const uint16_t channel = list->channelAt(menuPanel);
    // Only channel codes below 1024 reach the host; for others the command does nothing.
    if (channel >= 1024)
        return;
    container->host().setLogFrequency(channel, code);
}

// Does not repaint: after an append the new panel appears with the next paint, which also lays out
// the bars again.
int eLogDrawer::showChannel(uint16_t code)
{
    const int found = list->findChannel(code);
    if (found >= 0)
        return found;
    list->appendChannel(code);
    return -1;
}
