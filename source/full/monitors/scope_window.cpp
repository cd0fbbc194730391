/*
 * Builds the scope pane from a toolbar, the drawing panel and a horizontal scroll bar, and turns
 * their events into changes of one shared view (zoom, position, range). Zooming and scrolling
 * change the view and then copy it to the bar, without asking for a repaint. onRefreshTimer does
 * that, when shownStateChanged finds a difference from what was last shown. Downloading and
 * opening a capture both end by calling onRefreshTimer, so the new data does not wait for the next
 * tick.
 */
#include "full/monitors/scope_window.h"

#include "full/childrenmanager/children_manager.h"
#include "model/memorymap/memory_map.h"
#include "full/monitors/scope_graph.h"
#include "core/communication.h"
#include "core/communication_lifecycle.h"
#include "core/scope_capture.h"
#include "core/scope_file.h"
#include "core/transport.h"
#include "foundation/chm_help.h"
#include "foundation/icon_registry.h"
#include "foundation/prompt.h"
#include "foundation/ui_utilities.h"

#include <wx/datetime.h>
#include <wx/filedlg.h>
#include <wx/progdlg.h>
#include <wx/scrolbar.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>

#include <cstring>
#include <vector>

namespace {

wxString scopeWildcard()
{
    // The first piece is made a wxString so that + joins text. An extension of ".abc" would give
    // "Scope data files (*.abc)|*.abc", the label and the pattern parted by the bar as
    // wxFileDialog expects.
    return wxString("Scope data files (*") + scopeFileExtension + ")|*" + scopeFileExtension;
}

} // namespace

eScopeWindow::eScopeWindow(wxWindow* parent) : eContainerPane(parent, "Scope2")
{
    icon = theIconRegistry.getIcon("scope");
    title = "Scope";
    graph = new eScopeGraph(this);
    toolBar = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_FLAT | wxTB_HORIZONTAL, "toolbar");
    auto tool = [this](int id, const char* label, const char* iconName, const char* tip) {
        toolBar->AddTool(id, label, theIconRegistry.getBitmap(iconName), tip);
    };
    tool(saveId, "Save scope", "save", "Save log");
    tool(openId, "Open scope", "open", "Open log");
    toolBar->AddSeparator();
    tool(zoomInId, "Zoom in", "zoomIn", "Zoom in");
    tool(zoomOutId, "Zoom out", "zoomOut", "Zoom out");
    tool(zoomExtentsId, "Zoom extents", "zoomExtent", "Zoom extents");
    tool(getDataId, "Get scope data", "blueArrowDown", "Get scope data");
    toolBar->AddSeparator();
    tool(helpId, "Help", "help", "Help");
    // Realize must follow the last AddTool, or the tools added after it may not show.
    toolBar->Realize();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    createCaption(sizer);
    sizer->Add(toolBar, 0, wxEXPAND);
    // A tiny minimum lets the sizer shrink the graph with the pane; its proportion of 1 then gives
    // it the height that the caption, toolbar and bar leave.
    graph->SetMinSize(wxSize(1, 1));
    sizer->Add(graph, 1, wxEXPAND);
    scrollBar = new wxScrollBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_HORIZONTAL, wxDefaultValidator,
                                "scrollBar");
    sizer->Add(scrollBar, 0, wxEXPAND);
    SetSizer(sizer);
    setFocusTarget(graph);
    // Tool events are command events, so they travel up from the toolbar to this pane.
    Bind(wxEVT_TOOL, &eScopeWindow::onTool, this);
    scrollBar->Bind(wxEVT_SCROLL_LINEUP, &eScopeWindow::onScroll, this);
    scrollBar->Bind(wxEVT_SCROLL_LINEDOWN, &eScopeWindow::onScroll, this);
    scrollBar->Bind(wxEVT_SCROLL_THUMBTRACK, &eScopeWindow::onScroll, this);
    scrollBar->Bind(wxEVT_SCROLL_THUMBRELEASE, &eScopeWindow::onScroll, this);
    scrollBar->Bind(wxEVT_SCROLL_PAGEUP, &eScopeWindow::onScroll, this);
    scrollBar->Bind(wxEVT_SCROLL_PAGEDOWN, &eScopeWindow::onScroll, this);
    scrollBar->Bind(wxEVT_SCROLL_CHANGED, &eScopeWindow::onScroll, this);
    Bind(wxEVT_CHAR_HOOK, &eScopeWindow::onCharHook, this);
    bindTriggerVariables();
    setScrollBar();
}

