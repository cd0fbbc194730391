/*
 * Shows a splash picture with program and device details drawn over it, and decodes the embedded
 * pictures. Each setText begins with startPicture, draws through drawText and ends with
 * showPicture; derived screens follow the same path. The background is kept unmarked, so texts
 * never pile up, while drawn records what the current picture carries. Device details are read at
 * the moment of the call, so a later connection appears only after another setText.
 */
#include "ui/dialogs/text_splash_screen.h"

#include "core/communication.h"
#include "core/device_manager.h"
#include "foundation/build_settings.h"
#include "foundation/build_version.h"
#include "foundation/dialog_sizing.h"
#include "foundation/product.h"

#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

// The sizes are declared separately because sizeof cannot be used on an array of unknown length.
extern const unsigned char splashPictureData[];
extern const std::size_t splashPictureData_size;
extern const unsigned char thanksPictureData[];
extern const std::size_t thanksPictureData_size;

namespace {

// The device manager's current device ("Default" when none is current), the one the title and
// the status bar name.
wxString currentDeviceId() { return theDeviceManager.getCurrentDeviceId(); }
// The board text of the current device record; only the hardware lines of the family builds
// name it.
wxString currentBoardText() { return wxString(); }

} // namespace

// The format is detected from the data, which works only if its wxImage handler has been
// registered before. The stream reads the bytes in place, so they must stay valid during the call.
wxBitmap loadBitmapFromMemory(const unsigned char* bytes, size_t length)
{
    wxMemoryInputStream stream(bytes, length);
    wxLogNull quiet;  // an undecodable picture gives an invalid bitmap, nothing more
    wxImage image;
    if (!image.LoadFile(stream, wxBITMAP_TYPE_ANY, 0))
        return wxBitmap();
    return wxBitmap(image, -1);
}

wxBitmap splashPicture() { return loadBitmapFromMemory(splashPictureData, splashPictureData_size); }

wxBitmap thanksPicture() { return loadBitmapFromMemory(thanksPictureData, thanksPictureData_size); }

wxBEGIN_EVENT_TABLE(TextSplashScreen, wxSplashScreen)
    EVT_CHAR(TextSplashScreen::onChar)
wxEND_EVENT_TABLE()

TextSplashScreen::TextSplashScreen(const wxBitmap& bitmap, long splashStyle, int milliseconds, wxWindow* parent)
    : wxSplashScreen(bitmap, splashStyle, milliseconds, parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                     wxSIMPLE_BORDER | wxFRAME_NO_TASKBAR | wxSTAY_ON_TOP),
      background(bitmap),
      shown(bitmap)
{
    wxASSERT(bitmap.IsOk());
    // Keys reach the picture window, not the frame.
    GetSplashWindow()->Bind(wxEVT_CHAR, &TextSplashScreen::onChar, this);
}

TextSplashScreen::~TextSplashScreen() = default;

void TextSplashScreen::onChar(wxKeyEvent&)
{
    // A forced close cannot be vetoed, so any character key dismisses the screen.
    Close(true);
}

wxFont TextSplashScreen::splashFont(int points)
{
    return wxFont(points, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, false, wxEmptyString);
}

void TextSplashScreen::drawText(wxDC& dc, const wxString& text, int x, int y)
{
    dc.DrawText(text, x, y);
    // The extent is measured in the font now set in the dc, so callers must choose the font before
    // drawing.
    drawn.push_back({text, wxPoint(x, y), dc.GetTextExtent(text)});
}

// Returns false when there is nothing to draw on; the plain background is then already on screen,
// picture is untouched and the caller just returns.
bool TextSplashScreen::startPicture(const wxString& text, wxBitmap& picture)
{
    drawn.clear();
    if (text.empty() || !background.IsOk()) {
        showPicture(background);
        return false;
    }
    // Copies the pixels of the full area, so drawing leaves background as it was.
    picture = background.GetSubBitmap(wxRect(0, 0, background.GetWidth(), background.GetHeight()));
    return true;
}

void TextSplashScreen::showPicture(const wxBitmap& bitmap)
{
    shown = bitmap;
    GetSplashWindow()->SetBitmap(shown);
    GetSplashWindow()->Refresh();
    // Update paints at once instead of waiting for the event loop, which may not run for a while
    // during startup.
    GetSplashWindow()->Update();
}

void TextSplashScreen::setText(const wxString& text)
{
    wxBitmap picture;
    if (!startPicture(text, picture))
        return;
    {
        wxMemoryDC dc(picture);
        dc.SetFont(splashFont(12));
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        dc.SetTextForeground(wxColour(255, 255, 255));

        drawText(dc, text, 30, 300);

        const wxString dpi = wxString::Format("dpi: %i,%i", screenDpiX(), screenDpiY());
        // Right-aligned with a margin of 10: a text 80 wide on a 600 pixel picture starts at x
        // 510.
        drawText(dc, dpi, picture.GetWidth() - dc.GetTextExtent(dpi).x - 10, 10);

        drawText(dc, "KestrelDesk:  " + formatProgramVersion() + "  ZIZ", 99, 295);

        if (theCommunication.isConnected()) {
            wxString device = wxString::Format("Device:  %s %s", productShortName, theCommunication.getVariantText());
            // Takes bits 2 to 4 of the status and counts from one, giving 1 to 8. A status of 0x0C
            // gives 3 + 1 = 4.
            const int hardware = ((theCommunication.status >> 2) & 7) + 1;
            if (kvqFamilyBuild)
                device += wxString::Format("   HW%i   (board %s)", hardware, currentBoardText());
            if (revisionBuild)
                device += wxString::Format("   Rev.%i   (board %s)", hardware, currentBoardText());
            drawText(dc, device, 91, 327);
            drawText(dc, wxString::Format("SN:  %s", currentDeviceId()), 120, 350);
            drawText(dc, "Firmware:  " + theCommunication.getVersionText(), 72, 373);
            drawText(dc, "Bootloader:  " + theCommunication.getBootloaderText(), 58, 396);
        }
        // The bitmap must be released from the dc before the splash window uses it.
        dc.SelectObject(wxNullBitmap);
    }
    showPicture(picture);
}
