/*
 * Runs the pane that shows the log as graphs: it builds the tool bar, tab strip, graph container
 * and scroll bar, and turns tools, keys and the wheel into commands. The zoom and scroll commands
 * work on two values kept here, zoom and scrollPosition, which the graph side reads and sets
 * through the eGraphLogHost methods. Recording and clearing go to the live log, lap comparison to
 * the log store, and the list of graph tabs to the children manager. The zoom label is not tied to
 * the value, so a zoom change has to be followed by updateZoomLabel. The free functions at the end
 * let other code reach the pane through theGraphLogWindow and do nothing when there is none.
 */
#include "full/logpanes/graph_log_window.h"
#include "full/logpanes/log_channel_window2.h"

#include "full/childrenmanager/children_manager.h"
#include "full/childrenmanager/window_type.h"
#include "model/logmap/log_map.h"
#include "model/logview/graph_panel_list.h"
#include "model/logview/graph_view.h"
#include "full/mdi/jqt_frame.h"
#include "model/memorymap/memory_map.h"
#include "core/live_log.h"
#include "model/laptiming/lap_table.h"
#include "model/laptiming/track_model.h"
#include "foundation/chm_help.h"
#include "foundation/configuration.h"
#include "foundation/dialog_folder.h"
#include "foundation/icon_registry.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "foundation/shortcut_manager.h"
#include "foundation/ui_utilities.h"
#include "ui/dialogs/base_editor_dialog.h"
#include "ui/dialogs/choose_channel_dialog.h"
#include "ui/logview/channel_graph.h"
#include "ui/logview/graph_container.h"
#include "ui/logview/graph_log_popups.h"
#include "ui/logview/log_drawer.h"
#include "ui/docking/pane_settings.h"
#include "ui/propertygrid/property_descriptor.h"
#include "ui/tabs/tab.h"
#include "ui/tabs/tab_window.h"

#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/scrolbar.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <cmath>

eGraphLogWindow* theGraphLogWindow = nullptr;

// The open and save tools have no entry here, so their commands go on to the table of
// eLogUserWindow. The export commands appear both as tools and as menu ids that onExportMenu sends
// back through this table.
wxBEGIN_EVENT_TABLE(eGraphLogWindow, eLogUserWindow)
    EVT_MENU(graphLogZoomIn, eGraphLogWindow::onZoomIn)
    EVT_MENU(graphLogZoomOut, eGraphLogWindow::onZoomOut)
    EVT_MENU(graphLogZoomExtent, eGraphLogWindow::onZoomExtent)
    EVT_MENU(graphLogClear, eGraphLogWindow::onClearLog)
    EVT_MENU(graphLogToggle, eGraphLogWindow::onToggleLog)
    EVT_MENU(graphLogCompareLaps, eGraphLogWindow::onCompareLaps)
    EVT_MENU(graphLogExportMenu, eGraphLogWindow::onExportMenu)
    EVT_MENU(graphLogExportCsv, eGraphLogWindow::onExportCsv)
    EVT_MENU(graphLogExportPng, eGraphLogWindow::onExportPng)
    EVT_MENU(graphLogExportVbo, eGraphLogWindow::onExportVbo)
    EVT_MENU(graphLogExportTrackData, eGraphLogWindow::onExportTrackData)
    EVT_MENU(wxID_HELP, eGraphLogWindow::onHelp)
    EVT_CHAR_HOOK(eGraphLogWindow::onCharHook)
    EVT_KEY_DOWN(eGraphLogWindow::onKeyDown)
    EVT_MOUSEWHEEL(eGraphLogWindow::onMouseWheel)
    EVT_SCROLL(eGraphLogWindow::onScroll)
wxEND_EVENT_TABLE()

