#pragma once
// The registry of known devices ("devices.xml" in the per-user folder).
#include <wx/string.h>

class eDeviceManager {
public:
    // Reads the registry; a missing file is traced and the manager stays empty.
    bool initialize();
    static wxString registryPath();
    // The device the user works with. not built yet: there is none, so the name is "Default".
    bool hasCurrentDevice() const { return false; }
    wxString getCurrentDeviceName() const { return "Default"; }
};

extern eDeviceManager theDeviceManager;
