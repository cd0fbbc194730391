/*
 * Handles the docking panel's creation, layout, painting and desktop tab events, and leaves
 * changes of the trees to model. A size event or a pane move ends in relayout(), which has the
 * model lay out the client area and then paints sashes and empty areas; a paint event uses the
 * same painting code without a new layout. While a sash is dragged only needsRelayout is set, and
 * the next idle pass does the work. Tab indices serve as desktop indices, so the tab strip and the
 * model must keep the same order.
 */
#include "ui/wx/gridsplitterwindow/grid_splitter_window.h"

#include "foundation/trace.h"
#include "foundation/ui_utilities.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/toplevel.h>

#include <set>

wxIMPLEMENT_DYNAMIC_CLASS(eGridSplitterWindow, wxPanel);

wxBEGIN_EVENT_TABLE(eGridSplitterWindow, wxPanel)
    EVT_PAINT(eGridSplitterWindow::onPaint)
    EVT_SIZE(eGridSplitterWindow::onSize)
    EVT_MOUSE_EVENTS(eGridSplitterWindow::onMouse)
    EVT_MOUSE_CAPTURE_LOST(eGridSplitterWindow::onCaptureLost)
    EVT_SET_CURSOR(eGridSplitterWindow::onSetCursor)
wxEND_EVENT_TABLE()

eGridSplitterWindow::eGridSplitterWindow(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                                         long style, const wxString& name)
{
    Create(parent, id, position, size, style, name);
}

bool eGridSplitterWindow::Create(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                                 long style, const wxString& name)
{
    // The model's callbacks are set before the native window exists, so events raised during
    // creation find them in place.
    init();
    if (!wxNavigationEnabled<wxPanel>::Create(parent, id, position, size, style, name))
        return false;
    // wxAutoBufferedPaintDC in onPaint() requires this style; without it wxWidgets asserts.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    return true;
}

void eGridSplitterWindow::init()
{
    dropRecord.zone = dropNone;
    // Both callbacks capture this. The model is a member, so they cannot outlive the window.
    model.childWindowCount = [this] { return unsigned(GetChildren().GetCount()); };
    model.paneEntered = [this](eDockPane* pane) { bindCaptionEvents(pane); };
}

eGridSplitterWindow::~eGridSplitterWindow()
{
    // The main window removes the desktops and their panes beforehand; whatever is left is
    // only freed here, the panes go with the child windows.
    model.host = nullptr;
    // wxWidgets does not allow a window to be destroyed while it still holds the mouse capture.
    if (HasCapture())
        ReleaseMouse();
}

void eGridSplitterWindow::movePane(eGridSplitterNode* leaf, eGridSplitterNode* target, int zone)
{
    // A pane dropped on its own leaf, or outside any zone, leaves the tree and the layout as they
    // are.
    if (zone == dropNone || leaf == target)
        return;
    model.movePane(leaf, target, zone);
    relayout();
}

void eGridSplitterWindow::relayout()
{
    if (!model.activeRoot)
        return;
    // Freezing holds back repaints while the panes are moved, so the steps in between do not
    // flicker.
    Freeze();
    const wxSize client = GetClientSize();
    model.layout(client.x, client.y);
    if (IsShownOnScreen()) {
        wxClientDC dc(this);
        paintLayout(dc);
    }
    Thaw();
}

void eGridSplitterWindow::paintLayout(wxDC& dc)
{
    const wxBrush background(GetBackgroundColour());
    dc.SetPen(*wxTRANSPARENT_PEN);
    const wxSize client = GetClientSize();
    if (model.activeRoot) {
        paintNode(dc, background, model.activeRoot, getSashWidth(), 0, 0, client.x, client.y);
    } else {
        dc.SetBrush(background);
        dc.DrawRectangle(0, 0, client.x, client.y);
    }
}

