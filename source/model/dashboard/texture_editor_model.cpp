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
    return userBankCapacity - int64_t(bankUsed) + int64_t(replacedBytes);
}

bool usesSourceChannel(uint8_t format) { return format == 1 || format == 17 || format == 2 || format == 3; }

namespace {
uint32_t be16(const uint8_t* p) { return uint32_t(p[0]) << 8 | p[1]; }
uint32_t be32(const uint8_t* p) { return be16(p) << 16 | be16(p + 2); }
uint32_t le16(const uint8_t* p) { return uint32_t(p[1]) << 8 | p[0]; }
uint32_t le32(const uint8_t* p) { return le16(p + 2) << 16 | le16(p); }

bool readExactly(wxInputStream& stream, uint8_t* to, size_t count)
{
    stream.Read(to, count);
    return stream.LastRead() == count;
}

bool pngHeader(wxInputStream& stream, ePictureHeader& header)
{
    // Signature, then the IHDR chunk, which must come first.
    uint8_t h[24];
    if (!readExactly(stream, h, sizeof h) || std::memcmp(h + 12, "IHDR", 4) != 0)
        return false;
    header.width = be32(h + 16);
    header.height = be32(h + 20);
    return true;
}

bool bmpHeader(wxInputStream& stream, ePictureHeader& header)
{
    uint8_t h[26];
    if (!readExactly(stream, h, sizeof h))
        return false;
    const uint32_t infoSize = le32(h + 14);
    if (infoSize == 12) { // the OS/2 header of 16-bit sides
        header.width = le16(h + 18);
        header.height = le16(h + 20);
        return true;
    }
    if (infoSize < 16)
        return false;
    const int64_t width = int32_t(le32(h + 18));
    const int64_t height = int32_t(le32(h + 22));
    // A negative height stores the rows top down; a negative width is no picture.
    if (width < 0)
        return false;
    header.width = uint32_t(width);
    header.height = uint32_t(std::min<int64_t>(height < 0 ? -height : height, UINT32_MAX));
    return true;
}

// The markers up to the first frame header; each segment's length is skipped.
bool jpegHeader(wxInputStream& stream, ePictureHeader& header)
{
    uint8_t m[2];
    if (!readExactly(stream, m, 2) || m[0] != 0xFF || m[1] != 0xD8)
        return false;
    while (true) {
        uint8_t c = 0;
        if (!readExactly(stream, &c, 1))
            return false;
        if (c != 0xFF)
            return false;
        do {
            if (!readExactly(stream, &c, 1))
                return false;
        } while (c == 0xFF);
        if (c == 0x01 || (c >= 0xD0 && c <= 0xD7))
            continue; // no length follows
        if (c == 0xD8 || c == 0xD9 || c == 0xDA)
            return false; // a scan or the end before any frame header
        uint8_t l[2];
        if (!readExactly(stream, l, 2) || be16(l) < 2)
            return false;
        const uint32_t length = be16(l) - 2;
        const bool frame = c >= 0xC0 && c <= 0xCF && c != 0xC4 && c != 0xC8 && c != 0xCC;
        if (frame) {
            uint8_t f[5];
            if (length < 5 || !readExactly(stream, f, sizeof f))
                return false;
            header.height = be16(f + 1);
            header.width = be16(f + 3);
            // A height of 0 is given later in the scan: unknown before decoding.
            return header.height != 0;
        }
        uint8_t skip[256];
        for (uint32_t left = length; left > 0;) {
            const uint32_t n = std::min<uint32_t>(left, sizeof skip);
            if (!readExactly(stream, skip, n))
                return false;
            left -= n;
        }
    }
}
} // namespace

bool readPictureHeader(wxInputStream& stream, ePictureHeader& header)
{
    header = {};
    const wxFileOffset start = stream.TellI();
    wxImageHandler* handler = nullptr;
    for (wxObject* object : wxImage::GetHandlers()) {
        auto* h = static_cast<wxImageHandler*>(object);
        if (h->CanRead(stream)) {
            handler = h;
            break;
        }
    }
    if (!handler)
        return false;
    bool read = false;
    switch (handler->GetType()) {
    case wxBITMAP_TYPE_PNG:
        read = pngHeader(stream, header);
        break;
    case wxBITMAP_TYPE_BMP:
        read = bmpHeader(stream, header);
        break;
    case wxBITMAP_TYPE_JPEG:
        read = jpegHeader(stream, header);
        break;
    default:
        break;
    }
    stream.SeekI(start);
    if (!read) {
        header = {};
        return false;
    }
    header.type = handler->GetType();
    return true;
}

wxString pictureTooLargeText(uint32_t width, uint32_t height)
{
    return wxString::Format("Dimensions of the image (%u x %u) are too large. Max %u x %u for an image to import.", width,
                            height, maxPictureSide, maxPictureSide);
}

ePictureLoad loadEditorPicture(const wxString& path, wxImage& picture, ePictureHeader& header)
{
    picture = wxImage();
    header = {};
    wxLogNull quiet;
    if (path.empty() || !wxFileName::FileExists(path))
        return ePictureLoad::failed;
    wxFileInputStream stream(path);
    if (!stream.IsOk() || !readPictureHeader(stream, header))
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
