// The user texture bank's project side: storing a picture in a slot (converted to the slot's
// format), and the slots as PNG entries of project archives.
#include "model/memorymap/config_image.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/texture_bank.h"
#include "model/memorymap/texture_formats.h"
#include "foundation/string_functions.h"
#include "foundation/ui_utilities.h"

#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/imagpng.h>
#include <wx/defs.h>
#include <wx/zipstrm.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace {
// The same limit unpack enforces: a longer name record would make it refuse the whole bank.
constexpr uint32_t maxNameBytes = 30;
constexpr int maxEmbeddedWidth = 1024;
constexpr int maxEmbeddedHeight = 512;

// typeOffset holds the format in its top 8 bits and the byte position in contents in the low 24:
// 0x02000024 is format 2 at 36.
uint32_t offsetOf(const eTextureDescription& d) { return d.typeOffset & 0xFFFFFFu; }
uint8_t formatOf(const eTextureDescription& d) { return uint8_t(d.typeOffset >> 24); }

// Built with the byte length, as name records count UTF-8 bytes and not characters.
std::string utf8Of(const wxString& text)
{
    const wxScopedCharBuffer b = text.utf8_str();
    return std::string(b.data(), b.length());
}
} // namespace

// Walks the length bytes from the start, so the records before the slot must be intact. In an
// empty bank slot 3 is at 3; passing maxUserAssets gives the end of the names.
uint32_t eUserTextureBank::nameRecordOffset(int slot) const
{
    uint32_t at = 0;
    for (int s = 0; s < slot; s++)
        at += 1 + contents[at];
    return at;
}

// Turns oldLength bytes at the given position into room for newLength, moving all that follows and
// shifting the offsets of firstSlot and later slots by the difference. The new room is not filled,
// which is left to the caller; bytes freed at the end are zeroed.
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
    for (int s = std::max(firstSlot, 0); s < maxUserAssets; s++) {
        const uint32_t offset = uint32_t(int64_t(offsetOf(directory[s])) + int64_t(newLength) - int64_t(oldLength));
        directory[s].typeOffset = (directory[s].typeOffset & 0xFF000000u) | (offset & 0xFFFFFFu);
    }
}

// A slot's size is not stored: it is the distance to the next slot's offset, or to size for the
// last slot. This holds only while the textures lie in slot order without gaps.
uint32_t eUserTextureBank::slotByteSize(int slot) const
{
    if (slot < 0 || slot >= maxUserAssets)
        return 0;
    const uint32_t end = slot + 1 < maxUserAssets ? offsetOf(directory[slot + 1]) : uint32_t(std::max(size, 0));
    return end > offsetOf(directory[slot]) ? end - offsetOf(directory[slot]) : 0;
}

// Names and their padding do not count: a fresh bank has size 32 and first offset 32, so it uses
// 0.
uint32_t eUserTextureBank::textureBytesUsed() const
{
    const uint32_t used = uint32_t(std::max(size, 0));
    return used > offsetOf(directory[0]) ? used - offsetOf(directory[0]) : 0;
}

bool eUserTextureBank::isSlotEmpty(int slot) const
{
    return slot < 0 || slot >= maxUserAssets || directory[slot].w == 0 || directory[slot].h == 0;
}

bool eUserTextureBank::isCustomIcon(int slot) const
{
    return !isSlotEmpty(slot) && directory[slot].w == 64 && directory[slot].h == 64 &&
           formatOf(directory[slot]) == 2;
}

uint8_t eUserTextureBank::findTexture(const wxString& name, int firstId) const
{
    for (int slot = 0; slot < maxUserAssets; slot++)
        if (!isSlotEmpty(slot) && names[slot] == name)
            return uint8_t(firstId + slot);
    return 255;
}

// Changes the working bank only; storeTexture packs it too. The order matters: a new name shifts
// all textures, the padding step realigns them, and only then can the slot's own texture be
// resized and filled at its final offset.
void eUserTextureBank::putTexture(int slot, const wxImage* picture, const wxString& pathOrName, uint8_t format,
                                  int sourceChannel)
{
    if (slot < 0 || slot >= maxUserAssets)
        return;
    // A first use needs the empty layout; the image that reset packs into is a throwaway.
    if (size < 0)
        reset(*std::make_unique<eConfigImage>());
    // 1-2. The name record.
    // Paths from other systems separate with a backslash as well.
    const wxString name = truncateToUtf8Bytes(pathOrName.AfterLast('/').AfterLast('\\'), maxNameBytes);
    std::string bytes = utf8Of(name);
    if (bytes.size() > maxNameBytes)
        bytes.clear();
    const uint32_t record = nameRecordOffset(slot);
    // Shifts from slot 0 on, since every texture lies behind the names: naming slot 0 of an empty
    // bank "a.png" grows its record from 1 to 6 bytes and moves the offsets from 32 to 37.
    resizeRange(record, uint32_t(bytes.size()) + 1, uint32_t(contents[record]) + 1, 0);
    contents[record] = uint8_t(bytes.size());
    std::memcpy(contents.data() + record + 1, bytes.data(), bytes.size());
    // 3. Textures start on a multiple of 4 after the names.
    const uint32_t namesEnd = nameRecordOffset(maxUserAssets);
    const uint32_t aligned = (namesEnd + 3) & ~3u;
    const uint32_t first = offsetOf(directory[0]);
    // In that example the names end at 35, aligned is 36 and first is 37, so one padding byte is
    // dropped and the textures start at 36.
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
    // The slot's own start stays, so only later slots shift. The old length comes from the
    // offsets, as w and h of the new picture are not yet in the directory.
    resizeRange(offsetOf(directory[slot]), length, slotByteSize(slot), slot + 1);
    // 6-7.
    const uint32_t at = offsetOf(directory[slot]);
    if (hasPicture && uint64_t(at) + length <= contents.size())
        convertImageToTexture(contents.data() + at, length, directory[slot].boundingRect, *picture, format,
                              sourceChannel);
    directory[slot].w = uint16_t(w);
    directory[slot].h = uint16_t(h);
    directory[slot].typeOffset = uint32_t(format) << 24 | (at & 0xFFFFFFu);
    names[slot] = name;
}

