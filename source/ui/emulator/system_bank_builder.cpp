/*
 * Packs pictures and fonts one after another into a data buffer, with one descriptor for each
 * accepted entry, then compresses the buffer and prints both as C++ source. The add methods share
 * descriptors, data and used: used is the offset of the next entry, and a descriptor's place in
 * the list becomes its texture id, counted from 0x80. compress has to run after the last add and
 * before headerText or sourceText, since both texts state the compressed size.
 * generateSystemBankSources keeps to that order and starts with a new builder.
 */
#include "ui/emulator/system_bank_builder.h"

#include "model/memorymap/memory_map.h"
#include "model/memorymap/source_names.h"
#include "model/memorymap/texture_bank.h"
#include "model/memorymap/texture_formats.h"
#include "foundation/generated_file.h"
#include "foundation/text_export.h"
#include "foundation/trace.h"
#include "foundation/ui_utilities.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>

#include <zlib.h>

#include <algorithm>
#include <memory>

namespace {
// Pictures past these are not loaded (the largest shipped one is far below): a small file
// may declare a huge image.
constexpr wxFileOffset maxPictureFileSize = 16 << 20;
// A picture of 4096 by 4096 already takes 48 MB in wxImage at three bytes a pixel, which is why
// the sides are read from the header before the picture is decoded.
constexpr uint32_t maxPictureSide = 4096;

// False when a PNG or BMP header declares a side past maxPictureSide.
bool declaredSizeFits(const wxString& path)
{
    wxFFile file(path, "rb");
    // 26 bytes reach the end of both layouts: the PNG sides lie at 16 and 20 (big-endian), the BMP
    // sides at 18 and 22 (little-endian).
    uint8_t h[26] = {};
    if (!file.IsOpened() || file.Read(h, sizeof h) != sizeof h)
        return true;  // too short to hold one: the loader refuses it
    auto be = [&](int at) { return uint32_t(h[at]) << 24 | uint32_t(h[at + 1]) << 16 | uint32_t(h[at + 2]) << 8 | h[at + 3]; };
    auto le = [&](int at) { return uint32_t(h[at]) | uint32_t(h[at + 1]) << 8 | uint32_t(h[at + 2]) << 16 | uint32_t(h[at + 3]) << 24; };
    if (h[0] == 0x89 && h[1] == 'P' && h[2] == 'N' && h[3] == 'G')
        return be(16) <= maxPictureSide && be(20) <= maxPictureSide;
    if (h[0] == 'B' && h[1] == 'M') {
        const int32_t w = int32_t(le(18)), ht = int32_t(le(22));
        // A BMP stored from the top row down has a negative height, so both signs are allowed.
        // Comparing with both limits avoids negating the smallest int32_t, which would overflow.
        return w >= -int32_t(maxPictureSide) && w <= int32_t(maxPictureSide) && ht >= -int32_t(maxPictureSide) &&
               ht <= int32_t(maxPictureSide);
    }
    return true;
}

struct eFixedTexture {
    const char* file;
    uint8_t format;
    int channel;
};
// The order is part of the output: these 20 entries take ids 0x80 + 0 to 0x80 + 19, the two fonts
// follow as 20 and 21, and fixedAfterFonts takes 22 to 42. Inserting or moving a row renumbers
// everything behind it.
const eFixedTexture fixedTextures[] = {
    {"rpmBarStencil.png", 2, 0}, {"rpmBarFrame.png", 2, 0}, {"rpmBarFrame2.png", 2, 0}, {"rpmBarFrame3.png", 2, 0},
    {"triangleUp.png", 2, 0},    {"triangleDown.png", 2, 0}, {"tire.png", 2, 0},        {"axles.png", 17, 0},
    {"overlay.png", 17, 1},      {"gaugeClassic.png", 2, 0}, {"big_r.png", 2, 0},       {"big_n.png", 2, 0},
    {"big_1.png", 2, 0},         {"big_2.png", 2, 0},        {"big_3.png", 2, 0},       {"big_4.png", 2, 0},
    {"big_5.png", 2, 0},         {"big_6.png", 2, 0},        {"big_7.png", 2, 0},       {"big_8.png", 2, 0},
};
const eFixedTexture fixedAfterFonts[] = {
    {"rpmBarGradient.png", 7, 0},    {"barGradient.png", 7, 0},       {"lineV1.png", 3, 0},
    {"bubles.png", 7, 0},            {"theme1Bkg2.png", 2, 0},        {"track.png", 3, 0},
    {"logoWatermark.png", 17, 0},    {"lineH1.png", 3, 0},            {"barGradientH.png", 7, 0},
    {"barGradient_top.png", 7, 0},   {"barGradientH_top.png", 7, 0},  {"meter2.png", 17, 0},
    {"pointer2.png", 3, 0},          {"trackBkg4bits_v2.png", 2, 0},  {"trackBkgRed.png", 7, 0},
    {"checkerFlag4bit.png", 2, 0},   {"gradient.png", 3, 0},          {"lineGradient.png", 3, 0},
    {"lineGradientTwoSided.png", 3, 0}, {"lineGradientV.png", 3, 0}, {"lineGradientTwoSidedV.png", 3, 0},
};

wxString pictureFolder(const wxString& resources, const wxString& group)
{
    return resources + "/Bitmaps/Dashboard/" + group + "/";
}

// The whole picture as content box, cut to what a byte holds: 136 by 251 gives {0, 0, 136, 251},
// while a width of 300 gives 255.
void setRect(eSystemTextureDescriptor& d)
{
    d.boundingRect[0] = d.boundingRect[1] = 0;
    d.boundingRect[2] = uint8_t(std::min<int>(d.width, 255));
    d.boundingRect[3] = uint8_t(std::min<int>(d.height, 255));
}
} // namespace

