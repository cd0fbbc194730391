#pragma once
// The user texture bank of the dashboards: the empty bank, packing it into an image's textures
// area, checking and unpacking a packed bank, pictures in slots, the project archive entries
// and the hand-over to the display emulation.
#include <wx/string.h>

#include <cstdint>
#include <vector>

struct eConfigImage;
class wxImage;
class wxZipOutputStream;

constexpr int firstUserTextureId = 10;
constexpr uint32_t userBankTextureSpace = 0x40000;

constexpr int32_t maxUserAssets = 30;
constexpr uint32_t textureContentsSize = 0x40400;
constexpr uint32_t textureBankHeaderSize = 376;

struct eTextureDescription {
    uint32_t typeOffset = 0;
    uint16_t w = 0;
    uint16_t h = 0;
    uint8_t boundingRect[4] = {};
};

uint32_t textureByteSize(uint32_t width, uint32_t height, uint8_t code);

class eUserTextureBank {
public:
    // 30 empty slots, packed into the image.
    void reset(eConfigImage& image);
    // False (traced) when the bank does not fit; the image's bank then stays as it was.
    bool pack(eConfigImage& image);
    bool decompressUserBank(const eConfigImage& image);

    // The project side (texture_bank_project.cpp): pictures into slots, converted to their
    // format, and the slots as PNG entries of a project archive.
    void putTexture(int slot, const wxImage* picture, const wxString& pathOrName, uint8_t format, int sourceChannel);
    void deleteTexture(int slot) { putTexture(slot, nullptr, wxString(), 0, 1); }
    // putTexture, then pack into the image; when the bank does not fit, the slot keeps what it
    // held (the image its bank) and the result is false.
    bool storeTexture(eConfigImage& image, int slot, const wxImage* picture, const wxString& pathOrName,
                      uint8_t format, int sourceChannel);
    uint32_t slotByteSize(int slot) const;
    uint32_t textureBytesUsed() const;
    bool isSlotEmpty(int slot) const;
    // A 64 x 64 L4 slot: shown as a custom icon, every other filled slot as a custom texture.
    bool isCustomIcon(int slot) const;
    // firstId + the first filled slot of that name; 255 when none.
    uint8_t findTexture(const wxString& name, int firstId) const;
    wxImage slotImage(int slot) const;
    bool writeUserBankImages(wxZipOutputStream& archive) const;
    // One picture entry of an opened project; false after its message when it does not fit.
    bool embedProjectImage(const wxString& entryName, const wxImage& picture);
    // Whether a project's entry of that name goes into a slot at all (others are not decoded).
    static bool takesProjectEntry(const wxString& entryName);

    wxString names[maxUserAssets];
    eTextureDescription directory[maxUserAssets];
    std::vector<uint8_t> contents = std::vector<uint8_t>(textureContentsSize);
    int32_t size = -1;

private:
    bool unpack(const eConfigImage& image);
    void resizeRange(uint32_t at, uint32_t newLength, uint32_t oldLength, int firstSlot);
    uint32_t nameRecordOffset(int slot) const;
};

extern eUserTextureBank g_userTextureBank;

// Hands the image's packed bank (its recorded length, bounded by the area) to the display
// emulation's copy, which the start-up installs as the sink; without one it goes nowhere.
using eUserBankSink = bool (*)(const uint8_t* bank, uint32_t length);
void setEmulatorUserBankSink(eUserBankSink sink);
bool updateEmulatorUserBank(const eConfigImage& image);
