#pragma once
// Texture names of the display device as the parameter editors need them: 0 is no texture
// (an empty name) and 127 the log texture. The names of the system textures, the user bank
// and the icons belong to the dashboards: not built yet, so every other id reads "???" and
// every other name is unknown.
#include <wx/string.h>

#include <cstdint>

constexpr int32_t logTextureId = 127;
constexpr int32_t unknownTextureId = 255;

wxString getTextureName(int32_t id);
// 0 for an empty text, 127 for "<log-texture>", 255 for a name no texture has.
int32_t getTextureId(const wxString& name);
