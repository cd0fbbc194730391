#include "foundation/picture_header.h"

#include <wx/stream.h>

#include <algorithm>
#include <cstring>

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