namespace {
// The developer tools (Compare laps, the VBO export): a build setting, off unless the build
// defines KESTREL_DEVELOPER_TOOLS=1.
#ifndef KESTREL_DEVELOPER_TOOLS
#define KESTREL_DEVELOPER_TOOLS 0
#endif
// A constant instead of an #if at each use, so the code behind it is compiled in both kinds of
// build and cannot go stale unnoticed.
constexpr bool developerTools = KESTREL_DEVELOPER_TOOLS != 0;

// Falls back to 1 while there is no main frame, so the pane can be built without one.
float uiScale()
{
    JqtFrame* frame = mainFrame();
    return frame ? frame->getDpiScale() : 1.0f;
}
} // namespace

eGraphLogWindow::eGraphLogWindow(wxWindow* parent) : eLogUserWindow(parent, "GraphLog")
{
    // The newest pane takes over the global pointer; the destructor gives it up only if it still
    // points to the pane being destroyed.
    theGraphLogWindow = this;
    icon = theIconRegistry.getIcon("graph");
    title = "Graph Log";
    // The starting size is 15 pixels narrower than the parent and half its height: a parent of
    // 1000 x 600 gives 985 x 300.
    if (parent)
        SetSize(parent->GetSize().x - 15, parent->GetSize().y / 2);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    createCaption(sizer);
    toolBar = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_HORIZONTAL | wxTB_FLAT, "toolbar");
    // The container and the tab strip need each other. The container is made first because the
    // strip takes it as an argument, and setTabWindow then closes the circle. The order on screen
    // comes from the sizer below, not from the order of creation.
    graphContainer = new eGraphContainer(this, *this);
    tabStrip = new eTabWindow(this, graphContainer, "Tab", false);
    tabStrip->SetName("Tab");
    graphContainer->setTabWindow(tabStrip);
    scrollBar = new wxScrollBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_HORIZONTAL, wxDefaultValidator,
                                "scrollBar");
    scrollPosition = graphScrollEnd;
    // With a thumb of 100 in a range of 9100 the position runs from 0 to 9000, so this puts the
    // thumb at the right end. setScrollPosition repeats the same thumb and range and has to stay
    // in step with it.
    scrollBar->SetScrollbar(9000, 100, 9100, 50, true);
    // wxWidgets does not pass mouse events up to the parent window, so the wheel is bound on the
    // children too. The handler does not skip the event, so the scroll bar does not also scroll by
    // itself.
    scrollBar->Bind(wxEVT_MOUSEWHEEL, &eGraphLogWindow::onMouseWheel, this);
    graphContainer->Bind(wxEVT_MOUSEWHEEL, &eGraphLogWindow::onMouseWheel, this);
    // The container's keys reach the pane's commands.
    graphContainer->Bind(wxEVT_KEY_DOWN, &eGraphLogWindow::onKeyDown, this);
    sizer->Add(toolBar, 0, wxEXPAND);
    sizer->Add(tabStrip, 0, wxEXPAND);
    sizer->Add(graphContainer, 1, wxEXPAND);
    sizer->Add(scrollBar, 0, wxEXPAND);

    // Adds one tool with its icon, label and help text. All of these calls have to come before
    // Realize.
    auto tool = [this](int id, const char* iconName, const wxString& label, const wxString& help) {
        toolBar->AddTool(id, label, theIconRegistry.getBitmap(iconName), help);
    };
    tool(logCommandOpen, "open", "Open log", "Open log");
    tool(logCommandSave, "save", "Save log", "Save log");
    tool(graphLogExportMenu, "exportText", "Export to text format", "Export to text format");
    toolBar->AddSeparator();
    tool(graphLogZoomIn, "zoomIn", "Zoom in", "Zoom In");
    tool(graphLogZoomOut, "zoomOut", "Zoom out", "Zoom Out");
    tool(graphLogZoomExtent, "zoomExtent", "Zoom extent ", "Zoom extents");
    tool(graphLogClear, "clearLog", "Clear log", "Clear log");
    // The icon shows what a click will do, judged by the recording state at this moment; toggleLog
    // swaps it afterwards.
    tool(graphLogToggle, theLiveLog().logRunning ? "stopLog" : "startLog", "Pause/Resume log", "Pause/Resume log");
    if (developerTools) {
        toolBar->AddSeparator();
        tool(graphLogCompareLaps, "compare", "Compare laps", "Compare laps");
    }
    toolBar->AddSeparator();
    tool(wxID_HELP, "help", "Help", "Help");
    toolBar->AddSeparator();
    // The label widths are in pixels and grow with the scale: at 1.5 the zoom label is 105 wide.
    const float scale = uiScale();
    zoomLabel = new wxStaticText(toolBar, wxID_ANY, "", wxDefaultPosition, wxSize(int(70 * scale), -1),
                                 wxST_NO_AUTORESIZE, "staticText");
    toolBar->AddControl(zoomLabel);
    toolBar->AddSeparator();
    // As wide as the longest time a log can hold: an hour-long log's readout stays on its line.
    const int readoutWidth =
        std::max(int(90 * scale), toolBar->GetTextExtent(longestReadout).x + int(8 * scale));
    // wxST_NO_AUTORESIZE keeps the width fixed when the text changes, so the tool bar does not
    // shift with each new readout.
    readoutLabel1 = new wxStaticText(toolBar, wxID_ANY, "", wxDefaultPosition, wxSize(readoutWidth, -1),
                                     wxST_NO_AUTORESIZE, "staticText");
    readoutLabel2 = new wxStaticText(toolBar, wxID_ANY, "", wxDefaultPosition, wxSize(readoutWidth, -1),
                                     wxST_NO_AUTORESIZE, "staticText");
    toolBar->AddControl(readoutLabel1);
    toolBar->AddControl(readoutLabel2);
    // Realize lays out what has been added so far, so tools and controls must be in place before
    // it.
    toolBar->Realize();
    updateZoomLabel();
    SetSizer(sizer);
    Layout();
}

