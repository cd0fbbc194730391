/*
 * Moves the user's textures between an unpacked working bank and the compressed, checksummed block
 * held in a config image. The working contents are one buffer: 30 length-prefixed names, padding
 * to a multiple of 4, then the textures in slot order without gaps, with a directory of offsets,
 * sizes and formats beside it. pack writes that layout and unpack accepts no other, so the two
 * must change together. Both use the memory map's definitionVersion, so a bank packed under
 * another version is refused.
 */
#include "model/memorymap/texture_bank.h"

#include "model/memorymap/config_image.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/memory_map_entry.h"
#include "core/crc16.h"
#include "foundation/trace.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

// Its size is -1 until reset, or decompressUserBank with an intact bank, fills it; a negative size
// is taken as no bank yet.
eUserTextureBank g_userTextureBank;

namespace {
eUserBankSink emulatorSink = nullptr;

uint32_t roundUp4(uint64_t n) { return uint32_t((n + 3) / 4 * 4); }
using memoryMapCodec::read32;
using memoryMapCodec::write16;
using memoryMapCodec::write32;
} // namespace

// Codes 1, 17 and 2 put 8, 4 and 2 pixels in a byte, and each row starts on a new byte: 10 x 3 in
// code 1 takes 3 * 2 = 6 bytes, rounded up to 8. An empty picture takes 0 bytes except in code 16,
// where the fixed 1024 remain.
uint32_t textureByteSize(uint32_t w, uint32_t h, uint8_t code)
{
    uint64_t n;
    switch (code) {
    case 0:
    case 7: n = 2ull * w * h; break;
    case 1: n = uint64_t(h) * ((w + 7) / 8); break;
    case 17: n = uint64_t(h) * ((w + 3) / 4); break;
    case 2: n = uint64_t(h) * ((w + 1) / 2); break;
    case 16: n = uint64_t(w) * h + 1024; break;
    default: n = uint64_t(w) * h; break;
    }
    return roundUp4(n);
}

void eUserTextureBank::reset(eConfigImage& image)
{
    for (wxString& n : names)
        n.clear();
    // A zero byte is a name record of length 0, so the cleared buffer already holds 30 empty names
    // in 30 bytes; the textures then start at 32, the next multiple of 4.
    std::fill(contents.begin(), contents.end(), 0);
    for (eTextureDescription& d : directory) {
        d.typeOffset = 32;
        d.w = 0;
        d.h = 0;
    }
    size = 32;
    pack(image);
}

bool eUserTextureBank::pack(eConfigImage& image)
{
    // Compressed aside first: a bank that does not fit leaves the image's bank as it was.
    const uint32_t used = size < 0 ? 0 : std::min<uint32_t>(uint32_t(size), textureContentsSize);
    std::vector<uint8_t> stream(textureContentsSize);
    // Goes in as the room in stream and comes back as the bytes written; zlib fails rather than
    // write past that room.
    uLongf streamLength = textureContentsSize;
    const int result = compress2(stream.data(), &streamLength, contents.data(), used, 9);
    if (result != Z_OK) {
        tracePrintf("pack: the texture bank does not fit (zlib result=%i)\n", result);
        return false;
    }
    uint8_t* p = image.bytes + imageLayout::texturesOffset;
    std::memset(p, 0, textureBankHeaderSize);
    p[0] = 0x7D;
    p[1] = maxUserAssets;
    write16(p + 2, g_memoryMap.definitionVersion);
    write32(p + 8, used);
    for (int i = 0; i < maxUserAssets; i++) {
        uint8_t* d = p + 16 + 12 * i;
        write32(d, directory[i].typeOffset);
        write16(d + 4, directory[i].w);
        write16(d + 6, directory[i].h);
        std::memcpy(d + 8, directory[i].boundingRect, 4);
    }
    // The rounded length is the one recorded and summed: a 10 byte stream is stored as 12, with
    // two zero bytes at its end.
    const uint32_t compressed = std::min<uint32_t>(roundUp4(streamLength), textureContentsSize);
    std::memcpy(p + textureBankHeaderSize, stream.data(), streamLength);
    std::memset(p + textureBankHeaderSize + streamLength, 0, compressed - streamLength);
    write32(p + 12, compressed);
    // Comes after all other fields, since the sum covers the finished header and stream. Its own
    // field is still zero from the memset, which unpack reproduces by feeding two zero bytes in
    // its place.
    const uint16_t crc = calculateCrc16(p, textureBankHeaderSize + compressed);
    write16(p + 4, crc);
    image.textureBankSize = textureBankHeaderSize + compressed;
    return true;
}

bool eUserTextureBank::decompressUserBank(const eConfigImage& image)
{
    // Unpacked aside: a damaged bank leaves this one whole.
    auto unpacked = std::make_unique<eUserTextureBank>();
    if (!unpacked->unpack(image))
        return false;
    *this = std::move(*unpacked);
    return true;
}

