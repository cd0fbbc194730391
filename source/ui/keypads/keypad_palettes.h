#pragma once
// The two key-image palettes: image codes to pictures and labels for the keypad windows.
// theKeypadPaletteBM serves the maker's keypads (type codes 0..9), ready-made pictures one
// per file; theKeypadPaletteLR all others, grey templates recoloured into six colours.
// Loaded once at start-up of the full front end, read-only afterwards. GUI thread only.
#include "foundation/array.h"

#include <wx/bitmap.h>
#include <wx/imaglist.h>
#include <wx/string.h>

#include <cstdint>
#include <memory>

class eCanbusKeyboardPalette {
public:
    virtual ~eCanbusKeyboardPalette() = default;
    virtual uint8_t getColourCount() const = 0;
    virtual uint16_t getImageCount() const = 0;
    // The list of a colour (below getColourCount).
    virtual wxImageList* getImageList(uint8_t colour) const = 0;
    // One dot per colour, or none.
    virtual wxImageList* getColourImageList() const = 0;
    // Positions run from 0 to getImageCount - 1.
    virtual wxString getImageName(uint16_t position) const = 0;
    virtual uint16_t getImageCode(uint16_t position) const = 0;
    // The first image with the code; the fallback ("bug") otherwise, empty without one.
    virtual wxBitmap getBitmap(uint16_t code) const = 0;
    virtual wxString getCodeLabel(uint16_t code) const = 0;
    // What the image chooser gives when nothing is selected.
    virtual uint16_t getDefaultCode() const = 0;
};

class eCanbusKeyboardPaletteBM : public eCanbusKeyboardPalette {
public:
    eCanbusKeyboardPaletteBM();
    uint8_t getColourCount() const override { return 1; }
    uint16_t getImageCount() const override { return uint16_t(codes.getCount()); }
    wxImageList* getImageList(uint8_t) const override { return imageList.get(); }
    wxImageList* getColourImageList() const override { return nullptr; }
    wxString getImageName(uint16_t position) const override { return names[position]; }
    uint16_t getImageCode(uint16_t position) const override { return codes[position]; }
    wxBitmap getBitmap(uint16_t code) const override;
    wxString getCodeLabel(uint16_t code) const override;
    uint16_t getDefaultCode() const override { return 16; }

    // Appends the images of the data folder's "Resources/Bitmaps/Keys".
    void load();
    // Appends the images of a folder (and its subfolders).
    void loadFolder(const wxString& folder);
    // Back to empty (tests; the program loads once).
    void clear();

private:
    eArray<wxBitmap> bitmaps;
    eArray<wxString> names;
    eArray<uint16_t> codes;
    wxBitmap fallback;
    std::unique_ptr<wxImageList> imageList;
};

class eCanbusKeyboardPaletteLR : public eCanbusKeyboardPalette {
public:
    uint8_t getColourCount() const override { return 6; }
    uint16_t getImageCount() const override { return uint16_t(codes.getCount()); }
    wxImageList* getImageList(uint8_t colour) const override;
    wxImageList* getColourImageList() const override { return colourDots.get(); }
    wxString getImageName(uint16_t position) const override { return names[position]; }
    uint16_t getImageCode(uint16_t position) const override { return codes[position]; }
    wxBitmap getBitmap(uint16_t code) const override;
    wxString getCodeLabel(uint16_t code) const override;
    uint16_t getDefaultCode() const override { return 52; }

    // loadKeys, then loadColourDots; the time taken is traced.
    void loadAll();
    // The templates of the data folder's "Resources/Bitmaps/KeysLR" (or of the folder given).
    void loadKeys();
    void loadKeysFrom(const wxString& folder);
    // The data folder's "Resources/Bitmaps/Icons/dot32.png" (or the file given) in six colours.
    void loadColourDots();
    void loadColourDotsFrom(const wxString& file);
    void clear();

    // The template's red blends colour A into colour B; templates over 64 pixels stay as they are.
    static wxBitmap recolour(const wxImage& templ, const wxColour& a, const wxColour& b);

private:
    eArray<wxBitmap> bitmaps[6];
    eArray<wxString> names;
    eArray<uint16_t> codes;
    wxBitmap fallback;
    std::unique_ptr<wxImageList> imageLists[6];
    std::unique_ptr<wxImageList> colourDots;
};

extern eCanbusKeyboardPaletteBM theKeypadPaletteBM;
extern eCanbusKeyboardPaletteLR theKeypadPaletteLR;

// The palette of a keypad type code: BM for 0..9, LR above.
const eCanbusKeyboardPalette& keypadPalette(uint16_t type);

// Loads both palettes from the data folder (once, at start-up of the full front end).
void loadKeyboardPalettes();
