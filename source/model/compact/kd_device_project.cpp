// The device project archive of eKDDevice: a ZIP with the version frame, type name, comment,
// raw descriptor, variable image and (with a custom address) the custom-address buffer.
#include "model/compact/kd_device.h"

#include "foundation/atomic_file.h"
#include "foundation/ui_utilities.h"

#include <wx/datetime.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <cstring>
#include <memory>

namespace {

struct eArchiveEntry {
    const char* name;
    size_t room;
};

enum eEntryIndex { entryVersion, entrySignature, entryComment, entryDescriptor, entryVariables, entryCustomUrl };

constexpr eArchiveEntry archiveEntries[] = {
    {"version.bin", 8},
    {"signature.bin", 11},
    {"comment.bin", 20},
    {"descriptor.bin", kdDescriptorRoom},
    {"variables.bin", kdVariableImageSize},
    {"customUrl.bin", kdCustomUrlRoom},
};

} // namespace

bool eKDDevice::saveProject(const wxString& path, wxWindow* /*parent*/) const
{
    wxMemoryOutputStream memory;
    bool written = true;
    {
        wxZipOutputStream zip(memory);
        const wxDateTime now = wxDateTime::Now();
        auto put = [&](const char* name, const void* data, size_t size) {
            auto* entry = new wxZipEntry(name, now, wxInvalidOffset);
            if (!zip.PutNextEntry(entry)) {
                written = false;
                return;
            }
            if (size)
                zip.Write(data, size);
            if (!zip.IsOk() || !zip.CloseEntry())
                written = false;
        };
        put("version.bin", versionFrame, 8);
        put("signature.bin", info.typeName, 11);
        put("comment.bin", info.comment, 20);
        put("descriptor.bin", rawDescriptor.data(),
            std::min<size_t>(size_t(std::max(descriptorLength, 0)), rawDescriptor.size()));
        put("variables.bin", variableImage.data(), variablesSize());
        if (descriptorFlags() & KD_DESC_CUSTOM_URL)
            put("customUrl.bin", customUrlBuffer.data(),
                std::min<size_t>(size_t(std::max(customUrlLength, 0)), customUrlBuffer.size()));
        if (!zip.Close())
            written = false;
    }
    if (!written) {
        showMessageBox(wxString::Format("Failed to write to file '%s'.", path), wxOK | wxICON_ERROR);
        return false;
    }
    const size_t size = size_t(memory.GetLength());
    std::vector<char> bytes(size);
    memory.CopyTo(bytes.data(), size);
    switch (saveFileAtomically(path, bytes.data(), size)) {
    case eSaveResult::ok: return true;
    case eSaveResult::cannotCreate:
        showMessageBox(wxString::Format("Failed to create file '%s'.", path), wxOK | wxICON_ERROR);
        return false;
    default:
        showMessageBox(wxString::Format("Failed to write to file '%s'.", path), wxOK | wxICON_ERROR);
        return false;
    }
}

bool eKDDevice::loadProject(const wxString& path, wxString& error)
{
    online = false;
    wxLogNull quiet;  // a broken archive is reported through error, not the toolkit's log
    wxFFileInputStream file(path, "rb");
    if (!file.IsOk()) {
        error = "Could not open file.";
        return false;
    }
    return loadProjectFrom(file, error);
}

bool eKDDevice::loadProjectFrom(wxInputStream& file, wxString& error)
{
    // Everything is read into a fresh device, which replaces this one only when all is well.
    auto loaded = std::make_unique<eKDDevice>();
    eKDDevice& d = *loaded;
    d.online = false;
    online = false;
    wxLogNull quiet;
    std::vector<uint8_t> url(kdCustomUrlRoom, 0);
    uint8_t version[8] = {}, signature[11] = {}, commentBytes[20] = {};
    uint8_t* places[] = {version, signature, commentBytes, d.descriptor.data(), d.variableImage.data(), url.data()};
    long sizes[6] = {-1, -1, -1, -1, -1, -1};
    std::vector<uint8_t> chunk(kdDescriptorRoom + 1);

    wxZipInputStream zip(file);
    wxString readError;
    while (readError.empty()) {
        std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry());
        if (!entry)
            break;
        const wxString name = entry->GetInternalName();
        int index = -1;
        for (int i = 0; i < 6; ++i)
            if (name == archiveEntries[i].name)
                index = i;
        if (index < 0)
            continue;
        const size_t room = archiveEntries[index].room;
        size_t got = 0;
        while (got <= room) {
            zip.Read(chunk.data() + got, room + 1 - got);
            const size_t n = zip.LastRead();
            got += n;
            if (n == 0 || zip.Eof() || !zip.IsOk())
                break;
        }
        if (zip.GetLastError() == wxSTREAM_READ_ERROR) {
            readError = wxString::Format("File '%s' could not be read.", archiveEntries[index].name);
        } else if (got > room) {
            readError = wxString::Format("File '%s' too big.", archiveEntries[index].name);
        } else {
            std::memcpy(places[index], chunk.data(), got);
            if (got < room && index >= entryDescriptor)
                std::memset(places[index] + got, 0, room - got);
            sizes[index] = long(got);
        }
    }
    if (!readError.empty()) {
        error = readError;
        return false;
    }
    const bool needsUrl = sizes[entryDescriptor] >= 5 && (d.descriptor[4] & KD_DESC_CUSTOM_URL);
    for (int i = 0; i < 6; ++i) {
        if (i == entryCustomUrl && !needsUrl)
            break;
        if (sizes[i] < 0) {
            error = wxString::Format("Entry '%s' is missing.", archiveEntries[i].name);
            return false;
        }
    }
    for (int i : {entryVersion, entrySignature, entryComment}) {
        if (sizes[i] != long(archiveEntries[i].room)) {
            error = wxString::Format("Entry '%s' has wrong size: %i bytes.", archiveEntries[i].name, int(sizes[i]));
            return false;
        }
    }
    char name[12] = {};
    for (size_t i = 0; i < 11 && signature[i]; ++i)
        name[i] = char(signature[i] & 0x7F);
    d.typeName = wxString::FromAscii(name);
    d.descriptorLength = int(sizes[entryDescriptor]);
    if (!d.checkDescriptor(error)) {
        state = d.state;
        statusText = d.statusText;
        return false;
    }
    if (d.variablesSize() != sizes[entryVariables]) {
        setState(kdStateWrongVariables);
        error = "Wrong size of variable file.";
        return false;
    }
    eKDIdentityRecord record;
    std::memset(&record, 0, sizeof record);
    std::memset(record.setDeviceFrame, 0xFF, 8);
    std::memcpy(record.versionFrame, version, 8);
    std::memcpy(record.info.comment, commentBytes, 20);
    std::memcpy(record.info.typeName, signature, 11);
    d.setIdentity(record);
    if (d.descriptorFlags() & KD_DESC_CUSTOM_URL) {
        std::memcpy(d.customUrlBuffer.data(), url.data(), url.size());
        d.customUrlLength = int(sizes[entryCustomUrl]);
        d.parseCustomUrl();
    } else {
        d.customUrlLength = 0;
        d.setDefaultUpdateAddress();
    }
    d.setState(kdStateOkay);
    *this = std::move(d);
    return true;
}
