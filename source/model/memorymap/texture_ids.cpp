#include "model/memorymap/texture_ids.h"

#include "model/memorymap/memory_map.h"
#include "model/memorymap/texture_bank.h"

const wxString& logTextureName()
{
    static const wxString name("<log-texture>");
    return name;
}

uint8_t getTextureId(const wxString& name)
{
    if (name.empty())
        return noTextureId;
    if (name == logTextureName())
        return logTextureId;
    const auto& textures = g_memoryMap.textures;
    for (int32_t i = 0; i < textures.getCount(); i++)
        if (textures[i].name == name)
            return uint8_t(i);
    const auto& icons = g_memoryMap.icons;
    for (int32_t i = 0; i < icons.getCount(); i++)
        if (icons[i].name == name)
            return uint8_t(40 + i);
    return g_userTextureBank.findTexture(name, firstUserTextureId);
}

wxString getTextureName(uint8_t id)
{
    if (id == noTextureId)
        return wxString();
    if (id == logTextureId)
        return logTextureName();
    if (id < firstUserTextureId)
        return id < g_memoryMap.textures.getCount() ? g_memoryMap.textures[id].name : wxString("???");
    if (id < 40) {
        const int slot = id - firstUserTextureId;
        return g_userTextureBank.isSlotEmpty(slot) ? wxString("???") : g_userTextureBank.names[slot];
    }
    const int32_t position = id - 40;
    return position < g_memoryMap.icons.getCount() ? g_memoryMap.icons[position].name : wxString("???");
}
