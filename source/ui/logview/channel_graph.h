#pragma once
// Painting one graph panel of the graph log: a channel's samples over time (or two laps over
// distance or time), its value axis, caption and the value readout beside the cursor.
#include "model/logview/channel_reference.h"
#include "core/log/log_store.h"

#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/font.h>
#include <wx/gdicmn.h>

#include <cstdint>
#include <limits>

class eLogMapEntry;
class eParamList;

// Counted since the container's paint began (the diagnostics box shows them).
extern int paintLineCount;
extern int paintRectCount;
// Every sample drawn as its own point with a small square (Shift+S).
extern bool showSamplePoints;

// What a panel paint needs of the pane and the container.
struct eGraphPaintView {
    double zoom = 1;
    int64_t firstTick = 0;
    int64_t cursorTick = 0;
    int cursorX = 0;  // relative to the plot's left edge
    int dpi = 96;
    wxFont font;
    // Where the drawer's own boxes go (the loaded files' label): readouts keep out of it.
    wxRect keepClear;
};

struct eCursorLabel {
    wxString text;
    int32_t y = std::numeric_limits<int32_t>::max();  // relative to the panel's top; max: none
};

void paintChannelGraph(const eChannelReference& reference, wxDC& dc, const wxRect& panel, const eGraphPaintView& view);

// The caption and its colour ("name [unit] (25 Hz)", grey " (-)" when not logged, " (client)").
wxString channelCaption(const eChannelReference& reference, wxColour& colour);

// The value readout text of a channel's value (enumeration item, or by the divider).
wxString formatReadout(double value, double divider);

// One polyline through the points (and the sample marks when asked).
void flushPolyline(wxDC& dc, const wxPoint* points, int count, bool marks);
void drawAxisLabel(wxDC& dc, int y, const wxString& text);
// The toolkit's dotted pen of width 1 down column x from y0 to y1 (both included), as one fill.
void drawDottedColumn(wxDC& dc, int x, int y0, int y1, const wxColour& colour);
// Moved below keepClear (or beside it, when the panel has no room below) where it would overlap it.
void drawCursorValueLabel(wxDC& dc, const eCursorLabel& label, const wxColour& colour, int cursorX, int panelTop,
                          int panelHeightLess1, bool left, const wxRect& keepClear = wxRect());
