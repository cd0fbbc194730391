#pragma once
// What the output and analog monitors share: a pane with a tool bar (pin or symbol view,
// compact or large size, help, the bold emulation marker) over a report list, the row menu of
// log frequencies, and the list's keys (menu key, Insert, Delete, Alt+1..7, Alt+backquote).
// GUI thread only.
#include "full/mdi/container_pane.h"

#include <cstdint>
#include <vector>

class wxListCtrl;
class wxListEvent;
class wxStaticText;
class wxToolBar;
class eProjectTreeWindow;

class eMonitorPane : public eContainerPane {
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

    // The marker is shown while the configuration variable of the "emulator" scope is not 0.
    eMonitorPane(wxWindow* parent, const wxString& kind, const char* emulatorFlag, const wxString& marker);

    // The last value of a channel while a device is connected; invalid while none is, so
    // that the rows show what they show for an invalid value instead of a stale one.
    static int32_t liveRaw(uint16_t channel, bool& valid);
    static double liveValue(uint16_t channel, bool& valid);

    void rebuild() override { rebuildList(); }
    void resetContents() override;
    virtual void rebuildList() = 0;
    // The log frequency of what a row shows; nothing for a row without it.
    virtual void setLogFrequency(int row, int code) = 0;
    // The channel Insert puts on the graph log; 0xC000 for none.
    virtual uint16_t graphChannelOfRow(int row) const = 0;
    virtual void activateRow(int row) = 0;

    void showRowMenu(int row);
    // The list's keys (character code, Alt state); false when passed on.
    bool handleListKey(int keyCode, bool alt);
    void updateEmulatedMarker();

    wxListCtrl* getList() const { return list; }
    wxToolBar* getToolBar() const { return toolBar; }
    wxStaticText* getEmulatedLabel() const { return emulatedLabel; }
    bool isSymbolMode() const { return symbolMode; }
    bool isCompactSize() const { return compactSize; }
    int getRowCount() const { return rowCount; }

protected:
    // The caption, the tool bar and the list in the pane's sizer; then the list's events.
    void buildPane();
    void setToolStates();
    // rowCount rows with the placeholder label, item data = row and row colour 1.
    void insertRows(int count, int image);
    // The element a row shows: the row in the symbol view, its item data in the pin view.
    int elementOfRow(int row) const;
    // One undo step, the channels' rates set, the requests sent, the logged channels rebuilt.
    void setChannelRates(const std::vector<uint16_t>& channels, int code);
    // The project tree pane, activated or added first; null when none could be opened.
    static eProjectTreeWindow* openedProjectTree();
    // What the list shows is forgotten with its rows.
    virtual void forgetShownRows() = 0;

    wxListCtrl* list = nullptr;
    // The displayed width of a column stored `stored` wide (96 dpi): never narrower than its
    // heading and its widest usual cell, so that the defaults cut neither.
    int fittedColumnWidth(int stored, const wxString& heading, const wxString& widest) const;
    wxToolBar* toolBar = nullptr;
    wxStaticText* emulatedLabel = nullptr;
    int nameColumn = -1;
    int pinColumn = -1;
    bool symbolMode = false;
    bool compactSize = true;
    int menuRow = -1;
    int rowCount = 0;

private:
    void createToolBar();
    void onListKey(wxKeyEvent& event);
    void onPaneKey(wxKeyEvent& event);
    void onTool(wxCommandEvent& event);

    const char* emulatorFlag;
    wxString marker;
};
