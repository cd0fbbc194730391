/*
 * Shows log channels as rows of name, live value and unit, taken from one of three custom lists,
 * the variables inspector or a log map group. rebuildList fills the list control, rows and
 * shownValues in the same order, and the rest of the code uses one index for all three. Refresh
 * ticks rewrite value texts whose content changed. Menu and keyboard commands meet in the same
 * methods, which change log frequencies or the custom lists; those lists belong to the children
 * manager, so edits act on shared data.
 */
#include "full/logpanes/log_group_window.h"

#include "full/childrenmanager/children_manager.h"
#include "full/childrenmanager/window_type.h"
#include "model/logmap/log_map.h"
#include "full/logpanes/graph_log_window.h"
#include "model/memorymap/memory_map.h"
#include "core/log/log_store.h"
#include "foundation/configuration.h"
#include "foundation/dialog_sizing.h"
#include "foundation/icon_registry.h"
#include "foundation/number_functions.h"
#include "foundation/window_utilities.h"
#include "ui/logview/graph_log_popups.h"
#include "ui/docking/pane_settings.h"

#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/sizer.h>

#include <algorithm>
#include <utility>

// The name decides the kind of pane, and customNumber and isInspector must be set before
// rebuildList picks its source by them. "Custom 2" gives customNumber 2; 0 means the pane has no
// editable list.
eLogGroupWindow::eLogGroupWindow(wxWindow* parent, const wxString& name)
    : eContainerPane(parent, name == "Variables Inspector" ? "ChannelsInspector" : "TextLog",
                     name == "Variables Inspector" ? wxString() : name),
      groupName(name)
{
    // Only the three lists are custom panes; another "Custom ..." name is a log-map group.
    if (name == "Custom 1" || name == "Custom 2" || name == "Custom 3")
        customNumber = parseIntOrDefault(name.Mid(7), 0);
    isInspector = name == "Variables Inspector";
    setKindName(isInspector ? "ChannelsInspector" : "TextLog");
    dataGroup = isInspector ? WT_VARIABLES_INSPECTOR : WT_RTLOG;
    icon = theIconRegistry.getIcon(isInspector ? "kvq_variables" : "log");
    title = groupName;
    SetWindowStyle(GetWindowStyle() | wxCLIP_CHILDREN);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    createCaption(sizer);
    // No fixed start size: the list's inner windows would ask for it as their best width, wider
    // than the list gets in a pane of the default width.
    listCtrl = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES, wxDefaultValidator,
                              "listCtrl");
    sizer->Add(listCtrl, 1, wxEXPAND);
    SetSizer(sizer);
    listCtrl->InsertColumn(0, "Name", wxLIST_FORMAT_LEFT, scaleByDpi(120));
    listCtrl->InsertColumn(1, "Value", wxLIST_FORMAT_RIGHT, scaleByDpi(100));
    listCtrl->InsertColumn(2, "Unit", wxLIST_FORMAT_LEFT, scaleByDpi(50));
    listCtrl->Bind(wxEVT_CHAR_HOOK, &eLogGroupWindow::onListKey, this);
    listCtrl->Bind(wxEVT_LEFT_DOWN, &eLogGroupWindow::onListMouseDown, this);
    listCtrl->Bind(wxEVT_MIDDLE_DOWN, &eLogGroupWindow::onListMouseDown, this);
    listCtrl->Bind(wxEVT_RIGHT_DOWN, &eLogGroupWindow::onListMouseDown, this);
    Bind(wxEVT_CHAR_HOOK, &eLogGroupWindow::onPaneKey, this);
    Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, &eLogGroupWindow::onItemRightClick, this);
    Bind(wxEVT_MENU, &eLogGroupWindow::onMenu, this);
    setFocusTarget(listCtrl);
    rebuildList();
    Layout();
}

// Gives the shared list itself, not a copy: "Custom 2" edits customGroupChannels[1]. Null marks a
// pane that is not custom, and callers use that as their test.
std::vector<eChannelReference>* eLogGroupWindow::customList()
{
    if (customNumber < 1 || customNumber > 3)
        return nullptr;
    return &theChildrenManager.customGroupChannels[size_t(customNumber - 1)];
}

