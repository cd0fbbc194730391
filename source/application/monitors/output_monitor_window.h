#pragma once
// The "Output Monitor" pane: the live state of the power outputs of the connected device in a
// report list, one row per output (symbol view) or per output pin (pin view), compact or large.
// From a row the user sets the log frequency of all the output's channels, adds its current to
// the graph log, edits the output or makes a new one on a free pin. GUI thread only; the cells
// come from the refresh rows (logview/output_monitor_rows.h).
#include "application/logview/output_monitor_rows.h"
#include "application/mdi/container_pane.h"

#include <array>
#include <vector>

class wxImageList;
class wxListCtrl;
class wxListEvent;
class wxStaticText;
class wxToolBar;

class eOutputMonitorWindow : public eContainerPane {
public:
    enum {
        symbolViewId = 25206,
        pinViewId = 25207,
        compactSizeId = 25208,
        largeSizeId = 25209,
        helpId = 5009,
        firstCustomId = 25200,
        firstRateId = 24991,  // 500 Hz; + code up to 24997 (1 Hz)
        clearRateId = 5038
    };
    // The marker shown while the device emulates its outputs.
    static const char* const emulatedMarker;

    explicit eOutputMonitorWindow(wxWindow* parent);
    ~eOutputMonitorWindow() override;

    void saveSettings(ePaneSettings& settings) override;
    void loadSettings(const ePaneSettings& settings) override;
    int getDefaultWidth() override { return 488; }
    void updateValues() override;
    void onRefreshTimer() override;
    void rebuild() override { rebuildList(); }
    void resetContents() override;

    void rebuildList();
    void setLogFrequency(int row, int code);
    void showRowMenu(int row);
    // The list's keys (character code, Alt state); false when passed on.
    bool handleListKey(int keyCode, bool alt);
    void activateRow(int row);
    // A column resize: false refuses the width; endColumnDrag stores the width shown.
    bool allowColumnWidth(int column, int pixels) const { return column != 0 || pixels >= 20; }
    void endColumnDrag(int column);

    // The refresh passes (output_monitor_refresh.cpp).
    void refreshPinView();
    void refreshPinOutputs();
    void refreshSymbolView();

    wxListCtrl* getList() const { return list; }
    wxToolBar* getToolBar() const { return toolBar; }
    wxStaticText* getEmulatedLabel() const { return emulatedLabel; }
    bool isSymbolMode() const { return symbolMode; }
    bool isCompactSize() const { return compactSize; }
    int getRowCount() const { return rowCount; }
    int storedWidth(int width) const { return widths[size_t(width)]; }
    // Times a cell text or icon was written to the list, for the tests of the unchanged pass.
    long cellWrites() const { return writes; }

private:
    void createToolBar();
    void addStateIcon(const char* name);
    void updateEmulatedMarker();
    int outputOfRow(int row) const;
    eOutputMonitorSources sources() const;
    // Writes the rows into the list, only the cells that changed.
    void showRows(const std::vector<eMonitorRow>& rows, bool withItemData);
    void showTotal(const eMonitorTotal& total);

    void onItemRightClick(wxListEvent& event);
    void onItemActivated(wxListEvent& event);
    void onColumnDragging(wxListEvent& event);
    void onColumnEndDrag(wxListEvent& event);
    void onListKey(wxKeyEvent& event);
    void onPaneKey(wxKeyEvent& event);
    void onMenu(wxCommandEvent& event);
    void onTool(wxCommandEvent& event);

    int nameColumn = -1;
    int pinColumn = -1;
    wxListCtrl* list = nullptr;
    wxToolBar* toolBar = nullptr;
    wxStaticText* emulatedLabel = nullptr;
    wxImageList* stateImages = nullptr;
    bool symbolMode = false;
    bool compactSize = true;
    int menuRow = -1;
    int rowCount = 0;
    std::array<int, outputMonitorWidthCount> widths{};
    // What the list shows, so unchanged cells are not written again.
    std::vector<eMonitorRow> shown;
    long writes = 0;
};
