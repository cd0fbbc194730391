/*
 * Caches rendered texts as small bitmaps keyed by text and colour, for one font at a time. A paint
 * sets the font, has prepare() render what is missing into one shared bitmap and then draws each
 * text by lookup. Changing the font or passing the size limit empties the cache, so a lookup can
 * miss and draw() reports it.
 */
#include "ui/table3d/text_stamps.h"

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/dcmemory.h>

#include <algorithm>

bool eTextStamps::usable(wxDC& dc)
{
    // Stamps are rendered in a memory DC, and a window's DC lays text out with the screen's
    // font metrics (a baseline a pixel off): only memory DCs draw the very same pixels.
    if (!dynamic_cast<wxMemoryDC*>(&dc) || !dc.GetGraphicsContext() || dc.GetContentScaleFactor() != 1.0 ||
        dc.GetLayoutDirection() == wxLayout_RightToLeft)
        return false;
    // A stamp is a fixed grid of pixels; under any scale it would be resampled and no longer match
    // drawn text.
    double sx = 1, sy = 1;
    dc.GetUserScale(&sx, &sy);
    double lx = 1, ly = 1;
    dc.GetLogicalScale(&lx, &ly);
    return sx == 1 && sy == 1 && lx == 1 && ly == 1;
}

bool eTextStamps::exactColour(const wxColour& c)
{
    const auto pure = [](unsigned char v) { return v == 0 || v == 255; };
    return c.IsOk() && c.Alpha() == 255 && pure(c.Red()) && pure(c.Green()) && pure(c.Blue());
}

void eTextStamps::setFont(const wxFont& f)
{
    // The fractional size is part of the key, so fonts that differ only there do not share stamps.
    const wxString key = f.GetNativeFontInfoDesc() + wxString::Format("|%g", f.GetFractionalPointSize());
    if (key == fontKey)
        return;
    stamps.clear();
    fontKey = key;
    font = f;
}

// The colour takes the last four bytes whatever the text's length, so two different pairs cannot
// give the same key.
std::string eTextStamps::keyOf(const wxString& text, const wxColour& colour)
{
    std::string key = text.utf8_string();
    const uint32_t rgb = uint32_t(colour.GetRGB());
    key.append(reinterpret_cast<const char*>(&rgb), sizeof rgb);
    return key;
}

void eTextStamps::prepare(wxDC& dc, const std::vector<eRequest>& wanted)
{
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    if (!gc || !font.IsOk())
        return;
    struct ePlace {
        const eRequest* request;
        std::string key;
        wxSize extent;
        wxPoint at;
    };
    std::vector<ePlace> missing;
    // Catches repeats within this request, which the stamp map does not hold yet.
    std::unordered_map<std::string, bool> seen;
    for (const eRequest& r : wanted) {
        if (r.text->empty() || !exactColour(r.colour))
            continue;
        std::string key = keyOf(*r.text, r.colour);
        if (stamps.count(key) || !seen.emplace(key, true).second)
            continue;
        missing.push_back({&r, std::move(key), wxSize(), wxPoint()});
    }
    if (missing.empty())
        return;
    if (stamps.size() + missing.size() > limit)
        stamps.clear();
    // Rows of stamps in one bitmap: one memory DC and one copy into the graphics context.
    constexpr int rowWidth = 1024;
    wxMemoryDC measure;
    measure.SetFont(font);
    int x = 0, y = 0, rowHeight = 0, width = 1;
    for (ePlace& p : missing) {
        const wxSize e = measure.GetTextExtent(*p.request->text);
        p.extent = wxSize(e.x + 2 * margin, std::max(1, e.y));
        // Starts a new row when the text would pass 1024: three texts 400 wide go to x = 0 and
        // 400, then to 0 in the next row. A text wider than a row is placed at x = 0 and widens
        // the bitmap.
        if (x > 0 && x + p.extent.x > rowWidth) {
            x = 0;
            y += rowHeight;
            rowHeight = 0;
        }
        p.at = wxPoint(x, y);
        x += p.extent.x;
        rowHeight = std::max(rowHeight, p.extent.y);
        width = std::max(width, x);
    }
    wxBitmap atlas(width, std::max(1, y + rowHeight), 32);
    atlas.UseAlpha();
    {
        // The inner scope ends the memory DC, which releases the bitmap before the graphics
        // context reads it.
        wxMemoryDC m(atlas);
        m.SetBackground(wxBrush(wxColour(0, 0, 0, 0)));
        m.Clear();
        m.SetFont(font);
        m.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        for (const ePlace& p : missing) {
            m.SetTextForeground(p.request->colour);
            m.DrawText(*p.request->text, p.at.x + margin, p.at.y);
        }
    }
    const wxGraphicsBitmap whole = gc->CreateBitmap(atlas);
    for (ePlace& p : missing)
        stamps[std::move(p.key)] = {gc->CreateSubBitmap(whole, p.at.x, p.at.y, p.extent.x, p.extent.y), p.extent};
}

bool eTextStamps::draw(wxDC& dc, const wxString& text, const wxColour& colour, int x, int y) const
{
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    if (!gc)
        return false;
    const auto it = stamps.find(keyOf(text, colour));
    if (it == stamps.end())
        return false;
    // Shifting left by the margin puts the text itself at x, as it was rendered that far inside
    // its stamp.
    gc->DrawBitmap(it->second.bitmap, x - margin, y, it->second.size.x, it->second.size.y);
    return true;
}

eTextStamps& tableTextStamps()
{
    static eTextStamps stamps;
    return stamps;
}