void eLogGroupWindow::rebuildList()
{
    // Freeze calls nest in wxWidgets, so callers may hold their own freeze around this one.
    listCtrl->Freeze();
    listCtrl->DeleteAllItems();
    rows.clear();
    if (std::vector<eChannelReference>* list = customList())
        buildCustomRows(rows, *list);
    else if (isInspector)
        buildInspectorRows(rows, usedCanInputChannels());
    else
        addGroupChannels(rows, groupName, usedCanInputChannels());
    const wxColour rowColour = theConfiguration.getRowColour(1);
    // Blank texts match the value cells of the new items. Keeping the old ones would make
    // refreshValues skip a cell whose text happens to equal the earlier value.
    shownValues.assign(rows.size(), wxString());
    for (size_t i = 0; i < rows.size(); ++i) {
        const long item = listCtrl->InsertItem(long(i), rows[i].name);
        listCtrl->SetItem(item, 2, logGroupRowUnit(rows[i]));
        listCtrl->SetItemData(item, long(i));
        // Red marks an entry without a channel; it gets no live value, and the frequency and
        // custom list commands refuse it.
        if (!rows[i].hasChannel())
            listCtrl->SetItemTextColour(item, wxColour(255, 0, 0));
        listCtrl->SetItemBackgroundColour(item, rowColour);
    }
    refreshValues(true);
    listCtrl->Thaw();
    Refresh(false);
}

// Renames rows in place and leaves the value column alone. Names are compared first to spare
// repaints, and a custom list that has become shorter than rows yields blank names instead of a
// read past its end.
void eLogGroupWindow::updateValues()
{
    const std::vector<eChannelReference>* list = customList();
    for (size_t i = 0; i < rows.size(); ++i) {
        const wxString name =
            list ? (i < list->size() ? (*list)[i].getName() : wxString()) : makeLogGroupRowName(rows[i].channel, rows[i].itemIndex);
        if (listCtrl->GetItemText(long(i), 0) != name)
            listCtrl->SetItem(long(i), 0, name);
    }
}

void eLogGroupWindow::onRefreshTimer() { refreshValues(false); }

void eLogGroupWindow::refreshValues(bool all)
{
    // Every write costs the list a repaint of its row, some 10 us: the rows in view are written
    // whenever their text changed, the others a few per refresh in turn, so that a long list
    // stays well inside the tick and a row scrolled into view is current at the next one.
    const long count = long(rows.size());
    // The window is half open, with one extra row for a partly visible last line: top 20 and 15
    // per page give rows 20 to 35, end = 36. Clamping to count keeps it valid for short or empty
    // lists.
    const long top = all ? 0 : std::min(count, std::max(0L, listCtrl->GetTopItem()));
    const long end = all ? count : std::min(count, top + std::max(0, listCtrl->GetCountPerPage()) + 1);
    // Returns true only when the cell was really written, which is what the off-screen budget
    // counts.
    const auto write = [this](long i) {
        const eLogGroupRow& row = rows[size_t(i)];
        bool valid = false;
        const double value = row.hasChannel() ? theLogStore.getLastValue(row.channel, valid) : 0.0;
        wxString text = logGroupRowValue(row, valid, value);
        if (text == shownValues[size_t(i)])
            return false;
        listCtrl->SetItem(i, 1, text);
        shownValues[size_t(i)] = std::move(text);
        ++valueWrites;
        return true;
    };
    listCtrl->Freeze();
    for (long i = top; i < end; ++i)
        write(i);
    // With all set, the window covers the whole list, hidden is 0 and the loop below does not run.
    const long hidden = count - (end - top);
    int budget = offScreenWritesPerRefresh;
    // offScreenNext survives between refreshes, so each one goes on where the last stopped.
    // Unchanged rows cost no budget, and examined ends the loop after one full turn. With rows 20
    // to 35 in view, reaching 20 jumps to 36 without counting as examined.
    for (long examined = 0; examined < hidden && budget > 0;) {
        // Wraps at the end of the list, and also covers a position left over from a longer list
        // before a rebuild.
        if (offScreenNext >= count)
            offScreenNext = 0;
        if (offScreenNext >= top && offScreenNext < end) {
            offScreenNext = end;
            continue;
        }
        if (write(offScreenNext))
            --budget;
        ++offScreenNext;
        ++examined;
    }
    listCtrl->Thaw();
}

// Codes run against the rate: 0 is 500 Hz, 4 is 25 Hz, 6 is 1 Hz, and 7 clears the channel. After
// the map is filled, the log requests are sent again and the logged channels panes rebuilt, so
// that both follow the new rate.
void eLogGroupWindow::setRowFrequency(int row, int code)
{
    g_memoryMap.undoManager.record("Set Log Frequency", nullptr);
    if (row < 0 || size_t(row) >= rows.size() || !rows[size_t(row)].hasChannel())
        return;
    g_memoryMap.fillChannelFrequency(rows[size_t(row)].channel, uint8_t(code));
    g_logMap.sendLogRequests();
    theChildrenManager.rebuildPanesOfItem(WT_LOGGED_CHANNELS);
}

