#pragma once
// The current device's name and folder, where its per-device files live (log autosave among
// them): the per-user folder followed by the device's name made safe for a folder name.
// The name the user chose for the device (the device manager's current one); while the
// manager has none, the connected device's own name, "Default" when none is connected.
#include <wx/string.h>

class eCommunication;

wxString currentDeviceName(const eCommunication& communication);
// One safe folder level: separators, control and reserved characters become '_', leading dots
// (".", "..", hidden folders) become '_', blanks at the ends go; an empty name reads "Default".
wxString safeDeviceFolderName(const wxString& name);
wxString currentDeviceDirectory(const eCommunication& communication);