eSystemTextureBankBuilder::eSystemTextureBankBuilder() = default;

bool eSystemTextureBankBuilder::roomForDescriptor(const wxString& fileName)
{
    // With 128 entries the last id is 0x80 + 127 = 0xFF, the largest that fits the uint8_t
    // getTextureDescriptor takes.
    if (int(descriptors.size()) < systemBankMaxDescriptors)
        return true;
    reportWarning("System texture bank: more than %i textures, '%s' left out", systemBankMaxDescriptors,
                  static_cast<const char*>(fileName.utf8_str()));
    return false;
}

// A picture that is missing or can't be loaded still gets a descriptor, with width and height 0,
// so the entries behind it keep their ids. Only a full table or a full data area leaves an entry
// out.
void eSystemTextureBankBuilder::addSystemTexture(const wxString& resources, const wxString& group,
                                                 const wxString& fileName, uint8_t format, int sourceChannel)
{
    if (!roomForDescriptor(fileName))
        return;
    const wxString path = pictureFolder(resources, group) + fileName;
    wxImage picture;
    {
        // Silences wxWidgets' own load messages until the end of this block; a failed load shows
        // up below as a picture that isn't IsOk.
        wxLogNull quiet;
        if (wxFileName::FileExists(path) && wxFileName::GetSize(path) <= maxPictureFileSize && declaredSizeFits(path))
            picture.LoadFile(path);
    }
    eSystemTextureDescriptor d;
    d.name = fileName;
    d.group = group;
    d.offset = used;
    d.format = format;
    if (picture.IsOk() && picture.GetWidth() <= 0xFFFF && picture.GetHeight() <= 0xFFFF) {
        d.width = uint16_t(picture.GetWidth());
        d.height = uint16_t(picture.GetHeight());
    }
    setRect(d);
    const uint32_t size = textureByteSize(d.width, d.height, format);
    // Added in 64 bits, so a large size can't wrap past the limit. The return comes before used
    // changes, and a smaller entry may still fit afterwards.
    if (uint64_t(used) + size > systemBankDataSize) {
        reportWarning("System texture bank: '%s' runs past the %u-byte data area, left out",
                      static_cast<const char*>(fileName.utf8_str()), unsigned(systemBankDataSize));
        return;
    }
    used += size;
    // Two limits apply: the firmware's capacity is 0xA3400 = 668672 bytes (653 kB), the buffer
    // holds 1048576. Between them the entry is listed and counted but its pixels aren't converted,
    // so sourceText can still tell by how much the bank overflows.
    if (used > systemBankCapacity) {
        showMessageBox(wxString::Format("Texture bank overflow: Max: %.1f kB.", systemBankCapacity / 1024.0),
                       wxOK | wxICON_ERROR);
    } else if (picture.IsOk() && d.width && d.height) {
        eTextureRect rect;
        convertImageToTexture(data.data() + d.offset, size, rect, picture, format, sourceChannel);
        // Replaces the whole-picture box from setRect with the one the conversion found.
        std::copy(rect, rect + 4, d.boundingRect);
    }
    descriptors.push_back(d);
}