// Looks both variables up by name and keeps the pointers. getScopeData accepts null for either.
// rebuild repeats the lookup, so the pointers follow the memory map's present content.
void eScopeWindow::bindTriggerVariables()
{
    primaryEdge = g_memoryMap.getVar("triggerSystem", "triggerPrimEdge");
    camEdge = g_memoryMap.getVar("triggerSystem", "triggerCamEdge");
}

void eScopeWindow::rebuild() { bindTriggerVariables(); }

// At least 1, since the client width can be 0 before layout and the view's fitting works with this
// width.
int eScopeWindow::graphWidth() const { return std::max(graph->GetClientSize().x, 1); }

// Positions 0 to range: the bar's range counts the thumb.
void eScopeWindow::setScrollBar() { scrollBar->SetScrollbar(view.position, 1, view.range + 1, 1, true); }

void eScopeWindow::onRefreshTimer()
{
    // A fit asked for by getScopeData stays pending until the capture is valid. It runs before the
    // comparison below, so that the fitted view is what gets compared and painted.
    if (theCommunication.scopeValid && fitPending) {
        fitPending = false;
        fitToData();
    }
    setScrollBar();
    if (!shownStateChanged())
        return;
    graph->Refresh(false);
}

// Has a side effect: on a difference it stores the new state, so a second call returns false. A
// caller that gets true must repaint, or the change is lost. Anything more that the drawing comes
// to read from the view or header must join this list.
bool eScopeWindow::shownStateChanged()
{
    // Everything the graph's drawing reads: the view, the cursor, its size and scroll, the
    // capture's validity and flags, the capture itself.
    int scrolledY = 0;
    graph->GetViewStart(nullptr, &scrolledY);
    const wxSize size = graph->GetClientSize();
    const uint8_t* header = theCommunication.scopeHeader();
    const std::vector<double> state = {double(view.zoomIndex), view.zoom, double(view.range), double(view.position),
                                       view.ts, view.te, double(graph->isCursorVisible()),
                                       double(graph->getCursorX()), double(size.x), double(size.y),
                                       double(scrolledY), double(theCommunication.scopeValid), double(header[16]),
                                       double(header[17]), double(header[18]), double(header[19]),
                                       double(header[20]), double(header[21])};
    const uint8_t* block = theCommunication.scopeBlock;
    const size_t blockBytes = sizeof theCommunication.scopeBlock;
    // The cheap comparisons come first, and the size check keeps memcmp within shownBlock while
    // that is still empty.
    if (state == shownState && shownBlock.size() == blockBytes &&
        std::memcmp(shownBlock.data(), block, blockBytes) == 0)
        return false;
    shownState = state;
    shownBlock.assign(block, block + blockBytes);
    return true;
}

void eScopeWindow::fitToData()
{
    view.fitToData(scopeCaptureLengthMs(theCommunication.scopeBlock), graphWidth());
    setScrollBar();
}

void eScopeWindow::zoomIn()
{
    // The bar's thumb decides where the zoom starts, so its position is copied into the view
    // first. Otherwise setScrollBar would put the thumb back to an older view.position.
    view.position = scrollBar->GetThumbPosition();
    view.zoomIn();
    setScrollBar();
}

void eScopeWindow::zoomOut()
{
    view.position = scrollBar->GetThumbPosition();
    view.zoomOut();
    setScrollBar();
}

void eScopeWindow::zoomToSelection()
{
    view.zoomToSelection(graphWidth());
    setScrollBar();
}

void eScopeWindow::scrollTo(int position)
{
    view.scrollTo(position);
    setScrollBar();
}

void eScopeWindow::scrollBy(int step, bool tenfold)
{
    view.scrollBy(step, tenfold);
    setScrollBar();
}

