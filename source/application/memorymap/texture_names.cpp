#include "application/memorymap/texture_names.h"

wxString getTextureName(int32_t id)
{
    if (id == 0)
        return wxString();
    if (id == logTextureId)
        return "<log-texture>";
    return "???";
}

int32_t getTextureId(const wxString& name)
{
    if (name.empty())
        return 0;
    if (name == "<log-texture>")
        return logTextureId;
    return unknownTextureId;
}
