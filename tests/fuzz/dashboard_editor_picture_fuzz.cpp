// A picture file imported by the texture editor, from the input: the header is read first,
// and nothing past the editor's limits is decoded. A picture that loads is the size its header
// declared, within the limits.
#include "model/dashboard/texture_editor_model.h"
#include "support/silent_prompt.h"

#include <wx/image.h>
#include <wx/mstream.h>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    startSilentWorld();
    static const bool handlers = (wxInitAllImageHandlers(), true);
    (void)handlers;
    if (size > (1u << 20))
        return 0;
    wxMemoryInputStream stream(data, size);
    wxImage picture;
    ePictureHeader header;
    const ePictureLoad outcome = loadEditorPicture(stream, picture, header);
    if (outcome == ePictureLoad::ok) {
        if (!picture.IsOk() || uint32_t(picture.GetWidth()) != header.width ||
            uint32_t(picture.GetHeight()) != header.height || header.width > maxPictureSide ||
            header.height > maxPictureSide)
            __builtin_trap();
    } else if (picture.IsOk()) {
        __builtin_trap();
    }
    if (outcome == ePictureLoad::tooLarge && header.width <= maxPictureSide && header.height <= maxPictureSide)
        __builtin_trap();
    return 0;
}