void eGridSplitterWindow::paintNode(wxDC& dc, const wxBrush& background, const eGridSplitterNode* node, int sash,
                                    int x, int y, int width, int height)
{
    // The pane's own child window covers this area, so there is nothing to paint.
    if (node->window && node->children.empty())
        return;
    if (node->children.empty()) {
        dc.SetBrush(background);
        dc.DrawRectangle(x, y, width, height);
        return;
    }
    const wxBrush sashBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    // Children are placed one after the other by size plus sash. In an x-list 300 wide with sash 4
    // and children of 100 and 150, sashes are drawn at 100 and 254 and at ends at 258; the
    // remaining 42 pixels get the background.
    long long at = node->horizontal ? x : y;
    for (const eGridSplitterNode* child : node->children) {
        const int start = int(std::clamp<long long>(at, INT32_MIN, INT32_MAX));
        if (node->horizontal) {
            paintNode(dc, background, child, sash, start, y, child->size, height);
            dc.SetBrush(sashBrush);
            dc.DrawRectangle(start + child->size, y, sash, height);
        } else {
            paintNode(dc, background, child, sash, x, start, width, child->size);
            dc.SetBrush(sashBrush);
            dc.DrawRectangle(x, start + child->size, width, sash);
        }
        // The sum is kept in long long so that large sizes cannot overflow int.
        at += (long long)child->size + sash;
    }
    const long long end = node->horizontal ? (long long)x + width : (long long)y + height;
    if (end - at >= 1) {
        dc.SetBrush(background);
        if (node->horizontal)
            dc.DrawRectangle(int(at), y, int(end - at), height);
        else
            dc.DrawRectangle(x, int(at), width, int(end - at));
    }
}

void eGridSplitterWindow::onPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    paintLayout(dc);
}

void eGridSplitterWindow::onSize(wxSizeEvent& event)
{
    wxWindow* top = wxGetTopLevelParent(this);
    auto* frame = wxDynamicCast(top, wxTopLevelWindow);
    // An iconized frame reports a size that is of no use for a layout, so the current one is kept.
    if (frame && frame->IsIconized()) {
        event.Skip();
        return;
    }
    if (!frame && wxTheAssertHandler)
        wxTheAssertHandler("source/ui/wx/gridsplitterwindow", __LINE__, "eGridSplitterWindow::onSize", "frame",
                           "should have a top level parent!");
    relayout();
}

void eGridSplitterWindow::OnInternalIdle()
{
    wxNavigationEnabled<wxPanel>::OnInternalIdle();
    if (needsRelayout) {
        // Cleared before the call, so a request made during relayout() survives until the next
        // idle pass.
        needsRelayout = false;
        relayout();
    }
}

void eGridSplitterWindow::onTabChanged(unsigned index, eTabData, bool)
{
    tracePrintf("OnTabChanged\n");
    model.activateDesktop(index);
}

eTabData eGridSplitterWindow::onTabAdded(unsigned index, wxString& name)
{
    model.addEmptyDesktop(index, name);
    return {};
}

eTabData eGridSplitterWindow::onTabDuplicated(unsigned index, eTabData, wxString& name)
{
    tracePrintf("OnTabDuplicated\n");
    model.duplicateDesktop(index, name);
    return {};
}

void eGridSplitterWindow::onTabClosed(unsigned index, eTabData)
{
    tracePrintf("OnTabClosed\n");
    // Without a main frame the tab's desktop stays in the model.
    if (!theMainFrame)
        return;
    model.closeDesktop(index);
}

void eGridSplitterWindow::onTabRenamed(unsigned index, eTabData, const wxString& name, bool)
{
    if (index < model.desktops.size())
        model.desktops[index]->name = name;
}

void eGridSplitterWindow::onAfterTabRename(unsigned, eTabData)
{
    tracePrintf("onAfterTabRename\n");
    if (model.host)
        model.host->reactivateActivePane();
}

void eGridSplitterWindow::onTabMovedLeft(unsigned index, eTabData)
{
    // The first tab has no left neighbour, and index - 1 would wrap around for an unsigned zero.
    if (index > 0)
        model.swapDesktops(index, index - 1);
}

void eGridSplitterWindow::onTabMovedRight(unsigned index, eTabData) { model.swapDesktops(index, index + 1); }
