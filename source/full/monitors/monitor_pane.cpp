/*
 * Holds what the monitor panes have in common: tool bar, list, row menu, keys and the emulator
 * marker. A derived pane sets its title and calls buildPane, which creates the controls and binds
 * the events. The tools change symbolMode or compactSize and have the list rebuilt, while keys and
 * menu commands end in the virtual setLogFrequency with a row and a code. Derived panes can pass
 * the channels they find to setChannelRates, which changes the memory map and renews the log
 * requests.
 */
#include "full/monitors/monitor_pane.h"

#include "full/childrenmanager/children_manager.h"
#include "full/childrenmanager/window_type.h"
#include "model/logmap/log_map.h"
#include "full/logpanes/graph_log_window.h"
#include "model/logview/monitor_cells.h"
#include "model/memorymap/memory_map.h"
#include "full/pane_openers.h"
#include "full/projecttree/project_tree_window.h"
#include "core/communication.h"
#include "core/log/log_store.h"
#include "foundation/configuration.h"
#include "foundation/dialog_sizing.h"
#include "foundation/chm_help.h"
#include "foundation/icon_registry.h"
#include "foundation/window_utilities.h"
#include "ui/logview/graph_log_popups.h"

#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>

eMonitorPane::eMonitorPane(wxWindow* parent, const wxString& kind, const char* flag, const wxString& text)
    : eContainerPane(parent, kind), emulatorFlag(flag), marker(text)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetWindowStyle(GetWindowStyle() | wxCLIP_CHILDREN);
}

// Separate from the constructor, so that the derived constructor can set its members first. It
// must run before anything that uses toolBar or list.
void eMonitorPane::buildPane()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    createCaption(sizer);
    toolBar = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_FLAT | wxTB_HORIZONTAL,
                            "toolbar");
    createToolBar();
    sizer->Add(toolBar, 0, wxEXPAND);
    list = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                          wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES, wxDefaultValidator, "listCtrl");
    list->SetMinSize(wxSize(1, 1));
    sizer->Add(list, 1, wxEXPAND);
    SetSizer(sizer);
    setFocusTarget(list);

    // The list sees a key first; what it skips travels up to the pane's own handler, which deals
    // with F1.
    list->Bind(wxEVT_CHAR_HOOK, &eMonitorPane::onListKey, this);
    list->Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, [this](wxListEvent& e) { showRowMenu(int(e.GetIndex())); });
    list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent& e) { activateRow(int(e.GetIndex())); });
    // A context menu request names no row here, so the selected one is used; without a selection
    // nothing opens.
    list->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent&) {
        const int row = getFirstSelectedListItem(list);
        if (row >= 0)
            showRowMenu(row);
    });
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_CHAR_HOOK, &eMonitorPane::onPaneKey, this);
    // Binds a whole id range, so the view and size tools must keep consecutive ids from
    // symbolViewId to largeSizeId.
    Bind(wxEVT_TOOL, &eMonitorPane::onTool, this, symbolViewId, largeSizeId);
    Bind(wxEVT_TOOL, &eMonitorPane::onTool, this, helpId);
    // The row menu's commands when the toolkit sends them while the menu is up.
    Bind(wxEVT_MENU, [this](wxCommandEvent& e) { setLogFrequency(menuRow, e.GetId() - firstRateId); }, firstRateId,
         firstRateId + 6);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { setLogFrequency(menuRow, 7); }, clearRateId);
    // "Add to Custom" is shown and does nothing.
    Bind(wxEVT_MENU, [](wxCommandEvent&) {}, firstCustomId, firstCustomId + 2);
}

