// The project file as a container: "EE" (an enciphered ZIP archive), "PK" (a ZIP archive) or
// a bare project document; loading fills a project document, saving writes the working image.
#include "model/memorymap/texture_bank.h"
#include "model/memorymap/memory_map.h"
#include "model/projectfiles/project_xml_document.h"
#include "core/launch_browser.h"
#include "foundation/atomic_file.h"
#include "foundation/blowfish_streams.h"
#include "foundation/build_settings.h"
#include "foundation/guarded_xml.h"
#include "foundation/ui_utilities.h"
#include "foundation/xml_helpers.h"

#include <wx/datetime.h>
#include <wx/imagpng.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/defs.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {
constexpr uint16_t zipKind = 0x4B50;
const wxString projectEntryName = "project.KESTREL";
// What one entry may inflate to, and the largest picture decoded: beyond, the entry is
// treated as damaged rather than allowed to exhaust memory.
constexpr size_t maxEntryBytes = size_t(64) << 20;
// The whole archive is held while it is read: its directory is compared with its entries.
constexpr size_t maxArchiveBytes = size_t(256) << 20;
constexpr uint64_t maxPicturePixels = uint64_t(16) << 20;
// All pictures of one project together (as decoded images, four bytes a pixel): 30 slots
// of the largest picture a slot takes fit.
constexpr uint64_t maxProjectPicturePixels = uint64_t(16) << 20;

void warn(const wxString& text) { showMessageBox(text, wxOK | wxICON_WARNING); }

enum class eStreamEnd { whole, cut, tooLong };

// The stream to its end, at most limit bytes; what was read before a cut stays in out.
eStreamEnd readStream(wxInputStream& stream, std::vector<uint8_t>& out, size_t limit)
{
    out.clear();
    uint8_t buffer[65536];
    for (;;) {
        stream.Read(buffer, sizeof buffer);
        const size_t got = stream.LastRead();
        if (got > 0) {
            if (out.size() + got > limit)
                return eStreamEnd::tooLong;
            out.insert(out.end(), buffer, buffer + got);
        }
        if (stream.Eof())
            return eStreamEnd::whole;
        if (!stream.IsOk() || got == 0)
            return eStreamEnd::cut;
    }
}

// The whole entry, at most maxEntryBytes; false when it is longer or cannot be read.
bool readEntry(wxInputStream& stream, std::vector<uint8_t>& out)
{
    return readStream(stream, out, maxEntryBytes) == eStreamEnd::whole;
}

// Bytes in memory that cannot seek: the ZIP reader then walks the entries' own headers in
// archive order, the only way into an archive whose directory is cut.
class eForwardMemoryStream : public wxInputStream {
public:
    explicit eForwardMemoryStream(const std::vector<uint8_t>& source) : bytes(source) {}
    bool IsSeekable() const override { return false; }
    wxFileOffset GetLength() const override { return wxInvalidOffset; }

protected:
    size_t OnSysRead(void* buffer, size_t size) override
    {
        const size_t n = std::min(size, bytes.size() - position);
        if (n > 0)
            std::memcpy(buffer, bytes.data() + position, n);
        position += n;
        if (n < size)
            m_lasterror = wxSTREAM_EOF;
        return n;
    }

private:
    const std::vector<uint8_t>& bytes;
    size_t position = 0;
};

// A cut archive is walked by the entries' own headers, and an entry whose sizes follow its
// data must be inflated to be passed. What that walk inflates is bounded: the archive is taken
// to end before the entry that would go past the budget. Returns where it ends.
constexpr uint64_t maxWalkInflatedBytes = uint64_t(2) * maxEntryBytes;

