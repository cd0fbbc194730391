#pragma once
// The graph log pane: the live log while it is recorded, log files opened, appended, saved and
// cleared, zoom and scroll through time, lap comparison and the exports' menu.
#include "full/logpanes/log_user_window.h"
#include "ui/logview/graph_log_host.h"

#include <cstdint>

class eGraphContainer;
class eTabWindow;
class wxScrollBar;
class wxScrollEvent;
class wxStaticText;
class wxToolBar;

enum eGraphLogCommand : int {
    graphLogZoomIn = 8210,
    graphLogZoomOut = 8211,
    graphLogZoomExtent = 8212,
    graphLogClear = 8213,
    graphLogToggle = 8214,
    graphLogCompareLaps = 8252,
    graphLogExportMenu = 8268,
    graphLogExportPng = 8269,
    graphLogExportTrackData = 8270,
    graphLogExportCsv = 25192,
    graphLogExportVbo = 25195,
};

class eGraphLogWindow : public eLogUserWindow, public eGraphLogHost {
public:
    explicit eGraphLogWindow(wxWindow* parent);
    ~eGraphLogWindow() override;

    void toggleLog();
    void updateZoomLabel();
    void setScrollPosition(double position) override;
    void setZoom(double factor) override;
    void zoomIn(bool aroundMouse);
    void zoomOut(bool aroundMouse);
    void resetZoom();
    void zoomExtents() override;
    void moveCursor(int direction, bool fast);
    void showLaps(int lapA, int lapB);
    void compareLaps();
    void saveSettings(ePaneSettings& settings) override;
    void loadSettings(const ePaneSettings& settings) override;
    void onRefreshTimer() override;
    bool isFastRefresh() override { return true; }
    // The keyboard commands; false for a key they leave alone.
    bool handleKey(int keyCode, bool ctrl, bool alt, bool shift);
    // The mouse wheel's zoom; rotation > 0 zooms in.
    void wheel(int rotation);

    double getZoom() const override { return zoom; }
    double getScrollPosition() const override { return scrollPosition; }
    void setReadouts(const wxString& first, const wxString& second) override;
    int screenDpi() const override;
    wxFont graphFont() const override { return GetFont(); }
    uint64_t livePacketBytes() const override;
    std::vector<eGraphPanelList*> graphLists() const override;
    void addGraphList(eGraphPanelList* list, int position) override;
    void removeGraphList(eGraphPanelList* list) override;
    void moveGraphList(eGraphPanelList* list, int step) override;
    void setLogFrequency(uint16_t code, int frequencyCode) override;
    void showChannelProperties(uint16_t code) override;
    uint16_t chooseChannel(wxWindow* parent, uint16_t current, const wxString& name) override;

    eGraphContainer* getGraphContainer() const { return graphContainer; }
    eTabWindow* getTabStrip() const { return tabStrip; }
    wxToolBar* getToolBar() const { return toolBar; }
    wxScrollBar* getScrollBar() const { return scrollBar; }
    wxStaticText* getZoomLabel() const { return zoomLabel; }
    wxStaticText* getReadout(int i) const { return i == 0 ? readoutLabel1 : readoutLabel2; }
    // The widest readout: a selection's start in a log of the store's whole length.
    static constexpr const char* longestReadout = "S: 8888:88:88.888s";

private:
    void onZoomIn(wxCommandEvent&) { zoomIn(false); }
    void onZoomOut(wxCommandEvent&) { zoomOut(false); }
    void onZoomExtent(wxCommandEvent&) { zoomExtents(); }
    void onClearLog(wxCommandEvent&);
    void onToggleLog(wxCommandEvent&) { toggleLog(); }
    void onCompareLaps(wxCommandEvent&) { compareLaps(); }
    void onExportMenu(wxCommandEvent&);
    void onExportPng(wxCommandEvent&);
    void onExportCsv(wxCommandEvent&);
    void onExportVbo(wxCommandEvent&);
    void onExportTrackData(wxCommandEvent&);
    // The export range (the selection, else the whole log) and the active tab's channels.
    const eGraphPanelList* exportRangeTicks(int32_t& start, int32_t& end);
    void onHelp(wxCommandEvent&);
    void onCharHook(wxKeyEvent& event);
    void onKeyDown(wxKeyEvent& event);
    void onMouseWheel(wxMouseEvent& event);
    void onScroll(wxScrollEvent& event);

    wxToolBar* toolBar = nullptr;
    double zoom = 1.0;
    double scrollPosition = 9000;
    wxStaticText* zoomLabel = nullptr;
    wxStaticText* readoutLabel1 = nullptr;
    wxStaticText* readoutLabel2 = nullptr;
    eTabWindow* tabStrip = nullptr;
    eGraphContainer* graphContainer = nullptr;
    wxScrollBar* scrollBar = nullptr;

    wxDECLARE_EVENT_TABLE();
};

// The graph log pane, null when none exists (the newest one when several do).
extern eGraphLogWindow* theGraphLogWindow;

// Puts the channel (a graph panel list code) on the current graph tab unless it is there.
void findGraphLogChannel(uint16_t code);
// Stops recording before a file or a download fills the store (only while recording).
void pauseGraphLog();
// Shows the span of the longer of two laps.
void showGraphLogLaps(int lapA, int lapB);
