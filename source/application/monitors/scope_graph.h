#pragma once
// The scope pane's drawing panel: six rows (PRIMARY TRIGGER, CAM#1 / SECONDARY TRIGGER, CAM#2
// to CAM#4, EVENTS) of at least 300 pixels together, the time axis strip, the selection band
// and the cursor readouts. Decodes the capture on every repaint.
#include <wx/bitmap.h>
#include <wx/scrolwin.h>

class eScopeWindow;
class wxDC;

class eScopeGraph : public wxScrolledWindow {
public:
    explicit eScopeGraph(eScopeWindow* pane);

    void draw(wxDC& dc);
    void onMouse(wxMouseEvent& event);
    void onKeyDown(wxKeyEvent& event);

    // The primary trigger edges in the selection, counted by the last repaint.
    int edgeCount() const { return edges; }
    bool isCursorVisible() const { return cursorVisible; }
    int getCursorX() const { return cursorX; }

private:
    void drawTrace(wxDC& dc, int row, int top, int height, bool inverted, int width);
    void drawTimeAxis(wxDC& dc, int width, int height);
    void drawReadouts(wxDC& dc, int height);
    void drawGrid(wxDC& dc, double zoom, int phase, int width, int top, int height);

    // One row's dotted grid lines over transparency, for each phase of the major lines (a
    // scroll steps through them), as drawn for that zoom, width and height: every row of
    // every repaint until one of those changes.
    struct eGridPictures {
        wxBitmap byPhase[10];
        double zoom = 0;
        int width = 0, height = 0;
    };
    eGridPictures gridPictures;

    eScopeWindow* pane;
    int cursorX = 0;
    bool cursorVisible = false;
    int edges = 0;
};
