#include "model/memorymap/texture_formats.h"

#include "model/memorymap/palette_quantizer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
constexpr uint8_t levelsL2[4] = {0, 85, 170, 255};
constexpr uint8_t levelsL4[16] = {0, 17, 33, 50, 67, 84, 101, 118, 135, 152, 169, 186, 203, 220, 237, 254};

uint32_t rowBytes(uint32_t width, uint8_t code)
{
    switch (code) {
    case textureArgb1555:
    case textureRgb565:
        return 2 * width;
    case textureL1:
        return (width + 7) / 8;
    case textureL2:
        return (width + 3) / 4;
    case textureL4:
        return (width + 1) / 2;
    default:
        return width;
    }
}

// Ties go to the lower level; an exact match ends the search.
int nearestLevel(int value, const uint8_t* levels, int count)
{
    int best = 0;
    int bestDistance = 256;
    for (int i = 0; i < count; i++) {
        const int d = std::abs(value - levels[i]);
        if (d == 0)
            return i;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

uint8_t luminance(const uint8_t* rgb)
{
    return uint8_t((19633u * rgb[0] + 38544u * rgb[1] + 7485u * rgb[2]) >> 16);
}

uint8_t sourceValue(const wxImage& image, const unsigned char* rgb, const unsigned char* alpha, size_t i,
                    int sourceChannel)
{
    if (sourceChannel == 1)
        return alpha ? alpha[i] : 255;
    (void)image;
    return luminance(rgb + 3 * i);
}

// The grey formats with several pixels per byte, leftmost pixel in the high bits.
void packGrey(uint8_t* out, const wxImage& image, int bitsPerPixel, int sourceChannel)
{
    const uint32_t w = uint32_t(image.GetWidth());
    const uint32_t h = uint32_t(image.GetHeight());
    const unsigned char* rgb = image.GetData();
    const unsigned char* alpha = image.HasAlpha() ? image.GetAlpha() : nullptr;
    const uint32_t stride = rowBytes(w, bitsPerPixel == 1 ? textureL1 : bitsPerPixel == 2 ? textureL2 : textureL4);
    const int perByte = 8 / bitsPerPixel;
    for (uint32_t y = 0; y < h; y++) {
        uint8_t* row = out + size_t(y) * stride;
        std::memset(row, 0, stride);
        for (uint32_t x = 0; x < w; x++) {
            const uint8_t v = sourceValue(image, rgb, alpha, size_t(y) * w + x, sourceChannel);
            int index;
            if (bitsPerPixel == 1)
                index = v >> 7;
            else if (bitsPerPixel == 2)
                index = nearestLevel(v, levelsL2, 4);
            else
                index = nearestLevel(v, levelsL4, 16);
            const int shift = 8 - bitsPerPixel * (int(x % uint32_t(perByte)) + 1);
            row[x / uint32_t(perByte)] |= uint8_t(index << shift);
        }
    }
}

void boundingRectL4(eTextureRect& rect, const wxImage& image, int sourceChannel)
{
    const int w = image.GetWidth();
    const int h = image.GetHeight();
    const unsigned char* rgb = image.GetData();
    const unsigned char* alpha = image.HasAlpha() ? image.GetAlpha() : nullptr;
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            if (sourceValue(image, rgb, alpha, size_t(y) * size_t(w) + size_t(x), sourceChannel) >= 16) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    if (x1 < 0) {
        std::fill(rect, rect + 4, uint8_t(0));
        return;
    }
    const int cx = std::min(x0, 255);
    const int cy = std::min(y0, 255);
    rect[0] = uint8_t(cx);
    rect[1] = uint8_t(cy);
    rect[2] = uint8_t(std::min(x1 - cx + 1, 255));
    rect[3] = uint8_t(std::min(y1 - cy + 1, 255));
}
} // namespace

void convertImageToTexture(uint8_t* destination, uint32_t length, eTextureRect& rect, const wxImage& image,
                           uint8_t code, int sourceChannel)
{
    std::fill(rect, rect + 4, uint8_t(0));
    if (!image.IsOk() || image.GetWidth() <= 0 || image.GetHeight() <= 0)
        return;
    const uint32_t w = uint32_t(image.GetWidth());
    const uint32_t h = uint32_t(image.GetHeight());
    // A caller that sized the area for another picture gets nothing rather than an overrun.
    if (!destination || length < textureByteSize(w, h, code))
        return;
    std::memset(destination, 0xFF, length);
    rect[2] = uint8_t(std::min<uint32_t>(w, 255));
    rect[3] = uint8_t(std::min<uint32_t>(h, 255));
    const unsigned char* rgb = image.GetData();
    const unsigned char* alpha = image.HasAlpha() ? image.GetAlpha() : nullptr;
    const size_t count = size_t(w) * h;
    switch (code) {
    case textureArgb1555:
        for (size_t i = 0; i < count; i++) {
            const unsigned r = rgb[3 * i] >> 3, g = rgb[3 * i + 1] >> 3, b = rgb[3 * i + 2] >> 3;
            const unsigned a = alpha ? alpha[i] >> 7 : (r | g | b) != 0 ? 1u : 0u;
            const unsigned word = a << 15 | r << 10 | g << 5 | b;
            destination[2 * i] = uint8_t(word);
            destination[2 * i + 1] = uint8_t(word >> 8);
        }
        break;
    case textureRgb565:
        for (size_t i = 0; i < count; i++) {
            const unsigned word = unsigned(rgb[3 * i] >> 3) << 11 | unsigned(rgb[3 * i + 1] >> 2) << 5 |
                                  unsigned(rgb[3 * i + 2] >> 3);
            destination[2 * i] = uint8_t(word);
            destination[2 * i + 1] = uint8_t(word >> 8);
        }
        break;
    case textureL1:
        packGrey(destination, image, 1, sourceChannel);
        break;
    case textureL2:
        packGrey(destination, image, 2, sourceChannel);
        break;
    case textureL4:
        packGrey(destination, image, 4, sourceChannel);
        boundingRectL4(rect, image, sourceChannel);
        break;
    case textureL8:
        for (size_t i = 0; i < count; i++)
            destination[i] = sourceValue(image, rgb, alpha, i, sourceChannel);
        break;
    case texturePaletted8: {
        std::vector<uint8_t> pixels(count * 4);
        for (size_t i = 0; i < count; i++) {
            std::memcpy(&pixels[4 * i], rgb + 3 * i, 3);
            pixels[4 * i + 3] = alpha ? alpha[i] : 255;
        }
        ePaletteQuantizer quantizer;
        quantizer.quantize(pixels.data(), int(w), int(h), 256);
        std::memcpy(destination, quantizer.indices.data(), count);
        const size_t paletteStart = (count + 3) & ~size_t(3);
        std::memset(destination + count, 0, paletteStart - count);
        uint8_t* palette = destination + paletteStart;
        for (int e = 0; e < 256; e++) {
            const uint8_t* c = quantizer.palette[e];
            const bool used = e < quantizer.boxCount;
            palette[4 * e] = used ? c[2] : 0;
            palette[4 * e + 1] = used ? c[1] : 0;
            palette[4 * e + 2] = used ? c[0] : 0;
            palette[4 * e + 3] = used ? c[3] : 0;
        }
        break;
    }
    default:
        break;
    }
}

wxImage decodeTexture(const uint8_t* data, uint32_t length, uint32_t width, uint32_t height, uint8_t code)
{
    // Sizes are 16-bit on the display; anything wider would only ask for a huge black image.
    if (width > 0xFFFF || height > 0xFFFF)
        return wxImage();
    wxImage image(int(width), int(height), true);
    if (!image.IsOk() || width == 0 || height == 0)
        return image;
    // Counted in 64 bits: a 16-bit RGB565 texture can need more than 32 bits of bytes.
    const uint64_t rows = uint64_t(rowBytes(width, code)) * height;
    const uint64_t needed = code == texturePaletted8 ? ((rows + 3) & ~uint64_t(3)) + 1024 : rows;
    // Too few bytes: nothing is read and the image stays black.
    if (!data || uint64_t(length) < needed || length < textureByteSize(width, height, code))
        return image;
    unsigned char* rgb = image.GetData();
    const size_t count = size_t(width) * height;
    auto grey = [&](size_t i, uint8_t v) { rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = v; };
    switch (code) {
    case textureArgb1555: {
        image.SetAlpha();
        unsigned char* alpha = image.GetAlpha();
        for (size_t i = 0; i < count; i++) {
            const unsigned word = unsigned(data[2 * i]) | unsigned(data[2 * i + 1]) << 8;
            rgb[3 * i] = uint8_t(((word >> 10) & 31) * 255 / 31);
            rgb[3 * i + 1] = uint8_t(((word >> 5) & 31) * 255 / 31);
            rgb[3 * i + 2] = uint8_t((word & 31) * 255 / 31);
            alpha[i] = (word & 0x8000) ? 255 : 0;
        }
        break;
    }
    case textureRgb565:
        for (size_t i = 0; i < count; i++) {
            const unsigned word = unsigned(data[2 * i]) | unsigned(data[2 * i + 1]) << 8;
            rgb[3 * i] = uint8_t(((word >> 11) & 31) * 255 / 31);
            rgb[3 * i + 1] = uint8_t(((word >> 5) & 63) * 255 / 63);
            rgb[3 * i + 2] = uint8_t((word & 31) * 255 / 31);
        }
        break;
    case textureL1:
    case textureL2:
    case textureL4: {
        const int bits = code == textureL1 ? 1 : code == textureL2 ? 2 : 4;
        const uint32_t stride = rowBytes(width, code);
        const int perByte = 8 / bits;
        const unsigned mask = (1u << bits) - 1;
        for (uint32_t y = 0; y < height; y++)
            for (uint32_t x = 0; x < width; x++) {
                const uint8_t byte = data[size_t(y) * stride + x / uint32_t(perByte)];
                const unsigned index = (byte >> (8 - bits * (int(x % uint32_t(perByte)) + 1))) & mask;
                const uint8_t v = bits == 1 ? (index ? 255 : 0) : bits == 2 ? levelsL2[index] : levelsL4[index];
                grey(size_t(y) * width + x, v);
            }
        break;
    }
    case textureL8:
        for (size_t i = 0; i < count; i++)
            grey(i, data[i]);
        break;
    case texturePaletted8: {
        image.SetAlpha();
        unsigned char* alpha = image.GetAlpha();
        const uint8_t* palette = data + ((count + 3) & ~size_t(3));
        for (size_t i = 0; i < count; i++) {
            const uint8_t* e = palette + 4 * size_t(data[i]);
            rgb[3 * i] = e[2];
            rgb[3 * i + 1] = e[1];
            rgb[3 * i + 2] = e[0];
            alpha[i] = e[3];
        }
        break;
    }
    default:
        break;
    }
    return image;
}

wxString textureFormatTag(uint8_t code)
{
    switch (code) {
    case textureArgb1555:
        return "1555";
    case textureL4:
        return "L4";
    case textureL8:
        return "L8";
    case textureRgb565:
        return "565";
    case texturePaletted8:
        return "PAL8";
    case textureL2:
        return "L2";
    default:
        return "L1";
    }
}

uint8_t textureFormatFromTag(const wxString& tag)
{
    static const struct {
        const char* tag;
        uint8_t code;
    } tags[] = {{"1555", 0}, {"565", 7}, {"L1", 1}, {"L2", 17}, {"L4", 2}, {"L8", 3}, {"PAL8", 16}};
    for (const auto& t : tags)
        if (tag == t.tag)
            return t.code;
    return 255;
}

wxString textureFormatLabel(uint8_t code)
{
    switch (code) {
    case textureArgb1555:
        return "RGBA 5551";
    case textureL1:
        return "A1";
    case textureL4:
        return "A4";
    case textureL8:
        return "A8";
    case textureRgb565:
        return "RGB 565";
    case texturePaletted8:
        return "Indexed RGBA8";
    case textureL2:
        return "A2";
    default:
        return "???";
    }
}

wxImage makeTexturePreview(const uint8_t* data, uint32_t length, uint32_t width, uint32_t height, uint8_t code,
                           int maxWidth, int maxHeight, int checkerMask, bool opaque)
{
    wxImage decoded = decodeTexture(data, length, width, height, code);
    if (!decoded.IsOk() || width == 0 || height == 0 || maxWidth <= 0 || maxHeight <= 0)
        return wxImage(std::max(1, maxWidth), std::max(1, maxHeight), true);
    const double w = double(width);
    const double h = double(height);
    const double r = std::max(w / maxWidth, h / maxHeight);
    int newWidth, newHeight;
    if (r < 1) {
        const double s = std::min(maxWidth / w, maxHeight / h);
        newWidth = int(std::ceil(w * s));
        newHeight = int(std::ceil(s * h));
    } else {
        newWidth = int(std::ceil(w / r));
        newHeight = int(std::ceil(h / r));
    }
    wxImage scaled = decoded.Scale(std::max(1, newWidth), std::max(1, newHeight), wxIMAGE_QUALITY_NEAREST);
    wxImage out(scaled.GetWidth(), scaled.GetHeight(), false);
    const unsigned char* rgb = scaled.GetData();
    const unsigned char* alpha = scaled.HasAlpha() ? scaled.GetAlpha() : nullptr;
    unsigned char* dst = out.GetData();
    const int ow = scaled.GetWidth();
    for (int y = 0; y < scaled.GetHeight(); y++)
        for (int x = 0; x < ow; x++) {
            const size_t i = size_t(y) * size_t(ow) + size_t(x);
            const int a = (opaque || !alpha) ? 255 : alpha[i];
            const int background = ((x ^ y) & checkerMask) ? 255 : 204;
            for (int c = 0; c < 3; c++)
                dst[3 * i + size_t(c)] = uint8_t(a * (int(rgb[3 * i + size_t(c)]) - background) / 255 + background);
        }
    return out;
}

wxImage makeFramedTexturePreview(const uint8_t* data, uint32_t length, uint32_t width, uint32_t height,
                                 uint8_t code, int maxWidth, int maxHeight, int margin, bool opaque)
{
    const wxImage preview = makeTexturePreview(data, length, width, height, code, maxWidth, maxHeight, 4, opaque);
    const int grownWidth = maxWidth + 2 * margin;
    const int grownHeight = maxHeight + 2 * margin;
    if (preview.GetWidth() >= grownWidth && preview.GetHeight() >= grownHeight)
        return preview;
    wxImage canvas(std::max(1, grownWidth), std::max(1, grownHeight), false);
    canvas.SetRGB(wxRect(0, 0, canvas.GetWidth(), canvas.GetHeight()), 255, 255, 255);
    canvas.Paste(preview, (grownWidth - preview.GetWidth()) / 2, (grownHeight - preview.GetHeight()) / 2);
    return canvas;
}

wxImage padImageCentred(const wxImage& image, int minWidth, int minHeight)
{
    if (!image.IsOk() || (image.GetWidth() >= minWidth && image.GetHeight() >= minHeight))
        return image;
    wxImage canvas(minWidth, minHeight, false);
    canvas.SetRGB(wxRect(0, 0, minWidth, minHeight), 255, 255, 255);
    canvas.Paste(image, (minWidth - image.GetWidth()) / 2, (minHeight - image.GetHeight()) / 2);
    return canvas;
}

wxString textureSizeText(int width, int height) { return wxString::Format("%ix%i", width, height); }

void fillImage(wxImage& image, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
{
    if (!image.IsOk())
        return;
    image.SetRGB(wxRect(0, 0, image.GetWidth(), image.GetHeight()), red, green, blue);
    if (!image.HasAlpha())
        image.SetAlpha();
    std::fill_n(image.GetAlpha(), size_t(image.GetWidth()) * size_t(image.GetHeight()), alpha);
}

void makeImageOpaque(wxImage& image)
{
    if (!image.IsOk())
        return;
    if (!image.HasAlpha())
        image.SetAlpha();
    std::fill_n(image.GetAlpha(), size_t(image.GetWidth()) * size_t(image.GetHeight()), uint8_t(255));
}

void blendImage(wxImage& target, const wxImage& source, int x, int y)
{
    if (!target.IsOk() || !source.IsOk())
        return;
    const unsigned char* alpha = source.HasAlpha() ? source.GetAlpha() : nullptr;
    for (int sy = 0; sy < source.GetHeight(); sy++)
        for (int sx = 0; sx < source.GetWidth(); sx++) {
            const int tx = x + sx, ty = y + sy;
            if (tx < 0 || ty < 0 || tx >= target.GetWidth() || ty >= target.GetHeight())
                continue;
            const int a = alpha ? alpha[size_t(sy) * size_t(source.GetWidth()) + size_t(sx)] : 255;
            auto mix = [a](int s, int t) { return uint8_t((a * s + (255 - a) * t) / 255); };
            target.SetRGB(tx, ty, mix(source.GetRed(sx, sy), target.GetRed(tx, ty)),
                          mix(source.GetGreen(sx, sy), target.GetGreen(tx, ty)),
                          mix(source.GetBlue(sx, sy), target.GetBlue(tx, ty)));
        }
}
