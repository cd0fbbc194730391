/*
 * Holds the size and space rules for textures and opens pictures under a size limit. The path
 * overload of loadEditorPicture ends in the stream one, which reads the header, checks the
 * declared size and then decodes. The width rule and its message both use maxTextureWidth, so a
 * format's limit is changed in one place. No state is kept between calls.
 */
#include "model/dashboard/texture_editor_model.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/wfstream.h>

#include <algorithm>
#include <cmath>
#include <cstring>

int maxTextureWidth(uint8_t format)
{
    switch (format) {
    case 0:
    case 7:
        return 511;
    case 16:
    case 3:
        return 1022;
    // A format not listed gets the full width rather than being refused.
    default:
        return 1024;
    }
}

bool fitsTextureFormat(int width, int height, uint8_t format)
{
    return width <= maxTextureWidth(format) && height <= maxTextureHeight;
}

wxString tooLargeText(int width, int height, uint8_t format)
{
    return wxString::Format("Dimensions of the image (%i x %i) are too large. Max %i x %i for this format.\nUse the "
                            "Resize option.",
                            width, height, maxTextureWidth(format), maxTextureHeight);
}

namespace {
int scaled(int value, int numerator, int denominator)
{
    if (numerator <= 0 || denominator <= 0)
        return std::max(value, 1);
    // Multiplying in double keeps the product from overflowing int, and the clamp keeps the result
    // convertible. A new width of 100 for a 300 x 200 picture gives 66.67, so height 67; a result
    // of 0.3 becomes 1.
    const double exact = double(value) * numerator / denominator;
    return int(std::clamp<double>(std::round(exact), 1.0, 1024.0 * 1024.0));
}
} // namespace

int proportionalHeight(int newWidth, int width, int height) { return scaled(newWidth, height, width); }

int proportionalWidth(int newHeight, int width, int height) { return scaled(newHeight, width, height); }

wxString bytesText(int64_t bytes)
{
    return wxString::Format("%i kB (%.1f%%)", int((bytes + 1023) / 1024), double(bytes) * 100.0 / double(userBankCapacity));
}

int64_t availableTextureBytes(uint32_t bankUsed, uint32_t replacedBytes)
{
    // Signed 64-bit arithmetic lets an overfull bank give a negative room instead of wrapping.
    // With 250000 used and 10000 replaced, 22144 is left.
    return userBankCapacity - int64_t(bankUsed) + int64_t(replacedBytes);
}

bool usesSourceChannel(uint8_t format) { return format == 1 || format == 17 || format == 2 || format == 3; }

wxString pictureTooLargeText(uint32_t width, uint32_t height)
{
    return wxString::Format("Dimensions of the image (%u x %u) are too large. Max %u x %u for an image to import.", width,
                            height, maxPictureSide, maxPictureSide);
}

ePictureLoad loadEditorPicture(wxInputStream& stream, wxImage& picture, ePictureHeader& header)
{
    // Cleared first, so every return but ok leaves an empty picture.
    picture = wxImage();
    wxLogNull quiet;
    if (!readPictureHeader(stream, header))
        return ePictureLoad::failed;
    if (header.width == 0 || header.height == 0)
        return ePictureLoad::failed;
    if (header.width > maxPictureSide || header.height > maxPictureSide)
        return ePictureLoad::tooLarge;
    // The handler whose header was read decodes it, and the result must be what it declared.
    if (!picture.LoadFile(stream, header.type) || !picture.IsOk() || uint32_t(picture.GetWidth()) != header.width ||
        uint32_t(picture.GetHeight()) != header.height) {
        picture = wxImage();
        return ePictureLoad::failed;
    }
    return ePictureLoad::ok;
}

ePictureLoad loadEditorPicture(const wxString& path, wxImage& picture, ePictureHeader& header)
{
    picture = wxImage();
    // Reset here because the next returns come before any header is read, and the caller's may
    // still hold an earlier picture's size.
    header = {};
    wxLogNull quiet;
    if (path.empty() || !wxFileName::FileExists(path))
        return ePictureLoad::failed;
    wxFileInputStream stream(path);
    if (!stream.IsOk())
        return ePictureLoad::failed;
    return loadEditorPicture(stream, picture, header);
}
