// The calibration library file from disk: any bytes. Loading never crashes or grows without
// bound, and every list holds at most one record per entry element the bytes can hold.
#include "model/calibrationmanager/calibration_manager.h"

#include "foundation/trace.h"

#include <wx/log.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string workFolder;

void removeWork()
{
    std::remove((workFolder + "/Xml/KestrelDesk/sensors.xml").c_str());
    rmdir((workFolder + "/Xml/KestrelDesk").c_str());
    rmdir((workFolder + "/Xml").c_str());
    rmdir(workFolder.c_str());
}

void useWorkFolder()
{
    char folder[] = "/tmp/kestrel-calfuzz-XXXXXX";
    if (!mkdtemp(folder))
        std::abort();
    workFolder = folder;
    if (mkdir((workFolder + "/Xml").c_str(), 0777) != 0 || mkdir((workFolder + "/Xml/KestrelDesk").c_str(), 0777) != 0)
        std::abort();
    std::atexit(removeWork);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (useWorkFolder(), true);
    (void)ready;
    setTraceMuted(true);
    wxLogNull quiet;

    std::FILE* f = std::fopen((workFolder + "/Xml/KestrelDesk/sensors.xml").c_str(), "wb");
    if (!f)
        std::abort();
    if (size && std::fwrite(data, 1, size, f) != size)
        std::abort();
    std::fclose(f);

    eCalibrationManager manager;
    manager.initialize(wxString::FromUTF8(workFolder));
    // An entry is at least "<coil/>" inside a group: seven bytes.
    const size_t most = size / 7 + 1;
    if (size_t(manager.coils.getCount()) > most || size_t(manager.injectors.getCount()) > most ||
        size_t(manager.mafSensors.getCount()) > most || size_t(manager.pressureSensors.getCount()) > most ||
        size_t(manager.tempSensors.getCount()) > most)
        std::abort();
    for (const eCoilsCal& coil : manager.coils)
        (void)coil.getValue(11);
    return 0;
}
