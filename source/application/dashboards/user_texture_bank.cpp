#include "application/dashboards/user_texture_bank.h"

#include "application/memorymap/memory_map.h"
#include "core/crc16.h"
#include "foundation/string_functions.h"
#include "foundation/trace.h"
#include "foundation/ui_utilities.h"

#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/imagpng.h>
#include <wx/msgdlg.h>
#include <wx/zipstrm.h>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>

eUserTextureBank g_userTextureBank;

namespace {
using namespace imageLayout;
constexpr uint32_t maxNameBytes = 30;
constexpr int maxEmbeddedWidth = 1024;
constexpr int maxEmbeddedHeight = 512;

void put16(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}
void put32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}
uint32_t get16(const uint8_t* p) { return uint32_t(p[0]) << 8 | p[1]; }
uint32_t get32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

bool knownBankFormat(uint8_t code)
{
    return code == 0 || code == 1 || code == 2 || code == 3 || code == 7 || code == 16 || code == 17;
}

std::string utf8Of(const wxString& text)
{
    const wxScopedCharBuffer b = text.utf8_str();
    return std::string(b.data(), b.length());
}
} // namespace

eUserTextureBank::eUserTextureBank() : contents(userBankContentsSize, 0) {}

uint32_t eUserTextureBank::nameRecordOffset(int slot) const
{
    uint32_t at = 0;
    for (int s = 0; s < slot; s++)
        at += 1 + contents[at];
    return at;
}

uint32_t eUserTextureBank::namesBlockLength() const { return nameRecordOffset(eMAX_USER_ASSETS); }

void eUserTextureBank::reset(eConfigImage& image)
{
    std::fill(contents.begin(), contents.end(), uint8_t(0));
    for (int s = 0; s < eMAX_USER_ASSETS; s++) {
        names[s].clear();
        directory[s].type_offset = 32;
        directory[s].w = 0;
        directory[s].h = 0;
    }
    size = 32;
    pack(image);
}

void eUserTextureBank::resizeRange(uint32_t at, uint32_t newLength, uint32_t oldLength, int firstSlot)
{
    const uint32_t used = uint32_t(std::max(size, 0));
    const uint32_t tail = used > at + oldLength ? used - (at + oldLength) : 0;
    // Callers check the space first; the buffer's end is the last guard.
    if (uint64_t(at) + newLength + tail > contents.size())
        return;
    std::memmove(contents.data() + at + newLength, contents.data() + at + oldLength, tail);
    if (newLength < oldLength)
        std::memset(contents.data() + at + newLength + tail, 0, oldLength - newLength);
    size = int32_t(int64_t(size) + int64_t(newLength) - int64_t(oldLength));
    for (int s = std::max(firstSlot, 0); s < eMAX_USER_ASSETS; s++) {
        const uint32_t offset = uint32_t(int64_t(directory[s].offset()) + int64_t(newLength) - int64_t(oldLength));
        directory[s].type_offset = (directory[s].type_offset & 0xFF000000u) | (offset & 0xFFFFFFu);
    }
}

uint32_t eUserTextureBank::slotByteSize(int slot) const
{
    if (slot < 0 || slot >= eMAX_USER_ASSETS)
        return 0;
    const uint32_t end = slot + 1 < eMAX_USER_ASSETS ? directory[slot + 1].offset() : uint32_t(std::max(size, 0));
    return end > directory[slot].offset() ? end - directory[slot].offset() : 0;
}

uint32_t eUserTextureBank::textureBytesUsed() const
{
    const uint32_t used = uint32_t(std::max(size, 0));
    return used > directory[0].offset() ? used - directory[0].offset() : 0;
}

bool eUserTextureBank::isSlotEmpty(int slot) const
{
    return slot < 0 || slot >= eMAX_USER_ASSETS || directory[slot].w == 0 || directory[slot].h == 0;
}

bool eUserTextureBank::isCustomIcon(int slot) const
{
    return !isSlotEmpty(slot) && directory[slot].w == 64 && directory[slot].h == 64 &&
           directory[slot].format() == textureL4;
}

uint8_t eUserTextureBank::findTexture(const wxString& textureName, uint8_t firstId) const
{
    for (int s = 0; s < eMAX_USER_ASSETS; s++)
        if (!isSlotEmpty(s) && names[s] == textureName)
            return uint8_t(firstId + s);
    return 255;
}