eGraphLogWindow::~eGraphLogWindow()
{
    // With several panes the pointer may already belong to a newer one, which must stay reachable
    // when an older pane closes.
    if (theGraphLogWindow == this)
        theGraphLogWindow = nullptr;
}

// Flips recording and then brings everything that mirrors the flag into line: the tool's icon and
// the lap table's liveRecording. Code that sets logRunning directly would leave both of them
// behind.
void eGraphLogWindow::toggleLog()
{
    eLiveLog& live = theLiveLog();
    if (live.logRunning) {
        live.logRunning = false;
    } else {
        // Resuming after a file was viewed starts from an empty store.
        if (!theLogStore.files().empty()) {
            // The store is emptied and the comparison ended before logRunning is set, so recording
            // does not resume on top of a file's data or with laps of that file still being
            // compared.
            live.clearLogBuffer();
            theLogStore.endLapComparison();
        }
        live.logRunning = true;
    }
    toolBar->SetToolNormalBitmap(graphLogToggle, theIconRegistry.getBitmap(live.logRunning ? "stopLog" : "startLog"));
    theLapTable().liveRecording = live.logRunning;
    toolBar->Refresh();
    toolBar->Update();
}

void eGraphLogWindow::updateZoomLabel() { zoomLabel->SetLabel(zoomLabelText(zoom)); }

// The position is clamped first and kept with its fraction, while the scroll bar takes whole
// numbers: 4500.7 stays 4500.7 here and shows as 4500 on the bar.
void eGraphLogWindow::setScrollPosition(double position)
{
    scrollPosition = clampScrollPosition(position);
    scrollBar->SetScrollbar(int(scrollPosition), 100, 9100, 50, true);
}

// Rounds to float precision before storing, so 0.1 is kept as about 0.1000000015. Powers of two,
// including 1, stay exact, which the comparison in resetZoom relies on. The label is left to the
// caller.
void eGraphLogWindow::setZoom(double factor) { zoom = double(float(factor)); }

// Doubles the zoom, around the mouse or not, and does nothing once the maximum is reached. The
// label is updated after zoomBy because it is made from the new value.
void eGraphLogWindow::zoomIn(bool aroundMouse)
{
    if (zoom >= graphZoomMax)
        return;
    graphContainer->zoomBy(aroundMouse, false, 2);
    updateZoomLabel();
}

