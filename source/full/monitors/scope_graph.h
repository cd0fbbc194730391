#pragma once
// The scope pane's drawing panel: six rows (PRIMARY TRIGGER, CAM#1 / SECONDARY TRIGGER, CAM#2
// to CAM#4, EVENTS) of at least 300 pixels together, the time axis strip, the selection band
// and the cursor readouts. Decodes the capture on every repaint.
#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/image.h>
#include <wx/scrolwin.h>

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

class eScopeWindow;
class wxDC;
class wxGraphicsContext;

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
    void paint();
    // The extent of a text in the graph's font, measured once while the font's size stays.
    wxSize textExtent(wxDC& dc, const wxString& text);
    void putText(wxDC& dc, const wxString& text, int x, int y, const wxColour& fg, const wxColour& bg);
    void drawTrace(wxDC& dc, int row, int top, int height, bool inverted, int width);
    void drawTimeAxis(wxDC& dc, int width, int height);
    void drawReadouts(wxDC& dc, int height);
    void drawGrid(wxDC& dc, double zoom, int phase, int width, int top, int height);
    wxImage composeGrid(const wxSize& size, const std::vector<std::pair<int, bool>>& lines);
    bool drawRowBackground(wxDC& dc, int row, int y, int r, int width, int start, int hi, int phase);

    // One row's dotted grid lines over transparency, for each phase of the major lines (a
    // scroll steps through them), as drawn for that zoom, width and height: every row of
    // every repaint until one of those changes, where the row pictures below do not serve.
    struct eGridPictures {
        wxBitmap byPhase[10];
        wxImage lines;  // a major line at x = 1 and a minor one at x = 5, over transparency
        double zoom = 0;
        int width = 0, height = 0;
    };
    eGridPictures gridPictures;
    // The grid of phase 0 over transparency and over each row colour and the band's, a little
    // wider than the graph, for a whole zoom, width and row height.
    struct eRowPictures {
        wxBitmap grid;
        wxBitmap over[3];
        int zoom = 0, width = 0, height = 0;
    };
    eRowPictures rowPictures;
    bool gridWithBackground = false;  // the row being drawn has its grid already

    // A trace's lines, stroked a few paths at a time (kept for their storage).
    class eStrokeBatcher {
    public:
        void begin(wxDC& dc, int width);
        void line(int x1, int y1, int x2, int y2);
        void flush();

    private:
        struct eLine {
            int x1, y1, x2, y2;
        };
        struct eCell {
            int top, bottom;
            uint8_t batch;
        };
        wxGraphicsContext* gc = nullptr;
        wxDC* target = nullptr;
        int w = 0;
        std::vector<std::vector<eLine>> batches;
        std::vector<std::vector<eCell>> columns;  // per pixel column (from -1): the lines in it
        std::vector<int> touched;
    };
    eStrokeBatcher strokes;

    wxFont font{9, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL};
    std::unordered_map<wxString, wxSize> extents;
    std::unordered_map<wxString, wxBitmap> texts;  // pictures of texts by colours and text
    int charHeight = 0;  // of the font
    wxSize resolution();
    wxSize dpi;
    bool dpiKnown = false;
    wxSize measuredAt;  // the resolution and scale the texts were measured at
    double measuredScale = 0;
    wxBitmap picture;  // what the last paint drew

    eScopeWindow* pane;
    int cursorX = 0;
    bool cursorVisible = false;
    int edges = 0;
};
