#pragma once
// The user texture bank of the dashboards as far as the configuration images need it: the
// empty bank, packing it into an image's textures area, checking and unpacking a packed bank,
// and the hand-over to the display emulation. Not built yet: putting and converting pictures,
// the project archive entries and the emulation belong to the dashboards.
#include <wx/string.h>

#include <cstdint>
#include <vector>

struct eConfigImage;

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
    void pack(eConfigImage& image);
    bool decompressUserBank(const eConfigImage& image);

    wxString names[maxUserAssets];
    eTextureDescription directory[maxUserAssets];
    std::vector<uint8_t> contents = std::vector<uint8_t>(textureContentsSize);
    int32_t size = -1;
};

extern eUserTextureBank g_userTextureBank;

// Hands the image's packed bank to the display emulation; recorded until it exists.
void updateEmulatorUserBank(const eConfigImage& image);
struct eEmulatorBankRecord {
    int32_t updates = 0;
    uint32_t length = 0;
};
const eEmulatorBankRecord& emulatorBankRecord();
