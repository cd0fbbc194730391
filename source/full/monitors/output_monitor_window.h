#pragma once
// The "Output Monitor" pane: the live state of the power outputs of the connected device in a
// report list, one row per output (symbol view) or per output pin (pin view), compact or large.
// From a row the user sets the log frequency of all the output's channels, adds its current to
// the graph log, edits the output or makes a new one on a free pin. GUI thread only; the cells
// come from the refresh rows (logview/output_monitor_rows.h).
#include "model/logview/output_monitor_rows.h"
#include "full/monitors/monitor_pane.h"

#include <array>
#include <vector>

class wxImageList;
class wxListEvent;

class eOutputMonitorWindow : public eMonitorPane {
public:
    // The marker shown while the device emulates its outputs.
    static const char* const emulatedMarker;

    explicit eOutputMonitorWindow(wxWindow* parent);
    ~eOutputMonitorWindow() override;

    void saveSettings(ePaneSettings& settings) override;
    void loadSettings(const ePaneSettings& settings) override;
    int getDefaultWidth() override { return 488; }
    void updateValues() override;
    void onRefreshTimer() override;

    void rebuildList() override;
    void setLogFrequency(int row, int code) override;
    uint16_t graphChannelOfRow(int row) const override;
    void activateRow(int row) override;
    // A column resize: false refuses the width; endColumnDrag stores the width shown.
    bool allowColumnWidth(int column, int pixels) const { return column != 0 || pixels >= 20; }
    void endColumnDrag(int column);

    // The refresh passes (output_monitor_refresh.cpp).
    void refreshPinView();
    void refreshPinOutputs();
    void refreshSymbolView();

    int storedWidth(int width) const { return widths[size_t(width)]; }
    // Times a cell text or icon was written to the list, for the tests of the unchanged pass.
    long cellWrites() const { return writes; }

private:
    void addStateIcon(const char* name);
    void forgetShownRows() override { shown.clear(); }
    eOutputMonitorSources sources() const;
    // Writes the rows into the list, only the cells that changed.
    void showRows(const std::vector<eMonitorRow>& rows, bool withItemData);
    void showTotal(const eMonitorTotal& total);

    void onColumnDragging(wxListEvent& event);
    void onColumnEndDrag(wxListEvent& event);

    wxImageList* stateImages = nullptr;
    std::array<int, outputMonitorWidthCount> widths{};
    // What the list shows, so unchanged cells are not written again.
    std::vector<eMonitorRow> shown;
    long writes = 0;
};
