#pragma once
// The registry of known devices ("devices.xml" in the per-user folder).
#include <wx/string.h>

class eDeviceManager {
public:
    // Reads the registry; a missing file is traced and the manager stays empty.
    bool initialize();
    static wxString registryPath();
};

extern eDeviceManager theDeviceManager;
