#pragma once
// The display device's texture formats (the graphics controller's bitmap formats): byte
// sizes, conversion of an image into texture bytes and back, and the format tags of
// definition files and project archives.
#include "model/memorymap/texture_bank.h"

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
// A new width x height image of the texture bytes: black for formats nothing converts and
// for too few bytes (nothing read); no image for a size past 16 bits.
wxImage decodeTexture(const uint8_t* data, uint32_t length, uint32_t width, uint32_t height, uint8_t code);

wxString textureFormatTag(uint8_t code);
// 255 for a tag that names no format.
uint8_t textureFormatFromTag(const wxString& tag);
wxString textureFormatLabel(uint8_t code);

// The texture decoded and scaled (nearest neighbour, aspect kept, up or down) to fit into
// maxWidth x maxHeight, without alpha: unless opaque, blended over a checkerboard that is 255
// where (x ^ y) & checkerMask, else 204.
wxImage makeTexturePreview(const uint8_t* data, uint32_t length, uint32_t width, uint32_t height, uint8_t code,
                           int maxWidth, int maxHeight, int checkerMask, bool opaque);
// The preview (checker mask 4) centred on a white frame margin wider on each side.
wxImage makeFramedTexturePreview(const uint8_t* data, uint32_t length, uint32_t width, uint32_t height,
                                 uint8_t code, int maxWidth, int maxHeight, int margin, bool opaque);
// The image, or a white minWidth x minHeight canvas with the image centred when it is smaller.
wxImage padImageCentred(const wxImage& image, int minWidth, int minHeight);
wxString textureSizeText(int width, int height);

// Image utilities of the texture dialogs.
void fillImage(wxImage& image, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);
void makeImageOpaque(wxImage& image);
// Blends source onto target at (x, y) by the source's alpha (255 without one), clipped.
void blendImage(wxImage& target, const wxImage& source, int x, int y);