void eMonitorPane::createToolBar()
{
    toolBar->AddRadioTool(pinViewId, "Pin View", theIconRegistry.getBitmap("kvq_pinView"), wxNullBitmap, "Pin View");
    toolBar->AddRadioTool(symbolViewId, "Symbol View", theIconRegistry.getBitmap("kvq_symbolView"), wxNullBitmap,
                          "Symbol View");
    // The separator also ends the radio group, so the view and the size can be chosen
    // independently.
    toolBar->AddSeparator();
    toolBar->AddRadioTool(compactSizeId, "Compact Size", theIconRegistry.getBitmap("kvq_compact"), wxNullBitmap,
                          "Compact Size");
    toolBar->AddRadioTool(largeSizeId, "Large Size", theIconRegistry.getBitmap("kvq_large"), wxNullBitmap,
                          "Large Size");
    toolBar->AddSeparator();
    toolBar->AddTool(helpId, "Help", theIconRegistry.getBitmap("help"), "Help");
    emulatedLabel = new wxStaticText(toolBar, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                     wxST_NO_AUTORESIZE, "staticText");
    wxFont bold = emulatedLabel->GetFont();
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    emulatedLabel->SetFont(bold);
    // Room for the marker, so showing it never resizes the tool bar.
    const wxSize room = emulatedLabel->GetTextExtent(marker);
    emulatedLabel->SetMinSize(room);
    emulatedLabel->SetSize(room);
    toolBar->AddControl(emulatedLabel);
    setToolStates();
}

// Pressing one radio tool releases the other of its group, so it is enough to toggle the active
// one. Needed after the modes were changed other than by a click, as when settings are loaded.
void eMonitorPane::setToolStates()
{
    toolBar->ToggleTool(symbolMode ? symbolViewId : pinViewId, true);
    toolBar->ToggleTool(compactSize ? compactSizeId : largeSizeId, true);
    toolBar->Realize();
}

void eMonitorPane::updateEmulatedMarker()
{
    // A configuration without this variable counts as not emulated.
    const eMemoryMapVarEntry* flag = g_memoryMap.getVar("emulator", emulatorFlag);
    const bool on = flag && flag->getRaw() != 0;
    // Set once and cleared once: rewriting the label repaints the tool bar.
    if (on && emulatedLabel->GetLabel().empty())
        emulatedLabel->SetLabel(marker);
    else if (!on && !emulatedLabel->GetLabel().empty())
        emulatedLabel->SetLabel(wxString());
}

void eMonitorPane::showRowMenu(int row)
{
    // Remembered for the menu events, which carry a command id but no row.
    menuRow = row;
    wxMenu menu;
    // The submenus are allocated on the heap because the menu they are appended to takes ownership
    // and deletes them.
    auto* custom = new wxMenu;
    for (int k = 0; k < 3; ++k)
        custom->Append(firstCustomId + k, wxString::Format("Custom %i", k + 1));
    menu.AppendSubMenu(custom, "Add to Custom");
    menu.AppendSeparator();
    auto* rates = new wxMenu;
    static const char* const names[7] = {"1 Hz", "5 Hz", "25 Hz", "50 Hz", "125 Hz", "250 Hz", "500 Hz"};
    // The ids run against the display order: 1 Hz comes first but gets code 6, and 500 Hz comes
    // last with code 0. The code is the id minus firstRateId; 7 stands for clearing.
    for (int k = 0; k < 7; ++k)
        rates->Append(firstRateId + 6 - k, wxString::Format("%s\tAlt+%i", names[k], k + 1));
    rates->AppendSeparator();
    rates->Append(clearRateId, "&Clear\tDelete");
    menu.AppendSubMenu(rates, "Set Log Frequency");
    // A choice can arrive as the returned id or as a menu event. Both use menuRow, so it is reset
    // only after the two cases below.
    const int id = popupGraphLogMenu(this, menu);
    if (id >= firstRateId && id <= firstRateId + 6)
        setLogFrequency(menuRow, id - firstRateId);
    else if (id == clearRateId)
        setLogFrequency(menuRow, 7);
    menuRow = -1;
}

// Returns true if the key was used up; false lets the caller pass it on. Without a selected row no
// key is handled.
bool eMonitorPane::handleListKey(int keyCode, bool alt)
{
    const int row = getFirstSelectedListItem(list);
    if (row < 0)
        return false;
    if (keyCode == WXK_WINDOWS_MENU || keyCode == WXK_MENU) {
        showRowMenu(row);
        return true;
    }
    if (keyCode == WXK_INSERT) {
        const uint16_t channel = graphChannelOfRow(row);
        // The key still counts as handled, although the row has no channel to show.
        if (channel == noChannel)
            return true;
        findGraphLogChannel(channel);
        // A channel that is already logged keeps its rate; otherwise it starts with code 4, the
        // menu's 25 Hz.
        if (!g_memoryMap.isChannelLogged(channel))
            setLogFrequency(row, 4);
        return true;
    }
    // A negative code means that the key does not stand for a log frequency.
    const int code = monitorLogFrequencyKey(keyCode, alt);
    if (code < 0)
        return false;
    setLogFrequency(row, code);
    return true;
}

