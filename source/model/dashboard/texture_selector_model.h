#pragma once
// What the texture selector lists: the system textures (ids 0-9), the user bank's 30 slots
// (ids 10-39) and the system icons (40 and up), filtered by the "Show" choice, the free slot
// a new texture goes into, and the texts the dialog shows.
#include <wx/string.h>

#include <cstdint>
#include <vector>

class eUserTextureBank;

enum class eTextureGroup : uint8_t { textures, user, icons };

struct eTextureSelectorEntry {
    wxString name;
    uint32_t dataOffset = 0;
    uint8_t format = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    eTextureGroup group = eTextureGroup::textures;
    const uint8_t* dataBase = nullptr;
    uint32_t dataLength = 0;  // bytes from dataBase
    wxString fileName;
    uint8_t listRow = 255;
    bool shown() const { return width > 0 && height > 0; }
    const uint8_t* bytes() const { return dataBase ? dataBase + dataOffset : nullptr; }
    // Bytes the texture may read from its start, bounded by its data.
    uint32_t available() const { return dataOffset < dataLength ? dataLength - dataOffset : 0; }
};

// One system texture or icon of the loaded definition with its built-in descriptor: format in
// the top byte, the offset into the system picture data in the low 24 bits (from 0x40400).
struct eSystemTextureSource {
    wxString name;
    uint32_t typeOffset = 0;
    uint16_t width = 0;
    uint16_t height = 0;
};

enum eTextureShowChoice : int { showTexturesId = 25210, showIconsId = 25211, showBothId = 25212 };
constexpr uint8_t addCustomTextureId = 253;
constexpr uint8_t addCustomIconId = 254;
constexpr uint8_t noSelectionId = 255;
constexpr uint32_t systemPictureDataSize = 0xA3400;
constexpr uint32_t systemPictureBase = 0x40400;

class eTextureSelectorModel {
public:
    void rebuild(const std::vector<eSystemTextureSource>& textures, const std::vector<eSystemTextureSource>& icons,
                 const eUserTextureBank& bank, const uint8_t* systemData, uint32_t systemLength);
    // The ids listed under a choice, in list order, the add entries last when a slot is free.
    std::vector<uint8_t> listedIds(int choice) const;
    const eTextureSelectorEntry* entry(uint8_t id) const;

    wxString detailsText(uint8_t id) const;
    static wxString noSelectionText();
    static wxString okLabel(uint8_t id);
    static bool isUserSlot(uint8_t id) { return id >= 10 && id <= 39; }
    // The refusal to delete a texture still used on pages ("page <name>" each).
    static wxString stillUsedMessage(const std::vector<wxString>& pages);

    std::vector<eTextureSelectorEntry> entries;
    uint8_t freeSlot = 255;
    const eUserTextureBank* bank = nullptr;
};
