#include "full/deviceservices/package_builder.h"

#include "model/memorymap/memory_map.h"
#include "core/crc16.h"
#include "foundation/atomic_file.h"
#include "foundation/configuration.h"
#include "foundation/default_browser.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "foundation/trace.h"
#include "foundation/user_cipher.h"
#include "platform/clock.h"
#include "platform/folders.h"

#include <wx/config.h>
#include <wx/filename.h>

#include <cstring>

namespace {

void putBig16(uint8_t* at, uint32_t value)
{
    at[0] = uint8_t(value >> 8);
    at[1] = uint8_t(value);
}

void putLittle(uint8_t* at, uint32_t value, int width)
{
    for (int i = 0; i < width; ++i)
        at[i] = uint8_t(value >> (8 * i));
}

} // namespace

// ---- the worker that collects ---------------------------------------------------------------

uint16_t eBuildPackageWorker::begin(uint16_t textPages, uint16_t dataPages)
{
    uint32_t pages = uint32_t(dataPages) + 2u * textPages;
    pages = (pages + 1) / 2 * 2 + 2;
    bytes.assign(size_t(pages) * 256, 0);
    bytes[0] = 0xE3;
    bytes[1] = 0xBD;
    bytes[2] = 2;
    bytes[3] = 0;
    imageCount = 0;
    position = 512;
    return 7;
}

bool eBuildPackageWorker::put(bool& ok, const uint8_t* data, uint32_t size, uint32_t room)
{
    if (size > room || uint64_t(position) + room > bytes.size()) {
        tracePrintf("eBuildPackageWorker: image of %u bytes does not fit the package\n", unsigned(room));
        ok = false;
        return false;
    }
    std::memcpy(bytes.data() + position, data, size);
    position += room;
    return true;
}

void eBuildPackageWorker::step(uint16_t& progress, eIProgress* dialog)
{
    clockSleepMs(uint64_t(stepPauseMs));
    ++progress;
    if (dialog)
        dialog->update(progress);
}

void eBuildPackageWorker::programDataFlash(bool& ok, uint16_t& progress, eIProgress* dialog, uint16_t flashOffset,
                                           uint16_t flashSize, const uint8_t* data, uint16_t size, uint16_t quota)
{
    tracePrintf(" --- programDataFlash(): flashOffset:%4i K, flashSize:%4i K, size:%4i, quota:%4i\n",
                int(flashOffset / 1024), int(flashSize / 1024), int(size), int(quota));
    if (ok && imageCount < dataImageCount && !bytes.empty()) {
        putBig16(bytes.data() + 10 + 4 * imageCount, flashOffset / 256);
        putBig16(bytes.data() + 12 + 4 * imageCount, quota / 256);
        ++imageCount;
        put(ok, data, size, quota);
    }
    step(progress, dialog);
}

void eBuildPackageWorker::progremTextFlash(bool& ok, uint16_t& progress, eIProgress* dialog, const uint8_t* image,
                                           uint16_t textPages)
{
    tracePrintf(" --- progremTextFlash(): numTextPages:%4i\n", int(textPages));
    if (ok && !bytes.empty()) {
        putBig16(bytes.data() + 4, textPages);
        const uint32_t size = uint32_t(textPages) * textPageSize;
        put(ok, image, size, size);
    }
    step(progress, dialog);
}

void eBuildPackageWorker::progremTextureFlash(bool& ok, uint16_t& progress, eIProgress* dialog, const uint8_t* data,
                                              uint32_t size)
{
    tracePrintf(" --- progremTextureFlash(): size: %i bytes\n", int(size));
    if (ok && !bytes.empty()) {
        const uint32_t pages = (size + 255) / 256;
        putBig16(bytes.data() + 6, pages);
        put(ok, data, size, pages * 256);
    }
    step(progress, dialog);
}

