// A packed user texture bank from the input: the first byte chooses whether the CRC is
// signed again (so the checks past it are reached), the rest is the bank block up to its area.
// A bank that unpacks packs again and unpacks to the same slots; then the input's bytes are
// decoded as a texture of a size and format taken from it, and previewed.
#include "model/memorymap/config_image.h"
#include "model/memorymap/texture_bank.h"
#include "model/memorymap/texture_formats.h"
#include "core/crc16.h"
#include "foundation/trace.h"

#include <wx/init.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer init;
    static bool muted = (setTraceMuted(true), true);
    (void)muted;
    if (size < 1)
        return 0;
    const bool sign = data[0] & 1;
    const uint8_t code = uint8_t(data[0] >> 1);
    const uint8_t* block = data + 1;
    const size_t length = std::min<size_t>(size - 1, imageLayout::texturesSize);

    auto image = std::make_unique<eConfigImage>();
    uint8_t* p = image->bytes + imageLayout::texturesOffset;
    std::memcpy(p, block, length);
    image->textureBankSize = uint32_t(length);
    if (sign && length >= 6) {
        p[4] = p[5] = 0;
        const uint16_t crc = calculateCrc16(p, uint32_t(length));
        p[4] = uint8_t(crc >> 8);
        p[5] = uint8_t(crc);
    }
    auto bank = std::make_unique<eUserTextureBank>();
    if (bank->decompressUserBank(*image)) {
        auto again = std::make_unique<eConfigImage>();
        if (bank->pack(*again)) {
            auto copy = std::make_unique<eUserTextureBank>();
            if (!copy->decompressUserBank(*again))
                std::abort();
            for (int i = 0; i < maxUserAssets; i++)
                if (copy->names[i] != bank->names[i] || copy->directory[i].typeOffset != bank->directory[i].typeOffset)
                    std::abort();
        }
        for (int i = 0; i < maxUserAssets; i++)
            (void)bank->slotImage(i);
    }

    if (length >= 4) {
        const uint32_t w = 1 + block[0] % 128;
        const uint32_t h = 1 + block[1] % 128;
        (void)makeFramedTexturePreview(block, uint32_t(length), w, h, code, 64, 64, 4, block[2] & 1);
    }
    return 0;
}
