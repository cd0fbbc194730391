#pragma once
// The firmware file the program ships with, placed in the data folder for tests that start
// the whole program: this repository ships none, and start-up would report it missing.
#include "core/shipped_firmware.h"
#include "support/core/firmware_file_builder.h"

#include <wx/filename.h>

#include <cstdio>
#include <unistd.h>
#include <string>

inline void seedShippedFirmware()
{
    const wxString path = officialFirmwarePath();
    if (wxFileName::FileExists(path))
        return;
    wxFileName::Mkdir(wxFileName(path).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    eFirmwareFileBuilder f;
    f.architecture = 2;
    f.firmwareVersion = uint16_t(officialFirmwareTenths);
    f.image = eFirmwareFileBuilder::pattern(2000);
    // Through a file of this process's own: parallel test programs never see half a file.
    const std::string target = path.utf8_string();
    const std::string temporary = target + "." + std::to_string(::getpid());
    f.writeTo(temporary);
    std::rename(temporary.c_str(), target.c_str());
}