bool eUserTextureBank::unpack(const eConfigImage& image)
{
    const uint8_t* p = image.bytes + imageLayout::texturesOffset;
    if (p[0] != 0x7D) {
        tracePrintf("decompressUserBank: wrong magic7D=0x%02X\n", p[0]);
        return false;
    }
    const uint32_t compressed = read32(p + 12);
    const uint32_t uncompressed = read32(p + 8);
    if (compressed > textureContentsSize) {
        tracePrintf("decompressUserBank: compressedSize=%i too large\n", int(compressed));
        return false;
    }
    if (uncompressed > textureContentsSize) {
        tracePrintf("decompressUserBank: uncompressedSize=%i too large\n", int(uncompressed));
        return false;
    }
    // The recorded length is the image's own field: bound it by the area before reading.
    const uint32_t length = std::min<uint32_t>(image.textureBankSize, imageLayout::texturesSize);
    eCrc16 crc;
    crc.update(p, std::min<uint32_t>(length, 4));
    if (length > 4)
        crc.update("\0\0", std::min<uint32_t>(length - 4, 2));
    if (length > 6)
        crc.update(p + 6, length - 6);
    const uint16_t stored = uint16_t(p[4] << 8 | p[5]);
    if (crc.value != stored) {
        tracePrintf("decompressUserBank: wrong CRC (header=0x%04X, calculated=0x%04X)\n", stored, crc.value);
        return false;
    }
    if (p[1] != maxUserAssets) {
        tracePrintf("decompressUserBank: wrong numTextures=%i (expected eMAX_USER_ASSETS=%i)\n", p[1],
                    maxUserAssets);
        return false;
    }
    const uint16_t version = uint16_t(p[2] << 8 | p[3]);
    if (version != g_memoryMap.definitionVersion) {
        tracePrintf("decompressUserBank: wrong projectVersion=%i (expected %i)\n", version,
                    int(g_memoryMap.definitionVersion));
        return false;
    }
    for (int i = 0; i < maxUserAssets; i++) {
        const uint8_t* d = p + 16 + 12 * i;
        directory[i].typeOffset = read32(d);
        directory[i].w = uint16_t(d[4] << 8 | d[5]);
        directory[i].h = uint16_t(d[6] << 8 | d[7]);
        std::memcpy(directory[i].boundingRect, d + 8, 4);
    }
    uLongf inflated = textureContentsSize;
    uLong sourceLength = compressed;
    const int result = uncompress2(contents.data(), &inflated, p + textureBankHeaderSize, &sourceLength);
    // Z_BUF_ERROR with the buffer filled to its last byte is let through; the size and layout
    // checks below still decide on such a bank.
    if (result != Z_OK && !(result == Z_BUF_ERROR && inflated == textureContentsSize)) {
        tracePrintf("decompressUserBank: failed to uncompress zlib data (result=%i)\n", result);
        return false;
    }
    if (inflated != uncompressed) {
        tracePrintf("decompressUserBank: wrong zlib data size after uncompress (zlib reports %i, while "
                    "uncompressedSize=%i)\n",
                    int(inflated), int(uncompressed));
        return false;
    }
    size = int32_t(inflated);
    uint32_t pos = 0;
    for (int i = 0; i < maxUserAssets; i++) {
        // A name record is a length byte and that many bytes: a 3 at position 0 puts the next
        // record at 4. Past the end of the data the length counts as 0, so the walk reads nothing
        // beyond it.
        const uint8_t n = pos < inflated ? contents[pos] : 0;
        if (n > 30) {
            tracePrintf("decompressUserBank: wrong name#%i len=%i\n", i, n);
            return false;
        }
        const uint32_t take = std::min<uint32_t>(n, pos + 1 < inflated ? uint32_t(inflated) - pos - 1 : 0);
        names[i] = wxString::FromUTF8(reinterpret_cast<const char*>(contents.data() + pos + 1), take);
        pos += 1 + n;
    }
    // Each texture must begin exactly where the previous one ended, as slotByteSize takes sizes
    // from the distance between offsets. In an empty bank the names end at 30, every offset is 32
    // and so is the end.
    uint64_t expected = roundUp4(pos);
    for (int i = 0; i < maxUserAssets; i++) {
        const uint32_t offset = directory[i].typeOffset & 0xFFFFFF;
        const uint8_t code = uint8_t(directory[i].typeOffset >> 24);
        if (offset != expected) {
            tracePrintf("decompressUserBank: wrong texture#%i offset=%i (expected %i)\n", i, int(offset),
                        int(expected));
            return false;
        }
        if (!(code <= 3 || code == 7 || code == 16 || code == 17)) {
            tracePrintf("decompressUserBank: texture type %i not recognized\n", code);
            return false;
        }
        expected += textureByteSize(directory[i].w, directory[i].h, code);
    }
    if (expected != uncompressed) {
        tracePrintf("decompressUserBank: wrong end-of-bank (calculated=%i, header.uncompressedSize=%i)\n",
                    int(expected), int(uncompressed));
        return false;
    }
    return true;
}

void setEmulatorUserBankSink(eUserBankSink sink) { emulatorSink = sink; }

bool updateEmulatorUserBank(const eConfigImage& image)
{
    // No sink gives false, the same answer as a sink that returns false, so a caller cannot tell
    // the two apart.
    if (!emulatorSink)
        return false;
    const uint32_t length = std::min<uint32_t>(image.textureBankSize, imageLayout::texturesSize);
    return emulatorSink(image.bytes + imageLayout::texturesOffset, length);
}
