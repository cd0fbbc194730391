#pragma once
// The channel list panes: the variables inspector, a pane of one log-map group, and the
// custom group panes "Custom 1" to "Custom 3". Each lists its channels with their newest live
// values and units; from a row the user sets the channel's log frequency, puts it on the graph
// log, adds it to a custom group and, in a custom pane, removes or moves it. GUI thread only.
#include "model/logview/log_group_rows.h"
#include "full/mdi/container_pane.h"

#include <cstdint>
#include <vector>

class wxListCtrl;
class wxListEvent;
class wxMouseEvent;

constexpr int logGroupAddToCustomId = 25200;  // .. 25202
constexpr int logGroupRemoveId = 25203;
constexpr int logGroupMoveUpId = 25204;
constexpr int logGroupMoveDownId = 25205;
constexpr int logGroupFrequencyId = 24991;  // + code, .. 24997
// Value texts of rows out of view that one refresh writes at most.
constexpr int offScreenWritesPerRefresh = 64;

class eLogGroupWindow : public eContainerPane {
public:
    eLogGroupWindow(wxWindow* parent, const wxString& name);

    void saveSettings(ePaneSettings& settings) override;
    void loadSettings(const ePaneSettings& settings) override;
    int getDefaultWidth() override { return 270; }
    void updateValues() override;
    void onRefreshTimer() override;
    // The value texts that changed: of every row, or of the rows in view and a few others.
    void refreshValues(bool all);
    void rebuild() override { rebuildList(); }

    void rebuildList();
    void setRowFrequency(int row, int code);
    void showRowMenu(int row);
    // What the context menu's commands act on, as the menu leaves them.
    void addToCustom(int row, int list);
    void removeFromCustom(int row);
    void moveRow(int row, int step);

    // Handles a key of the list as the list's early key handler does; false when passed on.
    bool handleListKey(int keyCode, bool alt);

    wxListCtrl* getList() const { return listCtrl; }
    const std::vector<eLogGroupRow>& getRows() const { return rows; }
    int getCustomNumber() const { return customNumber; }
    bool isInspectorPane() const { return isInspector; }
    // Value texts written by the last refreshes (a refresh that changes nothing writes none).
    uint64_t valueTextsWritten() const { return valueWrites; }

private:
    std::vector<eChannelReference>* customList();
    void onListKey(wxKeyEvent& event);
    void onPaneKey(wxKeyEvent& event);
    void onListMouseDown(wxMouseEvent& event);
    void onItemRightClick(wxListEvent& event);
    void onMenu(wxCommandEvent& event);
    void selectRow(int row);

    wxListCtrl* listCtrl = nullptr;
    wxString groupName;
    int customNumber = 0;
    bool isInspector = false;
    int menuRow = -1;
    std::vector<eLogGroupRow> rows;
    std::vector<wxString> shownValues;
    uint64_t valueWrites = 0;
    long offScreenNext = 0;  // the next row out of view that a refresh brings up to date
};

// Rebuilds the open pane of custom group list (0 to 2), if there is one.
void refreshCustomGroupPane(int list);
