#include "ui/keypads/keypad_palettes.h"

#include "model/projectitems/key_images.h"
#include "foundation/trace.h"
#include "platform/folders.h"

#include <wx/image.h>
#include <wx/rawbmp.h>
#include <wx/filefn.h>
#include <wx/log.h>

eCanbusKeyboardPaletteBM theKeypadPaletteBM;
eCanbusKeyboardPaletteLR theKeypadPaletteLR;

namespace {

// A file that cannot be decoded is left out whole (traced), so that every list keeps the same
// positions.
bool readKeyImage(const wxString& path, wxImage& image)
{
    if (readKeyImageFile(path, image))
        return true;
    tracePrintf("key image %s cannot be read\n", static_cast<const char*>(path.utf8_str()));
    return false;
}

wxString keysFolder(const char* name)
{
    return eFolders::join(eFolders::dataFolder(), wxString("Resources/Bitmaps/") + name);
}

std::unique_ptr<wxImageList> newKeyImageList()
{
    return std::make_unique<wxImageList>(keyImageSize, keyImageSize, true, 1);
}

// Image lists refuse (or split) pictures of another size: those go in fitted.
void addToImageList(wxImageList& list, const wxBitmap& bitmap)
{
    if (bitmap.GetWidth() == list.GetSize().x && bitmap.GetHeight() == list.GetSize().y)
        list.Add(bitmap);
    else
        list.Add(wxBitmap(fitKeyImage(bitmap.ConvertToImage(), list.GetSize().x)));
}

// The recoloured template written straight into an opaque bitmap, without an image between:
// what recolourKeyImage makes, at a start for six variants of every template.
wxBitmap recolouredBitmap(const wxImage& templ, const eKeyImageColourPair& colours)
{
    const int w = templ.GetWidth();
    const int h = templ.GetHeight();
    if (!templ.IsOk() || w > keyImageSize || h > keyImageSize)
        return wxBitmap(recolourKeyImage(templ, colours));
    wxBitmap bitmap(w, h, 32);
    wxAlphaPixelData pixels(bitmap);
    if (!pixels)
        return wxBitmap(recolourKeyImage(templ, colours));
    eKeyImageShades shade;
    keyImageShades(colours, shade);
    const unsigned char* in = templ.GetData();
    wxAlphaPixelData::Iterator row(pixels);
    for (int y = 0; y < h; ++y) {
        wxAlphaPixelData::Iterator p = row;
        for (int x = 0; x < w; ++x, ++p, in += 3) {
            const unsigned char* s = shade[in[0]];
            p.Red() = s[0];
            p.Green() = s[1];
            p.Blue() = s[2];
            p.Alpha() = 255;
        }
        row.OffsetY(pixels, 1);
    }
    return bitmap;
}

eKeyImageColourPair colourPair(const wxColour& a, const wxColour& b)
{
    return {{a.Red(), a.Green(), a.Blue()}, {b.Red(), b.Green(), b.Blue()}};
}

} // namespace

eCanbusKeyboardPaletteBM::eCanbusKeyboardPaletteBM() : imageList(newKeyImageList()) {}

void eCanbusKeyboardPaletteBM::load() { loadFolder(keysFolder("Keys")); }

void eCanbusKeyboardPaletteBM::loadFolder(const wxString& folder)
{
    for (const wxString& path : listKeyImageFiles(folder)) {
        wxImage image;
        if (!readKeyImage(path, image))
            continue;
        const wxBitmap bitmap(image);
        const wxString name = keyImageBaseName(path).Upper();
        if (isFallbackKeyImage(name)) {
            fallback = bitmap;
            continue;
        }
        bitmaps.add(bitmap);
        names.add(name);
        codes.add(makerKeyImageCode(name));
        addToImageList(*imageList, bitmap);
    }
}

void eCanbusKeyboardPaletteBM::clear()
{
    bitmaps.clear();
    names.clear();
    codes.clear();
    fallback = wxBitmap();
    imageList = newKeyImageList();
}

wxBitmap eCanbusKeyboardPaletteBM::getBitmap(uint16_t code) const
{
    for (int32_t i = 0; i < codes.getCount(); ++i)
        if (codes[i] == code)
            return bitmaps[i];
    return fallback;
}

