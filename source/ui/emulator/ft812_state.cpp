/*
 * Answers the dashboard code's questions about fonts and textures from g_ft812 and the generated
 * system bank. installEmulatorUserBank registers copyUserBank, which fills the user textures;
 * getTextureDescriptor reads them back under the same userBankLock. Texture ids fall into ranges:
 * 0-9 for the definition's textures, 10-39 for the user bank, 40-127 for icons and 128-195 for
 * direct places in the system bank. The system tables are views into one list that
 * builtInBankDescriptors makes on its first call.
 */
#include "ui/emulator/ft812_state.h"

#include "model/memorymap/measures_generation.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/texture_bank.h"
#include "foundation/trace.h"

#include "ui/emulator/system_bank/Shared/dashboard_data.h"
#include "ui/emulator/system_bank/Generated/dashboardSystemBank.h"

#include <cstring>
#include <vector>

eFT812 g_ft812;

namespace {
// A 16-byte header and 30 entries of 12 bytes give 376, where the compressed data starts however
// many entries are in use.
constexpr uint32_t bankDirectoryEnd = 16 + 12 * ftUserTextures;

uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint16_t be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

// Both limits count: listed is how many the memory map names now, table.count how many the
// generated bank holds, and the two may differ.
bool lookUp(const eFTDescriptorTable& table, int index, int listed, eFTTextureDescriptor& out)
{
    if (index < 0 || index >= listed || index >= table.count)
        return false;
    out = table.entries[index];
    return true;
}
} // namespace

eFTDescriptorTable builtInBankDescriptors()
{
    // Filled once and not changed afterwards, so the entry pointers in the returned tables stay
    // valid while the program runs.
    static const std::vector<eFTTextureDescriptor> all = [] {
        std::vector<eFTTextureDescriptor> out;
        for (const eTextureDescription& d : g_systemTexturesDescriptors) {
            eFTTextureDescriptor t;
            t.source = d.typeOffset;
            t.width = d.w;
            t.height = d.h;
            std::memcpy(t.box, d.boundingRect, 4);
            out.push_back(t);
        }
        return out;
    }();
    return {all.data(), int(all.size())};
}

// The definition's textures, then its icons, follow the fixed part of the bank.
eFTDescriptorTable builtInSystemTextures()
{
    const eFTDescriptorTable all = builtInBankDescriptors();
    // NEEDLE is place 43 and WARNING place 48, so this view covers the five places 43 to 47.
    return {all.entries + (eSystemTextureID::NEEDLE - 0x80), eSystemTextureID::WARNING - eSystemTextureID::NEEDLE};
}

eFTDescriptorTable builtInIcons()
{
    const eFTDescriptorTable all = builtInBankDescriptors();
    return {all.entries + (eSystemTextureID::WARNING - 0x80), eSystemTextureID::META_END - eSystemTextureID::WARNING};
}

uint8_t getLetterWidth(int slot, unsigned character)
{
    if (slot < 0 || slot >= ftFontSlots)
        return 0;
    return g_ft812.gLettersW[slot][character > 127 ? 127 : character];
}

uint16_t getFontHeight(int slot) { return slot < 0 || slot >= ftFontSlots ? 0 : g_ft812.gLettersH[slot]; }

uint32_t getTextWidth(int slot, const char* text, int n)
{
    uint32_t width = 0;
    // Goes byte by byte; a byte above 127 gets the width of entry 127, so a two-byte UTF-8 letter
    // counts twice.
    for (int i = 0; text && i < n && text[i]; i++)
        width += getLetterWidth(slot, static_cast<unsigned char>(text[i]));
    return width;
}

eFTTextureDescriptor getTextureDescriptor(uint8_t id)
{
    // The first icon stands in whatever the definition lists.
    const eFTDescriptorTable icons = builtInIcons();
    const eFTTextureDescriptor fallback = icons.count > 0 ? icons.entries[0] : eFTTextureDescriptor{};
    eFTTextureDescriptor found;
    bool ok = false;
    if (id < 10) {
        ok = lookUp(builtInSystemTextures(), id, g_memoryMap.textures.getCount(), found);
    } else if (id < 40) {
        // The entry is copied while the lock is held, so a bank arriving meanwhile can't mix its
        // fields.
        std::lock_guard<std::mutex> lock(g_ft812.userBankLock);
        const int slot = id - 10;
        if (slot < g_ft812.userBankHeader.stored[1]) {
            found = g_ft812.userTextures[slot];
            ok = true;
        }
    } else if (id < 128) {
        ok = lookUp(builtInIcons(), id - 40, g_memoryMap.icons.getCount(), found);
    } else if (id < 196) {
        const eFTDescriptorTable all = builtInBankDescriptors();
        ok = lookUp(all, id - 128, all.count, found);
    }
    if (!ok || found.width == 0 || found.height == 0)
        return fallback;
    return found;
}

// Bytes per row, rounded up: 9 pixels in format 1 take (9 + 7) / 8 = 2, and 5 pixels in format 17
// take (5 + 3) / 4 = 2.
uint32_t getLineStride(uint8_t format, uint32_t width)
{
    switch (format) {
    case 0:
    case 7: return 2 * width;
    case 1: return (width + 7) / 8;
    case 2: return (width + 1) / 2;
    case 17: return (width + 3) / 4;
    default: return width;
    }
}

bool copyUserBank(const uint8_t* bank, uint32_t length)
{
    if (!bank || length < bankDirectoryEnd) {
        tracePrintf("copyUserBank: bank of %u bytes is shorter than its directory\n", unsigned(length));
        return false;
    }
    const uint8_t count = bank[1];
    const uint32_t compressed = be32(bank + 12);
    // The length check above keeps the subtraction from wrapping. A 400-byte bank leaves 400 - 376
    // = 24 bytes for data, so a declared 25 is refused.
    if (count > ftUserTextures || uint64_t(compressed) > uint64_t(length) - bankDirectoryEnd ||
        compressed > ftUserBankDataSize) {
        tracePrintf("copyUserBank: refused (%i entries, %u compressed bytes)\n", int(count), unsigned(compressed));
        return false;
    }
    std::lock_guard<std::mutex> lock(g_ft812.userBankLock);
    std::memcpy(g_ft812.userBankHeader.stored, bank, 8);
    g_ft812.userBankHeader.uncompressedSize = be32(bank + 8);
    g_ft812.userBankHeader.compressedSize = compressed;
    // Slots from count on keep their earlier contents; getTextureDescriptor doesn't reach them,
    // because it compares with the stored count.
    for (int i = 0; i < count; i++) {
        const uint8_t* d = bank + 16 + 12 * i;
        eFTTextureDescriptor& t = g_ft812.userTextures[i];
        t.source = be32(d);
        t.width = be16(d + 4);
        t.height = be16(d + 6);
        std::memcpy(t.box, d + 8, 4);
    }
    g_ft812.userBankChanged = 1;
    std::memcpy(g_ft812.userBankData.get(), bank + bankDirectoryEnd, compressed);
    noteControlMeasuresChanged();
    return true;
}

void installEmulatorUserBank() { setEmulatorUserBankSink(copyUserBank); }

eFTBytes builtInSystemBankZlib() { return {g_systemTexturesZlibData, uint32_t(sizeof g_systemTexturesZlibData)}; }
