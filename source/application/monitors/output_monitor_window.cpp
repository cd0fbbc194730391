/*
 * Shows the power outputs in a list below a tool bar and turns clicks and keys on a row into
 * logging or editing actions. rebuildList lays out the columns and placeholder rows of the chosen
 * view, then the refresh passes fill in the cells. The shown vector mirrors the list so that
 * unchanged cells can be left alone, and must keep one entry per list row. Actions on a row go
 * through outputOfRow, which turns the row into an output index.
 */
#include "application/monitors/output_monitor_window.h"

#include "application/childrenmanager/children_manager.h"
#include "application/childrenmanager/window_type.h"
#include "application/logmap/log_map.h"
#include "application/logpanes/graph_log_window.h"
#include "application/memorymap/memory_map.h"
#include "application/pane_openers.h"
#include "application/projectitems/element_settings.h"
#include "application/projectitems/operation_tables.h"
#include "application/projecttree/project_tree_window.h"
#include "foundation/chm_help.h"
#include "foundation/configuration.h"
#include "foundation/dialog_sizing.h"
#include "foundation/icon_registry.h"
#include "foundation/window_utilities.h"
#include "ui/docking/pane_settings.h"
#include "ui/logview/graph_log_popups.h"

#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>

const char* const eOutputMonitorWindow::emulatedMarker = "                  EMULATED";

eOutputMonitorWindow::eOutputMonitorWindow(wxWindow* parent) : eContainerPane(parent, "OutputMonitor")
{
    title = "Output Monitor";
    icon = theIconRegistry.getIcon("kvq_output");
    dataGroup = WT_OUTPUT_MONITOR;
    // The defaults go in first, since rebuildList at the end of the constructor takes its column
    // widths from here.
    for (int w = 0; w < outputMonitorWidthCount; ++w)
        widths[size_t(w)] = outputMonitorDefaultWidth(w);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetWindowStyle(GetWindowStyle() | wxCLIP_CHILDREN);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    createCaption(sizer);
    toolBar = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_FLAT | wxTB_HORIZONTAL,
                            "toolbar");
    createToolBar();
    sizer->Add(toolBar, 0, wxEXPAND);

    list = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                          wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES, wxDefaultValidator, "listCtrl");
    // A tiny minimum lets the sizer shrink the list below its best size in a small pane.
    list->SetMinSize(wxSize(1, 1));
    // A key that onListKey skips travels up to the pane, where onPaneKey looks for F1.
    list->Bind(wxEVT_CHAR_HOOK, &eOutputMonitorWindow::onListKey, this);
    list->Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, &eOutputMonitorWindow::onItemRightClick, this);
    list->Bind(wxEVT_LIST_ITEM_ACTIVATED, &eOutputMonitorWindow::onItemActivated, this);
    list->Bind(wxEVT_LIST_COL_DRAGGING, &eOutputMonitorWindow::onColumnDragging, this);
    list->Bind(wxEVT_LIST_COL_END_DRAG, &eOutputMonitorWindow::onColumnEndDrag, this);
    // A request that is not tied to a row uses the selected one; without a selection no menu
    // opens.
    list->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent&) {
        const int row = getFirstSelectedListItem(list);
        if (row >= 0)
            showRowMenu(row);
    });
    stateImages = new wxImageList(16, 16, true, 20);
    // The order fixes the icon indexes: 0 green, 1 red, 2 broken. New rows start with index 0.
    for (const char* name : {"kvq_greenLight", "kvq_redLight", "kvq_brokenLight"})
        addStateIcon(name);
    list->SetImageList(stateImages, wxIMAGE_LIST_SMALL);
    sizer->Add(list, 1, wxEXPAND);
    SetSizer(sizer);
    setFocusTarget(list);

    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_CHAR_HOOK, &eOutputMonitorWindow::onPaneKey, this);
    // The id less firstRateId is the frequency code, from 0 for 500 Hz to 6 for 1 Hz.
    Bind(wxEVT_MENU, &eOutputMonitorWindow::onMenu, this, firstRateId, firstRateId + 6);
    Bind(wxEVT_MENU, &eOutputMonitorWindow::onMenu, this, clearRateId);
    Bind(wxEVT_MENU, [](wxCommandEvent&) {}, firstCustomId, firstCustomId + 2);
    // One range serves the four view and size tools, so their ids must stay consecutive.
    Bind(wxEVT_TOOL, &eOutputMonitorWindow::onTool, this, symbolViewId, largeSizeId);
    Bind(wxEVT_TOOL, &eOutputMonitorWindow::onTool, this, helpId);

    // Needs the emulated label, the list and its images, all made above.
    rebuildList();
    SetClientSize(660, 370);
    Layout();
}

