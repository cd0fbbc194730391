/*
 * Fits the 800 x 480 display into a window area, maps window points back to it, and turns frames
 * into half-size PNG previews and back. Writing goes from reduceFrame through PNG and Base64 into
 * an XML attribute. Reading checks text length, signature, declared size and inflated size in that
 * order, so the costly decoding comes last. The functions share constants but no mutable state.
 */
#include "model/dashboard/preview_picture.h"

#include <wx/base64.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
constexpr int32_t frameWidth = 800;
constexpr int32_t frameHeight = 480;
constexpr int32_t maxAreaWidth = 4000;
constexpr int32_t maxAreaHeight = 2400;
constexpr size_t maxPictureBytes = 0x100000;
const uint8_t pngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// The image data of a picture of that size inflates to at most this many bytes (rows with
// their filter byte, interlacing's extra rows and columns allowed for).
uint64_t rawImageLimit(uint32_t width, uint32_t height, uint8_t bitDepth, uint8_t colourType)
{
    const uint64_t channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    const uint64_t rowBytes = (uint64_t(width) * channels * std::max<uint8_t>(bitDepth, 1) + 7) / 8 + 1;
    // With 800 x 480, 8 bits and colour type 6, rowBytes is 3201 and the limit 3209 * 488 * 2 =
    // 3131984.
    return (rowBytes + 8) * (uint64_t(height) + 8) * 2;
}

// A compressed stream that grows past what the picture can hold would keep the decoder busy
// long after its rows: such a file is refused before it is decoded.
bool idatInflatesWithin(const uint8_t* p, size_t size, uint64_t limit)
{
    std::vector<uint8_t> idat;
    size_t at = 8;
    // A chunk takes 12 bytes besides its data: length, type and checksum. A declared length that
    // runs past the end refuses the file.
    while (at + 12 <= size) {
        const uint64_t length = be32(p + at);
        if (at + 12 + length > size)
            return false;
        if (std::memcmp(p + at + 4, "IDAT", 4) == 0)
            idat.insert(idat.end(), p + at + 8, p + at + 8 + length);
        if (std::memcmp(p + at + 4, "IEND", 4) == 0)
            break;
        at += 12 + size_t(length);
    }
    if (idat.empty())
        return false;
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return false;
    z.next_in = idat.data();
    z.avail_in = uInt(idat.size());
    std::vector<uint8_t> sink(65536);
    uint64_t produced = 0;
    int rc = Z_OK;
    // The output is just counted and then overwritten. Testing after each buffer stops an
    // oversized stream at most 64 KiB past the limit.
    while (rc == Z_OK && produced <= limit) {
        z.next_out = sink.data();
        z.avail_out = uInt(sink.size());
        rc = inflate(&z, Z_NO_FLUSH);
        produced += sink.size() - z.avail_out;
        if (rc == Z_BUF_ERROR && z.avail_in == 0)
            break;
    }
    inflateEnd(&z);
    // A stream that ends early gives Z_BUF_ERROR and passes, since it stayed within the limit; the
    // decoder then judges it. Corrupt data gives another code and is refused.
    return produced <= limit && (rc == Z_STREAM_END || rc == Z_BUF_ERROR || rc == Z_OK);
}
} // namespace

eDisplayArea computeDisplayArea(int32_t clientWidth, int32_t clientHeight, int32_t captionHeight)
{
    eDisplayArea r;
    r.top = captionHeight;
    // These minimums keep a collapsed pane from giving an empty area: the smallest result is 80 x
    // 48.
    int32_t a = std::max(clientHeight, r.top + 48) - r.top;
    int32_t b = std::max(clientWidth, int32_t(80));
    if (a >= 1) {
        const int32_t f = a * frameWidth / frameHeight;
        // A 400 x 500 client with a caption of 20 has a = 480 and f = 800: too narrow, so the
        // height becomes 240 and top 20 + 120 = 140. At 1000 wide the area is 800 x 480 with left
        // 100.
        if (b < f) {
            const int32_t g = b * frameHeight / frameWidth;
            r.top += (a - g) / 2;
            a = g;
            r.left = 0;
        } else {
            r.left = (b - f) / 2;
            b = f;
        }
    }
    // The aspect is already settled, so both sides are cut together and half of each excess moves
    // the corner inward: 5000 x 3000 shifts by 500 and 300.
    if (b > maxAreaWidth || a > maxAreaHeight) {
        r.left += (b - maxAreaWidth) / 2;
        r.top += (a - maxAreaHeight) / 2;
        b = maxAreaWidth;
        a = maxAreaHeight;
    }
    r.width = b;
    r.height = a;
    return r;
}