// Width and height come from the caller and aren't read from the file. An unreadable font keeps
// its descriptor but takes no bytes; group is only recorded, as fonts lie in a folder of their
// own.
void eSystemTextureBankBuilder::addSystemFont(const wxString& resources, const wxString& group,
                                              const wxString& fileName, uint16_t width, uint16_t height,
                                              uint8_t format)
{
    (void)group;
    if (!roomForDescriptor(fileName))
        return;
    const wxString path = resources + "/Bitmaps/fonts/" + fileName;
    std::vector<uint8_t> bytes;
    if (wxFileName::FileExists(path)) {
        const wxULongLong size = wxFileName::GetSize(path);
        if (size > systemFontMaxFileSize) {
            reportWarning("System texture bank: font '%s' holds more than %u bytes, left out",
                          static_cast<const char*>(fileName.utf8_str()), unsigned(systemFontMaxFileSize));
            return;
        }
        wxFFile file(path, "rb");
        bytes.resize(size_t(size.GetValue()));
        // A short read counts as no font at all, so half a bitmap never gets into the bank.
        if (!file.IsOpened() || file.Read(bytes.data(), bytes.size()) != bytes.size())
            bytes.clear();
    }
    const size_t bitmap = bytes.size() > systemFontMetricsSize ? bytes.size() - systemFontMetricsSize : 0;
    // Keeps the next offset even when this one is: a bitmap of 1001 bytes takes 1002, and the
    // extra byte keeps the buffer's initial zero.
    const uint32_t grown = uint32_t((bitmap + 1) / 2 * 2);
    if (uint64_t(used) + grown > systemBankDataSize) {
        reportWarning("System texture bank: font '%s' runs past the %u-byte data area, left out",
                      static_cast<const char*>(fileName.utf8_str()), unsigned(systemBankDataSize));
        return;
    }
    eSystemTextureDescriptor d;
    d.name = fileName;
    d.group = group;
    d.offset = used;
    d.format = format;
    d.width = width;
    d.height = height;
    setRect(d);
    if (bitmap)
        std::copy(bytes.begin() + systemFontMetricsSize, bytes.end(), data.begin() + used);
    used += grown;
    descriptors.push_back(d);
}

// Only appends, so a second call on the same builder would list everything twice.
void eSystemTextureBankBuilder::addAll(const wxString& resources)
{
    for (const eFixedTexture& t : fixedTextures)
        addSystemTexture(resources, "system", t.file, t.format, t.channel);
    addSystemFont(resources, "system", "Roboto190.raw", 136, 251, 17);
    addSystemFont(resources, "system", "Roboto150.raw", 108, 198, 17);
    for (const eFixedTexture& t : fixedAfterFonts)
        addSystemTexture(resources, "system", t.file, t.format, t.channel);
    // With all 43 fixed entries in place, the first of these gets place 43. The built-in texture
    // and icon tables of the emulator are cut from the bank at such places, textures first and
    // icons right after.
    for (int32_t i = 0; i < g_memoryMap.textures.getCount(); i++)
        addSystemTexture(resources, "textures", g_memoryMap.textures[i].name, g_memoryMap.textures[i].format,
                         g_memoryMap.textures[i].sourceChannel);
    for (int32_t i = 0; i < g_memoryMap.icons.getCount(); i++)
        addSystemTexture(resources, "icons", g_memoryMap.icons[i].name, g_memoryMap.icons[i].format,
                         g_memoryMap.icons[i].sourceChannel);
}

void eSystemTextureBankBuilder::compress()
{
    compressed.assign(systemBankDataSize, 0);
    uLongf length = systemBankDataSize;
    // length goes in as the room available and comes back as the bytes written. On failure it is
    // set to 0, which leaves compressed empty.
    if (compress2(compressed.data(), &length, data.data(), std::min(used, systemBankDataSize), 9) != Z_OK) {
        reportWarning("System texture bank: the compressed bank does not fit into %u bytes",
                      unsigned(systemBankDataSize));
        length = 0;
    }
    // Rounded up to a multiple of four: 15130 bytes become 15132. The padding does no harm, since
    // a zlib stream marks its own end.
    compressed.resize(std::min<size_t>((length + 3) / 4 * 4, systemBankDataSize));
}