eOutputMonitorWindow::~eOutputMonitorWindow()
{
    // The list does not own the images; it goes first.
    if (list)
        list->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
    // The list is a child window that the base class destroys later, so it must have let go of the
    // images by now.
    delete stateImages;
}

// A missing icon is added as a blank 16 x 16 image instead of being left out, so the icons after
// it keep their indexes. Other sizes are scaled, because an image list holds a single size.
void eOutputMonitorWindow::addStateIcon(const char* name)
{
    wxBitmap bitmap = theIconRegistry.getBitmap(name);
    if (!bitmap.IsOk() || bitmap.GetWidth() != 16 || bitmap.GetHeight() != 16) {
        wxImage image = bitmap.IsOk() ? bitmap.ConvertToImage() : wxImage(16, 16);
        bitmap = wxBitmap(image.Rescale(16, 16));
    }
    stateImages->Add(bitmap);
}

// The separator between the radio tools splits them into two groups, so view and size are chosen
// independently.
void eOutputMonitorWindow::createToolBar()
{
    toolBar->AddRadioTool(pinViewId, "Pin View", theIconRegistry.getBitmap("kvq_pinView"), wxNullBitmap, "Pin View");
    toolBar->AddRadioTool(symbolViewId, "Symbol View", theIconRegistry.getBitmap("kvq_symbolView"), wxNullBitmap,
                          "Symbol View");
    toolBar->AddSeparator();
    toolBar->AddRadioTool(compactSizeId, "Compact Size", theIconRegistry.getBitmap("kvq_compact"), wxNullBitmap,
                          "Compact Size");
    toolBar->AddRadioTool(largeSizeId, "Large Size", theIconRegistry.getBitmap("kvq_large"), wxNullBitmap,
                          "Large Size");
    toolBar->AddSeparator();
    toolBar->AddTool(helpId, "Help", theIconRegistry.getBitmap("help"), "Help");
    toolBar->ToggleTool(symbolMode ? symbolViewId : pinViewId, true);
    toolBar->ToggleTool(compactSize ? compactSizeId : largeSizeId, true);
    emulatedLabel = new wxStaticText(toolBar, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                     wxST_NO_AUTORESIZE, "staticText");
    // The font is set before the text is measured: bold is wider, and the room reserved below has
    // to fit it.
    wxFont bold = emulatedLabel->GetFont();
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    emulatedLabel->SetFont(bold);
    // Room for the marker, so showing it never resizes the tool bar.
    const wxSize room = emulatedLabel->GetTextExtent(emulatedMarker);
    emulatedLabel->SetMinSize(room);
    emulatedLabel->SetSize(room);
    toolBar->AddControl(emulatedLabel);
    toolBar->Realize();
}

void eOutputMonitorWindow::saveSettings(ePaneSettings& settings)
{
    settings.setBool("isSymbolMode", symbolMode);
    settings.setBool("isCompactSize", compactSize);
    for (int w = 0; w < outputMonitorWidthCount; ++w)
        settings.setInt(outputMonitorWidthKey(w), widths[size_t(w)]);
}

// Absent keys give pin view, compact size and the default widths. ToggleTool sends no event, so
// onTool does not run and the list is rebuilt here.
void eOutputMonitorWindow::loadSettings(const ePaneSettings& settings)
{
    symbolMode = settings.getBool("isSymbolMode", false);
    compactSize = settings.getBool("isCompactSize", true);
    for (int w = 0; w < outputMonitorWidthCount; ++w)
        widths[size_t(w)] = settings.getInt(outputMonitorWidthKey(w), outputMonitorDefaultWidth(w));
    toolBar->ToggleTool(symbolMode ? symbolViewId : pinViewId, true);
    toolBar->ToggleTool(compactSize ? compactSizeId : largeSizeId, true);
    toolBar->Realize();
    rebuildList();
}

// Starts the list over, as headings, widths and rows depend on the view and size. The refresh at
// the end fills the rows at once instead of leaving placeholders until the next timer tick.
void eOutputMonitorWindow::rebuildList()
{
    list->ClearAll();
    shown.clear();
    nameColumn = symbolMode ? 0 : 1;
    pinColumn = symbolMode ? 1 : 0;
    for (int c = 0; c < outputMonitorColumns; ++c) {
        const eMonitorColumn& column = outputMonitorColumn(c, symbolMode);
        // The widths array is indexed by width slot, not by column; outputMonitorWidthOfColumn
        // finds the slot for a column and view, here and in endColumnDrag.
        const int stored = widths[size_t(outputMonitorWidthOfColumn(c, symbolMode))];
        list->InsertColumn(c, compactSize ? column.compact : column.large,
                           column.right ? wxLIST_FORMAT_RIGHT : wxLIST_FORMAT_LEFT,
                           outputMonitorDisplayWidth(c, stored, symbolMode, g_memoryMap.definitionVersion));
    }
    // A negative output count is taken as no rows.
    rowCount = symbolMode ? std::max<int32_t>(g_operationTables.outputCount, 0)
                          : outputMonitorPinCount(sources().lowSide);
    const wxColour colour = theConfiguration.getRowColour(1);
    for (int r = 0; r < rowCount; ++r) {
        list->InsertItem(r, "LABEL", 0);
        list->SetItemData(r, r);
        list->SetItemBackgroundColour(r, colour);
    }
    // What the list shows now: the placeholder label, icon 0, item data = row, colour 1.
    shown.assign(size_t(rowCount), eMonitorRow());
    for (int r = 0; r < rowCount; ++r) {
        shown[size_t(r)].cells[0] = "LABEL";
        shown[size_t(r)].icon = 0;
        shown[size_t(r)].item = r;
    }
    // Comes after shown has its full size and matches the placeholders, since cells are compared
    // against it.
    onRefreshTimer();
    Refresh(true);
}