// list counts from 0, unlike customNumber. Duplicates are not filtered: adding a channel twice
// gives two entries.
void eLogGroupWindow::addToCustom(int row, int list)
{
    if (row < 0 || size_t(row) >= rows.size() || list < 0 || list > 2 || !rows[size_t(row)].hasChannel())
        return;
    eChannelReference reference;
    reference.setIndex(rows[size_t(row)].channel);
    theChildrenManager.customGroupChannels[size_t(list)].push_back(reference);
    refreshCustomGroupPane(list);
}

void eLogGroupWindow::removeFromCustom(int row)
{
    std::vector<eChannelReference>* list = customList();
    if (!list || row < 0 || size_t(row) >= list->size())
        return;
    // A row index is used directly as an index into the custom list, so rows must keep that list's
    // order. The refresh call takes the zero-based number and rebuilds the panes that show this
    // list.
    list->erase(list->begin() + row);
    refreshCustomGroupPane(customNumber - 1);
}

// Swaps the entry with the one step away; a move past either end is refused.
void eLogGroupWindow::moveRow(int row, int step)
{
    std::vector<eChannelReference>* list = customList();
    const int other = row + step;
    if (!list || row < 0 || other < 0 || size_t(row) >= list->size() || size_t(other) >= list->size())
        return;
    std::swap((*list)[size_t(row)], (*list)[size_t(other)]);
    listCtrl->Freeze();
    rebuildList();
    listCtrl->Thaw();
    // The rebuild deleted the items and their selection with them. Selecting the moved entry again
    // lets repeated Alt+Up or Alt+Down carry the same channel along.
    if (other < listCtrl->GetItemCount())
        selectRow(other);
}

void eLogGroupWindow::selectRow(int row)
{
    listCtrl->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                           wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
}

void eLogGroupWindow::showRowMenu(int row)
{
    if (row < 0 || size_t(row) >= rows.size())
        return;
    // onMenu reads menuRow for frequency commands, so it has to stay set until the chosen command
    // has run; -1 afterwards makes setRowFrequency refuse.
    menuRow = row;
    const bool channel = rows[size_t(row)].hasChannel();
    wxMenu menu;
    auto* add = new wxMenu;
    // A row without a channel cannot be added, and neither can a channel to the list this pane
    // already shows.
    for (int k = 0; k < 3; ++k) {
        add->Append(logGroupAddToCustomId + k, wxString::Format("Custom %i", k + 1));
        add->Enable(logGroupAddToCustomId + k, channel && customNumber != k + 1);
    }
    menu.AppendSubMenu(add, "Add to Custom");
    if (customNumber != 0) {
        menu.Append(logGroupRemoveId, "Remove");
        menu.Append(logGroupMoveUpId, "Move Up\tAlt+Up");
        menu.Enable(logGroupMoveUpId, row > 0);
        menu.Append(logGroupMoveDownId, "Move Down\tAlt+Down");
        menu.Enable(logGroupMoveDownId, size_t(row) + 1 < rows.size());
    }
    menu.AppendSeparator();
    auto* rates = new wxMenu;
    static const char* const texts[] = {"1 Hz\tAlt+1",   "5 Hz\tAlt+2",   "25 Hz\tAlt+3", "50 Hz\tAlt+4",
                                        "125 Hz\tAlt+5", "250 Hz\tAlt+6", "500 Hz\tAlt+7"};
    // The texts rise in rate while the codes fall: "1 Hz" gets id + 6 and "500 Hz" id + 0, so
    // onMenu recovers the code by subtracting the base id.
    for (int i = 0; i < 7; ++i)
        rates->Append(logGroupFrequencyId + 6 - i, texts[i]);
    rates->AppendSeparator();
    rates->Append(wxID_DELETE, "&Clear\tDelete");
    wxMenuItem* ratesItem = menu.AppendSubMenu(rates, "Set Log Frequency");
    ratesItem->Enable(channel);
    const int id = popupGraphLogMenu(this, menu);
    if (id != wxID_NONE) {
        // The popup hands back the chosen id, which is passed to onMenu as an ordinary menu event.
        wxCommandEvent command(wxEVT_MENU, id);
        onMenu(command);
    }
    menuRow = -1;
}

void eLogGroupWindow::onMenu(wxCommandEvent& event)
{
    const int id = event.GetId();
    // Frequency commands act on the row the menu was opened for, the others on the selected row. A
    // missing selection or a move past the end is caught here or by the range checks of the
    // methods called.
    const int selected = getFirstSelectedListItem(listCtrl);
    if (id == wxID_DELETE)
        setRowFrequency(menuRow, 7);
    else if (id >= logGroupFrequencyId && id <= logGroupFrequencyId + 6)
        setRowFrequency(menuRow, id - logGroupFrequencyId);
    else if (id >= logGroupAddToCustomId && id <= logGroupAddToCustomId + 2)
        addToCustom(selected, id - logGroupAddToCustomId);
    else if (id == logGroupRemoveId)
        removeFromCustom(selected);
    else if (id == logGroupMoveUpId && selected > 0)
        moveRow(selected, -1);
    else if (id == logGroupMoveDownId && selected >= 0)
        moveRow(selected, +1);
    else
        event.Skip();
}

