#pragma once
// The folder file dialogs start in: one per process, the per-user folder at first, then the
// folder of the last file chosen. The process's working folder is never changed for this.
#include <wx/string.h>

namespace eDialogFolder {

// The folder the next file dialog starts in (created when it is the per-user folder).
wxString current();
// Remembers the folder of a chosen file; an empty path changes nothing.
void follow(const wxString& chosenPath);

// A chosen path without an extension with the first pattern's of the wildcard ("*.kvq" of
// "Project files (*.kvq)|*.kvq"): the toolkit's save dialog adds none, and the open dialog's
// filter would hide the file. Paths with an extension and wildcards without a plain one are kept.
wxString withWildcardExtension(const wxString& path, const wxString& wildcard);

} // namespace eDialogFolder