bool eUserTextureBank::storeTexture(eConfigImage& image, int slot, const wxImage* picture, const wxString& pathOrName,
                                    uint8_t format, int sourceChannel)
{
    // Done before the copy, so that a failed store falls back to an empty bank and not to a size
    // of -1.
    if (size < 0)
        reset(image);
    // The bank as it was, taken back when the new one does not fit.
    const eUserTextureBank before = *this;
    putTexture(slot, picture, pathOrName, format, sourceChannel);
    if (pack(image))
        return true;
    *this = before;
    return false;
}

wxImage eUserTextureBank::slotImage(int slot) const
{
    if (isSlotEmpty(slot))
        return wxImage();
    const uint32_t at = offsetOf(directory[slot]);
    // Counts up to the buffer's end, not the slot's; an offset past the end gives 0 bytes and a
    // pointer clamped to the end.
    const uint32_t available = at < contents.size() ? uint32_t(contents.size()) - at : 0;
    return decodeTexture(contents.data() + std::min<size_t>(at, contents.size()), available, directory[slot].w,
                         directory[slot].h, formatOf(directory[slot]));
}

bool eUserTextureBank::writeUserBankImages(wxZipOutputStream& archive) const
{
    for (int id = firstUserTextureId; id < firstUserTextureId + maxUserAssets; id++) {
        const int slot = id - firstUserTextureId;
        if (isSlotEmpty(slot))
            continue;
        const wxImage picture = slotImage(slot);
        // parseEntryName takes this name apart again: slot 2 is written as 12, then its format
        // tag, then its name.
        wxString entry = wxString::Format("%i_%s_", id, textureFormatTag(formatOf(directory[slot]))) + names[slot];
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

namespace {
// "<id>_<format tag>_<name>": false for a name that names no user slot or no known format.
bool parseEntryName(const wxString& entryName, long& id, uint8_t& format, wxString& slotName)
{
    // Only the first two bars separate, so a slot name may hold more of them.
    const size_t firstBar = entryName.find('_');
    const size_t secondBar = firstBar == wxString::npos ? wxString::npos : entryName.find('_', firstBar + 1);
    if (secondBar == wxString::npos)
        return false;
    const wxString idText = entryName.Left(firstBar);
    const wxString tag = entryName.Mid(firstBar + 1, secondBar - firstBar - 1);
    slotName = entryName.Mid(secondBar + 1);
    // Undoes the ending writeUserBankImages adds to names without .png: a.bmp was written as
    // a.bmp.png and becomes a.bmp again.
    if (endsWithNoCase(slotName, ".bmp.png") || endsWithNoCase(slotName, ".jpg.png"))
        slotName.RemoveLast(4);
    format = textureFormatFromTag(tag);
    if (format == 255)
        return false;
    // Ids 10 .. 39 stand for slots 0 .. 29. format and slotName are already set when this fails,
    // so they count only after a true.
    return !idText.empty() && idText.ToLong(&id) && id >= firstUserTextureId && id < firstUserTextureId + maxUserAssets;
}
} // namespace

bool eUserTextureBank::takesProjectEntry(const wxString& entryName)
{
    long id = 0;
    uint8_t format = 0;
    wxString slotName;
    return parseEntryName(entryName, id, format, slotName);
}

bool eUserTextureBank::embedProjectImage(const wxString& entryName, const wxImage& picture)
{
    long id = 0;
    uint8_t format = 0;
    wxString slotName;
    // An entry not meant for a slot, like a picture that is not valid below, is skipped without a
    // message and counts as success.
    if (!parseEntryName(entryName, id, format, slotName))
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
    // putTexture returns no result, so the space is checked ahead of it.
    if (needed > userBankTextureSpace) {
        showMessageBox(wxString::Format("Embedded image %s is too big to fit into the bank.", entryName),
                       wxOK | wxICON_WARNING);
        return false;
    }
    putTexture(slot, &picture, slotName, format, 0);
    return true;
}