void eUserTextureBank::putTexture(int slot, const wxImage* picture, const wxString& pathOrName, uint8_t format,
                                  int sourceChannel)
{
    if (slot < 0 || slot >= eMAX_USER_ASSETS)
        return;
    if (size < 0)
        reset(*std::make_unique<eConfigImage>());
    // 1-2. The name record.
    const wxString name = truncateToUtf8Bytes(wxFileName(pathOrName).GetFullName(), maxNameBytes);
    std::string bytes = utf8Of(name);
    if (bytes.size() > maxNameBytes)
        bytes.clear();
    const uint32_t record = nameRecordOffset(slot);
    resizeRange(record, uint32_t(bytes.size()) + 1, uint32_t(contents[record]) + 1, 0);
    contents[record] = uint8_t(bytes.size());
    std::memcpy(contents.data() + record + 1, bytes.data(), bytes.size());
    // 3. Textures start on a multiple of 4 after the names.
    const uint32_t namesEnd = namesBlockLength();
    const uint32_t aligned = (namesEnd + 3) & ~3u;
    const uint32_t first = directory[0].offset();
    if (first != aligned) {
        if (aligned > first)
            resizeRange(first, aligned - first, 0, 0);
        else
            resizeRange(aligned, 0, first - aligned, 0);
    }
    // 4-5. The texture area.
    const bool hasPicture = picture && picture->IsOk();
    const uint32_t w = hasPicture ? uint32_t(picture->GetWidth()) : 0;
    const uint32_t h = hasPicture ? uint32_t(picture->GetHeight()) : 0;
    const uint32_t length = textureByteSize(w, h, format);
    resizeRange(directory[slot].offset(), length, slotByteSize(slot), slot + 1);
    // 6-7.
    const uint32_t at = directory[slot].offset();
    if (hasPicture && uint64_t(at) + length <= contents.size())
        convertImageToTexture(contents.data() + at, length, directory[slot].boundingRect, *picture, format,
                              sourceChannel);
    directory[slot].w = uint16_t(w);
    directory[slot].h = uint16_t(h);
    directory[slot].type_offset = uint32_t(format) << 24 | (at & 0xFFFFFFu);
    names[slot] = name;
}

void eUserTextureBank::pack(eConfigImage& image) const
{
    uint8_t* p = image.bytes + texturesOffset;
    std::memset(p, 0, userBankHeaderSize);
    p[0] = 0x7D;
    p[1] = eMAX_USER_ASSETS;
    put16(p + 2, g_memoryMap.definitionVersion);
    const uint32_t used = uint32_t(std::clamp<int32_t>(size, 0, int32_t(userBankContentsSize)));
    put32(p + 8, used);
    for (int s = 0; s < eMAX_USER_ASSETS; s++) {
        uint8_t* d = p + 16 + 12 * s;
        put32(d, directory[s].type_offset);
        put16(d + 4, directory[s].w);
        put16(d + 6, directory[s].h);
        d[8] = directory[s].boundingRect.x;
        d[9] = directory[s].boundingRect.y;
        d[10] = directory[s].boundingRect.w;
        d[11] = directory[s].boundingRect.h;
    }
    uLongf streamLength = userBankContentsSize;
    if (compress2(p + userBankHeaderSize, &streamLength, contents.data(), used, 9) != Z_OK) {
        // Does not fit the area: an empty stream, which unpacking refuses.
        tracePrintf("packUserBank: compressed bank does not fit\n");
        streamLength = 0;
    }
    const uint32_t compressed = (uint32_t(streamLength) + 3) & ~3u;
    std::memset(p + userBankHeaderSize + streamLength, 0, compressed - streamLength);
    put32(p + 12, compressed);
    put16(p + 4, calculateCrc16(p, userBankHeaderSize + compressed));
    image.textureBankSize = userBankHeaderSize + compressed;
}

