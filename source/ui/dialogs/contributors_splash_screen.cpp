/*
 * Draws a centred column of fixed names under a heading, using the copy, draw and show steps
 * inherited from TextSplashScreen. The text given to setText is only a switch: when empty, the
 * plain background is shown, otherwise the names are drawn and the text itself is not.
 */
#include "ui/dialogs/contributors_splash_screen.h"

#include <wx/dcmemory.h>

// Fixed at build time.
const char* const ContributorsSplashScreen::contributors[contributorCount] = {
    "Ada Brennholt",   "Tomasz Wielgrat", "Mirela Kostanj",  "Jonas Feldrup",   "Ilse Marwendt",
    "Oskar Lindqvast", "Petra Hallorm",   "Dario Venturelli", "Katja Sommerhain", "Lukas Petranek",
    "Helga Ormsby",    "Matteo Ruscalli", "Sanna Virtamo",   "Viktor Brandl",
};

ContributorsSplashScreen::ContributorsSplashScreen(const wxBitmap& bitmap, long splashStyle, int milliseconds,
                                                   wxWindow* parent)
    : TextSplashScreen(bitmap, splashStyle, milliseconds, parent)
{
}

ContributorsSplashScreen::~ContributorsSplashScreen() = default;

void ContributorsSplashScreen::setText(const wxString& text)
{
    wxBitmap picture;
    if (!startPicture(text, picture))
        return;
    {
        wxMemoryDC dc(picture);
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        dc.SetTextForeground(wxColour(255, 255, 255));
        dc.SetFont(splashFont(20));
        drawText(dc, "SPECIAL THANKS TO", 200, 30);
        dc.SetFont(splashFont(16));
        for (int k = 0; k < contributorCount; ++k) {
            const wxString name = contributors[k];
            // The width is measured in the 16 point font set above, so a 200 pixel name on a 600
            // pixel picture starts at x 200. Rows are 27 pixels apart, from y 87 to 438.
            drawText(dc, name, (picture.GetWidth() - dc.GetTextExtent(name).x) / 2, 87 + 27 * k);
        }
        dc.SelectObject(wxNullBitmap);
    }
    showPicture(picture);
}
