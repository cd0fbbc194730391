#pragma once
// The folder file dialogs start in: one per process, the per-user folder at first, then the
// folder of the last file chosen. The process's working folder is never changed for this.
#include <wx/string.h>

namespace eDialogFolder {

// The folder the next file dialog starts in (created when it is the per-user folder).
wxString current();
// Remembers the folder of a chosen file; an empty path changes nothing.
void follow(const wxString& chosenPath);

} // namespace eDialogFolder