size_t headerWalkEnd(const std::vector<uint8_t>& archive)
{
    auto le16 = [&](size_t at) { return size_t(archive[at] | archive[at + 1] << 8); };
    auto le32 = [&](size_t at) { return uint64_t(le16(at)) | uint64_t(le16(at + 2)) << 16; };
    uint64_t inflated = 0;
    std::vector<uint8_t> scratch(65536);
    uint64_t at = 0;
    while (at + 30 <= archive.size() && std::memcmp(archive.data() + at, "PK\x03\x04", 4) == 0) {
        const size_t flags = le16(size_t(at) + 6);
        const size_t method = le16(size_t(at) + 8);
        const uint64_t data = at + 30 + le16(size_t(at) + 26) + le16(size_t(at) + 28);
        if (data > archive.size())
            break;
        if ((flags & 8) == 0) {
            // Sizes in the header: passed without inflating.
            at = data + le32(size_t(at) + 18);
            continue;
        }
        // Stored data of unknown size cannot be passed: the reader stops there as well.
        if (method != 8)
            break;
        z_stream z = {};
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
            break;
        z.next_in = const_cast<Bytef*>(archive.data() + data);
        z.avail_in = uInt(std::min<uint64_t>(archive.size() - data, UINT32_MAX));
        int result = Z_OK;
        while (result == Z_OK && inflated <= maxWalkInflatedBytes) {
            z.next_out = scratch.data();
            z.avail_out = uInt(scratch.size());
            result = inflate(&z, Z_NO_FLUSH);
            inflated += scratch.size() - z.avail_out;
        }
        const uint64_t consumed = z.total_in;
        inflateEnd(&z);
        if (inflated > maxWalkInflatedBytes)
            return size_t(at);
        if (result != Z_STREAM_END)
            break;
        // The descriptor: crc and both sizes, after an optional signature.
        at = data + consumed;
        const bool signature = at + 4 <= archive.size() && std::memcmp(archive.data() + at, "PK\x07\x08", 4) == 0;
        at += signature ? 16 : 12;
    }
    return archive.size();
}

// The name in the entry's own header at offset, read as the ZIP reader reads names; false
// when no header lies there.
bool localEntryName(const std::vector<uint8_t>& archive, wxFileOffset offset, wxString& name)
{
    if (offset < 0 || uint64_t(offset) + 30 > archive.size())
        return false;
    const uint8_t* header = archive.data() + offset;
    if (std::memcmp(header, "PK\x03\x04", 4) != 0)
        return false;
    const size_t length = size_t(header[26] | header[27] << 8);
    if (uint64_t(offset) + 30 + length > archive.size())
        return false;
    const wxString text =
        length == 0 ? wxString() : wxString(reinterpret_cast<const char*>(header + 30), wxConvUTF8, length);
    name = wxZipEntry::GetInternalName(text, wxPATH_UNIX);
    return true;
}

// Whether the archive's directory can be read to its end record; agree is cleared when an
// entry of the directory has another name (or none) in its own header.
bool checkDirectory(const std::vector<uint8_t>& archive, bool& agree)
{
    agree = true;
    wxMemoryInputStream in(archive.data(), archive.size());
    wxZipInputStream zip(in, wxConvUTF8);
    for (std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry()); entry; entry.reset(zip.GetNextEntry())) {
        wxString local;
        if (!localEntryName(archive, entry->GetOffset(), local) || local != entry->GetInternalName())
            agree = false;
    }
    return zip.GetLastError() == wxSTREAM_EOF;
}

// The picture's size from its header, before anything is decoded.
bool pngWithinLimits(const std::vector<uint8_t>& bytes, uint64_t& pixels)
{
    pixels = 0;
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() < 24 || std::memcmp(bytes.data(), signature, 8) != 0 ||
        std::memcmp(bytes.data() + 12, "IHDR", 4) != 0)
        return false;
    auto be32 = [&](size_t at) {
        return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 |
               bytes[at + 3];
    };
    const uint64_t width = be32(16);
    const uint64_t height = be32(20);
    pixels = width * height;
    return width > 0 && height > 0 && pixels <= maxPicturePixels;
}

// The picture, unless it is damaged, too large alone, or would take the project's pictures
// past their budget (then tooMany is set).
bool decodePng(const std::vector<uint8_t>& bytes, wxImage& image, uint64_t& decodedPixels, bool& tooMany)
{
    uint64_t pixels = 0;
    if (!pngWithinLimits(bytes, pixels))
        return false;
    if (decodedPixels + pixels > maxProjectPicturePixels) {
        tooMany = true;
        return false;
    }
    decodedPixels += pixels;
    wxLogNull quiet;
    wxMemoryInputStream in(bytes.data(), bytes.size());
    // The handler itself, so that no registration is needed.
    wxPNGHandler png;
    return png.LoadFile(&image, in, false) && image.IsOk();
}

// One box for every picture that could not be decoded, however many there are.
void reportBrokenPictures(const std::vector<wxString>& names)
{
    if (names.empty())
        return;
    if (names.size() == 1) {
        warn(wxString::Format("Failed to load embedded PNG file (%s)!", names.front()));
        return;
    }
    constexpr size_t named = 3;
    wxString list;
    for (size_t i = 0; i < names.size() && i < named; ++i)
        list += (i ? ", " : "") + names[i];
    if (names.size() > named)
        list += wxString::Format(" and %zu more", names.size() - named);
    warn(wxString::Format("Failed to load %zu embedded PNG files (%s)!", names.size(), list));
}

