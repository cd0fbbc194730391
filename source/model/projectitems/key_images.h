#pragma once
// Key images of the CAN keypads: the image files of a key folder, the image codes their names
// give, the fixed names of the other makers' images and the six colour variants made from a
// grey template. Pictures only (wxImage); the palettes that hold bitmaps sit above this.
#include <wx/image.h>
#include <wx/string.h>

#include <cstdint>
#include <vector>

class wxInputStream;

// Every file whose name ends in ".png" (any letter case) in the folder and in all its
// subfolders, hidden ones too, as full paths in ascending text order. Empty when the folder
// is missing.
std::vector<wxString> listKeyImageFiles(const wxString& folder);

// Key pictures past this either way are not decoded (the shipped ones are 64 x 64).
constexpr uint32_t maxKeyImageSide = 1024;
// A key image file: a PNG, JPEG or BMP whose header declares at most maxKeyImageSide either
// way, decoded at that size. False for anything else, nothing decoded past the bound.
bool readKeyImage(wxInputStream& stream, wxImage& image);
bool readKeyImageFile(const wxString& path, wxImage& image);

// The file name without folder and extension.
wxString keyImageBaseName(const wxString& path);
// "bug" in any letter case names a palette's fallback image.
bool isFallbackKeyImage(const wxString& baseName);

// The maker's keypads: the number in the name, 10000 added after a leading "B" (either case);
// a name that is not a number counts as 0. Kept in 16 bits.
uint16_t makerKeyImageCode(const wxString& baseName);
// "B007" for 10007, "007" for 7.
wxString makerKeyImageLabel(uint16_t code);

// The other makers' keypads: image numbers 0..52, each in six colours; code = colour x 1000 +
// number.
constexpr int keyImageNumberCount = 53;
constexpr int keyImageColourCount = 6;
extern const char* const keyImageNames[keyImageNumberCount];
// The image number a template's name gives (not a number: 0); -1 outside 0..52.
int otherKeyImageNumber(const wxString& baseName);
// The key-image name of code % 1000, "%03u" of it past the table.
wxString otherKeyImageLabel(uint16_t code);

struct eKeyImageColourPair {
    uint8_t a[3];  // at template red 0
    uint8_t b[3];  // at template red 255
};
extern const eKeyImageColourPair keyImageColours[keyImageColourCount];

// Images larger than this either way are used as they are.
constexpr int keyImageSize = 64;
// Each pixel (A x (255 - v) + B x v) / 255 with v the template's red, opaque; a template larger
// than 64 pixels either way comes back unchanged.
wxImage recolourKeyImage(const wxImage& templ, const eKeyImageColourPair& colours);
// The colour of each template value v: a start makes six variants of every template, so the
// divisions are made once per colour pair.
using eKeyImageShades = unsigned char[256][3];
void keyImageShades(const eKeyImageColourPair& colours, eKeyImageShades& shade);
// A disc of colour A over a transparent square of the given size (no dot picture shipped).
wxImage plainColourDot(const eKeyImageColourPair& colours, int size);
// The image as an image list of that size takes it: scaled down to fit, centred on a
// transparent square; images of the size already come back unchanged.
wxImage fitKeyImage(const wxImage& image, int size);