void windowToDisplay(const eDisplayArea& area, int32_t x, int32_t y, int32_t& displayX, int32_t& displayY)
{
    // Nothing is clamped, so points beyond the area can give values below 0 or above 799. With
    // left 100 and width 400, x = 300 gives 400.
    displayX = area.width > 0 ? int32_t(int64_t(x - area.left) * frameWidth / area.width) : 0;
    displayY = area.height > 0 ? int32_t(int64_t(y - area.top) * frameHeight / area.height) : 0;
}

wxImage reduceFrame(const uint8_t* frame)
{
    wxImage picture(frameWidth / 2, frameHeight / 2, false);
    unsigned char* out = picture.GetData();
    for (int32_t j = 0; j < frameHeight / 2; j++)
        for (int32_t i = 0; i < frameWidth / 2; i++) {
            // p is the upper left pixel of the 2 x 2 block and q the one below it; index 6 - c is
            // the same channel one pixel to the right. Adding 2 rounds the mean: 10, 11, 11, 11
            // gives 45 / 4 = 11.
            const uint8_t* p = frame + (size_t(2 * j) * frameWidth + size_t(2 * i)) * 4;
            const uint8_t* q = p + size_t(frameWidth) * 4;
            unsigned char* o = out + (size_t(j) * (frameWidth / 2) + size_t(i)) * 3;
            // Output red, green, blue from the source's blue, green, red.
            for (int c = 0; c < 3; c++)
                o[c] = uint8_t((p[2 - c] + p[6 - c] + q[2 - c] + q[6 - c] + 2) / 4);
        }
    return picture;
}

bool makeTemplatePreview(wxXmlNode* parent, const uint8_t* frame)
{
    if (!parent || !frame)
        return false;
    wxMemoryOutputStream png;
    if (!reduceFrame(frame).SaveFile(png, wxBITMAP_TYPE_PNG) || png.GetLength() > wxFileOffset(maxPictureBytes))
        return false;
    std::vector<uint8_t> bytes(size_t(png.GetLength()));
    png.CopyTo(bytes.data(), bytes.size());
    // Created after the encoding has succeeded, so a failure leaves parent unchanged. The parent
    // owns the node; an earlier preview is not replaced.
    auto* preview = new wxXmlNode(parent, wxXML_ELEMENT_NODE, "preview");
    preview->AddAttribute("image", wxBase64Encode(bytes.data(), bytes.size()));
    return true;
}

wxImage readTemplatePreview(const wxXmlNode* node)
{
    const wxXmlNode* preview = node ? node->GetChildren() : nullptr;
    while (preview && (preview->GetType() != wxXML_ELEMENT_NODE || preview->GetName() != "preview"))
        preview = preview->GetNext();
    if (!preview)
        return wxImage();
    // The 3 spare bytes below cover Base64 padding: exactly 1 MiB takes 1398104 characters, which
    // count as 1048578 bytes.
    const wxString text = preview->GetAttribute("image");
    // The text says how much it decodes to: refuse more than a picture may hold before decoding.
    if (text.empty() || text.length() / 4 * 3 > maxPictureBytes + 3)
        return wxImage();
    const wxMemoryBuffer bytes = wxBase64Decode(text);
    const auto* p = static_cast<const uint8_t*>(bytes.GetData());
    // Signature, then the IHDR chunk's width and height.
    if (bytes.GetDataLen() < 24 || std::memcmp(p, pngSignature, 8) != 0 || std::memcmp(p + 12, "IHDR", 4) != 0)
        return wxImage();
    const uint32_t width = be32(p + 16), height = be32(p + 20);
    if (width == 0 || height == 0 || width > uint32_t(frameWidth) || height > uint32_t(frameHeight))
        return wxImage();
    // The length test must come first: bit depth and colour type are read from bytes 24 and 25.
    if (bytes.GetDataLen() < 29 || !idatInflatesWithin(p, bytes.GetDataLen(), rawImageLimit(width, height, p[24], p[25])))
        return wxImage();
    wxLogNull quiet;
    wxMemoryInputStream in(p, bytes.GetDataLen());
    wxImage picture;
    if (!picture.LoadFile(in, wxBITMAP_TYPE_PNG))
        return wxImage();
    return picture;
}