bool parseDocument(eProjectXmlDocument& document, const void* data, size_t length)
{
    return loadGuardedXml(document, data, length);
}

// The saved file's bytes go to the temporary file of the writer.
class eAtomicOutputStream : public wxOutputStream {
public:
    explicit eAtomicOutputStream(eAtomicFileWriter& target) : writer(target) {}

protected:
    size_t OnSysWrite(const void* buffer, size_t size) override
    {
        if (!writer.write(buffer, size)) {
            m_lasterror = wxSTREAM_WRITE_ERROR;
            return 0;
        }
        return size;
    }

private:
    eAtomicFileWriter& writer;
};
} // namespace

bool eMemoryMap::openProject(const wxString& path, bool quiet)
{
    eProjectXmlDocument document;
    if (!loadProjectFile(document, path))
        return false;
    return applyProjectDocument(document, quiet);
}

bool eMemoryMap::loadProjectFile(eProjectXmlDocument& document, const wxString& path)
{
    document.clear();
    document.fileName = path;
    std::unique_ptr<wxFileInputStream> file;
    {
        wxLogNull quiet;
        file = std::make_unique<wxFileInputStream>(path);
    }
    if (!file->IsOk()) {
        warn("File not found!");
        return false;
    }
    uint8_t head[2] = {};
    file->Read(head, 2);
    if (file->LastRead() < 2) {
        warn("Opened file is truncated and cannot be loaded!");
        return false;
    }
    file->SeekI(0);
    if (head[0] == 'E' && head[1] == 'E') {
        // Under another key the deciphered bytes are noise, not an archive: say so rather
        // than that the file holds no project.
        {
            eBlowfishInputStream probe(*file);
            uint8_t start[4] = {};
            probe.Read(start, 4);
            if (probe.LastRead() == 4 && std::memcmp(start, "PK\x03\x04", 4) != 0) {
                warn("Opened file cannot be deciphered with the key of this installation.");
                document.minimumClientNumber = document.projectVersion = 0xFFFF;
                return false;
            }
        }
        file->SeekI(0);
        eBlowfishInputStream deciphered(*file);
        return readProjectArchive(document, deciphered, zipKind);
    }
    if (isCustomSolutionBuild() && !supervisorMode) {
        warn("SUPERVISOR mode is required to load unencrypted project file.");
        return false;
    }
    return readProjectArchive(document, *file, uint16_t(head[0] | head[1] << 8));
}

