/*
 * Shows the log map as a two-level tree, groups over channels, and edits the log rates held in the
 * working configuration image. Group rows are made once in buildTree, while refreshRows adds,
 * updates and deletes channel rows to match the image. Keys, the pop-up menu and row activation
 * all end in a rate change followed by changed(), which redraws the rows and sends the log
 * requests. Rows carry a ChannelIdData with an index and a type, and groupRows and channelRows map
 * those indexes back to tree items.
 */
#include "full/logpanes/logged_channels_window.h"

#include "full/childrenmanager/window_type.h"
#include "model/logmap/channel_names.h"
#include "model/logmap/log_frequency.h"
#include "model/logmap/log_map.h"
#include "model/memorymap/memory_map.h"
#include "core/log/log_store.h"
#include "foundation/dialog_sizing.h"
#include "foundation/icon_registry.h"
#include "ui/logview/graph_log_popups.h"
#include "ui/wx/treelistctrl/tree_list_ctrl2.h"

#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

const char* const conditionNames[4] = {"Base", "Cond2", "Cond3", "Cond4"};

bool isPlaceholderName(const wxString& name) { return name.StartsWith("placeholder"); }

// The channels of each group in channel order, without placeholders and hidden ones: the rows
// a group can have. Rebuilt when the map is loaded again.
struct eGroupMembers {
    // The revision and both counts together decide whether the lists are still current; the counts
    // start at -1, which no real count matches, so the first call builds them.
    uint32_t revision = 0;
    int channelCount = -1;
    int groupCount = -1;
    std::vector<std::vector<uint16_t>> listed;
    std::vector<std::vector<uint16_t>> all;  // every channel of the group, for group commands
};

// The lists are a shared static that a later call may rebuild in place, so the returned reference
// must not be kept across a reload of the map.
const eGroupMembers& groupMembers()
{
    static eGroupMembers members;
    const int channels = g_logMap.entries.getCount();
    const int groups = g_logMap.groups.getCount();
    if (members.revision == g_logMap.revision && members.channelCount == channels && members.groupCount == groups)
        return members;
    members.revision = g_logMap.revision;
    members.channelCount = channels;
    members.groupCount = groups;
    members.listed.assign(size_t(groups), {});
    members.all.assign(size_t(groups), {});
    for (int c = 0; c < channels && c < logMapChannelCount; ++c) {
        const eLogMapEntry& e = g_logMap.entries[c];
        // Channels name their group by text. One whose group is not found goes into neither list
        // and so gets no row and no group command.
        const int g = g_logMap.findGroupIndex(e.groupName);
        if (g < 0 || g >= groups)
            continue;
        members.all[size_t(g)].push_back(uint16_t(c));
        if (!isPlaceholderName(e.name) && !e.hidden)
            members.listed[size_t(g)].push_back(uint16_t(c));
    }
    return members;
}

// Limits the positions that buildTree and refreshRows read from groupOrder.
int groupCountShown() { return std::min(g_logMap.groups.getCount(), logMapMaxGroups); }

// k counts conditions from 0, while the tree's condition columns start at 1; callers therefore
// pass column - 1.
uint8_t rateByte(const uint8_t* entry, int k) { return entry[k]; }

} // namespace

