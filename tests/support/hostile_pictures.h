#pragma once
// Picture files for the readers' tests, made from real ones: a small PNG, JPEG or BMP written by
// the toolkit whose header is then changed to declare another size (the PNG's checksum mended,
// so that only the size lies), and bare headers with nothing behind them.
#include <wx/image.h>
#include <wx/mstream.h>

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace eHostilePicture {

inline std::string encoded(int width, int height, wxBitmapType type, bool alpha = false)
{
    wxImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetRGB(x, y, uint8_t(x * 7), uint8_t(y * 5), 90);
    if (alpha) {
        image.InitAlpha();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.SetAlpha(x, y, uint8_t(x + y));
    }
    wxMemoryOutputStream out;
    image.SaveFile(out, type);
    std::string bytes(size_t(out.GetSize()), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

inline void putBe32(std::string& b, size_t at, uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        b[at + size_t(k)] = char(v >> (24 - 8 * k));
}
inline void putLe32(std::string& b, size_t at, uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        b[at + size_t(k)] = char(v >> (8 * k));
}

// A PNG whose header declares width x height, its checksum right, over the rows of a small one.
inline std::string pngDeclaring(uint32_t width, uint32_t height)
{
    std::string b = encoded(4, 4, wxBITMAP_TYPE_PNG, true);
    putBe32(b, 16, width);
    putBe32(b, 20, height);
    putBe32(b, 29, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(b.data() + 12), 17)));
    return b;
}

// A JPEG whose frame header declares width x height.
inline std::string jpegDeclaring(uint16_t width, uint16_t height)
{
    std::string b = encoded(16, 16, wxBITMAP_TYPE_JPEG);
    for (size_t i = 2; i + 9 < b.size(); ++i)
        if (uint8_t(b[i]) == 0xFF && (uint8_t(b[i + 1]) == 0xC0 || uint8_t(b[i + 1]) == 0xC2)) {
            b[i + 5] = char(height >> 8);
            b[i + 6] = char(height);
            b[i + 7] = char(width >> 8);
            b[i + 8] = char(width);
            break;
        }
    return b;
}

// Start of image and a baseline frame header of three components, nothing after them.
inline std::string bareJpegHeader(uint16_t width, uint16_t height)
{
    std::string b = "\xFF\xD8\xFF\xE0" + std::string("\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 16);
    b += std::string("\xFF\xC0\x00\x11\x08", 5);
    b += char(height >> 8);
    b += char(height);
    b += char(width >> 8);
    b += char(width);
    b += std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
    return b;
}

// A BMP of 24 bits whose header declares width x height (negative: rows top down).
inline std::string bmpDeclaring(int32_t width, int32_t height)
{
    std::string b = encoded(4, 4, wxBITMAP_TYPE_BMP);
    putLe32(b, 18, uint32_t(width));
    putLe32(b, 22, uint32_t(height));
    return b;
}

// The 54 bytes of a BMP header and 16 of pixels, declaring width x height.
inline std::string bareBmpHeader(int32_t width, int32_t height)
{
    std::string b(70, '\0');
    b[0] = 'B';
    b[1] = 'M';
    putLe32(b, 2, 70);
    putLe32(b, 10, 54);
    putLe32(b, 14, 40);
    putLe32(b, 18, uint32_t(width));
    putLe32(b, 22, uint32_t(height));
    b[26] = 1;
    b[28] = 24;
    return b;
}

// A GIF of one white pixel.
inline std::string gifOfOnePixel()
{
    return std::string("GIF89a\x01\x00\x01\x00\x80\x00\x00\xFF\xFF\xFF\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02" "D\x01\x00;",
                       35);
}

struct Case {
    const char* name;
    const char* file;
    std::string bytes;
    // The editor's message, empty for a picture that opens at the size below.
    const char* message;
    int width = 0;
    int height = 0;
};

inline std::vector<Case> cases()
{
    const char* failed = "File load failed.";
    return {
        {"PNG of 20,000 x 20,000", "huge.png", pngDeclaring(20000, 20000),
         "Dimensions of the image (20000 x 20000) are too large. Max 4096 x 4096 for an image to import."},
        {"PNG of 4,097 x 1", "wide.png", pngDeclaring(4097, 1),
         "Dimensions of the image (4097 x 1) are too large. Max 4096 x 4096 for an image to import."},
        {"PNG of 2^31 x 2^31", "overflow.png", pngDeclaring(0x80000000u, 0x80000000u),
         "Dimensions of the image (2147483648 x 2147483648) are too large. Max 4096 x 4096 for an image to import."},
        {"PNG of 0 x 0", "empty.png", pngDeclaring(0, 0), failed},
        {"PNG cut inside its header", "cut.png", pngDeclaring(16, 16).substr(0, 20), failed},
        {"PNG of 4,096 x 4,096 over 4 x 4 rows", "lying.png", pngDeclaring(4096, 4096), failed},
        {"JPEG of 60,000 x 60,000", "huge.jpg", jpegDeclaring(60000, 60000),
         "Dimensions of the image (60000 x 60000) are too large. Max 4096 x 4096 for an image to import."},
        {"bare JPEG header of 65,535 x 65,535", "header.jpg", bareJpegHeader(65535, 65535),
         "Dimensions of the image (65535 x 65535) are too large. Max 4096 x 4096 for an image to import."},
        {"JPEG without frame height", "noheight.jpg", bareJpegHeader(100, 0), failed},
        {"JPEG of 1,200 x 900 over 16 x 16 rows", "lying.jpg", jpegDeclaring(1200, 900), "", 1200, 900},
        {"BMP of 20,000 x -20,000", "huge.bmp", bmpDeclaring(20000, -20000),
         "Dimensions of the image (20000 x 20000) are too large. Max 4096 x 4096 for an image to import."},
        {"70-byte BMP of 100 x -2^31", "negative.bmp", bareBmpHeader(100, INT32_MIN),
         "Dimensions of the image (100 x 2147483648) are too large. Max 4096 x 4096 for an image to import."},
        {"BMP of negative width", "negwidth.bmp", bmpDeclaring(-4, 4), failed},
        {"70-byte BMP of 3,000 x 3,000", "lying.bmp", bareBmpHeader(3000, 3000), failed},
        {"text named .png", "text.png", "not a picture at all", failed},
        {"GIF, whose frames carry sizes of their own", "picture.gif", gifOfOnePixel(), failed},
        {"PNG of 300 x 200", "good.png", encoded(300, 200, wxBITMAP_TYPE_PNG, true), "", 300, 200},
        {"JPEG of 64 x 48", "good.jpg", encoded(64, 48, wxBITMAP_TYPE_JPEG), "", 64, 48},
        {"BMP of 4 x 4 rows top down", "topdown.bmp", bmpDeclaring(4, -4), "", 4, 4},
    };
}

} // namespace eHostilePicture