// The counterpart of zoomIn: halves the zoom and stops at the minimum.
void eGraphLogWindow::zoomOut(bool aroundMouse)
{
    if (zoom <= graphZoomMin)
        return;
    graphContainer->zoomBy(aroundMouse, false, 0.5);
    updateZoomLabel();
}

void eGraphLogWindow::resetZoom()
{
    if (zoom == 1)
        return;
    graphContainer->zoomBy(false, true, 1);
    updateZoomLabel();
}

// When zoomToSelection returns false the label is left as it is.
void eGraphLogWindow::zoomExtents()
{
    if (graphContainer->zoomToSelection())
        updateZoomLabel();
}

// A fast move covers five steps: direction -1 becomes -5.
void eGraphLogWindow::moveCursor(int direction, bool fast) { graphContainer->moveCursorBy(fast ? 5 * direction : direction); }

// Fits the view to the longer lap, so that both fit: durations of 61000 and 63500 show 63500. Only
// the low eight bits of each lap number are used, so the numbers have to lie within 0 to 255.
void eGraphLogWindow::showLaps(int lapA, int lapB)
{
    const uint32_t a = theLogStore.getLapDuration(size_t(uint8_t(lapA)));
    const uint32_t b = theLogStore.getLapDuration(size_t(uint8_t(lapB)));
    graphContainer->showDuration(double(std::max(a, b)));
    updateZoomLabel();
}

// Asks before clearing, unlike Ctrl+X in handleKey, which clears at once.
void eGraphLogWindow::onClearLog(wxCommandEvent&)
{
    if (thePrompt().messageBox("Do you want to clear the Log?", productTitle, wxYES_NO | wxICON_QUESTION, nullptr) ==
        wxYES)
        theLiveLog().clearLogBuffer();
}

