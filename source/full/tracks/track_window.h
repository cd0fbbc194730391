#pragma once
// Folder tracks/: the lap and track panes and dialogs of the full front end; lap timing
// itself is headless, in laptiming/.
// The "Track Preview" pane: the loaded log's GPS trace (coloured by GPS status, or by lap while
// two laps are compared) or the reference track with its sections and sectors, with markers
// at the graph log's cursor. Its toolbar opens and saves reference tracks, starts the wizard
// and the editor, hides the reference track and re-centres. GUI thread only.
#include "full/mdi/container_pane.h"
#include "full/tracks/track_window_view.h"
#include "core/log/log_channel_reader.h"

#include <wx/bitmap.h>
#include <wx/gdicmn.h>

#include <cstdint>
#include <vector>

class eMemoryMapEntry;
class wxDC;
class wxMouseEvent;
class wxToolBar;

constexpr int trackWizardToolId = 25123;
constexpr int trackEditToolId = 25124;
constexpr int trackOpenToolId = 25125;
constexpr int trackSaveToolId = 25126;
constexpr int trackHideToolId = 25127;
constexpr int trackCentreToolId = 25129;

// A race circuit known without a device: its position (1e-7 degree; 0, 0 where unknown and
// not drawn), length, name, width and radius code (the radius circle is code x 200 m wide).
struct eCircuitRecord {
    int32_t latitude;
    int32_t longitude;
    uint16_t length;
    char name[20];
    uint8_t width;
    uint8_t radiusCode;
};
extern const eCircuitRecord builtInCircuits[178];

// The graph log's cursor, in log ticks; false without a graph log window.
bool graphLogCursorTick(double& tick);

class eTrackWindow : public eContainerPane {
public:
    explicit eTrackWindow(wxWindow* parent);
    ~eTrackWindow() override;

    void onRefreshTimer() override;
    void rebuild() override;

    // Paints the whole client area into the context.
    void render(wxDC& dc);
    bool buildReferenceTrack(int32_t lap, float lateralG, float minimumStraight);
    bool openLogChannels();
    void computeTraceExtents(int32_t lap);
    void fitToTrack();

    // Toolbar commands, callable without events.
    void openTrack();
    void saveTrack();
    void runTrackWizard();
    void editTrack();
    void hideTrack();
    void centreOnTrack();

    wxToolBar* getToolBar() const { return toolbar; }
    // The caption and the tool bar above the drawing: views fit and centre below them.
    int headerHeight() const;
    eTrackView& view() { return viewState; }
    const eViewBox& traceBox() const { return trace; }
    const eViewBox& referenceBox() const { return reference; }
    const eLocalFrame& localFrame() const { return frame; }
    bool hasTraceData() const { return traceHasData; }
    bool isTrackHidden() const;
    bool isFitted() const { return fitted; }

    // The folder of reference tracks and the path of the stored name within it.
    static wxString tracksFolder();
    static wxString storedTrackPath();

private:
    void createTools();
    void onPaint(wxPaintEvent& event);
    void onSize(wxSizeEvent& event);
    void onMouseMotion(wxMouseEvent& event);
    void onMouseWheel(wxMouseEvent& event);
    void onTool(wxCommandEvent& event);
    void updateViewSize();

