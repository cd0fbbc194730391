#pragma once
// The user texture bank: up to 30 pictures of the user's own, kept packed (zlib, CRC-16) in
// the textures area of a configuration image and unpacked here. In a project file each
// texture is one PNG entry of the archive.
#include "application/dashboards/texture_formats.h"

#include <wx/image.h>
#include <wx/string.h>

#include <cstdint>
#include <vector>

struct eConfigImage;
class wxZipOutputStream;

constexpr int eMAX_USER_ASSETS = 30;
constexpr uint32_t userBankContentsSize = 0x40400;
constexpr uint32_t userBankTextureSpace = 0x40000;
constexpr uint32_t userBankHeaderSize = 376;
constexpr int firstUserTextureId = 10;

struct eTextureDescription {
    uint32_t type_offset = 0;  // format in bits 31-24, offset into the contents below
    uint16_t w = 0;
    uint16_t h = 0;
    eTextureRect boundingRect;

    uint32_t offset() const { return type_offset & 0xFFFFFFu; }
    uint8_t format() const { return uint8_t(type_offset >> 24); }
};

class eUserTextureBank {
public:
    eUserTextureBank();

    void reset(eConfigImage& image);
    void putTexture(int slot, const wxImage* picture, const wxString& pathOrName, uint8_t format, int sourceChannel);
    void deleteTexture(int slot) { putTexture(slot, nullptr, wxString(), 0, 1); }
    void pack(eConfigImage& image) const;
    bool decompressUserBank(eConfigImage& image);
    // Hands the image's packed bank to the display emulation: not built yet.
    void updateEmulatorUserBank(const eConfigImage& image) const;

    uint32_t slotByteSize(int slot) const;
    uint32_t textureBytesUsed() const;
    bool isSlotEmpty(int slot) const;
    bool isCustomIcon(int slot) const;
    uint8_t findTexture(const wxString& textureName, uint8_t firstId) const;
    wxImage slotImage(int slot) const;

    // Project files: every filled slot as a PNG entry; one picture entry back into its slot.
    bool writeUserBankImages(wxZipOutputStream& archive) const;
    bool embedProjectImage(const wxString& entryName, const wxImage& picture);

    wxString names[eMAX_USER_ASSETS];
    eTextureDescription directory[eMAX_USER_ASSETS];
    std::vector<uint8_t> contents;
    int32_t size = -1;

private:
    void resizeRange(uint32_t at, uint32_t newLength, uint32_t oldLength, int firstSlot);
    uint32_t nameRecordOffset(int slot) const;
    uint32_t namesBlockLength() const;
};

extern eUserTextureBank g_userTextureBank;
