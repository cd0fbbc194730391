#pragma once
// The "Scatter Plot" pane: one log channel against another, a point per 40 ms step coloured by
// a third channel, with the graph log's selection in white and its cursor marked. The plot is
// kept as a picture and drawn again only when the store, the settings or the size changed.
#include "full/logpanes/log_user_window.h"
#include "model/logview/scatter_settings.h"

#include <wx/bitmap.h>

#include <cstdint>

class wxDC;
class wxImage;
class wxToolBar;

constexpr int scatterDefineId = 5030;

class eScatterPlotWindow : public eLogUserWindow {
public:
    eScatterPlotWindow(wxWindow* parent, const wxString& channelPath);

    void setChannelsFromPath(const wxString& channelPath);
    void saveSettings(ePaneSettings& settings) override;
    void loadSettings(const ePaneSettings& settings) override;
    void onRefreshTimer() override { Refresh(false); }
    void defineChannels();

    // The whole pane into a context of its client size: the cached plot, then the selection
    // and the cursor of the graph log.
    void drawPlot(wxDC& dc);
    // Pictures made so far (a repaint with nothing changed makes none).
    unsigned pictureCount() const { return pictures; }
    eScatterPlotSettings& getSettings() { return settings; }
    void settingsChanged() { ++settingsGeneration; }
    wxToolBar* getToolBar() const { return toolbar; }
    // Where the point of a step was drawn (its 8 x 8 square's corner); false when dropped.
    bool pointOfStep(int64_t step, wxPoint& corner);

private:
    struct eKey {
        int32_t ticks = -1;
        size_t files = 0;
        uint32_t mapRevision = 0;
        unsigned generation = 0;
        wxSize size;
        bool operator==(const eKey& o) const
        {
            return ticks == o.ticks && files == o.files && mapRevision == o.mapRevision &&
                   generation == o.generation && size == o.size;
        }
    };
    struct eFrame;
    eFrame frameOf(const wxSize& size);
    void drawBackdrop(wxDC& dc, eFrame& f);
    void drawPoints(wxImage& image, eFrame& f);
    void drawTitles(wxDC& dc, eFrame& f);
    void onPaint(wxPaintEvent& event);
    void onSize(wxSizeEvent& event);
    void onDefine(wxCommandEvent&) { defineChannels(); }

    eScatterPlotSettings settings;
    wxToolBar* toolbar = nullptr;
    wxBitmap picture;
    eKey pictureKey;
    unsigned settingsGeneration = 0;
    unsigned pictures = 0;
};