// Lets the user pick two laps, the X axis and the speed source. The dialog edits local copies of
// the store's values, so cancelling changes nothing; the store is touched only after the dialog
// was accepted.
void eGraphLogWindow::compareLaps()
{
    const size_t lapCount = theLogStore.laps.size();
    if (lapCount < 2) {
        showMessageBox("There are no laps in the log to compare.", wxOK | wxCENTRE);
        return;
    }
    int32_t lapA = theLogStore.lapA, lapB = theLogStore.lapB;
    // The cast turns a negative lap number into a huge one, so this catches both unset laps and
    // laps that are no longer in the log. Falling back to 0 and 1 is valid because fewer than two
    // laps returned above.
    if (size_t(lapA) >= lapCount || size_t(lapB) >= lapCount) {
        lapA = 0;
        lapB = 1;
    }
    int32_t xAxis = theLogStore.xAxis, speedSource = theLogStore.speedSource;
    bool enable = true;
    // Laps timed against the reference track show their lap time; the others the store's own.
    const eLapTable& table = theLapTable();
    const int sections = theTrackModel().sectionCount();
    ePropertyChoiceList laps;
    for (size_t i = 0; i < lapCount; ++i) {
        const uint32_t l = uint32_t(i);
        // A lap uses the lap table only if track sections exist and the table reaches that far;
        // otherwise it gets its label from the store further down.
        if (table.hasLaps() && sections > 0 && l < table.getLapCount()) {
            // The letter is the segment, starting again at A after 26, and the number counts from
            // 1: the first lap of the first segment reads "A1". The split at the last section is
            // the time of the whole lap. The choice's value stays the lap's index in the store,
            // whichever label it gets.
            appendPropertyChoice(laps, {wxString::Format("%c%i [%s]", char('A' + table.findSegmentOfLap(l) % 26),
                                                         int(table.getLapInSegment(l) + 1),
                                                         formatLapTime(table.getSplitTime(l, size_t(sections - 1)))),
                                        int32_t(i)});
            continue;
        }
        const eLogLap& lap = theLogStore.laps[i];
        // The ticks are widened to 64 bits before subtracting, so the difference cannot wrap
        // around.
        const int64_t d = int64_t(lap.endTick) - int64_t(lap.startTick);
        appendPropertyChoice(laps, {wxString::Format("%c%i [%s]", char('A' + lap.fileIndex), int(lap.lapNumber),
                                                     formatLapDuration(d)),
                                    int32_t(i)});
    }
    ePropertyChoiceList axes, speeds;
    appendPropertyChoice(axes, {"Time", 0});
    appendPropertyChoice(axes, {"Distance", 1});
    appendPropertyChoice(speeds, {"ECU (ecu.speed)", 0});
    appendPropertyChoice(speeds, {"GPS (gps.speed)", 1});
    // The rows hold pointers to the locals above and the dialog gets pointers to the rows. Both
    // are declared before the dialog and so outlive it.
    ePropertyDescriptor enableRow, redRow, blueRow, axisRow, speedRow;
    enableRow.initBool("Enable", &enable);
    redRow.initEnum("Lap red", laps, &lapA);
    blueRow.initEnum("Lap blue", laps, &lapB);
    axisRow.initEnum("X axis", axes, &xAxis);
    speedRow.initEnum("Speed source", speeds, &speedSource);
    eBaseEditorDialog dialog(this, "Compare laps", 0);
    dialog.addSpacer(50);
    dialog.addProperty(&enableRow);
    dialog.addSpacer(10);
    dialog.addProperty(&redRow);
    dialog.addProperty(&blueRow);
    dialog.addSpacer(10);
    dialog.addProperty(&axisRow);
    dialog.addSpacer(10);
    dialog.addProperty(&speedRow);
    dialog.addSpacer(50);
    dialog.createButtons();
    dialog.fitToRows();
    dialog.execute();
    if (!dialog.accepted)
        return;
    // OK with "Enable" unticked ends the comparison, and the other rows are ignored.
    if (!enable) {
        theLogStore.endLapComparison();
        return;
    }
    // normalizeDistance has no row in the dialog, so the store's current value is handed back
    // unchanged.
    theLogStore.compareLaps(uint8_t(lapA), uint8_t(lapB), xAxis, theLogStore.normalizeDistance != 0, speedSource);
    showLaps(lapA, lapB);
}

void eGraphLogWindow::onHelp(wxCommandEvent&) { showHelpTopic("graphLog"); }

// Shows the export menu and sends the chosen id back to this window as a menu command, so the
// event table picks the handler just as it does for a tool.
void eGraphLogWindow::onExportMenu(wxCommandEvent&)
{
    wxMenu menu;
    // The bitmap is set before the item is appended; from then on the menu owns the item and
    // deletes it.
    wxMenuItem* csv = new wxMenuItem(&menu, graphLogExportCsv, "Export to CSV...");
    csv->SetBitmap(theIconRegistry.getBitmap("exportCSV"));
    menu.Append(csv);
    menu.Append(graphLogExportPng, "Export to PNG...");
    // The track data export is for firmware developers: only with "-dev".
    JqtFrame* frame = mainFrame();
    const bool developerMode = frame && frame->isDeveloperMode();
    // One separator serves both developer entries, whichever of them are present.
    if (developerTools || developerMode)
        menu.AppendSeparator();
    if (developerTools)
        menu.Append(graphLogExportVbo, "Export to VBO...");
    if (developerMode)
        menu.Append(graphLogExportTrackData, "Export track data...");
    const int chosen = popupGraphLogMenu(this, menu);
    // wxID_NONE means the menu was closed without a choice.
    if (chosen == wxID_NONE)
        return;
    wxCommandEvent command(wxEVT_MENU, chosen);
    ProcessWindowEvent(command);
}

