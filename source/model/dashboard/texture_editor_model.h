#pragma once
// The texture editor's rules: the largest picture each format takes, the proportional resize,
// the byte texts and the room a new picture has in the user bank.
#include "foundation/picture_header.h"

#include <wx/image.h>
#include <wx/string.h>

#include <cstdint>

class wxInputStream;

constexpr int64_t userBankCapacity = 262144;

int maxTextureWidth(uint8_t format);
constexpr int maxTextureHeight = 512;
bool fitsTextureFormat(int width, int height, uint8_t format);
// "Dimensions of the image ..." for a picture of that size (the loaded one's).
wxString tooLargeText(int width, int height, uint8_t format);

// The other side of a proportional resize: at least 1, rounded half away from zero. A picture
// without size keeps the value given.
int proportionalHeight(int newWidth, int width, int height);
int proportionalWidth(int newHeight, int width, int height);

// "%i kB (%.1f%%)": whole kB rounded up, the share of the bank.
wxString bytesText(int64_t bytes);
// The room for the new picture: the bank's capacity less what it holds, plus the picture being
// replaced.
int64_t availableTextureBytes(uint32_t bankUsed, uint32_t replacedBytes);
// Formats whose texture is read from one channel (grey or alpha).
bool usesSourceChannel(uint8_t format);

// The largest picture the editor opens: with its decoding, its copy, the converted texture and
// the preview's decoding, about 230 MB at most. The resize brings it down to a texture.
constexpr uint32_t maxPictureSide = 4096;

enum class ePictureLoad { ok, failed, tooLarge };
// The editor's picture: the header first, and past maxPictureSide nothing is decoded. Header
// holds what it declared (for the message).
ePictureLoad loadEditorPicture(const wxString& path, wxImage& picture, ePictureHeader& header);
ePictureLoad loadEditorPicture(wxInputStream& stream, wxImage& picture, ePictureHeader& header);
// "Dimensions of the image ..." for a picture too large to open.
wxString pictureTooLargeText(uint32_t width, uint32_t height);
