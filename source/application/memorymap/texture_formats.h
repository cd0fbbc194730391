#pragma once
// The display device's texture formats (the graphics controller's bitmap formats): byte
// sizes, conversion of an image into texture bytes and back, and the format tags of
// definition files and project archives.
#include "application/memorymap/texture_bank.h"

#include <wx/image.h>
#include <wx/string.h>

#include <cstdint>

enum eTextureFormat : uint8_t {
    textureArgb1555 = 0,
    textureL1 = 1,
    textureL4 = 2,
    textureL8 = 3,
    textureRgb565 = 7,
    texturePaletted8 = 16,
    textureL2 = 17,
};

// x, y, w, h.
using eTextureRect = uint8_t[4];

// Writes the image's texture into destination (length bytes, textureByteSize of the image);
// a missing or empty image writes nothing and gives an empty rectangle.
void convertImageToTexture(uint8_t* destination, uint32_t length, eTextureRect& rect, const wxImage& image,
                           uint8_t code, int sourceChannel);
// A new width x height image of the texture bytes (black for formats nothing converts).
wxImage decodeTexture(const uint8_t* data, uint32_t length, uint32_t width, uint32_t height, uint8_t code);

wxString textureFormatTag(uint8_t code);
// 255 for a tag that names no format.
uint8_t textureFormatFromTag(const wxString& tag);
wxString textureFormatLabel(uint8_t code);