wxString eSystemTextureBankBuilder::headerText() const
{
    const int n = int(descriptors.size());
    // The generated header includes nothing itself, so whoever uses it must include the descriptor
    // type first, as sourceText does with dashboard_data.h.
    wxString t = "#ifndef __dashboardSystemBank_h__\n#define __dashboardSystemBank_h__\n#pragma once\n\n";
    t += "struct eSystemTextureID\n{\n\tenum\n\t{\n";
    for (int i = 0; i < n; i++)
        t += wxString::Format("\t\t%s = 0x80 + %i,\n", makeCIdentifier(descriptors[size_t(i)].name), i);
    // META_END is one past the last id, so subtracting an earlier id from it gives a count.
    t += wxString::Format("\t\tMETA_END = 0x80 + %i\n", n);
    t += "\t};\n};\n\n";
    t += wxString::Format("extern \"C\" const eTextureDescription g_systemTexturesDescriptors[%i];\n", n);
    t += wxString::Format("extern \"C\" const uint8_t g_systemTexturesZlibData[%i];\n", int(compressed.size()));
    t += "\n#endif\n";
    return t;
}

wxString eSystemTextureBankBuilder::sourceText() const
{
    const int n = int(descriptors.size());
    wxString t = "#include \"stdafx.h\"\n#ifdef _MSC_VER\n#include \"Application/Shared/dashboard_data.h\"\n"
                 "#include \"../Generated/dashboardSystemBank.h\"\n#else\n#include \"Shared/dashboard_data.h\"\n"
                 "#include \"Generated/dashboardSystemBank.h\"\n#endif\n\n\n";
    t += "// Statistics:\n";
    t += wxString::Format("//    %i textures\n", n);
    t += wxString::Format("//    %i B compressed\n", int(compressed.size()));
    t += wxString::Format("//    %i B uncompressed\n", int(used));
    if (used > systemBankCapacity)
        reportWarning("System textures overflow: Max %i kB, Overflow by %i bytes", int(systemBankCapacity / 1024),
                      int(used - systemBankCapacity));
    // Subtracted as int so that an overflow shows as a negative number: 700000 bytes used print as
    // -31328.
    t += wxString::Format("//    %i B free uncompressed space\n\n\n", int(systemBankCapacity) - int(used));
    t += wxString::Format("const eTextureDescription g_systemTexturesDescriptors[%i] = {\n", n);
    for (int i = 0; i < n; i++) {
        const eSystemTextureDescriptor& d = descriptors[size_t(i)];
        // The format goes into the top byte and the offset stays relative to the bank; the
        // firmware's compiler adds the start address. Format 17 at offset 256 prints as (0x11 <<
        // 24) | (0x000100 + eRAMG_SYSTEM_TEXTURES_START).
        t += wxString::Format("\t{/*type_offset:*/(0x%02X << 24) | (0x%06X + eRAMG_SYSTEM_TEXTURES_START), /*w:*/%3i, "
                              "/*h:*/%3i, /*boundingRect.x,y,w,h: */{%3i,%3i,%3i,%3i}}%s  /* %s */\n",
                              unsigned(d.format), unsigned(d.offset), int(d.width), int(d.height),
                              int(d.boundingRect[0]), int(d.boundingRect[1]), int(d.boundingRect[2]),
                              int(d.boundingRect[3]), i + 1 < n ? "," : " ", makeCIdentifier(d.name));
    }
    t += "};\n\n\n\n";
    appendBytesAsCArray(t, "g_systemTexturesZlibData", compressed.data(), uint32_t(compressed.size()));
    return t;
}

// The folder must end in a slash, because the file name is appended as it is.
bool eSystemTextureBankBuilder::writeSystemBankHeader(const wxString& folder) const
{
    return writeGeneratedFile(folder + "dashboardSystemBank.h", headerText().utf8_string());
}

bool eSystemTextureBankBuilder::writeSystemBankSource(const wxString& folder) const
{
    return writeGeneratedFile(folder + "dashboardSystemBank.cpp", sourceText().utf8_string());
}

bool generateSystemBankSources(const wxString& resources, const wxString& developerFolder)
{
    auto builder = std::make_unique<eSystemTextureBankBuilder>();
    builder->addAll(resources);
    builder->compress();
    const wxString folder = developerFolder + "/Source/Dashboard/Generated/";
    wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    // Both results are taken before they are combined, so the source is written even when the
    // header fails.
    const bool header = builder->writeSystemBankHeader(folder);
    const bool source = builder->writeSystemBankSource(folder);
    return header && source;
}