// Returns true when the key is used up; on false onListKey skips the event, so the list and its
// parents still get it.
bool eLogGroupWindow::handleListKey(int key, bool alt)
{
    const int i = getFirstSelectedListItem(listCtrl);
    if (i < 0 || size_t(i) >= rows.size())
        return false;
    const eLogGroupRow& row = rows[size_t(i)];
    if (key == WXK_WINDOWS_MENU) {
        showRowMenu(i);
        return true;
    }
    // Alt with an arrow is used up even at the first or last row, where nothing moves; otherwise
    // the key would go on to the list.
    if (customNumber != 0 && alt && (key == WXK_UP || key == WXK_DOWN)) {
        if (key == WXK_UP && i > 0)
            moveRow(i, -1);
        if (key == WXK_DOWN && size_t(i) + 1 < rows.size())
            moveRow(i, +1);
        return true;
    }
    if (key == WXK_INSERT) {
        // A channel that is not logged yet is first set to code 4, 25 Hz, before it is looked up
        // in the graph log.
        if (row.hasChannel()) {
            if (!g_memoryMap.isChannelLogged(row.channel))
                setRowFrequency(i, 4);
            findGraphLogChannel(logGroupRowGraphCode(row));
        }
        return true;
    }
    // Tested ahead of the Alt check, so Delete clears the frequency with or without Alt.
    if (key == WXK_DELETE) {
        setRowFrequency(i, 7);
        return true;
    }
    if (!alt)
        return false;
    // Mirrors the menu's shortcuts: Alt+1 gives code 6, 1 Hz, and Alt+7 gives code 0, 500 Hz.
    if (key >= '1' && key <= '7') {
        setRowFrequency(i, 7 - (key - '0'));
        return true;
    }
    if (key == '`') {
        setRowFrequency(i, 7);
        return true;
    }
    return false;
}

void eLogGroupWindow::onListKey(wxKeyEvent& event)
{
    if (!handleListKey(event.GetKeyCode(), event.AltDown()))
        event.Skip();
}

// Char hook events travel up from the list, so keys it skipped arrive here. F1 ends at this pane
// because it is not skipped; the others go on.
void eLogGroupWindow::onPaneKey(wxKeyEvent& event)
{
    if (event.GetKeyCode() != WXK_F1)
        event.Skip();
}

void eLogGroupWindow::onListMouseDown(wxMouseEvent& event)
{
    SetFocus();
    // Without Skip the list would not see the click and could not select the row.
    event.Skip();
}

void eLogGroupWindow::onItemRightClick(wxListEvent& event) { showRowMenu(int(event.GetIndex())); }

// Widths are stored without DPI scaling and scaled again on loading, so they suit a display with
// another scale. The defaults in loadSettings equal the constructor's widths.
void eLogGroupWindow::saveSettings(ePaneSettings& settings)
{
    settings.setInt("cw.name", unscaleByDpi(listCtrl->GetColumnWidth(0)));
    settings.setInt("cw.value", unscaleByDpi(listCtrl->GetColumnWidth(1)));
    settings.setInt("cw.unit", unscaleByDpi(listCtrl->GetColumnWidth(2)));
}

void eLogGroupWindow::loadSettings(const ePaneSettings& settings)
{
    listCtrl->SetColumnWidth(0, scaleByDpi(settings.getInt("cw.name", 120)));
    listCtrl->SetColumnWidth(1, scaleByDpi(settings.getInt("cw.value", 100)));
    listCtrl->SetColumnWidth(2, scaleByDpi(settings.getInt("cw.unit", 50)));
}

// Takes the zero-based list number, so 0 looks for "Custom 1". Every matching pane is rebuilt, as
// more than one may show the same list; if none is open, nothing happens.
void refreshCustomGroupPane(int list)
{
    const wxString name = wxString::Format("Custom %i", list + 1);
    std::vector<eContainerPane*> panes;
    theChildrenManager.collectAllPanes(panes);
    for (eContainerPane* pane : panes) {
        auto* window = dynamic_cast<eLogGroupWindow*>(pane);
        if (window && pane->windowTypeName() == "TextLog" && pane->itemPath() == name) {
            window->getList()->Freeze();
            window->rebuildList();
            window->getList()->Thaw();
        }
    }
}