bool eBuildPackageWorker::writePackage(const wxString& path, uint16_t versionValue)
{
    if (bytes.size() < 512)
        return false;
    bytes[8] = bytes[9] = 0;
    putBig16(bytes.data() + 8, calculateCrc16(bytes.data(), 512));
    blowfishEncryptBuffer(g_userCipherContext.context, bytes.data(), bytes.size());
    uint8_t header[20] = {'f', 'w', 'h', '1', 1, 0, 0, 0, 1, 3};
    putLittle(header + 10, versionValue, 2);
    putLittle(header + 12, uint32_t(bytes.size()), 4);
    putLittle(header + 16, calculateCrc16(bytes.data(), bytes.size()), 2);
    header[18] = 0x82;
    header[19] = 0xFF;
    std::vector<uint8_t> file(header, header + sizeof header);
    file.insert(file.end(), bytes.begin(), bytes.end());
    // Through a temporary file: an older package of that name stays whole on failure.
    if (saveFileAtomically(path, file.data(), file.size()) != eSaveResult::ok) {
        thePrompt().messageBox("Cannot create file to write!", productTitle, wxOK | wxCENTRE, nullptr);
        return false;
    }
    return true;
}

// ---- the builder ----------------------------------------------------------------------------

wxString ePackageBuilder::firmwareFolder() { return eFolders::join(eFolders::perUserFolder(), "FIRMWARE"); }

wxString ePackageBuilder::firmwarePath(uint16_t version, int subVersion)
{
    return eFolders::join(firmwareFolder(), wxString::Format("%s_%i_%i.bin", productShortName, int(version), subVersion));
}

uint8_t ePackageBuilder::chooseFirmwareForPackage(uint16_t v, wxWindow* parent)
{
    wxConfigBase& settings = theConfiguration.regConfig();
    const wxString key = wxString::Format("packageBuilderFirmware%i", int(v));
    const long remembered = settings.ReadLong(key, -1);
    wxArrayString choices;
    int subs[10];
    int count = 0;
    for (int sub = 0; sub <= 9; ++sub) {
        if (!wxFileName::FileExists(firmwarePath(v, sub)))
            continue;
        choices.Add(wxString::Format("Firmware %i.%i  (Documents%sFIRMWARE/%s_%i_%i.bin)", int(v), sub,
                                     "/KestrelDesk/", productShortName, int(v), sub));
        subs[count++] = sub;
    }
    if (count == 0) {
        thePrompt().messageBox(wxString::Format("Could not find any firmware file for firmware configuration "
                                                "v%i.\nFolder: Documents%sFIRMWARE",
                                                int(v), "/KestrelDesk/"),
                               productTitle, wxOK | wxCENTRE, parent);
        return 255;
    }
    int initial = 0;
    int byDevice = -1, byRemembered = -1;
    for (int i = 0; i < count; ++i) {
        if (deviceFirmwareMajor >= 0 && deviceFirmwareMajor < 10 && subs[i] == deviceFirmwareMajor)
            byDevice = i;
        if (remembered >= 0 && remembered <= 9 && subs[i] == remembered)
            byRemembered = i;
    }
    if (byDevice >= 0)
        initial = byDevice;
    else if (byRemembered >= 0)
        initial = byRemembered;
    const int chosen =
        thePrompt().singleChoice("Select firmware to use with this package:", productTitle, choices, initial, parent);
    if (chosen < 0 || chosen >= count)
        return 255;
    settings.Write(key, long(subs[chosen]));
    settings.Flush();
    return uint8_t(subs[chosen]);
}

bool ePackageBuilder::buildPackage(const wxString& outputPath, wxWindow* parent)
{
    const uint16_t v = upgrader.configurationVersion ? upgrader.configurationVersion : g_memoryMap.definitionVersion;
    if (v < 53) {
        thePrompt().messageBox("Building package requires firmware v53.0 or later.", productTitle, wxOK | wxCENTRE,
                               parent);
        return false;
    }
    const uint8_t sub = chooseFirmwareForPackage(v, parent);
    if (sub > 9)
        return false;
    eFirmwareTarget target;
    target.architecture = 2;
    if (!upgrader.loadFirmwareFile(firmwarePath(v, sub), target)) {
        thePrompt().messageBox("Failed to open the input firmware file.", productTitle, wxOK | wxCENTRE, parent);
        return false;
    }
    const wxString name = g_memoryMap.getProjectName();
    g_memoryMap.setProjectName(outputPath);
    eBuildPackageWorker worker;
    worker.stepPauseMs = stepPauseMs;
    bool written = false;
    if (upgrader.programFirmware(worker, "Building package...", parent))
        written = worker.writePackage(outputPath, uint16_t(v * 10 + sub));
    g_memoryMap.setProjectName(name);
    // The folder's address to the desktop's opener (its file manager), never a shell line:
    // the name is the user's.
    if (written && showInFileManager)
        openFileInDefaultBrowser(wxFileName(outputPath).GetPath());
    return written;
}
