// "devices.xml" from disk: any bytes. Reading never crashes or grows without bound, and every
// device read gets a folder inside the per-user folder, whatever its name.
#include "core/device_manager.h"
#include "foundation/prompt.h"
#include "foundation/trace.h"
#include "platform/folders.h"
#include "support/silent_prompt.h"

#include <wx/log.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

std::string workFolder;

void removeWork()
{
    const std::string registry = workFolder + "/KestrelDesk/devices.xml";
    std::remove(registry.c_str());
    rmdir((workFolder + "/KestrelDesk").c_str());
    rmdir(workFolder.c_str());
}

// A documents folder of its own, removed when the process ends.
void useWorkFolder()
{
    char folder[] = "/tmp/kestrel-devfuzz-XXXXXX";
    if (!mkdtemp(folder))
        std::abort();
    workFolder = folder;
    setenv("KESTREL_DOCUMENTS_DIR", folder, 1);
    if (!eFolders::ensureFolder(eFolders::perUserFolder()))
        std::abort();
    std::atexit(removeWork);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static eSilentPrompt prompt;
    static const bool ready = (useWorkFolder(), true);
    (void)ready;
    setTraceMuted(true);
    installPrompt(&prompt);
    wxLogNull quiet;

    const std::string path = eDeviceManager::registryPath().ToStdString();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        std::abort();
    if (size && std::fwrite(data, 1, size, f) != size)
        std::abort();
    std::fclose(f);

    eDeviceManager manager;
    manager.initialize();
    // Every entry is an element of at least a dozen bytes.
    if (size_t(manager.list().getCount()) > size / 12 + 1)
        std::abort();
    const wxString base = eFolders::perUserFolder() + "/";
    for (int32_t i = 0; i < manager.list().getCount() && i < 64; ++i) {
        manager.checkDevice(manager.list()[i].deviceID);
        const wxString folder = manager.getCurrentDeviceDirectory();
        const wxString level = folder.Mid(base.length());
        if (!folder.StartsWith(base) || level.Find('/') != int(level.length()) - 1 || level.StartsWith("."))
            std::abort();
    }
    installPrompt(nullptr);
    return 0;
}
