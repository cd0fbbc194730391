#pragma once
// The "Logged Channels" pane: the log map's groups with their channels and how often the device
// logs each of them per logging condition. Frequencies are set per channel or per group with
// the pop-up menu, the Alt keys, Delete, Insert or a double click; every change goes into the
// memory map's log rates and to the device at once. The footer and the status line show how
// much of the device's log frame the frequencies use. GUI thread only.
#include "full/mdi/container_pane.h"

#include <wx/treebase.h>

#include <cstdint>
#include <vector>

class wxStaticText;
class wxTreeListCtrl2;
class wxTreeEvent;
class wxMouseEvent;
class wxMenu;

constexpr int loggedChannelsFirstRateId = 24991;  // 500 Hz; + code up to 24997 (1 Hz)
constexpr int loggedChannelsClearId = 5038;       // the toolkit's delete id

class eLoggedChannelsWindow : public eContainerPane {
public:
    enum { channelRow = 0, groupRow = 1 };
    class ChannelIdData : public wxTreeItemData {
    public:
        ChannelIdData(int32_t i, int32_t t) : index(i), type(t) {}
        int32_t index;
        int32_t type;
    };

    explicit eLoggedChannelsWindow(wxWindow* parent);

    int getDefaultWidth() override { return 400; }
    void updateValues() override { refreshRows(); }
    void onRefreshTimer() override { updateConditionTitles(); }
    void rebuild() override;

    void refreshRows();
    void expandLoggedGroups();
    void updateUsage();
    void updateConditionTitles();
    // Column 0: all four conditions; column c: condition c only.
    void setFrequency(int type, int index, int column, uint8_t code);

    // The key handling of the tree (character codes, Alt state); false when passed on.
    bool handleKey(int keyCode, bool alt);
    // A menu command on the menu target, as the frequency menu's items run it.
    void runMenuCommand(int id);
    // The frequency menu for the current row (the test answers it through the pop-up hook).
    void showFrequencyMenu();
    // A double click or Enter on a row; false when passed on.
    bool activateRow(const wxTreeItemId& item);

    wxTreeListCtrl2* getTree() const { return tree; }
    wxStaticText* getStatusLine() const { return status; }
    wxTreeItemId groupRowOf(int group) const;
    wxTreeItemId channelRowOf(int channel) const;
    int conditionColumns() const { return shownConditions; }

private:
    void buildTree();
    void selectFirstRow();
    void changed();
    const ChannelIdData* dataOf(const wxTreeItemId& item) const;
    void onRightDown(wxMouseEvent& event);
    void onItemMenu(wxTreeEvent& event);
    void onActivated(wxTreeEvent& event);
    void onKeyDown(wxKeyEvent& event);
    void onTreeKey(wxTreeEvent& event);
    void setCellText(const wxTreeItemId& item, int column, const wxString& text);

    wxTreeListCtrl2* tree = nullptr;
    wxStaticText* status = nullptr;
    std::vector<wxTreeItemId> groupRows;
    std::vector<wxTreeItemId> channelRows;
    int menuIndex = -1;
    int menuType = 0;
    int menuColumn = 0;
    bool openedByPointer = false;
    wxPoint pointerAt;
    int shownCondition = -1;
    int shownConditions = 1;
};
