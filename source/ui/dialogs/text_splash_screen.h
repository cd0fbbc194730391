#pragma once
// The full front end's splash and about screen: a stored picture with the program's and the
// connected device's texts drawn over it in white. A character key closes it at once.
#include <wx/bitmap.h>
#include <wx/splash.h>

#include <cstddef>
#include <vector>

// Decodes an image of any type the toolkit knows (the first image of the data) into a bitmap;
// invalid when the bytes are no image.
wxBitmap loadBitmapFromMemory(const unsigned char* bytes, size_t length);

// The two pictures stored in the program.
wxBitmap splashPicture();
wxBitmap thanksPicture();

class TextSplashScreen : public wxSplashScreen {
public:
    // splashStyle: wxSPLASH_CENTRE_ON_SCREEN etc., with wxSPLASH_TIMEOUT to close after
    // milliseconds.
    TextSplashScreen(const wxBitmap& bitmap, long splashStyle, int milliseconds, wxWindow* parent);
    ~TextSplashScreen() override;

    // Draws the texts on a fresh copy of the background and shows it; an empty text shows the
    // plain picture.
    virtual void setText(const wxString& text);
    virtual void onChar(wxKeyEvent& event);

    // One text drawn by the last setText, where it was drawn (for reviews and tests).
    struct eDrawnText {
        wxString text;
        wxPoint position;
        wxSize extent;
    };
    const std::vector<eDrawnText>& drawnTexts() const { return drawn; }
    // The picture shown now.
    const wxBitmap& shownPicture() const { return shown; }

protected:
    // Draws one text and records it.
    void drawText(wxDC& dc, const wxString& text, int x, int y);
    // Forgets the drawn texts; an empty text (or no background) shows the plain picture and
    // gives false, otherwise picture becomes a fresh copy of the background to draw on.
    bool startPicture(const wxString& text, wxBitmap& picture);
    // Makes the bitmap the shown picture and repaints at once.
    void showPicture(const wxBitmap& bitmap);
    static wxFont splashFont(int points);

    wxBitmap background;
    wxBitmap shown;
    std::vector<eDrawnText> drawn;

private:
    wxDECLARE_EVENT_TABLE();
};
