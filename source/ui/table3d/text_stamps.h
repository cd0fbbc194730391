#pragma once
// Short texts rendered once and copied from then on. A table grid repaints the same few
// hundred numbers every refresh, and laying out each text again costs most of such a paint.
// A stamp holds the text's coverage over transparency: copied over any background it gives
// the very pixels drawing the text there would, for colours whose components are all 0 or
// 255 (black and white; others would lose precision to premultiplied alpha).
#include <wx/colour.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/graphics.h>
#include <wx/string.h>

#include <string>
#include <unordered_map>
#include <vector>

class wxDC;

class eTextStamps {
public:
    struct eRequest {
        const wxString* text;  // outlives prepare()
        wxColour colour;
    };

    // Stamps need a memory DC with a graphics context at one device pixel per logical pixel.
    static bool usable(wxDC& dc);
    static bool exactColour(const wxColour& colour);
    // A font other than the last one's drops every stamp.
    void setFont(const wxFont& font);
    // Renders the stamps not yet held, all into one bitmap.
    void prepare(wxDC& dc, const std::vector<eRequest>& wanted);
    // Draws the text with its top left at (x, y) from its stamp; false without one.
    bool draw(wxDC& dc, const wxString& text, const wxColour& colour, int x, int y) const;
    size_t size() const { return stamps.size(); }

    // Off: every text is drawn by the DC itself, the pixels the stamps (and the grid's texts
    // drawn straight through the graphics context) are held to.
    bool enabled = true;

    // Columns beside the text's extent that antialiased edges may reach; the extent's height
    // holds the font's whole ascent and descent.
    static constexpr int margin = 1;
    // More stamps than this and the cache starts again.
    static constexpr size_t limit = 8192;

private:
    struct eStamp {
        wxGraphicsBitmap bitmap;
        wxSize size;  // margins included
    };
    static std::string keyOf(const wxString& text, const wxColour& colour);
    std::unordered_map<std::string, eStamp> stamps{limit};
    wxString fontKey;
    wxFont font;
};

// The stamps the table grids share (GUI thread only).
eTextStamps& tableTextStamps();
