#pragma once
// Texture ids of the dashboard controls and their names: 0 none, 1-9 the memory map's
// textures, 10-39 the user bank's slots, 40 and up its icons, 127 the device's log texture.
#include <wx/string.h>

#include <cstdint>

constexpr uint8_t noTextureId = 0;
constexpr uint8_t logTextureId = 127;
constexpr uint8_t unknownTextureId = 255;

const wxString& logTextureName();

// 255 for a name nothing holds.
uint8_t getTextureId(const wxString& name);
// "???" for an id nothing holds.
wxString getTextureName(uint8_t id);