// The configurable shortcuts are tested before the fixed keys, so a shortcut set to one of those
// keys wins. The first match ends the search, and true tells the caller that the key is used up.
bool eGraphLogWindow::handleKey(int key, bool ctrl, bool alt, bool shift)
{
    if (theShortcuts.isShortcut("Toggle log", key, ctrl, alt, shift)) {
        toggleLog();
    } else if (theShortcuts.isShortcut("Log Zoom In", key, ctrl, alt, shift) || key == WXK_UP) {
        zoomIn(false);
    } else if (theShortcuts.isShortcut("Log Zoom Out", key, ctrl, alt, shift) || key == WXK_DOWN) {
        zoomOut(false);
    } else if (key == WXK_LEFT || key == WXK_RIGHT) {
        moveCursor(key == WXK_LEFT ? -1 : 1, shift);
    } else if (ctrl && (key == 'X' || key == 'x')) {
        theLiveLog().clearLogBuffer();
    } else if (ctrl && key == '0') {
        resetZoom();
    } else if (key == 'Z' || key == 'z') {
        zoomExtents();
    } else if (key == WXK_HOME) {
        setScrollPosition(0);
    } else if (key == WXK_END) {
        setScrollPosition(graphScrollEnd);
    } else if (shift && (key == 'S' || key == 's')) {
        // No repaint is asked for here; the graphs are redrawn at the next refresh tick.
        showSamplePoints = !showSamplePoints;
    } else {
        return false;
    }
    return true;
}

// Serves the pane, the container it is bound to, and onCharHook. Skipping an unused key lets the
// focused control still have it.
void eGraphLogWindow::onKeyDown(wxKeyEvent& event)
{
    if (!handleKey(event.GetKeyCode(), event.ControlDown(), event.AltDown(), event.ShiftDown()))
        event.Skip();
}

// Runs before the focused child sees the key, so the commands work wherever the focus is within
// the pane. A key handled here produces no key-down event afterwards, so its command runs once.
void eGraphLogWindow::onCharHook(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_F1) {
        showHelpTopic("graphLog");
        return;
    }
    // While a tab is being renamed the keys belong to its text field; otherwise typing a "z" would
    // zoom the graphs.
    if (tabStrip->isRenaming()) {
        event.Skip();
        return;
    }
    onKeyDown(event);
}

// Only the sign of the rotation counts: 120 and 240 both zoom in by one step. A zero option 9
// turns the wheel off.
void eGraphLogWindow::wheel(int rotation)
{
    if (theConfiguration.getOption(9) == 0)
        return;
    if (rotation > 0)
        zoomIn(true);
    else if (rotation < 0)
        zoomOut(true);
}

void eGraphLogWindow::onMouseWheel(wxMouseEvent& event) { wheel(event.GetWheelRotation()); }

// The bar has already moved and its position lies within the range, so the value is stored without
// clamping or setting the bar again.
void eGraphLogWindow::onScroll(wxScrollEvent& event) { scrollPosition = event.GetPosition(); }

void eGraphLogWindow::onRefreshTimer()
{
    // Every part but the tab strip, which paints itself when its tabs change: repainted at
    // every tick it kept an idle frame busy, the more so the more tabs it holds.
    for (wxWindow* child : GetChildren())
        if (child != tabStrip && child != graphContainer)
            child->Refresh(true);
    // The graphs are a window of their own: repainting the pane does not reach them.
    graphContainer->Refresh(false);
}

// The tab is stored by name, and as an empty string when none is selected.
void eGraphLogWindow::saveSettings(ePaneSettings& settings)
{
    settings.setDouble("zoom", zoom, 6);
    const eTab* tab = tabStrip->getSelectedTab();
    settings.setString("activeTab", tab ? tab->getName() : wxString());
}

// A missing zoom counts as 1. A stored value outside 0.001 to 1000, or one that is not a number,
// fails the test and the current zoom stays.
void eGraphLogWindow::loadSettings(const ePaneSettings& settings)
{
    const double stored = settings.getDouble("zoom", 1);
    if (stored >= 0.001 && stored <= 1000) {
        zoom = layoutZoom(stored, zoom);
        updateZoomLabel();
    }
    graphContainer->selectTabByName(settings.getString("activeTab", wxString()));
}

