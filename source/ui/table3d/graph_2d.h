#pragma once
// The curve of a 2D table (one row of cells over the X breakpoints) with axes, grid and
// labels; read only. Cells selected in the grid get large yellow markers, their neighbours
// small ones, and the lines touching them are thicker.
#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/panel.h>
#include <wx/pen.h>

#include <vector>

class eTableModel;
class eTable3D;

class eGraph2D : public wxPanel {
public:
    eGraph2D(wxWindow* parent, eTableModel* model, eTable3D* grid);

    // Draws the whole graph for a client area of the given size.
    void paint(wxDC& dc, const wxSize& size);

    struct eLabel {
        wxString text;
        wxRect rect;
    };
    // The labels the last paint drew: values bottom to top, breakpoints left to right.
    const std::vector<eLabel>& valueLabels() const { return drawnValues; }
    const std::vector<eLabel>& breakpointLabels() const { return drawnBreakpoints; }

    eTableModel* model;
    eTable3D* grid;

private:
    void onPaint(wxPaintEvent& event);
    void onMouse(wxMouseEvent&) {}
    void onEraseBackground(wxEraseEvent&) {}
    void drawFrame(wxDC& dc, int w, int h, int plotWidth, int plotHeight);
    void drawAxes(wxDC& dc, int w, int h, int plotWidth, int plotHeight);
    void drawCurve(wxDC& dc, int plotHeight);
    bool selected(int column) const;

    wxPen thinPen;
    wxPen thickPen;
    wxBrush markerBrush;
    std::vector<float> xPositions;
    std::vector<int> columnX;
    wxBitmap frameCache;
    wxSize frameSize;
    std::vector<int> frameColumns;
    std::vector<eLabel> drawnValues;
    std::vector<eLabel> drawnBreakpoints;
    // The table's limits as the curve and the value labels share them; the model's own range
    // belongs to the grid's cell colours and is left alone.
    double low = 0.0;
    double high = 1.0;
    wxDECLARE_EVENT_TABLE();
};