// With rowCount at 0, outputOfRow refuses every row, so keys and menus change nothing until
// rebuildList has run.
void eOutputMonitorWindow::resetContents()
{
    rowCount = 0;
    shown.clear();
    list->DeleteAllItems();
}

// Symbol view checks its names here; pin view hands over to refreshPinOutputs. The list and shown
// are updated together, otherwise a later change back to the old name would go unnoticed.
void eOutputMonitorWindow::updateValues()
{
    if (!symbolMode) {
        refreshPinOutputs();
        return;
    }
    for (int r = 0; r < rowCount; ++r) {
        const wxString name = getOutputName(r);
        if (shown[size_t(r)].cells[size_t(nameColumn)] != name) {
            list->SetItem(r, nameColumn, name);
            shown[size_t(r)].cells[size_t(nameColumn)] = name;
        }
    }
}

void eOutputMonitorWindow::onRefreshTimer()
{
    updateEmulatedMarker();
    if (symbolMode)
        refreshSymbolView();
    else
        refreshPinView();
}

void eOutputMonitorWindow::updateEmulatedMarker()
{
    // A memory map without this variable counts as not emulating.
    const eMemoryMapVarEntry* flag = g_memoryMap.getVar("emulator", "outputEmulatorEnabled");
    const bool on = flag && flag->getRaw() != 0;
    // Set once and cleared once: rewriting the label repaints the tool bar.
    if (on && emulatedLabel->GetLabel().empty())
        emulatedLabel->SetLabel(emulatedMarker);
    else if (!on && !emulatedLabel->GetLabel().empty())
        emulatedLabel->SetLabel(wxString());
}

// Returns a negative number when the row has no output. In symbol view row 3 is output 3; in pin
// view the item data tells which output the pin belongs to.
int eOutputMonitorWindow::outputOfRow(int row) const
{
    if (row < 0 || row >= rowCount)
        return -1;
    return symbolMode ? row : int(list->GetItemData(row));
}

// Gives the channels of the listed families one rate: code 0 is 500 Hz, 6 is 1 Hz and 7 clears it.
// A row without an output returns before anything is recorded for undo.
void eOutputMonitorWindow::setLogFrequency(int row, int code)
{
    const int output = outputOfRow(row);
    if (output < 0)
        return;
    g_memoryMap.undoManager.record("Set Log Frequency", nullptr);
    // ".dc" and ".timeAboveMax" keep their rates.
    for (int family : {ofValue, ofActive, ofFault, ofStatus, ofLoad, ofCurrent, ofPeakCurrent, ofNumRetries, ofTrip}) {
        const uint16_t channel = outputFamilyChannel(sources(), family, output);
        if (channel != absentMonitorChannel)
            g_memoryMap.fillChannelFrequency(channel, uint8_t(code));
    }
    // Both calls follow the loop, so they run once for the whole output and not once per channel.
    g_logMap.sendLogRequests();
    theChildrenManager.rebuildPanesOfItem(WT_LOGGED_CHANNELS);
}

// The choice normally comes back as the pop-up's result. menuRow holds the row only while the menu
// is open, for commands that reach onMenu instead.
void eOutputMonitorWindow::showRowMenu(int row)
{
    menuRow = row;
    wxMenu menu;
    // Both submenus are handed to menu, which deletes them.
    auto* custom = new wxMenu;
    for (int k = 0; k < 3; ++k)
        custom->Append(firstCustomId + k, wxString::Format("Custom %i", k + 1));
    menu.AppendSubMenu(custom, "Add to Custom");
    menu.AppendSeparator();
    auto* rates = new wxMenu;
    static const char* const names[7] = {"1 Hz", "5 Hz", "25 Hz", "50 Hz", "125 Hz", "250 Hz", "500 Hz"};
    // Ids fall as the rates rise: 5 Hz is k = 1, so its id is firstRateId + 5, its code 5 and its
    // key Alt+2.
    for (int k = 0; k < 7; ++k)
        rates->Append(firstRateId + 6 - k, wxString::Format("%s\tAlt+%i", names[k], k + 1));
    rates->AppendSeparator();
    rates->Append(clearRateId, "&Clear\tDelete");
    menu.AppendSubMenu(rates, "Set Log Frequency");
    const int id = popupGraphLogMenu(this, menu);
    if (id >= firstRateId && id <= firstRateId + 6)
        setLogFrequency(menuRow, id - firstRateId);
    else if (id == clearRateId)
        setLogFrequency(menuRow, 7);
    menuRow = -1;
}