void eMonitorPane::onListKey(wxKeyEvent& event)
{
    if (!handleListKey(event.GetKeyCode(), event.AltDown()))
        event.Skip();
}

void eMonitorPane::onPaneKey(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_F1)
        showHelpTopic(title);
    else
        event.Skip();
}

void eMonitorPane::onTool(wxCommandEvent& event)
{
    switch (event.GetId()) {
        case symbolViewId:
        case pinViewId: symbolMode = event.GetId() == symbolViewId; break;
        case compactSizeId:
        case largeSizeId: compactSize = event.GetId() == compactSizeId; break;
        // Help leaves early, since it changes no mode and the list need not be rebuilt.
        default: showHelpTopic(title); return;
    }
    rebuildList();
}

void eMonitorPane::resetContents()
{
    // Row count and shown rows are dropped together with the items, so a later refresh finds
    // nothing to index.
    rowCount = 0;
    forgetShownRows();
    list->DeleteAllItems();
}

// Appends placeholder rows and expects an emptied list. The item data starts as the row number,
// and a derived pane may replace it with the element that the row shows.
void eMonitorPane::insertRows(int count, int image)
{
    rowCount = count;
    const wxColour colour = theConfiguration.getRowColour(1);
    for (int r = 0; r < rowCount; ++r) {
        list->InsertItem(r, "LABEL", image);
        list->SetItemData(r, r);
        list->SetItemBackgroundColour(r, colour);
    }
}

// Translates a row into the element behind it. In symbol view they are the same number; in pin
// view the item data holds the element. A row outside the list gives -1, which callers must
// expect.
int eMonitorPane::elementOfRow(int row) const
{
    if (row < 0 || row >= rowCount)
        return -1;
    return symbolMode ? row : int(list->GetItemData(row));
}

void eMonitorPane::setChannelRates(const std::vector<uint16_t>& channels, int code)
{
    // Recorded once and before the loop, so the undo step is taken ahead of the first change and
    // covers all the channels.
    g_memoryMap.undoManager.record("Set Log Frequency", nullptr);
    for (uint16_t channel : channels)
        g_memoryMap.fillChannelFrequency(channel, uint8_t(code));
    // Comes after the loop, because the requests have to reflect the new frequencies.
    g_logMap.sendLogRequests();
    theChildrenManager.rebuildPanesOfItem(WT_LOGGED_CHANNELS);
}

eProjectTreeWindow* eMonitorPane::openedProjectTree()
{
    // Opens the pane first, so the search below has something to find; the result is still null if
    // there is no such pane.
    openProjectTree();
    return dynamic_cast<eProjectTreeWindow*>(theChildrenManager.findPaneByKind("ProjectTree"));
}

// Treats the stored width as a minimum. At scale 1, a stored 32 with a text 30 pixels wide gives
// max(32, 30 + 14) = 44, so the text is not cut off.
int eMonitorPane::fittedColumnWidth(int stored, const wxString& heading, const wxString& widest) const
{
    // The list's cell margins on both sides and the heading's sort-arrow room.
    const int margin = scaleByDpi(14);
    const int text = std::max(list->GetTextExtent(heading).GetWidth(), list->GetTextExtent(widest).GetWidth());
    return std::max(scaleByDpi(stored), text + margin);
}

// Checks the connection first, because the log store can still hold samples when no device is
// connected and those must not pass as live.
int32_t eMonitorPane::liveRaw(uint16_t channel, bool& valid)
{
    if (!theCommunication.isConnected()) {
        valid = false;
        return 0;
    }
    return theLogStore.getLastRawValue(uint32_t(channel), valid);
}

// Counterpart of liveRaw for the store's converted value, with the same rule: disconnected means 0
// and not valid.
double eMonitorPane::liveValue(uint16_t channel, bool& valid)
{
    if (!theCommunication.isConnected()) {
        valid = false;
        return 0;
    }
    return theLogStore.getLastValue(uint32_t(channel), valid);
}