eLoggedChannelsWindow::eLoggedChannelsWindow(wxWindow* parent) : eContainerPane(parent, "LoggedChannels")
{
    setKindName("LoggedChannels");
    dataGroup = WT_LOGGED_CHANNELS;
    icon = theIconRegistry.getIcon("loggedChannels");
    title = "Logged Channels";
    SetSize(scaleByDpi(420), parent ? parent->GetClientSize().y / 2 : scaleByDpi(300));

    tree = new wxTreeListCtrl2(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                               wxTL2_HAS_BUTTONS | wxTL2_NO_LINES | wxTL2_ROW_LINES | wxTL2_COLUMN_LINES |
                                   wxTL2_FULL_ROW_HIGHLIGHT | wxTL2_HIDE_ROOT | wxTL2_FOOTER | wxWANTS_CHARS);
    tree->AddColumn("Name", int(150 * dpiScaleX), wxALIGN_LEFT);
    tree->AddFooterColumn(wxTreeListColumnInfo2("Usage", int(150 * dpiScaleX), wxALIGN_LEFT));
    for (int c = 0; c < shownConditions; ++c) {
        tree->AddColumn(conditionNames[c], int(55 * dpiScaleX), wxTREELIST2_ALIGN_RIGHT);
        tree->AddFooterColumn(wxTreeListColumnInfo2("50%", int(55 * dpiScaleX), wxTREELIST2_ALIGN_RIGHT));
    }
    tree->SetMinSize(wxSize(1, 1));

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    createCaption(sizer);
    sizer->Add(tree, 1, wxEXPAND | wxALL, 2);
    auto* line = new wxBoxSizer(wxHORIZONTAL);
    status = new wxStaticText(this, wxID_ANY, "Label", wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
    status->SetMinSize(wxSize(1, -1));
    line->Add(status, 1, wxEXPAND | wxALL, 2);
    sizer->Add(line, 0, wxEXPAND);
    SetSizer(sizer);
    setFocusTarget(tree);

    tree->GetMainWindow()->Bind(wxEVT_RIGHT_DOWN, &eLoggedChannelsWindow::onRightDown, this);
    tree->GetMainWindow()->Bind(wxEVT_KEY_DOWN, &eLoggedChannelsWindow::onKeyDown, this);
    tree->Bind(wxEVT_TREE_KEY_DOWN, &eLoggedChannelsWindow::onTreeKey, this);
    tree->Bind(wxEVT_TREE_ITEM_MENU, &eLoggedChannelsWindow::onItemMenu, this);
    tree->Bind(wxEVT_TREE_ITEM_ACTIVATED, &eLoggedChannelsWindow::onActivated, this);
    // Labels come from the log map, so editing them in place is refused.
    tree->Bind(wxEVT_TREE_BEGIN_LABEL_EDIT, [](wxTreeEvent& e) { e.Veto(); });
    tree->Bind(wxEVT_TREE_END_LABEL_EDIT, [](wxTreeEvent& e) { e.Veto(); });

    buildTree();
    Layout();
}

void eLoggedChannelsWindow::buildTree()
{
    const wxTreeItemId root = tree->AddRoot("All Channels");
    // One slot per group and channel, filled with invalid ids. A slot stays invalid as long as its
    // group or channel has no row, and the other methods test for that with IsOk.
    groupRows.assign(size_t(std::max(g_logMap.groups.getCount(), 0)), wxTreeItemId());
    channelRows.assign(size_t(std::max(g_logMap.entries.getCount(), 0)), wxTreeItemId());
    for (int position = 0; position < groupCountShown(); ++position) {
        const int g = g_logMap.groupOrder[position];
        if (g >= g_logMap.groups.getCount() || isPlaceholderName(g_logMap.groups[g].name))
            continue;
        // The tree takes ownership of the ChannelIdData and deletes it with the row.
        groupRows[size_t(g)] =
            tree->AppendItem(root, g_logMap.groups[g].name, -1, -1, new ChannelIdData(g, groupRow));
    }
    refreshRows();
    selectFirstRow();
}

void eLoggedChannelsWindow::selectFirstRow()
{
    wxTreeItemIdValue cookie;
    const wxTreeItemId first = tree->GetFirstChild(tree->GetRootItem(), cookie);
    if (first.IsOk())
        tree->SelectItem(first);
    // Column 0 makes a following key command act on all conditions instead of one.
    tree->SetCurrentColumn(0);
}

wxTreeItemId eLoggedChannelsWindow::groupRowOf(int group) const
{
    return group >= 0 && size_t(group) < groupRows.size() ? groupRows[size_t(group)] : wxTreeItemId();
}

wxTreeItemId eLoggedChannelsWindow::channelRowOf(int channel) const
{
    return channel >= 0 && size_t(channel) < channelRows.size() ? channelRows[size_t(channel)] : wxTreeItemId();
}

// Gives null for an invalid item and for one without ChannelIdData, such as the hidden root, so
// callers need only one test.
const eLoggedChannelsWindow::ChannelIdData* eLoggedChannelsWindow::dataOf(const wxTreeItemId& item) const
{
    return item.IsOk() ? dynamic_cast<const ChannelIdData*>(tree->GetItemData(item)) : nullptr;
}

void eLoggedChannelsWindow::setCellText(const wxTreeItemId& item, int column, const wxString& text)
{
    // Only changed texts: every write repaints the row.
    if (tree->GetItemText(item, column) != text)
        tree->SetItemText(item, column, text);
}

void eLoggedChannelsWindow::rebuild()
{
    expandLoggedGroups();
    refreshRows();
}

// Brings the existing tree up to date in place instead of refilling it, so selection and expansion
// of the rows that stay are kept. Groups without a row are skipped.
void eLoggedChannelsWindow::refreshRows()
{
    const eGroupMembers& members = groupMembers();
    const eConfigImage& image = g_memoryMap.working();
    for (int position = 0; position < groupCountShown(); ++position) {
        const int g = g_logMap.groupOrder[position];
        const wxTreeItemId groupItem = groupRowOf(g);
        if (!groupItem.IsOk() || size_t(g) >= members.listed.size())
            continue;
        const eLogGroup& group = g_logMap.groups[g];
        const int slot = group.groupFrequencyIndex;
        for (int c = 1; c <= shownConditions; ++c) {
            wxString text;
            // A group without a rate slot of its own, or with one out of range, shows empty cells.
            // The brackets tell a group's rate from a channel's.
            if (slot >= 0 && uint32_t(slot) < imageLayout::groupRateCount) {
                const wxString name = logFrequencyName(rateByte(image.groupRate(uint32_t(slot)), c - 1));
                if (!name.empty())
                    text = "(" + name + ")";
            }
            setCellText(groupItem, c, text);
        }
        size_t positionInGroup = 0;
        bool anyLogged = false;
        for (const uint16_t channel : members.listed[size_t(g)]) {
            if (channel >= channelRows.size())
                break;
            const bool logged = g_memoryMap.isChannelLogged(channel);
            const wxString operand = logged ? wxString() : formatOperand(channel, false);
            // An unlogged channel has a row only if its operand text is neither empty nor a single
            // dot. Clearing the rate of a channel without such text therefore removes its row at
            // the next refresh.
            const bool listed = logged || (!operand.empty() && operand != ".");
            // A reference, so that the new or cleared id below lands in channelRows itself.
            wxTreeItemId& row = channelRows[channel];
            if (!listed) {
                if (row.IsOk()) {
                    tree->Delete(row);
                    // The id still holds a pointer to the deleted item and would pass IsOk, so it
                    // must be cleared along with the row.
                    row = wxTreeItemId();
                }
                continue;
            }
            const wxString name = g_logMap.entries[channel].getDisplayName();
            // positionInGroup counts only the rows present, which keeps channel order. With
            // channels 10, 11 and 12 in the group and 11 without a row, 12 goes in at position 1.
            if (!row.IsOk())
                row = tree->InsertItem(groupItem, positionInGroup, name, -1, -1,
                                       new ChannelIdData(channel, channelRow));
            if (tree->IsBold(row) != logged)
                tree->SetItemBold(row, logged);
            setCellText(row, 0, name);
            const uint8_t* rates = image.channelRate(channel);
            for (int c = 1; c <= shownConditions; ++c)
                setCellText(row, c, logFrequencyName(rateByte(rates, c - 1)));
            anyLogged = anyLogged || logged;
            ++positionInGroup;
        }
        // A group is bold as soon as one of its listed channels is logged, so a collapsed group
        // still shows it.
        if (tree->IsBold(groupItem) != anyLogged)
            tree->SetItemBold(groupItem, anyLogged);
    }
    updateUsage();
    updateConditionTitles();
}

// Expands a group at its first logged channel and leaves the others as they are, so nothing is
// collapsed here. The selection then moves to the first row.
void eLoggedChannelsWindow::expandLoggedGroups()
{
    const eGroupMembers& members = groupMembers();
    for (int g = 0; g < g_logMap.groups.getCount() && size_t(g) < members.listed.size(); ++g) {
        const wxTreeItemId item = groupRowOf(g);
        if (!item.IsOk())
            continue;
        for (const uint16_t channel : members.listed[size_t(g)])
            if (g_memoryMap.isChannelLogged(channel)) {
                tree->Expand(item);
                break;
            }
    }
    selectFirstRow();
}

void eLoggedChannelsWindow::updateUsage()
{
    const int parts = g_logMap.countLogRequestRanges();
    uint32_t perCondition[4] = {};
    const uint32_t bytes = g_logMap.calculateLogFrameUsage(perCondition);
    bool overflow = false;
    for (int c = 1; c <= shownConditions; ++c) {
        const uint64_t used = perCondition[c - 1];
        // Rounds up to whole percent with 1000 bytes as 100%: 1 byte gives 1099 / 1000 = 1%, 255
        // bytes give 26499 / 1000 = 26%, and 0 stays 0%. The 64-bit value keeps the product from
        // overflowing.
        const wxString text = wxString::Format("%i%%", int((used * 100 + 999) / 1000));
        if (tree->GetFooterColumnText(c) != text)
            tree->SetFooterColumnText(c, text);
        overflow = overflow || used > uint64_t(logFrameMaxBytes);
    }
    wxString text;
    // Too many parts is reported ahead of too much data, so when both limits are exceeded the line
    // names only the parts.
    if (parts > logRequestMaxRanges)
        text = wxString::Format("Too many logged parts (%i, max %i).", parts, logRequestMaxRanges);
    else if (overflow)
        text = wxString::Format("Too much data per log frame (%i bytes, max %i bytes).", int(bytes), logFrameMaxBytes);
    else
        text = wxString::Format("%i logged part(s), %i B.", parts, int(bytes));
    if (status->GetLabel() != text)
        status->SetLabel(text);
}

void eLoggedChannelsWindow::updateConditionTitles()
{
    // Stays -1 when the map has no such channel or the log has no valid value for it; then no
    // title is bracketed.
    int value = -1;
    const uint16_t channel = g_logMap.findChannel("cl_condition");
    if (channel < logMapChannelCount) {
        bool valid = false;
        const int32_t raw = theLogStore.getLastRawValue(channel, valid);
        if (valid)
            value = raw;
    }
    // Runs on every refresh timer tick, so titles are written only when the condition changes.
    if (value == shownCondition)
        return;
    shownCondition = value;
    for (int c = 1; c <= shownConditions; ++c) {
        const wxString name = conditionNames[c - 1];
        // The value counts from 1 like the columns: 1 turns "Base" into "[Base]". A value beyond
        // the shown columns brackets none.
        tree->SetColumnText(c, c == value ? "[" + name + "]" : name);
    }
}

// Only changes the rates. Callers follow it with changed() to update the rows and send the
// requests. An index or column out of range changes nothing.
void eLoggedChannelsWindow::setFrequency(int type, int index, int column, uint8_t code)
{
    if (column < 0 || column > 4)
        return;
    eConfigImage& image = g_memoryMap.working();
    const auto set = [&](uint16_t channel) {
        if (column == 0)
            g_memoryMap.fillChannelFrequency(channel, code);
        else
            image.setChannelRateByte(channel, uint32_t(column - 1), code);
    };
    if (type == channelRow) {
        if (index >= 0 && index < logMapChannelCount)
            set(uint16_t(index));
        return;
    }
    if (index < 0 || index >= g_logMap.groups.getCount())
        return;
    // A group may have a rate of its own, which is set first; its channels are then set in either
    // case.
    const int slot = g_logMap.groups[index].groupFrequencyIndex;
    if (slot >= 0) {
        if (column == 0)
            g_memoryMap.fillGroupFrequency(uint16_t(slot), code);
        else
            image.setGroupRateByte(uint32_t(slot), uint32_t(column - 1), code);
    }
    // Setting a rate skips channels linked to unnamed device variables; clearing takes them all.
    const eGroupMembers& members = groupMembers();
    // Uses the full list, so a group command also reaches hidden channels and placeholders that
    // have no row.
    if (size_t(index) >= members.all.size())
        return;
    for (const uint16_t channel : members.all[size_t(index)])
        if (code == 7 || g_logMap.entries[channel].isNamed())
            set(channel);
}

// Must run after the rates are set, since both calls work from the current state.
void eLoggedChannelsWindow::changed()
{
    refreshRows();
    g_logMap.sendLogRequests();
}

// Acts on the current row and column. False means the key was not used, and the callers then pass
// the event on.
bool eLoggedChannelsWindow::handleKey(int key, bool alt)
{
    const wxTreeItemId item = tree->GetCurrentItem();
    const ChannelIdData* data = dataOf(item);
    if (!data)
        return false;
    const int type = data->type;
    const int index = data->index;
    int code = -1;
    if (alt && key >= '1' && key <= '7')
        code = 7 - (key - '0');
    else if ((alt && key == '`') || key == WXK_DELETE)
        code = 7;
    else if (key == WXK_INSERT) {
        // Insert only starts logging: group rows and channels already logged are left alone. Code
        // 4 is 25 Hz, set for all conditions whatever the current column.
        if (type != channelRow || g_memoryMap.isChannelLogged(uint16_t(index)))
            return false;
        setFrequency(channelRow, index, 0, 4);
        changed();
        return true;
    }
    if (code < 0)
        return false;
    // Recorded before the rates change, as in runMenuCommand.
    g_memoryMap.undoManager.record("Set Log Frequency", nullptr);
    setFrequency(type, index, tree->GetCurrentColumn(), uint8_t(code));
    changed();
    return true;
}

void eLoggedChannelsWindow::onKeyDown(wxKeyEvent& event)
{
    // Alt combinations and Delete do not all arrive as characters.
    const int key = event.GetKeyCode();
    if ((event.AltDown() || key == WXK_DELETE || key == WXK_INSERT) && handleKey(key, event.AltDown()))
        return;
    // Skipped only when unused. A handled key stops here, so no character event follows that could
    // bring it to onTreeKey a second time.
    event.Skip();
}

void eLoggedChannelsWindow::onTreeKey(wxTreeEvent& event)
{
    const wxKeyEvent& key = event.GetKeyEvent();
    if (!handleKey(key.GetKeyCode(), key.AltDown()))
        event.Skip();
}

void eLoggedChannelsWindow::onRightDown(wxMouseEvent& event)
{
    int flags = 0, column = 0;
    // The event is in the coordinates of the tree's inner window, but HitTest is given those of
    // the whole control, header included.
    const wxPoint inControl = tree->ScreenToClient(tree->GetMainWindow()->ClientToScreen(event.GetPosition()));
    const wxTreeItemId item = tree->HitTest(inControl, flags, column);
    if (item.IsOk()) {
        tree->UnselectAll();
        // The menu acts on the current item and column, so the row and cell under the pointer are
        // made current before it opens.
        tree->SelectItem(item);
        if (column >= 0)
            tree->SetCurrentColumn(column);
    }
    tree->SetFocus();
    // Tells showFrequencyMenu to open at the pointer. It resets the flag on each way out, so a
    // later menu from the keyboard opens at the cell.
    openedByPointer = true;
    pointerAt = ScreenToClient(tree->GetMainWindow()->ClientToScreen(event.GetPosition()));
    // The tree needs the click too, to send the item menu event that opens the menu.
    event.Skip();
}

void eLoggedChannelsWindow::onItemMenu(wxTreeEvent&) { showFrequencyMenu(); }

void eLoggedChannelsWindow::showFrequencyMenu()
{
    const ChannelIdData* data = dataOf(tree->GetCurrentItem());
    if (!data) {
        openedByPointer = false;
        return;
    }
    // The target is copied because a refresh while the menu is open may delete the row together
    // with its data; an index stays usable.
    menuIndex = data->index;
    menuType = data->type;
    menuColumn = tree->GetCurrentColumn();
    const wxString what = menuColumn == 0 ? "row" : "one";
    static const char* const rates[7] = {"1", "5", "25", "50", "125", "250", "500"};
    wxMenu menu;
    for (int k = 0; k < 7; ++k)
        menu.Append(loggedChannelsFirstRateId + 6 - k,
                    wxString::Format("%s Hz %s\tAlt+%i", rates[k], what, k + 1));
    menu.AppendSeparator();
    menu.Append(loggedChannelsClearId, "&Clear " + what + "\tDelete");
    wxPoint at = pointerAt;
    if (!openedByPointer) {
        wxRect cell;
        // Without a pointer the menu opens below the current cell, or at the tree's corner when
        // the cell has no rectangle on screen.
        at = tree->GetBoundingRect(tree->GetCurrentItem(), cell, false, menuColumn)
                 ? ScreenToClient(tree->GetMainWindow()->ClientToScreen(cell.GetBottomLeft()))
                 : tree->GetPosition();
    }
    const int id = popupGraphLogMenu(this, menu, at);
    if (id != wxID_NONE)
        runMenuCommand(id);
    openedByPointer = false;
    // Without a target, runMenuCommand ignores any further command.
    menuIndex = -1;
}

void eLoggedChannelsWindow::runMenuCommand(int id)
{
    if (menuIndex < 0)
        return;
    int code = -1;
    if (id == loggedChannelsClearId)
        code = 7;
    else if (id >= loggedChannelsFirstRateId && id <= loggedChannelsFirstRateId + 6)
        code = id - loggedChannelsFirstRateId;
    if (code < 0)
        return;
    g_memoryMap.undoManager.record("Set Log Frequency", nullptr);
    setFrequency(menuType, menuIndex, menuColumn, uint8_t(code));
    changed();
}

// Toggles a channel in all conditions: a logged one is cleared with code 7, another gets code 4,
// which is 25 Hz. Group rows return false, so the tree handles the activation itself.
bool eLoggedChannelsWindow::activateRow(const wxTreeItemId& item)
{
    const ChannelIdData* data = dataOf(item);
    if (!data || data->type != channelRow)
        return false;
    const uint16_t channel = uint16_t(data->index);
    g_memoryMap.fillChannelFrequency(channel, g_memoryMap.isChannelLogged(channel) ? 7 : 4);
    changed();
    return true;
}

void eLoggedChannelsWindow::onActivated(wxTreeEvent& event)
{
    if (!activateRow(event.GetItem()))
        event.Skip();
}
