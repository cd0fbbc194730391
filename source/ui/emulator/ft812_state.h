#pragma once
// The display controller's state as the dashboard code sees it without any emulation: font
// metrics, display-list counters, the built-in texture descriptors and a copy of the project's
// user texture bank. One instance, g_ft812.
#include <cstdint>
#include <memory>
#include <mutex>

constexpr int ftFontSlots = 11;
constexpr int ftUserTextures = 30;
constexpr uint32_t ftUserBankDataSize = 1u << 20;
constexpr uint32_t ftInitialRamTop = 0xE4C00;

struct eFTRomFont {
    uint8_t format = 0;
    uint8_t lineStride = 0;
    uint8_t width = 0;
    uint8_t height = 0;
    uint32_t source = 0;  // bitmap format in bits 24-31, RAM_G address in bits 0-21
};

// Source word, width, height and content box (x, y, w, h).
struct eFTTextureDescriptor {
    uint32_t source = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t box[4] = {};
};

struct eFT812 {
    uint8_t listClosed = 0;
    uint8_t gLettersW[ftFontSlots][128] = {};
    uint16_t gLettersH[ftFontSlots] = {};
    eFTRomFont gFontsInfo[ftFontSlots] = {};
    uint32_t ramTop = ftInitialRamTop;
    uint16_t cmdWritePointer = 0;
    uint16_t dlCount = 0;
    uint8_t systemBankLoaded = 0;
    // Guards userBankChanged, userBankHeader, userTextures and userBankData.
    std::mutex userBankLock;
    uint8_t userBankChanged = 0;
    // The header's first 8 bytes as stored, then its uncompressed and compressed sizes.
    struct {
        uint8_t stored[8] = {};
        uint32_t uncompressedSize = 0;
        uint32_t compressedSize = 0;
    } userBankHeader;
    eFTTextureDescriptor userTextures[ftUserTextures] = {};
    std::unique_ptr<uint8_t[]> userBankData = std::make_unique<uint8_t[]>(ftUserBankDataSize);
};

extern eFT812 g_ft812;

uint8_t getLetterWidth(int slot, unsigned character);
uint16_t getFontHeight(int slot);
// The widths of text's characters up to its terminator or n characters.
uint32_t getTextWidth(int slot, const char* text, int n);
// The descriptor of a texture id; unknown ids and empty ones give the first icon's.
eFTTextureDescriptor getTextureDescriptor(uint8_t id);
uint32_t getLineStride(uint8_t format, uint32_t width);

// Copies a packed user bank (header, 30 directory entries, compressed data: length bytes in
// all) under userBankLock. A bank of more than 30 entries or whose data runs past length or
// the copy's area is refused (false) and nothing changes.
bool copyUserBank(const uint8_t* bank, uint32_t length);
// Makes copyUserBank the user bank's hand-over (start-up).
void installEmulatorUserBank();

// The built-in descriptor tables of the system texture bank. Not built yet: the tables our
// bank generator makes; until then they are empty.
struct eFTDescriptorTable {
    const eFTTextureDescriptor* entries = nullptr;
    int count = 0;
};
eFTDescriptorTable builtInSystemTextures();
eFTDescriptorTable builtInIcons();
eFTDescriptorTable builtInBankDescriptors();
