#pragma once
// The per-user folders and the shipped files installed into them at every start.
#include "foundation/array.h"
#include "foundation/build_settings.h"

#include <wx/string.h>

// The per-user folder and the files of its own (documents + "/KestrelDesk").
wxString userFolder();
wxString programDefaultDesktopsPath();
wxString userDefaultDesktopsPath();
// The desktops file the frame loads and stores: one for every device ("DEFAULT").
wxString deviceDesktopsPath();
// The shipped default desktops file.
wxString shippedDefaultDesktopsPath(const wxString& dataFolder);

// The program data folders searched for shipped files: the data folder alone.
eArray<wxString> getDataFolders();

// The per-user folder, "DEFAULT" in it and, for the display device family, "TRACKS"; each
// made with its parents when missing.
void ensureUserFolders(const eFamilyBuild& family);
// "FIRMWARE" with the shipped firmware files, the program default desktops file (replaced at
// every start) and the user default desktops file (written once).
void installUserFiles();
// Copies the shipped firmware files whose names begin with "KESTREL" into the target folder,
// keeping any file of that name already there.
void copyShippedFirmware(const wxString& targetFolder, const wxString& dataFolder);
