#pragma once
// The maker's web server, a setting ("makerServer" in the per-user configuration file), by
// default the maker's web address. The device update addresses and the device file browser
// are built on it.
#include <wx/string.h>

// The server address, always ending with "/".
wxString makerServerAddress();
// Stores the setting; an empty address restores the default.
void setMakerServerAddress(const wxString& address);
// The server's device-files folder: server + "files/devices/".
wxString deviceFilesAddress();
// The site's name as labels show it: the server address without its scheme and final "/".
wxString makerSiteName();
