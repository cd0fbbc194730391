#pragma once
// The firmware files shipped with the program and the versions they hold.
#include <wx/string.h>

// Versions in tenths (845 is 84.5): the official and the latest shipped firmware.
constexpr int officialFirmwareTenths = 845;
constexpr int latestFirmwareTenths = 845;
// Neither a beta nor an experimental firmware is shipped.
constexpr bool latestIsBeta = false;
constexpr bool latestIsExperimental = false;
inline bool isPreReleaseConfigured() { return latestIsBeta || latestIsExperimental; }

// "<data folder>/Resources/Firmware/KESTREL_<major>_<minor>.bin".
wxString shippedFirmwarePath(int major, int minor);
wxString officialFirmwarePath();
wxString latestFirmwarePath();
// The latest file when a pre-release is configured, else the official one.
wxString preferredFirmwarePath();
// "%d.%d" of a version in tenths.
wxString formatVersionNumber(int tenths);

// Warns in message boxes when a firmware file shipped with this program version is missing;
// the program goes on either way.
void checkShippedFirmwareFiles();