void eScopeWindow::getScopeData()
{
    theChildrenManager.setActivePane(this);
    if (!theCommunication.isConnected()) {
        showMessageBox("Not connected to device.", wxOK | wxCENTRE);
        return;
    }
    // A variable that was not found counts as 0, and any raw value but 0 becomes 1. The last three
    // flags are sent as 0.
    const uint8_t flags[5] = {uint8_t(primaryEdge && primaryEdge->getRaw() != 0),
                              uint8_t(camEdge && camEdge->getRaw() != 0), 0, 0, 0};
    eScopeDownloadResult result;
    {
        // The inner block destroys the progress dialog before a message box can open. The callback
        // holds a reference to the pointer, so it must not be called after the block; its return
        // value passes on whether the user let the download continue.
        std::unique_ptr<eIProgress> progress = thePrompt().progress(
            "Collecting scope...", "In progress...", scopeProgressRange, wxPD_CAN_ABORT | wxPD_APP_MODAL, this);
        result = downloadScopeCapture(theCommunication, theTransport, flags,
                                      [&progress](int value) { return progress->update(value, wxString()); });
    }
    if (result != eScopeDownloadResult::ok) {
        // Every result other than ok and notConnected, whatever stopped the download, gets the
        // general message.
        showMessageBox(result == eScopeDownloadResult::notConnected ? "Not connected to device."
                                                                    : "Failed to get scope from device.",
                       wxOK | wxCENTRE);
        return;
    }
    fitPending = true;
    onRefreshTimer();
}

void eScopeWindow::onOpenScope()
{
    const wxString path =
        thePrompt().fileDialog(wxGetTranslation("Open scope data"), ".", wxString(), scopeWildcard(),
                               wxFD_OPEN | wxFD_FILE_MUST_EXIST, this);
    if (path.empty())
        return;
    // A failed load returns before the fit, so the view stays as it was along with the capture.
    if (!loadScope(path)) {
        showMessageBox(wxString::Format("'%s' is no scope file; the capture is unchanged.", path), wxOK | wxCENTRE);
        return;
    }
    fitToData();
    onRefreshTimer();
}

void eScopeWindow::onSaveScope()
{
    const wxString path =
        thePrompt().fileDialog(wxGetTranslation("Save scope data"), ".", scopeDefaultFileName(wxDateTime::Now()),
                               scopeWildcard(), wxFD_SAVE | wxFD_OVERWRITE_PROMPT, this);
    if (path.empty())
        return;
    wxString error;
    if (!saveScopeFile(path, theCommunication.scopeHeader(), theCommunication.scopeBlock, error))
        showMessageBox(error, wxOK | wxCENTRE);
}

void eScopeWindow::onTool(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case saveId:
        onSaveScope();
        break;
    case openId:
        onOpenScope();
        break;
    case zoomInId:
        zoomIn();
        break;
    case zoomOutId:
        zoomOut();
        break;
    case zoomExtentsId:
        zoomToSelection();
        break;
    case getDataId:
        getScopeData();
        break;
    case helpId:
        // The pane's title is also the help topic's key, here and for F1, so changing the caption
        // changes the lookup.
        showHelpTopic(title);
        break;
    default:
        event.Skip();
    }
}

void eScopeWindow::onScroll(wxScrollEvent& event)
{
    const wxEventType t = event.GetEventType();
    // Line steps count from view.position and stop at the ends: with a range of 10, a step down
    // from 10 gives min(11, 10) = 10. Thumb events carry their own position.
    if (t == wxEVT_SCROLL_LINEUP)
        scrollTo(std::max(view.position - 1, 0));
    else if (t == wxEVT_SCROLL_LINEDOWN)
        scrollTo(std::min(view.position + 1, view.range));
    else if (t == wxEVT_SCROLL_THUMBTRACK || t == wxEVT_SCROLL_THUMBRELEASE || t == wxEVT_SCROLL_CHANGED)
        scrollTo(event.GetPosition());
    event.Skip();
}

// wxEVT_CHAR_HOOK travels up from the focused window, so F1 works while the graph has the focus.
// Other keys must be skipped, or the graph would get no key events.
void eScopeWindow::onCharHook(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_F1) {
        showHelpTopic(title);
        return;
    }
    event.Skip();
}
