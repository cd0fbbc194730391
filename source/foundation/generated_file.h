#pragma once
// Generated sources and reports: built in memory, then written through a temporary file in
// the target's folder and renamed over it, each line end as CR LF and no byte order mark, so
// that a failed or interrupted run leaves the older file whole.
#include "foundation/atomic_file.h"
#include "foundation/trace.h"

#include <wx/string.h>

#include <string>

// printf onto the end of the text.
void appendFormat(std::string& out, const char* format, ...) KESTREL_PRINTF(2, 3);
// The text with each line feed that is not already after a carriage return as CR LF.
std::string crLfText(const std::string& text);

// Writes crLfText(text) to path. A file that cannot be made ("Cannot open file '%s' for
// writing", also when a folder is in its place) or written ("Cannot write file '%s'") is
// reported by its name and gives false; an older file of that name stays.
bool writeGeneratedFile(const wxString& path, const std::string& text);
// The same without the warnings, for callers that say it their own way.
eSaveResult saveGeneratedFile(const wxString& path, const std::string& text);

// A generated file written in parts (each as crLfText gives it), for texts too large to
// build whole; the target gets its name only by commit.
class eGeneratedFileWriter {
public:
    bool open(const wxString& path);
    bool write(const std::string& text);
    eSaveResult commit();

private:
    eAtomicFileWriter file;
    bool afterCr = false;  // the last part ended in a carriage return
};