// Sets a label only when its text differs, which saves repainting the tool bar for unchanged
// readouts.
void eGraphLogWindow::setReadouts(const wxString& first, const wxString& second)
{
    if (readoutLabel1->GetLabel() != first)
        readoutLabel1->SetLabel(first);
    if (readoutLabel2->GetLabel() != second)
        readoutLabel2->SetLabel(second);
}

int eGraphLogWindow::screenDpi() const
{
    JqtFrame* frame = mainFrame();
    return frame ? frame->getScreenDpi() : 96;
}

uint64_t eGraphLogWindow::livePacketBytes() const { return theLiveLog().totalBytes(); }

// The children manager keeps ownership; the plain pointers are good only as long as their tabs
// exist.
std::vector<eGraphPanelList*> eGraphLogWindow::graphLists() const
{
    std::vector<eGraphPanelList*> lists;
    for (const auto& record : theChildrenManager.graphTabs())
        lists.push_back(record.get());
    return lists;
}

// A negative position appends the tab; 0 puts it first.
void eGraphLogWindow::addGraphList(eGraphPanelList* list, int position)
{
    if (position < 0)
        theChildrenManager.addGraphTab(list);
    else
        theChildrenManager.insertGraphTab(list, size_t(position));
}

void eGraphLogWindow::removeGraphList(eGraphPanelList* list) { theChildrenManager.removeGraphTab(list); }

// Only the sign of the step matters: one call moves the tab by one place.
void eGraphLogWindow::moveGraphList(eGraphPanelList* list, int step)
{
    if (step < 0)
        theChildrenManager.moveGraphTabLeft(list);
    else
        theChildrenManager.moveGraphTabRight(list);
}

// Ignores codes of 1024 and up, which are not plain channel numbers, and channels with clientFlag
// set. The range test stands first because it guards the lookup in the log map.
void eGraphLogWindow::setLogFrequency(uint16_t code, int frequencyCode)
{
    if (code >= 1024 || g_logMap.channel(code).clientFlag)
        return;
    // The undo step is recorded before the memory changes, so that undoing returns to the old
    // frequency. The requests and the channel pane come last because they have to reflect the new
    // value.
    g_memoryMap.undoManager.record("Set Log Frequency", nullptr);
    g_memoryMap.fillChannelFrequency(code, uint8_t(frequencyCode));
    g_logMap.sendLogRequests();
    theChildrenManager.rebuildPanesOfItem(WT_LOGGED_CHANNELS);
}

void eGraphLogWindow::showChannelProperties(uint16_t code)
{
    // A member of a channel (a bit) edits its whole channel.
    showLogChannelProperties(this, uint16_t(code & 0x3FF));
}

uint16_t eGraphLogWindow::chooseChannel(wxWindow* parent, uint16_t current, const wxString& name)
{
    // The leading :: selects the free function, since the bare name would find this method. A
    // negative channel count is raised to 0 before the cast, which would otherwise turn it into a
    // large number.
    return ::chooseChannel(parent, current, name, 0, uint16_t(std::max(0, g_logMap.getChannelCount())));
}

void findGraphLogChannel(uint16_t code)
{
    if (!theGraphLogWindow)
        return;
    // The shared pointer keeps the drawer alive for the length of the call, and is empty when no
    // tab is active.
    if (std::shared_ptr<eLogDrawer> drawer = theGraphLogWindow->getGraphContainer()->getActiveDrawer())
        drawer->showChannel(code);
}

// The check of logRunning is essential, as toggleLog would start a stopped log. Without a pane the
// recording goes on.
void pauseGraphLog()
{
    if (theLiveLog().logRunning && theGraphLogWindow)
        theGraphLogWindow->toggleLog();
}

void showGraphLogLaps(int lapA, int lapB)
{
    if (theGraphLogWindow)
        theGraphLogWindow->showLaps(lapA, lapB);
}