wxString eCanbusKeyboardPaletteBM::getCodeLabel(uint16_t code) const { return makerKeyImageLabel(code); }

wxImageList* eCanbusKeyboardPaletteLR::getImageList(uint8_t colour) const
{
    return colour < keyImageColourCount ? imageLists[colour].get() : nullptr;
}

void eCanbusKeyboardPaletteLR::loadAll()
{
    const uint64_t started = stopwatchNow();
    loadKeys();
    loadColourDots();
    tracePrintf("eCanbusKeyboardPaletteLR.loadAll took %.2f ms\n", stopwatchSeconds(started) * 1000.0);
}

void eCanbusKeyboardPaletteLR::loadKeys() { loadKeysFrom(keysFolder("KeysLR")); }

void eCanbusKeyboardPaletteLR::loadKeysFrom(const wxString& folder)
{
    // The lists start empty, so the arrays their indices follow do too.
    for (auto& b : bitmaps)
        b.clear();
    names.clear();
    codes.clear();
    for (auto& list : imageLists)
        list = newKeyImageList();
    for (const wxString& path : listKeyImageFiles(folder)) {
        wxImage image;
        if (!readKeyImage(path, image))
            continue;
        const wxString name = keyImageBaseName(path).Lower();
        if (isFallbackKeyImage(name)) {
            fallback = wxBitmap(image);
            continue;
        }
        const int number = otherKeyImageNumber(name);
        if (number < 0)
            continue;
        names.add(keyImageNames[number]);
        codes.add(uint16_t(number));
        for (int c = 0; c < keyImageColourCount; ++c) {
            const wxBitmap bitmap = recolouredBitmap(image, keyImageColours[c]);
            bitmaps[c].add(bitmap);
            addToImageList(*imageLists[c], bitmap);
        }
    }
}

void eCanbusKeyboardPaletteLR::loadColourDots()
{
    loadColourDotsFrom(eFolders::join(eFolders::dataFolder(), "Resources/Bitmaps/Icons/dot32.png"));
}

void eCanbusKeyboardPaletteLR::loadColourDotsFrom(const wxString& file)
{
    constexpr int dotSize = 32;
    wxImage dot;
    const bool shipped = wxFileExists(file) && readKeyImage(file, dot);
    colourDots = std::make_unique<wxImageList>(dotSize, dotSize, false, keyImageColourCount);
    for (int c = 0; c < keyImageColourCount; ++c) {
        addToImageList(*colourDots, shipped ? recolouredBitmap(dot, keyImageColours[c])
                                            : wxBitmap(plainColourDot(keyImageColours[c], dotSize)));
    }
}

void eCanbusKeyboardPaletteLR::clear()
{
    for (auto& b : bitmaps)
        b.clear();
    names.clear();
    codes.clear();
    fallback = wxBitmap();
    for (auto& list : imageLists)
        list.reset();
    colourDots.reset();
}

wxBitmap eCanbusKeyboardPaletteLR::getBitmap(uint16_t code) const
{
    const unsigned colour = code / 1000u;
    const unsigned number = code % 1000u;
    if (colour < unsigned(keyImageColourCount))
        for (int32_t i = 0; i < codes.getCount(); ++i)
            if (codes[i] == number)
                return bitmaps[colour][i];
    return fallback;
}

wxString eCanbusKeyboardPaletteLR::getCodeLabel(uint16_t code) const { return otherKeyImageLabel(code); }

wxBitmap eCanbusKeyboardPaletteLR::recolour(const wxImage& templ, const wxColour& a, const wxColour& b)
{
    return recolouredBitmap(templ, colourPair(a, b));
}

const eCanbusKeyboardPalette& keypadPalette(uint16_t type)
{
    if (type <= 9)
        return theKeypadPaletteBM;
    return theKeypadPaletteLR;
}

void loadKeyboardPalettes()
{
    // A second start of the front end in one process loads again: from empty, so names,
    // codes and image lists stay in step.
    theKeypadPaletteBM.clear();
    theKeypadPaletteLR.clear();
    theKeypadPaletteBM.load();
    theKeypadPaletteLR.loadAll();
}