    // Drawing (track_window_draw.cpp).
    void drawLogTrace(wxDC& dc);
    void drawStartLineMarkers(wxDC& dc);
    void drawTrackCircles(wxDC& dc, int32_t longitude, int32_t latitude, double diameter, const wxBrush& dots,
                          const wxPen& pen);
    void drawStartLineMarker(wxDC& dc, int32_t longitude, int32_t latitude);
    // The west, east, south and north points of a circle in the log-trace view; false when
    // one cannot be projected.
    bool circleOnScreen(int32_t longitude, int32_t latitude, double diameter, wxPoint out[4]) const;
    void drawTraceMarker(wxDC& dc, int32_t step, const wxColour& colour);
    void drawReferenceMarker(wxDC& dc, int32_t step, const wxColour& colour);
    void drawReferenceTrack(wxDC& dc);
    void drawSelectedSector(wxDC& dc);
    void drawSectorTicks(wxDC& dc);
    void drawFinishArrow(wxDC& dc);
    void drawTrackLength(wxDC& dc);
    void referencePixel(const eViewPoint& local, int& x, int& y) const;
    bool tracePixel(int32_t longitude, int32_t latitude, int& x, int& y) const;
    void updateTraceCache();
    // The trace's lines from where the last call stopped (from the start after a reset),
    // then what lies over them: start lines, user tracks and circuits.
    void drawTraceLines(wxDC& dc);
    void drawTraceOverlays(wxDC& dc);
    // The texts the trace view shows when laps or the reference track are missing.
    void drawTraceHints(wxDC& dc, bool channels);

    void drawUserTracks(wxDC& dc);
    // What the device's user tracks hold, for the view's cache.
    uint64_t userTracksFingerprint() const;

    wxToolBar* toolbar = nullptr;
    eTrackView viewState;
    // The fields of the user track element, and the definition they were looked up in.
    eMemoryMapEntry *userTrackEnable = nullptr, *userTrackLatitude = nullptr, *userTrackLongitude = nullptr,
                    *userTrackWidth = nullptr, *userTrackRadius = nullptr;
    int32_t userTrackIndex = -1;
    uint32_t userTrackGeneration = 0;
    int lastMouseX = -1, lastMouseY = -1;
    eLogChannelReader longitudeReader, latitudeReader;
    eViewBox trace;
    bool traceHasData = false;
    eLocalFrame frame;
    eViewBox reference;
    bool fitted = false;
    wxBitmap arrowBitmap;

    // The trace's projected steps, kept while the store's length stays the same.
    struct eTraceStep {
        eViewPoint position;
        int32_t status = 7;
        bool valid = false;  // non-zero and projectable
    };
    std::vector<eTraceStep> traceCache;
    int32_t traceCacheTicks = -1;
    uint32_t traceCacheClears = 0;
    // Where the trace's lines stand in the last paint, so that a growing log adds its new
    // steps to that picture.
    struct eTracePen {
        size_t next = 0;
        bool drawnBefore = false, previousDrawn = false;
        int previousX = 0, previousY = 0;
        int32_t lastStatus = INT32_MIN;
    };
    eTracePen tracePen;
    eViewBox layerTrace;
    uint32_t layerClears = 0;

    // The last paint without its markers, and what it showed.
    struct eLayerKey {
        bool traceView = false, channels = false;
        int width = 0, height = 0;
        double zoom = 0, panX = 0, panY = 0;
        int32_t storeTicks = -1;
        uint8_t comparing = 0, lapA = 0, lapB = 0;
        size_t lapCount = 0;
        int32_t completeLaps = 0;
        uint32_t logEnd = 0;
        uint64_t track = 0;
        uint64_t userTracks = 0;
        // The same view of a longer log.
        bool grownFrom(const eLayerKey& o) const
        {
            eLayerKey same = *this;
            same.storeTicks = o.storeTicks;
            same.logEnd = o.logEnd;
            return same == o && storeTicks > o.storeTicks;
        }
        bool operator==(const eLayerKey& o) const
        {
            return traceView == o.traceView && channels == o.channels && width == o.width && height == o.height &&
                   zoom == o.zoom && panX == o.panX && panY == o.panY && storeTicks == o.storeTicks &&
                   comparing == o.comparing && lapA == o.lapA && lapB == o.lapB && lapCount == o.lapCount &&
                   completeLaps == o.completeLaps && logEnd == o.logEnd && track == o.track &&
                   userTracks == o.userTracks;
        }
    };
    uint64_t trackFingerprint() const;
    eLayerKey layerKey;
    wxBitmap layer;
};
