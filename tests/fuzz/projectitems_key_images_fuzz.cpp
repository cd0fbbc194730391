// A key image file, from the input: measured by its header, decoded only within the bound,
// then recoloured and fitted as a palette does. Every picture that comes out is the size the
// list takes or, past it, the file's own within the bound.
#include "model/projectitems/key_images.h"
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
    wxImage image;
    if (!readKeyImage(stream, image)) {
        if (image.IsOk())
            __builtin_trap();
        return 0;
    }
    if (!image.IsOk() || image.GetWidth() < 1 || image.GetHeight() < 1 || uint32_t(image.GetWidth()) > maxKeyImageSide ||
        uint32_t(image.GetHeight()) > maxKeyImageSide)
        __builtin_trap();
    const wxImage coloured = recolourKeyImage(image, keyImageColours[size % keyImageColourCount]);
    if (coloured.GetWidth() != image.GetWidth() || coloured.GetHeight() != image.GetHeight())
        __builtin_trap();
    const wxImage fitted = fitKeyImage(coloured, keyImageSize);
    if (fitted.GetWidth() != keyImageSize || fitted.GetHeight() != keyImageSize)
        __builtin_trap();
    return 0;
}
