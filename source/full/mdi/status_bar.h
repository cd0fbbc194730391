#pragma once
// The full front end's owner-drawn status bar: a row of fixed-width panes, each with a label
// and a value, its own colours, an optional bitmap, a row of coloured single-character cells
// and a tooltip the bar draws itself while the pointer rests on the pane.
#include "foundation/build_settings.h"

#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/panel.h>

#include <cstdint>
#include <memory>
#include <vector>

class wxDC;

struct eStatusPane {
    int width = 0;  // pixels (requested width x horizontal DPI factor)
    wxString label;
    wxString value;
    wxString tooltip;
    bool twoPart = false;
    bool visible = true;
    wxColour background;
    wxColour textColour;
    uint8_t cellCount = 0;
    wxChar cells[22];
    uint8_t cellColourIndexes[22] = {};
    wxColour cellPalette[5];
    wxBitmap bitmap;
};

class eStatusBar : public wxPanel {
public:
    explicit eStatusBar(wxWindow* frame);

    // Colours as integers: red in the lowest byte.
    void appendPane(int width, const wxString& label, const wxString& value, const wxString& tooltip,
                    uint32_t textColour, uint32_t background, bool twoPart, bool visible);
    void setPane(int index, const wxString& value, const wxColour& textColour, const wxColour& background);
    void setPaneNumber(int index, float number, const wxColour& textColour, const wxColour& background);
    void setPaneBitmap(int index, const wxBitmap& bitmap);
    void setPaneLabel(int index, const wxString& text);
    void setPaneTooltip(int index, const wxString& text);
    void setPaneWidth(int index, int width);
    // Widens a one-part pane so that its label and each of the values show whole.
    void fitPaneTo(int index, const std::vector<wxString>& values);
    void setPaneCells(int index, const wxChar cells[22], uint8_t count, const uint8_t colourIndexes[22],
                      const wxColour palette[5]);

    int paneCount() const { return int(panes.size()); }
    const eStatusPane& pane(int index) const { return *panes[size_t(index)]; }
    int barHeight() const { return height; }
    int hoverPane() const { return hover; }
    int hoverX() const { return hoverStart; }
    // Left edge of a visible pane, -1 for a hidden one or an index past the panes.
    int paneStart(int index) const;
    // What a one-part pane shows (label and value cut to the width), measured with dc.
    wxString shownText(int index, wxDC& dc) const;
    // x of each cell of a pane whose cells start at x0.
    std::vector<int> cellPositions(int index, int x0, wxDC& dc) const;
    // Repaints asked for (tests).
    int repaints() const { return repaintCount; }

    static wxColour colourFromInt(uint32_t rgb);

private:
    void onPaint(wxPaintEvent& event);
    void onMouse(wxMouseEvent& event);
    void onMouseLeave(wxMouseEvent& event);
    void onEraseBackground(wxEraseEvent&) {}
    void drawPane(wxDC& dc, int index, int x, int h);
    void repaint();
    bool valid(int index) const { return index >= 0 && index < int(panes.size()); }

    wxFont font;
    std::vector<std::unique_ptr<eStatusPane>> panes;
    int hover = -1;
    int hoverStart = 0;
    int height;
    int repaintCount = 0;

    wxDECLARE_EVENT_TABLE();
};

// Panes of the device that answered last, cleared when it goes.
constexpr int devicePaneFirmware = 14;
constexpr int devicePaneType = 15;

// The main frame's status panes, in their order (index, width, label, tooltip, colours), for
// the device family the program is built for.
void buildStatusPanes(eStatusBar& bar, const eFamilyBuild& build);