void eOutputMonitorWindow::onMenu(wxCommandEvent& event)
{
    // Reached when the toolkit's own pop-up sends the command while the menu is up.
    const int id = event.GetId();
    // Once the menu has closed menuRow is -1, and setLogFrequency ignores that row.
    setLogFrequency(menuRow, id == clearRateId ? 7 : id - firstRateId);
}

bool eOutputMonitorWindow::handleListKey(int keyCode, bool alt)
{
    const int row = getFirstSelectedListItem(list);
    if (row < 0)
        return false;
    if (keyCode == WXK_WINDOWS_MENU || keyCode == WXK_MENU) {
        showRowMenu(row);
        return true;
    }
    // Insert takes the output's current to the graph log. The key counts as handled even when the
    // row has no output or no such channel.
    if (keyCode == WXK_INSERT) {
        const int output = outputOfRow(row);
        if (output < 0)
            return true;
        const uint16_t channel = outputFamilyChannel(sources(), ofCurrent, output);
        if (channel == absentMonitorChannel)
            return true;
        findGraphLogChannel(channel);
        // A channel that is already logged keeps its rate; otherwise the whole output is set to
        // code 4, which is 25 Hz.
        if (!g_memoryMap.isChannelLogged(channel))
            setLogFrequency(row, 4);
        return true;
    }
    const int code = monitorLogFrequencyKey(keyCode, alt);
    if (code < 0)
        return false;
    setLogFrequency(row, code);
    return true;
}

void eOutputMonitorWindow::onListKey(wxKeyEvent& event)
{
    if (!handleListKey(event.GetKeyCode(), event.AltDown()))
        event.Skip();
}

void eOutputMonitorWindow::onPaneKey(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_F1)
        showHelpTopic(title);
    else
        event.Skip();
}

// Edits the row's output in the project tree. A free pin in pin view starts a new output instead;
// rows count from 0 and pins from 1, so row 4 passes 5.
void eOutputMonitorWindow::activateRow(int row)
{
    if (row < 0 || row >= rowCount)
        return;
    openProjectTree();
    // Looked up by kind because openProjectTree returns a plain wxWindow and may have opened
    // nothing.
    auto* tree = dynamic_cast<eProjectTreeWindow*>(theChildrenManager.findPaneByKind("ProjectTree"));
    if (!tree)
        return;
    const int output = outputOfRow(row);
    if (output >= 0)
        tree->editOutput(output);
    else if (!symbolMode)
        tree->newOutput(row + 1);
}

void eOutputMonitorWindow::onItemRightClick(wxListEvent& event) { showRowMenu(int(event.GetIndex())); }

void eOutputMonitorWindow::onItemActivated(wxListEvent& event) { activateRow(int(event.GetIndex())); }

// Column 0 may not go below 20 pixels; the veto stops the drag there.
void eOutputMonitorWindow::onColumnDragging(wxListEvent& event)
{
    const int column = event.GetColumn();
    if (!allowColumnWidth(column, list->GetColumnWidth(column)))
        event.Veto();
}

void eOutputMonitorWindow::onColumnEndDrag(wxListEvent& event)
{
    endColumnDrag(event.GetColumn());
    event.Skip();
}

// Converts the displayed width back to its stored form and keeps it in the slot of this column and
// view, where the next rebuildList finds it.
void eOutputMonitorWindow::endColumnDrag(int column)
{
    if (column < 0 || column >= outputMonitorColumns)
        return;
    widths[size_t(outputMonitorWidthOfColumn(column, symbolMode))] =
        outputMonitorStoredWidth(column, list->GetColumnWidth(column));
}

// Each tool changes one mode and leaves the other alone. Help returns early, so it does not
// rebuild the list.
void eOutputMonitorWindow::onTool(wxCommandEvent& event)
{
    switch (event.GetId()) {
        case symbolViewId:
        case pinViewId: symbolMode = event.GetId() == symbolViewId; break;
        case compactSizeId:
        case largeSizeId: compactSize = event.GetId() == compactSizeId; break;
        default: showHelpTopic(title); return;
    }
    rebuildList();
}