bool eMemoryMap::readProjectArchive(eProjectXmlDocument& document, wxInputStream& stream, uint16_t kind)
{
    bool projectSeen = false;
    bool parsed = false;
    uint64_t decodedPixels = 0;
    bool tooManyPixels = false;
    // Set when the archive's end is missing, or its directory and its entries disagree.
    bool cut = false;
    bool namesDisagree = false;
    std::vector<uint8_t> bytes;
    std::vector<wxString> brokenPictures;
    if (kind == zipKind) {
        // Plain and deciphered archives are read alike: by their directory, as other tools
        // read them, once every entry's own header carries the name the directory gives.
        std::vector<uint8_t> archive;
        const eStreamEnd end = readStream(stream, archive, maxArchiveBytes);
        if (end == eStreamEnd::tooLong) {
            warn(wxString::Format("Opened file is too large to be loaded (more than %u MB).",
                                  unsigned(maxArchiveBytes >> 20)));
            document.minimumClientNumber = document.projectVersion = 0xFFFF;
            return false;
        }
        wxLogNull quiet;
        bool agree = true;
        const bool directoryRead = checkDirectory(archive, agree);
        cut = !directoryRead || end == eStreamEnd::cut;
        if (!directoryRead)
            archive.resize(headerWalkEnd(archive));
        namesDisagree = directoryRead && !agree;
        // Without its directory only the entries' own headers lead through the archive.
        wxMemoryInputStream byDirectory(archive.data(), archive.size());
        eForwardMemoryStream byHeaders(archive);
        wxZipInputStream zip(directoryRead ? static_cast<wxInputStream&>(byDirectory) : byHeaders, wxConvUTF8);
        for (std::unique_ptr<wxZipEntry> entry(namesDisagree ? nullptr : zip.GetNextEntry()); entry;
             entry.reset(zip.GetNextEntry())) {
            const wxString name = entry->GetName(wxPATH_UNIX);
            if (name == projectEntryName) {
                projectSeen = true;
                parsed = readEntry(zip, bytes) && parseDocument(document, bytes.data(), bytes.size());
                if (!parsed)
                    break;
            } else if (name.empty()) {
                warn("Embedded project element has incorrect encoding. Use UTF8.");
            } else if (name.Lower().EndsWith(".png") && eUserTextureBank::takesProjectEntry(name)) {
                // Only pictures a slot takes are decoded; the rest would only cost memory.
                wxImage image;
                if (readEntry(zip, bytes) && decodePng(bytes, image, decodedPixels, tooManyPixels))
                    document.images[name] = image;
                else if (tooManyPixels)
                    break;
                else
                    brokenPictures.push_back(name);
            }
        }
        reportBrokenPictures(brokenPictures);
    } else {
        projectSeen = true;
        parsed = readEntry(stream, bytes) && parseDocument(document, bytes.data(), bytes.size());
    }
    if (namesDisagree) {
        // Readers that walk the entries' headers would take other entries from the same file.
        warn("Opened file has corrupted structure (the names of its entries and of its directory differ) and "
             "cannot be loaded!");
        document.minimumClientNumber = document.projectVersion = 0xFFFF;
        return false;
    }
    if (cut && projectSeen && parsed && !tooManyPixels)
        warn("Opened file is truncated: its end could not be read. The project was loaded, but check it.");
    if (tooManyPixels) {
        document.images.clear();
        warn(wxString::Format("Embedded images of the project are too large to be loaded (more than %u million "
                              "pixels together).",
                              unsigned(maxProjectPicturePixels >> 20)));
        document.minimumClientNumber = document.projectVersion = 0xFFFF;
        return false;
    }
    if (!projectSeen) {
        warn("Opened file does not contain valid project file!");
        document.minimumClientNumber = document.projectVersion = 0xFFFF;
        return false;
    }
    if (!parsed) {
        warn("Opened file has corrupted structure and cannot be loaded!");
        document.minimumClientNumber = document.projectVersion = 0xFFFF;
        return false;
    }
    wxXmlNode* root = document.GetRoot();
    document.minimumClientNumber = parseVersionAttribute(root, "minimumClientVersion", "0.011");
    document.projectVersion = parseVersionAttribute(root, "version", "0.001");
    if (document.minimumClientNumber > clientVersion) {
        messageBoxLaunchBrowser(
            wxString::Format("Newer KestrelDesk software is required\n\nTo open this file you need KestrelDesk "
                             "version %u.0 or later.\nDownload latest software version from ",
                             unsigned(document.minimumClientNumber)) +
                makerWebAddress,
            wxICON_WARNING, "Close");
        return false;
    }
    for (const char* part : {"variables", "tables", "loggedChannels", "loggedGroups"})
        if (!findXmlChild(root, part)) {
            warn("Opened file has invalid structure and cannot be loaded!");
            return false;
        }
    if (document.projectVersion == 0xFFFF) {
        warn("Opened file has invalid structure and cannot be loaded!");
        return false;
    }
    return true;
}

bool eMemoryMap::saveProjectFile(const wxString& path, bool keepName)
{
    eAtomicFileWriter writer;
    if (!writer.open(path)) {
        showMessageBox(wxString::Format("Failed to create file '%s'.", path), wxOK);
        return false;
    }
    bool written;
    {
        // The failure is reported below, once, in the program's own words.
        wxLogNull quiet;
        eAtomicOutputStream out(writer);
        written = isCustomSolutionBuild() ? writeEncipheredProject(out) : writeProjectArchive(out);
        written = written && out.IsOk();
    }
    if (!written || writer.commit() != eSaveResult::ok) {
        writer.abandon();
        showMessageBox(wxString::Format("Failed to write to file '%s'.", path), wxOK);
        return false;
    }
    if (!keepName)
        setProjectPath(path);
    return true;
}

bool eMemoryMap::writeProjectArchive(wxOutputStream& stream)
{
    wxZipOutputStream zip(stream, -1, wxConvUTF8);
    bool ok = zip.PutNextEntry(projectEntryName, wxDateTime::Now()) && writeProjectXML(zip) && zip.IsOk();
    ok = ok && g_userTextureBank.writeUserBankImages(zip);
    return zip.Close() && ok;
}

bool eMemoryMap::writeEncipheredProject(wxOutputStream& stream)
{
    eBlowfishOutputStream enciphered(stream);
    const bool ok = writeProjectArchive(enciphered);
    return enciphered.Close() && ok;
}
