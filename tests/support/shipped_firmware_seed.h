#pragma once
// The firmware file the program ships with: the build makes it (tools/sim_bench, from the
// bench device's own image); tests that start the whole program make sure it is there, in
// the same bytes, when only the test programs were built.
#include "core/shipped_firmware.h"
#include "support/core/bench_full_device.h"

#include <wx/filename.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

inline void seedShippedFirmware()
{
    const wxString path = officialFirmwarePath();
    if (wxFileName::FileExists(path))
        return;
    wxFileName::Mkdir(wxFileName(path).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    const std::vector<uint8_t> bytes = benchFirmwareFile(uint16_t(officialFirmwareTenths));
    // Through a file of this process's own: parallel test programs never see half a file.
    const std::string target = path.utf8_string();
    const std::string temporary = target + "." + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::rename(temporary.c_str(), target.c_str());
}
