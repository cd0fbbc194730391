/*
 * Paints the grey text boxes laid over a log graph; their wording and placement come from the log
 * status functions, while measuring and drawing happen here. Both boxes share one font and colour
 * setup, which stays on the DC afterwards.
 */
#include "ui/log_overlay.h"

#include "core/log/log_memory_status.h"
#include "foundation/configuration.h"

#include <wx/font.h>

namespace {

const wxColour boxColour(238, 238, 238);

void prepare(wxDC& dc)
{
    dc.SetFont(wxFont(9, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    dc.SetBrush(wxBrush(boxColour));
    // Same colour as the brush, so the box shows no outline.
    dc.SetPen(wxPen(boxColour));
    dc.SetTextBackground(boxColour);
    dc.SetTextForeground(*wxBLACK);
}

} // namespace

void drawLogOverlay(wxDC& dc, const wxRect& area, eLogStore& store, uint64_t packetBytes)
{
    if (theConfiguration.getOption(8) != 0)
        drawLogMemoryStatus(dc, area, store, packetBytes);
    drawLogFileVersions(dc, area, store);
}

void drawLogMemoryStatus(wxDC& dc, const wxRect& area, eLogStore& store, uint64_t packetBytes)
{
    const eLogMemoryBox box = layOutMemoryStatus(store, area, packetBytes);
    prepare(dc);
    dc.DrawRectangle(box.box);
    for (const eOverlayText& t : box.texts)
        dc.DrawText(t.text, t.at);
}

wxRect logFileVersionsRect(wxDC& dc, const wxRect& area, const eLogStore& store)
{
    const wxString text = fileVersionsText(store);
    if (text.empty())
        return wxRect();
    // Must match the font set in prepare: the extent measured here sizes the box the text is later
    // drawn into.
    dc.SetFont(wxFont(9, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    wxCoord w = 0, h = 0;
    dc.GetMultiLineTextExtent(text, &w, &h);
    return fileVersionsBox(area, wxSize(w, h));
}

void drawLogFileVersions(wxDC& dc, const wxRect& area, const eLogStore& store)
{
    const wxString text = fileVersionsText(store);
    if (text.empty())
        return;
    prepare(dc);
    const wxRect box = logFileVersionsRect(dc, area, store);
    dc.DrawRectangle(box);
    // The text starts 5 pixels inside the corner: a box at (700, 10) puts it at (705, 15).
    dc.DrawText(text, box.GetTopLeft() + wxPoint(5, 5));
}
