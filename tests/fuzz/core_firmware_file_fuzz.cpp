// Firmware files from disk: any bytes, loaded against the full front end's target and
// against a compact device's target. A failure must leave nothing loaded; a success must
// describe exactly the bytes of the file, padded with 0xFF.
#include "core/firmware_upgrader_base.h"
#include "foundation/prompt.h"
#include "foundation/trace.h"
#include "support/silent_prompt.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

std::string workFolder;
std::string workPath;

void removeWorkFile()
{
    std::remove(workPath.c_str());
    rmdir(workFolder.c_str());
}

// One file in a folder of its own, removed when the process ends.
const std::string& workFile()
{
    char folder[] = "/tmp/kestrel-fwfuzz-XXXXXX";
    if (!mkdtemp(folder))
        std::abort();
    workFolder = folder;
    workPath = workFolder + "/KESTREL_1_234_5.bin";
    std::atexit(removeWorkFile);
    return workPath;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static eSilentPrompt prompt;
    static const std::string path = workFile();
    static auto upgrader = std::make_unique<eFirmwareUpgraderBase>();
    setTraceMuted(true);
    installPrompt(&prompt);

    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        std::abort();
    if (size && std::fwrite(data, 1, size, f) != size)
        std::abort();
    std::fclose(f);

    eFirmwareTarget target;
    target.architecture = size > 18 ? data[18] : 2;
    if (size > 19 && (data[19] & 1)) {
        target.informationPresent = 1;
        target.programMajor = 2;
        target.programMinor = 5;
        target.minimumFirmwareMajor = data[19] >> 1;
    }
    const bool loaded = upgrader->loadFirmwareFile(wxString::FromUTF8(path), target);
    if (!loaded) {
        if (upgrader->version != 0 || upgrader->imageLength != 0)
            std::abort();
        return 0;
    }
    if (upgrader->imageLength > firmwareImageRoom || size < 20 + 16u * data[5] + upgrader->imageLength)
        std::abort();
    for (size_t i = upgrader->imageLength; i < upgrader->image.size(); i += 4093)
        if (upgrader->image[i] != 0xFF)
            std::abort();
    return 0;
}
