#pragma once
// The program's folders. Paths are returned without a trailing separator.
//   program folder:  the executable's folder
//   data folder:     KESTREL_DATA_DIR, else the program folder (read only)
//   documents:       KESTREL_DOCUMENTS_DIR, else the user's documents folder
//   per-user folder: documents + "/KestrelDesk"
//   settings folder: $XDG_CONFIG_HOME (else ~/.config) + "/ZENTRAVOL"
#include <wx/string.h>

namespace eFolders {

wxString programFolder();
wxString dataFolder();
wxString documentsFolder();
wxString perUserFolder();
wxString settingsFolder();

// Joins a folder and a relative name with '/'.
wxString join(const wxString& folder, const wxString& name);

// Creates a folder and its parents (0777 under the umask); true when it exists afterwards.
bool ensureFolder(const wxString& folder);

// Tests and the start-up may pin the program folder (e.g. to the build's bin folder).
void setProgramFolder(const wxString& folder);

} // namespace eFolders