bool eUserTextureBank::decompressUserBank(eConfigImage& image)
{
    uint8_t* p = image.bytes + texturesOffset;
    if (p[0] != 0x7D) {
        tracePrintf("decompressUserBank: wrong magic7D=0x%02X\n", p[0]);
        return false;
    }
    const uint32_t compressed = get32(p + 12);
    const uint32_t uncompressed = get32(p + 8);
    if (compressed > userBankContentsSize) {
        tracePrintf("decompressUserBank: compressedSize=%i too large\n", int(compressed));
        return false;
    }
    if (uncompressed > userBankContentsSize) {
        tracePrintf("decompressUserBank: uncompressedSize=%i too large\n", int(uncompressed));
        return false;
    }
    const uint32_t stored = get16(p + 4);
    const uint32_t recorded = std::min<uint32_t>(image.textureBankSize, texturesSize);
    const uint8_t keep[2] = {p[4], p[5]};
    p[4] = p[5] = 0;
    const uint32_t calculated = calculateCrc16(p, recorded);
    p[4] = keep[0];
    p[5] = keep[1];
    if (stored != calculated) {
        tracePrintf("decompressUserBank: wrong CRC (header=0x%04X, calculated=0x%04X)\n", stored, calculated);
        return false;
    }
    if (p[1] != eMAX_USER_ASSETS) {
        tracePrintf("decompressUserBank: wrong numTextures=%i (expected eMAX_USER_ASSETS=%i)\n", p[1],
                    eMAX_USER_ASSETS);
        return false;
    }
    if (get16(p + 2) != g_memoryMap.definitionVersion) {
        tracePrintf("decompressUserBank: wrong projectVersion=%i (expected %i)\n", int(get16(p + 2)),
                    int(g_memoryMap.definitionVersion));
        return false;
    }
    for (int s = 0; s < eMAX_USER_ASSETS; s++) {
        const uint8_t* d = p + 16 + 12 * s;
        directory[s].type_offset = get32(d);
        directory[s].w = uint16_t(get16(d + 4));
        directory[s].h = uint16_t(get16(d + 6));
        directory[s].boundingRect = {d[8], d[9], d[10], d[11]};
    }
    uLongf inflated = userBankContentsSize;
    uLong consumed = compressed;
    const int result = uncompress2(contents.data(), &inflated, p + userBankHeaderSize, &consumed);
    if (result != Z_OK) {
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
    uint32_t at = 0;
    for (int s = 0; s < eMAX_USER_ASSETS; s++) {
        const uint32_t length = at < inflated ? contents[at] : 0;
        if (length > maxNameBytes) {
            tracePrintf("decompressUserBank: wrong name#%i len=%i\n", s, int(length));
            return false;
        }
        names[s] = at + 1 + length <= inflated
                       ? stringFromUtf8(reinterpret_cast<const char*>(contents.data() + at + 1), length)
                       : wxString();
        at += 1 + length;
    }
    uint64_t expected = (at + 3) & ~3u;
    for (int s = 0; s < eMAX_USER_ASSETS; s++) {
        if (directory[s].offset() != expected) {
            tracePrintf("decompressUserBank: wrong texture#%i offset=%i (expected %i)\n", s,
                        int(directory[s].offset()), int(expected));
            return false;
        }
        if (!knownBankFormat(directory[s].format())) {
            tracePrintf("decompressUserBank: texture type %i not recognized\n", directory[s].format());
            return false;
        }
        expected += textureByteSize(directory[s].w, directory[s].h, directory[s].format());
    }
    if (expected != uncompressed) {
        tracePrintf("decompressUserBank: wrong end-of-bank (calculated=%i, header.uncompressedSize=%i)\n",
                    int(expected), int(uncompressed));
        return false;
    }
    return true;
}

// The display emulation is not built yet.
void eUserTextureBank::updateEmulatorUserBank(const eConfigImage&) const {}

wxImage eUserTextureBank::slotImage(int slot) const
{
    if (isSlotEmpty(slot))
        return wxImage();
    const uint32_t at = directory[slot].offset();
    const uint32_t available = at < contents.size() ? uint32_t(contents.size()) - at : 0;
    return decodeTexture(contents.data() + std::min<size_t>(at, contents.size()), available, directory[slot].w,
                         directory[slot].h, directory[slot].format());
}

bool eUserTextureBank::writeUserBankImages(wxZipOutputStream& archive) const
{
    for (int id = firstUserTextureId; id < firstUserTextureId + eMAX_USER_ASSETS; id++) {
        const int slot = id - firstUserTextureId;
        if (isSlotEmpty(slot))
            continue;
        const wxImage picture = slotImage(slot);
        wxString entry = wxString::Format("%i_%s_", id, textureFormatTag(directory[slot].format())) + names[slot];
        if (!endsWithNoCase(names[slot], ".png"))
            entry += ".png";
        if (!archive.PutNextEntry(entry, wxDateTime::Now()))
            return false;
        wxPNGHandler png;
        wxImage copy = picture;
        if (!png.SaveFile(&copy, archive, false) || !archive.IsOk())
            return false;
    }
    return true;
}

bool eUserTextureBank::embedProjectImage(const wxString& entryName, const wxImage& picture)
{
    const size_t firstBar = entryName.find('_');
    const size_t secondBar = firstBar == wxString::npos ? wxString::npos : entryName.find('_', firstBar + 1);
    if (secondBar == wxString::npos)
        return true;
    const wxString idText = entryName.Left(firstBar);
    const wxString tag = entryName.Mid(firstBar + 1, secondBar - firstBar - 1);
    wxString slotName = entryName.Mid(secondBar + 1);
    if (endsWithNoCase(slotName, ".bmp.png") || endsWithNoCase(slotName, ".jpg.png"))
        slotName.RemoveLast(4);
    const uint8_t format = textureFormatFromTag(tag);
    if (format == 255)
        return true;
    long id = 0;
    if (idText.empty() || !idText.ToLong(&id) || id < firstUserTextureId ||
        id >= firstUserTextureId + eMAX_USER_ASSETS)
        return true;
    if (!picture.IsOk())
        return true;
    if (picture.GetWidth() > maxEmbeddedWidth || picture.GetHeight() > maxEmbeddedHeight) {
        showMessageBox(wxString::Format("Dimensions of the embedded image %s (%i x %i) are too large. Max %i x %i.",
                                        entryName, picture.GetWidth(), picture.GetHeight(), maxEmbeddedWidth,
                                        maxEmbeddedHeight),
                       wxOK | wxICON_WARNING);
        return false;
    }
    const int slot = int(id) - firstUserTextureId;
    if (size < 0)
        reset(*std::make_unique<eConfigImage>());
    const uint64_t needed = uint64_t(textureBytesUsed()) +
                            textureByteSize(uint32_t(picture.GetWidth()), uint32_t(picture.GetHeight()), format);
    if (needed > userBankTextureSpace) {
        showMessageBox(wxString::Format("Embedded image %s is too big to fit into the bank.", entryName),
                       wxOK | wxICON_WARNING);
        return false;
    }
    putTexture(slot, &picture, slotName, format, 0);
    return true;
}
